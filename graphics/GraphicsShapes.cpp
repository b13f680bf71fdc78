/*
 * Draws lines, rectangles and polygons with the current colour, draw mode, translation and clip.
 * Lines and rectangles are cut to the clip first and then handed to the render device. Polygons go
 * to the device whole if allowed and supported; otherwise a scan-line fill keeps a list of active
 * edges, pairs them from left to right and collects spans for a single device call. The
 * anti-aliased fill also builds a coverage map beside the spans, softening their ends.
 */
#include "graphics/Graphics.h"
#include "graphics/GraphicsMath.h"
#include "graphics/RenderDevice.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <vector>

namespace Gliv {

using GraphicsMath::ClampToInt;
using GraphicsMath::TruncateToInt;

namespace {

// Spans past this many in one fill are dropped.
constexpr std::size_t kMaxSpans = 8192;
// Spare pixels on each side of the coverage map. The same number feeds the rounding of its size in
// FillPolygon, so changing it affects both.
constexpr int kCoverageMargin = 5;

// One polygon edge crossing the current scan line. The fill sorts these by mX and moves each one
// on by mDxDy after every line.
struct ActiveEdge {
    // At the centre of the current scan line, translation included.
    double mX;
    // The change in x for one line down. A magnitude above 1 marks a shallow edge that crosses
    // several pixels per line, which CoverSpan treats separately.
    double mDxDy;
    // The index of the first of the edge's two polygon points.
    int mId;
    // The edge is y = x / dxdy + intercept in span coordinates.
    double mIntercept;
};

// The coverage map of an anti-aliased fill: one byte per pixel of the
// polygon's bounding box and its margin.
class CoverageMap {
public:
    // Negative sizes count as 0, which gives an empty map in which every Add and Set is ignored.
    CoverageMap(int left, int top, int width, int height)
        : mLeft(left), mTop(top), mWidth(width), mHeight(height),
          mBytes(static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0)), 0)
    {
    }

    // Adds with saturation at 255.
    void Add(int x, int y, int amount)
    {
        // The sum is formed as an int, so it can pass 255 before being capped: 200 plus 100 stores
        // 255 and does not wrap to 44.
        if (std::uint8_t* at = At(x, y))
            *at = static_cast<std::uint8_t>(std::min(*at + amount, 255));
    }
    void Set(int x, int y)
    {
        if (std::uint8_t* at = At(x, y))
            *at = 255;
    }

    int mLeft;
    int mTop;
    int mWidth;
    int mHeight;
    std::vector<std::uint8_t> mBytes;

private:
    // Returns null outside the map, which lets Add and Set drop such pixels without tests in their
    // callers. Offsets are computed in 64 bits so the subtraction cannot overflow.
    std::uint8_t* At(int x, int y)
    {
        const long long column = static_cast<long long>(x) - mLeft;
        const long long row = static_cast<long long>(y) - mTop;
        if (column < 0 || column >= mWidth || row < 0 || row >= mHeight)
            return nullptr;
        return &mBytes[static_cast<std::size_t>(row * mWidth + column)];
    }
};

// Positions far outside any image are pinned before they become integers;
// NaN reads as 0.
long long ToPixel(double value)
{
    constexpr double kFar = 1.0e15;
    // Only NaN differs from itself, so the comparison filters it out. The clamp must precede the
    // cast, which is undefined for values a long long cannot hold.
    return value == value ? static_cast<long long>(std::clamp(value, -kFar, kFar)) : 0;
}

// A distance of a pixel or more is full coverage.
int CoverageFraction(double distance)
{
    // Half a pixel gives 127.5, cut to 127. The test before the cast keeps large distances from
    // exceeding what an int can hold.
    const double coverage = std::fabs(distance) * 255.0;
    return coverage < 255.0 ? static_cast<int>(coverage) : 255;
}

