/*
 * Draws one image into another turned, offset by parts of a pixel, stretched, through a matrix or
 * as textured triangles, all on the CPU. The blits mark the image as drawn, take its MemoryImage
 * form, cut the work to the clip and this image's bounds, write into the array from GetBits and
 * then call BitsChanged. Turned and offset blits walk destination pixels back into the source in
 * 16.16 steps. Stretches cut both rectangles together, then pick single texels or weigh areas in
 * two passes. Matrix and triangle blits only prepare vertices for the triangle rasterizer.
 */
#include "foundation/GlivMatrix.h"
#include "graphics/MemoryImage.h"
#include "graphics/SoftwarePixelRules.h"
#include "graphics/simd/SimdBlend.h"
#include "graphics/swraster/SoftwareTriangle.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Gliv {

using namespace SoftwarePixels;

namespace {

// Holds mapped corners within ten million pixels either way, so that later casts from double to
// integer stay in range.
constexpr double kBoundsLimit = 10000000.0;
constexpr double kFullTurn = 6.283185307179586476925;
// Beyond this a 16.16 source position cannot come back into any image.
constexpr double kFixedLimit = 1099511627776.0;

} // namespace

// RGB888 needs a forced mode and both alpha flags clear; if one of the three fails, the answer is
// ARGB8888. BltMatrix and BltTriangles pass either one with a pitch of 4 bytes per pixel, so both
// stand for 32-bit pixels here.
int MemoryImage::GetRasterFormat() const
{
    return mModeForced && !mHasTransparency && !mHasTranslucency ? RasterFormat_RGB888 : RasterFormat_ARGB8888;
}

// --- Rotated and sub-pixel blits ---------------------------------------------

bool MemoryImage::GetRotatedBounds(float x, float y, const TRect<int>& src, const TRect<int>& clip, double angle,
                                   float centerX, float centerY, TRect<double>& bounds)
{
    // Positive angles turn counterclockwise with y pointing down: at a quarter turn c is 0 and s
    // is 1, so a corner 10 to the right of the centre gets offsets px * c = 0 and -px * s = -10,
    // straight above it. DrawRotatedRows applies the inverse of this mapping, so the signs in both
    // places have to change together.
    const float c = std::cos(static_cast<float>(angle));
    const float s = std::sin(static_cast<float>(angle));
    const float corners[4][2] = {{0.0f, 0.0f},
                                 {static_cast<float>(src.mWidth), 0.0f},
                                 {0.0f, static_cast<float>(src.mHeight)},
                                 {static_cast<float>(src.mWidth), static_cast<float>(src.mHeight)}};
    // The seeds are the wrong way round so that real corners replace them. A NaN corner loses the
    // comparisons in std::min and std::max and leaves them in place, which puts the left edge
    // beyond the right one and ends in a false return.
    double minX = kBoundsLimit;
    double minY = kBoundsLimit;
    double maxX = -kBoundsLimit;
    double maxY = -kBoundsLimit;
    for (const auto& corner : corners) {
        const float px = corner[0] - centerX;
        const float py = corner[1] - centerY;
        const double mappedX = x + centerX + px * c + py * s;
        const double mappedY = y + centerY + py * c - px * s;
        minX = std::min(minX, mappedX);
        maxX = std::max(maxX, mappedX);
        minY = std::min(minY, mappedY);
        maxY = std::max(maxY, mappedY);
    }
    minX = std::clamp(minX, -kBoundsLimit, kBoundsLimit);
    maxX = std::clamp(maxX, -kBoundsLimit, kBoundsLimit);
    minY = std::clamp(minY, -kBoundsLimit, kBoundsLimit);
    maxY = std::clamp(maxY, -kBoundsLimit, kBoundsLimit);

    // The box is cut to the clip but keeps its fractions; DrawRotatedRows truncates them later.
    // The casts come before the additions so that the far edge of a clip cannot overflow int.
    // Boxes that miss each other give a negative size, boxes that only touch give 0, and both fail
    // the test below.
    const double left = std::max(minX, static_cast<double>(clip.mX));
    const double top = std::max(minY, static_cast<double>(clip.mY));
    const double right = std::min(maxX, static_cast<double>(clip.mX) + clip.mWidth);
    const double bottom = std::min(maxY, static_cast<double>(clip.mY) + clip.mHeight);
    bounds = TRect<double>(left, top, right - left, bottom - top);
    return bounds.mWidth > 0 && bounds.mHeight > 0;
}

