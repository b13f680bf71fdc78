/*
 * Draws rectangles, lines, coverage spans and a few blits on a device image, checking both where
 * the pixels go and which exact words they get. The dispatch tests come first: they pin down when
 * drawing falls back to the memory pixels, when it reaches the surface and when it does nothing.
 * The fill and line tests then compare whole surfaces with literal words through ExpectSurface.
 * MakeSurface has to come before the drawing it observes. A successful surface draw releases the
 * memory copy, so mBits is null afterwards, while a call that draws nothing must leave it in
 * place.
 */
#include "graphics/DeviceImage.h"
#include "graphics/MemoryImage.h"
#include "support/DeviceSurfaceTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Gliv {
namespace {

using Testing::MemorySurface;
using Testing::PixelsOtherThan;
using Testing::SurfaceFormat;
using Testing::SurfaceScene;

using Point = std::pair<int, int>;
using PixelMap = std::map<Point, std::uint32_t>;

// Every surface word, row padding included, is background except those listed.
void ExpectSurface(const MemorySurface& surface, std::uint32_t background, const PixelMap& expected)
{
    // The padding after each row is part of the loop, so a write that runs past the right edge
    // fails here even though it lies outside the visible image.
    for (int y = 0; y < surface.mHeight; ++y)
        for (int x = 0; x < surface.mWidth + MemorySurface::kRowPadding; ++x) {
            const auto it = expected.find({x, y});
            const std::uint32_t want = it == expected.end() ? background : it->second;
            EXPECT_EQ(surface.GetPixel(x, y), want) << "at (" << x << ", " << y << ")";
        }
}

// Gives one word to a list of points for ExpectSurface. A point listed twice is kept once.
PixelMap Fill(const std::vector<Point>& points, std::uint32_t word)
{
    PixelMap map;
    for (const Point& p : points)
        map[p] = word;
    return map;
}

// Makes varied but fully opaque pixels. From i = 24 the product needs more than 24 bits, but the
// excess falls in the alpha byte, which is already all ones, so the alpha stays 255. An opaque
// image matters because a single non-opaque pixel changes how the destination is drawn.
std::vector<std::uint32_t> Pattern(int count)
{
    std::vector<std::uint32_t> bits;
    for (int i = 0; i < count; ++i)
        bits.push_back(0xFF000000u | static_cast<std::uint32_t>(i * 0x0B1D27));
    return bits;
}

// --- Choosing between memory drawing and the surface -------------------------

TEST(DeviceImageSurfaceDispatch, FallsBackToExactlyTheMemoryImagePixels)
{
    struct Case {
        const char* name;
        bool driverIs3D;
        bool transparentPixel;
        bool translucentPixel;
    };
    const Case cases[] = {
        {"3D driver", true, false, false},
        {"transparent destination", false, true, false},
        {"translucent destination", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SurfaceScene scene(SurfaceFormat::Rgb565, 6, 5);
        // The driver type is set before the first draw. No MakeSurface call is made here, so a
        // surface could only come from the drawing itself.
        scene.mDriver.mIs3D = c.driverIs3D;
        std::vector<std::uint32_t> bits = Pattern(30);
        // Index 12 is column 0 of row 2 in an image 6 wide. None of the operations below touches
        // that pixel, so the destination stays non-opaque for the whole sequence.
        if (c.transparentPixel)
            bits[12] = 0x00000000;
        if (c.translucentPixel)
            bits[12] = 0x80102030;
        scene.mImage.SetBits(bits.data(), 6, 5, true);
        // A plain MemoryImage with the same pixels serves as the reference: it gets the same
        // calls, and its result defines what the fallback must produce.
        MemoryImage twin(&scene.mApp);
        twin.SetBits(bits.data(), 6, 5, true);

        std::vector<std::uint32_t> sourceBits = {0xFF102030, 0x80FFFFFF, 0x00000000, 0xFFFF0000};
        MemoryImage source(&scene.mApp);
        source.SetBits(sourceBits.data(), 2, 2, true);

        // The list mixes both modes, translucent colours and each line kind: stepped, anti-aliased
        // and horizontal. Both images run through it without a reset, so a difference in one
        // operation stays visible unless a later one paints over it.
        const std::function<void(MemoryImage&)> ops[] = {
            [](MemoryImage& m) { m.FillRect(TRect<int>(1, 1, 3, 2), Color(200, 100, 50, 128), 0); },
            [](MemoryImage& m) { m.FillRect(TRect<int>(0, 3, 6, 2), Color(20, 40, 60, 255), 1); },
            [&](MemoryImage& m) { m.Blt(&source, 2, 2, TRect<int>(0, 0, 2, 2), Color::White, 0); },
            [&](MemoryImage& m) { m.Blt(&source, 0, 0, TRect<int>(0, 0, 2, 2), Color(90, 80, 70, 200), 1); },
            [](MemoryImage& m) { m.DrawLine(0.5, 0.5, 5.5, 3.5, Color(10, 200, 30, 255), 0, false); },
            [](MemoryImage& m) { m.DrawLine(5.5, 0.2, 0.5, 4.5, Color(250, 20, 30, 255), 0, true); },
            [](MemoryImage& m) { m.DrawLine(1.0, 4.0, 4.0, 4.0, Color(250, 250, 30, 100), 1, false); },
        };
        for (const auto& op : ops) {
            op(scene.mImage);
            op(twin);
        }

        // No surface may have been made at any point, which shows that the equal pixels came from
        // memory drawing and not from a surface that was read back.
        EXPECT_EQ(scene.mDriver.mLastSurface, nullptr);
        const std::uint32_t* drawn = scene.mImage.GetBits();
        const std::uint32_t* wanted = twin.GetBits();
        EXPECT_EQ(std::vector<std::uint32_t>(drawn, drawn + 30), std::vector<std::uint32_t>(wanted, wanted + 30));
    }
}

TEST(DeviceImageSurfaceDispatch, UnknownDrawModesDrawNothingAndKeepTheMemoryPixels)
{
    SurfaceScene scene(SurfaceFormat::Rgb888, 6, 4);
    MemorySurface& surface = scene.MakeSurface(0x00123456);
    MemoryImage source(&scene.mApp);
    const std::vector<std::uint32_t> sourceBits(4, 0xFFFFFFFF);
    source.SetBits(sourceBits.data(), 2, 2, true);
    const Color color(200, 100, 50, 255);

    for (int mode : {2, -1}) {
        SCOPED_TRACE(mode);
        scene.mImage.FillRect(TRect<int>(0, 0, 3, 3), color, mode);
        scene.mImage.Blt(&source, 0, 0, TRect<int>(0, 0, 2, 2), Color::White, mode);
        scene.mImage.BltMirror(&source, 0, 0, TRect<int>(0, 0, 2, 2), Color::White, mode);
        scene.mImage.DrawLine(0.5, 0.5, 4.5, 2.5, color, mode, false);
        scene.mImage.DrawLine(0.5, 0.5, 4.5, 2.5, color, mode, true);
        // The horizontal line is tried as well because it is turned into a fill and so takes
        // another route than the slanted ones.
        scene.mImage.DrawLine(0.5, 1.0, 4.5, 1.0, color, mode, false);
        EXPECT_TRUE(PixelsOtherThan(surface, 0x00123456).empty());
        // Keeping mBits matters here: if an ignored mode still released it, the image would go on
        // from a surface that the call never updated.
        EXPECT_NE(scene.mImage.mBits, nullptr);
    }
}

TEST(DeviceImageSurfaceDispatch, DropsTheMemoryCopiesOnlyAfterDrawingIntoTheSurface)
{
    {
        SCOPED_TRACE("lock fails");
        SurfaceScene scene(SurfaceFormat::Rgb565, 4, 4);
        MemorySurface& surface = scene.MakeSurface(0);
        // With the lock refused, neither the fill nor the line can reach the pixels. The memory
        // copy must survive and the lock count must not stay raised.
        surface.mLockSucceeds = false;
        scene.mImage.FillRect(TRect<int>(0, 0, 2, 2), Color::White, 0);
        scene.mImage.DrawLine(0.5, 0.5, 3.5, 2.5, Color::White, 0, false);
        EXPECT_NE(scene.mImage.mBits, nullptr);
        EXPECT_TRUE(PixelsOtherThan(surface, 0).empty());
        EXPECT_EQ(scene.mImage.mLockCount, 0);
    }
    {
        SCOPED_TRACE("additive anti-aliased line draws nothing");
        SurfaceScene scene(SurfaceFormat::Rgb565, 4, 4);
        MemorySurface& surface = scene.MakeSurface(0);
        // Anti-aliased lines have no additive form on a surface, so this call leaves the surface
        // alone and must count as not drawn.
        scene.mImage.DrawLine(0.5, 0.5, 3.5, 2.5, Color::White, 1, true);
        EXPECT_NE(scene.mImage.mBits, nullptr);
        EXPECT_TRUE(PixelsOtherThan(surface, 0).empty());
    }
    {
        SCOPED_TRACE("drawn");
        SurfaceScene scene(SurfaceFormat::Rgb565, 4, 4);
        MemorySurface& surface = scene.MakeSurface(0);
        // Builds the derived native and run-length data first; without these two calls the null
        // checks below would hold even if the draw released nothing.
        scene.mImage.GetNativeAlphaData(scene.mDriver.GetNativeDisplayInfo());
        scene.mImage.GetRLAlphaData();
        scene.mImage.FillRect(TRect<int>(0, 0, 2, 2), Color::White, 0);
        EXPECT_EQ(scene.mImage.mBits, nullptr);
        EXPECT_EQ(scene.mImage.mNativeAlphaData, nullptr);
        EXPECT_EQ(scene.mImage.mRLAlphaData, nullptr);
        EXPECT_EQ(scene.mImage.mLockCount, 0);
        EXPECT_EQ(surface.mLocks, surface.mUnlocks);
        // The surface now holds the only copy, and reads back from it.
        EXPECT_EQ(scene.mImage.GetBits()[0], 0xFFFFFFFFu);
        // Column 3 lies outside the 2 by 2 fill, so it reads back as the surface's black, with
        // full alpha because the 565 word has none to return.
        EXPECT_EQ(scene.mImage.GetBits()[3], 0xFF000000u);
    }
}

TEST(DeviceImageSurfaceDispatch, SurfacesNeither16Nor32BitsDeepAreUnlockedUndrawn)
{
    SurfaceScene scene(SurfaceFormat::Rgb888, 5, 4);
    MemorySurface& surface = scene.MakeSurface(0x123456);
    MemoryImage source(&scene.mApp);
    const std::vector<std::uint32_t> sourceBits = {0xFFFFFFFF, 0x80FFFFFF, 0xFF102030, 0xFF405060};
    source.SetBits(sourceBits.data(), 2, 2, true);
    RenderDevice::Span span{1, 0, 3};
    const unsigned char coverage[20] = {};

    // The depth is changed only after the surface exists, so the surface itself remains an
    // ordinary 32-bit one. It is set back to 32 before the pixels are compared.
    scene.mDriver.mDisplay.mBitCount = 24;
    for (int mode : {0, 1}) {
        scene.mImage.FillRect(TRect<int>(0, 0, 3, 3), Color::White, mode);
        scene.mImage.DrawLine(0.5, 0.5, 4.5, 2.5, Color::White, mode, false);
        scene.mImage.DrawLine(0.5, 0.5, 4.5, 2.5, Color::White, mode, true);
        scene.mImage.Blt(&source, 0, 0, TRect<int>(0, 0, 2, 2), Color::White, mode);
        scene.mImage.BltMirror(&source, 0, 0, TRect<int>(0, 0, 2, 2), Color::White, mode);
    }
    scene.mImage.FillScanLinesWithCoverage(&span, 1, Color::White, 0, coverage, 0, 0, 5, 4);
    scene.mDriver.mDisplay.mBitCount = 32;

    EXPECT_TRUE(PixelsOtherThan(surface, 0x123456).empty());
    // Some locks must have happened: the depth is turned down only once the surface is locked, so
    // each of those locks needs its matching unlock although nothing is drawn.
    EXPECT_GT(surface.mLocks, 0);
    EXPECT_EQ(surface.mLocks, surface.mUnlocks);
    EXPECT_EQ(scene.mImage.mLockCount, 0);
    EXPECT_NE(scene.mImage.mBits, nullptr);
}

TEST(DeviceImageSurfaceDispatch, HorizontalAndVerticalLinesBecomeFills)
{
    struct Case {
        double x0, y0, x1, y1;
        TRect<int> rect;
    };
    // Coordinates are cut to whole pixels and both ends are included: 1.7 to 5.2 covers columns 1
    // to 5, a width of 5. The order of the ends does not matter, and a line of no length still
    // fills one pixel.
    const Case cases[] = {
        {1.7, 2.0, 5.2, 2.0, TRect<int>(1, 2, 5, 1)},
        {5.2, 2.0, 1.7, 2.0, TRect<int>(1, 2, 5, 1)},
        {3.0, 0.5, 3.0, 3.9, TRect<int>(3, 0, 1, 4)},
        {3.6, 3.9, 3.6, 0.5, TRect<int>(3, 0, 1, 4)},
        {2.0, 2.0, 2.0, 2.0, TRect<int>(2, 2, 1, 1)},
    };
    const Color color(200, 100, 50, 128);
    for (const Case& c : cases) {
        for (int mode : {0, 1}) {
            SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1 << " mode "
                                            << mode);
            SurfaceScene line(SurfaceFormat::Rgb565, 7, 5);
            MemorySurface& lineSurface = line.MakeSurface(0x7BEF);
            // Anti-aliasing is requested in both modes, yet the result must equal a plain fill. In
            // mode 1 a slanted anti-aliased line would draw nothing, so the straight line has to
            // be recognised before that case is reached.
            line.mImage.DrawLine(c.x0, c.y0, c.x1, c.y1, color, mode, true);

            SurfaceScene fill(SurfaceFormat::Rgb565, 7, 5);
            MemorySurface& fillSurface = fill.MakeSurface(0x7BEF);
            fill.mImage.FillRect(c.rect, color, mode);

            // Comparing the raw bytes takes in the row padding too. The check against inRect is
            // still needed, as two surfaces left untouched would also be equal.
            EXPECT_EQ(lineSurface.mBytes, fillSurface.mBytes);
            std::set<Point> inRect;
            for (int y = c.rect.mY; y < c.rect.mY + c.rect.mHeight; ++y)
                for (int x = c.rect.mX; x < c.rect.mX + c.rect.mWidth; ++x)
                    inRect.insert({x, y});
            EXPECT_EQ(PixelsOtherThan(lineSurface, 0x7BEF), inRect);
        }
    }
}

TEST(DeviceImageSurfaceDispatch, MirrorAndCoverageDrawNothingOnA3DDriverWithoutSurfaces)
{
    SurfaceScene scene(SurfaceFormat::Rgb565, 4, 3);
    scene.mDriver.mIs3D = true;
    // With a 3D driver and no surface to be had, these two calls have no memory version to fall
    // back on, unlike FillRect, Blt and DrawLine.
    scene.mDriver.mMakesSurfaces = false;
    const std::vector<std::uint32_t> before(scene.mImage.GetBits(), scene.mImage.GetBits() + 12);
    MemoryImage source(&scene.mApp);
    const std::vector<std::uint32_t> sourceBits(4, 0xFFFFFFFF);
    source.SetBits(sourceBits.data(), 2, 2, true);
    RenderDevice::Span span{1, 0, 3};
    // Full coverage everywhere, so a fill that did reach the memory pixels would be plain to see.
    const unsigned char coverage[12] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};

