/*
 * Checks the triangle fillers reached through SoftwareTriangleTable, from whole random scenes down
 * to single pixels. The random tests draw each scene twice from the same starting pixels, once
 * with the filler and once with ReferenceFill, and compare the results. The table of worked pixels
 * pins exact values for both the filler and ReferencePixel, so the random comparisons rest on
 * numbers given by hand. The remaining tests look at which pixels are covered, which texel is
 * fetched and whether the input triangle survives. Every draw needs the table set up by the
 * fixture, and a snapshot of the canvas must be taken after it is filled and before the filler
 * runs.
 */
#include "GuardedCanvas.h"
#include "ReferenceRasteriser.h"

#include "graphics/swraster/SoftwareTriangle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <type_traits>
#include <vector>

namespace Gliv {
namespace {

using Testing::GuardedCanvas;
using Testing::ReferenceFill;
using Testing::ReferencePixel;

// None of these keys has bit 0x40, so all of them can draw into the 32-bit GuardedCanvas.
constexpr SoftwareTriangleKey kDrawingKeys[] = {0x04, 0x05, 0x06, 0x07, 0x0C, 0x0D, 0x0E, 0x0F,
                                                0x10, 0x12, 0x14, 0x16, 0x18, 0x1A, 0x1C, 0x1E};

// The cast cuts towards zero instead of rounding: 2.99998 becomes 196606, whose integer part is
// still 2, and -0.00002 becomes -1. The input must lie within the signed 16.16 range, from -32768
// up to just below 32768.
std::int32_t Fixed(double v)
{
    return static_cast<std::int32_t>(v * 65536.0);
}

// The colour words start at zero, alpha included, so a test whose key uses vertex colours must
// call SetColour afterwards.
SoftwareTriangleVertex Corner(double x, double y, double u = 0, double v = 0)
{
    SoftwareTriangleVertex vertex{};
    vertex.mX = Fixed(x);
    vertex.mY = Fixed(y);
    vertex.mU = Fixed(u);
    vertex.mV = Fixed(v);
    return vertex;
}

// The values are raw 16.16 words, not whole channels: full intensity is 0xFF0000, and passing 255
// would give almost nothing.
void SetColour(SoftwareTriangleVertex& v, std::int32_t alpha, std::int32_t red, std::int32_t green, std::int32_t blue)
{
    v.mAlpha = alpha;
    v.mRed = red;
    v.mGreen = green;
    v.mBlue = blue;
}

// Nothing is masked, so each argument must be at most 255 or it spills into the channel above.
// Argb(127, 254, 128, 64) gives 0x7FFE8040.
std::uint32_t Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return a << 24 | r << 16 | g << 8 | b;
}

// Owns the pixels and the record that points at them. Pass it by reference: a copy would carry a
// record that still points into the pixels of the object it was copied from.
class Texture {
public:
    Texture(int width, int height, std::vector<std::uint32_t> pixels) : mPixels(std::move(pixels))
    {
        // The pointer is taken from the member, after the vector has been moved in, and stays good
        // because nothing resizes mPixels later. The pixel vector must hold width * height
        // entries, since that product is recorded without being compared with its size.
        mRecord = {mPixels.data(), 0, 0, 0, width, width * height, height};
    }
    const SoftwareTriangleTexture& Record() const { return mRecord; }

private:
    std::vector<std::uint32_t> mPixels;
    SoftwareTriangleTexture mRecord;
};

class SpanFillerTest : public testing::Test {
protected:
    // Runs before each test, because each of them calls a filler through SoftwareTriangleTable.
    void SetUp() override { InitSoftwareTriangleTable(); }

