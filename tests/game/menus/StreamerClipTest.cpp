#include "game/menus/StreamerEffect.h"

#include "graphics/MemoryImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace Gliv {
namespace {

struct UV {
    float u;
    float v;
};

// The texture coordinate a triangle gives the point, by barycentric weights;
// none when the point lies outside it (a hair of tolerance on its edges).
std::optional<UV> Sample(const GlivVertex2D* t, float x, float y) {
    const float d = (t[1].mY - t[2].mY) * (t[0].mX - t[2].mX) + (t[2].mX - t[1].mX) * (t[0].mY - t[2].mY);
    if (std::fabs(d) < 1e-6f)
        return std::nullopt;
    const float a = ((t[1].mY - t[2].mY) * (x - t[2].mX) + (t[2].mX - t[1].mX) * (y - t[2].mY)) / d;
    const float b = ((t[2].mY - t[0].mY) * (x - t[2].mX) + (t[0].mX - t[2].mX) * (y - t[2].mY)) / d;
    const float c = 1.0f - a - b;
    constexpr float kEdge = -1e-4f;
    if (a < kEdge || b < kEdge || c < kEdge)
        return std::nullopt;
    return UV{a * t[0].mU + b * t[1].mU + c * t[2].mU, a * t[0].mV + b * t[1].mV + c * t[2].mV};
}

std::optional<UV> SampleAll(const GlivVertex2D (*triangles)[3], int count, float x, float y) {
    for (int i = 0; i < count; ++i) {
        if (const auto uv = Sample(triangles[i], x, y))
            return uv;
    }
    return std::nullopt;
}

// A ray cut to a box covers, inside the box, exactly the points the whole ray
// covers, with the same texture coordinates, and nothing outside the box.
TEST(StreamerClip, TheCutRayCoversTheBoxPartOfTheRayWithItsOwnTexture) {
    const GlivVertex2D ray[2][3] = {
        {MakeVertex2D(10, 400, 0, 0), MakeVertex2D(60, 20, 1, 1), MakeVertex2D(40, 20, 0, 1)},
        {MakeVertex2D(60, 20, 1, 1), MakeVertex2D(10, 400, 0, 0), MakeVertex2D(210, 380, 1, 0)},
    };
    struct Case {
        const char* name;
        TRect<float> box;
        bool empty;
    } cases[] = {
        {"box holds the ray", TRect<float>(0, 0, 300, 500), false},
        {"ray crosses the box", TRect<float>(30, 100, 80, 120), false},
        {"box cuts the near end", TRect<float>(45, 0, 100, 60), false},
        {"box beside the ray", TRect<float>(250, 0, 50, 50), true},
    };
    for (const Case& c : cases) {
        GlivVertex2D cut[kMostClippedTriangles][3];
        const int count = ClipStreamerTriangles(ray, 2, c.box, cut);
        ASSERT_LE(count, kMostClippedTriangles) << c.name;
        EXPECT_EQ(count == 0, c.empty) << c.name;
        int covered = 0;
        for (float y = -10.5f; y < 520.0f; y += 3.0f) {
            for (float x = -10.5f; x < 320.0f; x += 3.0f) {
                const std::string where = std::string(c.name) + " at " + std::to_string(x) + "," + std::to_string(y);
                const auto whole = SampleAll(ray, 2, x, y);
                const auto part = SampleAll(cut, count, x, y);
                const bool inBox =
                    x >= c.box.mX && x <= c.box.mX + c.box.mWidth && y >= c.box.mY && y <= c.box.mY + c.box.mHeight;
                if (!inBox) {
                    EXPECT_FALSE(part.has_value()) << where;
                    continue;
                }
                ASSERT_EQ(whole.has_value(), part.has_value()) << where;
                if (!whole)
                    continue;
                ++covered;
                EXPECT_NEAR(whole->u, part->u, 1e-3f) << where;
                EXPECT_NEAR(whole->v, part->v, 1e-3f) << where;
            }
        }
        EXPECT_EQ(covered == 0, c.empty) << c.name;
    }
}

const GlivVertex2D kRay[2][3] = {
    {MakeVertex2D(10, 400, 0, 0), MakeVertex2D(60, 20, 1, 1), MakeVertex2D(40, 20, 0, 1)},
    {MakeVertex2D(60, 20, 1, 1), MakeVertex2D(10, 400, 0, 0), MakeVertex2D(210, 380, 1, 0)},
};

// Over a grid: inside the region the cut ray covers exactly what the whole
// ray covers, with its texture coordinates; outside it, nothing. The points
// covered.
int CheckCut(const std::string& name, const GlivVertex2D (*cut)[3], int count,
             const std::function<bool(float, float)>& inside) {
    int covered = 0;
    for (float y = -10.5f; y < 520.0f; y += 3.0f) {
        for (float x = -10.5f; x < 320.0f; x += 3.0f) {
            const std::string where = name + " at " + std::to_string(x) + "," + std::to_string(y);
            const auto whole = SampleAll(kRay, 2, x, y);
            const auto part = SampleAll(cut, count, x, y);
            if (!inside(x, y)) {
                EXPECT_FALSE(part.has_value()) << where;
                continue;
            }
            EXPECT_EQ(whole.has_value(), part.has_value()) << where;
            if (!whole || !part)
                continue;
            ++covered;
            EXPECT_NEAR(whole->u, part->u, 1e-3f) << where;
            EXPECT_NEAR(whole->v, part->v, 1e-3f) << where;
        }
    }
    return covered;
}

// A regular polygon of the given corners round a centre, its sides at the
// given distance, as half-planes.
std::vector<StreamerHalfPlane> RegularRegion(int sides, float cx, float cy, float reach, float turn) {
    std::vector<StreamerHalfPlane> planes;
    for (int i = 0; i < sides; ++i) {
        const double angle = turn + 2.0 * std::numbers::pi * i / sides;
        StreamerHalfPlane plane;
        plane.mNx = static_cast<float>(std::cos(angle));
        plane.mNy = static_cast<float>(std::sin(angle));
        plane.mLimit = plane.mNx * cx + plane.mNy * cy + reach;
        planes.push_back(plane);
    }
    return planes;
}

// Cut by the half-planes of a convex region (a box's and a polygon's
// together, as the rays are cut to a mask's box and the region round it),
// the ray covers the part of itself inside them all, with its own texture,
// and nothing else.
TEST(StreamerClip, TheRayCutToHalfPlanesCoversItsPartInsideThemAll) {
    struct Case {
        const char* name;
        std::vector<StreamerHalfPlane> planes;
        bool empty;
    };
    std::vector<Case> cases;
    cases.push_back({"octagon across the ray", RegularRegion(8, 80, 200, 90, 0.2f), false});
    cases.push_back({"sixteen sides round the near end", RegularRegion(16, 50, 30, 25, 0.0f), false});
    std::vector<StreamerHalfPlane> boxAndPolygon = BoxHalfPlanes(TRect<float>(30, 100, 150, 250));
    for (const StreamerHalfPlane& plane : RegularRegion(16, 100, 250, 110, 0.1f))
        boxAndPolygon.push_back(plane);
    cases.push_back({"box and sixteen sides", boxAndPolygon, false});
    cases.push_back({"triangle beside the ray", RegularRegion(3, 280, 60, 15, 0.0f), true});
    for (const Case& c : cases) {
        ASSERT_LE(static_cast<int>(c.planes.size()), kMostClipPlanes) << c.name;
        GlivVertex2D cut[kMostClippedTriangles][3];
        const int count = ClipStreamerTriangles(kRay, 2, c.planes.data(), static_cast<int>(c.planes.size()), cut);
        ASSERT_LE(count, kMostClippedTriangles) << c.name;
        EXPECT_EQ(count == 0, c.empty) << c.name;
        const auto inside = [&](float x, float y) {
            return std::all_of(c.planes.begin(), c.planes.end(), [&](const StreamerHalfPlane& plane) {
                return plane.mNx * x + plane.mNy * y <= plane.mLimit + 1e-3f;
            });
        };
        const int covered = CheckCut(c.name, cut, count, inside);
        EXPECT_EQ(covered == 0, c.empty) << c.name;
    }
}

// The twice the signed area of the triangle o, a, b.
long long Cross(const std::pair<int, int>& o, const std::pair<int, int>& a, const std::pair<int, int>& b) {
    return static_cast<long long>(a.first - o.first) * (b.second - o.second) -
           static_cast<long long>(a.second - o.second) * (b.first - o.first);
}

struct Hull {
    double mArea = 0.0;
    double mPerimeter = 0.0;
    double mDiameter = 0.0;
};

// The convex hull of points, by the monotone chain: its area, perimeter and
// widest span.
Hull HullOf(std::vector<std::pair<int, int>> points) {
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points.size() < 3)
        return {};
    std::vector<std::pair<int, int>> corners(2 * points.size());
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && Cross(corners[k - 2], corners[k - 1], points[i]) <= 0)
            --k;
        corners[k++] = points[i];
    }
    for (size_t i = points.size() - 1, lower = k + 1; i > 0; --i) {
        while (k >= lower && Cross(corners[k - 2], corners[k - 1], points[i - 1]) <= 0)
            --k;
        corners[k++] = points[i - 1];
    }
    corners.resize(k - 1);
    Hull hull;
    double twice = 0.0;
    for (size_t i = 0; i < corners.size(); ++i) {
        const auto& a = corners[i];
        const auto& b = corners[(i + 1) % corners.size()];
        twice += static_cast<double>(a.first) * b.second - static_cast<double>(b.first) * a.second;
        hull.mPerimeter += std::hypot(b.first - a.first, b.second - a.second);
        for (const auto& c : corners)
            hull.mDiameter = std::max(hull.mDiameter, std::hypot(c.first - a.first, c.second - a.second));
    }
    hull.mArea = std::fabs(twice) / 2.0;
    return hull;
}

