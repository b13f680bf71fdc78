/*
 * Draws a rotated, bilinearly filtered image into the device surface. DrawRotatedOnSurface locks
 * the surface, gathers the channel constants and picks a blend; DrawRotatedBlend then picks the
 * source format and pixel size, so the inner loop in DrawRotatedRows is compiled for each
 * combination without such tests. That loop walks destination rows, steps through the source in
 * 16.16 fixed point and gives each blend four pixels with their weights. The surface stays locked
 * throughout and is released before the memory copies are dropped.
 */
#include "graphics/DeviceImage.h"
#include "graphics/DeviceImageTransformRoutes.h"
#include "graphics/SoftwarePixelRules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Gliv {

using namespace SoftwarePixels;

namespace {

// Beyond this a 16.16 source position cannot come back into any image.
constexpr double kFixedLimit = 1099511627776.0;

// Per-channel constants of one call; channel order red, green, blue.
struct RotatedConstants {
    std::uint32_t mMask[3];
    int mShift[3];
    // Brings a weighted sum of ARGB channel bytes down to the channel's bits.
    int mReduce[3];
    // Read by BlendAdditive alone, with the raw sum as index, so each table must reach past its
    // channel's maximum.
    const std::int32_t* mTable[3];
    // The colour: alpha, and per channel k (blend C) or k' (blend A).
    std::uint32_t mAlpha;
    std::uint32_t mTint[3];
};

// The channels stay at their ARGB positions, so a weighted sum sits 16, 8 or 0 bits up; mReduce
// allows for that.
constexpr std::uint32_t kArgbChannel[3] = {0xFF0000u, 0xFF00u, 0xFFu};

// Four source pixels in the order here, right, below, below right. Each weight already includes
// its pixel's alpha, and together they stay under 256, so even the red sum fits in 32 bits.
struct Neighbourhood {
    std::uint32_t mPixel[4];
    std::uint32_t mWeight[4];

