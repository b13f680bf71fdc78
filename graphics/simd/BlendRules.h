#pragma once

// The per-pixel rules of software blending, kept scalar: they define what
// every faster row loop must produce, bit for bit. Pixels are 0xAARRGGBB, not
// premultiplied; every division truncates.

#include <algorithm>
#include <cstdint>

namespace Gliv::SoftwarePixels {

inline std::uint32_t Red(std::uint32_t p)
{
    return (p >> 16) & 0xFF;
}
inline std::uint32_t Green(std::uint32_t p)
{
    return (p >> 8) & 0xFF;
}
inline std::uint32_t Blue(std::uint32_t p)
{
    return p & 0xFF;
}
inline std::uint32_t Alpha(std::uint32_t p)
{
    return p >> 24;
}
inline std::uint32_t Pack(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return a << 24 | r << 16 | g << 8 | b;
}

// The 16-bit layouts without alpha: blue in bits 0-4, green kGreenBits wide
// from bit 5, red five bits above it.
template <int kGreenBits>
struct Rgb16Fields {
    static constexpr int kRedShift = 5 + kGreenBits;
    static constexpr std::uint32_t kFieldMax = 0x1F;
    static constexpr std::uint32_t kGreenMax = (1u << kGreenBits) - 1;
    static constexpr std::uint32_t kGreenMask = kGreenMax << 5;
    static constexpr std::uint32_t kRedBlueMask = (kFieldMax << kRedShift) | kFieldMax;
    static constexpr std::uint32_t kColourMask = (1u << (kRedShift + 5)) - 1;

    // 0x00RRGGBB to the layout, each channel cut to its field.
    static std::uint16_t Pack(std::uint32_t rgb)
    {
        return static_cast<std::uint16_t>(((rgb >> (19 - kRedShift)) & (kFieldMax << kRedShift)) |
                                          ((rgb >> (11 - kGreenBits)) & kGreenMask) | ((rgb >> 3) & kFieldMax));
    }
};

// New alpha and source weight (out of 256) of a normal blend of alpha a > 0
// over a destination alpha.
struct BlendWeights {
    std::uint32_t mAlpha;
    std::uint32_t mWeight;
};
inline BlendWeights GetBlendWeights(std::uint32_t destAlpha, std::uint32_t a)
{
    if (destAlpha == 255)
        return {255, a};
    if (a == 255)
        return {255, 255};
    const std::uint32_t newAlpha = destAlpha + (255 - destAlpha) * a / 255;
    return {newAlpha, 255 * a / newAlpha};
}

// Normal blend of a fill colour: every channel in one rounding step.
inline std::uint32_t BlendFill(std::uint32_t d, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a)
{
    if (a == 0)
        return d;
    const BlendWeights w = GetBlendWeights(Alpha(d), a);
    const std::uint32_t keep = 256 - w.mWeight;
    return Pack(w.mAlpha, (Red(d) * keep + r * w.mWeight) >> 8, (Green(d) * keep + g * w.mWeight) >> 8,
                (Blue(d) * keep + b * w.mWeight) >> 8);
}

// Normal blend of a blit. The source channels come scaled by 256 (a plain
// channel c as c << 8, a tinted one as c times the tint); red and green round
// once, blue rounds its two terms apart.
inline std::uint32_t BlendBlit(std::uint32_t d, std::uint32_t a, std::uint32_t r256, std::uint32_t g256,
                               std::uint32_t b256)
{
    if (a == 0)
        return d;
    const BlendWeights w = GetBlendWeights(Alpha(d), a);
    const std::uint32_t keep = 256 - w.mWeight;
    const std::uint32_t red = (Red(d) * keep * 256 + r256 * w.mWeight) >> 16;
    const std::uint32_t green = (Green(d) * keep * 256 + g256 * w.mWeight) >> 16;
    const std::uint32_t blue = ((Blue(d) * keep) >> 8) + ((b256 * w.mWeight) >> 16);
    return Pack(w.mAlpha, red, green, blue);
}

inline std::uint32_t BlendBlitPixel(std::uint32_t d, std::uint32_t s)
{
    return BlendBlit(d, Alpha(s), Red(s) << 8, Green(s) << 8, Blue(s) << 8);
}

inline std::uint32_t AddSaturated(std::uint32_t d, std::uint32_t v)
{
    return std::min<std::uint32_t>(d + v, 255);
}

// How a blit's colour acts on its source pixels. White leaves them as they
// are; a grey scales the channels first, losing up to one step to the 256
// divisor; any other colour multiplies each channel by its own factor. Both
// scale the source alpha by the colour's.
struct BlitTint {
    enum Kind : std::uint8_t { kWhite, kGrey, kColour };
    Kind mKind = kWhite;
    std::uint32_t mAlpha = 255;
    std::uint32_t mChannel[3] = {255, 255, 255};

    static BlitTint White() { return {}; }
    static BlitTint Grey(std::uint32_t alpha, std::uint32_t level) { return {kGrey, alpha, {level, level, level}}; }
    static BlitTint Colour(std::uint32_t alpha, std::uint32_t red, std::uint32_t green, std::uint32_t blue)
    {
        return {kColour, alpha, {red, green, blue}};
    }

    std::uint32_t SourceAlpha(std::uint32_t s) const { return mKind == kWhite ? s >> 24 : (s >> 24) * mAlpha / 255; }
    // Channel c (0 red, 1 green, 2 blue) of a source pixel, scaled by 256.
    std::uint32_t Scaled(std::uint32_t value, int c) const
    {
        if (mKind == kWhite)
            return value << 8;
        if (mKind == kGrey)
            return ((value * mChannel[c]) >> 8) << 8;
        return value * mChannel[c];
    }
};

inline std::uint32_t BlendBlitTinted(std::uint32_t d, std::uint32_t s, const BlitTint& tint)
{
    return BlendBlit(d, tint.SourceAlpha(s), tint.Scaled(Red(s), 0), tint.Scaled(Green(s), 1),
                     tint.Scaled(Blue(s), 2));
}

// What an additive blit adds: each colour channel of the source scaled by its
// factor out of 256 (256 adds it whole) and, when mByAlpha, by the source
// alpha, blue rounding after each of its two products.
struct AddWeights {
    std::uint32_t mChannel[3] = {256, 256, 256};
    bool mByAlpha = false;

    std::uint32_t Add(std::uint32_t s, int c) const
    {
        const std::uint32_t value = (s >> (16 - 8 * c)) & 0xFF;
        if (!mByAlpha)
            return (value * mChannel[c]) >> 8;
        if (c == 2)
            return (((value * mChannel[2]) >> 8) * Alpha(s)) >> 8;
        return (value * mChannel[c] * Alpha(s)) >> 16;
    }
};

// The destination alpha stays; each channel saturates at 255.
inline std::uint32_t AddPixel(std::uint32_t d, std::uint32_t s, const AddWeights& weights)
{
    return Pack(Alpha(d), AddSaturated(Red(d), weights.Add(s, 0)), AddSaturated(Green(d), weights.Add(s, 1)),
                AddSaturated(Blue(d), weights.Add(s, 2)));
}

} // namespace Gliv::SoftwarePixels
