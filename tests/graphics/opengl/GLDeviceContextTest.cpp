/*
 * Draws through MacosxRenderDevice into a render target image and checks the pixels that come
 * back, along with the device's surfaces and state contexts. The suite shares one hidden context,
 * while each test gets its own device, a 64 by 32 target and a render context made current on it.
 * Pixel reads the target back once and keeps the result, so a test that draws again after reading
 * must call Redraw first. Images belong to mImages and have to give up their render data before
 * the device goes.
 */
#include "graphics/DeviceImage.h"
#include "support/RequireGL.h"
#include "graphics/opengl/BaseOpenGLStateManager.h"
#include "graphics/opengl/GLContext.h"
#include "graphics/opengl/MacosxRenderDevice.h"
#include "platform/sdl/Displays.h"
#include "graphics/opengl/TextureData.h"
#include "support/HiddenGLContext.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace Gliv {
namespace {

// Drawing through the device under a real (hidden window) context, checked by
// reading the render target's pixels back.
class GLDeviceContextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sGL = std::make_unique<Testing::HiddenGLContext>("device test", 64, 64); }
    static void TearDownTestSuite() { sGL.reset(); }

    void SetUp() override
    {
        if (!sGL->MakeCurrent()) {
            GLIV_SKIP_WITHOUT_GL("no OpenGL context on this host");
        }
        mDevice = std::make_unique<MacosxRenderDevice>(nullptr);
        mDevice->mBackBufferWidth = 64;
        mDevice->mBackBufferHeight = 64;
        mTarget = MakeImage(64, 32, true);
        mContext = mDevice->CreateContext(mTarget, 0);
        ASSERT_NE(0u, mContext);
        mDevice->SetCurrentContext(mContext);
        ASSERT_EQ(mTarget, mDevice->mRenderTarget);
    }
    void TearDown() override
    {
        // TearDown also runs after SetUp has skipped, when there is no device to take down.
        if (!mDevice)
            return;
        // The order matters: pending drawing is finished while its target exists, the context is
        // left before it is deleted, and the images' render data is removed while both the images
        // and the device are alive.
        mDevice->Flush(2);
        mDevice->SetCurrentContext(0);
        mDevice->DeleteContext(mContext);
        for (auto& image : mImages)
            mDevice->RemoveImageRenderData(image.get());
        mImages.clear();
        mDevice.reset();
    }

    // The returned pointer stays owned by mImages and lives until TearDown. If pixels are given
    // there must be width * height of them, row by row, since they are copied straight into the
    // image's bits.
    DeviceImage* MakeImage(int width, int height, bool renderTarget, const std::vector<std::uint32_t>& pixels = {})
    {
        auto image = std::make_unique<DeviceImage>(static_cast<IGraphicsDriver*>(nullptr));
        if (renderTarget)
            image->mFlags |= ImageFlag_RenderTarget;
        image->Create(width, height);
        if (!pixels.empty()) {
            std::copy(pixels.begin(), pixels.end(), image->GetBits());
            image->BitsChanged();
        }
        image->mFlags |= ImageFlag_NoTriRep;
        if (renderTarget)
            image->SetImageMode(true, true);
        mImages.push_back(std::move(image));
        return mImages.back().get();
    }
    // The target's pixels, rows top first.
    std::uint32_t Pixel(int x, int y)
    {
        // The first call reads the whole target back and later ones use the copy in mBits. A
        // failed read leaves mRead false, so the next call tries again.
        EXPECT_TRUE(mRead || (mRead = mDevice->RecoverImageBitsFromRenderData(mTarget)));
        return mTarget->mBits[static_cast<std::size_t>(y * mTarget->mWidth + x)];
    }
    // Draws nothing; it only makes the next Pixel read the target again.
    void Redraw() { mRead = false; }
    // Compares byte by byte and allows a difference of 1 in each, because blending may round
    // either way. Without alpha it stops after the low 24 bits.
    static void ExpectNear(std::uint32_t expected, std::uint32_t actual, bool withAlpha = true)
    {
        for (int shift = 0; shift < (withAlpha ? 32 : 24); shift += 8) {
            const int e = static_cast<int>(expected >> shift & 0xFF);
            const int a = static_cast<int>(actual >> shift & 0xFF);
            EXPECT_LE(std::abs(e - a), 1) << std::hex << expected << " vs " << actual << " at bit " << std::dec << shift;
        }
    }

    static std::unique_ptr<Testing::HiddenGLContext> sGL;
    std::unique_ptr<MacosxRenderDevice> mDevice;
    std::vector<std::unique_ptr<DeviceImage>> mImages;
    DeviceImage* mTarget = nullptr;
    HRenderContext mContext = 0;
    bool mRead = false;
};

