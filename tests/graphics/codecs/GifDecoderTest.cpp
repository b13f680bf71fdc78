/*
 * Checks the GIF decoder on files that are mostly built by GifBuilder, written to the scratch
 * folder and read back through GetGIFImage or the channel reader. Expected pixels follow from the
 * indices and palettes that went in: opaque ARGB for decoded ones, 0 for transparent or undecoded
 * ones. The published sample anchors the rest, since it decodes fixed bytes and then compares them
 * with the output of LzwSubBlocks, on which the other fixtures rely.
 */
#include "graphics/codecs/ImageLib.h"

#include "pak/PakFile.h"
#include "tests/graphics/codecs/CodecTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace Gliv {
namespace {

using namespace CodecTest;
using ImageLib::GetGIFImage;

// White, red, blue and black in index order. The entries carry no alpha, so expected pixels add
// 0xFF000000.
const std::vector<uint32_t> kGlobal = {0xFFFFFF, 0xFF0000, 0x0000FF, 0x000000};

std::vector<uint32_t> Rows(const ImageLib::Image& image) {
    return std::vector<uint32_t>(image.mBits, image.mBits + size_t(image.mWidth) * image.mHeight);
}

// Indices where each row holds its own row number (mod the colours).
std::vector<uint8_t> RowNumbers(int width, int height, int colors) {
    std::vector<uint8_t> indices;
    for (int y = 0; y < height; ++y)
        indices.insert(indices.end(), size_t(width), static_cast<uint8_t>(y % colors));
    return indices;
}

class GifDecoderTest : public ::testing::Test {
protected:
    std::unique_ptr<ImageLib::Image> Load(const Bytes& bytes) {
        // The relative name resolves inside mFolder, and each call overwrites the last picture, so
        // a test can load many cases in turn.
        WriteFile("picture.gif", bytes);
        return GetGIFImage("picture.gif", 3);
    }

    ScratchFolder mFolder;
};

// The ten by ten picture of a well-known walk-through of the format, with
// the encoder's bytes as published there.
TEST_F(GifDecoderTest, DecodesPublishedSampleStream) {
    // A complete sub-block chain: 0x16 announces 22 code bytes and the final 0 ends it. RawPicture
    // stores it unchanged, so this decode doesn't rest on the test's own encoder.
    const Bytes data = {0x16, 0x8C, 0x2D, 0x99, 0x87, 0x2A, 0x1C, 0xDC, 0x33, 0xA0, 0x02, 0x75,
                        0xEC, 0x95, 0xFA, 0xA8, 0xDE, 0x60, 0x8C, 0x04, 0x91, 0x4C, 0x01, 0x00};
    const char* rows[] = {"1111122222", "1111122222", "1111122222", "1110000222", "1110000222",
                          "2220000111", "2220000111", "2222211111", "2222211111", "2222211111"};
    std::vector<uint8_t> indices;
    for (const char* row : rows)
        for (const char* c = row; *c; ++c)
            indices.push_back(static_cast<uint8_t>(*c - '0'));

    auto image = Load(GifBuilder().Header("GIF89a", 10, 10, kGlobal).RawPicture(10, 10, 0, 2, data).Trailer().Build());
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->mWidth, 10);
    ASSERT_EQ(image->mHeight, 10);
    for (size_t i = 0; i < indices.size(); ++i)
        EXPECT_EQ(image->mBits[i], 0xFF000000u | kGlobal[indices[i]]) << i;
    // The test's own encoder makes the same bytes, so the other fixtures can trust it.
    EXPECT_EQ(LzwSubBlocks(indices, 2, true), data);
}

TEST_F(GifDecoderTest, DecodesLongStringsAtEveryCodeWidth) {
    // Long runs and a repeating ramp make strings of many lengths and take
    // the code width from 9 bits to 12.
    const int width = 200, height = 60;
    std::vector<uint8_t> indices;
    // The ramp fills the first 3000 indices; after that, runs of 50 equal indices cycle through
    // three colours.
    for (int i = 0; i < width * height; ++i)
        indices.push_back(static_cast<uint8_t>(i < 3000 ? (i * 7 + i / 13) % 256 : (i / 50) % 3));
    std::vector<uint32_t> palette(256);
    // Consecutive values give each index its own colour, so a wrong index shows up as a wrong
    // pixel.
    std::iota(palette.begin(), palette.end(), 0x102030u);

    auto image = Load(GifBuilder().Header("GIF87a", width, height, palette).Picture(width, height, indices).Build());
    ASSERT_NE(image, nullptr);
    for (size_t i = 0; i < indices.size(); ++i)
        ASSERT_EQ(image->mBits[i], 0xFF000000u | palette[indices[i]]) << i;
}

