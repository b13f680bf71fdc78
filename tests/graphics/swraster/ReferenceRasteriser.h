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

// A slow, literal rendering of one triangle under a normal-blending 0x8888 key:
// the scan conversion evaluated row by row and pixel by pixel from closed
// formulas, and the pixel rules as tables of cases. pixels holds width x
// height words, row after row.
ReferenceOutcome ReferenceFill(SoftwareTriangleKey key, const SoftwareTriangleVertex* triangle,
                               const SoftwareTriangleTexture& texture, const SoftwareTriangleColor& colour,
                               std::vector<std::uint32_t>& pixels, int width, int height);

// The rule alone, for one pixel: q holds alpha, red, green, blue, u and v.
std::uint32_t ReferencePixel(SoftwareTriangleKey key, std::uint32_t destination, const std::int32_t* q,
                             const SoftwareTriangleTexture& texture, const SoftwareTriangleColor& colour);

} // namespace Gliv::Testing
