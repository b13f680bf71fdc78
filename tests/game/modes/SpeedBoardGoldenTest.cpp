// Recorded Lightning games (tests/game/board/golden/lightning_*): the
// simulator plays each script again with the mode's own parameters and must
// write the recorded report word for word; the game must carry seconds into a
// later round, run out of time and end.

#include "tools/boardsim/BoardSim.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Gliv::Testing {
namespace {

// Two parent_path() steps climb from the test data folder to the source root, so the macro must
// name a folder two levels below it without a trailing slash, which would use up one step.
const std::filesystem::path kSourceRoot = std::filesystem::path(GLIV_TEST_DATA_DIR).parent_path().parent_path();
const std::filesystem::path kGoldenFolder = kSourceRoot / "tests" / "game" / "board" / "golden";
const std::filesystem::path kProperties = kSourceRoot / "data" / "properties";

// Binary mode keeps the line ends as stored, which a word for word comparison needs. A file that
// cannot be opened comes back as an empty string, not as an error.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Whether a line starts with the text (or, exact, is the text).
bool HasLine(const std::string& report, const std::string& start, bool exact = false) {
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);)
        if (exact ? line == start : line.rfind(start, 0) == 0)
            return true;
    return false;
}

TEST(SpeedBoardGolden, LightningGamesReplayAsRecordedThroughTheirRoundsToTimeUp) {
    std::vector<std::filesystem::path> games;
    // The folder is listed in no fixed order, so the games must not depend on one another.
    for (const auto& entry : std::filesystem::directory_iterator(kGoldenFolder))
        if (entry.path().extension() == ".args" && entry.path().stem().string().rfind("lightning_", 0) == 0)
            games.push_back(entry.path());
    // Without this check an empty list would skip the loop below and pass with nothing replayed.
    ASSERT_FALSE(games.empty()) << "no recorded Lightning game in " << kGoldenFolder;
    for (const std::filesystem::path& argsFile : games) {
        SCOPED_TRACE(argsFile.filename().string());
        std::istringstream words(ReadText(argsFile));
        std::vector<std::string> args;
        for (std::string word; words >> word;)
            args.push_back(word);
        // The recorded arguments name their files relative to the data folders, so the word after
        // each of the two options is turned into a full path. Stopping one short of the end keeps
        // i + 1 in range when an option is the last word.
        for (size_t i = 0; i + 1 < args.size(); ++i) {
            if (args[i] == "--script")
                args[i + 1] = (kGoldenFolder / args[i + 1]).string();
            else if (args[i] == "--params")
                args[i + 1] = (kProperties / args[i + 1]).string();
        }
        BoardSim::Options options;
        std::string error;
        ASSERT_TRUE(BoardSim::ParseArguments(args, &options, &error)) << error;
        std::ostringstream report;
        BoardSim::Run(options, report);
        std::filesystem::path outFile = argsFile;
        outFile.replace_extension(".out");
        EXPECT_EQ(report.str(), ReadText(outFile));

        EXPECT_TRUE(HasLine(report.str(), "event GameStart Title=\"Lightning\""));
        EXPECT_TRUE(HasLine(report.str(), "time up yes"));
        EXPECT_TRUE(HasLine(report.str(), "event GameOver "));
        // Exact, because as a mere start "rounds 1" would also match a game of 10 or 12 rounds.
        EXPECT_FALSE(HasLine(report.str(), "rounds 1", true)) << "no seconds were ever carried";
        EXPECT_FALSE(HasLine(report.str(), "bonus seconds 0 ")) << "no time gem was collected";
    }
}

} // namespace
} // namespace Gliv::Testing
