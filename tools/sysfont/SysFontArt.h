#pragma once

// Builds the system font's 1-bit glyph table from its art file, and writes
// the table as the C++ source the font is compiled from.

#include <cstdint>
#include <string>
#include <vector>

namespace Gliv::Tools {

// 256 pixel rows of six 32-bit words, the leftmost pixel in the top bit of
// the first word, as the system font reads them.
constexpr int kSysFontTableWords = 1536;

// Fills table (kSysFontTableWords words) from the art text; false with a
// message naming the line when the art is malformed, a code is left
// undrawn, or ink leaves its cell's rows 1 to 14.
bool BuildSysFontTable(const std::string& art, std::vector<std::uint32_t>* table, std::string* error);

// The source text of graphics/fonts/SysFontGlyphs.cpp for the table.
std::string WriteSysFontSource(const std::vector<std::uint32_t>& table);

} // namespace Gliv::Tools
