#pragma once

#include <cstdint>

namespace Gliv {

// The built-in system font's glyphs: 256 pixel rows of six words (192
// pixels, the leftmost in the top bit of the first word); code c's 12 x 16
// cell starts at x = 12 * (c % 16), y = 16 * (c / 16). A set bit is ink.
constexpr int kSysFontGlyphWords = 1536;
extern const std::uint32_t kSysFontGlyphRows[kSysFontGlyphWords];

} // namespace Gliv