// The coverage of the two ends of one span of an anti-aliased fill; between
// the ends every pixel is fully covered.
void CoverSpan(CoverageMap& map, int y, int left, int right, int coverLeft, int coverRight, const ActiveEdge& leftEdge,
               const ActiveEdge& rightEdge)
{
    // A single pixel is bounded by both edges, so their coverages are multiplied: 128 and 128 give
    // 64. The shift divides by 256, so two full ends give 254.
    if (left == right) {
        map.Add(left, y, (coverLeft * coverRight) >> 8);
        return;
    }
    // Measures the vertical distance from the edge's height at column x to the centre of line y.
    // Call it only for shallow edges, as a vertical one would divide by zero.
    auto shallowCoverage = [y](int x, const ActiveEdge& edge) {
        return CoverageFraction(x / edge.mDxDy + edge.mIntercept - y - 0.5);
    };
    int afterLeft = left;
    if (std::fabs(leftEdge.mDxDy) > 1) {
        // Walks about as many pixels as the edge crosses on one line: a slope of 2.5 runs with
        // budgets 2.5, 1.5 and 0.5, so three pixels get partial coverage.
        for (double budget = std::fabs(leftEdge.mDxDy); afterLeft <= right && budget > 0; ++afterLeft, budget -= 1)
            map.Add(afterLeft, y, shallowCoverage(afterLeft, leftEdge));
    } else {
        map.Add(left, y, coverLeft);
        afterLeft = left + 1;
    }
    int beforeRight = right;
    if (std::fabs(rightEdge.mDxDy) > 1) {
        // The walk from the right stops at afterLeft, so it does not add to pixels the left end
        // has already handled.
        for (double budget = std::fabs(rightEdge.mDxDy); beforeRight >= afterLeft && budget > 0;
             --beforeRight, budget -= 1)
            map.Add(beforeRight, y, shallowCoverage(beforeRight, rightEdge));
    } else {
        map.Add(right, y, coverRight);
        beforeRight = right - 1;
    }
    // The loop is empty when the two ends meet. Set overwrites earlier coverage, as an inner pixel
    // is full whatever was there before.
    for (int x = afterLeft; x <= beforeRight; ++x)
        map.Set(x, y);
}

} // namespace

// --- Lines -------------------------------------------------------------------

namespace {

// Clips the segment to lo <= a < hi along one axis, a being that axis and b the
// other; the end with the smaller a comes first afterwards.
bool ClipLineAxis(double& a1, double& b1, double& a2, double& b2, double lo, double hi)
{
    if (a1 > a2) {
        std::swap(a1, a2);
        std::swap(b1, b2);
    }
    if (a1 < lo) {
        if (a2 < lo)
            return false;
        // Slides the end along the line to lo. From (-10, 0) to (10, 20) with lo = 0, b1 becomes 0
        // + 10 * 20 / 20 = 10. The divisor is positive, since a1 is below lo and a2 is not.
        b1 += (lo - a1) * (b2 - b1) / (a2 - a1);
        a1 = lo;
    }
    if (a2 >= hi) {
        if (a1 >= hi)
            return false;
        // hi is exclusive, so the end moves to hi - 1, the last position inside. b2 must be worked
        // out before a2 is overwritten, because the formula uses the old end.
        b2 += (hi - 1 - a2) * (b2 - b1) / (a2 - a1);
        a2 = hi - 1;
    }
    return true;
}

} // namespace

// Clips along x, then along y with the coordinates exchanged, the second pass working on the
// already shortened line. Both the values and the order of the ends may change, and after a false
// result they may be partly altered and should not be drawn.
bool Graphics::ClipLine(double& x1, double& y1, double& x2, double& y2)
{
    const double cx = mClipRect.mX;
    const double cy = mClipRect.mY;
    return ClipLineAxis(x1, y1, x2, y2, cx, cx + mClipRect.mWidth) &&
           ClipLineAxis(y1, x1, y2, x2, cy, cy + mClipRect.mHeight);
}

