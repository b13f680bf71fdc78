#include "game/board/Board.h"
#include "game/board/Piece.h"
#include "game/quest/ButterflyBoard.h"
#include "tools/playsave/PlaySave.h"

#include <memory>

namespace Gliv::PlaySave {

namespace {

constexpr int kButterfliesMode = 1;
// The butterfly waits at the top of this column.
constexpr int kCaughtCol = 3;

} // namespace

// A saved Butterflies game about to be lost: a butterfly at the top of a
// full column whose moves have run out, so the game, resumed, pulls it off
// and the spider catches it. Saved for the session's player.
bool ButterfliesCaught(SaveSession&, const std::vector<std::string>& args, std::string* error) {
    if (!args.empty()) {
        *error = "butterflies-caught takes no arguments";
        return false;
    }
    auto board = std::make_unique<ButterflyBoard>();
    if (!StartSecretBoard(*board, kButterfliesMode, error))
        return false;
    if (!LayOutBoard(*board, kRestingBoard) || !board->FindMove(nullptr, 0, kBoardRows, kBoardCols, nullptr, false)) {
        *error = "the board laid out has no move";
        return false;
    }
    Piece* top = board->mBoard[0][kCaughtCol];
    board->MakeButterfly(top);
    if (!top->IsFlagSet(PIECEFLAG_BUTTERFLY)) {
        *error = "no butterfly could be made";
        return false;
    }
    top->mSpareFloat = board->mMoveCountdownPerLevel;
    top->mCounter = 0;
    // The first wave was dealt: none is owed when the game is taken up.
    board->mSpawnBacklog = 0.5f;
    if (!board->SaveGame()) {
        *error = "the game could not be saved";
        return false;
    }
    return true;
}

} // namespace Gliv::PlaySave
