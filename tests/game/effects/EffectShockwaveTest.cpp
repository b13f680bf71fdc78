// Shock waves age with the manager and go when their curves stop; an
// explosion makes its fixed set of effects and, outside level transitions, a
// short wave.

#include "foundation/StringUtils.h"
#include "game/effects/Effect.h"
#include "game/effects/EffectTypes.h"
#include "game/effects/EffectsManager.h"

#include "EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Gliv {
namespace {

using Testing::FakeEffectsBoard;

// Counts updates from the moment of the call and gives the tick on which the last wave went. If
// waves remain after the limit it returns -1, which fails the lower bounds the callers set.
int TicksUntilGone(EffectsManager& manager, int limit) {
    for (int tick = 1; tick <= limit; ++tick) {
        manager.Update();
        if (manager.mShockwaves.empty())
            return tick;
    }
    return -1;
}

TEST(EffectShockwave, CurvesRunTheirCourseAndTheWaveGoes) {
    EffectsManager manager;
    Shockwave& wave = manager.AddShockwave(300, 400, 2);
    EXPECT_EQ(wave.mCenterX, 300);
    EXPECT_EQ(wave.mCenterY, 400);
    EXPECT_EQ(wave.mDriftX, 0);
    EXPECT_EQ(wave.mDriftCurve.GetOutValue(), 0);
    EXPECT_DOUBLE_EQ(wave.mRadius.mOutMax, 350);

    double peakRadius = 0;
    double lastProgress = -1;
    // The wave must outlive 70 updates and go 5 to 7 later, so its whole life is 75 to 77 ticks.
    for (int tick = 0; tick < 70; ++tick) {
        manager.Update();
        ASSERT_EQ(manager.mShockwaves.size(), 1u) << "tick " << tick + 1;
        // Fetched anew on each tick, so the test does not rely on the earlier reference staying
        // good across updates.
        Shockwave& w = manager.mShockwaves.front();
        peakRadius = std::max(peakRadius, w.mRadius.GetOutValue());
        // Progress may stand still but not fall; the small margin allows for rounding.
        EXPECT_GE(w.mProgress.GetOutValue(), lastProgress - 1e-9);
        lastProgress = w.mProgress.GetOutValue();
    }
    // The curve must pass half of its maximum of 350 without overshooting it.
    EXPECT_GT(peakRadius, 175);
    EXPECT_LE(peakRadius, 350 + 1e-6);
    const int gone = TicksUntilGone(manager, 20);
    EXPECT_GE(gone, 5);
    EXPECT_LE(gone, 7);
}

TEST(EffectShockwave, ExplosionMakesItsEffectsAndAQuickWave) {
    FakeEffectsBoard board;
    EffectsManager manager(&board);
    // Fixes the random choices, so the ranges below are checked against the same explosion on each
    // run.
    SeedRandom(99);
    manager.AddExplosion(500, 600, Color(10, 20, 30, 40));

    // The four kinds below add up to this, 30 + 30 + 6 + 50, so no other kind is present.
    EXPECT_EQ(manager.mEffectMap.size(), 116u);
    EXPECT_EQ(manager.mEffectMap.count(TYPE_STEAM), 30u);
    EXPECT_EQ(manager.mEffectMap.count(TYPE_DRIP), 30u);
    EXPECT_EQ(manager.mEffectMap.count(TYPE_STEAM_SOURCE), 6u);
    EXPECT_EQ(manager.mEffectMap.count(TYPE_GEM_SHARD), 50u);

    auto shards = manager.mEffectMap.equal_range(TYPE_GEM_SHARD);
    for (auto it = shards.first; it != shards.second; ++it) {
        const Effect& e = *it->second;
        // Shards take the colour handed to AddExplosion, its alpha of 40 included.
        EXPECT_EQ(e.mColor.mAlpha, 40);
        EXPECT_EQ(e.mColor.mBlue, 30);
        // Within 48 design units of the centre at art height 1200.
        EXPECT_LE(std::hypot(e.mX - 500, e.mY - 600), 48.5f);
        EXPECT_GE(e.mFriction, 0.985f);
        EXPECT_LE(e.mFriction, 0.995f);
        EXPECT_FLOAT_EQ(e.mGravity, 0.06f);
        // A negative alpha step: shards fade from the start.
        EXPECT_LT(e.mDAlpha, 0);
    }
    auto drips = manager.mEffectMap.equal_range(TYPE_DRIP);
    for (auto it = drips.first; it != drips.second; ++it) {
        EXPECT_FLOAT_EQ(it->second->mAlpha, 0.6f);
        // Drips keep a colour of their own and ignore the one passed in.
        EXPECT_EQ(it->second->mColor.mRed, 170);
        EXPECT_EQ(it->second->mColor.mBlue, 204);
        // Drips start on a circle of radius 25 around the centre, not scattered within it like the
        // shards.
        EXPECT_NEAR(std::hypot(it->second->mX - 500, it->second->mY - 600), 25, 1e-3);
    }

    ASSERT_EQ(manager.mShockwaves.size(), 1u);
    // A quarter of the 350 reached by the size 2 wave above; this one also lasts only about half
    // as long.
    EXPECT_DOUBLE_EQ(manager.mShockwaves.front().mRadius.mOutMax, 87.5);
    const int gone = TicksUntilGone(manager, 80);
    EXPECT_GE(gone, 36);
    EXPECT_LE(gone, 40);
}

TEST(EffectShockwave, ExplosionDuringLevelTransitionMakesNoWave) {
    FakeEffectsBoard board;
    board.mTransition = true;
    EffectsManager manager(&board);
    manager.AddExplosion(0, 0, Color(255, 255, 255));
    // The effects are the same 116 as outside a transition; only the wave is left out.
    EXPECT_EQ(manager.mEffectMap.size(), 116u);
    EXPECT_TRUE(manager.mShockwaves.empty());
}

TEST(EffectShockwave, ExplosionsOfOneSeedRepeat) {
    // Builds board and manager anew and seeds again on each call, so nothing but the seed links
    // the two runs. The ten updates bring in random choices made while effects move, and the
    // positions must match exactly.
    auto positions = [] {
        FakeEffectsBoard board;
        EffectsManager manager(&board);
        SeedRandom(4242);
        manager.AddExplosion(100, 100, Color(255, 0, 0));
        for (int i = 0; i < 10; ++i)
            manager.Update();
        std::vector<float> out;
        for (auto& [type, e] : manager.mEffectMap) {
            out.push_back(e->mX);
            out.push_back(e->mY);
        }
        return out;
    };
    EXPECT_EQ(positions(), positions());
}

TEST(EffectShockwave, NoHeightMapWithoutAccelerationWavesStillAge) {
    FakeEffectsBoard board;
    EffectsManager manager(&board);
    EXPECT_EQ(manager.GetHeightImage(), nullptr);
    manager.AddShockwave(0, 0, 1);
    // The -1 for a wave that never goes would fail this too, so it checks both that the wave lasts
    // past 70 ticks and that it ends within 100.
    EXPECT_GT(TicksUntilGone(manager, 100), 70);
}

} // namespace
} // namespace Gliv
