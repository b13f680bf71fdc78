/*
 * Loads pictures through GetImage from small files written to a scratch folder, and compares the
 * resulting pixels with known colours. The tests pin down which file a bare name picks, how a
 * companion picture turns into alpha, how the lookup mode moves the search between disk and
 * archive, and when an installed store is consulted. Most go through FirstPixel, which reduces a
 * load to one word or to nothing. The companion settings and the store pointer are global, so a
 * test that changes them puts them back before it ends.
 */
#include "graphics/codecs/ImageLib.h"

#include "tests/graphics/codecs/CodecTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Gliv {
namespace {

using namespace CodecTest;
using ImageLib::GetImage;

constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
// As a companion this gives alpha 0x80, taken from its blue byte; its own alpha of 0xFF plays no
// part.
constexpr uint32_t kGrey80 = 0xFF808080;

// Each call overwrites scratch.png, so the bytes are read back before the next call.
Bytes PngBytes(int width, int height, uint32_t color) {
    WritePngPixels("scratch.png", width, height, Solid(width, height, color));
    return ReadFile("scratch.png");
}

Bytes TgaOf(uint32_t color, uint8_t depth = 32) {
    return TgaBytes(2, 2, Solid(2, 2, color), depth);
}

class ImageLoadingTest : public ::testing::Test {
protected:
    // The first pixel of the loaded picture, or none.
    std::optional<uint32_t> FirstPixel(const std::string& name, int lookupMode = 3) {
        // The true asks for companions to be merged; with false the picture comes back without
        // them.
        auto image = GetImage(name, true, lookupMode);
        if (!image)
            return std::nullopt;
        return image->mBits[0];
    }

    ScratchFolder mFolder;
};

TEST_F(ImageLoadingTest, CompanionBlueChannelBecomesAlpha) {
    const Pixels colors = Pattern(5, 3, false);
    Pixels mask = Pattern(5, 3, true);
    WritePngPixels("images/gem.png", 5, 3, colors);
    // The underscore goes before the file name, not before the folder.
    WritePngPixels("images/_gem.png", 5, 3, mask);

    auto image = GetImage("images/gem", true, 3);
    ASSERT_NE(image, nullptr);
    // The companion's blue byte replaces the alpha and leaves the colour alone: colour 0xFF102030
    // with blue 0x40 gives 0x40102030.
    for (size_t i = 0; i < colors.size(); ++i)
        EXPECT_EQ(image->mBits[i], (colors[i] & 0xFFFFFF) | (mask[i] & 0xFF) << 24) << i;
}

// A file whose reader refuses it does not end the search, so the 24-bit TGA falls through to the
// green PNG. A dot counts as an extension only after the last slash or backslash, so pics.old/gem
// is still a bare name.
TEST_F(ImageLoadingTest, ChoosesFileByTryOrderAndExtension) {
    struct Case {
        const char* mWhat;
        std::vector<std::pair<std::string, Bytes>> mFiles;
        const char* mName;
        // Holds no value when nothing may load. A companion of another size leaves the picture as
        // it was, here opaque green.
        std::optional<uint32_t> mExpected;
    } cases[] = {
        {"TGA before PNG", {{"gem.tga", TgaOf(kRed)}, {"gem.png", PngBytes(2, 2, kGreen)}}, "gem", kRed},
        {"24-bit TGA passes to PNG", {{"gem.tga", TgaOf(kRed, 24)}, {"gem.png", PngBytes(2, 2, kGreen)}}, "gem",
         kGreen},
        {"extension limits the kinds", {{"gem.tga", TgaOf(kRed)}, {"gem.png", PngBytes(2, 2, kGreen)}}, "gem.png",
         kGreen},
        {"extension matched without case", {{"gem.tga", TgaOf(kRed)}}, "gem.TGA", kRed},
        {"dot in a folder name", {{"pics.old/gem.png", PngBytes(2, 2, kGreen)}}, "pics.old/gem", kGreen},
        {"backslash separates too", {{"pics.old/gem.png", PngBytes(2, 2, kGreen)}}, "pics.old\\gem", kGreen},
        {"unknown extension", {{"gem.png", PngBytes(2, 2, kGreen)}}, "gem.bmp", std::nullopt},
        {"jpeg spelled long", {{"gem.jpeg", PngBytes(2, 2, kGreen)}}, "gem.jpeg", std::nullopt},
        {"only a companion", {{"_gem.png", PngBytes(2, 2, kGrey80)}}, "gem", 0x80FFFFFFu},
        {"companion of another size", {{"gem.png", PngBytes(2, 2, kGreen)}, {"_gem.png", PngBytes(3, 2, kGrey80)}},
         "gem.png", kGreen},
        {"second companion name", {{"gem.tga", TgaOf(kRed)}, {"gem_.png", PngBytes(2, 2, kGrey80)}}, "gem",
         0x80FF0000u},
        {"second name after an extension tries nothing", {{"gem.tga", TgaOf(kRed)}, {"gem.tga_", TgaOf(kGrey80)}},
         "gem.tga", kRed},
        {"nothing there", {}, "gem", std::nullopt},
    };
    for (const Case& c : cases) {
        // Each case needs its own folder: a gem.tga left from an earlier case would win over the
        // PNG of a later one.
        ScratchFolder folder;
        for (const auto& [name, bytes] : c.mFiles)
            WriteFile(name, bytes);
        EXPECT_EQ(FirstPixel(c.mName), c.mExpected) << c.mWhat;
    }
}

TEST_F(ImageLoadingTest, JpegGainsAlphaFromSecondCompanion) {
    WriteJpeg("gem.jpg", 8, 8, 3, Bytes(8 * 8 * 3, 200), 90);
    WritePngPixels("gem_.png", 8, 8, Solid(8, 8, 0xFF000040));
    auto image = GetImage("gem", true, 3);
    ASSERT_NE(image, nullptr);
    // Alpha is compared exactly because it comes from the lossless PNG; the JPEG's own samples may
    // drift, hence the tolerance of 2 below.
    EXPECT_EQ(image->mBits[0] >> 24, 0x40u);
    EXPECT_NEAR(int(image->mBits[0] & 0xFF), 200, 2);
}

TEST_F(ImageLoadingTest, SettingsChangeCompanionHandling) {
    WritePngPixels("_gem.png", 2, 2, Solid(2, 2, kGrey80));
    WritePngPixels("leaf.png", 2, 2, Solid(2, 2, kGreen));
    WritePngPixels("_leaf.png", 2, 2, Solid(2, 2, kGrey80));

    // With no main picture the colour comes from this setting and the alpha from the companion:
    // 0x80 over 0x123456 gives 0x80123456.
    ImageLib::gAlphaOnlyColor = 0x123456;
    EXPECT_EQ(FirstPixel("gem"), 0x80123456u);
    ImageLib::gAlphaOnlyColor = 0xFFFFFF;

    // Only _gem.png exists for gem, so without companions nothing is left to load, while leaf
    // still has its own opaque picture.
    ImageLib::gLoadAlphaCompanions = false;
    EXPECT_EQ(FirstPixel("gem"), std::nullopt);
    EXPECT_EQ(FirstPixel("leaf"), kGreen);
    ImageLib::gLoadAlphaCompanions = true;
    EXPECT_EQ(FirstPixel("leaf"), 0x8000FF00u);

    auto plain = GetImage("leaf", false, 3);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->mBits[0], kGreen);
}

