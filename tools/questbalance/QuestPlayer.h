#pragma once

// Simulated players of a quest. The strong player weighs every move the board
// offers by what it clears and makes on a snapshot of the gem colours, and by
// what the quest's goal and challenge want (bombs before they go off, the
// butterflies nearest the spider, the preserved colour kept, the lighter pan
// fed, squares not yet gold...). The weak player takes any move at random,
// and now and then swaps two gems that make no line.

#include <random>

namespace Gliv {

class QuestBoard;

namespace QuestBalance {

// A swap: the gem at (mRow, mCol) trades places with the one at
// (mToRow, mToCol).
struct Move {
    int mRow = 0;
    int mCol = 0;
    int mToRow = 0;
    int mToCol = 0;
};

// The move a player of that strength makes now; false when the board offers
// none.
bool ChooseMove(QuestBoard& board, bool strong, std::mt19937& random, Move* move);

// What the strong player expects of a move, higher being better; exposed for
// its tests.
double RateMove(QuestBoard& board, const Move& move);

} // namespace QuestBalance
} // namespace Gliv
