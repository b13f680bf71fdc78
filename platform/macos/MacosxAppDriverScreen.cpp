// The window's creation and the screen modes.

#include "platform/macos/MacosxAppDriver.h"

#include "framework/GlivAppBase.h"
#include "platform/macos/MacosxAppDriverHost.h"

namespace Gliv {

void MacosxAppDriver::CreateWindowAndDevice() {
    CreateMainWindow(*this);
    UpdatePresentationRect();
}

void MacosxAppDriver::UpdatePresentationRect() {
    mApp->ScreenModeChanged();
    if (!mApp->mWantWindowed)
        EnterFullScreen(*this);
    mApp->ScreenBoundsChanged();
}

void MacosxAppDriver::SwitchScreenMode() {
    SwitchScreenMode(mApp->mWantWindowed, Is3DAccelerated(), true);
}

void MacosxAppDriver::SwitchScreenMode(bool windowed) {
    SwitchScreenMode(windowed, Is3DAccelerated(), false);
}

void MacosxAppDriver::SwitchScreenMode(bool windowed, bool, bool) {
    // The view's new size reaches everything else through the resize events.
    const bool wasFullScreen = IsFullScreen(*this);
    mApp->mWantWindowed = windowed;
    if (windowed && wasFullScreen)
        LeaveFullScreen(*this);
    else if (!windowed && !wasFullScreen)
        EnterFullScreen(*this);
    mApp->mWantWindowed = !IsFullScreen(*this);
}

} // namespace Gliv