    // Draws into a 32-bit canvas only; 16-bit keys go through the templated helpers instead. The
    // colour may be a temporary, as it lives until the call returns.
    static void Fill(SoftwareTriangleKey key, const SoftwareTriangleVertex* triangle, GuardedCanvas& canvas,
                     const SoftwareTriangleTexture& texture, const SoftwareTriangleColor& colour)
    {
        SoftwareTriangleTable[key](triangle, canvas.Origin(), canvas.Pitch(), &texture, &colour);
    }
};

// ---- Random triangles against the reference -------------------------------

enum class Shape { Anywhere, Whole, Sliver, Flat, Gridded };

// The random input of one draw, apart from the texture, which is made first because its size
// bounds the texture coordinates.
struct RandomScene {
    SoftwareTriangleVertex mTriangle[3];
    SoftwareTriangleColor mColour;
};

// Both ends are included, and low must not exceed high.
std::int32_t RandomIn(std::mt19937& random, std::int32_t low, std::int32_t high)
{
    return std::uniform_int_distribution<std::int32_t>(low, high)(random);
}

// Channels near the thresholds of the rules turn up often.
std::int32_t RandomChannelWord(std::mt19937& random)
{
    // As 16.16 these are 0, 8.0 and one step above it, 240.0 and one step above it, 255.0, 256.0,
    // and one step below zero. A plain random draw would almost never land on such values.
    static const std::int32_t kEdges[] = {0, 0x80000, 0x80001, 0xF00000, 0xF00001, 0xFF0000, 0x1000000, -1};
    if (random() % 4 == 0)
        return kEdges[random() % std::size(kEdges)];
    // Three draws in four come from here and cover 0 to 255.0, both ends included.
    return RandomIn(random, 0, 0xFF0000);
}

// One draw in three takes an edge value. The pairs 1 and 2, and 240 and 241, sit on either side of
// a change of rule in the worked cases below.
int RandomColourInt(std::mt19937& random)
{
    static const int kEdges[] = {0, 1, 2, 28, 128, 240, 241, 255};
    return random() % 3 == 0 ? kEdges[random() % std::size(kEdges)] : RandomIn(random, 0, 255);
}

// Picks the corners by shape, then gives each corner its own colour and texture coordinates, so
// these vary across the triangle. Every shape keeps its corners between 0 and the last column or
// row, so neither the filler nor the reference has a reason to leave the canvas.
RandomScene MakeScene(std::mt19937& random, Shape shape, int width, int height, const Texture& texture)
{
    // Position of the last column itself, not of the canvas edge: a width of 61 allows x up to
    // 60.0.
    const std::int32_t maxX = (width - 1) << 16;
    const std::int32_t maxY = (height - 1) << 16;
    RandomScene scene{};
    auto point = [&](SoftwareTriangleVertex& v) {
        v.mX = RandomIn(random, 0, maxX);
        v.mY = RandomIn(random, 0, maxY);
    };
    SoftwareTriangleVertex* t = scene.mTriangle;
    switch (shape) {
    case Shape::Anywhere:
        for (int i = 0; i < 3; ++i)
            point(t[i]);
        break;
    case Shape::Whole:
        // Near three corners of the canvas: the largest a filler is handed.
        t[0].mX = RandomIn(random, 0, 0x20000);
        t[0].mY = RandomIn(random, 0, 0x20000);
        // The second corner stays within two pixels of the right side at any height, and the third
        // within two rows of the bottom at any column. With the first corner at the top left, the
        // bounding box spans nearly the whole canvas.
        t[1].mX = maxX - RandomIn(random, 0, 0x20000);
        t[1].mY = RandomIn(random, 0, maxY);
        t[2].mX = RandomIn(random, 0, maxX);
        t[2].mY = maxY - RandomIn(random, 0, 0x20000);
        break;
    case Shape::Sliver: {
        point(t[0]);
        point(t[1]);
        // The third corner is a random point on the line between the first two, nudged by at most
        // 300/65536 of a pixel, about 0.005, along each axis. That leaves a triangle almost
        // without area, where rounding of the edges decides which pixels are drawn.
        const double along = std::uniform_real_distribution<double>(0.0, 1.0)(random);
        t[2].mX = std::clamp<std::int32_t>(
            t[0].mX + static_cast<std::int32_t>((t[1].mX - t[0].mX) * along) + RandomIn(random, -300, 300), 0, maxX);
        // The clamp is needed because the nudge can push a point near the border out of the
        // canvas.
        t[2].mY = std::clamp<std::int32_t>(
            t[0].mY + static_cast<std::int32_t>((t[1].mY - t[0].mY) * along) + RandomIn(random, -300, 300), 0, maxY);
        break;
    }
    case Shape::Flat: {
        // All three inside a band under two rows high, often far too flat for a slope.
        const std::int32_t band = RandomIn(random, 0, maxY - 0x20000);
        for (int i = 0; i < 3; ++i) {
            t[i].mX = RandomIn(random, 0, maxX);
            t[i].mY = band + RandomIn(random, 0, 0x1FFFF);
        }
        break;
    }
    case Shape::Gridded:
        // Sixteenths of a pixel, often two corners level: equal heights keep their order.
        for (int i = 0; i < 3; ++i) {
            point(t[i]);
            // Clearing the low 12 of the 16 fraction bits leaves sixteenths: 0x12345 becomes
            // 0x12000, which is 1.125. The coordinates are not negative, so this only lowers them
            // and they stay inside the canvas.
            t[i].mX &= ~0xFFF;
            t[i].mY &= ~0xFFF;
        }
        // Both indices may name the same corner, in which case nothing changes, so about one scene
        // in three has two corners levelled by this step.
        if (random() % 2)
            t[random() % 3].mY = t[random() % 3].mY;
        break;
    }
    const SoftwareTriangleTexture& tex = texture.Record();
    for (int i = 0; i < 3; ++i) {
        SetColour(t[i], RandomChannelWord(random), RandomChannelWord(random), RandomChannelWord(random),
                  RandomChannelWord(random));
        // Mostly inside the texture, sometimes a little beyond any edge.
        t[i].mU = RandomIn(random, -0x20000, (tex.mWidth + 1) << 16);
        // For a texture 8 texels high this runs from -2.0 to 9.0, so the rules for coordinates
        // outside the texture are exercised too.
        t[i].mV = RandomIn(random, -0x20000, (tex.mHeight + 1) << 16);
    }
    scene.mColour = {RandomColourInt(random), RandomColourInt(random), RandomColourInt(random), RandomColourInt(random)};
    return scene;
}

// Sizes from 1 to 19 include single rows, single columns and widths that are not powers of two.
Texture MakeRandomTexture(std::mt19937& random)
{
    const int width = RandomIn(random, 1, 19);
    const int height = RandomIn(random, 1, 19);
    // Half of the texels take one of these alphas. In the worked 8888 cases 8 leaves the pixel, 9
    // and 239 blend, and 240 writes outright.
    static const std::uint32_t kAlphas[] = {0, 8, 9, 128, 239, 240, 255};
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (std::uint32_t& p : pixels)
        p = (static_cast<std::uint32_t>(random()) & 0xFFFFFF) |
            (random() % 2 ? kAlphas[random() % std::size(kAlphas)] : random() % 256) << 24;
    return Texture(width, height, std::move(pixels));
}

struct CanvasShape {
    int mWidth;
    int mHeight;
    int mExtraPitchBytes;
};

// Every pixel the filler of key writes matches the reference, and nothing
// outside the canvas changes, over random scenes of every shape.
template <class Canvas>
void CompareWithReference(SoftwareTriangleKey key, const CanvasShape& shape, int rounds, std::mt19937& random)
{
    // The round number cycles through the five shapes, so the ten rounds used below draw each
    // shape twice.
    const Shape kShapes[] = {Shape::Anywhere, Shape::Whole, Shape::Sliver, Shape::Flat, Shape::Gridded};
    Canvas canvas(shape.mWidth, shape.mHeight, 6, shape.mExtraPitchBytes);
    int mismatches = 0;
    // The first round with wrong pixels ends the loop, so one broken filler does not flood the
    // log.
    for (int round = 0; round < rounds && mismatches == 0; ++round) {
        const Texture texture = MakeRandomTexture(random);
        const RandomScene scene = MakeScene(random, kShapes[round % std::size(kShapes)], shape.mWidth, shape.mHeight,
                                            texture);
        canvas.FillRandom(random);
        // Taken after the random fill and before the draw, so every later difference is the
        // filler's doing.
        const auto before = canvas.Words();
        // The reference draws into this copy of the same pixels. Blending reads the destination,
        // so both sides must start from identical contents.
        std::vector<std::uint32_t> expected = canvas.Pixels();
        const Testing::ReferenceOutcome outcome =
            ReferenceFill(key, scene.mTriangle, texture.Record(), scene.mColour, expected, shape.mWidth, shape.mHeight);

        // The filler works on its own copy, which leaves the scene as the reference saw it.
        SoftwareTriangleVertex triangle[3];
        std::copy(std::begin(scene.mTriangle), std::end(scene.mTriangle), triangle);
        SoftwareTriangleTable[key](triangle, canvas.Origin(), canvas.Pitch(), &texture.Record(), &scene.mColour);

        // Gives the vertices as raw 16.16 integers, so a failing triangle can be rebuilt exactly.
        SCOPED_TRACE(testing::Message() << "key 0x" << std::hex << int(key) << std::dec << " canvas " << shape.mWidth
                                        << " round " << round << " vertices (" << triangle[0].mX << ","
                                        << triangle[0].mY << ") (" << triangle[1].mX << "," << triangle[1].mY
                                        << ") (" << triangle[2].mX << "," << triangle[2].mY << ")");
        // Checked before the slope test below, so staying inside the canvas is required of every
        // scene, even one whose pixels are not compared.
        EXPECT_EQ(canvas.CountChangedOutside(before, 0, 0, shape.mWidth, shape.mHeight), 0);
        EXPECT_EQ(outcome.mOutsideWrites, 0);
        // Without slopes that fit there is no pixel result to compare. The test of flat edges
        // further down holds such triangles to tighter bounds.
        if (!outcome.mSlopesFit)
            continue;
        const std::vector<std::uint32_t> actual = canvas.Pixels();
        // At most three wrong pixels are reported per canvas.
        for (std::size_t i = 0; i < actual.size() && mismatches < 3; ++i) {
            if (actual[i] != expected[i]) {
                ++mismatches;
                // The index runs row by row: on a canvas 61 wide, 130 is column 8 of row 2. The
                // coordinates are printed before the switch to hexadecimal.
                ADD_FAILURE() << "pixel (" << i % shape.mWidth << ", " << i / shape.mWidth << "): 0x" << std::hex
                              << actual[i] << " expected 0x" << expected[i];
            }
        }
    }
}

TEST_F(SpanFillerTest, EveryKeyMatchesTheReferenceOverRandomTriangles)
{
    // A pitch with stray bytes must be cut to whole pixels; one with padding
    // words must skip them.
    const CanvasShape kCanvases[] = {{61, 47, 3}, {700, 23, 8}};
    // The fixed seed repeats the same scenes on each run. One generator serves all keys in turn,
    // so a change to the rounds, the canvases or the order of draws alters every scene that
    // follows.
    std::mt19937 random(20240611);
    // Goes through the whole table, including keys that draw nothing, for which the canvas must
    // stay as it was.
    for (int key = 0; key < kSoftwareTriangleTableSize; ++key) {
        // This bit selects the canvas type, and a wrong choice would make the filler write pixels
        // of another size than the canvas holds.
        const bool sixteenBit = (key & 0x40) != 0;
        for (const CanvasShape& shape : kCanvases) {
            if (sixteenBit)
                CompareWithReference<Testing::GuardedCanvas16>(static_cast<SoftwareTriangleKey>(key), shape, 10,
                                                               random);
            else
                CompareWithReference<GuardedCanvas>(static_cast<SoftwareTriangleKey>(key), shape, 10, random);
        }
    }
}

TEST_F(SpanFillerTest, FlatEdgesWithoutASlopeStayWithinTheVertexColumnsAndRows)
{
    // The corners differ by at most 80/65536 of a row but by up to 1199 columns. A slope can then
    // reach about 982000 columns per row, far beyond what a signed 16.16 word holds, so a wide
    // canvas yields many edges without a usable slope.
    constexpr int kWidth = 1200;
    constexpr int kHeight = 12;
    GuardedCanvas canvas(kWidth, kHeight, 4);
    const Texture texture(2, 2, {0xFF102030, 0x80405060, 0xFF708090, 0x10A0B0C0});
    std::mt19937 random(7);
    int withoutSlope = 0;
    for (int round = 0; round < 300; ++round) {
        // Rows 5 and 6 only, crossing the boundary at 6.0 by a hair.
        SoftwareTriangleVertex triangle[3];
        for (SoftwareTriangleVertex& v : triangle) {
            v = Corner(0, 0);
            v.mX = RandomIn(random, 0, (kWidth - 1) << 16);
            v.mY = (6 << 16) + RandomIn(random, -40, 40);
            // Alpha is 255.0 at every corner, so key 0x04 writes opaque pixels.
            SetColour(v, 0xFF0000, 0x800000, 0x400000, 0x200000);
            v.mU = RandomIn(random, 0, 0x20000);
            v.mV = RandomIn(random, 0, 0x20000);
        }
        // Only the reference's verdict on the slopes is wanted; the pixels it draws here are
        // thrown away.
        std::vector<std::uint32_t> ignored(static_cast<std::size_t>(kWidth) * kHeight);
        const SoftwareTriangleColor colour{255, 200, 100, 50};
        // Odd rounds use the untextured key with vertex colours, even rounds a textured key with
        // the constant colour.
        const SoftwareTriangleKey key = round % 2 ? 0x04 : 0x12;
        if (ReferenceFill(key, triangle, texture.Record(), colour, ignored, kWidth, kHeight).mSlopesFit)
            continue;
        ++withoutSlope;

        // The top byte is 0x12, while both keys write alpha 255 with these inputs, so a written
        // pixel differs from the fill.
        canvas.Fill(0x12345678);
        const std::vector<std::uint32_t> before = canvas.Words();
        Fill(key, triangle, canvas, texture.Record(), colour);
        std::int32_t minX = triangle[0].mX, maxX = triangle[0].mX, minY = triangle[0].mY, maxY = triangle[0].mY;
        for (const SoftwareTriangleVertex& v : triangle) {
            minX = std::min(minX, v.mX);
            maxX = std::max(maxX, v.mX);
            minY = std::min(minY, v.mY);
            maxY = std::max(maxY, v.mY);
        }
        // First whole column or row at or after v: 6.0 gives 6, and 6.0 plus 1/65536 gives 7. The
        // allowed box includes its start and excludes its end. Corners from 40 steps above the
        // line at 6.0 to 40 below it allow row 6 only, and corners all on one side of it allow no
        // row at all.
        const auto ceil = [](std::int32_t v) { return (v + 0xFFFF) >> 16; };
        EXPECT_EQ(canvas.CountChangedOutside(before, ceil(minX), ceil(minY), ceil(maxX), ceil(maxY)), 0)
            << "round " << round;
    }
    // Rounds whose slopes fit are skipped, so this makes sure that enough rounds were really
    // checked.
    EXPECT_GT(withoutSlope, 100);
}

// ---- The pixel rules on their worked examples -----------------------------

struct PixelCase {
    const char* mWhat;
    // In the cases below, 0x10 marks textured keys, 0x08 texel alpha, 0x04 vertex colours, 0x02
    // the constant colour, and 0x01 on a textured key bilinear sampling. Neither 0x20 nor 0x40
    // means 8888, 0x20 alone 888, 0x40 alone 565, and both together 555. Bit 0x80 makes the 888,
    // 565 and 555 textured keys additive, while 0x93 and 0x99 still blend as 8888 keys.
    SoftwareTriangleKey mKey;
    // Stays 0 in the untextured cases, where no texel is used.
    std::uint32_t mTexel;
    // Vertex alpha, red, green, blue as 16.16 words, the same at every corner.
    std::array<std::int32_t, 4> mVertex;
    // Alpha comes first, then red, green and blue, as plain integers up to 255 and not as 16.16
    // words.
    SoftwareTriangleColor mColour;
    // For the 565 and 555 keys only the low 16 bits are used, here and in mExpected.
    std::uint32_t mDestination;
    // For 888 each product is cut separately. Key 0x24 with vertex alpha 64 puts white over 0x20
    // as 255 * 64 / 256 = 63 plus 32 * 191 / 256 = 23, which is 86 or 0x56. The two cuts are why
    // white over white comes out as 0xFD and not 0xFF.
    std::uint32_t mExpected;
    // Texel coordinates in a 2 x 2 texture of mTexel; (5, 0) lies outside it,
    // (0.5, 0.5) is the centre of texel 0 for the bilinear keys.
    double mU = 0;
    // The texel index is row times width plus column, so (5, 0) gives index 5, past the 4 pixels.
    // A column of 2 or 3 would still find a texel in the second row.
    double mV = 0;
};

constexpr std::int32_t k255 = 0xFF0000;
constexpr std::array<std::int32_t, 4> kWhiteVertex = {k255, k255, k255, k255};
constexpr SoftwareTriangleColor kWhite{255, 255, 255, 255};
// The worked example of the additive fillers into 0x888.
constexpr std::array<std::int32_t, 4> kAddVertex = {k255, 128 << 16, k255, 0};
constexpr SoftwareTriangleColor kAddColour{200, 255, 128, 64};

// Most thresholds appear as neighbouring cases. Vertex alpha 8.0 leaves an 8888 pixel and one step
// more blends; 240.0 blends and one step more writes. The packed formats keep the top bits of each
// channel: 0x33, 0x66, 0x99 become 6, 25 and 19 in 565, which is 0x3333. In the plain 888 additive
// case the texel is scaled by 255/256 first, so red 192 becomes 191, and 191 + 32 is 223 or 0xDF,
// while the top byte 0x12 of the destination is kept.
const PixelCase kPixelCases[] = {
    // Untextured blending over the destination's own alpha.
    {"half over transparent", 0x04, 0, {128 << 16, k255, 128 << 16, 64 << 16}, kWhite, 0, Argb(127, 254, 128, 64)},
    {"half over half red", 0x04, 0, {128 << 16, 0, k255, 0}, kWhite, Argb(128, 255, 0, 0), Argb(191, 84, 169, 0)},
    {"quarter white over opaque", 0x04, 0, {64 << 16, k255, k255, k255}, kWhite, Argb(255, 32, 64, 96),
     Argb(255, 86, 110, 134)},
    {"alpha 240.0 still blends", 0x04, 0, {240 << 16, k255, k255, k255}, kWhite, Argb(255, 32, 64, 96),
     Argb(255, 240, 242, 244)},
    {"above 240.0 writes", 0x05, 0, {0xF00001, k255, 0x80FFFF, 0x10000}, kWhite, Argb(9, 9, 9, 9),
     Argb(255, 255, 128, 1)},
    {"alpha 8.0 leaves", 0x0C, 0, {0x80000, k255, k255, k255}, kWhite, Argb(1, 2, 3, 4), Argb(1, 2, 3, 4)},
    {"just above 8.0 over transparent", 0x0D, 0, {0x80001, k255, k255, k255}, kWhite, 0, Argb(7, 224, 224, 224)},
    {"opaque write keeps bits 16 to 23", 0x04, 0, {k255, 0xFFFFFF, 0x1000000, 0x10000}, kWhite, 0, Argb(255, 255, 0, 1)},
    {"alpha just below zero writes opaque", 0x04, 0, {-1, 0x100000, 0x200000, 0x300000}, kWhite, 0,
     Argb(255, 16, 32, 48)},
    {"untextured keys without vertex colours draw nothing", 0x02, 0, {k255, k255, k255, k255}, kWhite,
     Argb(1, 2, 3, 4), Argb(1, 2, 3, 4)},
    {"constant alpha 128 halves the vertex alpha", 0x06, 0, kWhiteVertex, {128, 255, 255, 255}, Argb(255, 0, 0, 0),
     Argb(255, 126, 126, 126)},
    {"tint is the same for keys 0x0F", 0x0F, 0, kWhiteVertex, {128, 255, 255, 255}, Argb(255, 0, 0, 0),
     Argb(255, 126, 126, 126)},

    // Textured members.
    {"plain copy ignores texel alpha", 0x10, Argb(0, 51, 102, 153), {}, kWhite, 0x11111111, Argb(255, 51, 102, 153)},
    {"plain copy outside the texture is black", 0x10, Argb(0, 51, 102, 153), {}, kWhite, 0x11111111, 0xFF000000, 5},
    {"alpha texel over opaque blue", 0x18, Argb(128, 255, 0, 0), {}, kWhite, Argb(255, 0, 0, 255),
     Argb(255, 127, 0, 127)},
    {"alpha 9 over transparent", 0x18, Argb(9, 255, 255, 255), {}, kWhite, 0, Argb(8, 227, 227, 227)},
    {"alpha 9 over black", 0x18, Argb(9, 255, 255, 255), {}, kWhite, Argb(255, 0, 0, 0), Argb(255, 8, 8, 8)},
    {"alpha 8 leaves", 0x18, Argb(8, 255, 255, 255), {}, kWhite, Argb(1, 2, 3, 4), Argb(1, 2, 3, 4)},
    {"alpha 239 blends", 0x18, Argb(239, 255, 255, 255), {}, kWhite, 0xFFFFFFFF, Argb(255, 254, 254, 254)},
    {"alpha 240 writes", 0x18, Argb(240, 255, 255, 255), {}, kWhite, Argb(0, 1, 2, 3), 0xFFFFFFFF},
    {"half texel over transparent", 0x18, Argb(128, 255, 128, 64), {}, kWhite, 0, Argb(127, 254, 128, 64)},
    {"alpha texel outside the texture leaves", 0x1C, Argb(255, 1, 2, 3), kWhiteVertex, kWhite, Argb(1, 2, 3, 4),
     Argb(1, 2, 3, 4), 5},
    {"colour alpha 1 leaves", 0x12, 0xFFFFFFFF, {}, {1, 255, 255, 255}, Argb(17, 34, 51, 68), Argb(17, 34, 51, 68)},
    {"colour alpha 2 blends with weight 1", 0x12, 0xFFFFFFFF, {}, {2, 255, 255, 255}, Argb(17, 34, 51, 68),
     Argb(17, 28, 42, 56)},
    {"colour alpha 240 blends with weight 239", 0x12, 0xFFFFFFFF, {}, {240, 255, 255, 255}, Argb(17, 34, 51, 68),
     Argb(240, 251, 251, 252)},
    {"colour alpha 241 writes", 0x12, 0xFFFFFFFF, {}, {241, 255, 255, 255}, Argb(17, 34, 51, 68),
     Argb(255, 254, 254, 254)},
    {"colour modulates", 0x12, 0xFFFFFFFF, {}, {255, 128, 128, 128}, Argb(255, 0, 0, 0), Argb(255, 127, 127, 127)},
    {"colour outside the texture draws black", 0x12, 0xFFFFFFFF, {}, {255, 128, 128, 128}, Argb(255, 9, 9, 9),
     0xFF000000, 5},
    {"vertex colours modulate", 0x14, 0xFFFFFFFF, kWhiteVertex, {255, 128, 128, 128}, Argb(255, 0, 0, 0),
     Argb(255, 254, 254, 254)},
    {"vertex alpha below zero writes", 0x14, 0xFFFFFFFF, {-1, k255, k255, k255}, kWhite, Argb(1, 0, 0, 0),
     Argb(255, 254, 254, 254)},
    {"colour acts twice on tinted vertices", 0x16, 0xFFFFFFFF, kWhiteVertex, {255, 128, 128, 128},
     Argb(255, 0, 0, 0), Argb(255, 62, 62, 62)},
    {"colour acts twice with texel alpha", 0x1E, 0xFFFFFFFF, kWhiteVertex, {255, 128, 128, 128}, Argb(255, 0, 0, 0),
     Argb(255, 62, 62, 62)},
    {"tinted alpha 128", 0x16, 0xFFFFFFFF, kWhiteVertex, {128, 255, 255, 255}, Argb(255, 0, 0, 0),
     Argb(255, 61, 61, 61)},
    {"texel and colour alpha 240 blend", 0x1A, 0xFFFFFFFF, {}, {240, 255, 255, 255}, Argb(255, 0, 0, 0),
     Argb(255, 237, 237, 237)},
    {"texel and colour alpha 241 write", 0x1A, 0xFFFFFFFF, {}, {241, 255, 255, 255}, Argb(255, 0, 0, 0),
     Argb(255, 254, 254, 254)},
    {"texel 9 with colour 28 leaves", 0x1A, Argb(9, 255, 255, 255), {}, {28, 255, 255, 255}, Argb(1, 2, 3, 4),
     Argb(1, 2, 3, 4)},

    // 0x888: no destination alpha; weights sum to 255/256.
    {"888 quarter white", 0x24, 0, {64 << 16, k255, k255, k255}, kWhite, 0x00204060, 0xFF566E86},
    {"888 top byte takes no part", 0x2D, 0, {64 << 16, k255, k255, k255}, kWhite, 0x80204060, 0xFF566E86},
    {"888 half red over green", 0x24, 0, {128 << 16, k255, 0, 0}, kWhite, 0x0000FF00, 0xFF7F7E00},
    {"888 white over white", 0x24, 0, {100 << 16, k255, k255, k255}, kWhite, 0x00FFFFFF, 0xFFFDFDFD},
    {"888 just above 8.0", 0x25, 0, {0x80001, k255, k255, k255}, kWhite, 0, 0xFF070707},
    {"888 alpha 240.0", 0x24, 0, {240 << 16, k255, k255, k255}, kWhite, 0x00204060, 0xFFF0F2F4},
    {"888 tinted alpha 128", 0x26, 0, kWhiteVertex, {128, 255, 255, 255}, 0, 0xFF7E7E7E},
    {"888 texel alpha 128", 0x38, Argb(128, 255, 0, 0), {}, kWhite, 0x000000FF, 0xFF7F007E},
    {"888 colour alpha 240", 0x32, 0xFFFFFFFF, {}, {240, 255, 255, 255}, 0, 0xFFEDEDED},
    {"888 colour alpha 241", 0x32, 0xFFFFFFFF, {}, {241, 255, 255, 255}, 0, 0xFFFEFEFE},
    {"888 colour alpha 0 still darkens", 0x32, 0xFFFFFFFF, {}, {0, 255, 255, 255}, 0x00010101, 0xFF000000},
    {"888 vertex and texel alpha", 0x3C, Argb(200, 255, 255, 255), kWhiteVertex, kWhite, 0, 0xFFC5C5C5},
    {"888 tint acts twice", 0x36, 0xFFFFFFFF, kWhiteVertex, {255, 128, 128, 128}, 0, 0xFF3E3E3E},
    {"888 tinted alpha blends", 0x36, 0xFFFFFFFF, kWhiteVertex, {128, 255, 255, 255}, 0, 0xFF3D3D3D},
    {"888 outside the texture", 0x30, 0xFFFFFFFF, {}, kWhite, 0x00FFFFFF, 0xFF000000, 5},

    // 0x565.
    {"565 half over white", 0x44, 0, {128 << 16, k255, 128 << 16, 0}, kWhite, 0xFFFF, 0xEDAE},
    {"565 over blue", 0x4C, 0, {100 << 16, 200 << 16, 100 << 16, 50 << 16}, kWhite, 0x001F, 0x4934},
    {"565 opaque low bits vanish", 0x44, 0, {k255, 0x7E666, 0x3E666, 0x7E666}, kWhite, 0x1234, 0x0000},
    {"565 opaque eights", 0x44, 0, {k255, 8 << 16, 4 << 16, 8 << 16}, kWhite, 0x1234, 0x0821},
    {"565 blue below zero carries", 0x44, 0, {200 << 16, 10 << 16, 0, -1}, kWhite, 0, 0x081F},
    {"565 black at 240.0", 0x44, 0, {240 << 16, 0, 0, 0}, kWhite, 0xFFFF, 0x0020},
    {"565 packs a texel", 0x50, Argb(255, 0x33, 0x66, 0x99), {}, kWhite, 0, 0x3333},
    {"565 texel alpha 128", 0x58, Argb(128, 255, 0, 0), {}, kWhite, 0x001F, 0x780E},
    {"565 colour alpha 0 darkens", 0x52, 0xFFFFFFFF, {}, {0, 255, 255, 255}, 0xFFFF, 0xF7BE},
    {"565 alpha 9", 0x58, Argb(9, 255, 255, 255), {}, kWhite, 0x1234, 0x1233},
    {"565 alpha 239", 0x58, Argb(239, 255, 255, 255), {}, kWhite, 0, 0xEF7D},
    {"565 colour and texel alpha", 0x5A, 0xFFFFFFFF, {}, {128, 255, 255, 255}, 0, 0x7BEF},
    {"565 tint acts twice", 0x56, 0xFFFFFFFF, kWhiteVertex, {255, 128, 128, 128}, 0, 0x39E7},
    {"565 red factor below zero", 0x54, Argb(255, 128, 0, 0), {k255, -1, 0, 0}, kWhite, 0, 0xF800},

    // 0x555: bit 15 is cleared by every write.
    {"555 opaque", 0x64, 0, {k255, k255, 128 << 16, 0x7FD70}, kWhite, 0x8000, 0x7E00},
    {"555 half white over white", 0x6D, 0, {128 << 16, k255, k255, k255}, kWhite, 0xFFFF, 0x77BD},
    {"555 packs a texel", 0x70, Argb(255, 128, 64, 192), {}, kWhite, 0, 0x4118},
    {"555 white texel clears bit 15", 0x70, 0xFFFFFFFF, {}, kWhite, 0xFFFF, 0x7FFF},
    {"555 texel alpha 192", 0x78, Argb(192, 128, 64, 32), {}, kWhite, 0x7FFF, 0x4989},
    {"555 colour alpha 128", 0x72, Argb(255, 128, 64, 192), {}, {128, 255, 128, 0}, 0x7FFF, 0x5A0F},
    {"555 colour alpha 0 darkens", 0x72, 0xFFFFFFFF, {}, {0, 255, 255, 255}, 0x7FFF, 0x7BDE},
    {"555 colour alpha 240", 0x72, 0xFFFFFFFF, {}, {240, 255, 255, 255}, 0, 0x77BD},
    {"555 black over bit 15", 0x78, Argb(200, 0, 0, 0), {}, kWhite, 0x8000, 0x0000},
    {"555 red factor below zero", 0x74, Argb(255, 128, 0, 0), {k255, -1, 0, 0}, kWhite, 0, 0x7C00},

    // Additive, point-sampled: the worked texel over (18; 32, 48, 64).
    {"888 add plain", 0xB0, Argb(128, 192, 96, 32), kAddVertex, kAddColour, 0x12203040, 0x12DF8F5F},
    {"888 add tinted", 0xB2, Argb(128, 192, 96, 32), kAddVertex, kAddColour, 0x12203040, 0x12B45546},
    {"888 add vertex", 0xB4, Argb(128, 192, 96, 32), kAddVertex, kAddColour, 0x12203040, 0x127F8E40},
    {"888 add tinted vertex", 0xB6, Argb(128, 192, 96, 32), kAddVertex, kAddColour, 0x12203040, 0x12695440},
    {"888 add blended", 0xB8, Argb(128, 192, 96, 32), kAddVertex, kAddColour, 0x12203040, 0x12806050},
    {"888 add tinted blended", 0xBA, Argb(128, 192, 96, 32), kAddVertex, kAddColour, 0x12203040, 0x126A4243},
    {"888 add vertex blended", 0xBC, Argb(128, 192, 96, 32), kAddVertex, kAddColour, 0x12203040, 0x124F5F40},
    {"888 add all", 0xBE, Argb(128, 192, 96, 32), kAddVertex, kAddColour, 0x12203040, 0x12444240},
    {"888 add tint once", 0xB6, 0xFFFFFFFF, kWhiteVertex, {128, 128, 128, 128}, 0, 0x003E3E3E},
    {"888 add alpha 8", 0xB8, Argb(8, 255, 255, 255), {}, kWhite, 0, 0},
    {"888 add outside keeps the pixel", 0xB0, 0xFFFFFFFF, {}, kWhite, 0x12345678, 0x12345678, 5},
    {"565 add white", 0xD0, Argb(0, 255, 255, 255), {}, kWhite, 0, 0xFFFF},
    {"565 add 248", 0xD0, Argb(255, 248, 248, 248), {}, kWhite, 0, 0xF7BE},
    {"565 add alpha 9", 0xD8, Argb(9, 255, 255, 255), {}, kWhite, 0, 0x0841},
    {"565 add green 129", 0xD0, Argb(255, 0, 129, 0), {}, kWhite, 0, 0x0400},
    {"565 add tinted green 129", 0xD2, Argb(255, 0, 129, 0), {}, {255, 255, 255, 255}, 0, 0x03E0},
    {"565 add tint once", 0xD6, 0xFFFFFFFF, kWhiteVertex, {128, 255, 255, 255}, 0, 0x7BEF},
    {"565 add tint once grey", 0xD6, 0xFFFFFFFF, kWhiteVertex, {128, 128, 128, 128}, 0, 0x39E7},
    {"555 add saturates red", 0xF0, Argb(255, 128, 128, 128), {}, kWhite, 0x7C00, 0x7DEF},
    {"555 add eights vanish", 0xF0, Argb(255, 8, 8, 8), {}, kWhite, 0, 0},
    {"555 add nines", 0xF0, Argb(255, 9, 9, 9), {}, kWhite, 0, 0x0421},
    {"555 add tinted", 0xF2, Argb(0, 255, 255, 255), {}, {255, 255, 128, 0}, 0, 0x7DE0},
    {"555 add vertex", 0xF4, 0xFFFFFFFF, {k255, k255, 0, 128 << 16}, kWhite, 0, 0x7C0F},
    {"555 add tint once", 0xF6, 0xFFFFFFFF, kWhiteVertex, {128, 255, 255, 255}, 0, 0x3DEF},
    {"555 add alpha 9", 0xF8, Argb(9, 255, 255, 255), {}, kWhite, 0, 0x0421},
    {"555 add alpha 8", 0xF8, Argb(8, 255, 255, 255), {}, kWhite, 0x1234, 0x1234},
    {"555 add saturates per field", 0xF0, Argb(255, 0, 255, 0), {}, kWhite, 0x0280, 0x03E0},
    {"555 add outside rewrites", 0xF0, 0xFFFFFFFF, {}, kWhite, 0x8421, 0x0421, 5},

    // Bilinear, normal: texel centres and the mid point of four texels.
    {"8888 bilinear on a texel", 0x11, 0xFFFFFFFF, {}, kWhite, 0, 0xFFFDFDFD, 0.5, 0.5},
    {"8888 bilinear between four", 0x19, 0xFFFFFFFF, {}, kWhite, 0, 0xFFFBFBFB, 1.0, 1.0},
    {"8888 bilinear half over transparent", 0x19, Argb(129, 255, 255, 255), {}, kWhite, 0, Argb(127, 254, 254, 254),
     0.5, 0.5},
    {"8888 bilinear half over black", 0x19, Argb(129, 255, 255, 255), {}, kWhite, 0xFF000000, 0xFF7F7F7F, 0.5, 0.5},
    {"8888 bilinear half over white", 0x99, Argb(129, 255, 255, 255), {}, kWhite, 0xFFFFFFFF, 0xFFFEFEFE, 0.5, 0.5},
    {"8888 bilinear channel equal to alpha saturates", 0x13, 0xFFFFFFFF, {}, {50, 255, 255, 255}, 0, 0x30FFFFFF,
     0.5, 0.5},
    {"8888 bilinear colour alpha 1 leaves", 0x93, 0xFFFFFFFF, {}, {1, 255, 255, 255}, 0x12345678, 0x12345678, 0.5,
     0.5},
    {"888 bilinear on a texel", 0x31, 0xFFFFFFFF, {}, kWhite, 0x12000000, 0xFFFDFDFD, 0.5, 0.5},
    {"888 bilinear half over colour", 0x39, Argb(128, 255, 255, 255), {}, kWhite, 0x00345678, 0xFF98A9BA, 0.5, 0.5},
    {"888 bilinear half over white", 0x39, Argb(128, 255, 255, 255), {}, kWhite, 0x00FFFFFF, 0xFFFDFDFD, 0.5, 0.5},
    {"888 bilinear alpha 0 darkens", 0x33, 0xFFFFFFFF, {}, {0, 255, 255, 255}, 0x00345678, 0xFF335577, 0.5, 0.5},
    {"565 bilinear on a texel", 0x51, 0xFFFFFFFF, {}, kWhite, 0, 0xFFFF, 0.5, 0.5},
    {"565 bilinear between four", 0x59, 0xFFFFFFFF, {}, kWhite, 0, 0xFFDF, 1.0, 1.0},
    {"565 bilinear alpha 0 darkens", 0x53, 0xFFFFFFFF, {}, {0, 255, 255, 255}, 0xFFFF, 0xF7BE, 0.5, 0.5},
    {"555 bilinear between four", 0x79, 0xFFFFFFFF, {}, kWhite, 0, 0x7FFF, 1.0, 1.0},
    {"555 bilinear alpha 0 clears bit 15", 0x73, 0xFFFFFFFF, {}, {0, 255, 255, 255}, 0x8421, 0x0000, 0.5, 0.5},

    // Bilinear, additive: the sample added with saturation.
    {"888 bilinear add", 0xB1, 0xFFFFFFFF, {}, kWhite, 0x80010203, 0x80FEFFFF, 0.5, 0.5},
    {"888 bilinear add coverage 9", 0xB9, Argb(10, 255, 255, 255), {}, kWhite, 0x55223344, 0x552A3B4C, 0.5, 0.5},
    {"888 bilinear add coverage 8", 0xB9, Argb(9, 255, 255, 255), {}, kWhite, 0x55223344, 0x55223344, 0.5, 0.5},
    {"888 bilinear add tinted", 0xBB, 0xFFFFFFFF, {}, {128, 255, 0, 64}, 0x40102030, 0x408E204F, 0.5, 0.5},
    {"888 bilinear add tint twice", 0xB7, 0xFFFFFFFF, kWhiteVertex, {128, 128, 128, 128}, 0, 0x000F0F0F, 0.5, 0.5},
    {"888 bilinear add vertex", 0xB5, 0xFFFFFFFF, kWhiteVertex, kWhite, 0, 0x00FBFBFB, 0.5, 0.5},
    {"565 bilinear add", 0xD1, 0xFFFFFFFF, {}, kWhite, 0, 0xFFFF, 0.5, 0.5},
    {"565 bilinear add colour alpha 0", 0xDB, 0xFFFFFFFF, {}, {0, 255, 255, 255}, 0x1234, 0x1234, 0.5, 0.5},
    {"555 bilinear add", 0xF9, 0xFFFFFFFF, {}, kWhite, 0, 0x7FFF, 0.5, 0.5},
    {"555 bilinear add keeps red in its field", 0xF1, 0xFF080000, {}, kWhite, 0x8000, 0x0000, 0.5, 0.5},
};

// Draws a small triangle whose three corners carry the same colour and coordinates, so nothing
// varies across it and pixel (0, 0) receives the case's values unchanged. That pixel lies on the
// top left corner, which the coverage rule includes.
template <class Canvas>
std::uint32_t DrawOnePixel(const PixelCase& c, const Texture& texture)
{
    SoftwareTriangleVertex triangle[3] = {Corner(0, 0, c.mU, c.mV), Corner(3, 0, c.mU, c.mV),
                                          Corner(0, 3, c.mU, c.mV)};
    for (SoftwareTriangleVertex& v : triangle)
        SetColour(v, c.mVertex[0], c.mVertex[1], c.mVertex[2], c.mVertex[3]);
    Canvas canvas(4, 4, 2);
    // Casts to the canvas's own pixel type, so a 16-bit canvas takes the low half of the
    // destination word.
    canvas.Fill(static_cast<std::remove_cvref_t<decltype(canvas.At(0, 0))>>(c.mDestination));
    SoftwareTriangleTable[c.mKey](triangle, canvas.Origin(), canvas.Pitch(), &texture.Record(), &c.mColour);
    return canvas.At(0, 0);
}

TEST_F(SpanFillerTest, PixelRulesGiveTheWorkedResults)
{
    for (const PixelCase& c : kPixelCases) {
        SCOPED_TRACE(c.mWhat);
        // All four texels are equal, so a bilinear sample mixes identical values and the result
        // shows only the rounding of the weights and the pixel rule.
        const Texture texture(2, 2, {c.mTexel, c.mTexel, c.mTexel, c.mTexel});
        const std::uint32_t drawn = (c.mKey & 0x40) ? DrawOnePixel<Testing::GuardedCanvas16>(c, texture)
                                                    : DrawOnePixel<GuardedCanvas>(c, texture);
        EXPECT_EQ(drawn, c.mExpected) << std::hex << drawn;

        // The test's reference agrees, so the random comparisons stand on the worked results.
        std::int32_t q[6] = {c.mVertex[0], c.mVertex[1], c.mVertex[2], c.mVertex[3], Fixed(c.mU), Fixed(c.mV)};
        // ReferencePixel takes values as they arrive at the pixel, so for keys that tint the
        // corners before interpolation the tint has to be applied here first. A channel of 255.0
        // with tint 128 becomes 0x7F8000, which is 127.5.
        if (Testing::ReferenceTintsVerticesFirst(c.mKey)) {
            const int tint[4] = {c.mColour.mAlpha, c.mColour.mRed, c.mColour.mGreen, c.mColour.mBlue};
            // The product is unsigned because 0xFF0000 * 255 exceeds the signed 32-bit range; a
            // word of -1 wraps in a defined way. The shift is therefore a logical one.
            for (int k = 0; k < 4; ++k)
                q[k] = static_cast<std::int32_t>((static_cast<std::uint32_t>(q[k]) * tint[k]) >> 8);
        }
        EXPECT_EQ(ReferencePixel(c.mKey, c.mDestination, q, texture.Record(), c.mColour), c.mExpected);
    }
}

// ---- Coverage ---------------------------------------------------------------

// The pixels (x, y) an opaque key-0x04 fill writes, row by row.
std::vector<std::pair<int, int>> Covered(const SoftwareTriangleVertex* corners, int size = 12)
{
    // A copy is needed because the corners are const and arrive with colours that would not draw
    // opaquely.
    SoftwareTriangleVertex triangle[3];
    std::copy(corners, corners + 3, triangle);
    for (SoftwareTriangleVertex& v : triangle)
        SetColour(v, k255, k255, k255, k255);
    GuardedCanvas canvas(size, size, 3);
    // Opaque white is never zero, so after a fill with zero any nonzero pixel is a covered one.
    canvas.Fill(0);
    const std::vector<std::uint32_t> before = canvas.Words();
    // Key 0x04 uses no texels, yet the call still takes a texture record, so an empty one is
    // passed.
    const Texture none(0, 0, {});
    SoftwareTriangleTable[0x04](triangle, canvas.Origin(), canvas.Pitch(), &none.Record(), &kWhite);
    EXPECT_EQ(canvas.CountChangedOutside(before, 0, 0, size, size), 0);
    std::vector<std::pair<int, int>> covered;
    // Row by row and left to right, the order in which the tests build their expected lists.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (canvas.At(x, y) != 0)
                covered.emplace_back(x, y);
    return covered;
}

TEST_F(SpanFillerTest, CoversSamplePointsInsideAndOnTopOrLeftEdges)
{
    // Pixels are sampled at whole coordinates. The left and top edges are included, while points
    // on the slanted right edge, where x + y = 8, are not: row 0 has columns 0 to 7, row 7 only
    // column 0, 36 pixels in all.
    const SoftwareTriangleVertex triangle[3] = {Corner(0, 0), Corner(8, 0), Corner(0, 8)};
    std::vector<std::pair<int, int>> expected;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8 - y; ++x)
            expected.emplace_back(x, y);
    EXPECT_EQ(Covered(triangle), expected);
}

