// The cost of one idle update step of the application, against a plain
// fixed-timestep accumulator loop doing the same work per call: take the
// host's events, read the clock, owe time, run due updates, draw or sleep.
// Both sleep on a clock that only moves its hands, so the figure is the
// step's own work.

#include "framework/GlivAppBase.h"
#include "platform/sdl/Clock.h"
#include "platform/sdl/Displays.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

class InstantClock : public Gliv::Host::IClock {
public:
    uint64_t GetMilliseconds() override { return mNow; }
    void SleepMicroseconds(uint32_t microseconds) override { mNow += microseconds / 1000; }
    uint64_t mNow = 1'000'000;
};

void BM_AppUpdateStepIdle(benchmark::State& state) {
    InstantClock clock;
    Gliv::Host::SetClock(&clock);
    {
        auto app = std::make_unique<Gliv::GlivAppBase>();
        app->mSingleInstance = false;
        for (auto _ : state)
            benchmark::DoNotOptimize(app->UpdateAppStep(nullptr));
        state.counters["updates"] = app->mTickCount;
    }
    Gliv::Host::SetClock(nullptr);
}
BENCHMARK(BM_AppUpdateStepIdle);

// The textbook loop: one call takes the events SDL has, then updates while
// time is owed, then draws or sleeps until the next update is due.
struct PlainLoop {
    Gliv::Host::IClock* mClock;
    uint64_t mLast = 0;
    double mLag = 0.0;
    int mTicks = 0;
    int mEvents = 0;
    bool mDirty = true;

    void Step() {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            ++mEvents;
        const uint64_t now = mClock->GetMilliseconds();
        if (mLast != 0)
            mLag = std::min(mLag + static_cast<double>(now - mLast), 200.0);
        mLast = now;
        while (mLag >= 10.0) {
            ++mTicks;
            mLag -= 10.0;
            mDirty = true;
        }
        if (mDirty) {
            mDirty = false;
            return;
        }
        const int wait = static_cast<int>(10.0 - mLag);
        if (wait > 0)
            mClock->SleepMicroseconds(static_cast<uint32_t>(wait) * 1000u);
    }
};

void BM_PlainFixedStepLoop(benchmark::State& state) {
    Gliv::Host::StartVideo();
    InstantClock clock;
    PlainLoop loop{&clock};
    for (auto _ : state) {
        loop.Step();
        benchmark::DoNotOptimize(loop.mTicks);
    }
    state.counters["updates"] = loop.mTicks;
}
BENCHMARK(BM_PlainFixedStepLoop);

} // namespace