// Noise fills the 4,096-entry table long before the end; the encoder goes on
// with the full table and never clears, which the format allows.
TEST_F(GifDecoderTest, FullTableWithoutClearCodeKeepsDecoding) {
    // There are 18,432 pixels against 4096 - 258 = 3838 free codes. Pairs seldom repeat in noise,
    // so the table fills in roughly the first quarter of the picture.
    const int width = 192, height = 96;
    std::vector<uint8_t> indices;
    uint32_t state = 12345;
    for (int i = 0; i < width * height; ++i) {
        state = state * 1664525u + 1013904223u;
        // The top byte is used because the low bits of such a generator repeat with short periods.
        indices.push_back(static_cast<uint8_t>(state >> 24));
    }
    std::vector<uint32_t> palette(256);
    std::iota(palette.begin(), palette.end(), 0x405060u);

    auto image = Load(GifBuilder().Header("GIF89a", width, height, palette).Picture(width, height, indices).Build());
    ASSERT_NE(image, nullptr);
    for (size_t i = 0; i < indices.size(); ++i)
        ASSERT_EQ(image->mBits[i], 0xFF000000u | palette[indices[i]]) << i;
}

// Only bit 0 of the flags makes index 5 transparent; 0x04 belongs to the disposal field and must
// change nothing.
TEST_F(GifDecoderTest, TransparentIndexFollowsGraphicControlFlag) {
    struct Case {
        uint8_t mFlags;
        bool mTransparent;
    } cases[] = {{0x01, true}, {0x05, true}, {0x00, false}, {0x04, false}};
    // All entries share one colour, so a decoder that matched transparency by colour instead of
    // index would clear the whole picture.
    std::vector<uint32_t> palette(8, 0x123456);
    std::vector<uint8_t> indices = {5, 1, 5, 2};
    for (const Case& c : cases) {
        auto image = Load(GifBuilder()
                              .Header("GIF89a", 2, 2, palette)
                              .GraphicControl(c.mFlags, 5)
                              .Picture(2, 2, indices, {}, false, 3)
                              .Build());
        ASSERT_NE(image, nullptr);
        const uint32_t fifth = c.mTransparent ? 0u : 0xFF123456u;
        EXPECT_EQ(Rows(*image), (std::vector<uint32_t>{fifth, 0xFF123456u, fifth, 0xFF123456u})) << int(c.mFlags);
    }
}

TEST_F(GifDecoderTest, InterlacedRowsFillInPassOrder) {
    // Interlacing stores every 8th row from 0, every 8th from 4, every 4th from 2, then every 2nd
    // from 1. Ten rows arrive as 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9. Heights 3 and 1
    // leave some passes empty, and those must not use up a stored row.
    struct Case {
        int mHeight;
        std::vector<int> mStoredOrder;
    } cases[] = {{10, {0, 8, 4, 2, 6, 1, 3, 5, 7, 9}}, {3, {0, 2, 1}}, {1, {0}}};
    for (const Case& c : cases) {
        // Stored row k carries colour k, so each target row shows which stored row landed there.
        const auto indices = RowNumbers(3, c.mHeight, 16);
        std::vector<uint32_t> palette(16);
        std::iota(palette.begin(), palette.end(), 0x40u);
        auto image = Load(GifBuilder()
                              .Header("GIF89a", 3, c.mHeight, palette)
                              .Picture(3, c.mHeight, indices, {}, true, 4)
                              .Build());
        ASSERT_NE(image, nullptr);
        for (int stored = 0; stored < c.mHeight; ++stored) {
            const int row = c.mStoredOrder[stored];
            EXPECT_EQ(image->mBits[row * 3 + 1], 0xFF000000u | palette[stored]) << c.mHeight << " row " << row;
        }
    }
}

TEST_F(GifDecoderTest, LocalTableReplacesGlobalOne) {
    // Through the global table the same indices would come out red and white.
    const std::vector<uint32_t> local = {0x010203, 0x040506};
    auto image = Load(GifBuilder().Header("GIF89a", 2, 1, kGlobal).Picture(2, 1, {1, 0}, local, false, 2).Build());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Rows(*image), (std::vector<uint32_t>{0xFF040506u, 0xFF010203u}));
}

