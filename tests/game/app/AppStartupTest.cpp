// The whole start on the built data folder: configuration, resource groups,
// the title screen and the loading thread to its end; and a start with an
// optional file missing, which is reported and does not stop it.

#include "framework/AppTestSupport.h"
#include "widgets/Widget.h"
#include "game/app/OrvoApp.h"
#include "game/app/Utils.h"
#include "game/app/QuestDataParser.h"
#include "game/profile/HighScoreMgr.h"
#include "game/profile/Profile.h"
#include "graphics/MemoryImage.h"
#include "platform/sdl/MessageBox.h"
#include "support/ForwardingFileDriver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {
namespace {

class TitleDouble : public Widget, public IMainMenu {
public:
    Widget* GetWidget() override { return this; }
    void SetBounds(const TRect<int>& bounds) override { Resize(bounds); }
    bool IsInterfaceReady() override { return true; }
    double GetFadeValue() override { return 0.0; }
};

// Ends the run as soon as the main thread has seen the loading thread end.
class StartupApp : public OrvoApp {
public:
    StartupApp() {
        mSingleInstance = false;
        mFactories.mCreateMainMenu = [this] {
            mTitle = new TitleDouble();
            return mTitle;
        };
    }

    void OnLoaderFinished() override {
        OrvoApp::OnLoaderFinished();
        mLoaderFinished = true;
        // The title screen is deleted with the shutdown.
        mTitleBounds = mTitle ? mTitle->GetRect() : TRect<int>();
        if (mStopWhenLoaded)
            Shutdown();
    }

    // A run left to go on after loading is stopped here when nothing else
    // stops it.
    void UpdateFrames() override {
        OrvoApp::UpdateFrames();
        if (!mStopWhenLoaded && mLoaderFinished && ++mUpdatesAfterLoading == kUpdatesAfterLoading) {
            mRanOn = true;
            Shutdown();
        }
    }

    static constexpr int kUpdatesAfterLoading = 500;
    bool mStopWhenLoaded = true;
    int mUpdatesAfterLoading = 0;
    bool mRanOn = false;

    TitleDouble* mTitle = nullptr;
    TRect<int> mTitleBounds;
    bool mLoaderFinished = false;
};

class AppStartup : public testing::Test {
protected:
    AppStartup() {
        mOldDriver = GetFileDriver();
        Host::SetMessageBoxAnswerHook([this](const Host::MessageBoxRequest& request) {
            mBoxes.push_back(request.mTitleUtf8 + ": " + request.mTextUtf8);
            // Seen also by a run that ends the process.
            std::fprintf(stderr, "%s\n", mBoxes.back().c_str());
            return 0;
        });
    }
    ~AppStartup() override {
        Host::SetMessageBoxAnswerHook(nullptr);
        SetFileDriver(mOldDriver);
    }

    // Runs one application cycle with its data read from the folder.
    std::unique_ptr<StartupApp> Run(const std::filesystem::path& data, bool stopWhenLoaded = true) {
        UseData(data);
        auto app = std::make_unique<StartupApp>();
        app->mStopWhenLoaded = stopWhenLoaded;
        app->HandleCmdLineParam("-768", "");
        app->Init();
        app->Start();
        app->Shutdown();
        return app;
    }

    void UseData(const std::filesystem::path& data) {
        mDriver = std::make_unique<Testing::ForwardingFileDriver>(data.string() + "/");
        SetFileDriver(mDriver.get());
    }

