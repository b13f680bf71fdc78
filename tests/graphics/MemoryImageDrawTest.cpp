/*
 * Checks the exact pixels that MemoryImage produces for fills, lines and blits, with colours
 * written as 0xAARRGGBB. Each operation rounds in its own way, so an opaque white may be stored as
 * 0xFF or as 0xFE depending on the path taken, and the expected values fix that. Tests build a
 * small image, draw on it and compare the whole picture or single pixels. Several also watch
 * mBitsVersion, the counter that tells others the pixels may have changed. Shapes, spans and
 * source rectangles that reach outside are expected to be cut to the image.
 */
#include "graphics/MemoryImage.h"
#include "tests/graphics/SoftwareDrawingFixtures.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

using namespace Gliv;
using namespace Gliv::Testing;

namespace {

// --- Fills ---------------------------------------------------------------------

struct FillCase {
    const char* name;
    std::uint32_t dest;
    Color color;
    std::uint32_t expected;
};

// The instantiated suite is named MemoryImage/MemoryImageFill, so the plain tests below can use
// the name MemoryImageFill without mixing two fixtures in one suite, which GoogleTest rejects.
class MemoryImageFill : public testing::TestWithParam<FillCase> {};

TEST_P(MemoryImageFill, BlendsEachPixelOfTheRectangleOnly)
{
    const FillCase& c = GetParam();
    auto image = MakeCanvas(4, 3, c.dest);
    image->FillRect(TRect<int>(1, 1, 2, 1), c.color, DrawMode_Normal);
    Pixels expected(12, c.dest);
    // In a canvas 4 wide, the rectangle at (1, 1) with size 2 x 1 covers indices 5 and 6.
    // Comparing all twelve pixels also shows that the neighbours are left alone.
    expected[5] = expected[6] = c.expected;
    EXPECT_EQ(PixelsOf(*image), expected);
}

// Half red over opaque black gives 255 x 128 / 256 = 127, or 0x7F. Over transparent black the old
// colour has no weight, so red stays near full at 0xFE and the alpha becomes the 128 of the
// source. When both are translucent, the new alpha 0xB1 (177) is larger than either of 100 and
// 128.
INSTANTIATE_TEST_SUITE_P(
    MemoryImage, MemoryImageFill,
    testing::Values(FillCase{"OpaqueColourReplaces", 0x80102030, Color(255, 0, 0, 255), 0xFFFF0000},
                    FillCase{"HalfRedOverOpaqueBlack", 0xFF000000, Color(255, 0, 0, 128), 0xFF7F0000},
                    FillCase{"HalfRedOverTransparentBlackKeepsItsAlpha", 0x00000000, Color(255, 0, 0, 128),
                             0x80FE0000},
                    FillCase{"TranslucentOverTranslucent", 0x80204060, Color(200, 100, 50, 100), 0xB17E5446},
                    FillCase{"ZeroAlphaLeavesPixels", 0x80204060, Color(200, 100, 50, 0), 0x80204060},
                    // Channels beyond 0..255 are cut rather than spilling into their neighbours.
                    FillCase{"OutOfRangeChannelsAreCut", 0xFF000000, Color(300, -20, 0, 255), 0xFFFF0000}),
    [](const testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

TEST(MemoryImageFill, FillModeIsIgnoredAndChangeIsCounted)
{
    auto image = MakeCanvas(2, 1, 0xFF000000);
    const int version = image->mBitsVersion;
    image->FillRect(TRect<int>(0, 0, 1, 1), Color(255, 0, 0, 128), DrawMode_Additive);
    // The same result as DrawMode_Normal gives for half red over black.
    EXPECT_EQ(PixelsOf(*image), (Pixels{0xFF7F0000, 0xFF000000}));
    EXPECT_GT(image->mBitsVersion, version);
}

TEST(MemoryImageFill, RectanglesReachingOutsideTheImageFillOnlyTheInside)
{
    auto image = MakeCanvas(3, 2);
    // Columns -5 to 1 and rows 1 to 40 meet the image only in the first two pixels of row 1.
    image->FillRect(TRect<int>(-5, 1, 7, 40), Color(0, 0, 255, 255), DrawMode_Normal);
    EXPECT_EQ(PixelsOf(*image), (Pixels{0, 0, 0, 0xFF0000FF, 0xFF0000FF, 0}));
    // The part inside covers columns 1 and 2 of both rows, so only the first blue pixel survives.
    // Cleared pixels become 0, alpha included.
    image->ClearRect(TRect<int>(1, -3, 100, 100));
    EXPECT_EQ(PixelsOf(*image), (Pixels{0, 0, 0, 0xFF0000FF, 0, 0}));
}

TEST(MemoryImageFill, EmptyImageDrawsNothingButCountsAChange)
{
    MemoryImage image(nullptr);
    image.Create(0, 0);
    const int version = image.mBitsVersion;
    image.FillRect(TRect<int>(0, 0, 5, 5), Color(1, 2, 3, 255), DrawMode_Normal);
    image.DrawLine(0, 0, 3, 2, Color::White, DrawMode_Normal, false);
    image.ClearRect(TRect<int>(0, 0, 1, 1));
    // Each of the three calls counts once although there is no pixel to change, so a higher
    // version does not prove that the picture differs.
    EXPECT_EQ(image.mBitsVersion, version + 3);
}

TEST(MemoryImageFill, CoverageScalesTheAlphaOfEachSpanPixel)
{
    auto image = MakeCanvas(5, 3, 0xFF000000);
    // Coverage map with its origin at (1, 1), four bytes a row.
    const unsigned char coverage[8] = {0, 127, 255, 9, 255, 255, 255, 255};
    // A span holds row, first column and width in pixels. This one covers columns 1 to 3 of row 1,
    // so the coverage byte 9 in the fourth place is not used.
    RenderDevice::Span span{1, 1, 3};
    image->FillScanLinesWithCoverage(&span, 1, Color::White, DrawMode_Normal, coverage, 1, 1, 4, 2);
    Pixels expected(15, 0xFF000000);
    // Index 6 has coverage 0 and stays black. Coverage 127 gives 0x7E, and even full coverage
    // gives 0xFE, not pure white.
    expected[7] = 0xFF7E7E7E;
    expected[8] = 0xFFFEFEFE;
    EXPECT_EQ(PixelsOf(*image), expected);
}

TEST(MemoryImageFill, PixelsOutsideTheCoverageMapAreLeft)
{
    auto image = MakeCanvas(4, 2, 0xFF000000);
    const unsigned char coverage[2] = {255, 255};
    // The map is one row of two pixels at (1, 0). The first span therefore reaches only columns 1
    // and 2, and the second lies wholly below the map.
    RenderDevice::Span spans[2] = {{0, 0, 4}, {1, 0, 4}};
    image->FillScanLinesWithCoverage(spans, 2, Color::White, DrawMode_Normal, coverage, 1, 0, 2, 1);
    EXPECT_EQ(PixelsOf(*image), (Pixels{0xFF000000, 0xFFFEFEFE, 0xFFFEFEFE, 0xFF000000, 0xFF000000, 0xFF000000,
                                        0xFF000000, 0xFF000000}));
}

TEST(MemoryImageFill, SpanOfNegativeWidthFillsNothing)
{
    auto image = MakeCanvas(4, 2, 0xFF000000);
    const unsigned char coverage[4] = {255, 255, 255, 255};
    // Adding this width to the column -12 gives a sum that does not fit in an int, so the span
    // must count as empty without relying on that sum. The map width passed below is also far
    // larger than the four bytes there are, so no coverage may be read.
    RenderDevice::Span span{0, -12, INT_MIN};
    image->FillScanLinesWithCoverage(&span, 1, Color::White, DrawMode_Normal, coverage, 0, 0, 1 << 30, 1);
    EXPECT_EQ(PixelsOf(*image), Pixels(8, 0xFF000000));
}

// --- Lines ---------------------------------------------------------------------

Pixels Marked(int width, int height, std::uint32_t background,
              std::initializer_list<std::pair<int, int>> points, std::uint32_t mark)
{
    Pixels pixels(static_cast<std::size_t>(width * height), background);
    for (const auto& [x, y] : points)
        pixels[static_cast<std::size_t>(y * width + x)] = mark;
    return pixels;
}

TEST(MemoryImageLine, HorizontalLineFillsBothEndsThroughTheFillRule)
{
    auto image = MakeCanvas(9, 7, 0xFF000000);
    // Drawn from right to left with both end columns included. Half red gives 0x7F as in a normal
    // fill, although the mode is additive.
    image->DrawLine(7, 5, 2, 5, Color(255, 0, 0, 128), DrawMode_Additive, false);
    EXPECT_EQ(PixelsOf(*image), Marked(9, 7, 0xFF000000, {{2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}}, 0xFF7F0000));
}

TEST(MemoryImageLine, VerticalLineFillsOneColumn)
{
    auto image = MakeCanvas(3, 4);
    // The anti-alias flag makes no difference on an upright line: the pixels get the full colour,
    // not a share of it.
    image->DrawLine(1, 3, 1, 1, Color(0, 255, 0, 255), DrawMode_Normal, true);
    EXPECT_EQ(PixelsOf(*image), Marked(3, 4, 0, {{1, 1}, {1, 2}, {1, 3}}, 0xFF00FF00));
}

TEST(MemoryImageLine, OpaqueDiagonalDrawsWhiteAs254)
{
    auto image = MakeCanvas(5, 5);
    image->DrawLine(0, 0, 3, 3, Color::White, DrawMode_Normal, false);
    // A sloping line goes through the blend even when opaque: 255 x 255 / 256 is cut to 254. Level
    // and upright lines use the fill instead and keep the exact colour.
    EXPECT_EQ(PixelsOf(*image), Marked(5, 5, 0, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, 0xFFFEFEFE));
}

// The normal line's error term starts with the start point's fraction; the
// additive one's does not, so they part at the second pixel.
TEST(MemoryImageLine, OnlyTheNormalLineWeighsTheStartFraction)
{
    auto normal = MakeCanvas(8, 4);
    normal->DrawLine(0.5, 0, 5.5, 2, Color(255, 0, 0, 255), DrawMode_Normal, false);
    EXPECT_EQ(PixelsOf(*normal), Marked(8, 4, 0, {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}, 0xFFFE0000));

    auto additive = MakeCanvas(8, 4);
    additive->DrawLine(0.5, 0, 5.5, 2, Color(255, 0, 0, 255), DrawMode_Additive, false);
    // The added red reaches the full 0xFF here, while the blended line above stops at 0xFE.
    EXPECT_EQ(PixelsOf(*additive), Marked(8, 4, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}, 0xFFFF0000));
}

TEST(MemoryImageLine, TranslucentLineMixesByItsRuleAndIsOpaque)
{
    auto image = MakeCanvas(3, 3, 0x10204080);
    image->DrawLine(0, 0, 2, 2, Color(200, 100, 0, 128), DrawMode_Normal, false);
    // Alpha 128 weighs both sides by a half: (200 + 32) / 2 = 116 = 0x74, (100 + 64) / 2 = 82 =
    // 0x52 and (0 + 128) / 2 = 64 = 0x40. The alpha is set to 0xFF whatever it was before, here
    // 0x10.
    EXPECT_EQ(PixelAt(*image, 1, 1), 0xFF745240u);
    EXPECT_EQ(PixelAt(*image, 1, 0), 0x10204080u);
}

TEST(MemoryImageLine, AdditiveLineSaturatesAndBecomesOpaque)
{
    auto image = MakeCanvas(3, 3, 0x80640000);
    image->DrawLine(0, 0, 2, 2, Color(200, 0, 0, 255), DrawMode_Additive, false);
    // 100 + 200 is limited to 255 so that it cannot carry into the alpha byte.
    EXPECT_EQ(PixelAt(*image, 2, 2), 0xFFFF0000u);
    // Runs along the other diagonal, so (2, 0) still holds its first value and red becomes 100 +
    // 100 = 200 = 0xC8.
    image->DrawLine(0, 2, 2, 0, Color(200, 100, 50, 128), DrawMode_Additive, false);
    // 128 x 100 / 255 = 50 and 128 x 50 / 255 = 25 are added.
    EXPECT_EQ(PixelAt(*image, 2, 0), 0xFFC83219u);
}

TEST(MemoryImageLine, OtherModesDrawNothingButCountAChange)
{
    auto image = MakeCanvas(4, 4);
    const int version = image->mBitsVersion;
    // Additive lines have no anti-aliased form, so setting the flag turns the call into one that
    // draws nothing.
    image->DrawLine(0, 0, 3, 2, Color::White, DrawMode_Additive, true);
    image->DrawLine(0, 0, 3, 2, Color::White, 2, false);
    EXPECT_EQ(PixelsOf(*image), Pixels(16, 0));
    EXPECT_EQ(image->mBitsVersion, version + 2);
}

TEST(MemoryImageLine, AntiAliasedLineSplitsCoverageBetweenNeighbours)
{
    auto image = MakeCanvas(6, 4);
    // The line rises by half a row per column, so at the odd columns it lies between two rows.
    image->DrawLine(0, 0, 4, 2, Color::White, DrawMode_Normal, true);
    Pixels expected(24, 0);
    auto at = [&](int x, int y) -> std::uint32_t& { return expected[static_cast<std::size_t>(y * 6 + x)]; };
    // On the transparent canvas the coverage ends up in the alpha while the colour stays at 0xFE.
    // At column 1 the shares are 0x7F and 0x80, together 255. The end pixel (4, 2) gets 0x7F and
    // has no partner below it.
    at(0, 0) = at(2, 1) = 0xFFFEFEFE;
    at(1, 0) = at(3, 1) = at(4, 2) = 0x7FFEFEFE;
    at(1, 1) = at(3, 2) = 0x80FEFEFE;
    EXPECT_EQ(PixelsOf(*image), expected);
}

TEST(MemoryImageLine, AntiAliasedNeighbourPastTheLastColumnIsDropped)
{
    auto image = MakeCanvas(6, 4);
    // This line is steeper than it is wide, so its coverage is split between columns. In column 5
    // the partner would be column 6, which does not exist; its share is dropped and the pixel
    // itself keeps 0xBB.
    image->DrawLine(4.0, 0, 5.9, 3, Color::White, DrawMode_Normal, true);
    EXPECT_EQ(PixelAt(*image, 5, 2), 0xBBFEFEFEu);
    EXPECT_EQ(PixelAt(*image, 5, 3), 0xBBFEFEFEu);
    // The neighbour of (5, 2) would be the first pixel of the next row.
    EXPECT_EQ(PixelAt(*image, 0, 3), 0u);
}

TEST(MemoryImageLine, TranslucentAntiAliasedLineScalesCoverageByAlpha)
{
    auto image = MakeCanvas(6, 4, 0xFF000000);
    image->DrawLine(0, 0, 4, 2, Color(255, 255, 255, 127), DrawMode_Normal, true);
    // Coverage 255 becomes alpha 255 x 128 / 256 = 127.
    EXPECT_EQ(PixelAt(*image, 0, 0), 0xFF7E7E7Eu);
}

TEST(MemoryImageLine, EndPointsOutsideTheImageAreCutToIt)
{
    auto image = MakeCanvas(4, 3);
    image->DrawLine(-100, 1, 100, 1, Color(0, 0, 255, 255), DrawMode_Normal, false);
    // The line is cut along its own slope, not by limiting x and y separately, so it still runs
    // through (0, 0), (1, 1) and (2, 2) and leaves at the bottom instead of ending in the corner
    // (3, 2).
    image->DrawLine(-1e300, -1e300, 1e300, 1e300, Color::White, DrawMode_Normal, false);
    // An end point that is not a number draws nothing, as the expected pixels below come from the
    // two lines before it.
    image->DrawLine(0, 0, std::nan(""), 2, Color::White, DrawMode_Normal, true);
    EXPECT_EQ(PixelsOf(*image), (Pixels{0xFFFEFEFE, 0, 0, 0, 0xFF0000FF, 0xFFFEFEFE, 0xFF0000FF, 0xFF0000FF, 0, 0,
                                        0xFFFEFEFE, 0}));
}

// --- Blits ---------------------------------------------------------------------

TEST(MemoryImageBlit, OpaqueSourceOntoOpaqueImageCopiesExactly)
{
    auto dest = MakeImage(4, 3, Pixels(12, 0xFF000000));
    auto source = MakeImage(3, 2, {0xFFFFFFFF, 0xFF123456, 0xFF010203, 0xFFABCDEF, 0xFF7F7F7F, 0xFF000001});
    // With source and destination both opaque the pixels are copied, so white stays 0xFF instead
    // of the 0xFE that blending would give.
    dest->Blt(source.get(), 1, 1, TRect<int>(0, 0, 3, 2), Color::White, DrawMode_Normal);
    EXPECT_EQ(PixelsOf(*dest), (Pixels{0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFFFFFFFF,
                                       0xFF123456, 0xFF010203, 0xFF000000, 0xFFABCDEF, 0xFF7F7F7F, 0xFF000001}));
    EXPECT_TRUE(source->mDrawn);
}

TEST(MemoryImageBlit, RunLengthPathCopiesSkipsAndMixesRuns)
{
    auto dest = MakeImage(5, 1, Pixels(5, 0xFF204080));
    // The row holds four runs: one opaque pixel, one transparent, two at half alpha and one
    // opaque. Opaque runs are copied, transparent ones skipped and the rest mixed: red becomes 127
    // + 16 = 143 = 0x8F.
    auto source = MakeImage(5, 1, {0xFF112233, 0x00FFFFFF, 0x80FF0000, 0x80FF0000, 0xFF445566});
    dest->Blt(source.get(), 0, 0, TRect<int>(0, 0, 5, 1), Color::White, DrawMode_Normal);
    EXPECT_EQ(PixelsOf(*dest), (Pixels{0xFF112233, 0xFF204080, 0xFF8F2040, 0xFF8F2040, 0xFF445566}));
}

TEST(MemoryImageBlit, RunLengthPathStartsMidRun)
{
    auto dest = MakeImage(3, 1, Pixels(3, 0xFF000000));
    auto source = MakeImage(6, 1, {0xFF010101, 0xFF020202, 0xFF030303, 0xFF040404, 0x00000000, 0x00000000});
    // Column 2 lies in the middle of the opaque run of four, so only its last two pixels may be
    // copied. The third destination pixel falls in the transparent run and stays black.
    dest->Blt(source.get(), 0, 0, TRect<int>(2, 0, 3, 1), Color::White, DrawMode_Normal);
    EXPECT_EQ(PixelsOf(*dest), (Pixels{0xFF030303, 0xFF040404, 0xFF000000}));
}

struct BlendBlitCase {
    const char* name;
    std::uint32_t dest;
    std::uint32_t source;
    Color color;
    std::uint32_t expected;
};

class MemoryImageBlendBlit : public testing::TestWithParam<BlendBlitCase> {};

TEST_P(MemoryImageBlendBlit, BlendsPixelByPixel)
{
    const BlendBlitCase& c = GetParam();
    auto dest = MakeCanvas(2, 1, c.dest);
    auto source = MakeImage(1, 1, {c.source});
    // Drawn at x = 1 so that the untouched first pixel shows that the blit stays in its column.
    dest->Blt(source.get(), 1, 0, TRect<int>(0, 0, 1, 1), c.color, DrawMode_Normal);
    EXPECT_EQ(PixelsOf(*dest), (Pixels{c.dest, c.expected}));
}

// A grey tint of 128 scales the source first, 200 to 100, and the blend then cuts it to 99 = 0x63.
// White at alpha 128 leaves the channels nearly whole, 200 to 198 = 0xC6, and puts the 128 into
// the alpha of the empty pixel instead.
INSTANTIATE_TEST_SUITE_P(
    MemoryImage, MemoryImageBlendBlit,
    testing::Values(
        // Blue rounds its two terms apart: 1 x 128 / 256 + 1 x 128 / 256 = 0.
        BlendBlitCase{"BlueRoundsEachTermApart", 0xFF000001, 0x80000001, Color::White, 0xFF000000},
        BlendBlitCase{"TransparentSourceLeavesPixel", 0x80204060, 0x00FFFFFF, Color::White, 0x80204060},
        BlendBlitCase{"GreyTintScalesSourceFirst", 0x00000000, 0xFFC86432, Color(128, 128, 128, 255), 0xFF633118},
        BlendBlitCase{"TranslucentWhiteIsAGreyTint", 0x00000000, 0xFFC86432, Color(255, 255, 255, 128),
                      0x80C66230},
        BlendBlitCase{"ColourTintMultipliesEachChannel", 0x00000000, 0xFFC86432, Color(255, 0, 128, 255),
                      0xFFC60018},
        BlendBlitCase{"TintAlphaOfZeroLeavesPixel", 0xFF102030, 0xFFC86432, Color(255, 0, 128, 0), 0xFF102030}),
    [](const testing::TestParamInfo<BlendBlitCase>& info) { return std::string(info.param.name); });

// Like the blend rows above, except that the source is a list of pixels.
struct AdditiveBlitCase {
    const char* name;
    std::uint32_t dest;
    Pixels source;
    Color color;
    std::uint32_t expected;
};

class MemoryImageAdditiveBlit : public testing::TestWithParam<AdditiveBlitCase> {};

// The first source pixel is drawn; the rest only decide the source's
// translucency flag.
TEST_P(MemoryImageAdditiveBlit, AddsToTheChannelsAndKeepsAlpha)
{
    const AdditiveBlitCase& c = GetParam();
    auto dest = MakeCanvas(1, 1, c.dest);
    auto source = MakeImage(static_cast<int>(c.source.size()), 1, c.source);
    dest->Blt(source.get(), 0, 0, TRect<int>(0, 0, 1, 1), c.color, DrawMode_Additive);
    EXPECT_EQ(PixelAt(*dest, 0, 0), c.expected);
}

// A source with only alphas 0 and 255 does not count as translucent and its alpha is then ignored,
// so 0x102030 is added in full: 0x01 + 0x10 = 0x11. With translucent pixels the alpha weighs the
// sum: 200 at half alpha adds 100, and 240 + 100 stops at 255. A tint multiplies first, 200 x 200
// / 255 = 156 = 0x9C, and half alpha, in the source or in the tint, brings that to 78 = 0x4E.
INSTANTIATE_TEST_SUITE_P(
    MemoryImage, MemoryImageAdditiveBlit,
    testing::Values(
        AdditiveBlitCase{"TranslucentSourceAddsByItsAlpha", 0x40F00000, {0x80C86432}, Color::White, 0x40FF3219},
        AdditiveBlitCase{"UntranslucentSourceAddsEvenTransparentPixels", 0xFF010203, {0x00102030, 0xFF000000},
                         Color::White, 0xFF112233},
        AdditiveBlitCase{"TintOfTranslucentSource", 0x40000000, {0x80C86432}, Color(200, 100, 50, 255), 0x404E1304},
        AdditiveBlitCase{"TintOfOpaqueSource", 0xFF000000, {0xFFC86432}, Color(200, 100, 50, 255), 0xFF9C2709},
        AdditiveBlitCase{"TintAlphaWeighsTheTint", 0xFF000000, {0xFFC86432}, Color(200, 100, 50, 128),
                         0xFF4E1304}),
    [](const testing::TestParamInfo<AdditiveBlitCase>& info) { return std::string(info.param.name); });

TEST(MemoryImageBlit, UnknownDrawModeAndNonMemorySourceChangeNothing)
{
    auto dest = MakeCanvas(2, 2, 0xFF000000);
    auto source = MakeImage(2, 2, Pixels(4, 0xFFFFFFFF));
    Image plain;
    plain.mWidth = 2;
    plain.mHeight = 2;
    const int version = dest->mBitsVersion;
    dest->Blt(source.get(), 0, 0, TRect<int>(0, 0, 2, 2), Color::White, 2);
    dest->Blt(&plain, 0, 0, TRect<int>(0, 0, 2, 2), Color::White, DrawMode_Normal);
    dest->Blt(&plain, 0, 0, TRect<int>(0, 0, 2, 2), Color::White, DrawMode_Additive);
    EXPECT_EQ(PixelsOf(*dest), Pixels(4, 0xFF000000));
    // Unlike fills and lines, a blit that is turned away does not count as a change.
    EXPECT_EQ(dest->mBitsVersion, version);
    // The source is still marked as drawn, although none of its pixels could be read.
    EXPECT_TRUE(plain.mDrawn);
}

TEST(MemoryImageBlit, PalettizedSourceIsReadThroughItsPalette)
{
    auto dest = MakeCanvas(2, 1);
    auto source = MakeImage(2, 1, {0xFF00FF00, 0x00000000});
    // An ASSERT, since the test says nothing about palettes unless the conversion has succeeded.
    ASSERT_TRUE(source->Palettize());
    dest->Blt(source.get(), 0, 0, TRect<int>(0, 0, 2, 1), Color::White, DrawMode_Normal);
    // The palette entry goes through the blend, so full green arrives as 0xFE. The transparent
    // entry leaves the empty canvas as it was.
    EXPECT_EQ(PixelsOf(*dest), (Pixels{0xFF00FE00, 0}));
    // Reading the pixels must not turn the source back into an image without a palette.
    EXPECT_NE(source->mPalette, nullptr);
}

TEST(MemoryImageBlit, RectanglesPastEitherImageAreCutTogether)
{
    auto dest = MakeImage(2, 2, Pixels(4, 0xFF000000));
    auto source = MakeImage(3, 3, {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0xFF000005, 0xFF000006,
                                   0xFF000007, 0xFF000008, 0xFF000009});
    // Cutting one column and row at the destination moves the source start to (1, 1) as well,
    // which leaves the pixels 5, 6, 8 and 9.
    dest->Blt(source.get(), -1, -1, TRect<int>(0, 0, 3, 3), Color::White, DrawMode_Normal);
    EXPECT_EQ(PixelsOf(*dest), (Pixels{0xFF000005, 0xFF000006, 0xFF000008, 0xFF000009}));
    // The source column -1 does not exist, so the copy starts one column later on both sides. Only
    // source pixel 7 lands, on the destination's 6: 6 + 7 = 13 = 0x0D.
    dest->Blt(source.get(), 0, 0, TRect<int>(-1, 2, 5, 5), Color::White, DrawMode_Additive);
    EXPECT_EQ(PixelsOf(*dest), (Pixels{0xFF000005, 0xFF00000D, 0xFF000008, 0xFF000009}));
}

TEST(MemoryImageBlit, ImageBlittedOntoItselfMovesItsRun)
{
    auto image = MakeImage(4, 1, {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004});
    // The two ranges overlap by two pixels. A plain copy from left to right would spread the first
    // pixel over the whole row, so the source values must be kept until they are written.
    image->Blt(image.get(), 1, 0, TRect<int>(0, 0, 3, 1), Color::White, DrawMode_Normal);
    EXPECT_EQ(PixelsOf(*image), (Pixels{0xFF000001, 0xFF000001, 0xFF000002, 0xFF000003}));
}

TEST(MemoryImageDevice, ContextsAreAlwaysOneAndPolygonsAreRefused)
{
    MemoryImage image(nullptr);
    // The result does not depend on the 5 passed here: software drawing has a single context,
    // numbered 1.
    EXPECT_EQ(image.CreateContext(&image, 5), 1u);
    EXPECT_EQ(image.GetCurrentContext(), 1u);
    EXPECT_EQ(image.Get3D(), nullptr);
    EXPECT_FALSE(image.CanFillPoly());
}

} // namespace
