// One frame of the quest map at art 1200 on a 1600 x 1200 window through the
// OpenGL device: the temple (its model loaded as the game's loading thread
// loads it), the relics (each a ghost with its two border bands and 150 light
// streamers), the progress strip, the quest buttons and the overlays, drawn
// as the widget manager draws the screen. Case 0 is the map at rest on
// relic 2, where only that relic is near enough to be drawn; case 1 holds the
// map half-way to relic 3, where both are drawn where the map puts them, each
// faded by its distance: the most the relics ask of a frame in play. The goal
// is 60 frames a second (16.7 ms).
// Needs a display (run under xvfb-run) and the built data folder beside the
// program (build/<preset>/game/data); the renderer is named in the context.
// No peer library draws this scene.

#include "GameBenchSupport.h"

#include "game/app/OrvoP3DListener.h"
#include "game/app/QuestTempleMesh.h"
#include "game/menus/QuestMenu.h"
#include "game/menus/QuestObject.h"
#include "graphics/Graphics.h"
#include "widgets/WidgetManager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

using namespace Gliv;

constexpr int kScreenWidth = 1600;
constexpr int kScreenHeight = 1200;
constexpr int kShownRelic = 2;
// Enough for the intro to end and every relic to hold its streamers.
constexpr int kSettleUpdates = 250;
// A relic tops its streamers up to 150 while a faded one waits to be
// replaced.
constexpr size_t kFewestStreamers = QuestObject::kAmbientStreamers - 10;

struct Scene : Bench::GameBenchScene {
    Scene() : GameBenchScene("quest_map_frame", kScreenWidth, kScreenHeight, 7) {
        if (!mError.empty())
            return;
        // Loaded as the game's loading thread loads it, its floor laid last.
        if (!LoadQuestTempleMesh(*mApp)) {
            mError = "the quest temple's model does not load";
            return;
        }
        if (ShowQuestMap(kShownRelic, kSettleUpdates) == nullptr)
            return;
        for (QuestObject* relic : mMap->mRelics)
            if (relic == nullptr || relic->mStreamers2.size() < kFewestStreamers ||
                relic->mBorders2.empty())
                mError = "a relic lacks its borders or streamers: " +
                         std::to_string(relic != nullptr ? relic->mStreamers2.size() : 0) + " streamers, " +
                         std::to_string(relic != nullptr ? relic->mBorders2.size() : 0) + " borders";
    }

    // The screen as the widget manager draws it.
    void DrawFrame(DeviceImage* screen) {
        {
            Graphics g(screen);
            mApp->mWidgetManager->DrawWidgetsTo(&g);
        }
        Present();
    }

    // The map held on the shown relic, or half-way to the next.
    void Hold(bool between) {
        mMap->mCurrentRelic = kShownRelic;
        mMap->mScroll = mMap->mScrollTarget = between ? kShownRelic + 0.5 : kShownRelic;
    }
};

Scene& GetScene() {
    static Scene scene;
    return scene;
}

const bool kRendererNamed = Bench::NameRenderer(GetScene().mGL);

void BM_QuestMapFrame(benchmark::State& state) {
    Scene& scene = GetScene();
    if (!scene.mError.empty()) {
        state.SkipWithError(scene.mError.c_str());
        return;
    }
    const bool between = state.range(0) == 1;
    DeviceImage* screen = scene.mGL.mDriver->GetScreenImage();
    // The first frames upload the pictures and build the relics' grey copies.
    for (int warm = 0; warm < 3; ++warm) {
        scene.Hold(between);
        scene.mApp->UpdateFrames();
        scene.DrawFrame(screen);
    }
    for (auto _ : state) {
        state.PauseTiming();
        scene.Hold(between);
        scene.mApp->UpdateFrames();
        state.ResumeTiming();
        scene.DrawFrame(screen);
    }
    Bench::CountFrames(state);
}
BENCHMARK(BM_QuestMapFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

} // namespace
