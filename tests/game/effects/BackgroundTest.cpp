// The background against the built data folder: the level order, its two
// loading workers and their waits, destruction while a worker runs, the
// score waits of its animation, and how it finds the samples it plays.

#include "animation/QADefinition.h"
#include "audio/SoundManager.h"
#include "framework/AppTestSupport.h"
#include "game/app/OrvoApp.h"
#include "game/effects/Background.h"
#include "game/effects/LevelBackgrounds.h"
#include "game/resources/CustomResourceManager.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Gliv {
namespace {

// Sound loads succeed as told; instances are only asked for, never made.
class FakeSounds : public SoundManager {
public:
    bool LoadSound(unsigned int, const std::string&) override { return mResourcesLoad; }
    // Records the name even when the load fails, so tests can count attempts. Names in mFiles get
    // a fresh id, others -1.
    int LoadSound(const std::string& name) override {
        mFileLoads.push_back(name);
        return mFiles.count(name) != 0 ? mNextId++ : -1;
    }
    void ReleaseSound(unsigned int id) override { mReleased.push_back(static_cast<int>(id)); }
    // Draws on the same counter as the file loads, so the fake hands out no id twice.
    int GetFreeSoundId() override { return mNextId++; }
    // The recorded id shows which sound would have played; the null result means there is no
    // instance to play it on.
    SoundInstance* GetSoundInstance(unsigned int id) override {
        mInstancesAsked.push_back(static_cast<int>(id));
        return nullptr;
    }

    bool mResourcesLoad = true;
    std::set<std::string> mFiles;
    int mNextId = 3000;
    std::vector<std::string> mFileLoads;
    std::vector<int> mReleased;
    std::vector<int> mInstancesAsked;
};

// Runs a real resource manager over the data folder with the fake sounds in place, so pictures and
// animations load for real while sound calls are only recorded.
class BackgroundTest : public testing::Test {
protected:
    BackgroundTest() {
        mFolders.EnterFolder(GAME_DATA_DIR);
        mApp.mArtRes = 600;
        mApp.mSoundManager = &mSounds;
        mResources = std::make_unique<CustomResourceManager>(&mApp);
        mResources->mSourceArtRes = 1200;
        mResources->mArtRes = 600;
        mOwnResources = mApp.mResourceManager;
        mApp.mResourceManager = mResources.get();
        // The steps depend on each other and stop at the first failure. The result is kept because
        // a fatal assertion cannot be used in a constructor; SetUp reports it.
        mLoaded = mResources->ReadManifest("properties/resources.xml") &&
                  mResources->LoadResources("LoadingThread") && BindLoadingThreadResources(mResources.get());
    }
    ~BackgroundTest() override {
        // The application gets its own manager back before the test's is destroyed. The fake
        // sounds stay attached until after that, then are detached because they are a member here
        // and not the application's.
        mApp.mResourceManager = mOwnResources;
        mResources.reset();
        mApp.mSoundManager = nullptr;
    }

    void SetUp() override { ASSERT_TRUE(mLoaded) << mResources->GetErrorText(); }

    // Turns "reef" into images\1200\backgrounds\reef\reef.qam. The 1200 in the path does not fix
    // the size of the pictures, which follow mArtRes.
    static std::wstring Scene(const char* name) {
        const std::string n = name;
        return WidenString("images\\1200\\backgrounds\\" + n + "\\" + n + ".qam");
    }

    Testing::ScopedHostFolders mFolders;
    FakeSounds mSounds;
    OrvoApp mApp;
    std::unique_ptr<CustomResourceManager> mResources;
    ResourceManager* mOwnResources = nullptr;
    bool mLoaded = false;
};

// A task for a worker that holds until the test lets it go, then does the
// background's still loading and says it has finished.
struct GatedLoad {
    Background* mBackground = nullptr;
    std::promise<void> mGo;
    // Must stay below mGo, since members are initialised in order and this one takes its future
    // from it.
    std::shared_future<void> mGoSeen = mGo.get_future().share();
    // Atomic because the worker sets it while the test thread may be reading it.
    std::atomic<bool> mDone{false};

