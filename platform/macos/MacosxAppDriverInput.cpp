// The input handlers the window's view calls: activation, keys and the mouse,
// handed to the widget manager.

#include "platform/macos/MacosxAppDriver.h"

#include "platform/macos/DriverApp.h"
#include "widgets/WidgetManager.h"

namespace Gliv {

// Active means having the focus and not being minimized. Only a change of that state acts, so
// repeated notices neither mute nor notify twice.
void MacosxAppDriver::HandleFocusChange() {
    DriverApp& app = *mApp;
    const bool focus = app.mHasFocus && !app.mMinimized;
    if (focus == app.mActive)
        return;
    // Set before the calls below, so a nested call from one of them sees the new state and
    // returns.
    app.mActive = focus;
    WidgetManager* widgets = app.mWidgetManager;
    if (focus) {
        if (app.mMuteWhenInactive)
            app.Unmute(true);
        if (widgets)
            widgets->GotFocus();
        app.GotFocus();
    } else {
        if (app.mMuteWhenInactive)
            app.Mute(true);
        if (widgets)
            widgets->LostFocus();
        app.LostFocus();
        // Capture is released last, after the widgets and the application have heard of the loss.
        if (widgets)
            widgets->ReleaseMouseCapture();
    }
}

// The key and mouse handlers use the widget manager without a test, so it has to exist before the
// view passes on input.
bool MacosxAppDriver::KeyChar(int character) {
    return mApp->mWidgetManager->KeyChar(static_cast<wchar_t>(character));
}

bool MacosxAppDriver::KeyUp(int keyCode) {
    return mApp->mWidgetManager->KeyUp(static_cast<KeyCode>(keyCode));
}

bool MacosxAppDriver::KeyDown(int keyCode) {
    // The widgets see the key even when it was a shortcut.
    HandleShortcutKey(keyCode);
    return mApp->mWidgetManager->KeyDown(static_cast<KeyCode>(keyCode));
}

bool MacosxAppDriver::MouseWheel(int delta) {
    return mApp->mWidgetManager->MouseWheel(delta);
}

bool MacosxAppDriver::MouseMove(int x, int y) {
    WidgetManager& widgets = *mApp->mWidgetManager;
    // Positions go through RemapMouse before the widgets see them. The four pointer handlers share
    // this step, so moves, drags and clicks agree on where the pointer is.
    widgets.RemapMouse(x, y);
    return widgets.MouseMove(x, y);
}

bool MacosxAppDriver::MouseDrag(int x, int y) {
    WidgetManager& widgets = *mApp->mWidgetManager;
    widgets.RemapMouse(x, y);
    return widgets.MouseDrag(x, y);
}

bool MacosxAppDriver::MouseDown(int x, int y, int clickCount) {
    WidgetManager& widgets = *mApp->mWidgetManager;
    widgets.RemapMouse(x, y);
    return widgets.MouseDown(x, y, clickCount);
}

bool MacosxAppDriver::MouseUp(int x, int y, int clickCount) {
    WidgetManager& widgets = *mApp->mWidgetManager;
    widgets.RemapMouse(x, y);
    return widgets.MouseUp(x, y, clickCount);
}

} // namespace Gliv
