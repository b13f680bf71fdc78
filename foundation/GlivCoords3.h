#pragma once

#include "foundation/GlivVector.h"

namespace Gliv {

class GlivMatrix4;
struct GlivQuat3;

// An orientation given by its three axis vectors (the rows of its matrix).
struct GlivAxes3 {
    GlivVector3 mXAxis{1.0f, 0.0f, 0.0f};
    GlivVector3 mYAxis{0.0f, 1.0f, 0.0f};
    GlivVector3 mZAxis{0.0f, 0.0f, 1.0f};

    GlivAxes3() = default;
    GlivAxes3(const GlivVector3& xAxis, const GlivVector3& yAxis, const GlivVector3& zAxis)
        : mXAxis(xAxis), mYAxis(yAxis), mZAxis(zAxis)
    {
    }
    explicit GlivAxes3(const GlivQuat3& q);

    // Turns each axis by angle radians about axis (normalised first, unless zero).
    void Rotate(float angle, const GlivVector3& axis);

    // Spherical interpolation along the shorter arc, t clamped to 0..1; linear
    // when forced or when the orientations are too close or opposite for a stable
    // arc. Both ends are re-orthonormalised on the way.
    static GlivAxes3 Slerp(const GlivAxes3& from, const GlivAxes3& to, float t, bool forceLinear);
};

// A unit quaternion: vector part x, y, z and scalar part w.
struct GlivQuat3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    GlivQuat3() = default;
    GlivQuat3(float qx, float qy, float qz, float qw) : x(qx), y(qy), z(qz), w(qw) {}
    // Re-orthonormalises the axes first.
    explicit GlivQuat3(const GlivAxes3& axes);
};

// A 3D frame: translation, orientation axes and per-axis scale.
struct GlivCoords3 {
    GlivVector3 mTranslation;
    GlivAxes3 mRotation;
    GlivVector3 mScale{1.0f, 1.0f, 1.0f};

    // Local to parent, row-vector form. Does nothing when out is null.
    void GetMatrix(GlivMatrix4* out) const;
    // Parent to local; exact only for orthonormal axes and non-zero scales.
    void GetInverseMatrix(GlivMatrix4* out) const;
};

} // namespace Gliv