void MemoryImage::BltF(Image* image, float x, float y, const TRect<int>& src, const TRect<int>& clip,
                       const Color& color, int drawMode)
{
    // With no turn the cosine is 1 and the sine 0, so each column steps exactly one texel and only
    // the fractions of x and y mix neighbours. At x 10.25, column 10 maps to source position
    // -0.25.
    BltRotated(image, x, y, src, clip, color, drawMode, 0.0, 0.0f, 0.0f);
}

namespace {

template <typename Source>
void DrawRotatedRows(std::uint32_t* dest, int destWidth, const Source& source, int sourceWidth,
                     const TRect<int>& src, const TRect<double>& bounds, double angle, float x, float y,
                     float centerX, float centerY, const Channels& k, bool additive)
{
    // The inverse turn in 16.16: d and e are how far the source x and y move for one destination
    // column to the right. At no turn they are 65536 and 0; at a quarter turn they are 0 and
    // 65536, so a destination row reads down a source column.
    const double cosA = std::cos(angle);
    const double sinA = std::sin(angle);
    const long long d = static_cast<long long>(65536.0 * cosA);
    const long long e = static_cast<long long>(65536.0 * sinA);
    const long long x0 = static_cast<long long>(bounds.mX);
    const long long top = static_cast<long long>(bounds.mY);
    const bool white = k.IsWhite();
    const std::uint32_t tint[3] = {k.mRed, k.mGreen, k.mBlue};
    // Additive drawing folds the colour's alpha into its channels here, once per blit, which is
    // why the per-texel weights below leave that alpha out when additive is set.
    const std::uint32_t addWeight[3] = {k.mAlpha * k.mRed / 255, k.mAlpha * k.mGreen / 255,
                                        k.mAlpha * k.mBlue / 255};

    for (long long i = 0; i < bounds.mHeight; ++i) {
        const long long yi = top + i;
        // Each row starts afresh from floating point, so the rounding in d and e builds up along
        // one row only and does not carry over to the next.
        const double relX = static_cast<double>(x0) - centerX - x;
        const double relY = static_cast<double>(yi) - centerY - y;
        const double fxStart = (cosA * relX - sinA * relY + centerX) * 65536.0;
        const double fyStart = (sinA * relX + cosA * relY + centerY) * 65536.0;
        // The negated less-than form refuses NaN as well as large values. It has to come before
        // the casts, which have no defined result for NaN or for values outside long long.
        if (!(std::fabs(fxStart) < kFixedLimit) || !(std::fabs(fyStart) < kFixedLimit))
            continue;
        long long fx = static_cast<long long>(fxStart);
        long long fy = static_cast<long long>(fyStart);
        long long first = 0;
        // The box width has a fraction, and the last column is that width less one, truncated: 2.5
        // gives columns 0 and 1. The span is then limited by source x and by source y, and a false
        // result from either skips the row.
        long long last = static_cast<long long>(bounds.mWidth - 1);
        if (!LimitRotatedSpan(fx, d, src.mWidth, false, first, last) || !LimitRotatedSpan(fy, e, src.mHeight, true, first, last))
            continue;

        // Jumps to the first column kept. The out pointer stays at column x0, so j still counts
        // from the left edge of the box.
        fx += first * d;
        fy += first * e;
        std::uint32_t* out = dest + static_cast<std::size_t>(yi) * destWidth + x0;
        for (long long j = first; j <= last; ++j, fx += d, fy += e) {
            const std::size_t at = static_cast<std::size_t>(src.mY + (fy >> 16)) * sourceWidth +
                                   static_cast<std::size_t>(src.mX + (fx >> 16));
            const std::uint32_t p[4] = {source.At(at), source.At(at + 1), source.At(at + sourceWidth),
                                        source.At(at + sourceWidth + 1)};
            // The low 16 bits are the position inside the texel, forced odd so that they run from
            // 1 to 65535 and neither px nor 65536 - px is 0. The four areas are the shares of the
            // four neighbours and add up to about 65536; half way in both directions each is about
            // 16384.
            const std::uint64_t px = (fx & 0xFFFE) | 1;
            const std::uint64_t py = (fy & 0xFFFE) | 1;
            const std::uint64_t area[4] = {((65536 - px) * (65536 - py)) >> 16, (px * (65536 - py)) >> 16,
                                           ((65536 - px) * py) >> 16, (px * py) >> 16};
            std::uint32_t w[4];
            std::uint32_t total = 0;
            for (int n = 0; n < 4; ++n) {
                // A weight is the texel's alpha times its area, so total is the alpha of the
                // sample, and a transparent texel adds no colour whatever its other channels hold.
                // An opaque texel hit almost exactly gives (255 * 65534) >> 16 = 254, not 255.
                w[n] = static_cast<std::uint32_t>((Alpha(p[n]) * area[n]) >> 16);
                if (!white && !additive)
                    w[n] = (w[n] * k.mAlpha) >> 8;
                total += w[n];
            }
            if (total == 0)
                continue;
            std::uint32_t sum[3];
            for (int c = 0; c < 3; ++c) {
                const int shift = 16 - 8 * c;
                sum[c] = 0;
                for (int n = 0; n < 4; ++n) {
                    const std::uint32_t channel = (p[n] >> shift) & 0xFF;
                    sum[c] += channel * w[n] * (additive && !white ? addWeight[c] : 1);
                }
            }
            std::uint32_t& pixel = out[j];
            if (additive) {
                // A white sum is channel times weight, 8 bits too large; a tinted one also carries
                // addWeight, 8 bits more. A channel of 200 with weight 254 and addWeight 128 sums
                // to 6502400, and shifting by 16 adds 99. The destination keeps its own alpha.
                const int scale = white ? 8 : 16;
                pixel = Pack(Alpha(pixel), AddSaturated(Red(pixel), sum[0] >> scale),
                             AddSaturated(Green(pixel), sum[1] >> scale), AddSaturated(Blue(pixel), sum[2] >> scale));
                continue;
            }
            std::uint32_t value[3];
            for (int c = 0; c < 3; ++c) {
                // The value is still multiplied by the sample's alpha. Adding 1 to the tint makes
                // 255 a factor of 256, so a full tint channel leaves the value as it is, while 127
                // halves it.
                value[c] = sum[c] >> 8;
                if (!white)
                    value[c] = (value[c] * (tint[c] + 1)) >> 8;
            }
            // Truncating four weights can cost an opaque sample almost 4 of its 255, so 251 and up
            // count as opaque. Without this slack, solid areas of a turned image would let the
            // destination show through.
            if (total >= 251) {
                pixel = Pack(255, value[0], value[1], value[2]);
                continue;
            }
            // Blends over a destination whose colour is not multiplied by its alpha, so the result
            // is divided by the new alpha. A half-covered red of 200 (total 128, value 100) over
            // an empty pixel gives alpha 256 - 128 = 128 and 100 * 256 / 128 = 200 again. The
            // divisor cannot be 0, because it is at least total, which is not 0 here. Alpha is
            // counted up to 256 in this step and stored less 1.
            const std::uint32_t destAlpha = Alpha(pixel);
            const std::uint32_t keep = 256 - total;
            const std::uint32_t alpha = 256 - (((256 - destAlpha) * keep) >> 8);
            std::uint32_t channel[3];
            for (int c = 0; c < 3; ++c) {
                const std::uint32_t dc = (pixel >> (16 - 8 * c)) & 0xFF;
                channel[c] = std::min<std::uint32_t>((value[c] * 256 + ((dc * destAlpha) >> 8) * keep) / alpha, 255);
            }
            pixel = Pack(alpha - 1, channel[0], channel[1], channel[2]);
        }
    }
}

} // namespace