TEST_F(SpanFillerTest, CoversTheRowsFromTheCeilingOfTheTopToBeforeTheBottom)
{
    // The end row is excluded. From 1.5 to 4.5 the rows are 2, 3 and 4; from 5.2 to 5.8 no whole
    // row lies between, and from 0.25 to 1.0 the only candidate is the bottom itself, so both are
    // empty.
    const struct {
        double mTop;
        double mBottom;
        int mFirstRow;
        int mEndRow;
    } cases[] = {{1.0, 4.0, 1, 4}, {1.5, 4.5, 2, 5}, {5.2, 5.8, 0, 0}, {3.0, 3.0, 0, 0}, {0.25, 1.0, 1, 1}};
    for (const auto& c : cases) {
        // The left edge stands upright on column 1, and points on a left edge count, so every row
        // between top and bottom has at least one covered pixel.
        const SoftwareTriangleVertex triangle[3] = {Corner(1, c.mTop), Corner(9, c.mTop), Corner(1, c.mBottom)};
        std::vector<int> rows;
        // Comparing with the last row alone is enough to drop repeats, because Covered returns its
        // pixels row by row.
        for (auto [x, y] : Covered(triangle))
            if (rows.empty() || rows.back() != y)
                rows.push_back(y);
        std::vector<int> expected;
        for (int y = c.mFirstRow; y < c.mEndRow; ++y)
            expected.push_back(y);
        EXPECT_EQ(rows, expected) << c.mTop << " to " << c.mBottom;
    }
}

