/*
 * Turns SDL's event queue into Event values, one for each successful PollEvent. PollEvent resets
 * the output, takes a queued SDL event or pumps for new ones, and hands it to TranslateEvent,
 * which passes window, key and button events on to their own translators. A translator that does
 * not recognise its input leaves the kind at kNone, yet PollEvent still returns true, so a caller
 * draining the queue must go by the return value and not by the kind. Key codes come from a table
 * indexed by scancode, built on first use.
 */
#include "platform/sdl/Events.h"

#include "foundation/StringUtils.h"
#include "platform/sdl/Displays.h"

#include <SDL.h>

#include <array>

namespace Gliv::Host {

namespace {

// One row of the list below, which ScancodeTable turns into an array. Several scancodes may share
// a key code, as F13 and Print Screen share 105, so the mapping cannot be reversed without
// choosing between them.
struct ScancodeKey {
    SDL_Scancode mScancode;
    uint16_t mKeyCode;
};

// Virtual key codes by key position. The modifier keys are listed although
// they arrive as modifier changes, so that every key keeps its code.
constexpr ScancodeKey kScancodeKeys[] = {
    {SDL_SCANCODE_A, 0},
    {SDL_SCANCODE_S, 1},
    {SDL_SCANCODE_D, 2},
    {SDL_SCANCODE_F, 3},
    {SDL_SCANCODE_H, 4},
    {SDL_SCANCODE_G, 5},
    {SDL_SCANCODE_Z, 6},
    {SDL_SCANCODE_X, 7},
    {SDL_SCANCODE_C, 8},
    {SDL_SCANCODE_V, 9},
    {SDL_SCANCODE_NONUSBACKSLASH, 10},
    {SDL_SCANCODE_B, 11},
    {SDL_SCANCODE_Q, 12},
    {SDL_SCANCODE_W, 13},
    {SDL_SCANCODE_E, 14},
    {SDL_SCANCODE_R, 15},
    {SDL_SCANCODE_Y, 16},
    {SDL_SCANCODE_T, 17},
    {SDL_SCANCODE_1, 18},
    {SDL_SCANCODE_2, 19},
    {SDL_SCANCODE_3, 20},
    {SDL_SCANCODE_4, 21},
    {SDL_SCANCODE_6, 22},
    {SDL_SCANCODE_5, 23},
    {SDL_SCANCODE_EQUALS, 24},
    {SDL_SCANCODE_9, 25},
    {SDL_SCANCODE_7, 26},
    {SDL_SCANCODE_MINUS, 27},
    {SDL_SCANCODE_8, 28},
    {SDL_SCANCODE_0, 29},
    {SDL_SCANCODE_RIGHTBRACKET, 30},
    {SDL_SCANCODE_O, 31},
    {SDL_SCANCODE_U, 32},
    {SDL_SCANCODE_LEFTBRACKET, 33},
    {SDL_SCANCODE_I, 34},
    {SDL_SCANCODE_P, 35},
    {SDL_SCANCODE_RETURN, 36},
    {SDL_SCANCODE_L, 37},
    {SDL_SCANCODE_J, 38},
    {SDL_SCANCODE_APOSTROPHE, 39},
    {SDL_SCANCODE_K, 40},
    {SDL_SCANCODE_SEMICOLON, 41},
    {SDL_SCANCODE_BACKSLASH, 42},
    {SDL_SCANCODE_NONUSHASH, 42},
    {SDL_SCANCODE_COMMA, 43},
    {SDL_SCANCODE_SLASH, 44},
    {SDL_SCANCODE_N, 45},
    {SDL_SCANCODE_M, 46},
    {SDL_SCANCODE_PERIOD, 47},
    {SDL_SCANCODE_TAB, 48},
    {SDL_SCANCODE_SPACE, 49},
    {SDL_SCANCODE_GRAVE, 50},
    {SDL_SCANCODE_BACKSPACE, 51},
    {SDL_SCANCODE_ESCAPE, 53},
    {SDL_SCANCODE_RGUI, 54},
    {SDL_SCANCODE_LGUI, 55},
    {SDL_SCANCODE_LSHIFT, 56},
    {SDL_SCANCODE_CAPSLOCK, 57},
    {SDL_SCANCODE_LALT, 58},
    {SDL_SCANCODE_LCTRL, 59},
    {SDL_SCANCODE_RSHIFT, 60},
    {SDL_SCANCODE_RALT, 61},
    {SDL_SCANCODE_RCTRL, 62},
    {SDL_SCANCODE_F17, 64},
    {SDL_SCANCODE_KP_PERIOD, 65},
    {SDL_SCANCODE_KP_MULTIPLY, 67},
    {SDL_SCANCODE_KP_PLUS, 69},
    {SDL_SCANCODE_NUMLOCKCLEAR, 71},
    {SDL_SCANCODE_VOLUMEUP, 72},
    {SDL_SCANCODE_VOLUMEDOWN, 73},
    {SDL_SCANCODE_MUTE, 74},
    {SDL_SCANCODE_KP_DIVIDE, 75},
    {SDL_SCANCODE_KP_ENTER, 76},
    {SDL_SCANCODE_KP_MINUS, 78},
    {SDL_SCANCODE_F18, 79},
    {SDL_SCANCODE_F19, 80},
    {SDL_SCANCODE_KP_EQUALS, 81},
    {SDL_SCANCODE_KP_0, 82},
    {SDL_SCANCODE_KP_1, 83},
    {SDL_SCANCODE_KP_2, 84},
    {SDL_SCANCODE_KP_3, 85},
    {SDL_SCANCODE_KP_4, 86},
    {SDL_SCANCODE_KP_5, 87},
    {SDL_SCANCODE_KP_6, 88},
    {SDL_SCANCODE_KP_7, 89},
    {SDL_SCANCODE_F20, 90},
    {SDL_SCANCODE_KP_8, 91},
    {SDL_SCANCODE_KP_9, 92},
    {SDL_SCANCODE_INTERNATIONAL3, 93},
    {SDL_SCANCODE_INTERNATIONAL1, 94},
    {SDL_SCANCODE_KP_COMMA, 95},
    {SDL_SCANCODE_F5, 96},
    {SDL_SCANCODE_F6, 97},
    {SDL_SCANCODE_F7, 98},
    {SDL_SCANCODE_F3, 99},
    {SDL_SCANCODE_F8, 100},
    {SDL_SCANCODE_F9, 101},
    {SDL_SCANCODE_LANG2, 102},
    {SDL_SCANCODE_F11, 103},
    {SDL_SCANCODE_LANG1, 104},
    {SDL_SCANCODE_F13, 105},
    {SDL_SCANCODE_PRINTSCREEN, 105},
    {SDL_SCANCODE_F16, 106},
    {SDL_SCANCODE_F14, 107},
    {SDL_SCANCODE_SCROLLLOCK, 107},
    {SDL_SCANCODE_F10, 109},
    {SDL_SCANCODE_APPLICATION, 110},
    {SDL_SCANCODE_F12, 111},
    {SDL_SCANCODE_F15, 113},
    {SDL_SCANCODE_PAUSE, 113},
    {SDL_SCANCODE_INSERT, 114},
    {SDL_SCANCODE_HOME, 115},
    {SDL_SCANCODE_PAGEUP, 116},
    {SDL_SCANCODE_DELETE, 117},
    {SDL_SCANCODE_F4, 118},
    {SDL_SCANCODE_END, 119},
    {SDL_SCANCODE_F2, 120},
    {SDL_SCANCODE_PAGEDOWN, 121},
    {SDL_SCANCODE_F1, 122},
    {SDL_SCANCODE_LEFT, 123},
    {SDL_SCANCODE_RIGHT, 124},
    {SDL_SCANCODE_DOWN, 125},
    {SDL_SCANCODE_UP, 126},
};

// Built once, on the first call, and constant afterwards, so a lookup is a plain array index. The
// caller must keep the index within 0 to SDL_NUM_SCANCODES - 1; VirtualKeyCodeFromScancode does
// that check.
const std::array<uint16_t, SDL_NUM_SCANCODES>& ScancodeTable() {
    static const std::array<uint16_t, SDL_NUM_SCANCODES> table = [] {
        std::array<uint16_t, SDL_NUM_SCANCODES> built;
        // Zero is a real key code, that of the A key, so unlisted scancodes must be filled with
        // kNoKeyCode instead of being left at zero.
        built.fill(kNoKeyCode);
        for (const ScancodeKey& key : kScancodeKeys)
            built[key.mScancode] = key.mKeyCode;
        return built;
    }();
    return table;
}

// Keys for which TranslateKeyEvent reports kModifiersChanged in place of a key press or release.
// Num Lock is not among them and comes out as an ordinary key.
bool IsModifierKey(SDL_Scancode scancode) {
    switch (scancode) {
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_LGUI:
    case SDL_SCANCODE_RGUI:
    case SDL_SCANCODE_CAPSLOCK:
        return true;
    default:
        return false;
    }
}

// SDL's KMOD_SHIFT, KMOD_CTRL, KMOD_ALT and KMOD_GUI each cover the left and the right key, so
// either side sets the flag and the two cannot be told apart here. Left Shift with Caps Lock on
// gives 0x20000 | 0x10000 = 0x30000.
uint32_t ModifierFlags(Uint16 mod) {
    uint32_t flags = 0;
    if (mod & KMOD_CAPS)
        flags |= kModifierCapsLock;
    if (mod & KMOD_SHIFT)
        flags |= kModifierShift;
    if (mod & KMOD_CTRL)
        flags |= kModifierControl;
    if (mod & KMOD_ALT)
        flags |= kModifierOption;
    if (mod & KMOD_GUI)
        flags |= kModifierCommand;
    return flags;
}

// The host's text events leave out control characters; the keys that type
// them give them here.
std::u16string ControlCharacters(const SDL_Keysym& key) {
    // These keys give their character whatever modifiers are held, so Control with Tab is still a
    // tab.
    switch (key.scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        return u"\r";
    case SDL_SCANCODE_TAB:
        return u"\t";
    case SDL_SCANCODE_ESCAPE:
        return u"\x1b";
    case SDL_SCANCODE_BACKSPACE:
        return u"\x7f";
    default:
        break;
    }
    if (!(key.mod & KMOD_CTRL))
        return std::u16string();
    // The letter the layout puts on the key, else the one at its position.
    int letter = -1;
    // SDLK_a to SDLK_z are consecutive, as are the letter scancodes, so a subtraction gives 0 to
    // 25. The fallback serves layouts whose keys carry no Latin letter: on a Cyrillic layout the
    // key at the C position still gives 2.
    if (key.sym >= SDLK_a && key.sym <= SDLK_z)
        letter = key.sym - SDLK_a;
    else if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z)
        letter = key.scancode - SDL_SCANCODE_A;
    if (letter < 0)
        return std::u16string();
    // Control with A to Z types the characters 1 to 26: for C, letter is 2 and the result is 3.
    return std::u16string(1, static_cast<char16_t>(letter + 1));
}

// Takes each wchar_t from UTF8ToWString as a whole code point and writes it as one UTF-16 unit, or
// as two above 0xFFFF. Empty text gives an empty string.
std::u16string Utf8ToUtf16(const char* text) {
    std::u16string units;
    for (const wchar_t c : UTF8ToWString(text)) {
        const auto codePoint = static_cast<uint32_t>(c);
        if (codePoint < 0x10000) {
            units.push_back(static_cast<char16_t>(codePoint));
        } else {
            // A surrogate pair carries the 20 bits left after subtracting 0x10000, the high ten
            // first. For U+1F600 the rest is 0xF600: its high bits are 0x3D, giving 0xD83D, and
            // its low bits 0x200, giving 0xDE00.
            units.push_back(static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF)));
        }
    }
    return units;
}

