// Particle and animation effects: following a gem (and letting go of it),
// what is drawn when, the whole-number animation scale, and where the gem
// collect and butterfly flights go and end.

#include "animation/QuilAnim.h"
#include "foundation/CurvedVal.h"
#include "game/effects/ButterflyEffect.h"
#include "game/effects/EffectTypes.h"
#include "game/effects/EffectsManager.h"
#include "game/effects/GemCollectEffect.h"
#include "game/effects/ParticleEffect.h"
#include "game/effects/QuilAnimEffect.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "particles/PIEffect.h"
#include "support/ParticleScene.h"
#include "tests/game/effects/PointsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Gliv {
namespace {

using Testing::HandBoard;

// Where a transform puts a point.
TPoint<double> Apply(const GlivMatrix3& m, double x, double y)
{
    // A point picks up the matrix's translation too, so applying it to (0, 0) reads off where the
    // origin lands. The values pass through float, hence the tolerances in the tests.
    const GlivVector2 p = m * GlivVector2(static_cast<float>(x), static_cast<float>(y));
    return TPoint<double>(p.x, p.y);
}

std::vector<TPoint<double>> ParticlePositions(PIEffect& effect)
{
    // Walks the linked list of the first emitter of the first layer only. A particle's place is
    // its anchor plus its own offset, and neither alone is enough.
    std::vector<TPoint<double>> out;
    for (PIParticle* p = effect.mLayers.at(0).mEmitterInstances.at(0).mParticles.mHead; p != nullptr; p = p->mNext)
        out.push_back(p->mAnchor + p->mPos);
    return out;
}

// Holds two layers over one board, of which only mPost is registered as the board's post-effects
// layer. Tests choose a layer to see how the same effect behaves in each.
class ParticleEffectTest : public testing::Test {
protected:
    ParticleEffectTest()
    {
        // At 1200 design units and pixels are the same, so expected places need no conversion.
        mApp.mArtRes = 1200;
        // Particles live one second at rest and are emitted from the
        // emitter's place, 30 a second until frame 1000.
        mScene.Finish();
        // The gem's corner is at (100, 200) and its centre 64 further each way, at (164, 264).
        // Most expected positions below start from that centre.
        mBoard.mGems[5] = HandBoard::Gem{100, 200, 1, 3, 0};
        mBoard.mPostFX = &mPost;
    }

    // The gem is set before the effect joins the layer. Callers keep the raw pointer only while
    // the effect is still in the layer's map.
    ParticleEffect* AddOnGem(EffectsManager& layer)
    {
        auto* effect = new ParticleEffect(&mSource);
        effect->mPieceId = 5;
        layer.AddEffect(effect);
        return effect;
    }

