/*
 * Covers the visible part of each cel of an image with triangles, so that less empty area need be
 * drawn. GenerateLevel marks the grid cells that visible pixels touch, and SpanSet::Build turns
 * the marked rows into spans linked downwards into groups. GeneratePointGroups then traces a left
 * and a right chain of points around each group and thins them out, and TriangulatePointGroups
 * sweeps both chains from top to bottom. Build must run first, as the other two read its rows and
 * group count. Finally the triangles are moved from cel to image coordinates.
 */
#include "graphics/TriRepGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Gliv {

using Tri = MemoryImage::TriRep::Tri;
using Span = TriRepGenerator::SpanRow::Span;
using Point = TriRepGenerator::PointGroup::Point;
using SpanRow = TriRepGenerator::SpanRow;

namespace {

constexpr float kMaxCoveragePercent = 85.0f;

// The outline's extent on the grid line y. Columns x1 and x2 are both inside, so the right edge
// lies at x2 + 1.
struct Bar {
    int x1;
    int x2;
    int y;
};

struct BarGroup {
    std::vector<Bar> bars;
    const Span* last = nullptr;
};

namespace Local {

// Rows first, then columns; equal points keep their order.
bool PointCompare(const Point& a, const Point& b)
{
    return a.mY != b.mY ? a.mY < b.mY : a.mX < b.mX;
}

} // namespace Local

// Twice the signed area of the triangle, positive when a, b, c run clockwise with rows counted
// downwards: (0,0), (1,0), (0,1) gives 1. The products are formed in 64 bits so that large
// coordinates don't overflow them.
long long Cross(const Point& a, const Point& b, const Point& c)
{
    return static_cast<long long>(b.mX - a.mX) * (c.mY - a.mY) - static_cast<long long>(c.mX - a.mX) * (b.mY - a.mY);
}

// Whether some span of the row reaches into the columns lo..hi.
bool RowHasSpan(const std::vector<SpanRow>& rows, int row, int lo, int hi)
{
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return false;
    for (const Span& span : rows[static_cast<std::size_t>(row)].mSpans) {
        if (span.mX2 >= lo && span.mX1 <= hi)
            return true;
    }
    return false;
}

// q, p and r follow each other along a chain. Vertical runs are settled first, because the slopes
// below would divide by zero. For (0,0), (1,2), (2,4) both slopes are 2, so the middle point can
// go.
bool Collinear(const Point& q, const Point& p, const Point& r)
{
    if (p.mX == r.mX)
        return q.mX == p.mX;
    if (q.mX == p.mX)
        return false;
    const float next = static_cast<float>(r.mY - p.mY) / static_cast<float>(r.mX - p.mX);
    const float previous = static_cast<float>(p.mY - q.mY) / static_cast<float>(p.mX - q.mX);
    return std::fabs(next - previous) < 0.000001f;
}

// A 45-degree step next to a vertical edge of at most 4 cells, on the outer
// side of the chain: cutting it only enlarges the outline.
bool IsCuttableStep(const Point& l, const Point& m, const Point& n, bool left)
{
    const int dx1 = m.mX - l.mX;
    const int dy1 = m.mY - l.mY;
    const int dx2 = n.mX - m.mX;
    const int dy2 = n.mY - m.mY;
    // For example (2,0), (3,1), (3,4) on the left chain: one cell right and one down, then three
    // straight down. Joining the outer two points passes x = 2.25 at row 1, left of the removed
    // point, so no covered cell is lost. The right chain mirrors the signs.
    if (left)
        return (dx1 > 0 && dy1 == dx1 && dx2 == 0 && dy2 <= 4) || (dx1 == 0 && dy1 <= 4 && dx2 < 0 && dy2 == -dx2);
    return (dx1 < 0 && dy1 == -dx1 && dx2 == 0 && dy2 <= 4) || (dx1 == 0 && dy1 <= 4 && dx2 > 0 && dy2 == dx2);
}

bool RemoveCollinear(TriRepGenerator::PointGroup& group, int head)
{
    using PG = TriRepGenerator::PointGroup;
    std::vector<Point>& pts = group.mPoints;
    bool removed = false;
    for (int p = pts[static_cast<std::size_t>(head)].mNext; p != head;) {
        const Point& point = pts[static_cast<std::size_t>(p)];
        const int next = point.mNext;
        const int q = point.mPrevious;
        // The first and last points of a chain are kept, since they fix the top and bottom edges.
        // Step corners stay too, because the triangulation still needs them. next was read
        // beforehand and remains valid, as removal only relinks.
        if (point.mType == PG::Point_Plain && q != head && next != head &&
            Collinear(pts[static_cast<std::size_t>(q)], point, pts[static_cast<std::size_t>(next)])) {
            group.Remove(p);
            removed = true;
        }
        p = next;
    }
    return removed;
}

bool RemoveSteps(TriRepGenerator::PointGroup& group, int head)
{
    using PG = TriRepGenerator::PointGroup;
    std::vector<Point>& pts = group.mPoints;
    const bool left = head == PG::kLeftHead;
    for (int m = pts[static_cast<std::size_t>(head)].mNext; m != head; m = pts[static_cast<std::size_t>(m)].mNext) {
        Point& mid = pts[static_cast<std::size_t>(m)];
        const Point& l = pts[static_cast<std::size_t>(mid.mPrevious)];
        const Point& n = pts[static_cast<std::size_t>(mid.mNext)];
        // Marking a point makes it no longer plain, so the following point fails this test. Two
        // neighbours are thus not cut in one pass, and each decision rests on points that remain.
        // The heads are not plain either, which protects both ends of the chain.
        if (l.mType == PG::Point_Plain && mid.mType == PG::Point_Plain && n.mType == PG::Point_Plain &&
            IsCuttableStep(l, mid, n, left))
            mid.mType = PG::Point_DueForRemoval;
    }
    bool removed = false;
    for (int p = pts[static_cast<std::size_t>(head)].mNext; p != head;) {
        const int next = pts[static_cast<std::size_t>(p)].mNext;
        if (pts[static_cast<std::size_t>(p)].mType == PG::Point_DueForRemoval) {
            group.Remove(p);
            removed = true;
        }
        p = next;
    }
    return removed;
}

// Grid cell of each pixel column (or row) of a cel, by the running float sum
// of the scale. Clamped: for very large cels the sum can round up onto the
// grid's far edge.
struct CellMap {
    std::vector<int> cell;
    std::vector<int> before;
    std::vector<int> after;

