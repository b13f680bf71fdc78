// The quest map's relic work at art 1200 through the OpenGL device (Mesa
// under xvfb-run): the greying share of one update, against a yardstick of
// 0.5 ms, and five relics' border bands and 150 light streamers each drawn
// and stepped, as frames against 60 frames a second; and, on the CPU alone,
// one relic's 150 rays cut to its mask's box and the region round it, as
// every frame of a masked relic does.

#include "GameBenchSupport.h"

#include "foundation/StringUtils.h"
#include "game/menus/BorderEffect.h"
#include "game/menus/QuestObject.h"
#include "game/menus/StreamerEffect.h"
#include "graphics/Graphics.h"
#include "particles/PIEffect.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace Gliv::Bench {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1200;
constexpr int kRelics = 5;
constexpr int kStreamersPerRelic = 150;
constexpr double kGreyYardstickMs = 0.5;
// The map shares this much of an image among the relics each update.
constexpr float kGreyBudget = 0.05f;

void BM_QuestMapGreyingUpdate(benchmark::State& state) {
    GameBenchScene scene("quest map greying", kWidth, kHeight, 1);
    if (!scene.mError.empty()) {
        state.SkipWithError(scene.mError.c_str());
        return;
    }
    {
        QuestObject relic(nullptr, 0, 3);
        if (GetImageById(relic.mInfo.mImageId) == nullptr) {
            state.SkipWithError("relic 0's picture is not in the data");
            return;
        }
        for (auto _ : state) {
            benchmark::DoNotOptimize(relic.MakeGreyImages(kGreyBudget));
            if (relic.mDarkProgress >= 1.0f) {
                state.PauseTiming();
                relic.FreeGreyImages();
                state.ResumeTiming();
            }
        }
        Image* image = GetImageById(relic.mInfo.mImageId);
        state.counters["relic_pixels"] = image->GetWidth() * image->GetHeight();
        state.counters["share_of_yardstick"] = benchmark::Counter(
            static_cast<double>(state.iterations()) * kGreyYardstickMs / 1000.0,
            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
}
BENCHMARK(BM_QuestMapGreyingUpdate)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A round mask 300 pixels across at the rays' origin: its box and sixteen
// half-planes round it, as a ghost relic cuts its rays to.
std::vector<StreamerHalfPlane> RoundMaskCut() {
    constexpr float kRadius = 150.0f;
    std::vector<StreamerHalfPlane> planes = BoxHalfPlanes(TRect<float>(-kRadius, -kRadius, 2 * kRadius, 2 * kRadius));
    for (int i = 0; i < 16; ++i) {
        const double angle = 2.0 * std::numbers::pi * i / 16;
        planes.push_back({static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle)), kRadius});
    }
    return planes;
}

void BM_RelicRayCut(benchmark::State& state) {
    const std::vector<StreamerHalfPlane> planes = RoundMaskCut();
    // Rays from 40 pixels out to 600-840, 100-150 wide at their far end,
    // spread round the circle; their texture seen all but a texel's rim.
    std::vector<std::array<GlivVertex2D, 6>> rays;
    for (int i = 0; i < kStreamersPerRelic; ++i) {
        StreamerEffect streamer;
        streamer.mAngle = 2.0 * std::numbers::pi * i / kStreamersPerRelic + 0.013 * i;
        streamer.mOuterWidth = 100.0 + 50.0 * (i % 7) / 7.0;
        streamer.mInnerWidth = 0.3 * streamer.mOuterWidth;
        streamer.mLengthCurve.SetConstant(560.0 + (i % 5) * 60.0);
        std::array<GlivVertex2D, 6> ray;
        streamer.GetQuad(ray.data(), 40.0);
        rays.push_back(ray);
    }
    const TRect<float> seen(0.01f, 0.01f, 0.98f, 0.98f);
    GlivVertex2D out[kMostClippedTriangles][3];
    int triangles = 0;
    for (auto _ : state) {
        triangles = 0;
        for (const auto& ray : rays)
            triangles += ClipStreamerRay(reinterpret_cast<const GlivVertex2D(*)[3]>(ray.data()), 2, seen, planes.data(),
                                         static_cast<int>(planes.size()), out);
        benchmark::DoNotOptimize(out);
    }
    state.counters["triangles"] = triangles;
}
BENCHMARK(BM_RelicRayCut)->Unit(benchmark::kMicrosecond);

// One relic's decoration as a ghost has it: two bands round its outline with
// their particles, and its ring of ambient streamers.
struct RelicEffects {
    std::vector<std::unique_ptr<BorderEffect>> mBorders;
    std::vector<std::unique_ptr<StreamerEffect>> mStreamers;
    int mX = 0;
    int mY = 0;
};

