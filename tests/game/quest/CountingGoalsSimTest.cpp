// A quest with a counting goal played by the board simulator from a seed and
// a script of moves: two moves of three clear the six gems it asks for, and
// the quest is completed and left for the quest map.

#include "tools/boardsim/BoardSim.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace Gliv {
namespace {

const std::string kQuestFile = std::string(GLIV_TEST_DATA_DIR) + "/quest/counting_quests.cfg";

// Two moves and nothing else: (1, 0) up lines up three white gems in the top
// row, (6, 7) down three green gems in the bottom row.
const std::vector<std::string> kTwoMoves = {
    "r  w  w  y  p  o  b  r", "w  g  y  p  o  b  r  w", "g  y  p  o  b  r  w  g", "y  p  o  b  r  w  g  y",
    "p  o  b  r  w  g  y  p", "o  b  r  w  g  y  p  o", "b  r  w  g  y  p  o  g", "r  w  g  y  p  g  g  r"};

std::string Play(const std::vector<BoardSim::ScriptMove>& moves, int ticks) {
    BoardSim::Options options;
    std::string error;
    EXPECT_TRUE(BoardSim::ParseArguments({"quest", "--quest", kQuestFile, "--index", "0", "--seed", "7", "--ticks",
                                          std::to_string(ticks)},
                                         &options, &error))
        << error;
    options.mLayout = kTwoMoves;
    options.mMoves = moves;
    std::ostringstream out;
    BoardSim::Run(options, out);
    return out.str();
}

TEST(CountingGoalsSim, ClearGemsQuestIsCompletedByTheGemsItsMovesClear) {
    const std::string both = Play({{5, 1, 0, -1, 0}, {200, 6, 7, 1, 0}}, 1200);
    SCOPED_TRACE(both);
    // The panel's count and the level bar: six of six, no more.
    EXPECT_NE(both.find("score 6\n"), std::string::npos);
    EXPECT_NE(both.find("level 1 points 6 of 6\n"), std::string::npos);
    EXPECT_NE(both.find("completion countdown starts"), std::string::npos);
    EXPECT_NE(both.find("event GameOver QuestCompleted"), std::string::npos);
    EXPECT_NE(both.find("event QuestExit QuestMenu"), std::string::npos);

    // One move of three is not enough: the quest stays in play.
    const std::string one = Play({{5, 1, 0, -1, 0}}, 1200);
    SCOPED_TRACE(one);
    EXPECT_NE(one.find("level 1 points 3 of 6\n"), std::string::npos);
    EXPECT_EQ(one.find("completion countdown starts"), std::string::npos);
    EXPECT_EQ(one.find("QuestExit"), std::string::npos);
}

} // namespace
} // namespace Gliv
