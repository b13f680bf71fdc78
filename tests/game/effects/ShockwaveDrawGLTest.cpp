// A shock wave drawn through the OpenGL driver on the built data: its ring
// goes into the height map, and the screen is redrawn through the map, bending
// a chequered picture around the ring. The picture is read back and held
// against a committed golden PNG (GLIV_UPDATE_GOLDEN=1 rewrites it).

#include "game/dialogs/DialogTestSupport.h"
#include "support/RequireGL.h"
#include "game/effects/EffectsManager.h"
#include "game/effects/GoldenPicture.h"
#include "game/effects/Shockwave.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/IGraphicsApp.h"
#include "graphics/SharedRenderTarget.h"
#include "graphics/opengl/MacosxGraphicsDriver.h"
#include "support/GLDriverTestSupport.h"
#include "support/HiddenGLContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace Gliv {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
// Art of 600 lines: a design unit is half a pixel.
constexpr int kArtHeight = 600;
// The wave's centre in design units and in pixels.
constexpr float kCentreX = 320;
constexpr float kCentreY = 240;
constexpr int kCentrePixelX = 160;
constexpr int kCentrePixelY = 120;

class ShockwaveDrawGLTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!mGL.MakeCurrent()) {
            GLIV_SKIP_WITHOUT_GL("no OpenGL context on this host");
        }
        ASSERT_TRUE(mData.mLoaded) << mData.mResources->GetErrorText();
        ASSERT_TRUE(mData.mResources->LoadResources("LoadingThread") &&
                    BindLoadingThreadResources(mData.mResources.get()))
            << mData.mResources->GetErrorText();
        mHost.mContext = mGL.GetContext();
        mHost.mSettings.mWidth = kWidth;
        mHost.mSettings.mHeight = kHeight;
        mHost.mMainWidth = mHost.mScreenWidth = mHost.mViewWidth = kWidth;
        mHost.mMainHeight = mHost.mScreenHeight = mHost.mViewHeight = kHeight;
        mDriver = std::make_unique<MacosxGraphicsDriver>(&mHost);
        mApp.mGraphicsDriver = mDriver.get();
        mScreenOwner.mDriver = mDriver.get();
        IGraphicsApp* const app = gGraphicsApp;
        gGraphicsApp = &mScreenOwner;
        mDriver->Init();
        gGraphicsApp = app;
        ASSERT_NE(mDriver->GetScreenImage(), nullptr);
        mApp.mWidth = kWidth;
        mApp.mHeight = kHeight;
        mApp.mArtRes = kArtHeight;
        mManager = std::make_unique<EffectsManager>();
    }

    void TearDown() override
    {
        mManager.reset();
        // The distortion pass left the screen drawing into the copy's
        // surface; locking the copy again gives the screen its own back, so
        // that the pool and the device each free the surface they hold.
        if (mDriver) {
            SharedRenderTarget copy;
            copy.LockScreenImage("DistortFull");
            copy.Unlock();
        }
    }
    // The screen image goes with the driver, after the application.
    ~ShockwaveDrawGLTest() override { mScreenOwner.mDriver = nullptr; }

    // Squares of 8 pixels in two colours far apart in every channel.
    static std::uint32_t PatternAt(int x, int y)
    {
        return (x / 8 + y / 8) % 2 == 0 ? 0xFF283CC8u : 0xFFE6C828u;
    }

    void DrawPattern()
    {
        Graphics g(mDriver->GetScreenImage());
        for (int y = 0; y < kHeight; y += 8)
            for (int x = 0; x < kWidth; x += 8) {
                g.SetColor(Color::FromARGB(PatternAt(x, y)));
                g.FillRect(x, y, 8, 8);
            }
    }

    std::vector<std::uint32_t> ReadScreen()
    {
        DeviceImage* screen = mDriver->GetScreenImage();
        mDriver->mRenderDevice.Flush(1);
        EXPECT_TRUE(mDriver->mRenderDevice.RecoverImageBitsFromRenderData(screen));
        return {screen->mBits.get(), screen->mBits.get() + kWidth * kHeight};
    }

    // The pattern, one wave aged by the given ticks, the distortion pass.
    std::vector<std::uint32_t> DrawWave(int ticks, float managerAlpha)
    {
        DrawPattern();
        Shockwave& wave = mManager->AddShockwave(kCentreX, kCentreY, 1);
        for (int tick = 0; tick < ticks; ++tick)
            wave.Step();
        mManager->mAlpha = managerAlpha;
        {
            Graphics g(mDriver->GetScreenImage());
            mManager->DrawShockwaves(&g);
        }
        return ReadScreen();
    }

    static int ChannelDistance(std::uint32_t a, std::uint32_t b)
    {
        int worst = 0;
        for (int shift = 0; shift < 24; shift += 8)
            worst = std::max(worst, std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)));
        return worst;
    }

    // A context of its own for each test: the driver starts from the state a
    // fresh context has.
    Testing::HiddenGLContext mGL{"shock waves", kWidth, kHeight};
    Testing::RecordingDriverHost mHost;
    // The owner of the driver's screen image, which outlives the
    // application; the driver outlives the application, whose images and
    // pool give their textures back to it.
    Testing::DriverGraphicsApp mScreenOwner;
    std::unique_ptr<MacosxGraphicsDriver> mDriver;
    Testing::GameDataApp mData;
    OrvoApp& mApp = mData.mApp;
    std::unique_ptr<EffectsManager> mManager;
};

TEST_F(ShockwaveDrawGLTest, ARingBendsThePatternAroundItAndLeavesTheRestAsItWas)
{
    const std::vector<std::uint32_t> pixels = DrawWave(25, 1);
    const double radius = mManager->mShockwaves.front().mRadius.GetOutValue() * kArtHeight / 1200;
    ASSERT_GT(radius, 20);

    int bentInside = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const double distance = std::hypot(x - kCentrePixelX, y - kCentrePixelY);
            const std::uint32_t pixel = pixels[static_cast<size_t>(y * kWidth + x)];
            const bool moved = ChannelDistance(pixel, PatternAt(x, y)) > 40;
            if (distance > radius + 8) {
                ASSERT_FALSE(moved) << "outside the ring at " << x << "," << y;
            } else {
                bentInside += moved ? 1 : 0;
            }
        }
    // A ring across chequers of 8 pixels moves many of them.
    EXPECT_GT(bentInside, 300);
    EXPECT_TRUE(Testing::MatchesGoldenPicture(pixels, kWidth, kHeight, "effects/shockwave_ring.png"));
}

TEST_F(ShockwaveDrawGLTest, AFadedManagerDrawsAFlatMapThatMovesNothing)
{
    const std::vector<std::uint32_t> pixels = DrawWave(25, 0);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            ASSERT_LE(ChannelDistance(pixels[static_cast<size_t>(y * kWidth + x)], PatternAt(x, y)), 2)
                << x << "," << y;
}

} // namespace
} // namespace Gliv
