// A simulated Classic game that ends on its first tick, with a badge table
// that lets reaching the first level earn the Classic level badge or not.

#include "tools/boardsim/BoardSim.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace Gliv {
namespace {

// No run and no move anywhere.
const char kStuck[] = "r  w  g  y  p  o  b  r\n"
                      "w  g  y  p  o  b  r  w\n"
                      "g  y  p  o  b  r  w  g\n"
                      "y  p  o  b  r  w  g  y\n"
                      "p  o  b  r  w  g  y  p\n"
                      "o  b  r  w  g  y  p  o\n"
                      "b  r  w  g  y  p  o  b\n"
                      "r  w  g  y  p  o  b  r\n";

std::string Simulate(int classicLevelThreshold) {
    std::istringstream in(kStuck);
    BoardSim::Options options;
    options.mMode = "classic";
    options.mTicks = 399;
    std::string error;
    EXPECT_TRUE(BoardSim::ParseLayout(in, &options.mLayout, &error)) << error;
    for (int i = 0; i < 20; ++i) {
        options.mBadgeNames.push_back(L"Badge " + std::to_wstring(i));
        options.mBadgeThresholds.push_back({1000000});
    }
    options.mBadgeThresholds[18] = {classicLevelThreshold};
    std::ostringstream report;
    BoardSim::Run(options, report);
    return report.str();
}

TEST(BoardSimBadges, EarnedBadgeIsAwardedThreeSecondsAfterTheGameEnds) {
    const std::string earned = Simulate(1);
    EXPECT_NE(earned.find("\nbadges 18\n"), std::string::npos) << earned;
    EXPECT_NE(earned.find("event BadgeEarned Name=\"Badge 18\""), std::string::npos);
    // Only the award dialog, once, when the game-over count passes 299.
    const std::string opened = ": dialog 23 opened at game-over count 300\n";
    const size_t at = earned.find(opened);
    EXPECT_NE(at, std::string::npos) << earned;
    EXPECT_EQ(earned.find("dialog 23", at + opened.size()), std::string::npos);
    EXPECT_EQ(earned.find("dialog 43"), std::string::npos);

    const std::string none = Simulate(2);
    EXPECT_EQ(none.find("badges"), std::string::npos) << none;
    EXPECT_EQ(none.find("dialog"), std::string::npos) << none;
}

} // namespace
} // namespace Gliv
