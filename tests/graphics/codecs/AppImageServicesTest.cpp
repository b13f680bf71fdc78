/*
 * Checks the application's colour conversions, its in-place image edits and its set of live
 * images. The colour and edit tests call static functions on small images that belong to no
 * application, then compare the pixels read back with worked values. The registry tests need a
 * real application and a driver pointer, because images enter the live set only while a driver is
 * set. They make their images in inner blocks, so these are gone before the driver is cleared.
 */
#include "framework/GlivAppBase.h"

#include "foundation/Color.h"
#include "graphics/IGraphicsDriver.h"
#include "graphics/MemoryImage.h"
#include "tests/framework/AppTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace Gliv {
namespace {

using Words = std::vector<uint32_t>;

// Its presence is what matters: the registry tests only need a non-null driver, and each getter
// reports that nothing is there.
class NullGraphicsDriver : public IGraphicsDriver {
public:
    NativeDisplay* GetNativeDisplayInfo() override { return nullptr; }
    RenderDevice* GetRenderDevice() override { return nullptr; }
    RenderDevice3D* GetRenderDevice3D() override { return nullptr; }
};

// A memory image of no application, with the given pixels.
struct TestImage {
    TestImage(int width, int height, const Words& pixels) : mImage(nullptr) {
        mImage.SetBits(pixels.data(), width, height, false);
    }
    // Also works on a palettized image, where GetBits yields the colours looked up through the
    // palette.
    Words Pixels() {
        const uint32_t* bits = mImage.GetBits();
        return Words(bits, bits + mImage.GetPixelCount());
    }
    MemoryImage mImage;
};

// The packed result holds alpha 0xFF, then lightness, saturation and hue from high byte to low.
// Hue counts 256 steps to a turn, so green is at 85 (0x55) and blue at 170 (0xAA). Greys have
// saturation and hue 0.
TEST(AppImageColors, RgbToHslCases) {
    struct Case {
        int mRed, mGreen, mBlue;
        uint32_t mHsl;
    } cases[] = {
        {255, 0, 0, 0xFF7FFF00},  // lightness 127, saturation 255, hue 0
        {128, 128, 128, 0xFF800000},
        {0, 255, 0, 0xFF7FFF55},  // a third of a turn
        {0, 0, 255, 0xFF7FFFAA},
        {255, 255, 255, 0xFFFF0000},
        {0, 0, 0, 0xFF000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GlivAppBase::RGBToHSL(c.mRed, c.mGreen, c.mBlue), c.mHsl)
            << c.mRed << "," << c.mGreen << "," << c.mBlue;
}

TEST(AppImageColors, HslToRgbCases) {
    EXPECT_EQ(GlivAppBase::HSLToRGB(0, 0, 128), 0xFF808080u);
    // The arguments run hue, saturation, lightness. Lightness 127 at full saturation peaks at 2 *
    // 127 = 254, which is why pure colours come back as 0xFE rather than 0xFF.
    EXPECT_EQ(GlivAppBase::HSLToRGB(85, 255, 127), 0xFF00FE00u);
    EXPECT_EQ(GlivAppBase::HSLToRGB(0, 255, 127), 0xFFFE0000u);
    EXPECT_EQ(GlivAppBase::HSLToRGB(0, 0, 255), 0xFFFFFFFFu);
}

TEST(AppImageColors, RoundTripStaysCloseAndArraysKeepAlpha) {
    Words colors;
    // Steps of 51 hit both 0 and 255, giving six levels per channel and 216 colours. Alpha varies
    // with red and green, so a conversion that forced it to 0xFF would be noticed.
    for (int r = 0; r < 256; r += 51)
        for (int g = 0; g < 256; g += 51)
            for (int b = 0; b < 256; b += 51)
                colors.push_back(uint32_t((r + g) & 0xFF) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b));
    Words hsl(colors.size()), back(colors.size());
    GlivAppBase::RGBToHSL(colors.data(), hsl.data(), int(colors.size()));
    GlivAppBase::HSLToRGB(hsl.data(), back.data(), int(colors.size()));
    for (size_t i = 0; i < colors.size(); ++i) {
        EXPECT_EQ(hsl[i] >> 24, colors[i] >> 24);
        EXPECT_EQ(back[i] >> 24, colors[i] >> 24);
        // Eight-bit hue, saturation and lightness lose some precision, so colour channels may
        // drift by up to 4, while alpha has to match exactly.
        for (int shift : {16, 8, 0})
            EXPECT_NEAR(int(back[i] >> shift & 0xFF), int(colors[i] >> shift & 0xFF), 4)
                << std::hex << colors[i] << " channel " << shift;
    }
}

TEST(AppImageColors, HueShiftWrapsWholeTurns) {
    const Words pixels = {0xFFFF0000, 0x8000FF00, 0x400000FF, 0xFF808080, 0x12345678, 0xFFC08040};
    // Each call starts from a fresh image, so shifts don't add up. The version is zeroed first, so
    // a value above zero can only come from the shift.
    auto shifted = [&](int delta) {
        TestImage image(3, 2, pixels);
        image.mImage.mBitsVersion = 0;
        GlivAppBase::HueShiftImage(&image.mImage, delta);
        EXPECT_GT(image.mImage.mBitsVersion, 0) << "pixels reported as changed";
        return image.Pixels();
    };
    // Shifts count modulo 256: -1 and -257 both land on 255, and 256 lands on 0.
    EXPECT_EQ(shifted(-1), shifted(255));
    EXPECT_EQ(shifted(-257), shifted(255));
    EXPECT_EQ(shifted(256), shifted(0));
    const Words third = shifted(85);
    for (size_t i = 0; i < pixels.size(); ++i)
        EXPECT_EQ(third[i] >> 24, pixels[i] >> 24);
    // Red turns green a third of the way round.
    EXPECT_EQ(third[0] & 0xFFFFFF, 0x00FE00u);
}

// With no factor above 255, a channel becomes x * c >> 8, so 255 by 128 gives 127 (0x7F) and 255
// by 255 gives 254. In the two rows with a larger factor, the channels scaled by 255 keep their
// full 0xFF, and the oversized factor stops at 0xFF instead of wrapping.
TEST(AppImageColors, ColorizeScalesEveryChannel) {
    struct Case {
        Color mColor;
        uint32_t mExpected;
    } cases[] = {
        {Color(255, 255, 255, 255), 0xFEFEFEFE},
        {Color(255, 255, 255, 256), 0xFFFFFFFF},
        {Color(128, 64, 0, 255), 0xFE7F3F00},
        {Color(510, 0, 255, 255), 0xFFFF00FF},
    };
    for (const Case& c : cases) {
        TestImage image(1, 1, {0xFFFFFFFF});
        GlivAppBase::ColorizeImage(&image.mImage, c.mColor);
        EXPECT_EQ(image.Pixels()[0], c.mExpected) << c.mColor.mRed << "," << c.mColor.mAlpha;
    }
    // A null image is accepted and ignored.
    GlivAppBase::ColorizeImage(nullptr, Color(1, 2, 3));
}

TEST(AppImageColors, ColorizeChangesThePaletteOfAPalettizedImage) {
    TestImage image(2, 2, {0xFF204080, 0xFF204080, 0x80FFFFFF, 0xFF204080});
    ASSERT_TRUE(image.mImage.Palettize());
    // Only the palette entries are scaled, and the image stays palettized. Halving 0xFF204080
    // gives 255 * 128 >> 8 = 127 (0x7F), then 0x10, 0x20 and 0x40.
    GlivAppBase::ColorizeImage(&image.mImage, Color(128, 128, 128, 128));
    ASSERT_NE(image.mImage.mPalette, nullptr);
    EXPECT_EQ(image.Pixels(), (Words{0x7F102040, 0x7F102040, 0x407F7F7F, 0x7F102040}));
}

TEST(AppImageColors, MirrorAndFlipSwapPixels) {
    // The odd size leaves a middle column or row that must stay put; the 2 by 2 image below has
    // none.
    const Words pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    TestImage mirrored(3, 3, pixels);
    GlivAppBase::MirrorImage(&mirrored.mImage);
    EXPECT_EQ(mirrored.Pixels(), (Words{3, 2, 1, 6, 5, 4, 9, 8, 7}));
    TestImage flipped(3, 3, pixels);
    GlivAppBase::FlipImage(&flipped.mImage);
    EXPECT_EQ(flipped.Pixels(), (Words{7, 8, 9, 4, 5, 6, 1, 2, 3}));
    TestImage even(2, 2, {1, 2, 3, 4});
    GlivAppBase::FlipImage(&even.mImage);
    EXPECT_EQ(even.Pixels(), (Words{3, 4, 1, 2}));

    // An Image that is not a MemoryImage must pass through both calls without harm.
    Image plain;
    GlivAppBase::MirrorImage(&plain);
    GlivAppBase::FlipImage(&plain);
}

// The driver is declared after the application and so destroyed before it; each test must
// therefore set mGraphicsDriver back to null before it ends.
class AppImageRegistry : public ::testing::Test {
protected:
    Testing::ScopedHostFolders mFolders;
    GlivAppBase mApp;
    NullGraphicsDriver mDriver;
};

TEST_F(AppImageRegistry, ImagesRegisterOnlyWhileAGraphicsDriverExists) {
    {
        // Made before a driver is set, this image never enters the set, although it names the
        // application.
        MemoryImage early(&mApp);
        EXPECT_TRUE(mApp.mLiveImages.empty());
    }
    mApp.mGraphicsDriver = &mDriver;
    {
        MemoryImage first(&mApp);
        auto second = std::make_unique<MemoryImage>(&mApp);
        EXPECT_EQ(mApp.mLiveImages, (std::set<MemoryImage*>{&first, second.get()}));
        // Destroying an image takes it out of the set at once, leaving the other one registered.
        second.reset();
        EXPECT_EQ(mApp.mLiveImages, (std::set<MemoryImage*>{&first}));
    }
    EXPECT_TRUE(mApp.mLiveImages.empty());
    mApp.mGraphicsDriver = nullptr;
}

TEST_F(AppImageRegistry, WalksReachEveryLiveImage) {
    mApp.mGraphicsDriver = &mDriver;
    {
        MemoryImage a(&mApp), b(&mApp);
        const Words two = {0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF};
        for (MemoryImage* image : {&a, &b}) {
            image->SetBits(two.data(), 2, 2, false);
            // This only marks the image; the palette is made later, when the application walks its
            // live images. Two colours easily fit one.
            image->mWantPalette = true;
        }
        mApp.ApplyPendingImageOptimizations();
        EXPECT_NE(a.mPalette, nullptr);
        EXPECT_NE(b.mPalette, nullptr);

        // Builds the derived data on both images first, since the null checks after the deletion
        // would otherwise prove nothing.
        for (MemoryImage* image : {&a, &b}) {
            EXPECT_NE(mApp.GetNativeAlphaData(image), nullptr);
            EXPECT_NE(mApp.GetRLAdditiveData(image), nullptr);
            EXPECT_NE(mApp.GetRLAlphaData(image), nullptr);
        }
        mApp.DeleteNativeImageData();
        // One kind is checked on each image, which shows that the walk reaches both and clears
        // more than one sort of data.
        EXPECT_EQ(a.mNativeAlphaData, nullptr);
        EXPECT_EQ(b.mRLAdditiveData, nullptr);
    }
    mApp.mGraphicsDriver = nullptr;
}

} // namespace
} // namespace Gliv
