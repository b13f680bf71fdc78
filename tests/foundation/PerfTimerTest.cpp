/*
 * Checks the section profiler and the frame journal against exact figures by feeding them a clock
 * that the tests set themselves. The profiler is static state shared by the whole process, so a
 * fixture installs the clock before a test and stops, empties and restores the profiler after it.
 * Profiler tests run Start, some sections and Stop, then compare the printed results. Journal
 * tests hand stamped records straight to a journal object and inspect the items, frames, nodes and
 * scopes it builds from them.
 */
#include "foundation/HistoryGraph.h"
#include "foundation/PerfJournal.h"
#include "foundation/PerfProfiler.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace Gliv {
namespace {

// A clock the tests move by hand; with sTick set, every read also advances it.
uint64_t sNow = 0;
uint64_t sTick = 0;
// The value from before the advance is returned, so with sNow at 0 and sTick at 1 successive reads
// give 0, 1, 2.
uint64_t FakeClock()
{
    uint64_t value = sNow;
    sNow += sTick;
    return value;
}

class PerfProfilerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Time and tick are reset before the clock is installed, so a test that changed sTick
        // cannot shift the stamps of the next one.
        sNow = 1000;
        sTick = 0;
        PerfProfiler::SetClockSource(&FakeClock);
    }
    void TearDown() override
    {
        // Stop ends a run that a test may have left going, and the reset-only Start then empties
        // the totals. The clock source is put back last, so both calls still read the fake clock.
        PerfProfiler::Stop();
        PerfProfiler::Start(true, false);
        PerfProfiler::SetClockSource(nullptr);
    }
    // Overwrites sNow and leaves it at end, so a caller that wants a later stamp for Stop must set
    // sNow again.
    static void Section(const char* name, uint64_t begin, uint64_t end)
    {
        sNow = begin;
        PerfProfiler::BeginSection(name);
        sNow = end;
        PerfProfiler::EndSection(name);
    }
};

// The run lasts 1020 - 1000 = 20 ms. Draw takes 3 of them, or 15%. Update takes 10, or 50%, and
// its nested call halves the average to 5 while the longest stays 10.
TEST_F(PerfProfilerTest, TotalsOutermostSectionsAndPrintsResults)
{
    PerfProfiler::Start(false, false);
    EXPECT_TRUE(PerfProfiler::IsRunning());
    sNow = 1000;
    PerfProfiler::BeginSection("Update");
    Section("Draw", 1002, 1005);
    Section("Update", 1006, 1007); // nested in itself: a call, no time of its own
    sNow = 1010;
    PerfProfiler::EndSection("Update");
    sNow = 1020;
    PerfProfiler::Stop();
    EXPECT_FALSE(PerfProfiler::IsRunning());

    EXPECT_EQ(PerfProfiler::GetResults(),
              "Total Time: 20.00\n"
              "Draw (1 calls, 15.00% time): 3.000 (3.000 avg, 3.000 longest)\n"
              "Update (2 calls, 50.00% time): 10.000 (5.000 avg, 10.000 longest)\n");
}

// The run spans stamps 0 to 5. Taking off the two folds of 1 ms each leaves a total of 3, and the
// 1 ms of Load is 33.33% of that.
TEST_F(PerfProfilerTest, LeavesFoldingTimeOutOfTheTotal)
{
    sTick = 1; // every clock read costs a millisecond
    sNow = 0;
    PerfProfiler::Start(false, false);   // start stamp 0
    PerfProfiler::BeginSection("Load");  // 1
    PerfProfiler::EndSection("Load");    // 2, fold measured 3..4
    PerfProfiler::Stop();                // t0 5, fold measured 6..7
    EXPECT_EQ(PerfProfiler::GetResults(),
              "Total Time: 3.00\n"
              "Load (1 calls, 33.33% time): 1.000 (1.000 avg, 1.000 longest)\n");
}

// The two sections add up to 4 + 2 = 6 ms of 10, and the spelling met first is the one printed.
TEST_F(PerfProfilerTest, NamesDifferingInCaseShareOneLine)
{
    PerfProfiler::Start(false, false);
    Section("LoadImage", 1000, 1004);
    Section("LOADIMAGE", 1004, 1006);
    sNow = 1010;
    PerfProfiler::Stop();
    EXPECT_EQ(PerfProfiler::GetResults(),
              "Total Time: 10.00\n"
              "LoadImage (2 calls, 60.00% time): 6.000 (3.000 avg, 4.000 longest)\n");
}

