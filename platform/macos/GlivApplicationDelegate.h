#pragma once

// Receives the application's and the window's notifications (quit and close
// requests, activation, minimising) and passes them to the application
// through its driver.

namespace Gliv {

class GlivWindow;
class MacosxAppDriver;

class GlivApplicationDelegate {
public:
    explicit GlivApplicationDelegate(MacosxAppDriver* driver) : mAppDriver(driver) {}

    MacosxAppDriver* GetAppDriver() const { return mAppDriver; }
    void SetAppDriver(MacosxAppDriver* driver) { mAppDriver = driver; }

    // The session asks the program to end: the application shuts down, and its
    // own loop ends the program.
    void ApplicationShouldTerminate();
    // The window's close box: the application shuts down; the window stays
    // until the shutdown removes it. Always false.
    bool WindowShouldClose();
    void ApplicationDidBecomeActive();
    void ApplicationDidResignActive();
    // Only the driver's own window counts.
    void WindowDidMiniaturize(GlivWindow* window);
    void WindowDidDeminiaturize(GlivWindow* window);

private:
    bool IsDriverWindow(GlivWindow* window) const;

    MacosxAppDriver* mAppDriver;
};

} // namespace Gliv