// The translation keeps its fraction here, unlike in the rectangle calls. A line wholly outside
// the clip never reaches the device.
void Graphics::DrawLine(int x1, int y1, int x2, int y2)
{
    double ax = static_cast<float>(x1) + mTransX;
    double ay = static_cast<float>(y1) + mTransY;
    double bx = static_cast<float>(x2) + mTransX;
    double by = static_cast<float>(y2) + mTransY;
    if (!ClipLine(ax, ay, bx, by))
        return;
    mRenderDevice->SetCurrentContext(mRenderContext);
    mRenderDevice->DrawLine(ax, ay, bx, by, mEffectiveColor, mDrawMode, false);
}

void Graphics::DrawLineAA(int x1, int y1, int x2, int y2)
{
    double ax = static_cast<float>(x1) + mTransX;
    double ay = static_cast<float>(y1) + mTransY;
    double bx = static_cast<float>(x2) + mTransX;
    double by = static_cast<float>(y2) + mTransY;
    if (!ClipLine(ax, ay, bx, by))
        return;
    mRenderDevice->SetCurrentContext(mRenderContext);
    mRenderDevice->DrawLine(ax, ay, bx, by, mEffectiveColor, mDrawMode, true);
}

// --- Rectangles --------------------------------------------------------------

void Graphics::FillRect(int x, int y, int width, int height)
{
    if (mEffectiveColor.mAlpha == 0)
        return;
    const TRect<int> rect = ClipToClipRect(x, y, width, height);
    mRenderDevice->SetCurrentContext(mRenderContext);
    mRenderDevice->FillRect(rect, mEffectiveColor, mDrawMode);
}

void Graphics::FillRect(const TRect<int>& rect)
{
    FillRect(rect.mX, rect.mY, rect.mWidth, rect.mHeight);
}

// Outlines a box covering width + 1 by height + 1 pixels: a width of 10 touches columns x to x +
// 10. A box inside the clip is one device call; any other becomes four thin fills, clipped one by
// one, so that a side outside the clip is not redrawn along its border.
void Graphics::DrawRect(int x, int y, int width, int height)
{
    if (mEffectiveColor.mAlpha == 0)
        return;
    const long long boxX = static_cast<long long>(x) + TruncateToInt(mTransX);
    const long long boxY = static_cast<long long>(y) + TruncateToInt(mTransY);
    const long long boxW = static_cast<long long>(width) + 1;
    const long long boxH = static_cast<long long>(height) + 1;
    const TRect<int> cut = ClipToClipRect(x, y, ClampToInt(boxW), ClampToInt(boxH));
    if (cut.mX == boxX && cut.mY == boxY && cut.mWidth == boxW && cut.mHeight == boxH) {
        mRenderDevice->SetCurrentContext(mRenderContext);
        mRenderDevice->DrawRect(TRect<int>(cut.mX, cut.mY, width, height), mEffectiveColor, mDrawMode);
        return;
    }
    FillRect(x, y, ClampToInt(boxW), 1);
    FillRect(x, ClampToInt(static_cast<long long>(y) + height), ClampToInt(boxW), 1);
    // The sides start one row down and are height - 1 long. For a height of 5 they fill rows y + 1
    // to y + 4, leaving the corners to the horizontal lines so a translucent colour is not blended
    // there twice.
    FillRect(x, ClampToInt(static_cast<long long>(y) + 1), 1, ClampToInt(static_cast<long long>(height) - 1));
    FillRect(ClampToInt(static_cast<long long>(x) + width), ClampToInt(static_cast<long long>(y) + 1), 1,
             ClampToInt(static_cast<long long>(height) - 1));
}

void Graphics::DrawRect(const TRect<int>& rect)
{
    DrawRect(rect.mX, rect.mY, rect.mWidth, rect.mHeight);
}

// Takes no account of the current colour, so it runs even when the alpha is 0, where FillRect
// would return.
void Graphics::ClearRect(int x, int y, int width, int height)
{
    const TRect<int> rect = ClipToClipRect(x, y, width, height);
    mRenderDevice->SetCurrentContext(mRenderContext);
    mRenderDevice->ClearRect(rect);
}