    std::uint32_t Sum(int channel) const
    {
        const std::uint32_t e = kArgbChannel[channel];
        return (mPixel[0] & e) * mWeight[0] + (mPixel[1] & e) * mWeight[1] + (mPixel[2] & e) * mWeight[2] +
               (mPixel[3] & e) * mWeight[3];
    }
};

// Normal blend with the white colour.
struct BlendWhite {
    static std::uint32_t Apply(std::uint32_t d, Neighbourhood& n, const RotatedConstants& k)
    {
        // What the four weights leave over is the destination's share; a fully transparent
        // neighbourhood keeps all 256.
        const std::uint32_t q = 256 - (n.mWeight[0] + n.mWeight[1] + n.mWeight[2] + n.mWeight[3]);
        std::uint32_t out = 0;
        for (int c = 0; c < 3; ++c) {
            const std::uint32_t kept = (((d & k.mMask[c]) * q) >> 8) & k.mMask[c];
            out |= kept + ((n.Sum(c) >> k.mReduce[c]) << k.mShift[c]);
        }
        return out;
    }
};

// Normal blend with another colour: its alpha scales the weights, its
// channels scale the result.
struct BlendColour {
    static std::uint32_t Apply(std::uint32_t d, Neighbourhood& n, const RotatedConstants& k)
    {
        // Changes n in place, and must come before q is taken so that a fainter colour leaves more
        // of the destination.
        for (std::uint32_t& w : n.mWeight)
            w = (w * k.mAlpha) >> 8;
        const std::uint32_t q = 256 - (n.mWeight[0] + n.mWeight[1] + n.mWeight[2] + n.mWeight[3]);
        std::uint32_t out = 0;
        for (int c = 0; c < 3; ++c) {
            const std::uint32_t kept = (((d & k.mMask[c]) * q) >> 8) & k.mMask[c];
            // The sum loses 8 bits before the tint is applied, as a red sum can fill all 32 bits.
            // A tint of 255 multiplies by 256 and so restores the scale.
            out |= kept + ((((n.Sum(c) >> 8) * (k.mTint[c] + 1)) >> k.mReduce[c]) << k.mShift[c]);
        }
        return out;
    }
};

// Additive blend, saturated through the display's add tables. Red is reduced
// to its bits before the colour applies; green and blue after.
struct BlendAdditive {
    static std::uint32_t Apply(std::uint32_t d, Neighbourhood& n, const RotatedConstants& k)
    {
        // A red sum reaches bit 31, so multiplying it by the tint first would overflow; the
        // smaller green and blue sums leave room. With 5 bits, red can reach 30 from the source
        // plus 31 from the surface, making table index 61.
        const std::uint32_t red = (((n.Sum(0) >> k.mReduce[0]) * k.mTint[0]) >> 8) + ((d & k.mMask[0]) >> k.mShift[0]);
        const std::uint32_t green = ((n.Sum(1) * k.mTint[1]) >> (k.mReduce[1] + 8)) + ((d & k.mMask[1]) >> k.mShift[1]);
        const std::uint32_t blue = ((n.Sum(2) * k.mTint[2]) >> (k.mReduce[2] + 8)) + ((d & k.mMask[2]) >> k.mShift[2]);
        return (static_cast<std::uint32_t>(k.mTable[0][red]) << k.mShift[0]) |
               (static_cast<std::uint32_t>(k.mTable[1][green]) << k.mShift[1]) |
               (static_cast<std::uint32_t>(k.mTable[2][blue]) << k.mShift[2]);
    }
};

template <typename Pixel, typename Source, typename Blend>
void DrawRotatedRows(const DeviceSurfaceDesc& desc, const Source source, int sourceWidth,
                     const DeviceImageRoutes::RotatedBlit& blit, const RotatedConstants& k)
{
    const TRect<double>& bounds = blit.mBounds;
    const TRect<int>& src = blit.mSrcRect;
    const double cosA = std::cos(blit.mAngle);
    const double sinA = std::sin(blit.mAngle);
    // Moving one destination pixel right moves the source position by (cos, sin). At angle 0 that
    // is 65536 and 0, one source pixel along the row.
    const long long uStep = static_cast<long long>(65536.0 * cosA);
    const long long vStep = static_cast<long long>(65536.0 * sinA);
    const long long x0 = static_cast<long long>(bounds.mX);
    const long long y0 = static_cast<long long>(bounds.mY);
    // The last column is inclusive: a width of 10.5 gives 9, hence columns 0 to 9.
    const long long last0 = static_cast<long long>(bounds.mWidth - 1.0);
    const float cx = blit.mCenterX;
    const float cy = blit.mCenterY;

    for (long long i = 0; static_cast<double>(i) < bounds.mHeight; ++i) {
        // Offsets are taken from the rotation centre, which lies at the blit position plus the
        // centre values; cx and cy are added back after rotating.
        const float dx = static_cast<float>(x0) - cx - blit.mX;
        const float dy = static_cast<float>(y0 + i) - cy - blit.mY;
        const double uStart = (cosA * dx - sinA * dy + cx) * 65536.0;
        const double vStart = (cosA * dy + sinA * dx + cy) * 65536.0;
        // The negated comparisons also reject NaN, and they come before the casts because
        // converting an out-of-range double is undefined.
        if (!(std::fabs(uStart) < kFixedLimit) || !(std::fabs(vStart) < kFixedLimit))
            continue;
        long long u = static_cast<long long>(uStart);
        long long v = static_cast<long long>(vStart);
        long long first = 0;
        long long last = last0;
        // Both calls work on the same first and last, so the row is cut to the columns where u and
        // v are both acceptable. A row with none is skipped.
        if (!LimitRotatedSpan(u, uStep, src.mWidth, false, first, last) ||
            !LimitRotatedSpan(v, vStep, src.mHeight, true, first, last))
            continue;

        // Jumps straight to the first remaining column; out stays based at x0, so j indexes it
        // directly.
        u += first * uStep;
        v += first * vStep;
        Pixel* out = DeviceImageRoutes::GetSurfaceRow<Pixel>(desc.mPixels, desc.mPitch, static_cast<int>(y0 + i)) + x0;
        for (long long j = first; j <= last; ++j, u += uStep, v += vStep) {
            // Reads also touch the next pixel and the next row, so the limited span has to leave
            // room for them in the source.
            const std::size_t at = static_cast<std::size_t>(src.mY + (v >> 16)) * sourceWidth +
                                   static_cast<std::size_t>(src.mX + (u >> 16));
            Neighbourhood n{{source.At(at), source.At(at + 1), source.At(at + sourceWidth),
                             source.At(at + sourceWidth + 1)},
                            {}};
            // Forcing the low bit keeps each fraction between 1 and 65535, so 65536 - fx is at
            // most 65535 and the products fit in 32 bits. At a whole position an opaque first
            // pixel gets (65534 * 255) >> 16 = 254 and the others 0.
            const std::uint32_t fx = (static_cast<std::uint32_t>(u) & 0xFFFE) | 1;
            const std::uint32_t fy = (static_cast<std::uint32_t>(v) & 0xFFFE) | 1;
            n.mWeight[0] = ((((65536 - fy) * (65536 - fx)) >> 16) * Alpha(n.mPixel[0])) >> 16;
            n.mWeight[1] = ((((65536 - fy) * fx) >> 16) * Alpha(n.mPixel[1])) >> 16;
            n.mWeight[2] = (((fy * (65536 - fx)) >> 16) * Alpha(n.mPixel[2])) >> 16;
            n.mWeight[3] = (((fy * fx) >> 16) * Alpha(n.mPixel[3])) >> 16;
            Pixel& pixel = out[j];
            pixel = static_cast<Pixel>(Blend::Apply(pixel, n, k));
        }
    }
}

template <typename Blend>
void DrawRotatedBlend(DeviceImage& image, int pixelSize, const DeviceImageRoutes::RotatedBlit& blit,
                      const RotatedConstants& k)
{
    MemoryImage& source = *blit.mSource;
    const int sourceWidth = source.mWidth;
    const DeviceSurfaceDesc& desc = image.mLockedDesc;
    // Indexed pixels are used only when both palette and indices exist; otherwise GetBits() is
    // asked, and a null result draws nothing.
    if (source.mPalette && source.mPaletteIndices) {
        const PaletteSource pixels{source.mPaletteIndices.get(), source.mPalette.get()};
        if (pixelSize == 2)
            DrawRotatedRows<std::uint16_t, PaletteSource, Blend>(desc, pixels, sourceWidth, blit, k);
        else
            DrawRotatedRows<std::uint32_t, PaletteSource, Blend>(desc, pixels, sourceWidth, blit, k);
        return;
    }
    const std::uint32_t* bits = source.GetBits();
    if (!bits)
        return;
    const BitsSource pixels{bits};
    if (pixelSize == 2)
        DrawRotatedRows<std::uint16_t, BitsSource, Blend>(desc, pixels, sourceWidth, blit, k);
    else
        DrawRotatedRows<std::uint32_t, BitsSource, Blend>(desc, pixels, sourceWidth, blit, k);
}

} // namespace

