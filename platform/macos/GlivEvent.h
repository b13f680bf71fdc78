#pragma once

// One input event as the window and its view receive it: positions in the
// window with y growing upwards from the bottom edge, the platform's virtual
// key codes and modifier flags, and the characters a key types.

#include <cstdint>
#include <string>

namespace Gliv {

enum class GlivEventType {
    kLeftMouseDown = 1,
    kLeftMouseUp = 2,
    kRightMouseDown = 3,
    kRightMouseUp = 4,
    kMouseMoved = 5,
    kLeftMouseDragged = 6,
    kRightMouseDragged = 7,
    kKeyDown = 10,
    kKeyUp = 11,
    kFlagsChanged = 12,
    kCursorUpdate = 17,
    kScrollWheel = 22,
    kOtherMouseDown = 25,
    kOtherMouseUp = 26,
    kOtherMouseDragged = 27,
    // Typed text without a key press of its own.
    kText = 100,
};

// Modifier flag bits.
constexpr uint32_t kShiftKeyMask = 0x20000;
constexpr uint32_t kControlKeyMask = 0x40000;
constexpr uint32_t kAlternateKeyMask = 0x80000;
constexpr uint32_t kCommandKeyMask = 0x100000;

struct GlivEvent {
    GlivEventType mType = GlivEventType::kMouseMoved;
    // The pointer in the window's content, from its bottom-left corner.
    float mLocationX = 0.0f;
    float mLocationY = 0.0f;
    int mClickCount = 0;
    float mDeltaY = 0.0f;
    uint32_t mModifierFlags = 0;
    uint16_t mKeyCode = 0;
    // UTF-16 units.
    std::u16string mCharacters;
};

} // namespace Gliv
