/*
 * Pins down what drawing one image into another leaves in the destination, for sub-pixel and
 * rotated, stretched, matrix and triangle blits. Small sources with chosen pixels are drawn onto a
 * canvas, and the result is compared with values worked out from the weights and the truncating
 * divisions by 256. Several matrix and triangle tests put a recording function into the global
 * span filler table and so see the corners and texels handed on instead of pixels; their fixture
 * resets that table before and after each test. The clipping and bounds helpers are called
 * directly.
 */
#include "foundation/GlivMatrix.h"
#include "foundation/MathConstants.h"
#include "graphics/MemoryImage.h"
#include "graphics/swraster/SoftwareTriangle.h"
#include "tests/graphics/SoftwareDrawingFixtures.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace Gliv;
using namespace Gliv::Testing;

namespace {

// With equal pixels everywhere, mixing neighbours changes nothing, so what remains visible is the
// weight, the tint and the clipping.
std::unique_ptr<MemoryImage> Uniform(int width, int height, std::uint32_t pixel)
{
    return MakeImage(width, height, Pixels(static_cast<std::size_t>(width * height), pixel));
}

// --- Sub-pixel and rotated blits -------------------------------------------------

// Only samples whose 2 x 2 neighbourhood lies inside the source are drawn: at
// a whole position that leaves out sample column 0 and 3 and sample row 3.
TEST(MemoryImageRotated, WholePositionDrawsTheInnerSamplesAt254Of256)
{
    // Red grows by column and green by row, so a sample taken from the wrong place shows up in the
    // result.
    Pixels pixels;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            pixels.push_back(0xFF000000u | static_cast<std::uint32_t>(x * 60) << 16 |
                             static_cast<std::uint32_t>(y * 60) << 8 | 200u);
    auto source = MakeImage(4, 4, pixels);
    auto dest = MakeCanvas(20, 30);
    dest->BltF(source.get(), 10.0f, 20.0f, TRect<int>(0, 0, 4, 4), TRect<int>(0, 0, 20, 30), Color::White,
               DrawMode_Normal);

    Pixels expected(600, 0);
    for (int y = 20; y <= 22; ++y)
        for (int x = 11; x <= 12; ++x) {
            // Subtracting the blit position (10, 20) from the canvas position gives the source
            // sample. Each colour channel is cut down, such as 200 x 254 / 256 = 198, while alpha
            // comes out as a full 255.
            const std::uint32_t s = pixels[static_cast<std::size_t>((y - 20) * 4 + (x - 10))];
            auto scaled = [&](int shift) { return ((s >> shift & 0xFF) * 254 / 256) << shift; };
            expected[static_cast<std::size_t>(y * 20 + x)] = 0xFF000000u | scaled(16) | scaled(8) | scaled(0);
        }
    EXPECT_EQ(PixelsOf(*dest), expected);
    EXPECT_TRUE(source->mDrawn);
}

// Halfway between columns, the two neighbours weigh 127 each, which adds up to the same 254 as at
// a whole position. Four source columns give three mixed ones, 11 to 13; columns 10 and 14 would
// need a neighbour outside the source.
TEST(MemoryImageRotated, HalfPixelPositionMixesNeighbouringColumns)
{
    Pixels pixels;
    const std::uint32_t levels[4] = {0, 100, 200, 40};
    for (int y = 0; y < 4; ++y)
        for (std::uint32_t level : levels)
            pixels.push_back(0xFF000000u | level << 16);
    auto source = MakeImage(4, 4, pixels);
    auto dest = MakeCanvas(20, 30);
    dest->BltF(source.get(), 10.5f, 20.0f, TRect<int>(0, 0, 4, 4), TRect<int>(0, 0, 20, 30), Color::White,
               DrawMode_Normal);
    for (int y = 20; y <= 22; ++y) {
        EXPECT_EQ(PixelAt(*dest, 10, y), 0u);
        EXPECT_EQ(PixelAt(*dest, 11, y), 0xFF310000u); // (0 + 100) x 127 / 256
        EXPECT_EQ(PixelAt(*dest, 12, y), 0xFF940000u); // (100 + 200) x 127 / 256
        EXPECT_EQ(PixelAt(*dest, 13, y), 0xFF770000u); // (200 + 40) x 127 / 256
        EXPECT_EQ(PixelAt(*dest, 14, y), 0u);
    }
    EXPECT_EQ(PixelAt(*dest, 12, 23), 0u);
}

struct SampleCase {
    const char* name;
    std::uint32_t dest;
    Color color;
    int drawMode;
    std::uint32_t expected;
};

class MemoryImageRotatedPixel : public testing::TestWithParam<SampleCase> {};

// One sample of a uniform (200, 100, 50) source at a whole position: its only
// weight is 254.
TEST_P(MemoryImageRotatedPixel, WeighsTintAndDestination)
{
    const SampleCase& c = GetParam();
    auto source = Uniform(4, 4, 0xFFC86432);
    auto dest = MakeCanvas(16, 16, c.dest);
    dest->BltF(source.get(), 10.0f, 10.0f, TRect<int>(0, 0, 4, 4), TRect<int>(0, 0, 16, 16), c.color, c.drawMode);
    // Column 11 is the first inner sample. Column 10 lacks a left neighbour in the source, so it
    // must still hold the canvas's starting colour.
    EXPECT_EQ(PixelAt(*dest, 11, 10), c.expected);
    EXPECT_EQ(PixelAt(*dest, 10, 10), c.dest);
}

// At weight 254 the source (200, 100, 50) becomes 198, 99, 49, or 0xC66331. A blue tint of 128
// then takes 49 to 24, or 0x18. Additive mode keeps the canvas's alpha and holds sums at 255, as
// with red 0xF0 + 0xC6. A tint alpha of 128 halves the added light: red 198 becomes 99, or 0x63.
INSTANTIATE_TEST_SUITE_P(
    MemoryImage, MemoryImageRotatedPixel,
    testing::Values(SampleCase{"WhiteIsOpaqueAbove250", 0, Color::White, DrawMode_Normal, 0xFFC66331},
                    SampleCase{"TranslucentTintOverTransparent", 0, Color(255, 255, 255, 128), DrawMode_Normal,
                               0x7EC76230},
                    SampleCase{"TranslucentTintOverTranslucent", 0x80402010, Color(255, 255, 255, 128),
                               DrawMode_Normal, 0xBF994C25},
                    SampleCase{"ColourTintScalesEachChannel", 0, Color(255, 0, 128, 255), DrawMode_Normal,
                               0xFFC50018},
                    SampleCase{"AdditiveKeepsAlpha", 0x80000000, Color::White, DrawMode_Additive, 0x80C66331},
                    SampleCase{"AdditiveSaturates", 0x80F00000, Color::White, DrawMode_Additive, 0x80FF6331},
                    SampleCase{"AdditiveTintWeighsByTintAlpha", 0x80000000, Color(255, 0, 128, 128),
                               DrawMode_Additive, 0x8063000C}),
    [](const testing::TestParamInfo<SampleCase>& info) { return std::string(info.param.name); });

// A quarter turn counter-clockwise (y down) takes the top-left quadrant to
// the bottom left.
TEST(MemoryImageRotated, PositiveAngleTurnsCounterClockwise)
{
    Pixels pixels(64, 0xFF0000FF);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            pixels[static_cast<std::size_t>(y * 8 + x)] = 0xFFFF0000;
    auto source = MakeImage(8, 8, pixels);
    auto dest = MakeCanvas(30, 30);
    // The pivot (4, 4) lies at (14, 14) on the canvas, the centre of the square, so a quarter turn
    // covers the same area and just moves the quadrants.
    dest->BltRotated(source.get(), 10.0f, 10.0f, TRect<int>(0, 0, 8, 8), TRect<int>(0, 0, 30, 30), Color::White,
                     DrawMode_Normal, kPi / 2, 4.0f, 4.0f);
    // The limit of 250 leaves room for the weight of 254, which takes a channel of 255 down to
    // 253.
    auto isRed = [](std::uint32_t p) { return (p >> 16 & 0xFF) >= 250 && (p & 0xFF) == 0; };
    auto isBlue = [](std::uint32_t p) { return (p & 0xFF) >= 250 && (p >> 16 & 0xFF) == 0; };
    EXPECT_TRUE(isRed(PixelAt(*dest, 12, 16)));
    EXPECT_TRUE(isBlue(PixelAt(*dest, 12, 13)));
    EXPECT_TRUE(isBlue(PixelAt(*dest, 15, 13)));
    EXPECT_TRUE(isBlue(PixelAt(*dest, 15, 16)));
    EXPECT_EQ(PixelAt(*dest, 9, 9), 0u);
    EXPECT_EQ(PixelAt(*dest, 19, 19), 0u);
}

// In floating point the sine of 2 x pi is not exactly zero, so a full turn could nudge the samples
// and change a truncated value. The canvases must match exactly all the same.
TEST(MemoryImageRotated, FullTurnDrawsAsNoTurn)
{
    Pixels pixels;
    for (std::uint32_t i = 0; i < 36; ++i)
        pixels.push_back(0xFF000000u | i * 0x070503u);
    auto source = MakeImage(6, 6, pixels);
    auto once = MakeCanvas(20, 20);
    auto turned = MakeCanvas(20, 20);
    once->BltRotated(source.get(), 3.0f, 4.0f, TRect<int>(0, 0, 6, 6), TRect<int>(0, 0, 20, 20), Color::White,
                     DrawMode_Normal, 0.0, 2.0f, 3.0f);
    turned->BltRotated(source.get(), 3.0f, 4.0f, TRect<int>(0, 0, 6, 6), TRect<int>(0, 0, 20, 20), Color::White,
                       DrawMode_Normal, 2 * kPi, 2.0f, 3.0f);
    EXPECT_EQ(PixelsOf(*once), PixelsOf(*turned));
    // Rules out that the two canvases agree merely because nothing was drawn.
    EXPECT_NE(PixelsOf(*once), Pixels(400, 0));
    turned->BltRotated(source.get(), 3.0f, 4.0f, TRect<int>(0, 0, 6, 6), TRect<int>(0, 0, 20, 20), Color::White,
                       DrawMode_Normal, -4 * kPi, 2.0f, 3.0f);
    EXPECT_EQ(PixelsOf(*once), PixelsOf(*turned));
}

// The image would reach from 9999998 to 10000002, so clamping at 10000000 leaves a width of 2. The
// position is below 2^24, so a float holds it exactly. At -3e7 the whole image lies past the lower
// limit and nothing is left.
TEST(MemoryImageRotated, BoundsAreClampedToTenMillion)
{
    TRect<double> bounds;
    ASSERT_TRUE(MemoryImage::GetRotatedBounds(9999998.0f, 0.0f, TRect<int>(0, 0, 4, 4),
                                              TRect<int>(0, 0, 2000000000, 100), 0.0, 0.0f, 0.0f, bounds));
    EXPECT_EQ(bounds, TRect<double>(9999998.0, 0.0, 2.0, 4.0));
    EXPECT_FALSE(MemoryImage::GetRotatedBounds(-3e7f, 0.0f, TRect<int>(0, 0, 4, 4), TRect<int>(0, 0, 100, 100), 0.0,
                                               0.0f, 0.0f, bounds));
}

// A position too large for an int, an angle that is not a number and a clip off the canvas must
// each end before a pixel is written and before the version steps.
TEST(MemoryImageRotated, FarAwayOrBrokenPlacementDrawsNothing)
{
    auto source = Uniform(4, 4, 0xFFFFFFFF);
    auto dest = MakeCanvas(8, 8);
    const int version = dest->mBitsVersion;
    dest->BltRotated(source.get(), 1e30f, 0.0f, TRect<int>(0, 0, 4, 4), TRect<int>(0, 0, 8, 8), Color::White,
                     DrawMode_Normal, 0.3, 2.0f, 2.0f);
    dest->BltRotated(source.get(), 0.0f, 0.0f, TRect<int>(0, 0, 4, 4), TRect<int>(0, 0, 8, 8), Color::White,
                     DrawMode_Normal, std::nan(""), 2.0f, 2.0f);
    dest->BltRotated(source.get(), 0.0f, 0.0f, TRect<int>(0, 0, 4, 4), TRect<int>(20, 20, 8, 8), Color::White,
                     DrawMode_Normal, 0.3, 2.0f, 2.0f);
    EXPECT_EQ(PixelsOf(*dest), Pixels(64, 0));
    EXPECT_EQ(dest->mBitsVersion, version);
}

// A source rectangle reaching past the source is cut to it, every pixel
// landing where it would have.
TEST(MemoryImageRotated, SourceRectanglePastTheSourceIsCut)
{
    auto source = Uniform(4, 4, 0xFFC86432);
    auto whole = MakeCanvas(16, 16);
    auto past = MakeCanvas(16, 16);
    whole->BltF(source.get(), 5.0f, 5.0f, TRect<int>(0, 0, 4, 4), TRect<int>(0, 0, 16, 16), Color::White,
                DrawMode_Normal);
    // The rectangle starts 2 left of and 1 above the source, so source pixel (0, 0) lands at 3 + 2
    // = 5 and 4 + 1 = 5, the place used by the first blit.
    past->BltF(source.get(), 3.0f, 4.0f, TRect<int>(-2, -1, 9, 9), TRect<int>(0, 0, 16, 16), Color::White,
               DrawMode_Normal);
    EXPECT_EQ(PixelsOf(*past), PixelsOf(*whole));
}

// --- Stretched blits -----------------------------------------------------------

TEST(MemoryImageStretch, MirroredStretchDrawsNothing)
{
    auto source = Uniform(2, 2, 0xFFFFFFFF);
    auto dest = MakeCanvas(4, 4);
    // The last argument asks for mirroring, the one before it for fast sampling. Together they
    // write nothing and leave mDrawn unset.
    dest->BltStretched(source.get(), TRect<int>(0, 0, 4, 4), TRect<int>(0, 0, 2, 2), TRect<int>(0, 0, 4, 4),
                       Color::White, DrawMode_Normal, true, true);
    EXPECT_EQ(PixelsOf(*dest), Pixels(16, 0));
    EXPECT_FALSE(source->mDrawn);
}

struct FastStretchCase {
    const char* name;
    Pixels source;
    TRect<int> dest;
    Color color;
    Pixels expected;
};

class MemoryImageFastStretch : public testing::TestWithParam<FastStretchCase> {};

TEST_P(MemoryImageFastStretch, PointSamplesIntoOneRow)
{
    const FastStretchCase& c = GetParam();
    auto source = MakeImage(static_cast<int>(c.source.size()), 1, c.source);
    auto dest = MakeCanvas(4, 1);
    dest->BltStretched(source.get(), c.dest, TRect<int>(0, 0, static_cast<int>(c.source.size()), 1),
                       TRect<int>(0, 0, 4, 1), c.color, DrawMode_Normal, true, false);
    EXPECT_EQ(PixelsOf(*dest), c.expected);
}

// Each column takes the one source pixel it falls on, and blending takes white from 255 to 254.
// Halving a row of four reads pixels 0 and 2. In the clipped case eight columns stand for two
// pixels; the visible ones are the third to sixth, hence two black and two white. A tint alpha of
// 254 is already enough to draw nothing.
INSTANTIATE_TEST_SUITE_P(
    MemoryImage, MemoryImageFastStretch,
    testing::Values(FastStretchCase{"DoublesEachPixel",
                                    {0xFF000000, 0xFFFFFFFF},
                                    {0, 0, 4, 1},
                                    Color::White,
                                    {0xFF000000, 0xFF000000, 0xFFFEFEFE, 0xFFFEFEFE}},
                    FastStretchCase{"HalvingTakesEverySecondPixel",
                                    {0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000},
                                    {1, 0, 2, 1},
                                    Color::White,
                                    {0, 0xFF000000, 0xFFFEFEFE, 0}},
                    FastStretchCase{"TransparentSamplesAreSkipped",
                                    {0x00FFFFFF, 0xFFFFFFFF},
                                    {0, 0, 4, 1},
                                    Color::White,
                                    {0, 0, 0xFFFEFEFE, 0xFFFEFEFE}},
                    FastStretchCase{"TintedFastStretchDrawsNothing",
                                    {0xFFFFFFFF, 0xFFFFFFFF},
                                    {0, 0, 4, 1},
                                    Color(255, 255, 255, 254),
                                    {0, 0, 0, 0}},
                    FastStretchCase{"CutByTheClip",
                                    {0xFF000000, 0xFFFFFFFF},
                                    {-2, 0, 8, 1},
                                    Color::White,
                                    {0xFF000000, 0xFF000000, 0xFFFEFEFE, 0xFFFEFEFE}}),
    [](const testing::TestParamInfo<FastStretchCase>& info) { return std::string(info.param.name); });

struct SmoothStretchCase {
    const char* name;
    int sourceWidth;
    int sourceHeight;
    Pixels source;
    TRect<int> src;
    TRect<int> dest;
    Pixels expected;
};

class MemoryImageSmoothStretch : public testing::TestWithParam<SmoothStretchCase> {};

// Values are blended over transparent black, which takes an opaque value v
// to v x 255 / 256.
TEST_P(MemoryImageSmoothStretch, ResamplesSeparably)
{
    const SmoothStretchCase& c = GetParam();
    auto source = MakeImage(c.sourceWidth, c.sourceHeight, c.source);
    // The expected row sets the width of both canvas and clip. The last case uses this to show one
    // column out of four.
    const int width = static_cast<int>(c.expected.size());
    auto dest = MakeCanvas(width, 1);
    // The odd tint and the additive mode are there to be ignored: the expected values are untinted
    // and blended normally.
    dest->BltStretched(source.get(), c.dest, c.src, TRect<int>(0, 0, width, 1), Color(1, 2, 3, 4), DrawMode_Additive,
                       false, false);
    EXPECT_EQ(PixelsOf(*dest), c.expected);
}

// When two pixels become three, the ends keep their own colour and the middle mixes both, so black
// and white give 0x7F. In the last case three of four columns are cut away, and 3 x 2 / 4 = 1.5 is
// where the source then starts.
INSTANTIATE_TEST_SUITE_P(
    MemoryImage, MemoryImageSmoothStretch,
    testing::Values(
        // Weights 257 x 256 per pixel keep the value: 200 -> 199 after blending.
        SmoothStretchCase{"SameSizeKeepsValues", 3, 1, Pixels(3, 0xFFC86432), {0, 0, 3, 1}, {0, 0, 3, 1},
                          Pixels(3, 0xFFC76331)},
        // 85 + 85 + 85 across: white becomes 254 with alpha 254.
        SmoothStretchCase{"ThreeColumnsIntoOne", 3, 1, Pixels(3, 0xFFFFFFFF), {0, 0, 3, 1}, {0, 0, 1, 1},
                          {0xFEFDFDFD}},
        SmoothStretchCase{"EnlargingInterpolatesBetweenTaps", 2, 1, {0xFF000000, 0xFFFFFFFF}, {0, 0, 2, 1},
                          {0, 0, 3, 1}, {0xFF000000, 0xFF7F7F7F, 0xFFFEFEFE}},
        // The clip leaves the source starting at 1.5 of a two-pixel row: the
        // right tap would be the next row's first pixel (red).
        SmoothStretchCase{"RightTapStaysInsideTheSourceRow", 2, 2,
                          {0xFF000000, 0xFFFFFFFF, 0xFFFF0000, 0xFFFF0000}, {0, 0, 2, 1}, {-3, 0, 4, 1},
                          {0xFFFEFEFE}}),
    [](const testing::TestParamInfo<SmoothStretchCase>& info) { return std::string(info.param.name); });

// The same ramp drawn across gives 0x7F in the middle, not 0x7E: the two directions round
// differently and cannot be swapped without changing results.
TEST(MemoryImageStretch, SmoothStretchEnlargesDownwards)
{
    auto source = MakeImage(1, 2, {0xFF000000, 0xFFFFFFFF});
    auto dest = MakeCanvas(1, 3);
    dest->BltStretched(source.get(), TRect<int>(0, 0, 1, 3), TRect<int>(0, 0, 1, 2), TRect<int>(0, 0, 1, 3),
                       Color::White, DrawMode_Normal, false, false);
    // Down the middle row the weights are 128 and 128 of 256: white gives 127,
    // blended to 126.
    EXPECT_EQ(PixelsOf(*dest), (Pixels{0xFF000000, 0xFF7E7E7E, 0xFFFEFEFE}));
}

struct ClipStretchCase {
    const char* name;
    TRect<int> dest;
    bool mirrored;
    bool drawn;
    TRect<int> clippedDest;
    TRect<double> clippedSrc;
};

class MemoryImageClipStretch : public testing::TestWithParam<ClipStretchCase> {};

// What is cut off the destination comes off the source in the same ratio, hence a source rectangle
// in doubles: losing 5 of 20 columns takes 2.5 of 10. When mirrored, the destination's left edge
// shows the source's right edge, so that cut leaves 0 to 7.5 instead of 2.5 to 10.
TEST_P(MemoryImageClipStretch, CutsSourceInProportion)
{
    const ClipStretchCase& c = GetParam();
    TRect<int> clippedDest;
    TRect<double> clippedSrc;
    const TRect<int> src(0, 0, 10, 10);
    const TRect<int> clip(0, 0, 50, 50);
    const bool drawn = c.mirrored ? MemoryImage::ClipStretchMirrored(src, clip, c.dest, clippedDest, clippedSrc)
                                  : MemoryImage::ClipStretch(src, clip, c.dest, clippedDest, clippedSrc);
    EXPECT_EQ(drawn, c.drawn);
    // The output rectangles are checked just for a true result; callers should likewise look at
    // the return value before using them.
    if (c.drawn) {
        EXPECT_EQ(clippedDest, c.clippedDest);
        EXPECT_EQ(clippedSrc, c.clippedSrc);
    }
}

INSTANTIATE_TEST_SUITE_P(
    MemoryImage, MemoryImageClipStretch,
    testing::Values(ClipStretchCase{"LeftCutComesOffTheSourceLeft", {-5, 10, 20, 20}, false, true, {0, 10, 15, 20},
                                    {2.5, 0, 7.5, 10}},
                    ClipStretchCase{"MirroredLeftCutComesOffTheSourceRight", {-5, 10, 20, 20}, true, true,
                                    {0, 10, 15, 20}, {0, 0, 7.5, 10}},
                    ClipStretchCase{"MirroredRightCutComesOffTheSourceLeft", {40, 0, 20, 20}, true, true,
                                    {40, 0, 10, 20}, {5, 0, 5, 10}},
                    ClipStretchCase{"DestinationOutsideTheClip", {60, 0, 20, 20}, false, false, {}, {}},
                    ClipStretchCase{"EmptyDestination", {0, 0, 0, 20}, false, false, {}, {}},
                    ClipStretchCase{"NegativeDestination", {10, 10, -10, 20}, false, false, {}, {}}),
    [](const testing::TestParamInfo<ClipStretchCase>& info) { return std::string(info.param.name); });

// --- Matrix and triangle blits -------------------------------------------------

// Stands in for one span filler, writing down the corners it is handed.
std::vector<std::pair<double, double>> gCorners;
// Texels in the same order as gCorners, three per call. These are globals because the recording
// filler is a plain function with no object to keep them in.
std::vector<std::pair<double, double>> gTexels;
int gFillerCalls = 0;

// Vertices arrive as 16.16 fixed point, so dividing by 65536 gives pixels and texels. The whole
// and half values used in the tests are exact in that form and can be compared for equality.
void RecordingFiller(const SoftwareTriangleVertex* triangle, void*, int, const SoftwareTriangleTexture*,
                     const SoftwareTriangleColor*)
{
    ++gFillerCalls;
    for (int i = 0; i < 3; ++i) {
        gCorners.emplace_back(triangle[i].mX / 65536.0, triangle[i].mY / 65536.0);
        gTexels.emplace_back(triangle[i].mU / 65536.0, triangle[i].mV / 65536.0);
    }
}

class MemoryImageTriangles : public testing::Test {
protected:
    void SetUp() override
    {
        InitSoftwareTriangleTable();
        gCorners.clear();
        gTexels.clear();
        gFillerCalls = 0;
    }
    // Puts the real fillers back, so a recorder cannot reach a later test that draws.
    void TearDown() override { InitSoftwareTriangleTable(); }

