/*
 * Turns rows of colour letters into pieces on a board, so that saved games can start from a known
 * position.
 */
#include "game/board/Board.h"
#include "game/board/Piece.h"
#include "tools/playsave/PlaySave.h"

#include <cstring>

namespace Gliv::PlaySave {

namespace {

// By colour index: red, white, green, yellow, purple, orange, blue.
constexpr const char* kColorLetters = "rwgypob";

} // namespace

// Has to stay free of sets, or LayOutBoard refuses it, and must offer a move, which
// ButterfliesCaught checks.
const char* const kRestingBoard[kBoardRows] = {
    "ogypbrog", "gbwpgrrp", "bryrbgyr", "rborwwry", "yoyyrpow", "boggrggr", "ybrwworr", "rybywopw",
};

int ColorOfLetter(char letter) {
    // strchr also matches the terminator, so a row that is too short yields -1, while 'g' gives 2.
    const char* found = std::strchr(kColorLetters, letter);
    return found == nullptr || *found == '\0' ? -1 : static_cast<int>(found - kColorLetters);
}

bool LayOutBoard(Board& board, const char* const rows[kBoardRows]) {
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col) {
            const int color = ColorOfLetter(rows[row][col]);
            if (color < 0)
                return false;
            // Cells before a bad letter stay replaced.
            delete board.mBoard[row][col];
            board.mBoard[row][col] = nullptr;
            Piece* piece = board.CreatePiece(row, col);
            piece->mColor = color;
        }
    return !board.HasSets();
}

} // namespace Gliv::PlaySave