// The region round an image's seen texels holds every corner of every seen
// texel, and is not much larger than their convex hull, so a shape that
// fills little of its box (a disc, a slanted bar, a ring's lower arc)
// leaves the rest of the box out.
TEST(StreamerClip, TheRegionRoundSeenTexelsHoldsThemAndLittleMore) {
    struct Case {
        const char* name;
        std::function<bool(int, int)> seen;
    } cases[] = {
        {"disc", [](int x, int y) { return (x - 40) * (x - 40) + (y - 50) * (y - 50) <= 30 * 30; }},
        {"slanted bar", [](int x, int y) { return std::abs((x - 10) - (y - 5)) <= 3 && y >= 5 && y < 85; }},
        {"lower arc", [](int x, int y) {
             const int d = (x - 40) * (x - 40) + (y - 20) * (y - 20);
             return y > 40 && d >= 50 * 50 && d <= 60 * 60;
         }},
    };
    constexpr int kWidth = 100;
    constexpr int kHeight = 90;
    constexpr float kMargin = 1.5f;
    for (const Case& c : cases) {
        MemoryImage image;
        image.Create(kWidth, kHeight);
        std::uint32_t* bits = image.GetBits();
        ASSERT_NE(bits, nullptr);
        std::vector<std::pair<int, int>> corners;
        int left = kWidth, right = 0, top = kHeight, bottom = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // Seen however faintly; the colour plays no part.
                const bool seen = c.seen(x, y);
                bits[y * kWidth + x] = seen ? 0x01000000u : 0x00FFFFFFu;
                if (!seen)
                    continue;
                for (const int dx : {0, 1})
                    for (const int dy : {0, 1})
                        corners.emplace_back(x + dx, y + dy);
                left = std::min(left, x);
                right = std::max(right, x + 1);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
        image.CommitBits();
        const std::vector<StreamerHalfPlane> region = SeenTexelRegion(&image, kMargin);
        ASSERT_FALSE(region.empty()) << c.name;
        ASSERT_LE(static_cast<int>(region.size()) + 4, kMostClipPlanes) << c.name;
        const auto reach = [&](float x, float y) {
            float most = -1e9f;
            for (const StreamerHalfPlane& plane : region)
                most = std::max(most, plane.mNx * x + plane.mNy * y - plane.mLimit);
            return most;
        };
        // Every seen corner lies at least the margin inside.
        for (const auto& [x, y] : corners)
            EXPECT_LE(reach(static_cast<float>(x), static_cast<float>(y)), -kMargin + 1e-3f)
                << c.name << " corner " << x << "," << y;
        // The area inside, counted on a fine grid over a larger frame.
        double inside = 0.0;
        constexpr float kStep = 0.25f;
        for (float y = -20.0f; y < kHeight + 20; y += kStep)
            for (float x = -20.0f; x < kWidth + 20; x += kStep)
                inside += reach(x, y) <= 0.0f ? kStep * kStep : 0.0;
        // Half-planes every sixteenth of a turn round a convex shape reach
        // no farther from it than its widest span times sec(pi / 16) - 1;
        // with the margin, the region lies within the hull grown by that
        // much, whose area is the hull's, its perimeter times the growth and
        // a disc of it.
        const Hull hull = HullOf(corners);
        const double growth = kMargin + hull.mDiameter * (1.0 / std::cos(std::numbers::pi / 16.0) - 1.0);
        const double grown = hull.mArea + hull.mPerimeter * growth + std::numbers::pi * growth * growth;
        const double box = static_cast<double>(right - left) * (bottom - top);
        EXPECT_LE(inside, grown) << c.name << ": hull " << hull.mArea << ", box " << box;
        EXPECT_LT(grown, box) << c.name;
        EXPECT_GE(inside, hull.mArea) << c.name;
    }
}

} // namespace
} // namespace Gliv

