// The driver's input handlers, shortcut and debug keys, URLs and cursor
// images, driven without a window.

#include "framework/AppTestSupport.h"
#include "graphics/MemoryImage.h"
#include "platform/macos/DriverTestSupport.h"
#include "platform/sdl/UrlOpener.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace Gliv {
namespace {

using Testing::DriverApp;
using Testing::InputRecorder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives the driver's handlers directly and compares two logs: what the driver called on the
// application, and what input reached the focused recorder. Members are built in declaration order
// and destroyed in reverse, so the host folders are in place before the application is built and
// outlast it.
class DriverInput : public testing::Test {
protected:
    void SetUp() override { mApp.AddRecorder(&mRecorder); }
    // The recorder is declared after the application and so is destroyed first; it has to leave
    // the widget manager while both still exist.
    void TearDown() override { mApp.mWidgetManager->RemoveWidget(&mRecorder); }

    MacosxAppDriver& Driver() { return mApp.Driver(); }
    // Marks a key as held without sending a key event, so neither log gets an entry for it.
    void Hold(int key) { mApp.mWidgetManager->mKeysHeld[key] = true; }

    Testing::ScopedHostFolders mFolders;
    DriverApp mApp{800, 600};
    InputRecorder mRecorder;
};

// The button is still down when the focus goes, so the widget must get a release, at the position
// of the press, or it would go on waiting for one.
TEST_F(DriverInput, HidingMutesOnceAndReleasesTheHeldButton) {
    Driver().MouseDown(10, 20, 1);
    mRecorder.mLog.clear();

    mApp.mHasFocus = false;
    mApp.mMinimized = true;
    Driver().HandleFocusChange();
    // The deactivation that follows a hide changes nothing more.
    Driver().HandleFocusChange();

    EXPECT_THAT(mApp.mLog, ElementsAre("Mute auto", "LostFocus"));
    EXPECT_THAT(mRecorder.mLog, ElementsAre("unfocus", "release 10,20,1"));
    EXPECT_FALSE(mApp.mActive);
}

// Only the minimised flag changes here and the focus flag is left alone: being minimised is enough
// to make the application inactive.
TEST_F(DriverInput, MinimisingWhileActiveMutesAndRestoringUnmutes) {
    mApp.mMinimized = true;
    Driver().HandleFocusChange();
    mApp.mMinimized = false;
    Driver().HandleFocusChange();
    EXPECT_THAT(mApp.mLog, ElementsAre("Mute auto", "LostFocus", "Unmute auto", "GotFocus"));
    EXPECT_THAT(mRecorder.mLog, ElementsAre("unfocus", "focus"));
    EXPECT_TRUE(mApp.mActive);
}

// The focus callbacks still run on both changes; only the mute and unmute calls drop out.
TEST_F(DriverInput, WithoutMuteWhenInactiveTheVolumeIsLeftAlone) {
    mApp.mMuteWhenInactive = false;
    mApp.mHasFocus = false;
    Driver().HandleFocusChange();
    mApp.mHasFocus = true;
    Driver().HandleFocusChange();
    EXPECT_THAT(mApp.mLog, ElementsAre("LostFocus", "GotFocus"));
    EXPECT_THAT(mRecorder.mLog, ElementsAre("unfocus", "focus"));
}

TEST_F(DriverInput, MousePositionsAreMappedToTheVirtualScreen) {
    mRecorder.Resize(0, 0, 1600, 1200);
    // The window area starts at 100,50 and is half the size of the virtual screen, so a position
    // is moved by the origin and doubled: 300,150 gives (300 - 100) * 2 = 400 and (150 - 50) * 2 =
    // 200.
    mApp.mWidgetManager->Resize({0, 0, 1600, 1200}, {100, 50, 800, 600});
    Driver().MouseMove(300, 150);
    ASSERT_THAT(mRecorder.mLog, ElementsAre("move 400,200"));
    Driver().MouseDown(500, 350, 1);
    Driver().MouseDrag(900, 650);
    Driver().MouseUp(500, 350, 1);
    // The negative click count must arrive unchanged, as the last entry below shows.
    Driver().MouseDown(500, 350, -1);
    std::vector<std::string> buttons;
    // Move entries are left out, so the comparison holds whether or not a press or release also
    // reports a move.
    std::copy_if(mRecorder.mLog.begin(), mRecorder.mLog.end(), std::back_inserter(buttons),
                 [](const std::string& entry) { return entry.rfind("move", 0) != 0; });
    EXPECT_THAT(buttons, ElementsAre("press 800,600,1", "drag 1600,1200", "release 800,600,1", "press 800,600,-1"));
}

TEST_F(DriverInput, AShortcutKeyStillReachesTheFocusWidget) {
    // The Command key goes through the driver here instead of Hold, so this also checks that an
    // ordinary key event makes the shortcut work. The log shows codes as numbers: 70 is 'F', 102
    // is 'f'.
    Driver().KeyDown(240);
    Driver().KeyDown('F');
    Driver().KeyChar('f');
    Driver().KeyUp('F');
    EXPECT_THAT(mApp.mLog, ElementsAre("SetWindowed false"));
    EXPECT_THAT(mRecorder.mLog, ElementsAre("down 240", "down 70", "char 102", "up 70"));
}

// Each case gives the key held, 0 for none, the key pressed, whether the driver reports it as
// handled, and whether it switches the window mode. Command-M is handled without a switch, so the
// two results are checked apart.
TEST_F(DriverInput, ShortcutKeys) {
    struct Case {
        const char* mWhat;
        int mHeld;
        int mKey;
        bool mHandled;
        bool mSwitches;
    };
    const Case cases[] = {
        {"Command-F", 240, 'F', true, true},  {"F alone", 0, 'F', false, false},
        {"Option-Return", 18, 13, true, true}, {"Return alone", 0, 13, false, false},
        {"Control-Return", 17, 13, false, false}, {"Command-M", 240, 'M', true, false},
        {"M alone", 0, 'M', false, false},    {"another key", 240, 'Q', false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        // Keys held by the case before would otherwise count for this one.
        std::fill(std::begin(mApp.mWidgetManager->mKeysHeld), std::end(mApp.mWidgetManager->mKeysHeld), false);
        mApp.mLog.clear();
        if (c.mHeld)
            Hold(c.mHeld);
        EXPECT_EQ(Driver().HandleShortcutKey(c.mKey), c.mHandled);
        EXPECT_EQ(mApp.mLog.size(), c.mSwitches ? 1u : 0u);
    }
}

TEST_F(DriverInput, F1StepsTheInformationPanelRoundTheThreeModes) {
    std::vector<int> modes;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Driver().HandleShortcutKey(112));
        modes.push_back(mApp.mDebugDisplayMode);
    }
    EXPECT_THAT(modes, ElementsAre(1, 2, 0));
}