TEST_F(SpanFillerTest, MiddleVertexOnTheComputedLongEdgeDrawsNothing)
{
    // (4.99998, 1.5) lies a hair off the exact edge from (0, 0) to (10, 3), but
    // exactly on the edge as its floored slope places it.
    SoftwareTriangleVertex offEdge[3] = {Corner(0, 0), Corner(0, 1.5), Corner(10, 3)};
    // The long edge moves 655360 / 3 = 218453 steps per row once floored, and 1.5 rows of that,
    // floored again, give 327679. The exact edge is at 5.0, or 327680. The value is set directly
    // because Fixed(4.99998) would cut to 327678 and miss the computed edge by one step.
    offEdge[1].mX = 327679;
    EXPECT_TRUE(Covered(offEdge).empty());
    // Here the slope is exactly one column per row, so no rounding is involved and the triangle
    // has no area at all.
    const SoftwareTriangleVertex collinear[3] = {Corner(1, 1), Corner(5, 5), Corner(9, 9)};
    EXPECT_TRUE(Covered(collinear).empty());
    // Counter-check: with the middle corner moved well off the edge the same triangle does draw,
    // so the empty results above come from the corner's position.
    offEdge[1].mX = Fixed(2);
    EXPECT_FALSE(Covered(offEdge).empty());
}

