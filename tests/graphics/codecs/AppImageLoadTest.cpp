// The application's image factory: loading files as device images, and the
// colourised, cross-faded and copied images it makes from others.

#include "framework/GlivAppBase.h"

#include "foundation/Color.h"
#include "graphics/DeviceImage.h"
#include "graphics/IGraphicsDriver.h"
#include "graphics/codecs/CodecTestSupport.h"
#include "tests/framework/AppTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Gliv {
namespace {

using CodecTest::Pattern;
using CodecTest::Pixels;
using CodecTest::WritePngPixels;

// Stands in where the application only needs a graphics driver to be present; it offers no display
// or device.
class NullGraphicsDriver : public IGraphicsDriver {
public:
    NativeDisplay* GetNativeDisplayInfo() override { return nullptr; }
    RenderDevice* GetRenderDevice() override { return nullptr; }
    RenderDevice3D* GetRenderDevice3D() override { return nullptr; }
};

class AppImageLoadTest : public testing::Test {
protected:
    // A memory image of no application with the given pixels.
    static std::unique_ptr<MemoryImage> MakeImage(int width, int height, const Pixels& pixels)
    {
        // With a null application, the source image belongs to nobody but the test, so only the
        // factory's results are tied to mApp.
        auto image = std::make_unique<MemoryImage>(nullptr);
        image->SetBits(pixels.data(), width, height, true);
        return image;
    }

    static Pixels PixelsOf(MemoryImage* image)
    {
        const uint32_t* bits = image->GetBits();
        return Pixels(bits, bits + image->GetPixelCount());
    }

    // Members are built in this order and destroyed in reverse, so the host folders exist before
    // the application and outlast it.
    Testing::ScopedHostFolders mHostFolders;
    // Made before the scratch folder takes the file driver away, so the
    // application keeps the process's driver rather than making its own.
    GlivAppBase mApp;
    // Last built and first destroyed, so the scratch folder is gone before the application is torn
    // down.
    CodecTest::ScratchFolder mFolder;
};

TEST_F(AppImageLoadTest, LoadsAFileAsADeviceImageWithItsPathAndTriangleFlag)
{
    const Pixels pixels = Pattern(3, 2, true);
    WritePngPixels("images/gem.png", 3, 2, pixels);

    // The file is gem.png but the request leaves out the extension; the image keeps the path as
    // requested. Forbidding triangle strips sets ImageFlag_NoTriRep, so the flag is the inverse of
    // the argument.
    for (const bool allowTriReps : {false, true}) {
        std::unique_ptr<DeviceImage> image(mApp.GetImage("images/gem", true, allowTriReps));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->mWidth, 3);
        EXPECT_EQ(image->mHeight, 2);
        EXPECT_EQ(PixelsOf(image.get()), pixels);
        EXPECT_EQ(image->mFilePath, "images/gem");
        EXPECT_EQ((image->mFlags & ImageFlag_NoTriRep) != 0, !allowTriReps);
        EXPECT_EQ(image->mApp, &mApp);
    }
    EXPECT_EQ(mApp.GetImage("images/missing", true, true), nullptr);
}

TEST_F(AppImageLoadTest, ColorizedCopyScalesPixelsOrPaletteAndLeavesTheSource)
{
    const Pixels pixels = {0xFFFFFFFFu, 0x80402010u, 0x00000000u, 0xFF00FF00u};
    auto source = MakeImage(2, 2, pixels);
    // For the second pixel 0x80402010, alpha gives 128 * 255 >> 8 = 127 (0x7F), red 64 * 255 >> 8
    // = 63 (0x3F), green 32 * 128 >> 8 = 16 (0x10) and blue 0. A factor of 255 therefore still
    // darkens slightly, turning 0xFF into 0xFE.
    std::unique_ptr<DeviceImage> tinted(mApp.CreateColorizedImage(source.get(), Color(255, 128, 0, 255)));
    ASSERT_NE(tinted, nullptr);
    // Each channel x becomes x * c >> 8.
    const Pixels expected = {0xFEFE7F00u, 0x7F3F1000u, 0x00000000u, 0xFE007F00u};
    EXPECT_EQ(PixelsOf(tinted.get()), expected);
    EXPECT_EQ(PixelsOf(source.get()), pixels);

    // Once the source has a palette, the copy must have one too, and its pixels read back through
    // that palette must equal those of the direct route.
    ASSERT_TRUE(source->Palettize());
    std::unique_ptr<DeviceImage> fromPalette(mApp.CreateColorizedImage(source.get(), Color(255, 128, 0, 255)));
    ASSERT_NE(fromPalette, nullptr);
    EXPECT_NE(fromPalette->mPalette, nullptr);
    EXPECT_EQ(PixelsOf(fromPalette.get()), expected);

    // A base Image has no pixels to read, so it is turned down with null just as a null source is.
    Image plain;
    EXPECT_EQ(mApp.CreateColorizedImage(&plain, Color::White), nullptr);
    EXPECT_EQ(mApp.CreateColorizedImage(nullptr, Color::White), nullptr);
}

