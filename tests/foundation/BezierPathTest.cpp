/*
 * Checks BezierPath, a chain of cubic segments with a time for each point, by comparing it with
 * hand-derived values and finely sampled lengths. Two fixtures feed many of the tests: a straight
 * path whose answers are easy to work out, and a curvy one with uneven durations. Positions and
 * derivatives are asked for by path time, while SegmentLength takes a segment index and a fraction
 * of that segment. A path is filled once by Init and must be cleared before it can be filled
 * again, a rule the tests also cover.
 */
#include "foundation/BezierPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using Gliv::BezierPath;
using P = Gliv::TPoint<double>;

namespace {

void ExpectNear(const P& actual, const P& expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.mX, expected.mX, tolerance);
    EXPECT_NEAR(actual.mY, expected.mY, tolerance);
}

// (0,0) to (9,3) over times 1..4, controls on the line at one and two thirds.
BezierPath StraightPath()
{
    const P points[] = {{0, 0}, {9, 3}};
    const P controls[] = {{3, 1}, {6, 2}};
    const float times[] = {1.0f, 4.0f};
    BezierPath path;
    // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
    // function that returns a path.
    EXPECT_TRUE(path.Init(points, controls, times, 2));
    return path;
}

// An S-shaped three-segment path with uneven segment durations.
BezierPath CurvyPath()
{
    const P points[] = {{0, 0}, {10, 10}, {20, -5}, {22, 30}};
    // Two controls belong to each segment, in path order, so four points need six; segment i uses
    // entries 2i and 2i + 1.
    const P controls[] = {{0, 8}, {4, 14}, {16, 6}, {25, -20}, {30, 0}, {10, 40}};
    const float times[] = {0.0f, 1.0f, 3.0f, 3.5f};
    BezierPath path;
    EXPECT_TRUE(path.Init(points, controls, times, 4));
    return path;
}

// Sums straight chords between evenly timed samples. Chords cut across bends, so apart from
// rounding the sum approaches the true length from below, which is why callers allow a small
// relative error.
double PolylineLength(const BezierPath& path, float t0, float t1)
{
    const int samples = 20000;
    double length = 0.0;
    P last = path.GetPoint(t0);
    for (int i = 1; i <= samples; ++i) {
        const P p = path.GetPoint(t0 + (t1 - t0) * float(i) / samples);
        length += std::hypot(p.mX - last.mX, p.mY - last.mY);
        last = p;
    }
    return length;
}

} // namespace

// At time 2.5 the fraction is (2.5 - 1) / 3 = 0.5, hence (4.5, 1.5). Velocity is taken per segment
// fraction, not per unit of time: 3 * (3, 1) = (9, 3), although the segment lasts three time
// units.
TEST(BezierPath, StraightPathHitsEndsAndMidpoint)
{
    const BezierPath path = StraightPath();
    ExpectNear(path.GetPoint(1.0f), {0, 0});
    ExpectNear(path.GetPoint(2.5f), {4.5, 1.5});
    ExpectNear(path.GetPoint(4.0f), {9, 3});
    // Constant velocity along the line, no acceleration.
    for (float t : {1.0f, 1.7f, 3.9f, 4.0f})
        ExpectNear(path.GetVelocity(t, false), {9, 3});
    for (float t : {1.2f, 3.9f})
        ExpectNear(path.GetAcceleration(t), {0, 0});
    const float distance = float(std::hypot(9.0, 3.0));
    EXPECT_NEAR(path.GetLength(1.0f, 4.0f), distance, 1e-4f);
    // Limits beyond the path are cut to it, for times here and for segment fractions in the
    // SegmentLength check below.
    EXPECT_NEAR(path.GetLength(-10.0f, 10.0f), distance, 1e-4f);
    EXPECT_NEAR(path.GetLength(2.5f, 4.0f), distance / 2, 1e-4f);
    EXPECT_NEAR(path.SegmentLength(0, -1.0f, 2.0f), distance, 1e-4f);
}

TEST(BezierPath, OutsideTheTimeRangeGivesTheEnds)
{
    const BezierPath path = StraightPath();
    ExpectNear(path.GetPoint(0.0f), {0, 0});
    ExpectNear(path.GetPoint(-1e30f), {0, 0});
    ExpectNear(path.GetPoint(4.5f), {9, 3});
    ExpectNear(path.GetAcceleration(0.5f), {0, 0});
    // Past the end GetAcceleration answers with the last point, not with zero. GetVelocity does so
    // only when its flag is true; with false it gives zero on both sides.
    ExpectNear(path.GetAcceleration(5.0f), {9, 3});
    ExpectNear(path.GetVelocity(0.5f, false), {0, 0});
    ExpectNear(path.GetVelocity(5.0f, false), {0, 0});
    ExpectNear(path.GetVelocity(0.5f, true), {0, 0});
    ExpectNear(path.GetVelocity(5.0f, true), {9, 3});
}

