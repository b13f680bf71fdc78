#include "game/board/Board.h"
#include "game/board/Piece.h"
#include "tools/playsave/PlaySave.h"

#include <cstring>

namespace Gliv::PlaySave {

namespace {

// By colour index: red, white, green, yellow, purple, orange, blue.
constexpr const char* kColorLetters = "rwgypob";

} // namespace

const char* const kRestingBoard[kBoardRows] = {
    "ogypbrog", "gbwpgrrp", "bryrbgyr", "rborwwry", "yoyyrpow", "boggrggr", "ybrwworr", "rybywopw",
};

bool LayOutBoard(Board& board, const char* const rows[kBoardRows]) {
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col) {
            const char* letter = std::strchr(kColorLetters, rows[row][col]);
            if (letter == nullptr || *letter == '\0')
                return false;
            delete board.mBoard[row][col];
            board.mBoard[row][col] = nullptr;
            Piece* piece = board.CreatePiece(row, col);
            piece->mColor = static_cast<int>(letter - kColorLetters);
        }
    return !board.HasSets();
}

} // namespace Gliv::PlaySave
