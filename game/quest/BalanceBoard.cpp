/*
 * Turns cleared red and blue gems into two counts, the counts into a tilt, and the tilt into what
 * the player sees and hears. PieceDestroyed raises a side's count, and Update then adds TiltStep
 * to mTilt on each game tick in which play goes on. The sign of mTilt picks the side: below 0 the
 * fire effects run, above 0 the ice ones, and the pans, chains and wheels are placed from the same
 * value. NewGame has to run before play, as it reads the quest's divisors and clears counts and
 * tilt. Places are kept in design units and scaled by ArtScale for drawing.
 */
#include "game/quest/BalanceBoard.h"

#include "audio/SoundInstance.h"
#include "audio/SoundManager.h"
#include "foundation/CurvedVal.h"
#include "foundation/GlivTransform2D.h"
#include "foundation/Transform2D.h"
#include "game/app/OrvoApp.h"
#include "game/app/Utils.h"
#include "game/board/Piece.h"
#include "game/effects/EffectsManager.h"
#include "game/effects/GemCollectEffect.h"
#include "game/profile/GameStats.h"
#include "game/quest/LimitParams.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/fonts/ImageFont.h"
#include "particles/PIEffect.h"
#include "particles/PILayer.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Gliv {

namespace {

// The loudness of a side's loop and blowing effect by its tilt, the strength
// of its weight's glow, and the frame flames' fade-in.
constexpr const char* kSideVolumeCurve = "b+0,1,0,1,####  &####       {~###";
constexpr const char* kWeightCurve = "b+0,1,0,1,#### #####      ~~### ~~###";
constexpr const char* kFrameFlameCurve = "b+0,1,0,1,####~####        ~~a%2";
// The cascade statistic of a move record.
// Pans hang 360 units lower or higher at full tilt.
constexpr double kPanTravel = 360;
// Neighbouring links overlap by this many design units, so the distance from link to link is the
// picture's length less the overlap.
constexpr int kChainOverlap = 10;
// The top chain runs between the two wheels.
constexpr int kRigLeft = 427;
constexpr int kRigWidth = 1070;
// Degrees a wheel has turned at a tilt of 1; a tilt of 0.5 gives -300.
constexpr double kWheelTurn = -600;
// Where a weight's glow sits on its pan.
constexpr double kWeightX = 60;
constexpr double kWeightY = 177;
constexpr double kTrailX = 60;
constexpr double kTrailY = 60;

// Pixels per design unit, with 1200 as the full size: an mArtRes of 900 gives 0.75. Without an app
// or a resolution the scale is 1, so callers can multiply by it without a check.
float ArtScale() { return gOrvoApp != nullptr && gOrvoApp->mArtRes > 0 ? gOrvoApp->mArtRes / 1200.0f : 1.0f; }

// The curve is built from its text at every call, so no state is kept between calls and the result
// depends on x alone.
double CurveAt(const char* curve, double x) {
    CurvedVal value;
    value.SetCurve(curve);
    return value.GetOutValue(x);
}

// Null means no app, no sound manager or no such sound, and callers must cope with it. An instance
// that is returned belongs to the caller, which gives it back through ReleaseSound.
SoundInstance* NewSound(int resourceId) {
    if (gOrvoApp == nullptr || gOrvoApp->mSoundManager == nullptr)
        return nullptr;
    const int sound = GetSoundById(resourceId);
    if (sound < 0)
        return nullptr;
    return gOrvoApp->mSoundManager->GetSoundInstance(static_cast<unsigned>(sound));
}

// A looped sound that starts silent the first time, then follows volume.
void DriveLoop(SoundInstance*& sound, int resourceId, double volume) {
    if (sound == nullptr) {
        sound = NewSound(resourceId);
        if (sound != nullptr) {
            sound->SetVolume(0);
            sound->Play(true, false);
        }
        // The first call ends here even when no sound could be made; the pointer then stays null
        // and the next call tries again. The volume is followed from the second call on.
        return;
    }
    sound->SetVolume(volume);
}

// Takes the pointer by reference and clears it, so releasing twice does nothing the second time.
void ReleaseSound(SoundInstance*& sound) {
    if (sound != nullptr)
        sound->Release();
    sound = nullptr;
}

// Moving and scaling give another result in the other order, so the two calls must stay as they
// are.
GlivTransform2D ScaledAt(float x, float y, float s) {
    GlivTransform2D transform;
    transform.Translate(x, y);
    transform.Scale(s, s);
    return transform;
}

// A copy of a weight effect with one of its two layers hidden.
PIEffect* NewWeight(int resourceId, int hiddenLayer) {
    PIEffect* shared = GetPIEffectById(resourceId);
    if (shared == nullptr)
        return nullptr;
    // A copy, because the fire or ice effect is needed twice at once with different layers hidden.
    // The caller owns it; DeleteWeights frees it.
    PIEffect* effect = shared->Duplicate();
    effect->mEmitPastEnd = true;
    effect->mDrawTransform = ScaledAt(0, 0, ArtScale());
    if (PILayer* layer = effect->GetLayer(hiddenLayer))
        layer->mVisible = false;
    return effect;
}

// Moves the emitters to a point in design units, while the scaling to pixels stays in the draw
// transform that NewWeight set. The strength goes to the first emitter of the given layer, which
// should be the one NewWeight left visible.
void PlaceWeight(PIEffect* effect, int layerIndex, double strength, double x, double y) {
    if (effect == nullptr)
        return;
    if (PILayer* layer = effect->GetLayer(layerIndex))
        if (PIEmitterInstance* emitter = layer->GetEmitter(0))
            emitter->mEmissionScale = static_cast<float>(strength);
    GlivTransform2D at;
    at.Translate(static_cast<float>(x), static_cast<float>(y));
    effect->mEmitterTransform = at;
}

// Drives the first emitter of the first layer, and does nothing if the effect, the layer or the
// emitter is absent.
void SetEmission(PIEffect* effect, double scale) {
    if (effect == nullptr)
        return;
    if (PILayer* layer = effect->GetLayer(0))
        if (PIEmitterInstance* emitter = layer->GetEmitter(0))
            emitter->mEmissionScale = static_cast<float>(scale);
}

// Adds the picture's own offset to the given place before scaling, so pictures laid out together
// keep their places relative to each other. The pans pass their side as the cel number: 0 for
// fire, 1 for ice.
void DrawCelAt(Graphics* g, int resourceId, int cel, double x, double y, float s) {
    Image* image = GetImageById(resourceId);
    if (image == nullptr)
        return;
    g->DrawImageCel(image, static_cast<int>((GetImageOffsetXById(resourceId) + x) * s),
                    static_cast<int>((GetImageOffsetYById(resourceId) + y) * s), cel);
}

} // namespace

