/*
 * Checks JPEG loading and writing on flat colours, gradients, noisy pictures and damaged files.
 * Since the format is lossy, decoded pixels are compared channel by channel within a tolerance.
 * What the writer puts into a file at a given quality is read back with libjpeg directly, so the
 * quantisers and sampling are judged without the project's own reader. Those facts are then
 * compared with blends of the library's quantiser tables.
 */
#include "graphics/codecs/ImageLib.h"
#include "graphics/codecs/JpegCodec.h"

#include "tests/graphics/codecs/CodecTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <jpeglib.h>

namespace Gliv {
namespace {

using namespace CodecTest;

class JpegCodecTest : public ::testing::Test {
protected:
    ScratchFolder mFolder;
};

// Compares channels one by one because a small error in a whole word can look huge: one step in
// red changes the word by 65536.
void ExpectNear(uint32_t actual, uint32_t expected, int tolerance, const std::string& what) {
    for (int shift : {24, 16, 8, 0}) {
        const int a = int(actual >> shift & 0xFF);
        const int e = int(expected >> shift & 0xFF);
        EXPECT_NEAR(a, e, tolerance) << what << " channel at bit " << shift;
    }
}

TEST_F(JpegCodecTest, LoadsGreyColourAndCmyk) {
    struct Case {
        const char* mWhat;
        int mComponents;
        // One pixel's samples, repeated over the whole picture. With inverted inks 0xFF means no
        // ink, so a black sample of 0x80 under three empty inks gives the grey 0x808080.
        Bytes mSample;
        uint32_t mExpected;
    } cases[] = {
        {"grey", 1, {0x60}, 0xFF606060},
        {"RGB", 3, {0xC0, 0x40, 0x20}, 0xFFC04020},
        // Adobe's inverted inks: no cyan, full magenta and yellow, no black.
        {"CMYK red", 4, {0xFF, 0x00, 0x00, 0xFF}, 0xFFFF0000},
        {"CMYK half black", 4, {0xFF, 0xFF, 0xFF, 0x80}, 0xFF808080},
    };
    for (const Case& c : cases) {
        Bytes samples;
        // A flat picture loses very little in compression, which allows the tolerance of 3 below.
        for (int i = 0; i < 16 * 16; ++i)
            samples.insert(samples.end(), c.mSample.begin(), c.mSample.end());
        WriteJpeg("kind.jpg", 16, 16, c.mComponents, samples, 95);
        auto image = ImageLib::GetJPEGImage("kind.jpg", 3);
        ASSERT_NE(image, nullptr) << c.mWhat;
        EXPECT_EQ(image->mWidth, 16);
        EXPECT_EQ(image->mHeight, 16);
        ExpectNear(image->mBits[7 * 16 + 7], c.mExpected, 3, c.mWhat);
    }
}

TEST_F(JpegCodecTest, FileCutShortStillGivesWholePicture) {
    Bytes samples;
    // JPEG has no alpha, so just red, green and blue are passed on, in that order.
    for (uint32_t pixel : Pattern(64, 48, false))
        samples.insert(samples.end(), {uint8_t(pixel >> 16), uint8_t(pixel >> 8), uint8_t(pixel)});
    WriteJpeg("whole.jpg", 64, 48, 3, samples, 80);
    const Bytes whole = ReadFile("whole.jpg");
    // Most of a noisy picture's file is its scan data.
    WriteFile("cut.jpg", Bytes(whole.begin(), whole.begin() + static_cast<long>(whole.size() * 3 / 4)));
    // The size must be that of the whole picture although a quarter of the file is gone. The
    // pixels are not compared, since the lost part has no defined content.
    auto cut = ImageLib::GetJPEGImage("cut.jpg", 3);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->mWidth, 64);
    EXPECT_EQ(cut->mHeight, 48);

