// One frame of a board in a cascade at 1600 x 1200 through the OpenGL device:
// the frame, the checkerboard, every gem with its shadow and glows, the side
// panel, the effects layers and the overlay. The goal is 60 frames a second
// (16.7 ms). Needs a display (run under xvfb-run) and the built data folder
// beside the program (build/<preset>/game/data); the renderer is named in the
// context.

#include "GLBenchSupport.h"

#include "audio/SoundManager.h"
#include "game/app/OrvoApp.h"
#include "game/board/Board.h"
#include "game/board/Piece.h"
#include "game/profile/Profile.h"
#include "game/resources/CustomResourceManager.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "widgets/WidgetContainer.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace Gliv;

constexpr int kScreenWidth = 1600;
constexpr int kScreenHeight = 1200;
constexpr double kFrameBudgetMs = 1000.0 / 60.0;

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
    Bench::GLBenchWindow mGL{"board_draw", kScreenWidth, kScreenHeight, mGraphicsApp};
    SilentSounds mSounds;
    std::unique_ptr<OrvoApp> mApp;
    std::unique_ptr<CustomResourceManager> mResources;
    std::unique_ptr<Board> mBoard;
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
        mApp->mWidth = kScreenWidth;
        mApp->mHeight = kScreenHeight;
        mApp->mSoundManager = &mSounds;
        mApp->mProfile = new Profile();
        mResources = std::make_unique<CustomResourceManager>(mApp.get());
        mResources->mSourceArtRes = 1200;
        mResources->mArtRes = 1200;
        if (!mResources->ReadManifest("properties/resources.xml") || !mResources->LoadResources("Init") ||
            !BindInitResources(mResources.get()) || !mResources->LoadResources("LoadingThread") ||
            !BindLoadingThreadResources(mResources.get())) {
            mError = "the data folder's groups do not load: " + mResources->GetErrorText();
            return;
        }
        mApp->mGraphicsDriver = mGL.mDriver.get();
        mBoard = std::make_unique<Board>();
        mBoard->Resize(0, 0, kScreenWidth, kScreenHeight);
        mBoard->mRand.Seed(7);
        mBoard->Reset();
        mBoard->FillInBlanks(false);
        for (int tick = 0; tick < 2000 && !mBoard->IsBoardStill(); ++tick)
            mBoard->DoUpdate();
        mBoard->CreateButtons();
    }

    ~Scene()
    {
        mBoard.reset();
        mResources.reset();
        if (mApp) {
            // The fonts' pictures are the application's shared images; they
            // give their textures back before the driver goes.
            mApp->DeleteSharedImages();
            mApp->mGraphicsDriver = nullptr;
            mApp->mSoundManager = nullptr;
            delete mApp->mProfile;
            mApp->mProfile = nullptr;
        }
        mApp.reset();
        mGL.ReleaseDriver();
    }

    // Clears the lower half of the board so that the gems above fall and
    // new ones drop in, with the effects of their landing.
    void StartCascade()
    {
        for (int row = kBoardRows / 2; row < kBoardRows; ++row)
            for (int col = 0; col < kBoardCols; ++col)
                if (Piece* piece = mBoard->GetPieceAt(row, col))
                    mBoard->DestroyPiece(piece);
        mBoard->DoUpdate();
    }
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

const bool kRendererNamed = Bench::NameRenderer(GetScene().mGL);

void BM_BoardFrameInCascade(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.mError.empty()) {
        state.SkipWithError(scene.mError.c_str());
        return;
    }
    DeviceImage* screen = scene.mGL.mDriver->GetScreenImage();
    int ticks = 0;
    for (auto _ : state) {
        // Keep the board moving: a new cascade whenever it has come to rest.
        state.PauseTiming();
        if (ticks++ % 200 == 0 || scene.mBoard->IsBoardStill())
            scene.StartCascade();
        scene.mBoard->DoUpdate();
        state.ResumeTiming();
        {
            Graphics g(screen);
            ModalFlags flags;
            flags.mAboveFlags = kFlagDraw;
            flags.mBelowFlags = kFlagDraw;
            scene.mBoard->DrawAll(&flags, &g);
            scene.mBoard->DrawOverlay(&g, 1);
        }
        // Presents the frame, as the screen does once per frame, and waits
        // for it, so the time is the work's and not its queueing.
        scene.mGL.mDriver->Redraw(nullptr);
        glFinish();
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["share_of_60fps_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrameBudgetMs / 1000.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BoardFrameInCascade)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
