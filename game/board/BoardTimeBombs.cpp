// Countdown bombs: making a gem into one, and the step every countdown that
// counts per move takes when the player has made a move. Real-time bombs are
// stepped by the tick instead.

#include "game/board/Board.h"
#include "game/board/Piece.h"

namespace Gliv {

void Board::MakeTimeBomb(Piece* piece, int countdown, bool realTime) {
    if (piece == nullptr)
        return;
    piece->ClearFlags();
    piece->ClearDisallowedFlags();
    piece->SetFlag(realTime ? PIECEFLAG_REALTIME_BOMB : PIECEFLAG_MOVE_BOMB);
    // The number is drawn on the gem and turns over as it counts.
    piece->SetFlag(PIECEFLAG_COUNTDOWN);
    piece->mCounter = countdown;
    piece->mCounterFlip = 0;
    piece->mCounterFlipSpeed = 0;
    piece->mBombTicks = 0;
    piece->mShakeAmount = 0;
    piece->mCounterPulse = CurvedVal();
    // A gem that already shows a number shows the new one at once; a new gem
    // renders its number on its first update.
    if (piece->mCounterImages[0] != nullptr)
        piece->RenderCounterImages();
}

void Board::StepMoveCountdowns() {
    for (auto& row : mBoard)
        for (Piece* piece : row)
            if (piece != nullptr && !piece->mDestroyed && !piece->IsFlagSet(PIECEFLAG_REALTIME_BOMB) &&
                !piece->IsFlagSet(PIECEFLAG_DARK_ROCK))
                DecrementCounter(piece, true);
}

} // namespace Gliv