    scene.mImage.BltMirror(&source, 0, 0, TRect<int>(0, 0, 2, 2), Color::White, 0);
    scene.mImage.BltMirror(&source, 0, 0, TRect<int>(0, 0, 2, 2), Color::White, 1);
    scene.mImage.FillScanLinesWithCoverage(&span, 1, Color::White, 0, coverage, 0, 0, 4, 3);

    ASSERT_NE(scene.mImage.mBits, nullptr);
    EXPECT_EQ(std::vector<std::uint32_t>(scene.mImage.mBits.get(), scene.mImage.mBits.get() + 12), before);
}

// --- Fills ---------------------------------------------------------------------

TEST(DeviceImageSurfaceFill, NormalFillRectWritesTheColourWord)
{
    struct Case {
        SurfaceFormat format;
        Color color;
        std::uint32_t background;
        std::uint32_t expected;
    };
    // On 565 the colour 200, 100, 50 becomes 24, 24, 6, or 0xC306. At alpha 128 it is averaged
    // with the background 15, 31, 15 and truncated to 19, 27, 10, or 0x9B6A. In the last case the
    // background leaves 64 per channel and the colour adds 0, 1 and 2.
    const Case cases[] = {
        {SurfaceFormat::Rgb565, Color::White, 0, 0xFFFF},
        {SurfaceFormat::Rgb555, Color::White, 0, 0x7FFF},
        // 255 in an 8-bit channel comes out as 254.
        {SurfaceFormat::Rgb888, Color::White, 0, 0xFEFEFE},
        {SurfaceFormat::Rgb565, Color(200, 100, 50, 255), 0, 0xC306},
        {SurfaceFormat::Rgb565, Color(200, 100, 50, 128), 0x7BEF, 0x9B6A},
        {SurfaceFormat::Rgb888, Color(200, 100, 50, 128), 0x808080, 0xA47259},
        // 32 bits round the colour's share down where 16 bits round it up.
        {SurfaceFormat::Rgb888, Color(1, 3, 5, 128), 0x808080, 0x404142},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.expected);
        SurfaceScene scene(c.format, 5, 4);
        MemorySurface& surface = scene.MakeSurface(c.background);
        scene.mImage.FillRect(TRect<int>(1, 1, 3, 2), c.color, 0);
        ExpectSurface(surface, c.background, Fill({{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}}, c.expected));
    }
}

