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

// dest[i] = AddPixel(dest[i], src[i], weights) for i < count.
void AddRow(std::uint32_t* dest, const std::uint32_t* src, std::size_t count,
            const SoftwarePixels::AddWeights& weights);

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
