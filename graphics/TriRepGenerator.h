#pragma once

#include "graphics/MemoryImage.h"

#include <cstdint>
#include <vector>

namespace Gliv {

// Builds one level of a triangle representation: per cel, a coarse coverage
// grid of the visible pixels, its runs chained into groups, an outline per
// group, and the triangles of that outline.
class TriRepGenerator {
public:
    struct SpanRow {
        struct Span {
            // First and last set column, inclusive.
            int mX1;
            int mX2;
            int mFirstRow;
            int mLastRow;
            int mGroup = -1;
            // No span of the next row has taken over the group yet.
            bool mUnmatched = true;
        };
        std::vector<Span> mSpans;
    };

    struct PointGroup {
        enum PointType {
            Point_Plain = 0,
            // Step corners that replace a slanted edge by a vertical and a
            // horizontal one: vertical first, or horizontal first.
            Point_StepVertical = 1,
            Point_StepHorizontal = 2,
            Point_Head = 3,
            Point_Removed = 4,
            Point_DueForRemoval = 5,
        };

        // Links are indices into mPoints.
        struct Point {
            int mX;
            int mY;
            int mType;
            int mNext;
            int mPrevious;
            int mHead;
        };

        static constexpr int kLeftHead = 0;
        static constexpr int kRightHead = 1;

        // Every point made for the group, removed ones included; the first
        // two are the heads of the left and right chains, which are circular.
        std::vector<Point> mPoints;

        PointGroup();
        // Appends a point at the end of the chain of the given head.
        int Append(int head, int x, int y, int type);
        void Remove(int index);
        // The linked points of one chain, in chain order.
        std::vector<int> GetChain(int head) const;
    };

    struct SpanSet {
        // One per grid row, top to bottom.
        std::vector<SpanRow> mRows;
        int mNumGroups = 0;

        // The runs of set cells of a row-major grid, grouped from row to row.
        void Build(const std::uint8_t* grid, int gridWidth, int gridHeight);
        // One simplified outline per group.
        void GeneratePointGroups(std::vector<PointGroup>& groups) const;
        // Appends the triangles of every outline, in grid units divided by the
        // number of grid rows.
        void TriangulatePointGroups(std::vector<PointGroup>& groups,
                                    std::vector<MemoryImage::TriRep::Tri>& tris) const;
    };

    // Fills an empty level from the image's 32-bit pixels, which must exist.
    // kind false: visible means alpha not 0; true: also not black. False for a
    // null level or an image without cels.
    static bool GenerateLevel(MemoryImage::TriRep::Level* level, MemoryImage* image, int gridWidth, int gridHeight,
                              bool kind);
};

} // namespace Gliv
