#pragma once

#include "graphics/simd/SimdBlend.h"
#include "graphics/swraster/DestinationFormats.h"
#include "graphics/swraster/FixedPoint.h"
#include "graphics/swraster/SoftwareTriangle.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

// Pixel rules of the bilinearly filtered fillers, normal and additive, over a
// destination policy (DestinationFormats.h). Driven by FillSoftwareTriangle
// (TriangleWalker.h).
namespace Gliv {

// The 2 x 2 texels around (s, t), each tap weighed by its bilinear share and
// its own alpha: 0xKKRRGGBB with the summed weight K (0 to 254) on top and the
// channels premultiplied. Texel centres lie on whole coordinates; positions
// below zero floor like the others. Only the index against the pixel count
// bounds a tap: a tap past a row's end reads the next row.
inline std::uint32_t SampleBilinear(const std::uint32_t* pixels, std::int32_t width, std::uint32_t pixelCount,
                                    std::int32_t s, std::int32_t t)
{
    const std::uint32_t fx = static_cast<std::uint32_t>(s) & 0xFFFE;
    const std::uint32_t fy = static_cast<std::uint32_t>(t) & 0xFFFE;
    const std::uint32_t wx0 = 0xFFFF - fx;
    const std::uint32_t wx1 = fx + 1;
    const std::uint32_t wy0 = 0xFFFF - fy;
    const std::uint32_t wy1 = fy + 1;
    const std::uint32_t w = static_cast<std::uint32_t>(width);
    const std::uint32_t base = w * static_cast<std::uint32_t>(t >> 16) + static_cast<std::uint32_t>(s >> 16);
    // Red and blue share one product: a weight is at most 254, so blue's sum
    // stays below bit 16 and red's below bit 32.
    std::uint32_t coverage = 0;
    std::uint32_t redBlue = 0;
    std::uint32_t green = 0;
    auto tap = [&](std::uint32_t texel, std::uint32_t share) {
        const std::uint32_t weight = (share * (texel >> 24)) >> 16;
        coverage += weight;
        redBlue += (texel & 0xFF00FF) * weight;
        green += (texel & 0xFF00) * weight;
    };
    if (base < pixelCount && pixelCount - base > w + 1) {
        const std::uint32_t* row = pixels + base;
        tap(row[0], (wx0 * wy0) >> 16);
        tap(row[1], (wx1 * wy0) >> 16);
        tap(row[w], (wx0 * wy1) >> 16);
        tap(row[w + 1], (wx1 * wy1) >> 16);
    } else {
        const std::uint32_t index[4] = {base, base + 1, base + w, base + w + 1};
        const std::uint32_t share[4] = {(wx0 * wy0) >> 16, (wx1 * wy0) >> 16, (wx0 * wy1) >> 16, (wx1 * wy1) >> 16};
        for (int i = 0; i < 4; ++i)
            if (index[i] < pixelCount)
                tap(pixels[index[i]], share[i]);
    }
    return coverage << 24 | ((redBlue >> 8) & 0xFF00FF) | ((green >> 8) & 0xFF00);
}

// Scales the premultiplied sample's channels by the colour factors, then all
// three by the alpha factor, each stage kept to 8 bits.
inline std::uint32_t TintSample(std::uint32_t sample, const std::uint32_t* factor)
{
    std::uint32_t result = 0;
    for (int c = 0; c < 3; ++c) {
        const int shift = 16 - 8 * c;
        const std::uint32_t scaled = ((((sample >> shift) & 0xFF) * factor[c + 1]) >> 8) & 0xFF;
        result |= (((scaled * factor[0]) >> 8) & 0xFF) << shift;
    }
    return result;
}

// A filtered texel, tinted by the constant colour and/or the vertex colours,
// then written, blended or added.
//
// Normal blending (kAdditive false, every format, and the additive keys of
// 0x8888, which draw alike): with both tints each factor is the one product of
// vertex and colour channel, and factors are held to 255 so that a source
// channel never exceeds its alpha and no blend carries between channels.
//
// Additive blending into 0x888, 0x565 and 0x555: the colour scales the
// vertices before the walk and again in every factor; factors are not held,
// every sum saturates in its own field.
template <class Destination, bool kAdditive, bool kColour, bool kVertexColours, bool kAlpha>
class BilinearRule {
public:
    using Pixel = typename Destination::Pixel;
    static constexpr int kFirstQuantity = kVertexColours ? 0 : 4;
    static constexpr int kQuantityCount = kVertexColours ? 6 : 2;
    static constexpr bool kTintsVertexColours = kAdditive && kColour && kVertexColours;

