#pragma once

// Rows of source pixels blended over rows of destination pixels by the blit
// rules of BlendRules.h, in vector loops chosen for the processor at run time.
// Every row function draws exactly what its scalar rule draws, pixel for
// pixel; the scalar rule can be forced for comparison.

#include "graphics/simd/BlendRules.h"

#include <cstddef>
#include <cstdint>

namespace Gliv::SimdBlend {

// dest[i] = BlendBlitTinted(dest[i], src[i], tint) for i < count. Runs of
// transparent source and of opaque destination take shorter roads.
void BlendRow(std::uint32_t* dest, const std::uint32_t* src, std::size_t count,
              const SoftwarePixels::BlitTint& tint);

// As BlendRow, for a destination the caller knows to be opaque: each
// destination alpha is taken as 255 whatever it holds.
void BlendRowOverOpaque(std::uint32_t* dest, const std::uint32_t* src, std::size_t count,
                        const SoftwarePixels::BlitTint& tint);

// The plain blit over a destination the caller knows to be opaque: an opaque
// source pixel replaces the destination's, a translucent one blends as in
// BlendRowOverOpaque, a transparent one leaves it.
void BlitRowOverOpaque(std::uint32_t* dest, const std::uint32_t* src, std::size_t count);

// A rectangle of source pixels drawn over one of destination pixels of the
// same size, each row `stride` pixels after the one above. mRuns, laid out as
// the source, holds for each source pixel how many pixels from it on (at most
// 255) share its alpha class, transparent, opaque or translucent: runs of
// transparent source are passed over whole. Without it (null) they are passed
// over a vector at a time. The two rectangles must not overlap in memory.
struct PixelRect {
    std::uint32_t* mDest;
    std::size_t mDestStride;
    const std::uint32_t* mSrc;
    std::size_t mSrcStride;
    const std::uint8_t* mRuns;
    std::size_t mWidth;
    std::size_t mHeight;
};

// BlendRow on each row of the rectangle, in one call for the whole of it.
void BlendRect(const PixelRect& rect, const SoftwarePixels::BlitTint& tint);

// BlitRowOverOpaque on each row of the rectangle.
void BlitRectOverOpaque(const PixelRect& rect);

// dest[i] = AddPixel(dest[i], src[i], weights) for i < count.
void AddRow(std::uint32_t* dest, const std::uint32_t* src, std::size_t count,
            const SoftwarePixels::AddWeights& weights);

// A span of the software rasteriser sampling a texture at one texel per
// pixel: texel (u >> 16, v >> 16) of a texture mWidth texels wide, u and v
// moving by mStepU and mStepV from one pixel to the next, every step
// wrapping at 32 bits as the index of a texel does. An index at or past
// mCount samples no texel.
struct TexelSpan {
    const std::uint32_t* mTexels;
    std::uint32_t mWidth;
    std::uint32_t mCount;
    std::int32_t mU;
    std::int32_t mV;
    std::int32_t mStepU;
    std::int32_t mStepV;
};

// How a 0x8888 pixel takes a source already weighed by its alpha a (9 to
// 239): the rasteriser's own rule, which the vector loops follow and call on
// the pixels they do not work out themselves.
using PremultipliedBlend = void (*)(std::uint32_t* pixel, std::uint32_t source, std::uint32_t a);

// The span of count pixels from dest written opaque with the colour of its
// texels, 0xFF000000 where it samples none. False, drawing nothing, when the
// vector loops are off: the caller then draws the span pixel by pixel.
bool CopyTexelRow(std::uint32_t* dest, std::size_t count, const TexelSpan& span);

// The span drawn with its texels weighed by their own alpha: a texel of
// alpha up to 8 or none leaves the pixel, one above 239 is written opaque,
// the others go through blend with their channels times their alpha / 256.
// False, drawing nothing, when the vector loops are off.
bool BlendTexelRow(std::uint32_t* dest, std::size_t count, const TexelSpan& span, PremultipliedBlend blend);

// The pixel layouts a texel span can be drawn into, as the rasteriser lays
// them out: 0xAARRGGBB; 0x00RRGGBB whose top byte every blend sets to 0xFF
// and every addition keeps; 16-bit red, green and blue from the top down,
// with a green field of six or five bits, whose unused top bit every write
// clears.
enum class TexelTarget : std::uint8_t { Argb8888, Xrgb888, Rgb565, Rgb555 };

// What scales the channels of each texel, each factor f giving
// (channel * f) >> 8 cut to 8 bits: nothing, the constant mColour, the
// integer part of the interpolated vertex-colour words, or those words
// times mColour >> 24 (all products wrapping at 32 bits).
enum class TexelModulation : std::uint8_t { None, Colour, VertexColours, TintedVertexColours };

// How a texel span is coloured and put down. The alpha factor f0 weighs the
// texel as (f0 * alpha) >> 8, alpha being the texel's own when mByAlpha, 255
// otherwise; without modulation the weight is that alpha. With mByAlpha a
// pixel whose texel is missing or of alpha up to 8 is left; without it a
// missing texel reads as 0.
//
// Blended, a weight above 239 writes the scaled texel opaque; any other
// weighs it (each channel times the weight >> 8) over the pixel as the
// target's blend does: into 0x8888 through blend, leaving the pixel at
// weight 0; into 0x888 keeping (255 - w) / 256 of each channel; into 16 bits
// keeping ((255 - w) >> 3) / 32 of each field. Added, each scaled channel
// times the weight (>> 8, cut to its width in the target) is added with
// saturation; 0x8888 does not add.
struct TexelShading {
    TexelTarget mTarget = TexelTarget::Argb8888;
    TexelModulation mModulation = TexelModulation::None;
    bool mByAlpha = false;
    bool mAdditive = false;
    // Alpha, red, green, blue.
    std::uint32_t mColour[4] = {};
    // The 16.16 vertex-colour words (alpha, red, green, blue) at the first
    // pixel and their steps from one pixel to the next, wrapping at 32 bits.
    std::int32_t mWords[4] = {};
    std::int32_t mSteps[4] = {};
};

// The span of count pixels from dest (32- or 16-bit, as the target says)
// drawn with its texels shaded. blend is used only into 0x8888. False,
// drawing nothing, when the vector loops are off, or when asked to add into
// 0x8888 or to blend into it without blend.
bool ShadeTexelRow(void* dest, std::size_t count, const TexelSpan& span, const TexelShading& shading,
                   PremultipliedBlend blend);

// The span of the bilinear rasteriser drawn with unmodulated samples: each
// pixel takes the 2 x 2 texels around (u, v), texel centres on whole
// coordinates, each weighed by its bilinear share (the 15 top bits of each
// fraction f, as 0xFFFF - f and f + 1, the products >> 16) and its own alpha
// (>> 16 again); a tap whose index is at or past mCount adds nothing. The
// weights' sum is the sample's weight, the weighed channels its
// premultiplied colour (>> 8). With mByAlpha a sample of weight up to 8
// leaves the pixel; a sample is then blended as a premultiplied source of
// that weight, written opaque above 239 (without mByAlpha it always is), or
// added whole. False, drawing nothing, when the vector loops are off, on
// modulation, or when asked to add into 0x8888 or to blend into it without
// blend.
bool ShadeBilinearRow(void* dest, std::size_t count, const TexelSpan& span, const TexelShading& shading,
                      PremultipliedBlend blend);

// Whether the row functions may use vector instructions. On by default when
// the build has them; tests switch it off to draw through the scalar rules.
void SetVectorPathsEnabled(bool enabled);
bool VectorPathsEnabled();

// The instruction set the vector loops run on, for benchmark reports.
const char* VectorTargetName();

// The instruction sets this build has vector loops for that this processor
// runs, best first, so that tests can compare each with the scalar rules.
// PinVectorTarget(i) makes the row functions use the i-th of them until
// UnpinVectorTarget; without vector loops there are none.
std::size_t VectorTargetCount();
void PinVectorTarget(std::size_t index);
void UnpinVectorTarget();

} // namespace Gliv::SimdBlend
