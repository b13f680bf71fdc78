// The game's generated particle effects written in the tagged form, read
// back through the effect loader and run: the steady ones keep a modest
// cloud of particles near their emitter, the completion burst flares and
// dies out.

#include "ParticleTestSupport.h"

#include "tools/media/MediaParticles.h"
#include "tools/particles/TaggedEffectWriter.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace Gliv {
namespace {

using namespace Testing;

struct Cloud {
    int mCount = 0;
    // Farthest particle from the emitter, in the effect's units.
    double mReach = 0.0;
};

Cloud Measure(PIEffect& effect)
{
    Cloud cloud;
    for (PILayer& layer : effect.mLayers) {
        for (PIEmitterInstance& instance : layer.mEmitterInstances) {
            for (const PIParticle* p = instance.mParticles.mHead; p; p = p->mNext) {
                ++cloud.mCount;
                const TPoint<double> at = p->mOrigin + p->mPos;
                cloud.mReach = std::max(cloud.mReach, std::hypot(at.mX, at.mY));
            }
        }
    }
    return cloud;
}

TEST(GameDataParticles, EffectsLoadBackAndBehave)
{
    TestParticleApp app;
    const auto folder = std::filesystem::temp_directory_path() / ("gamedata_fx_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::vector<Media::NamedEffect> effects = Media::AllEffects();
    ASSERT_EQ(effects.size(), 5u);
    for (const Media::NamedEffect& named : effects) {
        SCOPED_TRACE(named.mId);
        PIEffect source;
        ASSERT_TRUE(Media::BuildEffect(named.mId, source));
        const std::string path = (folder / std::filesystem::path(named.mFileName).filename()).string();
        ASSERT_TRUE(WriteTaggedEffectFile(source, path));

        PIEffect effect;
        ASSERT_TRUE(effect.LoadEffect(path)) << effect.mError;
        ASSERT_FALSE(effect.mDef->mTextures.empty());
        for (const auto& texture : effect.mDef->mTextures)
            ASSERT_FALSE(texture->mCelImages.empty()) << texture->mName;
        // The owners keep steady effects running past their end.
        effect.mEmitPastEnd = true;

        const bool burst = named.mId == "PIEFFECT_QUESTOBJ_EMIT_COMPLETE";
        RunUpdates(effect, 30);
        const Cloud early = Measure(effect);
        EXPECT_GT(early.mCount, burst ? 20 : 1);
        RunUpdates(effect, 400);
        const Cloud late = Measure(effect);
        if (burst) {
            EXPECT_EQ(late.mCount, 0) << "the burst should have died out";
        } else {
            EXPECT_GT(late.mCount, 1);
            // A steady effect stays small: it decorates one button or point.
            EXPECT_LT(late.mCount, 200);
            EXPECT_LT(late.mReach, 150.0);
        }
    }
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace Gliv
