#pragma once

// The framework key code of each virtual key code of the platform's
// keyboard. One table serves key presses and releases.

#include <cstdint>

namespace Gliv {

// -1 for a virtual key code the table leaves out: such a key sends nothing.
int TranslateKeyCode(uint16_t virtualKeyCode);

} // namespace Gliv
