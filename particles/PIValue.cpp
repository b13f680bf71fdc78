/*
 * Evaluates keyed parameters at a given time. A number takes one of three routes: linear between
 * keys, a lookup in a table built on first use, or a search along the curve for the parameter
 * whose x is the wanted time. Points use time directly as the curve parameter, and colours are
 * mixed channel by channel. The evaluating classes remember their last query, and the curve search
 * also starts from its last solution, so reading a value changes the object. Nothing here drops
 * the table or the cached results when keys change; code that edits keys after a query has to
 * reset them.
 */
#include "particles/PIValue.h"

#include "particles/PIMath.h"

#include <algorithm>
#include <cmath>

namespace Gliv {

namespace {

// The factor 255 in GetValueAt and BuildTable is this size less one, so they must change together.
constexpr int kTableSize = 256;
// Sampling advances by a 512th of the span and stops at the last key; this
// bound only matters for paths that never get there.
constexpr int kMaxTableSamples = 4096;
constexpr int kMaxBisections = 1000;

// The end of the first segment whose keys enclose t, else of the last one.
template <typename Key>
size_t FindSegmentEnd(const std::vector<Key>& keys, float t)
{
    // A time shared by two segments goes to the earlier one. Callers make sure of at least two
    // keys, since they read keys[end - 1] as well.
    for (size_t i = 1; i < keys.size(); ++i)
        if (keys[i - 1].mTime <= t && t <= keys[i].mTime)
            return i;
    return keys.size() - 1;
}

// Capped at 1 but not below 0, so times before the first key extrapolate.
// Two keys at one time make a step: the later one holds.
template <typename Key>
float SegmentFraction(const Key& a, const Key& b, float t)
{
    const float span = b.mTime - a.mTime;
    if (span == 0.0f)
        return 1.0f;
    const float f = (t - a.mTime) / span;
    return f > 1.0f ? 1.0f : f;
}

int ToChannel(float value)
{
    // Written as a negation so that NaN also gives 0 and never reaches the integer cast.
    if (!(value > 0.0f))
        return 0;
    if (value >= 255.0f)
        return 255;
    return static_cast<int>(value);
}

std::uint32_t MixARGB(std::uint32_t a, std::uint32_t b, float w)
{
    std::uint32_t result = 0;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const float ca = static_cast<float>((a >> shift) & 0xFF);
        const float cb = static_cast<float>((b >> shift) & 0xFF);
        // Channels are truncated, not rounded. A weight above 1 goes past b: from 100 to 200, 1.5
        // gives 250, while 2 gives 300 and is held at 255.
        result |= static_cast<std::uint32_t>(ToChannel(ca * (1.0f - w) + cb * w)) << shift;
    }
    return result;
}

const PIValuePoint* FindStepKey(const std::vector<PIValuePoint>& keys, float t)
{
    const PIValuePoint* found = nullptr;
    // The scan runs to the end, so among keys at the same time the last in the list wins. The
    // result points into the caller's vector and is null when t lies before every key.
    for (const PIValuePoint& key : keys) {
        if (key.mTime <= t)
            found = &key;
    }
    return found;
}

} // namespace

float PIValue::GetValueAt(float time, float defaultValue)
{
    if (time == mCachedTime)
        return mCachedValue;
    // SolveCurve needs the time of the previous query to judge how far this one has moved, so it
    // is saved before the cache is overwritten.
    const float previousTime = mCachedTime;
    mCachedTime = time;

    float result;
    const size_t count = mKeys.size();
    if (count == 0) {
        result = defaultValue;
    } else if (count == 1) {
        result = mKeys[0].mValue;
    } else if (mCurve.GetCount() < 2) {
        const size_t end = FindSegmentEnd(mKeys, time);
        const PIValuePoint& a = mKeys[end - 1];
        const PIValuePoint& b = mKeys[end];
        result = a.mValue + (b.mValue - a.mValue) * SegmentFraction(a, b, time);
    } else {
        const float t0 = mKeys.front().mTime;
        const float tN = mKeys.back().mTime;
        // All keys share one time, so there is no span to divide by: the first value holds before
        // it, the last from it on.
        if (!(tN > t0)) {
            result = time < tN ? mKeys.front().mValue : mKeys.back().mValue;
        } else if (tN <= 1.001f) {
            if (mTable.empty())
                BuildTable();
            // The same half-entry offset is used when the table is filled. With keys from 0 to 1,
            // time 0.25 gives x = 64.25, which is three quarters of entry 64 and one quarter of
            // entry 65. Staying below 255 keeps i + 1 inside the table.
            const float x = (time - t0) / (tN - t0) * 255.0f + 0.5f;
            if (!(x > 0.0f)) {
                result = mKeys.front().mValue;
            } else if (x >= 255.0f) {
                result = mKeys.back().mValue;
            } else {
                const int i = static_cast<int>(x);
                const float g = x - static_cast<float>(i);
                result = (1.0f - g) * mTable[i] + g * mTable[i + 1];
            }
        } else {
            result = SolveCurve(time, previousTime);
        }
    }
    mCachedValue = result;
    return result;
}