// data1 and data2 mean different things for each SDL window event, so they are copied only for a
// resize, as a size, and for a move, as a position. Other window events keep kNone, though their
// window id is set.
void TranslateWindowEvent(const SDL_WindowEvent& window, Event* event) {
    event->mWindowId = window.windowID;
    switch (window.event) {
    case SDL_WINDOWEVENT_CLOSE:
        event->mKind = EventKind::kWindowCloseRequested;
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        event->mKind = EventKind::kWindowExposed;
        break;
    // SDL sends SIZE_CHANGED for sizes set by the program as well as by the user, while its
    // RESIZED event covers only outside changes; handling both would report one resize twice.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        event->mKind = EventKind::kWindowResized;
        event->mWidth = window.data1;
        event->mHeight = window.data2;
        break;
    case SDL_WINDOWEVENT_MOVED:
        event->mKind = EventKind::kWindowMoved;
        event->mX = window.data1;
        event->mY = window.data2;
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        event->mKind = EventKind::kWindowMinimized;
        break;
    case SDL_WINDOWEVENT_RESTORED:
        event->mKind = EventKind::kWindowRestored;
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        event->mKind = EventKind::kWindowFocusGained;
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        event->mKind = EventKind::kWindowFocusLost;
        break;
    case SDL_WINDOWEVENT_ENTER:
        event->mKind = EventKind::kMouseEntered;
        break;
    default:
        break;
    }
}

