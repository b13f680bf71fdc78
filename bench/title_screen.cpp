// Frames of the title screen at its centre after the intro, at art 1200 on a
// 1920 x 1200 window through the OpenGL device: the whole scene (temple
// mesh, sky panorama, the three orbs with their effects, title and corner
// buttons), then the same without the temple and without the orbs. The goal
// is 60 frames a second (16.7 ms). Each frame draws the widget tree into the
// device's screen with a Graphics of its own and presents it through the
// driver, after the application's loop, never inside an update.
// Needs a display (run under xvfb-run) and the built data folder
// (build/<x>/game/data), which is linked beside this program when missing.
// Every run stands the game up and loads it anew, so each case runs a fixed
// number of frames once rather than letting the library grow the count.
// No peer library draws this scene.

#include "game/app/CrystalBall.h"
#include "game/app/OrvoApp.h"
#include "game/menus/MainMenu.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/IGraphicsDriver.h"
#include "platform/sdl/Folders.h"
#include "widgets/WidgetManager.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <filesystem>
#include <memory>

namespace {

using namespace Gliv;

constexpr int kStepLimit = 30000;

bool LinkDataFolder() {
    namespace fs = std::filesystem;
    const fs::path here = Host::GetExecutableFolder();
    const fs::path data = here / "data";
    const fs::path built = here / ".." / "game" / "data";
    std::error_code error;
    if (!fs::exists(data) && fs::exists(built))
        fs::create_directory_symlink(fs::canonical(built), data, error);
    return fs::exists(data / "properties" / "resources.xml");
}

bool AtCentre(MainMenu* menu) {
    return menu != nullptr && menu->mReady && menu->mIntro.GetOutValue() == 0.0 && !menu->mTitleAlpha.IsRunning() &&
           !menu->mLoaderGroupPending;
}

// Runs the game until the title screen rests at its centre, then leaves the
// application's loop without shutting down, so that the frames are timed
// after the loop, outside any update, with the device and the scene intact.
class TitleBenchApp : public OrvoApp {
public:
    explicit TitleBenchApp(benchmark::State* state) : mState(state) {
        mSingleInstance = false;
        mFactories.mCreateMainMenu = [] { return new MainMenu(); };
    }

    void UpdateFrames() override {
        OrvoApp::UpdateFrames();
        if (++mSteps > kStepLimit) {
            Shutdown();
            return;
        }
        if (!AtCentre(dynamic_cast<MainMenu*>(mMainMenu)) || mGraphicsDriver == nullptr ||
            mGraphicsDriver->GetScreenImage() == nullptr)
            return;
        mAtCentre = true;
        // Ends the loop after this step; the shutdown comes after the timing.
        mQuitting = true;
    }

    void TimeFrames(MainMenu* menu) {
        // 0: the whole frame; 1: without the temple; 2: without the orbs.
        const auto part = mState->range(0);
        Mesh* temple = mTempleMesh;
        if (part == 1)
            mTempleMesh = nullptr;
        for (CrystalBall* orb : {menu->mPlayOrb, menu->mOptionsOrb, menu->mRecordsOrb})
            orb->mVisible = part != 2;
        DeviceImage* screen = mGraphicsDriver->GetScreenImage();
        for (auto _ : *mState) {
            const bool locked = screen->LockSurface();
            {
                Graphics g(screen);
                mWidgetManager->DrawWidgetsTo(&g);
            }
            if (locked)
                screen->UnlockSurface();
            mGraphicsDriver->Redraw(nullptr);
            glFinish();
        }
        mTempleMesh = temple;
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        mState->counters["width"] = viewport[2];
        mState->counters["height"] = viewport[3];
        mState->counters["frames_per_second"] =
            benchmark::Counter(static_cast<double>(mState->iterations()), benchmark::Counter::kIsRate);
    }

    benchmark::State* mState;
    int mSteps = 0;
    bool mAtCentre = false;
};

void BM_TitleScreenFrame(benchmark::State& state) {
    if (!LinkDataFolder()) {
        state.SkipWithError("no built game data beside the program");
        return;
    }
    auto app = std::make_unique<TitleBenchApp>(&state);
    app->HandleCmdLineParam("-1200", "");
    app->HandleCmdLineParam("-wide", "");
    app->Init();
    app->Start();
    if (!app->mAtCentre) {
        app->Shutdown();
        state.SkipWithError("the title screen did not reach its centre on a 3D device");
        return;
    }
    app->TimeFrames(dynamic_cast<MainMenu*>(app->mMainMenu));
    app->mQuitting = false;
    app->Shutdown();
}
BENCHMARK(BM_TitleScreenFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(60);

} // namespace