BalanceBoard::BalanceBoard() {
    const float s = ArtScale();
    const float midX = static_cast<float>(GetBoardMidX());
    const float flameY[2] = {110, 1145};
    if (PIEffect* flame = GetPIEffectById(PIEFFECT_SPEEDBOARD_FLAME))
        for (int edge = 0; edge < 2; ++edge) {
            // Each edge gets its own copy, since the two need different draw transforms at the
            // same time.
            mFrameFlames[edge] = flame->Duplicate();
            mFrameFlames[edge]->mEmitPastEnd = true;
            mFrameFlames[edge]->mDrawTransform = ScaledAt(midX, flameY[edge], s);
        }
    // The shared snow and embers are the balance's own while it lives: only
    // one board is ever alive.
    if (PIEffect* snow = GetPIEffectById(PIEFFECT_BLOWING_SNOW)) {
        // Reset because the shared effect outlives the board and may still hold the state of an
        // earlier game.
        snow->ResetAnim();
        snow->mEmitPastEnd = true;
        snow->mDrawTransform = ScaledAt(0, 0, s);
    }
    if (PIEffect* embers = GetPIEffectById(PIEFFECT_BOARD_FLAME_EMBERS)) {
        embers->ResetAnim();
        embers->mEmitPastEnd = true;
        embers->mDrawTransform = ScaledAt(midX, 1105, s);
    }
}

// Frees what the board owns. The snow and embers belong to the resource table and are left alone.
BalanceBoard::~BalanceBoard() {
    ReleaseSound(mPulleySound);
    ReleaseSound(mColdWindSound);
    ReleaseSound(mFlameLoopSound);
    for (PIEffect*& flame : mFrameFlames) {
        delete flame;
        flame = nullptr;
    }
    DeleteWeights();
}

