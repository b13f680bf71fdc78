#pragma once

// The platform layer's clock: milliseconds of the host's monotonic time, and
// sleeping. Tests install a clock of their own to run time by hand.

#include <cstdint>

namespace Gliv::Host {

class IClock {
public:
    virtual ~IClock() = default;
    virtual uint64_t GetMilliseconds() = 0;
    virtual void SleepMicroseconds(uint32_t microseconds) = 0;
};

// Installs clock (not owned) for every later reading; null restores the host's
// monotonic clock. Safe to call while other threads read the clock, but the
// installed clock must outlive their readings.
void SetClock(IClock* clock);
IClock& GetClock();

// Shorthands for GetClock().
uint64_t GetClockMs();
void SleepMicroseconds(uint32_t microseconds);

} // namespace Gliv::Host
