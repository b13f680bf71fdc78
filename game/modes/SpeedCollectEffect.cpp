/*
 * Carries a matched gem's seconds along a bent path to the Lightning tube and tells the board when
 * to add them. Launch needs the effect to be in its manager already: it sets up the path and the
 * curves, adds a sparkle and takes over the gem's glow. Update then moves both along and ends the
 * flight when the fade curve runs out. The two companions are held by serial with a raised
 * reference count, which the destructor gives back.
 */
#include "game/modes/SpeedCollectEffect.h"

#include "game/board/Piece.h"
#include "game/effects/EffectTypes.h"
#include "game/effects/EffectsManager.h"
#include "game/effects/ParticleEffect.h"
#include "game/effects/TimeBonusEffect.h"
#include "game/modes/SpeedBoard.h"
#include "game/resources/ResourceTable.h"

namespace Gliv {

namespace {

// The bend of every flight, in design units.
constexpr float kBendX = 520;
constexpr float kBendY = 150;

Effect* Find(EffectsManager* manager, unsigned serial) {
    return manager != nullptr && serial != 0 ? manager->FindEffect(serial) : nullptr;
}

} // namespace

SpeedCollectEffect::SpeedCollectEffect(SpeedBoard* board, const TPoint<int>& from, const TPoint<int>& to, Image*,
                                       int seconds, float artScale)
    : Effect(TYPE_CUSTOM), mSpeedBoard(board), mStartX(from.mX), mStartY(from.mY), mTargetX(to.mX), mTargetY(to.mY),
      mArtScale(artScale), mSeconds(seconds) {
    mX = static_cast<float>(from.mX);
    mY = static_cast<float>(from.mY);
    mDAlpha = 0;
    mCurve1.SetConstant(1);
}

SpeedCollectEffect::~SpeedCollectEffect() {
    // Both are looked up afresh, since a manager may have dropped its effect by now. Only for one
    // still there is the count from Launch taken back.
    for (Effect* held : {GetSparkleEffect(), GetGlowEffect()})
        if (held != nullptr) {
            held->mDeleteMe = true;
            --held->mRefCount;
        }
}

Effect* SpeedCollectEffect::GetSparkleEffect() { return Find(mFXManager, mSparkleSerial); }

Effect* SpeedCollectEffect::GetGlowEffect() {
    return Find(mSpeedBoard != nullptr ? mSpeedBoard->mPostFXManager : nullptr, mGlowSerial);
}

void SpeedCollectEffect::Launch(Piece* gem) {
    if (mFXManager != nullptr) {
        mFlightCurve.mUpdateCountSource = &mFXManager->mUpdateCnt;
        mTrailCurve.mUpdateCountSource = &mFXManager->mUpdateCnt;
    }
    mFlightCurve.SetCurve("b-0,1,0.016667,2,####   R0+vy      N~TJe");
    // Larger art stretches the in range while the step stays the same, so the flight takes more
    // updates. The fade curve copies the step and the end from here so that both finish together.
    mFlightCurve.SetInRange(0, mArtScale * mFlightCurve.mInMax);
    mFadeCurve.SetCurve("b-0,1,0,1,~###      H~###   X####");
    mFadeCurve.mIncrement = mFlightCurve.mIncrement;
    mFadeCurve.SetInRange(mFadeCurve.mInMin, mFlightCurve.mInMax);
    mTrailCurve.SetConstant(1);

    mFlightPath.AddPoint(mX, mY);
    mFlightPath.AddPoint(kBendX, kBendY);
    mFlightPath.AddPoint(static_cast<float>(mTargetX), static_cast<float>(mTargetY));
    mFlightPath.CalculateSpline(false);

    if (mFXManager != nullptr) {
        auto* sparkle = new ParticleEffect(GetPIEffectById(GetResourceIdByName("PIEFFECT_QUEST_DIG_COLLECT_GOLD")));
        sparkle->SetEmitting(true);
        sparkle->mParticlesFollow = false;
        ++sparkle->mRefCount;
        mFXManager->AddEffect(sparkle);
        mSparkleSerial = sparkle->mSerial;
    }

    EffectsManager* post = mSpeedBoard != nullptr ? mSpeedBoard->mPostFXManager : nullptr;
    if (gem == nullptr || post == nullptr)
        return;
    for (auto& [type, effect] : post->mEffectMap) {
        if (effect->mType != TYPE_TIME_BONUS || effect->mPieceId != gem->mId)
            continue;
        ++effect->mRefCount;
        // Cut loose from its gem, the glow is placed by Update from now on, and another search for
        // this gem does not match it.
        effect->mPieceId = -1;
        effect->mOverlay = true;
        if (auto* glow = dynamic_cast<TimeBonusEffect*>(effect)) {
            glow->mExpand.SetCurve("b+0,1,0.04,1,####         ~~###");
            glow->mRadiusScale.SetCurve("b+0.65,1,0.02,1,~n%T         ~#?j,");
        }
        mGlowSerial = effect->mSerial;
        break;
    }
}

void SpeedCollectEffect::Update() {
    Effect::Update();
    const float t = static_cast<float>(mFlightCurve.GetOutValue());
    // Three path points give a parameter from 0 to 2: a t of 0 is the gem, 0.5 the bend and 1 the
    // tube.
    mX = mFlightPath.GetXPoint(2 * t);
    mY = mFlightPath.GetYPoint(2 * t);
    Effect* sparkle = GetSparkleEffect();
    Effect* glow = GetGlowEffect();
    if (sparkle != nullptr) {
        sparkle->mX = mX - 30;
        sparkle->mY = mY - 20;
    }
    if (glow != nullptr) {
        glow->mX = mX;
        glow->mY = mY;
    }
    mTrailCurve.IncInValue();
    mFlightCurve.IncInValue();
    if (!mFadeCurve.IsRunning())
        return;
    // Tested before the fade advances and before mDeleteMe is set, so the seconds are handed over
    // while the flight still exists; SpeedBoard::GameOver waits for such flights.
    if (mFadeCurve.CrossedUpdatesBeforeEnd(10) && mSpeedBoard != nullptr)
        mSpeedBoard->FillTube(mSeconds);
    mFadeCurve.IncInValue();
    if (!mFadeCurve.IsRunning())
        mDeleteMe = true;
    const float alpha = static_cast<float>(mFadeCurve.GetOutValue());
    if (sparkle != nullptr)
        sparkle->mAlpha = alpha;
    if (glow != nullptr)
        glow->mAlpha = alpha;
}

void SpeedCollectEffect::Draw(Graphics*) {}

} // namespace Gliv
