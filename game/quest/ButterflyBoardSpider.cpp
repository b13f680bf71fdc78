// The spider above the butterfly board: it walks along the top edge toward
// the most dangerous butterfly, and catches the one pulled off the board,
// which ends the game.

#include "animation/QuilAnim.h"
#include "game/app/OrvoApp.h"
#include "game/board/BoardDrawSupport.h"
#include "game/board/Piece.h"
#include "game/quest/ButterflyBoard.h"
#include "game/resources/ResourceTable.h"

#include <cmath>
#include <cstdlib>

namespace Gliv {

using BoardDraw::ArtHeight;

namespace {

// The walk's progress; its speed is scaled per walk.
const char* const kWalkCurve = "b+0,1,0.005,1,####         ~~###";
// Rows that draw the spider once the game is under way.
constexpr int kWatchedRows = 5;
// The spider grabs when the pull is this far along and the game has been
// over this many ticks.
constexpr double kGrabPull = 0.3;
constexpr int kGrabAfterTicks = 50;

} // namespace

Piece* ButterflyBoard::FindSpiderTarget() {
    // The nearest butterfly of the given pieces' row, leftmost on a tie.
    auto nearest = [this](auto&& accept, int row) {
        Piece* best = nullptr;
        float bestDistance = 0;
        for (int col = 0; col < kBoardCols; ++col) {
            Piece* piece = mBoard[row][col];
            if (piece == nullptr || !piece->IsFlagSet(PIECEFLAG_BUTTERFLY) || !accept(piece))
                continue;
            const float distance = std::fabs(static_cast<float>(col) - mSpiderX);
            if (best == nullptr || distance < bestDistance) {
                best = piece;
                bestDistance = distance;
            }
        }
        return best;
    };
    if (Piece* pulled = nearest([](Piece* piece) { return IsBeingPulled(piece); }, 0))
        return pulled;
    const int rows = mGameTicks <= kEarlyTicks ? kBoardRows : kWatchedRows;
    for (int row = 0; row < rows; ++row)
        if (Piece* target = nearest([](Piece*) { return true; }, row))
            return target;
    return nullptr;
}

void ButterflyBoard::UpdateSpider() {
    if (mSpiderWalkCurve.IsRunning()) {
        mSpiderWalkCurve.IncInValue();
        if (mSpiderWalkCurve.IsRunning()) {
            const float v = static_cast<float>(mSpiderWalkCurve.GetOutValue());
            mSpiderX = v * mSpiderWalkToX + (1 - v) * mSpiderWalkFromX;
        } else {
            mSpiderX = mSpiderWalkToX;
            if (mSpider != nullptr)
                mSpider->Play("IDLE", true);
        }
    } else if (Piece* target = FindSpiderTarget()) {
        const float targetCol = static_cast<float>(target->mCol);
        if (targetCol != mSpiderX) {
            if (mGameTicks <= kEarlyTicks) {
                mSpiderX = targetCol;
            } else {
                if (mSpider != nullptr)
                    mSpider->Play("WALK", true);
                mSpiderWalkFromX = mSpiderX;
                mSpiderWalkToX = targetCol;
                mSpiderWalkCurve.SetCurve(kWalkCurve);
                // Near and high butterflies make the spider hurry.
                mSpiderWalkCurve.mIncrement *= 1.8 - 0.1 * std::fabs(targetCol - mSpiderX) - 0.1 * target->mRow;
            }
        } else if (!IsBeingPulled(target)) {
            if (mRand.Next() % 1500 == 0 && mSpider != nullptr)
                mSpider->Play("IDLE", true);
        } else {
            if (mGameStats[kStatGameEnding] == 0 && mGrabTick == -1 && target->mSlidePct.GetOutValue() >= kGrabPull &&
                mGameStats[kStatGameOver] > kGrabAfterTicks) {
                if (mSpider != nullptr)
                    mSpider->Play("GRAB", true);
                mGrabTick = mGameTicks;
            }
            if (!mGameOverCalled && !target->mSlidePct.IsRunning()) {
                if (!mDeathSoundPlayed) {
                    const int id = GetResourceIdByName("SOUND_BUTTERFLY_DEATH1");
                    if (gOrvoApp != nullptr && id >= 0 && GetSoundById(id) >= 0)
                        gOrvoApp->PlaySample(GetSoundById(id), 0, 1.0, 0);
                    mDeathSoundPlayed = true;
                }
                if (mGameStats[kStatGameOver] == 0 && !IsCatchBlocked())
                    GameOver(true);
            }
        }
    }
    PlaceSpider();
    if (mSpider != nullptr && mGameTicks > kEarlyTicks - 1)
        mSpider->Update();
}

bool ButterflyBoard::IsCatchBlocked() {
    bool blocked = false;
    for (auto& row : mBoard)
        for (Piece* piece : row) {
            if (piece == nullptr)
                continue;
            // A pulled piece that has left the top row no longer waits for
            // the rest of the board.
            if (IsBeingPulled(piece)) {
                if (piece->mRow != 0)
                    return false;
                continue;
            }
            if (piece->mMoveCreditId != -1)
                blocked = true;
        }
    return blocked;
}

void ButterflyBoard::PlaceSpider() {
    if (mSpider == nullptr)
        return;
    const int height = ArtHeight();
    const int x = (GetBoardX() + static_cast<int>(128 * mSpiderX) - 50) * height / 1200;
    const int y = -425 * height / 1200;
    mSpider->Resize(x, y, mSpider->mBounds.mWidth * height / 1200, mSpider->mBounds.mHeight * height / 1200);
}

} // namespace Gliv