TEST_F(PerfProfilerTest, SmallValuesPrintWithSixDecimals)
{
    struct Case {
        int calls;
        const char* expected;
    };
    // One millisecond spread over the calls: 0.005 ms is below 0.01; 0.01 itself is not.
    const Case cases[] = {
        {200, "S (200 calls, 10.00% time): 1.000 (0.005000 avg, 1.000 longest)\n"},
        {100, "S (100 calls, 10.00% time): 1.000 (0.010 avg, 1.000 longest)\n"},
    };
    for (const Case& c : cases) {
        sNow = 1000;
        // A new full Start also drops the totals of the case before; otherwise the second case
        // would show 300 calls.
        PerfProfiler::Start(false, false);
        PerfProfiler::BeginSection("S");
        // Counts from 1 because the outer section is itself a call. The nested pairs add calls but
        // no time, so the total stays 1 ms and the average is 1 / 200 = 0.005 or 1 / 100 = 0.01.
        for (int i = 1; i < c.calls; ++i) {
            PerfProfiler::BeginSection("S");
            PerfProfiler::EndSection("S");
        }
        sNow = 1001;
        PerfProfiler::EndSection("S");
        sNow = 1010;
        PerfProfiler::Stop();
        EXPECT_EQ(PerfProfiler::GetResults(), std::string("Total Time: 10.00\n") + c.expected) << c.calls;
    }
}

// A section that ends before Start adds neither a line nor time; the total is the 10 ms between
// Start and Stop alone.
TEST_F(PerfProfilerTest, IdleSectionsLeaveNoRecord)
{
    Section("Idle", 990, 995);
    sNow = 1000;
    PerfProfiler::Start(false, false);
    sNow = 1010;
    PerfProfiler::Stop();
    EXPECT_EQ(PerfProfiler::GetResults(), "Total Time: 10.00\n");
}

// The first argument of Start asks for a reset only and the second for a journal. A reset does not
// start a stopped profiler, and it makes no journal even when one is asked for.
TEST_F(PerfProfilerTest, ResetOnlyKeepsTheRunningStateAndMakesNoJournal)
{
    PerfProfiler::Start(true, true);
    EXPECT_FALSE(PerfProfiler::IsRunning());
    EXPECT_FALSE(PerfProfiler::IsJournalActive());
    Section("Ignored", 1000, 1001);

    PerfProfiler::Start(false, false);
    Section("Dropped", 1000, 1003);
    sNow = 2000;
    PerfProfiler::Start(true, true); // empties the totals, restamps, keeps running
    EXPECT_TRUE(PerfProfiler::IsRunning());
    EXPECT_FALSE(PerfProfiler::IsJournalActive());
    Section("Kept", 2000, 2002);
    // The total counts from the restamp at 2000, so it is 4 ms and Kept has half of it.
    sNow = 2004;
    PerfProfiler::Stop();
    EXPECT_EQ(PerfProfiler::GetResults(),
              "Total Time: 4.00\n"
              "Kept (1 calls, 50.00% time): 2.000 (2.000 avg, 2.000 longest)\n");
}

// Outer is still open at Stop, so its begin counts as a call but no duration is known for it. Its
// zeros print with six decimals because they lie below 0.01.
TEST_F(PerfProfilerTest, StopCountsOpenSectionsWithoutTime)
{
    PerfProfiler::Start(false, false);
    sNow = 1000;
    PerfProfiler::BeginSection("Outer");
    Section("Inner", 1001, 1003);
    sNow = 1010;
    PerfProfiler::Stop();
    EXPECT_EQ(PerfProfiler::GetResults(),
              "Total Time: 10.00\n"
              "Inner (1 calls, 20.00% time): 2.000 (2.000 avg, 2.000 longest)\n"
              "Outer (1 calls, 0.00% time): 0.000000 (0.000000 avg, 0.000000 longest)\n");
}

// Only the first Twice is timed: 2 ms over two calls gives an average of 1. The 4 ms from 1004 to
// 1008 are not added, since the extra end has already taken the depth below 0.
TEST_F(PerfProfilerTest, UnmatchedEndsAreIgnoredOrStopTheTiming)
{
    PerfProfiler::Start(false, false);
    sNow = 1000;
    PerfProfiler::EndSection("Never"); // no entry: ignored by the fold
    Section("Twice", 1000, 1002);
    sNow = 1003;
    PerfProfiler::EndSection("Twice"); // depth below 0: later sections add calls only
    Section("Twice", 1004, 1008);
    sNow = 1010;
    PerfProfiler::Stop();
    EXPECT_EQ(PerfProfiler::GetResults(),
              "Total Time: 10.00\n"
              "Twice (2 calls, 20.00% time): 2.000 (1.000 avg, 2.000 longest)\n");
}

// With a total of 0 there is nothing to divide by, so the share must come out as 0.00 and not as a
// NaN.
TEST_F(PerfProfilerTest, ZeroLengthRunPrintsNoShare)
{
    PerfProfiler::Start(false, false);
    Section("Instant", 1000, 1000);
    PerfProfiler::Stop();
    EXPECT_EQ(PerfProfiler::GetResults(),
              "Total Time: 0.00\n"
              "Instant (1 calls, 0.00% time): 0.000000 (0.000000 avg, 0.000000 longest)\n");
}

