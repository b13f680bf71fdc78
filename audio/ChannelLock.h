#pragma once

// The spin lock of one output channel. The render thread only ever tries it;
// the main thread waits for it only where a short wait is harmless.

#include <atomic>

namespace Gliv {

class ChannelLock {
public:
    bool TryLock() { return !mFlag.test_and_set(std::memory_order_acquire); }
    // Spins, yielding the processor between tries.
    void Lock();
    void Unlock() { mFlag.clear(std::memory_order_release); }

private:
    std::atomic_flag mFlag;
};

} // namespace Gliv
