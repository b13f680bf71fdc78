// The window's graphics driver, the screen modes and the overlays, on the
// host's display (skipped without one).

#include "framework/AppTestSupport.h"
#include "support/RequireGL.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/opengl/MacosxGraphicsDriver.h"
#include "graphics/opengl/TextureData.h"
#include "platform/macos/DriverTestSupport.h"
#include "platform/macos/GlivOpenGLView.h"
#include "platform/macos/GlivWindow.h"
#include "platform/macos/MacosxAppDriverHost.h"
#include "platform/sdl/HostWindow.h"
#include "widgets/Widget.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace Gliv {
namespace {

using Testing::DriverApp;

// Covers its area with one colour.
class FillWidget : public Widget {
public:
    void Draw(Graphics* g) override
    {
        g->SetColor(Color(255, 255, 255));
        g->FillRect(0, 0, mWidth, mHeight);
    }
};

// Opens the application on the host's display with a white widget over the whole design area, so
// that tests can see both where the picture lands in the view and what the overlays do to it.
// Changes of the view's size arrive as host events, so a test that switches modes has to pump
// events before it checks the result.
class ScreenPresentation : public testing::Test {
protected:
    void SetUp() override
    {
        mApp.Init();
        if (!Driver().mGraphicsDriver) {
            GLIV_SKIP_WITHOUT_GL("no window or OpenGL context (no display)");
        }
        mFill.Resize(0, 0, mApp.mWidth, mApp.mHeight);
        mApp.mWidgetManager->AddWidget(&mFill);
    }

    void TearDown() override
    {
        // After a skip in SetUp this still runs, with no graphics driver and no widget added.
        if (Driver().mGraphicsDriver)
            mApp.mWidgetManager->RemoveWidget(&mFill);
    }

    MacosxAppDriver& Driver() { return mApp.Driver(); }
    MacosxGraphicsDriver& GfxDriver() { return *Driver().mGraphicsDriver; }

    // Takes the host's events until the view has the size (at most 2 s).
    bool PumpUntilViewIs(int width, int height)
    {
        // Generous: the display server is shared with other tests running at once.
        for (int i = 0; i < 1500; ++i) {
            // One event a pass, with the size checked after each, so the wait ends as soon as the
            // view has changed.
            ProcessOneEvent(Driver());
            if (GfxDriver().mViewWidth == width && GfxDriver().mViewHeight == height)
                return true;
            SDL_Delay(10);
        }
        return false;
    }

    // The screen image's pixels (0xRRGGBB), rows top-first.
    std::vector<std::uint32_t> ReadScreenImage()
    {
        DeviceImage* screen = GfxDriver().GetScreenImage();
        const int width = screen->mWidth;
        const int height = screen->mHeight;
        std::vector<std::uint8_t> bytes(static_cast<size_t>(width) * height * 4);
        Driver().MakeGLContextCurrent();
        // Reads the image the application draws into, not the window, so the result has the
        // virtual screen's size whatever the view measures.
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, screen->mRenderData->mExtraInfo.mFramebuffer);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        // The binding was changed behind the render device's back; this makes its record agree
        // with the 0 now bound.
        GfxDriver().mRenderDevice.mCurrentFramebuffer = 0;
        std::vector<std::uint32_t> pixels(static_cast<size_t>(width) * height);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = std::uint32_t{bytes[i * 4]} << 16 | std::uint32_t{bytes[i * 4 + 1]} << 8 | bytes[i * 4 + 2];
        return pixels;
    }

    // Declared before the application, so the folders are in place while it is built and outlast
    // it.
    Testing::ScopedHostFolders mFolders;
    DriverApp mApp{640, 480};
    FillWidget mFill;
};

