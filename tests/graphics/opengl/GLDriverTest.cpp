// The graphics driver on a real OpenGL context: the virtual screen's sizing
// and the letterboxed presentation, read back from the window.

#include "foundation/Color.h"
#include "support/RequireGL.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/Graphics3D.h"
#include "graphics/IGraphicsApp.h"
#include "graphics/opengl/GLStats.h"
#include "graphics/opengl/MacosxGraphicsDriver.h"
#include "support/GLDriverTestSupport.h"
#include "support/HiddenGLContext.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace Gliv;

namespace {

constexpr int kWindowWidth = 320;
constexpr int kWindowHeight = 200;

struct Rgb {
    int mRed, mGreen, mBlue;
};

class GLDriverTest : public testing::Test {
protected:
    static void SetUpTestSuite() { sGL = std::make_unique<Testing::HiddenGLContext>("GL driver test", kWindowWidth, kWindowHeight); }
    static void TearDownTestSuite() { sGL.reset(); }

    void SetUp() override
    {
        if (!sGL->MakeCurrent()) {
            GLIV_SKIP_WITHOUT_GL("no OpenGL context (no display)");
        }
        mHost.mContext = sGL->GetContext();
    }

    void TearDown() override
    {
        if (mDriver) {
            mDriver.reset();
            mApp.mDriver = nullptr;
        }
    }

    MacosxGraphicsDriver& MakeDriver()
    {
        mDriver = std::make_unique<MacosxGraphicsDriver>(&mHost);
        mApp.mDriver = mDriver.get();
        mDriver->Init();
        return *mDriver;
    }

    // A driver whose settings, window and screen are all size x size.
    MacosxGraphicsDriver& MakeSquareDriver(int size)
    {
        mHost.mSettings.mWidth = size;
        mHost.mSettings.mHeight = size;
        mHost.mViewWidth = size;
        mHost.mViewHeight = size;
        return MakeDriver();
    }

    // The window's back buffer, rows top-first.
    std::vector<std::uint32_t> ReadWindow(int width, int height)
    {
        std::vector<std::uint8_t> bytes(static_cast<size_t>(width) * height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        std::vector<std::uint32_t> pixels(static_cast<size_t>(width) * height);
        for (int row = 0; row < height; ++row) {
            // The window hands its rows back bottom-first.
            const std::uint8_t* src = &bytes[static_cast<size_t>(height - 1 - row) * width * 4];
            for (int x = 0; x < width; ++x)
                pixels[static_cast<size_t>(row) * width + x] =
                    std::uint32_t{src[x * 4]} << 16 | std::uint32_t{src[x * 4 + 1]} << 8 | src[x * 4 + 2];
        }
        mReadWidth = width;
        return pixels;
    }

    Rgb At(const std::vector<std::uint32_t>& pixels, int x, int y) const
    {
        const std::uint32_t p = pixels[static_cast<size_t>(y) * mReadWidth + x];
        return Rgb{static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF), static_cast<int>(p & 0xFF)};
    }

    static inline std::unique_ptr<Testing::HiddenGLContext> sGL;
    Testing::RecordingDriverHost mHost;
    Testing::DriverGraphicsApp mApp;
    std::unique_ptr<MacosxGraphicsDriver> mDriver;
    int mReadWidth = 0;
};

void ExpectNear(const Rgb& actual, const Rgb& expected, int tolerance, const char* what)
{
    EXPECT_NEAR(actual.mRed, expected.mRed, tolerance) << what;
    EXPECT_NEAR(actual.mGreen, expected.mGreen, tolerance) << what;
    EXPECT_NEAR(actual.mBlue, expected.mBlue, tolerance) << what;
}

TEST_F(GLDriverTest, InitProbesTheImplementationAndBuildsTheScreenImage)
{
    mHost.mSettings.mWidth = 320;
    mHost.mSettings.mHeight = 240;
    mHost.mViewWidth = 320;
    mHost.mViewHeight = 240;
    MacosxGraphicsDriver& driver = MakeDriver();

    EXPECT_TRUE(driver.mWindowed);
    EXPECT_FALSE(driver.mWideScreen);
    // 16:9 is clamped to the widest allowed aspect.
    EXPECT_EQ(driver.mDesktopAspect.mNumerator, 8);
    EXPECT_EQ(driver.mDesktopAspect.mDenominator, 5);
    int maxTexture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    EXPECT_EQ(driver.mRenderDevice.mMaxTextureWidth, maxTexture);
    EXPECT_EQ(driver.mRenderDevice.mMaxTextureHeight, maxTexture);
    // Framebuffers of any size complete here, and copy between them.
    EXPECT_FALSE(driver.mRenderDevice.mRenderTargetPow2);
    EXPECT_TRUE(driver.mHasFramebufferBlit);

    DeviceImage* screen = driver.GetScreenImage();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->mWidth, 320);
    EXPECT_EQ(screen->mHeight, 240);
    EXPECT_NE(screen->mFlags & ImageFlag_RenderTarget, 0u);
    EXPECT_NE(screen->mRenderData, nullptr);
    EXPECT_EQ(driver.mRenderDevice.mScreenImage, screen);
    unsigned long width = 0, height = 0;
    driver.mRenderDevice.GetBackBufferDimensions(width, height);
    EXPECT_EQ(width, 320u);
    EXPECT_EQ(height, 240u);
    EXPECT_EQ(mHost.mScreenImage, screen);
    EXPECT_EQ(mHost.mScreenBounds, TRect<int>(0, 0, 320, 240));
    // A new screen image is drawn and shown at once.
    EXPECT_GE(mHost.mRedraws, 1);
}

