#pragma once

#include <vector>

namespace Gliv {

// A clamped cubic (or a linear) spline through 2D control points,
// parameterised by point index: t runs from 0 to the point count - 1.
class BSpline {
public:
    BSpline();
    ~BSpline();

    void AddPoint(float x, float y);
    void Clear();
    // Must run after the last AddPoint and before sampling.
    void CalculateSpline(bool linear);

    float GetXPoint(float t) const;
    float GetYPoint(float t) const;
    // Steps t forward until the point is at least one unit from where it was;
    // false, with the end point, when t already lies at the end.
    bool GetNextPoint(float& x, float& y, float& t) const;

private:
    void CalculateSegmentLengths();
    float Evaluate(const std::vector<float>& coefficients, const std::vector<float>& points, float t) const;

    std::vector<float> mXPoints;
    std::vector<float> mYPoints;
    std::vector<float> mSegmentLengths;
    std::vector<float> mXCoefficients;
    std::vector<float> mYCoefficients;
};

} // namespace Gliv
