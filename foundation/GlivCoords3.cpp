/*
 * Converts rotations between three axis vectors and a quaternion, blends two rotations, and writes
 * scale, rotation and translation as a matrix or its inverse. The axes form the matrix rows and
 * the translation the fourth row, so points are row vectors multiplied from the left. Slerp goes
 * through quaternions and returns through the GlivAxes3 constructor, which needs unit length.
 */
#include "foundation/GlivCoords3.h"

#include "foundation/GlivMatrix.h"

#include <cmath>

namespace Gliv {

namespace {

float Component(const GlivVector3& v, int i)
{
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}

// A zero quaternion is returned unchanged to avoid dividing by zero; the axes built from it are
// the identity.
GlivQuat3 Normalized(const GlivQuat3& q)
{
    const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (len == 0.0f)
        return q;
    return GlivQuat3(q.x / len, q.y / len, q.z / len, q.w / len);
}

} // namespace

// Expects a unit quaternion. A quarter turn about z (z = w = 0.7071) gives the x axis (0, 1, 0)
// and the y axis (-1, 0, 0).
GlivAxes3::GlivAxes3(const GlivQuat3& q)
    : mXAxis(1.0f - 2.0f * q.y * q.y - 2.0f * q.z * q.z, 2.0f * q.x * q.y + 2.0f * q.w * q.z,
             2.0f * q.x * q.z - 2.0f * q.w * q.y),
      mYAxis(2.0f * q.x * q.y - 2.0f * q.w * q.z, 1.0f - 2.0f * q.x * q.x - 2.0f * q.z * q.z,
             2.0f * q.y * q.z + 2.0f * q.w * q.x),
      mZAxis(2.0f * q.x * q.z + 2.0f * q.w * q.y, 2.0f * q.y * q.z - 2.0f * q.w * q.x,
             1.0f - 2.0f * q.x * q.x - 2.0f * q.y * q.y)
{
}

// Turns the three axes by angle radians about an axis given in the same space as their components,
// not relative to the axes themselves.
void GlivAxes3::Rotate(float angle, const GlivVector3& axis)
{
    const GlivVector3 n = axis.GetNormalized();
    const float s = std::sin(angle / 2.0f);
    const float w = std::cos(angle / 2.0f);
    const float x = n.x * s;
    const float y = n.y * s;
    const float z = n.z * s;

    // Column-vector rotation matrix of the quaternion (w, x, y, z).
    const float r[3][3] = {
        {1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y - w * z), 2.0f * (x * z + w * y)},
        {2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z - w * x)},
        {2.0f * (x * z - w * y), 2.0f * (y * z + w * x), 1.0f - 2.0f * (x * x + y * y)},
    };
    GlivVector3* const axes[3] = {&mXAxis, &mYAxis, &mZAxis};
    for (GlivVector3* v : axes) {
        // The copy is needed because v->x is overwritten before y and z are computed from it.
        const GlivVector3 o = *v;
        v->x = r[0][0] * o.x + r[0][1] * o.y + r[0][2] * o.z;
        v->y = r[1][0] * o.x + r[1][1] * o.y + r[1][2] * o.z;
        v->z = r[2][0] * o.x + r[2][1] * o.y + r[2][2] * o.z;
    }
}

// Rebuilds perpendicular unit axes first, so scale and skew drop out. Z keeps its direction, Y is
// squared up against it, and X comes from Y and Z without reading mXAxis.
GlivQuat3::GlivQuat3(const GlivAxes3& axes)
{
    const GlivVector3 xa = axes.mYAxis.Cross(axes.mZAxis).GetNormalized();
    const GlivVector3 ya = axes.mZAxis.Cross(xa).GetNormalized();
    const GlivVector3 za = xa.Cross(ya).GetNormalized();
    const float m[3][3] = {{xa.x, xa.y, xa.z}, {ya.x, ya.y, ya.z}, {za.x, za.y, za.z}};

    const float trace = m[0][0] + m[1][1] + m[2][2];
    // The identity has trace 3, so s is 2 and w is 1.
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f);
        const float f = 0.5f / s;
        w = s / 2.0f;
        x = (m[1][2] - m[2][1]) * f;
        y = (m[2][0] - m[0][2]) * f;
        z = (m[0][1] - m[1][0]) * f;
        return;
    }

    // With a trace of zero or less, w may be near zero and unfit as a divisor, so the largest
    // diagonal entry picks the component to start from. A half turn about x has the diagonal (1,
    // -1, -1), giving s = 2 and x = 1.
    static constexpr int kNext[3] = {1, 2, 0};
    int i = 0;
    if (m[1][1] > m[0][0])
        i = 1;
    if (m[2][2] > m[i][i])
        i = 2;
    const int j = kNext[i];
    const int k = kNext[j];
    const float s = std::sqrt(m[i][i] - (m[j][j] + m[k][k]) + 1.0f);
    const float f = s != 0.0f ? 0.5f / s : s;
    float q[3];
    q[i] = s / 2.0f;
    q[j] = (m[i][j] + m[j][i]) * f;
    q[k] = (m[i][k] + m[k][i]) * f;
    x = q[0];
    y = q[1];
    z = q[2];
    w = (m[j][k] - m[k][j]) * f;
}

