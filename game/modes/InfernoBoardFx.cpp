// The Ice Storm board's presentation upkeep: column animation labels, the
// crack that follows the lose timer, the panic overlay, snow and storm
// emission, danger dimming, shakes, music intensity, the wind and the
// multiplier-rise and game-over cues.

#include "game/modes/InfernoBoard.h"

#include "animation/QADefinition.h"
#include "animation/QuilAnim.h"
#include "audio/CustomBassMusicInterface.h"
#include "audio/SongInfo.h"
#include "foundation/GlivTransform2D.h"
#include "foundation/StringUtils.h"
#include "game/app/OrvoApp.h"
#include "game/board/BoardDrawSupport.h"
#include "game/board/Piece.h"
#include "game/effects/Background.h"
#include "game/resources/ResourceTable.h"
#include "particles/PIDefinition.h"
#include "particles/PIEffect.h"
#include "particles/PILayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Gliv {

namespace {

QuilAnim* SharedAnim(const char* name) { return GetQuilAnimById(GetResourceIdByName(name)); }
PIEffect* SharedEffect(const char* name) { return GetPIEffectById(GetResourceIdByName(name)); }

// The fixed curves; each is built where it is used (the curve cache keeps
// its table), since a curve kept for the life of the program would outlive
// a cleared cache.
const char* const kFixedCurves[] = {
    "b+1,1.5,0.01,1,####         F####'~U=zV~?z4",
    "b+0,1,0,1,####    $####aa3pl     ?~###",
    "b+0,1,0,1,####  &####       {~###",
    "b+0,5,0.01,1,####         ~~###",
    "b;0,1,0.01,10,~###       H~###  X####",
};

enum { kScaleCurve, kHardTopCurve, kStormCurve, kShakeCurve, kWindFadeCurve };

double Fixed(int which, double at) {
    CurvedVal curve(kFixedCurves[which]);
    return curve.GetOutValue(at);
}

void ResetStorm(PIEffect* effect, float emission) {
    if (effect == nullptr)
        return;
    effect->ResetAnim();
    effect->mEmitPastEnd = true;
    GlivTransform2D transform;
    const float scale = static_cast<float>(InfernoBoard::GetArtScale());
    transform.Scale(scale, scale);
    effect->mDrawTransform = transform;
    InfernoBoard::SetEmission(effect, emission);
}

void SetPoint(PIValue2D& point, double x) {
    point.mKeys.assign(1, PIValuePoint2D{0.0f, TPoint<double>(x, 0)});
    point.mCachedTime = std::numeric_limits<float>::quiet_NaN();
}

} // namespace

double InfernoBoard::GetArtScale() { return BoardDraw::ArtHeight() / 1200.0; }

float InfernoBoard::Get3DFactor() { return gOrvoApp != nullptr && gOrvoApp->Is3DAccelerated() ? 1.0f : 0.5f; }

void InfernoBoard::SetEmission(PIEffect* effect, float emission) {
    if (effect == nullptr)
        return;
    for (PILayer& layer : effect->mLayers)
        for (PIEmitterInstance& instance : layer.mEmitterInstances)
            instance.mEmissionScale = emission;
}

void InfernoBoard::SetEmitterWidth(PIEffect* effect, int width) {
    if (effect == nullptr)
        return;
    for (PILayer& layer : effect->mLayers) {
        if (layer.mDef == nullptr)
            continue;
        for (PIEmitterInstanceDef& emitter : layer.mDef->mEmitterInstanceDefs) {
            // A line needs both ends; a shape of fewer points is left alone.
            if (emitter.mPoints.size() < 21)
                continue;
            SetPoint(emitter.mPoints[0], -(width / 2));
            SetPoint(emitter.mPoints[20], width / 2);
        }
    }
}

bool InfernoBoard::IsAnimActive(QuilAnim* anim) { return anim != nullptr && anim->IsActive(); }

