// What the type codes do: the constructor's set-up and the per-tick rules,
// as a table of (type, start fields) -> (fields after n ticks).

#include "foundation/StringUtils.h"
#include "framework/GlivAppBase.h"
#include "game/effects/Effect.h"
#include "game/effects/EffectTypes.h"
#include "game/effects/EffectsManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace Gliv {
namespace {

// No application runs here: the art scale is 1 and 3D is off.
TEST(EffectTypes, ConstructorSetUpOfTheFixedTypes) {
    // The members are filled by position from the rows below, so their order has to match the
    // columns. A Case is one type code with the values its constructor should leave, before any
    // tick has run.
    struct Case {
        int type;
        float gravity, alpha, dAlpha, scale, dScale;
        int stepInterval;
    };
    const Case cases[] = {
        {TYPE_SPRITE, 0, 1, -0.01f, 1, 0, 1},
        {TYPE_FIRE_SPARK, 0, 1, -0.01f, 0.75f, 0.005f, 1},
        {TYPE_FIRE_SPARK_SOLID, 0, 1, -0.01f, 0.75f, 0.005f, 1},
        {TYPE_FIRE_PUFF, 0, 0.01f, 0.02f, 0.75f, 0.005f, 1},
        {TYPE_FIRE_PUFF_SOLID, 0, 0.01f, 0.02f, 0.75f, 0.005f, 1},
        {TYPE_SMOKE, -0.005f, 0.5f, -0.005f, 1, 0, 1},
        {TYPE_DRIP, 0.05f, 1, 0, 1, 0, 1},
        {TYPE_STEAM_SOURCE, -0.005f, 0.85f, 0, 1, 0, 1},
        {TYPE_FRUIT_SPARK, 0.005f, 1, -0.005f, 0.2f, 0, 1},
        {TYPE_GEM_SHARD, 0, 1, -0.01f, 1, 0, 0},
        {TYPE_STEAM, -0.005f, 0.85f, 0, 1, 0, 1},
        {TYPE_TWINKLE, 0.01f, 1, 0, 0.5f, -0.005f, 1},
        {TYPE_LIGHT, 0, 1, -0.01f, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        Effect e(c.type);
        EXPECT_FLOAT_EQ(e.mGravity, c.gravity);
        EXPECT_FLOAT_EQ(e.mAlpha, c.alpha);
        // A gem shard's fade is drawn at random, so the -0.01 in its row is not compared.
        // RandomSetUpStaysInItsRanges holds it between -0.015 and -0.005 instead.
        if (c.type != TYPE_GEM_SHARD) {
            EXPECT_FLOAT_EQ(e.mDAlpha, c.dAlpha);
        }
        EXPECT_FLOAT_EQ(e.mScale, c.scale);
        EXPECT_FLOAT_EQ(e.mDScale, c.dScale);
        EXPECT_EQ(e.mStepInterval, c.stepInterval);
        EXPECT_FALSE(e.mDeleteMe);
        EXPECT_EQ(e.mRefCount, 0);
        EXPECT_FALSE(e.mOwnsImage);
    }
    Effect steam(TYPE_STEAM);
    // These slots feed the steam rule. The steam cases of RulesPerTick show 0.95 as the drag on a
    // fast puff's velocity and -0.02 as the fade a slow puff takes on.
    EXPECT_FLOAT_EQ(steam.mValue[0], 0.5f);
    EXPECT_FLOAT_EQ(steam.mValue[1], -0.02f);
    EXPECT_FLOAT_EQ(steam.mValue[2], 0.95f);
    EXPECT_TRUE(Effect(TYPE_TWINKLE).mAdditive);
}

// The fixed seed makes a failure repeatable, and 200 rounds give the random draws room to reach
// the edges of their ranges. LT marks an end that must not be reached, LE one that may be.
TEST(EffectTypes, RandomSetUpStaysInItsRanges) {
    SeedRandom(12345);
    for (int i = 0; i < 200; ++i) {
        Effect fire(TYPE_FIRE_SPARK);
        EXPECT_EQ(fire.mColor.mRed, 255);
        EXPECT_GE(fire.mColor.mGreen, 64);
        EXPECT_LT(fire.mColor.mGreen, 128);
        EXPECT_GE(fire.mColor.mBlue, 30);
        EXPECT_LT(fire.mColor.mBlue, 62);
        // The bound is pi rounded up, so an angle of exactly pi in float still passes.
        EXPECT_LE(std::abs(fire.mAngle), 3.1416f);

        Effect shard(TYPE_GEM_SHARD);
        EXPECT_GE(shard.mFrame, 0);
        EXPECT_LT(shard.mFrame, 40);
        EXPECT_LE(shard.mDAlpha, -0.005f);
        EXPECT_GE(shard.mDAlpha, -0.015f);
        EXPECT_FLOAT_EQ(shard.mFriction, 1);

        Effect flying(TYPE_FLYING_SHARD);
        // Negative y speed is upwards, against the positive gravity checked below. Zero is
        // allowed, so a shard may start with no lift.
        EXPECT_LE(flying.mDY, 0);
        EXPECT_GE(flying.mScale, 0.5f);
        EXPECT_LE(flying.mScale, 0.7f);
        EXPECT_LE(flying.mDScale, 0);
        EXPECT_FLOAT_EQ(flying.mGravity, 0.15f);

        Effect sparkle(TYPE_SPARKLE);
        EXPECT_GE(sparkle.mStepInterval, 3);
        EXPECT_LE(sparkle.mStepInterval, 6);
        EXPECT_GE(sparkle.mDX, -1);
        EXPECT_LT(sparkle.mDX, 1);
        EXPECT_GE(sparkle.mDY, 0);
        EXPECT_LT(sparkle.mDY, 5);
    }
}

// Each call reseeds before it constructs anything, so the two calls may run in either order. The
// shard is built after the flying shard and takes its values from further along the sequence, so a
// change in how many numbers the first constructor draws also shows in the second. The floats are
// compared exactly.
TEST(EffectTypes, SeededSetUpRepeats) {
    auto make = [] {
        SeedRandom(77);
        Effect a(TYPE_FLYING_SHARD);
        Effect b(TYPE_GEM_SHARD);
        return std::vector<float>{a.mDX, a.mDY, a.mAngle, a.mScale, static_cast<float>(b.mFrame), b.mDAlpha,
                                  static_cast<float>(b.mShardSeed)};
    };
    EXPECT_EQ(make(), make());
}

// One row of the rule table. A null setUp leaves the effect as constructed and a null check tests
// nothing beyond wantAlive, which is compared with the negated mDeleteMe after the given number of
// manager updates.
struct RuleCase {
    const char* name;
    int type;
    std::function<void(Effect&)> setUp;
    int ticks;
    bool wantAlive;
    std::function<void(const Effect&)> check;
};

void RunRuleCase(const RuleCase& c) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh manager, so the tick count starts at zero and no effect of an earlier
    // case is in the walk. There is no board, so nothing can pause it.
    EffectsManager manager;
    Effect* e = manager.AllocEffect(c.type);
    if (c.setUp)
        c.setUp(*e);
    // Held, so the end state can be read after the effect has finished.
    e->mRefCount = 1;
    // From here the manager owns the effect. The set-up has already run, so the first tick sees
    // the changed fields.
    manager.AddEffect(e);
    for (int i = 0; i < c.ticks; ++i)
        manager.Update();
    EXPECT_EQ(!e->mDeleteMe, c.wantAlive);
    if (c.check)
        c.check(*e);
    // The hold ends once the last field has been read; the manager goes out of scope right after
    // and deletes the effect.
    e->mRefCount = 0;
}

TEST(EffectTypes, RulesPerTick) {
    // Fields that matter to a case but are random at construction are set by hand, such as the
    // spark's angle, because nothing is reseeded here. Steps fall on multiples of the interval: a
    // sparkle at interval 3 has cel 41 / 3 = 13 after 41 ticks and reaches cel 14, its end, on
    // tick 42. The sprite at interval 2 has one multiple within 3 ticks, so it turns by 1 once.
    const RuleCase cases[] = {
        {"puff alive on its 24th tick", TYPE_FIRE_PUFF, nullptr, 24, true,
         [](const Effect& e) {
             // The puff gains 0.04 a tick, twice its mDAlpha of 0.02: 0.01 + 24 * 0.04 = 0.97. The
             // next tick would give 1.01, which is cut to 1 and ends the puff.
             EXPECT_NEAR(e.mAlpha, 0.97f, 1e-4);
             EXPECT_EQ(e.mFrame, 11);
         }},
        {"puff ends on its 25th tick", TYPE_FIRE_PUFF, nullptr, 25, false,
         [](const Effect& e) { EXPECT_FLOAT_EQ(e.mAlpha, 1); }},
        {"solid puff runs the same course", TYPE_FIRE_PUFF_SOLID, nullptr, 25, false,
         [](const Effect& e) { EXPECT_FLOAT_EQ(e.mAlpha, 1); }},
        {"spark grows twice per tick and turns", TYPE_FIRE_SPARK, [](Effect& e) { e.mAngle = 0; }, 2, true,
         [](const Effect& e) {
             // Scale grows by twice mDScale a tick, 0.75 + 2 * 2 * 0.005 = 0.77, while alpha falls
             // by mDAlpha just once a tick, 1 - 2 * 0.01 = 0.98.
             EXPECT_NEAR(e.mScale, 0.77f, 1e-6);
             EXPECT_NEAR(e.mAngle, 0.02f, 1e-6);
             EXPECT_NEAR(e.mAlpha, 0.98f, 1e-6);
         }},
        {"blue spark swells and fades faster", TYPE_FIRE_SPARK_SOLID, [](Effect& e) { e.mColor = Color(0, 0, 255); },
         1, true,
         [](const Effect& e) {
             // One tick adds 0.03 to the scale and takes 0.02 from alpha, against 0.01 and 0.01
             // for the plain spark above.
             EXPECT_NEAR(e.mScale, 0.78f, 1e-6);
             EXPECT_NEAR(e.mAlpha, 0.98f, 1e-6);
         }},
        {"pop grows and fades", TYPE_POP, nullptr, 1, true,
         [](const Effect& e) {
             EXPECT_FLOAT_EQ(e.mScale, 1.8f);
             EXPECT_NEAR(e.mAlpha, 0.97f, 1e-6);
         }},
        {"smoke loses sideways speed", TYPE_SMOKE, [](Effect& e) { e.mDX = 2; }, 1, true,
         [](const Effect& e) {
             // The move uses the full speed of 2 and the slowing comes after it, so x is 2 and not
             // 1.9.
             EXPECT_FLOAT_EQ(e.mX, 2);
             EXPECT_FLOAT_EQ(e.mDX, 1.9f);
         }},
        {"drip turns along its velocity", TYPE_DRIP, [](Effect& e) { e.mDX = 1; }, 1, true,
         [](const Effect& e) { EXPECT_FLOAT_EQ(e.mAngle, std::atan2(1.0f, 0.05f)); }},
        {"drip ends below zero scale", TYPE_DRIP, [](Effect& e) { e.mScale = 0.005f, e.mDScale = -0.01f; }, 1, false,
         [](const Effect& e) { EXPECT_EQ(e.mAlpha, 0); }},
        {"steam source below 0.1 ends", TYPE_STEAM_SOURCE, [](Effect& e) { e.mScale = 0.05f; }, 1, false, nullptr},
        {"fruit spark falls twice as fast and caps its scale", TYPE_FRUIT_SPARK,
         [](Effect& e) { e.mDX = 0, e.mDY = 0, e.mScale = 0.48f; }, 1, true,
         [](const Effect& e) {
             // Gravity is 0.005, so 0.01 after one tick means it was added twice. The constructor
             // leaves mDScale at 0, so the growth from 0.48 up to the cap of 0.5 comes from the
             // type's own rule.
             EXPECT_FLOAT_EQ(e.mDY, 0.01f);
             EXPECT_FLOAT_EQ(e.mScale, 0.5f);
         }},
        {"shard slows, turns and tumbles", TYPE_GEM_SHARD,
         [](Effect& e) {
             e.mDX = 4, e.mFriction = 0.5f, e.mDAngle = 0.1f, e.mAngle = 0;
             // Slots 0 and 1 are running values, slots 2 and 3 what is added to them each tick: 1
             // + 2 * 0.25 = 1.5 and 2 + 2 * 0.5 = 3.
             e.mValue[0] = 1, e.mValue[1] = 2, e.mValue[2] = 0.25f, e.mValue[3] = 0.5f;
         },
         2, true,
         [](const Effect& e) {
             // Friction acts after the move: x goes 4, then 4 + 2 = 6, while the speed halves from
             // 4 to 2 to 1.
             EXPECT_FLOAT_EQ(e.mX, 6);
             EXPECT_FLOAT_EQ(e.mDX, 1);
             EXPECT_FLOAT_EQ(e.mAngle, 0.2f);
             EXPECT_FLOAT_EQ(e.mValue[0], 1.5f);
             EXPECT_FLOAT_EQ(e.mValue[1], 3);
         }},
        {"sparkle at step 3 lives through count 41", TYPE_SPARKLE,
         [](Effect& e) { e.mStepInterval = 3, e.mFrame = 0; }, 41, true,
         [](const Effect& e) { EXPECT_EQ(e.mFrame, 13); }},
        {"sparkle at step 3 ends at cel 14 on count 42", TYPE_SPARKLE,
         [](Effect& e) { e.mStepInterval = 3, e.mFrame = 0; }, 42, false,
         [](const Effect& e) { EXPECT_EQ(e.mFrame, 14); }},
        {"fast steam keeps rising", TYPE_STEAM, [](Effect& e) { e.mDX = 1, e.mDAngle = 0; }, 1, true,
         [](const Effect& e) {
             // Drag applies to both axes after gravity has joined, hence -0.005 * 0.95 for y. The
             // fade stays at 0 as long as the puff is fast.
             EXPECT_FLOAT_EQ(e.mDX, 0.95f);
             EXPECT_FLOAT_EQ(e.mDY, -0.005f * 0.95f);
             EXPECT_EQ(e.mDAlpha, 0);
         }},
        {"slow steam starts to fade", TYPE_STEAM, [](Effect& e) { e.mDX = 0.1f, e.mDScale = 0.01f; }, 1, true,
         [](const Effect& e) {
             // At a speed of 0.1 there is no drag on y, and the fade is switched on. Scale grows
             // by twice mDScale, from 1 to 1.02.
             EXPECT_FLOAT_EQ(e.mDY, -0.005f);
             EXPECT_FLOAT_EQ(e.mDAlpha, -0.02f);
             EXPECT_FLOAT_EQ(e.mScale, 1.02f);
         }},
        {"light follows its scale and alpha", TYPE_LIGHT,
         [](Effect& e) { e.mFlags = EFFECT_FLAG_BOUNCE_ALPHA, e.mAlpha = 0, e.mDAlpha = 0.1f, e.mScale = 140; }, 2,
         true,
         [](const Effect& e) {
             // Radius is taken from scale and intensity from alpha, so a light is animated through
             // the common fields: two ticks of 0.1 from 0 give 0.2.
             EXPECT_FLOAT_EQ(e.mLightRadius, 140);
             EXPECT_FLOAT_EQ(e.mLightIntensity, 0.2f);
         }},
        {"light swells, bounces back and ends at zero", TYPE_LIGHT,
         [](Effect& e) { e.mFlags = EFFECT_FLAG_BOUNCE_ALPHA, e.mAlpha = 0, e.mDAlpha = 0.25f; }, 9, false,
         [](const Effect& e) { EXPECT_LE(e.mAlpha, 0); }},
        {"falling cel at exactly 1300 lives", TYPE_FALLING_CEL,
         [](Effect& e) { e.mY = 1299.5f, e.mDY = 0.5f, e.mDAlpha = 0, e.mFriction = 1; }, 1, true, nullptr},
        {"falling cel past 1300 ends", TYPE_FALLING_CEL,
         [](Effect& e) { e.mY = 1299.5f, e.mDY = 0.5f, e.mDAlpha = 0, e.mFriction = 1; }, 2, false, nullptr},
        {"flash fades in, then out", TYPE_FLASH_IMAGE, [](Effect& e) { e.mAlpha = 0.95f, e.mDAlpha = 0.1f; }, 2, true,
         [](const Effect& e) {
             // The first tick reaches 1.05, is cut to 1 and swaps the fade for -0.01 rather than a
             // mirrored -0.1. The second tick then gives 0.99.
             EXPECT_FLOAT_EQ(e.mAlpha, 0.99f);
             EXPECT_FLOAT_EQ(e.mDAlpha, -0.01f);
         }},
        {"flare turns", TYPE_HYPERCUBE_FLARE, [](Effect& e) { e.mDAngle = 0.5f, e.mDAlpha = 0; }, 3, true,
         [](const Effect& e) { EXPECT_FLOAT_EQ(e.mAngle, 1.5f); }},
        {"sprite turns only on its steps", TYPE_SPRITE, [](Effect& e) { e.mDAngle = 1, e.mStepInterval = 2; }, 3,
         true, [](const Effect& e) { EXPECT_FLOAT_EQ(e.mAngle, 1); }},
        {"sprite cycles its hue", TYPE_SPRITE, [](Effect& e) { e.mCycleHue = true, e.mHue = 250; }, 1, true,
         [](const Effect& e) {
             // The hue wraps round instead of growing past its top, so 250 goes to 2. The wanted
             // colour is built from the wrapped hue with the same conversion function.
             EXPECT_EQ(e.mHue, 2);
             const Color want = Color::FromARGB(GlivAppBase::HSLToRGB(2, 255, 128));
             EXPECT_EQ(e.mColor.mRed, want.mRed);
             EXPECT_EQ(e.mColor.mGreen, want.mGreen);
             EXPECT_EQ(e.mColor.mBlue, want.mBlue);
             EXPECT_EQ(e.mColor.mAlpha, 255);
         }},
    };
    for (const RuleCase& c : cases)
        RunRuleCase(c);
}

TEST(EffectTypes, TwinkleFlickersBetweenTwoLevels) {
    EffectsManager manager;
    Effect* e = manager.AllocEffect(TYPE_TWINKLE);
    // The constructor's -0.005 a tick would shrink the twinkle from 0.5 to nothing well before 200
    // ticks. It is not held, so it would then be deleted and the loop would read a dead pointer.
    e->mDScale = 0;
    manager.AddEffect(e);
    bool sawFull = false;
    bool sawDim = false;
    for (int i = 0; i < 200; ++i) {
        manager.Update();
        // Exact comparison works because both levels have exact float values and are not reached
        // by adding up small steps.
        ASSERT_TRUE(e->mAlpha == 1.0f || e->mAlpha == 0.25f) << e->mAlpha;
        (e->mAlpha == 1.0f ? sawFull : sawDim) = true;
    }
    EXPECT_TRUE(sawFull);
    EXPECT_TRUE(sawDim);
}

// Spawned effects join the walk at once: puffs (type 14, after the source)
// are moved in the tick they are made, smoke (type 7, before the shard) is not.
TEST(EffectTypes, SpawnedEffectsJoinTheWalkWhenTheySortAfter) {
    EffectsManager manager;
    Effect* source = manager.AllocEffect(TYPE_STEAM_SOURCE);
    source->mX = 50;
    source->mY = 60;
    // With the source at rest, the puff's y speed checked below is gravity alone.
    source->mDY = 0;
    source->mScale = 0.5f;
    manager.AddEffect(source);

    manager.Update(); // count 1: odd, one puff
    ASSERT_EQ(manager.mEffectMap.count(TYPE_STEAM), 1u);
    Effect* puff = manager.mEffectMap.find(TYPE_STEAM)->second;
    EXPECT_FLOAT_EQ(puff->mScale, source->mScale);
    // Moved and ruled already: gravity once, too slow to keep rising.
    EXPECT_FLOAT_EQ(puff->mDY, -0.005f);
    EXPECT_FLOAT_EQ(puff->mDAlpha, -0.02f);
    EXPECT_FALSE(puff->mAdditive);
    manager.Update(); // count 2: even, none
    EXPECT_EQ(manager.mEffectMap.count(TYPE_STEAM), 1u);
    manager.Update();
    EXPECT_EQ(manager.mEffectMap.count(TYPE_STEAM), 2u);

    // A second manager brings its own tick count and an empty map, so the steam above cannot
    // affect the smoke checks.
    EffectsManager shards;
    Effect* shard = shards.AllocEffect(TYPE_FLYING_SHARD);
    shard->mX = 10;
    shard->mY = 20;
    shards.AddEffect(shard);
    shards.Update();
    ASSERT_EQ(shards.mEffectMap.count(TYPE_SMOKE), 1u);
    Effect* smoke = shards.mEffectMap.find(TYPE_SMOKE)->second;
    // The walk had already passed type 7, so the spawn values are untouched. The zero gravity was
    // set by the shard, as smoke is constructed with -0.005.
    EXPECT_FLOAT_EQ(smoke->mDY, -1);
    EXPECT_EQ(smoke->mGravity, 0);
    EXPECT_LE(smoke->mScale, 0.45f * shard->mScale + 1e-6f);
}

TEST(EffectTypes, FlyingShardEndsBelowItsSmallestScale) {
    EffectsManager manager;
    Effect* shard = manager.AllocEffect(TYPE_FLYING_SHARD);
    // One tick gives 0.021 - 0.005 = 0.016. That is still above zero, so it is the type's own
    // limit that ends the shard here.
    shard->mScale = 0.021f;
    shard->mDScale = -0.005f;
    shard->mRefCount = 1;
    manager.AddEffect(shard);
    manager.Update();
    EXPECT_TRUE(shard->mDeleteMe);
    shard->mRefCount = 0;
}

} // namespace
} // namespace Gliv
