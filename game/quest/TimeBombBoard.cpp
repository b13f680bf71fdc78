/*
 * Turns a falling gem into a bomb while a refill is being judged, and counts it only once the
 * refill has dropped. IsFillAcceptable makes the bomb and sets mBombPlaced; SpecialPiecesDropped
 * reads that flag, adds to mBombCount and restarts the wait in moves that SwapSucceeded runs down.
 * PieceDestroyed lowers the count again. The flag given at construction picks both the kind of
 * bomb and the timed mode.
 */
#include "game/quest/TimeBombBoard.h"

#include "foundation/StringUtils.h"
#include "game/app/OrvoApp.h"
#include "game/board/ColorGrid.h"
#include "game/board/Piece.h"
#include "game/quest/LimitParams.h"
#include "game/resources/ResourceTable.h"

namespace Gliv {

namespace {

// Picks of a new gem for a bomb before the refill goes without one.
constexpr int kBombTries = 100;
// Bombs fall into the top rows only, and before the first points only into
// the two middle columns, where the player sees them land.
constexpr int kLowestBombRow = 4;
constexpr int kMiddleColumns[2] = {3, 4};

bool IsBomb(const Piece* piece) {
    return piece->IsFlagSet(PIECEFLAG_MOVE_BOMB) || piece->IsFlagSet(PIECEFLAG_REALTIME_BOMB);
}

} // namespace

TimeBombBoard::TimeBombBoard(bool realTime) : mRealTime(realTime) {}

TimeBombBoard::~TimeBombBoard() = default;

std::string TimeBombBoard::GetMusicName() { return "QuestBomb"; }

bool TimeBombBoard::IsTimedMode() { return mRealTime; }

void TimeBombBoard::NewGame() {
    mBombCountdown = ReadLimitParam(mParams, "BombCountdown");
    mDropCountdown = ReadLimitParam(mParams, "DropCountdown");
    mMaxBombs = ReadLimitParam(mParams, "MaxBombs");
    // Starting at 0 makes a bomb due from the first refill on.
    mMovesToDrop = 0;
    mBombCount = 0;
    mBombPlaced = false;
    mBombsArmed = false;
    QuestBoard::NewGame();
}

bool TimeBombBoard::SaveGameState(Buffer&) { return false; }

void TimeBombBoard::PieceDestroyed(Piece* piece) {
    if (piece != nullptr && IsBomb(piece))
        --mBombCount;
    QuestBoard::PieceDestroyed(piece);
}

// Nothing is dropped by way of this pair of methods: bombs are made in IsFillAcceptable.
bool TimeBombBoard::WantSpecialDrop(std::vector<Piece*>&) { return false; }

bool TimeBombBoard::DropSpecialPieces(std::vector<Piece*>&) { return false; }

bool TimeBombBoard::IsFillAcceptable(std::vector<Piece*>& newPieces) {
    // Cleared for each refill judged, so a bomb from an earlier one is not counted again.
    mBombPlaced = false;
    const bool dropDue = mMovesToDrop <= 0 || mBombCount == 0;
    // Any one of these holds the bomb back: a run in the grid, a game that is ending, a goal
    // already reached, or the limit. With MaxBombs 0 and no bombs out, 0 >= 0 holds it too.
    const bool held = ColorGrid(*this).HasRun() || mGameStats[kStatGameEnding] != 0 ||
                      GetLevelPoints() >= GetLevelPointsTarget() || mBombCount >= mMaxBombs;
    if (dropDue && !held && !newPieces.empty()) {
        for (int attempt = 0; attempt < kBombTries; ++attempt) {
            Piece* piece = newPieces[static_cast<size_t>(Rand(static_cast<int>(newPieces.size())))];
            const bool placeable = mPoints > 0 || piece->mCol == kMiddleColumns[0] || piece->mCol == kMiddleColumns[1];
            if (piece->mRow <= kLowestBombRow && piece->mFlags == 0 && placeable) {
                MakeTimeBomb(piece, mBombCountdown, mRealTime);
                mBombPlaced = true;
                break;
            }
        }
    }
    return QuestBoard::IsFillAcceptable(newPieces);
}

void TimeBombBoard::SwapSucceeded(SwapData& swap) {
    --mMovesToDrop;
    QuestBoard::SwapSucceeded(swap);
}

void TimeBombBoard::SpecialPiecesDropped(bool) {
    if (!mBombPlaced)
        return;
    // The bomb of the first fill lands without a sound.
    if (mMoveCounter > 0 && gOrvoApp != nullptr)
        gOrvoApp->PlaySample(GetSoundById(SOUND_BOMB_APPEARS), 0, 1.0, 0);
    // With a DropCountdown of 3, three successful swaps must pass before the next bomb is due,
    // unless the count falls to 0 sooner.
    mMovesToDrop = mDropCountdown;
    ++mBombCount;
}

bool TimeBombBoard::DecrementCounter(Piece* piece, bool fromMove) {
    if (!mBombsArmed)
        return false;
    return QuestBoard::DecrementCounter(piece, fromMove);
}

bool TimeBombBoard::WantLevelBar() { return false; }

void TimeBombBoard::QuestHelpDone() { mBombsArmed = true; }

} // namespace Gliv
