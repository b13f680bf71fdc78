#include "graphics/MemoryImage.h"
#include "graphics/SoftwarePixelRules.h"
#include "graphics/simd/SimdBlend.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace Gliv {

using namespace SoftwarePixels;

namespace {

// Hands `count` source pixels from index `in` to op(offset, words, n) as plain
// words: straight from the image, or looked up through the palette a chunk at
// a time.
template <typename Source, typename Op>
void WithWords(const Source& source, std::size_t in, int count, Op op)
{
    if constexpr (std::is_same_v<Source, BitsSource>) {
        op(0, source.mBits + in, count);
    } else {
        constexpr int kChunk = 256;
        std::uint32_t words[kChunk];
        for (int offset = 0; offset < count; offset += kChunk) {
            const int n = std::min(kChunk, count - offset);
            for (int i = 0; i < n; ++i)
                words[i] = source.At(in + static_cast<std::size_t>(offset + i));
            op(offset, static_cast<const std::uint32_t*>(words), n);
        }
    }
}

// Rectangles come by value throughout: a store through a pixel pointer could
// otherwise force them to be read again.

// A run of one alpha class at least this long goes to its own row call when
// the caller splits; the shorter ones between transparent runs are gathered
// into one call, whose cost they would not repay alone. A blend splits at no
// run: the call costs it more than the few vectors that mix two classes.
constexpr int kLongRun = 16;
constexpr int kNoSplit = std::numeric_limits<int>::max();

// Walks the runs of the row of `width` pixels from index `in`: transparent
// runs are skipped, and op(start, end, opaque) is called on each run of at
// least kSplitAt pixels, with whether it is opaque, and on each stretch of
// shorter ones, as not opaque.
template <int kSplitAt, typename Source, typename Op>
void ForEachVisibleSpan(const Source& source, const std::uint8_t* runs, std::size_t in, int width, Op op)
{
    int col = 0;
    while (col < width) {
        int count = std::min<int>(runs[in + col], width - col);
        const std::uint32_t alpha = Alpha(source.At(in + col));
        if (alpha == 0) {
            col += count;
            continue;
        }
        if (count >= kSplitAt) {
            op(col, col + count, alpha == 255);
            col += count;
            continue;
        }
        const int start = col;
        do {
            col += count;
            if (col == width)
                break;
            count = std::min<int>(runs[in + col], width - col);
        } while (count < kSplitAt && Alpha(source.At(in + col)) != 0);
        op(start, col, false);
    }
}

// Asks for a destination row that a blend reads two rows later, so that its
// lines arrive while the rows between are drawn: the processor's own
// prefetching starts afresh on each row.
void PrefetchRow(const std::uint32_t* row, int width)
{
    constexpr int kLine = 64 / sizeof(std::uint32_t);
    for (int i = 0; i < width; i += kLine)
        __builtin_prefetch(row + i, 1);
}

// Transparent runs are skipped whole: no tint makes them visible. The runs
// between two of them go to the row blend as one, unless the image is drawn
// onto itself: then each run start is read only after the runs before it are
// drawn, as a pixel-by-pixel walk would.
// The rectangle of a blit from an image's own pixels onto another image;
// without a run table (runs null) it carries none.
SimdBlend::PixelRect BitsRect(std::uint32_t* dest, int destWidth, int x, int y, const BitsSource source,
                              const std::uint8_t* runs, int sourceWidth, const TRect<int> src)
{
    const std::size_t in = static_cast<std::size_t>(src.mY) * sourceWidth + src.mX;
    return {dest + static_cast<std::size_t>(y) * destWidth + x,
            static_cast<std::size_t>(destWidth),
            source.mBits + in,
            static_cast<std::size_t>(sourceWidth),
            runs ? runs + in : nullptr,
            static_cast<std::size_t>(src.mWidth),
            static_cast<std::size_t>(src.mHeight)};
}

template <typename Source>
void BlendRect(std::uint32_t* dest, int destWidth, int x, int y, const Source source, const std::uint8_t* runs,
               int sourceWidth, const TRect<int> src, const BlitTint tint, bool onItself)
{
    if constexpr (std::is_same_v<Source, BitsSource>) {
        if (!onItself) {
            SimdBlend::BlendRect(BitsRect(dest, destWidth, x, y, source, runs, sourceWidth, src), tint);
            return;
        }
    }
    for (int row = 0; row < src.mHeight; ++row) {
        std::uint32_t* out = dest + static_cast<std::size_t>(y + row) * destWidth + x;
        const std::size_t in = static_cast<std::size_t>(src.mY + row) * sourceWidth + src.mX;
        if (row + 2 < src.mHeight)
            PrefetchRow(out + 2 * static_cast<std::size_t>(destWidth), src.mWidth);
        auto blend = [&](int start, int end, bool) {
            WithWords(source, in + start, end - start, [&](int offset, const std::uint32_t* words, int n) {
                SimdBlend::BlendRow(out + start + offset, words, static_cast<std::size_t>(n), tint);
            });
        };
        if (!onItself) {
            ForEachVisibleSpan<kNoSplit>(source, runs, in, src.mWidth, blend);
            continue;
        }
        int col = 0;
        while (col < src.mWidth) {
            const int count = std::min<int>(runs[in + col], src.mWidth - col);
            if (Alpha(source.At(in + col)) != 0)
                blend(col, col + count, false);
            col += count;
        }
    }
}

template <typename Source>
void CopyRun(std::uint32_t* out, const Source& source, std::size_t in, int count)
{
    if constexpr (std::is_same_v<Source, BitsSource>) {
        // memmove: an image may be blitted onto itself.
        std::memmove(out, source.mBits + in, static_cast<std::size_t>(count) * sizeof(std::uint32_t));
    } else {
        for (int i = 0; i < count; ++i)
            out[i] = source.At(in + i);
    }
}

// Opaque destination, untinted: opaque source pixels are copied, translucent
// ones blended, transparent runs skipped whole. Long opaque runs are copied
// as blocks; the rest goes to the row blit, which copies the opaque pixels
// among them. An image drawn onto itself goes run by run, each run's class
// read as the walk reaches it.
template <typename Source>
void BlendRunLengths(std::uint32_t* dest, int destWidth, int x, int y, const Source source,
                     const std::uint8_t* runs, int sourceWidth, const TRect<int> src, bool onItself)
{
    if constexpr (std::is_same_v<Source, BitsSource>) {
        if (!onItself) {
            SimdBlend::BlitRectOverOpaque(BitsRect(dest, destWidth, x, y, source, runs, sourceWidth, src));
            return;
        }
    }
    for (int row = 0; row < src.mHeight; ++row) {
        std::uint32_t* out = dest + static_cast<std::size_t>(y + row) * destWidth + x;
        const std::size_t in = static_cast<std::size_t>(src.mY + row) * sourceWidth + src.mX;
        if (row + 2 < src.mHeight)
            PrefetchRow(out + 2 * static_cast<std::size_t>(destWidth), src.mWidth);
        if (!onItself) {
            ForEachVisibleSpan<kLongRun>(source, runs, in, src.mWidth, [&](int start, int end, bool opaque) {
                if (opaque) {
                    CopyRun(out + start, source, in + start, end - start);
                    return;
                }
                WithWords(source, in + start, end - start, [&](int offset, const std::uint32_t* words, int n) {
                    SimdBlend::BlitRowOverOpaque(out + start + offset, words, static_cast<std::size_t>(n));
                });
            });
            continue;
        }
        int col = 0;
        while (col < src.mWidth) {
            const int count = std::min<int>(runs[in + col], src.mWidth - col);
            const std::uint32_t alpha = Alpha(source.At(in + col));
            if (alpha == 255) {
                CopyRun(out + col, source, in + col, count);
            } else if (alpha != 0) {
                WithWords(source, in + col, count, [&](int offset, const std::uint32_t* words, int n) {
                    SimdBlend::BlendRowOverOpaque(out + col + offset, words, static_cast<std::size_t>(n),
                                                  BlitTint::White());
                });
            }
            col += count;
        }
    }
}

template <typename Source>
void AddRect(std::uint32_t* dest, int destWidth, int x, int y, const Source source, int sourceWidth,
             const TRect<int> src, const AddWeights weights)
{
    for (int row = 0; row < src.mHeight; ++row) {
        std::uint32_t* out = dest + static_cast<std::size_t>(y + row) * destWidth + x;
        const std::size_t in = static_cast<std::size_t>(src.mY + row) * sourceWidth + src.mX;
        WithWords(source, in, src.mWidth, [&](int offset, const std::uint32_t* words, int n) {
            SimdBlend::AddRow(out + offset, words, static_cast<std::size_t>(n), weights);
        });
    }
}

// Cuts a blit to both images, moving the destination with the source.
bool ClipBlit(int& x, int& y, TRect<int>& src, const Image& source, const Image& dest)
{
    long long dx = x;
    long long dy = y;
    long long sx = src.mX;
    long long sy = src.mY;
    long long w = src.mWidth;
    long long h = src.mHeight;
    auto cutLow = [](long long& a, long long& b, long long& size) {
        const long long under = std::max<long long>({0, -a, -b});
        a += under;
        b += under;
        size -= under;
    };
    cutLow(dx, sx, w);
    cutLow(dy, sy, h);
    w = std::min({w, static_cast<long long>(source.mWidth) - sx, static_cast<long long>(dest.mWidth) - dx});
    h = std::min({h, static_cast<long long>(source.mHeight) - sy, static_cast<long long>(dest.mHeight) - dy});
    if (w <= 0 || h <= 0)
        return false;
    x = static_cast<int>(dx);
    y = static_cast<int>(dy);
    src = TRect<int>(static_cast<int>(sx), static_cast<int>(sy), static_cast<int>(w), static_cast<int>(h));
    return true;
}

// Cuts a segment to the pixel centres' box [0, width - 1] x [0, height - 1],
// as a Graphics does before it hands a line over; false when nothing is left.
// Each cut interpolates from the end already inside, so far-away end points
// keep their precision.
bool ClipSegment(double& x1, double& y1, double& x2, double& y2, int width, int height)
{
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        return false;
    const double right = width - 1;
    const double bottom = height - 1;
    auto cut = [](double& a1, double& b1, double& a2, double& b2, double low, double high) {
        if (a1 > a2) {
            std::swap(a1, a2);
            std::swap(b1, b2);
        }
        if (a2 < low || a1 > high)
            return false;
        if (a1 < low) {
            b1 += (low - a1) / (a2 - a1) * (b2 - b1);
            a1 = low;
        }
        if (a2 > high) {
            b2 = b1 + (high - a1) / (a2 - a1) * (b2 - b1);
            a2 = high;
        }
        return true;
    };
    return cut(x1, y1, x2, y2, 0, right) && cut(y1, x1, y2, x2, 0, bottom) && std::isfinite(x1) &&
           std::isfinite(x2);
}

int Trunc(double v)
{
    return static_cast<int>(v);
}

} // namespace