std::unique_ptr<Testing::HiddenGLContext> GLDeviceContextTest::sGL;

TEST_F(GLDeviceContextTest, FillsReadBackTopFirstAndClearsToTransparentBlack)
{
    mDevice->ClearColorBuffer(Color(0, 0, 0, 0));
    // The rectangle is x, y, width, height: columns 10 to 17 and rows 5 to 8 are filled, so 9, 18
    // and row 9 are the first pixels outside. Pixels read back with alpha in the high byte, then
    // red, green and blue.
    mDevice->FillRect({10, 5, 8, 4}, Color(255, 0, 0, 255), 0);
    EXPECT_EQ(0xFFFF0000u, Pixel(10, 5));
    EXPECT_EQ(0xFFFF0000u, Pixel(17, 8));
    EXPECT_EQ(0u, Pixel(9, 5));
    EXPECT_EQ(0u, Pixel(18, 8));
    EXPECT_EQ(0u, Pixel(10, 9));

    mDevice->ClearColorBuffer(Color(0, 0, 0, 0));
    Redraw();
    for (int y = 0; y < 32; y += 7) {
        for (int x = 0; x < 64; x += 9)
            EXPECT_EQ(0u, Pixel(x, y)) << x << "," << y;
    }
}

TEST_F(GLDeviceContextTest, NormalAndAdditiveBlendsWithinOne)
{
    mDevice->ClearColorBuffer(Color(0, 0, 255, 255));
    mDevice->FillRect({0, 0, 10, 10}, Color(255, 0, 0, 128), 0);
    // Red becomes 255 * 128/255 = 128, or 0x80, and blue 255 * 127/255 = 127, within one of the
    // 0x80 expected.
    ExpectNear(0x00800080u, Pixel(5, 5), false);

    mDevice->ClearColorBuffer(Color(100, 100, 100, 255));
    mDevice->FillRect({0, 0, 10, 10}, Color(100, 50, 0, 128), 1);
    Redraw();
    // The source is scaled by its alpha and added: 100 + 100 * 128/255 is about 150 (0x96), 100 +
    // 50 * 128/255 about 125 (0x7D), and blue stays at 100 (0x64).
    ExpectNear(0x00967D64u, Pixel(5, 5), false);
    ExpectNear(0x00646464u, Pixel(20, 5), false);
}

TEST_F(GLDeviceContextTest, NearestBlitsCopyExactlyAndStretchByWholePixels)
{
    // Sixteen different opaque colours. The largest factor, 15, gives 225, 165 and 105, so no
    // channel carries into the next and a misplaced pixel shows up.
    std::vector<std::uint32_t> pixels(16);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x0F0B07u);
    DeviceImage* image = MakeImage(4, 4, false, pixels);
    mDevice->ClearColorBuffer(Color(0, 0, 0, 0));
    mDevice->Blt(image, 5, 7, {0, 0, 4, 4}, Color::White, 0);
    mDevice->BltStretched(image, {20, 0, 8, 8}, {0, 0, 4, 4}, {0, 0, 64, 32}, Color::White, 0, true, false);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const std::uint32_t expected = pixels[static_cast<std::size_t>(y * 4 + x)];
            EXPECT_EQ(expected, Pixel(5 + x, 7 + y)) << x << "," << y;
            // Each source pixel covers a block of 2 by 2. The lower right pixel of the block is
            // read, so x = 3 is looked up at column 27, the last one of the stretched copy.
            EXPECT_EQ(expected, Pixel(20 + 2 * x + 1, 2 * y + 1)) << x << "," << y;
        }
    }
    EXPECT_EQ(0u, Pixel(9, 7));
}

