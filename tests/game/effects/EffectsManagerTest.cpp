// The effects manager's walk: order by type then insertion, the motion step
// and its interval, the end tests, holders keeping finished effects, freeing
// by piece, the pause test and piece-relative drawing.

#include "game/effects/Effect.h"
#include "game/effects/EffectTypes.h"
#include "game/effects/EffectsManager.h"
#include "graphics/Graphics.h"

#include "EffectTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Gliv {
namespace {

using Testing::FakeEffectsBoard;
using Testing::LoggingEffect;
using Log = std::vector<std::string>;

// Searching backwards from position 0 can match at the start alone, which makes rfind a
// starts-with test. Log order is kept, so the results can be compared as sequences.
std::vector<std::string> Filter(const Log& log, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& line : log)
        if (line.rfind(prefix, 0) == 0)
            out.push_back(line);
    return out;
}

// The manager takes ownership, and the returned pointer is good until the effect is removed.
// Fading is switched off so that a test's effect does not end by itself. Piece, overlay and
// similar fields may be set afterwards, since the map is keyed by type.
LoggingEffect* Add(EffectsManager& manager, int type, const std::string& name, Log* log) {
    auto* effect = new LoggingEffect(type, name, log);
    effect->mDAlpha = 0;
    manager.AddEffect(effect);
    return effect;
}

TEST(EffectsManager, UpdatesAndDrawsByTypeThenInsertion) {
    // The log is declared before the manager here and in the tests below. The manager's destructor
    // deletes its effects, each of which writes a last line, so the log has to outlive it.
    Log log;
    EffectsManager manager;
    Add(manager, TYPE_CUSTOM_STILL, "still-a", &log);
    Add(manager, TYPE_FIRE_SPARK, "spark5", &log);
    Add(manager, TYPE_CUSTOM, "custom-a", &log);
    Add(manager, TYPE_FIRE_SPARK_SOLID, "spark3", &log);
    Add(manager, TYPE_CUSTOM_STILL, "still-b", &log);
    Add(manager, TYPE_CUSTOM, "custom-b", &log);

    manager.Update();
    EXPECT_EQ(Filter(log, "update"),
              (std::vector<std::string>{"update custom-a", "update custom-b", "update spark3", "update spark5",
                                        "update still-a", "update still-b"}));

    Graphics g(nullptr);
    manager.Draw(&g);
    // Fire sparks draw by their type rule, not through Draw.
    EXPECT_EQ(Filter(log, "draw"),
              (std::vector<std::string>{"draw custom-a", "draw custom-b", "draw still-a", "draw still-b"}));
    // LoggingEffect::Draw reads the manager's alpha through this back pointer, so it must be set
    // for effects added from outside as well.
    for (auto& [type, effect] : manager.mEffectMap)
        EXPECT_EQ(effect->mFXManager, &manager);
}

TEST(EffectsManager, UpdatesTwiceWhenAsked) {
    Log log;
    EffectsManager manager;
    Add(manager, TYPE_CUSTOM, "twice", &log)->mDoubleUpdate = true;
    manager.Update();
    EXPECT_EQ(Filter(log, "update").size(), 2u);
}

TEST(EffectsManager, StepIntervalSpreadsMotionAndStepsOnMultiples) {
    EffectsManager manager;
    Effect* e = manager.AllocEffect(TYPE_CUSTOM_STILL);
    // Velocity is spread over the interval, while velocity scale, fade and growth act on its
    // multiples. With 8 / 4 = 2 a tick, x is 8 after tick 4. Then the speed halves to 4, so x
    // gains 1 a tick and reaches 12 on tick 8, where the speed halves again.
    e->mStepInterval = 4;
    e->mDX = 8;
    e->mDXScale = 0.5f;
    e->mDAlpha = -0.1f;
    e->mDScale = 0.25f;
    manager.AddEffect(e);

    struct Expect {
        float x, dx, alpha, scale;
    };
    const Expect expected[] = {
        {2, 8, 1, 1}, {4, 8, 1, 1}, {6, 8, 1, 1}, {8, 4, 0.9f, 1.25f}, {9, 4, 0.9f, 1.25f},
        {10, 4, 0.9f, 1.25f}, {11, 4, 0.9f, 1.25f}, {12, 2, 0.8f, 1.5f},
    };
    for (size_t tick = 0; tick < std::size(expected); ++tick) {
        manager.Update();
        SCOPED_TRACE("tick " + std::to_string(tick + 1));
        EXPECT_FLOAT_EQ(e->mX, expected[tick].x);
        EXPECT_FLOAT_EQ(e->mDX, expected[tick].dx);
        EXPECT_NEAR(e->mAlpha, expected[tick].alpha, 1e-6);
        EXPECT_FLOAT_EQ(e->mScale, expected[tick].scale);
    }
}