// --- Render device: contexts carry no state ----------------------------------

RenderDevice3D* MemoryImage::Get3D()
{
    return nullptr;
}

bool MemoryImage::CanFillPoly()
{
    return false;
}

HRenderContext MemoryImage::CreateContext(Image*, const HRenderContext&)
{
    return 1;
}

void MemoryImage::DeleteContext(const HRenderContext&) {}

void MemoryImage::SetCurrentContext(const HRenderContext&) {}

HRenderContext MemoryImage::GetCurrentContext() const
{
    return 1;
}

void MemoryImage::PushState() {}

void MemoryImage::PopState() {}

void MemoryImage::FillPoly(const TPoint<int>*, int, const TRect<int>*, const Color&, int, int, int) {}

void MemoryImage::BltMirror(Image*, int, int, const TRect<int>&, const Color&, int) {}

// --- Fills -------------------------------------------------------------------

void MemoryImage::ClearRect(const TRect<int>& rect)
{
    std::uint32_t* bits = GetBits();
    const TRect<int> r = Intersect(rect, ImageBounds(*this));
    for (int y = r.mY; y < r.mY + r.mHeight; ++y) {
        std::uint32_t* row = bits + static_cast<std::size_t>(y) * mWidth + r.mX;
        std::fill(row, row + r.mWidth, 0u);
    }
    BitsChanged();
}