TEST_F(PerfProfilerTest, LongNamesAreNotCut)
{
    // Declared before the run because the profiler is handed a bare pointer; the string outlives
    // both the section and the printing.
    const std::string name(600, 'n');
    PerfProfiler::Start(false, false);
    Section(name.c_str(), 1000, 1001);
    sNow = 1001;
    PerfProfiler::Stop();
    EXPECT_EQ(PerfProfiler::GetResults(),
              "Total Time: 1.00\n" + name + " (1 calls, 100.00% time): 1.000 (1.000 avg, 1.000 longest)\n");
}

TEST_F(PerfProfilerTest, SectionsOfOtherThreadsCountButSkipTheJournal)
{
    PerfProfiler::Start(false, true);
    EXPECT_TRUE(PerfProfiler::IsJournalActive());
    std::thread worker([] {
        EXPECT_FALSE(PerfProfiler::IsMainThread());
        PerfProfiler::BeginSection("Worker");
        PerfProfiler::EndSection("Worker");
    });
    // Joining before Stop makes sure that both events of the worker are in place when the run is
    // folded.
    worker.join();
    PerfProfiler::Stop();
    EXPECT_FALSE(PerfProfiler::IsJournalActive());
    EXPECT_NE(PerfProfiler::GetResults().find("Worker (1 calls"), std::string::npos);
}

// At 1000 ticks a second there is less than one tick in a microsecond, so the whole number of
// ticks is 0.
TEST_F(PerfProfilerTest, FrequencyDefaultsToMilliseconds)
{
    EXPECT_EQ(PerfProfiler::GetFrequency(), 1000);
    EXPECT_EQ(PerfProfiler::GetTicksPerMicrosecond(), 0);
}

// Uses no fixture, so it reads the default clock and relies on the fixture of earlier tests having
// put it back. Two reads may fall in the same tick, hence GE and not GT.
TEST(PerfClockTest, MonotonicClockDoesNotGoBack)
{
    int64_t first = PerfProfiler::GetNow();
    int64_t second = PerfProfiler::GetNow();
    EXPECT_GT(first, 0);
    EXPECT_GE(second, first);
}

class PerfJournalTest : public PerfProfilerTest {
protected:
    static PerfRecord Rec(const char* name, int64_t time, bool start) { return {name, time, start}; }
};

// The item has no name and is stamped relative to mStartTime, so it reads 0 and not 500. The one
// stack entry is the root, whose node of -1 means no section is open.
TEST_F(PerfJournalTest, StartsWithAFrameItemOnTheMainThread)
{
    sNow = 500;
    PerfJournal journal;
    EXPECT_EQ(journal.mStartTime, 500);
    ASSERT_EQ(journal.mItems.size(), 1u);
    EXPECT_EQ(journal.mItems[0].mName, nullptr);
    EXPECT_EQ(journal.mItems[0].mTime, 0);
    ASSERT_EQ(journal.mStack.size(), 1u);
    EXPECT_EQ(journal.mStack[0].mNode, -1);

    // Away from the main thread a journal stays empty: the constructor adds no frame item and
    // AddItem drops what it is given.
    std::thread other([] {
        PerfJournal offMain;
        EXPECT_TRUE(offMain.mItems.empty());
        PerfRecord record{"X", 0, true};
        offMain.AddItem(&record);
        EXPECT_TRUE(offMain.mItems.empty());
    });
    other.join();
}

// The two Draw sections share a parent, so they fold into one node of 2 + 1 = 3 ms with two calls.
// The clock stays at 1000 throughout, so the frame's 10 ms can come only from the stamps of the
// records.
TEST_F(PerfJournalTest, FoldsNestedSectionsIntoNodesAndScopes)
{
    sNow = 1000;
    PerfJournal journal;
    const PerfRecord records[] = {
        Rec("Frame", 1000, true), Rec("Draw", 1001, true), Rec("Draw", 1003, false),
        Rec("Draw", 1004, true),  Rec("Draw", 1005, false), Rec("Frame", 1010, false),
    };
    for (const PerfRecord& r : records)
        journal.AddItem(&r);
    journal.Flush();
    EXPECT_TRUE(journal.mItems.empty());

    ASSERT_EQ(journal.mFrames.size(), 1u);
    EXPECT_DOUBLE_EQ(journal.mFrames[0].mStart, 0.0);
    EXPECT_FLOAT_EQ(journal.mFrames[0].mTotal, 10.0f);
    EXPECT_EQ(journal.mFrames[0].mFirstNode, 0);
    EXPECT_EQ(journal.mFrames[0].mNodeCount, 2);

    ASSERT_EQ(journal.mNodes.size(), 2u);
    EXPECT_FLOAT_EQ(journal.mNodes[0].mTime, 10.0f);
    // A parent of -1 marks a top-level node, while the 0 on Draw leads to the node of Frame.
    EXPECT_EQ(journal.mNodes[0].mParentOffset, -1);
    EXPECT_EQ(journal.mNodes[0].mCalls, 1);
    EXPECT_FLOAT_EQ(journal.mNodes[1].mTime, 3.0f);
    EXPECT_EQ(journal.mNodes[1].mParentOffset, 0);
    EXPECT_EQ(journal.mNodes[1].mCalls, 2);

    ASSERT_EQ(journal.mScopes.size(), 2u);
    EXPECT_STREQ(journal.mScopes[1].mName, "Draw");
    EXPECT_DOUBLE_EQ(journal.mScopes[1].mTotal, 3.0);
    EXPECT_FLOAT_EQ(journal.mScopes[1].mLongest, 2.0f);
    EXPECT_EQ(journal.mScopes[1].mCalls, 2);
}

