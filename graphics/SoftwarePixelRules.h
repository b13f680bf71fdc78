#pragma once

// The pixel arithmetic shared by the software drawing of memory images. Pixels
// are 0xAARRGGBB, not premultiplied; every division truncates. The blend
// rules themselves live with their vector loops in graphics/simd.

#include "foundation/Color.h"
#include "foundation/Rect.h"
#include "graphics/MemoryImage.h"
#include "graphics/simd/BlendRules.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace Gliv::SoftwarePixels {

// A colour's channels cut to 0..255: a channel outside that range would spill
// into its neighbours' bits.
struct Channels {
    std::uint32_t mRed;
    std::uint32_t mGreen;
    std::uint32_t mBlue;
    std::uint32_t mAlpha;

    explicit Channels(const Color& c)
        : mRed(Cut(c.mRed)), mGreen(Cut(c.mGreen)), mBlue(Cut(c.mBlue)), mAlpha(Cut(c.mAlpha))
    {
    }
    static std::uint32_t Cut(int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); }
    bool IsWhite() const { return mRed == 255 && mGreen == 255 && mBlue == 255 && mAlpha == 255; }
    bool IsGrey() const { return mRed == mGreen && mGreen == mBlue; }
    std::uint32_t Packed() const { return Pack(mAlpha, mRed, mGreen, mBlue); }
    // How this colour acts on a blit's source pixels.
    BlitTint Tint() const
    {
        if (IsWhite())
            return BlitTint::White();
        if (IsGrey())
            return BlitTint::Grey(mAlpha, mRed);
        return BlitTint::Colour(mAlpha, mRed, mGreen, mBlue);
    }
};

// Source pixels read straight from 32-bit words.
struct BitsSource {
    const std::uint32_t* mBits;
    std::uint32_t At(std::size_t i) const { return mBits[i]; }
};

// Source pixels read through the palette, leaving the image palettized.
struct PaletteSource {
    const std::uint8_t* mIndices;
    const std::uint32_t* mPalette;
    std::uint32_t At(std::size_t i) const { return mPalette[mIndices[i]]; }
};

// Calls body with the accessor that suits how the image keeps its pixels.
template <typename Body>
void WithSource(MemoryImage& image, Body&& body)
{
    if (image.mPalette && image.mPaletteIndices)
        body(PaletteSource{image.mPaletteIndices.get(), image.mPalette.get()});
    else
        body(BitsSource{image.GetBits()});
}

// Intersection computed without overflow; (0, 0, 0, 0) when the two miss.
inline TRect<int> Intersect(const TRect<int>& a, const TRect<int>& b)
{
    const long long left = std::max<long long>(a.mX, b.mX);
    const long long top = std::max<long long>(a.mY, b.mY);
    const long long right = std::min<long long>(static_cast<long long>(a.mX) + a.mWidth,
                                                static_cast<long long>(b.mX) + b.mWidth);
    const long long bottom = std::min<long long>(static_cast<long long>(a.mY) + a.mHeight,
                                                 static_cast<long long>(b.mY) + b.mHeight);
    if (right < left || bottom < top)
        return TRect<int>();
    return TRect<int>(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                      static_cast<int>(bottom - top));
}

inline TRect<int> ImageBounds(const Image& image)
{
    return TRect<int>(0, 0, std::max(image.mWidth, 0), std::max(image.mHeight, 0));
}

// Moves a blit's source rectangle inside the source image, keeping every
// source pixel where it lands: the origin and the centre shift with the cut.
inline bool CutSourceToImage(TRect<int>& src, float& x, float& y, float& centerX, float& centerY,
                             const Image& source)
{
    const TRect<int> cut = Intersect(src, ImageBounds(source));
    if (cut.mWidth <= 0 || cut.mHeight <= 0)
        return false;
    const float dx = static_cast<float>(cut.mX - src.mX);
    const float dy = static_cast<float>(cut.mY - src.mY);
    x += dx;
    y += dy;
    centerX -= dx;
    centerY -= dy;
    src = cut;
    return true;
}

// Narrows [first, last] to the steps j of a rotated blit's span at which the
// 16.16 position + j * step keeps a sample and its next neighbour inside
// [0, size); false when no step does. lastFromZero is the rule of the vertical
// walk, which stops at 0 rather than half a pixel above it.
inline bool LimitRotatedSpan(long long position, long long step, long long size, bool lastFromZero,
                             long long& first, long long& last)
{
    constexpr long long kOne = 65536;
    if (step < 0) {
        if (position < 0)
            return false;
        first = std::max(first, (size * kOne - position - 163839) / step);
        last = std::min(last, lastFromZero ? -position / step : (32767 - position) / step);
    } else if (step > 0) {
        if ((position >> 16) >= size - 1)
            return false;
        first = std::max(first, (kOne - position) / step);
        last = std::min(last, (size * kOne - position - 98303) / step);
    } else if (position < 0 || position >= (size - 1) * kOne) {
        return false;
    }
    return first <= last;
}

} // namespace Gliv::SoftwarePixels