void MemoryImage::FillRect(const TRect<int>& rect, const Color& color, int)
{
    std::uint32_t* bits = GetBits();
    const TRect<int> r = Intersect(rect, ImageBounds(*this));
    const Channels k(color);
    for (int y = r.mY; y < r.mY + r.mHeight; ++y) {
        std::uint32_t* row = bits + static_cast<std::size_t>(y) * mWidth + r.mX;
        if (k.mAlpha == 255) {
            std::fill(row, row + r.mWidth, k.Packed());
        } else {
            for (int x = 0; x < r.mWidth; ++x)
                row[x] = BlendFill(row[x], k.mRed, k.mGreen, k.mBlue, k.mAlpha);
        }
    }
    BitsChanged();
}

void MemoryImage::FillScanLinesWithCoverage(Span* spans, int count, const Color& color, int,
                                            const unsigned char* coverage, int coverX, int coverY, int coverWidth,
                                            int coverHeight)
{
    std::uint32_t* bits = GetBits();
    const Channels k(color);
    for (int i = 0; i < count; ++i) {
        const Span& span = spans[i];
        if (span.mY < 0 || span.mY >= mHeight)
            continue;
        const int first = std::max(span.mX, 0);
        const int last = static_cast<int>(
            std::clamp<long long>(static_cast<long long>(span.mX) + span.mWidth, first, std::max(mWidth, first)));
        const long long coverRow = static_cast<long long>(span.mY) - coverY;
        if (coverRow < 0 || coverRow >= coverHeight)
            continue;
        std::uint32_t* row = bits + static_cast<std::size_t>(span.mY) * mWidth;
        const unsigned char* cover = coverage + coverRow * coverWidth;
        for (int x = first; x < last; ++x) {
            const long long column = static_cast<long long>(x) - coverX;
            if (column < 0 || column >= coverWidth)
                continue;
            const std::uint32_t a = (cover[column] + 1u) * k.mAlpha / 256;
            row[x] = BlendFill(row[x], k.mRed, k.mGreen, k.mBlue, a);
        }
    }
    BitsChanged();
}

