#pragma once

// What the widget tree needs of the application object that owns its manager.

namespace Gliv {

class IGamepad;

class IWidgetApp {
public:
    virtual ~IWidgetApp() = default;

    virtual bool Is3DAccelerated() = 0;
    // Cursors 0 to 12.
    virtual void SetCursor(int cursorNum) = 0;
    // Null for an index no pad answers to.
    virtual IGamepad* GetGamepad(int index) = 0;
    // The gamepad whose events reach the widgets; -1 accepts every pad.
    virtual int GetGamepadPlayer() = 0;
};

} // namespace Gliv