    Testing::ScopedHostFolders mFolders;
    IFileDriver* mOldDriver = nullptr;
    std::unique_ptr<Testing::ForwardingFileDriver> mDriver;
    std::vector<std::string> mBoxes;
};

TEST_F(AppStartup, ReachesTheEndOfLoadingWithTheGameData) {
    auto app = Run(GAME_DATA_DIR);
    EXPECT_TRUE(mBoxes.empty()) << testing::PrintToString(mBoxes);
    ASSERT_TRUE(app->mLoaderFinished);
    EXPECT_NE(app->GetEventLogText().find("LoadComplete Res=768 Seconds="), std::string::npos);

    EXPECT_EQ(app->mArtRes, 768);
    // The drawing helpers reach the application's recorder and the device's transforms.
    EXPECT_EQ(gGraphicsRecorder, &app->mGraphicsRecorder);
    EXPECT_TRUE(gUseDeviceTransforms);
    // A first start: no player yet, the shared tables hold their defaults.
    ASSERT_NE(app->mProfile, nullptr);
    EXPECT_TRUE(app->mProfile->mUserName.empty());
    ASSERT_NE(app->mHighScoreMgr, nullptr);
    EXPECT_GT(app->mHighScoreMgr->GetTable(L"Classic").mEntries[0].mScore, 0);
    EXPECT_FALSE(app->mTips.empty());
    EXPECT_FALSE(app->mRankNames.empty());
    EXPECT_EQ(app->mBadgeNames.size(), app->mBadgeThresholds.size());
    EXPECT_FALSE(app->mBadgeNames.empty());
    for (QuestDataParser* parser : {app->mQuestParser, app->mDefaultQuestParser, app->mSecretParser,
                                    app->mSpeedParser}) {
        ASSERT_NE(parser, nullptr);
        EXPECT_TRUE(parser->GetErrorText().empty()) << parser->GetErrorText();
        EXPECT_FALSE(parser->mQuestData.empty());
    }
    EXPECT_GE(app->mSecretParser->mQuestData.size(), 4u);
    // Zen's sound lists come from the data folder wherever the game runs.
    EXPECT_THAT(app->mAmbientFiles, testing::UnorderedElementsAre(L"ocean.wav", L"rain.wav", L"wind.wav"));
    EXPECT_THAT(app->mAffirmationFiles,
                testing::UnorderedElementsAre(L"calm.txt", L"confidence.txt", L"gratitude.txt"));
    EXPECT_THAT(app->mBinauralFiles, testing::UnorderedElementsAre(L"focus.sbg", L"relax.sbg", L"sleep.sbg"));

    EXPECT_EQ(app->mTitleBounds.mX, -160 * 768 / 1200);
    EXPECT_EQ(app->mTitleBounds.mWidth, 1920 * 768 / 1200);
    EXPECT_EQ(app->mTitleBounds.mHeight, 768);

    // With 3D only the unscaled gems are made, one cell square.
    for (int color = 0; color < OrvoApp::kGemColors; ++color) {
        ASSERT_NE(app->mGemScaleImages[color][7], nullptr);
        EXPECT_EQ(app->mGemScaleImages[color][7]->GetWidth(), 768 * 128 / 1200);
        EXPECT_EQ(app->mGemScaleImages[color][0], nullptr);
    }
    EXPECT_NE(app->mTempleMesh, nullptr);
    EXPECT_NE(app->mQuestTempleMesh, nullptr);
    EXPECT_NE(app->mWarpTubeMesh, nullptr);
    for (int slot = 0; slot < OrvoApp::kHyperspaceSlots; ++slot)
        EXPECT_NE(app->mHyperspaceAnims[slot], nullptr);
    for (const auto& effects : app->mQuestObjectEffects)
        EXPECT_EQ(effects.size(), 3u);
}

TEST_F(AppStartup, AMissingTipsFileIsReportedAndTheStartGoesOn) {
    Testing::ScratchFolder scratch{"orvo-data"};
    const std::filesystem::path data = std::filesystem::path(scratch.GetPath()) / "data";
    std::filesystem::copy(GAME_DATA_DIR, data, std::filesystem::copy_options::recursive);
    std::filesystem::remove(data / "properties" / "tips.txt");

    auto app = Run(data);
    ASSERT_TRUE(app->mLoaderFinished);
    EXPECT_TRUE(app->mTips.empty());
    EXPECT_FALSE(app->mRankNames.empty());
    ASSERT_FALSE(mBoxes.empty());
    EXPECT_EQ(mBoxes.front(), "FATAL ERROR: Failed to open properties\\tips.txt");
    EXPECT_NE(app->GetEventLogText().find("LoadComplete"), std::string::npos);
}

TEST_F(AppStartup, AMissingManifestEndsTheRun) {
    Testing::ScratchFolder scratch{"orvo-data"};
    const std::filesystem::path data = std::filesystem::path(scratch.GetPath()) / "data";
    std::filesystem::create_directories(data);
    std::filesystem::copy(std::filesystem::path(GAME_DATA_DIR) / "properties", data / "properties",
                          std::filesystem::copy_options::recursive);
    std::filesystem::remove(data / "properties" / "resources.xml");

    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The error is shown, then the program ends at once with a status that
    // tells a failed start from a quit.
    EXPECT_EXIT(
        {
            Run(data);
            std::exit(0);
        },
        testing::ExitedWithCode(1), "FATAL ERROR: Resource file not found: properties/resources.xml");
}

// The title screen needs what the loading thread loads: without one of its
// images the run shows why and ends, with an error status, instead of
// leaving the player on a screen without its buttons.
TEST_F(AppStartup, AMissingLoadingThreadImageStopsTheRunAfterItsMessage) {
    Testing::ScratchFolder scratch{"orvo-data"};
    const std::filesystem::path data = std::filesystem::path(scratch.GetPath()) / "data";
    std::filesystem::copy(GAME_DATA_DIR, data, std::filesystem::copy_options::recursive);
    std::vector<std::filesystem::path> images;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data))
        if (entry.path().filename() == "crystalball_glow.png")
            images.push_back(entry.path());
    ASSERT_FALSE(images.empty());
    for (const std::filesystem::path& image : images)
        std::filesystem::remove(image);

    auto app = Run(data, false);
    ASSERT_EQ(mBoxes.size(), 1u) << testing::PrintToString(mBoxes);
    EXPECT_EQ(mBoxes.front().rfind("FATAL ERROR: ", 0), 0u) << mBoxes.front();
    EXPECT_NE(mBoxes.front().find("crystalball_glow"), std::string::npos) << mBoxes.front();
    EXPECT_FALSE(app->mRanOn);
    EXPECT_TRUE(app->mQuitting);
    EXPECT_EQ(app->mExitStatus, 1);
    // The stopped run's images still decoding ahead read through the file
    // driver the next run replaces: the run is ended whole first.
    app.reset();

    // A start that ends as it should tells no error.
    mBoxes.clear();
    auto good = Run(GAME_DATA_DIR);
    EXPECT_TRUE(mBoxes.empty()) << testing::PrintToString(mBoxes);
    EXPECT_EQ(good->mExitStatus, 0);
}

