/*
 * Checks the JPEG 2000 decoder and the TGA reader and writer on generated files, on fixtures made
 * by other tools and on damaged input. Generated pictures have samples that can be computed again,
 * so each pixel is compared with a value worked out in the test. Fixtures are copied into the
 * scratch folder and compared with a PNG of the same picture, loaded through the PNG reader. Input
 * that a decoder does not support has to give null rather than a partial or wrong picture.
 */
#include "graphics/codecs/ImageLib.h"

#include "tests/graphics/codecs/CodecTestSupport.h"

#include <gtest/gtest.h>

namespace Gliv {
namespace {

using namespace CodecTest;

class Jpeg2000Test : public ::testing::Test {
protected:
    ScratchFolder mFolder;
};

// Copies a fixture of tests/data/readers into the scratch folder.
void CopyFixture(const std::string& name) {
    WriteFile(name, ReadFile(std::string(GLIV_TEST_DATA_DIR) + "/readers/" + name));
}

// Widening to size_t before multiplying keeps a large width times height from overflowing int.
Pixels PixelsOf(const ImageLib::Image& image) {
    return Pixels(image.mBits, image.mBits + size_t(image.mWidth) * image.mHeight);
}

// Values wrap at the limit: start 200, step 13 and limit 256 give 200, 213, 226, 239, 252, 9.
std::vector<int> Ramp(int count, int start, int step, int limit) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i)
        values.push_back((start + i * step) % limit);
    return values;
}

TEST_F(Jpeg2000Test, ComponentsBecomeChannels) {
    const int n = 6 * 4;
    // Each component has its own start and step, so swapped channels show up as wrong pixels.
    const auto a = Ramp(n, 0, 11, 256), b = Ramp(n, 5, 7, 256), c = Ramp(n, 9, 3, 256), d = Ramp(n, 200, 13, 256);
    // The expected pixel is worked out from the source samples. Multiplying by 0x010101 copies one
    // sample into red, green and blue, so 0x0B becomes 0x0B0B0B. A 4-bit sample is first
    // multiplied by 17, which maps 15 to 255 and 1 to 17.
    struct Case {
        const char* mWhat;
        std::vector<std::vector<int>> mComponents;
        int mPrecision;
        // Expected pixel i.
        uint32_t (*mPixel)(const std::vector<std::vector<int>>&, int);
    } cases[] = {
        {"grey", {a}, 8, [](const auto& k, int i) { return 0xFF000000u | uint32_t(k[0][i]) * 0x010101u; }},
        {"grey and alpha", {a, d}, 8,
         [](const auto& k, int i) { return uint32_t(k[1][i]) << 24 | uint32_t(k[0][i]) * 0x010101u; }},
        {"RGB", {a, b, c}, 8,
         [](const auto& k, int i) {
             // Without a fourth component the pixel must come out opaque.
             return 0xFF000000u | uint32_t(k[0][i]) << 16 | uint32_t(k[1][i]) << 8 | uint32_t(k[2][i]);
         }},
        {"RGBA", {a, b, c, d}, 8,
         [](const auto& k, int i) {
             // The fourth component is alpha and moves to the top byte, ahead of red.
             return uint32_t(k[3][i]) << 24 | uint32_t(k[0][i]) << 16 | uint32_t(k[1][i]) << 8 | uint32_t(k[2][i]);
         }},
        // Four bits: 15 is full scale.
        {"4-bit grey", {Ramp(n, 0, 1, 16)}, 4,
         [](const auto& k, int i) { return 0xFF000000u | uint32_t(k[0][i] * 17) * 0x010101u; }},
    };
    for (const Case& test : cases) {
        // Runs each case both as a boxed .jp2 file and as a bare .j2k code stream, which must
        // decode alike.
        for (bool codeStream : {false, true}) {
            const std::string name = codeStream ? "pic.j2k" : "pic.jp2";
            WriteJpeg2000(name, {6, 4, test.mPrecision, false, test.mComponents, {}}, codeStream);
            auto image = ImageLib::GetJPEG2000Image(name, 3);
            ASSERT_NE(image, nullptr) << test.mWhat << " " << name;
            ASSERT_EQ(image->mWidth, 6);
            ASSERT_EQ(image->mHeight, 4);
            for (int i = 0; i < n; ++i)
                EXPECT_EQ(image->mBits[i], test.mPixel(test.mComponents, i)) << test.mWhat << " " << name << " " << i;
        }
    }
}

