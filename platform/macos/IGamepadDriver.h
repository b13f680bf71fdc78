#pragma once

// Gamepads as the framework polls them: a driver with a fixed set of pads.

namespace Gliv {

class GlivAppBase;

// Buttons are numbered as the widgets' gamepad events number them.
enum GamepadButton : int {};

class IGamepad {
public:
    virtual ~IGamepad() = default;

    virtual bool IsConnected() = 0;
    virtual int GetGamepadIndex() = 0;
    virtual bool IsButtonDown(GamepadButton button) = 0;
    virtual float GetButtonPressure(GamepadButton button) = 0;
    virtual float GetAxisXPosition() = 0;
    virtual float GetAxisYPosition() = 0;
    virtual float GetRightAxisXPosition() = 0;
    virtual float GetRightAxisYPosition() = 0;
    virtual void Update() = 0;
    virtual void AddRumbleEffect(float left, float right, float seconds) = 0;
};

class IGamepadDriver {
public:
    virtual ~IGamepadDriver() = default;

    virtual bool InitGamepadDriver(GlivAppBase* app) = 0;
    // Null for an index the driver has no pad for.
    virtual IGamepad* GetGamepad(int index) = 0;
    virtual void Update() = 0;
};

} // namespace Gliv
