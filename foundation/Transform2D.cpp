/*
 * Collects translations, scales and rotations and builds the matrix when it is asked for. In
 * component mode the operations only change numbers and set mNeedsRecalc, and GetMatrix rebuilds
 * mMatrix from them and clears the flag. In matrix mode they change mMatrix directly and the
 * components are no longer read.
 */
#include "foundation/Transform2D.h"

namespace Gliv {

Transform2D::Transform2D(const GlivTransform2D& matrix) : mMatrix(matrix), mNeedsRecalc(false), mMatrixMode(true) {}

void Transform2D::SwitchToMatrixMode()
{
    // Folds the components into mMatrix and clears mNeedsRecalc. With the flag still set, the next
    // GetMatrix would rebuild from the components and lose later matrix operations.
    GetMatrix();
    mMatrixMode = true;
}

void Transform2D::Translate(float x, float y)
{
    if (mMatrixMode) {
        mMatrix.Translate(x, y);
        return;
    }
    mNeedsRecalc = true;
    if (mHasRotation || mHasScale) {
        mPostTransX += x;
        mPostTransY += y;
    } else {
        mPreTransX += x;
        mPreTransY += y;
    }
}

void Transform2D::Scale(float sx, float sy)
{
    // Components hold one scale acting first; a negative x factor is kept
    // only when it applies or undoes a single mirror.
    const bool keepComponents = !mMatrixMode && !mHasRotation && mPreTransX == 0.0f && mPreTransY == 0.0f &&
                                sy >= 0.0f && (sx >= 0.0f || sx * mScaleX == -1.0f) &&
                                ((mPostTransX == 0.0f && mPostTransY == 0.0f) || sx == sy);
    if (keepComponents) {
        mNeedsRecalc = true;
        mHasScale = true;
        mScaleX *= sx;
        mScaleY *= sy;
        // Scaling acts on the earlier translation too: Scale(2, 2), Translate(3, 0), Scale(2, 2)
        // ends with scale 4 and post-translation 6, as 2 * (2x + 3) = 4x + 6.
        mPostTransX *= sx;
        mPostTransY *= sy;
        return;
    }
    SwitchToMatrixMode();
    mMatrix.Scale(sx, sy);
}

void Transform2D::RotateRad(float radians)
{
    if (!mMatrixMode && !mHasScale) {
        mNeedsRecalc = true;
        mHasRotation = true;
        mAngle += radians;
        return;
    }
    SwitchToMatrixMode();
    mMatrix.RotateRad(radians);
}

void Transform2D::RotateDeg(float degrees)
{
    RotateRad(GlivDegToRad(degrees));
}

const GlivMatrix3& Transform2D::GetMatrix() const
{
    if (mNeedsRecalc) {
        mMatrix.LoadIdentity();
        mMatrix.m[0][2] = mPreTransX;
        mMatrix.m[1][2] = mPreTransY;
        // The two flags are never both set, and a scale is kept only with a zero pre-translation,
        // so writing the diagonal is enough.
        if (mHasScale) {
            mMatrix.m[0][0] = mScaleX;
            mMatrix.m[1][1] = mScaleY;
        } else if (mHasRotation) {
            mMatrix.RotateRad(mAngle);
        }
        if (mPostTransX != 0.0f || mPostTransY != 0.0f)
            mMatrix.Translate(mPostTransX, mPostTransY);
        mNeedsRecalc = false;
    }
    return mMatrix;
}

} // namespace Gliv