TEST_F(SpanFillerTest, AnyVertexOrderCoversTheSamePixels)
{
    // Three different heights and fractional positions, so the corners sort in only one way and
    // the edges cross the pixel grid unevenly.
    const SoftwareTriangleVertex corners[3] = {Corner(0.3, 1.7), Corner(10.6, 4.2), Corner(4.1, 10.9)};
    const std::vector<std::pair<int, int>> first = Covered(corners);
    EXPECT_FALSE(first.empty());
    // Must start sorted: next_permutation then visits the other five orders and returns false
    // after the last. Both windings are among them.
    int order[3] = {0, 1, 2};
    while (std::next_permutation(order, order + 3)) {
        const SoftwareTriangleVertex permuted[3] = {corners[order[0]], corners[order[1]], corners[order[2]]};
        EXPECT_EQ(Covered(permuted), first) << order[0] << order[1] << order[2];
    }
}

// ---- Texel fetch -------------------------------------------------------------

TEST_F(SpanFillerTest, WholeTexelCoordinatesCopyTexelsOneToOne)
{
    std::vector<std::uint32_t> pixels(64);
    // The largest factor is 64, giving 0x40, 0x80 and 0xC0, so no channel carries into the next.
    // Every texel is different and has a zero top byte, which key 0x10 replaces with 255.
    for (std::uint32_t i = 0; i < 64; ++i)
        pixels[i] = 0x00010203u * (i + 1);
    const Texture texture(8, 8, pixels);
    // The coordinates equal the pixel positions, so each step of one pixel moves one texel and
    // pixel (x, y) must show texel y * 8 + x.
    SoftwareTriangleVertex triangle[3] = {Corner(0, 0, 0, 0), Corner(8, 0, 8, 0), Corner(0, 8, 0, 8)};
    GuardedCanvas canvas(8, 8, 2);
    canvas.Fill(0);
    Fill(0x10, triangle, canvas, texture.Record(), kWhite);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8 - y; ++x)
            EXPECT_EQ(canvas.At(x, y), pixels[y * 8 + x] | 0xFF000000) << x << "," << y;
}

