#pragma once

// The host's event pump. Events come out in the terms of the desktop the
// platform layer was written for: keys as its virtual key codes (the key's
// position on an ANSI keyboard), modifiers as its flag bits, and key presses
// with the control characters they type.

#include <cstdint>
#include <string>

namespace Gliv::Host {

constexpr uint32_t kModifierCapsLock = 0x10000;
constexpr uint32_t kModifierShift = 0x20000;
constexpr uint32_t kModifierControl = 0x40000;
constexpr uint32_t kModifierOption = 0x80000;
constexpr uint32_t kModifierCommand = 0x100000;

// The virtual key code of keys that have none.
constexpr uint16_t kNoKeyCode = 0xFFFF;

enum class EventKind {
    kNone,
    // The session or a signal asks the program to end.
    kQuitRequested,
    kWindowCloseRequested,
    // Part of the window's content must be drawn again.
    kWindowExposed,
    kWindowResized,
    kWindowMoved,
    kWindowMinimized,
    kWindowRestored,
    kWindowFocusGained,
    kWindowFocusLost,
    kMouseEntered,
    kMouseMoved,
    kMouseButtonDown,
    kMouseButtonUp,
    kMouseWheel,
    kKeyDown,
    kKeyUp,
    // A modifier or Caps Lock was pressed or released.
    kModifiersChanged,
    kText,
};

constexpr int kMouseButtonLeft = 1;
constexpr int kMouseButtonMiddle = 2;
constexpr int kMouseButtonRight = 3;

struct Event {
    EventKind mKind = EventKind::kNone;
    uint32_t mWindowId = 0;
    // Mouse events: the pointer in the window's content, y growing downwards.
    // kWindowMoved: the content's new position.
    int mX = 0;
    int mY = 0;
    // kWindowResized: the content's new size.
    int mWidth = 0;
    int mHeight = 0;
    int mButton = 0;
    // Presses of the button in quick succession, this one included.
    int mClicks = 0;
    // kMouseMoved: bit (1 << (button - 1)) for each button held.
    uint32_t mButtonsHeld = 0;
    // Wheel notches away from the user; fine wheels give fractions.
    float mWheelY = 0.0f;
    uint16_t mKeyCode = kNoKeyCode;
    // The modifiers held once the event has happened.
    uint32_t mModifiers = 0;
    bool mRepeat = false;
    // kKeyDown: the control characters the key types (Return, Tab, Escape,
    // Delete, Control with a letter); printable text comes as kText. UTF-16 units.
    std::u16string mCharacters;
};

// Takes at most one pending event, without waiting; false when none was
// pending. An event of no interest here comes out as kNone.
bool PollEvent(Event* event);

// kNoKeyCode for keys without a virtual key code.
uint16_t VirtualKeyCodeFromScancode(int scancode);

} // namespace Gliv::Host