TEST_F(GLDriverTest, ResizeRebuildsTheScreenImageOnlyWhenTheVirtualScreenChanges)
{
    MacosxGraphicsDriver& driver = MakeDriver();
    DeviceImage* first = driver.GetScreenImage();
    ASSERT_NE(first, nullptr);

    // A window: the whole view shows the unchanged virtual screen.
    const int changesBefore = mHost.mBoundsChanges;
    driver.Resize(800, 600);
    EXPECT_EQ(driver.GetScreenImage(), first);
    EXPECT_EQ(driver.mPresentationRect, TRect<int>(0, 0, 800, 600));
    EXPECT_EQ(mHost.mPresentationRect, TRect<int>(0, 0, 800, 600));
    driver.Resize(800, 600);
    EXPECT_EQ(driver.GetScreenImage(), first);
    EXPECT_EQ(mHost.mBoundsChanges, changesBefore + 2);

    // Full screen on 16:10 with wide screens allowed widens the virtual screen.
    mHost.mSettings.mAllowWideScreen = true;
    mHost.mScreenWidth = 1280;
    mHost.mScreenHeight = 800;
    driver.Resize(1280, 800);
    EXPECT_TRUE(driver.mWideScreen);
    ASSERT_NE(driver.GetScreenImage(), nullptr);
    EXPECT_EQ(driver.GetScreenImage()->mWidth, 768);
    EXPECT_EQ(driver.GetScreenImage()->mHeight, 480);
    EXPECT_EQ(driver.mPresentationRect, TRect<int>(0, 0, 1280, 800));
    EXPECT_EQ(mHost.mScreenBounds, TRect<int>(-64, 0, 768, 480));
    EXPECT_EQ(mHost.mScreenImage, driver.GetScreenImage());

    // Back in a window the design size returns; the wide flag stays.
    driver.Resize(800, 600);
    EXPECT_EQ(driver.GetScreenImage()->mWidth, 640);
    EXPECT_EQ(mHost.mScreenBounds, TRect<int>(0, 0, 640, 480));
    EXPECT_TRUE(driver.mWideScreen);
}

// Frames that draw the same picture upload it once; a change to the picture
// uploads it again and shows, and the device counts the pixels it drew: two
// full-screen fills and the presenting copy are three screens of them, the
// copy counted by the calls where the query does not see it.
TEST_F(GLDriverTest, SettledFramesUploadNothingAndAChangedPictureShows)
{
    constexpr int kSize = 64;
    MacosxGraphicsDriver& driver = MakeSquareDriver(kSize);
    DeviceImage* screen = driver.GetScreenImage();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->mWidth, kSize);

    DeviceImage picture;
    picture.Create(16, 16);
    std::fill_n(picture.GetBits(), 16 * 16, 0xFFFF0000u);
    picture.BitsChanged();

    GLSampleCounter samples;
    auto frame = [&] {
        gGLStats = GLStats();
        samples.Begin();
        {
            Graphics g(screen);
            g.SetColor(Color(10, 20, 30));
            g.FillRect(0, 0, kSize, kSize);
            g.SetColor(Color(10, 20, 30, 128));
            g.FillRect(0, 0, kSize, kSize);
            g.DrawImage(&picture, 8, 8);
        }
        driver.Redraw(nullptr);
        const uint64_t drawn = samples.End() + gGLStats.mCopiedPixels;
        return std::make_pair(gGLStats, drawn);
    };
    StartGLCounting(false);
    const auto [first, firstPixels] = frame();
    EXPECT_GE(first.mUploadBytes, 16u * 16u * 4u) << "the picture's first frame uploads it";
    EXPECT_GT(first.mDrawCalls, 0u);
    for (int i = 0; i < 5; ++i) {
        const auto [settled, pixels] = frame();
        EXPECT_EQ(settled.mUploadBytes, 0u) << "settled frame " << i;
        EXPECT_GT(settled.mDrawCalls, 0u);
        // Two fills, the picture's 16 x 16 and the presenting copy.
        EXPECT_EQ(pixels, 3u * kSize * kSize + 16u * 16u) << "settled frame " << i;
    }
    std::fill_n(picture.GetBits(), 16 * 16, 0xFF0000FFu);
    picture.BitsChanged();
    const auto [changed, changedPixels] = frame();
    StopGLCounting();
    EXPECT_GE(changed.mUploadBytes, 16u * 16u * 4u) << "a changed picture is uploaded again";
    const std::vector<std::uint32_t> window = ReadWindow(kSize, kSize);
    ExpectNear(At(window, 16, 16), Rgb{0, 0, 255}, 0, "the changed picture");
    driver.RemoveImageRenderData(&picture);
}

// A picture's clear texels cost no fill, yet the frame shows as if they
// were drawn: a 32 x 32 picture, clear but for a 16 x 16 middle (a half
// see-through ring round an opaque core), counts only those 16 x 16 texels in
// each blend that drops clear fragments, and leaves the window as its middle
// drawn alone does. The screen's own clear pixels still show when presented.
TEST_F(GLDriverTest, ClearTexelsCostNoFillAndChangeNothing)
{
    constexpr int kSize = 64;
    MacosxGraphicsDriver& driver = MakeSquareDriver(kSize);
    DeviceImage* screen = driver.GetScreenImage();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->mWidth, kSize);

    DeviceImage picture;
    picture.Create(32, 32);
    DeviceImage middle;
    middle.Create(16, 16);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const bool inside = x >= 8 && x < 24 && y >= 8 && y < 24;
            const bool core = x >= 10 && x < 22 && y >= 10 && y < 22;
            // Clear texels keep a colour: only their alpha makes them clear.
            const std::uint32_t texel = core ? 0xFFFF0000u : inside ? 0x8000FF00u : 0x00FFFFFFu;
            picture.GetBits()[y * 32 + x] = texel;
            if (inside)
                middle.GetBits()[(y - 8) * 16 + (x - 8)] = texel;
        }
    }
    picture.BitsChanged();
    middle.BitsChanged();

    struct Case {
        const char* mName;
        int mDrawMode;
        Color mColor;
    };
    const Case cases[] = {
        {"normal", DrawMode_Normal, Color::White},
        {"normal, half see-through", DrawMode_Normal, Color(255, 255, 255, 128)},
        {"additive", DrawMode_Additive, Color::White},
    };
    GLSampleCounter samples;
    // The upper half of the screen is covered by a see-through fill, the
    // lower half left clear (alpha 0); the picture straddles the two.
    auto frame = [&](Image* image, int x, int y, const Case& each) {
        gGLStats = GLStats();
        StartGLCounting(false);
        samples.Begin();
        {
            Graphics g(screen);
            g.Get3D()->ClearColorBuffer(Color(40, 80, 120, 0));
            g.SetColor(Color(10, 20, 30, 200));
            g.FillRect(0, 0, kSize, kSize / 2);
            g.SetDrawMode(each.mDrawMode);
            g.SetColorizeImages(each.mColor.mAlpha != 255);
            g.SetColor(each.mColor);
            g.DrawImage(image, x, y);
        }
        driver.Redraw(nullptr);
        const uint64_t drawn = samples.End() + gGLStats.mCopiedPixels;
        StopGLCounting();
        return std::make_pair(ReadWindow(kSize, kSize), drawn);
    };
    for (const Case& each : cases) {
        const auto [whole, wholePixels] = frame(&picture, 8, 16, each);
        const auto [alone, alonePixels] = frame(&middle, 16, 24, each);
        // The fill, the picture's non-clear texels and the presenting copy.
        EXPECT_EQ(wholePixels, uint64_t{kSize} * kSize / 2 + 16u * 16u + uint64_t{kSize} * kSize) << each.mName;
        EXPECT_EQ(wholePixels, alonePixels) << each.mName;
        EXPECT_TRUE(whole == alone) << each.mName << ": the clear texels changed the picture";
        ExpectNear(At(whole, 2, kSize - 3), Rgb{40, 80, 120}, 0, "the screen's clear pixels are presented");
    }
    driver.RemoveImageRenderData(&picture);
    driver.RemoveImageRenderData(&middle);
}

// A mask is written to depth alone: no pixel of the frame takes its
// picture's colour, whatever its texels, and a clear or the presenting copy
// that follows a mask, with nothing drawn between, still lays its colours.
TEST_F(GLDriverTest, AMaskWritesNoColourAndTheClearAndCopyAfterItStillDo)
{
    constexpr int kSize = 64;
    MacosxGraphicsDriver& driver = MakeSquareDriver(kSize);
    DeviceImage* screen = driver.GetScreenImage();
    ASSERT_NE(screen, nullptr);
    DeviceImage mask;
    mask.Create(32, 32);
    std::fill(mask.GetBits(), mask.GetBits() + 32 * 32, 0xFFFF00FFu);
    mask.BitsChanged();

    struct Case {
        const char* mName;
        bool mClearAfter;
        Rgb mExpected;
    };
    const Case cases[] = {
        {"mask over a clear", false, Rgb{40, 80, 120}},
        {"clear after a mask", true, Rgb{200, 150, 100}},
        {"mask over another clear", false, Rgb{0, 90, 30}},
    };
    for (const Case& each : cases) {
        {
            Graphics g(screen);
            Graphics3D* g3d = g.Get3D();
            ASSERT_NE(g3d, nullptr);
            g3d->ClearColorBuffer(each.mClearAfter ? Color(1, 2, 3) : Color(each.mExpected.mRed, each.mExpected.mGreen, each.mExpected.mBlue));
            g3d->ClearMask();
            g3d->SetMasking(Graphics3D::MaskMode_Write, 0, 0.25f, 0.5f);
            g.DrawImage(&mask, 16, 16);
            if (each.mClearAfter)
                g3d->ClearColorBuffer(Color(each.mExpected.mRed, each.mExpected.mGreen, each.mExpected.mBlue));
        }
        driver.Redraw(nullptr);
        const std::vector<std::uint32_t> shown = ReadWindow(kSize, kSize);
        for (const auto& [x, y] : {std::pair{2, 2}, std::pair{32, 32}, std::pair{20, 40}, std::pair{60, 60}})
            ExpectNear(At(shown, x, y), each.mExpected, 0, each.mName);
        // The next frame starts from the device's own states.
        Graphics g(screen);
        g.Get3D()->SetMasking(Graphics3D::MaskMode_None, 0, 0.25f, 0.5f);
    }
    driver.RemoveImageRenderData(&mask);
}

// The presenting copy lays the screen's pixels unblended; a frame drawn
// after it, beginning with the same blend the frame before it ended with,
// blends again: half green over the red and blue of the frame before.
TEST_F(GLDriverTest, AFrameAfterAPresentedOneBlendsAsItsStatesSay)
{
    constexpr int kSize = 64;
    MacosxGraphicsDriver& driver = MakeSquareDriver(kSize);
    DeviceImage* screen = driver.GetScreenImage();
    ASSERT_NE(screen, nullptr);
    {
        Graphics g(screen);
        g.SetColor(Color(200, 0, 0));
        g.FillRect(0, 0, kSize, kSize);
        g.SetColor(Color(0, 0, 200, 128));
        g.FillRect(0, 0, kSize, kSize);
    }
    driver.Redraw(nullptr);
    const Rgb before = At(ReadWindow(kSize, kSize), 32, 32);
    ExpectNear(before, Rgb{99, 0, 100}, 2, "red under half blue");
    {
        Graphics g(screen);
        g.SetColor(Color(0, 200, 0, 128));
        g.FillRect(0, 0, kSize, kSize);
    }
    driver.Redraw(nullptr);
    ExpectNear(At(ReadWindow(kSize, kSize), 32, 32), Rgb{49, 100, 50}, 2, "half green over the frame before");
}

// Power-of-two textures or any size; shown by a framebuffer copy or, where
// the context has none, by a textured quad.
class GLDriverPresent : public GLDriverTest, public testing::WithParamInterface<std::tuple<bool, bool>> {};

