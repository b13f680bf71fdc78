/*
 * Checks the 2D and 3D transform types by moving points through them and comparing the results
 * with hand-worked coordinates or with a second route to the same answer. The conventions differ
 * by type and are fixed here: 3x3 products apply the right operand first, 4x4 products the left,
 * while chained calls on either take effect in call order. Axes and quaternions are checked
 * through conversion and interpolation. Transform2D is run beside a plain GlivTransform2D to show
 * when it can keep separate components and when it must fall back to a matrix.
 */
#include "foundation/GlivCoords3.h"
#include "foundation/GlivMatrix.h"
#include "foundation/GlivTransform2D.h"
#include "foundation/MathConstants.h"
#include "foundation/Transform2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace Gliv {
namespace {

// An absolute tolerance, meant for the small coordinates used here; float rounding grows with
// magnitude.
constexpr float kTol = 1e-4f;

void ExpectNear(const GlivVector2& v, float x, float y)
{
    EXPECT_NEAR(v.x, x, kTol);
    EXPECT_NEAR(v.y, y, kTol);
}

void ExpectNear(const GlivVector3& v, float x, float y, float z)
{
    EXPECT_NEAR(v.x, x, kTol);
    EXPECT_NEAR(v.y, y, kTol);
    EXPECT_NEAR(v.z, z, kTol);
}

void ExpectNear(const GlivVector3& a, const GlivVector3& b) { ExpectNear(a, b.x, b.y, b.z); }

void ExpectNear(const GlivAxes3& a, const GlivAxes3& b)
{
    ExpectNear(a.mXAxis, b.mXAxis);
    ExpectNear(a.mYAxis, b.mYAxis);
    ExpectNear(a.mZAxis, b.mZAxis);
}

void ExpectNear(const GlivMatrix3& a, const GlivMatrix3& b)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(a.m[r][c], b.m[r][c], kTol) << "[" << r << "][" << c << "]";
}

