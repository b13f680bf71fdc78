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
#include <iterator>
#include <string>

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

// How each effect should behave once running: a burst flares and dies out,
// a steady effect keeps a modest cloud within its reach (most decorate one
// gem or button; the blazing-speed fire spans the board). The gem-colour
// effects run every colour's layer here, where the board shows one. The
// Lightning panel's powered effects stay quiet until the board gives the
// first two emitters of their first layer a number; here they get 1.
struct Expectation {
    const char* mId;
    bool mBurst;
    double mReach;
    int mMostParticles;
    bool mPowered = false;
    // The sparse glitter may show a single particle early on.
    int mFewestEarly = 2;
};

constexpr Expectation kExpectations[] = {
    {"PIEFFECT_CRYSTALBALL", false, 150.0, 200},
    {"PIEFFECT_CRYSTALRAYS", false, 150.0, 200},
    {"PIEFFECT_QUESTOBJ_EMIT", false, 150.0, 200},
    {"PIEFFECT_QUESTOBJ_EMIT_TOP", false, 150.0, 200},
    {"PIEFFECT_QUESTOBJ_EMIT_COMPLETE", true, 0.0, 0},
    {"PIEFFECT_QUESTOBJ_ORB", false, 100.0, 200},
    {"PIEFFECT_QUESTOBJ_GEMGET", true, 0.0, 0},
    {"PIEFFECT_BUTTERFLY", false, 150.0, 200},
    {"PIEFFECT_BUTTERFLY_CREATE", true, 0.0, 0},
    {"PIEFFECT_STARGEM", false, 100.0, 400},
    {"PIEFFECT_HYPERCUBE", false, 100.0, 200},
    {"PIEFFECT_BLASTGEM", false, 100.0, 200},
    {"PIEFFECT_MULTIPLIER", false, 100.0, 400},
    {"PIEFFECT_SPEEDMETER_FIRE", false, 150.0, 200},
    {"PIEFFECT_SPEEDBOARD_FLAME", false, 600.0, 1200},
    {"PIEFFECT_FIREGEM_HYPERSPACE", false, 120.0, 200},
    {"PIEFFECT_BADGE_UPGRADE", true, 0.0, 0},
    {"PIEFFECT_GEM_LANDING_FX", true, 0.0, 0},
    {"PIEFFECT_GEM_LANDING_ZEN_FX", true, 0.0, 0},
    {"PIEFFECT_BOOST_GEM_APPEAR", true, 0.0, 0},
    {"PIEFFECT_SANDSTORM_DIG", true, 0.0, 0},
    {"PIEFFECT_LIGHTNING_POWERED_MEGASHARD", false, 250.0, 200, true},
    {"PIEFFECT_LIGHTNING_POWERED_LEFTRIGHT", false, 300.0, 200, true},
    {"PIEFFECT_COUNTDOWNBAR", false, 1800.0, 400},
    {"PIEFFECT_LIGHTNING_STEAMPULSE", true, 0.0, 0},
    {"PIEFFECT_CARD_GEM_SPARKLE", false, 100.0, 200},
    {"PIEFFECT_QUEST_DIG_COLLECT_GOLD", false, 150.0, 200},
    {"PIEFFECT_LEVELBAR", false, 150.0, 200},
    {"PIEFFECT_QUEST_DIG_COLLECT_GOLD_BASE", false, 150.0, 200},
    {"PIEFFECT_GOLD_BLING", false, 100.0, 50, false, 1},
    {"PIEFFECT_DIAMOND_SPARKLES", false, 100.0, 50, false, 1},
    // The mine's cleared line and cleared board run across the board's width.
    {"PIEFFECT_QUEST_DIG_DIG_LINE_HIT", false, 300.0, 800},
    {"PIEFFECT_QUEST_DIG_DIG_LINE_HIT_MEGA", false, 300.0, 1600},
    {"PIEFFECT_WEIGHT_FIRE", false, 150.0, 300},
    {"PIEFFECT_WEIGHT_ICE", false, 150.0, 300},
    {"PIEFFECT_FIRE_TRAIL", false, 100.0, 200},
    {"PIEFFECT_ICE_TRAIL", false, 100.0, 200},
    // Weather over the whole screen: snow from the right edge, embers along
    // the board's foot, the storm behind an Ice Storm board.
    {"PIEFFECT_BLOWING_SNOW", false, 2400.0, 3000},
    {"PIEFFECT_BOARD_FLAME_EMBERS", false, 700.0, 2000},
    {"PIEFFECT_DANGERSNOW_HARD_TOP", false, 300.0, 600},
    {"PIEFFECT_DANGERSNOW_SOFT", false, 200.0, 300},
    {"PIEFFECT_ICE_STORMY", false, 2400.0, 3000},
};