// --- Lines -------------------------------------------------------------------

void MemoryImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode,
                           bool antiAlias)
{
    GetBits();
    const bool inside = x1 >= 0 && x1 < mWidth && x2 >= 0 && x2 < mWidth && y1 >= 0 && y1 < mHeight && y2 >= 0 &&
                        y2 < mHeight;
    if (!inside && !ClipSegment(x1, y1, x2, y2, mWidth, mHeight)) {
        BitsChanged();
        return;
    }
    if (y1 == y2) {
        const int left = Trunc(std::min(x1, x2));
        FillRect(TRect<int>(left, Trunc(y1), Trunc(std::max(x1, x2)) - left + 1, Trunc(y2 - y1 + 1.0)), color,
                 drawMode);
        return;
    }
    if (x1 == x2) {
        const int top = Trunc(std::min(y1, y2));
        FillRect(TRect<int>(Trunc(x1), top, Trunc(x2 - x1 + 1.0), Trunc(std::max(y1, y2)) - top + 1), color,
                 drawMode);
        return;
    }
    if (antiAlias) {
        if (drawMode == DrawMode_Normal)
            DrawLineAA(x1, y1, x2, y2, color);
    } else if (drawMode == DrawMode_Normal) {
        DrawLineNormal(x1, y1, x2, y2, color);
    } else if (drawMode == DrawMode_Additive) {
        DrawLineAdditive(x1, y1, x2, y2, color);
    }
    BitsChanged();
}

namespace {

// Bresenham over double end points; plot(x, y) colours one pixel.
template <typename Plot>
void WalkLine(double x1, double y1, double x2, double y2, bool startFraction, Plot plot)
{
    const bool xMajor = std::fabs(x2 - x1) > std::fabs(y2 - y1);
    double majorStart = xMajor ? x1 : y1;
    double majorEnd = xMajor ? x2 : y2;
    double minorStart = xMajor ? y1 : x1;
    double minorEnd = xMajor ? y2 : x2;
    double startX = x1;
    if (majorStart > majorEnd) {
        std::swap(majorStart, majorEnd);
        std::swap(minorStart, minorEnd);
        startX = x2;
    }
    const int minorStep = minorEnd < minorStart ? -1 : 1;
    const double minorLow = std::min(minorStart, minorEnd);
    const double minorHigh = std::max(minorStart, minorEnd);
    const double major = majorEnd - majorStart;
    const double minor = std::fabs(minorEnd - minorStart);

    int error = Trunc(2 * minor - major);
    if (startFraction)
        error = Trunc(error + Trunc(2 * minor) * (startX - Trunc(startX)));
    const int straight = Trunc(2 * minor);
    const int diagonal = Trunc(2 * (minor - major));

    int m = Trunc(majorStart);
    int n = Trunc(minorStart);
    xMajor ? plot(m, n) : plot(n, m);
    for (++m; m <= majorEnd; ++m) {
        if (error > 0) {
            const int next = n + minorStep;
            if (next < minorLow || next > minorHigh)
                return;
            n = next;
            error += diagonal;
        } else {
            error += straight;
        }
        xMajor ? plot(m, n) : plot(n, m);
    }
}

} // namespace

