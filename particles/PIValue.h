#pragma once

// The curves every particle-effect parameter is made of: a number over time,
// a point over time, and colour or alpha keys over a particle's life.

#include "foundation/BezierPath.h"
#include "foundation/Point.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace Gliv {

struct PIValuePoint {
    float mTime = 0.0f;
    float mValue = 0.0f;
};

struct PIValuePoint2D {
    float mTime = 0.0f;
    TPoint<double> mValue;
};

// A packed ARGB colour, or an alpha 0-255 in the low byte, at a place 0-1 of
// the list's span.
struct PIInterpolatorPoint {
    std::uint32_t mValue = 0;
    float mTime = 0.0f;
};

// A number over time: linear between its keys, or along mCurve when the keys
// are smooth. Normalised curves (last key at most 1.001) are read from a
// 256-entry table; longer ones are solved for time by bisection.
class PIValue {
public:
    // The default is returned only when there are no keys.
    float GetValueAt(float time, float defaultValue);
    void BuildTable();

    std::vector<float> mTable;
    // Ascending in time.
    std::vector<PIValuePoint> mKeys;
    // Points (time, value); empty for linear curves.
    BezierPath mCurve;
    // The two control points of each segment of mCurve, in order; the effect
    // writer takes the key handles from them.
    std::vector<TPoint<double>> mControlPoints;
    // Keyed by the exact time of the last query; NaN never hits.
    float mCachedTime = std::numeric_limits<float>::quiet_NaN();
    float mCachedValue = 0.0f;
    float mCachedCurveT = 0.0f;
    float mCachedCurveStep = 0.0f;

private:
    float SolveCurve(float time, float previousTime);
};

class PIValue2D {
public:
    TPoint<double> GetValueAt(float time);
    // The direction of travel, not scaled to time.
    TPoint<double> GetVelocityAt(float time);

    std::vector<PIValuePoint2D> mKeys;
    // Its parameter is the time itself.
    BezierPath mCurve;
    // As for PIValue.
    std::vector<TPoint<double>> mControlPoints;
    float mCachedTime = std::numeric_limits<float>::quiet_NaN();
    TPoint<double> mCachedPoint;
    float mCachedVelocityTime = std::numeric_limits<float>::quiet_NaN();
    TPoint<double> mCachedVelocity;
};

// Step lookups: the last key at or before t, the first key at or after t.
float GetStepValue(const std::vector<PIValuePoint>& keys, float t);
float GetStepKeyTime(const std::vector<PIValuePoint>& keys, float t);
float GetNextKeyTime(const std::vector<PIValuePoint>& keys, float t);
int GetNextKeyIndex(const std::vector<PIValuePoint>& keys, float t);
// Indices wrap around the key count; no keys give 0.
float GetKeyValueByIndex(const std::vector<PIValuePoint>& keys, unsigned index);
std::uint32_t GetKeyColorByIndex(const std::vector<PIInterpolatorPoint>& keys, unsigned index);

std::uint32_t GetInterpolatedColor(const std::vector<PIInterpolatorPoint>& keys, float fraction);
// Channel by channel; a negative weight counts as 0, one above 1 extrapolates
// and is clamped to 0-255.
std::uint32_t InterpolateARGB(std::uint32_t a, std::uint32_t b, float weight);

} // namespace Gliv
