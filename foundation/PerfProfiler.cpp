/*
 * Times named sections by buffering their begin and end events and folding them into totals per
 * name. BeginSection and EndSection store records under one lock, and the fold runs when the last
 * open section closes. Start clears the counters, and Stop folds what is left and converts the
 * totals to milliseconds, which GetResults then prints. The time spent folding is measured and
 * subtracted from the total. An optional journal receives the main thread's events as they are
 * stored.
 */
#include "foundation/PerfProfiler.h"

#include "foundation/PerfJournal.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <strings.h>
#include <unistd.h>
#include <vector>

namespace Gliv {

namespace {

// The map holds the caller's pointers and compares the text behind them, so a name must stay valid
// while its entry exists.
struct CaseBlindLess {
    bool operator()(const char* a, const char* b) const { return strcasecmp(a, b) < 0; }
};

// Sections also arrive from the loading thread, so the shared state sits behind one lock;
// sRunning stays readable without it so idle sections cost one load.
std::mutex sLock;
std::map<const char*, PerfInfo, CaseBlindLess> sPerfInfos;
std::vector<PerfRecord> sPerfRecords;
// Number of valid records, which may be less than the vector's size; slots beyond it are leftovers
// to be reused.
int sRecordCount = 0;
int sOpenSections = 0;
std::atomic<bool> sRunning{false};
int64_t sOverheadMs = 0;
int64_t sStartMs = 0;
std::atomic<int64_t> sFrequency{0};
double sTotalTime = 0.0;
std::unique_ptr<PerfJournal> sJournal;

std::atomic<PerfProfiler::ClockSource> sClockSource{nullptr};

uint64_t ReadMonotonicMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Whole milliseconds, rounded down: 2 s and 345678901 ns give 2345.
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

// The caller must hold sLock. The mutex is not recursive, so nothing called from here, the journal
// included, may use a PerfProfiler method that locks.
void StoreRecord(const char* name, bool isStart)
{
    PerfRecord record{name, PerfProfiler::GetNow(), isStart};
    // Reuses slots from earlier folds, so the vector grows only when a batch is longer than any
    // before it.
    if (static_cast<size_t>(sRecordCount) < sPerfRecords.size())
        sPerfRecords[sRecordCount] = record;
    else
        sPerfRecords.push_back(record);
    ++sRecordCount;
    if (sJournal && PerfProfiler::IsMainThread())
        sJournal->AddItem(&record);
}

// Counts nested or overlapping sections of one name as a single span. With starts at 0 and 10 and
// ends at 30 and 50, there are two calls but one span of 50, because only the first start sets the
// time and only the last end adds it.
void FoldRecords()
{
    for (int i = 0; i < sRecordCount; ++i) {
        const PerfRecord& record = sPerfRecords[i];
        if (record.mIsStart) {
            auto it = sPerfInfos.try_emplace(record.mName).first;
            PerfInfo& info = it->second;
            if (!info.mName)
                info.mName = record.mName;
            ++info.mCalls;
            if (info.mDepth == 0)
                info.mStartTime = record.mTime;
            ++info.mDepth;
        } else {
            // The end of a section whose start was not recorded since the counters were cleared
            // has no entry and is skipped.
            auto it = sPerfInfos.find(record.mName);
            if (it == sPerfInfos.end())
                continue;
            PerfInfo& info = it->second;
            if (info.mDepth-- == 1) {
                int64_t d = record.mTime - info.mStartTime;
                info.mTotalTime += d;
                info.mFrameTotal += d;
                if (static_cast<double>(d) > info.mLongest)
                    info.mLongest = static_cast<double>(d);
            }
        }
    }
    sRecordCount = 0;
}

void FoldMeasured()
{
    int64_t t1 = PerfProfiler::GetNow();
    FoldRecords();
    int64_t t2 = PerfProfiler::GetNow();
    sOverheadMs += t2 - t1;
}

int PrecisionFor(double value)
{
    // Small values get more digits so they do not print as zeros: 0.0004 shows as 0.000400, while
    // 2.5 shows as 2.500.
    return value < static_cast<double>(0.01f) ? 6 : 3;
}

template <typename... Args>
void AppendFormatted(std::string& out, const char* format, Args... args)
{
    char line[512];
    // snprintf returns the full length without the terminator even when it had to cut the text,
    // which is why a length equal to the buffer size does not fit and the second buffer gets one
    // extra byte.
    int needed = std::snprintf(line, sizeof(line), format, args...);
    if (needed < 0)
        return;
    if (static_cast<size_t>(needed) < sizeof(line)) {
        out.append(line, static_cast<size_t>(needed));
        return;
    }
    // Very long section names: keep the whole line rather than cutting it at the buffer.
    std::vector<char> big(static_cast<size_t>(needed) + 1);
    std::snprintf(big.data(), big.size(), format, args...);
    out.append(big.data(), static_cast<size_t>(needed));
}

} // namespace

int64_t PerfProfiler::GetNow()
{
    ClockSource source = sClockSource.load();
    return static_cast<int64_t>(source ? source() : ReadMonotonicMs());
}

void PerfProfiler::SetClockSource(ClockSource source)
{
    sClockSource.store(source);
}

bool PerfProfiler::IsMainThread()
{
    // On Linux the process id equals the thread id of the initial thread only.
    return gettid() == getpid();
}

int64_t PerfProfiler::GetFrequency()
{
    int64_t expected = sFrequency.load();
    if (expected <= 0)
        sFrequency.compare_exchange_strong(expected, 1000);
    return sFrequency.load();
}

int64_t PerfProfiler::GetTicksPerMicrosecond()
{
    return sFrequency.load() / 1000000;
}

bool PerfProfiler::IsRunning()
{
    return sRunning.load();
}

bool PerfProfiler::IsJournalActive()
{
    std::lock_guard<std::mutex> guard(sLock);
    return sJournal != nullptr;
}

// With resetOnly the counters are cleared, but the running flag and any existing journal stay as
// they are, and withJournal is ignored.
void PerfProfiler::Start(bool resetOnly, bool withJournal)
{
    std::lock_guard<std::mutex> guard(sLock);
    sPerfInfos.clear();
    sRecordCount = 0;
    sOpenSections = 0;
    sOverheadMs = 0;
    if (!resetOnly)
        sRunning = true;
    sStartMs = GetNow();
    if (withJournal && !resetOnly)
        sJournal = std::make_unique<PerfJournal>();
}

void PerfProfiler::Stop()
{
    std::lock_guard<std::mutex> guard(sLock);
    int64_t t0 = GetNow();
    // Picks up the records of sections still waiting for the last open one to close. This must
    // precede the conversion below, which reads the finished totals.
    FoldMeasured();
    sRunning = false;
    double f = static_cast<double>(GetFrequency());
    sTotalTime = 1000.0 * static_cast<double>(t0 - sStartMs - sOverheadMs) / f;
    for (auto& [name, info] : sPerfInfos) {
        info.mTotalMs = 1000.0 * static_cast<double>(info.mTotalTime) / f;
        // mLongest holds clock ticks until this line turns it into milliseconds in place.
        info.mLongest = 1000.0 * info.mLongest / f;
    }
    sJournal.reset();
}

void PerfProfiler::NextFrame()
{
    std::lock_guard<std::mutex> guard(sLock);
    for (auto& [name, info] : sPerfInfos)
        info.mFrameTotal = 0;
    // Only a request, as sections may be open at this moment; the journal acts on it when its
    // outermost section closes.
    if (sJournal)
        sJournal->mFlushRequested = true;
}

// The times come from fields that Stop fills in, so this is meant to be called after it.
std::string PerfProfiler::GetResults()
{
    std::lock_guard<std::mutex> guard(sLock);
    std::string out;
    AppendFormatted(out, "Total Time: %.2f\n", sTotalTime);
    for (const auto& [name, info] : sPerfInfos) {
        // mCalls is at least 1, because an entry is created only by a start record, which also
        // counts the call.
        double average = info.mTotalMs / info.mCalls;
        // A run too short to measure would print a NaN share; it had no share to show.
        double share = sTotalTime > 0.0 ? info.mTotalMs / sTotalTime * 100.0 : 0.0;
        AppendFormatted(out, "%s (%d calls, %.2f%% time): %.*f (%.*f avg, %.*f longest)\n",
                        info.mName, info.mCalls, share,
                        PrecisionFor(info.mTotalMs), info.mTotalMs,
                        PrecisionFor(average), average,
                        PrecisionFor(info.mLongest), info.mLongest);
    }
    return out;
}

void PerfProfiler::BeginSection(const char* name)
{
    if (!sRunning.load())
        return;
    std::lock_guard<std::mutex> guard(sLock);
    // Tested again because Stop may have run between the first test and taking the lock.
    if (!sRunning.load())
        return;
    ++sOpenSections;
    StoreRecord(name, true);
}

void PerfProfiler::EndSection(const char* name)
{
    if (!sRunning.load())
        return;
    std::lock_guard<std::mutex> guard(sLock);
    if (!sRunning.load())
        return;
    // Stored before the count drops, so that the fold below includes this end.
    StoreRecord(name, false);
    // Sections of all threads share this count, so folding waits until none is open and its cost
    // stays out of their spans.
    if (sOpenSections-- == 1)
        FoldMeasured();
}

} // namespace Gliv
