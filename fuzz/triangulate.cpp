// Ear clipping of arbitrary polygons: small integer grids (many collinear and
// repeated points) or raw doubles (huge, tiny, infinite, NaN). It must never
// crash, never write past the output, and only emit the polygon's own points.

#include "graphics/Triangulate.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace Gliv;

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

bool SameBits(const TPoint<double>& a, const TPoint<double>& b)
{
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const int count = input.ConsumeIntegralInRange<int>(0, kMaxTriangulatePoints + 5);
    const int maxTriangles = input.ConsumeIntegralInRange<int>(0, 128);
    const bool rawDoubles = input.ConsumeBool();

    std::vector<TPoint<double>> points(static_cast<size_t>(count));
    for (TPoint<double>& p : points) {
        if (rawDoubles) {
            p.mX = input.ConsumeFloatingPoint<double>();
            p.mY = input.ConsumeFloatingPoint<double>();
        } else {
            p.mX = input.ConsumeIntegralInRange<int>(-8, 8);
            p.mY = input.ConsumeIntegralInRange<int>(-8, 8);
        }
    }

    // One spare triangle past the capacity, filled with a marker that must
    // survive.
    std::vector<TPoint<double>> out(static_cast<size_t>(maxTriangles + 1) * 3, TPoint<double>(-12345.0, 6789.0));
    auto* triangles = reinterpret_cast<TPoint<double>(*)[3]>(out.data());
    int triangleCount = -1;
    const bool ok = TriangulatePolygon(points.data(), count, triangles, maxTriangles, triangleCount);

    if (count > kMaxTriangulatePoints) {
        Check(!ok && triangleCount == -1);
        return 0;
    }
    Check(triangleCount >= 0 && triangleCount <= maxTriangles);
    Check(count < 3 || triangleCount <= count - 2);
    if (ok)
        Check(triangleCount == count - 2);
    for (int t = 0; t < triangleCount; ++t) {
        for (const TPoint<double>& v : triangles[t]) {
            bool found = false;
            for (const TPoint<double>& p : points)
                found = found || SameBits(v, p);
            Check(found);
        }
    }
    for (size_t i = static_cast<size_t>(maxTriangles) * 3; i < out.size(); ++i)
        Check(SameBits(out[i], TPoint<double>(-12345.0, 6789.0)));
    return 0;
}
