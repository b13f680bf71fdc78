#pragma once

#include <cstdint>
#include <string>

namespace Gliv {

// One section event. The name is borrowed from the caller (a string literal).
struct PerfRecord {
    const char* mName = nullptr;
    int64_t mTime = 0;
    bool mIsStart = false;
};

// Totals of one section name; names differing only in letter case share one entry.
struct PerfInfo {
    const char* mName = nullptr;
    int64_t mStartTime = 0;
    int64_t mTotalTime = 0;
    double mTotalMs = 0.0;
    double mLongest = 0.0;
    int64_t mFrameTotal = 0;
    int mDepth = 0;
    int mCalls = 0;
};

// Process-wide section profiler; idle (every section returns at once) until Start.
class PerfProfiler {
public:
    using ClockSource = uint64_t (*)();

    static int64_t GetFrequency();
    static int64_t GetTicksPerMicrosecond();
    static bool IsRunning();
    static bool IsJournalActive();

    static void Start(bool resetOnly, bool withJournal);
    static void Stop();
    static void NextFrame();
    static std::string GetResults();

    static void BeginSection(const char* name);
    static void EndSection(const char* name);

    // Milliseconds of the monotonic clock, or of the source installed with SetClockSource.
    static int64_t GetNow();
    // Replaces the millisecond clock (tests); null restores the monotonic clock.
    static void SetClockSource(ClockSource source);
    // True on the process's initial thread, the one the application is built and run on.
    static bool IsMainThread();
};

} // namespace Gliv