// Used by NewGame as well as the destructor, so the pointers are set back to null:
// UpdateSideEffects makes a new pair when it finds none.
void BalanceBoard::DeleteWeights() {
    for (PIEffect** weight : {&mFireWeightBack, &mFireWeightFront, &mIceWeightBack, &mIceWeightFront}) {
        delete *weight;
        *weight = nullptr;
    }
}

double BalanceBoard::SideVolume(double tilt) { return CurveAt(kSideVolumeCurve, tilt); }

double BalanceBoard::WeightStrength(double tilt) { return CurveAt(kWeightCurve, tilt); }

double BalanceBoard::FrameFlameAlpha(double tilt) { return CurveAt(kFrameFlameCurve, tilt); }

int BalanceBoard::GetBoardX() { return mLayoutOffsetX + 450; }

int BalanceBoard::GetBoardY() { return mLayoutOffsetY + 115; }

// At a tilt of 0.25 the fire pan hangs 275 units below the board's top and the ice pan 455; level,
// both hang at 365. The pans move by equal amounts in opposite directions.
std::pair<double, double> BalanceBoard::GetPanPos(int side) {
    if (side == kFireSide)
        return {GetBoardX() - 114.0, GetBoardY() + 365.0 - kPanTravel * mTilt};
    return {GetBoardX() + 1018.0, GetBoardY() + 365.0 + kPanTravel * mTilt};
}

// Settings and counts are set before the base starts the game, so whatever it asks of this board,
// such as the points target of twice mGems, already belongs to the new quest.
void BalanceBoard::NewGame() {
    mGems = ReadLimitParam(mParams, "Gems");
    mBalance = ReadLimitParam(mParams, "Balance");
    mRollSpeedDivisor = ReadLimitParam(mParams, "RollSpeedDivisor");
    mCascadeThreshold = ReadLimitParam(mParams, "CascadeThreshold");
    // Logged once here rather than at each tick. The game still starts, but TiltStep then returns
    // 0 and the pans stay level.
    if ((mBalance == 0 || mRollSpeedDivisor == 0) && gOrvoApp != nullptr)
        gOrvoApp->LogEvent(L"BalanceQuestFault Balance=%d RollSpeedDivisor=%d", mBalance, mRollSpeedDivisor);
    mIceCount = 0;
    mFireCount = 0;
    mIceShown = 0;
    mFireShown = 0;
    mTilt = 0;
    // Glows left from the last game would hang at their old places, so they go and are made anew
    // at the first lean.
    DeleteWeights();
    QuestBoard::NewGame();
}

// Builds a list in which a colour entered more often weighs more. Both colours are in it once; the
// side with fewer gems gets one more entry, and so does the side that hangs higher. With equal
// counts both get the extra.
void BalanceBoard::SetExtraColors() {
    mUseExtraColors = true;
    mExtraColors = {kIceColor, kFireColor};
    // A quest without its divisor counts as level pans.
    const float d = mBalance != 0 ? static_cast<float>(mIceCount - mFireCount) / static_cast<float>(mBalance) : 0.0f;
    // With 5 ice and 3 fire gems and a tilt above 0, fire is entered three times and ice once. If
    // the tilt is still below 0, both stand at two, since the beam is already on its way back.
    if (d <= 0)
        mExtraColors.push_back(kIceColor);
    if (d >= 0)
        mExtraColors.push_back(kFireColor);
    if (mTilt < 0)
        mExtraColors.push_back(kIceColor);
    if (mTilt > 0)
        mExtraColors.push_back(kFireColor);
}

// The colours are refreshed at each destroyed piece, ahead of the base call, so they rest on the
// counts as they stand before that call.
void BalanceBoard::DestroyPiece(Piece* piece, bool count) {
    SetExtraColors();
    QuestBoard::DestroyPiece(piece, count);
}

