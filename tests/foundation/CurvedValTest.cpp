/*
 * Builds CurvedVal objects from curve texts and checks what they parse to, how they evaluate and
 * how they step. A text is a header of version letter, flags digit and numbers, followed by point
 * data in base-90 digits. The point data selects a record that equal curves share, and evaluation
 * reads that record's table or its Hermite points, unless a closed-form easing is set. The
 * in-value comes from stepping, from an update counter or from a driver curve. Because tables are
 * shared by point data, a test that needs a different table must use different point data.
 */
#include "foundation/CurveCacheRecord.h"
#include "foundation/CurvedVal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Gliv {
namespace {

// Point data: (0, 0) then nine blanks and '~' step to x = 1, then (1, 1). Both spline
// coordinates follow the same clamped cubic in t, so the sampled table is y = x.
const std::string kRamp = std::string("#") + "         ~" + "~";

// Turns 0 to 90 into the digits '#' to '~'. The extra 1 from 57 on steps over the backslash: 56
// gives code 91 '[' and 57 gives code 93 ']'.
std::string Digit(int value)
{
    return std::string(1, static_cast<char>(value + 35 + (value >= 57 ? 1 : 0)));
}

// The digit after version letter b is a sum of bits: 1, 2, 4, 8 and 16, in the order of the
// struct's fields. 'B' is code 66, so 66 - 35 = 31 sets all five, while 'd' is 100 - 36 = 64 and
// sets none of them.
TEST(CurvedValParseTest, FlagsDigitSetsItsBits)
{
    struct Case {
        char digit;
        bool unclamped, reportEndOnce, driveByOutput, hermite, timeBased;
    };
    const Case cases[] = {
        {'#', false, false, false, false, false}, {'$', true, false, false, false, false},
        {'%', false, true, false, false, false},  {'\'', false, false, true, false, false},
        {'+', false, false, false, true, false},  {'3', false, false, false, false, true},
        {'B', true, true, true, true, true},      {'d', false, false, false, false, false}, // 64: high bit only
    };
    for (const Case& c : cases) {
        CurvedVal v(std::string("b") + c.digit + "0,1,0.5,1,Q");
        SCOPED_TRACE(c.digit);
        EXPECT_EQ(v.mUnclamped, c.unclamped);
        EXPECT_EQ(v.mReportEndOnce, c.reportEndOnce);
        EXPECT_EQ(v.mDriveByOutput, c.driveByOutput);
        EXPECT_EQ(v.mHermite, c.hermite);
        EXPECT_EQ(v.mTimeBased, c.timeBased);
    }
}

// Header numbers pass through float before they are stored as double, so 0.1 comes back as the
// widened 0.1f. The other values are exact in both types and compare equal either way.
TEST(CurvedValParseTest, ReadsHeaderNumbersInSinglePrecision)
{
    CurvedVal a("a-2.5,10,0.1," + kRamp);
    EXPECT_EQ(a.mOutMin, -2.5);
    EXPECT_EQ(a.mOutMax, 10.0);
    EXPECT_EQ(a.mIncrement, static_cast<double>(0.1f));
    EXPECT_EQ(a.mInMax, 1.0); // version a has no in-max

    CurvedVal b("b#0,1,0.25,4.5," + kRamp);
    EXPECT_EQ(b.mInMax, 4.5);

    CurvedVal bad("zx,1e3,,#~"); // unknown version reads as a; unreadable numbers read as 0
    EXPECT_EQ(bad.mOutMin, 0.0);
    EXPECT_EQ(bad.mOutMax, 0.0);
    EXPECT_EQ(bad.mIncrement, 0.0);
    // The record exists because all three header commas are present, even though the numbers
    // between them (x, 1e3 and nothing) can't be read.
    ASSERT_NE(bad.mCacheRecord, nullptr);
    EXPECT_EQ(bad.mCacheRecord->mHermiteCurve.mPoints.size(), 1u); // a step with no point
}

TEST(CurvedValParseTest, MissingCommasEndTheParse)
{
    CurvedVal v("a0,1,0," + kRamp);
    CurvedVal::CurveCacheRecord* bound = v.mCacheRecord;
    ASSERT_NE(bound, nullptr);

    // The 2 is closed by a comma and is stored. The 3 is not, so the out-max keeps the 1 of the
    // first curve.
    v.SetCurve("a2,3"); // out-min read, then no further comma: the record stays as it was
    EXPECT_EQ(v.mOutMin, 2.0);
    EXPECT_EQ(v.mOutMax, 1.0);
    EXPECT_FALSE(v.mHermite);
    EXPECT_EQ(v.mCacheRecord, bound);

    v.SetCurve("a#~~"); // no comma at all
    EXPECT_TRUE(v.mHermite);
    EXPECT_EQ(v.mOutMin, 0.0);
    EXPECT_EQ(v.mCacheRecord, bound);
}

// Point data alternates y digits and x steps, starting at x = 0. A y digit is worth value / 90, a
// blank adds 0.1 to x, and the step digit that ends the blanks adds value / 900. So P, six blanks,
// ~ and P give y 0.5 at x 0 and again at 0.6 + 0.1 = 0.7.
TEST(CurvedValParseTest, PointGrammar)
{
    struct Case {
        std::string header;
        std::string data;
        std::vector<CurvedVal::DataPoint> points;
    };
    // Three base-90 digits split a turn into 90 * 90 * 90 = 729000 parts. Digits 11, 22 and 45
    // make 91125, an eighth of a turn.
    const float angle45 = 45.0f;
    const Case cases[] = {
        {"a0,1,0,", "#~~", {{0.0f, 0.0f, 0.0f}, {0.1f, 1.0f, 0.0f}}},
        {"a0,1,0,", "~" + std::string(10, ' ') + "##", {{0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}}},
        // x saturates at 1, a step with no point after it adds nothing
        {"a0,1,0,", "P      ~P    ~P  ", {{0.0f, 0.5f, 0.0f}, {0.7f, 0.5f, 0.0f}, {1.0f, 0.5f, 0.0f}}},
        {"b+0,1,0,1,", "~###", {{0.0f, 1.0f, 0.0f}}},
        // angle digits 11, 22, 45: (11 * 8100 + 22 * 90 + 45) / 729000 of a turn
        {"b+0,1,0,1,", "#.9P" + std::string(9, ' ') + "~~.9P", {{0.0f, 0.0f, angle45}, {1.0f, 1.0f, angle45}}},
        // a triple cut short counts its missing digits as 0
        {"b+0,1,0,1,", "~.", {{0.0f, 1.0f, 11.0f * 8100.0f * 360.0f / 729000.0f}}},
        {"a0,1,0,", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        CurvedVal v(c.header + c.data);
        ASSERT_NE(v.mCacheRecord, nullptr);
        const auto& points = v.mCacheRecord->mHermiteCurve.mPoints;
        ASSERT_EQ(points.size(), c.points.size());
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_NEAR(points[i].mX, c.points[i].mX, 1e-6) << i;
            EXPECT_FLOAT_EQ(points[i].mY, c.points[i].mY) << i;
            // The parser stores the tangent, so the expected degrees are converted here. The
            // triple cut short is 11 / 90 of a turn, or 44 degrees.
            EXPECT_NEAR(points[i].mSlope, std::tan(3.1415927 * c.points[i].mAngle / 180.0), 1e-5) << i;
        }
    }
    EXPECT_EQ(Digit(0), "#");
    EXPECT_EQ(Digit(56), "[");
    EXPECT_EQ(Digit(57), "]");
    EXPECT_EQ(Digit(90), "~");
}

// Only the text after the header decides which record is used. The second curve differs in
// out-range, increment, in-max and even the unclamped flag, and still gets the first one's record.
TEST(CurvedValCacheTest, SamePointDataSharesOneRecord)
{
    const std::string data = "#  P  ~";
    CurvedVal first("a0,1,0," + data);
    CurvedVal second("b$5,6,0.5,2," + data);
    CurvedVal other("a0,1,0," + data + "#");
    ASSERT_NE(first.mCacheRecord, nullptr);
    EXPECT_EQ(first.mCacheRecord, second.mCacheRecord);
    EXPECT_NE(first.mCacheRecord, other.mCacheRecord);
    // The record keeps the full text of the curve that created it, so the header of first shows up
    // even when reached through second.
    EXPECT_EQ(second.mCacheRecord->mCurveString, "a0,1,0," + data);

    CurvedVal copy = second;
    EXPECT_EQ(copy.mCacheRecord, first.mCacheRecord);
    EXPECT_EQ(copy.GetOutValue(1.0), second.GetOutValue(1.0));
}

TEST(CurvedValCacheTest, ThreadsSettingCurvesAtOnceShareRecords)
{
    constexpr int kThreads = 8;
    constexpr int kCurves = 40;
    // Sized before the threads start. Each thread appends only to its own inner vector and the
    // outer one never reallocates, so these writes need no lock.
    std::vector<std::vector<const CurvedVal::CurveCacheRecord*>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &seen] {
            for (int i = 0; i < kCurves; ++i) {
                CurvedVal v("a0,1,0,#" + Digit(i) + "~" + Digit(i % 90) + " ~");
                seen[t].push_back(v.mCacheRecord);
                v.SetInValue(0.5);
                v.GetOutValue();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 1; t < kThreads; ++t)
        EXPECT_EQ(seen[t], seen[0]);
    // The curves behind these pointers are already destroyed, so counting 40 distinct addresses
    // relies on records outliving the curves that use them.
    EXPECT_EQ(std::set<const CurvedVal::CurveCacheRecord*>(seen[0].begin(), seen[0].end()).size(),
              static_cast<size_t>(kCurves));
}

TEST(CurvedValEvalTest, TableCurvesInterpolateTheirSamples)
{
    CurvedVal v("a10,20,0," + kRamp);
    const float* table = v.mCacheRecord->mTable;
    EXPECT_EQ(table[0], 0.0f);
    EXPECT_EQ(table[CurvedVal::TABLE_SIZE - 1], 1.0f);
    // Sample i stands for x = i / 8191. The tolerance of 2e-4 becomes 2e-3 below because the
    // out-range is 10 wide.
    for (int i = 0; i < CurvedVal::TABLE_SIZE; i += 512)
        EXPECT_NEAR(table[i], i / 8191.0, 2e-4) << i;

    struct Case {
        double in;
        double out;
    };
    const Case cases[] = {{0.0, 10.0}, {0.25, 12.5}, {0.5, 15.0}, {1.0, 20.0}, {3.0, 20.0}, {-5.0, 10.0}};
    for (const Case& c : cases)
        EXPECT_NEAR(v.GetOutValue(c.in), c.out, 2e-3) << c.in;
}

TEST(CurvedValEvalTest, CurveStoppingShortHoldsItsLastValue)
{
    CurvedVal v("a0,1,0,#~~"); // (0, 0) to (0.1, 1)
    EXPECT_NEAR(v.GetOutValue(0.05), 0.5, 0.01);
    EXPECT_NEAR(v.GetOutValue(0.1), 1.0, 1e-6);
    EXPECT_NEAR(v.GetOutValue(0.7), 1.0, 1e-6);
}

TEST(CurvedValEvalTest, PointsAreWrittenUnclampedButTheSplineIsClamped)
{
    // y digits above '~' lie beyond 1: the points keep their values, the spline between is limited
    CurvedVal clamped("a0,1,0,#    ~\x9f    ~#");
    // Byte 0x9f is 159, so y at x 0.5 is (159 - 36) / 90, about 1.37. In-value 0.5 falls between
    // two samples (0.5 * 8191 = 4095.5), so the result can lie below that peak.
    EXPECT_GT(clamped.GetOutValue(0.5), 1.1);
    EXPECT_LE(clamped.GetOutValue(0.4), 1.0);
    // The trailing blank matters: flags don't separate records, so with identical data this curve
    // would get the table already built with clamping.
    CurvedVal unclamped("b$0,1,0,1,#    ~\x9f    ~# "); // other point data: its own table
    EXPECT_GT(unclamped.GetOutValue(0.4), 1.0);
}

// Zero slopes at both ends give 3t^2 - 2t^3, which at 0.25 is 0.1875 - 0.03125 = 0.15625. Slopes
// of 1 on a rise of 1 give a straight line, doubled by the out-max of 2.
TEST(CurvedValEvalTest, HermiteCurvesFollowTheirSlopes)
{
    const std::string smooth = "b+0,1,0,1,####" + std::string(9, ' ') + "~~###";
    const std::string straight = "b+0,2,0,1,#.9P" + std::string(9, ' ') + "~~.9P";
    // The first comma is the flags digit, not a separator: 44 - 35 = 9, Hermite 8 plus unclamped
    // 1. Without the clamp, -0.5 extends the line to -1.
    const std::string straightUnclamped = "b,0,2,0,1,#.9P" + std::string(9, ' ') + "~~.9P";
    struct Case {
        std::string curve;
        double in;
        double out;
    };
    const Case cases[] = {
        {smooth, 0.25, 0.15625}, {smooth, 0.5, 0.5},       {smooth, 1.0, 1.0},
        {straight, 0.3, 0.6},    {straight, -0.5, 0.0},    {straightUnclamped, -0.5, -1.0},
        {"b+0,1,0,1,~###", 0.5, 0.0}, // one point: nothing to interpolate
    };
    for (const Case& c : cases) {
        CurvedVal v(c.curve);
        EXPECT_NEAR(v.GetOutValue(c.in), c.out, 1e-5) << c.curve << " at " << c.in;
    }
}

TEST(CurvedValEvalTest, ClosedFormEasings)
{
    struct Case {
        int type;
        int mode;
        double in;
        double out;
    };
    // Mode 2 folds the in-value before the easing: it is doubled up to 0.5 and runs back after
    // that, so 0.75 is evaluated at 0.5. For type 2 that gives 1 - cos(45 degrees) = 0.2928932.
    const Case cases[] = {
        {0, 0, 0.25, 0.25},         {1, 0, 1.5, 1.5}, // linear extrapolates
        {2, 0, 0.5, 0.2928932},     {3, 0, 0.5, 0.7071068},     {4, 0, 0.5, 0.5},
        {5, 0, 0.25, 0.3535534},    {5, 0, 0.75, 0.6464466},    {7, 0, 0.5, 0.0},
        {1, 2, 0.25, 0.5},          {1, 2, 0.75, 0.5},          {4, 2, 0.5, 1.0},
        {4, 2, 1.0, 0.0},           {2, 2, 0.75, 0.2928932},    {5, 2, 1.0, 0.0},
    };
    for (const Case& c : cases) {
        CurvedVal v;
        v.SetCurveType(c.type);
        v.SetMode(c.mode);
        EXPECT_NEAR(v.GetOutValue(c.in), c.out, 2e-6) << "type " << c.type << " mode " << c.mode << " at " << c.in;
    }
}

// Without an argument the value is folded twice: GetInValue turns the stored 0.75 into 0.5, and
// the evaluation turns that into 1.0. With an argument it is folded once, from 0.75 to 0.5.
TEST(CurvedValEvalTest, PingPongFoldsTheInValueAndTheEvaluation)
{
    CurvedVal v;
    v.SetCurveType(CurvedVal::TYPE_LINEAR);
    v.SetMode(CurvedVal::MODE_PING_PONG);
    v.mInValue = 0.75;
    EXPECT_DOUBLE_EQ(v.GetInValue(), 0.5);
    EXPECT_DOUBLE_EQ(v.GetOutValue(), 1.0);
    EXPECT_DOUBLE_EQ(v.mLastOutValue, 1.0);
    EXPECT_DOUBLE_EQ(v.GetOutValue(0.75), 0.5);
}

// With an in-range of zero width a table curve returns 0, not its out-min of 3. A constant keeps
// its value in all three modes, whether or not an in-value is given.
TEST(CurvedValEvalTest, EmptyInRange)
{
    CurvedVal table("a3,7,0," + kRamp);
    table.SetInRange(0.0, 0.0);
    EXPECT_EQ(table.GetOutValue(0.0), 0.0);

    for (int mode : {0, 1, 2}) {
        CurvedVal constant;
        constant.SetMode(mode);
        constant.SetConstant(4.5);
        EXPECT_EQ(constant.GetOutValue(), 4.5) << mode;
        EXPECT_EQ(constant.GetOutValue(1.0), 4.5) << mode;
    }

    CurvedVal unset;
    EXPECT_FALSE(unset.IsInitialized());
    EXPECT_EQ(CurvedVal().GetOutValue(0.5), 0.5);
}

// Steps of 0.25 are exact in binary, so the fourth lands on 1.0 and still returns true, and the
// fifth returns false. After that, a curve with reportEndOnce returns true again, while one
// without it goes on returning false.
TEST(CurvedValStepTest, ClampModeReportsTheEndOnce)
{
    for (bool reportEndOnce : {false, true}) {
        CurvedVal v(std::string("b") + (reportEndOnce ? "%" : "#") + "0,1,0.25,1," + kRamp);
        const bool expected[] = {true, true, true, true, false, reportEndOnce, reportEndOnce};
        for (size_t i = 0; i < std::size(expected); ++i)
            EXPECT_EQ(v.IncInValue(), expected[i]) << "step " << i << " reportEndOnce " << reportEndOnce;
        EXPECT_EQ(v.mInValue, 1.0);
        EXPECT_TRUE(v.HasReachedEnd());
        EXPECT_FALSE(v.IsRunning());
        v.SetInValue(0.5);
        EXPECT_FALSE(v.mEnded);
        EXPECT_TRUE(v.IsRunning());
    }
}

TEST(CurvedValStepTest, ZeroIncrementDoesNotStep)
{
    CurvedVal v("a0,1,0," + kRamp);
    v.SetInValue(0.5);
    const double before = v.mInValue, prev = v.mPrevInValue, last = v.mLastOutValue;
    EXPECT_FALSE(v.IncInValue());
    EXPECT_EQ(v.mInValue, before);
    EXPECT_EQ(v.mPrevInValue, prev);
    EXPECT_EQ(v.mLastOutValue, last);
    EXPECT_TRUE(v.IncInValue(0.25)); // an explicit amount still steps
    EXPECT_EQ(v.mInValue, 0.75);
}

TEST(CurvedValStepTest, WrapAndPingPongRunForEver)
{
    CurvedVal v("a0,1,0.25," + kRamp);
    v.SetMode(CurvedVal::MODE_WRAP);
    v.SetInValue(0.9);
    EXPECT_TRUE(v.IncInValue());
    EXPECT_NEAR(v.mInValue, 0.15, 1e-12);
    EXPECT_TRUE(v.IncInValue(-0.5));
    EXPECT_NEAR(v.mInValue, 0.65, 1e-12);

    v.mInValue = 1.75;
    EXPECT_TRUE(v.ClampInValue());
    EXPECT_NEAR(v.mInValue, 0.75, 1e-12);
    v.SetMode(CurvedVal::MODE_CLAMP);
    v.mInValue = 1.75;
    // ClampInValue returns false when it has to pull the value back to the end, but it leaves
    // mEnded unset.
    EXPECT_FALSE(v.ClampInValue());
    EXPECT_EQ(v.mInValue, 1.0);
    EXPECT_FALSE(v.mEnded);
}

TEST(CurvedValStepTest, StepsRecordTheOutValueBefore)
{
    CurvedVal v("a0,100,0.5," + kRamp);
    EXPECT_TRUE(v.IncInValue());
    EXPECT_EQ(v.mOutValueBeforeStep, 0.0);
    EXPECT_NEAR(v.GetOutValueDelta(), 50.0, 0.1);
    EXPECT_NEAR(v.mLastOutValue, 50.0, 0.1);
}

// A step crosses its new in-value but not its old one, so two steps in a row don't both count the
// point they share.
TEST(CurvedValStepTest, CrossedInValue)
{
    CurvedVal v("a0,1,0.25," + kRamp);
    v.IncInValue();
    v.IncInValue(); // 0.25 -> 0.5
    struct Case {
        double x;
        bool crossed;
    };
    const Case cases[] = {{0.5, true}, {0.25, false}, {0.4, true}, {0.6, false}};
    for (const Case& c : cases)
        EXPECT_EQ(v.CrossedInValue(c.x), c.crossed) << c.x;
    // The length is 1 / 0.25 = 4 updates. Two updates before the end is 1 - 2 * 0.25 = 0.5, just
    // crossed; one before is 0.75, still ahead.
    EXPECT_EQ(v.GetLengthInUpdates(), 4);
    EXPECT_TRUE(v.CrossedUpdatesBeforeEnd(2)); // in-value 0.5
    EXPECT_FALSE(v.CrossedUpdatesBeforeEnd(1));
    EXPECT_EQ(v.GetInValueAtUpdate(3), 0.75);

    CurvedVal noIncrement("a0,1,0," + kRamp);
    EXPECT_EQ(noIncrement.GetLengthInUpdates(), -1);
}

// Lends CurvedVal a counter that lives in the fixture. The pointer is shared by all curves, so
// TearDown must reset it before the fixture goes away, or it would dangle.
class CurvedValTimeTest : public ::testing::Test {
protected:
    void SetUp() override { CurvedVal::SetUpdateCounter(&mCounter); }
    void TearDown() override { CurvedVal::SetUpdateCounter(nullptr); }
    int mCounter = 1000;
};

TEST_F(CurvedValTimeTest, FollowsTheUpdateCounter)
{
    // The 3 is the time-based flags digit, and the out-min is the 0 after it. The increment is
    // exactly 1 / 64, so 32 updates give exactly 0.5.
    CurvedVal v("b30,1,0.015625,1," + kRamp);
    ASSERT_TRUE(v.mTimeBased);
    EXPECT_EQ(v.mStartUpdateCount, 1000);
    mCounter += 32;
    EXPECT_DOUBLE_EQ(v.GetInValue(), 0.5);
    EXPECT_NEAR(v.GetOutValue(), 0.5, 1e-3);
    // One update earlier the in-value was 31 / 64 = 0.484, so 0.49 lies within the last step and
    // 0.47 before it.
    EXPECT_TRUE(v.CrossedInValue(0.49));
    EXPECT_FALSE(v.CrossedInValue(0.47));
    EXPECT_FALSE(v.HasReachedEnd());
    // Now 72 updates have passed, and 72 / 64 = 1.125 is clamped to 1.0 here and wrapped to 0.125
    // after the mode change.
    mCounter += 40;
    EXPECT_DOUBLE_EQ(v.GetInValue(), 1.0);
    EXPECT_TRUE(v.HasReachedEnd());

    v.SetMode(CurvedVal::MODE_WRAP);
    EXPECT_DOUBLE_EQ(v.GetInValue(), 0.125);

    v.SetInValue(0.1, true); // moves the time base back by ten updates
    EXPECT_EQ(v.mStartUpdateCount, 990);
}

TEST_F(CurvedValTimeTest, WithoutACounterTheStoredInValueCounts)
{
    CurvedVal::SetUpdateCounter(nullptr);
    CurvedVal v("b30,1,0.01,1," + kRamp);
    v.mInValue = 0.4;
    EXPECT_DOUBLE_EQ(v.GetInValue(), 0.4);
}

TEST(CurvedValDriverTest, DriverSuppliesTheInValue)
{
    CurvedVal driver("b#0,1,0.1,1," + kRamp);
    // The driven curve keeps this pointer and reads the driver when asked, so the driver has to
    // outlive it.
    CurvedVal driven("a5,10,0," + kRamp, &driver);
    driver.SetInValue(0.3);
    EXPECT_DOUBLE_EQ(driven.GetInValue(), 0.3);

    CurvedVal byOutput("b'0,0.5,0.1,1," + kRamp); // drives by its out-value
    CurvedVal follower("a0,1,0," + kRamp, &byOutput);
    byOutput.SetInValue(0.6);
    EXPECT_NEAR(follower.GetInValue(), 0.3, 1e-3);
    EXPECT_NEAR(byOutput.mLastOutValue, 0.3, 1e-3);
}

// The old curve's out-value is 0.5 * 4 = 2, and it must be read before the new header replaces the
// out-max: 2 * 3 = 6.
TEST(CurvedValSetTest, ScaledMultipliesTheOutMaxByTheCurrentValue)
{
    CurvedVal v("a0,4,0," + kRamp);
    v.SetInValue(0.5);
    v.SetCurveScaled("a0,3,0," + kRamp);
    EXPECT_NEAR(v.mOutMax, 6.0, 0.01);
    EXPECT_EQ(v.mInValue, 0.0);
}

// The search tries in-values 0.01 apart and keeps the one with the nearest out-value. It can miss
// by half a step, 0.005, which the tolerance of 0.006 covers.
TEST(CurvedValSetTest, MatchedStartsWhereTheOutValueIsNearest)
{
    CurvedVal source("a0,1,0," + kRamp);
    source.SetInValue(0.3);
    CurvedVal v;
    v.SetCurveMatched("a0,1,0," + kRamp, &source, 0.01, false);
    EXPECT_NEAR(v.mInValue, 0.3, 0.006);

    v.SetCurveMatched("a0,2,0," + kRamp); // matches its own value 0.3 on a curve twice as tall
    EXPECT_NEAR(v.mInValue, 0.15, 0.006);
    EXPECT_NEAR(v.FindInValueForOut(1.5, 0.01), 0.75, 0.006);
    EXPECT_NEAR(v.FindInValueForOut(1.5, 0.01, 0.9, 1.0), 0.9, 1e-9);
    EXPECT_EQ(v.FindInValueForOut(1.5, 0.01, 0.6, 0.2), -1.0);
    EXPECT_EQ(v.FindInValueForOut(1.5, 0.0), 0.0); // a step of nothing tries one candidate
}

TEST(CurvedValSetTest, MatchedSearchCanStopAtTheFirstMinimum)
{
    // 0.5 down to 0.2 at x 0.3, up to 0.8 at x 0.6, down to 0 at x 1
    CurvedVal v("a0,1,0,P   #5   #k    ##");
    // For target 0 the distance falls to 0.2 at x 0.3 and then grows, so the first minimum is
    // there. The full search goes on to the end, where the curve reaches 0.
    EXPECT_NEAR(v.FindInValueForOut(0.0, 0.01, 0.0, 1.0, true), 0.3, 0.05);
    EXPECT_GT(v.FindInValueForOut(0.0, 0.01, 0.0, 1.0, false), 0.6);
}

// The curve holds the address of the pointer variable and checks it again on evaluation, so text
// must outlive that use. SetCurve drops the reference.
TEST(CurvedValRefTest, ReparsesWhenTheReferencedTextChanges)
{
    const char* text = "a0,1,0,#         ~~";
    CurvedVal v(&text);
    EXPECT_NEAR(v.GetOutValue(0.5), 0.5, 1e-3);
    text = "a0,3,0,#         ~~";
    EXPECT_NEAR(v.GetOutValue(0.5), 1.5, 1e-3);
    EXPECT_EQ(v.mOutMax, 3.0);
    v.SetCurve("a0,2,0," + kRamp);
    EXPECT_EQ(v.mCurveTextRef, nullptr);
}

} // namespace
} // namespace Gliv