// Finds the curve parameter whose x is close enough to time and returns its y. The halving relies
// on x rising along the curve. Times at or beyond the end keys return early and leave the
// remembered solution as it was.
float PIValue::SolveCurve(float time, float previousTime)
{
    const float t0 = mKeys.front().mTime;
    const float tN = mKeys.back().mTime;
    if (time <= t0)
        return mKeys.front().mValue;
    if (time >= tN)
        return mKeys.back().mValue;

    static constexpr float kWarmTolerance[4] = {0.1f, 0.1f, 0.1f, 0.5f};
    static constexpr float kWarmGuess[3] = {1.0f, 0.75f, 1.25f};
    // A span of 50 gives a step of 0.05: the first three tries must come within 0.005, the fourth
    // within 0.025 and later ones within 0.05. After a forward jump of more than 5% of the span,
    // 0.05 applies from the start.
    const float step = std::min(0.1f, (tN - t0) / 1000.0f);
    const bool jump = (time - previousTime) / (tN - t0) > 0.05f;
    float lo = t0;
    float hi = tN;
    float x = lo;
    float y = 0.0f;
    for (int i = 0; i < kMaxBisections; ++i) {
        const float tolerance = (i <= 3 && !jump) ? step * kWarmTolerance[i] : step;
        // Steady playback tends to advance evenly, so the first tries extend the last move: from
        // 40 with a step of 2 they are 42, 41.5 and 42.5. A guess outside the bracket is skipped,
        // and one that misses still narrows it.
        if (i <= 2 && mCachedCurveStep != 0.0f && !jump)
            x = mCachedCurveT + mCachedCurveStep * kWarmGuess[i];
        else
            x = lo + (hi - lo) * 0.5f;
        if (x < lo || x > hi)
            continue;
        const TPoint<double> p = mCurve.GetPoint(x);
        y = static_cast<float>(p.mY);
        const float d = static_cast<float>(p.mX - time);
        if (std::fabs(d) <= tolerance)
            break;
        if (d >= 0.0f)
            hi = x;
        else
            lo = x;
    }
    // Averages the old step with the latest move, so 2 followed by a move of 3 becomes 2.5. This
    // must come before mCachedCurveT is replaced.
    mCachedCurveStep = mCachedCurveStep * 0.5f + (x - mCachedCurveT) * 0.5f;
    mCachedCurveT = x;
    return y;
}

// Walks the curve in small parameter steps and stores each y at the entry for its x. The table is
// sized even on an early return, so GetValueAt does not take it for unbuilt.
void PIValue::BuildTable()
{
    mTable.assign(kTableSize, 0.0f);
    const size_t count = mKeys.size();
    if (count < 2 || mCurve.GetCount() < 2)
        return;
    const float t0 = mKeys.front().mTime;
    const float span = mKeys.back().mTime - t0;
    if (!(span > 0.0f))
        return;
    auto tableIndex = [&](double x) {
        return std::clamp(TruncToInt((x - t0) / span * 255.0 + 0.5), 0, kTableSize - 1);
    };

    const float du = span / 512.0f;
    float u = t0;
    bool first = true;
    int lastIndex = 0;
    float lastValue = 0.0f;
    size_t seg = 0;
    size_t k = 1;
    for (int sample = 0; sample < kMaxTableSamples; ++sample) {
        const TPoint<double> p = mCurve.GetPoint(u);
        bool reachedEnd = false;
        // One sample may pass several keys, hence a loop. Reaching the last key ends the sampling.
        while (p.mX >= mKeys[k].mTime) {
            if (k < count - 1) {
                seg = k;
                ++k;
            } else {
                reachedEnd = true;
                break;
            }
        }
        if (reachedEnd)
            break;
        // Samples that fall back behind the current segment's first key are dropped.
        if (p.mX >= mKeys[seg].mTime) {
            const int index = tableIndex(p.mX);
            const float value = static_cast<float>(p.mY);
            // A steep advance in x can skip entries, which are filled linearly: from entry 10
            // holding 2 to entry 14 holding 4, the ones between get 2.5, 3 and 3.5. The first
            // sample has no predecessor to fill from.
            if (first || index <= lastIndex + 1) {
                mTable[index] = value;
            } else {
                const int gap = index - lastIndex;
                for (int j = 0; j <= gap; ++j) {
                    const float q = static_cast<float>(j) / static_cast<float>(gap);
                    mTable[lastIndex + j] = q * value + (1.0f - q) * lastValue;
                }
            }
            lastValue = value;
            lastIndex = index;
        }
        u += du;
        first = false;
    }
    // Done last so that the keys overwrite sampled values with their exact ones; where keys share
    // an entry, the later holds.
    for (const PIValuePoint& key : mKeys)
        mTable[tableIndex(key.mTime)] = key.mValue;
}