// Fills the window, modifiers and key code for every key event before the kind is chosen, so a
// modifier change also tells which key caused it.
void TranslateKeyEvent(const SDL_KeyboardEvent& key, Event* event) {
    event->mWindowId = key.windowID;
    event->mModifiers = ModifierFlags(key.keysym.mod);
    event->mKeyCode = VirtualKeyCodeFromScancode(key.keysym.scancode);
    // Press and release both end here with the same kind; the receiver tells them apart by
    // mModifiers. The return leaves mRepeat false and mCharacters empty.
    if (IsModifierKey(key.keysym.scancode)) {
        event->mKind = EventKind::kModifiersChanged;
        return;
    }
    event->mRepeat = key.repeat != 0;
    if (key.type == SDL_KEYDOWN) {
        event->mKind = EventKind::kKeyDown;
        event->mCharacters = ControlCharacters(key.keysym);
    } else {
        event->mKind = EventKind::kKeyUp;
    }
}

// Buttons other than left, middle and right return before any field is written, so the event stays
// kNone with window id 0.
void TranslateMouseButton(const SDL_MouseButtonEvent& button, Event* event) {
    if (button.button != SDL_BUTTON_LEFT && button.button != SDL_BUTTON_MIDDLE && button.button != SDL_BUTTON_RIGHT)
        return;
    event->mKind = button.type == SDL_MOUSEBUTTONDOWN ? EventKind::kMouseButtonDown : EventKind::kMouseButtonUp;
    event->mWindowId = button.windowID;
    event->mX = button.x;
    event->mY = button.y;
    event->mButton = button.button == SDL_BUTTON_LEFT     ? kMouseButtonLeft
                     : button.button == SDL_BUTTON_MIDDLE ? kMouseButtonMiddle
                                                          : kMouseButtonRight;
    event->mClicks = button.clicks;
}

