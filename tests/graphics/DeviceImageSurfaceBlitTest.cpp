/*
 * Blits images onto a device image backed by an in-memory surface and compares the words left
 * there with exact expected values. A test builds a SurfaceScene for one pixel format, gives the
 * surface a known background through MakeSurface, prepares a source, calls Blt or BltMirror on
 * scene.mImage and reads the surface back. Expected words come either from the source's own native
 * data, through Native and SurfaceWord, or from literals worked out per format. PixelsOtherThan
 * compares against the background, so stray writes show up as well as wrong colours. Whether the
 * destination's mBits survives tells if the blit really drew into the surface.
 */
#include "graphics/DeviceImage.h"
#include "graphics/MemoryImage.h"
#include "support/DeviceSurfaceTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace Gliv {
namespace {

using Testing::MemorySurface;
using Testing::PixelsOtherThan;
using Testing::SurfaceFormat;
using Testing::SurfaceScene;

// The caller owns the returned image. SetBits receives only a raw pointer, so bits must hold at
// least width * height pixels in row order. Callers declare the image after the scene whose mApp
// it is given, so it is destroyed first.
std::unique_ptr<MemoryImage> MakeSource(SurfaceScene& scene, const std::vector<std::uint32_t>& bits, int width,
                                        int height)
{
    auto source = std::make_unique<MemoryImage>(&scene.mApp);
    source->SetBits(bits.data(), width, height, true);
    return source;
}

// Reads the expected word out of the source itself, converted for the scene's display, so the copy
// test depends on no hand-made conversion. The index counts pixels row by row: in a source 3 wide,
// index 4 is column 1 of row 1.
std::uint32_t Native(SurfaceScene& scene, MemoryImage& source, int index)
{
    const std::uint32_t* words = source.GetNativeAlphaData(scene.mDriver.GetNativeDisplayInfo());
    // A palettized source has one native word per palette entry instead of one per pixel, so the
    // pixel index must first go through mPaletteIndices. Using it directly would pick an unrelated
    // colour or run past the table.
    const bool palettized = source.mPalette && source.mPaletteIndices;
    return words[palettized ? source.mPaletteIndices[static_cast<std::size_t>(index)] : index];
}

// A 16-bit surface stores only the low half of a native word, so the upper half is cut off before
// comparing. On 32 bits the whole word is kept, top byte included.
std::uint32_t SurfaceWord(SurfaceFormat format, std::uint32_t native)
{
    return format == SurfaceFormat::Rgb888 ? native : native & 0xFFFF;
}

// --- Opaque copy -----------------------------------------------------------------

TEST(DeviceImageSurfaceBlit, OpaqueSourceIsCopiedAsItsNativeWords)
{
    const std::vector<std::uint32_t> bits = {0xFF804020, 0xFFFFFFFF, 0xFF102030,
                                             0xFF000000, 0xFF7F7F7F, 0xFF0000FF};
    for (SurfaceFormat format : {SurfaceFormat::Rgb565, SurfaceFormat::Rgb888, SurfaceFormat::Rgb444}) {
        for (bool palettized : {false, true}) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(format) << (palettized ? " palettized" : ""));
            SurfaceScene scene(format, 6, 4);
            MemorySurface& surface = scene.MakeSurface(0x1111);
            auto source = MakeSource(scene, bits, 3, 2);
            if (palettized) {
                ASSERT_TRUE(source->Palettize());
            }

            // Takes source columns 1 and 2 of both rows to (2, 1). The rectangle leaves out column
            // 0, so a blit that ignored the source offset or the source's row width would copy the
            // wrong words.
            scene.mImage.Blt(source.get(), 2, 1, TRect<int>(1, 0, 2, 2), Color::White, 0);

            // Destination (2 + x, 1 + y) comes from source index y * 3 + 1 + x; the bottom right
            // pixel (3, 2), for example, comes from index 5.
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 2; ++x)
                    EXPECT_EQ(surface.GetPixel(2 + x, 1 + y),
                              SurfaceWord(format, Native(scene, *source, y * 3 + 1 + x)));
            // Four changed pixels, 2 by 2, show that nothing outside the target was written. This
            // count relies on no copied colour being equal to the background 0x1111.
            EXPECT_EQ(PixelsOtherThan(surface, 0x1111).size(), 4u);
            EXPECT_TRUE(source->mDrawn);
        }
    }

    // Fixed words complete the comparison above, which would miss an error in the native
    // conversion itself. 0x804020 becomes 16, 16 and 4 in 5, 6 and 5 bits, and 16 << 11 | 16 << 5
    // | 4 is 0x8204.
    SurfaceScene scene(SurfaceFormat::Rgb565, 2, 1);
    MemorySurface& surface = scene.MakeSurface(0);
    auto source = MakeSource(scene, {0xFF804020, 0xFFFFFFFF}, 2, 1);
    scene.mImage.Blt(source.get(), 0, 0, TRect<int>(0, 0, 2, 1), Color::White, 0);
    EXPECT_EQ(surface.GetPixel(0, 0), 0x8204u);
    EXPECT_EQ(surface.GetPixel(1, 0), 0xFFFFu);
}

