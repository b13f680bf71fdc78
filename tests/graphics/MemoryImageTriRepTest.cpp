/*
 * Turns the visible part of an image into triangles and checks that they cover what was painted
 * and nothing else. The image tests paint 32-bit pixels, pass them to SetBits and read back a
 * normal and an additive representation, whose levels hold one region of triangles per cel. The
 * span set tests start from a text grid and follow its cells through row spans, groups, outline
 * chains and triangles. Flags and cel counts are set on an image before its bits, because the
 * build depends on them.
 */
#include "graphics/MemoryImage.h"
#include "graphics/TriRepGenerator.h"

#include "support/GraphicsTestDoubles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Gliv {
namespace {

using Tri = MemoryImage::TriRep::Tri;
using Testing::RecordingGraphicsApp;

constexpr std::uint32_t kClear = 0x00000000;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kBlack = 0xFF000000;

std::vector<std::uint32_t> Canvas(int width, int height, std::uint32_t fill = kClear)
{
    return std::vector<std::uint32_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
}

// The rectangle is not clipped, so it must lie inside the canvas: a column past the width would
// land in the next row.
void Paint(std::vector<std::uint32_t>& pixels, int width, int x, int y, int w, int h, std::uint32_t colour)
{
    for (int row = y; row < y + h; ++row)
        for (int column = x; column < x + w; ++column)
            pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(column)] =
                colour;
}

// Lays each triangle out as six floats, x before y, so one EXPECT_EQ compares whole lists. The
// order of triangles and of their corners therefore matters.
std::vector<float> Flatten(const std::vector<Tri>& tris)
{
    std::vector<float> out;
    for (const Tri& t : tris)
        out.insert(out.end(), {t.mX0, t.mY0, t.mX1, t.mY1, t.mX2, t.mY2});
    return out;
}

// Twice the signed area of a, b, c: the sign tells on which side of the line from a to b the point
// c lies, and zero means on the line.
float Cross(float ax, float ay, float bx, float by, float cx, float cy)
{
    return (bx - ax) * (cy - ay) - (cx - ax) * (by - ay);
}

// How many triangles hold the point strictly inside, either way round.
int CoverCount(const std::vector<Tri>& tris, float x, float y)
{
    // An inside point has the same sign against all three edges, whichever way the triangle winds.
    // A point on an edge yields a zero and counts for neither neighbour, so callers pick points
    // off the diagonals.
    int count = 0;
    for (const Tri& t : tris) {
        const float d1 = Cross(t.mX0, t.mY0, t.mX1, t.mY1, x, y);
        const float d2 = Cross(t.mX1, t.mY1, t.mX2, t.mY2, x, y);
        const float d3 = Cross(t.mX2, t.mY2, t.mX0, t.mY0, x, y);
        if ((d1 > 0 && d2 > 0 && d3 > 0) || (d1 < 0 && d2 < 0 && d3 < 0))
            ++count;
    }
    return count;
}

// Grid rows written as text: '#' a set cell.
std::vector<std::uint8_t> Grid(const std::vector<std::string>& rows)
{
    // Rows are joined without a separator, so they need equal lengths for the width given to
    // SpanSet::Build to find the right cell.
    std::vector<std::uint8_t> grid;
    for (const std::string& row : rows)
        for (char c : row)
            grid.push_back(c == '#' ? 1 : 0);
    return grid;
}

class MemoryImageTriRepTest : public testing::Test {
protected:
    RecordingGraphicsApp mApp;

    void Build(MemoryImage& image, const std::vector<std::uint32_t>& pixels, int width, int height)
    {
        image.SetBits(pixels.data(), width, height, true);
    }
};

