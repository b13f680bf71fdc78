// Quests played by the board simulator from a quest file: a completed quest
// settles, speaks, hands the map its banner, checks the badges and leaves;
// a lost one returns to the map or, in a secret mode, to the secret menu.

#include "game/quest/QuestBoard.h"
#include "game/quest/QuestGoal.h"
#include "tools/boardsim/BoardSim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace Gliv {
namespace {

// Each gem destroyed is a point of the level; three complete the quest.
class GemGoal : public QuestGoal {
public:
    explicit GemGoal(QuestBoard* board) : QuestGoal(board) {}
    int GetLevelPointsTarget() override { return 3; }
    void PieceDestroyed(Piece*) override { ++mQuestBoard->mLevelPoints; }
};

const std::string kQuestFile = std::string(GLIV_TEST_DATA_DIR) + "/quest/sim_quests.cfg";

// One move: (1, 0) up to (0, 0) lines up three gems of colour 1.
const std::vector<std::string> kOneMoveLayout = {
    "r  w  w  y  p  o  b  r", "w  g  y  p  o  b  r  w", "g  y  p  o  b  r  w  g", "y  p  o  b  r  w  g  y",
    "p  o  b  r  w  g  y  p", "o  b  r  w  g  y  p  o", "b  r  w  g  y  p  o  b", "r  w  g  y  p  o  b  r"};
// Nothing to match and no move to make.
const std::vector<std::string> kStuckLayout = {
    "r  w  g  y  p  o  b  r", "w  g  y  p  o  b  r  w", "g  y  p  o  b  r  w  g", "y  p  o  b  r  w  g  y",
    "p  o  b  r  w  g  y  p", "o  b  r  w  g  y  p  o", "b  r  w  g  y  p  o  b", "r  w  g  y  p  o  b  r"};

std::vector<std::string> Play(int index, bool secret, const std::vector<std::string>& layout, int ticks,
                              bool withGoal) {
    BoardSim::Options options;
    std::string error;
    EXPECT_TRUE(BoardSim::ParseArguments({"quest", "--quest", kQuestFile, "--index", std::to_string(index),
                                          "--secret", secret ? "yes" : "no", "--ticks", std::to_string(ticks)},
                                         &options, &error))
        << error;
    options.mLayout = layout;
    options.mMoves.push_back({5, 1, 0, -1, 0});
    if (withGoal)
        options.mMakeGoal = [](QuestBoard* board) -> QuestGoal* { return new GemGoal(board); };
    std::ostringstream out;
    BoardSim::Run(options, out);
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The lines that contain each of the texts, in this order; fails naming the
// first text missing.
void ExpectInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& texts) {
    size_t at = 0;
    for (const std::string& text : texts) {
        while (at < lines.size() && lines[at].find(text) == std::string::npos)
            ++at;
        ASSERT_LT(at, lines.size()) << "missing, or out of order: " << text;
        ++at;
    }
}

int TickOf(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines)
        if (line.rfind("tick ", 0) == 0 && line.find(text) != std::string::npos)
            return std::stoi(line.substr(5));
    return -1;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

TEST(QuestBoardSim, ACompletedQuestSettlesSpeaksChecksBadgesAndLeaves) {
    const auto lines = Play(0, false, kOneMoveLayout, 900, true);
    SCOPED_TRACE(Joined(lines));
    ExpectInOrder(lines, {"quest 0 goal yes left yes", "completion countdown starts", "completion countdown at 198",
                          "board returns to the quest map", "quest map announces \"QUEST COMPLETED\"",
                          "completion countdown at 197", "completion countdown at 100", "completion countdown at 0",
                          "the game is left", "event QuestCompleteVoice", "event QuestBadgeCheck Relic=0 Quest=0",
                          "event QuestExit QuestMenu"});
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "event QuestExit QuestMenu"), 1);
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("game_ending"), std::string::npos) << "a finished quest does not start over";
    // The level bar has to fill before the announcement; the countdown then
    // runs one step per update.
    const int start = TickOf(lines, "completion countdown starts");
    const int spoken = TickOf(lines, "completion countdown at 197");
    EXPECT_GT(spoken - start, 50);
    EXPECT_EQ(TickOf(lines, "completion countdown at 0") - spoken, 197);
}

TEST(QuestBoardSim, ALostQuestLeavesForTheMapAt300AndExitsBy400) {
    const auto lines = Play(1, false, kStuckLayout, 700, true);
    SCOPED_TRACE(Joined(lines));
    ExpectInOrder(lines, {"quest 1 goal yes left yes", "quest map shown", "board returns to the quest map",
                          "the game is left", "event GameOver", "event QuestExit QuestMenu"});
    const int at300 = TickOf(lines, "game-over count reaches 300");
    EXPECT_EQ(TickOf(lines, "quest map shown"), at300);
    // The zoom away takes the count to 400 when it ends.
    const int left = TickOf(lines, "the game is left");
    EXPECT_GT(left - at300, 50);
    EXPECT_LE(left - at300, 100);
}

TEST(QuestBoardSim, SecretModesEndInTheSecretMenuOrTheEndOfGameDialog) {
    const auto lost = Play(3, true, kStuckLayout, 700, false);
    {
        SCOPED_TRACE(Joined(lost));
        ExpectInOrder(lost, {"quest 1003 goal none left yes", "secret menu shown", "event QuestExit SecretMenu"});
        EXPECT_EQ(TickOf(lost, "quest map"), -1);
        // No zoom to the map: the count runs to 400.
        EXPECT_EQ(TickOf(lost, "the game is left") - TickOf(lost, "game-over count reaches 300"), 100);
    }
    // A quest with a high-score table ends in its dialog.
    const auto scored = Play(2, false, kStuckLayout, 700, false);
    SCOPED_TRACE(Joined(scored));
    ExpectInOrder(scored, {"end-of-game dialog", "event QuestExit EndLevelDialog"});
}

TEST(QuestBoardSim, TheQuestModeNeedsItsFileAndAQuestInIt) {
    BoardSim::Options options;
    std::string error;
    EXPECT_FALSE(BoardSim::ParseArguments({"quest"}, &options, &error));
    EXPECT_FALSE(BoardSim::ParseArguments({"classic", "--quest", kQuestFile}, &options, &error));
    EXPECT_FALSE(BoardSim::ParseArguments({"quest", "--quest", kQuestFile, "--index", "4"}, &options, &error));
    EXPECT_EQ(error, "no quest 4 in " + kQuestFile);
    EXPECT_FALSE(BoardSim::ParseArguments({"quest", "--quest", kQuestFile, "--secret", "maybe"}, &options, &error));
    ASSERT_TRUE(BoardSim::ParseArguments({"quest", "--quest", kQuestFile, "--index", "2"}, &options, &error));
    EXPECT_EQ(options.mParams.at("Title"), L"Sim Scored");
    EXPECT_EQ(options.mParams.at("RecordHighScores"), L"TRUE");
}

} // namespace
} // namespace Gliv
