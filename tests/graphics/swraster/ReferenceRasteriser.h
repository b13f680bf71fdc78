#pragma once

#include "graphics/swraster/SoftwareTriangle.h"

#include <cstdint>
#include <vector>

namespace Gliv::Testing {

struct ReferenceOutcome {
    // False when an edge is too flat for its 16.16 slope: nothing is drawn then,
    // as the literal walk is meaningless there.
    bool mSlopesFit = true;
    // Pixels the walk produced outside the canvas (left unwritten).
    int mOutsideWrites = 0;
};

// A slow, literal rendering of one triangle under any key: the scan
// conversion evaluated row by row and pixel by pixel from closed formulas, and
// the pixel rules of each format written out one by one. pixels holds width x
// height pixels, row after row, 16-bit ones in the low half of each word.
ReferenceOutcome ReferenceFill(SoftwareTriangleKey key, const SoftwareTriangleVertex* triangle,
                               const SoftwareTriangleTexture& texture, const SoftwareTriangleColor& colour,
                               std::vector<std::uint32_t>& pixels, int width, int height);

// Whether the key scales the vertex colours by the constant colour before the walk.
bool ReferenceTintsVerticesFirst(SoftwareTriangleKey key);

// The rule alone, for one pixel: q holds alpha, red, green, blue, u and v.
std::uint32_t ReferencePixel(SoftwareTriangleKey key, std::uint32_t destination, const std::int32_t* q,
                             const SoftwareTriangleTexture& texture, const SoftwareTriangleColor& colour);

} // namespace Gliv::Testing
