/*
 * Checks how effects come into being, are copied and go away. Duplicate() gives a new effect that
 * shares the source's PIDefinition, counted in mShareCount, but has its own layers, particles and
 * random generator. The definition therefore has to outlive whichever effect goes first, and the
 * tests follow the count as copies come and go. Effects also join the application's live list
 * while they exist, including when copies are made on several threads. The remaining tests cover
 * which settings a copy inherits, failed effects and deep copies of layer definitions.
 */
#include "ParticleTestSupport.h"

#include "particles/PIDefinition.h"
#include "particles/PIEffect.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace Gliv {
namespace {

using namespace Testing;

// A loaded-looking effect: two layers, the first emitting particles.
void FillTwoLayers(PIEffect& effect)
{
    // Both layers use emitter type 0. The reference to the first layer is not used after the
    // second AddLayer(), so growth of the layer list cannot leave a stale one in use. mLoaded is
    // set by hand because no file is read.
    SceneBuilder builder(effect);
    PIEmitter& emitter = builder.AddEmitterType();
    builder.AddParticleType(emitter);
    PILayerDef& first = builder.AddLayer();
    builder.AddInstance(first, 0);
    PILayerDef& second = builder.AddLayer();
    builder.AddInstance(second, 0);
    builder.Finish();
    effect.mLoaded = true;
}

TEST(PIEffectLifecycleTest, NewEffectIsEmptyAndDone)
{
    // The application is declared before the effect and so is destroyed after it, which lets the
    // effect leave the live list while the list still exists.
    TestParticleApp app;
    PIEffect effect;
    EXPECT_TRUE(effect.mLayers.empty());
    ASSERT_NE(effect.mDef, nullptr);
    EXPECT_EQ(effect.mDef->mShareCount, 1);
    EXPECT_TRUE(effect.mDef->mLayerDefs.empty());
    EXPECT_EQ(effect.mFrame, 0.0f);
    EXPECT_EQ(effect.mStartFrame, 0);
    EXPECT_EQ(effect.mEndFrame, 0);
    EXPECT_TRUE(effect.IsDone());
    EXPECT_FALSE(effect.IsActive());
    EXPECT_EQ(effect.mBackgroundColor, Color(0, 0, 0, 255));
    EXPECT_TRUE(effect.mReseedPending);
    EXPECT_TRUE(effect.mPadCels);
    // An untouched generator gives the same first number as a default-constructed one. Seeding is
    // still to come, as mReseedPending shows.
    EXPECT_EQ(effect.mRandom.Next(), MersenneTwister().Next());
}

TEST(PIEffectLifecycleTest, EffectsRegisterWithTheApplicationWhileTheyExist)
{
    TestParticleApp app;
    auto source = std::make_unique<PIEffect>();
    EXPECT_TRUE(app.IsLive(source.get()));
    std::unique_ptr<PIEffect> copy(source->Duplicate());
    EXPECT_TRUE(app.IsLive(copy.get()));
    EXPECT_EQ(app.GetLiveCount(), 2u);
    // The address is kept only to look it up after the effect is gone; the test does not read
    // through it.
    PIEffect* sourceAddress = source.get();
    source.reset();
    EXPECT_FALSE(app.IsLive(sourceAddress));
    copy.reset();
    EXPECT_EQ(app.GetLiveCount(), 0u);
}

TEST(PIEffectLifecycleTest, EffectsMadeOnSeveralThreadsAllRegisterAndLeave)
{
    TestParticleApp app;
    PIEffect source;
    FillTwoLayers(source);
    // Copies are made and dropped on loading threads; running stays on the
    // main thread, since the shared curves keep evaluation caches.
    std::vector<std::thread> threads;
    // Four threads make 50 rounds of two copies each, 400 in all, from one source. Registration
    // and the share count are thus changed at the same time from several threads, and a lost
    // update would leave either final count off from 1. All threads are joined before the counts
    // are read.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&source] {
            for (int i = 0; i < 50; ++i) {
                std::unique_ptr<PIEffect> copy(source.Duplicate());
                std::unique_ptr<PIEffect> copyOfCopy(copy->Duplicate());
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(app.GetLiveCount(), 1u);
    EXPECT_EQ(source.mDef->mShareCount, 1);
}

TEST(PIEffectLifecycleTest, CopiesShareTheDefinitionUntilTheLastIsGone)
{
    auto source = std::make_unique<PIEffect>();
    FillTwoLayers(*source);
    PIDefinition* def = source->mDef;
    std::unique_ptr<PIEffect> copy(source->Duplicate());
    std::unique_ptr<PIEffect> copyOfCopy(copy->Duplicate());
    EXPECT_EQ(copy->mDef, def);
    EXPECT_EQ(copyOfCopy->mDef, def);
    EXPECT_EQ(def->mShareCount, 3);

    // The original owner goes first, taking the count from 3 to 2. The remaining copies must still
    // run, since their layers point into the shared definition and hold no copy of it.
    source.reset();
    EXPECT_EQ(def->mShareCount, 2);
    RunUpdates(*copyOfCopy, 20);
    EXPECT_GT(copyOfCopy->mParticleCount, 0);
    EXPECT_EQ(copyOfCopy->mLayers[0].mDef, &def->mLayerDefs[0]);
    copy.reset();
    EXPECT_EQ(def->mShareCount, 1);
    RunUpdates(*copyOfCopy, 20);
    EXPECT_GT(copyOfCopy->mParticleCount, 0);
}

TEST(PIEffectLifecycleTest, CopyTakesSettingsButStartsAfresh)
{
    PIEffect source;
    FillTwoLayers(source);
    source.mSpeed = 2.0f;
    source.mStartFrame = 3;
    source.mSeeds = {7, 8};
    source.mTint = Color(10, 20, 30, 40);
    source.mEmitPastEnd = true;
    source.mFileName = "fx/spark.txt";
    source.mNotes["KIND"] = "spark";
    source.mDrawTransform.m[0][2] = 5.0f;
    RunUpdates(source, 30);
    // Written after the run: the first update applies a saved state.
    source.mStateBuffer.WriteLong(42);
    // Without live particles in the source, the zero count expected of the copy would prove
    // nothing.
    ASSERT_GT(source.mParticleCount, 0);
    source.mLayers[1].SetVisible(false);
    source.mLayers[0].mTint = Color(1, 2, 3);
    PIEmitterInstance& instance = source.mLayers[0].mEmitterInstances[0];
    instance.mTint = Color(9, 9, 9);
    instance.mEmissionScale = 4.0f;
    instance.mVisible = false;
    instance.mPosOffset = TPoint<double>(3, 4);

    std::unique_ptr<PIEffect> copy(source.Duplicate());
    // Run state starts again: frame, update count, particles and the random sequence are those of
    // a new effect, although the source has run 30 updates. Settings such as speed, seeds, notes
    // and the draw transform carry over, and so does the saved state, whose single long makes 4
    // bytes.
    EXPECT_EQ(copy->mFrame, 0.0f);
    EXPECT_EQ(copy->mUpdateCount, 0);
    EXPECT_EQ(copy->mParticleCount, 0);
    EXPECT_TRUE(copy->mReseedPending);
    EXPECT_EQ(copy->mSpeed, 2.0f);
    EXPECT_EQ(copy->mStartFrame, 3);
    EXPECT_EQ(copy->mSeeds, source.mSeeds);
    EXPECT_EQ(copy->mTint, source.mTint);
    EXPECT_TRUE(copy->mEmitPastEnd);
    EXPECT_EQ(copy->mFileName, "fx/spark.txt");
    EXPECT_EQ(copy->mNotes, source.mNotes);
    EXPECT_EQ(copy->mDrawTransform.m[0][2], 5.0f);
    EXPECT_EQ(copy->mStateBuffer.GetDataLen(), 4);
    EXPECT_EQ(copy->mRandom.Next(), MersenneTwister().Next());

    ASSERT_EQ(copy->mLayers.size(), 2u);
    // Layer changes are not inherited, so the hidden layer is visible again and the tint returns
    // to white. On an emitter instance the tint does carry over, while its emission scale,
    // visibility and position offset go back to their defaults.
    EXPECT_TRUE(copy->mLayers[1].mVisible);
    EXPECT_EQ(copy->mLayers[0].mTint, Color::White);
    const PIEmitterInstance& copied = copy->mLayers[0].mEmitterInstances[0];
    EXPECT_EQ(copied.mTint, Color(9, 9, 9));
    EXPECT_EQ(copied.mEmissionScale, 1.0f);
    EXPECT_TRUE(copied.mVisible);
    EXPECT_EQ(copied.mPosOffset, TPoint<double>());
    EXPECT_EQ(copied.mParticles.mHead, nullptr);
    EXPECT_EQ(copied.mParticleDefInstances.size(), 1u);
    EXPECT_EQ(copied.mParticleDefInstances[0].mNextSerial, 0);
    // The copy's particle pool has no blocks yet, so copying allocates no particle storage.
    EXPECT_EQ(copy->mParticlePool.mBlockCount, 0);
}

TEST(PIEffectLifecycleTest, CopyOfAFailedEffectStaysFailed)
{
    PIEffect source;
    source.Fail("Unable to open file");
    // The first error wins: a later Fail() does not replace the message. The copy inherits it, and
    // Update() on a failed effect returns without counting an update.
    source.Fail("a later error");
    std::unique_ptr<PIEffect> copy(source.Duplicate());
    EXPECT_EQ(copy->mError, "Unable to open file");
    copy->Update();
    EXPECT_EQ(copy->mUpdateCount, 0);
}

TEST(PIEffectLifecycleTest, CopyingALayerDefinitionIsDeep)
{
    PILayerDef layer;
    layer.mName = "sparks";
    layer.mEmitterInstanceDefs.resize(1);
    layer.mEmitterInstanceDefs[0].mPoints = {Point(1, 2), Point(3, 4)};
    layer.mForces.resize(1);
    layer.mForces[0].mValues[ForceValue_Strength] = Constant(2.0f);
    layer.mBlockers.resize(1);
    layer.mBlockers[0].mPoints = {Point(5, 6)};
    layer.mDeflectors.resize(1);
    layer.mDeflectors[0].mPoints = {Point(7, 8)};

    PILayerDef copy = layer;
    // Each change reaches a different nested list through the copy: a curve key, a force value, a
    // whole point list and a deflector point. If any of them were shared, the matching check on
    // the original below would see the new value.
    copy.mEmitterInstanceDefs[0].mPoints[0] = Point(-1, -1);
    copy.mForces[0].mValues[ForceValue_Strength].mKeys[0].mValue = 9.0f;
    copy.mBlockers[0].mPoints.clear();
    copy.mDeflectors[0].mPoints[0].mKeys[0].mValue = TPoint<double>(0, 0);

    EXPECT_EQ(layer.mEmitterInstanceDefs[0].mPoints[0].mKeys[0].mValue, TPoint<double>(1, 2));
    EXPECT_EQ(layer.mForces[0].mValues[ForceValue_Strength].mKeys[0].mValue, 2.0f);
    EXPECT_EQ(layer.mBlockers[0].mPoints.size(), 1u);
    EXPECT_EQ(layer.mDeflectors[0].mPoints[0].mKeys[0].mValue, TPoint<double>(7, 8));
}

TEST(PIEffectLifecycleTest, ReleasingTheDefinitionFreesItWithTheLastShare)
{
    PIEffect effect;
    std::unique_ptr<PIEffect> copy(effect.Duplicate());
    PIDefinition* shared = effect.mDef;
    // Giving up the share clears the effect's own pointer and lowers the count from 2 to 1. The
    // shared pointer can still be read only because the copy holds the last share.
    effect.ReleaseDef();
    EXPECT_EQ(effect.mDef, nullptr);
    EXPECT_EQ(shared->mShareCount, 1);
    EXPECT_EQ(copy->mDef, shared);
    // With mDef already null a second release does nothing. Lowering the count again would take
    // away the share that belongs to the copy.
    effect.ReleaseDef();
    EXPECT_EQ(shared->mShareCount, 1);
}

} // namespace
} // namespace Gliv
