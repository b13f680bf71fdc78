// The recorded simulator games, by family: the plain board's (base_*),
// Classic's (classic_*) and Lightning's (lightning_*). The simulator plays
// each again (its script, or its own player) and must write the recorded
// report word for word; each family's rules must then hold of the report
// whatever its moves were.

#include "GoldenReports.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace Gliv::Testing {
namespace {

// What a recorded plain-board game must show: every scripted move taken and
// legal, the board at rest without a run, and every point of the score
// booked as points scored.
void CheckPlainBoardRules(const std::string& report) {
    EXPECT_EQ(report.find(" refused"), std::string::npos);
    EXPECT_EQ(report.find("event Illegal Move"), std::string::npos);
    EXPECT_NE(report.find("\nstill yes\n"), std::string::npos);
    EXPECT_EQ(ReportValue(report, "score ", 0), ReportValue(report, "stat 1 points ", 0));
}

// Rules of Classic that hold for any recorded game, whatever its moves: the
// game runs from its start through its level changes to its end; the score
// is the points statistic and what the game over reports; a level needs its
// level times 750 plus 2500 points, so a level ended by the game over is
// short of it; each level change comes with more points than the last; and
// no move of a script was refused.
void CheckClassicRules(const std::string& report) {
    const std::vector<std::string> events = ReportEvents(report);
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front().rfind("GameStart Title=\"Classic\"", 0), 0u);
    EXPECT_EQ(events.back().rfind("GameOver ", 0), 0u);
    int reached = 1;
    for (size_t i = 1; i + 1 < events.size(); ++i) {
        if (events[i].rfind("LevelUp ", 0) != 0)
            continue;
        EXPECT_EQ(events[i].rfind("LevelUp Level=" + std::to_string(reached) + " ", 0), 0u) << events[i];
        ++reached;
    }
    EXPECT_GT(reached, 1) << "the game never changed level";
    EXPECT_NE(report.find("level " + std::to_string(reached) + " "), std::string::npos);

    const long long score = ReportValue(report, "score ");
    EXPECT_GT(score, 0);
    EXPECT_EQ(ReportValue(report, "stat 1 points "), score);
    EXPECT_EQ(ReportValue(events.back(), "GameOver Level="), ReportValue(report, "level "));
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

// A recorded Lightning game carries seconds into a later round, runs out of
// time and ends.
void CheckLightningRules(const std::string& report) {
    EXPECT_TRUE(HasReportLine(report, "event GameStart Title=\"Lightning\""));
    EXPECT_TRUE(HasReportLine(report, "time up yes"));
    EXPECT_TRUE(HasReportLine(report, "event GameOver "));
    EXPECT_FALSE(HasReportLine(report, "rounds 1", true)) << "no seconds were ever carried";
    EXPECT_FALSE(HasReportLine(report, "bonus seconds 0 ")) << "no time gem was collected";
}

struct GameFamily {
    const char* mPrefix;
    void (*mCheckRules)(const std::string& report);
};

void PrintTo(const GameFamily& family, std::ostream* out) { *out << family.mPrefix << "*"; }

class GoldenReport : public testing::TestWithParam<GameFamily> {};

TEST_P(GoldenReport, GamesReplayAsRecordedAndKeepTheirModesRules) {
    const GameFamily& family = GetParam();
    const std::vector<std::filesystem::path> games = RecordedGames(family.mPrefix);
    ASSERT_FALSE(games.empty()) << "no recorded " << family.mPrefix << " game in " << GoldenReportFolder();
    for (const std::filesystem::path& argsFile : games) {
        SCOPED_TRACE(argsFile.filename().string());
        BoardSim::Options options;
        std::string error;
        ASSERT_TRUE(RecordedOptions(argsFile, &options, &error)) << error;
        const std::string report = PlayReport(options);
        std::filesystem::path outFile = argsFile;
        outFile.replace_extension(".out");
        EXPECT_EQ(report, ReadGoldenText(outFile));
        family.mCheckRules(report);
    }
}

INSTANTIATE_TEST_SUITE_P(Families, GoldenReport,
                         testing::Values(GameFamily{"base_", CheckPlainBoardRules},
                                         GameFamily{"classic_", CheckClassicRules},
                                         GameFamily{"lightning_", CheckLightningRules}),
                         [](const testing::TestParamInfo<GameFamily>& info) {
                             const std::string prefix = info.param.mPrefix;
                             return prefix.substr(0, prefix.size() - 1);
                         });

} // namespace
} // namespace Gliv::Testing
