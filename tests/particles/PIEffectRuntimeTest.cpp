/*
 * Drives the effect's timeline and checks what surrounds the single particle: the first step,
 * pre-roll and warm-up, seeding, switching instances on, lookups, the end tests, reset and the
 * live counts. One Update call normally runs one step, but pre-roll and warm-up run many inside a
 * single call. The tests tell these apart by comparing mUpdateCount, which counts calls, with
 * mSpawnCalls, which counts the emission passes of one particle type. ResetAnim rewinds the
 * timeline and asks for a new seed while the pools keep their memory.
 */
#include "ParticleTestSupport.h"

#include "foundation/StringUtils.h"

#include <gtest/gtest.h>

namespace Gliv {
namespace {

using namespace Testing;

TEST(PIEffectRuntimeTest, UpdateDoesNothingOnceAnErrorIsStored)
{
    PIEffect effect;
    SimpleScene scene(effect);
    scene.Finish();
    // The scene is complete and would emit, so the zeros below come from the stored error alone:
    // neither the timeline, the update count nor the spawning may move.
    effect.Fail("Unable to load image: a.png");
    RunUpdates(effect, 3);
    EXPECT_EQ(effect.mFrame, 0.0f);
    EXPECT_EQ(effect.mUpdateCount, 0);
    EXPECT_EQ(scene.Instance().mParticleDefInstances[0].mSpawnCalls, 0);
}

TEST(PIEffectRuntimeTest, FirstUpdateMovesATenThousandthThenFrameRateTimesSpeed)
{
    // The first move ignores the speed. The second is 30 x speed / 100, which is 0.3, 0.6 and 0.15
    // frames for the three speeds.
    for (float speed : {1.0f, 2.0f, 0.5f}) {
        PIEffect effect;
        SimpleScene scene(effect);
        scene.Finish();
        effect.mSpeed = speed;
        effect.Update();
        EXPECT_FLOAT_EQ(effect.mFrame, 0.0001f);
        effect.Update();
        EXPECT_FLOAT_EQ(effect.mFrame, 0.0001f + 30.0f * speed / 100.0f) << "speed " << speed;
        EXPECT_EQ(effect.mUpdateCount, 2);
    }
}

TEST(PIEffectRuntimeTest, FirstUpdatePreRollsToTheStartFrame)
{
    PIEffect effect;
    SimpleScene scene(effect);
    scene.Finish();
    // The timeline must reach frame 30 inside the first call. That takes 101 steps yet counts as
    // one update, and the next call is back to a single step. The loose tolerance on the frame
    // allows for the rounding of a hundred float additions.
    effect.mStartFrame = 30;
    effect.Update();
    // One step of 0.0001, then 100 steps of 0.3 frames.
    EXPECT_NEAR(effect.mFrame, 30.0001f, 1e-3f);
    EXPECT_EQ(effect.mUpdateCount, 1);
    EXPECT_EQ(scene.Instance().mParticleDefInstances[0].mSpawnCalls, 101);
    effect.Update();
    EXPECT_EQ(scene.Instance().mParticleDefInstances[0].mSpawnCalls, 102);
}

TEST(PIEffectRuntimeTest, PreRollEndsWhenTheTimelineCannotAdvance)
{
    struct Case {
        int frameRate;
        float speed;
    };
    // In each case the frame stands still or runs backwards, so a pre-roll that simply looped
    // until frame 100 would never return and the test would hang rather than fail.
    for (const Case& c : {Case{0, 1.0f}, Case{-30, 1.0f}, Case{30, 0.0f}, Case{30, -1.0f}}) {
        PIEffect effect;
        SimpleScene scene(effect);
        scene.mInstanceDef->mWarmUpFrames = 50;
        scene.Finish();
        effect.mFrameRate = c.frameRate;
        effect.mSpeed = c.speed;
        effect.mStartFrame = 100;
        RunUpdates(effect, 3);
        EXPECT_EQ(effect.mUpdateCount, 3);
        EXPECT_LT(effect.mFrame, 100.0f) << c.frameRate << " " << c.speed;
        // Warm-up passes need an advancing timeline too.
        EXPECT_LE(scene.Instance().mParticleDefInstances[0].mSpawnCalls, 6);
    }
}

TEST(PIEffectRuntimeTest, ReseedsFromTheSeedListAfterARestart)
{
    PIEffect seeded;
    SimpleScene seededScene(seeded);
    seededScene.Finish();
    // A list of one seed leaves no choice, so the run can be compared with a reference seeded with
    // 7 by hand.
    seeded.mSeeds = {7};
    PIEffect reference;
    SimpleScene referenceScene(reference);
    referenceScene.Finish();

    for (int round = 0; round < 2; ++round) {
        // The order matters: ResetAnim asks for a new seed, so the flag must be cleared after it,
        // or the first update would replace the 7.
        reference.ResetAnim();
        reference.mRandom.Seed(7);
        reference.mReseedPending = false;
        RunUpdates(seeded, 40);
        RunUpdates(reference, 40);
        // Equal generator states after 40 updates mean that both effects took the same draws from
        // the same seed. The second round shows that the restart went back to the start of the
        // sequence.
        EXPECT_EQ(seeded.mRandom.GetState(), reference.mRandom.GetState()) << "round " << round;
        seeded.ResetAnim();
    }
}

TEST(PIEffectRuntimeTest, WithoutSeedsTheGlobalGeneratorPicksTheSeed)
{
    SeedRandom(99);
    const unsigned expectedSeed = static_cast<unsigned>(Rand());
    // The first seeding is only a look ahead at what Rand will return. Seeding again rewinds the
    // generator, so the effect receives that same number.
    SeedRandom(99);
    PIEffect effect;
    effect.Update();
    MersenneTwister expected(expectedSeed);
    // The effect has no layers and so draws nothing during its update; its next number is
    // therefore the first one of the seeded sequence.
    EXPECT_EQ(effect.mRandom.Next(), expected.Next());
}

TEST(PIEffectRuntimeTest, AnInstanceIsOnAboveAnActiveValueOf0_99)
{
    // The comparison is strict: exactly 0.99 leaves the instance off.
    for (float value : {0.99f, 0.991f}) {
        PIEffect effect;
        SimpleScene scene(effect);
        scene.mInstanceDef->mValues[EmitterInstanceValue_Active] = Constant(value);
        scene.Finish();
        effect.Update();
        EXPECT_EQ(scene.Instance().mWasActive, value > 0.99f) << value;
    }
}

TEST(PIEffectRuntimeTest, SwitchingOnRunsTheWarmUpPassesAtOnce)
{
    struct Case {
        int warmUp;
        float speed;
        int expectedCalls;
    };
    // 1 + trunc(warmUp x (100 / speed) / 30).
    for (const Case& c : {Case{30, 1.0f, 101}, Case{0, 1.0f, 1}, Case{3, 2.0f, 6}, Case{-5, 1.0f, 1}}) {
        PIEffect effect;
        SimpleScene scene(effect);
        scene.mInstanceDef->mWarmUpFrames = c.warmUp;
        scene.Finish();
        effect.mSpeed = c.speed;
        effect.Update();
        EXPECT_EQ(scene.Instance().mParticleDefInstances[0].mSpawnCalls, c.expectedCalls) << c.warmUp;
        effect.Update();
        EXPECT_EQ(scene.Instance().mParticleDefInstances[0].mSpawnCalls, c.expectedCalls + 1) << c.warmUp;
    }
}

TEST(PIEffectRuntimeTest, IsActiveUntilNothingIsToComeOrAlive)
{
    PIEffect effect;
    SimpleScene scene(effect);
    // On until frame 3, then off.
    scene.mInstanceDef->mValues[EmitterInstanceValue_Active] = Keys({{0, 1}, {3, 0}});
    scene.Finish();
    // Nothing is alive before the first update, so the effect counts as active only because its
    // instance is still going to switch on.
    EXPECT_TRUE(effect.IsActive());
    effect.Update();
    EXPECT_TRUE(effect.IsActive());
    // The timeline is now at about frame 6, past the key at 3 that switches the instance off and
    // takes its particles with it. With no later key nothing can follow.
    RunUpdates(effect, 20);
    EXPECT_GT(effect.mFrame, 3.0f);
    EXPECT_FALSE(effect.IsActive());
    EXPECT_EQ(scene.Instance().mParticles.mCount, 0);

    PIEffect hidden;
    SimpleScene hiddenScene(hidden);
    hiddenScene.Finish();
    // A hidden layer does not keep the effect active, even though its instance has yet to emit.
    hidden.mLayers[0].SetVisible(false);
    EXPECT_FALSE(hidden.IsActive());
}

TEST(PIEffectRuntimeTest, LayersAndEmittersAreFoundByIndexOrNameIgnoringCase)
{
    PIEffect empty;
    EXPECT_EQ(empty.GetLayer(""), nullptr);
    EXPECT_EQ(empty.GetLayer(0), nullptr);

    PIEffect effect;
    SceneBuilder builder(effect);
    builder.AddEmitterType();
    builder.AddLayer();
    builder.AddLayer().mName = "Glow";
    builder.AddLayer();
    builder.AddInstance(effect.mDef->mLayerDefs[1], 0).mName = "Left";
    builder.AddInstance(effect.mDef->mLayerDefs[1], 0).mName = "Right";
    builder.Finish();

    // An empty name means the first entry, or null when there is none. Other names must match in
    // full apart from case, so the prefix \"Glo\" finds nothing, and an index outside the list
    // gives null.
    EXPECT_EQ(effect.GetLayer(""), &effect.mLayers[0]);
    EXPECT_EQ(effect.GetLayer("gLOW"), &effect.mLayers[1]);
    EXPECT_EQ(effect.GetLayer("Glo"), nullptr);
    EXPECT_EQ(effect.GetLayer(2), &effect.mLayers[2]);
    EXPECT_EQ(effect.GetLayer(5), nullptr);
    EXPECT_EQ(effect.GetLayer(-1), nullptr);

    PILayer* glow = effect.GetLayer("glow");
    EXPECT_EQ(glow->GetEmitter(""), &glow->mEmitterInstances[0]);
    EXPECT_EQ(glow->GetEmitter("RIGHT"), &glow->mEmitterInstances[1]);
    EXPECT_EQ(glow->GetEmitter("Up"), nullptr);
    EXPECT_EQ(glow->GetEmitter(1), &glow->mEmitterInstances[1]);
    EXPECT_EQ(glow->GetEmitter(2), nullptr);
    EXPECT_EQ(effect.GetLayer(0)->GetEmitter(""), nullptr);
}

TEST(PIEffectRuntimeTest, IsDoneFromTheEndFrameOn)
{
    PIEffect effect;
    SimpleScene scene(effect);
    scene.Finish();
    effect.mEndFrame = 3;
    // The frame is set directly, without updates, to test both sides of the limit: the end frame
    // itself already counts as done.
    effect.mFrame = 2.99f;
    EXPECT_FALSE(effect.IsDone());
    effect.mFrame = 3.0f;
    EXPECT_TRUE(effect.IsDone());
}

TEST(PIEffectRuntimeTest, ResetEmptiesEveryChainAndKeepsThePools)
{
    PIEffect effect;
    SceneBuilder builder(effect);
    PIEmitter& particles = builder.AddEmitterType();
    builder.AddParticleType(particles);
    PIEmitter& carrier = builder.AddEmitterType();
    builder.AddParticleType(carrier);
    PILayerDef& layer = builder.AddLayer();
    builder.AddInstance(layer, 0);
    PIEmitterInstanceDef& subs = builder.AddInstance(layer, 0);
    subs.mEmitsSubEmitters = true;
    subs.mSubEmitterTypes = {1};
    builder.Finish();

    RunUpdates(effect, 50);
    PIEmitterInstance& plain = effect.mLayers[0].mEmitterInstances[0];
    PIEmitterInstance& emitting = effect.mLayers[0].mEmitterInstances[1];
    // These chains and the count must hold something before the reset, or finding them empty
    // afterwards would prove nothing.
    ASSERT_GT(plain.mParticles.mCount, 0);
    ASSERT_GT(emitting.mSubEmitters.mCount, 0);
    ASSERT_GT(effect.mParticleCount, 0);
    const int blocks = effect.mParticlePool.mBlockCount;
    const int updates = effect.mUpdateCount;

    effect.ResetAnim();
    EXPECT_EQ(effect.mFrame, 0.0f);
    EXPECT_EQ(plain.mParticles.mHead, nullptr);
    EXPECT_EQ(plain.mParticles.mCount, 0);
    EXPECT_EQ(emitting.mSubEmitters.mHead, nullptr);
    // Emptying the chain must not clear the flag for the kind of records it holds; the effect goes
    // on using the same chain after the restart.
    EXPECT_TRUE(emitting.mSubEmitters.mHoldsSubEmitters);
    EXPECT_EQ(effect.mParticleCount, 0);
    EXPECT_EQ(effect.mEmitterCount, 0);
    EXPECT_EQ(plain.mParticleDefInstances[0].mNextSerial, 0);
    EXPECT_EQ(emitting.mSubEmitterDefInstances[0].mSpawnCalls, 0);
    EXPECT_TRUE(plain.mEmitting);
    EXPECT_FALSE(plain.mWasActive);
    EXPECT_TRUE(effect.mReseedPending);
    // The update count runs on across a reset, unlike the frame and the spawn counters.
    EXPECT_EQ(effect.mUpdateCount, updates);
    EXPECT_EQ(effect.mParticlePool.mBlockCount, blocks);
    // The number of blocks is unchanged and all their records are free, so each particle was
    // returned and no memory was given up. Sub-emitters have a pool of their own, checked the same
    // way.
    EXPECT_EQ(effect.mParticlePool.mFreeCount, blocks * effect.mParticlePool.GetRecordsPerBlock());
    EXPECT_EQ(effect.mSubEmitterPool.mFreeCount,
              effect.mSubEmitterPool.mBlockCount * effect.mSubEmitterPool.GetRecordsPerBlock());
}

TEST(PIEffectRuntimeTest, CountsComeFromTheLastStep)
{
    PIEffect effect;
    SceneBuilder builder(effect);
    PIEmitter& particles = builder.AddEmitterType();
    builder.AddParticleType(particles);
    PIEmitter& carrier = builder.AddEmitterType();
    builder.AddParticleType(carrier);
    PILayerDef& layer = builder.AddLayer();
    builder.AddInstance(layer, 0);
    PIEmitterInstanceDef& subs = builder.AddInstance(layer, 0);
    subs.mEmitsSubEmitters = true;
    subs.mSubEmitterTypes = {1};
    builder.Finish();

    RunUpdates(effect, 30);
    const PIEmitterInstance& plain = effect.mLayers[0].mEmitterInstances[0];
    const PIEmitterInstance& emitting = effect.mLayers[0].mEmitterInstances[1];
    int subParticles = 0;
    // Records in this chain are PISubEmitter objects linked through their PIParticle base, so the
    // cast down is valid here; in a chain of plain particles it would not be.
    for (const PIParticle* record = emitting.mSubEmitters.mHead; record; record = record->mNext)
        subParticles += static_cast<const PISubEmitter*>(record)->mParticles.mCount;
    // Particles inside sub-emitters count as particles, but the sub-emitters themselves do not.
    // They count as emitters, on top of the two instances.
    EXPECT_EQ(effect.mParticleCount, plain.mParticles.mCount + subParticles);
    EXPECT_EQ(effect.mEmitterCount, 2 + emitting.mSubEmitters.mCount);
    EXPECT_EQ(CountChain(plain.mParticles.mHead), plain.mParticles.mCount);
}

} // namespace
} // namespace Gliv
