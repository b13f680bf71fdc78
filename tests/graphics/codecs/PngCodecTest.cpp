/*
 * Checks PNG reading and writing, including decoding into a buffer the caller supplies. Source
 * files are built from raw samples in several colour types and depths, and the loaded words are
 * compared exactly because PNG is lossless. Written files are inspected through libpng directly by
 * ReadFacts, so that stored bytes and resolution are seen before any conversion. Damaged files
 * must load nothing, unlike a JPEG that is cut short.
 */
#include "graphics/codecs/ImageLib.h"

#include "pak/PakFile.h"
#include "tests/graphics/codecs/CodecTestSupport.h"

#include <gtest/gtest.h>

#include <png.h>

namespace Gliv {
namespace {

using namespace CodecTest;

class PngCodecTest : public ::testing::Test {
protected:
    ScratchFolder mFolder;
};

// Turns each word into the byte order of a PNG row: 0x80FF0000 becomes FF 00 00 80. Shifting makes
// the result independent of the machine's byte order.
Bytes RgbaSamples(const Pixels& pixels) {
    Bytes samples;
    for (uint32_t p : pixels)
        samples.insert(samples.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)});
    return samples;
}

TEST_F(PngCodecTest, EveryColourTypeLoadsAsArgb) {
    struct Case {
        const char* mWhat;
        // Samples are given as packed row bytes. In the 1-bit case 0xA0 starts with the bits 1, 0,
        // 1, hence white, black, white. In the palette case the transparency list has two entries,
        // so index 2 stays opaque.
        PngLayout mLayout;
        Pixels mExpected;
    } cases[] = {
        {"grey 8", {3, 1, 8, PNG_COLOR_TYPE_GRAY, false, {0, 0x80, 0xFF}, {}, {}},
         {0xFF000000, 0xFF808080, 0xFFFFFFFF}},
        {"grey 1", {3, 1, 1, PNG_COLOR_TYPE_GRAY, false, {0xA0}, {}, {}}, {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}},
        {"grey with alpha", {2, 1, 8, PNG_COLOR_TYPE_GRAY_ALPHA, false, {0x10, 0x20, 0x30, 0x40}, {}, {}},
         {0x20101010, 0x40303030}},
        {"palette with tRNS",
         {3, 1, 8, PNG_COLOR_TYPE_PALETTE, false, {2, 0, 1}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {0x00, 0x80}},
         {0xFF070809, 0x00010203, 0x80040506}},
        {"RGB", {2, 1, 8, PNG_COLOR_TYPE_RGB, false, {1, 2, 3, 4, 5, 6}, {}, {}}, {0xFF010203, 0xFF040506}},
        {"RGBA", {1, 1, 8, PNG_COLOR_TYPE_RGB_ALPHA, false, {0xFF, 0, 0, 0x80}, {}, {}}, {0x80FF0000}},
        {"RGBA 16-bit",
         {1, 1, 16, PNG_COLOR_TYPE_RGB_ALPHA, false, {0xFF, 0xFF, 0x80, 0x00, 0x00, 0x00, 0x40, 0x40}, {}, {}},
         {0x40FF8000}},
    };
    for (const Case& c : cases) {
        WritePng("kind.png", c.mLayout);
        auto image = ImageLib::GetPNGImage("kind.png", 3);
        ASSERT_NE(image, nullptr) << c.mWhat;
        EXPECT_EQ(image->mWidth, c.mLayout.mWidth) << c.mWhat;
        EXPECT_EQ(Pixels(image->mBits, image->mBits + c.mExpected.size()), c.mExpected) << c.mWhat;
    }
}

