// Recorded Classic games (tests/game/board/golden/classic_*): the simulator
// plays each again (its script, or its own player) and must write the
// recorded report word for word;
// the game must run from its start through its level changes to its end.

#include "tools/boardsim/BoardSim.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Gliv::Testing {
namespace {

const std::filesystem::path kGoldenFolder =
    std::filesystem::path(GLIV_TEST_DATA_DIR).parent_path() / "game" / "board" / "golden";

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::filesystem::path> ClassicGames() {
    std::vector<std::filesystem::path> games;
    if (std::filesystem::is_directory(kGoldenFolder))
        for (const auto& entry : std::filesystem::directory_iterator(kGoldenFolder))
            if (entry.path().extension() == ".args" && entry.path().stem().string().rfind("classic_", 0) == 0)
                games.push_back(entry.path());
    return games;
}

// The report's event lines, without their "event " prefix.
std::vector<std::string> Events(const std::string& report) {
    std::vector<std::string> events;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("event ", 0) == 0)
            events.push_back(line.substr(6));
    return events;
}

// The value after "<key>" in the first line that starts with it; -1 when
// there is none.
long long ValueAfter(const std::string& text, const std::string& key) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(key, 0) == 0)
            return std::atoll(line.c_str() + key.size());
    return -1;
}

// Rules of Classic that hold for any recorded game, whatever its moves: the
// score is the points statistic and what the game over reports; a level
// needs its level times 750 plus 2500 points, so a level ended by the game
// over is short of it; each level change comes with more points than the
// last; and no move of a script was refused.
void CheckClassicRules(const std::string& report, const std::vector<std::string>& events) {
    const long long score = ValueAfter(report, "score ");
    EXPECT_GT(score, 0);
    EXPECT_EQ(ValueAfter(report, "stat 1 points "), score);
    EXPECT_EQ(ValueAfter(events.back(), "GameOver Level="), ValueAfter(report, "level "));
    const size_t pointsAt = events.back().find(" Points=");
    ASSERT_NE(pointsAt, std::string::npos);
    EXPECT_EQ(std::atoll(events.back().c_str() + pointsAt + 8), score);

    int level = 0;
    long long points = 0;
    long long target = 0;
    ASSERT_EQ(std::sscanf(report.substr(report.find("\nlevel ") + 1).c_str(), "level %d points %lld of %lld", &level,
                          &points, &target),
              3);
    EXPECT_EQ(target, 750LL * (level - 1) + 2500) << "level " << level;
    EXPECT_LT(points, target) << "the game ended with its level's points reached";

    long long last = 0;
    for (const std::string& event : events) {
        if (event.rfind("LevelUp ", 0) != 0)
            continue;
        const long long at = std::atoll(event.c_str() + event.find(" Points=") + 8);
        EXPECT_GE(at, last == 0 ? 2500 : last + 1) << event;
        last = at;
    }
    EXPECT_EQ(report.find(" refused"), std::string::npos);
}

TEST(BoardFlowGolden, ClassicGamesReplayAsRecordedFromStartThroughLevelsToTheirEnd) {
    const std::vector<std::filesystem::path> games = ClassicGames();
    ASSERT_FALSE(games.empty()) << "no recorded Classic game in " << kGoldenFolder;
    for (const std::filesystem::path& argsFile : games) {
        SCOPED_TRACE(argsFile.filename().string());
        std::istringstream words(ReadText(argsFile));
        std::vector<std::string> args;
        for (std::string word; words >> word;)
            args.push_back(word);
        for (size_t i = 0; i + 1 < args.size(); ++i)
            if (args[i] == "--script")
                args[i + 1] = (kGoldenFolder / args[i + 1]).string();

        BoardSim::Options options;
        std::string error;
        ASSERT_TRUE(BoardSim::ParseArguments(args, &options, &error)) << error;
        std::ostringstream report;
        BoardSim::Run(options, report);
        std::filesystem::path outFile = argsFile;
        outFile.replace_extension(".out");
        EXPECT_EQ(report.str(), ReadText(outFile));

        const std::vector<std::string> events = Events(report.str());
        ASSERT_GE(events.size(), 3u);
        EXPECT_EQ(events.front().rfind("GameStart Title=\"Classic\"", 0), 0u);
        EXPECT_EQ(events.back().rfind("GameOver ", 0), 0u);
        int level = 1;
        for (size_t i = 1; i + 1 < events.size(); ++i) {
            if (events[i].rfind("LevelUp ", 0) != 0)
                continue;
            EXPECT_EQ(events[i].rfind("LevelUp Level=" + std::to_string(level) + " ", 0), 0u) << events[i];
            ++level;
        }
        EXPECT_GT(level, 1) << "the game never changed level";
        EXPECT_NE(report.str().find("level " + std::to_string(level) + " "), std::string::npos);
        CheckClassicRules(report.str(), events);
    }
}

} // namespace
} // namespace Gliv::Testing