TEST_F(MemoryImageTriRepTest, SmallTargetAndOptedOutImagesGetNoLevels)
{
    struct Case {
        const char* name;
        int width;
        int height;
        std::uint32_t flags;
        bool expectLevels;
    } const cases[] = {
        {"31 wide", 31, 64, 0, false},
        {"31 high", 64, 31, 0, false},
        {"render target", 64, 64, ImageFlag_RenderTarget, false},
        {"no triangle representation", 64, 64, ImageFlag_NoTriRep, false},
        {"smallest that qualifies", 32, 32, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> pixels = Canvas(c.width, c.height);
        // The image is only partly filled because a fully opaque one has no normal representation,
        // and the last case expects both kinds.
        Paint(pixels, c.width, 0, 0, 8, 8, kWhite);
        MemoryImage image(&mApp);
        image.mFlags = c.flags;
        Build(image, pixels, c.width, c.height);
        EXPECT_EQ(!image.mTriRepNormal.IsEmpty(), c.expectLevels);
        EXPECT_EQ(!image.mTriRepAdditive.IsEmpty(), c.expectLevels);
    }
}

// An empty mTris means that the whole cel rectangle is drawn, which is not the same as an empty
// mLevels, where nothing was built. Each grid cell here stands for 4 x 4 pixels.
TEST_F(MemoryImageTriRepTest, MostlyCoveredCelIsDrawnWhole)
{
    MemoryImage image(&mApp);
    Build(image, Canvas(64, 64, kWhite), 64, 64);
    EXPECT_TRUE(image.mTriRepNormal.IsEmpty()) << "an opaque image only needs the additive kind";
    ASSERT_EQ(image.mTriRepAdditive.mLevels.size(), 1u);
    const auto& level = image.mTriRepAdditive.mLevels[0];
    EXPECT_EQ(level.mGridWidth, 16);
    EXPECT_EQ(level.mGridHeight, 16);
    ASSERT_EQ(level.mRegions.size(), 1u);
    const auto& region = level.mRegions[0];
    EXPECT_EQ((std::vector<int>{region.mX, region.mY, region.mWidth, region.mHeight}),
              (std::vector<int>{0, 0, 64, 64}));
    EXPECT_TRUE(region.mTris.empty());
}

// The painted 16 pixels span 4 cells, yet the outline reaches 5: it takes in one more cell to the
// right and below, with the outer corner cut from (5, 4) to (4, 5). Five outline points give three
// triangles.
TEST_F(MemoryImageTriRepTest, CornerSquareBecomesThreeTriangles)
{
    std::vector<std::uint32_t> pixels = Canvas(64, 64);
    Paint(pixels, 64, 0, 0, 16, 16, kWhite);
    MemoryImage image(&mApp);
    Build(image, pixels, 64, 64);
    ASSERT_EQ(image.mTriRepNormal.mLevels.size(), 1u);
    ASSERT_EQ(image.mTriRepNormal.mLevels[0].mRegions.size(), 1u);
    const std::vector<float> expected = {
        0, 0, 5, 0, 5, 4, //
        0, 0, 5, 4, 0, 5, //
        5, 4, 4, 5, 0, 5,
    };
    // Stored corners are fractions of the image, not grid units. Division by 16 is exact in
    // binary, so plain equality works: 5 / 16 is 0.3125.
    std::vector<float> scaled;
    for (float v : expected)
        scaled.push_back(v / 16.0f);
    EXPECT_EQ(Flatten(image.mTriRepNormal.mLevels[0].mRegions[0].mTris), scaled);
}

// Opaque black covers what lies behind it but adds nothing when colours are summed, so the black
// square may appear only in the normal triangles.
TEST_F(MemoryImageTriRepTest, BlackPixelsCountOnlyForNormalDrawing)
{
    std::vector<std::uint32_t> pixels = Canvas(64, 64);
    Paint(pixels, 64, 0, 0, 16, 16, kBlack);
    Paint(pixels, 64, 48, 48, 16, 16, kWhite);
    MemoryImage image(&mApp);
    Build(image, pixels, 64, 64);
    const auto& normal = image.mTriRepNormal.mLevels.at(0).mRegions.at(0).mTris;
    const auto& additive = image.mTriRepAdditive.mLevels.at(0).mRegions.at(0).mTris;

    // Of 64 pixels, 0.1 is 6.4, in the black square; 0.9 is 57.6, in the white one that starts at
    // 48; 0.5 is 32, in the clear middle.
    EXPECT_EQ(CoverCount(normal, 0.1f, 0.1f), 1);
    EXPECT_EQ(CoverCount(normal, 0.9f, 0.9f), 1);
    EXPECT_EQ(CoverCount(normal, 0.5f, 0.5f), 0);
    EXPECT_EQ(CoverCount(additive, 0.1f, 0.1f), 0);
    EXPECT_EQ(CoverCount(additive, 0.9f, 0.9f), 1);
}

TEST_F(MemoryImageTriRepTest, EachCelHasItsOwnRegion)
{
    std::vector<std::uint32_t> pixels = Canvas(64, 64);
    // A different corner of each 32 x 32 cel.
    Paint(pixels, 64, 0, 0, 8, 8, kWhite);
    Paint(pixels, 64, 56, 0, 8, 8, kWhite);
    Paint(pixels, 64, 0, 56, 8, 8, kWhite);
    Paint(pixels, 64, 40, 40, 8, 8, kWhite);
    MemoryImage image(&mApp);
    image.mNumCols = 2;
    image.mNumRows = 2;
    Build(image, pixels, 64, 64);

    const auto& level = image.mTriRepNormal.mLevels.at(0);
    EXPECT_EQ(level.mColumns, 2);
    EXPECT_EQ(level.mRows, 2);
    ASSERT_EQ(level.mRegions.size(), 4u);
    const int origins[4][2] = {{0, 0}, {32, 0}, {0, 32}, {32, 32}};
    // Inside each painted square, off the diagonals of its outline.
    const float painted[4][2] = {{4.3f, 4.7f}, {60.3f, 4.7f}, {4.3f, 60.7f}, {44.3f, 44.7f}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const auto& region = level.mRegions[static_cast<std::size_t>(i)];
        EXPECT_EQ((std::vector<int>{region.mX, region.mY, region.mWidth, region.mHeight}),
                  (std::vector<int>{origins[i][0], origins[i][1], 32, 32}));
        ASSERT_FALSE(region.mTris.empty());
        for (const Tri& t : region.mTris) {
            // Corners are fractions of the whole image, not of the cel. Cel 1 starts at pixel 32,
            // so its x values must stay between 32 / 64 = 0.5 and 1, or it would show part of a
            // neighbour.
            for (float x : {t.mX0, t.mX1, t.mX2}) {
                EXPECT_GE(x, origins[i][0] / 64.0f);
                EXPECT_LE(x, (origins[i][0] + 32) / 64.0f);
            }
            for (float y : {t.mY0, t.mY1, t.mY2}) {
                EXPECT_GE(y, origins[i][1] / 64.0f);
                EXPECT_LE(y, (origins[i][1] + 32) / 64.0f);
            }
        }
        EXPECT_EQ(CoverCount(region.mTris, painted[i][0] / 64.0f, painted[i][1] / 64.0f), 1);
    }
}

// 100 / 3 gives cels 33 pixels wide, with the last pixel column left over. The square painted at x
// = 40 falls in cel 1, which spans 33 to 65.
TEST_F(MemoryImageTriRepTest, RegionLookupChecksTheCelGrid)
{
    std::vector<std::uint32_t> pixels = Canvas(100, 64);
    Paint(pixels, 100, 40, 10, 5, 5, kWhite);
    MemoryImage image(&mApp);
    image.mNumCols = 3;
    Build(image, pixels, 100, 64);

    EXPECT_EQ(image.mTriRepNormal.GetLevel(0.001f), nullptr);
    const MemoryImage::TriRep::Level* level = image.mTriRepNormal.GetLevel(0.002f);
    ASSERT_NE(level, nullptr);

    int count = -1;
    const Tri* tris = level->GetRegionTris(count, &image, TRect<int>(33, 0, 33, 64));
    ASSERT_NE(tris, nullptr);
    EXPECT_EQ(count, static_cast<int>(level->mRegions[1].mTris.size()));
    EXPECT_GT(count, 0);
    std::vector<Tri> copied;
    EXPECT_TRUE(level->CopyRegionTris(copied, &image, TRect<int>(33, 0, 33, 64)));
    EXPECT_EQ(Flatten(copied), Flatten(level->mRegions[1].mTris));

    // Whole-number division decides the column: 99 / 33 is 3, one past the last, and -40 / 33 is
    // -1. An x of -20 would not serve, since -20 / 33 truncates to 0.
    const TRect<int> misses[] = {
        TRect<int>(33, 0, 32, 64),  // not one cel wide
        TRect<int>(33, 0, 33, 63),  // not one cel high
        TRect<int>(99, 0, 33, 64),  // column 3 of 3
        TRect<int>(0, 64, 33, 64),  // row 1 of 1
        TRect<int>(-40, 0, 33, 64), // column -1
    };
    for (const TRect<int>& rect : misses) {
        count = -1;
        EXPECT_EQ(level->GetRegionTris(count, &image, rect), nullptr);
        EXPECT_EQ(count, 0);
        EXPECT_FALSE(level->CopyRegionTris(copied, &image, rect));
    }

    // With two columns a cel is 50 wide, so this rectangle fits the image as it now stands. The
    // level still holds three regions, which belong to other rectangles.
    image.mNumCols = 2;
    EXPECT_EQ(level->GetRegionTris(count, &image, TRect<int>(50, 0, 50, 64)), nullptr)
        << "built for another cel grid";

    // 32 / 40 is 0 in whole numbers, so a column cannot be found by dividing by the cel width. The
    // fill is half transparent because an opaque image would have no normal level to look up.
    MemoryImage slivers(&mApp);
    slivers.mNumCols = 40;
    Build(slivers, Canvas(32, 32, 0x80FFFFFF), 32, 32);
    const MemoryImage::TriRep::Level* sliverLevel = slivers.mTriRepNormal.GetLevel(1.0f);
    ASSERT_NE(sliverLevel, nullptr);
    EXPECT_EQ(sliverLevel->mRegions.size(), 40u);
    EXPECT_EQ(sliverLevel->GetRegionTris(count, &slivers, TRect<int>(0, 0, 0, 32)), nullptr) << "cels of no width";

    MemoryImage::TriRep empty;
    EXPECT_EQ(empty.GetLevel(1.0f), nullptr);
}

// Old triangles would not fit new pixels, so BitsChanged drops both kinds at once. A later commit
// rebuilds them unless SetSkipTriReps(true) holds the build back.
TEST_F(MemoryImageTriRepTest, PixelChangeDropsTrianglesUntilNextCommit)
{
    std::vector<std::uint32_t> pixels = Canvas(64, 64);
    Paint(pixels, 64, 0, 0, 16, 16, kWhite);
    MemoryImage image(&mApp);
    Build(image, pixels, 64, 64);
    ASSERT_FALSE(image.mTriRepNormal.IsEmpty());
    image.BitsChanged();
    EXPECT_TRUE(image.mTriRepNormal.IsEmpty());
    EXPECT_TRUE(image.mTriRepAdditive.IsEmpty());
    image.SetSkipTriReps(true);
    image.CommitBits();
    EXPECT_TRUE(image.mTriRepNormal.IsEmpty());
    image.SetSkipTriReps(false);
    image.BitsChanged();
    image.CommitBits();
    EXPECT_FALSE(image.mTriRepNormal.IsEmpty());

    // Real corners lie between 0 and 1, so 7.0 marks triangles that were not rebuilt. Without
    // force the call still returns true but keeps them; with force the marker gives way to the
    // original value.
    const float before = image.mTriRepNormal.mLevels[0].mRegions[0].mTris[0].mX1;
    image.mTriRepNormal.mLevels[0].mRegions[0].mTris[0].mX1 = 7.0f;
    EXPECT_TRUE(image.BuildTriRep(&image.mTriRepNormal, 0, false));
    EXPECT_EQ(image.mTriRepNormal.mLevels[0].mRegions[0].mTris[0].mX1, 7.0f) << "kept without force";
    EXPECT_TRUE(image.BuildTriRep(&image.mTriRepNormal, 0, true));
    EXPECT_EQ(image.mTriRepNormal.mLevels[0].mRegions[0].mTris[0].mX1, before);
}

// A span continues the first group of the row above that it overlaps and that no earlier span in
// its row has taken; otherwise it starts a new one. In the last case the span at column 0 overlaps
// nothing and becomes group 1, while the span at column 4 continues group 0, hence {1, 0}. The
// total also counts groups that ended early.
TEST(TriRepSpanSetTest, SpansTakeOverTheFirstUnmatchedOverlappingGroup)
{
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::vector<std::vector<int>> groups; // per row, per span
        int total;
    } const cases[] = {
        {"two bands", {"##.##", "##.##", "##.##"}, {{0, 1}, {0, 1}, {0, 1}}, 2},
        {"split below: left branch continues", {"#####", "##.##", "##.##"}, {{0}, {0, 1}, {0, 1}}, 2},
        {"merge below: left group continues", {"##.##", "#####", "#...."}, {{0, 1}, {0}, {0}}, 2},
        {"gap row starts new groups", {"###..", ".....", "..###"}, {{0}, {}, {1}}, 2},
        {"last column counts as a run end", {"....#", "#...#"}, {{0}, {1, 0}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> grid = Grid(c.rows);
        TriRepGenerator::SpanSet set;
        set.Build(grid.data(), static_cast<int>(c.rows[0].size()), static_cast<int>(c.rows.size()));
        ASSERT_EQ(set.mRows.size(), c.rows.size());
        for (std::size_t r = 0; r < c.rows.size(); ++r) {
            std::vector<int> groups;
            for (const auto& span : set.mRows[r].mSpans)
                groups.push_back(span.mGroup);
            EXPECT_EQ(groups, c.groups[r]) << "row " << r;
        }
        EXPECT_EQ(set.mNumGroups, c.total);
    }
}

// Rows whose edge stays put add no point, so the left chain is just its two ends. The right chain
// bends at y = 4, where the row of four cells begins, and slants to (4, 5).
TEST(TriRepSpanSetTest, OutlineOfCornerSquareIsSimplified)
{
    // The coverage of a 16 x 16 visible corner of a 64 x 64 cel, cut down.
    const std::vector<std::uint8_t> grid =
        Grid({"#####...", "#####...", "#####...", "#####...", "####....", "........"});
    TriRepGenerator::SpanSet set;
    set.Build(grid.data(), 8, 6);
    std::vector<TriRepGenerator::PointGroup> groups;
    set.GeneratePointGroups(groups);
    ASSERT_EQ(groups.size(), 1u);
    auto chain = [&](int head) {
        std::vector<std::pair<int, int>> points;
        for (int index : groups[0].GetChain(head))
            points.emplace_back(groups[0].mPoints[static_cast<std::size_t>(index)].mX,
                                groups[0].mPoints[static_cast<std::size_t>(index)].mY);
        return points;
    };
    EXPECT_EQ(chain(TriRepGenerator::PointGroup::kLeftHead), (std::vector<std::pair<int, int>>{{0, 0}, {0, 5}}));
    EXPECT_EQ(chain(TriRepGenerator::PointGroup::kRightHead),
              (std::vector<std::pair<int, int>>{{5, 0}, {5, 4}, {4, 5}}));
}

// In the first grid the right group covers columns 5 and 6, then widens to 3 to 6 beneath a cell
// of the left group. One slanted edge from x = 5 to x = 3 could not follow that step.
TEST(TriRepSpanSetTest, OutlinesCoverTheirCellsAndStayOutOfNeighbours)
{
    // Each group steps under or beside another group, so slanted outline edges
    // would cut into the neighbour's or empty cells without step corners.
    const std::vector<std::vector<std::string>> grids = {
        {"####.##.", "####.##.", "##.####.", "........"},
        {".##.####", ".##.####", ".####.##", "........"},
        {"##......", "##..###.", "########", "........"},
    };
    for (const auto& rows : grids) {
        SCOPED_TRACE(rows[0]);
        const int width = static_cast<int>(rows[0].size());
        const int height = static_cast<int>(rows.size());
        const std::vector<std::uint8_t> grid = Grid(rows);
        TriRepGenerator::SpanSet set;
        set.Build(grid.data(), width, height);
        std::vector<TriRepGenerator::PointGroup> groups;
        set.GeneratePointGroups(groups);
        std::vector<Tri> tris;
        set.TriangulatePointGroups(groups, tris);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Off the cell's centre, which diagonals through grid corners can cross.
                const float cx = (static_cast<float>(x) + 0.37f) / static_cast<float>(height);
                const float cy = (static_cast<float>(y) + 0.61f) / static_cast<float>(height);
                const bool set = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#';
                // Exactly one triangle per set cell: a gap would lose pixels and an overlap would
                // draw them twice. The empty last row catches outlines that run too far down.
                EXPECT_EQ(CoverCount(tris, cx, cy), set ? 1 : 0) << "cell " << x << "," << y;
            }
        }
    }
}

} // namespace
} // namespace Gliv
