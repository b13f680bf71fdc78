// The relics' outlines: their point counts, point 0 at the top, the walk
// clockwise and evenly spaced, the pushed-out outline about 50 units outside
// the edge and straight out from it, the rim line inside; and the relic
// pictures the art tool draws from them lie within the edge and fill it.

#include "game/menus/RelicOutlines.h"

#include "tools/art/QuestMapArt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Gliv {
namespace {

struct P {
    double x;
    double y;
};

std::vector<P> Points(const float* flat, int count)
{
    std::vector<P> points;
    for (int i = 0; i < count; ++i)
        points.push_back({flat[2 * i], flat[2 * i + 1]});
    return points;
}

double DistanceToLoop(const std::vector<P>& loop, P p)
{
    double best = 1e18;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const P a = loop[i];
        const P b = loop[(i + 1) % loop.size()];
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        const double len2 = dx * dx + dy * dy;
        const double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
        best = std::min(best, std::hypot(a.x + dx * t - p.x, a.y + dy * t - p.y));
    }
    return best;
}

bool Inside(const std::vector<P>& loop, P p)
{
    bool inside = false;
    for (std::size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
        const P a = loop[i];
        const P b = loop[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// Twice the area, positive when the walk turns clockwise on a y-down screen.
double ClockwiseArea(const std::vector<P>& loop)
{
    double sum = 0;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const P a = loop[i];
        const P b = loop[(i + 1) % loop.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

constexpr int kCounts[kRelicCount] = {353, 251, 349, 353, 349};

TEST(RelicOutlines, EachRelicHasItsCountOfPointsAndNoneOutsideTheFive)
{
    for (int relic = 0; relic < kRelicCount; ++relic) {
        const RelicOutline& outline = GetRelicOutline(relic);
        EXPECT_EQ(outline.mCount, kCounts[relic]) << relic;
        EXPECT_NE(outline.mOutline, nullptr);
        EXPECT_NE(outline.mInner, nullptr);
        EXPECT_NE(outline.mPushed, nullptr);
    }
    for (int relic : {-1, kRelicCount}) {
        EXPECT_EQ(GetRelicOutline(relic).mCount, 0) << relic;
        EXPECT_EQ(GetRelicOutline(relic).mOutline, nullptr) << relic;
    }
}

TEST(RelicOutlines, EdgeStartsAtTheTopAndWalksClockwiseInEvenSteps)
{
    for (int relic = 0; relic < kRelicCount; ++relic) {
        SCOPED_TRACE(relic);
        const RelicOutline& outline = GetRelicOutline(relic);
        const std::vector<P> edge = Points(outline.mOutline, outline.mCount);
        double top = 1e9;
        double perimeter = 0;
        for (std::size_t i = 0; i < edge.size(); ++i) {
            top = std::min(top, edge[i].y);
            const P next = edge[(i + 1) % edge.size()];
            perimeter += std::hypot(next.x - edge[i].x, next.y - edge[i].y);
        }
        EXPECT_NEAR(edge[0].x, 0.0, 0.5);
        EXPECT_LE(edge[0].y, top + 1.0);
        EXPECT_GT(edge[1].x, edge[0].x) << "clockwise leaves the top to the right";
        EXPECT_GT(ClockwiseArea(edge), 0.0);
        const double step = perimeter / edge.size();
        for (std::size_t i = 0; i < edge.size(); ++i) {
            const P next = edge[(i + 1) % edge.size()];
            // Even along the curve: a chord across a sharp tip is a little shorter.
            EXPECT_NEAR(std::hypot(next.x - edge[i].x, next.y - edge[i].y), step, step * 0.25) << i;
        }
    }
}

TEST(RelicOutlines, PushedOutlineStandsFiftyUnitsOutsideStraightOutFromTheEdge)
{
    for (int relic = 0; relic < kRelicCount; ++relic) {
        SCOPED_TRACE(relic);
        const RelicOutline& outline = GetRelicOutline(relic);
        const std::vector<P> edge = Points(outline.mOutline, outline.mCount);
        const std::vector<P> pushed = Points(outline.mPushed, outline.mCount);
        const std::vector<P> inner = Points(outline.mInner, outline.mCount);
        int straight = 0;
        int onRim = 0;
        for (int i = 0; i < outline.mCount; ++i) {
            EXPECT_FALSE(Inside(edge, pushed[i])) << i;
            EXPECT_NEAR(DistanceToLoop(edge, pushed[i]), kRelicOutlinePush, 3.0) << i;
            const double moved = std::hypot(pushed[i].x - edge[i].x, pushed[i].y - edge[i].y);
            // In a hollow narrower than the push a point goes further, to
            // where both sides are cleared; never less far.
            EXPECT_GE(moved, kRelicOutlinePush - 3.0) << i;
            if (moved < kRelicOutlinePush + 2.0)
                ++straight;
            // Inside a tip narrower than the rim the inner line cuts across.
            EXPECT_TRUE(Inside(edge, inner[i])) << i;
            const double depth = DistanceToLoop(edge, inner[i]);
            EXPECT_GE(depth, kRelicRimInset - 2.0) << i;
            if (depth < kRelicRimInset + 2.0)
                ++onRim;
        }
        EXPECT_GT(straight, outline.mCount / 2);
        EXPECT_GT(onRim, outline.mCount * 2 / 3);
    }
}

// The relic picture at an art height: its pixels are design units scaled,
// with the outline's origin at the picture's centre.
TEST(RelicOutlines, RelicPictureLiesWithinItsEdgeAndFillsIt)
{
    constexpr int kHeight = 600;
    const double scale = kHeight / 1200.0;
    for (int relic = 0; relic < kRelicCount; ++relic) {
        SCOPED_TRACE(relic);
        const RelicOutline& outline = GetRelicOutline(relic);
        const std::vector<P> edge = Points(outline.mOutline, outline.mCount);
        const std::vector<P> inner = Points(outline.mInner, outline.mCount);
        const Tools::ArtCanvas picture = Tools::RenderQuestRelicObject(relic, kHeight);
        const Tools::RelicLayout& layout = Tools::QuestRelicLayout(relic);
        ASSERT_EQ(picture.Width(), Tools::ArtPixels(layout.width, kHeight));
        for (const P& p : edge) {
            EXPECT_LT(std::abs(p.x), layout.width / 2) << "the edge leaves the picture";
            EXPECT_LT(std::abs(p.y), layout.height / 2) << "the edge leaves the picture";
        }
        int strays = 0;
        int holes = 0;
        for (int y = 0; y < picture.Height(); y += 2) {
            for (int x = 0; x < picture.Width(); x += 2) {
                const P at{(x + 0.5) / scale - layout.width / 2, (y + 0.5) / scale - layout.height / 2};
                const int alpha = picture.Alpha(x, y);
                // A pixel's own size of slack for the edge's antialiasing.
                if (alpha > 8 && !Inside(edge, at) && DistanceToLoop(edge, at) > 2.5 / scale)
                    ++strays;
                if (Inside(inner, at) && alpha < 250)
                    ++holes;
            }
        }
        EXPECT_EQ(strays, 0) << "pixels drawn outside the outline";
        EXPECT_EQ(holes, 0) << "the relic does not fill its outline";
    }
}

} // namespace
} // namespace Gliv
