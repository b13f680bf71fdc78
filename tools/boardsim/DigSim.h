#pragma once

// What the simulator tells of a digging game: a note each time a scroll
// ends, with the depth, the treasure and the artifacts found so far, and the
// same as report lines at the end.

#include <ostream>
#include <string>
#include <vector>

namespace Gliv {

class Board;

namespace BoardSim {

// False for a board without a digging goal or with no scroll running.
bool IsDigScrolling(Board& board);
// The move a digger makes: of the moves that make a run, the one lying
// deepest, where the dirt is. False for a board without a digging goal or
// without a move.
bool PickDigMove(Board& board, int move[4]);
void NoteDigTick(Board& board, bool wasScrolling, int tick, std::vector<std::string>* notes);
void WriteDigReport(Board& board, std::ostream& out);

} // namespace BoardSim
} // namespace Gliv
