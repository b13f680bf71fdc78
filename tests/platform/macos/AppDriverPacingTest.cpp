// The update step under a hand-run clock: fixed updates at the wall-clock
// rate, catch-up bursts after a stall, the lag cap and grace, stopped speed,
// presents and the loader's share of the processor.

#include "framework/AppTestSupport.h"
#include "framework/GlivAppBase.h"
#include "platform/macos/MacosxAppDriver.h"
#include "platform/sdl/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Gliv {
namespace {

using Testing::ManualClock;

class CountingPump : public IEventPump {
public:
    explicit CountingPump(ManualClock* clock) : mClock(clock) {}
    void ProcessOneEvent() override {
        ++mEvents;
        mClock->mNow += mMsPerEvent;
    }

    ManualClock* mClock;
    int mEvents = 0;
    int mMsPerEvent = 0;
};

// Logs 'U' for every fixed update, preceded by 'D' when a draw ran since the
// update before it.
class PacedApp : public GlivAppBase {
public:
    explicit PacedApp(ManualClock* clock) : mClock(clock) {}

    void UpdateFrames() override {
        if (!mUpdatedSinceDraw)
            mLog += 'D';
        mLog += 'U';
        ++mUpdates;
        GlivAppBase::UpdateFrames();
        mClock->mNow += mBusyMsPerUpdate;
    }

    void OnLoaderFinished() override { ++mLoaderFinishedCalls; }

    ManualClock* mClock;
    std::string mLog;
    int mUpdates = 0;
    int mBusyMsPerUpdate = 0;
    int mLoaderFinishedCalls = 0;
};

class AppDriverPacing : public testing::Test {
protected:
    void SetUp() override {
        Host::SetClock(&mClock);
        mApp = std::make_unique<PacedApp>(&mClock);
        mApp->mSingleInstance = false;
        // A display that shows every update, unless a test says otherwise.
        mApp->mRefreshHz = 100;
        Driver().SetEventPump(&mPump);
    }

    void TearDown() override {
        mApp.reset();
        Host::SetClock(nullptr);
    }

    MacosxAppDriver& Driver() { return *static_cast<MacosxAppDriver*>(mApp->mAppDriver); }

    // Steps until the clock has moved by milliseconds; a loop that stops
    // letting time pass fails instead of hanging.
    void RunFor(uint64_t milliseconds) {
        const uint64_t end = mClock.mNow + milliseconds;
        int steps = 0;
        while (mClock.mNow < end) {
            ASSERT_TRUE(mApp->UpdateAppStep(nullptr));
            ASSERT_LT(++steps, 1'000'000) << "time stopped passing";
        }
    }

    // Steps until the application has run the given number of fixed updates.
    void RunUpdates(int count) {
        const int target = mApp->mUpdates + count;
        for (int steps = 0; mApp->mUpdates < target; ++steps) {
            ASSERT_TRUE(mApp->UpdateAppStep(nullptr));
            ASSERT_LT(steps, 1'000'000);
        }
    }

    void MarkLoadingCompleted() {
        mApp->mLoaderStarted = true;
        mApp->mLoaderReturned = true;
        mApp->mLoaderWrapUpDone = true;
    }

    ManualClock mClock;
    CountingPump mPump{&mClock};
    std::unique_ptr<PacedApp> mApp;
};

TEST_F(AppDriverPacing, OneSecondGivesHundredUpdatesAndDraws) {
    RunFor(200);
    const int updatesBefore = mApp->mUpdates;
    const int eventsBefore = mPump.mEvents;
    mApp->mLog.clear();
    RunFor(1000);
    EXPECT_EQ(mApp->mUpdates - updatesBefore, 100);
    EXPECT_EQ(std::count(mApp->mLog.begin(), mApp->mLog.end(), 'D'), 100);
    // Each update takes three events: before it, before its draw and before the sleep.
    EXPECT_EQ(mPump.mEvents - eventsBefore, 300);
}

TEST_F(AppDriverPacing, StallIsCaughtUpInBurstsBoundedByLagCapAndBacklog) {
    struct Case {
        const char* name;
        bool loadingCompleted;
        uint64_t stallMs;
        std::string expected;
    };
    const std::string steady = "DUDUDU";
    const Case cases[] = {
        {"loading", false, 1000, "D" + std::string(20, 'U') + steady},
        {"loading, long stall", false, 60000, "D" + std::string(20, 'U') + steady},
        {"loaded", true, 1000, "D" + std::string(9, 'U') + "D" + std::string(9, 'U') + "D" + "UU" + steady},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.loadingCompleted)
            MarkLoadingCompleted();
        RunFor(100);
        mApp->mLog.clear();
        mClock.mNow += c.stallMs;
        RunUpdates(23);
        EXPECT_EQ(mApp->mLog, c.expected);
    }
}