void MemoryImage::DrawLineNormal(double x1, double y1, double x2, double y2, const Color& color)
{
    std::uint32_t* bits = GetBits();
    const Channels k(color);
    std::uint32_t opaque = 0;
    std::uint32_t part[3] = {};
    const std::uint32_t channel[3] = {k.mRed, k.mGreen, k.mBlue};
    for (int c = 0; c < 3; ++c) {
        opaque |= ((channel[c] * 255 + 127) >> 8) << (16 - 8 * c);
        part[c] = ((((k.mAlpha * channel[c] + 128) >> 8) * 255 + 127) >> 8);
    }
    const std::uint32_t keep = 256 - k.mAlpha;
    WalkLine(x1, y1, x2, y2, true, [&](int x, int y) {
        if (x < 0 || x >= mWidth || y < 0 || y >= mHeight)
            return;
        std::uint32_t& d = bits[static_cast<std::size_t>(y) * mWidth + x];
        if (k.mAlpha == 255) {
            d = 0xFF000000u | opaque;
            return;
        }
        std::uint32_t out = 0xFF000000u;
        for (int c = 0; c < 3; ++c) {
            const std::uint32_t dc = (d >> (16 - 8 * c)) & 0xFF;
            out |= std::min<std::uint32_t>(((dc * keep + 127) >> 8) + part[c], 255) << (16 - 8 * c);
        }
        d = out;
    });
}

void MemoryImage::DrawLineAdditive(double x1, double y1, double x2, double y2, const Color& color)
{
    std::uint32_t* bits = GetBits();
    const Channels k(color);
    const std::uint32_t add[3] = {k.mAlpha * k.mRed / 255, k.mAlpha * k.mGreen / 255, k.mAlpha * k.mBlue / 255};
    WalkLine(x1, y1, x2, y2, false, [&](int x, int y) {
        if (x < 0 || x >= mWidth || y < 0 || y >= mHeight)
            return;
        std::uint32_t& d = bits[static_cast<std::size_t>(y) * mWidth + x];
        d = Pack(255, AddSaturated(Red(d), add[0]), AddSaturated(Green(d), add[1]), AddSaturated(Blue(d), add[2]));
    });
}

