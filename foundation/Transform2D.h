#pragma once

#include "foundation/GlivTransform2D.h"

namespace Gliv {

// A 2D drawing transform kept as components (pre-translation, scale or
// rotation, post-translation) while it can be, its matrix built on demand.
// Operations act after those already applied; a scale or rotation that the
// components cannot express switches it to matrix mode for good. A rotation
// added while a post-translation exists folds into the one stored angle, so it
// still turns about the pre-translated pivot, before the post-translation.
class Transform2D {
public:
    // Out of date while mNeedsRecalc is set (component mode only).
    mutable GlivTransform2D mMatrix;
    mutable bool mNeedsRecalc = true;
    bool mMatrixMode = false;
    bool mHasRotation = false;
    bool mHasScale = false;
    float mPreTransX = 0.0f;
    float mPreTransY = 0.0f;
    float mPostTransX = 0.0f;
    float mPostTransY = 0.0f;
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
    float mAngle = 0.0f;

    Transform2D() = default;
    explicit Transform2D(const GlivTransform2D& matrix);

    void Translate(float x, float y);
    void Scale(float sx, float sy);
    void RotateRad(float radians);
    void RotateDeg(float degrees);

    const GlivMatrix3& GetMatrix() const;

private:
    void SwitchToMatrixMode();
};

} // namespace Gliv
