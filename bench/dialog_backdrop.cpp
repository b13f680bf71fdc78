// The backdrop under dialogs at 1920 x 1200 through the OpenGL device: the
// grey stage, the three drifting stages on quarter-size targets and the
// composite over the whole screen, against the 10 ms of one update. Needs a
// display (run under xvfb-run) and the built data folder beside the program
// (build/<preset>/game/data); the renderer is named in the context.

#include "GLBenchSupport.h"

#include "audio/SoundManager.h"
#include "widgets/WidgetManager.h"
#include "game/app/OrvoApp.h"
#include "game/dialogs/UnderDialogWidget.h"
#include "game/resources/CustomResourceManager.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace Gliv;

constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1200;
constexpr double kUpdateBudgetMs = 10.0;

// Takes the sounds the start-up group loads; plays none.
class SilentSounds : public SoundManager {
public:
    SoundInstance* GetSoundInstance(unsigned) override { return nullptr; }
};

std::filesystem::path DataFolder()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "game" / "data";
}

struct Scene {
    Bench::BenchGraphicsApp mGraphicsApp;
    Bench::GLBenchWindow mGL{"dialog_backdrop", kScreenWidth, kScreenHeight, mGraphicsApp};
    SilentSounds mSounds;
    std::unique_ptr<OrvoApp> mApp;
    std::unique_ptr<CustomResourceManager> mResources;
    std::unique_ptr<UnderDialogWidget> mBackdrop;
    std::string mError;

    Scene()
    {
        if (!mGL.mDriver) {
            mError = "no OpenGL context (run under xvfb-run)";
            return;
        }
        std::error_code ec;
        std::filesystem::current_path(DataFolder(), ec);
        if (ec) {
            mError = "no data folder at " + DataFolder().string();
            return;
        }
        mApp = std::make_unique<OrvoApp>();
        mApp->mArtRes = 1200;
        mApp->mSoundManager = &mSounds;
        mApp->mGraphicsDriver = mGL.mDriver.get();
        mApp->mScreenPlacement = TRect<int>(0, 0, kScreenWidth, kScreenHeight);
        mResources = std::make_unique<CustomResourceManager>(mApp.get());
        mResources->mSourceArtRes = 1200;
        mResources->mArtRes = 1200;
        if (!mResources->ReadManifest("properties/resources.xml") || !mResources->LoadResources("Init") ||
            !BindInitResources(mResources.get())) {
            mError = "the data folder's start-up group does not load: " + mResources->GetErrorText();
            return;
        }
        mBackdrop = std::make_unique<UnderDialogWidget>();
        mBackdrop->Resize(0, 0, kScreenWidth, kScreenHeight);
        mApp->mWidgetManager->AddWidget(mBackdrop.get());
        mApp->mWidgetManager->mScreenImage = mGL.mDriver->GetScreenImage();
        mApp->mDialogBackdropAlpha = 1.0f;
    }

    ~Scene()
    {
        if (mBackdrop) {
            mApp->mWidgetManager->RemoveWidget(mBackdrop.get());
            mBackdrop.reset();
        }
        if (mApp) {
            mApp->mWidgetManager->mScreenImage = nullptr;
            mApp->mGraphicsDriver = nullptr;
            mApp->mSoundManager = nullptr;
        }
        mResources.reset();
        mApp.reset();
        mGL.ReleaseDriver();
    }
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

const bool kRendererNamed = Bench::NameRenderer(GetScene().mGL);

void BM_BackdropShaderStagesAndComposite(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.mError.empty()) {
        state.SkipWithError(scene.mError.c_str());
        return;
    }
    DeviceImage* screen = scene.mGL.mDriver->GetScreenImage();
    for (auto _ : state) {
        {
            Graphics g(screen);
            scene.mBackdrop->Update();
            scene.mBackdrop->Draw(&g);
        }
        // Sends the batched draws and waits for them, so the time is the
        // work's and not its queueing.
        scene.mGL.mDriver->GetRenderDevice3D()->Flush(2);
        glFinish();
    }
    // Seconds per frame over the budget's seconds.
    state.counters["share_of_10ms_update"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kUpdateBudgetMs / 1000.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BackdropShaderStagesAndComposite)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
