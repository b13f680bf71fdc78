/*
 * Multiplies matrices, applies them to points and appends elementary transforms. GlivMatrix3
 * treats a point as a column, so in A * B the right factor acts first; GlivMatrix4 treats it as a
 * row, so the left factor does. The Translate, Scale and Rotate methods each build an elementary
 * matrix and pass it to operator*=.
 */
#include "foundation/GlivMatrix.h"

#include <cmath>

namespace Gliv {

void GlivMatrix3::LoadIdentity()
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[r][c] = r == c ? 1.0f : 0.0f;
}

GlivMatrix3 GlivMatrix3::operator*(const GlivMatrix3& other) const
{
    GlivMatrix3 result;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            result.m[r][c] = m[r][0] * other.m[0][c] + m[r][1] * other.m[1][c] + m[r][2] * other.m[2][c];
    return result;
}

// The product is complete in a temporary before it is assigned, so multiplying a matrix by itself
// works.
GlivMatrix3& GlivMatrix3::operator*=(const GlivMatrix3& other)
{
    *this = *this * other;
    return *this;
}

// Takes p as (x, y, 1). The bottom row is not read.
GlivVector2 GlivMatrix3::operator*(const GlivVector2& p) const
{
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2], m[1][0] * p.x + m[1][1] * p.y + m[1][2]};
}

// Column 2 is scaled by v.z, so z = 0 drops the translation and z = 1 applies it in full.
GlivVector3 GlivMatrix3::operator*(const GlivVector3& v) const
{
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

GlivMatrix4::GlivMatrix4(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
                         float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33)
    : m{{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}, {m30, m31, m32, m33}}
{
}

void GlivMatrix4::LoadIdentity()
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = r == c ? 1.0f : 0.0f;
}

GlivMatrix4 GlivMatrix4::operator*(const GlivMatrix4& other) const
{
    GlivMatrix4 result;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            result.m[r][c] = m[r][0] * other.m[0][c] + m[r][1] * other.m[1][c] + m[r][2] * other.m[2][c] +
                             m[r][3] * other.m[3][c];
    return result;
}

GlivMatrix4& GlivMatrix4::operator*=(const GlivMatrix4& other)
{
    *this = *this * other;
    return *this;
}

// Takes p as the row (x, y, z, 1); column 3 is not read.
GlivVector3 GlivMatrix4::operator*(const GlivVector3& p) const
{
    return {p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0],
            p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1],
            p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2]};
}

GlivVector3 GlivMatrix4::operator*(const GlivVector2& p) const
{
    return *this * GlivVector3(p.x, p.y, 0.0f);
}

// Order matters: from the identity, Translate(5, 0, 0) then Scale(2, 1, 1) sends x = 1 to 12,
// while the reverse order sends it to 7.
void GlivMatrix4::Translate(float x, float y, float z)
{
    *this *= GlivMatrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
}

void GlivMatrix4::Scale(float x, float y, float z)
{
    *this *= GlivMatrix4(x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1);
}

// A positive angle turns y towards z: a quarter turn takes (0, 1, 0) to (0, 0, 1).
void GlivMatrix4::RotateX(float radians)
{
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    *this *= GlivMatrix4(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
}

// A positive angle turns z towards x, which is why the minus sign sits in row 0 here.
void GlivMatrix4::RotateY(float radians)
{
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    *this *= GlivMatrix4(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
}

// A positive angle turns x towards y.
void GlivMatrix4::RotateZ(float radians)
{
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    *this *= GlivMatrix4(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

} // namespace Gliv
