#pragma once

// Helpers shared by the routines that draw straight into the locked device
// surface of a DeviceImage (fills, lines, blits).

#include "graphics/DeviceImage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Gliv {

class NativeDisplay;

namespace SurfaceDraw {

// The pixel words of a locked surface, 16 or 32 bits each; rows lie the
// surface's pitch apart.
template <typename Pixel>
class SurfacePixels {
public:
    using PixelType = Pixel;
    static constexpr bool kIs16 = sizeof(Pixel) == 2;

    explicit SurfacePixels(const DeviceSurfaceDesc& desc)
        : mBytes(static_cast<std::uint8_t*>(desc.mPixels)), mPitch(desc.mPitch),
          mMasks{desc.mRedMask, desc.mGreenMask, desc.mBlueMask}
    {
    }

    std::uint32_t Get(int x, int y) const
    {
        Pixel value;
        std::memcpy(&value, Address(x, y), sizeof value);
        return value;
    }
    void Set(int x, int y, std::uint32_t word) const
    {
        const Pixel value = static_cast<Pixel>(word);
        std::memcpy(Address(x, y), &value, sizeof value);
    }
    // Pixels a row of the surface holds (its padding included).
    int GetRowLength() const { return mPitch / static_cast<int>(sizeof(Pixel)); }
    // Red, green, blue.
    const std::uint32_t* GetMasks() const { return mMasks; }
    std::uint32_t GetGreenMask() const { return mMasks[1]; }

private:
    std::uint8_t* Address(int x, int y) const
    {
        return mBytes + static_cast<std::ptrdiff_t>(y) * mPitch + static_cast<std::ptrdiff_t>(x) * sizeof(Pixel);
    }

    std::uint8_t* mBytes;
    int mPitch;
    std::uint32_t mMasks[3];
};

// Locks the surface, hands its pixels to draw at their depth, and unlocks.
// A drawing leaves the surface as the only current copy of the pixels, so
// the memory copies go. Nothing is drawn (and nothing discarded) when the
// image is detached, the lock fails or the depth is neither 16 nor 32.
template <typename Draw>
bool DrawOnSurface(DeviceImage& image, Draw&& draw)
{
    if (image.mSurfaceDetached || !image.LockSurface())
        return false;
    const DeviceSurfaceDesc desc = image.mLockedDesc;
    const bool drawable = desc.mPixels && (desc.mBitCount == 16 || desc.mBitCount == 32);
    if (drawable) {
        if (desc.mBitCount == 16)
            draw(SurfacePixels<std::uint16_t>(desc));
        else
            draw(SurfacePixels<std::uint32_t>(desc));
    }
    image.UnlockSurface();
    if (drawable)
        image.DiscardMemoryCopies();
    return drawable;
}

// The three channel values of a colour, red first.
inline void GetColorChannels(const Color& color, int (&channels)[3])
{
    channels[0] = color.mRed;
    channels[1] = color.mGreen;
    channels[2] = color.mBlue;
}

// The colour word of the coverage fills and the anti-aliased line.
template <typename Pixel>
std::uint32_t PlainColorWord(const SurfacePixels<Pixel>& pixels, const Color& color)
{
    int channels[3];
    GetColorChannels(color, channels);
    std::uint32_t word = 0;
    for (int i = 0; i < 3; ++i) {
        const std::uint32_t mask = pixels.GetMasks()[i];
        word |= (mask * static_cast<std::uint32_t>(channels[i]) >> 8) & mask;
    }
    return word;
}

// The two 16-bit layouts whose channels can be blended with one
// multiplication: a pixel spread over 32 bits leaves room for the products.
enum class Packing { Rgb565, Rgb555, None };

inline Packing GetPacking(std::uint32_t greenMask)
{
    if (greenMask == 0x07E0)
        return Packing::Rgb565;
    if (greenMask == 0x03E0)
        return Packing::Rgb555;
    return Packing::None;
}

inline std::uint32_t SpreadMask(Packing packing)
{
    return packing == Packing::Rgb565 ? 0x07E0F81Fu : 0x03E07C1Fu;
}

// Green moves into the upper half-word.
inline std::uint32_t Spread(std::uint32_t pixel16, std::uint32_t spreadMask)
{
    return ((pixel16 & 0xFFFF) * 0x10001u) & spreadMask;
}

inline std::uint32_t Fold(std::uint32_t spread)
{
    return spread | (spread >> 16);
}

// One colour channel for saturating additions: its place in the surface
// word and the display's table of sums.
class AddChannel {
public:
    std::uint32_t mMask = 0;
    int mShift = 0;
    int mBits = 0;
    const std::int32_t* mTable = nullptr;

    // The table's value for a sum of two channel values. Colours are not
    // limited to 0-255, so sums outside the table take its nearest end.
    std::uint32_t Saturate(std::int64_t sum) const
    {
        const std::int64_t limit = 2 * ((std::int64_t{1} << mBits) - 1);
        const std::int64_t index = std::clamp<std::int64_t>(sum, 0, limit);
        return static_cast<std::uint32_t>(mTable[index]) << mShift;
    }
};

// The display's add channels, red first; false when the display has no
// tables (a driver that draws through OpenGL).
bool GetAddChannels(const NativeDisplay* display, AddChannel (&channels)[3]);

// Takes the surface's channel masks into channels.
template <typename Pixel>
void SetAddMasks(const SurfacePixels<Pixel>& pixels, AddChannel (&channels)[3])
{
    for (int i = 0; i < 3; ++i)
        channels[i].mMask = pixels.GetMasks()[i];
}

// The coverage-weighted span fill behind DeviceImage::FillScanLinesWithCoverage;
// true when it drew.
bool FillSpansWithCoverage(DeviceImage& image, const RenderDevice::Span* spans, int count, const Color& color,
                           const unsigned char* coverage, int coverX, int coverY, int coverWidth);

} // namespace SurfaceDraw
} // namespace Gliv