TEST_F(GifDecoderTest, TakesFirstFrameAtItsOwnSize) {
    // The first picture is smaller than the screen, so the size must come from its own descriptor.
    // Pixel 5 is its last, row 1 column 2, and holds index 2, blue.
    auto image = Load(GifBuilder()
                          .Header("GIF89a", 8, 8, kGlobal)
                          .Comment("two frames")
                          .Picture(3, 2, {1, 1, 1, 2, 2, 2}, {}, false, 2)
                          .Picture(8, 8, std::vector<uint8_t>(64, 3), {}, false, 2)
                          .Trailer()
                          .Build());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->mWidth, 3);
    EXPECT_EQ(image->mHeight, 2);
    EXPECT_EQ(image->mBits[5], 0xFF0000FFu);
}

// After any clear code the stream is 2, 6, 1 and the end code. Code 6 stands for the string 2, 2,
// which the decoder hasn't entered yet when the code arrives, so this also covers a code naming
// the entry being made.
TEST_F(GifDecoderTest, FirstCodeMayBeLiteralOrClear) {
    for (bool leadingClear : {true, false}) {
        auto image = Load(
            GifBuilder().Header("GIF89a", 4, 1, kGlobal).Picture(4, 1, {2, 2, 2, 1}, {}, false, 2, leadingClear)
                .Build());
        ASSERT_NE(image, nullptr) << leadingClear;
        EXPECT_EQ(Rows(*image), (std::vector<uint32_t>{0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFFFF0000u}));
    }
}

TEST_F(GifDecoderTest, RefusesFilesWithoutAUsablePicture) {
    // A valid one-pixel stream, so the cases that use it are refused for the defect they name and
    // not for bad data.
    const Bytes picture = LzwSubBlocks({1}, 2, true);
    struct Case {
        const char* mWhat;
        Bytes mBytes;
    } cases[] = {
        {"GIF88 signature", GifBuilder().Header("GIF88a", 1, 1, kGlobal).RawPicture(1, 1, 0, 2, picture).Build()},
        {"trailer first",
         GifBuilder().Header("GIF89a", 1, 1, kGlobal).Trailer().RawPicture(1, 1, 0, 2, picture).Build()},
        {"no descriptor", GifBuilder().Header("GIF89a", 1, 1, kGlobal).Comment("only").Build()},
        {"zero width", GifBuilder().Header("GIF89a", 1, 1, kGlobal).RawPicture(0, 1, 0, 2, picture).Build()},
        {"zero height", GifBuilder().Header("GIF89a", 1, 1, kGlobal).RawPicture(1, 0, 0, 2, picture).Build()},
        {"width past 32767", GifBuilder().Header("GIF89a", 1, 1, kGlobal).RawPicture(40000, 1, 0, 2, picture).Build()},
        {"short file", Bytes{'G', 'I', 'F'}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Load(c.mBytes), nullptr) << c.mWhat;
}

// 28 bytes declaring a 14593 x 17993 picture: refused before room for a
// quarter of a billion pixels is made and cleared.
TEST_F(GifDecoderTest, RefusesPictureItsDataCannotFill) {
    const Bytes tiny = ReadFile(std::string(GLIV_TEST_DATA_DIR) + "/readers/gif_declares_huge_picture.gif");
    // ReadFile returns nothing for a missing file, and the decoder should refuse that too, so the
    // size check keeps the test from passing without its fixture.
    ASSERT_EQ(tiny.size(), 28u);
    EXPECT_EQ(Load(tiny), nullptr);

    // The same picture with data enough for each of its rows still loads.
    const std::vector<uint8_t> indices(64 * 512, 1);
    // One colour compresses extremely well: each code covers one pixel more than the last, and 1 +
    // 2 + ... + 255 = 32,640, so 256 codes hold all 32,768 pixels. The refusal must therefore
    // allow for over 100 pixels per data byte.
    auto tall = Load(GifBuilder().Header("GIF89a", 64, 512, kGlobal).Picture(64, 512, indices, {}, false, 2).Build());
    ASSERT_NE(tall, nullptr);
    EXPECT_EQ(tall->mBits[64 * 512 - 1], 0xFFFF0000u);
}

TEST_F(GifDecoderTest, DataThatStopsEarlyLeavesTheRestTransparent) {
    const std::vector<uint8_t> indices(16, 1);
    // A complete 4 x 4 stream, so where it is used only the root size or the missing palette can
    // stop decoding.
    const Bytes full = LzwSubBlocks(indices, 2, true);
    struct Case {
        const char* mWhat;
        uint8_t mRootSize;
        Bytes mData;
        std::vector<uint32_t> mPalette;
        // Number of leading pixels that must come out red. The rest must be 0, and the load itself
        // still succeeds.
        size_t mDecoded;
    } cases[] = {
        {"end code after one pixel", 2, LzwSubBlocks({1}, 2, true), kGlobal, 1},
        {"no sub-blocks", 2, {0}, kGlobal, 0},
        {"root size 12", 12, full, kGlobal, 0},
        // Every index lies past an empty colour table.
        {"no colour table", 2, full, {}, 0},
    };
    for (const auto& c : cases) {
        auto image =
            Load(GifBuilder().Header("GIF89a", 4, 4, c.mPalette).RawPicture(4, 4, 0, c.mRootSize, c.mData).Build());
        ASSERT_NE(image, nullptr) << c.mWhat;
        for (size_t i = 0; i < 16; ++i)
            EXPECT_EQ(image->mBits[i], i < c.mDecoded ? 0xFFFF0000u : 0u) << c.mWhat << " pixel " << i;
    }
}

// Root size 2 allows indices up to 3, but the table has two entries. The bad index at pixel 2 ends
// decoding, so pixel 3 stays 0 although its own index is valid.
TEST_F(GifDecoderTest, IndexPastColourCountEndsDecoding) {
    const std::vector<uint32_t> two = {0x111111, 0x222222};
    auto image = Load(
        GifBuilder().Header("GIF89a", 4, 1, two).Picture(4, 1, {1, 0, 3, 1}, {}, false, 2).Build());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Rows(*image), (std::vector<uint32_t>{0xFF222222u, 0xFF111111u, 0u, 0u}));
}