bool DeviceImageRoutes::DrawRotatedOnSurface(DeviceImage& image, const RotatedBlit& blit)
{
    // A failed lock returns before the memory copies are discarded, so they survive for the
    // caller.
    if (!image.LockSurface())
        return false;
    const Channels colour(blit.mColor);
    // Every mode other than DrawMode_Normal is treated as additive here.
    const bool additive = blit.mDrawMode != DrawMode_Normal;
    const int pixelSize = GetLockedPixelSize(image);
    SurfaceChannels channels;
    if (pixelSize != 0 && GetSurfaceChannels(image, additive, channels)) {
        RotatedConstants k{};
        for (int c = 0; c < 3; ++c) {
            k.mMask[c] = channels.mMask[c];
            k.mShift[c] = channels.mShift[c];
            // Full sums end at bits 32, 24 and 16. For a 5-6-5 surface the shifts are 27, 18 and
            // 11.
            k.mReduce[c] = 32 - 8 * c - channels.mBits[c];
            k.mTable[c] = channels.mAddTable[c];
        }
        k.mAlpha = colour.mAlpha;
        const std::uint32_t tint[3] = {colour.mRed, colour.mGreen, colour.mBlue};
        // BlendAdditive does not read mAlpha, so alpha is folded in here: alpha 128 with red 255
        // gives 128. The normal blends keep the plain channel.
        for (int c = 0; c < 3; ++c)
            k.mTint[c] = additive ? colour.mAlpha * tint[c] / 255 : tint[c];
        if (additive)
            DrawRotatedBlend<BlendAdditive>(image, pixelSize, blit, k);
        else if (colour.IsWhite())
            DrawRotatedBlend<BlendWhite>(image, pixelSize, blit, k);
        else
            DrawRotatedBlend<BlendColour>(image, pixelSize, blit, k);
    }
    // Also runs when no usable format was found, so the lock is always paired; true therefore
    // means the lock succeeded, not that pixels changed.
    image.UnlockSurface();
    image.DiscardMemoryCopies();
    return true;
}

} // namespace Gliv
