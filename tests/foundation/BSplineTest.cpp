/*
 * Checks BSpline against hand-worked values and against a second solver written in another form.
 * Through builds a curve by adding the points, then calling CalculateSpline; after that the curve
 * is read by a parameter t whose whole numbers fall on the points and whose fraction runs between
 * two of them. Later tests ask for answers at and past the limits, then walk curves with
 * GetNextPoint, which keeps its place in the caller's t between calls.
 */
#include "foundation/BSpline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using Gliv::BSpline;

namespace {

// Pairs coordinates by index, so ys must be at least as long as xs. CalculateSpline has to follow
// the last AddPoint, since added points have no segments until it runs.
BSpline Through(const std::vector<float>& xs, const std::vector<float>& ys, bool linear)
{
    BSpline spline;
    for (size_t i = 0; i < xs.size(); ++i)
        spline.AddPoint(xs[i], ys[i]);
    spline.CalculateSpline(linear);
    return spline;
}

// The same clamped spline by another road: slopes m from the tridiagonal
// system m[i-1] + 4 m[i] + m[i+1] = 3 (p[i+1] - p[i-1]), m at both ends 0,
// then cubic Hermite pieces.
double ClampedSplineByHermite(const std::vector<float>& p, double t)
{
    // Needs at least two points and t from 0 to n - 1. For p = 0, 0.2, 0.9, 1 the right sides are
    // 2.7 and 2.4; elimination turns the second row into 3.75 m[2] = 1.725, so m[2] = 0.46 and
    // m[1] = (2.7 - 0.46) / 4 = 0.56.
    const size_t n = p.size();
    std::vector<double> m(n, 0.0), diag(n, 4.0), rhs(n, 0.0);
    for (size_t i = 1; i + 1 < n; ++i)
        rhs[i] = 3.0 * (double(p[i + 1]) - p[i - 1]);
    for (size_t i = 2; i + 1 < n; ++i) {
        const double w = 1.0 / diag[i - 1];
        diag[i] -= w;
        rhs[i] -= w * rhs[i - 1];
    }
    // The condition compares before it lowers i, so the body runs from n - 2 down to 1, and not at
    // all for two points.
    for (size_t i = n - 1; i-- > 1;)
        m[i] = (rhs[i] - (i + 2 < n ? m[i + 1] : 0.0)) / diag[i];
    // At t = n - 1 the clamp stays on the last piece with f = 1; otherwise p[k + 1] would lie past
    // the end.
    const size_t k = std::min(size_t(t), n - 2);
    const double f = t - double(k);
    const double h00 = 2 * f * f * f - 3 * f * f + 1, h10 = f * f * f - 2 * f * f + f;
    const double h01 = -2 * f * f * f + 3 * f * f, h11 = f * f * f - f * f;
    return h00 * p[k] + h10 * m[k] + h01 * p[k + 1] + h11 * m[k + 1];
}

} // namespace

// Flat ends set this apart from a straight run: at t = 0.25 the blend is 0.1875 - 0.03125 =
// 0.15625, so x is 3.25 where a linear curve gives 4.
TEST(BSpline, TwoPointCubicHasFlatEndsAndPassesTheMeanHalfway)
{
    const BSpline s = Through({2.0f, 10.0f}, {-4.0f, 4.0f}, false);
    EXPECT_FLOAT_EQ(s.GetXPoint(0.0f), 2.0f);
    EXPECT_FLOAT_EQ(s.GetXPoint(0.5f), 6.0f);
    EXPECT_FLOAT_EQ(s.GetYPoint(0.5f), 0.0f);
    EXPECT_FLOAT_EQ(s.GetXPoint(1.0f), 10.0f);
    // Smoothstep shape: 3t^2 - 2t^3 of the span.
    for (float t : {0.1f, 0.25f, 0.8f})
        EXPECT_NEAR(s.GetXPoint(t), 2.0f + 8.0f * (3 * t * t - 2 * t * t * t), 1e-5f) << t;
}

TEST(BSpline, CubicMatchesTheClampedSplineComputedIndependently)
{
    const std::vector<std::vector<float>> cases = {
        {0.0f, 1.0f, 0.0f},
        {0.0f, 0.2f, 0.9f, 1.0f},
        {5.0f, -3.0f, 8.0f, 8.0f, 0.5f, 2.0f, -7.0f},
    };
    for (const auto& ys : cases) {
        std::vector<float> xs(ys.size());
        for (size_t i = 0; i < xs.size(); ++i)
            xs[i] = float(i) * 10.0f;
        const BSpline s = Through(xs, ys, false);
        // 0.125 is exact in binary, so t gathers no error and the loop reaches the last point
        // itself.
        for (float t = 0.0f; t <= float(ys.size() - 1); t += 0.125f) {
            EXPECT_NEAR(s.GetYPoint(t), ClampedSplineByHermite(ys, t), 1e-4) << "n " << ys.size() << " t " << t;
            EXPECT_NEAR(s.GetXPoint(t), ClampedSplineByHermite(xs, t), 1e-4) << "n " << xs.size() << " t " << t;
        }
    }
}

