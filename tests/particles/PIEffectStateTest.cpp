/*
 * Runs a small particle scene, saves its running state into a Buffer and reads it back, taking
 * particle positions as the measure of what was restored. The tests cover a good record, one saved
 * before any update, and records that LoadState has to refuse. A Buffer must be rewound with
 * SeekFront before each load.
 */
#include "ParticleTestSupport.h"

#include <gtest/gtest.h>

namespace Gliv {
namespace {

using namespace Testing;

// Walks only the first emitter instance of the first layer and checks neither index, so the scene
// must have been built first.
std::vector<TPoint<double>> Positions(PIEffect& effect)
{
    std::vector<TPoint<double>> result;
    for (PIParticle* p = effect.mLayers[0].mEmitterInstances[0].mParticles.mHead; p; p = p->mNext)
        result.push_back(p->mPos);
    return result;
}

void BuildMovingScene(PIEffect& effect)
{
    SimpleScene scene(effect);
    scene.mType->mValues[ParticleValue_Velocity] = Constant(40.0f);
    scene.mType->mValues[ParticleValue_VelocityVar] = Constant(20.0f);
    scene.mType->mValues[ParticleValue_LifeVar] = Constant(0.5f);
    scene.mInstanceDef->mValues[EmitterInstanceValue_EmissionRange] = Constant(360.0f);
    scene.Finish();
    // Stands for an effect whose file has been read.
    effect.mLoaded = true;
}

TEST(PIEffectStateTest, RestoredEffectContinuesLikeAnUninterruptedOne)
{
    TestParticleApp app;
    for (bool headerLess : {false, true}) {
        PIEffect original;
        BuildMovingScene(original);
        RunUpdates(original, 20);
        ASSERT_FALSE(Positions(original).empty());
        Buffer saved;
        ASSERT_TRUE(original.SaveState(saved, headerLess));

        std::unique_ptr<PIEffect> restored(original.Duplicate());
        saved.SeekFront();
        ASSERT_TRUE(restored->LoadState(saved, headerLess));
        // Positions are compared as exact doubles, so the record may not round them.
        EXPECT_EQ(Positions(*restored), Positions(original));
        if (headerLess)
            continue;
        // Equal positions after 15 more updates need more than restored positions: whatever steers
        // later motion and emission must have come back too.
        RunUpdates(original, 15);
        RunUpdates(*restored, 15);
        EXPECT_EQ(Positions(*restored), Positions(original));
        EXPECT_EQ(restored->mFrame, original.mFrame);
    }
}

TEST(PIEffectStateTest, FrameZeroRecordHoldsOnlyTheHeader)
{
    TestParticleApp app;
    PIEffect effect;
    BuildMovingScene(effect);
    Buffer saved;
    ASSERT_TRUE(effect.SaveState(saved, true));
    EXPECT_EQ(saved.GetDataLen(), 4 + 2 + 4);
    saved.SeekFront();
    EXPECT_TRUE(effect.LoadState(saved, true));
    EXPECT_TRUE(Positions(effect).empty());
}

TEST(PIEffectStateTest, DamagedRecordsAreRefusedAndLeaveTheEffectReset)
{
    TestParticleApp app;
    PIEffect effect;
    BuildMovingScene(effect);
    RunUpdates(effect, 10);
    Buffer saved;
    ASSERT_TRUE(effect.SaveState(saved, false));
    // Checksum differs.
    effect.mChecksum ^= 1;
    saved.SeekFront();
    EXPECT_FALSE(effect.LoadState(saved, false));
    EXPECT_TRUE(Positions(effect).empty());
    // Flipping the same bit again restores the checksum, so the next refusal comes from the
    // altered byte alone.
    effect.mChecksum ^= 1;

    // A particle type index beyond the emitter's types: the last particle
    // entry's index sits right after the particle count.
    Buffer bad = saved;
    // The offset grows with the file name. Without the name's characters the sum is 2591, so the
    // altered byte is at 2591 + 19 + 8 = 2618.
    const int headerBytes = 4 + 2 + 2 + static_cast<int>(effect.mFileName.size()) + 4 + 4 + 2 + 2500 + 1 + 72;
    unsigned char* bytes = bad.GetDataPtr();
    const int counters = 3 + 16;
    bytes[headerBytes + counters + 4 + 4] = 0x7F;
    bad.SeekFront();
    EXPECT_FALSE(effect.LoadState(bad, false));
    EXPECT_TRUE(Positions(effect).empty());

    // A file name that climbs out of the data folder is not loaded.
    PIEffect fresh;
    Buffer named;
    PIEffect source;
    BuildMovingScene(source);
    source.mFileName = "../outside.pie";
    ASSERT_TRUE(source.SaveState(named, false));
    named.SeekFront();
    EXPECT_FALSE(fresh.LoadState(named, false));
    // A refused name must not stay behind in the effect either.
    EXPECT_TRUE(fresh.mFileName.empty());
}

} // namespace
} // namespace Gliv