    // before and after take their length from cell, so cell must stay declared ahead of them.
    CellMap(int pixels, int gridSize)
        : cell(static_cast<std::size_t>(std::max(pixels, 0))), before(cell.size()), after(cell.size())
    {
        if (pixels <= 0)
            return;
        const float scale = static_cast<float>(gridSize) / static_cast<float>(pixels);
        auto toCell = [gridSize](float position) { return std::clamp(static_cast<int>(position), 0, gridSize - 1); };
        std::vector<float> sum(static_cast<std::size_t>(pixels));
        float position = 0.0f;
        for (int i = 0; i < pixels; ++i) {
            sum[static_cast<std::size_t>(i)] = position;
            position += scale;
        }
        for (int i = 0; i < pixels; ++i) {
            const std::size_t k = static_cast<std::size_t>(i);
            cell[k] = toCell(sum[k]);
            // The cell of the neighbouring pixel, or -1 at the cel's edge. With 16 pixels on 4
            // cells the scale is 0.25: pixel 4 sits at 1.0 in cell 1, its predecessor at 0.75 in
            // cell 0 and its successor at 1.25 in cell 1 again.
            before[k] = i > 0 ? toCell(sum[k] - scale) : -1;
            after[k] = i + 1 < pixels ? toCell(sum[k + 1]) : -1;
        }
    }
};

bool IsVisible(std::uint32_t pixel, bool additive)
{
    // The faintest alpha counts as visible. In additive drawing black adds nothing, so 0xFF000000
    // is visible normally but not there.
    if ((pixel >> 24) == 0)
        return false;
    return !additive || (pixel & 0xFFFFFF) != 0;
}

} // namespace

// --- PointGroup -------------------------------------------------------------

TriRepGenerator::PointGroup::PointGroup()
{
    // The heads are sentinels of two circular lists, linked to themselves while empty, so Append
    // and Remove need no special case. They must be pushed in this order, as kLeftHead and
    // kRightHead are used as indices into mPoints.
    mPoints.push_back(Point{0, 0, Point_Head, kLeftHead, kLeftHead, kLeftHead});
    mPoints.push_back(Point{0, 0, Point_Head, kRightHead, kRightHead, kRightHead});
}

int TriRepGenerator::PointGroup::Append(int head, int x, int y, int type)
{
    const int index = static_cast<int>(mPoints.size());
    // The head's predecessor is the tail of the chain. Links are indices rather than pointers
    // because push_back may move the points.
    const int last = mPoints[static_cast<std::size_t>(head)].mPrevious;
    mPoints.push_back(Point{x, y, type, head, last, head});
    mPoints[static_cast<std::size_t>(last)].mNext = index;
    mPoints[static_cast<std::size_t>(head)].mPrevious = index;
    return index;
}