// 16-bit samples scale to eight bits rounded, as the PNG reader scales the
// same samples written out by the reference decoder.
// Made with: convert -size 16x8 xc: +noise Random -depth 16 n16.png;
// opj_compress -i n16.png -o j2k_16bit.jp2 -n 3;
// opj_decompress -i j2k_16bit.jp2 -o j2k_16bit.ref16.png (OpenJPEG 2.5).
TEST_F(Jpeg2000Test, SixteenBitSamplesRoundLikeReferenceDecoder) {
    CopyFixture("j2k_16bit.jp2");
    CopyFixture("j2k_16bit.ref16.png");
    auto image = ImageLib::GetJPEG2000Image("j2k_16bit.jp2", 3);
    auto reference = ImageLib::GetPNGImage("j2k_16bit.ref16.png", 3);
    ASSERT_NE(image, nullptr);
    ASSERT_NE(reference, nullptr);
    ASSERT_EQ(image->mWidth, reference->mWidth);
    ASSERT_EQ(image->mHeight, reference->mHeight);
    // Agreement alone would not reveal a rounding mistake shared by both readers, so one pixel is
    // also checked against a literal. There 179.66 rounds up to 0xB4, 0.48 down to 0 and 10.72 up
    // to 0x0B.
    EXPECT_EQ(PixelsOf(*image), PixelsOf(*reference));
    // The second pixel's samples are 46173, 124, 2756: v / 257 is 179.66, 0.48, 10.72.
    EXPECT_EQ(image->mBits[1], 0xFFB4000Bu);
}

TEST_F(Jpeg2000Test, RefusesWhatCannotBeAPicture) {
    const auto a = Ramp(16, 0, 1, 256);
    // The third component is halved in both directions, so it has 4 samples where the others have
    // 16.
    WriteJpeg2000("sub.jp2", {4, 4, 8, false, {a, a, Ramp(4, 0, 1, 256)}, {1, 1, 2}}, false);
    // Five components match none of the grey, grey and alpha, RGB or RGBA layouts.
    WriteJpeg2000("five.jp2", {4, 4, 8, false, {a, a, a, a, a}, {}}, false);
    WriteJpeg2000("stream.j2k", {4, 4, 8, false, {a}, {}}, true);
    // The stream itself is a plain grey picture; what makes it unacceptable is a bare code stream
    // under the .jp2 name.
    WriteFile("stream.jp2", ReadFile("stream.j2k"));
    WriteFile("noise.jp2", Bytes(200, 0x33));
    WriteFile("empty.j2k", {});
    for (const char* name : {"sub.jp2", "five.jp2", "stream.jp2", "noise.jp2", "empty.j2k", "missing.jp2"})
        EXPECT_EQ(ImageLib::GetJPEG2000Image(name, 3), nullptr) << name;
}

TEST_F(Jpeg2000Test, FoundThroughTryOrderInArchive) {
    WriteJpeg2000("pic.jp2", {2, 1, 8, false, {{10, 20}, {30, 40}, {50, 60}}, {}}, false);
    // On disk the file lies outside art, so the name art/pic can only be met by the archive.
    mFolder.AddArchive({{"art/pic.jp2", ReadFile("pic.jp2")}});
    auto image = ImageLib::GetImage("art/pic", false, 2);
    ASSERT_NE(image, nullptr);
    // The second sample of each component is 20, 40 and 60, which is 0x14, 0x28 and 0x3C under
    // opaque alpha.
    EXPECT_EQ(image->mBits[1], 0xFF14283Cu);
}

class TgaCodecTest : public ::testing::Test {
protected:
    ScratchFolder mFolder;
};

TEST_F(TgaCodecTest, WrittenFileReadsBackUnchanged) {
    ImageLib::Image image;
    image.mWidth = 13;
    image.mHeight = 7;
    const Pixels pixels = Pattern(13, 7, true);
    image.mBits = new uint32_t[pixels.size()];
    std::copy(pixels.begin(), pixels.end(), image.mBits);
    ASSERT_TRUE(ImageLib::WriteTGAImage("round.tga", &image));
    // Comparing whole files checks the header as well, which reading back alone would not: writer
    // and reader could share a mistake.
    EXPECT_EQ(ReadFile("round.tga"), TgaBytes(13, 7, pixels));
    auto back = ImageLib::GetTGAImage("round.tga", 3);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->mWidth, 13);
    EXPECT_EQ(back->mHeight, 7);
    EXPECT_EQ(Pixels(back->mBits, back->mBits + pixels.size()), pixels);
}