    BilinearRule(const SoftwareTriangleTexture* texture, const SoftwareTriangleColor* colour)
        : mPixels(texture->mPixels), mWidth(texture->mWidth),
          mPixelCount(static_cast<std::uint32_t>(texture->mPixelCount))
    {
        if constexpr (kColour) {
            mColour[0] = static_cast<std::uint32_t>(colour->mAlpha);
            mColour[1] = static_cast<std::uint32_t>(colour->mRed);
            mColour[2] = static_cast<std::uint32_t>(colour->mGreen);
            mColour[3] = static_cast<std::uint32_t>(colour->mBlue);
        }
    }

    void Apply(Pixel* pixel, const std::int32_t* q) const
    {
        constexpr int u = kQuantityCount - 2;
        const std::uint32_t sample = SampleBilinear(mPixels, mWidth, mPixelCount, FixedPoint::Sub(q[u], 0x8000),
                                                    FixedPoint::Sub(q[u + 1], 0x8000));
        const std::uint32_t coverage = sample >> 24;
        if (kAlpha && coverage <= 8)
            return;

        std::uint32_t source = sample & 0xFFFFFF;
        std::uint32_t alphaFactor = 0;
        if constexpr (kColour || kVertexColours) {
            std::uint32_t factor[4];
            for (int c = 0; c < 4; ++c) {
                if constexpr (kColour && kVertexColours)
                    factor[c] = (static_cast<std::uint32_t>(q[c]) * mColour[c]) >> 24;
                else if constexpr (kVertexColours)
                    factor[c] = FixedPoint::IntegerPart(q[c]);
                else
                    factor[c] = mColour[c];
                if constexpr (!kAdditive)
                    factor[c] = std::min<std::uint32_t>(factor[c], 255);
            }
            source = TintSample(sample, factor);
            alphaFactor = factor[0];
        }

        if constexpr (kAdditive) {
            Destination::AddWeighted(pixel, source >> 16, (source >> 8) & 0xFF, source & 0xFF, 256);
        } else if constexpr (!kColour && !kVertexColours && !kAlpha) {
            *pixel = Destination::Pack(source);
        } else {
            std::uint32_t a;
            if constexpr (!kColour && !kVertexColours)
                a = coverage;
            else if constexpr (kAlpha)
                a = (coverage * alphaFactor) >> 8;
            else
                a = (alphaFactor * 255) >> 8;
            if (!Destination::kBlendsAtZeroWeight && a == 0)
                return;
            if (a > 239)
                *pixel = Destination::Pack(source);
            else
                Destination::BlendPremultiplied(pixel, source, a);
        }
    }

    // Untinted spans go through the vector rows, which draw them as Apply
    // does; tinted ones are left to Apply.
    bool ApplyRow(Pixel* pixel, const std::int32_t* q, const std::int32_t* step, std::size_t count) const
    {
        if constexpr (kColour || kVertexColours) {
            return false;
        } else {
            constexpr int u = kQuantityCount - 2;
            const SimdBlend::TexelSpan span{mPixels,
                                            static_cast<std::uint32_t>(mWidth),
                                            mPixelCount,
                                            FixedPoint::Sub(q[u], 0x8000),
                                            FixedPoint::Sub(q[u + 1], 0x8000),
                                            step[u],
                                            step[u + 1]};
            SimdBlend::TexelShading shading;
            shading.mTarget = Destination::kTexelTarget;
            shading.mByAlpha = kAlpha;
            shading.mAdditive = kAdditive;
            SimdBlend::PremultipliedBlend blend = nullptr;
            if constexpr (std::is_same_v<Destination, Argb8888Destination>)
                blend = &Destination::BlendPremultiplied;
            return SimdBlend::ShadeBilinearRow(pixel, count, span, shading, blend);
        }
    }

private:
    const std::uint32_t* mPixels;
    std::int32_t mWidth;
    std::uint32_t mPixelCount;
    std::uint32_t mColour[4] = {};
};

} // namespace Gliv
