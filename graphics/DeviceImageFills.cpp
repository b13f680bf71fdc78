/*
 * Draws solid rectangles, coverage spans and lines straight into the device surface. Each routine
 * works out what it can from the colour, then passes a callback to DrawOnSurface, which supplies a
 * pixel accessor for the surface's pixel type. Normal drawing mixes colour and destination through
 * the channel masks, while additive drawing adds per-channel amounts and saturates them through
 * the display's tables. StepLine chooses the pixels of plain lines; the antialiased line does its
 * own stepping and shares each step between two pixels.
 */
#include "graphics/DeviceImage.h"
#include "graphics/DeviceImageSurfaceDraw.h"
#include "graphics/IGraphicsDriver.h"
#include "graphics/NativeDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <utility>

namespace Gliv {

using namespace SurfaceDraw;

// Fails unless all three tables exist, and the additive routines then draw nothing. mMask is not
// filled in here: it depends on the locked pixels, so callers run SetAddMasks before AddPixel.
bool SurfaceDraw::GetAddChannels(const NativeDisplay* display, AddChannel (&channels)[3])
{
    if (!display || !display->mRedAddTable || !display->mGreenAddTable || !display->mBlueAddTable)
        return false;
    const std::int32_t* tables[3] = {display->mRedAddTable, display->mGreenAddTable, display->mBlueAddTable};
    const int shifts[3] = {display->mRedShift, display->mGreenShift, display->mBlueShift};
    const int bits[3] = {display->mRedBits, display->mGreenBits, display->mBlueBits};
    for (int i = 0; i < 3; ++i) {
        channels[i].mTable = tables[i];
        // The clamps keep later shifts defined: mShift is applied to a 32-bit word, and
        // GetAddAmounts shifts by 8 - mBits, which must not go negative.
        channels[i].mShift = std::clamp(shifts[i], 0, 31);
        channels[i].mBits = std::clamp(bits[i], 0, 8);
    }
    return true;
}

namespace {

// Does no clipping, so the rect has to fit the surface already. A zero or negative width or height
// runs no iterations.
template <typename Pixel, typename Plot>
void ForEachPixel(const SurfacePixels<Pixel>& pixels, const TRect<int>& rect, Plot plot)
{
    for (int y = rect.mY; y < rect.mY + rect.mHeight; ++y)
        for (int x = rect.mX; x < rect.mX + rect.mWidth; ++x)
            pixels.Set(x, y, plot(pixels.Get(x, y)));
}

template <typename Pixel>
void FillWord(const SurfacePixels<Pixel>& pixels, const TRect<int>& rect, std::uint32_t word)
{
    for (int y = rect.mY; y < rect.mY + rect.mHeight; ++y)
        for (int x = rect.mX; x < rect.mX + rect.mWidth; ++x)
            pixels.Set(x, y, word);
}

// What the colour adds to each channel, already cut to the channel's bits.
void GetAddAmounts(const Color& color, const AddChannel (&channels)[3], int (&amounts)[3])
{
    int values[3];
    GetColorChannels(color, values);
    // With alpha 128 and a channel value of 255 the product gives 128; a 5-bit channel then adds
    // 128 >> 3 = 16 and a 6-bit one 128 >> 2 = 32.
    for (int i = 0; i < 3; ++i)
        amounts[i] = (color.mAlpha * values[i] / 255) >> (8 - channels[i].mBits);
}

// Each channel is brought down to its own units before adding: 20 in a 5-bit channel plus an
// amount of 16 hands 36 to Saturate, past the channel's 31. Bits of d outside the three masks are
// not carried over.
std::uint32_t AddPixel(std::uint32_t d, const AddChannel (&channels)[3], const int (&amounts)[3])
{
    std::uint32_t word = 0;
    for (int i = 0; i < 3; ++i)
        word |= channels[i].Saturate(std::int64_t{amounts[i]} + ((d & channels[i].mMask) >> channels[i].mShift));
    return word;
}

int Trunc(double value)
{
    return static_cast<int>(value);
}

// A single-pixel line stepped along its longer axis; plot(x, y) for each
// pixel. The line stops where a step of the minor axis would leave the box of
// its end points.
template <typename Plot>
void StepLine(double startX, double startY, double endX, double endY, Plot plot)
{
    const double minX = std::min(startX, endX);
    const double maxX = std::max(startX, endX);
    const double minY = std::min(startY, endY);
    const double maxY = std::max(startY, endY);
    // An exact diagonal counts as y-major, since the comparison is strict.
    const bool xMajor = std::fabs(endX - startX) > std::fabs(endY - startY);

    double p0 = xMajor ? startX : startY;
    double q0 = xMajor ? startY : startX;
    double p1 = xMajor ? endX : endY;
    double q1 = xMajor ? endY : endX;
    // Both pairs swap together, so p can always count upwards while q keeps its matching end; the
    // direction of q is left to qStep.
    if (p1 - p0 < 0) {
        std::swap(p0, p1);
        std::swap(q0, q1);
    }
    const double b = p1 - p0;
    const double m = q1 - q0;
    const double absM = std::fabs(m);
    const int qStep = m < 0 ? -1 : 1;

    int p = Trunc(p0);
    int q = Trunc(q0);
    // Integer error stepping: e grows by 2|m| while q stays and changes by 2(|m| - b) when q
    // moves. From (0,0) to (4,2) the increments are 4 and -4 and e starts at 0, which plots (0,0),
    // (1,0), (2,1), (3,1) and (4,2). The fraction of q0 shifts the starting error, so a line
    // starting late in its pixel moves over sooner.
    const int incNoStep = Trunc(2 * absM);
    const int incStep = Trunc(2 * (absM - b));
    int e = Trunc(Trunc(2 * absM - b) + incNoStep * (q0 - Trunc(q0)));

    auto plotAt = [&](int major, int minor) {
        if (xMajor)
            plot(major, minor);
        else
            plot(minor, major);
    };
    plotAt(p, q);
    for (p = Trunc(p0) + 1; p1 >= p; ++p) {
        if (e > 0) {
            q += qStep;
            const double x = xMajor ? p : q;
            const double y = xMajor ? q : p;
            // The loop bounds keep p within its range, so it is the moved q that can fail here.
            // With a minor end of 2.5, a step to 3 ends the line.
            if (x < minX || x > maxX || y < minY || y > maxY)
                return;
            e += incStep;
        } else {
            e += incNoStep;
        }
        plotAt(p, q);
    }
}

// 16.16 fixed point from a non-negative double, saturating.
std::uint32_t ToFixed(double value)
{
    // Written as a negated test so that NaN also gives 0. Infinity is caught by the next test,
    // before a cast that could not hold it.
    if (!(value > 0))
        return 0;
    if (value >= 4294967295.0)
        return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(value);
}

// The colour word P laid over d with weight w (0-255) out of 256.
template <typename Pixel>
std::uint32_t BlendWeighted(std::uint32_t d, std::uint32_t color, std::uint32_t w, Packing packing,
                            const std::uint32_t* masks)
{
    if constexpr (!SurfacePixels<Pixel>::kIs16) {
        // Red and blue share one multiplication because 8 free bits lie above each of them; green
        // is done apart. The weights total 256, so the largest sum, 0xFF00FF * 256, still fits in
        // 32 bits. The top byte of the result is 0.
        return ((((d & 0xFF00) * (256 - w) + (color & 0xFF00) * w) >> 8) & 0xFF00) |
               ((((d & 0xFF00FF) * (256 - w) + (color & 0xFF00FF) * w) >> 8) & 0xFF00FF);
    } else {
        // Spreading the channels apart lets one multiplication scale all three, at the price of
        // 5-bit weights. For w = 100 the shares are 156 >> 3 = 19 and 100 >> 3 = 12 out of 32.
        // Masking each product with k removes fraction bits before they can reach a neighbouring
        // channel.
        if (packing != Packing::None) {
            const std::uint32_t k = SpreadMask(packing);
            const std::uint32_t dst = ((Spread(d, k) * ((256 - w) >> 3)) >> 5) & k;
            const std::uint32_t src = ((Spread(color, k) * (w >> 3)) >> 5) & k;
            return (Fold(dst) + Fold(src)) & 0xFFFF;
        }
        // Masks that fit neither packing are blended one channel at a time, with the full 8-bit
        // weight.
        std::uint32_t word = 0;
        for (int i = 0; i < 3; ++i) {
            const std::uint32_t mask = masks[i];
            word |= mask & (((mask & d) * (256 - w) + (color & mask) * w) >> 8);
        }
        return word;
    }
}

} // namespace

void DeviceImage::NormalFillRect(const TRect<int>& rect, const Color& color)
{
    DrawOnSurface(*this, [&](auto pixels) {
        constexpr bool is16 = decltype(pixels)::kIs16;
        const std::uint32_t* masks = pixels.GetMasks();
        int channels[3];
        GetColorChannels(color, channels);
        const int a = color.mAlpha;

        // An opaque fill never reads the destination, so one word serves the whole rect.
        if (a == 255) {
            std::uint32_t word = 0;
            for (int i = 0; i < 3; ++i) {
                const std::uint32_t mask = masks[i];
                const std::uint32_t c = static_cast<std::uint32_t>(channels[i]);
                // The extra mask in the 16-bit form multiplies by c + 1, so c = 255 yields the
                // full mask. The 32-bit form multiplies by c alone: mask 0xFF with c = 255 gives
                // 254.
                word |= is16 ? mask & ((mask * c + mask) >> 8) : (mask * c >> 8) & mask;
            }
            FillWord(pixels, rect, word);
            return;
        }

        // Alpha 0 keeps 256 of 256, which leaves the destination channels as they are.
        const std::uint32_t keep = static_cast<std::uint32_t>(256 - a);
        // The colour's share is the same for every pixel, so it is computed once. At alpha 128,
        // channel 255 and a 5-bit blue mask, k is 128 and the share is (31 * 128 + 31) >> 8 = 15.
        std::uint32_t colorTerm = 0;
        for (int i = 0; i < 3; ++i) {
            const std::uint32_t mask = masks[i];
            const std::uint32_t k = static_cast<std::uint32_t>((a * channels[i] + (is16 ? 128 : 127)) >> 8);
            colorTerm += ((mask * k + mask) >> 8) & mask;
        }
        ForEachPixel(pixels, rect, [&](std::uint32_t d) {
            std::uint32_t word = 0;
            for (int i = 0; i < 3; ++i) {
                const std::uint32_t mask = masks[i];
                word += is16 ? mask & (((mask & d) * keep + mask) >> 8) : (((mask & d) * keep) >> 8) & mask;
            }
            // Plain addition works because the two shares stay within the channel: at alpha 128 a
            // 5-bit blue of 31 keeps 15 and gains at most 15. Were a share to grow, the carry
            // would spill into the next channel.
            return word + colorTerm;
        });
    });
}

void DeviceImage::AdditiveFillRect(const TRect<int>& rect, const Color& color)
{
    AddChannel channels[3];
    // Checked before locking, so without a driver, display or add tables the surface is not
    // touched.
    if (!GetAddChannels(mDriver ? mDriver->GetNativeDisplayInfo() : nullptr, channels))
        return;
    int amounts[3];
    GetAddAmounts(color, channels, amounts);
    DrawOnSurface(*this, [&](auto pixels) {
        SetAddMasks(pixels, channels);
        ForEachPixel(pixels, rect, [&](std::uint32_t d) { return AddPixel(d, channels, amounts); });
    });
}

bool SurfaceDraw::FillSpansWithCoverage(DeviceImage& image, const RenderDevice::Span* spans, int count,
                                        const Color& color, const unsigned char* coverage, int coverX, int coverY,
                                        int coverWidth)
{
    // No spans means no lock, and the caller sees the same false as for nothing drawn.
    if (count == 0)
        return false;
    return DrawOnSurface(image, [&](auto pixels) {
        const std::uint32_t* masks = pixels.GetMasks();
        const std::uint32_t colorWord = PlainColorWord(pixels, color);
        const int a = color.mAlpha;
        for (int s = 0; s < count; ++s) {
            const RenderDevice::Span& span = spans[s];
            // Surface coordinates are turned into an offset in the coverage: with its corner at
            // (10,20) and width 16, a span at (12,21) starts at 1 * 16 + 2 = 18. The cast keeps
            // the row product from overflowing an int.
            const unsigned char* row =
                coverage + static_cast<std::ptrdiff_t>(span.mY - coverY) * coverWidth + (span.mX - coverX);
            for (int i = 0; i < span.mWidth; ++i) {
                // Adding 1 lets full coverage pass the alpha through unchanged: 255 gives a * 256
                // >> 8 = a. Coverage 0 gives weight 0, as a is below 256.
                const std::uint32_t u = static_cast<std::uint32_t>((a * (row[i] + 1)) >> 8);
                const std::uint32_t d = pixels.Get(span.mX + i, span.mY);
                std::uint32_t word = 0;
                for (int c = 0; c < 3; ++c) {
                    const std::uint32_t mask = masks[c];
                    // The weights u and 256 - u total 256, so the sum before the shift cannot
                    // exceed the mask's own range.
                    word += mask & (((colorWord & mask) * u + (mask & d) * (256 - u)) >> 8);
                }
                pixels.Set(span.mX + i, span.mY, word);
            }
        }
    });
}

void DeviceImage::NormalDrawLine(double startX, double startY, double endX, double endY, const Color& color)
{
    DrawOnSurface(*this, [&](auto pixels) {
        const std::uint32_t* masks = pixels.GetMasks();
        int channels[3];
        GetColorChannels(color, channels);
        const int a = color.mAlpha;

        if (a == 255) {
            std::uint32_t word = 0;
            for (int i = 0; i < 3; ++i) {
                const std::uint32_t mask = masks[i];
                // Lines round with half a mask, unlike NormalFillRect, so the same colour can
                // differ by one step. A 5-bit blue at 255 gives (15 + 31 * 255) >> 8 = 30 here and
                // 31 in a fill.
                word |= mask & (((mask >> 1) + mask * static_cast<std::uint32_t>(channels[i])) >> 8);
            }
            StepLine(startX, startY, endX, endY, [&](int x, int y) { pixels.Set(x, y, word); });
            return;
        }

        const std::uint32_t keep = static_cast<std::uint32_t>(256 - a);
        std::uint32_t colorTerm = 0;
        for (int i = 0; i < 3; ++i) {
            const std::uint32_t mask = masks[i];
            const std::uint32_t k = static_cast<std::uint32_t>((a * channels[i] + 128) >> 8);
            colorTerm += mask & (((mask >> 1) + mask * k) >> 8);
        }
        // StepLine advances the major axis for every plot, so no pixel is blended twice and a
        // translucent line keeps an even strength.
        StepLine(startX, startY, endX, endY, [&](int x, int y) {
            const std::uint32_t d = pixels.Get(x, y);
            std::uint32_t word = 0;
            for (int i = 0; i < 3; ++i) {
                const std::uint32_t mask = masks[i];
                word += mask & (((mask >> 1) + keep * (mask & d)) >> 8);
            }
            pixels.Set(x, y, word + colorTerm);
        });
    });
}

void DeviceImage::AdditiveDrawLine(double startX, double startY, double endX, double endY, const Color& color)
{
    AddChannel channels[3];
    if (!GetAddChannels(mDriver ? mDriver->GetNativeDisplayInfo() : nullptr, channels))
        return;
    int amounts[3];
    GetAddAmounts(color, channels, amounts);
    DrawOnSurface(*this, [&](auto pixels) {
        // The masks belong to the accessor, so they can only be set once the surface is open, and
        // must be in place before the first AddPixel.
        SetAddMasks(pixels, channels);
        StepLine(startX, startY, endX, endY,
                 [&](int x, int y) { pixels.Set(x, y, AddPixel(pixels.Get(x, y), channels, amounts)); });
    });
}

void DeviceImage::NormalDrawLineAA(double startX, double startY, double endX, double endY, const Color& color)
{
    DrawOnSurface(*this, [&](auto pixels) {
        using Pixel = typename decltype(pixels)::PixelType;
        const std::uint32_t colorWord = PlainColorWord(pixels, color);
        const Packing packing = GetPacking(pixels.GetGreenMask());
        const int a = color.mAlpha;
        // The neighbour pixels of the two-pixel-wide line (and, by rounding,
        // the stepped pixel itself) can fall just outside the image.
        const int width = std::min(mWidth, pixels.GetRowLength());
        const int height = mHeight;
        // Scales the weight by the colour's alpha, then drops pixels that are outside the image or
        // would not change. At alpha 127 a weight of 200 becomes (128 * 200) >> 8 = 100.
        auto blend = [&](int x, int y, std::uint32_t w) {
            if (a < 255)
                w = (static_cast<std::uint32_t>(a + 1) * w) >> 8;
            if (w == 0 || x < 0 || x >= width || y < 0 || y >= height)
                return;
            pixels.Set(x, y, BlendWeighted<Pixel>(pixels.Get(x, y), colorWord, w, packing, pixels.GetMasks()));
        };

        int x0 = Trunc(startX);
        int y0 = Trunc(startY);
        int x1 = Trunc(endX);
        int y1 = Trunc(endY);
        // Ordering the ends by row means y only ever goes down the image, leaving x as the one
        // axis that needs a signed step. The exact and truncated ends must swap together.
        if (y0 > y1) {
            std::swap(startX, endX);
            std::swap(startY, endY);
            std::swap(x0, x1);
            std::swap(y0, y1);
        }
        const int step = x1 >= x0 ? 1 : -1;
        const int nx = std::abs(x1 - x0);
        const int ny = y1 - y0;
        const bool xMajor = nx >= ny;

        // The share of the start pixel that the line covers, in 16.16. A start at (2.5, 3.0) gives
        // 0.5 * 1.0 * 65536 = 32768, so err is 0x8000 and the first weight is 255 - 128 = 127;
        // whole coordinates give err 0 and weight 255.
        const float startCoverage = (1.0f - static_cast<float>(std::fabs(startX - x0))) *
                                    (1.0f - static_cast<float>(std::fabs(startY - y0))) * 65536.0f;
        std::uint32_t err = 0x10000u - ToFixed(startCoverage);
        // Minor-axis movement per major step. If both ends truncate to the same row, endY - startY
        // may be negative, and ToFixed then gives a level slope of 0.
        const std::uint32_t slope = xMajor ? ToFixed((endY - startY) / std::fabs(endX - startX) * 65536.0)
                                           : ToFixed(std::fabs(endX - startX) / (endY - startY) * 65536.0);

        blend(x0, y0, 255 - ((err >> 8) & 255));
        const int n = xMajor ? nx : ny;
        if (n == 0)
            return;
        // Kept outside the loop because the end pixel uses the last value; for n = 1 the loop does
        // not run and the start's fraction applies.
        std::uint32_t f = (err >> 8) & 255;
        int x = x0;
        int y = y0;
        for (int i = 0; i < n - 1; ++i) {
            err += slope;
            if (xMajor) {
                // Passing 16 bits means a whole pixel on the minor axis. From (0,0) to (4,2) the
                // slope is 0x8000: step one splits 127 and 128 between rows 0 and 1, step two
                // wraps to err 0 and puts 255 on row 1.
                if (err > 0xFFFF) {
                    ++y;
                    err &= 0xFFFF;
                }
                x += step;
                f = (err >> 8) & 255;
                blend(x, y, 255 - f);
                blend(x, y + 1, f);
            } else {
                if (err > 0xFFFF) {
                    x += step;
                    err &= 0xFFFF;
                }
                ++y;
                f = (err >> 8) & 255;
                blend(x, y, 255 - f);
                blend(x + step, y, f);
            }
        }
        // The end pixel is placed from its own coordinates, so accumulated slope error cannot move
        // it.
        blend(x1, y1, 255 - f);
    });
}

void DeviceImage::AdditiveDrawLineAA(double, double, double, double, const Color&) {}

} // namespace Gliv
