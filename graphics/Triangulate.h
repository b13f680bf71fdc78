#pragma once

#include "foundation/Point.h"

namespace Gliv {

// Ear clipping of a simple polygon of at most kMaxTriangulatePoints points.
// Writes up to maxTriangles triangles, in the polygon's own orientation, and
// their number to triangleCount. False for a longer polygon (triangleCount
// untouched), for fewer than 3 points, when the output is full, or when a
// pass finds no ear (self-crossing or degenerate outline); the triangles
// written until then stay valid.
inline constexpr int kMaxTriangulatePoints = 100;

bool TriangulatePolygon(const TPoint<double>* points, int count, TPoint<double> (*triangles)[3], int maxTriangles,
                        int& triangleCount);

} // namespace Gliv