TEST(DeviceImageSurfaceFill, AdditiveFillRectAddsThroughTheSaturatingTables)
{
    struct Case {
        const char* name;
        SurfaceFormat format;
        Color color;
        std::uint32_t background;
        std::uint32_t expected;
    };
    // The colour is scaled by alpha, brought to the channel's width and added. Alpha 51 is a fifth
    // of 255, so 200, 100, 50 becomes 40, 20, 10 and over 1, 2, 3 gives 0x29160D. On 565, 16, 32,
    // 8 becomes 2, 8, 1 and over 1, 2, 1 gives 3, 10, 2, or 0x1942. Red at -40 takes the
    // background's red down to 0 and leaves green and blue alone.
    const Case cases[] = {
        {"565 add", SurfaceFormat::Rgb565, Color(16, 32, 8, 255), 0x0841, 0x1942},
        {"555 add", SurfaceFormat::Rgb555, Color(16, 32, 8, 255), 0x0000, 0x0881},
        {"32-bit add", SurfaceFormat::Rgb888, Color(16, 32, 8, 255), 0x010203, 0x11220B},
        {"alpha scales the colour", SurfaceFormat::Rgb888, Color(200, 100, 50, 51), 0x010203, 0x29160D},
        {"565 white stays white", SurfaceFormat::Rgb565, Color(90, 10, 200, 255), 0xFFFF, 0xFFFF},
        {"32-bit white stays white", SurfaceFormat::Rgb888, Color(90, 10, 200, 255), 0xFFFFFF, 0xFFFFFF},
        {"colour above 255 saturates", SurfaceFormat::Rgb565, Color(300, 0, 0, 255), 0x0000, 0xF800},
        {"negative colour stays inside the table", SurfaceFormat::Rgb565, Color(-40, 0, 0, 255), 0x0841, 0x0041},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SurfaceScene scene(c.format, 4, 3);
        MemorySurface& surface = scene.MakeSurface(c.background);
        scene.mImage.FillRect(TRect<int>(0, 1, 2, 2), c.color, 1);
        ExpectSurface(surface, c.background, Fill({{0, 1}, {1, 1}, {0, 2}, {1, 2}}, c.expected));
    }
}

