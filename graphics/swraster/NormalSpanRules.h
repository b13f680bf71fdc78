/*
 * Turns interpolated 16.16 words into destination pixels for draws that blend normally and do not
 * filter the texture. A rule is built from the texture and colour records, and its constants state
 * which run of vertex words it wants, in the order alpha, red, green, blue, u, v. Apply shades one
 * pixel from those words, while ApplyRow passes a whole span to the vector code. The template
 * flags settle the shading at compile time, and the destination policy supplies packing and
 * blending.
 */
#pragma once

#include "graphics/simd/SimdBlend.h"
#include "graphics/swraster/DestinationFormats.h"
#include "graphics/swraster/FixedPoint.h"
#include "graphics/swraster/SoftwareTriangle.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

// Pixel rules of the normal-blending, unfiltered span fillers, over a
// destination policy (DestinationFormats.h). Each is driven by
// FillSoftwareTriangle (TriangleWalker.h).
namespace Gliv {

// Each 8-bit channel of rgb times weight / 256, floored.
inline std::uint32_t Premultiply(std::uint32_t rgb, std::uint32_t weight)
{
    // Red and blue share one multiplication because the empty byte between them takes the carry;
    // weights up to 256 stay within 32 bits. A channel of 255 at weight 128 gives 127, and the top
    // byte of rgb is dropped.
    return ((((rgb & 0xFF00FF) * weight) >> 8) & 0xFF00FF) | ((((rgb & 0xFF00) * weight) >> 8) & 0xFF00);
}

// Gouraud shading: the interpolated alpha decides between writing opaque,
// blending and leaving the pixel.
template <class Destination, bool kTinted>
class VertexColourRule {
public:
    using Pixel = typename Destination::Pixel;
    static constexpr int kFirstQuantity = 0;
    static constexpr int kQuantityCount = 4;
    // The constructor and Apply both ignore the constant colour, so kTinted acts solely through
    // this constant.
    static constexpr bool kTintsVertexColours = kTinted;

    VertexColourRule(const SoftwareTriangleTexture*, const SoftwareTriangleColor*) {}

    void Apply(Pixel* pixel, const std::int32_t* q) const
    {
        const std::uint32_t alpha = static_cast<std::uint32_t>(q[0]);
        const std::uint32_t red = static_cast<std::uint32_t>(q[1]);
        const std::uint32_t green = static_cast<std::uint32_t>(q[2]);
        const std::uint32_t blue = static_cast<std::uint32_t>(q[3]);
        // The limits are 240 and 8 in 16.16. At 8 or below the pixel is left alone, and at 128 it
        // is blended with weight 128.
        if (alpha > 0xF00000)
            *pixel = Destination::Pack((red & 0xFF0000) | ((green >> 8) & 0xFF00) | ((blue >> 16) & 0xFF));
        else if (alpha > 0x80000)
            Destination::BlendVertexColour(pixel, alpha >> 16, red, green, blue);
    }
};

// One texel per pixel, modulated by the constant colour and/or the vertex
// colours, and weighed by its own alpha when kAlpha.
template <class Destination, bool kColour, bool kVertexColours, bool kAlpha>
class PointSampledRule {
public:
    using Pixel = typename Destination::Pixel;
    // Without vertex colours the four colour words are skipped and q holds just u and v.
    static constexpr int kFirstQuantity = kVertexColours ? 0 : 4;
    static constexpr int kQuantityCount = kVertexColours ? 6 : 2;
    static constexpr bool kTintsVertexColours = kColour && kVertexColours;

    // Keeps a pointer to the texels, not a copy, so they must outlive the rule. The colour record
    // is read just when kColour is set.
    PointSampledRule(const SoftwareTriangleTexture* texture, const SoftwareTriangleColor* colour)
        : mPixels(texture->mPixels), mWidth(static_cast<std::uint32_t>(texture->mWidth)),
          mPixelCount(static_cast<std::uint32_t>(texture->mPixelCount))
    {
        if constexpr (kColour) {
            mColour[0] = static_cast<std::uint32_t>(colour->mAlpha);
            mColour[1] = static_cast<std::uint32_t>(colour->mRed);
            mColour[2] = static_cast<std::uint32_t>(colour->mGreen);
            mColour[3] = static_cast<std::uint32_t>(colour->mBlue);
            // The scaling matches the one Apply uses for vertex alpha: 255 gives 254 and 128 gives
            // 127.
            mColourWeight = (mColour[0] * 255) >> 8;
        }
    }

