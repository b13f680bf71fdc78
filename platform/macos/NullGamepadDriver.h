#pragma once

// Gamepads without hardware: four pads that are never connected and report
// neutral values, so the framework's polling runs unchanged.

#include "platform/macos/IGamepadDriver.h"

namespace Gliv {

class NullGamepad : public IGamepad {
public:
    NullGamepad(int index, GlivAppBase* app);

    bool IsConnected() override;
    int GetGamepadIndex() override;
    bool IsButtonDown(GamepadButton button) override;
    float GetButtonPressure(GamepadButton button) override;
    float GetAxisXPosition() override;
    float GetAxisYPosition() override;
    float GetRightAxisXPosition() override;
    float GetRightAxisYPosition() override;
    void Update() override;
    void AddRumbleEffect(float left, float right, float seconds) override;

    int mIndex;
    // Kept, not used.
    GlivAppBase* mApp;
};

class NullGamepadDriver : public IGamepadDriver {
public:
    static constexpr int kGamepadCount = 4;

    NullGamepadDriver() = default;
    ~NullGamepadDriver() override;
    NullGamepadDriver(const NullGamepadDriver&) = delete;
    NullGamepadDriver& operator=(const NullGamepadDriver&) = delete;

    bool InitGamepadDriver(GlivAppBase* app) override;
    // Null before InitGamepadDriver and outside 0 to kGamepadCount - 1.
    IGamepad* GetGamepad(int index) override;
    void Update() override;

    NullGamepad* mGamepads[kGamepadCount] = {};
};

} // namespace Gliv
