/*
 * Scales a source region onto a destination rectangle by point sampling, optionally mirrored, into
 * the locked device surface or into the memory pixels. Both routes first turn the region into a
 * table of source rows and a table of source columns, so the pixel loops only look positions up.
 * The surface route then picks a blend from draw mode and colour, a pixel source from whether the
 * image has a palette, and a word size, and runs the loop instantiated for that combination. The
 * memory route gathers the same samples into a temporary image and blits that.
 */
#include "graphics/DeviceImage.h"
#include "graphics/DeviceImageTransformRoutes.h"
#include "graphics/IGraphicsDriver.h"
#include "graphics/SoftwarePixelRules.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace Gliv {

using namespace SoftwarePixels;

namespace {

// Beyond this a 16.16 position cannot be held.
constexpr double kFixedLimit = 140737488355328.0;

// The source row (or column) of each destination row (or column), stepping
// from trunc(start * 65536) by trunc(size * 65536 / count); -1 where the
// sample falls outside the source image, which then is not drawn.
bool SamplePositions(double start, double size, int count, int limit, std::vector<int>& positions)
{
    // Positions are 16.16 fixed point. For start 0, size 3 and count 4 the step is 49152, and the
    // four positions shift down to 0, 0, 1, 2.
    const double first = start * 65536.0;
    const double step = size * 65536.0 / count;
    // Written as a negated "less than" so that NaN fails as well as infinity. The test has to come
    // before the casts, because converting a double that long long cannot hold is undefined.
    if (!(std::fabs(first) < kFixedLimit) || !(std::fabs(step) < kFixedLimit))
        return false;
    const long long from = static_cast<long long>(first);
    const long long by = static_cast<long long>(step);
    positions.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // The shift rounds down, not towards zero: half a pixel before the edge is -32768 and
        // gives -1, which is left out. A division would give 0 and draw the first row or column
        // there.
        const long long at = (from + i * by) >> 16;
        positions[static_cast<std::size_t>(i)] = at >= 0 && at < limit ? static_cast<int>(at) : -1;
    }
    return true;
}

// Values worked out once per blit and read for each pixel. The arrays run red, green, blue. Only
// the additive blends read mTable, and only NormalColour reads mAlpha.
struct StretchConstants {
    std::uint32_t mMask[3];
    int mShift[3];
    const std::int32_t* mTable[3];
    std::uint32_t mAlpha;
    // k' = trunc(k_A * k_c / 255).
    std::uint32_t mTint[3];
};

// Every blend takes a native word n (premultiplied, in the display's layout,
// alpha on top) and the destination word d, and answers whether it wrote.

struct NormalWhite {
    static bool Apply(std::uint32_t& d, std::uint32_t n, const StretchConstants& k)
    {
        const std::uint32_t a = n >> 24;
        if (a == 0)
            return false;
        // The word is premultiplied, so only the destination is scaled: with a = 128 a channel of
        // 200 drops to 100 before n is added. At a = 255 the weight is 1 and the old channel
        // shifts away to nothing. Since a is at least 1, q is at most 255, so a channel within the
        // low 24 bits cannot overflow the product.
        const std::uint32_t q = 256 - a;
        d = ((((d & k.mMask[0]) * q) >> 8) & k.mMask[0]) + ((((d & k.mMask[1]) * q) >> 8) & k.mMask[1]) +
            ((((d & k.mMask[2]) * q) >> 8) & k.mMask[2]) + n;
        return true;
    }
};

struct NormalColour {
    static bool Apply(std::uint32_t& d, std::uint32_t n, const StretchConstants& k)
    {
        const std::uint32_t a = (n >> 24) * k.mAlpha / 255;
        if (a == 0)
            return false;
        // 64 bits because two products are summed before the shift, which can pass 32 bits for a
        // channel in the upper bytes. With q = 192, tint 128, destination 200 and source 100 the
        // channel becomes (38400 + 12800) >> 8 = 200.
        const std::uint64_t q = 256 - a;
        std::uint32_t out = 0;
        for (int c = 0; c < 3; ++c) {
            const std::uint64_t mask = k.mMask[c];
            out += static_cast<std::uint32_t>((((d & mask) * q + (n & mask) * k.mTint[c]) >> 8) & mask);
        }
        d = out;
        return true;
    }
};

struct AdditiveWhite {
    static bool Apply(std::uint32_t& d, std::uint32_t n, const StretchConstants& k)
    {
        // The whole word is tested, not its alpha: a word with zero alpha but some colour still
        // adds.
        if (n == 0)
            return false;
        std::uint32_t out = 0;
        for (int c = 0; c < 3; ++c) {
            // Both values are shifted down to plain numbers so their sum can index the table. It
            // can reach twice the channel's maximum, 62 for five bits, so the table must extend
            // that far.
            const std::uint32_t sum = ((n & k.mMask[c]) >> k.mShift[c]) + ((d & k.mMask[c]) >> k.mShift[c]);
            out |= static_cast<std::uint32_t>(k.mTable[c][sum]) << k.mShift[c];
        }
        d = out;
        return true;
    }
};