TEST_F(AppDriverPacing, StallRaisesLagToCap) {
    RunFor(50);
    mClock.mNow += 1000;
    // The event half, then the frame half samples the clock.
    mApp->UpdateAppStep(nullptr);
    mApp->UpdateAppStep(nullptr);
    // One update has run and the settle half has not debited it yet.
    EXPECT_EQ(mApp->mLagMs, 200.0);
}

TEST_F(AppDriverPacing, ResetWithoutCatchupForgivesLagForOneSecond) {
    RunFor(100);
    mApp->ResetUpdateTimers(true);
    mApp->mLog.clear();
    mClock.mNow += 500;
    RunUpdates(3);
    // The owed time is forgiven: one update, then the steady rate.
    EXPECT_EQ(mApp->mLog, "DUDUDU");

    RunFor(1000);
    mApp->mLog.clear();
    mClock.mNow += 500;
    RunUpdates(20);
    EXPECT_EQ(mApp->mLog, "D" + std::string(20, 'U'));
}

TEST_F(AppDriverPacing, ResetDropsOwedTimeButNotLaterStalls) {
    RunFor(100);
    mClock.mNow += 300;
    mApp->ResetUpdateTimers(false);
    mApp->mLog.clear();
    RunUpdates(3);
    EXPECT_EQ(mApp->mLog, "DUDUDU");

    // The stall comes before the last update was drawn.
    mApp->mLog.clear();
    mClock.mNow += 100;
    RunUpdates(11);
    EXPECT_EQ(mApp->mLog, std::string(10, 'U') + "DU");
}

TEST_F(AppDriverPacing, StoppedSpeedKeepsTakingEventsAndResting) {
    for (double speed : {0.0, -1.0}) {
        SCOPED_TRACE(speed);
        TearDown();
        SetUp();
        RunFor(50);
        const int updates = mApp->mUpdates;
        const int events = mPump.mEvents;
        const uint64_t before = mClock.mNow;
        mApp->mSpeedFactor = speed;
        for (int i = 0; i < 100; ++i)
            ASSERT_TRUE(mApp->UpdateAppStep(nullptr));
        EXPECT_EQ(mApp->mUpdates, updates);
        EXPECT_EQ(mPump.mEvents - events, 50);
        EXPECT_GT(mClock.mNow, before);

        mApp->mSpeedFactor = 1.0;
        RunFor(100);
        EXPECT_GT(mApp->mUpdates, updates);
    }
}

TEST_F(AppDriverPacing, DoubleSpeedHalvesThePeriod) {
    mApp->mSpeedFactor = 2.0;
    RunFor(100);
    const int before = mApp->mUpdates;
    RunFor(1000);
    EXPECT_EQ(mApp->mUpdates - before, 200);
}

TEST_F(AppDriverPacing, SmoothUpdatesKeepTheFixedRate) {
    mApp->mUpdateOnVSync = true;
    mApp->mDisplayHz = 60;
    // Whole-millisecond sleeps cannot meet a 16.67 ms period; the rest of the
    // wait passes while events are taken.
    mPump.mMsPerEvent = 1;
    RunFor(200);
    const int before = mApp->mUpdates;
    RunFor(1000);
    EXPECT_NEAR(mApp->mUpdates - before, 100, 2);
}

struct DrawRateCase {
    int refreshHz;
    int draws;
};

class AppDriverDrawRate : public AppDriverPacing, public testing::WithParamInterface<DrawRateCase> {};

// With no swap that waits for the display, a second of updates draws no more
// frames than the display shows, and never fewer: only frames the display had
// no time to show are skipped. The updates keep their fixed rate whatever the
// display's.
TEST_P(AppDriverDrawRate, DrawsAreHeldToTheDisplayRate) {
    const DrawRateCase c = GetParam();
    mApp->mRefreshHz = c.refreshHz;
    RunFor(200);
    const int updatesBefore = mApp->mUpdates;
    mApp->mLog.clear();
    RunFor(1000);
    EXPECT_EQ(mApp->mUpdates - updatesBefore, 100);
    EXPECT_EQ(std::count(mApp->mLog.begin(), mApp->mLog.end(), 'D'), c.draws);
    // Never two draws between two updates, never an update left undrawn
    // longer than a refresh allows.
    EXPECT_EQ(mApp->mLog.find("DD"), std::string::npos) << mApp->mLog;
    const int longestRun = c.refreshHz > 0 ? (100 + c.refreshHz - 1) / c.refreshHz : 1;
    EXPECT_EQ(mApp->mLog.find(std::string(static_cast<size_t>(longestRun) + 1, 'U')), std::string::npos)
        << mApp->mLog;
}