    void Apply(Pixel* pixel, const std::int32_t* q) const
    {
        // u and v are the last two words in both layouts.
        constexpr int u = kQuantityCount - 2;
        // At width 64, v 2.5 and u 10.75 give 2 * 64 + 10 = 138. The single test below keeps the
        // read inside the image, though a u beyond the row's end lands in a later row.
        const std::uint32_t index = mWidth * FixedPoint::IntegerPart(q[u + 1]) + FixedPoint::IntegerPart(q[u]);
        std::uint32_t texel = 0;
        // Outside the image an alpha draw leaves the pixel, while the others carry on with a black
        // texel.
        if (index < mPixelCount)
            texel = mPixels[index];
        else if constexpr (kAlpha)
            return;

        if constexpr (!kColour && !kVertexColours && !kAlpha) {
            *pixel = Destination::Pack(texel & 0xFFFFFF);
        } else {
            const std::uint32_t texelAlpha = texel >> 24;
            if constexpr (kAlpha) {
                if (texelAlpha <= 8)
                    return;
            }
            std::uint32_t factor[4] = {};
            if constexpr (kColour && kVertexColours) {
                // The word has 16 fraction bits and the product 8 more, hence the shift by 24:
                // 128.0 times 255 gives 127.
                for (int c = 0; c < 4; ++c)
                    factor[c] = (static_cast<std::uint32_t>(q[c]) * mColour[c]) >> 24;
            } else if constexpr (kVertexColours) {
                for (int c = 0; c < 4; ++c)
                    factor[c] = FixedPoint::IntegerPart(q[c]);
            } else if constexpr (kColour) {
                for (int c = 0; c < 4; ++c)
                    factor[c] = mColour[c];
            }

            std::uint32_t weight;
            if constexpr (!kAlpha)
                weight = kVertexColours ? (factor[0] * 255) >> 8 : mColourWeight;
            else if constexpr (kColour || kVertexColours)
                weight = (texelAlpha * factor[0]) >> 8;
            else
                weight = texelAlpha;
            // The policy decides whether a blend of weight 0 must still run for this destination.
            if (!Destination::kBlendsAtZeroWeight && weight == 0)
                return;

            std::uint32_t source = texel;
            if constexpr (kColour || kVertexColours)
                source = (((texel & 0xFF0000) * factor[1]) >> 8 & 0xFF0000) |
                         (((texel & 0xFF00) * factor[2]) >> 8 & 0xFF00) | (((texel & 0xFF) * factor[3]) >> 8 & 0xFF);
            // Nearly opaque pixels are written without reading the destination. A constant alpha
            // of 241 gives weight 240 and is written; 240 gives 239 and is blended.
            if (weight > 239)
                *pixel = Destination::Pack(source & 0xFFFFFF);
            else
                Destination::BlendPremultiplied(pixel, Premultiply(source, weight), weight);
        }
    }

    // Whole spans go through the vector rows, which draw them as Apply does.
    bool ApplyRow(Pixel* pixel, const std::int32_t* q, const std::int32_t* step, std::size_t count) const
    {
        constexpr int u = kQuantityCount - 2;
        const SimdBlend::TexelSpan span{mPixels, mWidth, mPixelCount, q[u], q[u + 1], step[u], step[u + 1]};
        // Unmodulated 0x8888 spans have rows of their own; the other combinations describe their
        // shading to the general row.
        if constexpr (std::is_same_v<Destination, Argb8888Destination> && !kColour && !kVertexColours) {
            if constexpr (kAlpha)
                return SimdBlend::BlendTexelRow(pixel, count, span, &Destination::BlendPremultiplied);
            else
                return SimdBlend::CopyTexelRow(pixel, count, span);
        } else {
            SimdBlend::TexelShading shading;
            shading.mTarget = Destination::kTexelTarget;
            shading.mModulation = kVertexColours ? (kColour ? SimdBlend::TexelModulation::TintedVertexColours
                                                            : SimdBlend::TexelModulation::VertexColours)
                                  : kColour      ? SimdBlend::TexelModulation::Colour
                                                 : SimdBlend::TexelModulation::None;
            shading.mByAlpha = kAlpha;
            for (int c = 0; c < 4; ++c) {
                shading.mColour[c] = mColour[c];
                // Without vertex colours q and step hold just two words, so reading four here
                // would run past them.
                if constexpr (kVertexColours) {
                    shading.mWords[c] = q[c];
                    shading.mSteps[c] = step[c];
                }
            }
            SimdBlend::PremultipliedBlend blend = nullptr;
            if constexpr (std::is_same_v<Destination, Argb8888Destination>)
                blend = &Destination::BlendPremultiplied;
            return SimdBlend::ShadeTexelRow(pixel, count, span, shading, blend);
        }
    }

private:
    const std::uint32_t* mPixels;
    std::uint32_t mWidth;
    std::uint32_t mPixelCount;
    // Stays zero without kColour, so ApplyRow can copy it in either case.
    std::uint32_t mColour[4] = {};
    std::uint32_t mColourWeight = 0;
};

} // namespace Gliv