// A quest file read without a fault but holding no quest leaves its screens
// empty: the message names the file.
TEST_F(AppStartup, AnEmptyQuestFileIsNamed) {
    const char* const files[] = {"quest.cfg", "defaultquest.cfg", "secret.cfg", "speed.cfg"};
    for (const char* empty : files) {
        SCOPED_TRACE(empty);
        Testing::ScratchFolder scratch{"orvo-quests"};
        const std::filesystem::path properties = std::filesystem::path(scratch.GetPath()) / "properties";
        std::filesystem::create_directories(properties);
        for (const char* name : files)
            std::filesystem::copy_file(std::filesystem::path(GAME_DATA_DIR) / "properties" / name, properties / name);
        std::ofstream(properties / empty, std::ios::binary | std::ios::trunc);
        UseData(properties.parent_path());
        mBoxes.clear();
        StartupApp app;
        app.LoadQuestConfigs();
        ASSERT_EQ(mBoxes.size(), 1u) << testing::PrintToString(mBoxes);
        // The box breaks its line where it is too long for the window.
        std::string told = mBoxes.front();
        std::replace(told.begin(), told.end(), '\n', ' ');
        EXPECT_EQ(told, std::string("FATAL ERROR: Empty quest file (no quest in it): properties\\") + empty);
        for (QuestDataParser* parser :
             {app.mQuestParser, app.mDefaultQuestParser, app.mSecretParser, app.mSpeedParser})
            ASSERT_NE(parser, nullptr);
    }
}

// A high-score file that cannot be read costs the saved tables, not the
// game: its box is a notice of what was kept, not a fatal error, and a new
// file takes its place at once.
TEST_F(AppStartup, AnUnreadableHighScoreFileIsAnErrorTheGameSurvives) {
    UseData(GAME_DATA_DIR);
    StartupApp app;
    app.mFileDriver->InitSaveDataFolder();
    app.mHighScoreMgr = new HighScoreMgr();
    std::filesystem::create_directories(app.GetSaveDataFolder() + "users/hiscores.dat");
    app.LoadHighScores();
    ASSERT_EQ(mBoxes.size(), 1u) << testing::PrintToString(mBoxes);
    EXPECT_EQ(mBoxes.front().rfind("SAVED DATA: Failed to read high score file!", 0), 0u) << mBoxes.front();
    EXPECT_GT(app.mHighScoreMgr->GetTable(L"Classic").mEntries[0].mScore, 0);
    EXPECT_TRUE(std::filesystem::is_directory(app.GetSaveDataFolder() + "users/hiscores.dat.bad"));
    EXPECT_TRUE(std::filesystem::is_regular_file(app.GetSaveDataFolder() + "users/hiscores.dat"));
}

} // namespace
} // namespace Gliv