struct AdditiveColour {
    static bool Apply(std::uint32_t& d, std::uint32_t n, const StretchConstants& k)
    {
        if (n == 0)
            return false;
        std::uint32_t out = 0;
        for (int c = 0; c < 3; ++c) {
            // The shift by 8 makes a tint of 255 slightly less than one: 31 becomes 7905 >> 8 =
            // 30. AdditiveWhite has no such step and keeps 31.
            const std::uint32_t sum =
                ((((n & k.mMask[c]) >> k.mShift[c]) * k.mTint[c]) >> 8) + ((d & k.mMask[c]) >> k.mShift[c]);
            out |= static_cast<std::uint32_t>(k.mTable[c][sum]) << k.mShift[c];
        }
        d = out;
        return true;
    }
};

// Native words straight from the pixel's own word.
struct NativePixels {
    const std::uint32_t* mNative;
    std::uint32_t At(std::size_t i) const { return mNative[i]; }
};

// Native words of the palette entry the pixel's index selects.
struct NativePalette {
    const std::uint8_t* mIndices;
    const std::uint32_t* mNative;
    std::uint32_t At(std::size_t i) const { return mNative[mIndices[i]]; }
};

// Indexed by offset from the destination's corner, with one entry per destination row and per
// destination column.
struct Sampling {
    std::vector<int> mRows;
    std::vector<int> mColumns;
};

template <typename Pixel, bool kMirrored, typename Source, typename Blend>
void DrawStretchedRows(const DeviceSurfaceDesc& desc, const TRect<int>& dest, const Source source, int sourceWidth,
                       const Sampling& sampling, const StretchConstants& k)
{
    const int* columns = sampling.mColumns.data();
    // A mirrored blit reads the columns in the same order but writes from the right edge
    // leftwards: with mX = 10 and width 4 it fills 13, 12, 11, 10.
    const int startX = kMirrored ? dest.mX + dest.mWidth - 1 : dest.mX;
    for (int i = 0; i < dest.mHeight; ++i) {
        const int row = sampling.mRows[static_cast<std::size_t>(i)];
        if (row < 0)
            continue;
        const std::size_t rowStart = static_cast<std::size_t>(row) * sourceWidth;
        Pixel* out = DeviceImageRoutes::GetSurfaceRow<Pixel>(desc.mPixels, desc.mPitch, dest.mY + i) + startX;
        for (int j = 0; j < dest.mWidth; ++j) {
            const int column = columns[j];
            if (column < 0)
                continue;
            Pixel& pixel = kMirrored ? out[-j] : out[j];
            // Blends work on 32-bit words whatever the surface depth. Storing into a 16-bit pixel
            // drops the upper half, including the alpha that NormalWhite carries along in n.
            std::uint32_t word = pixel;
            if (Blend::Apply(word, source.At(rowStart + static_cast<std::size_t>(column)), k))
                pixel = static_cast<Pixel>(word);
        }
    }
}

template <typename Pixel, typename Source, typename Blend>
void DrawStretchedDirection(const DeviceSurfaceDesc& desc, const DeviceImageRoutes::StretchedBlit& blit,
                            const Source source, const Sampling& sampling, const StretchConstants& k)
{
    const int sourceWidth = blit.mSource->mWidth;
    if (blit.mMirror)
        DrawStretchedRows<Pixel, true, Source, Blend>(desc, blit.mDest, source, sourceWidth, sampling, k);
    else
        DrawStretchedRows<Pixel, false, Source, Blend>(desc, blit.mDest, source, sourceWidth, sampling, k);
}

// Needs the surface still locked, since it reads mLockedDesc, and a pixelSize of 2 or 4, since
// anything but 2 is drawn as 4. With a palette, native holds one word per entry; without one, a
// word per source pixel.
template <typename Blend>
void DrawStretchedBlend(DeviceImage& image, int pixelSize, const DeviceImageRoutes::StretchedBlit& blit,
                        const std::uint32_t* native, const Sampling& sampling, const StretchConstants& k)
{
    MemoryImage& source = *blit.mSource;
    const DeviceSurfaceDesc& desc = image.mLockedDesc;
    if (source.mPalette && source.mPaletteIndices) {
        const NativePalette words{source.mPaletteIndices.get(), native};
        if (pixelSize == 2)
            DrawStretchedDirection<std::uint16_t, NativePalette, Blend>(desc, blit, words, sampling, k);
        else
            DrawStretchedDirection<std::uint32_t, NativePalette, Blend>(desc, blit, words, sampling, k);
        return;
    }
    const NativePixels words{native};
    if (pixelSize == 2)
        DrawStretchedDirection<std::uint16_t, NativePixels, Blend>(desc, blit, words, sampling, k);
    else
        DrawStretchedDirection<std::uint32_t, NativePixels, Blend>(desc, blit, words, sampling, k);
}

