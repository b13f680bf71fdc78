/*
 * Wraps a cairo image surface and its drawing context, with pixel reads, blur, recolouring,
 * compositing and PNG output on top. Pixels are 32-bit words with alpha in the top byte and
 * colours premultiplied by it. Pixel and Blur reach into that memory directly, so they flush
 * cairo's pending drawing first, and Blur reports its changes afterwards. Each canvas owns both
 * handles; one that was moved from by construction holds nulls and is fit only for destruction or
 * assignment.
 */
#include "tools/art/ArtCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace Gliv::Tools {

// Sizes below 1 become 1. Members are initialised in the order of their declaration, which must
// stay width, height, surface, context, as each step uses the ones before.
ArtCanvas::ArtCanvas(int width, int height)
    : mWidth(std::max(1, width)), mHeight(std::max(1, height)),
      mSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, mWidth, mHeight)), mCr(cairo_create(mSurface))
{
}

ArtCanvas::~ArtCanvas()
{
    if (mCr)
        cairo_destroy(mCr);
    if (mSurface)
        cairo_surface_destroy(mSurface);
}

ArtCanvas::ArtCanvas(ArtCanvas&& other) noexcept
    : mWidth(other.mWidth), mHeight(other.mHeight), mSurface(std::exchange(other.mSurface, nullptr)),
      mCr(std::exchange(other.mCr, nullptr))
{
}

ArtCanvas& ArtCanvas::operator=(ArtCanvas&& other) noexcept
{
    if (this != &other) {
        // The swap hands the old surface and context to the other canvas, whose destructor frees
        // them.
        std::swap(mWidth, other.mWidth);
        std::swap(mHeight, other.mHeight);
        std::swap(mSurface, other.mSurface);
        std::swap(mCr, other.mCr);
    }
    return *this;
}

std::uint32_t ArtCanvas::Pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
        return 0;
    cairo_surface_flush(mSurface);
    const unsigned char* data = cairo_image_surface_get_data(mSurface);
    const int stride = cairo_image_surface_get_stride(mSurface);
    // The stride counts bytes, so the row offset is added before the cast to whole pixels.
    const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(data + y * stride)[x];
    const std::uint32_t a = p >> 24;
    if (a == 0)
        return 0;
    // Undoes the premultiplying with rounding: alpha 128 and a stored 64 give (16320 + 64) / 128 =
    // 128. Alpha 0 has returned above, as it would divide by zero.
    auto unpremultiply = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | (unpremultiply((p >> 16) & 0xFF) << 16) | (unpremultiply((p >> 8) & 0xFF) << 8) |
           unpremultiply(p & 0xFF);
}

namespace {

// One box pass along rows (step 1) or columns (step = stride in pixels) over
// premultiplied channels, which blur independently.
void BoxPass(std::uint32_t* pixels, int count, int lines, int step, int lineStep, int radius)
{
    // Results are written in place while the window still needs the old values, so each line is
    // read from a copy.
    std::vector<std::uint32_t> line(static_cast<size_t>(count));
    const int window = 2 * radius + 1;
    for (int l = 0; l < lines; ++l) {
        std::uint32_t* base = pixels + static_cast<std::ptrdiff_t>(l) * lineStep;
        for (int i = 0; i < count; ++i)
            line[static_cast<size_t>(i)] = base[static_cast<std::ptrdiff_t>(i) * step];
        int sum[4] = {0, 0, 0, 0};
        auto add = [&](int index, int sign) {
            // Pixels past the ends count as transparent while the divisor stays the full window,
            // so the picture fades towards its borders.
            if (index < 0 || index >= count)
                return;
            const std::uint32_t p = line[static_cast<size_t>(index)];
            for (int c = 0; c < 4; ++c)
                sum[c] += sign * static_cast<int>((p >> (8 * c)) & 0xFF);
        };
        for (int i = -radius; i <= radius; ++i)
            add(i, 1);
        for (int i = 0; i < count; ++i) {
            std::uint32_t out = 0;
            for (int c = 0; c < 4; ++c)
                out |= static_cast<std::uint32_t>((sum[c] + window / 2) / window) << (8 * c);
            base[static_cast<std::ptrdiff_t>(i) * step] = out;
            // Slides the window on by one pixel, so the cost of a line hardly depends on the
            // radius.
            add(i - radius, -1);
            add(i + radius + 1, 1);
        }
    }
}

} // namespace

void ArtCanvas::Blur(double radius)
{
    // Three box passes come close to a Gaussian blur. A radius of 10 gives 5.77, rounded to a box
    // radius of 6 and a window of 13 pixels; below about 0.87 it rounds to 0 and the canvas stays
    // as it is.
    const int box = static_cast<int>(std::lround(radius / std::sqrt(3.0)));
    if (box < 1)
        return;
    cairo_surface_flush(mSurface);
    auto* pixels = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(mSurface));
    // BoxPass steps in pixels, so the byte stride is divided by four.
    const int stride = cairo_image_surface_get_stride(mSurface) / 4;
    for (int pass = 0; pass < 3; ++pass) {
        BoxPass(pixels, mWidth, mHeight, 1, stride, box);
        BoxPass(pixels, mHeight, mWidth, stride, 1, box);
    }
    // Without this cairo could go on using what it knew of the old pixels.
    cairo_surface_mark_dirty(mSurface);
}

// IN scales the colour by the old alpha: the premultiplied colour over the
// old coverage.
void ArtCanvas::Colorize(double r, double g, double b, double opacity)
{
    cairo_save(mCr);
    cairo_set_operator(mCr, CAIRO_OPERATOR_IN);
    cairo_set_source_rgba(mCr, r, g, b, opacity);
    cairo_paint(mCr);
    cairo_restore(mCr);
}

void ArtCanvas::Paint(const ArtCanvas& other, double x, double y, double opacity, cairo_operator_t op)
{
    cairo_save(mCr);
    // Drops any transform set on this canvas, so x and y are plain canvas pixels; a clip still
    // applies.
    cairo_identity_matrix(mCr);
    cairo_set_operator(mCr, op);
    cairo_set_source_surface(mCr, other.mSurface, x, y);
    cairo_paint_with_alpha(mCr, opacity);
    cairo_restore(mCr);
}

bool ArtCanvas::WritePng(const std::string& path) const
{
    cairo_surface_flush(mSurface);
    return cairo_surface_write_to_png(mSurface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

} // namespace Gliv::Tools
