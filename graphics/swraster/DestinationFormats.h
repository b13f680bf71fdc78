#pragma once

#include <cstdint>

namespace Gliv {

// Destination pixel layouts as policies of the span rules: how an opaque
// colour is stored and how a weighed source goes over what is there.

// 0x8888: 32-bit alpha, red, green, blue from the top byte down, with an
// alpha of its own that the blend takes into account.
struct Argb8888Destination {
    using Pixel = std::uint32_t;

    // rgb is 0x00RRGGBB.
    static void WriteOpaque(Pixel* pixel, std::uint32_t rgb) { *pixel = 0xFF000000u | rgb; }

    // Straight-alpha over: each source term is its channel already weighed by
    // sa (sa 1 to 240, in 256ths). Products wrap at 32 bits; every channel
    // keeps its low byte.
    static void Blend(Pixel* pixel, std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t sa)
    {
        const std::uint32_t d = *pixel;
        const std::uint32_t da = d >> 24;
        const std::uint32_t inverse = 256 - sa;
        const std::uint32_t coverage = 256 - (((256 - da) * inverse) >> 8);
        auto mix = [&](std::uint32_t source, int shift, auto divide) {
            const std::uint32_t weighedDest = (((d >> shift) & 0xFF) * da) >> 8;
            return (divide(256 * source + inverse * weighedDest) & 0xFF) << shift;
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
};

} // namespace Gliv