// The device makes textures as large as its context does: a picture wider
// than the 2048 it assumes before it is told is one texture, and its columns
// either side of where the smaller limit cut it come out the same, copied
// one to one, from the one texture and from the two pieces.
TEST_F(GLDeviceContextTest, PicturesAreCutOnlyWhereTheContextsLargestTextureEnds)
{
    int largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    mDevice->TakeTextureLimitsFromContext();
    EXPECT_EQ(mDevice->mMaxTextureWidth, largest);
    EXPECT_EQ(mDevice->mMaxTextureHeight, largest);
    constexpr int kWidth = 3000;
    // The picture has to fit in one texture for the comparison to mean anything.
    if (largest < kWidth)
        GTEST_SKIP() << "this context's largest texture is " << largest;

    std::vector<std::uint32_t> pixels(2 * kWidth);
    // The multiplication scatters the values and the shift leaves 24 bits of colour under an
    // opaque alpha, so a shift by one column is noticed.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | (static_cast<std::uint32_t>(i * 2654435761u) >> 8);
    // The 64 columns from 2016 to 2079 are drawn, 32 on either side of column 2048.
    constexpr int kFirstColumn = 2048 - 32;
    DeviceImage* whole = MakeImage(kWidth, 2, false, pixels);
    mDevice->ClearColorBuffer(Color(0, 0, 0, 0));
    mDevice->Blt(whole, 0, 0, {kFirstColumn, 0, 64, 2}, Color::White, 0);
    ASSERT_NE(whole->mRenderData, nullptr);
    EXPECT_EQ(whole->mRenderData->mPiecesAcross, 1);

    // Lowered by hand before the second picture gets its render data, so its 3000 columns need two
    // pieces. The first picture already has its single texture.
    mDevice->mMaxTextureWidth = 2048;
    DeviceImage* cut = MakeImage(kWidth, 2, false, pixels);
    mDevice->Blt(cut, 0, 4, {kFirstColumn, 0, 64, 2}, Color::White, 0);
    ASSERT_NE(cut->mRenderData, nullptr);
    EXPECT_EQ(cut->mRenderData->mPiecesAcross, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 64; ++x) {
            const std::uint32_t expected = pixels[static_cast<std::size_t>(y * kWidth + kFirstColumn + x)];
            EXPECT_EQ(expected, Pixel(x, y)) << x << "," << y;
            EXPECT_EQ(expected, Pixel(x, 4 + y)) << x << "," << y;
        }
}

TEST_F(GLDeviceContextTest, LinesAndPolygonsAreNotTintedByTheLastTexture)
{
    // Pure red, so that a green line or blue polygon still multiplied by this texture would come
    // out black.
    DeviceImage* red = MakeImage(8, 8, false, std::vector<std::uint32_t>(64, 0xFFFF0000u));
    mDevice->ClearColorBuffer(Color(0, 0, 0, 255));
    mDevice->Blt(red, 0, 0, {0, 0, 8, 8}, Color::White, 0);
    // 20.5 is the centre of pixel row 20, which is the row checked below.
    mDevice->DrawLine(10.0, 20.5, 60.0, 20.5, Color(0, 255, 0, 255), 0, false);
    const TPoint<int> triangle[3] = {{40, 0}, {60, 0}, {40, 15}};
    mDevice->FillPoly(triangle, 3, nullptr, Color(0, 0, 255, 255), 0, 0, 0);
    EXPECT_EQ(0xFFFF0000u, Pixel(3, 3));
    EXPECT_EQ(0xFF00FF00u, Pixel(30, 20));
    EXPECT_EQ(0xFF0000FFu, Pixel(42, 2));
}

TEST_F(GLDeviceContextTest, PrimitivesTakeTheCallColourWhereTheirOwnIsZero)
{
    // The device reads these through a GlivVertex pointer, so the order and sizes of the fields
    // have to match the format passed in the call.
    struct Vertex {
        float x, y, z, rhw;
        std::uint32_t diffuse, specular;
        float u, v;
    };
    // Diffuse is 0 in all four, so the red passed to the call should be used. The square runs from
    // 0 to 16 and the call moves it by 4, so it covers 4 to 20: (10, 10) is inside and (2, 2)
    // outside.
    const Vertex vertices[4] = {{0, 0, 0, 1, 0, 0, 0, 0},
                                {16, 0, 0, 1, 0, 0, 0, 0},
                                {0, 16, 0, 1, 0, 0, 0, 0},
                                {16, 16, 0, 1, 0, 0, 0, 0}};
    mDevice->ClearColorBuffer(Color(0, 0, 0, 255));
    mDevice->DrawPrimitiveEx(0x1C4, Graphics3D::PrimitiveType_TriangleStrip,
                             reinterpret_cast<const GlivVertex*>(vertices), 2, Color(255, 0, 0, 255), 0, 4.0f, 4.0f,
                             false, 0);
    EXPECT_EQ(0xFFFF0000u, Pixel(10, 10));
    EXPECT_EQ(0xFF000000u, Pixel(2, 2));
}