void BalanceBoard::PieceDestroyed(Piece* piece) {
    if (piece != nullptr) {
        // A piece may have lost its colour by now, in which case the last one it had decides the
        // pan.
        const int color = piece->mColor != -1 ? piece->mColor : piece->mLastColor;
        int side = -1;
        // A full pan takes no more gems. This keeps the sum at or below twice mGems, so it reaches
        // the target exactly when both pans are full and one side can't make up for the other.
        if (color == kIceColor && mIceCount < mGems) {
            ++mIceCount;
            side = kIceSide;
        } else if (color == kFireColor && mFireCount < mGems) {
            ++mFireCount;
            side = kFireSide;
        }
        if (side >= 0 && mPostFXManager != nullptr) {
            // The target is fixed now, from the tilt at this moment; the trail flies to that point
            // even if the pan moves on meanwhile.
            const auto [x, y] = GetPanPos(side);
            PIEffect* trail = GetPIEffectById(side == kIceSide ? PIEFFECT_ICE_TRAIL : PIEFFECT_FIRE_TRAIL);
            mPostFXManager->AddEffect(new GemCollectEffect(this, piece->mId, trail, static_cast<int>(x + kTrailX),
                                                           static_cast<int>(y + kTrailY)));
        }
    }
    // Both scores are set from the counts rather than added to, and before the base call, so the
    // base sees them up to date.
    mPoints = mIceCount + mFireCount;
    mLevelPoints = mIceCount + mFireCount;
    QuestBoard::PieceDestroyed(piece);
}

// With a threshold of 3, a move whose cascades have reached 4 gets refills with sets disallowed,
// which brings a long chain to an end. A threshold of 0 or less leaves the caller's choice alone.
void BalanceBoard::FillInBlanks(bool allowSets) {
    if (mCascadeThreshold > 0 && GetMaxMoveStat(kStatCascades) > mCascadeThreshold)
        QuestBoard::FillInBlanks(false);
    else
        QuestBoard::FillInBlanks(allowSets);
}

float BalanceBoard::TiltStep() const {
    // A quest without its divisors cannot tilt; the fault was logged when
    // the game began.
    if (mBalance == 0 || mRollSpeedDivisor == 0)
        return 0;
    // With 12 ice and 7 fire gems, a Balance of 10 and a divisor of 500, d is 0.5 and the step
    // 0.001, so a level beam needs about 1000 ticks to reach its end. The sign follows the heavier
    // side.
    float d = static_cast<float>(mIceCount - mFireCount) / static_cast<float>(mBalance);
    // Caps the lead at one whole Balance while keeping its sign: a lead of 25 with a Balance of 10
    // tilts no faster than a lead of 10.
    if (std::fabs(d) > 1)
        d = d / std::fabs(d);
    return d / static_cast<float>(mRollSpeedDivisor);
}

// Handles one side, with lean as the tilt seen from it: a tilt of -0.3 is a lean of 0.3 for fire
// and -0.3 for ice. At most one side leans at a time, and Update calls this for both, so the
// lighter side is wound down in the same tick.
void BalanceBoard::UpdateSideEffects(int side) {
    const bool ice = side == kIceSide;
    const float lean = ice ? mTilt : -mTilt;
    PIEffect* blowing = GetPIEffectById(ice ? PIEFFECT_BLOWING_SNOW : PIEFFECT_BOARD_FLAME_EMBERS);
    PIEffect*& back = ice ? mIceWeightBack : mFireWeightBack;
    PIEffect*& front = ice ? mIceWeightFront : mFireWeightFront;
    if (lean > 0) {
        SetEmission(blowing, SideVolume(lean));
        if (blowing != nullptr)
            blowing->Update();
        const auto [panX, panY] = GetPanPos(side);
        const int weight = ice ? PIEFFECT_WEIGHT_ICE : PIEFFECT_WEIGHT_FIRE;
        // The two copies split one effect: back shows layer 0 and front layer 1. DrawPan draws
        // them at either end of its work, so the pan lies between them.
        if (back == nullptr)
            back = NewWeight(weight, 1);
        if (front == nullptr)
            front = NewWeight(weight, 0);
        const double strength = WeightStrength(lean);
        // Placed again each tick, since the pan moves with the tilt.
        PlaceWeight(back, 0, strength, panX + kWeightX, panY + kWeightY);
        PlaceWeight(front, 1, strength, panX + kWeightX, panY + kWeightY);
    } else {
        if (blowing != nullptr && blowing->IsActive())
            blowing->ResetAnim();
        for (PIEffect* weight : {back, front})
            if (weight != nullptr)
                weight->mEmitPastEnd = false;
    }
    // Run on both branches, so a glow that no longer leans can still play out.
    for (PIEffect* weight : {back, front})
        if (weight != nullptr)
            weight->Update();
}