TEST_F(ScreenPresentation, WindowGetsTheGraphicsDriverAndItsScreenImage)
{
    // The application and its platform driver must refer to the same graphics driver object.
    EXPECT_EQ(mApp.mGraphicsDriver, Driver().mGraphicsDriver);
    DeviceImage* screen = GfxDriver().GetScreenImage();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->mWidth, 640);
    EXPECT_EQ(screen->mHeight, 480);
    // The widget manager draws into this very image, so the pointers have to match, not only the
    // sizes.
    EXPECT_EQ(mApp.mWidgetManager->mScreenImage, screen);
    EXPECT_EQ(mApp.mScreenPlacement, TRect<int>(0, 0, 640, 480));
    EXPECT_TRUE(GfxDriver().mWindowed);
}

// The 640 x 480 picture is scaled to the full height of 1200, which makes it 1200 * 4 / 3 = 1600
// wide. The remaining 320 columns are split into two bars of 160.
TEST_F(ScreenPresentation, FullScreenLetterboxesAndWindowedShowsTheWholeView)
{
    int displayWidth = 0, displayHeight = 0;
    GetWindowScreenSize(Driver(), &displayWidth, &displayHeight);
    if (displayWidth != 1920 || displayHeight != 1200)
        GTEST_SKIP() << "expects a 1920 x 1200 display";
    Driver().mWindow->GetHostWindow()->Show();
    // Remembered because the return to a window is checked against it; the test does not assume a
    // particular size.
    const TRect<int> windowed = GfxDriver().mPresentationRect;

    Driver().SwitchScreenMode(false);
    EXPECT_FALSE(mApp.mWantWindowed);
    ASSERT_TRUE(PumpUntilViewIs(1920, 1200));
    // 16:10 around 4:3: bars at the sides.
    EXPECT_EQ(GfxDriver().mPresentationRect, TRect<int>(160, 0, 1600, 1200));
    // Only the presentation is scaled; the image that widgets draw into keeps the design size.
    EXPECT_EQ(GfxDriver().GetScreenImage()->mWidth, 640);
    EXPECT_EQ(mApp.mScreenPlacement, TRect<int>(0, 0, 640, 480));
    // A click on the left edge of the picture lands on the left edge of the screen.
    int x = 160, y = 600;
    // Changes both coordinates in place: (160 - 160) * 640 / 1600 = 0 and 600 * 480 / 1200 = 240.
    mApp.mWidgetManager->RemapMouse(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 240);
    // True for this display even though the picture itself stays 4:3 between its bars.
    EXPECT_TRUE(GfxDriver().mWideScreen);

    Driver().SwitchScreenMode(true);
    EXPECT_TRUE(mApp.mWantWindowed);
    ASSERT_TRUE(PumpUntilViewIs(windowed.mWidth, windowed.mHeight));
    EXPECT_EQ(GfxDriver().mPresentationRect, windowed);
}

TEST_F(ScreenPresentation, WideFullScreenWidensTheVirtualScreenAroundTheDesignArea)
{
    int displayWidth = 0, displayHeight = 0;
    GetWindowScreenSize(Driver(), &displayWidth, &displayHeight);
    if (displayWidth != 1920 || displayHeight != 1200)
        GTEST_SKIP() << "expects a 1920 x 1200 display";
    // Has to be set before the switch; with it the extra width becomes part of the virtual screen
    // and not bars.
    mApp.mAllowWidescreen = true;
    Driver().mWindow->GetHostWindow()->Show();

    Driver().SwitchScreenMode(false);
    ASSERT_TRUE(PumpUntilViewIs(1920, 1200));
    EXPECT_EQ(GfxDriver().mPresentationRect, TRect<int>(0, 0, 1920, 1200));
    ASSERT_NE(GfxDriver().GetScreenImage(), nullptr);
    // The height stays 480, so the width becomes 480 * 1920 / 1200 = 768.
    EXPECT_EQ(GfxDriver().GetScreenImage()->mWidth, 768);
    // The image has a new size, so the widget manager must be given the current one or it would go
    // on using the old.
    EXPECT_EQ(mApp.mWidgetManager->mScreenImage, GfxDriver().GetScreenImage());
    // The 128 extra columns are shared equally, so the visible area starts 64 to the left of the
    // design area's origin.
    EXPECT_EQ(mApp.mScreenPlacement, TRect<int>(-64, 0, 768, 480));

    Driver().SwitchScreenMode(true);
    ASSERT_TRUE(PumpUntilViewIs(GfxDriver().mPresentationRect.mWidth, GfxDriver().mPresentationRect.mHeight));
    // The view can reach its size before the screen image is back at the design width, so up to 50
    // more events are taken, 10 ms apart.
    for (int i = 0; i < 50 && GfxDriver().GetScreenImage()->mWidth != 640; ++i) {
        ProcessOneEvent(Driver());
        SDL_Delay(10);
    }
    EXPECT_EQ(GfxDriver().GetScreenImage()->mWidth, 640);
    EXPECT_EQ(mApp.mScreenPlacement, TRect<int>(0, 0, 640, 480));
}