float InfernoBoard::GetCrushProgress(IceColumn& column) {
    QuilAnim* anim = column.GetWidthAnim();
    // Without an animation there is nothing to wait for.
    if (anim == nullptr || anim->mRootInstance == nullptr || anim->mRootInstance->mSprite == nullptr)
        return 1.0f;
    const std::string& label = column.mColumnAnimLabel;
    if (label != "crush" && label != "crush2D")
        return 0.0f;
    int start = 0;
    int end = 0;
    QuilAnim::FindLabelSpan(anim->mRootInstance->mSprite, label, start, end);
    if (start < 0 || end <= start)
        return 1.0f;
    const float frame = static_cast<float>(anim->mRootInstance->GetFrameIndex() - start);
    return std::clamp(frame / static_cast<float>(end - start), 0.0f, 1.0f);
}

void InfernoBoard::ResetVisuals() {
    mDimCurve.mUpdateCountSource = &mTickCount;
    mDimCurve.SetConstant(1);
    mSnowCurve.SetConstant(0);
    mDeathCurve.SetConstant(0);
    mDangerDimCurve.mUpdateCountSource = &mTickCount;
    mDangerDimCurve.SetConstant(0);
    mMultiplierFlashCurve.SetConstant(0);
    for (CurvedVal* curve : {&mBannerAlphaCurve, &mBannerScaleCurve, &mBannerXCurve, &mBannerYCurve}) {
        curve->mUpdateCountSource = &mTickCount;
        curve->SetConstant(0);
    }
    mAlertShakeCurve.SetConstant(0);
    if (QuilAnim* fill = SharedAnim("QUILANIM_QUEST_INFERNO_ICESTORMFILL")) {
        fill->mAnimId = kFillAnimListenerId;
        fill->mListener = this;
        fill->Play("loop", true);
    }
    ResetStorm(SharedEffect("PIEFFECT_ICE_STORMY"), 0);
    ResetStorm(SharedEffect("PIEFFECT_BLOWING_SNOW"), Get3DFactor());
}

void InfernoBoard::PrepareSecretSnow() {
    mSnowCurve.mUpdateCountSource = &mTickCount;
    mSnowCurve.SetCurve("b;0,1,0.01,13,~###        c~### >####");
    if (PIEffect* snow = SharedEffect("PIEFFECT_BLOWING_SNOW")) {
        SetEmission(snow, static_cast<float>(mSnowCurve.GetOutValue() * 0.2 * Get3DFactor()));
        // The snow is already in the air when play starts.
        for (int i = 0; i < 500; ++i)
            snow->Update();
    }
}

void InfernoBoard::UpdateColumnVisuals(IceColumn& column, int i, float& dangerLevel) {
    (void)i;
    const bool full3D = Get3DFactor() == 1.0f;
    std::string target;
    if (column.mCrushing)
        target = full3D ? "crush" : "crush2D";
    else
        target = column.mHeight >= IceColumn::kTopHeight ? "crack" : "idle";
    QuilAnim* anim = column.GetWidthAnim();
    if (target != column.mColumnAnimLabel) {
        const bool cut = target == "crush" || target == "crush2D" || column.mColumnAnimLabel == "crush" ||
                         column.mColumnAnimLabel == "crush2D";
        if (anim != nullptr) {
            if (cut)
                anim->Play(target, true);
            else
                anim->BlendTo(target, 20, 0);
        }
        column.mColumnAnimLabel = target;
    }
    std::string overlay = "blue";
    if (target != "crack") {
        if (anim != nullptr)
            anim->Update();
    } else if (column.mTopTicks >= 0) {
        if (anim != nullptr)
            anim->Update();
        const float x = GetLoseFraction(column, 0);
        if (anim != nullptr && anim->mRootInstance != nullptr) {
            // The crack follows the lose timer and stops at nine tenths.
            if (QASpriteDef* crack = anim->FindSpriteDef("crack")) {
                const int start = crack->mLoopStart;
                const int span = crack->mLoopSpan;
                anim->mRootInstance->mFramePos = static_cast<float>(start) + 0.9f * x * static_cast<float>(span);
            }
        }
        if (x > 0.6f)
            mDanger = true;
        if (x > 0.94f)
            overlay = "panicfast";
        column.mScale = Fixed(kScaleCurve, x);
        dangerLevel = std::max(dangerLevel, x);
    }
    if (overlay != column.mOverlayAnimLabel) {
        if (overlay != "blue") {
            column.mOverlayAnimLabel = overlay;
            if (column.mOverlayAnim != nullptr)
                column.mOverlayAnim->BlendTo(overlay, 1, 0);
        } else if (column.mFrostCurve.GetOutValue() == 0) {
            column.mScale = 1.0;
            column.mOverlayAnimLabel = "blue";
            if (column.mOverlayAnim != nullptr) {
                column.mOverlayAnim->Play("blue", true);
                column.mOverlayAnim->mPlacement = GlivTransform2D();
            }
        }
    }
    if (column.mOverlayAnim != nullptr)
        column.mOverlayAnim->Update();
}

