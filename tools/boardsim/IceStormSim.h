#pragma once

// What the simulator tells of an Ice Storm game: each tick, the columns
// that rise, are crushed or lose, the combo steps, the level and the
// multiplier with its reprieve as notes; at the end, every column's height
// and group, the multiplier, the level and the combo as report lines.

#include <ostream>
#include <string>
#include <vector>

namespace Gliv {

class Board;

namespace BoardSim {

// The Ice Storm state a tick starts from, to tell what the tick changed.
struct IceStormSnapshot {
    bool mActive[8] = {};
    bool mCrushing[8] = {};
    int mLevel = 0;
    int mMultiplier = 1;
    int mComboCount = 0;
    bool mReprieve = false;
    bool mDeath = false;
};

// False for a board that is not an Ice Storm board.
bool TakeIceStormSnapshot(Board& board, IceStormSnapshot* snapshot);
void NoteIceStormTick(Board& board, const IceStormSnapshot& before, int tick, std::vector<std::string>* notes);
void WriteIceStormReport(Board& board, std::ostream& out);

} // namespace BoardSim
} // namespace Gliv
