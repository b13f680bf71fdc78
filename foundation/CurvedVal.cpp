/*
 * Turns curve text into shared lookup tables and moves a value along them, or along a built-in
 * easing. ParseCurve splits the text into a header and point data; ParsePoints decodes the data,
 * BuildTable samples it, and the result stays in a process-wide map that values refer to by plain
 * pointer. Reading goes from GetInValue, which takes its place from a driver, an update counter or
 * mInValue, to GetOutValue, which maps it to the out range. Stepping goes through IncInValue or
 * SetInValue and ends in ApplyEndRule.
 */
#include "foundation/CurvedVal.h"

#include "foundation/BSpline.h"
#include "foundation/CurveCacheRecord.h"
#include "foundation/StringUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <vector>

namespace Gliv {

namespace {

// The curves' own rounded circle values: the stored curves were shaped with
// them, so they stay rounded.
constexpr double kCurvePi = 3.14159;
constexpr double kCurveHalfPi = 1.570795;
constexpr double kCurveTwoPi = 6.28318;
constexpr int kLastIndex = CurvedVal::TABLE_SIZE - 1;

int* sUpdateCounter = nullptr;

// The loading and worker threads set curves too; records are built whole under the lock
// and never change afterwards, so evaluation reads them without it.
std::mutex sCacheLock;
// The key is the point data without its header, so curves that differ only in their ranges share
// one record. std::map keeps its nodes in place as it grows, which is what lets mCacheRecord point
// straight into it; a container that moves its elements would leave those pointers dangling.
std::map<std::string, CurvedVal::CurveCacheRecord>& CurveCache()
{
    static std::map<std::string, CurvedVal::CurveCacheRecord> cache;
    return cache;
}

// Saturating double-to-int conversion; NaN gives 0.
int ToInt(double value)
{
    // NaN is the one value unequal to itself. It would slip past both limit tests below and reach
    // the cast, which is undefined for it.
    if (!(value == value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// Maps '#' to 0 and '~' to 90. From the backslash on, one is taken off, so '[' is 56, ']' is 57
// and the digits stay consecutive. Characters below '#' give negative digits.
int DigitValue(unsigned char c)
{
    int v = static_cast<int>(c) - 35;
    if (c >= '\\')
        --v;
    return v;
}

float ReadHeaderNumber(const std::string& text)
{
    double value = 0.0;
    StringToDouble(text, &value);
    return static_cast<float>(value);
}

// The first point sits at x = 0 and has no step digit; a later one follows any number of spaces,
// worth 0.1 each, and a step digit worth up to 0.1. So "# ~~" gives (0, 0), then 0.1 for the
// space, 90 / 90 * 0.1 for the first '~' and y = 1 for the second: the point (0.2, 1).
std::vector<CurvedVal::DataPoint> ParsePoints(const std::string& data, bool hermite)
{
    std::vector<CurvedVal::DataPoint> points;
    const size_t n = data.size();
    size_t i = 0;
    float x = 0.0f;
    auto advanceX = [&x](float amount) {
        if (x < 1.0f) {
            x += amount;
            if (x >= 1.0f)
                x = 1.0f;
        }
    };
    auto readDigit = [&](int* value) {
        if (i >= n)
            return false;
        *value = DigitValue(static_cast<unsigned char>(data[i++]));
        return true;
    };
    while (i < n) {
        if (!points.empty()) {
            while (i < n && data[i] == ' ') {
                advanceX(0.1f);
                ++i;
            }
            int step = 0;
            if (!readDigit(&step))
                break;
            advanceX(static_cast<float>(step) / 90.0f * 0.1f);
            if (i >= n)
                break;
        }
        int yDigit = 0;
        readDigit(&yDigit);
        CurvedVal::DataPoint point{x, static_cast<float>(yDigit) / 90.0f, 0.0f};
        if (hermite) {
            // A triple cut short by the end of the text counts its missing digits as 0.
            int a = 0, b = 0, c = 0;
            readDigit(&a);
            readDigit(&b);
            readDigit(&c);
            // Three base-90 digits divide 360 degrees into 90 * 90 * 90 = 729000 steps: the digits
            // 45, 0, 0 make 364500, which is 180 degrees.
            point.mAngle = static_cast<float>(a * 8100 + b * 90 + c) * 360.0f / 729000.0f;
        }
        points.push_back(point);
    }
    return points;
}

int TableIndex(float x)
{
    return ToInt(static_cast<double>(x * static_cast<float>(kLastIndex)) + 0.5);
}

// Fills the table in three passes: samples of a spline through the points, then the points' own
// values, then the tail. A single point has no spline, and the tail pass spreads its value over
// the table.
void BuildTable(float* table, const std::vector<CurvedVal::DataPoint>& points, bool unclamped)
{
    auto limit = [unclamped](float y) { return unclamped ? y : std::clamp(y, 0.0f, 1.0f); };
    const size_t n = points.size();
    if (n >= 2) {
        BSpline spline;
        for (const CurvedVal::DataPoint& p : points)
            spline.AddPoint(p.mX, p.mY);
        spline.CalculateSpline(false);

        bool haveSample = false;
        int lastIndex = 0;
        float lastY = 0.0f;
        for (size_t k = 1; k < n; ++k) {
            int d = TableIndex(points[k - 1].mX);
            int c = TableIndex(points[k].mX);
            if (d > c)
                continue;
            for (int j = 0; j <= c - d; ++j) {
                // A segment of one index samples at t = 0 / 0, which the spline reads as its start.
                float t = (c == d) ? std::numeric_limits<float>::quiet_NaN()
                                   : static_cast<float>(j) / static_cast<float>(c - d) + static_cast<float>(k - 1);
                float y = spline.GetYPoint(t);
                int i = TableIndex(spline.GetXPoint(t));
                // The spline's own x decides the slot and need not keep pace with j, so samples
                // that fall back or leave the segment are dropped.
                if (i < lastIndex || i > c || i > kLastIndex)
                    continue;
                if (!haveSample) {
                    haveSample = true;
                } else if (i <= lastIndex + 1) {
                    table[i] = limit(y);
                } else {
                    // Slots that the samples jumped over get a straight line: between slots 10 and
                    // 14, slot 12 gets the mean of both heights.
                    const float span = static_cast<float>(i - lastIndex);
                    for (int idx = lastIndex; idx <= i; ++idx) {
                        float f = static_cast<float>(idx - lastIndex) / span;
                        table[idx] = limit(lastY + (y - lastY) * f);
                    }
                }
                lastIndex = i;
                lastY = y;
            }
        }
    }
    // Runs after the samples, so a slot that holds a point has exactly that point's value; where
    // two points share a slot, the later one wins.
    for (const CurvedVal::DataPoint& p : points) {
        int i = TableIndex(p.mX);
        if (i >= 0 && i <= kLastIndex)
            table[i] = p.mY;
    }
    // A curve that stops short of x = 1 holds its last value to the end.
    if (!points.empty()) {
        int last = TableIndex(points.back().mX);
        if (last >= 0)
            std::fill(table + std::min(last + 1, CurvedVal::TABLE_SIZE), table + CurvedVal::TABLE_SIZE, points.back().mY);
    }
}

} // namespace

// Destroys the records that mCacheRecord pointers refer to, so a value with a parsed curve must
// have its curve set again before it is evaluated.
void ClearCurveCacheForTesting()
{
    std::lock_guard<std::mutex> guard(sCacheLock);
    CurveCache().clear();
}

void CurvedVal::SetUpdateCounter(int* counter)
{
    sUpdateCounter = counter;
}

CurvedVal::CurvedVal() : mUpdateCountSource(sUpdateCounter) {}

CurvedVal::CurvedVal(const std::string& curve, CurvedVal* driver) : CurvedVal()
{
    SetCurve(curve, driver);
}

CurvedVal::CurvedVal(const char** curveRef, CurvedVal* driver) : CurvedVal()
{
    SetCurveRef(curveRef, driver);
}

// Starts a fresh run from mInMin, with any curve reference and former driver dropped. mMode and
// mInMin carry over from before, and so does mInMax unless the text is in the 'b' form with all
// four header fields.
void CurvedVal::SetCurve(const std::string& curve, CurvedVal* driver)
{
    mCurveTextRef = nullptr;
    mCurveTextSeen = nullptr;
    if (mUpdateCountSource)
        mStartUpdateCount = *mUpdateCountSource;
    mEnded = false;
    mDriver = driver;
    mType = TYPE_CURVE_DATA;
    ParseCurve(curve);
    mInValue = mInMin;
}

void CurvedVal::SetCurveScaled(const std::string& curve, CurvedVal* driver)
{
    double scale = GetOutValue();
    SetCurve(curve, driver);
    mOutMax *= scale;
}

// Starts the new curve where its output is nearest to the present output of matchSource, or of
// this value when that is null. The target is read first because SetCurve replaces the curve that
// gives it. Passing true to SetInValue shifts the start count too, so a time-based curve goes on
// from the place found.
void CurvedVal::SetCurveMatched(const std::string& curve, CurvedVal* matchSource, double stepFraction,
                                bool stopAtFirstMinimum)
{
    double target = (matchSource ? matchSource : this)->GetOutValue();
    SetCurve(curve, nullptr);
    double found = mInMin;
    SearchInValue(target, stepFraction, mInMin, mInMax, stopAtFirstMinimum, &found);
    SetInValue(found, true);
}

// SetCurve clears both reference fields, so they are filled in after it. A null reference or null
// text counts as empty text.
void CurvedVal::BeginCurveRef(const char** curveRef, CurvedVal* driver)
{
    const char* text = curveRef ? *curveRef : nullptr;
    SetCurve(text ? text : "", driver);
    mCurveTextRef = curveRef;
    mCurveTextSeen = text;
}

void CurvedVal::SetCurveRef(const char** curveRef, CurvedVal* driver)
{
    BeginCurveRef(curveRef, driver);
}

void CurvedVal::SetCurveRefScaled(const char** curveRef, CurvedVal* driver)
{
    // Read before the curve is replaced. An old output of 0.5 turns a new mOutMax of 200 into 100;
    // mOutMin is not scaled.
    double scale = GetOutValue();
    BeginCurveRef(curveRef, driver);
    mOutMax *= scale;
}

void CurvedVal::SetCurveRefMatched(const char** curveRef, double stepFraction, bool stopAtFirstMinimum)
{
    double target = GetOutValue();
    BeginCurveRef(curveRef, nullptr);
    double found = mInMin;
    SearchInValue(target, stepFraction, mInMin, mInMax, stopAtFirstMinimum, &found);
    SetInValue(found, true);
}

void CurvedVal::SetConstant(double value)
{
    mType = TYPE_LINEAR;
    mOutMin = value;
    mOutMax = value;
    mInMin = 0.0;
    mInMax = 0.0;
    mInValue = 0.0;
    mDriver = nullptr;
    mEnded = false;
}

void CurvedVal::SetOutRange(double min, double max)
{
    mOutMin = min;
    mOutMax = max;
}

void CurvedVal::SetInRange(double min, double max)
{
    mInMin = min;
    mInMax = max;
}

// Compares pointers, not characters: text edited behind the same pointer goes unnoticed. The
// in-value, driver and type stay as they are, so the curve can change in mid-run.
void CurvedVal::CheckCurveRef()
{
    if (!mCurveTextRef || *mCurveTextRef == mCurveTextSeen)
        return;
    mCurveTextSeen = *mCurveTextRef;
    ParseCurve(mCurveTextSeen ? mCurveTextSeen : "");
}

// Reads a version character, a flag digit after 'b', then numbers ended by commas, then the point
// data. In "b+0,1,0.25,2,####" the '+' is digit 8, which sets mHermite; the out range is 0 to 1,
// the increment 0.25 and mInMax 2, and "####" is one point. Other version characters bring no
// flags and no mInMax.
void CurvedVal::ParseCurve(const std::string& curve)
{
    mIncrement = 0.0;
    mOutMin = 0.0;
    mOutMax = 1.0;
    mUnclamped = mReportEndOnce = mDriveByOutput = mHermite = mTimeBased = false;

    size_t pos = curve.empty() ? 0 : 1;
    const bool versionB = !curve.empty() && curve[0] == 'b';
    if (versionB && pos < curve.size()) {
        int flags = DigitValue(static_cast<unsigned char>(curve[pos++]));
        mUnclamped = (flags & 1) != 0;
        mReportEndOnce = (flags & 2) != 0;
        mDriveByOutput = (flags & 4) != 0;
        mHermite = (flags & 8) != 0;
        mTimeBased = (flags & 16) != 0;
    }
    if (curve.find(',', pos) == std::string::npos) {
        mHermite = true;
        return;
    }

    double* const header[] = {&mOutMin, &mOutMax, &mIncrement, &mInMax};
    const int headerCount = versionB ? 4 : 3;
    for (int h = 0; h < headerCount; ++h) {
        size_t comma = curve.find(',', pos);
        if (comma == std::string::npos)
            return;
        *header[h] = ReadHeaderNumber(curve.substr(pos, comma - pos));
        pos = comma + 1;
    }

    std::string data = curve.substr(pos);
    std::lock_guard<std::mutex> guard(sCacheLock);
    auto [it, added] = CurveCache().try_emplace(std::move(data));
    CurveCacheRecord& record = it->second;
    mCacheRecord = &record;
    if (!added)
        return;
    // Decoded from the key in the map, because data was moved into it above.
    std::vector<DataPoint> points = ParsePoints(it->first, mHermite);
    BuildTable(record.mTable, points, mUnclamped);
    record.mCurveString = curve;
    // The pieces take slopes, not angles: 45 degrees becomes a slope of about 1.
    for (const DataPoint& p : points)
        record.mHermiteCurve.mPoints.push_back({p.mX, p.mY, tanf(3.1415927f * p.mAngle / 180.0f)});
    // Built now, under the lock, so that the first evaluations on two threads do not race.
    record.mHermiteCurve.BuildPieces();
}

double CurvedVal::GetInValue()
{
    double v;
    if (mDriver) {
        v = mDriver->mDriveByOutput ? mDriver->GetOutValue() : mDriver->GetInValue();
    } else if (mTimeBased) {
        // A time-based place needs no stepping, as it follows from the updates since
        // mStartUpdateCount. After 30 updates with an increment of 0.25 and mInMin 0 it is 7.5,
        // which over 0 to 2 wraps to 1.5, while clamp mode holds it at 2.
        if (mUpdateCountSource) {
            int64_t updates = static_cast<int64_t>(*mUpdateCountSource) - mStartUpdateCount;
            v = static_cast<double>(updates) * mIncrement + mInMin;
        } else {
            v = mInValue;
        }
        if (mMode == MODE_WRAP || mMode == MODE_PING_PONG)
            v = std::fmod(v - mInMin, mInMax - mInMin) + mInMin;
        else
            v = std::min(v, mInMax);
    } else {
        v = mInValue;
    }
    // Folds the second half back: over 0 to 1, 0.25 comes out as 0.5, 0.5 as 1 and 0.75 as 0.5.
    if (mMode == MODE_PING_PONG) {
        const double range = mInMax - mInMin;
        float c = static_cast<float>((v - mInMin) / range);
        v = (c > 0.5f ? 1.0 - c : static_cast<double>(c)) * 2.0 * range + mInMin;
    }
    return v;
}

double CurvedVal::GetOutValue()
{
    mLastOutValue = GetOutValue(GetInValue());
    return mLastOutValue;
}

double CurvedVal::GetOutValue(double x)
{
    if (mType == TYPE_CURVE_DATA)
        return EvaluateCurveData(x);
    if (mType < TYPE_UNSET || mType > TYPE_EASE_OUT_IN)
        return mOutMin;
    // Without an in-range there is nothing to ease over: a constant in any mode.
    if (mInMin == mInMax)
        return mOutMin;

    const double range = mInMax - mInMin;
    const double f = (x - mInMin) / range;
    const bool pingPong = mMode == MODE_PING_PONG;
    double g;
    switch (mType) {
    case TYPE_EASE_IN: {
        double a = f * kCurvePi * 0.5 * (pingPong ? 2.0 : 1.0);
        // 1 - cos goes on rising past a quarter turn, so the way back has to be mirrored: in
        // ping-pong mode f = 0.75 gives a = 0.75 pi and b = 0.25 pi. The sine of the next case
        // falls by itself.
        double b = a <= kCurveHalfPi ? a : kCurvePi - a;
        g = 1.0 - std::cos(b);
        break;
    }
    case TYPE_EASE_OUT:
        g = std::sin(f * kCurvePi * 0.5 * (pingPong ? 2.0 : 1.0));
        break;
    case TYPE_EASE_IN_OUT:
        g = (1.0 - std::cos(f * kCurvePi * (pingPong ? 2.0 : 1.0))) * 0.5;
        break;
    case TYPE_EASE_OUT_IN: {
        double a = f * kCurvePi * (pingPong ? 2.0 : 1.0);
        double b = a <= kCurvePi ? a : kCurveTwoPi - a;
        // Two quarter sines meet at half height: f = 0.25 gives about 0.354, 0.5 gives 0.5 and
        // 0.75 about 0.646.
        g = b < kCurveHalfPi ? std::sin(b) * 0.5 : (2.0 - std::sin(b)) * 0.5;
        break;
    }
    default:
        if (pingPong)
            g = (x - mInMin <= range * 0.5) ? f * 2.0 : (1.0 - f) * 2.0;
        else
            g = f;
        break;
    }
    return mOutMin + g * (mOutMax - mOutMin);
}

double CurvedVal::EvaluateCurveData(double x)
{
    CheckCurveRef();
    if (!mCacheRecord || mInMax == mInMin)
        return 0.0;
    float e = static_cast<float>((x - mInMin) / (mInMax - mInMin));
    if (e > 1.0f)
        e = 1.0f;
    if (mMode == MODE_PING_PONG)
        e = e > 0.5f ? (1.0f - e) * 2.0f : e * 2.0f;

    if (!mHermite) {
        // The negated test turns NaN into 0 as well as negative values; either would make a bad
        // table index.
        if (!(e >= 0.0f))
            e = 0.0f;
        const float* table = mCacheRecord->mTable;
        // Interpolates between two slots: e = 0.25 gives p = 2047.75, so a quarter of slot 2047
        // and three quarters of slot 2048. At e = 1 there is no next slot, so the last one stands
        // alone.
        float p = e * static_cast<float>(kLastIndex);
        int i = static_cast<int>(p);
        float sample;
        if (i >= kLastIndex) {
            sample = table[kLastIndex];
        } else {
            float frac = p - static_cast<float>(i);
            sample = (1.0f - frac) * table[i] + frac * table[i + 1];
        }
        return mOutMin + static_cast<double>(sample) * (mOutMax - mOutMin);
    }

    float h = mCacheRecord->mHermiteCurve.Evaluate(e);
    double r = mOutMin + static_cast<double>(h) * (mOutMax - mOutMin);
    // Table values were limited when the table was built; Hermite results are limited here. The
    // out range may run downwards and std::clamp needs the lower bound first, hence the min and
    // max.
    if (!mUnclamped)
        r = std::clamp(r, std::min(mOutMin, mOutMax), std::max(mOutMin, mOutMax));
    return r;
}

double CurvedVal::GetOutValueDelta()
{
    return GetOutValue() - mOutValueBeforeStep;
}

bool CurvedVal::IsRunning()
{
    // The exact comparison works because clamping assigns mInMax itself, in GetInValue as in
    // ApplyEndRule.
    return IsInitialized() && GetInValue() != mInMax;
}

bool CurvedVal::HasReachedEnd()
{
    if (mTimeBased)
        mEnded = GetInValue() == mInMax;
    return mEnded;
}

// A stepped value tests the span from mPrevInValue, excluded, to mInValue, included, so a mark hit
// exactly by one step is not counted again by the next. A time-based value looks back one and a
// half increments: at 0.5 with an increment of 0.01 it accepts marks above 0.485 and up to 0.5.
bool CurvedVal::CrossedInValue(double x)
{
    if (mTimeBased) {
        double now = GetInValue();
        return x > now - 1.5 * mIncrement && x <= now;
    }
    return x > mPrevInValue && x <= mInValue;
}

// Over 0 to 1 with an increment of 0.25 the length is 4 updates, so one update before the end is 3
// * 0.25 = 0.75.
bool CurvedVal::CrossedUpdatesBeforeEnd(int updates)
{
    int length = GetLengthInUpdates();
    return CrossedInValue(static_cast<double>(static_cast<int64_t>(length) - updates) * mIncrement + mInMin);
}

// A part step counts as a whole one: a range of 1 with an increment of 0.3 takes 4 updates. A zero
// increment has no end and gives -1.
int CurvedVal::GetLengthInUpdates() const
{
    if (mIncrement == 0.0)
        return -1;
    return ToInt(std::ceil((mInMax - mInMin) / mIncrement));
}

double CurvedVal::GetInValueAtUpdate(int update) const
{
    return update * mIncrement + mInMin;
}

// Keeps the candidate whose output is closest to target; on a tie the earlier one stays. x is
// computed from k and not summed, so rounding errors do not pile up. stopAtFirstMinimum ends the
// search at the first candidate that is no better than the best so far, so a closer match further
// on is not seen.
bool CurvedVal::SearchInValue(double target, double stepFraction, double from, double to, bool stopAtFirstMinimum,
                              double* found)
{
    if (!(from <= to))
        return false;
    const double step = (mInMax - mInMin) * stepFraction;
    double bestDistance = std::numeric_limits<double>::infinity();
    bool any = false;
    double previous = 0.0;
    for (int64_t k = 0;; ++k) {
        double x = from + static_cast<double>(k) * step;
        // An endless range, or a step too small to move x, would try the same candidate for ever.
        if (!(x <= to) || (k > 0 && !(x > previous)))
            break;
        previous = x;
        double distance = std::fabs(target - GetOutValue(x));
        if (!any || distance < bestDistance) {
            bestDistance = distance;
            *found = x;
            any = true;
        } else if (stopAtFirstMinimum) {
            break;
        }
    }
    return any;
}

double CurvedVal::FindInValueForOut(double target, double stepFraction, double fromFraction, double toFraction,
                                    bool stopAtFirstMinimum)
{
    const double range = mInMax - mInMin;
    double found = -1.0;
    if (!SearchInValue(target, stepFraction, mInMin + fromFraction * range, mInMin + toFraction * range,
                       stopAtFirstMinimum, &found))
        return -1.0;
    return found;
}

// One range is added because fmod keeps the sign of its dividend: over 0 to 1, -0.25 becomes
// fmod(0.75, 1) = 0.75 and 1.25 becomes 0.25. A value exactly at mInMax stays there.
void CurvedVal::WrapInValue()
{
    if (mInValue < mInMin || mInValue > mInMax) {
        const double range = mInMax - mInMin;
        mInValue = mInMin + std::fmod(mInValue - mInMin + range, range);
    }
}

// In clamp mode the first step past a limit sets mEnded and returns false; later ones return
// mReportEndOnce, so without that flag they are false too. Landing exactly on mInMax is not
// passing it: over 0 to 1, a step of 0.25 from 0.75 gives true, and the next one false.
bool CurvedVal::ApplyEndRule()
{
    if (mMode == MODE_CLAMP) {
        if (mInValue < mInMin || mInValue > mInMax) {
            mInValue = mInValue < mInMin ? mInMin : mInMax;
            if (mEnded)
                return mReportEndOnce;
            mEnded = true;
            return false;
        }
        return true;
    }
    if (mMode == MODE_WRAP || mMode == MODE_PING_PONG)
        WrapInValue();
    return true;
}

bool CurvedVal::IncInValue()
{
    if (mIncrement == 0.0)
        return false;
    return IncInValue(mIncrement);
}

// The output is read before mInValue moves, since GetOutValueDelta measures from it. CheckCurveRef
// comes before ApplyEndRule because new text can bring a new mInMax.
bool CurvedVal::IncInValue(double amount)
{
    mOutValueBeforeStep = GetOutValue();
    mPrevInValue = mInValue;
    mInValue += amount;
    CheckCurveRef();
    return ApplyEndRule();
}

bool CurvedVal::SetInValue(double x, bool shiftTime)
{
    mOutValueBeforeStep = GetOutValue();
    mEnded = false;
    // Leaves no span for CrossedInValue when x is within the range, so a jump does not count as
    // crossing the marks it skips.
    mPrevInValue = x;
    // A later place equals an earlier start, so the start count moves back: 0.5 ahead takes 50
    // counts off.
    if (mTimeBased && shiftTime)
        mStartUpdateCount = static_cast<int>(static_cast<int64_t>(mStartUpdateCount) - ToInt((x - mInValue) * 100.0));
    mInValue = x;
    CheckCurveRef();
    return ApplyEndRule();
}

// Limits the place as ApplyEndRule does but leaves mEnded alone, so it does not use up the report
// of the end.
bool CurvedVal::ClampInValue()
{
    CheckCurveRef();
    if (mMode == MODE_CLAMP) {
        if (mInValue < mInMin) {
            mInValue = mInMin;
            return false;
        }
        if (mInValue > mInMax) {
            mInValue = mInMax;
            return false;
        }
        return true;
    }
    if (mMode == MODE_WRAP || mMode == MODE_PING_PONG)
        WrapInValue();
    return true;
}

} // namespace Gliv