TEST(GameDataParticles, EffectsLoadBackAndBehave)
{
    TestParticleApp app;
    const auto folder = std::filesystem::temp_directory_path() / ("gamedata_fx_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::vector<Media::NamedEffect> effects = Media::AllEffects();
    // One expectation per effect, whatever order the generator lists them in.
    ASSERT_EQ(effects.size(), std::size(kExpectations));
    for (const Media::NamedEffect& named : effects) {
        SCOPED_TRACE(named.mId);
        const Expectation* found = std::find_if(std::begin(kExpectations), std::end(kExpectations),
                                                [&](const Expectation& e) { return named.mId == e.mId; });
        ASSERT_NE(found, std::end(kExpectations)) << "no expectation for the effect";
        const Expectation& expect = *found;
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
        if (expect.mPowered) {
            ASSERT_FALSE(effect.mLayers.empty());
            RunUpdates(effect, 30);
            EXPECT_EQ(Measure(effect).mCount, 0) << "unpowered, it should stay quiet";
            for (int i = 0; i < 2; ++i) {
                PIEmitterInstance* instance = effect.mLayers[0].GetEmitter(i);
                ASSERT_NE(instance, nullptr) << i;
                instance->mDef->mValues[EmitterInstanceValue_Number].mKeys.front().mValue = 1.0f;
            }
        }

        RunUpdates(effect, 30);
        const Cloud early = Measure(effect);
        EXPECT_GE(early.mCount, expect.mBurst ? 21 : expect.mFewestEarly);
        RunUpdates(effect, 400);
        const Cloud late = Measure(effect);
        if (expect.mBurst) {
            EXPECT_EQ(late.mCount, 0) << "the burst should have died out";
        } else {
            EXPECT_GT(late.mCount, 1);
            EXPECT_LT(late.mCount, expect.mMostParticles);
            EXPECT_LT(late.mReach, expect.mReach);
        }
    }
    std::filesystem::remove_all(folder);
}

// The gem effects the board shows one colour of have a first layer and then
// one per gem colour, each with the emitters the board switches by name.
TEST(GameDataParticles, GemColourEffectsHaveALayerPerColour)
{
    TestParticleApp app;
    for (const char* id : {"PIEFFECT_STARGEM", "PIEFFECT_MULTIPLIER"}) {
        SCOPED_TRACE(id);
        PIEffect effect;
        ASSERT_TRUE(Media::BuildEffect(id, effect));
        ASSERT_EQ(effect.mLayers.size(), 8u);
        if (std::string(id) == "PIEFFECT_STARGEM") {
            ASSERT_NE(effect.mLayers[0].mDef, nullptr);
            EXPECT_EQ(effect.mLayers[0].mDef->mName, "Top");
            for (size_t layer = 1; layer < 8; ++layer) {
                EXPECT_NE(effect.mLayers[layer].GetEmitter("Glow"), nullptr) << layer;
                EXPECT_NE(effect.mLayers[layer].GetEmitter("Stars"), nullptr) << layer;
            }
        }
    }
    // The butterfly's birth takes the gem colour on its first three emitters.
    PIEffect birth;
    ASSERT_TRUE(Media::BuildEffect("PIEFFECT_BUTTERFLY_CREATE", birth));
    ASSERT_FALSE(birth.mLayers.empty());
    for (int emitter = 0; emitter < 3; ++emitter)
        EXPECT_NE(birth.mLayers[0].GetEmitter(emitter), nullptr) << emitter;
}

} // namespace
} // namespace Gliv
