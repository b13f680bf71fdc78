/*
 * Moves a coin in a straight line from a start to an end point while it spins, fades and changes
 * size. The flight curve is the clock: the bounce, fade and scale curves are all set up against
 * it, and its end finishes the effect and pays the board its ticks. The creator has to supply the
 * picture, without which the flight still runs and pays but shows nothing.
 */
#include "game/modes/CoinFlyEffect.h"

#include "foundation/Transform2D.h"
#include "game/app/OrvoApp.h"
#include "game/board/Board.h"
#include "game/board/Piece.h"
#include "game/effects/EffectTypes.h"
#include "game/effects/EffectsManager.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

#include <algorithm>

namespace Gliv {

namespace {

const char* const kFlightCurve = "b+0,1,0.01,1,#### 0####    C~###    P~###";
const char* const kBounceFromPiece = "b+1,-1,0.01,1,P### %m###  kP###~?###     4####";
const char* const kBounceFromPanel = "b+1,-1,0.01,1,P###         ~####";
const char* const kFadeCurve = "b+0,1,0.01,1,~###        Q~### O####";
const char* const kScaleCurve = "b+0,1,0.01,1,P### ~~###      QPoi: O:###";

int ArtHeight() { return gOrvoApp != nullptr && gOrvoApp->mArtRes > 0 ? gOrvoApp->mArtRes : 1200; }

} // namespace

CoinFlyEffect::CoinFlyEffect(int, Piece* piece) : Effect(TYPE_CUSTOM) {
    mStartX = piece != nullptr ? piece->GetScreenCenterX() : 240;
    mStartY = piece != nullptr ? piece->GetScreenCenterY() : 260;
    mEndX = 240;
    mEndY = 570;
    mSpinPhase = piece != nullptr ? piece->mRotPct : 0;
    SetCurves(piece != nullptr ? kBounceFromPiece : kBounceFromPanel);
}

CoinFlyEffect::CoinFlyEffect(const TPoint<int>& from, const TPoint<int>& to, float scale) : Effect(TYPE_CUSTOM) {
    mStartX = static_cast<float>(from.mX);
    mStartY = static_cast<float>(from.mY);
    mEndX = static_cast<float>(to.mX);
    mEndY = static_cast<float>(to.mY);
    mCoinScale = scale;
    SetCurves(kBounceFromPiece);
}

// Both constructors set the start point before this call, which copies it so that a draw before
// the first update finds the coin in place.
void CoinFlyEffect::SetCurves(const char* bounce) {
    mX = mStartX;
    mY = mStartY;
    mDAlpha = 0;
    mFlight.SetCurve(kFlightCurve);
    mBounce.SetCurve(bounce, &mFlight);
    mCurve1.SetCurve(kFadeCurve, &mFlight);
    mCurve2.SetCurve(kScaleCurve, &mFlight);
}

int CoinFlyEffect::SpinCel(float phase, int celCount) {
    // A turn has 20 steps, so phase 0.5 shows cel 10; a shorter strip holds its last cel, and an
    // empty one gives 0.
    return std::clamp(static_cast<int>(20 * phase), 0, std::max(0, celCount - 1));
}

void CoinFlyEffect::Update() {
    // A coin that has landed must not run again, or the board would get its ticks twice.
    if (mDeleteMe)
        return;
    mCurve1.IncInValue();
    mCurve2.IncInValue();
    const float p = static_cast<float>(mFlight.GetOutValue());
    mX = mStartX - (mStartX - mEndX) * p;
    // From 260 to 570, a flight value of 0.5 gives 260 + 310 * 0.5 = 415.
    mY = mStartY - (mStartY - mEndY) * p;
    mSpinPhase += 0.04f;
    // Subtracting 1 rather than setting 0 keeps the remainder, so the spin stays even; a turn
    // takes about 25 updates.
    if (mSpinPhase >= 1)
        mSpinPhase -= 1;
    mFlight.IncInValue();
    mBounce.IncInValue();
    if (mFlight.HasReachedEnd()) {
        mDeleteMe = true;
        if (auto* board = dynamic_cast<Board*>(mFXManager != nullptr ? mFXManager->mBoard : nullptr))
            board->AddClockTicks();
    }
}

void CoinFlyEffect::Draw(Graphics* g) {
    if (mCoinImage == nullptr)
        return;
    const int height = ArtHeight();
    const float s = static_cast<float>(height) / 1200.0f;
    const float scale = mCoinScale * static_cast<float>(mCurve2.GetOutValue());
    Transform2D transform;
    transform.Scale(scale, scale);
    const TRect<int> cel = mCoinImage->GetCelRect(SpinCel(mSpinPhase, mCoinImage->GetCelCount()));
    g->PushState();
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, static_cast<int>(255 * mCurve1.GetOutValue())));
    g->SetDrawMode(0);
    // The bounce is added only here, so mY stays on the straight path; a value of -1 shifts the
    // coin by 150 design units.
    g->DrawImageTransformF(mCoinImage, transform, cel, s * mX,
                           s * mY + static_cast<float>(height * 150 / 1200) * static_cast<float>(mBounce.GetOutValue()));
    g->PopState();
}

} // namespace Gliv
