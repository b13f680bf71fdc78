#pragma once

#include "graphics/swraster/FixedPoint.h"
#include "graphics/swraster/SoftwareTriangle.h"

#include <algorithm>
#include <cstdint>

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
    const std::uint32_t wx[2] = {0xFFFF - fx, fx + 1};
    const std::uint32_t wy[2] = {0xFFFF - fy, fy + 1};
    const std::uint32_t base = static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(t >> 16) +
                               static_cast<std::uint32_t>(s >> 16);
    const std::uint32_t index[4] = {base, base + 1, base + static_cast<std::uint32_t>(width),
                                    base + static_cast<std::uint32_t>(width) + 1};
    std::uint32_t coverage = 0;
    std::uint32_t red = 0;
    std::uint32_t green = 0;
    std::uint32_t blue = 0;
    for (int tap = 0; tap < 4; ++tap) {
        if (index[tap] >= pixelCount)
            continue;
        const std::uint32_t texel = pixels[index[tap]];
        const std::uint32_t share = (wx[tap & 1] * wy[tap >> 1]) >> 16;
        const std::uint32_t weight = (share * (texel >> 24)) >> 16;
        coverage += weight;
        red += (texel & 0xFF0000) * weight;
        green += (texel & 0xFF00) * weight;
        blue += (texel & 0xFF) * weight;
    }
    return coverage << 24 | ((red >> 8) & 0xFF0000) | ((green >> 8) & 0xFF00) | ((blue >> 8) & 0xFF);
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

private:
    const std::uint32_t* mPixels;
    std::int32_t mWidth;
    std::uint32_t mPixelCount;
    std::uint32_t mColour[4] = {};
};

} // namespace Gliv