void InfernoBoard::UpdateDangerDim(float dangerLevel) {
    if (dangerLevel > 0.5f)
        mDangerDimCurve.SetConstant(std::min(1.0, (dangerLevel - 0.5) / 0.3));
    else if (mDangerDimCurve.GetOutValue(mDangerDimCurve.mInMax) != 0)
        mDangerDimCurve.SetCurveMatched("b;0,1,0.01,1,~###         ~####", nullptr, 0.01);
}

void InfernoBoard::UpdateColumnEffects(IceColumn& column, int i, bool rose, float& stormDanger,
                                       float& musicDanger) {
    const float f3 = Get3DFactor();
    const bool live = column.mActive && !column.mCrushing;
    SetEmission(column.mSoftSnow, live && rose && column.mHeight <= 5.328f ? f3 : 0.0f);
    const float lose = column.mTopTicks >= 0 ? std::min(1.0f, GetLoseFraction(column, 0)) : 0.0f;
    SetEmission(column.mHardTopSnow, static_cast<float>(Fixed(kHardTopCurve, lose)) * f3);
    if (column.mSoftSnow != nullptr)
        column.mSoftSnow->Update();
    if (column.mHardTopSnow != nullptr)
        column.mHardTopSnow->Update();

    if (column.mHeight >= IceColumn::kTopHeight) {
        const double ramp = mShakeRampTicks > 0 ? static_cast<double>(column.mTopTicks) / mShakeRampTicks : 1.0;
        const int amplitude = static_cast<int>(Fixed(kShakeCurve, std::min(1.0, ramp)));
        if (mTickCount % 2 == 0) {
            const int target = amplitude >= 1 ? std::rand() % amplitude - amplitude / 2 : 0;
            column.mShakeX += std::clamp(target - column.mShakeX, -2, 2);
        }
    } else {
        column.mShakeX = 0;
        column.mShakeY = 0;
    }

    const float e = column.mHeight >= IceColumn::kTopHeight ? lose : 0.0f;
    if (e > 0.55f)
        stormDanger = std::max(stormDanger, 0.5f * std::min(1.0f, (e - 0.55f) / 0.45f));
    const float panic = e > 0.65f ? 0.75f * std::pow((e - 0.65f) / 0.35f, 3.0f) : 0.0f;
    for (int k = i; k < std::min(kColumnCount, i + column.mWidth); ++k)
        mColumnPanic[k] = panic;
    musicDanger = std::max(musicDanger, e);
}

void InfernoBoard::UpdateBoardEffects(float stormDanger, float musicDanger) {
    if (mSecretMode && mGameStats[kStatGameOver] == 0) {
        const double v = Fixed(kStormCurve, stormDanger);
        SetEmission(SharedEffect("PIEFFECT_ICE_STORMY"), static_cast<float>(v) * Get3DFactor());
        UpdateWindSound(v);
    }
    mMusicDanger = musicDanger;
    if (gOrvoApp != nullptr && gOrvoApp->mMusicInterface != nullptr) {
        CustomBassMusicInterface* music = gOrvoApp->mMusicInterface;
        if (SongInfo* song = music->GetSongInfo(music->mCurrentSong))
            for (TrackInfo& track : song->mTracks)
                track.mVolumeCurve.SetInValue(musicDanger);
    }
    const float calm = 1.0f - static_cast<float>(mDeathCurve.GetOutValue());
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            if (Piece* piece = mBoard[row][col])
                piece->mShakeAmount = calm * mColumnPanic[col];
    mBoardShakeX = 0;
    mBoardShakeY = 0;
    const int amplitude = static_cast<int>(mAlertShakeCurve.GetOutValue());
    if (mAlertShakeCurve.IsRunning() && amplitude > 0) {
        mBoardShakeX = Rand() % amplitude - amplitude / 2;
        mBoardShakeY = Rand() % amplitude - amplitude / 2;
    }
}