TEST_F(DriverInput, F3TogglesTheFrameRateOverlayAndShiftF3StepsItsMode) {
    // The result does not tell whether the overlay changed: plain F3 gives false and toggles it,
    // while F3 with key 17 held, in the next test, gives true and leaves it off.
    EXPECT_FALSE(Driver().HandleDebugKey(114));
    EXPECT_TRUE(mApp.mFpsOverlayOn);
    EXPECT_FALSE(Driver().HandleDebugKey(114));
    EXPECT_FALSE(mApp.mFpsOverlayOn);

    // The overlay is off again by now. Mode 2 is the last, so the step wraps to 0, and the
    // non-zero figures make the restart of the measurement visible.
    mApp.mFPSMode = 2;
    mApp.mFPSUpdateMs = 55.0;
    mApp.mVirtualFPS = 12.0f;
    Hold(16);
    EXPECT_FALSE(Driver().HandleDebugKey(114));
    EXPECT_TRUE(mApp.mFpsOverlayOn);
    EXPECT_EQ(mApp.mFPSMode, 0);
    // Switching the overlay on restarts the measurement.
    EXPECT_EQ(mApp.mFPSUpdateMs, 0.0);
    EXPECT_EQ(mApp.mVirtualFPS, 0.0f);
    EXPECT_TRUE(GetFrameRateMeasurement().mStopwatchRunning);
    EXPECT_TRUE(GetFrameRateMeasurement().mChanged);
}

TEST_F(DriverInput, OtherDebugKeys) {
    Hold(17);
    EXPECT_TRUE(Driver().HandleDebugKey(114));
    EXPECT_FALSE(mApp.mFpsOverlayOn);
    EXPECT_TRUE(Driver().HandleDebugKey(121));
    EXPECT_FALSE(Driver().HandleDebugKey('A'));
}

