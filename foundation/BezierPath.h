#pragma once

#include "foundation/Point.h"

#include <vector>

namespace Gliv {

// A piecewise cubic Bezier path through 2D points placed at increasing times.
class BezierPath {
public:
    BezierPath();

    // Both forms refuse (false, path unchanged) when the path is already set,
    // count is below 2 or an array is missing. The first takes two control
    // points per segment; the second derives them from the neighbours.
    bool Init(const TPoint<double>* points, const TPoint<double>* controlPoints, const float* times, int count);
    bool Init(const TPoint<double>* points, const float* times, int count);
    void Clear();

    int GetCount() const { return mCount; }

    TPoint<double> GetPoint(float t) const;
    // Derivative with respect to the segment's own parameter, not to time.
    TPoint<double> GetVelocity(float t, bool clampToEnds) const;
    TPoint<double> GetAcceleration(float t) const;

    float GetLength(float t0, float t1) const;
    float SegmentLength(int segment, float u0, float u1) const;

private:
    bool CanInit(const TPoint<double>* points, const float* times, int count) const;
    void Adopt(const TPoint<double>* points, const float* times, int count);
    // Segment holding t, found as the first whose end time lies above t.
    int FindSegment(float t) const;
    double LocalParameter(int segment, float t) const;
    struct PowerForm;
    PowerForm GetPowerForm(float t) const;

    std::vector<float> mTimes;
    std::vector<float> mSegmentLengths;
    float mTotalLength = 0.0f;
    int mCount = 0;
    std::vector<TPoint<double>> mControlPoints;
    std::vector<TPoint<double>> mPoints;
};

} // namespace Gliv