    OrvoApp mApp;
    // The order of these members matters: mScene is built on mSource, and both layers point at
    // mBoard. Destruction runs in reverse, so the layers go before the board and the source.
    PIEffect mSource;
    Testing::SimpleScene mScene{mSource};
    HandBoard mBoard;
    EffectsManager mPre{&mBoard};
    EffectsManager mPost{&mBoard};
};

TEST_F(ParticleEffectTest, SitsOnItsGemCentreShiftedByTheSlides)
{
    struct Case {
        bool postLayer;
        float hudSlide;
        float gameOverSlide;
        float expectedX;
    };
    // The HUD slide adds its own value and the game-over slide adds 1260 times its value, both to
    // the centre at 164. So 164 + 630 = 794 at half, and 164 + 40 + 1260 = 1464 with both.
    const Case cases[] = {
        {false, 0, 0, 164},
        {false, 40, 0, 164},  // the HUD slide moves only the post-effects layer
        {true, 40, 0, 204},
        {true, 0, 0.5f, 794},
        {true, 40, 1, 1464},
    };
    for (const Case& c : cases) {
        mBoard.mHudSlide = c.hudSlide;
        mBoard.mGameOverSlide = c.gameOverSlide;
        ParticleEffect* effect = AddOnGem(c.postLayer ? mPost : mPre);
        effect->Update();
        EXPECT_FLOAT_EQ(effect->mX, c.expectedX) << c.postLayer << " " << c.hudSlide << " " << c.gameOverSlide;
        EXPECT_FLOAT_EQ(effect->mY, 264);
        // Particles are born there: the emitter carries the place, drawing
        // only scales.
        const TPoint<double> emitter = Apply(effect->mPIEffect->mEmitterTransform, 0, 0);
        EXPECT_NEAR(emitter.mX, c.expectedX, 1e-3);
        EXPECT_NEAR(emitter.mY, 264, 1e-3);
        // At 1200 lines the drawing scale is 1, and no offset is added, or the place would count
        // twice.
        EXPECT_NEAR(Apply(effect->mPIEffect->mDrawTransform, 10, 10).mX, 10, 1e-4);
    }
}

TEST_F(ParticleEffectTest, ParticlesStayWhereTheyWereBornWhileTheEffectMoves)
{
    ParticleEffect* effect = AddOnGem(mPre);
    // Twenty ticks are a fifth of a particle's life, so those born here are still alive after the
    // second twenty.
    for (int i = 0; i < 20; ++i)
        mPre.Update();
    const auto before = ParticlePositions(*effect->mPIEffect);
    ASSERT_FALSE(before.empty());
    for (const auto& p : before) {
        EXPECT_NEAR(p.mX, 164, 1.0);
        EXPECT_NEAR(p.mY, 264, 1.0);
    }

    // Moves the gem's centre from y 264 to 584 + 64 = 648.
    mBoard.mGems[5].mScreenY = 584;
    for (int i = 0; i < 20; ++i)
        mPre.Update();
    const auto after = ParticlePositions(*effect->mPIEffect);
    int atOld = 0;
    int atNew = 0;
    for (const auto& p : after) {
        atOld += std::abs(p.mY - 264) < 1.0 ? 1 : 0;
        atNew += std::abs(p.mY - 648) < 1.0 ? 1 : 0;
    }
    EXPECT_GT(atOld, 0);
    EXPECT_GT(atNew, 0);
    // Each particle must sit at one of the two places. One dragged along with the effect would be
    // counted at neither.
    EXPECT_EQ(atOld + atNew, static_cast<int>(after.size()));
}

TEST_F(ParticleEffectTest, FollowingParticlesMoveWithTheWholeSystem)
{
    // Half the art resolution halves positions: the centre (164, 264) becomes (82, 132).
    mApp.mArtRes = 600;
    ParticleEffect* effect = AddOnGem(mPre);
    effect->mParticlesFollow = true;
    effect->mScale = 2;
    effect->Update();
    // Drawn about the gem centre in pixels of the 600-line art, at twice size.
    const TPoint<double> origin = Apply(effect->mPIEffect->mDrawTransform, 0, 0);
    EXPECT_NEAR(origin.mX, 82, 1e-3);
    EXPECT_NEAR(origin.mY, 132, 1e-3);
    // The doubled scale and the halved art cancel out, so 10 units from the origin are still 10
    // pixels: 82 + 10 = 92.
    EXPECT_NEAR(Apply(effect->mPIEffect->mDrawTransform, 10, 0).mX, 92, 1e-3);
}

TEST_F(ParticleEffectTest, AGemOverlayFadesTheParticles)
{
    mBoard.mGems[5].mOverlay = 0.5f;
    ParticleEffect* effect = AddOnGem(mPre);
    effect->Update();
    // Half an overlay leaves half of 255, and 127.5 is cut to 127. Update alone sets this; nothing
    // has been drawn.
    EXPECT_EQ(effect->mPIEffect->mTint.mAlpha, 127);
}

TEST_F(ParticleEffectTest, ARemovedGemStopsTheEffectWhichGoesWithItsLastParticle)
{
    ParticleEffect* effect = AddOnGem(mPost);
    effect->SetEmitting(true);
    for (int i = 0; i < 10; ++i)
        mPost.Update();
    // There must be live particles before the gem goes, otherwise the effect could vanish at once
    // and the wait below would show nothing.
    ASSERT_GT(effect->mPIEffect->mLayers[0].mEmitterInstances[0].mParticles.mCount, 0);

    mBoard.mGems.erase(5);
    mPost.Update();
    // The effect notices the missing gem in its own update and lets go of the id, so it does not
    // look for that gem again.
    EXPECT_EQ(effect->mPieceId, -1);
    EXPECT_FALSE(effect->mPIEffect->mEmitPastEnd);
    // The system is moved on to the end of its emission at frame 1000, so no new particles prolong
    // its life.
    EXPECT_GE(effect->mPIEffect->mFrame, 999.0f);
    EXPECT_EQ(mPost.mEffectMap.size(), 1u);

    // Particles live a second: a hundred ticks and a few for the last frame.
    int ticks = 0;
    // The limit of 300 keeps a never-ending effect from hanging the test. The bounds after the
    // loop rule out both removal with particles still alive and lingering long after the last one.
    while (!mPost.mEffectMap.empty() && ticks < 300) {
        mPost.Update();
        ++ticks;
    }
    EXPECT_TRUE(mPost.mEffectMap.empty());
    EXPECT_GT(ticks, 50);
    EXPECT_LT(ticks, 150);
}

TEST_F(ParticleEffectTest, NothingIsDrawnBeforeTheFirstUpdate)
{
    ParticleEffect* effect = AddOnGem(mPre);
    effect->mAlpha = 0.5f;
    mPre.mAlpha = 0.5f;
    // No picture is attached, as the test reads only the tint that Draw leaves behind.
    Graphics g(nullptr);
    effect->Draw(&g);
    // The tint is still full although both alphas are already 0.5, which shows that Draw stopped
    // before applying them.
    EXPECT_EQ(effect->mPIEffect->mTint.mAlpha, 255);
    effect->Update();
    effect->Draw(&g);
    // Drawn with its own alpha times the layer's.
    EXPECT_EQ(effect->mPIEffect->mTint.mAlpha, 63);
}

TEST_F(ParticleEffectTest, EmitterColoursByLayerAndEmitter)
{
    ParticleEffect effect(&mSource);
    EXPECT_TRUE(effect.SetEmitterColor(0, 0, Color(1, 2, 3)));
    EXPECT_EQ(effect.mPIEffect->mLayers[0].mEmitterInstances[0].mTint, Color(1, 2, 3));
    // The scene has one layer with one emitter, so index 1 is out of range for either. The call
    // reports that by returning false.
    EXPECT_FALSE(effect.SetEmitterColor(0, 1, Color(1, 2, 3)));
    EXPECT_FALSE(effect.SetEmitterColor(1, 0, Color(1, 2, 3)));
    EXPECT_EQ(effect.GetLayer(""), effect.GetLayer(0));
    EXPECT_EQ(effect.GetLayer("layer0"), effect.GetLayer(0));
    EXPECT_EQ(effect.GetLayer("nothing"), nullptr);

    // The keys are put into the scene's type after the effect was made, and the effect still finds
    // them: it works on the shared definition.
    mScene.mType->mColorKeys = {{0xFFFFFFFFu, 0}, {0xFF000000u, 1}};
    EXPECT_TRUE(effect.SetEmitterColorKey(0, 0, 0, 1, Color(10, 20, 30)));
    // The colour is packed with full alpha: 10, 20, 30 become 0A, 14, 1E. The change lands in the
    // scene's own emitter definition, not in something private to the effect.
    EXPECT_EQ(mScene.mEmitter->mParticleDefs[0].mColorKeys[1].mValue, 0xFF0A141Eu);
    // Key 2 does not exist, as there are two keys, and in the next call particle definition 1 does
    // not. Both are refused.
    EXPECT_FALSE(effect.SetEmitterColorKey(0, 0, 0, 2, Color(10, 20, 30)));
    EXPECT_FALSE(effect.SetEmitterColorKey(0, 0, 1, 0, Color(10, 20, 30)));
}

// With a null source the first update marks the effect as finished. Drawing afterwards must still
// cope, since a layer may draw before it removes the effect.
TEST(ParticleEffectWithoutData, EffectsWithNothingToPlayFinishAtOnce)
{
    ParticleEffect particles(nullptr);
    particles.Update();
    EXPECT_TRUE(particles.mDeleteMe);
    QuilAnimEffect anim(nullptr);
    anim.Update();
    EXPECT_TRUE(anim.mDeleteMe);
    Graphics g(nullptr);
    particles.Draw(&g);
    anim.Draw(&g);
}

TEST(QuilAnimEffect, AnimationsScaleByWholeSteps)
{
    OrvoApp app;
    app.mArtRes = 1200;
    QuilAnim source(0, nullptr);
    struct Case {
        float scale;
        float expected;
    };
    // The fraction is dropped, not rounded: 1.9 becomes 1, and 0.9 shrinks the animation to
    // nothing.
    for (const Case& c : {Case{0.9f, 0}, Case{1.9f, 1}, Case{2.5f, 2}}) {
        QuilAnimEffect effect(&source);
        effect.mScale = c.scale;
        effect.mX = 300;
        effect.mY = 400;
        effect.Update();
        const TPoint<double> origin = Apply(effect.mQuilAnim->mPlacement, 0, 0);
        // Subtracting the placed origin from the placed unit point cancels the translation and
        // leaves only the scale.
        const TPoint<double> unit = Apply(effect.mQuilAnim->mPlacement, 1, 0);
        EXPECT_NEAR(unit.mX - origin.mX, c.expected, 1e-5) << c.scale;
        EXPECT_NEAR(origin.mX, 300, 1e-3);
        EXPECT_NEAR(origin.mY, 400, 1e-3);
        // An animation that is not playing is finished.
        EXPECT_TRUE(effect.mDeleteMe);
    }
}

// Curves read their time through a shared pointer, which here leads to mCounter. They stand still
// until a test changes the counter; updating the layer does not advance it.
class GemFlightTest : public ParticleEffectTest {
protected:
    void SetUp() override { CurvedVal::SetUpdateCounter(&mCounter); }
    // The pointer must be reset, because mCounter dies with the fixture and later tests would read
    // a dead object.
    void TearDown() override { CurvedVal::SetUpdateCounter(nullptr); }