void BalanceBoard::Update() {
    // The base update decides whether game time passes. Comparing the tick count around it tells
    // whether this update is a game tick.
    const int ticksBefore = mGameTicks;
    QuestBoard::Update();
    const bool ticked = mGameTicks != ticksBefore;
    // Tested before this update adds its step, so a tilt that passes 1 loses the game at the next
    // update. It calls Board's own GameOver directly, past any override.
    if (std::fabs(mTilt) > 1)
        Board::GameOver(true);
    if (mPulleySound == nullptr)
        mPulleySound = NewSound(SOUND_PULLEYS);
    // Without a tick the tilt, the effects and the shown fills all stand still, and the pulleys
    // must fall silent with them.
    if (!ticked) {
        if (mPulleySound != nullptr)
            mPulleySound->Stop();
        return;
    }
    for (PIEffect* flame : mFrameFlames)
        if (flame != nullptr)
            flame->Update();
    // Both loops are driven every tick, with 0 for the side that doesn't lean, so one fades as the
    // other takes over.
    DriveLoop(mFlameLoopSound, SOUND_FLAMELOOP, mTilt < 0 ? SideVolume(-mTilt) : 0);
    DriveLoop(mColdWindSound, SOUND_COLD_WIND, mTilt > 0 ? SideVolume(mTilt) : 0);
    UpdateSideEffects(kIceSide);
    UpdateSideEffects(kFireSide);

    // The tilt moves only while the player can act and the pans aren't full; otherwise a finished
    // quest could still tip over.
    if (CanPlay() && GetLevelPoints() < GetLevelPointsTarget()) {
        // The shown fill trails the count by at most 0.02 a tick, so one gem takes 50 ticks to
        // pour in. The last step is the remainder and can't overshoot.
        mIceShown += std::min(static_cast<float>(mIceCount) - mIceShown, 0.02f);
        mFireShown += std::min(static_cast<float>(mFireCount) - mFireShown, 0.02f);
        const float d = TiltStep();
        mTilt += d;
        if (mPulleySound != nullptr) {
            // A step of 0 means equal counts: the beam rests where it is, even if tilted, and the
            // pulleys stop.
            if (d == 0) {
                if (mPulleySound->IsPlaying())
                    mPulleySound->Stop();
            } else {
                if (!mPulleySound->IsPlaying())
                    mPulleySound->Play(true, false);
                // The pitch value follows the step and its sign: 0.002 gives 10 and -0.002 gives
                // -30.
                mPulleySound->AdjustPitch(d * 10000.0 - 10.0);
            }
        }
    } else if (mPulleySound != nullptr && mPulleySound->IsPlaying()) {
        mPulleySound->Stop();
    }
}

// Snow goes behind the board. The pans come after it, and the rig last, so the wheels cover the
// upper ends of the chains.
void BalanceBoard::Draw(Graphics* g) {
    PIEffect* snow = GetPIEffectById(PIEFFECT_BLOWING_SNOW);
    if (mTilt > 0 && snow != nullptr)
        snow->Draw(g);
    QuestBoard::Draw(g);
    DrawPan(g, kFireSide);
    DrawPan(g, kIceSide);
    DrawRig(g);
}