void TriRepGenerator::PointGroup::Remove(int index)
{
    // The point is unlinked but keeps its slot, so the indices of the other points stay valid. A
    // head must not be passed, or its chain could no longer be walked.
    Point& point = mPoints[static_cast<std::size_t>(index)];
    mPoints[static_cast<std::size_t>(point.mPrevious)].mNext = point.mNext;
    mPoints[static_cast<std::size_t>(point.mNext)].mPrevious = point.mPrevious;
    point.mType = Point_Removed;
}

std::vector<int> TriRepGenerator::PointGroup::GetChain(int head) const
{
    std::vector<int> chain;
    const auto at = [this](int index) -> const Point& { return mPoints[static_cast<std::size_t>(index)]; };
    for (int p = at(head).mNext; p != head; p = at(p).mNext)
        chain.push_back(p);
    return chain;
}

// --- SpanSet ----------------------------------------------------------------

void TriRepGenerator::SpanSet::Build(const std::uint8_t* grid, int gridWidth, int gridHeight)
{
    mRows.assign(static_cast<std::size_t>(std::max(gridHeight, 0)), SpanRow());
    mNumGroups = 0;
    for (int row = 0; row < gridHeight; ++row) {
        const std::uint8_t* cells = grid + static_cast<std::size_t>(row) * static_cast<std::size_t>(gridWidth);
        int start = -1;
        // The extra step at gridWidth counts as an empty cell and closes a span that touches the
        // right edge. The cells 0 1 1 0 1 give the spans 1..2 and 4..4.
        for (int x = 0; x <= gridWidth; ++x) {
            const bool set = x < gridWidth && cells[x] != 0;
            if (set && start < 0) {
                start = x;
            } else if (!set && start >= 0) {
                mRows[static_cast<std::size_t>(row)].mSpans.push_back(Span{start, x - 1, row, row});
                start = -1;
            }
        }
    }

    for (std::size_t row = 0; row < mRows.size(); ++row) {
        for (Span& span : mRows[row].mSpans) {
            if (row > 0) {
                for (Span& above : mRows[row - 1].mSpans) {
                    // A span hands its group on to one span below at most. If row 0 holds 0..9 and
                    // row 1 holds 0..2 and 7..9, the first inherits group 0 and the second starts
                    // group 1. Each group therefore has no more than one span per row and no row
                    // missing in between, which is what lets two chains describe its outline.
                    if (above.mUnmatched && span.mX2 >= above.mX1 && span.mX1 <= above.mX2) {
                        span.mGroup = above.mGroup;
                        above.mUnmatched = false;
                        break;
                    }
                }
            }
            if (span.mGroup < 0)
                span.mGroup = mNumGroups++;
        }
    }
}