INSTANTIATE_TEST_SUITE_P(Rates, AppDriverDrawRate,
                         testing::Values(DrawRateCase{60, 60}, DrawRateCase{50, 50}, DrawRateCase{30, 30},
                                         DrawRateCase{75, 75}, DrawRateCase{100, 100}, DrawRateCase{144, 100},
                                         DrawRateCase{0, 100}));

TEST_F(AppDriverPacing, UnchangedScreenIsPresentedOncePerSecond) {
    std::vector<uint64_t> presents;
    uint64_t last = mApp->mLastPresentTime;
    const uint64_t end = mClock.mNow + 3500;
    while (mClock.mNow < end) {
        ASSERT_TRUE(mApp->UpdateAppStep(nullptr));
        if (mApp->mLastPresentTime != last) {
            last = mApp->mLastPresentTime;
            presents.push_back(last);
        }
    }
    ASSERT_EQ(presents.size(), 3u);
    EXPECT_EQ(presents[1] - presents[0], 1000u);
    EXPECT_EQ(presents[2] - presents[1], 1000u);
}

TEST_F(AppDriverPacing, PresentsAreSpacedWhileLoaderRuns) {
    mApp->mLoaderStarted = true;
    const uint64_t start = mClock.mNow;
    EXPECT_TRUE(Driver().Redraw(true));
    EXPECT_EQ(mApp->mNextPresentTime, start + 50);
    mClock.mNow += 10;
    EXPECT_TRUE(Driver().Redraw(true));
    EXPECT_EQ(mApp->mNextPresentTime, start + 100);
    // A present long after the last spacing restarts it from now.
    mClock.mNow += 500;
    EXPECT_TRUE(Driver().Redraw(true));
    EXPECT_EQ(mApp->mNextPresentTime, mClock.mNow);

    mApp->mLoaderReturned = true;
    mClock.mNow += 5;
    EXPECT_TRUE(Driver().Redraw(true));
    EXPECT_EQ(mApp->mNextPresentTime, mClock.mNow);
}

TEST_F(AppDriverPacing, LoaderGetsTwiceTheBusyTimeUpToCap) {
    struct Case {
        int busyMs;
        uint32_t yieldUs;
    };
    for (const Case c : {Case{5, 10'000}, Case{40, 80'000}, Case{200, 250'000}}) {
        SCOPED_TRACE(c.busyMs);
        TearDown();
        SetUp();
        mApp->mLoaderStarted = true;
        mApp->mFavourLoader = true;
        RunFor(100);
        mApp->mBusyMsPerUpdate = c.busyMs;
        mClock.mSleepsUs.clear();
        RunUpdates(1);
        ASSERT_FALSE(mClock.mSleepsUs.empty());
        EXPECT_EQ(mClock.mSleepsUs.back(), c.yieldUs);
    }
}

TEST_F(AppDriverPacing, LoaderFinishIsNoticedOnceBeforeNextUpdate) {
    mApp->mLoaderStarted = true;
    mApp->mFavourLoader = true;
    RunFor(100);
    EXPECT_EQ(mApp->mLoaderFinishedCalls, 0);
    mApp->mLoaderReturned = true;
    const int updates = mApp->mUpdates;
    RunUpdates(1);
    EXPECT_EQ(mApp->mLoaderFinishedCalls, 1);
    EXPECT_TRUE(mApp->mLoaderWrapUpDone);
    EXPECT_FALSE(mApp->mFavourLoader);
    RunFor(200);
    EXPECT_EQ(mApp->mLoaderFinishedCalls, 1);
    EXPECT_GT(mApp->mUpdates, updates + 1);
}

TEST_F(AppDriverPacing, UnwindingStepReturnsFalseAndTouchesNothing) {
    RunFor(30);
    mApp->mUnwindLoops = true;
    const int phase = mApp->mStepPhase;
    const int events = mPump.mEvents;
    bool updated = true;
    EXPECT_FALSE(mApp->UpdateAppStep(&updated));
    EXPECT_FALSE(updated);
    EXPECT_EQ(mApp->mStepNesting, 0);
    EXPECT_EQ(mApp->mStepPhase, phase);
    EXPECT_EQ(mPump.mEvents, events);
    EXPECT_FALSE(mApp->UpdateApp());
}

TEST_F(AppDriverPacing, UpdateAppStepsUntilOneFixedUpdate) {
    RunFor(30);
    for (int i = 0; i < 3; ++i) {
        const int updates = mApp->mUpdates;
        EXPECT_TRUE(mApp->UpdateApp());
        EXPECT_EQ(mApp->mUpdates, updates + 1);
    }
    EXPECT_EQ(mApp->mStepNesting, 0);
}

} // namespace
} // namespace Gliv