TEST(DeviceImageSurfaceFill, CoverageFillWeighsEachPixelByItsCoverageByte)
{
    SurfaceScene scene(SurfaceFormat::Rgb888, 5, 3);
    MemorySurface& surface = scene.MakeSurface(0);
    // The coverage grid starts one pixel left of and above the image.
    const unsigned char coverage[] = {
        9, 9, 9, 9, 9, 9,        //
        9, 9, 9, 9, 9, 9,        //
        9, 9, 255, 0, 128, 9,    //
        9, 9, 9, 9, 9, 9,        //
    };
    RenderDevice::Span spans[] = {{1, 1, 3}};

    // With no spans the call returns without even locking, so the memory pixels stay.
    scene.mImage.FillScanLinesWithCoverage(spans, 0, Color::White, 0, coverage, -1, -1, 6, 4);
    EXPECT_NE(scene.mImage.mBits, nullptr);
    EXPECT_EQ(surface.mLocks, 0);

    // The origin -1, -1 moves image pixel (1, 1) to column 2, row 2 of the grid, which is index 2
    // * 6 + 2 = 14 and holds 255. Its neighbours hold 0 and 128. Pixel (2, 1) therefore keeps the
    // background, and (3, 1) gets half of 254, or 0x7F. The 9s around them would give a faint grey
    // if the offset were wrong.
    scene.mImage.FillScanLinesWithCoverage(spans, 1, Color::White, 1, coverage, -1, -1, 6, 4);
    // Full coverage at full alpha weighs 255/256, not all of the colour 0xFEFEFE.
    ExpectSurface(surface, 0, {{{1, 1}, 0xFDFDFD}, {{3, 1}, 0x7F7F7F}});
    EXPECT_EQ(scene.mImage.mBits, nullptr);
}