TPoint<double> PIValue2D::GetValueAt(float time)
{
    if (time == mCachedTime)
        return mCachedPoint;
    mCachedTime = time;
    TPoint<double> result;
    const size_t count = mKeys.size();
    if (count == 1) {
        result = mKeys[0].mValue;
    } else if (count >= 2 && mCurve.GetCount() >= 2) {
        // No search for time is needed here, unlike in PIValue. Without any keys the result stays
        // a default point.
        result = mCurve.GetPoint(time);
    } else if (count >= 2) {
        const size_t end = FindSegmentEnd(mKeys, time);
        const PIValuePoint2D& a = mKeys[end - 1];
        const PIValuePoint2D& b = mKeys[end];
        const double f = SegmentFraction(a, b, time);
        result = a.mValue + (b.mValue - a.mValue) * f;
    }
    mCachedPoint = result;
    return result;
}

TPoint<double> PIValue2D::GetVelocityAt(float time)
{
    if (time == mCachedVelocityTime)
        return mCachedVelocity;
    if (mKeys.size() < 2)
        return {};
    mCachedVelocityTime = time;
    if (mCurve.GetCount() >= 2) {
        mCachedVelocity = mCurve.GetVelocity(time, false);
    } else {
        const size_t end = FindSegmentEnd(mKeys, time);
        // The plain difference of the two keys, constant over the segment and not divided by its
        // duration.
        mCachedVelocity = mKeys[end].mValue - mKeys[end - 1].mValue;
    }
    return mCachedVelocity;
}

float GetStepValue(const std::vector<PIValuePoint>& keys, float t)
{
    const PIValuePoint* key = FindStepKey(keys, t);
    return key ? key->mValue : 0.0f;
}

// 0 can mean a key at time 0 or no key yet; the two look the same to the caller.
float GetStepKeyTime(const std::vector<PIValuePoint>& keys, float t)
{
    const PIValuePoint* key = FindStepKey(keys, t);
    return key ? key->mTime : 0.0f;
}

float GetNextKeyTime(const std::vector<PIValuePoint>& keys, float t)
{
    const int index = GetNextKeyIndex(keys, t);
    return index < 0 ? 0.0f : keys[static_cast<size_t>(index)].mTime;
}

int GetNextKeyIndex(const std::vector<PIValuePoint>& keys, float t)
{
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i].mTime >= t)
            return static_cast<int>(i);
    return -1;
}

float GetKeyValueByIndex(const std::vector<PIValuePoint>& keys, unsigned index)
{
    return keys.empty() ? 0.0f : keys[index % keys.size()].mValue;
}

std::uint32_t GetKeyColorByIndex(const std::vector<PIInterpolatorPoint>& keys, unsigned index)
{
    return keys.empty() ? 0 : keys[index % keys.size()].mValue;
}

std::uint32_t GetInterpolatedColor(const std::vector<PIInterpolatorPoint>& keys, float fraction)
{
    if (keys.empty())
        return 0;
    if (keys.size() == 1)
        return keys[0].mValue;
    // The fraction covers the keys' own span: for keys from 0.2 to 0.8, 0.5 reads time 0.5 and
    // 0.25 reads 0.35.
    const float t = keys.front().mTime + (keys.back().mTime - keys.front().mTime) * fraction;
    const size_t end = FindSegmentEnd(keys, t);
    const PIInterpolatorPoint& a = keys[end - 1];
    const PIInterpolatorPoint& b = keys[end];
    const float g = SegmentFraction(a, b, t);
    if (g == 0.0f)
        return a.mValue;
    // SegmentFraction can fall below 0, but colours are not extrapolated.
    const float w = g > 1.0f ? 1.0f : (g > 0.0f ? g : 0.0f);
    return MixARGB(a.mValue, b.mValue, w);
}

std::uint32_t InterpolateARGB(std::uint32_t a, std::uint32_t b, float weight)
{
    if (weight == 0.0f)
        return a;
    return MixARGB(a, b, weight < 0.0f ? 0.0f : weight);
}

} // namespace Gliv