RelicEffects MakeRelicEffects(OrvoApp& app, int relic) {
    RelicEffects effects;
    const QuestObjectInfo info = GetQuestObjectInfo(relic);
    effects.mX = 200 + relic * 380;
    effects.mY = 600;
    const int textures[2] = {IMAGE_QUESTOBJ_GLOW, IMAGE_QUESTOBJ_GLOW2};
    const char* particles[2] = {"PIEFFECT_QUESTOBJ_EMIT", "PIEFFECT_QUESTOBJ_EMIT_TOP"};
    for (int i = 0; i < 2; ++i) {
        auto border = std::make_unique<BorderEffect>(info.OutlineA(), info.OutlineB(), info.mTrackLength);
        border->mTexture = GetImageById(textures[i]);
        border->mSpreadCurve.SetConstant(0.7);
        border->mShiftCurve.SetConstant(0.8);
        border->mScrollCurve.SetConstant(0.0);
        border->mScrollCurve.SetInRange(0.0, 1.0);
        border->mScrollCurve.SetOutRange(0.0, 1.0);
        border->mScrollCurve.mIncrement = 0.005;
        border->mScrollCurve.SetMode(CurvedVal::MODE_WRAP);
        border->mSortKey = i;
        const auto found = app.mQuestObjectEffects[relic].find(particles[i]);
        if (found != app.mQuestObjectEffects[relic].end())
            border->SetEffect(found->second);
        effects.mBorders.push_back(std::move(border));
    }
    const int streaks[3] = {IMAGE_QUESTOBJECT_STREAK, IMAGE_QUESTOBJECT_STREAK2, IMAGE_QUESTOBJECT_STREAK3};
    for (int i = 0; i < kStreamersPerRelic; ++i) {
        auto streamer = std::make_unique<StreamerEffect>();
        streamer->mImage = GetImageById(streaks[i % 3]);
        streamer->mX = info.mOffsetC.mX;
        streamer->mY = info.mOffsetC.mY;
        streamer->mInnerRadius = info.mBaseValue;
        streamer->mOuterWidth = 100.0 + 50.0 * (i % 7) / 7.0;
        streamer->mInnerWidth = 0.3 * streamer->mOuterWidth;
        streamer->mLengthCurve.SetConstant(600.0 + (i % 5) * 60.0);
        streamer->mAlphaCurve.SetConstant(0.55);
        streamer->mSpinCurve.SetConstant(0.0005);
        streamer->mReversed = i % 2 == 0;
        streamer->mColor = 0xE41DF6;
        streamer->mColor2 = 0xE41DF6;
        effects.mStreamers.push_back(std::move(streamer));
    }
    return effects;
}

void BM_QuestMapRelicEffectsFrame(benchmark::State& state) {
    GameBenchScene scene("quest map relic effects", kWidth, kHeight, 1);
    if (!scene.mError.empty()) {
        state.SkipWithError(scene.mError.c_str());
        return;
    }
    OrvoApp& app = *scene.mApp;
    ResourceManager* own = app.mResourceManager;
    app.mResourceManager = scene.mResources.get();
    app.LoadQuestObjectEffects();
    {
        std::vector<RelicEffects> relics;
        for (int r = 0; r < kRelics; ++r)
            relics.push_back(MakeRelicEffects(app, r));
        DeviceImage* screen = scene.mGL.mDriver->GetScreenImage();
        int bands = 0;
        for (auto _ : state) {
            const bool locked = screen->LockSurface();
            {
                Graphics g(screen);
                for (RelicEffects& relic : relics) {
                    g.PushState();
                    g.Translate(relic.mX, relic.mY);
                    for (auto& streamer : relic.mStreamers) {
                        streamer->Spin();
                        streamer->Draw(&g);
                    }
                    for (auto& border : relic.mBorders) {
                        border->Update();
                        border->Draw(&g);
                        bands += border->mTexture != nullptr ? 1 : 0;
                    }
                    g.PopState();
                }
            }
            if (locked)
                screen->UnlockSurface();
            scene.Present();
        }
        state.counters["bands_per_frame"] = static_cast<double>(bands) / static_cast<double>(state.iterations());
        state.counters["streamers_per_frame"] = kRelics * kStreamersPerRelic;
        CountFrames(state);
    }
    for (auto& effects : app.mQuestObjectEffects) {
        for (auto& [name, effect] : effects)
            delete effect;
        effects.clear();
    }
    app.mResourceManager = own;
}
BENCHMARK(BM_QuestMapRelicEffectsFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(120);

} // namespace
} // namespace Gliv::Bench
