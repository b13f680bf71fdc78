// Texture data under a real (hidden window) context: pieces, padding, seams
// and the pixels of purged images, read back from OpenGL.

#include "graphics/DeviceImage.h"
#include "support/RequireGL.h"
#include "graphics/IGraphicsApp.h"
#include "graphics/IGraphicsDriver.h"
#include "graphics/opengl/GLCalls.h"
#include "graphics/opengl/MacosxRenderDevice.h"
#include "graphics/opengl/TextureData.h"
#include "platform/sdl/Displays.h"
#include "support/HiddenGLContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace Gliv {
namespace {

// Read as BGRA in single bytes, a texel lands in a little-endian std::uint32_t as 0xAARRGGBB, the
// layout MakeImage writes, so texels and source pixels compare directly.
constexpr unsigned kGLBGRA = 0x80E1;
constexpr unsigned kGLUnsignedByte = 0x1401;

// Hands images the device, so a purged image can get its pixels back from it.
class DeviceDriver : public IGraphicsDriver {
public:
    bool Is3D() override { return true; }
    NativeDisplay* GetNativeDisplayInfo() override { return nullptr; }
    RenderDevice* GetRenderDevice() override { return mDevice; }
    RenderDevice3D* GetRenderDevice3D() override { return mDevice; }

    RenderDevice3D* mDevice = nullptr;
};

// Both removal calls end in the device's RemoveImageRenderData, so an image dropped by the
// application releases its textures through the device that made them.
class DeviceApp : public IGraphicsApp {
public:
    explicit DeviceApp(IGraphicsDriver* driver) : mDriver(driver) {}
    IGraphicsDriver* GetGraphicsDriver() override { return mDriver; }
    void AddMemoryImage(MemoryImage*) override {}
    void RemoveMemoryImage(MemoryImage* image) override { RemoveImageRenderData(image); }
    void RemoveImageRenderData(MemoryImage* image) override
    {
        // The driver's device pointer is null before SetUp fills it and after TearDown clears it;
        // a removal at those times does nothing.
        if (RenderDevice3D* device = mDriver->GetRenderDevice3D())
            device->RemoveImageRenderData(image);
    }
    bool Is3DAccelerated() override { return true; }

    IGraphicsDriver* mDriver;
};

// One hidden GL context serves the whole suite, while device, driver pointer and images are set up
// per test. Tests build images through MakeImage, have the device turn them into textures, then
// compare what OpenGL holds with the generated pixels. Because GL state outlives a test, each one
// has to undo the bindings it makes.
class TextureDataContextTest : public testing::Test {
protected:
    static void SetUpTestSuite() { sGL = std::make_unique<Testing::HiddenGLContext>("texture test", 64, 64); }
    static void TearDownTestSuite() { sGL.reset(); }

    void SetUp() override
    {
        if (!sGL->MakeCurrent()) {
            GLIV_SKIP_WITHOUT_GL("no OpenGL context on this host");
        }
        mDevice = std::make_unique<MacosxRenderDevice>(nullptr);
        mDevice->mBackBufferWidth = 128;
        mDevice->mBackBufferHeight = 64;
        mDriver.mDevice = mDevice.get();
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even when SetUp skipped, and then no device was made.
        if (!mDevice)
            return;
        // Still set only when a failed assertion left a test early. The context is flushed and
        // made non-current before it is deleted.
        if (mContext) {
            mDevice->Flush(2);
            mDevice->SetCurrentContext(0);
            mDevice->DeleteContext(mContext);
        }
        // Images go while the driver still hands out the device, so their removal can reach it;
        // the pointer is cleared before the device itself is destroyed.
        mImages.clear();
        mDriver.mDevice = nullptr;
        mDevice.reset();
    }

    // An image on the test application with distinct opaque pixels.
    DeviceImage* MakeImage(int width, int height, std::vector<std::uint32_t>* pixelsOut = nullptr)
    {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
        // The multiplier is odd, so colours don't repeat until 2^24 pixels. Index 1 gives
        // 0xFF0A0503; index 26 wraps past 24 bits to 0xFF04824E.
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = 0xFF000000u | static_cast<std::uint32_t>((i * 0x0A0503u) & 0xFFFFFFu);
        auto image = std::make_unique<DeviceImage>(&mApp);
        image->SetBits(pixels.data(), width, height, true);
        image->mFlags |= ImageFlag_NoTriRep;
        if (pixelsOut)
            *pixelsOut = pixels;
        mImages.push_back(std::move(image));
        // The fixture owns the image. The pointer stays valid when mImages grows, since only the
        // unique_ptrs move.
        return mImages.back().get();
    }

