#pragma once

#include "graphics/simd/SimdBlend.h"

#include <algorithm>
#include <cstdint>

namespace Gliv {

// Destination pixel layouts as policies of the span rules. Each says how an
// opaque 0x00RRGGBB colour is packed, how a source already weighed by its
// alpha goes over what is there, how a weighed source is added with
// saturation, and which layout the vector rows know it as. Products wrap at
// 32 bits and shifts are logical throughout: the rules are defined on
// exactly those bits.

namespace DestinationDetail {

// Untextured sources reach the 16- and 24-bit blends at the precision their
// 16.16 words offer: blue enters the red-and-blue product with its whole upper
// half (and may carry into red), red and green with their integer byte.
inline std::uint32_t WeighVertexColour(std::uint32_t sa, std::uint32_t red, std::uint32_t green, std::uint32_t blue)
{
    const std::uint32_t redBlue = (((blue >> 16) | (red & 0xFF0000)) * sa >> 8) & 0xFF00FF;
    const std::uint32_t greenPart = (((green & 0xFF0000) * sa) >> 16) & 0xFF00;
    return redBlue | greenPart;
}

// The formats that blend 16.16 vertex colours as a premultiplied source.
template <class Destination>
struct BlendsVertexColourPremultiplied {
    // Over the pixel type too: the format is not complete where it names this.
    template <class Pixel>
    static void BlendVertexColour(Pixel* pixel, std::uint32_t sa, std::uint32_t red, std::uint32_t green,
                                  std::uint32_t blue)
    {
        Destination::BlendPremultiplied(pixel, WeighVertexColour(sa, red, green, blue), sa);
    }
};

} // namespace DestinationDetail

// 0x8888: 32-bit alpha, red, green, blue from the top byte down, with an
// alpha of its own that the blend takes into account.
struct Argb8888Destination {
    using Pixel = std::uint32_t;
    static constexpr SimdBlend::TexelTarget kTexelTarget = SimdBlend::TexelTarget::Argb8888;
    // A weight of 0 leaves the pixel here; the formats without alpha still
    // darken it.
    static constexpr bool kBlendsAtZeroWeight = false;

    static Pixel Pack(std::uint32_t rgb) { return 0xFF000000u | rgb; }

    // Straight-alpha over: each source term is its channel already weighed by
    // sa (sa 1 to 240, in 256ths). With kSaturate a quotient of 256 (a
    // premultiplied channel equal to its alpha over a transparent pixel)
    // stores 255; otherwise each channel keeps its low byte.
    template <bool kSaturate>
    static void Over(Pixel* pixel, std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t sa)
    {
        const std::uint32_t d = *pixel;
        const std::uint32_t da = d >> 24;
        const std::uint32_t inverse = 256 - sa;
        const std::uint32_t coverage = 256 - (((256 - da) * inverse) >> 8);
        auto mix = [&](std::uint32_t source, int shift, auto divide) {
            const std::uint32_t weighedDest = (((d >> shift) & 0xFF) * da) >> 8;
            const std::uint32_t q = divide(256 * source + inverse * weighedDest);
            return (kSaturate ? std::min<std::uint32_t>(q, 255) : q & 0xFF) << shift;
        };
        // Over an opaque (or nearly opaque) pixel the divisor is 256.
        if (coverage == 256) {
            auto divide = [](std::uint32_t n) { return n >> 8; };
            *pixel = 0xFF000000u | mix(red, 16, divide) | mix(green, 8, divide) | mix(blue, 0, divide);
        } else {
            auto divide = [coverage](std::uint32_t n) { return n / coverage; };
            *pixel = ((coverage - 1) << 24) | mix(red, 16, divide) | mix(green, 8, divide) | mix(blue, 0, divide);
        }
    }

    static void BlendVertexColour(Pixel* pixel, std::uint32_t sa, std::uint32_t red, std::uint32_t green,
                                  std::uint32_t blue)
    {
        Over<false>(pixel, (red * sa) >> 24, ((green >> 8) * sa) >> 16, ((blue >> 16) * sa) >> 8, sa);
    }

    // source holds 8-bit channels already weighed by a (1 to 239), none above
    // a: over a pixel the source leaves opaque the quotients are shifts, and
    // since no sum can pass 255 the channels are worked packed.
    static void BlendPremultiplied(Pixel* pixel, std::uint32_t source, std::uint32_t a)
    {
        const std::uint32_t d = *pixel;
        const std::uint32_t da = d >> 24;
        const std::uint32_t inverse = 256 - a;
        if ((((256 - da) * inverse) >> 8) == 0) {
            const std::uint32_t redBlue = (((d & 0xFF00FF) * da) >> 8) & 0xFF00FF;
            const std::uint32_t green = (((d & 0xFF00) * da) >> 8) & 0xFF00;
            const std::uint32_t kept =
                (((redBlue * inverse) >> 8) & 0xFF00FF) | ((((green >> 8) * inverse) & 0xFF00));
            *pixel = 0xFF000000u | (source + kept);
            return;
        }
        Over<true>(pixel, (source >> 16) & 0xFF, (source >> 8) & 0xFF, source & 0xFF, a);
    }
};

// 0x888: laid out as 0x8888, but the top byte holds no alpha: every write
// stores 0xFF there, blends never read it, additions carry it over.
struct Xrgb888Destination : DestinationDetail::BlendsVertexColourPremultiplied<Xrgb888Destination> {
    using Pixel = std::uint32_t;
    static constexpr SimdBlend::TexelTarget kTexelTarget = SimdBlend::TexelTarget::Xrgb888;
    static constexpr bool kBlendsAtZeroWeight = true;