TEST_F(AppImageLoadTest, CrossfadeMixesTwoRegionsByTheFade)
{
    auto a = MakeImage(3, 2, {0xFF000000u, 0xFF102030u, 0xFF405060u, 0xFF708090u, 0xFFA0B0C0u, 0xFFD0E0F0u});
    auto b = MakeImage(2, 2, {0x00FFFFFFu, 0x80808080u, 0x00000000u, 0xFFFFFFFFu});
    // The rectangles are x, y, width, height. The first skips the left column of the 3 by 2 image,
    // so both regions are 2 by 2 and pair up pixel by pixel.
    const TRect<int> ra(1, 0, 2, 2);
    const TRect<int> rb(0, 0, 2, 2);

    struct Case {
        double mFade;
        Pixels mExpected;
    } cases[] = {
        {0.0, {0xFF102030u, 0xFF405060u, 0xFFA0B0C0u, 0xFFD0E0F0u}},
        {1.0, {0x00FFFFFFu, 0x80808080u, 0x00000000u, 0xFFFFFFFFu}},
        // Halfway: (p + q) / 2 per channel, truncated.
        {0.5, {0x7F878F97u, 0xBF606870u, 0x7F505860u, 0xFFE7EFF7u}},
    };
    for (const Case& c : cases) {
        // Fade 0 gives the first region and 1 the second. At 0.5 the first pixel mixes 0xFF102030
        // with 0x00FFFFFF: alpha (255 + 0) / 2 = 127 (0x7F), red (16 + 255) / 2 = 135 (0x87).
        std::unique_ptr<DeviceImage> mixed(mApp.CreateCrossfadeImage(a.get(), ra, b.get(), rb, c.mFade));
        ASSERT_NE(mixed, nullptr);
        EXPECT_EQ(PixelsOf(mixed.get()), c.mExpected) << c.mFade;
    }

    // Rectangles that leave their image, including a second rectangle that
    // fits but is smaller than the area read through it.
    const TRect<int> outside[][2] = {
        {TRect<int>(2, 0, 2, 2), rb},
        {TRect<int>(-1, 0, 2, 2), rb},
        {ra, TRect<int>(1, 1, 2, 2)},
        {TRect<int>(0, 0, 3, 2), TRect<int>(0, 0, 1, 1)},
    };
    // Such rectangles yield null rather than a clipped image, unlike CopyImage, which pads. In the
    // last pair the 1 by 1 rectangle lies inside its image, but a 3 by 2 area would be read from
    // it.
    for (const auto& pair : outside)
        EXPECT_EQ(mApp.CreateCrossfadeImage(a.get(), pair[0], b.get(), pair[1], 0.5), nullptr);
    Image plain;
    EXPECT_EQ(mApp.CreateCrossfadeImage(&plain, ra, b.get(), rb, 0.5), nullptr);
}

TEST_F(AppImageLoadTest, CopyTakesARegionAndTheCelLayout)
{
    // Sixteen different greys, from 0xFF000000 to 0xFFFFFFFF, so a pixel's value tells which index
    // it came from.
    Pixels pixels(16);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x111111u);
    auto source = MakeImage(4, 4, pixels);
    source->mNumCols = 2;
    source->mNumRows = 2;

    // Column 1 of row 2 is index 2 * 4 + 1 = 9, and the next row starts at 13. The cel counts are
    // carried over unchanged although the region is smaller than the source.
    std::unique_ptr<DeviceImage> region(mApp.CopyImage(source.get(), TRect<int>(1, 2, 2, 2)));
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(PixelsOf(region.get()), (Pixels{pixels[9], pixels[10], pixels[13], pixels[14]}));
    EXPECT_EQ(region->mNumCols, 2);
    EXPECT_EQ(region->mNumRows, 2);

    // Where the rectangle leaves the source, the copy stays transparent.
    std::unique_ptr<DeviceImage> corner(mApp.CopyImage(source.get(), TRect<int>(3, 3, 2, 2)));
    // Only the source's last pixel, index 15, lies under the rectangle; the other three positions
    // fall outside and stay 0.
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(PixelsOf(corner.get()), (Pixels{pixels[15], 0, 0, 0}));

    std::unique_ptr<DeviceImage> whole(mApp.CopyImage(source.get()));
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(PixelsOf(whole.get()), pixels);
    EXPECT_EQ(mApp.CopyImage(nullptr), nullptr);
}

TEST_F(AppImageLoadTest, DeletingExtraDataReachesEveryLiveImageAndKeepsPixels)
{
    NullGraphicsDriver driver;
    // The driver has to be set before the images are made, since images register with the
    // application only while it has one, and the deletion walks the registered images.
    mApp.mGraphicsDriver = &driver;
    {
        const Pixels pixels = Pattern(4, 4, true);
        MemoryImage a(&mApp);
        DeviceImage b(static_cast<IGraphicsApp*>(&mApp));
        // The cast gives both list entries the same pointer type, which a braced list in a
        // range-based loop needs.
        for (MemoryImage* image : {&a, static_cast<MemoryImage*>(&b)}) {
            image->SetBits(pixels.data(), 4, 4, true);
            // Asking for the data builds it, so that the deletion below has something to remove.
            ASSERT_NE(mApp.GetNativeAlphaData(image), nullptr);
            ASSERT_NE(mApp.GetRLAlphaData(image), nullptr);
        }
        mApp.DeleteExtraImageData();
        for (MemoryImage* image : {&a, static_cast<MemoryImage*>(&b)}) {
            EXPECT_EQ(image->mNativeAlphaData, nullptr);
            EXPECT_EQ(image->mRLAlphaData, nullptr);
            EXPECT_EQ(PixelsOf(image), pixels);
        }
    }
    // The driver is a local variable and the application outlives it, so the pointer is cleared
    // here, after the images in the inner block are gone.
    mApp.mGraphicsDriver = nullptr;
}

} // namespace
} // namespace Gliv
