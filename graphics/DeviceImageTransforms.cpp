/*
 * Draws triangles, matrix-transformed quads, rotated blits and stretched blits into a device
 * image, and checks whether a locked surface suits direct drawing. Triangles and quads are
 * rasterised straight into the locked surface, while rotated and point-sampled stretched blits are
 * clipped into a description that the DeviceImageRoutes functions draw. A smooth stretch is built
 * in a scratch image and then blitted. Where the surface cannot be used, the work goes to a memory
 * blit with the same arguments or the same samples. After direct drawing the memory copies are
 * discarded, because the surface then holds the current pixels.
 */
#include "graphics/DeviceImage.h"
#include "graphics/DeviceImageTransformRoutes.h"
#include "graphics/IGraphicsDriver.h"
#include "graphics/NativeDisplay.h"
#include "graphics/SoftwarePixelRules.h"
#include "graphics/swraster/SoftwareTriangle.h"

#include <cmath>
#include <cstdint>

namespace Gliv {

using namespace SoftwarePixels;

namespace {

// One turn in radians. The remainder that BltRotated takes by it lies between minus and plus half
// a turn: 4.712 becomes about -1.571.
constexpr double kFullTurn = 6.283185307179586476925;

// The rasteriser's code for the locked surface, or 0 for a layout it has no
// code for.
int GetLockedRasterFormat(const DeviceImage& image)
{
    const DeviceSurfaceDesc& desc = image.mLockedDesc;
    const int pixelSize = DeviceImageRoutes::GetLockedPixelSize(image);
    if (pixelSize == 4)
        return SoftwarePixelFormat_888;
    if (pixelSize != 2)
        return 0;
    // Both 16-bit layouts have the same pixel size, so only the masks tell them apart. Any other
    // arrangement gives 0, which sends the callers to the memory blit.
    if (desc.mRedMask == 0xF800 && desc.mGreenMask == 0x07E0 && desc.mBlueMask == 0x001F)
        return SoftwarePixelFormat_565;
    if (desc.mRedMask == 0x7C00 && desc.mGreenMask == 0x03E0 && desc.mBlueMask == 0x001F)
        return SoftwarePixelFormat_555;
    return 0;
}

// Gives StretchBltSmooth a destination of its own.
class StretchScratch : public MemoryImage {
public:
    using MemoryImage::MemoryImage;
    using MemoryImage::StretchBltSmooth;
};

} // namespace

// --- What the routes know of a locked surface ---------------------------------

int DeviceImageRoutes::GetLockedPixelSize(const DeviceImage& image)
{
    // The description is only meaningful while the surface is locked, so callers lock first.
    const DeviceSurfaceDesc& desc = image.mLockedDesc;
    if (desc.mBitCount != 16 && desc.mBitCount != 32)
        return 0;
    const int size = desc.mBitCount / 8;
    const auto address = reinterpret_cast<std::uintptr_t>(desc.mPixels);
    // Both the first address and the pitch must be multiples of the pixel size, or later rows
    // would start misaligned: a 32-bit surface with a pitch of 1022 is refused, as 1022 % 4 is 2.
    if (!desc.mPixels || address % size != 0 || desc.mPitch % size != 0)
        return 0;
    // Compared in 64 bits so that a large width cannot overflow. A negative pitch fails here too.
    if (static_cast<long long>(desc.mPitch) < static_cast<long long>(image.mWidth) * size)
        return 0;
    return size;
}

bool DeviceImageRoutes::GetSurfaceChannels(const DeviceImage& image, bool additive, SurfaceChannels& channels)
{
    const NativeDisplay* display = image.mDriver ? image.mDriver->GetNativeDisplayInfo() : nullptr;
    if (!display)
        return false;
    const DeviceSurfaceDesc& desc = image.mLockedDesc;
    const std::uint32_t masks[3] = {desc.mRedMask, desc.mGreenMask, desc.mBlueMask};
    const std::uint32_t displayMasks[3] = {display->mRedMask, display->mGreenMask, display->mBlueMask};
    const int bits[3] = {display->mRedBits, display->mGreenBits, display->mBlueBits};
    const int shifts[3] = {display->mRedShift, display->mGreenShift, display->mBlueShift};
    const std::int32_t* tables[3] = {display->mRedAddTable, display->mGreenAddTable, display->mBlueAddTable};
    for (int c = 0; c < 3; ++c) {
        // These ranges keep the shifts that build the mask within the surface's word. For six bits
        // at shift 5 the mask comes out as 63 << 5 = 0x07E0.
        if (bits[c] < 1 || bits[c] > 8 || shifts[c] < 0 || shifts[c] + bits[c] > desc.mBitCount)
            return false;
        const std::uint32_t mask = ((1u << bits[c]) - 1) << shifts[c];
        // The surface and the display must both match the mask. The stretched blit combines words
        // made for the display with surface words, so a difference would mix channels.
        if (masks[c] != mask || displayMasks[c] != mask)
            return false;
        // Missing tables matter only to additive blends; otherwise the null pointer is passed on.
        // When this returns false, channels may already be partly filled.
        if (additive && !tables[c])
            return false;
        channels.mMask[c] = mask;
        channels.mBits[c] = bits[c];
        channels.mShift[c] = shifts[c];
        channels.mAddTable[c] = tables[c];
    }
    return true;
}

// --- The four transformed blits ------------------------------------------------

void DeviceImage::BltTriangles(Image* src, const GlivVertex2D (*triangles)[3], int count, const Color& color,
                               int drawMode, float tx, float ty, bool blend, const TRect<int>* clipRect)
{
    if (src)
        src->mDrawn = true;
    if (!LockSurface()) {
        MemoryImage::BltTriangles(src, triangles, count, color, drawMode, tx, ty, blend, clipRect);
        return;
    }
    const int format = GetLockedRasterFormat(*this);
    if (!format) {
        // The memory route reads the pixels back from the surface first.
        UnlockSurface();
        MemoryImage::BltTriangles(src, triangles, count, color, drawMode, tx, ty, blend, clipRect);
        return;
    }
    const TRect<int> bounds = ImageBounds(*this);
    // A null source is passed on as null, unlike in the other blits here, which return early.
    // Without a clip rectangle the whole image is the limit; with one it is still cut to the
    // image, so the rasteriser is given no area beyond the surface's pixels.
    SubmitTriangles(src ? src->AsMemoryImage() : nullptr, triangles, count, color, drawMode, tx, ty, blend,
                    clipRect ? Intersect(*clipRect, bounds) : bounds, mLockedDesc.mPixels, mLockedDesc.mPitch,
                    format);
    UnlockSurface();
    DiscardMemoryCopies();
}

void DeviceImage::BltMatrix(Image* src, float x, float y, const GlivMatrix3& matrix, const TRect<int>& clipRect,
                            const Color& color, int drawMode, const TRect<int>& srcRect, bool blend)
{
    if (!src)
        return;
    src->mDrawn = true;
    if (!LockSurface()) {
        MemoryImage::BltMatrix(src, x, y, matrix, clipRect, color, drawMode, srcRect, blend);
        return;
    }
    const int format = GetLockedRasterFormat(*this);
    if (!format) {
        // The lock is released before the memory blit, as in BltTriangles.
        UnlockSurface();
        MemoryImage::BltMatrix(src, x, y, matrix, clipRect, color, drawMode, srcRect, blend);
        return;
    }
    SubmitMatrixQuad(src->AsMemoryImage(), x, y, matrix, Intersect(clipRect, ImageBounds(*this)), color, drawMode,
                     srcRect, blend, mLockedDesc.mPixels, mLockedDesc.mPitch, format);
    UnlockSurface();
    DiscardMemoryCopies();
}

void DeviceImage::BltRotated(Image* src, float x, float y, const TRect<int>& srcRect, const TRect<int>& clipRect,
                             const Color& color, int drawMode, double angle, float centerX, float centerY)
{
    if (!src)
        return;
    src->mDrawn = true;
    CommitBits();
    if (mSurfaceDetached)
        return;
    if (UsesMemoryDrawing()) {
        MemoryImage::BltRotated(src, x, y, srcRect, clipRect, color, drawMode, angle, centerX, centerY);
        return;
    }

    DeviceImageRoutes::RotatedBlit blit;
    blit.mSource = src->AsMemoryImage();
    blit.mSrcRect = srcRect;
    blit.mX = x;
    blit.mY = y;
    blit.mCenterX = centerX;
    blit.mCenterY = centerY;
    // Whole turns are dropped, as the memory route drops them.
    blit.mAngle = std::remainder(angle, kFullTurn);
    blit.mColor = color;
    blit.mDrawMode = drawMode;
    // The tests build on each other: the source must exist before it is dereferenced, and the
    // bounds are computed from the source rectangle and position after the cut. An infinite angle
    // has become NaN by now and stops here. A blit with nothing left to draw ends without locking
    // the surface.
    if (!blit.mSource || !std::isfinite(blit.mAngle) ||
        !CutSourceToImage(blit.mSrcRect, blit.mX, blit.mY, blit.mCenterX, blit.mCenterY, *blit.mSource) ||
        !GetRotatedBounds(blit.mX, blit.mY, blit.mSrcRect, Intersect(clipRect, ImageBounds(*this)), blit.mAngle,
                          blit.mCenterX, blit.mCenterY, blit.mBounds))
        return;
    // RotatedBlit requires a committed source, so this comes before the surface route.
    blit.mSource->CommitBits();
    // False guarantees that nothing was drawn, so the memory blit cannot blend a second time. It
    // receives the caller's arguments, not the cut ones in blit.
    if (!DeviceImageRoutes::DrawRotatedOnSurface(*this, blit))
        MemoryImage::BltRotated(src, x, y, srcRect, clipRect, color, drawMode, angle, centerX, centerY);
}

void DeviceImage::BltStretched(Image* src, const TRect<int>& destRect, const TRect<int>& srcRect,
                               const TRect<int>& clipRect, const Color& color, int drawMode, bool fastStretch,
                               bool mirror)
{
    if (!src)
        return;
    src->mDrawn = true;
    MemoryImage* source = src->AsMemoryImage();
    CommitBits();
    const TRect<int> clip = Intersect(clipRect, ImageBounds(*this));

    DeviceImageRoutes::StretchedBlit blit;
    // Clipping yields a whole-pixel destination and the matching source region in fractions of a
    // pixel, so a clipped stretch keeps the scale of the full one.
    const bool clipped = mirror ? ClipStretchMirrored(srcRect, clip, destRect, blit.mDest, blit.mSrc)
                                : ClipStretch(srcRect, clip, destRect, blit.mDest, blit.mSrc);
    if (!clipped || blit.mDest.mWidth <= 0 || blit.mDest.mHeight <= 0)
        return;

    // A mirrored stretch is point-sampled even when fastStretch is false; the smooth path below
    // has no mirroring.
    if (mirror || fastStretch) {
        if (!source)
            return;
        source->CommitBits();
        blit.mSource = source;
        blit.mColor = color;
        blit.mDrawMode = drawMode;
        blit.mMirror = mirror;
        if (DeviceImageRoutes::DrawStretchedOnSurface(*this, blit))
            return;
        // The memory image's own fast stretch serves only the plain case.
        if (!mirror && drawMode == DrawMode_Normal && Channels(color).IsWhite())
            MemoryImage::BltStretched(src, destRect, srcRect, clipRect, color, drawMode, true, false);
        else
            DeviceImageRoutes::DrawStretchedInMemory(*this, blit);
        return;
    }

    // The lock only tests whether the surface can be had. It is given back at once, because the
    // drawing below goes through Blt and not through the locked pixels.
    if (UsesMemoryDrawing() || !LockSurface()) {
        MemoryImage::BltStretched(src, destRect, srcRect, clipRect, color, drawMode, false, false);
        return;
    }
    UnlockSurface();
    const TRect<int>& dest = blit.mDest;
    {
        StretchScratch scratch(mApp);
        scratch.SetSkipTriReps(true);
        // Only the clipped destination is allocated, so the scratch image never exceeds the
        // visible part of the stretch.
        scratch.Create(dest.mWidth, dest.mHeight);
        const TRect<int> whole(0, 0, dest.mWidth, dest.mHeight);
        // Smoothing happens in the scratch image, without reading the destination; blending with
        // the destination is left to Blt.
        scratch.StretchBltSmooth(src, whole, blit.mSrc);
        // The colour and the draw mode act here, once.
        Blt(&scratch, dest.mX, dest.mY, whole, color, drawMode);
    }
    // A blit the surface refused left the memory pixels as the only copy.
    if (mSurface)
        DiscardMemoryCopies();
}

} // namespace Gliv