void MemoryImage::BltRotated(Image* image, float x, float y, const TRect<int>& src, const TRect<int>& clip,
                             const Color& color, int drawMode, double angle, float centerX, float centerY)
{
    if (!image)
        return;
    // Set before the tests below, so an image counts as drawn even when the clip leaves nothing of
    // it.
    image->mDrawn = true;
    MemoryImage* source = image->AsMemoryImage();
    TRect<int> rect = src;
    TRect<double> bounds;
    // Whole turns are dropped, so that they draw exactly as no turn: the sine
    // of a full turn is not quite 0 and would shift samples by a step.
    angle = std::remainder(angle, kFullTurn);
    // The order matters: the null test guards the dereference in CutSourceToImage, and the bounds
    // are taken from the rectangle as that call leaves it. A false result from either step ends
    // the blit before GetBits and BitsChanged.
    if (!source || !std::isfinite(angle) ||
        !CutSourceToImage(rect, x, y, centerX, centerY, *source) ||
        !GetRotatedBounds(x, y, rect, Intersect(clip, ImageBounds(*this)), angle, centerX, centerY, bounds))
        return;
    std::uint32_t* bits = GetBits();
    const Channels k(color);
    const int sourceWidth = source->mWidth;
    WithSource(*source, [&](const auto& pixels) {
        DrawRotatedRows(bits, mWidth, pixels, sourceWidth, rect, bounds, angle, x, y, centerX, centerY, k,
                        drawMode != DrawMode_Normal);
    });
    BitsChanged();
}