TEST(GlivTransform2DTest, OperationsApplyInCallOrder)
{
    // Order shows in the numbers: (1, 1) scaled by (2, 3) and then moved by 5 lands on (7, 3), but
    // moved first it becomes (6, 1) and then (12, 3). A rotation of +90 degrees maps (x, y) to (y,
    // -x), which takes (10, 0) to (0, -10).
    struct Case {
        const char* name;
        std::function<void(GlivTransform2D&)> ops;
        GlivVector2 in;
        GlivVector2 out;
    } const cases[] = {
        {"translate then rotate 90", [](GlivTransform2D& t) { t.Translate(10, 0); t.RotateDeg(90); }, {0, 0}, {0, -10}},
        {"rotate 90 then translate", [](GlivTransform2D& t) { t.RotateDeg(90); t.Translate(10, 0); }, {0, 0}, {10, 0}},
        {"scale then translate", [](GlivTransform2D& t) { t.Scale(2, 3); t.Translate(5, 0); }, {1, 1}, {7, 3}},
        {"translate then scale", [](GlivTransform2D& t) { t.Translate(5, 0); t.Scale(2, 3); }, {1, 1}, {12, 3}},
        // y points down on screen: +90 degrees takes right to up, counter-clockwise as seen.
        {"positive rotation", [](GlivTransform2D& t) { t.RotateDeg(90); }, {1, 0}, {0, -1}},
        {"positive rotation of down", [](GlivTransform2D& t) { t.RotateDeg(90); }, {0, 1}, {1, 0}},
        {"radians match degrees", [](GlivTransform2D& t) { t.RotateRad(kPiF / 2); }, {1, 0}, {0, -1}},
        {"mirror", [](GlivTransform2D& t) { t.Scale(-1, 1); t.Translate(4, 0); }, {1, 2}, {3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GlivTransform2D t;
        c.ops(t);
        ExpectNear(t * c.in, c.out.x, c.out.y);
    }
}

TEST(GlivMatrix3Test, ProductAppliesRightOperandFirst)
{
    GlivTransform2D a;
    a.RotateDeg(30);
    a.Translate(3, -2);
    GlivTransform2D b;
    b.Scale(2, 0.5f);
    b.Translate(1, 1);
    const GlivVector2 p(4, 7);
    const GlivMatrix3 ab = a * b;
    // b acts first: (4, 7) scales to (8, 3.5) and moves to (9, 4.5) before a rotates it. The
    // uneven scale and the rotation do not commute, so swapped operands would fail.
    const GlivVector2 expected = a * (b * p);
    ExpectNear(ab * p, expected.x, expected.y);

    GlivMatrix3 inPlace = a;
    // The in-place form multiplies on the right, matching a * b.
    inPlace *= b;
    ExpectNear(inPlace, ab);
}

TEST(GlivMatrix3Test, VectorProductsDifferInTranslation)
{
    GlivTransform2D t;
    t.Scale(2, 2);
    t.Translate(5, 6);
    // A 2-vector is treated as a point, so the translation applies: (1, 1) scales to (2, 2) and
    // moves to (7, 8).
    ExpectNear(t * GlivVector2(1, 1), 7, 8);
    // A 3-vector is a plain column product: z = 0 drops the translation, z = 1 keeps it.
    ExpectNear(t * GlivVector3(1, 1, 0), 2, 2, 0);
    ExpectNear(t * GlivVector3(1, 1, 1), 7, 8, 1);

    const GlivMatrix3 identity(true);
    ExpectNear(identity * GlivVector3(3, 4, 5), 3, 4, 5);
}

TEST(GlivMatrix4Test, OperationsApplyInCallOrderOnRowVectors)
{
    // The matrix is written on the left, yet the point acts as a row vector with an implied fourth
    // component of 1. Moving (1, 0, 0) by 1 gives (2, 0, 0), and the quarter turn about z takes
    // that to (0, 2, 0). Here a positive z rotation takes +x to +y, the opposite sign to the 2D
    // type.
    struct Case {
        const char* name;
        std::function<void(GlivMatrix4&)> ops;
        GlivVector3 in;
        GlivVector3 out;
    } const cases[] = {
        {"translate then rotate z", [](GlivMatrix4& m) { m.Translate(1, 0, 0); m.RotateZ(kPiF / 2); }, {1, 0, 0}, {0, 2, 0}},
        {"rotate z then translate", [](GlivMatrix4& m) { m.RotateZ(kPiF / 2); m.Translate(1, 0, 0); }, {1, 0, 0}, {1, 1, 0}},
        {"rotate x", [](GlivMatrix4& m) { m.RotateX(kPiF / 2); }, {0, 1, 0}, {0, 0, 1}},
        {"rotate y", [](GlivMatrix4& m) { m.RotateY(kPiF / 2); }, {1, 0, 0}, {0, 0, -1}},
        {"rotate z", [](GlivMatrix4& m) { m.RotateZ(kPiF / 2); }, {1, 0, 0}, {0, 1, 0}},
        {"scale then translate", [](GlivMatrix4& m) { m.Scale(2, 3, 4); m.Translate(1, 1, 1); }, {1, 1, 1}, {3, 4, 5}},
        {"translate then scale", [](GlivMatrix4& m) { m.Translate(1, 1, 1); m.Scale(2, 3, 4); }, {1, 1, 1}, {4, 6, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as the identity, because each operation builds on what the matrix already holds.
        GlivMatrix4 m(true);
        c.ops(m);
        ExpectNear(m * c.in, c.out);
    }
}

TEST(GlivMatrix4Test, ProductAppliesLeftOperandFirstAndTakesRowOrder)
{
    // Arguments fill the matrix row by row, which puts the translation (5, 6, 7) in the last row.
    // For (1, 1, 1), x is 1 + 5 = 6, y is 2 + 1 + 6 = 9 and z is 1 + 7 = 8. A 2-vector counts as z
    // = 0 and so ends at z = 7.
    const GlivMatrix4 a(1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1);
    EXPECT_EQ(a.m[0][1], 2.0f);
    EXPECT_EQ(a.m[3][0], 5.0f);
    ExpectNear(a * GlivVector3(1, 1, 1), 6, 9, 8);
    ExpectNear(a * GlivVector2(1, 1), 6, 9, 7);

    GlivMatrix4 b(true);
    b.RotateX(0.7f);
    b.Scale(2, 1, 3);
    const GlivVector3 p(0.5f, -2, 4);
    // The reverse of the 3x3 rule: a, the left operand, reaches the point first.
    ExpectNear((a * b) * p, b * (a * p));

    GlivMatrix4 inPlace = a;
    inPlace *= b;
    ExpectNear(inPlace * p, (a * b) * p);
}

GlivCoords3 MakeCoords(float angle, const GlivVector3& axis, const GlivVector3& scale, const GlivVector3& translation)
{
    GlivCoords3 c;
    // Turns the default axes, so the result is the plain rotation.
    c.mRotation.Rotate(angle, axis);
    c.mScale = scale;
    c.mTranslation = translation;
    return c;
}

TEST(GlivCoords3Test, MatrixPlacesLocalPointsInParent)
{
    // Scale acts along the local axes, then the rotation, then the translation. Local (1, 0, 0)
    // becomes (2, 0, 0), turns to (0, 2, 0) and moves to (5, 2, 1).
    const GlivCoords3 c = MakeCoords(kPiF / 2, {0, 0, 1}, {2, 3, 4}, {5, 0, 1});
    GlivMatrix4 m;
    c.GetMatrix(&m);
    // Local x runs along the rotated x axis (parent +y), scaled by 2.
    ExpectNear(m * GlivVector3(1, 0, 0), 5, 2, 1);
    // Local y points along parent -x after the quarter turn, hence 5 - 3.
    ExpectNear(m * GlivVector3(0, 1, 0), 5 - 3, 0, 1);
    ExpectNear(m * GlivVector3(0, 0, 1), 5, 0, 5);
}

TEST(GlivCoords3Test, InverseUndoesMatrixForOrthonormalAxes)
{
    // Covers the default, uneven scales about a skewed axis, and a mirrored x with a negative
    // angle. No scale is zero, as such a matrix has no inverse.
    const GlivCoords3 cases[] = {
        GlivCoords3(),
        MakeCoords(0.3f, {1, 2, 3}, {2, 0.5f, 4}, {10, -3, 7}),
        MakeCoords(-2.5f, {0, 1, 0}, {-1, 1, 3}, {0, 0, -9}),
    };
    for (const GlivCoords3& c : cases) {
        GlivMatrix4 m;
        GlivMatrix4 inv;
        c.GetMatrix(&m);
        c.GetInverseMatrix(&inv);
        // This product applies inv first; the point check below goes the other way, through m and
        // then inv.
        const GlivMatrix4 product = inv * m;
        for (int r = 0; r < 4; ++r)
            for (int col = 0; col < 4; ++col)
                EXPECT_NEAR(product.m[r][col], r == col ? 1.0f : 0.0f, kTol) << "[" << r << "][" << col << "]";
        const GlivVector3 p(1, -2, 3);
        ExpectNear(inv * (m * p), p);
    }
}

TEST(GlivAxes3Test, RotateTurnsAxesRightHanded)
{
    GlivAxes3 a;
    a.Rotate(kPiF / 2, {0, 0, 5}); // the axis need not be unit length
    // A quarter turn about +z takes x to +y and y to -x; only the direction of the axis matters,
    // not its length of 5.
    ExpectNear(a.mXAxis, 0, 1, 0);
    ExpectNear(a.mYAxis, -1, 0, 0);
    ExpectNear(a.mZAxis, 0, 0, 1);

    GlivAxes3 b;
    b.Rotate(kPiF / 2, {1, 0, 0});
    ExpectNear(b.mYAxis, 0, 0, 1);

    GlivAxes3 unchanged;
    // A zero axis has no direction to normalise, so the call must leave the axes alone instead of
    // filling them with NaN.
    unchanged.Rotate(1.0f, {0, 0, 0});
    ExpectNear(unchanged, GlivAxes3());
}

TEST(GlivQuat3Test, RoundTripsThroughAxesOnEveryBranch)
{
    // The trace of a rotation is 1 + 2 cos(angle). At 2.0 radians it is about 0.17, still
    // positive; at 3.0 it is about -0.98. The axis (1, 1, 0) also makes the x and y diagonal
    // elements tie for largest.
    struct Case {
        float angle;
        GlivVector3 axis;
    } const cases[] = {
        {0.0f, {0, 0, 1}},  {0.4f, {1, 2, 3}},     {2.0f, {0, 1, 1}},
        // Half turns have trace -1 and pick the largest diagonal element.
        {kPiF, {1, 0, 0}},   {kPiF, {0, 1, 0}},      {kPiF, {0, 0, 1}},
        {3.0f, {1, 1, 0}},  {-2.8f, {0.2f, -1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << " about " << c.axis.x << "," << c.axis.y << "," << c.axis.z);
        GlivAxes3 a;
        a.Rotate(c.angle, c.axis);
        const GlivQuat3 q(a);
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, kTol);
        // Compared as axes because q and -q describe the same rotation, so a sign difference
        // between quaternions would not be an error.
        ExpectNear(GlivAxes3(q), a);
    }
}

TEST(GlivQuat3Test, ReorthonormalisesScaledAxes)
{
    // The axes are perpendicular but not unit length. Dropping their lengths leaves the identity
    // rotation, whose quaternion has w = 1.
    const GlivAxes3 scaled({2, 0, 0}, {0, 3, 0}, {0, 0, 0.5f});
    const GlivQuat3 q(scaled);
    EXPECT_NEAR(q.w, 1.0f, kTol);
    ExpectNear(GlivAxes3(q), GlivAxes3());
}

// Keeps the interpolation tests in one plane, where the expected result is simply another angle.
GlivAxes3 AboutZ(float angle)
{
    GlivAxes3 a;
    a.Rotate(angle, {0, 0, 1});
    return a;
}

TEST(GlivAxes3Test, SlerpEndsAndMidpoints)
{
    const GlivAxes3 from = AboutZ(0.0f);
    const GlivAxes3 to = AboutZ(kPiF / 2);
    ExpectNear(GlivAxes3::Slerp(from, to, 0.0f, false), from);
    ExpectNear(GlivAxes3::Slerp(from, to, 1.0f, false), to);
    // A quarter of the way through 90 degrees is 22.5 degrees, or pi / 8.
    ExpectNear(GlivAxes3::Slerp(from, to, 0.25f, false), AboutZ(kPiF / 8));
    // t is clamped.
    ExpectNear(GlivAxes3::Slerp(from, to, 3.0f, false), to);
    ExpectNear(GlivAxes3::Slerp(from, to, -1.0f, false), from);
    // 200 degrees one way is 160 the other: halfway is 80 degrees back.
    ExpectNear(GlivAxes3::Slerp(from, AboutZ(kPiF * 200 / 180), 0.5f, false), AboutZ(-kPiF * 80 / 180));
}

TEST(GlivAxes3Test, SlerpForcedLinearNormalisesTheBlend)
{
    const GlivAxes3 from = AboutZ(0.0f);
    const GlivAxes3 to = AboutZ(kPiF / 2);
    // Normalised linear blend of (0, 0, 0, 1) and (0, 0, sin 45, cos 45) at 0.25.
    const float s = std::sin(kPiF / 4);
    // The ratio z / w is the tangent of half the angle and does not change under normalisation, so
    // the blend need not be normalised here. It is about 0.177 / 0.927, giving roughly 0.377
    // radians against 0.393 for the spherical path.
    const float angle = 2.0f * std::atan2(0.25f * s, 0.75f + 0.25f * s);
    const GlivAxes3 linear = GlivAxes3::Slerp(from, to, 0.25f, true);
    ExpectNear(linear, AboutZ(angle));
    EXPECT_GT(std::fabs(angle - kPiF / 8), 0.01f) << "the case must tell linear from spherical";
}

TEST(GlivAxes3Test, SlerpReturnsUnitAxesForScaledInput)
{
    // Uses t at both ends on purpose: handing back the input unchanged at 0 or 1 would return axes
    // of length 2.
    const GlivAxes3 scaled({2, 0, 0}, {0, 2, 0}, {0, 0, 2});
    const GlivAxes3 to = AboutZ(1.0f);
    ExpectNear(GlivAxes3::Slerp(scaled, to, 0.0f, false), GlivAxes3());
    ExpectNear(GlivAxes3::Slerp(to, scaled, 1.0f, false), GlivAxes3());
}

// Applies the same calls to a Transform2D and to a plain GlivTransform2D.
struct Op {
    enum Kind { Translate, Scale, RotateDeg } kind;
    float a;
    // Ignored by RotateDeg, which takes its angle from a.
    float b;
};

// Keeps both objects in step so that g can serve as the reference result for t.
void Apply(const std::vector<Op>& ops, Transform2D& t, GlivTransform2D& g)
{
    for (const Op& op : ops) {
        switch (op.kind) {
        case Op::Translate: t.Translate(op.a, op.b); g.Translate(op.a, op.b); break;
        case Op::Scale: t.Scale(op.a, op.b); g.Scale(op.a, op.b); break;
        case Op::RotateDeg: t.RotateDeg(op.a); g.RotateDeg(op.a); break;
        }
    }
}

// The mode depends on the history of calls, not on the final matrix: two mirrors multiply out to
// the identity, yet the second one forces matrix mode. A uniform scale can pass over a later
// translation, because scaling that offset is enough; an uneven one, or any scale after an earlier
// translation of (5, 5), cannot be kept as components. Once entered, matrix mode stays through
// later translations and rotations.
TEST(Transform2DTest, KeepsComponentsOnlyWhileTheyExpressTheCalls)
{
    struct Case {
        const char* name;
        std::vector<Op> ops;
        bool matrixMode;
    } const cases[] = {
        {"identity", {}, false},
        {"mirror once", {{Op::Scale, -1, 1}}, false},
        {"mirror twice", {{Op::Scale, -1, 1}, {Op::Scale, -1, 1}}, true},
        {"mirror after scale", {{Op::Scale, 0.5f, 1}, {Op::Scale, -2, 1}}, false},
        {"negative y scale", {{Op::Scale, 1, -1}}, true},
        {"scale after pre-translation", {{Op::Translate, 5, 5}, {Op::Scale, 2, 3}}, true},
        {"scale after rotation", {{Op::RotateDeg, 30, 0}, {Op::Scale, 2, 3}}, true},
        {"rotation after scale", {{Op::Scale, 2, 3}, {Op::RotateDeg, 30, 0}}, true},
        {"uniform scale over post-translation", {{Op::Scale, 2, 2}, {Op::Translate, 3, 1}, {Op::Scale, 2, 2}}, false},
        {"uneven scale over post-translation", {{Op::Scale, 2, 2}, {Op::Translate, 3, 1}, {Op::Scale, 2, 3}}, true},
        {"translate, rotate, translate", {{Op::Translate, 4, 1}, {Op::RotateDeg, 90, 0}, {Op::Translate, 10, 0}}, false},
        {"scale then translate", {{Op::Scale, 2, 3}, {Op::Translate, 1, 2}}, false},
        {"translate after matrix mode", {{Op::Translate, 5, 5}, {Op::Scale, 2, 3}, {Op::Translate, -1, 4}}, true},
        {"rotate after matrix mode", {{Op::Translate, 5, 5}, {Op::Scale, 2, 3}, {Op::RotateDeg, 45, 0}}, true},
    };
    // Three points that are not on one line determine an affine map, so agreement on them means
    // the whole transform agrees.
    const GlivVector2 points[] = {{0, 0}, {1, 0}, {-3, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform2D t;
        GlivTransform2D plain;
        Apply(c.ops, t, plain);
        EXPECT_EQ(t.mMatrixMode, c.matrixMode);
        for (const GlivVector2& p : points) {
            const GlivVector2 expected = plain * p;
            ExpectNear(t.GetMatrix() * p, expected.x, expected.y);
        }
    }
}

// This sequence differs from strict call order, so it cannot go in the table that compares against
// GlivTransform2D. Both quarter turns add up to 180 degrees ahead of the second translation: the
// origin goes to (5, 0), then (-5, 0), then (5, 0). Applied call by call it would end at (-5,
// -10).
TEST(Transform2DTest, ComponentRotationFoldsIntoOneAngleBeforePostTranslation)
{
    Transform2D t;
    t.Translate(5, 0);
    t.RotateDeg(90);
    t.Translate(10, 0);
    t.RotateDeg(90);
    EXPECT_FALSE(t.mMatrixMode);
    // T(10, 0) R(180) T(5, 0), not R(90) T(10, 0) R(90) T(5, 0).
    ExpectNear(t.GetMatrix() * GlivVector2(0, 0), 5, 0);
    ExpectNear(t.GetMatrix() * GlivVector2(1, 0), 4, 0);
}

// Reads the matrix between changes, so a result left over from an earlier read would show up. The
// turn takes (2, 3) to (3, -2), and turning back brings the angle to zero and the point to (2, 3)
// again.
TEST(Transform2DTest, MatrixIsRebuiltAfterEachChange)
{
    Transform2D t;
    t.Translate(1, 2);
    ExpectNear(t.GetMatrix() * GlivVector2(0, 0), 1, 2);
    t.Translate(1, 1);
    ExpectNear(t.GetMatrix() * GlivVector2(0, 0), 2, 3);
    t.RotateDeg(90);
    ExpectNear(t.GetMatrix() * GlivVector2(0, 0), 3, -2);
    t.RotateDeg(-90);
    ExpectNear(t.GetMatrix() * GlivVector2(0, 0), 2, 3);
}

TEST(Transform2DTest, FromMatrixStartsInMatrixMode)
{
    GlivTransform2D g;
    g.Scale(2, 2);
    g.RotateDeg(10);
    Transform2D t(g);
    // A uniform scale and a rotation could be held as components, but a given matrix is not taken
    // apart.
    EXPECT_TRUE(t.mMatrixMode);
    ExpectNear(t.GetMatrix(), g);
    // Later calls must still add to the supplied matrix in call order, as they do on g.
    t.Translate(3, 4);
    g.Translate(3, 4);
    ExpectNear(t.GetMatrix(), g);
}

} // namespace
} // namespace Gliv