    // Static with an untyped argument, to fit the plain function and pointer that DoTask takes.
    // The gate and its background must both live until this returns.
    static void Run(void* argument) {
        auto* gate = static_cast<GatedLoad*>(argument);
        gate->mGoSeen.wait();
        gate->mBackground->LoadAnimation();
        // Set only after the load has returned, so true means the worker has finished with the
        // background.
        gate->mDone = true;
    }
};

TEST(LevelBackgrounds, LevelsStepThroughTheOrderOrTheGivenSet) {
    // An empty set selects the built-in order.
    const std::vector<int> none;
    std::vector<int> order;
    for (int level = 0; level < kLevelBackgroundOrderSize; ++level)
        order.push_back(ChooseLevelBackground(level, none));
    // Every scene is used, neighbouring levels differ, and the order comes
    // round again after its last entry.
    EXPECT_EQ(std::set<int>(order.begin(), order.end()).size(), static_cast<size_t>(kLevelBackgroundCount));
    for (size_t i = 1; i < order.size(); ++i)
        EXPECT_NE(order[i], order[i - 1]) << "level " << i;
    EXPECT_EQ(ChooseLevelBackground(kLevelBackgroundOrderSize + 3, none), order[3]);

    // A level past the end of the set goes round: level 5 in a set of three is 5 % 3 = 2, the
    // third entry, 5. The scene numbers wrap over six scenes: 8 becomes 2 and -1 becomes 5.
    const struct {
        std::vector<int> mSet;
        int mLevel;
        int mExpected;
    } cases[] = {
        {{4, 2, 5}, 0, 4}, {{4, 2, 5}, 1, 2}, {{4, 2, 5}, 5, 5},
        // Out-of-range entries from a data file wrap instead of indexing past the table.
        {{8}, 0, 2}, {{-1}, 0, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseLevelBackground(c.mLevel, c.mSet), c.mExpected) << "level " << c.mLevel;

    // Without a level the choice is random, from the set when there is one.
    const std::vector<int> set = {1, 3};
    // Repeated because a single random draw could be in range by luck.
    for (int i = 0; i < 50; ++i) {
        const int any = ChooseLevelBackground(-1, none);
        EXPECT_TRUE(any >= 0 && any < kLevelBackgroundCount);
        const int fromSet = ChooseLevelBackground(-1, set);
        EXPECT_TRUE(fromSet == 1 || fromSet == 3) << fromSet;
    }
}

TEST_F(BackgroundTest, EveryLevelBackgroundHasItsAnimationAndStillAtEveryArtHeight) {
    for (int scene = 0; scene < kLevelBackgroundCount; ++scene) {
        std::string path = NarrowString(GetLevelBackgroundPath(scene));
        // The paths use backslashes, which are ordinary name characters to the file system on
        // macOS, so they are turned before the check.
        std::replace(path.begin(), path.end(), '\\', '/');
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(GAME_DATA_DIR) / path)) << path;
        const std::string folder = std::string("backgrounds/") + GetLevelBackgroundName(scene) + "/";
        for (const char* height : {"600", "768", "1200"})
            for (const char* image : {"flattenedqam.png", "glow.png"})
                EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(GAME_DATA_DIR) / "images" /
                                                             height / (folder + image)))
                    << height << " " << folder << image;
    }
}

TEST_F(BackgroundTest, WorkersLoadTheStillThenTheAnimationWithItsSamples) {
    Background background(Scene("reef"), true, true);
    // The first argument asks the call to wait for the worker, so the still is there when it
    // returns.
    SharedImageRef still = background.GetBackgroundImage(true, false);
    ASSERT_NE(still.GetImage(), nullptr);
    // The still of the current art height: 1920 x 1200 design units at 600 lines.
    EXPECT_EQ(still.GetImage()->GetWidth(), 960);
    EXPECT_EQ(still.GetImage()->GetHeight(), 600);
    // Stage 1 means the still is loaded and the animation not yet asked for; waiting for the
    // animation below takes it to 3.
    EXPECT_EQ(background.mLoadStage, 1);
    EXPECT_EQ(background.mAnim, nullptr);

    QuilAnim* anim = background.GetAnimation(true);
    ASSERT_NE(anim, nullptr);
    EXPECT_TRUE(anim->mIsLoaded) << anim->mErrorText;
    EXPECT_EQ(background.mLoadStage, 3);
    // The reef's loop plays a sample, loaded with the animation.
    EXPECT_EQ(background.mSoundResIds, std::vector<std::string>{"SOUND_BACKGROUNDS_BUBBLES"});
    // Asks the real resource manager, where -1 stands for a sound that is not loaded.
    EXPECT_NE(mResources->GetLoadedSoundId("SOUND_BACKGROUNDS_BUBBLES"), -1);
    // Its images come from the 600-line folder.
    ASSERT_FALSE(anim->mImageEntries.empty());
    ASSERT_FALSE(anim->mImageEntries[0].mImages.empty());
    EXPECT_EQ(anim->mImageEntries[0].mImages[0].GetImage()->GetHeight(), 600);
}

