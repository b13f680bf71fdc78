#pragma once

// The host's video service and the screens it shows windows on. Windows,
// cursors and the clipboard work only once the video service has started.
// Rectangles are in desktop pixels, y growing downwards.

#include "foundation/Rect.h"

namespace Gliv::Host {

// Starts the video service, once for the process; false when no display can
// be reached. The application leaves it up until the process ends: stopping
// it would unload the display libraries under their own caches, and the next
// run of the application cycle would only connect again.
bool StartVideo();
bool IsVideoAvailable();
// Closes the video service's connection to its display, every window on it
// with it, for a display server about to stop: a connection left to a
// stopped server ends the process at its next use. The next StartVideo
// connects to the display the environment names then.
void StopVideo();

int GetDisplayCount();
// False, leaving the output as it was, for an index that names no display.
bool GetDisplayBounds(int index, TRect<int>* bounds);
// The bounds less the panels and docks of the desktop.
bool GetDisplayUsableBounds(int index, TRect<int>* bounds);
// The display's refresh rate in hertz; 0 when the host does not say.
int GetDisplayRefreshRate(int index);

} // namespace Gliv::Host