// The position moves by the old velocity first, so y is 1. Then (1 + 1) * 0.5 leaves the speed at
// 1; scaling before adding gravity would give 1.5. The z axis has no gravity: it moves by 2 and
// its speed becomes 2 * 3 = 6.
TEST(EffectsManager, GravityJoinsVelocityBeforeItsScale) {
    EffectsManager manager;
    Effect* e = manager.AllocEffect(TYPE_CUSTOM_STILL);
    e->mDY = 1;
    e->mGravity = 1;
    e->mDYScale = 0.5f;
    e->mDZ = 2;
    e->mDZScale = 3;
    manager.AddEffect(e);
    manager.Update();
    EXPECT_FLOAT_EQ(e->mY, 1);
    EXPECT_FLOAT_EQ(e->mDY, 1);
    EXPECT_FLOAT_EQ(e->mZ, 2);
    EXPECT_FLOAT_EQ(e->mDZ, 6);
}

// Held effects (reference count 1) stay in the map so their end state shows.
TEST(EffectsManager, LimitsAndEndTests) {
    struct Case {
        const char* name;
        int flags;
        float alpha, dAlpha, maxAlpha, scale, dScale, minScale, maxScale;
        // After one tick.
        float wantAlpha, wantDAlpha, wantScale, wantDScale;
        bool wantFinished;
    };
    // The two ceilings differ. Passing the alpha ceiling ends the effect unless the bounce flag is
    // set, while passing the scale ceiling cuts the scale to the limit and lets the effect live.
    // Bouncing flips the sign of the step after the cut: 0.95 + 0.1 is held at 1 and the step
    // becomes -0.1.
    const Case cases[] = {
        {"fade-in passes the ceiling", 0, 0.95f, 0.1f, 1, 1, 0, 0, 10000, 1, 0.1f, 1, 0, true},
        {"fade-in bounces", EFFECT_FLAG_BOUNCE_ALPHA, 0.95f, 0.1f, 1, 1, 0, 0, 10000, 1, -0.1f, 1, 0, false},
        {"alpha reaches zero", 0, 0.05f, -0.05f, 1, 1, 0, 0, 10000, 0, -0.05f, 1, 0, true},
        {"scale under the floor", 0, 1, 0, 1, 0.1f, -0.2f, 0, 10000, 1, 0, 0, -0.2f, true},
        {"scale over the ceiling", 0, 1, 0, 1, 2, 0.5f, 0, 2.2f, 1, 0, 2.2f, 0.5f, false},
        {"scale bounces", EFFECT_FLAG_BOUNCE_SCALE, 1, 0, 1, 2, 0.5f, 0, 2.2f, 1, 0, 2.2f, -0.5f, false},
        {"alpha held under a low ceiling", EFFECT_FLAG_BOUNCE_ALPHA, 0.4f, 0.2f, 0.5f, 1, 0, 0, 10000, 0.5f, -0.2f, 1,
         0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EffectsManager manager;
        Effect* e = manager.AllocEffect(TYPE_CUSTOM_STILL);
        e->mFlags = c.flags;
        e->mAlpha = c.alpha;
        e->mDAlpha = c.dAlpha;
        e->mMaxAlpha = c.maxAlpha;
        e->mScale = c.scale;
        e->mDScale = c.dScale;
        e->mMinScale = c.minScale;
        e->mMaxScale = c.maxScale;
        e->mRefCount = 1;
        manager.AddEffect(e);
        manager.Update();
        // Some wanted values are 0, where the relative tolerance of EXPECT_FLOAT_EQ allows next to
        // nothing, so alpha and scale are compared with an absolute one.
        EXPECT_NEAR(e->mAlpha, c.wantAlpha, 1e-6);
        EXPECT_FLOAT_EQ(e->mDAlpha, c.wantDAlpha);
        EXPECT_NEAR(e->mScale, c.wantScale, 1e-6);
        EXPECT_FLOAT_EQ(e->mDScale, c.wantDScale);
        EXPECT_EQ(e->mDeleteMe, c.wantFinished);
        e->mRefCount = 0;
    }
}

// A tick takes 0.01 off the delay: 0.015, 0.005, then 0 rather than a negative rest. The tick that
// uses up the delay still holds alpha and scale, so the third is the first to fade and grow.
// Motion runs on all three, which makes x 3.
TEST(EffectsManager, DelayHoldsAlphaAndScaleButNotMotion) {
    EffectsManager manager;
    Effect* e = manager.AllocEffect(TYPE_CUSTOM_STILL);
    e->mFlags = EFFECT_FLAG_DELAY;
    e->mDelay = 0.015f;
    e->mDX = 1;
    e->mDAlpha = -0.25f;
    e->mDScale = 0.5f;
    manager.AddEffect(e);
    manager.Update();
    EXPECT_NEAR(e->mDelay, 0.005f, 1e-6);
    EXPECT_FLOAT_EQ(e->mAlpha, 1);
    EXPECT_FLOAT_EQ(e->mX, 1);
    manager.Update();
    EXPECT_EQ(e->mDelay, 0.0f);
    EXPECT_FLOAT_EQ(e->mAlpha, 1);
    manager.Update();
    EXPECT_FLOAT_EQ(e->mAlpha, 0.75f);
    EXPECT_FLOAT_EQ(e->mScale, 1.5f);
    EXPECT_FLOAT_EQ(e->mX, 3);
}

TEST(EffectsManager, EndedCurveFinishesTheEffect) {
    EffectsManager manager;
    Effect* e = manager.AllocEffect(TYPE_CUSTOM_STILL);
    // With the fade off, the curve is what ends the effect.
    e->mDAlpha = 0;
    e->mCurve1.SetCurve("b+0,1,0.5,1,#.<_         ~~Vf2");
    manager.AddEffect(e);
    // The curve ends when its in-value steps past 1, on the third step.
    manager.Update();
    manager.Update();
    ASSERT_EQ(manager.mEffectMap.size(), 1u);
    manager.Update();
    // The effect has been deleted by now, so the map is checked and the pointer is not touched
    // again.
    EXPECT_TRUE(manager.mEffectMap.empty());
}

TEST(EffectsManager, HeldFinishedEffectStaysUndrawnUntilLetGo) {
    Log log;
    EffectsManager manager;
    LoggingEffect* held = Add(manager, TYPE_CUSTOM_STILL, "held", &log);
    // This replaces the zero fade set by Add: 0.01 - 0.02 is below zero, so the effect finishes on
    // its first tick.
    held->mAlpha = 0.01f;
    held->mDAlpha = -0.02f;
    held->mRefCount = 1;

    manager.Update();
    manager.Update();
    ASSERT_EQ(manager.mEffectMap.size(), 1u);
    EXPECT_TRUE(held->mDeleteMe);
    // A finished effect that is still held goes on being updated, so the second tick logs as well.
    EXPECT_EQ(Filter(log, "update").size(), 2u);

    Graphics g(nullptr);
    manager.Draw(&g);
    EXPECT_TRUE(Filter(log, "draw").empty());

    held->mRefCount = 0;
    // Dropping the count deletes nothing by itself; the next update finds the effect finished and
    // unheld and removes it.
    manager.Update();
    EXPECT_TRUE(manager.mEffectMap.empty());
    EXPECT_EQ(log.back(), "delete held");
}

TEST(EffectsManager, FreePieceEffectsTakesHeldAndUnheldOfThatPiece) {
    Log log;
    EffectsManager manager;
    Add(manager, TYPE_CUSTOM, "a7", &log)->mPieceId = 7;
    LoggingEffect* held = Add(manager, TYPE_LIGHT, "b7", &log);
    held->mPieceId = 7;
    held->mRefCount = 2;
    Add(manager, TYPE_CUSTOM, "c8", &log)->mPieceId = 8;
    Add(manager, TYPE_CUSTOM, "free", &log);

    // Removal is immediate, with no update in between, and a reference count of 2 does not prevent
    // it. A holder's pointer is dead after this call.
    manager.FreePieceEffects(7);
    EXPECT_EQ(Filter(log, "delete"), (std::vector<std::string>{"delete a7", "delete b7"}));
    ASSERT_EQ(manager.mEffectMap.size(), 2u);

    manager.Clear();
    EXPECT_TRUE(manager.mEffectMap.empty());
    // The log was not cleared, so the four lines are the two from the piece and the two from
    // Clear.
    EXPECT_EQ(Filter(log, "delete").size(), 4u);
}

TEST(EffectsManager, FullPauseStopsEverythingAlmostFullDoesNot) {
    FakeEffectsBoard board;
    EffectsManager manager(&board);
    Effect* e = manager.AllocEffect(TYPE_CUSTOM_STILL);
    e->mDX = 1;
    manager.AddEffect(e);
    manager.AddShockwave(0, 0, 1);
    // Just a fade of exactly 1 stops the manager. The tick count, the motion and the shockwave's
    // progress stand still together, and at 0.99 they all run again.
    board.mPauseFade = 1;
    for (int i = 0; i < 3; ++i)
        manager.Update();
    EXPECT_EQ(manager.mUpdateCnt, 0);
    EXPECT_EQ(e->mX, 0);
    EXPECT_EQ(manager.mShockwaves.front().mProgress.GetInValue(), 0);

    board.mPauseFade = 0.99f;
    manager.Update();
    EXPECT_EQ(manager.mUpdateCnt, 1);
    EXPECT_EQ(e->mX, 1);
    EXPECT_GT(manager.mShockwaves.front().mProgress.GetInValue(), 0);
}

TEST(EffectsManager, BoundEffectsDrawAtTheirPieceAndSkipUnknownPieces) {
    Log log;
    FakeEffectsBoard board;
    EffectsManager manager(&board);
    // The manager under test is also the board's post effects manager, the set-up in which the HUD
    // slide shows up in the drawn x.
    board.mPost = &manager;
    board.mHudSlide = 30;
    board.mPieces[5] = {100, 200, 1};
    board.mPieces[6] = {0, 0, 0};

    LoggingEffect* bound = Add(manager, TYPE_CUSTOM_STILL, "bound", &log);
    bound->mPieceId = 5;
    bound->mX = 10;
    bound->mY = 20;
    Add(manager, TYPE_CUSTOM_STILL, "unknown", &log)->mPieceId = 9;
    Add(manager, TYPE_CUSTOM, "custom-unknown", &log)->mPieceId = 9;
    Add(manager, TYPE_CUSTOM, "custom-hidden", &log)->mPieceId = 6;
    Add(manager, TYPE_CUSTOM_STILL, "hidden", &log)->mPieceId = 6;

    Graphics g(nullptr);
    manager.Draw(&g);
    // An unknown piece hides ordinary effects but not the custom type, which places itself. A
    // known piece with alpha 0 hides both kinds.
    EXPECT_EQ(Filter(log, "draw"), (std::vector<std::string>{"draw custom-unknown", "draw bound"}));
    // Piece, own offset and HUD slide add up: 100 + 10 + 30 = 140. The slide does not touch y: 200
    // + 20 = 220.
    EXPECT_FLOAT_EQ(bound->mDrawnX, 140);
    EXPECT_FLOAT_EQ(bound->mDrawnY, 220);
    // The sum is in place during Draw and the offset is put back afterwards; otherwise the effect
    // would drift further with each frame.
    EXPECT_FLOAT_EQ(bound->mX, 10);
    EXPECT_FLOAT_EQ(bound->mY, 20);

    // Unknown pieces keep their effects moving.
    manager.Update();
    EXPECT_EQ(Filter(log, "update").size(), 5u);

    // Without a board only unbound and self-placing effects are drawn.
    log.clear();
    EffectsManager loose;
    Add(loose, TYPE_CUSTOM_STILL, "bound", &log)->mPieceId = 5;
    Add(loose, TYPE_CUSTOM, "custom", &log)->mPieceId = 5;
    Add(loose, TYPE_CUSTOM_STILL, "free", &log);
    loose.Draw(&g);
    EXPECT_EQ(Filter(log, "draw"), (std::vector<std::string>{"draw custom", "draw free"}));
}

TEST(EffectsManager, NothingDrawnAfterTheGameOverSlideOrAtZeroAlpha) {
    Log log;
    FakeEffectsBoard board;
    EffectsManager manager(&board);
    Add(manager, TYPE_CUSTOM, "a", &log);
    Graphics g(nullptr);
    board.mSlideDone = true;
    manager.Draw(&g);
    board.mSlideDone = false;
    manager.mAlpha = 0;
    manager.Draw(&g);
    EXPECT_TRUE(Filter(log, "draw").empty());
    // Drawing once more shows that the effect was there throughout and that the two empty passes
    // came from the slide and the alpha.
    manager.mAlpha = 1;
    manager.Draw(&g);
    EXPECT_EQ(Filter(log, "draw").size(), 1u);
}

// Each effect is dimmed once by the pause fade; later effects of the same
// frame are not dimmed further. The custom type dims itself.
TEST(EffectsManager, PauseFadeDimsEachEffectOnce) {
    Log log;
    FakeEffectsBoard board;
    EffectsManager manager(&board);
    manager.mAlpha = 0.8f;
    board.mPauseFade = 0.5f;
    LoggingEffect* first = Add(manager, TYPE_CUSTOM_STILL, "first", &log);
    LoggingEffect* second = Add(manager, TYPE_CUSTOM_STILL, "second", &log);
    LoggingEffect* custom = Add(manager, TYPE_CUSTOM, "custom", &log);
    Graphics g(nullptr);
    manager.Draw(&g);
    // Half a fade leaves 0.8 * (1 - 0.5) = 0.4. If the dimming built up, the second effect would
    // see 0.2.
    EXPECT_FLOAT_EQ(first->mDrawnManagerAlpha, 0.4f);
    EXPECT_FLOAT_EQ(second->mDrawnManagerAlpha, 0.4f);
    EXPECT_FLOAT_EQ(custom->mDrawnManagerAlpha, 0.8f);
    // The manager's own alpha is back at its value after the pass, so the next frame starts from
    // 0.8 again.
    EXPECT_FLOAT_EQ(manager.mAlpha, 0.8f);
}

TEST(EffectsManager, OverlayEffectsDrawOnlyInTheOverlayPass) {
    Log log;
    EffectsManager manager;
    Add(manager, TYPE_CUSTOM, "normal", &log);
    // Both effects share a type, so the flag alone decides which pass draws them.
    Add(manager, TYPE_CUSTOM, "overlay", &log)->mOverlay = true;
    Graphics g(nullptr);
    manager.Draw(&g);
    EXPECT_EQ(Filter(log, "draw"), (std::vector<std::string>{"draw normal"}));
    log.clear();
    manager.DrawOverlay(&g);
    EXPECT_EQ(Filter(log, "draw"), (std::vector<std::string>{"draw overlay"}));
}

TEST(EffectsManager, DestructorDeletesWhatIsLeft) {
    Log log;
    {
        // The inner block ends the manager's life before the log is read. The reference count of 1
        // does not keep the effect alive past its manager.
        EffectsManager manager;
        Add(manager, TYPE_CUSTOM, "left", &log)->mRefCount = 1;
    }
    EXPECT_EQ(Filter(log, "delete"), (std::vector<std::string>{"delete left"}));
}

} // namespace
} // namespace Gliv
