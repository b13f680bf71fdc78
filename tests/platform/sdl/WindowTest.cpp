// The application window on the display: its initial rectangle, its
// aspect-keeping resizing, full screen, the placement remembered at
// shutdown, and what the view draws.

#include "platform/macos/GlivOpenGLView.h"
#include "platform/sdl/Displays.h"
#include "platform/sdl/ShellTestSupport.h"

#include <epoxy/gl.h>
#include <gmock/gmock.h>

#include <array>

namespace Gliv {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

using Window = Testing::ShellTest;

// Reads the back buffer of whichever GL context is current, so callers make the window's context
// current first. GL counts y from the bottom row up, unlike the pointer positions pushed in the
// tests below.
std::array<int, 4> ReadPixel(int x, int y) {
    unsigned char rgba[4] = {};
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

TRect<float> ScreenSafeArea(int screen) {
    TRect<int> usable;
    EXPECT_TRUE(Host::GetDisplayUsableBounds(screen, &usable));
    return DesktopToWindowSpace(usable);
}

TEST_F(Window, OpensAtTheSizeTheGeometryGivesAndReadsBackItsClearColour) {
    const TRect<float> expected = GlivWindow::ContentRectForContent({800, 600}, {-1, -1, -1, -1}, ScreenSafeArea(0),
                                                                    {320, 240}, {800, 600});
    // The host window reports desktop coordinates while the geometry works in window space, so the
    // expected rectangle is converted before the two are compared.
    EXPECT_EQ(HostWindow().GetContentRect(), WindowSpaceToDesktop(expected));

    MakeGLContextCurrent(Driver());
    glViewport(0, 0, 800, 600);
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Each channel is the clear value times 255: 0.2 gives 51, 0.4 gives 102, 0.6 gives 153.
    EXPECT_EQ(ReadPixel(400, 300), (std::array<int, 4>{51, 102, 153, 255}));

    // Without a graphics driver the view draws black; the back buffer
    // still holds the frame after the swap on the software renderer.
    Driver().mView->DrawRect(Driver().mView->GetBounds());
    EXPECT_EQ(ReadPixel(400, 300), (std::array<int, 4>{0, 0, 0, 255}));
    // The last pixel of the 800x600 frame, in the corner opposite GL's origin, shows that the
    // black reaches the edges and not just the middle.
    EXPECT_EQ(ReadPixel(799, 599), (std::array<int, 4>{0, 0, 0, 255}));
}

TEST_F(Window, TakesTheApplicationsSizeAsLimitAndAspect) {
    Open(1024, 768);
    const GlivWindow& window = *Driver().mWindow;
    EXPECT_EQ(window.GetContentAspectRatio(), (GlivSize{1024, 768}));
    int width = 0;
    int height = 0;
    // The limits are read back from SDL itself, so this checks what the desktop was told. The
    // maximum follows the application's size, while the minimum stays 320x240.
    SDL_GetWindowMinimumSize(HostWindow().GetHandle(), &width, &height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);
    SDL_GetWindowMaximumSize(HostWindow().GetHandle(), &width, &height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
    EXPECT_EQ(HostWindow().GetContentRect().mWidth, 1024);
    EXPECT_EQ(HostWindow().GetContentRect().mHeight, 768);
}

TEST_F(Window, OpensAtTheRememberedPlacementOnItsScreen) {
    Open(800, 600, [](Testing::DriverApp& app) {
        app.mPreferredX = 100;
        app.mPreferredY = 500;
        app.mPreferredWidth = 400;
        app.mPreferredHeight = 300;
        // Not connected: the first screen serves.
        app.Driver().mPreferredScreen = 7;
    });
    EXPECT_EQ(Driver().mWindow->GetScreenIndex(), 0);
    const TRect<float> frame = Driver().mWindow->GetScreenFrame();
    // The remembered position is relative to the screen's frame, not to the whole desktop.
    EXPECT_EQ(Driver().mWindow->GetContentRect(), (TRect<float>(frame.mX + 100, frame.mY + 500, 400, 300)));
}

TEST_F(Window, ShutdownRemembersTheWindowedPlacementAndHidesTheWindow) {
    Open(800, 600, [](Testing::DriverApp& app) {
        app.mPreferredX = 100;
        app.mPreferredY = 500;
        app.mPreferredWidth = 400;
        app.mPreferredHeight = 300;
    });
    // Going full screen first makes the test meaningful: shutdown must store the 400x300 windowed
    // placement, not the rectangle that fills the screen.
    mApp->SetWindowed(false);
    Pump();
    mApp->Shutdown();
    EXPECT_EQ(mApp->mPreferredX, 100);
    EXPECT_EQ(mApp->mPreferredY, 500);
    EXPECT_EQ(mApp->mPreferredWidth, 400);
    EXPECT_EQ(mApp->mPreferredHeight, 300);
    // The remembered screen number is 1 here, while GetScreenIndex gives 0 for the first screen,
    // so the two values are not interchangeable.
    EXPECT_EQ(Driver().mPreferredScreen, 1u);
    EXPECT_NE(SDL_GetWindowFlags(HostWindow().GetHandle()) & SDL_WINDOW_HIDDEN, 0u);
}

TEST_F(Window, CornerDragKeepsTheAspectAndHoldsBackOtherInput) {
    Open(800, 600, [](Testing::DriverApp& app) {
        app.mPreferredX = 100;
        app.mPreferredY = 500;
        app.mPreferredWidth = 400;
        app.mPreferredHeight = 300;
    });
    // A press in the bottom-right corner still reaches the widgets.
    PushButton(true, SDL_BUTTON_LEFT, 398, 298);
    PushMotion(2000, 2000, SDL_BUTTON_LMASK);
    PushKey(true, SDL_SCANCODE_A, KMOD_NONE, SDLK_a);
    PushButton(false, SDL_BUTTON_LEFT, 2000, 2000);
    PushKey(true, SDL_SCANCODE_B, KMOD_NONE, SDLK_b);
    Pump();
    // The log is matched exactly: the drag's motion, the A key pressed during it and the release
    // that ends it leave no entry. B, pressed after the release, arrives as 66.
    EXPECT_THAT(mRecorder.mLog, ElementsAre("move 398,298", "press 398,298,1", "down 66"));
    const TRect<float> grown = Driver().mWindow->GetContentRect();
    // The size stops at the application's 800x600. In window space y grows upwards and mY is the
    // bottom edge, so the top stays at 500 + 300 = 800 and the bottom moves to 800 - 600 = 200.
    EXPECT_EQ(grown, (TRect<float>(100, 200, 800, 600)));

    PushButton(true, SDL_BUTTON_LEFT, 795, 595);
    PushMotion(-500, -500, SDL_BUTTON_LMASK);
    PushButton(false, SDL_BUTTON_LEFT, -500, -500);
    Pump();
    // Dragging past the opposite corner stops at the minimum, 320x240. The top edge is still 800,
    // so the bottom is 800 - 240 = 560.
    EXPECT_EQ(Driver().mWindow->GetContentRect(), (TRect<float>(100, 560, 320, 240)));
}

TEST_F(Window, AResizeByTheDesktopIsBroughtBackToTheAspect) {
    const TRect<int> before = HostWindow().GetContentRect();
    SDL_SetWindowSize(HostWindow().GetHandle(), 700, 300);
    // The correction arrives through the event pump some time after SDL's resize, hence the wait
    // for the width. 592x444 is the 4:3 size nearest to 700x300: (700 * 4 + 300 * 3) / 25 = 148,
    // times 4 and 3.
    PumpUntil([&] { return HostWindow().GetContentRect().mWidth == 592; });
    const TRect<int> after = HostWindow().GetContentRect();
    EXPECT_EQ(after.mWidth, 592);
    EXPECT_EQ(after.mHeight, 444);
    EXPECT_EQ(after.mX, before.mX);
    EXPECT_EQ(after.mY, before.mY);
}

TEST_F(Window, OptionReturnAndCommandFSwitchFullScreen) {
    struct Shortcut {
        SDL_Scancode mModifier;
        Uint16 mMod;
        SDL_Scancode mKey;
    };
    for (const Shortcut& shortcut : {Shortcut{SDL_SCANCODE_LALT, KMOD_LALT, SDL_SCANCODE_RETURN},
                                     Shortcut{SDL_SCANCODE_LGUI, KMOD_LGUI, SDL_SCANCODE_F}}) {
        PushKey(true, shortcut.mModifier, shortcut.mMod);
        PushKey(true, shortcut.mKey, shortcut.mMod);
        Pump();
        EXPECT_TRUE(IsFullScreen(Driver()));
        EXPECT_FALSE(mApp->mWantWindowed);
        // A second press with the modifier still held must switch back. The modifier is then
        // released so that it does not carry over into the next shortcut.
        PushKey(true, shortcut.mKey, shortcut.mMod);
        PushKey(false, shortcut.mModifier, KMOD_NONE);
        Pump();
        EXPECT_FALSE(IsFullScreen(Driver()));
        EXPECT_TRUE(mApp->mWantWindowed);
    }
    EXPECT_THAT(mApp->mLog, ElementsAre("SetWindowed false", "SetWindowed true", "SetWindowed false",
                                        "SetWindowed true"));
    // The keys reached the widgets too.
    EXPECT_THAT(mRecorder.mLog, Contains("down 13"));
    EXPECT_THAT(mRecorder.mLog, Contains("down 70"));
}

TEST_F(Window, AWindowedApplicationStartsFullScreenWhenItAsks) {
    // The wish is set before the window opens, and the test does not pump afterwards: Open alone
    // must leave the window full screen.
    Open(800, 600, [](Testing::DriverApp& app) { app.mWantWindowed = false; });
    EXPECT_TRUE(IsFullScreen(Driver()));
}

TEST_F(Window, ADetachedViewDrawsBlackAndDropsInput) {
    Driver().mView->SetGlivAppBase(nullptr);
    PushButton(true, SDL_BUTTON_LEFT, 10, 10);
    PushKey(true, SDL_SCANCODE_A, KMOD_NONE, SDLK_a);
    Pump();
    EXPECT_TRUE(mRecorder.mLog.empty());

    MakeGLContextCurrent(Driver());
    // White is laid down first, so a black pixel afterwards can only come from DrawRect.
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    Driver().mView->DrawRect(Driver().mView->GetBounds());
    EXPECT_EQ(ReadPixel(5, 5), (std::array<int, 4>{0, 0, 0, 255}));
    // The application is attached again so that the fixture's teardown finds the view as it was
    // set up; mApp keeps ownership throughout.
    Driver().mView->SetGlivAppBase(mApp.get());
}

} // namespace
} // namespace Gliv