TEST_F(PerfJournalTest, EqualTextsAtTwoAddressesAreTwoScopes)
{
    // Two named arrays are sure to have different addresses, whereas two equal literals may be
    // merged into one. The journal tells scopes apart by address, unlike the profiler, which joins
    // names by their text.
    static const char first[] = "Same";
    static const char second[] = "Same";
    PerfJournal journal;
    const PerfRecord records[] = {Rec(first, 1000, true), Rec(first, 1001, false),
                                  Rec(second, 1001, true), Rec(second, 1002, false)};
    for (const PerfRecord& r : records)
        journal.AddItem(&r);
    journal.Flush();
    EXPECT_EQ(journal.mScopes.size(), 2u);
    EXPECT_EQ(journal.mNodes.size(), 2u);
}

// A request is only noted while a section is open. It is carried out by the end that closes the
// last one, here outerEnd, and cleared then.
TEST_F(PerfJournalTest, CutsFramesOnlyWhenTheRequestMeetsAQuietMoment)
{
    PerfJournal journal;
    const PerfRecord outerBegin = Rec("Outer", 1000, true);
    const PerfRecord innerBegin = Rec("Inner", 1001, true);
    const PerfRecord innerEnd = Rec("Inner", 1002, false);
    const PerfRecord outerEnd = Rec("Outer", 1004, false);

    journal.AddItem(&outerBegin);
    journal.mFlushRequested = true;
    journal.AddItem(&innerBegin);
    journal.AddItem(&innerEnd);
    EXPECT_TRUE(journal.mFrames.empty()); // still inside Outer

    // Set before the closing record because the cut stamps the next frame's item from the clock:
    // 1005 - 1000 = 5. The finished frame still measures 4 from its records.
    sNow = 1005;
    journal.AddItem(&outerEnd);
    EXPECT_FALSE(journal.mFlushRequested);
    ASSERT_EQ(journal.mFrames.size(), 1u);
    EXPECT_FLOAT_EQ(journal.mFrames[0].mTotal, 4.0f);
    ASSERT_EQ(journal.mItems.size(), 1u); // the next frame's item
    EXPECT_EQ(journal.mItems[0].mName, nullptr);
    EXPECT_EQ(journal.mItems[0].mTime, 5);
}

// The stray end opens no node, and the second frame's nodes start at 1, right after the single
// node of the first. Scopes run on across frames, so both Ticks share one.
TEST_F(PerfJournalTest, NodesRestartPerFrameAndStrayEndsAreIgnored)
{
    PerfJournal journal;
    const PerfRecord stray = Rec("Stray", 1000, false);
    const PerfRecord begin = Rec("Tick", 1000, true);
    const PerfRecord end = Rec("Tick", 1001, false);
    journal.AddItem(&stray);
    journal.AddItem(&begin);
    journal.AddItem(&end);
    // A null record closes the current frame, which is why two frames exist after the flush.
    journal.AddItem(nullptr);
    journal.AddItem(&begin);
    journal.AddItem(&end);
    journal.Flush();
    ASSERT_EQ(journal.mFrames.size(), 2u);
    ASSERT_EQ(journal.mNodes.size(), 2u);
    EXPECT_EQ(journal.mFrames[1].mFirstNode, 1);
    EXPECT_EQ(journal.mFrames[1].mNodeCount, 1);
    EXPECT_EQ(journal.mScopes.size(), 1u);
}

// Reads a global, so it holds only while nothing run earlier in the process has added to it.
TEST(HistoryGraphTest, BeginsWithOneEmptyFrame)
{
    ASSERT_EQ(gHistoryFrames.size(), 1u);
    EXPECT_TRUE(gHistoryFrames[0].mItems.empty());
}

} // namespace
} // namespace Gliv
