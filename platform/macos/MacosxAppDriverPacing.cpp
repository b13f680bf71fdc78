// The update step: events and paced frames in turn, fixed updates held to the
// wall clock, catch-up bursts, draws and sleeps.

#include "platform/macos/MacosxAppDriver.h"

#include "foundation/MersenneTwister.h"
#include "foundation/PerfProfiler.h"
#include "graphics/IGraphicsDriver.h"
#include "graphics/RenderDevice.h"
#include "platform/macos/DriverApp.h"
#include "platform/macos/MacosxAppDriverHost.h"
#include "platform/sdl/Clock.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <cmath>

namespace Gliv {

namespace {

// Each UpdateAppStep call runs one part: an event, then an update, then its settling, after which
// the next call starts over. When no update is due, the update part goes straight to done.
enum StepPhase { kPhaseEvent = 0, kPhaseUpdate = 1, kPhaseSettle = 2, kPhaseDone = 3 };

// The most backlog kept: after a stall of five seconds only 200 ms are caught up.
constexpr double kMaxLagMs = 200.0;
constexpr int kGraceAfterResetMs = 1000;
constexpr int kMaxLoaderYieldMs = 250;
// While updates are stopped, each frame part rests this long so the loop
// neither spins nor stops taking events.
constexpr int kStoppedRestMs = 10;

void SleepMs(int milliseconds) {
    Host::SleepMicroseconds(static_cast<uint32_t>(milliseconds) * 1000u);
}

} // namespace

void MacosxAppDriver::SampleLag() {
    DriverApp& app = *mApp;
    const uint64_t now = Host::GetClockMs();
    if (app.mLastClockMs != 0) {
        // The first sample only records the clock. Differences of the low 32 bits stay right
        // across a wrap: from 0xFFFFFFF0 to 0x100000010 gives 32.
        const int elapsed = static_cast<int>(static_cast<uint32_t>(now) - static_cast<uint32_t>(app.mLastClockMs));
        app.mLagMs = std::min(app.mLagMs + elapsed, kMaxLagMs);
        if (app.mLagGraceMs > 0)
            app.mLagGraceMs = std::max(app.mLagGraceMs - elapsed, 0);
    }
    app.mLastClockMs = now;
}

// Time before the reset is forgotten. With noCatchup, PacedFrame also clears the lag after each
// settled update until a second has passed.
void MacosxAppDriver::ResetUpdateTimers(bool noCatchup) {
    mApp->mLastClockMs = Host::GetClockMs();
    mApp->mLagMs = 0.0;
    if (noCatchup)
        mApp->mLagGraceMs = kGraceAfterResetMs;
}

bool MacosxAppDriver::UpdateAppStep(bool* updated) {
    DriverApp& app = *mApp;
    if (updated)
        *updated = false;
    // The only case that returns false; callers looping on the result stop here.
    if (app.mUnwindLoops)
        return false;
    if (app.mStepPhase == kPhaseDone)
        app.mStepPhase = kPhaseEvent;
    ++app.mStepNesting;
    if (app.mStepPhase == kPhaseEvent) {
        if (mEventPump)
            mEventPump->ProcessOneEvent();
        else
            Gliv::ProcessOneEvent(*this);
        // A handler may have run steps of its own and moved the phase on; then it is left alone.
        if (app.mStepPhase == kPhaseEvent)
            app.mStepPhase = kPhaseUpdate;
        --app.mStepNesting;
        FlushPrefs();
        return true;
    }
    // A paced frame may only draw or sleep, so the tick count tells whether an update ran.
    const int ticksBefore = app.mTickCount;
    PacedFrame();
    if (updated)
        *updated = app.mTickCount != ticksBefore;
    --app.mStepNesting;
    FlushPrefs();
    return true;
}

// Zero or less means a draw is due; without a known rate it is always due.
double MacosxAppDriver::DrawWaitMs() const {
    if (mApp->mRefreshHz <= 0)
        return 0.0;
    return mApp->mNextDrawMs - static_cast<double>(Host::GetClockMs());
}

void MacosxAppDriver::NoteDraw() {
    DriverApp& app = *mApp;
    if (app.mRefreshHz <= 0)
        return;
    // The next draw is due one refresh after this one was, so draws on the
    // 10 ms update grid average the display's rate; after a long pause the
    // count starts again from now.
    const double interval = 1000.0 / app.mRefreshHz;
    const double now = static_cast<double>(Host::GetClockMs());
    // At 60 Hz with a draw due at 1000 ms but made at 1010, the next is due at 1016.7, not 1026.7.
    // One made at 1500 sets 1516.7.
    app.mNextDrawMs = now - app.mNextDrawMs < interval ? app.mNextDrawMs + interval : now + interval;
}

void MacosxAppDriver::NoticeLoaderFinished() {
    DriverApp& app = *mApp;
    if (app.mLoaderReturned && !app.mLoaderWrapUpDone) {
        // Set before the call, so the wrap-up runs once even if it leads back here.
        app.mLoaderWrapUpDone = true;
        app.mFavourLoader = false;
        app.OnLoaderFinished();
    }
}

void MacosxAppDriver::PacedFrame() {
    DriverApp& app = *mApp;
    // Written as a negation so that a NaN speed also stops updates.
    if (!(app.mSpeedFactor > 0.0)) {
        app.ProcessSafeDeleteWidgets();
        app.mStepPhase = kPhaseDone;
        SleepMs(kStoppedRestMs);
        return;
    }

    // Wall-clock time for one update: a 10 ms interval at speed 2 gives 5 ms.
    double period = app.mUpdateIntervalMs / app.mSpeedFactor;
    double fraction = 1.0;
    if (app.mUpdateOnVSync) {
        period = 1000.0 / app.mDisplayHz / app.mSpeedFactor;
        // Updates owed per display refresh: 60 Hz with a 10 ms interval gives about 1.67.
        fraction = static_cast<float>(1000.0 / (app.mDisplayHz * app.mUpdateIntervalMs));
    }

    const uint64_t start = Host::GetClockMs();
    SampleLag();
    int slept = 0;

    bool finish = app.mStepPhase != kPhaseUpdate && app.mStepPhase != kPhaseSettle;
    // A burst of catch-up updates cut short by the backlog limit is drawn at
    // once, so a long catch-up still shows, and outside the display's
    // cadence: the first draw once caught up is not held back by it.
    bool behind = false;
    if (app.mStepPhase == kPhaseUpdate) {
        ++app.mUpdateBurstCount;
        const int limit = static_cast<int>(std::ceil(app.mBacklogLimit * app.mSpeedFactor));
        // The pass is counted before the test, so a limit of 3 allows two updates and the third
        // pass finishes. The limit holds only once the loader has wrapped up; until then only a
        // lag below one period ends the burst.
        if ((app.mUpdateBurstCount >= limit && app.mLoaderWrapUpDone) || app.mLagMs < period) {
            finish = true;
            behind = app.mLagMs >= period;
        } else {
            NoticeLoaderFinished();
            app.UpdateFrames();
            app.mStepPhase = kPhaseSettle;
            app.mUpdatedSinceDraw = true;
        }
    } else if (app.mStepPhase == kPhaseSettle) {
        app.mStepPhase = kPhaseDone;
        app.mFractionalUpdates += fraction;
        // The update phase already ran one whole update, so one is taken off. At 1.67 per refresh
        // the remainders go 0.67, then 1.33, which runs an extra update and carries 0.33 over.
        app.mFractionalUpdates -= 1.0;
        app.ProcessSafeDeleteWidgets();
        while (app.mFractionalUpdates >= 1.0) {
            ++app.mUpdateBurstCount;
            NoticeLoaderFinished();
            app.UpdateFrames();
            app.ProcessSafeDeleteWidgets();
            app.mFractionalUpdates -= 1.0;
        }
        if (app.mUpdateOnVSync && !app.mMinimized && app.mWidgetManager)
            app.mWidgetManager->UpdateFrameF(fraction);
        app.ProcessSafeDeleteWidgets();
        // One period of lag is paid for each settled update; during the grace time after a reset
        // the rest is dropped too.
        app.mLagMs -= period;
        if (app.mLagGraceMs > 0)
            app.mLagMs = 0.0;
    }

    if (finish) {
        app.mStepPhase = kPhaseDone;
        app.mUpdateBurstCount = 0;
        const double drawWait = DrawWaitMs();
        if (app.mUpdatedSinceDraw && (behind || drawWait <= 0.0)) {
            if (!behind)
                NoteDraw();
            Redraw(false);
        } else {
            // Sleeps until the next update or, if sooner, the next draw: with a period of 10, a
            // lag of 4 and a draw due in 2.3 ms, the wait is 3, not 6.
            int wait = static_cast<int>(period - app.mLagMs);
            if (app.mUpdatedSinceDraw)
                wait = std::min(wait, static_cast<int>(std::ceil(drawWait)));
            if (wait > 0) {
                SleepMs(wait);
                slept = wait;
            }
        }
    }

    if (app.mFavourLoader) {
        const uint64_t now = Host::GetClockMs();
        // Gives the loader twice the time worked, less the time already slept: a 12 ms frame with
        // 4 ms asleep worked 8, so it yields 12 more.
        int yield = 2 * static_cast<int>(static_cast<uint32_t>(now - start) - static_cast<uint32_t>(slept)) - slept;
        yield = std::min(yield, kMaxLoaderYieldMs);
        if (yield >= 0)
            SleepMs(yield);
    }
    app.ProcessSafeDeleteWidgets();
}

bool MacosxAppDriver::Redraw(bool force) {
    DriverApp& app = *mApp;
    if (app.mQuitting)
        return false;
    MakeGLContextCurrent();
    // Both exits below turn random numbers back on; a new return in between has to do the same.
    MersenneTwister::SetRandomAllowed(false);
    const bool fpsOverlay = app.mFpsOverlayOn && (app.mFPSMode == 0 || app.mFPSMode == 1);
    if (fpsOverlay)
        DrawFPSOverlay(app.mFPSMode == 1);
    else if (app.mFpsOverlayOn && app.mFPSMode == 2 && app.mWidgetManager)
        DrawMousePosOverlay(app.mWidgetManager->mLastMouseX, app.mWidgetManager->mLastMouseY);
    const uint64_t drawStart = Host::GetClockMs();
    app.mDrawing = true;
    const bool drew = app.mWidgetManager && app.mWidgetManager->DrawScreen();
    app.mDrawing = false;
    if (fpsOverlay && drew) {
        // Flushed before the clock is read, so the draw time includes the batched work.
        if (RenderDevice3D* device = app.mGraphicsDriver ? app.mGraphicsDriver->GetRenderDevice3D() : nullptr)
            device->Flush(1);
        ++app.mFPSDrawSamples;
        app.mFPSDrawMs += static_cast<double>(Host::GetClockMs() - drawStart);
    }
    const bool due = static_cast<int>(static_cast<uint32_t>(drawStart - app.mNextPresentTime)) >= 0;
    // Without new drawing a frame is still presented once a second. Force skips both conditions.
    const bool present = force || ((drew || drawStart - app.mLastPresentTime >= 1000) && due);
    if (!present) {
        // Cleared although nothing was shown, so PacedFrame does not try again before another
        // update.
        app.mUpdatedSinceDraw = false;
        MersenneTwister::SetRandomAllowed(true);
        return false;
    }

    if (app.mFpsOverlayOn || (PerfProfiler::IsRunning() && PerfProfiler::IsJournalActive()))
        DrawCornerOverlays();
    app.mLastPresentTime = Host::GetClockMs();
    PresentFrame();
    // Time spent presenting counts as lag, to be made up by later updates.
    SampleLag();
    const uint64_t presented = Host::GetClockMs();
    if (app.mLoaderStarted && !app.mLoaderReturned) {
        // While the loader runs, presents are spaced out to leave it time: a 5 ms frame adds 50 ms
        // and a 40 ms frame 75. A due time already past is moved up to now.
        app.mNextPresentTime += std::max<uint64_t>(presented - drawStart, 15) + 35;
        if (app.mNextPresentTime <= presented)
            app.mNextPresentTime = presented;
    } else {
        app.mNextPresentTime = presented;
    }
    app.mUpdatedSinceDraw = false;
    MersenneTwister::SetRandomAllowed(true);
    return true;
}

} // namespace Gliv
