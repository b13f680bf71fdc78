#include "game/board/Board.h"
#include "game/board/Piece.h"
#include "game/modes/DigBoard.h"
#include "game/quest/DigGoal.h"
#include "tools/playsave/PlaySave.h"

#include <memory>
#include <vector>

namespace Gliv::PlaySave {

namespace {

constexpr int kDiamondMineMode = 3;

} // namespace

// A saved Diamond Mine game whose top rows have just been dug clear: the
// rows the mine must clear before it scrolls hold plain gems, the dirt below
// them stays as dealt, so the game, resumed, scrolls down to its next depth
// as soon as its board is still. Clearing that much dirt takes a player
// longer than the first clock gives a scripted one. A mine the player has
// saved already is taken up, as the game deals it, and dug out from the
// depth it stands at. Saved for the session's player.
bool MineScrollDue(SaveSession&, const std::vector<std::string>& args, std::string* error) {
    if (!args.empty()) {
        *error = "mine-scroll-due takes no arguments";
        return false;
    }
    auto board = std::make_unique<DigBoard>();
    if (!StartSecretBoard(*board, kDiamondMineMode, error))
        return false;
    DigGoal* goal = board->GetDigGoal();
    if (goal == nullptr) {
        *error = "the mine has no dig goal";
        return false;
    }
    for (int row = 0; row < DigGoal::kTopRows; ++row)
        for (int col = 0; col < kBoardCols; ++col) {
            Piece* piece = board->mBoard[row][col];
            if (piece != nullptr && piece->IsFlagSet(PIECEFLAG_DIG_TILE)) {
                auto tile = goal->mTiles.find(piece->mId);
                if (tile == goal->mTiles.end() || tile->second.mKind == DigGoal::kKindArtifact) {
                    *error = "an artifact or an unknown tile lies in the top rows";
                    return false;
                }
                // Dug out as a tile of plain dirt with one hit left goes: the
                // goal drops its record with the piece.
                tile->second.mKind = DigGoal::kKindDirt;
                tile->second.mValue = 1;
                std::erase(goal->mHypercubeTileIds, piece->mId);
                board->RemovePiece(piece);
            } else {
                delete piece;
                board->mBoard[row][col] = nullptr;
            }
            if (board->mBoard[row][col] != nullptr) {
                *error = "a tile of the top rows could not be dug out";
                return false;
            }
            Piece* gem = board->CreatePiece(row, col);
            gem->mColor = ColorOfLetter(kRestingBoard[row][col]);
        }
    if (board->HasSets() || !board->FindMove(nullptr, 0, kBoardRows, kBoardCols, nullptr, false) ||
        goal->AreTopRowsClearOfTiles(true) || !goal->AreTopRowsClearOfTiles(false)) {
        *error = "the board laid out is not a mine due to scroll";
        return false;
    }
    if (!board->SaveGame()) {
        *error = "the game could not be saved";
        return false;
    }
    return true;
}

} // namespace Gliv::PlaySave
