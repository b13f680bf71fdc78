#pragma once

// A cairo image surface with the few raster operations the art generators
// need on top of vector drawing: blurring, tinting and reading pixels back.

#include <cairo.h>

#include <cstdint>
#include <string>

namespace Gliv::Tools {

class ArtCanvas {
public:
    ArtCanvas(int width, int height);
    ~ArtCanvas();
    ArtCanvas(ArtCanvas&& other) noexcept;
    ArtCanvas& operator=(ArtCanvas&& other) noexcept;
    ArtCanvas(const ArtCanvas&) = delete;
    ArtCanvas& operator=(const ArtCanvas&) = delete;

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    cairo_t* Cr() const { return mCr; }
    cairo_surface_t* Surface() const { return mSurface; }

    // Straight (not premultiplied) 0xAARRGGBB.
    std::uint32_t Pixel(int x, int y) const;
    int Alpha(int x, int y) const { return static_cast<int>(Pixel(x, y) >> 24); }

    // Three box passes, close to a gaussian of the given radius in pixels.
    void Blur(double radius);
    // Every pixel keeps its alpha and takes the colour (channels 0..1).
    void Colorize(double r, double g, double b, double opacity);
    // Draws other onto this canvas at pixel (x, y), whatever the current
    // transformation, with the operator and opacity.
    void Paint(const ArtCanvas& other, double x, double y, double opacity = 1.0,
               cairo_operator_t op = CAIRO_OPERATOR_OVER);

    bool WritePng(const std::string& path) const;

private:
    int mWidth;
    int mHeight;
    cairo_surface_t* mSurface;
    cairo_t* mCr;
};

} // namespace Gliv::Tools