TEST_F(TgaCodecTest, RefusesOtherLayoutsAndShortFiles) {
    const Pixels pixels = Solid(3, 2, 0x80102030);
    const Bytes good = TgaBytes(3, 2, pixels);
    // Each case departs from the good file in one respect. The descriptor 0x08 lacks the 0x20 bit
    // that marks rows stored from the top down, and the cut files end inside the 18-byte header or
    // one byte short of the 24 pixel bytes.
    struct Case {
        const char* mWhat;
        Bytes mBytes;
    } cases[] = {
        {"bottom-up rows", TgaBytes(3, 2, pixels, 32, 0x08)},
        {"24 bits", TgaBytes(3, 2, pixels, 24, 0x28)},
        {"16 bits", TgaBytes(3, 2, pixels, 16, 0x28)},
        {"header cut", Bytes(good.begin(), good.begin() + 10)},
        {"pixels cut", Bytes(good.begin(), good.end() - 1)},
        {"ID field past the end", [&] {
             Bytes bytes = good;
             // The first byte is the length of the ID field. Claiming one byte without adding it
             // moves the start of the pixels, so the last pixel runs past the end of the file.
             bytes[0] = 1;
             return bytes;
         }()},
        {"empty", {}},
    };
    for (const auto& c : cases) {
        WriteFile("bad.tga", c.mBytes);
        EXPECT_EQ(ImageLib::GetTGAImage("bad.tga", 3), nullptr) << c.mWhat;
    }
    // The unchanged file must load, or the refusals above would prove nothing.
    WriteFile("good.tga", good);
    EXPECT_NE(ImageLib::GetTGAImage("good.tga", 3), nullptr);
}

// Files of other tools: Pillow 9.4 saving a 5x3 RGBA picture (tga_id_field.ref.png)
// with Image.save(name, id_section=b"made by Pillow", orientation=1) for
// tga_id_field.tga; compression="tga_rle" for tga_rle.tga; after convert("P"),
// convert("L") and convert("RGB") for the colour-mapped, grey and 24-bit files;
// orientation=-1 for tga_bottom_left.tga. The ID field is skipped; what is not
// decoded here is refused, never read as wrong pixels.
TEST_F(TgaCodecTest, FilesOfOtherToolsDecodeOrAreRefused) {
    CopyFixture("tga_id_field.tga");
    CopyFixture("tga_id_field.ref.png");
    auto image = ImageLib::GetTGAImage("tga_id_field.tga", 3);
    auto reference = ImageLib::GetPNGImage("tga_id_field.ref.png", 3);
    ASSERT_NE(image, nullptr);
    ASSERT_NE(reference, nullptr);
    ASSERT_EQ(image->mWidth, 5);
    ASSERT_EQ(image->mHeight, 3);
    // The fixture carries an ID field, so a reader that did not skip it would take its text for
    // the first pixels.
    EXPECT_EQ(PixelsOf(*image), PixelsOf(*reference));

    for (const char* name :
         {"tga_rle.tga", "tga_colour_mapped.tga", "tga_grey.tga", "tga_24bit.tga", "tga_bottom_left.tga"}) {
        CopyFixture(name);
        EXPECT_EQ(ImageLib::GetTGAImage(name, 3), nullptr) << name;
    }
}

TEST_F(TgaCodecTest, WriterReportsFailure) {
    ImageLib::Image one;
    one.mWidth = one.mHeight = 1;
    one.mBits = new uint32_t[1]{0};
    // The folder does not exist, so the file cannot even be opened.
    EXPECT_FALSE(ImageLib::WriteTGAImage(mFolder.Path() + "no/folder/x.tga", &one));
    // On Linux this device opens for writing but fails each write for lack of space. A file this
    // small may show the error only on flush or close, so the writer has to notice it there too.
    // Systems without the device skip the check.
    if (FILE* full = std::fopen("/dev/full", "wb")) {
        std::fclose(full);
        EXPECT_FALSE(ImageLib::WriteTGAImage("/dev/full", &one));
    }
}

} // namespace
} // namespace Gliv
