// The drawing of one frame of the title screen at its centre, after the
// intro: the temple mesh, the sky panorama, the three orbs with their
// effects, the title and the corner buttons, at art 1200, finished on the
// device; then the same without the temple and without the orbs. A frame rate of 60 needs 16.7 ms or less. Needs a display
// and the built data folder (build/<x>/game/data), which is linked beside
// this program when missing. No peer library draws this scene.

#include "game/app/CrystalBall.h"
#include "game/app/OrvoApp.h"
#include "game/menus/MainMenu.h"
#include "graphics/IGraphicsDriver.h"
#include "graphics/RenderDevice.h"
#include "platform/sdl/Folders.h"
#include "widgets/WidgetManager.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <filesystem>
#include <memory>

namespace {

constexpr int kStepLimit = 30000;

bool LinkDataFolder() {
    namespace fs = std::filesystem;
    const fs::path here = Gliv::Host::GetExecutableFolder();
    const fs::path data = here / "data";
    const fs::path built = here / ".." / "game" / "data";
    std::error_code error;
    if (!fs::exists(data) && fs::exists(built))
        fs::create_directory_symlink(fs::canonical(built), data, error);
    return fs::exists(data / "properties" / "resources.xml");
}

bool AtCentre(Gliv::MainMenu* menu) {
    return menu != nullptr && menu->mReady && menu->mIntro.GetOutValue() == 0.0 && !menu->mTitleAlpha.IsRunning() &&
           !menu->mLoaderGroupPending;
}

// Runs the game until the title screen rests at its centre, then times its
// frames there, inside the application's own update.
class TitleBenchApp : public Gliv::OrvoApp {
public:
    explicit TitleBenchApp(benchmark::State* state) : mState(state) {
        mSingleInstance = false;
        mFactories.mCreateMainMenu = [] { return new Gliv::MainMenu(); };
    }

    void UpdateFrames() override {
        OrvoApp::UpdateFrames();
        if (++mSteps > kStepLimit) {
            Shutdown();
            return;
        }
        auto* menu = dynamic_cast<Gliv::MainMenu*>(mMainMenu);
        Gliv::RenderDevice3D* device = mGraphicsDriver != nullptr ? mGraphicsDriver->GetRenderDevice3D() : nullptr;
        if (mTimed || !AtCentre(menu) || device == nullptr)
            return;
        mTimed = true;
        // 0: the whole frame; 1: without the temple; 2: without the orbs.
        const auto part = mState->range(0);
        Gliv::Mesh* temple = mTempleMesh;
        if (part == 1)
            mTempleMesh = nullptr;
        for (Gliv::CrystalBall* orb : {menu->mPlayOrb, menu->mOptionsOrb, menu->mRecordsOrb})
            orb->mVisible = part != 2;
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        for (auto _ : *mState) {
            menu->MarkDirty();
            mWidgetManager->DrawScreen();
            device->Flush(2);
            glFinish();
        }
        mTempleMesh = temple;
        mState->counters["width"] = viewport[2];
        mState->counters["height"] = viewport[3];
        Shutdown();
    }

    benchmark::State* mState;
    int mSteps = 0;
    bool mTimed = false;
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
    app->Shutdown();
    if (!app->mTimed)
        state.SkipWithError("the title screen did not reach its centre on a 3D device");
}
BENCHMARK(BM_TitleScreenFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace
