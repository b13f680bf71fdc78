#pragma once

// Textures the game's models name, painted in code: the board's cells and
// frame, the glow of the tube's end, and the temples' stone and floors. They
// live in images/NonResize/tex/, where the game's mesh listener looks for a
// texture the current art height does not have.

#include <cstdint>
#include <string>
#include <vector>

namespace Gliv::Media {

struct Texture {
    std::string mFileName;
    int mWidth = 0;
    int mHeight = 0;
    // ARGB, row by row.
    std::vector<std::uint32_t> mPixels;
};

std::vector<Texture> AllTextures();

// Written as PNG; false when the file cannot be written.
bool WriteTexturePng(const Texture& texture, const std::string& path);

} // namespace Gliv::Media