    // The texels of a piece, rows top first, as 0xAARRGGBB.
    static std::vector<std::uint32_t> ReadPiece(const TextureDataPiece& piece)
    {
        // GetTexImage writes the whole level, so the piece's size must match its texture's real
        // size or the buffer would not fit. Afterwards unit 0 is active with nothing bound to this
        // target.
        std::vector<std::uint32_t> texels(static_cast<std::size_t>(piece.mWidth * piece.mHeight));
        gGL.ActiveTexture(0x84C0);
        gGL.BindTexture(piece.mTexture.mTarget, piece.mTexture.mTextureName);
        gGL.GetTexImage(piece.mTexture.mTarget, 0, kGLBGRA, kGLUnsignedByte, texels.data());
        gGL.BindTexture(piece.mTexture.mTarget, 0);
        return texels;
    }

    static std::unique_ptr<Testing::HiddenGLContext> sGL;
    std::unique_ptr<MacosxRenderDevice> mDevice;
    DeviceDriver mDriver;
    DeviceApp mApp{&mDriver};
    std::vector<std::unique_ptr<DeviceImage>> mImages;
    HRenderContext mContext = 0;
};

std::unique_ptr<Testing::HiddenGLContext> TextureDataContextTest::sGL;

// A 100 by 10 image with a width limit of 64 needs two 64 by 16 pieces. The second has 36 columns
// of image, and the rest of it repeats the edge.
TEST_F(TextureDataContextTest, SplitsIntoPowerOfTwoPiecesPaddedWithTheirEdgeTexels)
{
    mDevice->mTexturePow2 = true;
    mDevice->mMaxTextureWidth = 64;
    std::vector<std::uint32_t> pixels;
    DeviceImage* image = MakeImage(100, 10, &pixels);
    ASSERT_TRUE(mDevice->CreateImageRenderData(image));
    const TextureData* data = image->mRenderData;
    ASSERT_EQ(data->mPieces.size(), 2u);

    for (int column = 0; column < 2; ++column) {
        const TextureDataPiece& piece = data->mPieces[static_cast<std::size_t>(column)];
        ASSERT_EQ(piece.mWidth, 64);
        ASSERT_EQ(piece.mHeight, 16);
        const auto texels = ReadPiece(piece);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 64; ++x) {
                // Clamping gives the expected padding: in column 1, texel (40,12) would be source
                // (104,12) and so must equal pixel (99,9).
                const int sourceX = std::min(column * 64 + x, 99);
                const int sourceY = std::min(y, 9);
                ASSERT_EQ(texels[static_cast<std::size_t>(y * 64 + x)],
                          pixels[static_cast<std::size_t>(sourceY * 100 + sourceX)])
                    << "piece " << column << " texel " << x << "," << y;
            }
        }
    }
}

TEST_F(TextureDataContextTest, BlitAcrossPiecesDrawsEveryPixelExactlyAtTheSeam)
{
    mDevice->mTexturePow2 = true;
    mDevice->mMaxTextureWidth = 32;
    mDevice->mMaxTextureHeight = 32;
    // The cast picks the constructor taking a driver. With no driver or application behind it,
    // this target's render data has to be removed by the test itself.
    auto target = std::make_unique<DeviceImage>(static_cast<IGraphicsDriver*>(nullptr));
    target->mFlags |= ImageFlag_RenderTarget | ImageFlag_NoTriRep;
    target->Create(128, 64);
    target->SetImageMode(true, true);
    mContext = mDevice->CreateContext(target.get(), 0);
    ASSERT_NE(mContext, 0u);
    mDevice->SetCurrentContext(mContext);

    std::vector<std::uint32_t> pixels;
    DeviceImage* image = MakeImage(70, 40, &pixels);
    // Source pixels are all opaque, so a zero texel afterwards means nothing was drawn there.
    mDevice->ClearColorBuffer(Color(0, 0, 0, 0));
    mDevice->Blt(image, 3, 2, TRect<int>(0, 0, 70, 40), Color::White, 0);
    ASSERT_GT(image->mRenderData->mPieces.size(), 1u);
    // Copies the drawn result back into the target's mBits, which is why the pointer is taken only
    // after this call.
    ASSERT_TRUE(mDevice->RecoverImageBitsFromRenderData(target.get()));
    const std::uint32_t* drawn = target->mBits.get();
    // The image was drawn at (3,2) in a target 128 wide, so its pixel (0,0) is at index 2 * 128 +
    // 3 = 259.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 70; ++x)
            ASSERT_EQ(drawn[(y + 2) * 128 + x + 3], pixels[static_cast<std::size_t>(y * 70 + x)]) << x << "," << y;
    // Column 73 is the first right of the image (3 + 70) and row 42 the first below it (2 + 40);
    // both must stay clear.
    EXPECT_EQ(drawn[2 * 128 + 73], 0u);
    EXPECT_EQ(drawn[42 * 128 + 3], 0u);

    mDevice->Flush(2);
    mDevice->SetCurrentContext(0);
    mDevice->DeleteContext(mContext);
    // Zeroed so TearDown doesn't delete the context a second time.
    mContext = 0;
    mDevice->RemoveImageRenderData(target.get());
}