TEST_F(ScreenPresentation, OverlaysDrawIntoTheScreenImage)
{
    mApp.mFpsOverlayOn = true;
    mApp.mFPSMode = 1;
    mApp.mDebugDisplayMode = 2;
    // Marks the measurement as new without waiting for an interval to pass, so the frame-rate
    // label is drawn in this one frame.
    GetFrameRateMeasurement().mChanged = true;
    ASSERT_TRUE(Driver().Redraw(true));

    const std::vector<std::uint32_t> pixels = ReadScreenImage();
    // Rows follow one another from the top, so (6, 6) is element 6 * 640 + 6 = 3846.
    auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * 640 + x]; };
    // Counts the pixels that pass the test. The right and bottom edges are exclusive, so an area
    // of 74 x 10 visits 740 pixels.
    auto count = [&](const TRect<int>& area, auto&& test) {
        int n = 0;
        for (int y = area.mY; y < area.mY + area.mHeight; ++y)
            for (int x = area.mX; x < area.mX + area.mWidth; ++x)
                n += test(at(x, y)) ? 1 : 0;
        return n;
    };
    // A shift of 16 picks red, 8 green and 0 blue.
    auto channel = [](std::uint32_t p, int shift) { return static_cast<int>(p >> shift & 0xFF); };

    // The information panel darkens the widgets at the top left to 95/255.
    EXPECT_NEAR(channel(at(6, 6), 16), 95, 2);
    // This point lies outside the overlays and keeps the widget's full white, which shows that
    // they cover only their own areas.
    EXPECT_EQ(at(630, 100), 0xFFFFFFu);
    // The history graph above the label, drawn at half opacity.
    EXPECT_NEAR(channel(at(630, 400), 16), 127, 2);
    // The limits are loose so that glyph edges blended with the dark panel still count as yellow,
    // while white fails on its blue.
    const int yellowText = count(TRect<int>(10, 21, 300, 64), [&](std::uint32_t p) {
        return channel(p, 16) > 150 && channel(p, 8) > 150 && channel(p, 0) < 60;
    });
    EXPECT_GT(yellowText, 10);

    // The frame-rate label: black with white text at the bottom right, the
    // graph above it, half transparent.
    DeviceImage* screen = GfxDriver().GetScreenImage();
    ASSERT_NE(screen, nullptr);
    // Six pixels in from the right and bottom edges: x = 560, y = 464, 74 wide and 10 high.
    const TRect<int> label(640 - 74 - 6, 480 - 6 - 10, 74, 10);
    const int black = count(label, [](std::uint32_t p) { return p == 0; });
    const int white = count(label, [](std::uint32_t p) { return p == 0xFFFFFFu; });
    // Lower bounds only, out of 740 pixels, so the check does not depend on the exact glyphs or
    // number shown.
    EXPECT_GT(black, 100);
    EXPECT_GT(white, 5);
}

} // namespace
} // namespace Gliv
