/*
 * Builds, resets and resizes one ice column together with the snow effects and animations it owns.
 * The constructor copies the shared art, scales the snow and only then calls Reset, which plays
 * those copies. Reset puts timers, height and curves back at rest and makes the column a group of
 * its own; ApplyWidth changes the size later. The curves run on the board's column tick counter,
 * so they stand still whenever that counter does.
 */
#include "game/modes/IceColumn.h"

#include "animation/QuilAnim.h"
#include "foundation/GlivTransform2D.h"
#include "game/modes/InfernoBoard.h"
#include "game/resources/ResourceTable.h"
#include "particles/PIEffect.h"

namespace Gliv {

namespace {

// Each column works on duplicates, so its emitter widths and playback leave the shared effect and
// the other columns alone. The destructor deletes them.
PIEffect* CopyEffect(const char* name) {
    PIEffect* shared = GetPIEffectById(GetResourceIdByName(name));
    return shared != nullptr ? shared->Duplicate() : nullptr;
}

QuilAnim* CopyAnim(const char* name) {
    QuilAnim* shared = GetQuilAnimById(GetResourceIdByName(name));
    return shared != nullptr ? shared->Duplicate() : nullptr;
}

void PrepareSnow(PIEffect* effect, double scale) {
    if (effect == nullptr)
        return;
    GlivTransform2D transform;
    transform.Scale(static_cast<float>(scale), static_cast<float>(scale));
    effect->mDrawTransform = transform;
    effect->mEmitPastEnd = true;
    InfernoBoard::SetEmission(effect, 0);
}

} // namespace

IceColumn::IceColumn(InfernoBoard* board, int index) : mBoard(board) {
    mHardTopSnow = CopyEffect("PIEFFECT_DANGERSNOW_HARD_TOP");
    mSoftSnow = CopyEffect("PIEFFECT_DANGERSNOW_SOFT");
    mSingleAnim = CopyAnim("QUILANIM_ANIMS_COLUMN1");
    mDoubleAnim = CopyAnim("QUILANIM_ANIMS_COLUMN2");
    mOverlayAnim = CopyAnim("QUILANIM_ANIMS_FROSTPANIC");
    const double scale = InfernoBoard::GetArtScale();
    PrepareSnow(mHardTopSnow, scale);
    PrepareSnow(mSoftSnow, scale);
    // The overlay starts elsewhere than "blue" so that the first reset plays it.
    mOverlayAnimLabel.clear();
    Reset(index);
}

IceColumn::~IceColumn() {
    delete mHardTopSnow;
    delete mSoftSnow;
    delete mSingleAnim;
    delete mDoubleAnim;
    delete mOverlayAnim;
}

void IceColumn::Reset(int index) {
    mFreezeTime = 0;
    mPrevHeight = 0;
    mHeight = 0;
    mPush = 0;
    mSpeedDelta = 0;
    mCrushHeight = 0;
    // Each column starts as a group of one: Reset(3) makes column 3 its own leader.
    mLeader = index;
    mLayoutLeader = 0;
    mSpawnDelay = 0;
    mShakeX = 0;
    mShakeY = 0;
    mTopTicks = -1;
    mReprieveDelay = 0;
    mSlowDelay = 0;
    mLayoutWidth = 1;
    mHalfRisen = false;
    mActive = false;
    mCrushing = false;
    mLoseTimeMult = 1.0;
    for (CurvedVal* curve : {&mTopOffsetCurve, &mFrostCurve, &mBottomFrostCurve, &mOffsetCurve}) {
        // The curves keep a pointer into the board. That holds because the board declares mColumns
        // after mColumnTicks, so the columns are destroyed first.
        curve->mUpdateCountSource = &mBoard->mColumnTicks;
        curve->SetConstant(0);
    }
    mGlowCurve.mUpdateCountSource = &mBoard->mColumnTicks;
    mSlowCurve.mUpdateCountSource = &mBoard->mColumnTicks;
    mSlowCurve.SetConstant(1);

    mColumnAnimLabel = "idle";
    mScale = 1.0;
    // An overlay already at "blue" is left running, so a repeated reset does not restart it.
    if (mOverlayAnimLabel != "blue") {
        mOverlayAnimLabel = "blue";
        if (mOverlayAnim != nullptr) {
            mOverlayAnim->Play(mOverlayAnimLabel, true);
            mOverlayAnim->mPlacement = GlivTransform2D();
        }
    }
    mWidth = 1;
    InfernoBoard::SetEmitterWidth(mHardTopSnow, 128);
    InfernoBoard::SetEmitterWidth(mSoftSnow, 128);
    if (QuilAnim* anim = GetWidthAnim())
        anim->Play(mColumnAnimLabel, false);
}

QuilAnim* IceColumn::GetWidthAnim() { return mWidth == 2 ? mDoubleAnim : mSingleAnim; }

void IceColumn::ApplyWidth(int width) {
    // Set first, because GetWidthAnim picks by it: width 2 gives emitters 256 wide and the double
    // animation.
    mWidth = width;
    InfernoBoard::SetEmitterWidth(mHardTopSnow, 128 * width);
    InfernoBoard::SetEmitterWidth(mSoftSnow, 128 * width);
    if (QuilAnim* anim = GetWidthAnim())
        anim->Play(mColumnAnimLabel, false);
}

} // namespace Gliv