TEST_F(GLDeviceContextTest, RecoversUploadedPixelsOnlyWhileCurrent)
{
    std::vector<std::uint32_t> pixels(100);
    // The low byte equals i, so no two pixels are alike, and the product stays below 24 bits, so
    // alpha remains 0xFF.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x020301u);
    DeviceImage* image = MakeImage(10, 10, false, pixels);
    ASSERT_TRUE(mDevice->CreateImageRenderData(image));
    // With the image's own copy gone, the pixels compared below can only have come from the
    // texture.
    image->mBits.reset();
    ASSERT_TRUE(mDevice->RecoverImageBitsFromRenderData(image));
    EXPECT_EQ(pixels, std::vector<std::uint32_t>(image->mBits.get(), image->mBits.get() + 100));

    image->BitsChanged();
    // The pixel was 0xFF000000 when uploaded. After BitsChanged the texture is out of date, so the
    // recovery must refuse and leave this 0 in place.
    image->mBits[0] = 0;
    EXPECT_FALSE(mDevice->RecoverImageBitsFromRenderData(image));
    EXPECT_EQ(0u, image->mBits[0]);
}

// The target drawn into loses its texture and is made again: the drawing
// lands in its new framebuffer, not in the window's, which OpenGL binds when
// the bound framebuffer is deleted.
TEST_F(GLDeviceContextTest, ATargetMadeAgainAfterItsTextureWentIsDrawnInto)
{
    mDevice->ClearColorBuffer(Color(0, 0, 0, 0));
    mDevice->FillRect({0, 0, 4, 4}, Color(255, 0, 0, 255), 0);
    mDevice->Flush(1);
    // Takes the texture away while the image is still the device's target, so setting the same
    // image again has to build new render data instead of returning early.
    mDevice->RemoveImageRenderData(mTarget);
    ASSERT_EQ(nullptr, mTarget->mRenderData);

    ASSERT_TRUE(mDevice->SetRenderTarget(mTarget));
    ASSERT_NE(nullptr, mTarget->mRenderData);
    mDevice->ClearColorBuffer(Color(0, 0, 0, 0));
    mDevice->FillRect({10, 5, 8, 4}, Color(0, 255, 0, 255), 0);
    Redraw();
    EXPECT_EQ(0xFF00FF00u, Pixel(10, 5));
    // This pixel was inside the first red fill, so 0 shows it is the new, cleared texture that is
    // read.
    EXPECT_EQ(0u, Pixel(1, 1));
}

// A device made on a context whose states are not what a new device takes
// them to be (OpenGL's own start, the window's size, or what an earlier device
// left): a target the size the device starts from is filled whole, though no
// draw asks for a viewport other than its size, and a draw tested less or
// equal passes where one stands at the same depth.
TEST_F(GLDeviceContextTest, ADeviceMadeOnAContextLeftOtherwiseDrawsAsItsStatesSay)
{
    // Removes the device SetUp made, so the next one starts on the states set by hand below. The
    // fixture's own TearDown later cleans up the second device.
    TearDown();
    // Each state would spoil the result if it stayed: the viewport and scissor would confine the
    // fills to a corner, and GL_LESS would reject the second fill, which has the same depth as the
    // first.
    glViewport(0, 0, 16, 16);
    glScissor(0, 0, 8, 8);
    glEnable(GL_SCISSOR_TEST);
    glDepthFunc(GL_LESS);
    mDevice = std::make_unique<MacosxRenderDevice>(nullptr);
    mDevice->mBackBufferWidth = 800;
    mDevice->mBackBufferHeight = 600;
    mTarget = MakeImage(800, 600, true);
    mContext = mDevice->CreateContext(mTarget, 0);
    mDevice->SetCurrentContext(mContext);
    mDevice->ClearColorBuffer(Color(0, 0, 0, 0));
    mDevice->ClearDepthBuffer();
    mDevice->SetDepthState(Graphics3D::CompareFunc_LessEqual, true);
    mDevice->SetBltDepth(0.5f);
    mDevice->FillRect({0, 0, 800, 600}, Color(255, 0, 0, 255), 0);
    mDevice->FillRect({300, 200, 200, 200}, Color(0, 255, 0, 255), 0);
    // These points lie outside the green rectangle, which covers columns 300 to 499 and rows 200
    // to 399, and include two opposite corners of the target.
    for (const auto& [x, y] : {std::pair{0, 0}, {20, 20}, {200, 500}, {799, 599}})
        EXPECT_EQ(0xFFFF0000u, Pixel(x, y)) << x << "," << y;
    EXPECT_EQ(0xFF00FF00u, Pixel(400, 300));
}

