#include "game/board/Board.h"
#include "game/modes/ClassicBoard.h"
#include "game/profile/Profile.h"
#include "tools/playsave/PlaySave.h"

#include <memory>

namespace Gliv::PlaySave {

namespace {

// A board on which no swap lines up three.
constexpr const char* kStuckBoard[kBoardRows] = {
    "ywgwygwy", "prproryp", "bwgbgrro", "groywbgy", "ygbbgyoo", "pywoppgy", "pobgpbrb", "groyoygo",
};

// Late in a long game: the third level, and a score that tops the default
// Classic table.
constexpr int kLevel = 2;
constexpr int kPoints = 151250;
constexpr int kLevelPoints = 2750;

} // namespace

// A saved Classic game at its end: the board has come to rest with no move
// left, so the game, resumed, finds it has no more moves; saved for the
// session's player.
bool ClassicNoMoves(SaveSession&, const std::vector<std::string>& args, std::string* error) {
    if (!args.empty()) {
        *error = "classic-no-moves takes no arguments";
        return false;
    }
    auto board = std::make_unique<ClassicBoard>();
    board->Reset();
    board->NewGame();
    if (!LayOutBoard(*board, kStuckBoard) || board->FindMove(nullptr, 0, kBoardRows, kBoardCols, nullptr, false)) {
        *error = "the board laid out still has a move";
        return false;
    }
    board->mLevel = kLevel;
    board->mPoints = kPoints;
    // The points the game scored, which its end credits to the player's
    // rank, are the score's own.
    board->mGameStats[kStatPoints] = kPoints;
    board->mLevelPoints = kLevelPoints;
    if (!board->SaveGame()) {
        *error = "the game could not be saved";
        return false;
    }
    return true;
}

} // namespace Gliv::PlaySave