void InfernoBoard::UpdateFrameVisuals(bool first) {
    if (first) {
        const double dim = mDangerDimCurve.GetOutValue();
        const int grey = dim != 0 ? static_cast<int>((1.0 - dim) * 155.0 + 100.0) : 255;
        if (mBackground != nullptr)
            mBackground->mColor = Color(grey, grey, grey, 255);
        return;
    }
    if (mBackground != nullptr)
        mBackground->mAnimate = false;
    if (mDeathCurve.GetOutValue() == 0)
        if (QuilAnim* fill = SharedAnim("QUILANIM_QUEST_INFERNO_ICESTORMFILL"))
            fill->Update();
    if (QuilAnim* storm = SharedAnim("QUILANIM_QUEST_INFERNO_ICESTORMUI"))
        storm->Update();
    if (mAlertCooldown > 0)
        --mAlertCooldown;
}

void InfernoBoard::UpdateStormVisuals() {
    const float f3 = Get3DFactor();
    PIEffect* snow = SharedEffect("PIEFFECT_BLOWING_SNOW");
    SetEmission(snow, static_cast<float>(mSnowCurve.GetOutValue() * 0.2) * f3);
    if (snow != nullptr)
        snow->Update();
    PIEffect* storm = SharedEffect("PIEFFECT_ICE_STORMY");
    if (mSecretMode && mGameStats[kStatGameOver] > 0) {
        const float y = 0.5f + 0.5f * std::pow(static_cast<float>(mGameStats[kStatGameOver]) / 200.0f, 1.3f);
        const double v = Fixed(kStormCurve, y);
        SetEmission(storm, static_cast<float>(v) * f3);
        UpdateWindSound(v * Fixed(kWindFadeCurve, (mUpdateCount - mDeathUpdate) / 100.0));
    }
    if (storm != nullptr)
        storm->Update();
}

void InfernoBoard::StartMultiplierVisuals() {
    for (CurvedVal* curve :
         {&mBannerAlphaCurve, &mBannerXCurve, &mBannerYCurve, &mBannerScaleCurve, &mMultiplierFlashCurve})
        curve->mUpdateCountSource = &mTickCount;
    mBannerAlphaCurve.SetCurve("b;0,1,0.01,2,#77v Z~###     N~###  v#<A6");
    mBannerXCurve.SetCurve("b;-700,0,0.01,0.5,####o#2}4         2~####~Q2.");
    mBannerYCurve.SetCurve("b;55,230,0.01,1,~###V~i4O    P#OV7    x##J`##P##");
    mBannerScaleCurve.SetCurve("b;0.25,1.25,0.01,2,#7V. s~###     L~###  `#<R+#####");
    mMultiplierFlashCurve.SetCurve("b;0,1,0.01,1,#### ]~### b#### `~### `#### X|### h####");
    if (QuilAnim* storm = SharedAnim("QUILANIM_QUEST_INFERNO_ICESTORMUI"))
        storm->Play("multiplierup", true);
    DeferSound("SOUND_ICE_STORM_STEAM_BUILD_UP", 0.6);
    DeferSound("SOUND_ICE_STORM_STEAM_VALVE", 0.3);
    PlaySound("SOUND_ICE_STORM_MULTIPLER_UP", 1.0, 0);
}

void InfernoBoard::StartDeathVisuals() {
    mDangerDimCurve.SetCurveMatched("b;0,1,0.01,1,~###         ~####", nullptr, 0.01);
    DeferSound("SOUND_ICE_STORM_GAMEOVER", 1.0);
    if (QuilAnim* storm = SharedAnim("QUILANIM_QUEST_INFERNO_ICESTORMUI"))
        storm->Play("death", true);
}

} // namespace Gliv