TEST(DeviceImageSurfaceBlit, SourceOnASurfaceOfItsOwnIsCopiedOnlyFromARenderTarget)
{
    for (bool sourceIsRenderTarget : {false, true}) {
        SCOPED_TRACE(sourceIsRenderTarget);
        SurfaceScene scene(SurfaceFormat::Rgb565, 2, 1);
        MemorySurface& surface = scene.MakeSurface(0x1234);
        DeviceImage source(&scene.mApp);
        const std::vector<std::uint32_t> bits = {0xFFFFFFFF, 0xFF804020};
        source.SetBits(bits.data(), 2, 1, true);
        // The flag is set before the source's surface is generated, so the surface is made for an
        // image already marked as a render target.
        if (sourceIsRenderTarget)
            source.mFlags |= ImageFlag_RenderTarget;
        ASSERT_TRUE(source.GenerateDeviceSurface());

        scene.mImage.Blt(&source, 0, 0, TRect<int>(0, 0, 2, 1), Color::White, 0);

        if (sourceIsRenderTarget) {
            EXPECT_EQ(surface.GetPixel(0, 0), 0xFFFFu);
            EXPECT_EQ(surface.GetPixel(1, 0), 0x8204u);
        } else {
            // The refused copy leaves the background alone and keeps the destination's memory
            // pixels, since dropping them would be right only after a real draw. The lock count is
            // back at zero in both cases.
            EXPECT_TRUE(PixelsOtherThan(surface, 0x1234).empty());
            EXPECT_NE(scene.mImage.mBits, nullptr);
        }
        EXPECT_EQ(scene.mImage.mLockCount, 0);
    }
}

// --- Run-length blend ----------------------------------------------------------------

