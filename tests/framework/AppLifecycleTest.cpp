// The application's cycle: the hooks in their fixed order, the re-init
// cycle, the loading thread, shutdown that runs once, and the single copy.

#include "audio/MusicInterface.h"
#include "audio/SoundManager.h"
#include "framework/AppCycle.h"
#include "framework/AppTestSupport.h"
#include "framework/GlivApp.h"
#include "platform/macos/MacosxAppDriver.h"
#include "support/HangGuard.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace Gliv {
namespace {

using Testing::ManualClock;
using Testing::ScopedClock;
using Testing::ScopedHostFolders;
using ::testing::ElementsAre;

// Logs the hooks the driver calls on the main thread, a run of fixed updates
// as one entry; shuts itself down after a number of updates.
class RecordingApp : public GlivApp {
public:
    explicit RecordingApp(std::vector<std::string>* log) : mLog(log) {
        mSingleInstance = false;
        mPrefsKey = "GlivTests\\Lifecycle";
    }

    // Only consecutive "UpdateFrames" entries merge. Any other hook called twice in a row is
    // logged twice, so an unwanted repeat still shows up.
    void Note(const std::string& hook) {
        if (mLog->empty() || mLog->back() != hook || hook != "UpdateFrames")
            mLog->push_back(hook);
    }

    void LoadPartnerProperties() override {
        Note("LoadPartnerProperties");
        GlivApp::LoadPartnerProperties();
    }
    void ReadFromRegistry() override {
        Note("ReadFromRegistry");
        GlivApp::ReadFromRegistry();
    }
    void WriteToRegistry() override {
        Note("WriteToRegistry");
        GlivApp::WriteToRegistry();
    }
    // This hook and the four below only log or answer and don't call the base class, unlike the
    // three above, whose base work still has to happen.
    void OnBeforeWindow() override { Note("OnBeforeWindow"); }
    void OnInitDone() override { Note("OnInitDone"); }
    void OnLoaderFinished() override { Note("OnLoaderFinished"); }
    void PreShutdown() override { Note("PreShutdown"); }
    void OnLoopEnded() override { Note("OnLoopEnded"); }
    // Counts down one per question: starting from 1, the first answer is true and the next false.
    bool ShouldReInit() override { return mReInitAnswers-- > 0; }

    // Runs on the loading thread, so it touches only atomics and never the log, which has no lock.
    void LoadingThreadProc() override {
        mLoaderRuns++;
        mLoaderOnMainThread = IsMainThread();
        // Finishing before the first update would move OnLoaderFinished ahead of
        // it; the bound keeps tests that never update from waiting for ever.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!mUpdateBegun && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::yield();
    }

    void UpdateFrames() override {
        Note("UpdateFrames");
        // Releases the loader, which waits for this flag before it returns.
        mUpdateBegun = true;
        GlivApp::UpdateFrames();
        // The first update waits for the loader, so its end is noticed before the second.
        while (mLoaderStarted && !mLoaderReturned)
            std::this_thread::yield();
        // Tests for equality, so Shutdown is called at exactly one update count. Tests that call
        // Start need this to get out of the loop.
        if (++mUpdates == mShutdownAfterUpdates)
            Shutdown();
    }

