// The information panel's line on the render-target pool, drawn on the host's
// display (skipped without one).

#include "framework/AppTestSupport.h"
#include "support/RequireGL.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/opengl/MacosxGraphicsDriver.h"
#include "graphics/opengl/TextureData.h"
#include "platform/macos/DriverTestSupport.h"
#include "platform/macos/MacosxAppDriverHost.h"
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace Gliv {
namespace {

// Checks that the information panel grows by one line when the shared render-target pool comes
// into being. A white widget covers the whole screen, so the translucent panel shows up as
// darkened white and its text can be found by colour. The test draws a frame, reads the screen
// image back from its framebuffer, creates the pool, then draws and reads again. All of this needs
// the graphics driver that initialisation creates, and the test is skipped when there is none.
class WhiteWidget : public Widget {
public:
    void Draw(Graphics* g) override
    {
        g->SetColor(Color(255, 255, 255));
        g->FillRect(0, 0, mWidth, mHeight);
    }
};

class RenderTargetOverlay : public testing::Test {
protected:
    void SetUp() override
    {
        mApp.Init();
        if (!mApp.Driver().mGraphicsDriver) {
            GLIV_SKIP_WITHOUT_GL("no window or OpenGL context (no display)");
        }
        mWhite.Resize(0, 0, mApp.mWidth, mApp.mHeight);
        mApp.mWidgetManager->AddWidget(&mWhite);
    }
    void TearDown() override
    {
        // TearDown also runs after a skip in SetUp, and then the widget was not added.
        if (mApp.Driver().mGraphicsDriver)
            mApp.mWidgetManager->RemoveWidget(&mWhite);
    }

    // The screen image's pixels (0xRRGGBB), rows top-first.
    std::vector<std::uint32_t> ReadScreenImage()
    {
        MacosxGraphicsDriver& driver = *mApp.Driver().mGraphicsDriver;
        DeviceImage* screen = driver.GetScreenImage();
        std::vector<std::uint8_t> bytes(static_cast<size_t>(screen->mWidth) * screen->mHeight * 4);
        mApp.Driver().MakeGLContextCurrent();
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, screen->mRenderData->mExtraInfo.mFramebuffer);
        // Rows are written without padding, which is what the size of the buffer assumes.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, screen->mWidth, screen->mHeight, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        // The calls above changed the binding without telling the render device, so its own record
        // is set to the 0 that is now bound. With a stale record it could leave out a bind that it
        // needs.
        driver.mRenderDevice.mCurrentFramebuffer = 0;
        std::vector<std::uint32_t> pixels(bytes.size() / 4);
        // Four bytes make a pixel and the alpha is dropped: 255, 0, 0, 255 becomes 0xFF0000.
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = std::uint32_t{bytes[i * 4]} << 16 | std::uint32_t{bytes[i * 4 + 1]} << 8 | bytes[i * 4 + 2];
        return pixels;
    }

    Testing::ScopedHostFolders mFolders;
    Testing::DriverApp mApp{640, 480};
    WhiteWidget mWhite;
};

TEST_F(RenderTargetOverlay, PanelGainsThePoolLineOnceThePoolExists)
{
    // At the bottom, the panel grows upwards by one line of 16 pixels.
    mApp.mDebugDisplayMode = 1;
    auto red = [](std::uint32_t p) { return static_cast<int>(p >> 16 & 0xFF); };
    // Text in the pool line's colour (0, 255, 192), told apart from the cyan
    // and green lines by its blue being three quarters of its green.
    auto poolLinePixels = [](const std::vector<std::uint32_t>& pixels) {
        int n = 0;
        for (std::uint32_t p : pixels) {
            const int r = static_cast<int>(p >> 16 & 0xFF), g = static_cast<int>(p >> 8 & 0xFF);
            const int b = static_cast<int>(p & 0xFF);
            // The pool colour gives 4 * 192 - 3 * 255 = 3, well under 60. Cyan with a blue of 255
            // gives 255, and green with no blue gives -765, so both are left out.
            n += r < 60 && g > 200 && std::abs(4 * b - 3 * g) < 60 ? 1 : 0;
        }
        return n;
    };

    ASSERT_TRUE(mApp.Driver().Redraw(true));
    std::vector<std::uint32_t> pixels = ReadScreenImage();
    // 11 lines: the panel starts at 480 - 11 * 16 - 21.
    EXPECT_NEAR(red(pixels[284 * 640 + 6]), 95, 2);
    // The panel starts at row 283, so row 275 is above it and still shows the plain white widget.
    EXPECT_EQ(red(pixels[275 * 640 + 6]), 255);
    EXPECT_EQ(poolLinePixels(pixels), 0);

    // Called only for its effect: the pool exists from here on.
    mApp.GetSharedRenderTargetPool();
    // Makes the widget paint its white again, so the panel is blended over a fresh background and
    // not over the previous frame.
    mApp.mWidgetManager->MarkAllDirty();
    ASSERT_TRUE(mApp.Driver().Redraw(true));
    pixels = ReadScreenImage();
    // With 12 lines the panel starts at 480 - 12 * 16 - 21 = 267. Row 275 is now inside it, while
    // row 262 is still above.
    EXPECT_NEAR(red(pixels[275 * 640 + 6]), 95, 2);
    EXPECT_EQ(red(pixels[262 * 640 + 6]), 255);
    EXPECT_GT(poolLinePixels(pixels), 10);
}

} // namespace
} // namespace Gliv