// --- Lines ---------------------------------------------------------------------

TEST(DeviceImageSurfaceLine, StepsAlongTheLongerAxis)
{
    struct Case {
        const char* name;
        double x0, y0, x1, y1;
        std::vector<Point> points;
    };
    // The row advances only when the decision value is above 0. It goes from -1 to 4, steps at
    // column 2 and falls to -10, then climbs through -5 and 0 to 5. At column 5 it is exactly 0,
    // so the row still holds, and the step comes at column 6. From there -9, -4 and 1 lead to the
    // step at column 9.
    const std::vector<Point> shallow = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 1},
                                        {6, 2}, {7, 2}, {8, 2}, {9, 3}, {10, 3}};
    // In the box case the end point lies in row 0, but the decision value calls for row 1 at
    // column 5. The line stops there, so the end column itself is not drawn.
    const Case cases[] = {
        // incNoStep 5, incStep -14, the decision value starting at -1.
        {"x-major", 0.5, 0.5, 10.5, 3.2, shallow},
        {"x-major drawn backwards", 10.5, 3.2, 0.5, 0.5, shallow},
        {"y-major", 1.0, 0.0, 2.0, 4.0, {{1, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},
        {"minor step leaving the box ends the line", 0.0, 0.0, 5.0, 0.6, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {"rising", 0.0, 4.0, 4.0, 0.0, {{0, 4}, {1, 3}, {2, 2}, {3, 1}, {4, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SurfaceScene scene(SurfaceFormat::Rgb888, 12, 5);
        MemorySurface& surface = scene.MakeSurface(0);
        scene.mImage.DrawLine(c.x0, c.y0, c.x1, c.y1, Color::White, 0, false);
        ExpectSurface(surface, 0, Fill(c.points, 0xFEFEFE));
    }
}

TEST(DeviceImageSurfaceLine, PlotsTheColourByMode)
{
    struct Case {
        const char* name;
        SurfaceFormat format;
        Color color;
        int mode;
        std::uint32_t background;
        std::uint32_t expected;
    };
    // The expected words match those of FillRect for the same colours, as a line pixel is blended
    // like a filled one. In the last case each channel passes 255, 0xF8 + 8 being already 0x100,
    // and stops at 0xFF.
    const Case cases[] = {
        {"opaque", SurfaceFormat::Rgb565, Color(200, 100, 50, 255), 0, 0x1234, 0xC306},
        {"translucent", SurfaceFormat::Rgb565, Color(200, 100, 50, 128), 0, 0x7BEF, 0x9B6A},
        {"additive", SurfaceFormat::Rgb565, Color(16, 32, 8, 255), 1, 0x0841, 0x1942},
        {"additive saturates", SurfaceFormat::Rgb888, Color(16, 32, 8, 255), 1, 0xF8F8F8, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SurfaceScene scene(c.format, 6, 3);
        MemorySurface& surface = scene.MakeSurface(c.background);
        // A diagonal at exactly 45 degrees touches one pixel per row, so each pixel is blended
        // once and the words show the colour rule alone.
        scene.mImage.DrawLine(0.0, 0.0, 2.0, 2.0, c.color, c.mode, false);
        ExpectSurface(surface, c.background, Fill({{0, 0}, {1, 1}, {2, 2}}, c.expected));
    }
}

TEST(DeviceImageSurfaceLine, AntiAliasedLineWeighsPixelPairsByTheError)
{
    // From (10, 5) to (20, 6): the slope is 6553 in 16.16 and the start lies on
    // a pixel corner, so it gets the whole weight.
    PixelMap expected = {{{10, 5}, 0xEF9D}, {{20, 6}, 0x10A2}};
    // Each column splits the weight between rows 5 and 6 by the top byte of the accumulated slope.
    // At k = 4 the error is 5 * 6553 = 32765, whose top byte is 127, so the lower row gets 127 and
    // the upper one 128. That is why the two middle words differ slightly, 0x73AE against 0x7BEF.
    const std::uint32_t upper[] = {0xD6DA, 0xBE17, 0xA554, 0x8C91, 0x7BEF, 0x5AEB, 0x4228, 0x2965, 0x10A2};
    const std::uint32_t lower[] = {0x10A2, 0x2965, 0x4228, 0x5AEB, 0x73AE, 0x8C91, 0xA554, 0xBE17, 0xD6DA};
    for (int k = 0; k < 9; ++k) {
        expected[{11 + k, 5}] = upper[k];
        expected[{11 + k, 6}] = lower[k];
    }
    SurfaceScene scene(SurfaceFormat::Rgb565, 22, 8);
    MemorySurface& surface = scene.MakeSurface(0);
    scene.mImage.DrawLine(10.0, 5.0, 20.0, 6.0, Color::White, 0, true);
    ExpectSurface(surface, 0, expected);

    SurfaceScene faint(SurfaceFormat::Rgb565, 22, 8);
    MemorySurface& faintSurface = faint.MakeSurface(0);
    faint.mImage.DrawLine(10.0, 5.0, 20.0, 6.0, Color(255, 255, 255, 127), 0, true);
    // Weight 255 becomes (127 + 1) * 255 >> 8 = 127.
    EXPECT_EQ(faintSurface.GetPixel(10, 5), 0x73AEu);
}

TEST(DeviceImageSurfaceLine, AntiAliasedLineClearsTheTopByteOn32Bit)
{
    SurfaceScene scene(SurfaceFormat::Rgb888, 8, 6);
    // The background has its top byte set, so a pixel whose top byte was merely carried over would
    // be noticed.
    MemorySurface& surface = scene.MakeSurface(0xFF123456);
    scene.mImage.DrawLine(0.5, 0.5, 6.5, 4.2, Color(40, 200, 90, 255), 0, true);
    const auto drawn = PixelsOtherThan(surface, 0xFF123456);
    // The line spans columns 0 to 6, which needs at least seven pixels. The bound keeps the loop
    // below from passing on an empty set.
    EXPECT_GE(drawn.size(), 7u);
    for (const Point& p : drawn)
        EXPECT_EQ(surface.GetPixel(p.first, p.second) >> 24, 0u) << p.first << "," << p.second;
}

TEST(DeviceImageSurfaceLine, AntiAliasedLineStaysInsideTheImage)
{
    struct Case {
        const char* name;
        int width, height;
        double x0, y0, x1, y1;
    };
    // An anti-aliased line writes pixels in pairs, so the partner of a pixel at the border could
    // fall outside the image. The cases run along the left edge, the right edge and the last row
    // to provoke this.
    const Case cases[] = {
        {"y-major running left along the left edge", 4, 7, 1.5, 0.0, 0.2, 6.0},
        {"y-major along the right edge", 4, 7, 2.5, 0.0, 3.9, 6.0},
        // Rounding carries the stepped row past the end point's row.
        {"x-major along the last row", 11, 2, 0.999, 0.0, 10.0, 1.999},
    };
    const std::uint32_t sentinel = 0x5555;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SurfaceScene scene(SurfaceFormat::Rgb565, c.width, c.height);
        MemorySurface& surface = scene.MakeSurface(sentinel);
        scene.mImage.DrawLine(c.x0, c.y0, c.x1, c.y1, Color::White, 0, true);
        const auto drawn = PixelsOtherThan(surface, sentinel);
        EXPECT_FALSE(drawn.empty());
        // A changed column at or beyond the width is row padding, which no line may touch.
        for (const Point& p : drawn)
            EXPECT_LT(p.first, c.width) << "row padding written at " << p.first << "," << p.second;
    }
}

TEST(DeviceImageSurfaceLine, AntiAliasedLineWithinOnePixelBlendsItOnce)
{
    SurfaceScene scene(SurfaceFormat::Rgb565, 6, 4);
    MemorySurface& surface = scene.MakeSurface(0);
    // Both ends fall in pixel (3, 1). Blending it for the start and again for the end would make
    // it brighter than the expected word. The start leaves 0.8 of the pixel on each axis, and 0.64
    // * 255 is 163 after truncation.
    scene.mImage.DrawLine(3.2, 1.2, 3.7, 1.9, Color::White, 0, true);
    // Start coverage 0.8 x 0.8 gives weight 163.
    ExpectSurface(surface, 0, {{{3, 1}, 0x94D2}});
}

} // namespace
} // namespace Gliv