TEST(DeviceImageSurfaceBlit, RunLengthBlendModulatesAndBlendsPremultipliedPixels)
{
    struct Case {
        const char* name;
        SurfaceFormat format;
        Color color;
        std::uint32_t sourcePixel;
        std::uint32_t destination;
        std::uint32_t expected;
    };
    const Color grey(100, 100, 100, 255);
    // Colours with three equal channels and other colours give different rounding. White through
    // grey 100 keeps 12/32: 31, 63, 31 become 11, 23, 11, or 0x5AEB. With blue at 101 the channels
    // are scaled one by one to 12, 24, 12, or 0x630C. For grey over the half-transparent pixel,
    // the premultiplied 16, 32, 16 shrink to 6, 12, 6 and half of the destination 2, 17, 20 adds
    // 1, 8, 10, which gives 7, 20, 16, or 0x3A90.
    const Case cases[] = {
        // The scaled destination is 0, leaving the native word.
        {"565 white translucent over black", SurfaceFormat::Rgb565, Color::White, 0x80FFFFFF, 0x0000, 0x8410},
        {"565 white translucent over white", SurfaceFormat::Rgb565, Color::White, 0x80FFFFFF, 0xFFFF, 0xFFFF},
        {"555 white translucent", SurfaceFormat::Rgb555, Color::White, 0x80FFFFFF, 0x7C00, 0x7E10},
        {"444 white translucent", SurfaceFormat::Rgb444, Color::White, 0x80FFFFFF, 0x0FF0, 0x0FF8},
        {"32-bit white translucent keeps the alpha byte", SurfaceFormat::Rgb888, Color::White, 0x80FF0000,
         0x0000FF, 0x8080007F},
        // 100 >> 3 is 12: the destination is replaced by 12/32 of the source.
        {"565 grey opaque", SurfaceFormat::Rgb565, grey, 0xFFFFFFFF, 0x1234, 0x5AEB},
        {"565 not quite grey", SurfaceFormat::Rgb565, Color(100, 100, 101, 255), 0xFFFFFFFF, 0x1234, 0x630C},
        {"565 grey translucent colour", SurfaceFormat::Rgb565, Color(255, 255, 255, 128), 0xFFFFFFFF, 0x0841,
         0x8410},
        {"565 grey over a translucent pixel", SurfaceFormat::Rgb565, grey, 0x80FFFFFF, 0x1234, 0x3A90},
        {"32-bit grey opaque", SurfaceFormat::Rgb888, grey, 0xFFFFFFFF, 0x123456, 0x636363},
        {"32-bit grey over a translucent pixel", SurfaceFormat::Rgb888, grey, 0x80FFFFFF, 0x123456, 0x3B4C5D},
        {"565 colour over a translucent pixel", SurfaceFormat::Rgb565, Color(200, 100, 50, 255), 0x80FFFFFF, 0x1234,
         0x6AAD},
        {"444 grey takes the per-channel form", SurfaceFormat::Rgb444, grey, 0xFFFFFFFF, 0x0123, 0x0555},
        {"32-bit colour translucent", SurfaceFormat::Rgb888, Color(200, 100, 50, 128), 0x80FF8040, 0x204060,
         0x4A3C4B},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SurfaceScene scene(c.format, 4, 2);
        MemorySurface& surface = scene.MakeSurface(c.destination);
        // Two equal pixels form one run, so both destination words must come out the same; a fault
        // in stepping through the run would show in the second.
        auto source = MakeSource(scene, {c.sourcePixel, c.sourcePixel}, 2, 1);
        scene.mImage.Blt(source.get(), 1, 1, TRect<int>(0, 0, 2, 1), c.color, 0);
        EXPECT_EQ(surface.GetPixel(1, 1), c.expected);
        EXPECT_EQ(surface.GetPixel(2, 1), c.expected);
        // White over white yields the background word again, so in that case no pixel can count as
        // changed.
        EXPECT_EQ(PixelsOtherThan(surface, c.destination).size(), c.expected == c.destination ? 0u : 2u);
    }
}

TEST(DeviceImageSurfaceBlit, TransparentPixelsLeaveTheDestinationWhateverTheColour)
{
    const Color colors[] = {Color::White, Color(100, 100, 100, 255), Color(100, 100, 101, 255),
                            Color(255, 255, 255, 128)};
    for (const Color& color : colors) {
        for (bool mirror : {false, true}) {
            SCOPED_TRACE(testing::Message() << color.mBlue << "/" << color.mAlpha << (mirror ? " mirrored" : ""));
            SurfaceScene scene(SurfaceFormat::Rgb565, 5, 1);
            MemorySurface& surface = scene.MakeSurface(0x1234);
            // Only index 3 is opaque. The transparent pixels still carry white in two of their
            // three positions before it, so using their colour without regard to alpha would show.
            // Mirrored over five columns, index 3 lands in column 4 - 3 = 1.
            auto source = MakeSource(scene, {0x00FFFFFF, 0x00FFFFFF, 0x00000000, 0xFFFFFFFF, 0x00FFFFFF}, 5, 1);
            if (mirror)
                scene.mImage.BltMirror(source.get(), 0, 0, TRect<int>(0, 0, 5, 1), color, 0);
            else
                scene.mImage.Blt(source.get(), 0, 0, TRect<int>(0, 0, 5, 1), color, 0);
            const std::set<std::pair<int, int>> drawn = {{mirror ? 1 : 3, 0}};
            EXPECT_EQ(PixelsOtherThan(surface, 0x1234), drawn);
        }
    }
}

