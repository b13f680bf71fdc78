#pragma once

// The game's layered image fonts, rendered from the DejaVu faces with
// FreeType: for each font a glyph atlas per layer (white, so the game can tint
// every layer) and the descriptor script that maps the characters into it.

#include <string>
#include <vector>

namespace Gliv::Tools {

enum class LayerEffect {
    Fill,    // the glyphs themselves, lighter at the top for the large faces
    Outline, // the glyphs grown by a radius
    Glow,    // grown, then blurred
};

struct FontLayerStyle {
    const char* name;   // as the game names it (upper case)
    LayerEffect effect;
    double grow;        // design pixels the shape grows by
    double blur;        // design pixels of blur (glows)
    double offsetX, offsetY; // design pixels the layer is moved by
    double strength;    // alpha gain of a glow
    int colorMult[4];   // the layer's own colour (r, g, b, a)
};

struct FontStyle {
    const char* name;     // file base name under fonts/<height>/
    const char* faceFile; // a DejaVu file
    double size;          // design pixels (1200-line art)
    bool shadedFill;      // the fill layer runs from white to a light grey
    std::vector<FontLayerStyle> layers; // bottom first
    // When above 0, '~' is an inkless glyph this many design pixels wide: the
    // game spaces the digits of scores with it.
    double tildeSpacer = 0;
    // The smallest face, in pixels, the font is made with at any height: a
    // small font scaled down to the lowest art would be too small to read.
    int minPixels = 6;
};

// The fonts of the game. The build lists their files in data/art.cmake as
// the outputs of the generator: the two change together.
const std::vector<FontStyle>& GameFonts();

// The characters every font holds: printable ASCII, Latin-1 letters and
// signs, and typographic quotes, dashes and the ellipsis.
const std::vector<char32_t>& FontCharacters();

// The pixel size of the font's face at an art height.
int FontPixelSize(const FontStyle& font, int height);

// Writes one font for an art height into folder (descriptor "<name>.txt" and
// one "<name>_<layer>.png" per layer, layer in lower case); false with a
// message on failure.
bool WriteFont(const FontStyle& font, int height, const std::string& folder, std::string* error);

// Every font for the art height under root/fonts/<height>/.
bool WriteGameFonts(const std::string& root, int height, std::string* error);

} // namespace Gliv::Tools
