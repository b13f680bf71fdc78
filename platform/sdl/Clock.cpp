/*
 * Routes time readings and sleeps through one replaceable clock, held in an atomic pointer that
 * starts at the host's monotonic clock and is never null.
 */
#include "platform/sdl/Clock.h"

#include <atomic>
#include <cerrno>
#include <ctime>

namespace Gliv::Host {

namespace {

class MonotonicClock final : public IClock {
public:
    uint64_t GetMilliseconds() override {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        // Whole milliseconds, rounded down: 2 s and 345678901 ns give 2345.
        return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    }

    void SleepMicroseconds(uint32_t microseconds) override {
        timespec left{static_cast<time_t>(microseconds / 1000000u),
                      static_cast<long>(microseconds % 1000000u) * 1000L};
        // A signal can end the sleep early; nanosleep then stores the remaining time in left, and
        // the loop sleeps only that.
        while (nanosleep(&left, &left) != 0 && errno == EINTR) {
        }
    }
};

MonotonicClock gMonotonicClock;
std::atomic<IClock*> gClock{&gMonotonicClock};

} // namespace

void SetClock(IClock* clock) {
    gClock.store(clock ? clock : &gMonotonicClock);
}

IClock& GetClock() {
    return *gClock.load();
}

uint64_t GetClockMs() {
    return GetClock().GetMilliseconds();
}

void SleepMicroseconds(uint32_t microseconds) {
    GetClock().SleepMicroseconds(microseconds);
}

} // namespace Gliv::Host