TEST(DeviceImageSurfaceBlit, RunLengthWalkStartsMidRunAndCrossesLongRuns)
{
    // 270 opaque, 10 transparent, 20 translucent pixels; the blit starts at
    // column 5, inside the first run, which is longer than a run byte holds.
    std::vector<std::uint32_t> bits(300, 0xFFFFFFFF);
    for (int i = 270; i < 280; ++i)
        bits[static_cast<std::size_t>(i)] = 0x00FFFFFF;
    for (int i = 280; i < 300; ++i)
        bits[static_cast<std::size_t>(i)] = 0x80FFFFFF;
    // The surface has a second row and the blit goes to row 1, so row 0 must keep the background
    // throughout.
    SurfaceScene scene(SurfaceFormat::Rgb565, 300, 2);
    MemorySurface& surface = scene.MakeSurface(0x1234);
    auto source = MakeSource(scene, bits, 300, 1);

    scene.mImage.Blt(source.get(), 0, 1, TRect<int>(5, 0, 295, 1), Color(100, 100, 100, 255), 0);

    // Starting at source column 5 shifts the boundaries left by 5: opaque up to 265, transparent
    // up to 275, translucent up to 295. The last five columns and the row padding lie beyond the
    // blit and keep the background, which catches a run that is not clipped to the rectangle's
    // width.
    for (int x = 0; x < 300 + MemorySurface::kRowPadding; ++x) {
        const std::uint32_t expected = x < 265 ? 0x5AEB : x < 275 ? 0x1234 : x < 295 ? 0x3A90 : 0x1234;
        ASSERT_EQ(surface.GetPixel(x, 1), expected) << x;
        ASSERT_EQ(surface.GetPixel(x, 0), 0x1234u) << x;
    }
}

// --- Direct blend ------------------------------------------------------------------

TEST(DeviceImageSurfaceBlit, SourceWithoutTriangleRepresentationsBlendsItsPlainPixels)
{
    struct Case {
        const char* name;
        SurfaceFormat format;
        std::uint32_t sourcePixel;
        std::uint32_t destination;
        std::uint32_t expected;
    };
    // These words differ from the run-length results. On 32 bits the opaque source is weighed by
    // 255/256, so 0x80, 0x40 and 0x20 fall to 0x7F, 0x3F and 0x1F, and the destination's remaining
    // 1/256 rounds to nothing.
    const Case cases[] = {
        // Alpha 255 weighs the source 256 and the destination 0 on 16 bits.
        {"565 opaque", SurfaceFormat::Rgb565, 0xFF804020, 0x1234, 0x79E3},
        {"565 opaque plus the half-mask term", SurfaceFormat::Rgb565, 0xFF040404, 0x1234, 0x0020},
        {"565 translucent", SurfaceFormat::Rgb565, 0x80FF0000, 0x001F, 0x780F},
        {"565 transparent", SurfaceFormat::Rgb565, 0x00FF0000, 0x5555, 0x5555},
        {"444 opaque", SurfaceFormat::Rgb444, 0xFF804020, 0x0ABC, 0x0731},
        {"32-bit opaque", SurfaceFormat::Rgb888, 0xFF804020, 0x123456, 0x7F3F1F},
    };
    for (const Case& c : cases) {
        for (bool palettized : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (palettized ? " palettized" : ""));
            SurfaceScene scene(c.format, 3, 1);
            MemorySurface& surface = scene.MakeSurface(c.destination);
            auto source = std::make_unique<MemoryImage>(&scene.mApp);
            // Set before SetBits, so the pixels are never loaded without it. It sends the blit
            // through the plain-pixel blend instead of the run-length one.
            source->SetSkipTriReps(true);
            const std::vector<std::uint32_t> bits = {0xFF000000, c.sourcePixel};
            source->SetBits(bits.data(), 2, 1, true);
            if (palettized) {
                ASSERT_TRUE(source->Palettize());
            }

            // Copies only source column 1 to column 2. The opaque black in source column 0 would
            // darken column 1 if the blit began too early.
            scene.mImage.Blt(source.get(), 2, 0, TRect<int>(1, 0, 1, 1), Color::White, 0);

            EXPECT_EQ(surface.GetPixel(2, 0), c.expected);
            EXPECT_EQ(surface.GetPixel(1, 0), c.destination);
        }
    }
}

// --- Additive ------------------------------------------------------------------------