TEST(BezierPath, EmptyPathAnswersZero)
{
    BezierPath path;
    EXPECT_EQ(path.GetCount(), 0);
    EXPECT_EQ(path.GetPoint(1.0f), P());
    EXPECT_EQ(path.GetVelocity(1.0f, true), P());
    EXPECT_EQ(path.GetAcceleration(1.0f), P());
    EXPECT_EQ(path.GetLength(0.0f, 1.0f), 0.0f);
    EXPECT_EQ(path.SegmentLength(0, 0.0f, 1.0f), 0.0f);
}

TEST(BezierPath, InitRefusesBadArgumentsAndASecondInit)
{
    const P points[] = {{0, 0}, {1, 1}, {2, 0}};
    const P controls[] = {{0, 1}, {1, 2}, {1, 2}, {2, 1}};
    const float times[] = {0.0f, 1.0f, 2.0f};

    BezierPath path;
    EXPECT_FALSE(path.Init(points, controls, times, 1));
    EXPECT_FALSE(path.Init(nullptr, controls, times, 3));
    EXPECT_FALSE(path.Init(points, nullptr, times, 3));
    EXPECT_FALSE(path.Init(points, controls, nullptr, 3));
    EXPECT_FALSE(path.Init(points, times, 0));
    // A refused Init must leave the path empty, or the valid call that follows would be turned
    // down as a second one.
    EXPECT_EQ(path.GetCount(), 0);

    ASSERT_TRUE(path.Init(points, controls, times, 3));
    // Sampled before the refused calls so that an exact comparison shows the old curve is
    // untouched.
    const P before = path.GetPoint(0.3f);
    const P other[] = {{50, 50}, {60, 60}};
    EXPECT_FALSE(path.Init(other, times, 2));
    EXPECT_FALSE(path.Init(other, controls, times, 2));
    EXPECT_EQ(path.GetCount(), 3);
    EXPECT_EQ(path.GetPoint(0.3f), before);

    path.Clear();
    EXPECT_EQ(path.GetCount(), 0);
    EXPECT_TRUE(path.Init(other, times, 2));
    // With only two points the derived controls lie evenly along the line, so half the time gives
    // the middle, (55, 55).
    ExpectNear(path.GetPoint(0.5f), {55, 55});
}

TEST(BezierPath, LengthsMatchAFinePolyline)
{
    const BezierPath path = CurvyPath();
    // The ranges cover the whole path, the inside of one segment, a stop exactly on a joint, a
    // full segment, spans across one and two joints, and a start before the path begins.
    const struct {
        float t0, t1;
    } ranges[] = {
        {0.0f, 3.5f}, {0.2f, 0.7f}, {0.5f, 1.0f}, {1.0f, 3.0f}, {0.5f, 3.2f}, {2.9f, 3.1f}, {-2.0f, 0.4f},
    };
    for (const auto& r : ranges) {
        // Times before 0 all yield the first point and add no length, so the clamp keeps them from
        // using up samples.
        const double expected = PolylineLength(path, std::max(r.t0, 0.0f), r.t1);
        EXPECT_NEAR(path.GetLength(r.t0, r.t1), expected, expected * 2e-3) << r.t0 << ".." << r.t1;
    }
    const double whole = PolylineLength(path, 0.0f, 3.5f);
    const float bySegments =
        path.SegmentLength(0, 0.0f, 1.0f) + path.SegmentLength(1, 0.0f, 1.0f) + path.SegmentLength(2, 0.0f, 1.0f);
    EXPECT_NEAR(bySegments, whole, whole * 2e-3);
    EXPECT_EQ(path.GetLength(1.7f, 1.7f), 0.0f);
    // Reversed ranges and ranges wholly before the path measure exactly zero, never a negative
    // length. Three segments make 0 to 2 the valid indices, so 3 and -1 give zero too.
    EXPECT_EQ(path.GetLength(2.0f, 1.0f), 0.0f);
    EXPECT_EQ(path.GetLength(-3.0f, -1.0f), 0.0f);
    EXPECT_EQ(path.SegmentLength(3, 0.0f, 1.0f), 0.0f);
    EXPECT_EQ(path.SegmentLength(-1, 0.0f, 1.0f), 0.0f);
}

