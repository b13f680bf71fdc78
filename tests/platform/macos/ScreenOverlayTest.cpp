// The frame-rate overlay's measurement and history, run on a clock moved by
// hand; no window needed.

#include "foundation/HistoryGraph.h"
#include "framework/AppTestSupport.h"
#include "platform/macos/DriverTestSupport.h"
#include "platform/sdl/Clock.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace Gliv {
namespace {

using Testing::DriverApp;

// Calls the frame-rate overlay directly and checks the numbers it derives, with time advancing
// only when a test moves the clock. The measurement and the graph's history are global, so the
// fixture resets them before each test and again afterwards. The plain tests count calls against
// elapsed milliseconds, while the parameterised one feeds in sampled update and draw times and
// checks the virtual frame rate that results.
class ManualClock : public Host::IClock {
public:
    uint64_t GetMilliseconds() override { return mNow; }
    // Whole milliseconds only: 1500 microseconds move the clock by 1, and anything below 1000 does
    // not move it.
    void SleepMicroseconds(uint32_t microseconds) override { mNow += microseconds / 1000; }

    uint64_t mNow = 5000;
};

class ScreenOverlay : public testing::Test {
protected:
    ScreenOverlay()
    {
        Host::SetClock(&mClock);
        GetFrameRateMeasurement() = FrameRateMeasurement();
        // The stopwatch is set going at the present time, so the first call already counts as a
        // frame of the interval that begins at 5000.
        GetFrameRateMeasurement().mStopwatchRunning = true;
        GetFrameRateMeasurement().mStopwatchStartMs = mClock.mNow;
        gHistoryFrames.clear();
    }
    ~ScreenOverlay() override
    {
        // This body runs before the members are destroyed, so the overlay images go while the
        // application still exists, and the clock is unhooked while mClock is still valid.
        MacosxAppDriver::DeleteOverlayImages();
        gHistoryFrames.assign(1, HistoryGraph::Frame());
        GetFrameRateMeasurement() = FrameRateMeasurement();
        Host::SetClock(nullptr);
    }

    MacosxAppDriver& Driver() { return mApp.Driver(); }

    ManualClock mClock;
    Testing::ScopedHostFolders mFolders;
    DriverApp mApp{640, 480};
};

TEST_F(ScreenOverlay, NumbersRefreshOnceASecondWithoutTheGraph)
{
    FrameRateMeasurement& fps = GetFrameRateMeasurement();
    // 30 steps of 33 ms make 990 ms, just short of the second, so the frames are counted but no
    // rate is worked out.
    for (int i = 0; i < 30; ++i) {
        Driver().DrawFPSOverlay(false);
        mClock.mNow += 33;
    }
    EXPECT_EQ(fps.mMeasuredFps, 0);
    EXPECT_EQ(fps.mFramesCounted, 30);

    mClock.mNow = 6000;
    Driver().DrawFPSOverlay(false);
    // 31 frames in 1000 ms.
    EXPECT_EQ(fps.mMeasuredFps, 31);
    EXPECT_DOUBLE_EQ(fps.mMsPerFrame, 1000.0 / 31.0);
    // A finished measurement starts the next interval: the count returns to 0 and the stopwatch to
    // the present time.
    EXPECT_EQ(fps.mFramesCounted, 0);
    EXPECT_EQ(fps.mStopwatchStartMs, 6000u);
    EXPECT_TRUE(gHistoryFrames.empty());
}

TEST_F(ScreenOverlay, GraphMeasuresTenTimesASecondAndKeepsAThousandFrames)
{
    FrameRateMeasurement& fps = GetFrameRateMeasurement();
    // With the graph, 100 ms is enough for a measurement: one frame in that time is 10 a second,
    // or 100 ms a frame.
    mClock.mNow += 100;
    Driver().DrawFPSOverlay(true);
    EXPECT_EQ(fps.mMeasuredFps, 10);
    ASSERT_EQ(gHistoryFrames.size(), 1u);
    ASSERT_EQ(gHistoryFrames.back().mItems.size(), 1u);
    EXPECT_DOUBLE_EQ(gHistoryFrames.back().mItems[0].mValue, 100.0);
    // Slower than 98 ms a frame is drawn red.
    EXPECT_EQ(static_cast<std::uint32_t>(gHistoryFrames.back().mItems[0].mColor), GlivAppBase::HSLToRGB(1, 255, 128));

    // Every call with the graph records a frame, measured or not.
    for (int i = 0; i < 1100; ++i) {
        mClock.mNow += 10;
        Driver().DrawFPSOverlay(true);
    }
    // 1101 frames were recorded and the oldest dropped. The newest shows 10 ms, from ten calls in
    // each 100 ms.
    EXPECT_EQ(gHistoryFrames.size(), 1000u);
    EXPECT_DOUBLE_EQ(gHistoryFrames.back().mItems[0].mValue, 10.0);
    EXPECT_EQ(static_cast<std::uint32_t>(gHistoryFrames.back().mItems[0].mColor), GlivAppBase::HSLToRGB(90, 255, 128));
}

struct VirtualFpsCase {
    int mUpdateSamples;
    double mUpdateMs;
    int mDrawSamples;
    double mDrawMs;
    float mVirtualFps;
    // Whether the call should use up the samples and set both counts back to 0.
    bool mReset;
};

class ScreenOverlayVirtualFps : public ScreenOverlay, public testing::WithParamInterface<VirtualFpsCase> {};

// The rate is 1000 divided by the average update time plus the average draw time. In the second
// case both averages are 0.001 ms, which would give 500000 and so meets the cap.
TEST_P(ScreenOverlayVirtualFps, ComesFromTheSampledUpdateAndDrawTimes)
{
    const VirtualFpsCase& c = GetParam();
    mApp.mFPSUpdateSamples = c.mUpdateSamples;
    mApp.mFPSUpdateMs = c.mUpdateMs;
    mApp.mFPSDrawSamples = c.mDrawSamples;
    mApp.mFPSDrawMs = c.mDrawMs;
    // Differs from the computed results, so a value left alone can be told from a new one.
    mApp.mVirtualFPS = 12.5f;
    Driver().DrawFPSOverlay(false);
    EXPECT_FLOAT_EQ(mApp.mVirtualFPS, c.mVirtualFps);
    EXPECT_EQ(mApp.mFPSUpdateSamples == 0 && mApp.mFPSDrawSamples == 0, c.mReset);
    EXPECT_FALSE(GetFrameRateMeasurement().mChanged);
}

INSTANTIATE_TEST_SUITE_P(
    Samples, ScreenOverlayVirtualFps,
    testing::Values(
        // 2 ms an update and 8 ms a draw: 100 frames a second.
        VirtualFpsCase{50, 100.0, 5, 40.0, 100.0f, true},
        // Capped just below 1000.
        VirtualFpsCase{60, 0.06, 6, 0.006, 999.9f, true},
        // Many updates but hardly any draws: everything starts again, shown as "-".
        VirtualFpsCase{75, 300.0, 4, 40.0, 0.0f, true},
        // Too few samples yet: the last value stays.
        VirtualFpsCase{49, 100.0, 5, 40.0, 12.5f, false}));

} // namespace
} // namespace Gliv
