/*
 * Cuts a polygon into triangles by taking one corner at a time out of a list of remaining point
 * indices. The sign of the outline's area decides which turns count as convex; each pass then
 * tests the remaining corners and removes the valid one with the shortest cut. The tests run in
 * float, while the triangles written out carry the caller's double coordinates unchanged. On
 * success a polygon of n points gives n - 2 triangles.
 */
#include "graphics/Triangulate.h"

namespace Gliv {

namespace {

struct FPoint {
    float x;
    float y;
};

FPoint ToFloat(const TPoint<double>& p)
{
    return FPoint{static_cast<float>(p.mX), static_cast<float>(p.mY)};
}

void WriteTriangle(TPoint<double> (*out)[3], int index, const TPoint<double>& a, const TPoint<double>& b,
                   const TPoint<double>& c)
{
    out[index][0] = a;
    out[index][1] = b;
    out[index][2] = c;
}

} // namespace

bool TriangulatePolygon(const TPoint<double>* points, int count, TPoint<double> (*triangles)[3], int maxTriangles,
                        int& triangleCount)
{
    // Has to come before the index list is filled: remaining holds kMaxTriangulatePoints entries,
    // and a longer polygon would run past its end.
    if (count > kMaxTriangulatePoints)
        return false;
    triangleCount = 0;
    if (count < 3)
        return false;

    // Summed in single precision, like the ear tests below, so that both agree
    // on nearly flat outlines.
    float area = 0.0f;
    for (int i = 0; i < count; ++i) {
        const TPoint<double>& p = points[i];
        const TPoint<double>& q = points[(i + 1) % count];
        area += static_cast<float>(p.mX * q.mY - q.mX * p.mY);
    }
    // The sum is twice the signed area, of which just the sign matters here. The square (0,0),
    // (4,0), (4,4), (0,4) sums to 0 + 16 + 16 + 0 = 32, so negative is false; listed backwards it
    // gives -32.
    const bool negative = area < 0.0f;

    int remaining[kMaxTriangulatePoints];
    int n = count;
    for (int i = 0; i < n; ++i)
        remaining[i] = i;

    while (n > 3) {
        int best = -1;
        float bestDiagonal = 1e30f;
        for (int i = 0; i < n; ++i) {
            const int ia = remaining[i == 0 ? n - 1 : i - 1];
            const int ib = remaining[i];
            const int ic = remaining[i == n - 1 ? 0 : i + 1];
            const FPoint a = ToFloat(points[ia]);
            const FPoint b = ToFloat(points[ib]);
            const FPoint c = ToFloat(points[ic]);

            const float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
            // A corner that turns against the outline is reflex, and cutting it would cover area
            // outside the polygon.
            if ((cross < 0.0f) != negative)
                continue;

            bool blocked = false;
            for (int j = 0; j < n && !blocked; ++j) {
                const int ip = remaining[j];
                if (ip == ia || ip == ib || ip == ic)
                    continue;
                const FPoint p = ToFloat(points[ip]);
                const float t1 = (p.y - b.y) * (a.x - b.x) - (p.x - b.x) * (a.y - b.y);
                const float t2 = (p.y - a.y) * (c.x - a.x) - (p.x - a.x) * (c.y - a.y);
                const float t3 = (p.y - c.y) * (b.x - c.x) - (p.x - c.x) * (b.y - c.y);
                // The three edges are taken against the triangle's own direction, so a point
                // inside has the sign opposite to the outline's in all three. For a = (0,0), b =
                // (4,0), c = (0,4) and p = (1,1) they are -4, -4 and -8, which blocks the ear.
                blocked = (t1 < 0.0f) != negative && (t2 < 0.0f) != negative && (t3 < 0.0f) != negative;
            }
            if (blocked)
                continue;

            const float dx = a.x - c.x;
            const float dy = a.y - c.y;
            const float diagonal = dx * dx + dy * dy;
            // Strictly less, so on a tie the earlier corner wins: in the 4 x 4 square all cuts
            // measure 32 and corner 0 goes first.
            if (diagonal < bestDiagonal) {
                bestDiagonal = diagonal;
                best = i;
            }
        }
        if (best < 0)
            return false;
        if (triangleCount >= maxTriangles)
            return false;

        const int ia = remaining[best == 0 ? n - 1 : best - 1];
        const int ib = remaining[best];
        const int ic = remaining[best == n - 1 ? 0 : best + 1];
        WriteTriangle(triangles, triangleCount, points[ia], points[ib], points[ic]);
        ++triangleCount;
        // Closing the gap keeps the outline's order, on which the neighbour lookups above depend.
        for (int i = best; i < n - 1; ++i)
            remaining[i] = remaining[i + 1];
        --n;
    }

    if (triangleCount >= maxTriangles)
        return false;
    WriteTriangle(triangles, triangleCount, points[remaining[0]], points[remaining[1]], points[remaining[2]]);
    ++triangleCount;
    return true;
}

} // namespace Gliv
