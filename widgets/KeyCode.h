#pragma once

namespace Gliv {

// The framework's key codes: letters and digits as their upper-case ASCII
// codes, control and navigation keys by their own numbers. Codes 0 to 254 can
// be recorded as held.
enum KeyCode : int {
    KeyCode_Backspace = 8,
    KeyCode_Tab = 9,
    KeyCode_Return = 13,
    KeyCode_Shift = 16,
    KeyCode_Control = 17,
    KeyCode_Option = 18,
    KeyCode_Escape = 27,
    KeyCode_Space = 32,
};

} // namespace Gliv
