/*
 * Checks the real host clock against wide bounds, then puts a hand-driven clock in its place and
 * takes it out again with null, which must happen before the local clock is destroyed.
 */
#include "platform/sdl/Clock.h"

#include <gtest/gtest.h>

namespace Gliv::Host {
namespace {

class FixedClock : public IClock {
public:
    uint64_t GetMilliseconds() override { return mNow; }
    // Whole milliseconds only: 250000 microseconds add 250, taking 42 to 292.
    void SleepMicroseconds(uint32_t microseconds) override { mNow += microseconds / 1000; }
    uint64_t mNow = 42;
};

TEST(HostClock, SleepingAdvancesTheMonotonicClock) {
    const uint64_t before = GetClockMs();
    SleepMicroseconds(30000);
    const uint64_t after = GetClockMs();
    EXPECT_GE(after - before, 30u);
    EXPECT_LT(after - before, 5000u);
}

TEST(HostClock, InstalledClockServesEveryReadingUntilRemoved) {
    FixedClock clock;
    SetClock(&clock);
    EXPECT_EQ(GetClockMs(), 42u);
    SleepMicroseconds(250000);
    EXPECT_EQ(GetClockMs(), 292u);
    EXPECT_EQ(&GetClock(), &clock);

    SetClock(nullptr);
    EXPECT_NE(&GetClock(), &clock);
    const uint64_t first = GetClockMs();
    EXPECT_GE(GetClockMs(), first);
}

} // namespace
} // namespace Gliv::Host
