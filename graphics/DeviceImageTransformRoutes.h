#pragma once

// Shared by the device image's transformed blits: what they know of a locked
// surface, and the routes that draw rotated and stretched blits into it.

#include "foundation/Color.h"
#include "foundation/Rect.h"

#include <cstdint>

namespace Gliv {

class DeviceImage;
class MemoryImage;

namespace DeviceImageRoutes {

// Bytes per pixel of the image's locked surface (2 or 4), or 0 when its rows
// cannot hold the image's pixels as aligned words of that size.
int GetLockedPixelSize(const DeviceImage& image);

// The channels of the locked surface as the display describes them, indexed
// red, green, blue.
struct SurfaceChannels {
    std::uint32_t mMask[3] = {};
    int mBits[3] = {};
    int mShift[3] = {};
    // Indexed by the sum of two channel values.
    const std::int32_t* mAddTable[3] = {};
};

// False when the driver's display description does not match the locked
// surface's masks (or lacks the add tables an additive blend needs): drawing
// through it would place channels wrongly or read past the tables.
bool GetSurfaceChannels(const DeviceImage& image, bool additive, SurfaceChannels& channels);

template <typename Pixel>
Pixel* GetSurfaceRow(void* pixels, int pitch, int y)
{
    return reinterpret_cast<Pixel*>(static_cast<std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch);
}

struct RotatedBlit {
    // From MemoryImage::GetRotatedBounds, inside the destination and not empty.
    TRect<double> mBounds;
    // Committed; mSrcRect lies inside it.
    MemoryImage* mSource = nullptr;
    TRect<int> mSrcRect;
    float mX = 0.0f;
    float mY = 0.0f;
    float mCenterX = 0.0f;
    float mCenterY = 0.0f;
    double mAngle = 0.0;
    Color mColor;
    int mDrawMode = 0;
};

// Bilinear rotated blit into the locked surface. False when the surface could
// not be locked: nothing was drawn and the memory pixels are still current.
bool DrawRotatedOnSurface(DeviceImage& image, const RotatedBlit& blit);

struct StretchedBlit {
    // Inside the destination; for a mirrored blit still given by its
    // left-most column.
    TRect<int> mDest;
    // The source region that maps onto mDest, in source pixels.
    TRect<double> mSrc;
    // Committed.
    MemoryImage* mSource = nullptr;
    Color mColor;
    int mDrawMode = 0;
    bool mMirror = false;
};

// Point-sampled stretch into the locked surface. False when the surface could
// not be locked: nothing was drawn and the memory pixels are still current.
bool DrawStretchedOnSurface(DeviceImage& image, const StretchedBlit& blit);
// The same samples drawn into the memory pixels, blended as MemoryImage blits.
void DrawStretchedInMemory(DeviceImage& image, const StretchedBlit& blit);

} // namespace DeviceImageRoutes

} // namespace Gliv
