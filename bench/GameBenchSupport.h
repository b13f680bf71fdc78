#pragma once

// The game on its built data at full art through the OpenGL device, with a
// dealt board come to rest, for benchmarks of game frames. Needs a display
// (run under xvfb-run) and the data folder beside the program
// (build/<preset>/game/data).

#include "GLBenchSupport.h"

#include "audio/SoundManager.h"
#include "game/app/OrvoApp.h"
#include "game/board/Board.h"
#include "game/board/Piece.h"
#include "game/menus/QuestMenu.h"
#include "game/modes/DigBoard.h"
#include "game/quest/DigBackground.h"
#include "game/quest/DigGoal.h"
#include "game/profile/Profile.h"
#include "game/resources/CustomResourceManager.h"
#include "game/resources/ResourceTable.h"
#include "tools/boardsim/BoardSim.h"
#include "widgets/WidgetManager.h"

#include <cstdlib>

#include <filesystem>
#include <functional>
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
    QuestMenu* mMap = nullptr;
    ResourceManager* mOwnResources = nullptr;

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
        CloseQuestMap();
        mBoard.reset();
        mResources.reset();
        if (mApp) {
            // The meshes hold their textures as shared images: they go
            // first, or their references would be given back into freed
            // entries (and an image freed twice) when the application goes.
            mApp->DeleteMeshes();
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

    // Puts a game of the secret mode at index of the secret quests in place
    // of the board, on a board of its own kind, come to rest. Null with
    // mError set when the quest does not read.
    template <typename ModeBoard>
    ModeBoard* StartSecretMode(const char* mode, int index, int width, int height)
    {
        BoardSim::Options options;
        if (!BoardSim::ParseArguments({mode, "--quest", "properties/secret.cfg", "--index", std::to_string(index),
                                       "--secret", "yes"},
                                      &options, &mError))
            return nullptr;
        return StartMode<ModeBoard>(width, height, [&](ModeBoard& board) {
            board.mSecretMode = true;
            board.mQuestId = index;
            board.mParams = options.mParams;
        });
    }

    // Puts a new game of the mode in place of the board, come to rest; ready
    // sets up what the mode needs before the game starts.
    template <typename ModeBoard>
    ModeBoard* StartMode(int width, int height, const std::function<void(ModeBoard&)>& ready = nullptr)
    {
        mBoard.reset();
        auto* board = new ModeBoard();
        mBoard.reset(board);
        board->Resize(0, 0, width, height);
        if (ready)
            ready(*board);
        board->mTutorialFlags = 1 << FLAG_HINTS_OFF;
        board->mRand.Seed(7);
        board->Reset();
        board->NewGame();
        for (int tick = 0; tick < 2000 && !board->IsBoardStill(); ++tick)
            board->Update();
        return board;
    }

    // A Diamond Mine game, with the shaft the goal draws itself while the
    // board is fully shown.
    DigGoal* StartMine(int width, int height)
    {
        DigBoard* mine = StartSecretMode<DigBoard>("diamondmine", 3, width, height);
        if (mine == nullptr)
            return nullptr;
        DigGoal* goal = mine->GetDigGoal();
        auto* background = new DigBackground(goal);
        background->Resize(-160 * height / 1200, 0, 1920 * height / 1200, height);
        background->mVisible = false;
        mine->mBackground = background;
        for (int tick = 0; tick < 2000 && !mine->IsBoardStill(); ++tick)
            mine->Update();
        return goal;
    }

    // The tiles leave the mine's upper rows, so that the drill takes the
    // board down again.
    void StartMineScroll(DigGoal* goal)
    {
        for (int row = 0; row < DigGoal::kTopRows; ++row)
            for (int col = 0; col < kBoardCols; ++col)
                if (Piece* piece = mBoard->GetPieceAt(row, col); piece != nullptr && goal->mTiles.count(piece->mId)) {
                    // Crumbled to plain dirt, the goal takes it off the board.
                    DigGoal::TileData& tile = goal->mTiles[piece->mId];
                    tile.mKind = DigGoal::kKindDirt;
                    tile.mValue = 1;
                    goal->CanRemovePiece(piece);
                }
    }

    // Shows the quest map resting on the relic, its intro run out over
    // settleUpdates updates. Null with mError set when there is none.
    QuestMenu* ShowQuestMap(int relic, int settleUpdates)
    {
        std::srand(1);
        // The relics' particle effects are found in the loaded manager.
        mOwnResources = mApp->mResourceManager;
        mApp->mResourceManager = mResources.get();
        mApp->mWidgetManager->mVirtualArea = TRect<int>(0, 0, mApp->mWidth, mApp->mHeight);
        mApp->LoadQuestConfigs();
        mApp->LoadQuestObjectEffects();
        mApp->mFactories.mCreateQuestMenu = [] { return new QuestMenu(); };
        mApp->mProfile->mQuestRelic = relic;
        mApp->ShowQuestMenu(false);
        mMap = dynamic_cast<QuestMenu*>(mApp->mQuestMenu);
        if (mMap == nullptr) {
            mError = "no quest map";
            return nullptr;
        }
        for (int i = 0; i < settleUpdates; ++i)
            mApp->UpdateFrames();
        return mMap;
    }

    void CloseQuestMap()
    {
        if (mMap != nullptr) {
            if (mMap->mParent != nullptr)
                mMap->mParent->RemoveWidget(mMap);
            delete mMap;
            mMap = nullptr;
            mApp->mQuestMenu = nullptr;
            mApp->ProcessSafeDeleteWidgets();
        }
        if (mApp && mOwnResources != nullptr) {
            mApp->mResourceManager = mOwnResources;
            mOwnResources = nullptr;
        }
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
