#pragma once

#include <cstdint>

namespace Gliv {

// Gives every distinct 32-bit pixel value (alpha included) the next palette
// entry in order of first appearance, row-major, and writes one index byte
// per pixel. False on a 257th distinct value; the outputs then hold what was
// written so far.
bool BuildPalette(const std::uint32_t* bits, int width, int height, std::uint8_t* indices, std::uint32_t* palette);

} // namespace Gliv