// --- Stretched blits ---------------------------------------------------------

namespace {

bool ClipStretchFrom(const TRect<int>& src, const TRect<int>& clip, const TRect<int>& dest, bool mirrored,
                     TRect<int>& clippedDest, TRect<double>& clippedSrc)
{
    clippedDest = Intersect(dest, clip);
    // A zero size would divide by zero in the scales below. On this path clippedSrc is left as the
    // caller passed it.
    if (dest.mWidth == 0 || dest.mHeight == 0)
        return false;
    const double sx = static_cast<double>(src.mWidth) / dest.mWidth;
    const double sy = static_cast<double>(src.mHeight) / dest.mHeight;
    // A mirrored source runs from right to left, so what the clip takes off the right of dest
    // comes off the left of src. With 100 source pixels over dest 0 to 200 and a clip of 0 to 150,
    // the plain case starts the source at 0 and the mirrored one at 50 * 0.5 = 25; both keep 75
    // pixels.
    const double cutLeft = mirrored ? (static_cast<double>(dest.mX) + dest.mWidth) -
                                          (static_cast<double>(clippedDest.mX) + clippedDest.mWidth)
                                    : static_cast<double>(clippedDest.mX) - dest.mX;
    clippedSrc = TRect<double>(src.mX + cutLeft * sx, src.mY + (static_cast<double>(clippedDest.mY) - dest.mY) * sy,
                               src.mWidth + (static_cast<double>(clippedDest.mWidth) - dest.mWidth) * sx,
                               src.mHeight + (static_cast<double>(clippedDest.mHeight) - dest.mHeight) * sy);
    return clippedSrc.mWidth > 0 && clippedSrc.mHeight > 0;
}

} // namespace

bool MemoryImage::ClipStretch(const TRect<int>& src, const TRect<int>& clip, const TRect<int>& dest,
                              TRect<int>& clippedDest, TRect<double>& clippedSrc)
{
    return ClipStretchFrom(src, clip, dest, false, clippedDest, clippedSrc);
}

bool MemoryImage::ClipStretchMirrored(const TRect<int>& src, const TRect<int>& clip, const TRect<int>& dest,
                                      TRect<int>& clippedDest, TRect<double>& clippedSrc)
{
    return ClipStretchFrom(src, clip, dest, true, clippedDest, clippedSrc);
}

void MemoryImage::BltStretched(Image* image, const TRect<int>& dest, const TRect<int>& src, const TRect<int>& clip,
                               const Color& color, int, bool fast, bool mirror)
{
    if (mirror || !image)
        return;
    image->mDrawn = true;
    TRect<int> clippedDest;
    TRect<double> clippedSrc;
    // Cutting the clip to this image first is what lets both stretch routines index the
    // destination without bounds tests of their own.
    if (!ClipStretch(src, Intersect(clip, ImageBounds(*this)), dest, clippedDest, clippedSrc))
        return;
    if (fast)
        StretchBltFast(image, clippedDest, clippedSrc, color);
    else
        StretchBltSmooth(image, clippedDest, clippedSrc);
}

