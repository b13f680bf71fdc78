/*
 * Plays the flat level change from a single progress curve that drives the orb's position,
 * expansion and size. Update sends the board its events at fixed ticks and hands the orb the new
 * background; Draw paints the old picture first and the orb over it.
 */
#include "game/effects/HyperspaceFallback.h"

#include "game/app/CrystalBall.h"
#include "game/app/OrvoApp.h"
#include "game/effects/Background.h"
#include "game/effects/IEffectsBoard.h"
#include "graphics/Graphics.h"

namespace Gliv {

namespace {

constexpr const char* kProgressCurve = "b+0,1,0.0025,1,~###  .~###   4####    b####";
constexpr const char* kMoveCurve = "b+0,1,0.003333,1,####   g####     K~###m~###";
constexpr const char* kOrbExpandCurve = "b+0,1,0.003333,1,####    i####     8~###";
constexpr const char* kOrbSizeCurve = "b+0,1,0.003333,1,####   d####      =~###";

// The new level's picture enters the orb, then the gems are dealt anew.
constexpr int kNewLevelUpdate = 200;
constexpr int kScrambleUpdate = 250;

int ArtHeight() { return gOrvoApp != nullptr ? gOrvoApp->mArtRes : 1200; }

SharedImageRef BackgroundImageOf(IEffectsBoard* board, bool releaseAnim) {
    Background* background = board != nullptr ? board->GetEffectsBackground() : nullptr;
    return background != nullptr ? background->GetBackgroundImage(true, releaseAnim) : SharedImageRef();
}

} // namespace

HyperspaceFallback::HyperspaceFallback(IEffectsBoard* board) : mBoard(board), mOrb(new CrystalBall(L"", 0, nullptr)) {
    mProgress.SetCurve(kProgressCurve);
    mMoveCurve.SetCurve(kMoveCurve, &mProgress);
    mOrb->mExpand.SetCurve(kOrbExpandCurve, &mProgress);
    mOrb->mSize.SetCurve(kOrbSizeCurve, &mProgress);
    // The old picture must be taken now, before the board switches to the new level's background.
    mOldImage = BackgroundImageOf(mBoard, false);
}

HyperspaceFallback::~HyperspaceFallback() {
    // The orb's curves were given a pointer to mProgress, so the orb is deleted while that member
    // still exists.
    delete mOrb;
    mOldImage.Release();
}

void HyperspaceFallback::Update() {
    Widget::Update();
    // The board must not delete this widget inside the call, since the lines below still use its
    // members.
    if (!mProgress.IncInValue() && mBoard != nullptr)
        mBoard->EffectsHyperspaceEvent(5);
    if (mTickCount == kNewLevelUpdate) {
        if (mBoard != nullptr)
            mBoard->EffectsHyperspaceEvent(2);
        // By now the board's background is the new level's: render it once.
        mOrb->mBackground = BackgroundImageOf(mBoard, true);
    }
    if (mTickCount == kScrambleUpdate && mBoard != nullptr)
        mBoard->EffectsScrambleForNextLevel();
    mOrb->Update();
}

void HyperspaceFallback::Draw(Graphics* g) {
    const int h = ArtHeight();
    // Centres the picture on a 1920 by 1200 layout scaled to the art height. At height 1200, a
    // picture 2560 wide starts at -320 and loses the same amount on both sides.
    if (Image* old = mOldImage.GetImage())
        g->DrawImage(old, (1920 * h / 1200 - old->GetWidth()) / 2, 0);

    const double t = mMoveCurve.GetOutValue();
    g->PushState();
    const double cx = (960 * h / 1200) * (1.0 - t) + (mWidth / 2) * t;
    const double cy = (600 * h / 1200) * (1.0 - t) + (mHeight / 2) * t;
    const int ix = static_cast<int>(cx);
    const int iy = static_cast<int>(cy);
    g->Translate(ix, iy);
    // The translation takes whole pixels, so the orb gets the remainder to move smoothly: 880.6
    // becomes 880 plus an offset of 0.6.
    mOrb->mOffsetX = cx - ix;
    mOrb->mOffsetY = cy - iy;
    mOrb->Draw(g);
    g->PopState();
}

// Nothing to do here, because Draw already paints the old picture.
void HyperspaceFallback::DrawBackground(Graphics*) {}

float HyperspaceFallback::GetPieceAlpha() { return mBoard != nullptr ? mBoard->GetEffectsPieceAlpha() : 1.0f; }

bool HyperspaceFallback::IsUsing3DTransition() { return false; }

// The 2D transition keeps showing the picture it took when it began.
void HyperspaceFallback::SetBGImage(SharedImageRef) {}

} // namespace Gliv