void TriRepGenerator::SpanSet::GeneratePointGroups(std::vector<PointGroup>& groups) const
{
    std::vector<BarGroup> barGroups(static_cast<std::size_t>(mNumGroups));
    for (const SpanRow& row : mRows) {
        for (const Span& span : row.mSpans) {
            BarGroup& group = barGroups[static_cast<std::size_t>(span.mGroup)];
            if (group.last)
                group.bars.push_back(
                    Bar{std::min(group.last->mX1, span.mX1), std::max(group.last->mX2, span.mX2), span.mFirstRow});
            else
                group.bars.push_back(Bar{span.mX1, span.mX2, span.mFirstRow});
            group.last = &span;
        }
    }

    groups.assign(static_cast<std::size_t>(mNumGroups), PointGroup());
    for (std::size_t g = 0; g < barGroups.size(); ++g) {
        BarGroup& bars = barGroups[g];
        if (bars.last)
            bars.bars.push_back(Bar{bars.last->mX1, bars.last->mX2, bars.last->mLastRow + 1});
        if (bars.bars.empty())
            continue;

        PointGroup& outline = groups[g];
        const int left = PointGroup::kLeftHead;
        const int right = PointGroup::kRightHead;
        outline.Append(left, bars.bars[0].x1, bars.bars[0].y, PointGroup::Point_Plain);
        outline.Append(right, bars.bars[0].x2 + 1, bars.bars[0].y, PointGroup::Point_Plain);
        for (std::size_t i = 1; i < bars.bars.size(); ++i) {
            const Bar& a = bars.bars[i - 1];
            const Bar& b = bars.bars[i];

            // A slanted edge from bar a to bar b sweeps over columns of row a.y that lie outside
            // this group's own span. Where another group's span occupies them the two outlines
            // would overlap, so a corner is put in: when the outline widens it first goes straight
            // down and then out, and when it narrows it first goes in and then down.
            const int o = a.x1;
            const int n = b.x1;
            if (n < o && RowHasSpan(mRows, a.y, n, o - 1))
                outline.Append(left, o, b.y, PointGroup::Point_StepVertical);
            if (n > o && RowHasSpan(mRows, a.y, o, n - 1))
                outline.Append(left, n, a.y, PointGroup::Point_StepHorizontal);
            outline.Append(left, n, b.y, PointGroup::Point_Plain);

            // The same on the right, with 1 added because x2 is the last column inside.
            const int w = a.x2;
            const int u = b.x2;
            if (u > w && RowHasSpan(mRows, a.y, w + 1, u))
                outline.Append(right, w + 1, b.y, PointGroup::Point_StepVertical);
            if (u < w && RowHasSpan(mRows, a.y, u + 1, w))
                outline.Append(right, u + 1, a.y, PointGroup::Point_StepHorizontal);
            outline.Append(right, u + 1, b.y, PointGroup::Point_Plain);
        }

        // Dropping one point can line up its neighbours or form a new step, so the passes repeat
        // until none finds anything. Each further round has removed at least one point, so the
        // loop ends. The |= operator still calls every function, even once removed is true.
        bool removed = true;
        while (removed) {
            removed = RemoveCollinear(outline, left);
            removed |= RemoveCollinear(outline, right);
            removed |= RemoveSteps(outline, left);
            removed |= RemoveSteps(outline, right);
        }
    }
}

void TriRepGenerator::SpanSet::TriangulatePointGroups(std::vector<PointGroup>& groups, std::vector<Tri>& tris) const
{
    const float scale = static_cast<float>(mRows.size());
    auto emit = [&](const Point& a, const Point& b, const Point& c) {
        tris.push_back(Tri{static_cast<float>(a.mX) / scale, static_cast<float>(a.mY) / scale,
                           static_cast<float>(b.mX) / scale, static_cast<float>(b.mY) / scale,
                           static_cast<float>(c.mX) / scale, static_cast<float>(c.mY) / scale});
    };

    for (PointGroup& group : groups) {
        std::vector<Point>& pts = group.mPoints;
        auto at = [&pts](int index) -> Point& { return pts[static_cast<std::size_t>(index)]; };

        // Step corners first: each cuts off the triangle it stands for.
        for (const int head : {PointGroup::kLeftHead, PointGroup::kRightHead}) {
            for (int f = at(head).mNext; f != head; f = at(f).mNext) {
                Point& corner = at(f);
                if (corner.mType == PointGroup::Point_StepVertical) {
                    // The triangle is made of the corner and the two points after it, and the
                    // middle one then leaves the chain. With the corner (5,2) and then (3,2) and
                    // (3,3), Cross is -2, so the last two are swapped to keep the winding, and the
                    // chain runs from (5,2) straight to (3,3).
                    const int b = corner.mNext;
                    const int c = at(b).mNext;
                    if (b != head && c != head) {
                        if (Cross(corner, at(b), at(c)) >= 0)
                            emit(corner, at(b), at(c));
                        else
                            emit(corner, at(c), at(b));
                        group.Remove(b);
                    }
                    corner.mType = PointGroup::Point_Plain;
                } else if (corner.mType == PointGroup::Point_StepHorizontal) {
                    // Here the triangle lies above, made of the corner and the two points before
                    // it. If the chain has no second point before it, nothing is cut and the
                    // corner just becomes plain.
                    const int b = corner.mPrevious;
                    const int a = at(b).mPrevious;
                    if (b != head && a != head) {
                        if (Cross(at(a), at(b), corner) >= 0)
                            emit(at(a), at(b), corner);
                        else
                            emit(at(a), corner, at(b));
                        group.Remove(b);
                    }
                    corner.mType = PointGroup::Point_Plain;
                }
            }
        }

        std::vector<int> order = group.GetChain(PointGroup::kLeftHead);
        const std::vector<int> rightChain = group.GetChain(PointGroup::kRightHead);
        order.insert(order.end(), rightChain.begin(), rightChain.end());
        if (order.size() <= 2)
            continue;
        // The sweep needs both chains merged from top to bottom. It starts with two points on the
        // stack, so fewer than three points give no triangle.
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return Local::PointCompare(at(a), at(b)); });

        auto adjacent = [&](int p, int q) { return at(p).mNext == q || at(p).mPrevious == q; };
        std::vector<int> stack = {order[0], order[1]};
        for (std::size_t i = 2; i < order.size(); ++i) {
            const int p = order[i];
            const bool toBottom = adjacent(p, stack.front());
            const bool toTop = adjacent(p, stack.back());
            // The point lies on the chain opposite the waiting points, so it sees them all and a
            // fan uses them up. For the cell (0,0), (1,0), (0,1), (1,1) the third point gives one
            // triangle with the first two; the stack then holds (1,0) and (0,1), and the fourth
            // point gives the second.
            if (toBottom && !toTop) {
                for (std::size_t k = 0; k + 1 < stack.size(); ++k) {
                    const Point& s0 = at(stack[k]);
                    const Point& s1 = at(stack[k + 1]);
                    if (Cross(s0, s1, at(p)) >= 0)
                        emit(s0, s1, at(p));
                    else
                        emit(s0, at(p), s1);
                }
                stack = {stack.back(), p};
            } else if (toTop && !toBottom) {
                // The point continues the chain of the waiting points, so triangles are cut off
                // backwards while the corner t bulges outwards. On the left, (2,0), (0,1), (2,2)
                // has cross -4 and is cut, while (0,0), (2,1), (0,2) has cross 4: t is a dent, the
                // triangle would lie outside the outline, and t must wait for a later point. The
                // right chain has the opposite sign.
                const bool onLeft = at(p).mHead == PointGroup::kLeftHead;
                while (stack.size() >= 2) {
                    const Point& t = at(stack.back());
                    const Point& s = at(stack[stack.size() - 2]);
                    const long long cross = Cross(s, t, at(p));
                    if (onLeft) {
                        if (cross > 0)
                            break;
                        if (cross < 0)
                            emit(s, at(p), t);
                        else
                            emit(s, t, at(p));
                    } else {
                        if (cross < 0)
                            break;
                        emit(s, t, at(p));
                    }
                    stack.pop_back();
                }
                stack.push_back(p);
            }
        }
    }
}