void MemoryImage::StretchBltFast(Image* image, const TRect<int>& dest, const TRect<double>& src, const Color& color)
{
    MemoryImage* source = image->AsMemoryImage();
    if (!source)
        return;
    std::uint32_t* bits = GetBits();
    const std::uint32_t* sourceBits = source->GetBits();
    const int sourceWidth = source->mWidth;
    const int sourceHeight = source->mHeight;
    if (Channels(color).IsWhite() && dest.mWidth > 0 && dest.mHeight > 0) {
        // A sample outside the source image reads nothing.
        std::vector<int> columns(static_cast<std::size_t>(dest.mWidth));
        for (int j = 0; j < dest.mWidth; ++j) {
            // Stretching 2 pixels from column 0 over 4 samples 0, 0.5, 1 and 1.5, which truncate
            // to columns 0, 0, 1 and 1. The range is tested before the cast because -0.5 would
            // truncate to 0 and pass for a hit; -1 marks a miss.
            const double at = src.mX + j * src.mWidth / dest.mWidth;
            columns[static_cast<std::size_t>(j)] = at >= 0 && at < sourceWidth ? static_cast<int>(at) : -1;
        }
        const int width = dest.mWidth;
        const int* columnAt = columns.data();
        // Each source row is sampled once into a row of its own, transparent
        // where the sample misses, and blended from there as often as it
        // repeats. An image stretched onto itself keeps the pixel-by-pixel
        // walk, which reads what it has just written.
        std::vector<std::uint32_t> samples(source == this ? 0 : static_cast<std::size_t>(width));
        long long sampledRow = -1;
        for (int i = 0; i < dest.mHeight; ++i) {
            const double at = src.mY + i * src.mHeight / dest.mHeight;
            if (!(at >= 0 && at < sourceHeight))
                continue;
            const std::uint32_t* in = sourceBits + static_cast<std::size_t>(at) * sourceWidth;
            std::uint32_t* out = bits + static_cast<std::size_t>(dest.mY + i) * mWidth + dest.mX;
            if (source == this) {
                for (int j = 0; j < width; ++j) {
                    const int column = columnAt[j];
                    if (column >= 0)
                        out[j] = BlendBlitPixel(out[j], in[column]);
                }
                continue;
            }
            // The start value of -1 equals no accepted row, so the first one is sampled.
            // Stretching 2 rows over 4 fills samples twice and blends it four times.
            if (static_cast<long long>(at) != sampledRow) {
                sampledRow = static_cast<long long>(at);
                for (int j = 0; j < width; ++j)
                    samples[static_cast<std::size_t>(j)] = columnAt[j] >= 0 ? in[columnAt[j]] : 0u;
            }
            SimdBlend::BlendRow(out, samples.data(), samples.size(), BlitTint::White());
        }
    }
    BitsChanged();
}

namespace {

// Four channel sums per cell, in the order blue, green, red, alpha.
struct Cell {
    // Full weights are 257 across and 256 down, so a channel of 255 reaches 255 * 257 * 256 =
    // 16776960, which fits 32 bits and gives 255 after the final shift by 16. The extra unit
    // across is slack: with one unit lost to truncation, 255 * 256 * 256 still shifts down to 255.
    std::uint32_t mSum[4] = {};

    void Add(std::uint32_t pixel, std::uint32_t weight)
    {
        for (int c = 0; c < 4; ++c)
            mSum[c] += ((pixel >> (8 * c)) & 0xFF) * weight;
    }
    void Add(const Cell& cell, std::uint32_t weight)
    {
        for (int c = 0; c < 4; ++c)
            mSum[c] += cell.mSum[c] * weight;
    }
};

// Where a span of length `size` starting at `start` (in output cells, from
// cell 1) lands: one cell, or two with the weights of its two parts.
struct Spread {
    // When mSecond is not 0 it belongs to the cell after mCell.
    long long mCell;
    std::uint32_t mFirst;
    std::uint32_t mSecond;
};

// The size must not exceed 1, or the span could reach a third cell; both callers pass dest / src
// only when shrinking or keeping the size. With unit 256, a start of 1.75 and a size of 0.5 end at
// 2.25, so cell 1 gets 64 and cell 2 gets 64.
Spread SpreadOver(double start, double size, double unit)
{
    const double end = start + size;
    const double cell = std::floor(start);
    const double next = std::floor(end);
    if (cell == next)
        return {static_cast<long long>(cell), static_cast<std::uint32_t>(size * unit), 0};
    return {static_cast<long long>(cell), static_cast<std::uint32_t>((next - start) * unit),
            static_cast<std::uint32_t>((end - next) * unit)};
}

} // namespace

