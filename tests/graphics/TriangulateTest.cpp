/*
 * Runs polygons through TriangulatePolygon and checks the triangles it writes, its success flag
 * and its count. A small wrapper supplies the output buffer and copies the written triangles into
 * vectors, so the tests can compare them by value. Exact cases pin the order of triangles and
 * corners. The general shapes are checked by count, orientation, shared corners and total area,
 * which leaves the choice of diagonals free.
 */
#include "graphics/Triangulate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Gliv {
namespace {

using P = TPoint<double>;

struct Result {
    bool ok = false;
    int count = 0;
    std::vector<std::vector<P>> tris;
};

Result Triangulate(const std::vector<P>& poly, int maxTriangles = 256)
{
    // One triangle more than the limit is allocated, so a limit of 0 still passes a real buffer.
    std::vector<P> out(static_cast<size_t>(maxTriangles) * 3 + 3);
    auto* tris = reinterpret_cast<P(*)[3]>(out.data());
    Result r;
    // The marker -7 shows whether the call wrote the count at all. Being negative, it also keeps
    // the copy loop below from running after a refusal.
    r.count = -7;
    r.ok = TriangulatePolygon(poly.data(), static_cast<int>(poly.size()), tris, maxTriangles, r.count);
    for (int i = 0; i < r.count; ++i)
        r.tris.push_back({tris[i][0], tris[i][1], tris[i][2]});
    return r;
}

// Shoelace sum, with the modulo joining the last corner to the first. The unit square (0,0),
// (1,0), (1,1), (0,1) sums to 2 and gives 1; reversed, it gives -1.
double SignedArea(const std::vector<P>& poly)
{
    double sum = 0.0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const P& a = poly[i];
        const P& b = poly[(i + 1) % poly.size()];
        sum += a.mX * b.mY - b.mX * a.mY;
    }
    return sum / 2.0;
}

TEST(TriangulateTest, SquarePrefersFirstPositionOnEqualDiagonals)
{
    // Both diagonals have length √2, so the tie goes to the corner at index 0. Its triangle is
    // written as previous corner, corner, next corner.
    const Result r = Triangulate({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    EXPECT_TRUE(r.ok);
    ASSERT_EQ(r.count, 2);
    EXPECT_EQ(r.tris[0], (std::vector<P>{{0, 1}, {0, 0}, {1, 0}}));
    EXPECT_EQ(r.tris[1], (std::vector<P>{{1, 0}, {1, 1}, {0, 1}}));
}

TEST(TriangulateTest, ThreePointsComeBackAsGiven)
{
    const std::vector<std::vector<P>> cases = {
        {{0, 0}, {4, 0}, {0, 3}},       // counter-clockwise
        {{0, 0}, {0, 3}, {4, 0}},       // clockwise
        {{0, 0}, {1, 1}, {2, 2}},       // no area
        {{5, 5}, {5, 5}, {5, 5}},       // one point thrice
    };
    for (const auto& poly : cases) {
        const Result r = Triangulate(poly);
        EXPECT_TRUE(r.ok);
        ASSERT_EQ(r.count, 1);
        EXPECT_EQ(r.tris[0], poly);
    }
}

TEST(TriangulateTest, RefusesWhatItCannotHold)
{
    std::vector<P> tooLong;
    for (int i = 0; i < 101; ++i) {
        const double a = i * 2.0 * M_PI / 101.0;
        tooLong.push_back({std::cos(a), std::sin(a)});
    }
    const Result longResult = Triangulate(tooLong);
    EXPECT_FALSE(longResult.ok);
    EXPECT_EQ(longResult.count, -7) << "a refused polygon leaves the caller's count alone";

    tooLong.pop_back();
    // A hundred corners is the largest outline accepted, and it yields 100 - 2 = 98 triangles.
    const Result hundred = Triangulate(tooLong);
    EXPECT_TRUE(hundred.ok);
    EXPECT_EQ(hundred.count, 98);

    // Unlike the overlong outline, too few points set the count to 0.
    const Result small = Triangulate({{0, 0}, {1, 0}});
    EXPECT_FALSE(small.ok);
    EXPECT_EQ(small.count, 0);
}

TEST(TriangulateTest, FullOutputKeepsTrianglesWrittenSoFar)
{
    const Result one = Triangulate({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1);
    EXPECT_FALSE(one.ok);
    ASSERT_EQ(one.count, 1);
    EXPECT_EQ(one.tris[0], (std::vector<P>{{0, 1}, {0, 0}, {1, 0}}));

    // Three points need no cutting, yet they still have to respect the limit.
    const Result none = Triangulate({{0, 0}, {1, 0}, {0, 1}}, 0);
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.count, 0);
}

TEST(TriangulateTest, TrianglesTileThePolygonInItsOrientation)
{
    struct Case {
        const char* name;
        std::vector<P> poly;
    };
    std::vector<Case> cases = {
        {"hexagon", {{2, 0}, {4, 1}, {4, 3}, {2, 4}, {0, 3}, {0, 1}}},
        {"L shape", {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}},
        {"comb", {{0, 0}, {5, 0}, {5, 4}, {4, 4}, {4, 1}, {3, 1}, {3, 4}, {2, 4}, {2, 1}, {1, 1}, {1, 4}, {0, 4}}},
        {"star", {{0, 3}, {2, 2}, {3, 0}, {4, 2}, {6, 3}, {4, 4}, {3, 6}, {2, 4}}},
        {"notch with point on a diagonal", {{0, 0}, {4, 0}, {4, 4}, {2, 2}, {0, 4}}},
    };
    // Each shape both ways round.
    const size_t forward = cases.size();
    // The bound is taken beforehand because the loop appends to the list it reads; testing the
    // live size would never end.
    for (size_t i = 0; i < forward; ++i) {
        Case reversed{cases[i].name, {cases[i].poly.rbegin(), cases[i].poly.rend()}};
        cases.push_back(reversed);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = Triangulate(c.poly);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.count, static_cast<int>(c.poly.size()) - 2);
        const double polyArea = SignedArea(c.poly);
        double sum = 0.0;
        for (const auto& t : r.tris) {
            const double area = SignedArea(t);
            // The product is positive when both turn the same way, whichever way the outline runs.
            // Zero is allowed for flat triangles.
            EXPECT_GE(area * polyArea, 0.0) << "a triangle turned against the outline";
            sum += area;
            for (const P& v : t) {
                bool found = false;
                for (const P& p : c.poly)
                    found = found || p == v;
                EXPECT_TRUE(found);
            }
        }
        EXPECT_NEAR(sum, polyArea, 1e-9);
    }
}

TEST(TriangulateTest, SelfCrossingOutlineStopsWithoutEar)
{
    // The edge from (4,1) to (1,3) crosses both edges that meet at (0,0). Five corners would need
    // three triangles, so a count below 3 means cutting stopped early.
    const std::vector<P> poly = {{0, 0}, {4, 2}, {4, 1}, {1, 3}, {3, 3}};
    const Result r = Triangulate(poly);
    EXPECT_FALSE(r.ok);
    EXPECT_LT(r.count, 3);
    for (const auto& t : r.tris)
        for (const P& v : t)
            EXPECT_NE(std::find(poly.begin(), poly.end(), v), poly.end());
}

} // namespace
} // namespace Gliv