TEST_F(SpanFillerTest, TexelIndexRunsPastTheRowEndAndNotPastThePixels)
{
    std::vector<std::uint32_t> pixels(32);
    // Each texel stores its own index, so the colour drawn tells which index was fetched.
    for (std::uint32_t i = 0; i < 32; ++i)
        pixels[i] = i;
    const Texture narrow(8, 4, pixels);
    // The column is not held to the row: (9.0, 2.0) gives 2 * 8 + 9 = 25. The total is held to the
    // pixel count: (0.0, 4.0) gives 32, one past the last of the 32 texels, and draws black. A
    // coordinate just below zero has an integer part of 65535 when read as unsigned, which also
    // lies far past the end.
    const struct {
        double mU;
        double mV;
        std::uint32_t mExpected;
    } cases[] = {
        {9.0, 2.0, 0xFF000000 | 25},   // column 1 of row 3
        {2.99998, 0.0, 0xFF000000 | 2}, // truncated, not rounded
        {0.0, 4.0, 0xFF000000},         // past the last pixel
        {-0.00002, 0.0, 0xFF000000},    // integer part 65535
    };
    for (const auto& c : cases) {
        SoftwareTriangleVertex triangle[3] = {Corner(0, 0, c.mU, c.mV), Corner(3, 0, c.mU, c.mV),
                                              Corner(0, 3, c.mU, c.mV)};
        GuardedCanvas canvas(4, 4, 1);
        // The fill differs from opaque black, so a pixel the filler failed to write cannot pass
        // for one that fell outside the texture.
        canvas.Fill(0x12345678);
        Fill(0x10, triangle, canvas, narrow.Record(), kWhite);
        EXPECT_EQ(canvas.At(0, 0), c.mExpected) << c.mU << "," << c.mV;
    }
}

