/*
 * Turns control points with slopes into one cubic per neighbouring pair and evaluates the cubic
 * whose span holds x. Evaluate builds the pieces on first use and then relies on mPiecesBuilt, so
 * a change to mPoints after that needs another BuildPieces call.
 */
#include "foundation/GlivMathHermite.h"

#include <cstddef>

namespace Gliv {

void GlivMathHermite::BuildPieces()
{
    mPieces.clear();
    if (mPoints.size() < 2)
        return;
    // Divided differences on the doubled knots (x0, x0, x1, x1).
    for (std::size_t i = 0; i + 1 < mPoints.size(); ++i) {
        const SPoint& p0 = mPoints[i];
        const SPoint& p1 = mPoints[i + 1];
        float dx = p1.mX - p0.mX;
        float q = (p1.mY - p0.mY) / dx;
        float c2 = (q - p0.mSlope) / dx;
        float c3 = ((p1.mSlope - q) / dx - c2) / dx;
        mPieces.push_back({{p0.mY, p0.mSlope, c2, c3}});
    }
    mPiecesBuilt = true;
}

float GlivMathHermite::Evaluate(float x)
{
    if (mPoints.size() < 2)
        return 0.0f;
    if (!mPiecesBuilt)
        BuildPieces();
    const SPoint& last = mPoints.back();
    if (x >= last.mX)
        return last.mY;
    std::size_t piece = 0;
    // A knot belongs to the piece that starts there, and x before the first point extends piece 0.
    while (piece + 1 < mPieces.size() && !(mPoints[piece + 1].mX > x))
        ++piece;
    const float* c = mPieces[piece].mCoeffs;
    float u = x - mPoints[piece].mX;
    float w = x - mPoints[piece + 1].mX;
    return c[0] + c[1] * u + c[2] * u * u + c[3] * u * u * w;
}

} // namespace Gliv
