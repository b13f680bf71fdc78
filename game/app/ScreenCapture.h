#pragma once

// The screen as the player sees it, drawn again into an off-screen picture:
// the dialog backdrop and the tooltips are left out, so that the picture can
// stand in for the screen while it moves away.

namespace Gliv {

class DeviceImage;
class SharedRenderTarget;

// Locks a picture the size of the virtual screen from the application's
// pool and draws every widget into it; its pixel (0, 0) is the virtual
// screen's left edge. Null without a device or a widget manager; the target
// stays locked until its holder unlocks it.
DeviceImage* CaptureScreen(SharedRenderTarget& target, const char* tag);

} // namespace Gliv
