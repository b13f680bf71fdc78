// One effects-manager tick over 2,000 live effects of mixed types.

#include "foundation/StringUtils.h"
#include "game/effects/Effect.h"
#include "game/effects/EffectTypes.h"
#include "game/effects/EffectsManager.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Gliv;

// The types that neither spawn others nor need a subclass; held, so that
// finished ones keep being updated and the count stays at 2,000.
constexpr int kTypes[] = {TYPE_SPRITE,     TYPE_POP,         TYPE_FIRE_SPARK_SOLID, TYPE_FIRE_PUFF_SOLID,
                          TYPE_FIRE_SPARK, TYPE_FIRE_PUFF,   TYPE_SMOKE,            TYPE_DRIP,
                          TYPE_FRUIT_SPARK, TYPE_GEM_SHARD,  TYPE_SPARKLE,          TYPE_STEAM,
                          TYPE_TWINKLE,    TYPE_LIGHT,       TYPE_FALLING_CEL,      TYPE_FLASH_IMAGE,
                          TYPE_HYPERCUBE_FLARE};

void BM_EffectsManagerUpdate2000(benchmark::State& state) {
    SeedRandom(1);
    EffectsManager manager;
    constexpr int kCount = 2000;
    for (int i = 0; i < kCount; ++i) {
        Effect* e = manager.AllocEffect(kTypes[i % std::size(kTypes)]);
        e->mX = static_cast<float>(i % 1000);
        e->mY = static_cast<float>(i % 700);
        e->mDX = 0.5f;
        e->mDY = -0.25f;
        e->mFriction = 0.99f;
        e->mRefCount = 1;
        manager.AddEffect(e);
    }
    for (auto _ : state) {
        manager.Update();
        benchmark::DoNotOptimize(manager.mEffectMap.begin()->second->mX);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
    for (auto& [type, effect] : manager.mEffectMap)
        effect->mRefCount = 0;
}
BENCHMARK(BM_EffectsManagerUpdate2000);

} // namespace
