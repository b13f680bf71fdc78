#pragma once

// Angle, segment and matrix helpers of the particle system, which converts
// angles with its own five-digit pi.

#include "foundation/Point.h"

namespace Gliv {

class GlivMatrix3;
class GlivTransform2D;

inline constexpr float kPIPi = 3.14159f;
inline constexpr float kPIHalfPi = 1.570795f;
inline constexpr float kPITwoPi = 6.28318f;

float DegToRad(float degrees);

// Whether p1-p2 crosses p3-p4, end points included; parallel segments never
// do. On a crossing, t gets the place along p1-p2 (0 to 1) and point the
// crossing itself; either output may be null.
bool IntersectSegments(const TPoint<double>& p1, const TPoint<double>& p2, const TPoint<double>& p3,
                       const TPoint<double>& p4, float* t, TPoint<double>* point);

bool IsIdentityMatrix(const GlivMatrix3& matrix);
// The product of the lengths of the first two rows of the 2x2 part.
float GetMatrixScale(const GlivMatrix3& matrix);
// Through floats, translation included.
TPoint<double> TransformPoint(const GlivMatrix3& matrix, const TPoint<double>& point);

// Places a blocker, deflector or force of a layer: its own turn (degrees),
// its position, then the layer's offset and turn, applied after transform.
void PlaceInLayer(GlivTransform2D& transform, float angle, const TPoint<double>& position,
                  const TPoint<double>& layerOffset, float layerAngle);

// Truncation toward zero that saturates at the int range; NaN gives 0. Effect
// data can carry any float, and a plain conversion of those is undefined.
int TruncToInt(double value);

} // namespace Gliv
