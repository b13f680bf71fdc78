#pragma once

// How many threads this process runs, read from the system, for tests that
// must wait until threads on their way out have ended.

#include <chrono>
#include <filesystem>
#include <iterator>
#include <thread>

namespace Gliv::Testing {

inline long CountThreadsOfProcess() {
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return std::distance(begin(tasks), end(tasks));
}

// Whether the process is back to at most count threads within the limit.
inline bool WaitUntilThreadCountIsBackTo(long count, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (CountThreadsOfProcess() > count && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return CountThreadsOfProcess() <= count;
}

} // namespace Gliv::Testing
