/*
 * Drops second-counting bombs onto gems already lying on the board. UpdateMode watches for the
 * board coming to rest and calls DropBomb when one is due; PieceDestroyed takes destroyed bombs
 * off mBombCount, which the limit is checked against. DecrementCounter holds countdowns still
 * until QuestHelpDone has armed the bombs.
 */
#include "game/quest/RealTimeBombBoard.h"

#include "foundation/StringUtils.h"
#include "game/app/OrvoApp.h"
#include "game/board/Piece.h"
#include "game/quest/LimitParams.h"
#include "game/resources/ResourceTable.h"

namespace Gliv {

RealTimeBombBoard::RealTimeBombBoard() = default;

RealTimeBombBoard::~RealTimeBombBoard() = default;

void RealTimeBombBoard::NewGame() {
    mBombCountdown = ReadLimitParam(mParams, "BombCountdown");
    mDropCountdown = ReadLimitParam(mParams, "DropCountdown");
    mMaxBombs = ReadLimitParam(mParams, "MaxBombs");
    QuestBoard::NewGame();
}

void RealTimeBombBoard::PieceDestroyed(Piece* piece) {
    if (piece != nullptr && piece->IsFlagSet(PIECEFLAG_REALTIME_BOMB))
        --mBombCount;
    QuestBoard::PieceDestroyed(piece);
}

void RealTimeBombBoard::UpdateMode() {
    const bool still = IsBoardStill();
    // Only the update on which the board turns still counts as a settle, so a long rest does not
    // use up several.
    if (still && !mWasStill && mGameStats[kStatGameEnding] == 0) {
        --mSettlesToDrop;
        // With a bomb count of 0 the wait is skipped, unless the limit is 0.
        if ((mSettlesToDrop <= 0 && mBombCount < mMaxBombs) || (mBombCount == 0 && mMaxBombs > 0))
            DropBomb();
    }
    mWasStill = still;
    QuestBoard::UpdateMode();
}

void RealTimeBombBoard::DropBomb() {
    if (gOrvoApp != nullptr)
        gOrvoApp->PlaySample(GetSoundById(SOUND_BOMB_APPEARS), 0, 1.0, 0);
    for (int attempt = 0; attempt < kBombTries; ++attempt) {
        const int row = Rand(kBombCells) + kBombFirstCell;
        const int col = Rand(kBombCells) + kBombFirstCell;
        Piece* piece = mBoard[row][col];
        if (piece == nullptr || piece->mFlags != 0)
            continue;
        MakeTimeBomb(piece, mBombCountdown, true);
        // Reset only on success: if all 100 tries miss, the drop stays due for the next settle.
        mSettlesToDrop = mDropCountdown;
        ++mBombCount;
        return;
    }
}

bool RealTimeBombBoard::DecrementCounter(Piece* piece, bool fromMove) {
    if (!mBombsArmed)
        return false;
    return QuestBoard::DecrementCounter(piece, fromMove);
}

} // namespace Gliv