void MemoryImage::StretchBltSmooth(Image* image, const TRect<int>& dest, const TRect<double>& src)
{
    MemoryImage* source = image->AsMemoryImage();
    if (!source)
        return;
    std::uint32_t* bits = GetBits();
    const int sourceWidth = source->mWidth;
    const int sourceHeight = source->mHeight;

    const double firstColumn = std::max(0.0, std::floor(src.mX));
    const double firstRow = std::max(0.0, std::floor(src.mY));
    // Counts the source pixels touched, parts included: a start of 2.5 and a width of 3 touch
    // columns 2 to 5, and ceil(0.5 + 3) is 4. The count is then cut at the right edge of the
    // source.
    const long long columns = std::min(static_cast<long long>(std::ceil(src.mX - std::floor(src.mX) + src.mWidth)),
                                       static_cast<long long>(sourceWidth) - static_cast<long long>(firstColumn));
    const long long rows = std::min(static_cast<long long>(std::ceil(src.mY - std::floor(src.mY) + src.mHeight)),
                                    static_cast<long long>(sourceHeight) - static_cast<long long>(firstRow));
    if (columns < 1 || rows < 1 || dest.mWidth < 1 || dest.mHeight < 1) {
        BitsChanged();
        return;
    }
    const long long c0 = static_cast<long long>(firstColumn);
    const long long r0 = static_cast<long long>(firstRow);
    // Output pixel j lives in cell j + 1, which leaves spare cells on both sides. They take the
    // parts of edge pixels that fall outside the destination, so no index goes negative there, and
    // they are not drawn.
    const std::size_t gridWidth = static_cast<std::size_t>(dest.mWidth) + 4;
    const long long gridHeight = static_cast<long long>(dest.mHeight) + 4;

    // Horizontal pass: one row of cells per source row involved.
    std::vector<Cell> across(static_cast<std::size_t>(rows) * gridWidth);
    WithSource(*source, [&](const auto& pixels) {
        if (src.mWidth >= dest.mWidth) {
            const double f = dest.mWidth / src.mWidth;
            std::vector<Spread> spreads(static_cast<std::size_t>(columns));
            // Shrinking pushes each source pixel into the cells it covers. For a source start of
            // 2.5, pixel 2 begins half a pixel early, at 1 - 0.5 * f, so that part lands in spare
            // cell 0. The spreads depend only on the column and are shared by the rows.
            for (long long k = 0; k < columns; ++k)
                spreads[static_cast<std::size_t>(k)] = SpreadOver((c0 + k - src.mX) * f + 1, f, 257.0);
            for (long long r = 0; r < rows; ++r) {
                Cell* cells = &across[static_cast<std::size_t>(r) * gridWidth];
                const std::size_t in = static_cast<std::size_t>(r0 + r) * sourceWidth + static_cast<std::size_t>(c0);
                for (long long k = 0; k < columns; ++k) {
                    const Spread& s = spreads[static_cast<std::size_t>(k)];
                    const std::uint32_t pixel = pixels.At(in + static_cast<std::size_t>(k));
                    if (s.mCell >= 0 && s.mCell < static_cast<long long>(gridWidth))
                        cells[s.mCell].Add(pixel, s.mFirst);
                    if (s.mSecond != 0 && s.mCell + 1 >= 0 && s.mCell + 1 < static_cast<long long>(gridWidth))
                        cells[s.mCell + 1].Add(pixel, s.mSecond);
                }
            }
        } else {
            // Enlarging pulls two neighbours per output pixel. Using both sizes less one puts the
            // first and last outputs on the first and last source pixels: 3 over 5 steps by 2 / 4
            // = 0.5 and samples 0, 0.5, 1, 1.5 and 2. A single output column takes the other
            // formula to avoid dividing by zero.
            const double u = dest.mWidth == 1 ? src.mWidth / dest.mWidth : (src.mWidth - 1) / (dest.mWidth - 1);
            struct Tap {
                int mLeft;
                int mRight;
                std::uint32_t mWeight;
            };
            std::vector<Tap> taps(static_cast<std::size_t>(dest.mWidth));
            for (int j = 0; j < dest.mWidth; ++j) {
                const double h = src.mX + j * u;
                const long long p = static_cast<long long>(h);
                // The left neighbour's share; the right one gets what remains of 257, so the pair
                // has full weight. At 0.5 that is 128 and 129.
                const std::uint32_t weight =
                    static_cast<std::uint32_t>(std::clamp((1.0 - (h - static_cast<double>(p))) * 257.0, 0.0, 257.0));
                // Both taps stay inside the source row.
                const int left = static_cast<int>(std::clamp<long long>(p, 0, sourceWidth - 1));
                const int right = static_cast<int>(std::clamp<long long>(p + 1, 0, sourceWidth - 1));
                taps[static_cast<std::size_t>(j)] = {left, right, weight};
            }
            for (long long r = 0; r < rows; ++r) {
                Cell* cells = &across[static_cast<std::size_t>(r) * gridWidth];
                // Taps hold columns of the whole source row, so c0 is not added here as it is when
                // shrinking.
                const std::size_t in = static_cast<std::size_t>(r0 + r) * sourceWidth;
                for (int j = 0; j < dest.mWidth; ++j) {
                    const Tap& tap = taps[static_cast<std::size_t>(j)];
                    cells[j + 1].Add(pixels.At(in + tap.mLeft), tap.mWeight);
                    if (tap.mWeight != 257)
                        cells[j + 1].Add(pixels.At(in + tap.mRight), 257 - tap.mWeight);
                }
            }
        }
    });

    // Vertical pass into one row of cells per destination row.
    std::vector<Cell> down(static_cast<std::size_t>(gridHeight) * gridWidth);
    // Adds one weighted row of across to a row of down. The from index counts from r0, not from
    // the top of the source. Zero weights and targets outside the grid are dropped here, so the
    // callers need not test them.
    auto addRow = [&](long long to, long long from, std::uint32_t weight) {
        if (weight == 0 || to < 0 || to >= gridHeight)
            return;
        Cell* target = &down[static_cast<std::size_t>(to) * gridWidth];
        const Cell* row = &across[static_cast<std::size_t>(from) * gridWidth];
        for (std::size_t c = 0; c < gridWidth; ++c)
            target[c].Add(row[c], weight);
    };
    if (src.mHeight >= dest.mHeight) {
        const double g = dest.mHeight / src.mHeight;
        for (long long r = 0; r < rows; ++r) {
            const Spread s = SpreadOver((r0 + r - src.mY) * g + 1, g, 256.0);
            addRow(s.mCell, r, s.mFirst);
            addRow(s.mCell + 1, r, s.mSecond);
        }
    } else {
        const double v = dest.mHeight == 1 ? src.mHeight / dest.mHeight : (src.mHeight - 1) / (dest.mHeight - 1);
        // Only the fraction of src.mY is kept, because the rows of across already start at r0.
        const double start = src.mY - std::trunc(src.mY);
        for (int i = 0; i < dest.mHeight; ++i) {
            const double q = start + i * v;
            const long long row = static_cast<long long>(q);
            const std::uint32_t weight =
                static_cast<std::uint32_t>(std::clamp((1.0 - (q - static_cast<double>(row))) * 256.0, 0.0, 256.0));
            // At the last row the second share goes to the same row again, so the weights still
            // add up to 256 and the edge does not fade.
            const long long p = std::clamp<long long>(row, 0, rows - 1);
            addRow(i + 1, p, weight);
            addRow(i + 1, p + 1 < rows ? p + 1 : p, 256 - weight);
        }
    }

    for (int i = 0; i < dest.mHeight; ++i) {
        // Skips the spare row and the spare cell at the start of the grid. The destination is
        // first written here, after both passes, so an image stretched onto itself is read in its
        // old state.
        const Cell* cells = &down[static_cast<std::size_t>(i + 1) * gridWidth + 1];
        std::uint32_t* out = bits + static_cast<std::size_t>(dest.mY + i) * mWidth + dest.mX;
        for (int j = 0; j < dest.mWidth; ++j) {
            const Cell& cell = cells[j];
            const std::uint32_t a = std::min<std::uint32_t>(cell.mSum[3] >> 16, 255);
            if (a == 0)
                continue;
            const BlendWeights w = GetBlendWeights(Alpha(out[j]), a);
            const std::uint32_t keep = 256 - w.mWeight;
            std::uint32_t channel[3];
            for (int c = 0; c < 3; ++c) {
                // Cells run blue, green, red, alpha while c runs red, green, blue, hence 2 - c.
                const std::uint32_t s = std::min<std::uint32_t>(cell.mSum[2 - c] >> 16, 255);
                const std::uint32_t d = (out[j] >> (16 - 8 * c)) & 0xFF;
                channel[c] = ((d * keep) >> 8) + ((s * w.mWeight) >> 8);
            }
            out[j] = Pack(w.mAlpha, channel[0], channel[1], channel[2]);
        }
    }
    BitsChanged();
}