void TranslateEvent(const SDL_Event& sdlEvent, Event* event) {
    switch (sdlEvent.type) {
    case SDL_QUIT:
        event->mKind = EventKind::kQuitRequested;
        break;
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(sdlEvent.window, event);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        TranslateKeyEvent(sdlEvent.key, event);
        break;
    case SDL_TEXTINPUT:
        event->mKind = EventKind::kText;
        event->mWindowId = sdlEvent.text.windowID;
        event->mCharacters = Utf8ToUtf16(sdlEvent.text.text);
        break;
    case SDL_MOUSEMOTION:
        event->mKind = EventKind::kMouseMoved;
        event->mWindowId = sdlEvent.motion.windowID;
        event->mX = sdlEvent.motion.x;
        event->mY = sdlEvent.motion.y;
        // SDL's masks already have the form 1 << (button - 1), so they pass unchanged: left and
        // right held give 1 | 4 = 5. The masking drops the extra buttons, for which no press is
        // reported either.
        event->mButtonsHeld = sdlEvent.motion.state & (SDL_BUTTON_LMASK | SDL_BUTTON_MMASK | SDL_BUTTON_RMASK);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        TranslateMouseButton(sdlEvent.button, event);
        break;
    case SDL_MOUSEWHEEL:
        event->mKind = EventKind::kMouseWheel;
        event->mWindowId = sdlEvent.wheel.windowID;
        // With a flipped wheel SDL reports the opposite sign, so negating it keeps positive values
        // meaning away from the user: -0.5 flipped becomes 0.5.
        event->mWheelY =
            sdlEvent.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -sdlEvent.wheel.preciseY : sdlEvent.wheel.preciseY;
        break;
    default:
        break;
    }
}

// Removes the oldest event from SDL's queue without pumping, which is what lets PollEvent decide
// when to pump. An SDL error returns -1 and counts as no event.
bool TakeQueuedEvent(SDL_Event* sdlEvent) {
    return SDL_PeepEvents(sdlEvent, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1;
}

} // namespace

bool PollEvent(Event* event) {
    *event = Event();
    // With video down the event is left in its default state and SDL's queue is not touched.
    if (!IsVideoAvailable())
        return false;
    // Asking the display server for news is the dear part of a poll, and the
    // run loop polls several times a frame: what is queued is taken at once,
    // the server is asked at most once a millisecond.
    static Uint64 lastPumpMs = 0;
    SDL_Event sdlEvent;
    if (!TakeQueuedEvent(&sdlEvent)) {
        const Uint64 now = SDL_GetTicks64();
        // The queue is empty and was already refreshed within this millisecond. False here
        // therefore means nothing was queued, not that the display server has nothing new; a later
        // poll will ask it.
        if (now == lastPumpMs)
            return false;
        lastPumpMs = now;
        SDL_PumpEvents();
        // A pump may queue several events. One is taken now, and the following polls take the rest
        // without pumping again.
        if (!TakeQueuedEvent(&sdlEvent))
            return false;
    }
    TranslateEvent(sdlEvent, event);
    return true;
}

// The range check guards the array index, so any int may be passed, negative values included.
uint16_t VirtualKeyCodeFromScancode(int scancode) {
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES)
        return kNoKeyCode;
    return ScancodeTable()[scancode];
}

} // namespace Gliv::Host
