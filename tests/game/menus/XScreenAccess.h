#pragma once

// What the X server of the DISPLAY shows and a click through it, as a player
// sees and clicks. Kept apart so that the X headers' macros meet no other code.

#include <cstdint>
#include <vector>

namespace Gliv::Testing {

struct ScreenShot {
    int mWidth = 0;
    int mHeight = 0;
    // 0xRRGGBB, rows from the top.
    std::vector<std::uint32_t> mPixels;
};

// False when the display cannot be opened or read.
bool ReadScreen(ScreenShot* shot);
// Moves the pointer to (x, y) of the screen and clicks the left button there.
bool ClickOnScreen(int x, int y);

} // namespace Gliv::Testing