GlivAxes3 GlivAxes3::Slerp(const GlivAxes3& from, const GlivAxes3& to, float t, bool forceLinear)
{
    const GlivQuat3 q0(from);
    GlivQuat3 q1(to);

    constexpr float kSame = 0.000001f;
    if (std::fabs(q0.x - q1.x) <= kSame && std::fabs(q0.y - q1.y) <= kSame && std::fabs(q0.z - q1.z) <= kSame &&
        std::fabs(q0.w - q1.w) <= kSame)
        return GlivAxes3(q0);

    t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
    float c = q0.x * q1.x + q0.y * q1.y + q0.z * q1.z + q0.w * q1.w;
    // A quaternion and its negation are the same rotation; flipping one when the dot product is
    // negative makes the blend take the shorter way.
    if (c < 0.0f) {
        q1 = GlivQuat3(-q1.x, -q1.y, -q1.z, -q1.w);
        c = -c;
    }

    // Linear weights remain in use when forced or when the rotations nearly coincide, where
    // dividing by the sine would be unstable.
    float f0 = 1.0f - t;
    float f1 = t;
    if (1.0f - c > 0.001f && !forceLinear) {
        const float angle = std::acos(c);
        if (std::isfinite(angle) && angle > 0.001f && angle < 3.1415927f - 0.001f) {
            const float sinAngle = std::sin(angle);
            f0 = std::sin((1.0f - t) * angle) / sinAngle;
            f1 = std::sin(t * angle) / sinAngle;
        }
    }
    const GlivQuat3 q(q0.x * f0 + q1.x * f1, q0.y * f0 + q1.y * f1, q0.z * f0 + q1.z * f1, q0.w * f0 + q1.w * f1);
    // Linear weights shorten the quaternion, so its length is restored before conversion.
    return GlivAxes3(Normalized(q));
}

void GlivCoords3::GetMatrix(GlivMatrix4* out) const
{
    if (out == nullptr)
        return;
    const GlivVector3* axes[3] = {&mRotation.mXAxis, &mRotation.mYAxis, &mRotation.mZAxis};
    for (int i = 0; i < 3; ++i) {
        const float s = Component(mScale, i);
        out->m[i][0] = axes[i]->x * s;
        out->m[i][1] = axes[i]->y * s;
        out->m[i][2] = axes[i]->z * s;
        out->m[i][3] = 0.0f;
    }
    out->m[3][0] = mTranslation.x;
    out->m[3][1] = mTranslation.y;
    out->m[3][2] = mTranslation.z;
    out->m[3][3] = 1.0f;
}

// Needs perpendicular unit axes, whose transpose undoes the rotation, and non-zero scales. With
// identity axes, scale 2 and translation 10 along x, m[3][0] is -5, so 12 maps back to 6 - 5 = 1.
void GlivCoords3::GetInverseMatrix(GlivMatrix4* out) const
{
    if (out == nullptr)
        return;
    const GlivVector3* axes[3] = {&mRotation.mXAxis, &mRotation.mYAxis, &mRotation.mZAxis};
    for (int i = 0; i < 3; ++i) {
        const float s = Component(mScale, i);
        for (int r = 0; r < 3; ++r)
            out->m[r][i] = Component(*axes[i], r) / s;
        out->m[3][i] = -mTranslation.Dot(*axes[i]) / s;
    }
    for (int r = 0; r < 3; ++r)
        out->m[r][3] = 0.0f;
    out->m[3][3] = 1.0f;
}

} // namespace Gliv
