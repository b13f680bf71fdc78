/*
 * Stateless geometry and conversion helpers, each working only from its arguments. Points are held
 * in doubles while matrices work in floats, so TransformPoint rounds to float on the way through.
 */
#include "particles/PIMath.h"

#include "foundation/GlivMatrix.h"
#include "foundation/GlivTransform2D.h"

#include <climits>
#include <cmath>

namespace Gliv {

float DegToRad(float degrees)
{
    return kPIPi * degrees / 180.0f;
}

bool IntersectSegments(const TPoint<double>& p1, const TPoint<double>& p2, const TPoint<double>& p3,
                       const TPoint<double>& p4, float* t, TPoint<double>* point)
{
    const double den = (p4.mY - p3.mY) * (p2.mX - p1.mX) - (p4.mX - p3.mX) * (p2.mY - p1.mY);
    // Zero for parallel segments and also when either segment has no length.
    if (den == 0.0)
        return false;
    // For (0,0)-(4,0) against (1,-1)-(1,1), den is 8, ua is 2/8 = 0.25 and ub is 4/8 = 0.5, so the
    // crossing is (1,0). The negated range tests also reject NaN.
    const double ua = ((p4.mX - p3.mX) * (p1.mY - p3.mY) - (p4.mY - p3.mY) * (p1.mX - p3.mX)) / den;
    if (!(ua >= 0.0 && ua <= 1.0))
        return false;
    const double ub = ((p2.mX - p1.mX) * (p1.mY - p3.mY) - (p2.mY - p1.mY) * (p1.mX - p3.mX)) / den;
    if (!(ub >= 0.0 && ub <= 1.0))
        return false;
    if (t)
        *t = static_cast<float>(ua);
    if (point)
        *point = p1 + (p2 - p1) * ua;
    return true;
}

bool IsIdentityMatrix(const GlivMatrix3& matrix)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (matrix.m[r][c] != (r == c ? 1.0f : 0.0f))
                return false;
    return true;
}

float GetMatrixScale(const GlivMatrix3& matrix)
{
    const double m00 = matrix.m[0][0];
    const double m01 = matrix.m[0][1];
    const double m10 = matrix.m[1][0];
    const double m11 = matrix.m[1][1];
    // A product of two lengths, so a uniform scale of 2 gives 4, not 2.
    return static_cast<float>(std::sqrt(m00 * m00 + m01 * m01) * std::sqrt(m10 * m10 + m11 * m11));
}

TPoint<double> TransformPoint(const GlivMatrix3& matrix, const TPoint<double>& point)
{
    const GlivVector2 result =
        matrix * GlivVector2(static_cast<float>(point.mX), static_cast<float>(point.mY));
    return TPoint<double>(result.x, result.y);
}

void PlaceInLayer(GlivTransform2D& transform, float angle, const TPoint<double>& position,
                  const TPoint<double>& layerOffset, float layerAngle)
{
    if (angle != 0.0f)
        transform.RotateDeg(angle);
    transform.Translate(static_cast<float>(position.mX), static_cast<float>(position.mY));
    transform.Translate(static_cast<float>(layerOffset.mX), static_cast<float>(layerOffset.mY));
    // The layer's turn comes last, so it swings the position and offset around the origin as well
    // as turning the shape.
    if (layerAngle != 0.0f)
        transform.RotateDeg(layerAngle);
}

int TruncToInt(double value)
{
    // NaN fails both comparisons below, so it has to be caught before the cast.
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

} // namespace Gliv