TEST_F(GifDecoderTest, ChannelReaderWritesOneByteOfEachPixel) {
    // The byte expected for an index equals the red part of its entry, except that index 3 is
    // transparent and must give 0 instead of 0x33.
    const std::vector<uint32_t> palette = {0x000000, 0x7F0000, 0xFF0000, 0x330000};
    WriteFile("mask.gif", GifBuilder()
                              .Header("GIF89a", 3, 2, palette)
                              .GraphicControl(1, 3)
                              .Picture(3, 2, {0, 1, 2, 3, 2, 1}, {}, false, 2)
                              .Build());
    PFILE* file = PakFOpen("mask.gif", "rb", 3);
    ASSERT_NE(file, nullptr);

    int width = 0, height = 0;
    ASSERT_TRUE(ImageLib::ReadGIFSize(file, &width, &height));
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    // The size query has to leave the position at the start, where the next read begins.
    EXPECT_EQ(PakFTell(file), 0);

    // Rows of 4 pixels: the stride is the caller's, not the picture's.
    std::vector<uint32_t> buffer(8, 0x00ABCDEF);
    // On a little-endian machine byte 3 of a pixel is its alpha, so the colour bits ABCDEF must
    // survive the writes.
    auto* alpha = reinterpret_cast<uint8_t*>(buffer.data()) + 3;
    // The picture is 3 wide, so a request for 4 is refused. The seek after it means the next read
    // doesn't depend on where the refused call stopped.
    EXPECT_FALSE(ImageLib::ReadGIFIntoChannel(file, 4, 2, alpha, 16));
    PakFSeek(file, 0, 0);
    ASSERT_TRUE(ImageLib::ReadGIFIntoChannel(file, 3, 2, alpha, 16));
    EXPECT_EQ(buffer, (std::vector<uint32_t>{0x00ABCDEF, 0x7FABCDEF, 0xFFABCDEF, 0x00ABCDEF, 0x00ABCDEF,
                                             0xFFABCDEF, 0x7FABCDEF, 0x00ABCDEF}));
    PakFClose(file);
}

// The 2 x 2 asked for agrees with the screen size, but the 3 x 3 picture would overrun the buffer.
// Comparing with zeros shows that nothing was written before the refusal.
TEST_F(GifDecoderTest, ChannelReaderRefusesPictureLargerThanScreen) {
    WriteFile("big.gif", GifBuilder()
                             .Header("GIF89a", 2, 2, kGlobal)
                             .Picture(3, 3, std::vector<uint8_t>(9, 1), {}, false, 2)
                             .Build());
    PFILE* file = PakFOpen("big.gif", "rb", 3);
    ASSERT_NE(file, nullptr);
    std::vector<uint32_t> buffer(4, 0);
    EXPECT_FALSE(ImageLib::ReadGIFIntoChannel(file, 2, 2, reinterpret_cast<uint8_t*>(buffer.data()), 8));
    EXPECT_EQ(buffer, std::vector<uint32_t>(4, 0));
    PakFClose(file);
}

} // namespace
} // namespace Gliv
