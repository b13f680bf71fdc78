#pragma once

#include "graphics/simd/SimdBlend.h"
#include "graphics/swraster/FixedPoint.h"
#include "graphics/swraster/SoftwareTriangle.h"

#include <cstddef>
#include <cstdint>

// Pixel rule of the additive, point-sampled fillers into destinations without
// alpha (0x888, 0x565, 0x555; the 0x8888 ones draw as the normal rules). Driven
// by FillSoftwareTriangle (TriangleWalker.h).
namespace Gliv {

// Each texel, modulated and weighed as the key says, is added to the pixel
// with saturation per channel. With both the constant colour and the vertex
// colours, the colour scales the vertices once, before the walk, and never
// again per pixel.
template <class Destination, bool kColour, bool kVertexColours, bool kAlpha>
class AdditivePointSampledRule {
public:
    using Pixel = typename Destination::Pixel;
    static constexpr int kFirstQuantity = kVertexColours ? 0 : 4;
    static constexpr int kQuantityCount = kVertexColours ? 6 : 2;
    static constexpr bool kTintsVertexColours = kColour && kVertexColours;

    AdditivePointSampledRule(const SoftwareTriangleTexture* texture, const SoftwareTriangleColor* colour)
        : mPixels(texture->mPixels), mWidth(static_cast<std::uint32_t>(texture->mWidth)),
          mPixelCount(static_cast<std::uint32_t>(texture->mPixelCount))
    {
        if constexpr (kColour && !kVertexColours) {
            mColour[0] = static_cast<std::uint32_t>(colour->mAlpha);
            mColour[1] = static_cast<std::uint32_t>(colour->mRed);
            mColour[2] = static_cast<std::uint32_t>(colour->mGreen);
            mColour[3] = static_cast<std::uint32_t>(colour->mBlue);
        }
    }

    void Apply(Pixel* pixel, const std::int32_t* q) const
    {
        constexpr int u = kQuantityCount - 2;
        const std::uint32_t index = mWidth * FixedPoint::IntegerPart(q[u + 1]) + FixedPoint::IntegerPart(q[u]);
        std::uint32_t texel = 0;
        if (index < mPixelCount)
            texel = mPixels[index];
        else if constexpr (kAlpha)
            return;
        const std::uint32_t texelAlpha = kAlpha ? texel >> 24 : 255;
        if (kAlpha && texelAlpha <= 8)
            return;

        std::uint32_t red = (texel >> 16) & 0xFF;
        std::uint32_t green = (texel >> 8) & 0xFF;
        std::uint32_t blue = texel & 0xFF;
        std::uint32_t weight = texelAlpha;
        if constexpr (kColour || kVertexColours) {
            std::uint32_t factor[4];
            for (int c = 0; c < 4; ++c)
                factor[c] = kVertexColours ? FixedPoint::IntegerPart(q[c]) : mColour[c];
            red = ((red * factor[1]) >> 8) & 0xFF;
            green = ((green * factor[2]) >> 8) & 0xFF;
            blue = ((blue * factor[3]) >> 8) & 0xFF;
            weight = (factor[0] * texelAlpha) >> 8;
        }
        Destination::AddWeighted(pixel, red, green, blue, weight);
    }

    // Whole spans go through the vector rows, which draw them as Apply does.
    bool ApplyRow(Pixel* pixel, const std::int32_t* q, const std::int32_t* step, std::size_t count) const
    {
        constexpr int u = kQuantityCount - 2;
        const SimdBlend::TexelSpan span{mPixels, mWidth, mPixelCount, q[u], q[u + 1], step[u], step[u + 1]};
        SimdBlend::TexelShading shading;
        shading.mTarget = Destination::kTexelTarget;
        // With both colours the walker has already scaled the vertex colours.
        shading.mModulation = kVertexColours ? SimdBlend::TexelModulation::VertexColours
                              : kColour      ? SimdBlend::TexelModulation::Colour
                                             : SimdBlend::TexelModulation::None;
        shading.mByAlpha = kAlpha;
        shading.mAdditive = true;
        for (int c = 0; c < 4; ++c) {
            shading.mColour[c] = mColour[c];
            if constexpr (kVertexColours) {
                shading.mWords[c] = q[c];
                shading.mSteps[c] = step[c];
            }
        }
        return SimdBlend::ShadeTexelRow(pixel, count, span, shading, nullptr);
    }

private:
    const std::uint32_t* mPixels;
    std::uint32_t mWidth;
    std::uint32_t mPixelCount;
    std::uint32_t mColour[4] = {};
};

} // namespace Gliv