TEST_F(GLDeviceContextTest, SwappingTheScreenImageTwiceRestoresIt)
{
    DeviceImage* screen = MakeImage(64, 64, true);
    // Set before SetRenderTarget, and the surface is read only after it, so that screenSurface is
    // the one in use for the screen image.
    mDevice->mScreenImage = screen;
    ASSERT_TRUE(mDevice->SetRenderTarget(screen));
    TextureData* screenData = screen->mRenderData;
    RenderSurface* screenSurface = mDevice->mScreenSurface;

    DeviceImage* capture = MakeImage(64, 64, true);
    RenderSurface* surface = nullptr;
    // surface goes in null and comes out holding the screen's old surface, while capture takes
    // over the screen's texture data and the screen gets different data.
    mDevice->SwapScreenImage(capture, surface);
    ASSERT_NE(nullptr, surface);
    EXPECT_EQ(screenSurface, surface);
    EXPECT_EQ(screenData, capture->mRenderData);
    EXPECT_NE(screenData, screen->mRenderData);
    EXPECT_EQ(screen, mDevice->mRenderTarget);
    // The caller counts the surface it now holds; the device's stays uncounted.
    EXPECT_EQ(1, surface->mRefCount);
    EXPECT_EQ(0, mDevice->mScreenSurface->mRefCount);

    // Handing back the same image and surface undoes the exchange.
    mDevice->SwapScreenImage(capture, surface);
    EXPECT_EQ(screenData, screen->mRenderData);
    EXPECT_EQ(screenSurface, mDevice->mScreenSurface);
    EXPECT_EQ(1, surface->mRefCount);
    // The device has its first surface back, so the one left in this variable is held by the test,
    // which has to delete it.
    delete surface;
}

// A texture's drawing that pushes its state before the first draw of a
// frame: the draw that begins the scene keeps the texture's states in force,
// the pop finds the push made on the texture's context, and the scene's end
// finds the scene's own push.
TEST_F(GLDeviceContextTest, TheDrawThatBeginsASceneLeavesTheTexturesStatesAndPushesInPlace)
{
    // Two contexts matter here: own belongs to the target's texture and defaults to the state
    // manager. Restore points are kept per context, so a pop has to run on the context that was
    // current at the push.
    RenderStateManager& states = *mDevice->mStateManager;
    RenderStateManager::Context* own = states.GetContext();
    RenderStateManager::Context* defaults = states.GetDefaultContext();
    ASSERT_NE(own, defaults);
    // The frame before ends with the texture still current.
    mDevice->Flush(2);
    ASSERT_FALSE(mDevice->SceneBegun());
    ASSERT_EQ(own, states.GetContext());
    ASSERT_TRUE(own->mRestorePoints.empty());
    ASSERT_TRUE(defaults->mRestorePoints.empty());

    // Made before any scene exists, so its restore point goes on own.
    mDevice->PushState();
    mDevice->FillRect({10, 5, 8, 4}, Color(255, 0, 0, 255), 0);
    ASSERT_TRUE(mDevice->SceneBegun());
    EXPECT_EQ(own, states.GetContext());
    mDevice->PopState();
    EXPECT_TRUE(own->mRestorePoints.empty());
    // The one restore point left is the push made by the beginning scene, which PopState must not
    // have taken.
    ASSERT_EQ(1u, defaults->mRestorePoints.size());
    EXPECT_EQ(0xFFFF0000u, Pixel(10, 5));
    EXPECT_EQ(0u, Pixel(9, 5));

    // Ending the scene removes its restore point from defaults and must still leave the texture's
    // context current.
    mDevice->Flush(2);
    EXPECT_FALSE(mDevice->SceneBegun());
    EXPECT_TRUE(defaults->mRestorePoints.empty());
    EXPECT_EQ(own, states.GetContext());
}

} // namespace
} // namespace Gliv
