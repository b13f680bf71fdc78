#include "game/board/Board.h"
#include "game/modes/ZenBoard.h"
#include "game/profile/Profile.h"
#include "tools/playsave/PlaySave.h"

#include <memory>

namespace Gliv::PlaySave {

namespace {

// Short of the level's target by about one match.
constexpr int kPointsShort = 40;

} // namespace

// A saved Zen game a match away from its next level: the first level's
// points all but made, on a board at rest; saved for the session's player.
bool ZenLevelEnd(SaveSession&, const std::vector<std::string>& args, std::string* error) {
    if (!args.empty()) {
        *error = "zen-level-end takes no arguments";
        return false;
    }
    auto board = std::make_unique<ZenBoard>();
    board->Reset();
    board->NewGame();
    if (!LayOutBoard(*board, kRestingBoard) || !board->FindMove(nullptr, 0, kBoardRows, kBoardCols, nullptr, false)) {
        *error = "the board laid out has no move";
        return false;
    }
    board->mLevelPoints = board->GetLevelPointsTarget() - kPointsShort;
    board->mPoints = board->mLevelPoints;
    board->mGameStats[kStatPoints] = board->mPoints;
    if (!board->SaveGame()) {
        *error = "the game could not be saved";
        return false;
    }
    return true;
}

} // namespace Gliv::PlaySave