namespace Gliv {
namespace {

// The texture coordinates a ray is cut to: outside them a linearly filtered
// sample (which reads the two texels round u x width - 0.5 each way) reads
// only clear texels, whether the texture is clamped or repeats. Worked out
// here from the image: the seen texels' box, a texel further each way,
// within the square, and to the far edge where the near edge's texels are
// seen; the whole square for an image with nothing seen.
TEST(StreamerClip, TheSeenTexelCoordsHoldEverySampleThatReadsASeenTexel) {
    struct Case {
        const char* name;
        int left, right, top, bottom;  // seen texels, inclusive; right < 0 for none
        float u0, u1, v0, v1;
    } cases[] = {
        {"middle", 5, 9, 2, 5, 4.0f / 16, 11.0f / 16, 1.0f / 8, 7.0f / 8},
        {"columns edge to edge", 0, 15, 3, 3, 0.0f, 1.0f, 2.0f / 8, 5.0f / 8},
        {"right edge", 14, 15, 2, 3, 0.0f, 1.0f, 1.0f / 8, 5.0f / 8},
        {"top left corner", 0, 1, 0, 0, 0.0f, 1.0f, 0.0f, 1.0f},
        {"bottom edge", 6, 7, 7, 7, 5.0f / 16, 9.0f / 16, 0.0f, 1.0f},
        {"nothing seen", 0, -1, 0, -1, 0.0f, 1.0f, 0.0f, 1.0f},
    };
    constexpr int kWidth = 16;
    constexpr int kHeight = 8;
    for (const Case& c : cases) {
        MemoryImage image;
        image.Create(kWidth, kHeight);
        std::uint32_t* bits = image.GetBits();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                bits[y * kWidth + x] =
                    x >= c.left && x <= c.right && y >= c.top && y <= c.bottom ? 0x01000000u : 0x00FFFFFFu;
        image.CommitBits();
        const TRect<float> coords = SeenTexelCoords(&image);
        EXPECT_FLOAT_EQ(coords.mX, c.u0) << c.name;
        EXPECT_FLOAT_EQ(coords.mX + coords.mWidth, c.u1) << c.name;
        EXPECT_FLOAT_EQ(coords.mY, c.v0) << c.name;
        EXPECT_FLOAT_EQ(coords.mY + coords.mHeight, c.v1) << c.name;
        // Every sample outside reads clear texels only: the two texels
        // round it each way, wrapped round as a repeating texture reads them
        // (a clamped one reads the edge's, among them).
        const auto reads = [](float at, int size, int from, int to) {
            const int first = static_cast<int>(std::floor(at * static_cast<float>(size) - 0.5f));
            for (const int texel : {first, first + 1}) {
                const int wrapped = (texel % size + size) % size;
                if (wrapped >= from && wrapped <= to)
                    return true;
            }
            return false;
        };
        for (float u = 0.0f; u <= 1.0f; u += 1.0f / 256.0f) {
            if (reads(u, kWidth, c.left, c.right)) {
                EXPECT_TRUE(u >= coords.mX && u <= coords.mX + coords.mWidth) << c.name << " u " << u;
            }
        }
        for (float v = 0.0f; v <= 1.0f; v += 1.0f / 256.0f) {
            if (reads(v, kHeight, c.top, c.bottom)) {
                EXPECT_TRUE(v >= coords.mY && v <= coords.mY + coords.mHeight) << c.name << " v " << v;
            }
        }
    }
}

// A ray cut to its seen texels covers, at every point whose texture
// coordinates lie in them, what the whole ray covers there, with the same
// coordinates, and nothing whose coordinates lie outside them.
TEST(StreamerClip, TheRayCutToItsSeenTexelsKeepsEveryPointThatReadsThem) {
    StreamerEffect ray;
    ray.mX = 40;
    ray.mY = 30;
    ray.mInnerWidth = 40.0;
    ray.mOuterWidth = 160.0;
    ray.mLengthCurve.SetConstant(300.0);
    ray.mAngle = 0.7;
    GlivVertex2D quad[2][3];
    ray.GetQuad(&quad[0][0], 20.0);
    const TRect<float> texels(0.2f, 0.1f, 0.55f, 0.8f);
    GlivVertex2D cut[kMostClippedTriangles][3];
    const int count = ClipStreamerRay(quad, 2, texels, nullptr, 0, cut);
    ASSERT_GT(count, 0);
    int inside = 0;
    for (float y = -300.0f; y < 400.0f; y += 3.0f)
        for (float x = -300.0f; x < 400.0f; x += 3.0f) {
            const auto whole = SampleAll(quad, 2, x, y);
            const auto kept = SampleAll(cut, count, x, y);
            const bool in = whole && whole->u > texels.mX + 1e-3f && whole->u < texels.mX + texels.mWidth - 1e-3f &&
                            whole->v > texels.mY + 1e-3f && whole->v < texels.mY + texels.mHeight - 1e-3f;
            const bool out = !whole || whole->u < texels.mX - 1e-3f || whole->u > texels.mX + texels.mWidth + 1e-3f ||
                             whole->v < texels.mY - 1e-3f || whole->v > texels.mY + texels.mHeight + 1e-3f;
            if (in) {
                ++inside;
                ASSERT_TRUE(kept) << x << "," << y;
                EXPECT_NEAR(kept->u, whole->u, 1e-3f);
                EXPECT_NEAR(kept->v, whole->v, 1e-3f);
            } else if (out) {
                EXPECT_FALSE(kept) << x << "," << y;
            }
        }
    EXPECT_GT(inside, 100);
}

} // namespace
} // namespace Gliv