    std::vector<std::string>* mLog;
    int mUpdates = 0;
    int mShutdownAfterUpdates = 3;
    int mReInitAnswers = 0;
    std::atomic<int> mLoaderRuns{0};
    // Starts as true so that a loader that never ran also fails the check for running off the main
    // thread.
    std::atomic<bool> mLoaderOnMainThread{true};
    std::atomic<bool> mUpdateBegun{false};
};

// The order of the members matters: mScopedClock holds a pointer to mClock, so the clock is built
// first and destroyed last. GoogleTest makes a new fixture for each test, so every log starts
// empty.
class AppLifecycle : public testing::Test {
protected:
    ScopedHostFolders mFolders;
    ManualClock mClock;
    ScopedClock mScopedClock{&mClock};
    std::vector<std::string> mLog;
};

// The first "UpdateFrames" is one update; the second stands for updates two and three merged. The
// loader's end is noticed between them because the first update waits for the loader to return.
// Preferences are written twice, once right after PreShutdown and once after the loop has ended.
const std::vector<std::string> kOneCycle = {
    "LoadPartnerProperties", "ReadFromRegistry", "OnBeforeWindow", "OnInitDone",
    "UpdateFrames",          "OnLoaderFinished", "UpdateFrames",   "PreShutdown",
    "WriteToRegistry",       "OnLoopEnded",      "WriteToRegistry",
};

TEST_F(AppLifecycle, CycleCallsHooksInFixedOrder) {
    RunApplicationCycle([&] { return std::make_unique<RecordingApp>(&mLog); });
    EXPECT_EQ(mLog, kOneCycle);
    // The global pointer must not outlive the object that the cycle created and destroyed.
    EXPECT_EQ(gAppBase, nullptr);
}

// The program ends with the status the run left: not 0 after an error.
TEST_F(AppLifecycle, CycleGivesTheRunsExitStatus) {
    for (const int status : {0, 1}) {
        EXPECT_EQ(RunApplicationCycle([&] {
                      auto app = std::make_unique<RecordingApp>(&mLog);
                      app->mExitStatus = status;
                      return app;
                  }),
                  status);
    }
}

// The factory is called once per run. The first object answers one re-init question with true and
// leaves status 1; the second answers false and leaves 0, so the cycle ends after two objects with
// status 0.
TEST_F(AppLifecycle, ReInitRunsWholeSequenceAgainWithNewObject) {
    int created = 0;
    // The status is the last object's: the first run's error is behind it.
    const int status = RunApplicationCycle([&] {
        auto app = std::make_unique<RecordingApp>(&mLog);
        app->mReInitAnswers = created++ == 0 ? 1 : 0;
        app->mExitStatus = app->mReInitAnswers;
        return app;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(created, 2);
    std::vector<std::string> twice = kOneCycle;
    twice.insert(twice.end(), kOneCycle.begin(), kOneCycle.end());
    EXPECT_EQ(mLog, twice);
}

// The loader is started by hand before Start, and the run count of 1 shows that the main loop
// doesn't start it a second time.
TEST_F(AppLifecycle, LoadingThreadRunsOnceOffTheMainThread) {
    RecordingApp app(&mLog);
    app.Init();
    app.StartLoadingThread();
    app.Start();
    EXPECT_EQ(app.mLoaderRuns, 1);
    EXPECT_FALSE(app.mLoaderOnMainThread);
    EXPECT_TRUE(app.mLoaderWrapUpDone);
    EXPECT_DOUBLE_EQ(app.GetLoadingThreadProgress(), 1.0);
}

// Progress stays at 0 when no loader was started, so code that waits for 1.0 would wait for ever
// in this setup.
TEST_F(AppLifecycle, WithoutAutoStartNoLoaderRuns) {
    RecordingApp app(&mLog);
    app.mLoaderAutoStart = false;
    app.Init();
    app.Start();
    EXPECT_EQ(app.mLoaderRuns, 0);
    EXPECT_FALSE(app.mLoaderStarted);
    EXPECT_DOUBLE_EQ(app.GetLoadingThreadProgress(), 0.0);
    EXPECT_THAT(mLog, testing::Not(testing::Contains("OnLoaderFinished")));
}

// Shutdown is final for its object: a second call repeats no hook, and neither Start nor Init does
// anything afterwards. Running again takes a new object, as in the re-init cycle.
TEST_F(AppLifecycle, ShutdownRunsOnceAndStartAfterItDoesNothing) {
    RecordingApp app(&mLog);
    app.Init();
    // Drops the entries made by Init so that only those from Shutdown are compared.
    mLog.clear();
    app.Shutdown();
    app.Shutdown();
    EXPECT_THAT(mLog, ElementsAre("PreShutdown", "WriteToRegistry"));
    EXPECT_TRUE(app.mQuitting);
    EXPECT_TRUE(app.mUnwindLoops);

    mLog.clear();
    app.Start();
    app.Init();
    EXPECT_TRUE(mLog.empty());
    EXPECT_EQ(app.mLoaderRuns, 0);
}

// Init was never called, so no preferences were read, and writing now could replace stored values
// with defaults.
TEST_F(AppLifecycle, ShutdownWithoutPreferencesReadWritesNone) {
    RecordingApp app(&mLog);
    app.Shutdown();
    EXPECT_THAT(mLog, ElementsAre("PreShutdown"));
}

// The members are set directly and no thread runs. 3 of 4 tasks give 0.75, and 5 of 4 is capped at
// 1.0. A total of 0 gives 0.0 and not a division by zero, until the wrap-up flag makes it 1.0.
// Before the start the counts are ignored.
TEST_F(AppLifecycle, LoadingProgressFollowsAnnouncedTasks) {
    struct Case {
        bool started;
        bool wrappedUp;
        int total;
        int done;
        double progress;
    };
    const Case cases[] = {
        {false, false, 4, 3, 0.0}, {true, false, 4, 3, 0.75}, {true, false, 4, 5, 1.0},
        {true, false, 0, 0, 0.0},  {true, true, 0, 0, 1.0},
    };
    RecordingApp app(&mLog);
    for (const Case& c : cases) {
        app.mLoaderStarted = c.started;
        app.mLoaderWrapUpDone = c.wrappedUp;
        app.mLoaderTasksTotal = c.total;
        app.mLoaderTasksDone = c.done;
        EXPECT_DOUBLE_EQ(app.GetLoadingThreadProgress(), c.progress)
            << c.started << c.wrappedUp << " " << c.done << "/" << c.total;
    }
}

// Its loader keeps writing to the application's own members for a while.
class SlowLoaderApp : public GlivAppBase {
public:
    SlowLoaderApp() { mSingleInstance = false; }
    void LoadingThreadProc() override {
        ++sRuns;
        // Twenty steps of at least 5 ms keep the loader busy for 100 ms or more, long enough for
        // the destructor to begin while it still runs.
        for (int i = 1; i <= 20; ++i) {
            mLoaderTasksDone = i;
            sSteps = i;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // Static, so the test can still read the counters after the object is gone; they have to be
    // reset before use.
    static inline std::atomic<int> sRuns{0};
    static inline std::atomic<int> sSteps{0};
};

TEST_F(AppLifecycle, DestructionWaitsForTheOneLoadingThread) {
    SlowLoaderApp::sRuns = 0;
    SlowLoaderApp::sSteps = 0;
    {
        SlowLoaderApp app;
        app.StartLoadingThread();
        // The second call must not start another thread; sRuns is checked for that at the end.
        app.StartLoadingThread();
        // Waits for the first step, so that the object is destroyed while the loader is at work
        // and not before it has begun.
        while (SlowLoaderApp::sSteps == 0)
            std::this_thread::yield();
    }
    // A loader outliving the object would also be a use after free under the sanitizer.
    EXPECT_EQ(SlowLoaderApp::sSteps, 20);
    EXPECT_EQ(SlowLoaderApp::sRuns, 1);
}

// The exit code tells the possible endings apart: 1 with the message is the refusal wanted, 3
// means Init returned normally, and 4 means start-up got as far as the OnBeforeWindow hook.
TEST_F(AppLifecycle, SecondCopyIsToldAndExitsWithAFailureBeforeAnyWindow) {
    // The first copy runs threads (audio, renderer): a plain fork could copy a
    // lock one of them holds, so the second copy starts as a fresh process.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    const std::string key = "GlivTests\\SingleCopy";
    {
        // Has to stay alive while the second copy starts, since its claim on the key ends with it.
        // The enclosing block sets that moment.
        RecordingApp first(&mLog);
        first.mSingleInstance = true;
        first.mPrefsKey = key;
        first.Init();
        ASSERT_THAT(mLog, testing::Contains("OnBeforeWindow"));

        struct SecondCopy : RecordingApp {
            using RecordingApp::RecordingApp;
            // Leaves the process at once, without running destructors or exit handlers that could
            // change the exit code.
            void OnBeforeWindow() override { std::_Exit(4); }
        };
        EXPECT_EXIT(
            {
                SecondCopy second(&mLog);
                second.mSingleInstance = true;
                second.mPrefsKey = key;
                second.Init();
                std::_Exit(3);
            },
            testing::ExitedWithCode(1), "already running");
    }
    // Once the first copy is gone, a new one starts.
    mLog.clear();
    RecordingApp next(&mLog);
    next.mSingleInstance = true;
    next.mPrefsKey = key;
    next.Init();
    EXPECT_THAT(mLog, testing::Contains("OnInitDone"));
}

// The single-copy check goes by preferences key, not by program, so two objects with different
// keys can both finish Init even in one process.
TEST_F(AppLifecycle, CopiesWithOtherKeysRunSideBySide) {
    RecordingApp first(&mLog);
    first.mSingleInstance = true;
    first.mPrefsKey = "GlivTests\\One";
    first.Init();
    RecordingApp second(&mLog);
    second.mSingleInstance = true;
    second.mPrefsKey = "GlivTests\\Two";
    second.Init();
    EXPECT_EQ(std::count(mLog.begin(), mLog.end(), "OnInitDone"), 2);
}

TEST_F(AppLifecycle, InitCreatesSoundAndMusicAndAppliesVolumes) {
    RecordingApp app(&mLog);
    // Set before Init, so the check afterwards shows that creating the sound and music objects
    // didn't reset the volume.
    app.mSfxVolume = 0.4;
    app.Init();
    ASSERT_NE(app.mSoundManager, nullptr);
    ASSERT_NE(app.mMusicInterface, nullptr);
    EXPECT_DOUBLE_EQ(app.GetSfxVolume(), 0.4);
}

// Counts calls in place of the base class's work; Update does not call on to SoundManager.
class CountingSound : public SoundManager {
public:
    void Update() override { ++mUpdates; }
    int mUpdates = 0;
};

class CountingMusic : public MusicInterface {
public:
    void Update() override { ++mUpdates; }
    void StopAllMusic() override { ++mStops; }
    int mUpdates = 0;
    int mStops = 0;
};

TEST_F(AppLifecycle, FixedUpdateTicksSoundAndMusicAndShutdownStopsMusic) {
    RecordingApp app(&mLog);
    auto* sound = new CountingSound;
    auto* music = new CountingMusic;
    // Init is not called here, so the counting objects are put in place directly. The test keeps
    // its own pointers to read the counts, which must still be valid after Shutdown.
    app.mSoundManager = sound;
    app.mMusicInterface = music;
    // The qualified call goes past the RecordingApp override, so nothing is logged, nothing waits
    // for a loader and no update count triggers Shutdown.
    app.GlivApp::UpdateFrames();
    app.GlivApp::UpdateFrames();
    EXPECT_EQ(app.mTickCount, 2);
    EXPECT_EQ(sound->mUpdates, 2);
    EXPECT_EQ(music->mUpdates, 2);
    app.Shutdown();
    EXPECT_EQ(music->mStops, 1);
}

// Output is captured afresh for each call, because GoogleTest allows only one active capture of
// stdout and each must be fetched before the next begins.
TEST_F(AppLifecycle, FatalErrorBoxIsSkippedWhileQuitting) {
    const Testing::HangGuard guard(std::chrono::seconds(60));
    RecordingApp app(&mLog);
    testing::internal::CaptureStdout();
    app.ShowFatalError(std::string("disk full"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "FATAL ERROR\ndisk full\n");

    // Replaces the built-in heading "FATAL ERROR", which the first call showed while no such
    // string was set. This call also covers the wide overload.
    app.SetString("FATAL_ERROR", L"Oops");
    testing::internal::CaptureStdout();
    app.ShowFatalError(L"no space");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Oops\nno space\n");

    // Once the application is quitting, the message is dropped entirely, so errors raised during
    // shutdown leave no output here.
    app.Shutdown();
    testing::internal::CaptureStdout();
    app.ShowFatalError(L"ignored");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

} // namespace
} // namespace Gliv