// Callers may reuse their vertices after a draw, so a filler that tints or sorts corners must do
// so on its own copies.
TEST_F(SpanFillerTest, FillersLeaveTheTriangleUnchanged)
{
    const Texture texture(2, 2, {0xFFFFFFFF, 0x80FF0000, 0x4000FF00, 0x000000FF});
    for (SoftwareTriangleKey key : kDrawingKeys) {
        SoftwareTriangleVertex triangle[3] = {Corner(0, 0, 0, 0), Corner(6, 1, 2, 0), Corner(2, 6, 0, 2)};
        for (SoftwareTriangleVertex& v : triangle)
            SetColour(v, k255, 0x800000, k255, 0x10000);
        SoftwareTriangleVertex copy[3];
        std::copy(std::begin(triangle), std::end(triangle), copy);
        GuardedCanvas canvas(8, 8, 1);
        // The colour channels are all well below 255, so a filler that tinted the corners in place
        // would visibly change them.
        Fill(key, triangle, canvas, texture.Record(), {128, 100, 50, 25});
        // Compares every byte of the three vertices, including fields that the key at hand does
        // not use.
        EXPECT_EQ(std::memcmp(copy, triangle, sizeof triangle), 0) << std::hex << int(key);
    }
}

} // namespace
} // namespace Gliv
