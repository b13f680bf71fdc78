/*
 * Copies the X root window's pixels into a plain vector and injects a left click through the XTest
 * extension, each call opening and closing its own connection to the default display so that no
 * state is kept between calls.
 */
#include "game/menus/XScreenAccess.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace Gliv::Testing {

bool ReadScreen(ScreenShot* shot) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    const int screen = DefaultScreen(display);
    shot->mWidth = DisplayWidth(display, screen);
    shot->mHeight = DisplayHeight(display, screen);
    XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(shot->mWidth),
                              static_cast<unsigned>(shot->mHeight), AllPlanes, ZPixmap);
    // By now the shot already holds the new size, while its pixels are still whatever the caller
    // passed in.
    if (image == nullptr) {
        XCloseDisplay(display);
        return false;
    }
    shot->mPixels.assign(static_cast<size_t>(shot->mWidth) * static_cast<size_t>(shot->mHeight), 0);
    // Row by row, so with a width of 1024 the pixel (5, 2) lands at index 2 * 1024 + 5 = 2053; the
    // mask keeps the low 24 bits.
    for (int y = 0; y < shot->mHeight; ++y)
        for (int x = 0; x < shot->mWidth; ++x)
            shot->mPixels[static_cast<size_t>(y) * static_cast<size_t>(shot->mWidth) + static_cast<size_t>(x)] =
                static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFFu);
    XDestroyImage(image);
    XCloseDisplay(display);
    return true;
}

bool ClickOnScreen(int x, int y) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    int event = 0, error = 0, major = 0, minor = 0;
    const bool ok = XTestQueryExtension(display, &event, &error, &major, &minor);
    if (ok) {
        XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        // Requests are buffered on the client side; this sends them and waits until the server has
        // processed them. True therefore means the events were handed over, not that a window has
        // reacted.
        XSync(display, False);
    }
    XCloseDisplay(display);
    return ok;
}

} // namespace Gliv::Testing