bool GetSampling(const DeviceImageRoutes::StretchedBlit& blit, Sampling& sampling)
{
    const TRect<double>& src = blit.mSrc;
    return SamplePositions(src.mY, src.mHeight, blit.mDest.mHeight, blit.mSource->mHeight, sampling.mRows) &&
           SamplePositions(src.mX, src.mWidth, blit.mDest.mWidth, blit.mSource->mWidth, sampling.mColumns);
}

} // namespace

// True means the surface was locked, not that pixels changed: when a check below fails nothing is
// drawn, yet the caller still does not turn to the memory route.
bool DeviceImageRoutes::DrawStretchedOnSurface(DeviceImage& image, const StretchedBlit& blit)
{
    if (!image.LockSurface())
        return false;
    const Channels colour(blit.mColor);
    const bool additive = blit.mDrawMode != DrawMode_Normal;
    const int pixelSize = GetLockedPixelSize(image);
    SurfaceChannels channels;
    Sampling sampling;
    // The order matters: GetSurfaceChannels fails without a driver, which is what allows mDriver
    // to be dereferenced in the block.
    if (pixelSize != 0 && GetSurfaceChannels(image, additive, channels) && GetSampling(blit, sampling)) {
        const std::uint32_t* native = blit.mSource->GetNativeAlphaData(image.mDriver->GetNativeDisplayInfo());
        StretchConstants k{};
        const std::uint32_t tint[3] = {colour.mRed, colour.mGreen, colour.mBlue};
        for (int c = 0; c < 3; ++c) {
            k.mMask[c] = channels.mMask[c];
            k.mShift[c] = channels.mShift[c];
            k.mTable[c] = channels.mAddTable[c];
            // Alpha is folded into the tint because the words are premultiplied: alpha 128 and red
            // 200 give 25600 / 255 = 100.
            k.mTint[c] = colour.mAlpha * tint[c] / 255;
        }
        k.mAlpha = colour.mAlpha;
        const bool white = colour.IsWhite();
        if (native) {
            if (additive && white)
                DrawStretchedBlend<AdditiveWhite>(image, pixelSize, blit, native, sampling, k);
            else if (additive)
                DrawStretchedBlend<AdditiveColour>(image, pixelSize, blit, native, sampling, k);
            else if (white)
                DrawStretchedBlend<NormalWhite>(image, pixelSize, blit, native, sampling, k);
            else
                DrawStretchedBlend<NormalColour>(image, pixelSize, blit, native, sampling, k);
        }
    }
    image.UnlockSurface();
    image.DiscardMemoryCopies();
    return true;
}

void DeviceImageRoutes::DrawStretchedInMemory(DeviceImage& image, const StretchedBlit& blit)
{
    Sampling sampling;
    if (!GetSampling(blit, sampling))
        return;
    const TRect<int>& dest = blit.mDest;
    // The samples, in the order they land, go through the memory image's own
    // blit so that colour and draw mode act as in every other memory blit.
    MemoryImage samples(image.mApp);
    samples.SetSkipTriReps(true);
    samples.Create(dest.mWidth, dest.mHeight);
    std::uint32_t* out = samples.GetBits();
    MemoryImage& source = *blit.mSource;
    const int sourceWidth = source.mWidth;
    WithSource(source, [&](const auto& pixels) {
        for (int i = 0; i < dest.mHeight; ++i) {
            const int row = sampling.mRows[static_cast<std::size_t>(i)];
            std::uint32_t* line = out + static_cast<std::size_t>(i) * dest.mWidth;
            for (int j = 0; j < dest.mWidth; ++j) {
                const int column = sampling.mColumns[static_cast<std::size_t>(j)];
                const int to = blit.mMirror ? dest.mWidth - 1 - j : j;
                // A row or column of -1 wraps here, which is harmless: the index is used only when
                // both are valid. Otherwise the sample becomes 0, fully transparent.
                const std::size_t at = static_cast<std::size_t>(row) * sourceWidth + static_cast<std::size_t>(column);
                line[to] = row < 0 || column < 0 ? 0u : pixels.At(at);
            }
        }
    });
    samples.BitsChanged();
    // Any mode other than normal counts as additive, as on the surface route. The qualified name
    // fixes the call to the memory image's own blit.
    image.MemoryImage::Blt(&samples, dest.mX, dest.mY, TRect<int>(0, 0, dest.mWidth, dest.mHeight), blit.mColor,
                           blit.mDrawMode == DrawMode_Normal ? DrawMode_Normal : DrawMode_Additive);
}

} // namespace Gliv
