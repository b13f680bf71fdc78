#pragma once

#include "foundation/GlivVector.h"

namespace Gliv {

// 3x3 float matrix, row-major, acting on column vectors: a 2D point (x, y)
// maps to (m00 x + m01 y + m02, m10 x + m11 y + m12).
class GlivMatrix3 {
public:
    float m[3][3];

    // Left uninitialised: matrices are rebuilt far more often than read fresh.
    GlivMatrix3() {}
    explicit GlivMatrix3(bool loadIdentity)
    {
        if (loadIdentity)
            LoadIdentity();
    }

    void LoadIdentity();

    GlivMatrix3 operator*(const GlivMatrix3& other) const;
    GlivMatrix3& operator*=(const GlivMatrix3& other);
    // Translation applied.
    GlivVector2 operator*(const GlivVector2& p) const;
    GlivVector3 operator*(const GlivVector3& v) const;
};

// 4x4 float matrix, row-major, acting on row vectors: a point p maps to p M,
// so the translation sits in row 3. Each operation post-multiplies
// (this = this x op), applying after those already there.
class GlivMatrix4 {
public:
    float m[4][4];

    GlivMatrix4() {}
    explicit GlivMatrix4(bool loadIdentity)
    {
        if (loadIdentity)
            LoadIdentity();
    }
    GlivMatrix4(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13, float m20,
                float m21, float m22, float m23, float m30, float m31, float m32, float m33);

    void LoadIdentity();

    GlivMatrix4 operator*(const GlivMatrix4& other) const;
    GlivMatrix4& operator*=(const GlivMatrix4& other);
    // w = 1, no perspective divide.
    GlivVector3 operator*(const GlivVector3& p) const;
    GlivVector3 operator*(const GlivVector2& p) const;

    void Translate(float x, float y, float z);
    void Scale(float x, float y, float z);
    void RotateX(float radians);
    void RotateY(float radians);
    void RotateZ(float radians);
};

} // namespace Gliv
