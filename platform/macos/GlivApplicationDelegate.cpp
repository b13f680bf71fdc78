/*
 * Turns the desktop's quit, close, activation and minimise notifications into changes of the
 * application's state, reached through the driver. Each handler does nothing while no driver is
 * attached. The focus and minimise handlers write the flag first and then call HandleFocusChange,
 * which gets no argument and so can only learn of the change from stored state.
 */
#include "platform/macos/GlivApplicationDelegate.h"

#include "platform/macos/DriverApp.h"
#include "platform/macos/MacosxAppDriver.h"

namespace Gliv {

void GlivApplicationDelegate::ApplicationShouldTerminate() {
    if (mAppDriver)
        mAppDriver->mApp->Shutdown();
}

bool GlivApplicationDelegate::WindowShouldClose() {
    if (mAppDriver)
        mAppDriver->mApp->Shutdown();
    return false;
}

void GlivApplicationDelegate::ApplicationDidBecomeActive() {
    if (!mAppDriver)
        return;
    mAppDriver->mApp->mHasFocus = true;
    mAppDriver->HandleFocusChange();
}

void GlivApplicationDelegate::ApplicationDidResignActive() {
    if (!mAppDriver)
        return;
    mAppDriver->mApp->mHasFocus = false;
    mAppDriver->HandleFocusChange();
}

bool GlivApplicationDelegate::IsDriverWindow(GlivWindow* window) const {
    // Without the window test, a null window would match a driver that has no window yet.
    return mAppDriver && window && window == mAppDriver->mWindow.get();
}

void GlivApplicationDelegate::WindowDidMiniaturize(GlivWindow* window) {
    if (!IsDriverWindow(window))
        return;
    mAppDriver->mApp->mMinimized = true;
    mAppDriver->HandleFocusChange();
}

void GlivApplicationDelegate::WindowDidDeminiaturize(GlivWindow* window) {
    if (!IsDriverWindow(window))
        return;
    mAppDriver->mApp->mMinimized = false;
    mAppDriver->HandleFocusChange();
}

} // namespace Gliv