// --- GenerateLevel ----------------------------------------------------------

namespace {

std::size_t CellIndex(int x, int y, int gridWidth)
{
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(gridWidth) + static_cast<std::size_t>(x);
}

// Marks the cells that the visible pixels of one cel touch, each pixel
// dilated by one pixel across and down.
void FillCoverage(std::vector<std::uint8_t>& grid, int gridWidth, const CellMap& columns, const CellMap& rows,
                  const std::uint32_t* celTopLeft, int imageWidth, bool additive)
{
    const int celWidth = static_cast<int>(columns.cell.size());
    const int celHeight = static_cast<int>(rows.cell.size());
    for (int y = 0; y < celHeight; ++y) {
        const std::uint32_t* line = celTopLeft + static_cast<std::size_t>(y) * static_cast<std::size_t>(imageWidth);
        const int cy = rows.cell[static_cast<std::size_t>(y)];
        const int above = rows.before[static_cast<std::size_t>(y)];
        const int below = rows.after[static_cast<std::size_t>(y)];
        for (int x = 0; x < celWidth; ++x) {
            if (!IsVisible(line[x], additive))
                continue;
            const std::size_t kx = static_cast<std::size_t>(x);
            const int cx = columns.cell[kx];
            grid[CellIndex(cx, cy, gridWidth)] = 1;
            // The neighbours mark cells in the shape of a cross, without diagonals. An entry of -1
            // keeps the marking inside the cel, so nothing wraps into another grid row.
            if (columns.before[kx] >= 0)
                grid[CellIndex(columns.before[kx], cy, gridWidth)] = 1;
            if (columns.after[kx] >= 0)
                grid[CellIndex(columns.after[kx], cy, gridWidth)] = 1;
            if (above >= 0)
                grid[CellIndex(cx, above, gridWidth)] = 1;
            if (below >= 0)
                grid[CellIndex(cx, below, gridWidth)] = 1;
        }
    }
}

// Top to bottom, so a row filled here counts for the rows after it.
void FillVerticalGaps(std::vector<std::uint8_t>& grid, int gridWidth, int gridHeight)
{
    for (int y = 1; y < gridHeight - 1; ++y) {
        for (int x = 0; x < gridWidth; ++x) {
            // Only gaps one cell high are closed: a column 1 0 1 becomes 1 1 1, but 1 0 0 1 stays.
            // Left open, such a gap would end one span group and start another below it.
            if (!grid[CellIndex(x, y, gridWidth)] && grid[CellIndex(x, y - 1, gridWidth)] &&
                grid[CellIndex(x, y + 1, gridWidth)])
                grid[CellIndex(x, y, gridWidth)] = 1;
        }
    }
}

} // namespace