// --- Matrix and triangle blits -----------------------------------------------

void MemoryImage::SubmitMatrixQuad(MemoryImage* src, float x, float y, const GlivMatrix3& matrix,
                                   const TRect<int>& clip, const Color& color, int drawMode, const TRect<int>& srcRect,
                                   bool smooth, void* pixels, int pitch, int format)
{
    if (!src)
        return;
    // The rectangle is centred on the origin, so the matrix turns and scales about its middle, and
    // x and y then place that middle. Texture coordinates are fractions of the whole image: 32
    // pixels from column 16 of a 64-wide image run from 0.25 to 0.75. With an identity matrix and
    // x 100, the corners lie at 84 and 116, less the half pixel taken off below.
    const float halfWidth = static_cast<float>(srcRect.mWidth) / 2.0f;
    const float halfHeight = static_cast<float>(srcRect.mHeight) / 2.0f;
    const float width = static_cast<float>(src->mWidth);
    const float height = static_cast<float>(src->mHeight);
    const float left = static_cast<float>(srcRect.mX) / width;
    const float right = (static_cast<float>(srcRect.mX) + static_cast<float>(srcRect.mWidth)) / width;
    const float top = static_cast<float>(srcRect.mY) / height;
    const float bottom = (static_cast<float>(srcRect.mY) + static_cast<float>(srcRect.mHeight)) / height;
    const float corners[4][4] = {{-halfWidth, -halfHeight, left, top},
                                 {halfWidth, -halfHeight, right, top},
                                 {-halfWidth, halfHeight, left, bottom},
                                 {halfWidth, halfHeight, right, bottom}};
    SoftwarePolygonVertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        const GlivVector2 at = matrix * GlivVector2(corners[i][0], corners[i][1]);
        vertices[i] = {at.x + x - 0.5f, at.y + y - 0.5f, corners[i][2], corners[i][3], 0xFFFFFFFFu};
    }
    DrawSoftwareTriangles(vertices, 4, src, color, drawMode, clip, pixels, pitch, format, smooth, false);
}