    // Replaces the filler of a single key. If a blit picks another key, gFillerCalls stays 0, so
    // the call counts also check which filler was chosen.
    static void Record(SoftwareTriangleKey key) { SoftwareTriangleTable[key] = RecordingFiller; }

    // A quad arrives as two triangles, six points of which four differ. The set makes the check
    // independent of vertex order and of the diagonal that splits the quad.
    static std::set<std::pair<double, double>> Distinct(const std::vector<std::pair<double, double>>& points)
    {
        return {points.begin(), points.end()};
    }
};

using Points = std::set<std::pair<double, double>>;

// The 4 x 6 source rectangle reaches 2 and 3 to either side of the centre (9.5, 19.5), so x runs
// from 7.5 to 11.5 and y from 16.5 to 22.5. Texels run between the rectangle's edges: 1 to 1 + 4
// and 2 to 2 + 6.
TEST_F(MemoryImageTriangles, MatrixQuadIsCentredOnThePositionLessHalfAPixel)
{
    Record(SoftwareTriangleKey_Textured);
    auto source = Uniform(8, 10, 0xFFFFFFFF);
    auto dest = MakeCanvas(40, 40);
    const GlivMatrix3 identity(true);
    dest->BltMatrix(source.get(), 10.0f, 20.0f, identity, TRect<int>(0, 0, 40, 40), Color::White, DrawMode_Normal,
                    TRect<int>(1, 2, 4, 6), false);
    EXPECT_EQ(gFillerCalls, 2);
    EXPECT_EQ(Distinct(gCorners), (Points{{7.5, 16.5}, {11.5, 16.5}, {7.5, 22.5}, {11.5, 22.5}}));
    EXPECT_EQ(Distinct(gTexels), (Points{{1, 2}, {5, 2}, {1, 8}, {5, 8}}));
    EXPECT_TRUE(source->mDrawn);
}

// Half extents of 2 and 1, scaled by 2 and 3, give 4 and 3 around (20, 20). Had the position been
// scaled as well, the quad would lie elsewhere.
TEST_F(MemoryImageTriangles, MatrixAppliesBeforeThePosition)
{
    Record(SoftwareTriangleKey_Textured);
    auto source = Uniform(4, 2, 0xFFFFFFFF);
    auto dest = MakeCanvas(40, 40);
    GlivMatrix3 scale(true);
    scale.m[0][0] = 2.0f;
    scale.m[1][1] = 3.0f;
    dest->BltMatrix(source.get(), 20.5f, 20.5f, scale, TRect<int>(0, 0, 40, 40), Color::White, DrawMode_Normal,
                    TRect<int>(0, 0, 4, 2), false);
    EXPECT_EQ(Distinct(gCorners), (Points{{16, 17}, {24, 17}, {16, 23}, {24, 23}}));
}

// Transparency alone keeps the layout with alpha; with both flags forced off the image reports
// RGB888. The destination's format is part of the table key, so the recorder is reached because
// `image`, drawn into here, is forced opaque.
TEST_F(MemoryImageTriangles, ForcedOpaqueImageOffersTheLayoutWithoutAlpha)
{
    MemoryImage image(nullptr);
    image.Create(4, 4);
    EXPECT_EQ(image.GetRasterFormat(), RasterFormat_ARGB8888);
    image.SetImageMode(true, false);
    EXPECT_EQ(image.GetRasterFormat(), RasterFormat_ARGB8888);
    image.SetImageMode(false, false);
    EXPECT_EQ(image.GetRasterFormat(), RasterFormat_RGB888);

    Record(SoftwareTriangleKey_Textured | GetSoftwareTriangleFormatBits(RasterFormat_RGB888));
    auto source = Uniform(2, 2, 0xFFFFFFFF);
    image.BltMatrix(source.get(), 2.0f, 2.0f, GlivMatrix3(true), TRect<int>(0, 0, 4, 4), Color::White,
                    DrawMode_Normal, TRect<int>(0, 0, 2, 2), false);
    EXPECT_EQ(gFillerCalls, 2);
}

// The offset (2, 3) is added to each corner, so (1, 1) arrives as (3, 4). Texture coordinates are
// fractions of the source size: 0.25 x 4 = 1 and 0.5 x 4 = 2.
TEST_F(MemoryImageTriangles, TrianglesAreMovedAndCarryTheirVertexColours)
{
    Record(SoftwareTriangleKey_Textured | SoftwareTriangleKey_VertexColours);
    auto source = Uniform(4, 4, 0xFFFFFFFF);
    auto dest = MakeCanvas(20, 20);
    GlivVertex2D triangles[2][3];
    const float corners[3][2] = {{1, 1}, {5, 1}, {1, 5}};
    for (int t = 0; t < 2; ++t)
        for (int i = 0; i < 3; ++i) {
            triangles[t][i].mX = corners[i][0] + t;
            triangles[t][i].mY = corners[i][1];
            triangles[t][i].mU = 0.25f * i;
            triangles[t][i].mV = 0.5f;
            // One coloured corner out of three is enough to select the vertex colour filler; the
            // other two carry 0.
            triangles[t][i].mDiffuse = i == 2 ? 0xFF00FF00 : 0;
        }
    dest->BltTriangles(source.get(), triangles, 2, Color::White, DrawMode_Normal, 2.0f, 3.0f, false, nullptr);
    EXPECT_EQ(gFillerCalls, 2);
    EXPECT_EQ(Distinct(gCorners), (Points{{3, 4}, {7, 4}, {3, 8}, {4, 4}, {8, 4}, {4, 8}}));
    EXPECT_EQ(Distinct(gTexels), (Points{{0, 2}, {1, 2}, {2, 2}}));
}

// With a count of 0, null source and triangle pointers are accepted, yet the version still steps,
// unlike in the rotated blits that draw nothing.
TEST_F(MemoryImageTriangles, NoTrianglesStillCountsAChange)
{
    auto dest = MakeCanvas(4, 4);
    const int version = dest->mBitsVersion;
    dest->BltTriangles(nullptr, nullptr, 0, Color::White, DrawMode_Normal, 0.0f, 0.0f, false, nullptr);
    EXPECT_EQ(dest->mBitsVersion, version + 1);
    EXPECT_EQ(gFillerCalls, 0);
}

// Through the real fillers: an axis-aligned quad covering whole pixels copies
// the texels it samples.
TEST_F(MemoryImageTriangles, MatrixBlitOfAWholePixelQuadCopiesTheSource)
{
    auto source = MakeImage(2, 2, {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0});
    auto dest = MakeCanvas(6, 6, 0xFF000000);
    // Position 3.5 less half a pixel centres the 2 x 2 quad on (3, 3), so it covers pixels 2 and 3
    // each way. The values arrive unchanged, without the 254 / 256 loss of BltF.
    dest->BltMatrix(source.get(), 3.5f, 3.5f, GlivMatrix3(true), TRect<int>(0, 0, 6, 6), Color::White,
                    DrawMode_Normal, TRect<int>(0, 0, 2, 2), false);
    EXPECT_EQ(PixelAt(*dest, 2, 2), 0xFF102030u);
    EXPECT_EQ(PixelAt(*dest, 3, 2), 0xFF405060u);
    EXPECT_EQ(PixelAt(*dest, 2, 3), 0xFF708090u);
    EXPECT_EQ(PixelAt(*dest, 3, 3), 0xFFA0B0C0u);
    EXPECT_EQ(PixelAt(*dest, 1, 1), 0xFF000000u);
    EXPECT_EQ(PixelAt(*dest, 4, 4), 0xFF000000u);
}

} // namespace