void Graphics::ClearRect(const TRect<int>& rect)
{
    ClearRect(rect.mX, rect.mY, rect.mWidth, rect.mHeight);
}

// --- Polygons ----------------------------------------------------------------

void Graphics::PolyFill(const TPoint<int>* points, int count, bool allowDevice)
{
    FillPolygon(points, count, allowDevice, false);
}

void Graphics::PolyFillAA(const TPoint<int>* points, int count, bool allowDevice)
{
    FillPolygon(points, count, allowDevice, true);
}

// Fills by scan lines under the even-odd rule unless the device takes the whole polygon. The
// device gets the translation truncated to whole pixels, while the software path keeps its
// fraction. The outline closes itself from the last point to the first.
void Graphics::FillPolygon(const TPoint<int>* points, int count, bool allowDevice, bool antiAlias)
{
    mRenderDevice->SetCurrentContext(mRenderContext);
    if (allowDevice && mRenderDevice->CanFillPoly()) {
        mRenderDevice->FillPoly(points, count, &mClipRect, mEffectiveColor, mDrawMode, TruncateToInt(mTransX),
                                TruncateToInt(mTransY));
        return;
    }
    if (count < 1 || !points)
        return;
    const double transX = mTransX;
    const double transY = mTransY;
    const long long clipLeft = mClipRect.mX;
    const long long clipRight = static_cast<long long>(mClipRect.mX) + mClipRect.mWidth - 1;
    const long long clipTop = mClipRect.mY;
    const long long clipBottom = static_cast<long long>(mClipRect.mY) + mClipRect.mHeight - 1;

    // Sorts indexes instead of points, because finding a point's neighbours below needs the
    // original order.
    std::vector<int> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [points](int a, int b) { return points[a].mY < points[b].mY; });
    std::vector<ActiveEdge> edges;
    edges.reserve(static_cast<std::size_t>(count));
    std::vector<RenderDevice::Span> spans;

    const double lowest = points[order.front()].mY;
    const double highest = points[order.back()].mY;
    // Only lines whose centre lies within the polygon's height are visited. Points from y = 3 to y
    // = 7 without translation give ceil(2.5) = 3 to floor(6.5) = 6.
    const long long firstLine = std::max(ToPixel(std::ceil(lowest - 0.5 + transY)), clipTop);
    const long long lastLine = std::min(ToPixel(std::floor(highest - 0.5 + transY)), clipBottom);

    std::unique_ptr<CoverageMap> coverage;
    if (antiAlias) {
        double minX = points[0].mX;
        double maxX = minX;
        for (int i = 1; i < count; ++i) {
            minX = std::min<double>(minX, points[i].mX);
            maxX = std::max<double>(maxX, points[i].mX);
        }
        // Spans never leave the clip, so the map need not reach further.
        const long long left = std::max(ToPixel(std::floor(minX + transX)), clipLeft) - kCoverageMargin;
        const long long top = std::max(ToPixel(std::floor(lowest + transY)), clipTop) - kCoverageMargin;
        const long long right = std::min(ToPixel(std::ceil(maxX + transX)), clipRight) + kCoverageMargin;
        const long long bottom = std::min(ToPixel(std::ceil(highest + transY)), clipBottom) + kCoverageMargin;
        // Sizes are rounded down to a multiple of 4 after the margin is added. For left = 5 and
        // right = 25 that is 25 cut to 24; since at most 3 is lost from the added 5, the map
        // always includes the column at right.
        coverage = std::make_unique<CoverageMap>(ClampToInt(left), ClampToInt(top),
                                                 ClampToInt((right - left + kCoverageMargin) & ~3LL),
                                                 ClampToInt((bottom - top + kCoverageMargin) & ~3LL));
    }

    std::size_t nextPoint = 0;
    for (long long y = firstLine; y <= lastLine; ++y) {
        const double centre = y + 0.5;
        // Takes in each point once, on the first line whose centre has reached it. If the clip
        // hides the upper lines, the first pass handles all the points above it together.
        for (; nextPoint < order.size() && points[order[nextPoint]].mY + transY <= centre; ++nextPoint) {
            const int index = order[nextPoint];
            const int neighbours[2] = {index == 0 ? count - 1 : index - 1, index + 1 == count ? 0 : index + 1};
            // An edge is named after its first point, so both of its ends work out the same id and
            // the lower end can remove what the upper end added.
            const int ids[2] = {neighbours[0], index};
            for (int side = 0; side < 2; ++side) {
                const TPoint<int>& other = points[neighbours[side]];
                const int id = ids[side];
                // The neighbour was already reached by the previous line's centre, so this point
                // ends the edge. An edge that was never added simply finds nothing to erase.
                if (y - 0.5 >= other.mY + transY) {
                    edges.erase(std::remove_if(edges.begin(), edges.end(),
                                               [id](const ActiveEdge& e) { return e.mId == id; }),
                                edges.end());
                } else if (other.mY + transY > centre) {
                    // This point is at or above the centre and the neighbour below it, so the
                    // height difference is not zero. Edges falling between two centres, horizontal
                    // ones included, are never added.
                    const TPoint<int>& top = points[index];
                    const double dxdy =
                        (static_cast<double>(other.mX) - top.mX) / (static_cast<double>(other.mY) - top.mY);
                    const double topX = top.mX + transX;
                    const double topY = top.mY + transY;
                    // A vertical edge gets a dummy 0, which is not read because CoverSpan uses the
                    // intercept only for slopes above 1.
                    const double intercept = dxdy != 0 ? topY - topX / dxdy : 0.0;
                    edges.push_back({(centre - top.mY - transY) * dxdy + topX, dxdy, id, intercept});
                }
            }
        }
        // The order is rebuilt on every line because edges may cross, and the pairing below relies
        // on it.
        std::sort(edges.begin(), edges.end(), [](const ActiveEdge& a, const ActiveEdge& b) { return a.mX < b.mX; });

        for (std::size_t e = 0; e + 1 < edges.size(); e += 2) {
            const ActiveEdge& leftEdge = edges[e];
            const ActiveEdge& rightEdge = edges[e + 1];
            // Keeps the pixels whose centres lie between the edges: from 3.2 to 7.8 that is
            // ceil(2.7) = 3 to floor(7.3) = 7. An end cut by the clip keeps coverage 255, as the
            // true edge lies outside.
            long long left = ToPixel(std::ceil(leftEdge.mX - 0.5));
            long long right = ToPixel(std::floor(rightEdge.mX - 0.5));
            int coverLeft = 255;
            int coverRight = 255;
            if (left < clipLeft)
                left = clipLeft;
            else
                coverLeft = CoverageFraction(leftEdge.mX - 0.5 - left);
            if (right > clipRight)
                right = clipRight;
            else
                coverRight = CoverageFraction(rightEdge.mX - 0.5 - right);
            if (right >= left && spans.size() < kMaxSpans) {
                spans.push_back({static_cast<std::int32_t>(y), static_cast<std::int32_t>(left),
                                 static_cast<std::int32_t>(right - left + 1)});
                if (coverage)
                    CoverSpan(*coverage, static_cast<int>(y), static_cast<int>(left), static_cast<int>(right),
                              coverLeft, coverRight, leftEdge, rightEdge);
            }
        }
        // An edge left without a partner fills nothing, but keeps its place.
        for (ActiveEdge& edge : edges)
            edge.mX += edge.mDxDy;
    }

    // The span array and coverage map belong to this call and are freed on return. A fill that
    // produced no spans still reaches the device, with a count of 0.
    const int spanCount = static_cast<int>(spans.size());
    if (coverage)
        mRenderDevice->FillScanLinesWithCoverage(spans.data(), spanCount, mEffectiveColor, mDrawMode,
                                                 coverage->mBytes.data(), coverage->mLeft, coverage->mTop,
                                                 coverage->mWidth, coverage->mHeight);
    else
        mRenderDevice->FillScanLines(spans.data(), spanCount, mEffectiveColor, mDrawMode);
}

} // namespace Gliv