void MemoryImage::BltMatrix(Image* image, float x, float y, const GlivMatrix3& matrix, const TRect<int>& clip,
                            const Color& color, int drawMode, const TRect<int>& src, bool smooth)
{
    if (!image)
        return;
    image->mDrawn = true;
    std::uint32_t* bits = GetBits();
    SubmitMatrixQuad(image->AsMemoryImage(), x, y, matrix, Intersect(clip, ImageBounds(*this)), color, drawMode, src,
                     smooth, bits, 4 * mWidth, GetRasterFormat());
    // Reached even when the image has no MemoryImage form and SubmitMatrixQuad drew nothing.
    BitsChanged();
}

void MemoryImage::SubmitTriangles(MemoryImage* src, const GlivVertex2D (*triangles)[3], int count,
                                  const Color& color, int drawMode, float tx, float ty, bool smooth,
                                  const TRect<int>& clip, void* pixels, int pitch, int format)
{
    // Triangles go out one at a time because the choice of vertex colours is made for each: if all
    // three diffuse values are 0 they are ignored, and one that is not 0 turns them on for the
    // whole triangle. The offset tx, ty moves positions only, not texture coordinates.
    for (int t = 0; t < count; ++t) {
        SoftwarePolygonVertex vertices[3];
        bool vertexColors = false;
        for (int i = 0; i < 3; ++i) {
            const GlivVertex2D& v = triangles[t][i];
            vertices[i] = {v.mX + tx, v.mY + ty, v.mU, v.mV, v.mDiffuse};
            vertexColors |= v.mDiffuse != 0;
        }
        DrawSoftwareTriangles(vertices, 3, src, color, drawMode, clip, pixels, pitch, format, smooth, vertexColors);
    }
}

void MemoryImage::BltTriangles(Image* image, const GlivVertex2D (*triangles)[3], int count, const Color& color,
                               int drawMode, float tx, float ty, bool smooth, const TRect<int>* clip)
{
    // A null image is allowed here, unlike in the other blits, and gives triangles without a
    // texture. A null clip means the whole of this image.
    if (image)
        image->mDrawn = true;
    std::uint32_t* bits = GetBits();
    const TRect<int> bounds = ImageBounds(*this);
    SubmitTriangles(image ? image->AsMemoryImage() : nullptr, triangles, count, color, drawMode, tx, ty, smooth,
                    clip ? Intersect(*clip, bounds) : bounds, bits, 4 * mWidth, GetRasterFormat());
    BitsChanged();
}

void DrawSoftwareTriangles(const SoftwarePolygonVertex* vertices, int count, MemoryImage* texture, const Color& colour,
                           int drawMode, const TRect<int>& clip, void* destination, int pitch, int pixelFormat,
                           bool smoothing, bool vertexColours)
{
    // Lives on this stack frame and is passed by address, so the rasterizer must be done with it
    // when the call below returns. Without a texture it stays unused and a null pointer goes out
    // instead.
    SoftwareTextureSource source;
    if (texture) {
        texture->CommitBits();
        // Pixels are handed over as a callback, so GetBits runs only when the rasterizer asks for
        // them. The lambda captures nothing and gets the texture back through mOwner.
        source.mFetchPixels = [](void* owner) -> const std::uint32_t* {
            return static_cast<MemoryImage*>(owner)->GetBits();
        };
        source.mOwner = texture;
        source.mWidth = texture->mWidth;
        source.mHeight = texture->mHeight;
        source.mBlends = texture->mHasTranslucency || texture->mHasTransparency;
    }
    const SoftwareDestination target{destination, pitch, pixelFormat};
    DrawSoftwareTriangles(vertices, count, texture ? &source : nullptr, colour, drawMode, clip, target, smoothing,
                          vertexColours);
}

} // namespace Gliv