TEST(BSpline, LongPointListsSolve)
{
    std::vector<float> xs, ys;
    for (int i = 0; i < 5000; ++i) {
        xs.push_back(float(i));
        ys.push_back(std::sin(float(i) * 0.37f) * 50.0f);
    }
    const BSpline s = Through(xs, ys, false);
    // Each reference call solves the whole system again, so only eleven places are sampled, the
    // last at 4990 and 4990.5.
    for (int i = 0; i < 5000; i += 499) {
        EXPECT_NEAR(s.GetYPoint(float(i)), ys[i], 1e-3f) << i;
        EXPECT_NEAR(s.GetYPoint(i + 0.5f), ClampedSplineByHermite(ys, i + 0.5), 1e-3) << i;
    }
}

TEST(BSpline, LinearMethodInterpolatesStraight)
{
    const BSpline s = Through({0.0f, 4.0f, 4.0f}, {0.0f, 0.0f, -8.0f}, true);
    // At t = 1.75 the second segment is three quarters done, so y = 0.75 * -8 = -6 while x stays
    // at 4.
    const struct {
        float t, x, y;
    } cases[] = {{0.0f, 0.0f, 0.0f}, {0.25f, 1.0f, 0.0f}, {1.0f, 4.0f, 0.0f}, {1.75f, 4.0f, -6.0f}, {2.0f, 4.0f, -8.0f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(s.GetXPoint(c.t), c.x) << c.t;
        EXPECT_FLOAT_EQ(s.GetYPoint(c.t), c.y) << c.t;
    }
}

TEST(BSpline, ParameterOutsideTheRangeGivesTheEndPoints)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (bool linear : {false, true}) {
        const BSpline s = Through({3.0f, 7.0f, -1.0f}, {1.0f, 2.0f, 9.0f}, linear);
        // NaN must land on the first point, together with everything below the range.
        for (float t : {-0.001f, -1e30f, -inf, nan})
            EXPECT_EQ(s.GetXPoint(t), 3.0f) << t;
        for (float t : {2.0f, 2.5f, 1e30f, inf})
            EXPECT_NEAR(s.GetYPoint(t), 9.0f, 1e-5f) << t;
    }
}

TEST(BSpline, TooFewPointsGiveTheFirstPointOrZero)
{
    BSpline s;
    s.CalculateSpline(false);
    EXPECT_EQ(s.GetXPoint(0.5f), 0.0f);
    s.AddPoint(4.0f, 5.0f);
    s.CalculateSpline(false);
    EXPECT_EQ(s.GetXPoint(0.5f), 4.0f);
    EXPECT_EQ(s.GetYPoint(3.0f), 5.0f);

    // Points added but never calculated have no segments to read.
    s.AddPoint(8.0f, 9.0f);
    EXPECT_EQ(s.GetXPoint(0.5f), 4.0f);

    s.Clear();
    EXPECT_EQ(s.GetYPoint(0.0f), 0.0f);
    float x = -1.0f, y = -1.0f, t = 0.0f;
    EXPECT_FALSE(s.GetNextPoint(x, y, t));
}

TEST(BSpline, NextPointStepsAboutOneUnitAlongTheCurve)
{
    const BSpline s = Through({0.0f, 10.0f, 10.0f}, {0.0f, 0.0f, 10.0f}, true);
    float x = 0.0f, y = 0.0f, t = 0.0f;
    float lastX = 0.0f, lastY = 0.0f;
    int steps = 0;
    while (s.GetNextPoint(x, y, t)) {
        ++steps;
        // A step that runs past the end is cut off at the last point and may be shorter than one
        // unit, so it is not measured.
        if (t <= 2.0f) {
            const float moved = std::hypot(x - lastX, y - lastY);
            EXPECT_GE(moved, 1.0f);
            EXPECT_LT(moved, 1.02f);
        }
        lastX = x;
        lastY = y;
        ASSERT_LT(steps, 100);
    }
    // The path is 20 units long, so about 20 steps are due; 19 leaves room for steps slightly over
    // one unit.
    EXPECT_GE(steps, 19);
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(y, 10.0f);
}

TEST(BSpline, NextPointStopsOnDegenerateCurves)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        std::vector<float> xs;
        float start;
    } cases[] = {
        {{1.0f, 1.0f, 1.0f}, 0.0f},  // zero-length segments
        {{0.0f, nan, 5.0f}, 0.0f},   // NaN point
        {{0.0f, 5.0f}, -1e30f},      // far before the start
    };
    for (const auto& c : cases) {
        const BSpline s = Through(c.xs, std::vector<float>(c.xs.size(), 0.0f), false);
        float x = 0.0f, y = 0.0f, t = c.start;
        int calls = 0;
        // The cap turns a walk that never ends into a failed check instead of a hanging test.
        while (s.GetNextPoint(x, y, t) && calls < 1000)
            ++calls;
        EXPECT_LT(calls, 1000);
    }
}

TEST(BSpline, NextPointMovesEvenWhenTheStepIsBelowRounding)
{
    // A segment 1e30 long asks for steps of 1e-32, lost when added to 0.5.
    const BSpline s = Through({0.0f, 1e30f, 0.0f}, {0.0f, 0.0f, 0.0f}, false);
    float x = 0.0f, y = 0.0f, t = 0.5f;
    EXPECT_TRUE(s.GetNextPoint(x, y, t));
    // Floats just above 0.5 lie about 6e-8 apart. The bounds demand real progress but forbid a
    // leap along the curve.
    EXPECT_GT(t, 0.5f);
    EXPECT_LT(t, 0.501f);
}
