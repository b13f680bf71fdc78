/*
 * Blocks until the flag is clear; relocking from the holding thread hangs.
 */
#include "audio/ChannelLock.h"

#include <thread>

namespace Gliv {

void ChannelLock::Lock() {
    while (mFlag.test_and_set(std::memory_order_acquire))
        std::this_thread::yield();
}

} // namespace Gliv