TEST_F(PngCodecTest, InterlacedAndSixteenBitFilesDecodeWhole) {
    // Neither side is a multiple of 8, so the interlacing passes end in incomplete blocks.
    const int width = 37, height = 21;
    const Pixels pixels = Pattern(width, height, true);
    PngLayout layout{width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, true, RgbaSamples(pixels), {}, {}};
    WritePng("adam7.png", layout);
    auto image = ImageLib::GetPNGImage("adam7.png", 3);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Pixels(image->mBits, image->mBits + pixels.size()), pixels);

    // Sixteen-bit samples that repeat their byte scale back to that byte.
    Bytes wide;
    for (uint8_t byte : RgbaSamples(pixels))
        wide.insert(wide.end(), {byte, byte});
    // Interlacing and 16-bit reduction are tried together here, as each row is both widened in
    // storage and spread over several passes.
    for (bool interlaced : {false, true}) {
        WritePng("wide.png", {width, height, 16, PNG_COLOR_TYPE_RGB_ALPHA, interlaced, wide, {}, {}});
        auto wideImage = ImageLib::GetPNGImage("wide.png", 3);
        ASSERT_NE(wideImage, nullptr);
        EXPECT_EQ(Pixels(wideImage->mBits, wideImage->mBits + pixels.size()), pixels) << interlaced;
    }
}

TEST_F(PngCodecTest, DamagedFilesLoadNothing) {
    WritePngPixels("good.png", 16, 16, Pattern(16, 16, true));
    const Bytes good = ReadFile("good.png");
    WriteFile("cut.png", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2)));
    // Twenty bytes hold the signature, the first chunk's length and type, and the width, but not
    // the height.
    WriteFile("header.png", Bytes(good.begin(), good.begin() + 20));
    WriteFile("empty.png", {});
    Bytes flipped = good;
    // PNG chunks carry a checksum, so a byte altered in the middle of the file is noticed and the
    // picture refused.
    flipped[good.size() / 2] ^= 0xFF;
    WriteFile("flipped.png", flipped);
    for (const char* name : {"cut.png", "header.png", "empty.png", "flipped.png", "missing.png"})
        EXPECT_EQ(ImageLib::GetPNGImage(name, 3), nullptr) << name;
}

TEST_F(PngCodecTest, ReadsIntoCallerBufferWithStride) {
    const Pixels pixels = Pattern(3, 2, true);
    for (bool interlaced : {false, true}) {
        WritePng("small.png", {3, 2, 8, PNG_COLOR_TYPE_RGB_ALPHA, interlaced, RgbaSamples(pixels), {}, {}});
        PFILE* file = PakFOpen("small.png", "rb", 3);
        ASSERT_NE(file, nullptr);
        // Two rows of five words for a picture three wide; the filler value shows whether the two
        // spare words of each row are left untouched.
        Pixels buffer(10, 0xDEADBEEF);
        // The stride is in bytes, 5 * 4 = 20, while the width and height that follow count pixels.
        ASSERT_TRUE(ImageLib::ReadPNGIntoBuffer(file, buffer.data(), 5 * 4, 5, 2));
        EXPECT_EQ(buffer, (Pixels{pixels[0], pixels[1], pixels[2], 0xDEADBEEF, 0xDEADBEEF, pixels[3], pixels[4],
                                  pixels[5], 0xDEADBEEF, 0xDEADBEEF}))
            << interlaced;
        PakFClose(file);

        // The file is opened again because the first read has already moved through it.
        file = PakFOpen("small.png", "rb", 3);
        Pixels tight(4, 0);
        // A buffer two pixels wide cannot take a picture three wide. The call must fail before
        // writing anything, and the file is still the caller's to close.
        EXPECT_FALSE(ImageLib::ReadPNGIntoBuffer(file, tight.data(), 2 * 4, 2, 2));
        EXPECT_EQ(tight, Pixels(4, 0));
        PakFClose(file);
    }
}

// Raw chunks and samples of a written file, read without any transformation.
struct PngFacts {
    int mColorType = 0;
    int mBitDepth = 0;
    bool mHasPhys = false;
    png_uint_32 mPhysX = 0;
    png_uint_32 mPhysY = 0;
    int mPhysUnit = 0;
    Bytes mFirstRow;
};

