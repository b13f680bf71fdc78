// Link scaffold while the board is being written: every operation not yet
// written stops the program loudly. Each writer deletes the lines of the
// operations they write; the file goes when it is empty.

#include "game/board/Board.h"
#include "game/board/Piece.h"

#include <cstdio>
#include <cstdlib>

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace Gliv {

[[noreturn]] static void Unbuilt(const char* name) {
    std::fprintf(stderr, "board operation not written yet: %s\n", name);
    std::abort();
}

TRect<int> Board::GetLevelBarRect() { Unbuilt("GetLevelBarRect"); }
TRect<int> Board::GetCountdownBarRect() { Unbuilt("GetCountdownBarRect"); }

} // namespace Gliv