bool TriRepGenerator::GenerateLevel(MemoryImage::TriRep::Level* level, MemoryImage* image, int gridWidth,
                                    int gridHeight, bool kind)
{
    if (!level || !image)
        return false;
    level->mGridWidth = gridWidth;
    level->mGridHeight = gridHeight;
    level->mColumns = image->mNumCols;
    level->mRows = image->mNumRows;
    if (gridWidth <= 0 || gridHeight <= 0 || image->mNumCols < 1 || image->mNumRows < 1)
        return false;

    const int imageWidth = image->mWidth;
    const int imageHeight = image->mHeight;
    // The division drops any remainder: 130 pixels in 4 columns give cels 32 wide, and the last 2
    // pixel columns belong to none.
    const int celWidth = imageWidth / image->mNumCols;
    const int celHeight = imageHeight / image->mNumRows;
    const bool hasPixels = celWidth > 0 && celHeight > 0;
    const std::uint32_t* bits = image->GetBits();
    std::vector<std::uint8_t> grid(static_cast<std::size_t>(gridWidth) * static_cast<std::size_t>(gridHeight));
    // All cels have the same size, so one pair of maps and one grid serve them all; the grid is
    // cleared again for each cel.
    const CellMap columns(celWidth, gridWidth);
    const CellMap rows(celHeight, gridHeight);

    for (int row = 0; row < image->mNumRows; ++row) {
        for (int column = 0; column < image->mNumCols; ++column) {
            // The region is added before any test, so every cel has one, in row order, even if it
            // ends up without triangles. Regions are appended to what the level already holds.
            level->mRegions.emplace_back();
            MemoryImage::TriRep::Level::Region& region = level->mRegions.back();
            region.mX = celWidth * column;
            region.mY = celHeight * row;
            region.mWidth = celWidth;
            region.mHeight = celHeight;
            if (!hasPixels)
                continue;

            std::fill(grid.begin(), grid.end(), 0);
            const std::uint32_t* celTopLeft =
                bits + static_cast<std::size_t>(region.mY) * static_cast<std::size_t>(imageWidth) +
                static_cast<std::size_t>(region.mX);
            FillCoverage(grid, gridWidth, columns, rows, celTopLeft, imageWidth, kind);
            if (gridHeight > 2)
                FillVerticalGaps(grid, gridWidth, gridHeight);

            const auto covered = std::count(grid.begin(), grid.end(), 1);
            // A nearly full cel gains little from an outline and gets no triangles. On an 8 by 8
            // grid 54 marked cells are 84.4 percent and still outlined, while 55 are 85.9 percent
            // and skipped.
            if (static_cast<float>(covered) / static_cast<float>(grid.size()) * 100.0f > kMaxCoveragePercent)
                continue;

            SpanSet spans;
            spans.Build(grid.data(), gridWidth, gridHeight);
            std::vector<PointGroup> outlines;
            spans.GeneratePointGroups(outlines);
            spans.TriangulatePointGroups(outlines, region.mTris);

            // Turns positions within the cel into fractions of the whole image. In an image 128
            // wide with cels of 32, the cel in column 2 has scale 0.25 and offset 0.5, so x = 0.5
            // becomes 0.625.
            const float scaleX = static_cast<float>(celWidth) / static_cast<float>(imageWidth);
            const float scaleY = static_cast<float>(celHeight) / static_cast<float>(imageHeight);
            const float offsetX = static_cast<float>(region.mX) / static_cast<float>(imageWidth);
            const float offsetY = static_cast<float>(region.mY) / static_cast<float>(imageHeight);
            for (Tri& tri : region.mTris) {
                tri.mX0 = tri.mX0 * scaleX + offsetX;
                tri.mX1 = tri.mX1 * scaleX + offsetX;
                tri.mX2 = tri.mX2 * scaleX + offsetX;
                tri.mY0 = tri.mY0 * scaleY + offsetY;
                tri.mY1 = tri.mY1 * scaleY + offsetY;
                tri.mY2 = tri.mY2 * scaleY + offsetY;
            }
        }
    }
    return !level->mRegions.empty();
}

} // namespace Gliv