void MemoryImage::DrawLineAA(double x1, double y1, double x2, double y2, const Color& color)
{
    std::uint32_t* bits = GetBits();
    const Channels k(color);
    auto plot = [&](int x, int y, std::uint32_t coverage) {
        if (x < 0 || x >= mWidth || y < 0 || y >= mHeight)
            return;
        const std::uint32_t a = k.mAlpha == 255 ? coverage : coverage * (k.mAlpha + 1) / 256;
        std::uint32_t& d = bits[static_cast<std::size_t>(y) * mWidth + x];
        d = BlendFill(d, k.mRed, k.mGreen, k.mBlue, a);
    };

    int xs = Trunc(x1);
    int ys = Trunc(y1);
    int xe = Trunc(x2);
    int ye = Trunc(y2);
    double startX = x1;
    double startY = y1;
    if (ys > ye) {
        std::swap(xs, xe);
        std::swap(ys, ye);
        startX = x2;
        startY = y2;
    }
    const int direction = xe < xs ? -1 : 1;
    const int dxi = std::abs(xe - xs);
    const int dyi = ye - ys;

    const float startCover = static_cast<float>((1.0 - std::fabs(startX - Trunc(startX))) *
                                                (1.0 - std::fabs(startY - Trunc(startY))) * 65536.0);
    std::uint32_t fraction = 65536u - static_cast<std::uint32_t>(std::max(startCover, 0.0f));

    const bool xMajor = dxi >= dyi;
    const double slope = xMajor ? std::fabs(y2 - y1) / std::fabs(x2 - x1) : std::fabs(x2 - x1) / std::fabs(y2 - y1);
    const double scaled = slope * 65536.0;
    const std::uint32_t step = !(scaled > 0) ? 0u
                               : scaled >= 4294967295.0
                                   ? std::numeric_limits<std::uint32_t>::max()
                                   : static_cast<std::uint32_t>(scaled);

    std::uint32_t f = (fraction >> 8) & 0xFF;
    plot(xs, ys, 255 - f);
    int x = xs;
    int y = ys;
    const int steps = (xMajor ? dxi : dyi) - 1;
    for (int i = 0; i < steps; ++i) {
        fraction += step;
        if (fraction > 0xFFFF) {
            fraction &= 0xFFFF;
            if (xMajor)
                ++y;
            else
                x += direction;
        }
        if (xMajor)
            x += direction;
        else
            ++y;
        f = fraction >> 8;
        if (f != 255)
            plot(x, y, 255 - f);
        if (f != 0)
            xMajor ? plot(x, y + 1, f) : plot(x + direction, y, f);
    }
    plot(xe, ye, 255 - f);
}

// --- Blits -------------------------------------------------------------------

void MemoryImage::Blt(Image* image, int x, int y, const TRect<int>& src, const Color& color, int drawMode)
{
    if (!image)
        return;
    image->mDrawn = true;
    if (drawMode == DrawMode_Normal)
        NormalBlt(image, x, y, src, color);
    else if (drawMode == DrawMode_Additive)
        AdditiveBlt(image, x, y, src, color);
}

void MemoryImage::NormalBlt(Image* image, int x, int y, const TRect<int>& src, const Color& color)
{
    MemoryImage* source = image->AsMemoryImage();
    if (!source)
        return;
    std::uint32_t* bits = GetBits();
    TRect<int> rect = src;
    if (ClipBlit(x, y, rect, *source, *this)) {
        const Channels k(color);
        const int sourceWidth = source->mWidth;
        const bool onItself = source == this;
        // The walks through a palette and over the image itself go run by
        // run; the others need the table only to pass transparent runs faster.
        const bool walksRuns = onItself || (source->mPalette && source->mPaletteIndices);
        const std::uint8_t* runs = walksRuns ? source->GetRLAlphaData() : source->GetSettledRLAlphaData();
        if (mHasTransparency || mHasTranslucency || !k.IsWhite()) {
            WithSource(*source, [&](const auto& pixels) {
                BlendRect(bits, mWidth, x, y, pixels, runs, sourceWidth, rect, k.Tint(), onItself);
            });
        } else {
            WithSource(*source, [&](const auto& pixels) {
                BlendRunLengths(bits, mWidth, x, y, pixels, runs, sourceWidth, rect, onItself);
            });
        }
    }
    BitsChanged();
}

void MemoryImage::AdditiveBlt(Image* image, int x, int y, const TRect<int>& src, const Color& color)
{
    MemoryImage* source = image->AsMemoryImage();
    if (!source)
        return;
    std::uint32_t* bits = GetBits();
    source->CommitBits();
    TRect<int> rect = src;
    if (ClipBlit(x, y, rect, *source, *this)) {
        const Channels k(color);
        const int sourceWidth = source->mWidth;
        // A source without translucent pixels adds its colour whatever its alpha.
        AddWeights weights;
        weights.mByAlpha = source->mHasTranslucency;
        if (!k.IsWhite()) {
            weights.mChannel[0] = k.mAlpha * k.mRed / 255;
            weights.mChannel[1] = k.mAlpha * k.mGreen / 255;
            weights.mChannel[2] = k.mAlpha * k.mBlue / 255;
        }
        WithSource(*source, [&](const auto& pixels) {
            AddRect(bits, mWidth, x, y, pixels, sourceWidth, rect, weights);
        });
    }
    BitsChanged();
}

} // namespace Gliv