    static Pixel Pack(std::uint32_t rgb) { return 0xFF000000u | rgb; }

    // The destination keeps (255 - a) / 256 of each channel: a weight of 0
    // still darkens it by one step.
    static void BlendPremultiplied(Pixel* pixel, std::uint32_t source, std::uint32_t a)
    {
        const std::uint32_t k = 255 - a;
        const std::uint32_t d = *pixel;
        const std::uint32_t kept = ((((d & 0xFF00) * k) >> 8) & 0xFF00) | ((((d & 0xFF00FF) * k) >> 8) & 0xFF00FF);
        *pixel = (source + kept) | 0xFF000000u;
    }

    // Adds each 8-bit channel weighed by k (in 256ths), saturating at 255.
    static void AddWeighted(Pixel* pixel, std::uint32_t red, std::uint32_t green, std::uint32_t blue,
                            std::uint32_t k)
    {
        const std::uint32_t d = *pixel;
        auto add = [&](std::uint32_t c, int shift) {
            return std::min<std::uint32_t>((((c * k) >> 8) & 0xFF) + ((d >> shift) & 0xFF), 255) << shift;
        };
        *pixel = (d & 0xFF000000u) | add(red, 16) | add(green, 8) | add(blue, 0);
    }
};

// 16-bit without alpha: blue 0-4, green kGreenBits wide from bit 5, red five
// bits above it. Bits above red are never read as colour and every write
// clears them (bit 15 of 0x555).
template <int kGreenBits>
struct Rgb16Destination : DestinationDetail::BlendsVertexColourPremultiplied<Rgb16Destination<kGreenBits>> {
    using Pixel = std::uint16_t;
    static constexpr SimdBlend::TexelTarget kTexelTarget =
        kGreenBits == 6 ? SimdBlend::TexelTarget::Rgb565 : SimdBlend::TexelTarget::Rgb555;
    static constexpr bool kBlendsAtZeroWeight = true;

    using Fields = SoftwarePixels::Rgb16Fields<kGreenBits>;
    static constexpr int kRedShift = Fields::kRedShift;
    static constexpr std::uint32_t kFieldMax = Fields::kFieldMax;
    static constexpr std::uint32_t kGreenMax = Fields::kGreenMax;
    static constexpr std::uint32_t kGreenMask = Fields::kGreenMask;
    static constexpr std::uint32_t kRedBlueMask = Fields::kRedBlueMask;
    static constexpr std::uint32_t kColourMask = Fields::kColourMask;

    static Pixel Pack(std::uint32_t rgb) { return Fields::Pack(rgb); }

    // The destination keeps ((255 - a) >> 3) / 32 of each field. The words
    // are added as they are; only a source channel out of its range (a blue
    // word below zero) carries, and the bits above red stay clear.
    static void BlendPremultiplied(Pixel* pixel, std::uint32_t source, std::uint32_t a)
    {
        const std::uint32_t k = (255 - a) >> 3;
        const std::uint32_t d = *pixel;
        const std::uint32_t kept =
            ((((d & kGreenMask) * k) >> 5) & kGreenMask) | ((((d & kRedBlueMask) * k) >> 5) & kRedBlueMask);
        *pixel = static_cast<Pixel>((Pack(source) + kept) & kColourMask);
    }

    // Adds each 8-bit channel weighed by k (in 256ths) and cut to its field,
    // saturating within the field.
    static void AddWeighted(Pixel* pixel, std::uint32_t red, std::uint32_t green, std::uint32_t blue,
                            std::uint32_t k)
    {
        const std::uint32_t d = *pixel;
        const std::uint32_t r =
            std::min<std::uint32_t>(((red * k) >> 11 & kFieldMax) + ((d >> kRedShift) & kFieldMax), kFieldMax);
        const std::uint32_t g = std::min<std::uint32_t>(
            ((green * k) >> (16 - kGreenBits) & kGreenMax) + ((d >> 5) & kGreenMax), kGreenMax);
        const std::uint32_t b = std::min<std::uint32_t>(((blue * k) >> 11 & kFieldMax) + (d & kFieldMax), kFieldMax);
        *pixel = static_cast<Pixel>(r << kRedShift | g << 5 | b);
    }
};

// 0x565: red 11-15, green 5-10, blue 0-4.
using Rgb565Destination = Rgb16Destination<6>;
// 0x555: red 10-14, green 5-9, blue 0-4; bit 15 is not colour.
using Rgb555Destination = Rgb16Destination<5>;

} // namespace Gliv