// Draws from back to front: rear glow, glass back, fill, glass front, cap, count, chain and front
// glow. Changing the order would put the fill outside the glass.
void BalanceBoard::DrawPan(Graphics* g, int side) {
    const float s = ArtScale();
    const auto [x, y] = GetPanPos(side);
    PIEffect* back = side == kFireSide ? mFireWeightBack : mIceWeightBack;
    PIEffect* front = side == kFireSide ? mFireWeightFront : mIceWeightFront;
    if (back != nullptr)
        back->Draw(g);
    DrawCelAt(g, IMAGE_WEIGHT_GLASS_BACK, side, x, y, s);

    // The fill rises inside the glass; the fill picture has the glass's
    // shape, so cutting its top off clips it to the glass.
    const float shown = side == kFireSide ? mFireShown : mIceShown;
    const float amount = std::min(static_cast<float>(mGems), shown);
    Image* fill = GetImageById(IMAGE_WEIGHT_FILL);
    if (amount > 0 && !mInReplay && fill != nullptr && mGems > 0) {
        const int height = fill->GetCelHeight();
        // With mGems at 40, 10 gems shown and a picture 200 high, empty is 150: the lowest 50 rows
        // are drawn, moved down by 150 so that they stay at the foot of the glass.
        const int empty = std::clamp(static_cast<int>(height * (mGems - amount) / mGems), 0, height);
        TRect<int> src = fill->GetCelRect(side);
        src.mY += empty;
        src.mHeight -= empty;
        if (src.mHeight > 0)
            g->DrawImage(fill, static_cast<int>((GetImageOffsetXById(IMAGE_WEIGHT_FILL) + x) * s),
                         static_cast<int>((GetImageOffsetYById(IMAGE_WEIGHT_FILL) + y) * s) + empty, src);
    }
    DrawCelAt(g, IMAGE_WEIGHT_GLASS_FRONT, side, x, y, s);
    DrawCelAt(g, IMAGE_WEIGHT_CAP, side, x, y, s);

    if (Font* font = GetFontById(FONT_WEIGHT_COUNT)) {
        auto* layered = dynamic_cast<ImageFont*>(font);
        // The layer colour is set on the font itself, so it must be popped after the text or other
        // users of the font would inherit it.
        if (layered != nullptr)
            layered->PushLayerColor("Glow", Color(0, 0, 0, 255));
        g->SetFont(font);
        g->SetColor(Color(255, 255, 255));
        Utils::WriteStringF(g, std::to_wstring(side == kFireSide ? mFireCount : mIceCount),
                            static_cast<float>((x + 62) * s), static_cast<float>((y + 83) * s), -1, 0, true, 0, -1,
                            -1);
        if (layered != nullptr)
            layered->PopLayerColor("Glow");
    }

    // The chain from the beam down to the pan, drawn upward from the pan;
    // the topmost link is cut at the beam.
    Image* chain = GetImageById(IMAGE_BALANCE_RIG_SIDE_CHAIN);
    Image* cap = GetImageById(IMAGE_WEIGHT_CAP);
    if (chain != nullptr && chain->GetHeight() > 0) {
        const float top = (GetBoardY() - 20) * s;
        const float bottom = top + static_cast<float>(y - 85) * s;
        const float chainX = static_cast<float>(x - 2) * s + (cap != nullptr ? cap->GetCelWidth() / 2.0f : 0);
        const float height = static_cast<float>(chain->GetHeight());
        // At least a pixel a link, whatever the picture's size.
        const float step = std::max(1.0f, height - kChainOverlap * s);
        // The step is at least 1, so the loop ends. Links start at bottom and go up until one
        // would begin above the beam.
        for (float linkBottom = bottom; linkBottom > top; linkBottom -= step) {
            const float linkTop = linkBottom - height;
            TRect<int> src(0, 0, chain->GetWidth(), chain->GetHeight());
            if (linkTop < top) {
                // A link 40 high whose lower end is 28 below the beam has its first 12 rows cut;
                // the other 28 are then drawn from the beam down.
                const int cut = static_cast<int>(top - linkTop);
                src.mY += cut;
                src.mHeight -= cut;
            }
            if (src.mHeight > 0)
                g->DrawImageF(chain, chainX, linkBottom - static_cast<float>(src.mHeight), src);
        }
    }
    if (front != nullptr)
        front->Draw(g);
}

