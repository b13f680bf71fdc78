#pragma once

// The balance table of a quest file: every quest played from many seeds by a
// strong and a weak simulated player on the board its challenge names, as
// the quest map starts it, until the quest is completed, lost or given up.

#include <iosfwd>
#include <string>
#include <vector>

namespace Gliv {
namespace QuestBalance {

// How one game ended.
enum class Ending { Won, Lost, GivenUp };

struct GameResult {
    Ending mEnding = Ending::GivenUp;
    // Moves the player made, and board ticks (hundredths of a second) played.
    int mMoves = 0;
    int mTicks = 0;
    // The goal's count when the game ended (the board's level points).
    int mProgress = 0;
};

struct PlayLimits {
    // A game neither won nor lost is given up after so many moves or ticks:
    // a quest that cannot be lost is only ever won or given up.
    int mMaxMoves = 400;
    int mMaxTicks = 120000;
    // Ticks each player waits, once the board is still, before its move.
    int mStrongThinkTicks = 40;
    int mWeakThinkTicks = 80;
};

// One game of quest index of the file, dealt from seed.
GameResult PlayQuest(const std::string& questFile, int index, unsigned seed, bool strong,
                     const PlayLimits& limits = PlayLimits());

struct QuestRow {
    int mIndex = 0;
    std::string mTitle;
    std::string mChallenge;
    std::string mGoal;
    std::vector<GameResult> mStrong;
    std::vector<GameResult> mWeak;

    // Games won before the player's first move, by either player.
    int WonUnplayed() const;
    double WinRate(bool strong) const;
    int Losses(bool strong) const;
    // Whether the challenge can lose at all.
    bool Losable() const;
    // Strong wins a third of its games or more, the weak player loses one
    // at least where losing can happen, and no game is won unplayed.
    bool MeetsTargets() const;
};

// Plays quests (all of the file when empty) seeds times each with both
// players, spread over jobs processes.
std::vector<QuestRow> PlayTable(const std::string& questFile, const std::vector<int>& quests, int seeds, int jobs,
                                const PlayLimits& limits = PlayLimits());

// The table as Markdown, one quest a line, with a closing summary.
void WriteTable(const std::vector<QuestRow>& rows, int seeds, std::ostream& out);

} // namespace QuestBalance
} // namespace Gliv