// Puts a hook in place of the system's URL opener, so nothing is really opened: each URL handed on
// is kept in mOpened, and mAccept is the answer the driver gets.
class DriverUrls : public DriverInput {
protected:
    void SetUp() override {
        DriverInput::SetUp();
        Host::SetUrlOpenerHook([this](const std::string& url) {
            mOpened.push_back(url);
            return mAccept;
        });
    }
    void TearDown() override {
        // The hook holds a pointer to this fixture and is set for the whole process, so it must be
        // cleared before the fixture goes.
        Host::SetUrlOpenerHook(nullptr);
        DriverInput::TearDown();
    }

    std::vector<std::string> mOpened;
    bool mAccept = true;
};

TEST_F(DriverUrls, TheSameUrlAskedForWhileItOpensIsNotOpenedTwice) {
    bool again = false;
    // The second request is made from inside OnUrlOpened, while the first is still under way. It
    // reports success, yet the opener sees the URL once.
    mApp.mWhileUrlOpens = [&] { again = Driver().OpenURL("https://example.org/help", false); };
    EXPECT_TRUE(Driver().OpenURL("https://example.org/help", false));
    EXPECT_TRUE(again);
    EXPECT_THAT(mOpened, ElementsAre("https://example.org/help"));
    EXPECT_FALSE(mApp.mUrlOpening);
    EXPECT_FALSE(mApp.mQuitting);
}

TEST_F(DriverUrls, OpeningCanShutTheApplicationDown) {
    EXPECT_TRUE(Driver().OpenURL("http://example.org/", true));
    EXPECT_THAT(mApp.mLog, ElementsAre("OnUrlOpened http://example.org/", "Shutdown"));
    EXPECT_TRUE(mApp.mQuitting);
}

// Covers other schemes, a missing host, a space, a line break and a leading dash. Shutdown is
// asked for each time, so a refused URL must also leave the application running.
TEST_F(DriverUrls, OnlyWebUrlsAreHandedOn) {
    for (const char* url : {"ftp://example.org/", "file:///etc/passwd", "javascript:alert(1)", "http://",
                            "https:///path", "http://example.org/a b", "http://example.org/\n", "-http://x"}) {
        mApp.mLog.clear();
        EXPECT_FALSE(Driver().OpenURL(url, true)) << url;
        EXPECT_THAT(mApp.mLog, ElementsAre(std::string("OnUrlOpenFailed ") + url));
    }
    EXPECT_THAT(mOpened, IsEmpty());
    EXPECT_FALSE(mApp.mQuitting);
}

TEST_F(DriverUrls, ARefusalIsReportedAsFailure) {
    mAccept = false;
    EXPECT_FALSE(Driver().OpenURL("https://example.org/", false));
    EXPECT_THAT(mApp.mLog, ElementsAre("OnUrlOpenFailed https://example.org/"));
    // The opening mark has to be dropped after a refusal as well as after a success.
    EXPECT_FALSE(mApp.mUrlOpening);
}

TEST_F(DriverInput, CursorImagesOutsideTheTableChangeNothing) {
    MemoryImage image;
    image.Create(4, 4);
    // Slot 12 is the last one, so 13 and -1 lie just outside either end. A null image, further
    // down, empties a slot.
    Driver().SetCursorImage(13, &image);
    Driver().SetCursorImage(-1, &image);
    for (Image* picture : mApp.mCursorPictures)
        EXPECT_EQ(picture, nullptr);
    Driver().SetCursorImage(12, &image);
    EXPECT_EQ(mApp.mCursorPictures[12], &image);
    Driver().SetCursorImage(12, nullptr);
    EXPECT_EQ(mApp.mCursorPictures[12], nullptr);
}

TEST_F(DriverInput, CursorNumbersAreKept) {
    Driver().SetCursor(3);
    EXPECT_EQ(Driver().GetCursor(), 3);
    EXPECT_EQ(mApp.mActiveCursor, 3);
    Driver().EnableCustomCursors(true);
    EXPECT_TRUE(mApp.mCustomCursorsOn);
}

} // namespace
} // namespace Gliv
