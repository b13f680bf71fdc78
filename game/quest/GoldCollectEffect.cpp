/*
 * Flies one collected unit from its tile to the pile in units of a 1200-high screen, scaled to the
 * art height only when drawn. Start builds the curves, spline and spark trail from fields set
 * beforehand, so it has to come after them and before the first Update. Update then moves through
 * optional showcase, flight, landing and settling, each stage switched by a curve reaching a point
 * in its run. Draw reads the position and curves Update left behind, but also turns the heading.
 * The goal gets two calls back: the count near the end of the flight, and the stamp when the
 * settle timer runs out.
 */
#include "game/quest/GoldCollectEffect.h"

#include "foundation/GlivTransform2D.h"
#include "foundation/MathConstants.h"
#include "foundation/MemoryCursor.h"
#include "game/app/Utils.h"
#include "game/quest/DigGoalSupport.h"
#include "game/quest/QuestBoard.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/RenderDevice.h"
#include "graphics/fonts/ImageFont.h"
#include "particles/PIEffect.h"
#include "particles/PILayer.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace Gliv {

using namespace DigSupport;

namespace {

constexpr double kMaxTurn = 0.03;
// The unit is counted when its flight is this far through.
constexpr double kLandingFraction = 0.85;
// Upper bound on waiting for the last sparks, counted from the first Update and so including delay
// and showcase.
constexpr int kMaxTicks = 1000;

const char* const kTreasureProgress = "b-0,1,0.01,2,####  `D2UB       A~###";
const char* const kSettleCurve = "b-0,255,0.01,0.5,~###         ~#=wH";

// The in value at which a curve's run ends; the delays and thresholds below are measured against
// it.
double InEnd(CurvedVal& curve) { return curve.mInMax; }

// Splits a 0xRRGGBB value into channels; the alpha is full unless the caller passes one, as the
// fading trail does.
Color Opaque(int rgb, int alpha = 255) { return Color((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, alpha); }

// The in-range of a curve stretched to hold a delay before its own run.
void DelayCurve(CurvedVal& curve, int delayTicks) { curve.SetInRange(0, delayTicks / 100.0 + InEnd(curve)); }

} // namespace

GoldCollectEffect::GoldCollectEffect(DigGoal* goal, const DigGoal::TileData& tile) : mGoal(goal), mTile(tile) {
    // Only the tile frees its diamond and releases its glitter.
    mTile.mSparkle = nullptr;
    mTile.mDigEffect = nullptr;
    mTile.mDiamond = nullptr;
    // Neutral values for curves that may never be given a shape: full size, no caption, undimmed
    // trail. A treasure never sets the text curve, so the constant 0 is what makes Draw leave
    // before the caption.
    mScaleCurve.SetConstant(1);
    mTextCurve.SetConstant(0);
    mTrailCurve.SetConstant(1);
    // Reads through the goal to its board, so both must exist before an effect is created.
    mCreatedTick = goal->mQuestBoard->mTickCount;
}

GoldCollectEffect::~GoldCollectEffect() { delete mTrail; }

// Screen y grows downwards, so the y difference is taken the other way round to give a
// counterclockwise angle. The previous position is kept in whole units, and each call makes the
// current one the new reference.
void GoldCollectEffect::StepHeading() {
    const double target = std::atan2(mPrevY - mPosY, mPosX - mPrevX);
    const double turn = target - mHeading;
    mHeading += (turn >= 0 ? 1 : -1) * std::min(kMaxTurn, std::fabs(turn));
    mPrevX = static_cast<int>(mPosX);
    mPrevY = static_cast<int>(mPosY);
}

// Clearing first lets the end of a showcase replace the path. The point count is kept because
// Update needs it to turn progress into a spline parameter.
void GoldCollectEffect::SetPath(const std::vector<std::pair<float, float>>& points) {
    mPath.Clear();
    for (const auto& [x, y] : points)
        mPath.AddPoint(x, y);
    mPath.CalculateSpline(false);
    mPathPointCount = static_cast<int>(points.size());
}

void GoldCollectEffect::Start() {
    mPrevX = mStartX;
    mPrevY = mStartY;
    mPosX = mStartX;
    mPosY = mStartY;
    // Has to be read before the progress curve is replaced below, as a curve set by the creator
    // decides how long the fraction is. With no curve and a fraction of 0.5, 0.5 * 1.0 * 100 adds
    // 50 ticks.
    const double progressEnd = mProgressCurve.IsInitialized() ? InEnd(mProgressCurve) : 1.0;
    mDelayTicks += static_cast<int>(mDelayFraction * progressEnd * 100);

    if (mIsArtifact) {
        mProgressCurve.SetCurve("b-0,1,0.01,0.75,####         ~~####~####~###");
        DelayCurve(mProgressCurve, mDelayTicks);
        mScaleCurve.SetCurve("b+0,1,0.01,0.75,####     g####    :~####~####~###");
        mScaleCurve.SetInRange(0, InEnd(mScaleCurve));
        Image* small = GetImageById(mSmallImageId);
        Image* big = GetImageById(mImageId);
        // Ties the low end of the scale to the small picture's size: a small picture 60 wide and a
        // big one 240 wide give 60 / 240 = 0.25. The width check keeps a missing or empty picture
        // from causing a division by zero.
        if (small != nullptr && big != nullptr && big->GetWidth() > 0)
            mScaleCurve.SetOutRange(static_cast<double>(small->GetWidth()) / big->GetWidth(), mScaleCurve.mOutMax);
        // An artifact without a value shows neither name nor value, because its text curve stays
        // at the constant 0.
        if (mArtifactValue > 0) {
            mTextCurve.SetCurve("b+0,1,0.01,1.5,####j#### [~###     :~### x####H####");
            mTextCurve.SetInRange(0, InEnd(mTextCurve));
        }
        mRaysCurve.SetCurve("b+0,200,0.01,1.5,#########  x~###   k~###   :####%#########");
        mRaysCurve.SetInRange(0, InEnd(mRaysCurve));
    } else {
        mProgressCurve.SetCurve(kTreasureProgress);
        DelayCurve(mProgressCurve, mDelayTicks);
        mScaleCurve.SetCurve("b+1,1.3,0.01,2,#1eQ   }~### d####    >####");
        DelayCurve(mScaleCurve, mDelayTicks);
        const int r1 = Rand() % 200;
        const int r2 = Rand() % 200;
        // The result is dropped, but the call still advances the random sequence, so removing it
        // would change the draws that follow.
        Rand();
        const int r4 = Rand() % 100;
        std::vector<std::pair<float, float>> points = {{static_cast<float>(mStartX), static_cast<float>(mStartY)}};
        if (mQuestPath) {
            points.insert(points.end(), {{700.0f + r1, 100.0f}, {400.0f, 150.0f + r2}});
            // Progress below 1 counts as in front, so on this path the unit is clipped to the pile
            // only once its flight is complete.
            mFrontUntil = 1.0f;
        } else {
            if (Rand() % 2 == 1)
                points.insert(points.end(), {{950.0f + r1, 50.0f},
                                             {450.0f, 150.0f + r2},
                                             {200.0f, 100.0f},
                                             {300.0f, 50.0f},
                                             {150.0f + r4, 250.0f}});
            else
                points.insert(points.end(),
                              {{700.0f + r1, 100.0f}, {400.0f, 150.0f + r2}, {200.0f, 100.0f}, {150.0f, 250.0f}});
            mFrontUntil = 0.78f;
        }
        points.emplace_back(static_cast<float>(mTargetX), static_cast<float>(mTargetY));
        SetPath(points);
    }

    const char* trailName =
        mUseBaseTrail ? "PIEFFECT_QUEST_DIG_COLLECT_GOLD_BASE" : "PIEFFECT_QUEST_DIG_COLLECT_GOLD";
    // Releases the trail of an earlier call, and leaves null if the resource is missing; the other
    // methods check for that.
    delete mTrail;
    mTrail = nullptr;
    if (PIEffect* trail = GetPIEffectById(GetResourceIdByName(trailName))) {
        mTrail = trail->Duplicate();
        GlivTransform2D scale;
        const float s = static_cast<float>(ArtHeight()) / 1200.0f;
        scale.Scale(s, s);
        mTrail->mDrawTransform = scale;
        // Keeps the sparks coming however long the flight takes; Update clears it on arrival.
        mTrail->mEmitPastEnd = true;
    }
}

void GoldCollectEffect::Update() {
    ++mTicks;
    // Taken once for the whole tick. When the showcase ends below, mIsArtifact changes but this
    // does not, so the new path is first sampled on the next tick, while the landing code further
    // down already runs on this one.
    const bool showcase = mIsArtifact;
    // In a showcase, caption and rays hold still until the rise is within 0.15 of the end of its
    // run. A flying unit advances them on every tick.
    if (!showcase ||
        (mTicks > mDelayTicks && mProgressCurve.GetInValue() >= InEnd(mProgressCurve) - 0.15)) {
        mTextCurve.IncInValue();
        mRaysCurve.IncInValue();
        mTimerCurve.IncInValue();
    }
    mScaleCurve.IncInValue();

    if (showcase) {
        const double p = mProgressCurve.GetOutValue();
        Image* glow = GetImageById(mGlowImageId);
        const int glowWidth = glow != nullptr ? glow->GetWidth() : 0;
        const int glowHeight = glow != nullptr ? glow->GetHeight() : 0;
        // Half the glow's size is in art pixels and is converted to 1200-high units: at an art
        // height of 600, a glow 200 wide adds 100 * 1200 / 600 = 200. A missing glow counts as
        // size 0.
        const int centerX = GetImageOffsetXById(mGlowImageId) + (glowWidth / 2) * 1200 / ArtHeight() - 160;
        const int centerY = GetImageOffsetYById(mGlowImageId) + (glowHeight / 2) * 1200 / ArtHeight();
        mPosX = mStartX + p * (centerX - mStartX);
        mPosY = mStartY + p * (centerY - mStartY);
        mProgressCurve.IncInValue();
        // Compares the progress before and after the step, so the sound plays on the tick that
        // crosses 0.95 and not on those after it.
        if (p < 0.95 && mProgressCurve.GetOutValue() >= 0.95)
            PlayNamed("SOUND_DIAMOND_MINE_ARTIFACT_SHOWCASE");
        // The showcase ends when the rays are through 90% of their run. The flight starts from the
        // current position with a fresh progress curve and no delay.
        if (mRaysCurve.IsInitialized() && mRaysCurve.GetInValue() > 0.9 * InEnd(mRaysCurve)) {
            mDelayTicks = 0;
            mProgressCurve.SetCurve(kTreasureProgress);
            mIsArtifact = false;
            SetPath({{static_cast<float>(mPosX), static_cast<float>(mPosY)},
                     {280.0f, 175.0f},
                     {200.0f, 100.0f},
                     {120.0f, 175.0f},
                     {static_cast<float>(mTargetX), static_cast<float>(mTargetY)}});
            mFrontUntil = 0.75f;
            // Must be saved before SetCurve replaces the out range. The low end is still the
            // small-to-big picture ratio, now multiplied by the stamp scale so it matches the size
            // used on the pile.
            const double lowest = mScaleCurve.mOutMin * mStampScale;
            mScaleCurve.SetCurve("b+0,1,0.01,1,~###  q####       0####");
            mScaleCurve.SetOutRange(lowest, mScaleCurve.mOutMax);
        }
    } else {
        // A path of n control points is sampled over [0, n - 1].
        const float t = static_cast<float>((mPathPointCount - 1) * mProgressCurve.GetOutValue());
        // With 6 control points, a progress of 0.5 gives t = 5 * 0.5 = 2.5, halfway between the
        // third and fourth.
        mPosX = mPath.GetXPoint(t);
        mPosY = mPath.GetYPoint(t);
    }
    mInFront = mIsArtifact || mProgressCurve.GetOutValue() < mFrontUntil;

    if (mTrail != nullptr) {
        const double progress = mProgressCurve.GetOutValue();
        // A path that stays in front to the end would leave no room for a fade, so its trail
        // starts fading at 0.75 instead.
        const double limit = mFrontUntil >= 1.0f ? 0.75 : mFrontUntil;
        float visibility = 1;
        PILayer* first = mTrail->GetLayer(0);
        PILayer* second = mTrail->GetLayer(1);
        if (progress > limit && !mIsArtifact) {
            // Falls in a straight line from 1 at the limit to 0 at mFadeEnd: with a limit of 0.75
            // and an end of 1, progress 0.875 gives 0.5. A limit at or past the end gives 0 and
            // avoids dividing by zero.
            const double fade = limit >= mFadeEnd ? 0 : std::max(0.0, 1 - (progress - limit) / (mFadeEnd - limit));
            if (first != nullptr)
                first->mTint = Opaque(mTrailColor, static_cast<int>(fade * 255));
            visibility = static_cast<float>(fade);
        } else if (first != nullptr) {
            first->mTint = Opaque(mTrailColor);
        }
        if (!mUseBaseTrail && second != nullptr)
            second->mTint = Opaque(mTrailColor2);
        if (!mIsArtifact)
            visibility *= static_cast<float>(mTrailCurve.GetOutValue(progress));
        if (gOrvoApp != nullptr && !gOrvoApp->Is3DAccelerated())
            visibility /= 2;
        // Emission is throttled only on the second layer's first emitter; the first layer fades
        // through its tint.
        if (second != nullptr && !second->mEmitterInstances.empty())
            second->mEmitterInstances[0].mEmissionScale = visibility;

        // Moves the emitter rather than the drawing, so sparks are born at the unit. This
        // transform is in 1200-high units; the draw transform set in Start brings it to art size.
        GlivTransform2D place;
        const float scale = static_cast<float>(mScaleCurve.GetOutValue());
        place.Scale(scale, scale);
        place.Translate(static_cast<float>(mPosX - 30), static_cast<float>(mPosY - 20));
        mTrail->mEmitterTransform = place;
        mTrail->Update();
    }

    // A unit still in its showcase must not land, settle or finish.
    if (mIsArtifact)
        return;

    // Comparing before and after the step makes the arrival true for a single tick, so the settle
    // curve is not restarted on later ones.
    const bool wasRunning = mProgressCurve.IsRunning();
    mProgressCurve.IncInValue();
    const bool flightOver = wasRunning && !mProgressCurve.IsRunning();
    if (flightOver) {
        if (mTrail != nullptr) {
            mTrail->mEmitPastEnd = false;
            // Jumps the trail to its last frame, never backwards, so that with emission past the
            // end switched off it can run out.
            mTrail->mFrame = std::max(mTrail->mFrame, static_cast<float>(mTrail->mEndFrame - 1));
        }
        mTimerCurve.mUpdateCountSource = &mGoal->mUpdateCount;
        mTimerCurve.SetCurve(kSettleCurve);
    }

    // Counted before the flight ends: with a run of 2 the in value must pass 1.7. The stopped
    // curve is accepted too, so a step over that point cannot lose the unit, and mLanded prevents
    // a second count.
    if (!mLanded &&
        (!mProgressCurve.IsRunning() || mProgressCurve.GetInValue() > kLandingFraction * InEnd(mProgressCurve))) {
        mGoal->AddCollected(mKindIndex, mValue);
        mLanded = true;
    }

    if (mTimerCurve.IsInitialized()) {
        if (mTimerCurve.IsRunning()) {
            mTimerCurve.IncInValue();
            if (!mTimerCurve.IsRunning()) {
                if (mProgressCurve.IsRunning())
                    StepHeading();
                // Passes the heading that Draw uses, so the picture on the pile keeps the angle
                // the unit had in flight.
                mGoal->StampOnPile(mPosX, mPosY, mHeading, GetImageById(mImageId), GetImageById(mSmallImageId),
                                   mStampScale);
            }
        }
        if (!mTimerCurve.IsRunning()) {
            // The effect outlives its stamp until the sparks are gone, with a single remaining
            // particle accepted as gone. The tick bound ends the wait for a trail that stays
            // active.
            const bool sparksGone = mTrail == nullptr || !mTrail->IsActive() || mTrail->mParticleCount == 1;
            if (sparksGone || mTicks > kMaxTicks)
                mFinished = true;
        }
    }
}

void GoldCollectEffect::DrawRays(Graphics* g) {
    Image* streak = GetImageById(GetResourceIdByName("IMAGE_QUEST_DIG_STREAK"));
    if (streak == nullptr)
        return;
    const float art = static_cast<float>(ArtHeight());
    g->PushState();
    g->Translate(static_cast<int>(mPosX * art / 1200), static_cast<int>(mPosY * art / 1200));
    g->SetColorizeImages(true);
    const double radius = mRaysCurve.GetOutValue() * art / 1200;
    // The sunburst makes one turn in about 500 ticks.
    const double start = 2 * kPi * (mTicks % 501) / 500;
    auto at = [radius](double angle, float u, float v) {
        GlivVertex2D vertex{};
        vertex.mX = static_cast<float>(std::cos(angle) * radius);
        vertex.mY = static_cast<float>(std::sin(angle) * radius);
        vertex.mU = u;
        vertex.mV = v;
        return vertex;
    };
    // The first pass lays wide orange rays, 0.215 radians broader on each side; the second adds
    // narrow yellow ones on top.
    for (int pass = 0; pass < 2; ++pass) {
        const double widen = pass == 0 ? 0.215 : 0;
        g->SetColor(pass == 0 ? Color(255, 204, 0, 255) : Color(255, 255, 0, 255));
        g->SetDrawMode(pass == 0 ? DrawMode_Normal : DrawMode_Additive);
        // Odd steps of 18 degrees give ten rays 36 degrees apart, each 18 degrees wide before
        // widening. Two triangles sharing the middle edge form a ray, so the texture runs across
        // it from u 0 to 1.
        for (int k = 1; k <= 19; k += 2) {
            const double a = start + k * kPi / 10;
            GlivVertex2D center{};
            center.mU = 0.5f;
            center.mV = 0;
            const GlivVertex2D middle = at(a + kPi / 20, 0.5f, 1);
            g->DrawTriangleTex(streak, center, middle, at(a - widen, 0, 1));
            g->DrawTriangleTex(streak, center, middle, at(a + kPi / 10 + widen, 1, 1));
        }
    }
    g->PopState();
}

void GoldCollectEffect::Draw(Graphics* g) {
    const float art = static_cast<float>(ArtHeight());
    if (mTrail != nullptr)
        mTrail->Draw(g);
    const double scale = mScaleCurve.GetOutValue();
    // Upright in the showcase. For a unit in flight each call also turns the stored heading a
    // step, so the turning follows the drawing and not the ticks.
    auto angle = [this]() {
        if (mIsArtifact)
            return 0.0;
        if (mProgressCurve.IsRunning())
            StepHeading();
        return mHeading;
    };
    const float px = static_cast<float>(mPosX * art / 1200);
    const float py = static_cast<float>(mPosY * art / 1200);

    const double rays = mRaysCurve.IsInitialized() ? mRaysCurve.GetOutValue() : 0;
    if (mGlowImageId != -1 && rays > 0) {
        DrawRays(g);
        if (Image* glow = GetImageById(mGlowImageId)) {
            g->PushState();
            g->SetColorizeImages(true);
            // The glow's alpha follows the rays' radius: 100 out of a highest 200 gives 127. The
            // fallback of 1 avoids dividing by zero.
            const double highest = mRaysCurve.mOutMax > 0 ? mRaysCurve.mOutMax : 1;
            g->SetColor(Color(255, 255, 255, static_cast<int>(rays / highest * 255)));
            Utils::DrawImageRotated(g, glow, px, py, angle(), static_cast<float>(scale), static_cast<float>(scale));
            g->PopState();
        }
    }
    // Once no longer in front, the unit shows only within the pile's width and above its bottom
    // edge.
    if (!mInFront)
        g->SetClipRect(Px(mGoal->mPileX), 0, Px(mGoal->mPileWidth), Px(mGoal->mPileY + mGoal->mPileHeight));
    if (Image* image = GetImageById(mImageId)) {
        const bool sharp = mImageId == GetResourceIdByName("IMAGE_QUEST_DIG_BOARD_ITEM_DMGEM_BIG");
        // The blend setting is restored after the picture, so that turning it off for this one
        // image does not affect later drawing.
        const bool linear = g->GetLinearBlend();
        if (sharp)
            g->SetLinearBlend(false);
        Utils::DrawImageRotated(g, image, px, py, angle(), static_cast<float>(scale), static_cast<float>(scale));
        g->SetLinearBlend(linear);
    }
    if (!mInFront)
        g->ClearClipRect();

    const double text = mTextCurve.GetOutValue();
    if (text <= 0)
        return;
    auto* font = dynamic_cast<ImageFont*>(GetFontById(GetResourceIdByName("FONT_DIG_ARTIFACT_POINTS")));
    if (font == nullptr)
        return;
    if (text < 1) {
        g->SetColorizeImages(true);
        g->SetColor(Color(255, 255, 255, static_cast<int>(text * 255)));
    }
    g->SetFont(font);
    font->PushLayerColor("MAIN", Opaque(0xFEF8E3));
    font->PushLayerColor("OUTLINE", Opaque(0x000000));
    font->PushLayerColor("GLOW", Opaque(0x6F3F24));
    Image* picture = GetImageById(mImageId);
    const int halfHeight = picture != nullptr ? picture->GetHeight() / 2 : 0;
    int lineY = static_cast<int>(mPosY + 194);
    const int x = static_cast<int>(mPosX * art / 1200);
    size_t begin = 0;
    // Writes one word per line, 50 units apart. For "Old Coin" begin goes 0, 4, 9, and 9 is past
    // the length of 8, which ends the loop. An empty name still takes one blank line.
    while (begin <= mArtifactName.size()) {
        size_t end = mArtifactName.find(L' ', begin);
        if (end == std::wstring::npos)
            end = mArtifactName.size();
        const std::wstring word = mArtifactName.substr(begin, end - begin);
        g->WriteString(word, x, lineY * ArtHeight() / 1200 + halfHeight, -1, 0, true, 0, -1, -1);
        lineY += 50;
        begin = end + 1;
    }
    // The value line swaps only the main colour and keeps outline and glow. Each push needs its
    // pop, or the tint would stay on the font for its next user.
    font->PopLayerColor("MAIN");
    font->PushLayerColor("MAIN", Opaque(0xEFEF33));
    g->WriteString(L"$" + GroupDigits(mArtifactValue), x, (lineY + 5) * ArtHeight() / 1200 + halfHeight, -1, 0, true,
                   0, -1, -1);
    font->PopLayerColor("GLOW");
    font->PopLayerColor("OUTLINE");
    font->PopLayerColor("MAIN");
    g->SetColor(Color(255, 255, 255, 255));
    g->SetColorizeImages(false);
}

} // namespace Gliv