TEST(BezierPath, SegmentsJoinAtTheirPointTimes)
{
    const BezierPath path = CurvyPath();
    ExpectNear(path.GetPoint(1.0f), {10, 10});
    ExpectNear(path.GetPoint(3.0f), {20, -5});
    // Velocity is per segment parameter: at a joint the later segment answers.
    ExpectNear(path.GetVelocity(1.0f, false), P(16 - 10, 6 - 10) * 3.0);
    // No later segment exists at the final time, so the last one answers with its end velocity, 3
    // * (12, -10) = (36, -30).
    ExpectNear(path.GetVelocity(3.5f, false), P(22 - 10, 30 - 40) * 3.0);
}

// Here C1 = (3, 3) - (2, 0) = (1, 3) and C0 = (1, 3) - (1, 1) = (0, 2), which gives the starting
// velocity (0, 6). Time 0.999999 still belongs to the first segment; its velocity is off by about
// 6e-6 there, well within the tolerance of 1e-4.
TEST(BezierPath, DerivedControlPointsFollowTheNeighbours)
{
    const P points[] = {{0, 0}, {3, 3}, {6, 0}};
    const float times[] = {0.0f, 1.0f, 2.0f};
    BezierPath path;
    ASSERT_TRUE(path.Init(points, times, 3));
    // Velocity at a segment's ends is three times the control arm there.
    const struct {
        float t;
        P velocity;
    } cases[] = {
        {0.0f, {0, 6}},                 // 3 (C0 - P0), C0 = C1 - (P1 - P0) / 3
        {0.999999f, {6, 0}},            // 3 (P1 - C1), C1 = P1 - (P2 - P0) / 3
        {1.0f, {6, 0}},                 // 3 (C2 - P1), C2 = P1 + (P2 - P0) / 3
        {2.0f, {0, -6}},                // 3 (P2 - C3), C3 = C2 + (P2 - P1) / 3
    };
    for (const auto& c : cases)
        ExpectNear(path.GetVelocity(c.t, false), c.velocity, 1e-4);
    ExpectNear(path.GetPoint(1.0f), {3, 3});
}

TEST(BezierPath, CopiesAreIndependent)
{
    BezierPath original = CurvyPath();
    const P sample = original.GetPoint(2.2f);
    const float length = original.GetLength(0.0f, 3.5f);

    BezierPath copy(original);
    BezierPath assigned;
    assigned = original;
    // Clearing the source after both copies shows that neither the copy constructor nor assignment
    // leaves them relying on its storage.
    original.Clear();

    for (const BezierPath* p : {&copy, &assigned}) {
        EXPECT_EQ(p->GetPoint(2.2f), sample);
        EXPECT_EQ(p->GetLength(0.0f, 3.5f), length);
    }
    EXPECT_EQ(original.GetPoint(2.2f), P());
}

TEST(BezierPath, HostileCoordinatesEndTheLengthMeasure)
{
    // A curve's length lies between its chord and its control polygon. The
    // second case once took a quarter of a second to measure.
    const struct {
        P p0, c0, c1, p1;
    } cases[] = {
        {{0, 0}, {1e30, 1e30}, {-1e30, 0}, {1e30, -1e30}},
        {{0x1.ea00000002p+102, 0x1p+63}, {0x1.c9p+63, 0x1.6408p+76}, {0x1p+63, 0x1.028000004p+97}, {0x1.44p+116, -0x1.36p+70}},
    };
    const float times[] = {0.0f, 1.0f};
    auto distance = [](const P& a, const P& b) { return std::hypot(a.mX - b.mX, a.mY - b.mY); };
    for (const auto& c : cases) {
        const P points[] = {c.p0, c.p1};
        const P controls[] = {c.c0, c.c1};
        BezierPath path;
        ASSERT_TRUE(path.Init(points, controls, times, 2));
        const double length = path.GetLength(0.0f, 1.0f);
        // The slack is relative because a fixed tolerance means nothing at this scale. In the
        // first case the chord is about 1.41e30 and the control polygon about 5.89e30.
        EXPECT_GE(length, distance(c.p0, c.p1) * (1 - 1e-6));
        EXPECT_LE(length, (distance(c.p0, c.c0) + distance(c.c0, c.c1) + distance(c.c1, c.p1)) * (1 + 1e-6));
    }

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const P broken[] = {{0, 0}, {nan, 1}};
    const P brokenControls[] = {{1, 1}, {2, nan}};
    BezierPath nanPath;
    // Init accepts NaN coordinates, so the measure itself has to finish and pass the NaN on.
    ASSERT_TRUE(nanPath.Init(broken, brokenControls, times, 2));
    EXPECT_TRUE(std::isnan(nanPath.GetLength(0.0f, 1.0f)));
}