    WriteFile("empty.jpg", {});
    // Forty bytes cannot hold even one table of 64 quantisers, so no picture data is reached.
    WriteFile("header.jpg", Bytes(whole.begin(), whole.begin() + 40));
    WriteFile("noise.jpg", Bytes(300, 0x5A));
    for (const char* name : {"empty.jpg", "header.jpg", "noise.jpg", "missing.jpg"})
        EXPECT_EQ(ImageLib::GetJPEGImage(name, 3), nullptr) << name;
}

// A small file whose frame header promises 16000 x 16000 pixels: its data
// could never fill them, so nothing is allocated or decoded for it.
TEST_F(JpegCodecTest, RefusesPictureItsDataCannotFill) {
    WriteJpeg("small.jpg", 16, 16, 1, Bytes(16 * 16, 0x60), 90);
    Bytes bytes = ReadFile("small.jpg");
    size_t frame = 0;
    // Looks for the baseline frame marker FF C0. After it come two length bytes and one precision
    // byte, so the height starts at offset 5 and the width at offset 7. The bound of 9 keeps the
    // bytes patched below inside the file.
    while (frame + 9 < bytes.size() && !(bytes[frame] == 0xFF && bytes[frame + 1] == 0xC0))
        ++frame;
    ASSERT_LT(frame + 9, bytes.size());
    for (size_t at : {frame + 5, frame + 7}) {
        // JPEG stores sizes with the high byte first: 16000 is 0x3E80, written as 3E 80.
        bytes[at] = 16000 >> 8;
        bytes[at + 1] = 16000 & 0xFF;
    }
    WriteFile("huge.jpg", bytes);
    EXPECT_EQ(ImageLib::GetJPEGImage("huge.jpg", 3), nullptr);
    // The unpatched file loads, so the refusal comes from the promised size alone.
    EXPECT_NE(ImageLib::GetJPEGImage("small.jpg", 3), nullptr);
}

TEST_F(JpegCodecTest, WrittenFileReadsBackWithinLoss) {
    ImageLib::Image image;
    image.mWidth = 40;
    image.mHeight = 24;
    image.mBits = new uint32_t[40 * 24];
    // The factors keep each channel within a byte: 39 * 6 is 234 and 23 * 10 is 230. The alpha of
    // 0x11 is there to be lost, as the picture must read back opaque.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x)
            image.mBits[y * 40 + x] = 0x11000000u | uint32_t(x * 6) << 16 | uint32_t(y * 10) << 8 | 0x80;
    for (int quality : {100, 75, 40}) {
        ASSERT_TRUE(ImageLib::WriteJPEGImage("round.jpg", &image, quality));
        auto back = ImageLib::GetJPEGImage("round.jpg", 3);
        ASSERT_NE(back, nullptr);
        ASSERT_EQ(back->mWidth, 40);
        const int tolerance = quality == 100 ? 4 : 12;
        // Seven shares no factor with the width of 40, so the checked pixels move through all
        // columns.
        for (int i = 0; i < 40 * 24; i += 7)
            ExpectNear(back->mBits[i], image.mBits[i] | 0xFF000000u, tolerance,
                       "quality " + std::to_string(quality) + " pixel " + std::to_string(i));
    }
}

// The quantisers and sampling a written file declares.
struct JpegFacts {
    uint16_t mLuminance[64];
    uint16_t mChrominance[64];
    // Horizontal factor times ten plus the vertical one: 22 means chroma at half resolution both
    // ways, 11 means full resolution, given chroma factors of 1.
    int mLumaSampling;
};

JpegFacts ReadFacts(const std::string& path) {
    JpegFacts facts{};
    FILE* file = std::fopen(path.c_str(), "rb");
    jpeg_decompress_struct info{};
    jpeg_error_mgr error{};
    // The error handler must be in place before the decompressor is created, because creation can
    // already report through it.
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    for (int i = 0; i < 64; ++i) {
        // libjpeg holds these in row order, not in the file's zigzag order, so entry i can be
        // compared with entry i of the table sets.
        facts.mLuminance[i] = info.quant_tbl_ptrs[0]->quantval[i];
        facts.mChrominance[i] = info.quant_tbl_ptrs[1]->quantval[i];
    }
    facts.mLumaSampling = info.comp_info[0].h_samp_factor * 10 + info.comp_info[0].v_samp_factor;
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return facts;
}

TEST_F(JpegCodecTest, QualityBlendsNeighbouringTables) {
    ImageLib::Image image;
    image.mWidth = image.mHeight = 16;
    image.mBits = new uint32_t[256]();
    // Up to quality 50 the lower table is quality / 10, above that it is one further on; the last
    // digit times ten is the upper table's share. So 33 blends tables 3 and 4 with 30 percent of
    // the upper, and 75 blends 8 and 9 half and half. Sampling changes at the same point. Values
    // outside 0 to 100 act like the nearest end.
    struct Case {
        int mQuality;
        int mLower;
        int mUpper;
        int mUpperPercent;
        int mSampling;
    } cases[] = {
        {75, 8, 9, 50, 11}, {40, 4, 5, 0, 22}, {0, 0, 1, 0, 22},   {50, 5, 6, 0, 22}, {51, 6, 7, 10, 11},
        {95, 10, 11, 50, 11}, {100, 11, 11, 0, 11}, {120, 11, 11, 0, 11}, {-5, 0, 1, 0, 22}, {33, 3, 4, 30, 22},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(ImageLib::WriteJPEGImage("q.jpg", &image, c.mQuality));
        const JpegFacts facts = ReadFacts("q.jpg");
        EXPECT_EQ(facts.mLumaSampling, c.mSampling) << c.mQuality;
        for (int i = 0; i < 64; ++i) {
            auto blend = [&](const ImageLib::QuantTableSet& set) {
                const int lower = set[c.mLower * 64 + i];
                const int upper = set[c.mUpper * 64 + i];
                // The division drops the fraction: lower 15 and upper 10 at 30 percent give 1350 /
                // 100, which is 13.
                return (upper * c.mUpperPercent + lower * (100 - c.mUpperPercent)) / 100;
            };
            EXPECT_EQ(facts.mLuminance[i], blend(ImageLib::gLuminanceQuantTables)) << c.mQuality << " at " << i;
            EXPECT_EQ(facts.mChrominance[i], blend(ImageLib::gChrominanceQuantTables)) << c.mQuality << " at " << i;
        }
    }
}

TEST_F(JpegCodecTest, TablesRunFromCoarseToFine) {
    for (const auto* set : {&ImageLib::gLuminanceQuantTables, &ImageLib::gChrominanceQuantTables}) {
        // No entry may grow from one table to the next, so blending towards the upper table never
        // makes a quantiser coarser.
        for (int t = 1; t < ImageLib::kQuantTableCount; ++t)
            for (int i = 0; i < 64; ++i)
                EXPECT_LE((*set)[t * 64 + i], (*set)[(t - 1) * 64 + i]) << "table " << t << " entry " << i;
        // Coefficients are divided by these values, so zero is not allowed.
        for (uint8_t value : *set)
            EXPECT_GE(value, 1);
    }
}

TEST_F(JpegCodecTest, WriterReportsFailure) {
    // A default image has no pixels, and the writer must report that instead of producing a file.
    ImageLib::Image empty;
    EXPECT_FALSE(ImageLib::WriteJPEGImage("empty.jpg", &empty, 80));
    ImageLib::Image one;
    one.mWidth = one.mHeight = 1;
    one.mBits = new uint32_t[1]{0};
    EXPECT_FALSE(ImageLib::WriteJPEGImage(mFolder.Path() + "no/folder/x.jpg", &one, 80));
    if (FILE* full = std::fopen("/dev/full", "wb")) {
        std::fclose(full);
        EXPECT_FALSE(ImageLib::WriteJPEGImage("/dev/full", &one, 80));
    }
}

} // namespace
} // namespace Gliv