TEST_F(ImageLoadingTest, LookupModeDecidesWhereEachFileIsFound) {
    WritePngPixels("gem.png", 2, 2, Solid(2, 2, kGreen));
    mFolder.AddArchive({{"_gem.png", PngBytes(2, 2, kGrey80)}});
    struct Case {
        int mMode;
        // The value tells which files were found: 0x8000FF00 both, 0x80FFFFFF the archived
        // companion alone, kGreen the disk picture alone.
        uint32_t mExpected;
    } cases[] = {
        // Archive pass first: it finds only the companion, and the disk pass is not run.
        {0, 0x80FFFFFF},
        {-1, 0x80FFFFFF},
        // Disk then archive for every file of one pass.
        {1, 0x8000FF00},
        {2, 0x80FFFFFF},
        {3, kGreen},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirstPixel("gem", c.mMode), c.mExpected) << c.mMode;
}

// A store that remembers what it was handed and serves one picture of its
// own for the name it holds.
class RecordingStore : public ImageLib::IDecodedStore {
public:
    // Returning null makes the loader decode the file itself; a returned image is used in its
    // place.
    std::unique_ptr<ImageLib::Image> Find(const std::string& name, const ImageLib::DecodeSettings& settings) override {
        mAsked.push_back(name);
        if (name != mServes)
            return nullptr;
        EXPECT_EQ(settings.mLookupMode, 3);
        auto image = std::make_unique<ImageLib::Image>();
        image->mWidth = image->mHeight = 1;
        image->mBits = new uint32_t[1]{kGrey80};
        return image;
    }
    void Keep(const std::string& name, const ImageLib::DecodeSettings&, const ImageLib::Image& image) override {
        // The image is only borrowed here, so the pixel is copied out.
        mKept.emplace_back(name, image.mBits[0]);
    }

    std::string mServes;
    std::vector<std::string> mAsked;
    std::vector<std::pair<std::string, uint32_t>> mKept;
};

TEST_F(ImageLoadingTest, AnInstalledStoreIsAskedFirstAndHandedWhatIsDecoded) {
    WritePngPixels("red.png", 2, 2, Solid(2, 2, kRed));
    WritePngPixels("green.png", 2, 2, Solid(2, 2, kGreen));
    RecordingStore store;
    store.mServes = "green";
    ImageLib::SetDecodedStore(&store);
    // Decoded and kept; served by the store, the file unread and nothing
    // kept; a file that cannot be read is not kept.
    EXPECT_EQ(FirstPixel("red"), kRed);
    // The file on disk is green, so grey can only have come from the store.
    EXPECT_EQ(FirstPixel("green"), kGrey80);
    EXPECT_EQ(FirstPixel("missing"), std::nullopt);
    // The store is a local object, so it is detached before it goes out of scope. The load after
    // this must reach the file and leaves no entry in mAsked.
    ImageLib::SetDecodedStore(nullptr);
    EXPECT_EQ(FirstPixel("green"), kGreen);

    EXPECT_EQ(store.mAsked, (std::vector<std::string>{"red", "green", "missing"}));
    ASSERT_EQ(store.mKept.size(), 1u);
    EXPECT_EQ(store.mKept[0], std::make_pair(std::string("red"), kRed));
}

} // namespace
} // namespace Gliv