TEST_F(BackgroundTest, WaitsEndWhenTheWorkerFinishesAndAnEarlyAskGetsNothing) {
    Background background(Scene("dunes"), false, true);
    GatedLoad gate;
    gate.mBackground = &background;
    // Occupies the still's worker with the gated task, so the test decides when the load happens.
    background.mStage1Thread.DoTask(&GatedLoad::Run, &gate);

    // The worker is still held, so a call that does not wait must come back empty rather than
    // block.
    EXPECT_EQ(background.GetBackgroundImage(false, false).GetImage(), nullptr);
    EXPECT_FALSE(gate.mDone);
    // The waiting call blocks this thread, so another one has to open the gate. The 30 ms let that
    // call start waiting first; the checks below hold even if the gate opens sooner.
    std::thread opener([&gate] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        gate.mGo.set_value();
    });
    SharedImageRef still = background.GetBackgroundImage(true, false);
    // A thread must be joined before its object is destroyed, or the program terminates.
    opener.join();
    EXPECT_TRUE(gate.mDone);
    ASSERT_NE(still.GetImage(), nullptr);
    EXPECT_EQ(still.GetImage()->GetHeight(), 600);
}

TEST_F(BackgroundTest, DestructionWaitsForARunningWorkerAndFreesItsSounds) {
    // With the resource refused, the sample has to come from its file, and that is the id the
    // background must release itself.
    mSounds.mResourcesLoad = false;
    mSounds.mFiles = {"sounds\\backgrounds\\bubbles"};
    auto background = std::make_unique<Background>(Scene("nebula"), true, true);
    GatedLoad gate;
    gate.mBackground = background.get();
    background->mStage2Thread.DoTask(&GatedLoad::Run, &gate);
    // Loaded on the test thread while the stage 2 worker is held at the gate.
    const int fileSound = background->LoadBackgroundSound("bubbles");
    ASSERT_GE(fileSound, 0);

    std::thread opener([&gate] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        gate.mGo.set_value();
    });
    // Blocks until the opener lets the worker go. A destructor that did not wait would leave the
    // worker calling LoadAnimation on a deleted object.
    background.reset();
    opener.join();
    EXPECT_TRUE(gate.mDone);
    // Comparing the whole list also rules out a second release of the same id.
    EXPECT_EQ(mSounds.mReleased, std::vector<int>{fileSound});
}

TEST_F(BackgroundTest, UpdateWithAnimationSwitchedOffNeverQueuesTheAnimation) {
    Background background(Scene("aurora"), true, true);
    mApp.mAnimateBackground = false;
    // Waits for the still, so the updates below start from stage 1 with nothing left to load but
    // the animation.
    background.GetBackgroundImage(true, false);
    for (int i = 0; i < 5; ++i)
        background.Update();
    EXPECT_EQ(background.mLoadStage, 1);
    EXPECT_EQ(background.mAnim, nullptr);
    // The switch only stops Update from queueing the animation; a direct request still loads it.
    EXPECT_NE(background.GetAnimation(true), nullptr);
}