// Reads the header and one row with no conversion requested, so the bytes are those the writer
// stored.
PngFacts ReadFacts(const std::string& path) {
    PngFacts facts;
    FILE* file = std::fopen(path.c_str(), "rb");
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_read_info(png, info);
    facts.mColorType = png_get_color_type(png, info);
    facts.mBitDepth = png_get_bit_depth(png, info);
    // The call returns 0 when the file has no resolution chunk, and the numbers then keep their
    // initial zeros.
    facts.mHasPhys = png_get_pHYs(png, info, &facts.mPhysX, &facts.mPhysY, &facts.mPhysUnit) != 0;
    facts.mFirstRow.resize(png_get_rowbytes(png, info));
    png_read_row(png, facts.mFirstRow.data(), nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return facts;
}

TEST_F(PngCodecTest, WriterStoresRgbaAndResolution) {
    ImageLib::Image image;
    image.mWidth = 2;
    image.mHeight = 1;
    image.mBits = new uint32_t[2]{0x80FF0000, 0x01020304};
    struct Case {
        int mDpi;
        bool mHasPhys;
        // One inch is 0.0254 metre, and the fraction is dropped: 72 / 0.0254 is 2834.6, stored as
        // 2834, and 300 gives 11811. Zero dpi leaves the chunk out, while a negative value writes
        // it with 0.
        png_uint_32 mPerMetre;
    } cases[] = {{72, true, 2834}, {300, true, 11811}, {0, false, 0}, {-5, true, 0}};
    for (const Case& c : cases) {
        ASSERT_TRUE(ImageLib::WritePNGImage(mFolder.Path() + "out.png", &image, c.mDpi));
        // The file was written by full path and is opened here by its bare name, which relies on
        // the scratch folder being the current one.
        const PngFacts facts = ReadFacts("out.png");
        EXPECT_EQ(facts.mColorType, PNG_COLOR_TYPE_RGB_ALPHA);
        EXPECT_EQ(facts.mBitDepth, 8);
        // The words are ARGB but the row is RGBA, so 0x01020304 is stored as 02 03 04 01.
        EXPECT_EQ(facts.mFirstRow, (Bytes{0xFF, 0x00, 0x00, 0x80, 0x02, 0x03, 0x04, 0x01}));
        EXPECT_EQ(facts.mHasPhys, c.mHasPhys) << c.mDpi;
        if (c.mHasPhys) {
            EXPECT_EQ(facts.mPhysX, c.mPerMetre) << c.mDpi;
            EXPECT_EQ(facts.mPhysY, c.mPerMetre) << c.mDpi;
            EXPECT_EQ(facts.mPhysUnit, PNG_RESOLUTION_METER);
        }
    }
}

TEST_F(PngCodecTest, WrittenFileReadsBackUnchanged) {
    ImageLib::Image image;
    image.mWidth = 31;
    image.mHeight = 17;
    const Pixels pixels = Pattern(31, 17, true);
    image.mBits = new uint32_t[pixels.size()];
    std::copy(pixels.begin(), pixels.end(), image.mBits);
    ASSERT_TRUE(ImageLib::WritePNGImage("round.png", &image, 0));
    auto back = ImageLib::GetPNGImage("round.png", 3);
    ASSERT_NE(back, nullptr);
    // Alpha takes part in the comparison, so colours under low alpha must survive unchanged too.
    EXPECT_EQ(Pixels(back->mBits, back->mBits + pixels.size()), pixels);
}

TEST_F(PngCodecTest, WriterReportsFailure) {
    ImageLib::Image empty;
    EXPECT_FALSE(ImageLib::WritePNGImage("empty.png", &empty, 0));
    ImageLib::Image one;
    one.mWidth = one.mHeight = 1;
    one.mBits = new uint32_t[1]{0};
    EXPECT_FALSE(ImageLib::WritePNGImage(mFolder.Path() + "no/such/folder/x.png", &one, 0));
    // Here opening succeeds and writing fails, which covers a different path from the folder that
    // does not exist.
    if (FILE* full = std::fopen("/dev/full", "wb")) {
        std::fclose(full);
        EXPECT_FALSE(ImageLib::WritePNGImage("/dev/full", &one, 0));
    }
}

} // namespace
} // namespace Gliv