void BalanceBoard::DrawRig(Graphics* g) {
    const float s = ArtScale();
    if (Image* chain = GetImageById(IMAGE_BALANCE_RIG_TOP_CHAIN)) {
        const float width = static_cast<float>(chain->GetWidth());
        const float step = std::max(1.0f, width - kChainOverlap * s);
        g->PushState();
        // The first and last links reach past the wheels, so the clip cuts them off. The state is
        // popped after the loop to lift it again.
        g->ClipRect(static_cast<int>(kRigLeft * s), 0, static_cast<int>(kRigWidth * s),
                    static_cast<int>((GetBoardY() - 10) * s));
        const float right = (kRigLeft + kRigWidth) * s;
        const float y = (GetBoardY() - 65) * s;
        // The chain shifts by the same distance the pans travel, wrapped to one step, since the
        // row of links looks the same after each step. With links 100 wide, a scale of 1 and a
        // tilt of 0.3, the shift is 108, wrapped to 18, and the first link starts 72 left of the
        // wheel.
        for (float x = kRigLeft * s + std::fmod(static_cast<float>(kPanTravel) * mTilt * s, step) + kChainOverlap * s -
                       width;
             x < right; x += step)
            g->DrawImageF(chain, x, y);
        g->PopState();
    }
    Image* spokes = GetImageById(IMAGE_BALANCE_RIG_WHEEL_SPOKES);
    Image* wheel = GetImageById(IMAGE_BALANCE_RIG_WHEEL);
    const float wheelX[2] = {static_cast<float>(kRigLeft), static_cast<float>(kRigLeft + kRigWidth)};
    for (int index = 0; index < 2; ++index) {
        const float cx = wheelX[index] * s;
        const float cy = (GetBoardY() - 25) * s;
        if (spokes != nullptr) {
            // The second wheel is set 30 degrees ahead of the first; the result is turned into
            // radians for drawing.
            const double degrees = kWheelTurn * mTilt + (index == 1 ? 30 : 0);
            g->DrawImageRotatedF(spokes, cx - spokes->GetWidth() / 2.0f, cy - spokes->GetHeight() / 2.0f,
                                 degrees * 3.14159265358979 / 180.0);
        }
        if (wheel != nullptr)
            g->DrawImageF(wheel, cx - wheel->GetWidth() / 2.0f, cy - wheel->GetHeight() / 2.0f);
    }
}

void BalanceBoard::DrawFrame(Graphics* g) {
    Board::DrawFrame(g);
    if (mTilt >= 0)
        return;
    const double alpha = FrameFlameAlpha(-mTilt);
    for (PIEffect* flame : mFrameFlames)
        if (flame != nullptr) {
            // Drawn just on the fire side, fading in with the tilt. The clamp keeps the alpha in
            // range should the curve leave 0 to 1.
            flame->mTint.mAlpha = std::clamp(static_cast<int>(255 * alpha), 0, 255);
            flame->Draw(g);
        }
}

void BalanceBoard::DrawTopFrame(Graphics* g) {
    Image* frame = GetImageById(IMAGE_QUEST_BALANCE_FRAME);
    if (frame == nullptr)
        return;
    const float s = ArtScale();
    // Colorizing lets the frame fade with the HUD. It is switched off and the colour set back to
    // white afterwards, as later drawing would be tinted too.
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, std::clamp(static_cast<int>(255 * GetHudAlpha()), 0, 255)));
    g->DrawImageF(frame, GetBoardMidX() * s - frame->GetWidth() / 2.0f, (GetBoardY() - 47) * s);
    g->SetColorizeImages(false);
    g->SetColor(Color(255, 255, 255));
}

void BalanceBoard::DrawGameElements(Graphics* g) {
    const float s = ArtScale();
    Image* border = GetImageById(IMAGE_DANGERBORDERUP);
    if (mTilt < 0 && border != nullptr) {
        const double c = SideVolume(-mTilt);
        // Swings between 129 and 255, once in about 63 updates; c then scales it down for a slight
        // tilt.
        const double pulse = std::cos(mUpdateCount * 0.1) * 63 + 192;
        const float stretch = static_cast<float>(c * 4 + 2);
        g->SetColor(Color(255, 0, 0, std::clamp(static_cast<int>(c * pulse), 0, 255)));
        g->SetColorizeImages(true);
        Transform2D transform;
        // The negative height turns the picture upside down, so the glow rises from the lower edge
        // of the board. At c = 0.5 it is stretched four times.
        transform.Scale(kBoardSize * s, -stretch);
        // The place given is the picture's middle, so half the stretched height is taken off to
        // rest it on the board's lower edge.
        g->DrawImageTransformF(border, transform, (GetBoardX() + 512) * s,
                               (GetBoardY() + 1024) * s - border->GetHeight() / 2.0f * stretch);
        g->SetColor(Color(255, 255, 255));
        g->SetColorizeImages(false);
    }
    // The glow lies under the game elements and the embers over them, so the base call stays
    // between the two.
    QuestBoard::DrawGameElements(g);
    if (mTilt < 0)
        if (PIEffect* embers = GetPIEffectById(PIEFFECT_BOARD_FLAME_EMBERS))
            embers->Draw(g);
}

} // namespace Gliv
