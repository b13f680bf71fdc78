// Pool images on the OpenGL graphics driver, under a real (hidden window)
// context: their first contents and the exchange with the screen image.

#include "foundation/Color.h"
#include "support/RequireGL.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/IGraphicsApp.h"
#include "graphics/RenderDevice.h"
#include "graphics/SharedRenderTarget.h"
#include "graphics/opengl/GLContext.h"
#include "graphics/opengl/MacosxGraphicsDriver.h"
#include "graphics/opengl/TextureData.h"
#include "support/GLDriverTestSupport.h"
#include "support/HiddenGLContext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace Gliv {
namespace {

constexpr int kScreenWidth = 160;
constexpr int kScreenHeight = 120;

// The application with its pool and the driver's images.
class PoolApp : public Testing::DriverGraphicsApp {
public:
    SharedRenderTarget::Pool* GetRenderTargetPool() override { return mPool.get(); }

    std::unique_ptr<SharedRenderTarget::Pool> mPool = std::make_unique<SharedRenderTarget::Pool>();
};

class SharedRenderTargetScreenTest : public testing::Test {
protected:
    static void SetUpTestSuite() { sGL = std::make_unique<Testing::HiddenGLContext>("render target test", kScreenWidth, kScreenHeight); }
    static void TearDownTestSuite() { sGL.reset(); }

    void SetUp() override
    {
        if (!sGL->MakeCurrent()) {
            GLIV_SKIP_WITHOUT_GL("no OpenGL context (no display)");
        }
        mHost.mContext = sGL->GetContext();
        mHost.mSettings.mWidth = kScreenWidth;
        mHost.mSettings.mHeight = kScreenHeight;
        mHost.mMainWidth = mHost.mScreenWidth = mHost.mViewWidth = kScreenWidth;
        mHost.mMainHeight = mHost.mScreenHeight = mHost.mViewHeight = kScreenHeight;
        mDriver = std::make_unique<MacosxGraphicsDriver>(&mHost);
        mApp.mDriver = mDriver.get();
        mDriver->Init();
        ASSERT_NE(mDriver->GetScreenImage(), nullptr);
    }

    void TearDown() override
    {
        // The pool's images give their textures back to the driver.
        mApp.mPool.reset();
        mDriver.reset();
        mApp.mDriver = nullptr;
    }

    void Fill(DeviceImage* image, const Color& color)
    {
        Graphics g(image);
        g.SetColor(color);
        g.FillRect(0, 0, image->mWidth, image->mHeight);
        mDriver->mRenderDevice.Flush(1);
    }

    // One pixel of what the device holds for the image, as 0xAARRGGBB.
    std::uint32_t DevicePixel(DeviceImage* image, int x, int y)
    {
        mDriver->mRenderDevice.Flush(1);
        EXPECT_TRUE(mDriver->mRenderDevice.RecoverImageBitsFromRenderData(image));
        return image->mBits[static_cast<size_t>(y) * image->mWidth + x];
    }

    static inline std::unique_ptr<Testing::HiddenGLContext> sGL;
    Testing::RecordingDriverHost mHost;
    PoolApp mApp;
    std::unique_ptr<MacosxGraphicsDriver> mDriver;
};

TEST_F(SharedRenderTargetScreenTest, NewPoolImageStartsClearedToBlackOnTheDevice)
{
    SharedRenderTarget target;
    DeviceImage* image = target.Lock(48, 32, 0, "fresh");
    ASSERT_NE(image, nullptr);
    // The texture is made at lock time, not at first draw. The image has no
    // alpha, so its texture has none either and reads back opaque.
    ASSERT_NE(image->mRenderData, nullptr);
    EXPECT_EQ(image->mRenderData->mPixelFormat, PixelFormat_X8R8G8B8);
    for (int y = 0; y < 32; y += 5) {
        for (int x = 0; x < 48; x += 7)
            EXPECT_EQ(DevicePixel(image, x, y), 0xFF000000u) << x << "," << y;
    }
    target.Unlock();
}

TEST_F(SharedRenderTargetScreenTest, ScreenExchangeRoundTripLeavesTheScreenAsItWas)
{
    constexpr std::uint32_t kScreenColor = 0xFF2080C0u;
    constexpr std::uint32_t kOverlayColor = 0xFFC04010u;
    DeviceImage* screen = mDriver->GetScreenImage();
    Fill(screen, Color::FromARGB(kScreenColor));
    ASSERT_EQ(DevicePixel(screen, 10, 10), kScreenColor);
    TextureData* screenData = screen->mRenderData;
    RenderSurface* screenSurface = mDriver->mRenderDevice.mScreenSurface;

    SharedRenderTarget target;
    DeviceImage* captured = target.LockScreenImage("rewind");
    ASSERT_NE(captured, nullptr);
    EXPECT_EQ(captured->mWidth, screen->mWidth);
    EXPECT_EQ(captured->mHeight, screen->mHeight);
    // What was on the screen stays in the locked image while drawing meant
    // for the screen goes elsewhere.
    EXPECT_EQ(DevicePixel(captured, 10, 10), kScreenColor);
    EXPECT_NE(screen->mRenderData, screenData);
    EXPECT_EQ(mApp.mPool->mEntries[0].mSurface, target.mSurface);
    Fill(screen, Color::FromARGB(kOverlayColor));

    // Locking again swaps back.
    EXPECT_EQ(target.LockScreenImage("rewind"), captured);
    EXPECT_EQ(screen->mRenderData, screenData);
    EXPECT_EQ(mDriver->mRenderDevice.mScreenSurface, screenSurface);
    EXPECT_EQ(DevicePixel(screen, 10, 10), kScreenColor);
    EXPECT_EQ(DevicePixel(captured, 10, 10), kOverlayColor);
    ASSERT_NE(target.mSurface, nullptr);
    EXPECT_EQ(target.mSurface->mRefCount, 1);
    EXPECT_EQ(mApp.mPool->mEntries.size(), 1u);
    EXPECT_TRUE(target.Unlock());
}

TEST_F(SharedRenderTargetScreenTest, AnExchangeLeftInPlaceLeavesEachSurfaceWithItsHolder)
{
    RenderSurface* screenSurface = mDriver->mRenderDevice.mScreenSurface;
    SharedRenderTarget target;
    ASSERT_NE(target.LockScreenImage("once"), nullptr);
    // The pool now holds the device's first surface and frees it; the device
    // frees the one it took, so neither is lost when both go.
    EXPECT_EQ(target.mSurface, screenSurface);
    EXPECT_EQ(target.mSurface->mRefCount, 1);
    EXPECT_NE(mDriver->mRenderDevice.mScreenSurface, screenSurface);
    EXPECT_EQ(mDriver->mRenderDevice.mScreenSurface->mRefCount, 0);
    EXPECT_TRUE(target.Unlock());
}

} // namespace
} // namespace Gliv