    int mCounter = 0;
};

TEST_F(GemFlightTest, ACollectedGemArcsFromItsCentreToThePoint)
{
    auto* effect = new GemCollectEffect(&mBoard, 5, &mSource, 1500, 100);
    mPost.AddEffect(effect);
    // The stored offset runs from the destination back to the gem's centre: 164 - 1500 = -1336
    // across and 264 - 100 = 164 down.
    EXPECT_EQ(effect->mDeltaX, 164 - 1500);
    EXPECT_EQ(effect->mDeltaY, 264 - 100);
    EXPECT_TRUE(effect->mPIEffect->mEmitPastEnd);

    mPost.Update();
    EXPECT_FLOAT_EQ(effect->mX, 164);
    EXPECT_FLOAT_EQ(effect->mY, 264);

    float highest = effect->mY;
    // The curve counter is itself the loop variable, so each update sees the flight one step
    // further on.
    for (mCounter = 1; mCounter <= 40; ++mCounter) {
        mPost.Update();
        highest = std::min(highest, effect->mY);
    }
    // Midway it flies well above the straight line between the two places.
    EXPECT_LT(effect->mX, 1000);
    EXPECT_GT(effect->mX, 700);
    // Y grows downwards, so the smallest value is the highest point. Below 100 means above the
    // destination as well as the start.
    EXPECT_LT(highest, 100);
    EXPECT_TRUE(effect->mPIEffect->mEmitPastEnd);

    for (; mCounter <= 80; ++mCounter)
        mPost.Update();
    EXPECT_FLOAT_EQ(effect->mX, 1500);
    EXPECT_FLOAT_EQ(effect->mY, 100);
    // Landed: it stops emitting and stays until its trail has died out.
    EXPECT_FALSE(effect->mPIEffect->mEmitPastEnd);
    EXPECT_EQ(mPost.mEffectMap.size(), 1u);
    // The counter keeps running next to the loop index, so time goes on for the curves while the
    // trail dies out.
    for (int i = 0; i < 300 && !mPost.mEffectMap.empty(); ++i, ++mCounter)
        mPost.Update();
    EXPECT_TRUE(mPost.mEffectMap.empty());
}

TEST_F(GemFlightTest, AButterflyLeavesItsGemAndEndsOffTheRightEdgeOrFaded)
{
    auto* butterfly = new ButterflyEffect(&mBoard, 5);
    // The butterfly is placed by the gem's corner, not its centre as the particle effects are.
    EXPECT_FLOAT_EQ(butterfly->mX, 100);
    EXPECT_FLOAT_EQ(butterfly->mY, 200);
    EXPECT_EQ(butterfly->mColorIdx, 3);
    mPost.AddEffect(butterfly);

    mPost.Update();
    // It starts on the gem and drifts towards its path ever more closely.
    EXPECT_FLOAT_EQ(butterfly->mX, 100);
    EXPECT_NEAR(butterfly->mWingPhase, 0.4f, 1e-6);
    int ticks = 1;
    float lastX = butterfly->mX;
    // mCounter stands still in this loop, so the fade must advance with the butterfly's own
    // updates.
    while (!mPost.mEffectMap.empty() && ticks < 1000) {
        // Read before the update, because the update may remove the butterfly and leave the
        // pointer dangling.
        lastX = butterfly->mX;
        mPost.Update();
        ++ticks;
    }
    // The fade lasts 400 ticks.
    EXPECT_NEAR(ticks, 400, 2);
    EXPECT_GT(lastX, 100);

    auto* escaping = new ButterflyEffect(&mBoard, 5);
    mPost.AddEffect(escaping);
    mPost.Update();
    escaping->mX = 1950;
    // With no blend the next update does not pull the butterfly back towards its path, just as it
    // stayed on its gem in the very first update.
    escaping->mBlend = 0;
    mPost.Update();
    EXPECT_TRUE(mPost.mEffectMap.empty());
}

TEST(ButterflyWithData, TrailsDustInItsGemColourAndLetsItDieOutWhenGone)
{
    Testing::LoadedGameData data{"PIEFFECT_BUTTERFLY", "IMAGE_BUTTERFLY_SHADOW", "IMAGE_BUTTERFLY_WINGS", "IMAGE_BUTTERFLY_BODY"};
    ASSERT_TRUE(data.mLoaded) << data.Error();
    HandBoard board;
    EffectsManager post(&board);
    board.mPostFX = &post;
    board.mGems[5] = HandBoard::Gem{100, 200, 1, 3, 0};

    auto* butterfly = new ButterflyEffect(&board, 5);
    ParticleEffect* trail = butterfly->mTrail;
    ASSERT_NE(trail, nullptr);
    // The constructor has already put the trail into the board's post-effects layer, before the
    // butterfly itself is added.
    ASSERT_EQ(post.mEffectMap.size(), 1u);
    EXPECT_TRUE(trail->mDoubleUpdate);
    EXPECT_TRUE(trail->mPIEffect->mEmitPastEnd);
    // The trail follows no gem; the butterfly carries it along, 64 units in from its own corner.
    EXPECT_EQ(trail->mPieceId, -1);
    for (int emitter = 0; emitter < 2; ++emitter)
        EXPECT_EQ(trail->mPIEffect->mLayers[0].mEmitterInstances[emitter].mTint, Color(255, 255, 0)) << emitter;
    post.AddEffect(butterfly);

    for (int i = 0; i < 30; ++i)
        post.Update();
    EXPECT_FLOAT_EQ(trail->mX, butterfly->mX + 64);
    EXPECT_FLOAT_EQ(trail->mY, butterfly->mY + 64);

    // Draws the butterfly alone into a fresh picture and counts the pixels with any alpha, so the
    // two calls differ only in the board's alpha.
    auto litPixels = [&](float boardAlpha) {
        board.mBoardAlpha = boardAlpha;
        MemoryImage target;
        target.Create(400, 400);
        Graphics g(&target);
        butterfly->Draw(&g);
        int lit = 0;
        const std::uint32_t* bits = target.GetBits();
        for (int i = 0; i < 400 * 400; ++i)
            lit += (bits[i] >> 24) != 0 ? 1 : 0;
        return lit;
    };
    EXPECT_GT(litPixels(1.0f), 500);
    EXPECT_EQ(litPixels(0.0f), 0);

    // Off the right edge: the butterfly goes at once, its trail once its
    // dust has settled.
    butterfly->mX = 1950;
    butterfly->mBlend = 0;
    post.Update();
    // The butterfly pointer must not be used from here on. What remains in the layer is the trail,
    // no longer emitting.
    ASSERT_EQ(post.mEffectMap.size(), 1u);
    EXPECT_EQ(post.mEffectMap.begin()->second, trail);
    EXPECT_FALSE(trail->mPIEffect->mEmitPastEnd);
    // The butterfly has given up its hold on the trail, so the layer can drop it once the last
    // dust is gone.
    EXPECT_EQ(trail->mRefCount, 0);
    for (int i = 0; i < 400 && !post.mEffectMap.empty(); ++i)
        post.Update();
    EXPECT_TRUE(post.mEffectMap.empty());
}

} // namespace
} // namespace Gliv