TEST_F(TextureDataContextTest, RebuildingAPurgedImageKeepsItsPixels)
{
    // Both sizing modes are run, as the rebuild must copy correctly whether or not the texture is
    // larger than the image.
    for (const bool pow2 : {false, true}) {
        mDevice->mTexturePow2 = pow2;
        std::vector<std::uint32_t> pixels;
        DeviceImage* image = MakeImage(20, 12, &pixels);
        image->mWantPurge = true;
        ASSERT_TRUE(mDevice->CreateImageRenderData(image));
        ASSERT_EQ(image->mBits, nullptr) << "the pixels live on the device only";

        // New flags force new textures; the old ones held the only copy.
        image->mFlags |= ImageFlag_MinSubdivide;
        ASSERT_TRUE(mDevice->CreateImageRenderData(image));
        const auto texels = ReadPiece(image->mRenderData->mPieces[0]);
        // The row stride comes from the piece, since a padded texture may be wider than the 20
        // image columns.
        const int pieceWidth = image->mRenderData->mPieces[0].mWidth;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 20; ++x)
                ASSERT_EQ(texels[static_cast<std::size_t>(y * pieceWidth + x)],
                          pixels[static_cast<std::size_t>(y * 20 + x)])
                    << "pow2 " << pow2 << " at " << x << "," << y;

        // The CPU side must get the pixels back as well: 20 by 12 makes 240.
        const std::uint32_t* recovered = image->GetBits();
        EXPECT_EQ(std::vector<std::uint32_t>(recovered, recovered + 240), pixels);
    }
}

TEST_F(TextureDataContextTest, RenderTargetGetsACompleteFramebufferAndKeepsTheBoundOne)
{
    auto first = std::make_unique<DeviceImage>(static_cast<IGraphicsDriver*>(nullptr));
    first->mFlags |= ImageFlag_RenderTarget;
    first->Create(32, 16);
    ASSERT_TRUE(mDevice->CreateImageRenderData(first.get()));
    const unsigned framebuffer = first->mRenderData->mExtraInfo.mFramebuffer;
    ASSERT_NE(framebuffer, 0u);
    EXPECT_NE(first->mRenderData->mExtraInfo.mDepthRenderbuffer, 0u);

    // Making a second target while the first is bound, a texture sits on
    // unit 0 and unit 1 is active (a mesh with a bump map) leaves all of
    // that as it was.
    DeviceImage* base = MakeImage(8, 8);
    ASSERT_TRUE(mDevice->CreateImageRenderData(base));
    const unsigned baseName = base->mRenderData->mPieces[0].mTexture.mTextureName;
    gGL.BindFramebufferEXT(0x8D40, framebuffer);
    gGL.ActiveTexture(0x84C0);
    gGL.BindTexture(0x0DE1, baseName);
    // Switched last, because BindTexture acts on the active unit and the base texture belongs on
    // unit 0.
    gGL.ActiveTexture(0x84C1);
    auto second = std::make_unique<DeviceImage>(static_cast<IGraphicsDriver*>(nullptr));
    second->mFlags |= ImageFlag_RenderTarget;
    second->Create(16, 16);
    ASSERT_TRUE(mDevice->CreateImageRenderData(second.get()));
    int bound = 0;
    gGL.GetIntegerv(0x8CA6, &bound);
    EXPECT_EQ(static_cast<unsigned>(bound), framebuffer);
    int active = 0;
    gGL.GetIntegerv(0x84E0, &active);
    EXPECT_EQ(active, 0x84C1);
    // The active unit was checked first, since this changes it; the texture binding query answers
    // for the active unit only.
    gGL.ActiveTexture(0x84C0);
    int unit0 = 0;
    gGL.GetIntegerv(0x8069, &unit0);
    EXPECT_EQ(static_cast<unsigned>(unit0), baseName);
    // Unbinds both before the targets are removed, leaving the shared context without them for the
    // next test.
    gGL.BindTexture(0x0DE1, 0);
    gGL.BindFramebufferEXT(0x8D40, 0);

    mDevice->RemoveImageRenderData(second.get());
    mDevice->RemoveImageRenderData(first.get());
    EXPECT_EQ(first->mRenderData, nullptr);
}

} // namespace
} // namespace Gliv