// A 64 x 48 virtual screen shown full screen on a 256 x 96 display: scaled
// by 2 into (64, 0, 128, 96) with black bars at the sides.
TEST_P(GLDriverPresent, ShowsTheScreenImageScaledBetweenBars)
{
    const auto [pow2, copy] = GetParam();
    mHost.mSettings.mWidth = 32;
    mHost.mSettings.mHeight = 24;
    mHost.mViewWidth = 32;
    mHost.mViewHeight = 24;
    MacosxGraphicsDriver& driver = MakeDriver();
    driver.mRenderDevice.mTexturePow2 = pow2;
    driver.mRenderDevice.mRenderTargetPow2 = pow2;
    driver.mHasFramebufferBlit = copy;
    mHost.mSettings.mWidth = 64;
    mHost.mSettings.mHeight = 48;
    mHost.mScreenWidth = 256;
    mHost.mScreenHeight = 96;
    driver.Resize(256, 96);
    ASSERT_EQ(driver.mPresentationRect, TRect<int>(64, 0, 128, 96));
    DeviceImage* screen = driver.GetScreenImage();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->mWidth, 64);
    // The bars are black whatever the window's back buffer held before.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));

    DeviceImage sprite;
    sprite.Create(8, 8);
    const std::uint32_t quadrants[4] = {0xFFFFFFFF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};
    std::uint32_t* bits = sprite.GetBits();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            bits[y * 8 + x] = quadrants[(y / 4) * 2 + x / 4];
    sprite.BitsChanged();
    {
        Graphics g(screen);
        g.SetColor(Color(40, 40, 40));
        g.FillRect(0, 0, 64, 48);
        g.SetColor(Color(255, 0, 0));
        g.FillRect(0, 0, 16, 16);
        g.SetColor(Color(0, 255, 0));
        g.FillRect(16, 0, 16, 16);
        g.SetColor(Color(0, 0, 255, 128));
        g.FillRect(16, 0, 16, 16);
        g.DrawImage(&sprite, 32, 0);
        g.SetClipRect(48, 16, 8, 8);
        g.SetColor(Color(0, 0, 255));
        g.FillRect(40, 8, 24, 24);
    }
    const int flushesBefore = mHost.mFlushes;
    EXPECT_TRUE(driver.Redraw(nullptr));
    EXPECT_EQ(mHost.mFlushes, flushesBefore + 1);
    EXPECT_FALSE(driver.mRenderDevice.SceneBegun());

    const std::vector<std::uint32_t> window = ReadWindow(256, 96);
    // The centre of the window pixels showing screen pixel (x, y).
    auto shown = [&](int x, int y) { return At(window, 64 + 2 * x + 1, 2 * y + 1); };
    const Rgb black{0, 0, 0};
    for (const int x : {0, 40, 63, 192, 230, 255})
        for (const int y : {0, 50, 95})
            ExpectNear(At(window, x, y), black, 0, "bar");
    ExpectNear(shown(8, 8), Rgb{255, 0, 0}, 0, "fill");
    ExpectNear(shown(24, 8), Rgb{0, 127, 128}, 1, "blend");
    ExpectNear(shown(33, 1), Rgb{255, 255, 255}, 0, "sprite top left");
    ExpectNear(shown(38, 1), Rgb{255, 255, 0}, 0, "sprite top right");
    ExpectNear(shown(33, 6), Rgb{0, 255, 255}, 0, "sprite bottom left");
    ExpectNear(shown(38, 6), Rgb{255, 0, 255}, 0, "sprite bottom right");
    ExpectNear(shown(52, 20), Rgb{0, 0, 255}, 0, "inside the clip");
    ExpectNear(shown(44, 12), Rgb{40, 40, 40}, 0, "left of the clip");
    ExpectNear(shown(60, 28), Rgb{40, 40, 40}, 0, "right of the clip");
    // The last row of the virtual screen reaches the bottom of the
    // presentation: the padding rows of a power-of-two texture stay out of it.
    ExpectNear(At(window, 128, 94), Rgb{40, 40, 40}, 0, "bottom row");
    ExpectNear(At(window, 190, 94), Rgb{40, 40, 40}, 0, "bottom right corner");
    // Filtering may reach into the padding on the very last window row.
    if (!pow2)
        ExpectNear(At(window, 128, 95), Rgb{40, 40, 40}, 0, "last window row");
}

INSTANTIATE_TEST_SUITE_P(TextureSizes, GLDriverPresent, testing::Combine(testing::Bool(), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<bool, bool>>& info) {
                             return std::string(std::get<0>(info.param) ? "PowerOfTwo" : "AnySize") +
                                    (std::get<1>(info.param) ? "Copied" : "Drawn");
                         });

} // namespace
