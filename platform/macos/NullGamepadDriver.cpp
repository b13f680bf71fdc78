/*
 * Stands in for gamepad support with objects that answer every query with "not connected", "not
 * pressed" or zero. InitGamepadDriver creates the pads, the driver owns them, and GetGamepad lends
 * them out, so callers must not delete them.
 */
#include "platform/macos/NullGamepadDriver.h"

namespace Gliv {

NullGamepad::NullGamepad(int index, GlivAppBase* app) : mIndex(index), mApp(app) {}

bool NullGamepad::IsConnected() {
    return false;
}

int NullGamepad::GetGamepadIndex() {
    return mIndex;
}

bool NullGamepad::IsButtonDown(GamepadButton) {
    return false;
}

float NullGamepad::GetButtonPressure(GamepadButton) {
    return 0.0f;
}

float NullGamepad::GetAxisXPosition() {
    return 0.0f;
}

float NullGamepad::GetAxisYPosition() {
    return 0.0f;
}

float NullGamepad::GetRightAxisXPosition() {
    return 0.0f;
}

float NullGamepad::GetRightAxisYPosition() {
    return 0.0f;
}

void NullGamepad::Update() {}

void NullGamepad::AddRumbleEffect(float, float, float) {}

NullGamepadDriver::~NullGamepadDriver() {
    for (NullGamepad*& pad : mGamepads) {
        delete pad;
        pad = nullptr;
    }
}

bool NullGamepadDriver::InitGamepadDriver(GlivAppBase* app) {
    for (int i = 0; i < kGamepadCount; ++i) {
        // Frees the pad of an earlier call, so initialising twice does not leak; pointers obtained
        // from GetGamepad before that are then invalid.
        delete mGamepads[i];
        mGamepads[i] = new NullGamepad(i, app);
    }
    return true;
}

IGamepad* NullGamepadDriver::GetGamepad(int index) {
    if (index < 0 || index >= kGamepadCount)
        return nullptr;
    return mGamepads[index];
}

void NullGamepadDriver::Update() {}

} // namespace Gliv
