#pragma once

#include "graphics/swraster/SoftwareTriangle.h"

namespace Gliv {

enum class SoftwareTriangleDestination : std::uint8_t {
    Argb8888,
    Xrgb888,
    Rgb565,
    Rgb555,
};

// How a key colours the pixels it covers.
enum class SoftwareTriangleShading : std::uint8_t {
    // Untextured without vertex colours: no pixel is touched.
    Nothing,
    // Gouraud-shaded vertex colours.
    VertexColour,
    // Vertex colours scaled by the constant colour first.
    VertexColourTinted,
    // One texel per pixel.
    PointSampled,
    Bilinear,
};

// What the bits of one table key select. Bits that make no difference to a
// shading read as false, so keys that draw alike describe alike.
struct SoftwareTriangleVariant {
    SoftwareTriangleDestination mDestination = SoftwareTriangleDestination::Argb8888;
    SoftwareTriangleShading mShading = SoftwareTriangleShading::Nothing;
    bool mAdditive = false;
    // The texel is modulated by: the constant colour, the vertex colours; and
    // weighed by its own alpha. Textured shadings only.
    bool mColour = false;
    bool mVertexColours = false;
    bool mAlpha = false;

    constexpr bool operator==(const SoftwareTriangleVariant&) const = default;
};

SoftwareTriangleVariant DescribeSoftwareTriangleKey(SoftwareTriangleKey key);

// The filler InitSoftwareTriangleTable stores for the key; never null.
SoftwareTriangleFiller SelectSoftwareTriangleFiller(SoftwareTriangleKey key);

} // namespace Gliv
