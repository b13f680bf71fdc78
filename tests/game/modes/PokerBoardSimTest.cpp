// Poker games played by the board simulator with a player who makes a run
// whenever the board takes a move: the notes of whole games are read back
// and held against the hand cycle's rules, hand by hand.

#include "tools/boardsim/BoardSim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace Gliv {
namespace {

const std::string kQuestFile = std::string(GLIV_TEST_DATA_DIR) + "/poker/poker_quests.cfg";

// Quests of the file, by index.
constexpr int kRich = 0;
constexpr int kThreeHands = 1;
constexpr int kCountdown = 2;
constexpr int kSkullRain = 3;
constexpr int kEliminator = 4;

const char* const kHandNames[] = {"Pair", "Spectrum", "Two Pair", "3 of a Kind", "Full House", "4 of a Kind",
                                  "Flush"};

std::string Play(int index, bool secret, int ticks, unsigned seed = 7) {
    BoardSim::Options options;
    std::string error;
    EXPECT_TRUE(BoardSim::ParseArguments({"poker", "--quest", kQuestFile, "--index", std::to_string(index),
                                          "--secret", secret ? "yes" : "no", "--ticks", std::to_string(ticks),
                                          "--autoplay", "yes", "--seed", std::to_string(seed)},
                                         &options, &error))
        << error;
    std::ostringstream out;
    BoardSim::Run(options, out);
    return out.str();
}

// How often text occurs in the report.
int Count(const std::string& report, const std::string& text) {
    int count = 0;
    for (size_t at = report.find(text); at != std::string::npos; at = report.find(text, at + 1))
        ++count;
    return count;
}

// One note of the report: its tick and what follows "tick N: ".
struct Note {
    int mTick = 0;
    std::string mText;
};

std::vector<Note> Notes(const std::string& report) {
    std::vector<Note> notes;
    std::istringstream in(report);
    for (std::string line; std::getline(in, line);) {
        const size_t colon = line.find(": ");
        if (line.rfind("tick ", 0) == 0 && colon != std::string::npos)
            notes.push_back({std::stoi(line.substr(5)), line.substr(colon + 2)});
    }
    return notes;
}

bool StartsWith(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

// The hand index a name stands for, -1 for none.
int HandIndex(const std::string& name) {
    const auto found = std::find(std::begin(kHandNames), std::end(kHandNames), name);
    return found == std::end(kHandNames) ? -1 : static_cast<int>(found - std::begin(kHandNames));
}

// The hand of "hand NAME pays N".
int PaidHand(const std::string& note) {
    return HandIndex(note.substr(5, note.find(" pays ") - 5));
}

// The texts of the notes that start with a head, in order.
std::vector<std::string> Texts(const std::vector<Note>& notes, const std::string& head) {
    std::vector<std::string> texts;
    for (const Note& note : notes)
        if (StartsWith(note.mText, head))
            texts.push_back(note.mText);
    return texts;
}

TEST(PokerBoardSim, StartingMoneyAtTheGoalWinsAtOnceWithoutAHand) {
    const std::string report = Play(kRich, false, 3000);
    SCOPED_TRACE(report);
    EXPECT_EQ(Count(report, ": card "), 0);
    EXPECT_NE(report.find("completion countdown starts"), std::string::npos);
    EXPECT_NE(report.find("quest map announces \"QUEST COMPLETED\""), std::string::npos);
    // No hand was dealt, so none was counted down.
    EXPECT_NE(report.find("played 0 left 3"), std::string::npos);
}

// The first, empty deal counts a hand too: "Left" reads 2, 1, then the last
// hand runs with none left, and the game ends as it is resolved.
TEST(PokerBoardSim, AQuestOfThreeHandsCountsThemDownAndEndsAfterTheThird) {
    const std::string report = Play(kThreeHands, false, 9000);
    SCOPED_TRACE(report);
    const std::vector<Note> notes = Notes(report);
    const std::vector<std::string> expected = {"new hand, 2 left", "hand ", "new hand, 1 left", "hand ",
                                               "new hand, 0 left", "hand ", "no hand left"};
    std::vector<std::string> cycle;
    for (const Note& note : notes)
        for (const std::string head : {"new hand", "hand ", "no hand left"})
            if (StartsWith(note.mText, head)) {
                cycle.push_back(head == "hand " ? head : note.mText);
                break;
            }
    EXPECT_EQ(cycle, expected);
    int over = -1;
    int lastCard = -1;
    for (const Note& note : notes) {
        if (note.mText == "no hand left")
            over = note.mTick;
        if (StartsWith(note.mText, "card "))
            lastCard = note.mTick;
    }
    ASSERT_GT(over, 0);
    EXPECT_LT(lastCard, over);
    EXPECT_NE(report.find(" played 0 left -1\n"), std::string::npos);
    EXPECT_NE(report.find("game-over count reaches 300"), std::string::npos);
    EXPECT_EQ(report.find("QUEST COMPLETED"), std::string::npos);
}

// Each hand adds its type's share, grown by the hands played before it
// (the first empty deal among them), to the skull countdown; a countdown of
// 1 or more brings a skull and starts again from 0; a safe flip clears it
// before the hand is resolved.
TEST(PokerBoardSim, TheSkullCountdownGrowsWithTheHandsPlayed) {
    const float shares[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f};
    const std::string report = Play(kCountdown, true, 12000);
    SCOPED_TRACE(report);
    float countdown = 0;
    int hand = -1;
    int resolved = 0;
    for (const Note& note : Notes(report)) {
        if (StartsWith(note.mText, "hand "))
            hand = PaidHand(note.mText);
        if (note.mText == "coin safe")
            countdown = 0;
        if (!StartsWith(note.mText, "new hand "))
            continue;
        const int played = std::stoi(note.mText.substr(9));
        const float shown = std::stof(note.mText.substr(note.mText.find("countdown ") + 10));
        if (played == 1) {
            EXPECT_EQ(shown, 0.0f) << "the first, empty deal adds nothing";
            continue;
        }
        ASSERT_GE(hand, 0) << note.mText;
        countdown += (static_cast<float>(played - 1) * 0.5f + 1) * shares[hand];
        if (countdown >= 1)
            countdown = 0;
        EXPECT_NEAR(shown, countdown, 1e-4) << "tick " << note.mTick << ": " << note.mText;
        hand = -1;
        ++resolved;
    }
    EXPECT_GE(resolved, 4);
    EXPECT_GE(Count(report, "skull on "), 1);
}

// With a skull after every hand: the skulls climb to SkullMax and no
// further; every hand of a type under a skull goes to the coin and no other
// does; a new player's first flip is safe and the third of a game is
// always lost, which ends the game.
class PokerSkullRain : public testing::TestWithParam<unsigned> {};

TEST_P(PokerSkullRain, SkullsStopAtSkullMaxAndHandsUnderThemGoToTheCoin) {
    const std::string report = Play(kSkullRain, true, 20000, GetParam());
    SCOPED_TRACE(report);
    const std::vector<Note> notes = Notes(report);
    EXPECT_EQ(Texts(notes, "skull on "), (std::vector<std::string>{"skull on Pair", "skull on Spectrum"}));
    int level = -1;
    bool toCoin = false;
    int hands = 0;
    for (const Note& note : notes) {
        if (StartsWith(note.mText, "skull on "))
            level = HandIndex(note.mText.substr(9));
        if (StartsWith(note.mText, "hand ")) {
            EXPECT_FALSE(toCoin) << "a hand under a skull was resolved without a flip";
            toCoin = PaidHand(note.mText) <= level;
            ++hands;
        }
        if (StartsWith(note.mText, "coin flip ")) {
            EXPECT_TRUE(toCoin) << "tick " << note.mTick << ": a flip for a hand above the skulls";
            toCoin = false;
        }
    }
    EXPECT_GE(hands, 3);
    const std::vector<std::string> flips = Texts(notes, "coin flip ");
    ASSERT_FALSE(flips.empty());
    EXPECT_EQ(flips.front(), "coin flip 1 will be safe");
    if (flips.size() >= 3) {
        EXPECT_EQ(flips[2], "coin flip 3 will lose");
    }
    EXPECT_NE(flips.back().find("will lose"), std::string::npos) << "the game ends on a lost flip";
    EXPECT_LE(flips.size(), 3u);
    EXPECT_EQ(Count(report, "coin safe"), static_cast<int>(flips.size()) - 1);
    EXPECT_NE(report.find("game-over count reaches 300"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Seeds, PokerSkullRain, testing::Values(1u, 2u, 3u, 7u, 11u));

// A skull stands after the first hand; the next hand above it fills the
// eliminator, which strikes for 75 updates, then takes the skull off and
// empties; a hand under the skull fills it too, but goes to the coin first.
TEST(PokerBoardSim, AFullEliminatorStrikesThenTakesTheSkullOffAndEmpties) {
    const std::string report = Play(kEliminator, true, 6000);
    SCOPED_TRACE(report);
    const std::vector<Note> notes = Notes(report);
    int strike = -1;
    int struck = -1;
    for (const Note& note : notes) {
        if (note.mText == "the eliminator strikes" && strike < 0)
            strike = note.mTick;
        if (StartsWith(note.mText, "skull struck off") && struck < 0 && strike >= 0) {
            struck = note.mTick;
            EXPECT_EQ(note.mText, "skull struck off, level -1");
        }
    }
    ASSERT_GT(strike, 0);
    ASSERT_GT(struck, strike);
    EXPECT_NEAR(struck - strike, 75, 2);
    // The hand is resolved as the skull goes: no new skull comes with it.
    for (const Note& note : notes)
        if (note.mTick == struck) {
            EXPECT_FALSE(StartsWith(note.mText, "skull on ")) << note.mText;
        }
}

} // namespace
} // namespace Gliv