TEST(DeviceImageSurfaceBlit, AdditiveBlitAddsNativeColoursAndSkipsBlack)
{
    struct Case {
        const char* name;
        SurfaceFormat format;
        Color color;
        std::uint32_t destination;
        std::uint32_t expected;
    };
    // Sums are taken per channel in native bits. On 565, 0x204010 is 4, 16, 2; added to 0x0841,
    // which is 1, 2, 1, it gives 5, 18, 3, or 0x2A43. Half alpha halves the source to 2, 8, 1 and
    // gives 0x1942. In the last case green is multiplied by 0 and stays 0xF0, while red and blue
    // stop at 0xFF.
    const Case cases[] = {
        {"565 white", SurfaceFormat::Rgb565, Color::White, 0x0841, 0x2A43},
        {"565 half colour", SurfaceFormat::Rgb565, Color(255, 255, 255, 128), 0x0841, 0x1942},
        {"565 onto white", SurfaceFormat::Rgb565, Color::White, 0xFFFF, 0xFFFF},
        {"32-bit white", SurfaceFormat::Rgb888, Color::White, 0x010203, 0x214213},
        {"32-bit saturates", SurfaceFormat::Rgb888, Color(255, 0, 255, 255), 0xF0F0F0, 0xFFF0FF},
    };
    for (const Case& c : cases) {
        for (bool mirror : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (mirror ? " mirrored" : ""));
            SurfaceScene scene(c.format, 3, 1);
            MemorySurface& surface = scene.MakeSurface(c.destination);
            // Black, a colour, and a transparent pixel whose native colour is black.
            auto source = MakeSource(scene, {0xFF000000, 0xFF204010, 0x00FFFFFF}, 3, 1);
            // The coloured pixel is the middle of three, so it stays in column 1 when mirrored and
            // both directions share one expectation.
            if (mirror)
                scene.mImage.BltMirror(source.get(), 0, 0, TRect<int>(0, 0, 3, 1), c.color, 1);
            else
                scene.mImage.Blt(source.get(), 0, 0, TRect<int>(0, 0, 3, 1), c.color, 1);
            EXPECT_EQ(surface.GetPixel(1, 0), c.expected);
            EXPECT_EQ(surface.GetPixel(0, 0), c.destination);
            EXPECT_EQ(surface.GetPixel(2, 0), c.destination);
        }
    }
}

// --- Mirrored ------------------------------------------------------------------------

TEST(DeviceImageSurfaceBlit, MirroredBlitsReverseTheColumns)
{
    const std::vector<std::uint32_t> bits = {0xFF804020, 0xFFFFFFFF, 0xFF102030, 0xFF0000FF};
    // On a background of 0, adding a colour gives the same word as copying it, so both modes can
    // be checked against the native words.
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        SurfaceScene scene(SurfaceFormat::Rgb565, 14, 1);
        MemorySurface& surface = scene.MakeSurface(0);
        auto source = MakeSource(scene, bits, 4, 1);

        scene.mImage.BltMirror(source.get(), 10, 0, TRect<int>(1, 0, 3, 1), Color::White, mode);

        // Source column s of the rectangle 1 to 3 lands at 10 + 3 - s: column 1 at 12, column 3 at
        // 10. The rectangle is reversed within its own width, not within the whole source.
        EXPECT_EQ(surface.GetPixel(12, 0), Native(scene, *source, 1) & 0xFFFF);
        EXPECT_EQ(surface.GetPixel(11, 0), Native(scene, *source, 2) & 0xFFFF);
        EXPECT_EQ(surface.GetPixel(10, 0), Native(scene, *source, 3) & 0xFFFF);
        EXPECT_EQ(PixelsOtherThan(surface, 0).size(), 3u);
        EXPECT_EQ(scene.mImage.mBits, nullptr);
    }
}

// A plain Image offers no pixel data to read. It is still marked as drawn, but the surface stays
// as it was and the destination keeps its memory pixels, in both modes and both directions.
TEST(DeviceImageSurfaceBlit, SourceThatIsNoMemoryImageDrawsNothing)
{
    SurfaceScene scene(SurfaceFormat::Rgb565, 2, 1);
    MemorySurface& surface = scene.MakeSurface(0x1234);
    Image source;
    source.mWidth = 2;
    source.mHeight = 1;
    for (int mode : {0, 1}) {
        scene.mImage.Blt(&source, 0, 0, TRect<int>(0, 0, 2, 1), Color::White, mode);
        scene.mImage.BltMirror(&source, 0, 0, TRect<int>(0, 0, 2, 1), Color::White, mode);
    }
    EXPECT_TRUE(source.mDrawn);
    EXPECT_TRUE(PixelsOtherThan(surface, 0x1234).empty());
    EXPECT_NE(scene.mImage.mBits, nullptr);
}

} // namespace
} // namespace Gliv
