// The golden games of the plain board (golden/base_*): each is replayed
// through the headless board driver and its report compared with the one
// recorded when it was checked.

#include "tools/boardsim/BoardSim.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Gliv {
namespace {

namespace fs = std::filesystem;

// Beside this file; found from the tests' data folder, which the build names
// by its full path.
fs::path GoldenDir() { return fs::path(GLIV_TEST_DATA_DIR).parent_path() / "game" / "board" / "golden"; }

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The number after a line's prefix, 0 when no line has it.
long LineValue(const std::string& report, const std::string& prefix) {
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    return 0;
}

// Every game: <name>.args holds the command line after the program name (a
// script or a layout named there is found beside it), <name>.out the report.
TEST(BoardScoreGolden, PlainBoardGamesReplayAsRecorded) {
    int games = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(GoldenDir())) {
        if (entry.path().extension() != ".args" || entry.path().stem().string().rfind("base_", 0) != 0)
            continue;
        std::istringstream words(ReadFile(entry.path()));
        std::vector<std::string> args;
        for (std::string word; words >> word;)
            args.push_back(args.size() > 0 && (args.back() == "--script" || args.back() == "--layout")
                               ? (GoldenDir() / word).string()
                               : word);
        BoardSim::Options options;
        std::string error;
        ASSERT_TRUE(BoardSim::ParseArguments(args, &options, &error)) << entry.path() << ": " << error;
        std::ostringstream report;
        BoardSim::Run(options, report);
        fs::path expected = entry.path();
        expected.replace_extension(".out");
        const std::string text = report.str();
        EXPECT_EQ(text, ReadFile(expected)) << entry.path().filename();
        // What a recorded game must show whatever it recorded: every scripted
        // move taken and legal, the board at rest without a run, and every
        // point of the score booked as points scored.
        EXPECT_EQ(text.find(" refused"), std::string::npos) << entry.path().filename();
        EXPECT_EQ(text.find("event Illegal Move"), std::string::npos) << entry.path().filename();
        EXPECT_NE(text.find("\nstill yes\n"), std::string::npos) << entry.path().filename();
        EXPECT_EQ(LineValue(text, "score "), LineValue(text, "stat 1 points ")) << entry.path().filename();
        ++games;
    }
    EXPECT_GT(games, 0) << "no plain-board games in " << GoldenDir();
}

} // namespace
} // namespace Gliv
