// Cursors, the clipboard, URLs, and the keys the driver sees before the widgets.

#include "platform/macos/MacosxAppDriver.h"

#include "graphics/Image.h"
#include "graphics/MemoryImage.h"
#include "platform/macos/DriverApp.h"
#include "platform/macos/MacosxAppDriverHost.h"
#include "platform/sdl/Clock.h"
#include "platform/sdl/Cursors.h"
#include "widgets/WidgetManager.h"

namespace Gliv {

namespace {

constexpr int kCursorCount = 13;

constexpr int kKeyReturn = 13;
constexpr int kKeyShift = 16;
constexpr int kKeyControl = 17;
constexpr int kKeyOption = 18;
constexpr int kKeyF = 70;
constexpr int kKeyM = 77;
constexpr int kKeyF1 = 112;
constexpr int kKeyF3 = 114;
constexpr int kKeyF10 = 121;
constexpr int kKeyCommand = 240;

} // namespace

// Built on the first call and shared by every caller; HandleDebugKey restarts it by assigning a
// fresh value, so references stay valid.
FrameRateMeasurement& GetFrameRateMeasurement() {
    static FrameRateMeasurement measurement;
    return measurement;
}

// Changes what is shown without touching mActiveCursor. Numbers outside 0 to 12 are ignored, and a
// slot with no custom cursor falls back to the system one.
void MacosxAppDriver::UpdateCursor(int cursorNum) {
    if (cursorNum < 0 || cursorNum >= kCursorCount)
        return;
    if (mCursors[cursorNum] && mApp->mCustomCursorsOn)
        mCursors[cursorNum]->Apply();
    else
        SetSystemCursor(cursorNum);
}

// Repeating the active number does nothing, so reapplying it takes UpdateCursor.
void MacosxAppDriver::SetCursor(int cursorNum) {
    if (cursorNum == mApp->mActiveCursor)
        return;
    mApp->mActiveCursor = cursorNum;
    UpdateCursor(cursorNum);
}

int MacosxAppDriver::GetCursor() {
    return mApp->mActiveCursor;
}

// Goes straight to UpdateCursor because SetCursor would return early on the unchanged number.
void MacosxAppDriver::EnableCustomCursors(bool enabled) {
    mApp->mCustomCursorsOn = enabled;
    UpdateCursor(mApp->mActiveCursor);
}

void MacosxAppDriver::SetCursorImage(int cursorNum, Image* image) {
    // The cast turns a negative number into a huge one, so a single comparison rejects both ends:
    // -1 becomes 4294967295, which is not below 13.
    if (static_cast<unsigned>(cursorNum) >= static_cast<unsigned>(kCursorCount))
        return;
    mApp->mCursorPictures[cursorNum] = image;
    MemoryImage* memoryImage = image ? image->AsMemoryImage() : nullptr;
    if (!memoryImage)
        return;
    const int width = memoryImage->GetWidth();
    const int height = memoryImage->GetHeight();
    // The cursor keeps its own copy of the pixels: the image may go first.
    std::unique_ptr<Host::HostCursor> cursor =
        CreateCursorFromPixels(width, height, width / 2, height / 2, memoryImage->GetBits());
    // The screen is not touched here; the new picture shows the next time UpdateCursor runs for
    // this number.
    mCursors[cursorNum] = std::move(cursor);
}

void MacosxAppDriver::CopyToClipboard(const std::string& text) {
    SetClipboardText(text);
}

std::string MacosxAppDriver::GetClipboard() {
    return GetClipboardText();
}

bool MacosxAppDriver::OpenURL(const std::string& url, bool shutdownOnOpen) {
    DriverApp& app = *mApp;
    // A repeat of the address still being opened counts as success and launches nothing; a
    // different address goes ahead.
    if (app.mUrlOpening && url == app.mUrlBeingOpened)
        return true;
    // Set before the launch so that the callbacks below already see it. mUrlOpening is cleared
    // only after they return, which keeps the check above effective during them.
    app.mQuitAfterUrl = shutdownOnOpen;
    app.mUrlOpening = true;
    app.mUrlBeingOpened = url;
    if (OpenURLInWorkspace(url)) {
        app.OnUrlOpened(url);
        app.mUrlOpening = false;
        return true;
    }
    app.OnUrlOpenFailed(url);
    app.mUrlOpening = false;
    return false;
}

bool MacosxAppDriver::HandleShortcutKey(int key) {
    DriverApp& app = *mApp;
    // Without a widget manager no modifier counts as held, so only F1 works.
    const auto held = [&app](int heldKey) {
        return app.mWidgetManager && app.mWidgetManager->mKeysHeld[heldKey];
    };
    switch (key) {
    case kKeyF1:
        app.mDebugDisplayMode = (app.mDebugDisplayMode + 1) % 3;
        return true;
    case kKeyF:
    case kKeyReturn:
        // Command goes with F and Option with Return; the bare keys are left to others.
        if (!(key == kKeyF ? held(kKeyCommand) : held(kKeyOption)))
            return false;
        app.SetWindowed(!app.mWantWindowed);
        return true;
    case kKeyM:
        if (!held(kKeyCommand))
            return false;
        MiniaturizeWindow(*this);
        return true;
    default:
        return false;
    }
}

bool MacosxAppDriver::HandleDebugKey(int key) {
    DriverApp& app = *mApp;
    const auto held = [&app](int heldKey) {
        return app.mWidgetManager && app.mWidgetManager->mKeysHeld[heldKey];
    };
    if (key == kKeyF10)
        return true;
    if (key != kKeyF3)
        return false;
    if (held(kKeyControl))
        return true;
    // Shift+F3 steps the mode 0, 1, 2, 0 and forces the overlay on; plain F3 toggles the overlay
    // and keeps the mode.
    if (held(kKeyShift)) {
        app.mFpsOverlayOn = true;
        app.mFPSMode = (app.mFPSMode + 1) % 3;
    } else {
        app.mFpsOverlayOn = !app.mFpsOverlayOn;
    }
    if (app.mWidgetManager)
        app.mWidgetManager->MarkAllDirty();
    // Counting restarts from zero whenever the overlay is on after the key, a mode step included,
    // so earlier samples don't mix with new ones.
    if (app.mFpsOverlayOn) {
        FrameRateMeasurement& measurement = GetFrameRateMeasurement();
        measurement = FrameRateMeasurement();
        measurement.mStopwatchStartMs = Host::GetClockMs();
        measurement.mStopwatchRunning = true;
        measurement.mChanged = true;
        app.mFPSUpdateMs = 0.0;
        app.mFPSUpdateSamples = 0;
        app.mFPSDrawMs = 0.0;
        app.mFPSDrawSamples = 0;
        app.mVirtualFPS = 0.0f;
    }
    return false;
}

} // namespace Gliv
