#pragma once

// The game on its built data at full art through the OpenGL device, with a
// dealt board come to rest, for benchmarks of game frames. Needs a display
// (run under xvfb-run) and the data folder beside the program
// (build/<preset>/game/data).

#include "GLBenchSupport.h"

#include "audio/SoundManager.h"
#include "game/app/OrvoApp.h"
#include "game/board/Board.h"
#include "game/profile/Profile.h"
#include "game/resources/CustomResourceManager.h"
#include "game/resources/ResourceTable.h"

#include <filesystem>
#include <memory>
#include <string>

namespace Gliv::Bench {

class SilentSounds : public SoundManager {
public:
    SoundInstance* GetSoundInstance(unsigned) override { return nullptr; }
};

inline std::filesystem::path GameDataFolder()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "game" / "data";
}

struct GameBenchScene {
    BenchGraphicsApp mGraphicsApp;
    GLBenchWindow mGL;
    SilentSounds mSounds;
    std::unique_ptr<OrvoApp> mApp;
    std::unique_ptr<CustomResourceManager> mResources;
    std::unique_ptr<Board> mBoard;
    // Empty when the scene is ready.
    std::string mError;

    GameBenchScene(const char* title, int width, int height, unsigned seed) : mGL(title, width, height, mGraphicsApp)
    {
        if (!mGL.mDriver) {
            mError = "no OpenGL context (run under xvfb-run)";
            return;
        }
        std::error_code ec;
        std::filesystem::current_path(GameDataFolder(), ec);
        if (ec) {
            mError = "no data folder at " + GameDataFolder().string();
            return;
        }
        // The game picks the art drawn for the screen's height.
        const int artRes = height <= 600 ? 600 : height <= 768 ? 768 : 1200;
        mApp = std::make_unique<OrvoApp>();
        mApp->mArtRes = artRes;
        mApp->mWidth = width;
        mApp->mHeight = height;
        mApp->mSoundManager = &mSounds;
        mApp->mProfile = new Profile();
        mResources = std::make_unique<CustomResourceManager>(mApp.get());
        mResources->mSourceArtRes = 1200;
        mResources->mArtRes = artRes;
        if (!mResources->ReadManifest("properties/resources.xml") || !mResources->LoadResources("Init") ||
            !BindInitResources(mResources.get()) || !mResources->LoadResources("LoadingThread") ||
            !BindLoadingThreadResources(mResources.get())) {
            mError = "the data folder's groups do not load: " + mResources->GetErrorText();
            return;
        }
        mApp->mGraphicsDriver = mGL.mDriver.get();
        mBoard = std::make_unique<Board>();
        mBoard->Resize(0, 0, width, height);
        mBoard->mRand.Seed(seed);
        mBoard->Reset();
        mBoard->FillInBlanks(false);
        for (int tick = 0; tick < 2000 && !mBoard->IsBoardStill(); ++tick)
            mBoard->DoUpdate();
        mBoard->CreateButtons();
    }

    ~GameBenchScene()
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

    // Presents the frame, as the screen does once per frame, and waits for
    // it, so that the time is the work's and not its queueing.
    void Present()
    {
        mGL.mDriver->Redraw(nullptr);
        glFinish();
    }
};

// Frames a second and the share of a 60-frames-a-second frame one took.
inline void CountFrames(benchmark::State& state)
{
    constexpr double kFrameBudgetMs = 1000.0 / 60.0;
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["share_of_60fps_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrameBudgetMs / 1000.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace Gliv::Bench