TEST_F(BackgroundTest, ScoreWaitsPassUpToTheLimitThenHold) {
    Background background(L"", false, true);
    background.mScoreWaitLimit = 2;
    QASpriteInst sprite;
    // The steps share one background, so the count carries on from row to row. The first two waits
    // bring it to the limit of 2, pass and flash. The third is held: the count stays at 2 and the
    // frame steps back from 5 to 4. "waitforever" holds in the same way, and an unknown command
    // changes nothing. Case does not matter.
    const struct {
        const char* mCommand;
        int mCount;
        float mFrame;
        bool mFlash;
    } steps[] = {
        {"waitForScore", 1, 5.0f, true},  {"WAITFORSCORE", 2, 5.0f, true}, {"waitForScore", 2, 4.0f, false},
        {"waitforever", 2, 4.0f, false}, {"someOtherCommand", 2, 5.0f, false},
    };
    for (const auto& step : steps) {
        // Frame and flash are set afresh for each step so that a change can only come from this
        // command; the score count is left to run on.
        sprite.mFramePos = 5.0f;
        background.mFlash.SetConstant(0);
        EXPECT_FALSE(background.QuilAnimCommand(0, &sprite, step.mCommand, ""));
        EXPECT_EQ(background.mScoreWaitCount, step.mCount) << step.mCommand;
        EXPECT_FLOAT_EQ(sprite.mFramePos, step.mFrame) << step.mCommand;
        EXPECT_EQ(background.mFlash.IsRunning(), step.mFlash) << step.mCommand;
    }
}

TEST_F(BackgroundTest, SamplesComeFromTheirResourceOrOnceFromTheirFile) {
    // The sound played in place of a sample that has a resource name but loads from neither
    // source. It was bound in the fixture while resource loads still succeeded.
    const int badMove = GetSoundById(SOUND_BADMOVE);
    ASSERT_GE(badMove, 0);
    const struct {
        const char* mName;
        bool mResourcesLoad;
        bool mFileLoads;
        bool mPlaysBadMove;
        bool mPlaysNothing;
    } cases[] = {
        {"bubbles", true, false, false, false},
        {"bubbles", false, true, false, false},
        {"bubbles", false, false, true, false},
        // No resource by that name at all: silence rather than some other sound.
        {"no_such_sample", true, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mName) + (c.mResourcesLoad ? " resource" : "") + (c.mFileLoads ? " file" : ""));
        // The fake is shared by the cases, so its answers and records are reset for each. The id
        // counter runs on, which keeps ids distinct between cases.
        mSounds.mResourcesLoad = c.mResourcesLoad;
        mSounds.mFiles.clear();
        if (c.mFileLoads)
            mSounds.mFiles = {std::string("sounds\\backgrounds\\") + c.mName};
        mSounds.mFileLoads.clear();
        mSounds.mInstancesAsked.clear();
        mSounds.mReleased.clear();
        {
            // Lives in its own block so that its destructor has run before the release checks
            // below.
            Background background(L"", false, true);
            // Played twice to show that the second play reuses the id found by the first.
            background.QuilAnimPlaySample(c.mName, 0, 1.0, 0.0);
            background.QuilAnimPlaySample(c.mName, 0, 1.0, 0.0);
            if (c.mPlaysNothing) {
                EXPECT_TRUE(mSounds.mInstancesAsked.empty());
                // The file would load here, but a name without a resource is turned down before
                // that.
                EXPECT_EQ(background.LoadBackgroundSound(c.mName), Background::kNoSound);
            } else if (c.mPlaysBadMove) {
                EXPECT_EQ(mSounds.mInstancesAsked, (std::vector<int>{badMove, badMove}));
            } else {
                ASSERT_EQ(mSounds.mInstancesAsked.size(), 2u);
                EXPECT_EQ(mSounds.mInstancesAsked[0], mSounds.mInstancesAsked[1]);
                // Equal ids alone would also fit the fallback sound, so that one is ruled out.
                EXPECT_NE(mSounds.mInstancesAsked[0], badMove);
            }
            // A sample loaded from its file is loaded once, however often it plays.
            if (c.mFileLoads && !c.mResourcesLoad) {
                EXPECT_EQ(mSounds.mFileLoads.size(), 1u);
                EXPECT_EQ(background.mSoundIds.size(), 1u);
            }
            if (c.mResourcesLoad && !c.mPlaysNothing) {
                EXPECT_EQ(background.mSoundResIds, std::vector<std::string>{"SOUND_BACKGROUNDS_BUBBLES"});
            }
        }
        // The background gives back what it loaded.
        EXPECT_EQ(mResources->GetLoadedSoundId("SOUND_BACKGROUNDS_BUBBLES"), -1);
        if (c.mFileLoads && !c.mResourcesLoad) {
            // Two plays but one load, so exactly one release.
            EXPECT_EQ(mSounds.mReleased.size(), 1u);
        }
    }
}

} // namespace
} // namespace Gliv
