#pragma once

// What the simulator tells of a Poker game: each tick, the changes of the
// hand, the skulls, the eliminator and the coin as notes; at the end, the
// cards, the hand, the money and the skull state as report lines.

#include <ostream>
#include <string>
#include <vector>

namespace Gliv {

class Board;

namespace BoardSim {

// The poker state a tick starts from, to tell what the tick changed.
struct PokerSnapshot {
    int mCardCount = 0;
    int mSkullLevel = -1;
    int mCoinFlips = 0;
    int mHandsScored = 0;
    int mSkullsBusted = 0;
    int mHandsPlayed = 0;
    int mHandsLeft = 0;
    bool mSafe = false;
    bool mStriking = false;
};

// False for a board that is not a Poker board.
bool TakePokerSnapshot(Board& board, PokerSnapshot* snapshot);
void NotePokerTick(Board& board, const PokerSnapshot& before, int tick, std::vector<std::string>* notes);
void WritePokerReport(Board& board, std::ostream& out);

} // namespace BoardSim
} // namespace Gliv
