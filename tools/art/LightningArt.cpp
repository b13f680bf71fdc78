// The lightning storms' images: drawn additively and tinted by the game, so
// they are white light on transparency.

#include "foundation/MathConstants.h"
#include "tools/art/GameArt.h"
#include "tools/art/ArtHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Gliv::Tools {

namespace {

// A band across the width (u) that is brightest at the middle, the same at
// every v so the texture tiles along a ribbon.
void PaintBand(cairo_t* cr, double width, double height, double core, double opacity)
{
    cairo_pattern_t* band = cairo_pattern_create_linear(0, 0, width, 0);
    cairo_pattern_add_color_stop_rgba(band, 0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(band, 0.5 - core, 1, 1, 1, opacity * 0.35);
    cairo_pattern_add_color_stop_rgba(band, 0.5, 1, 1, 1, opacity);
    cairo_pattern_add_color_stop_rgba(band, 0.5 + core, 1, 1, 1, opacity * 0.35);
    cairo_pattern_add_color_stop_rgba(band, 1, 1, 1, 1, 0);
    cairo_set_source(cr, band);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_fill(cr);
    cairo_pattern_destroy(band);
}

ArtCanvas RenderFlash(int height, double size, double ringAt, std::uint32_t seed)
{
    ArtCanvas canvas = DesignCanvas(size, size, height);
    cairo_t* cr = canvas.Cr();
    const double c = size / 2;
    cairo_pattern_t* glow = cairo_pattern_create_radial(c, c, 0, c, c, c);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(glow, 0.15, 1, 1, 1, 0.7);
    cairo_pattern_add_color_stop_rgba(glow, ringAt - 0.12, 1, 1, 1, 0.15);
    cairo_pattern_add_color_stop_rgba(glow, ringAt, 1, 1, 1, 0.75);
    cairo_pattern_add_color_stop_rgba(glow, ringAt + 0.08, 1, 1, 1, 0.2);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 1, 1, 0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    // Rays out of the middle.
    std::uint32_t state = seed;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int ray = 0; ray < 24; ++ray) {
        const double angle = ray * 2 * kPi / 24 + NextGrain(state) * 0.2;
        const double reach = c * (0.55 + 0.4 * NextGrain(state));
        cairo_set_source_rgba(cr, 1, 1, 1, 0.25 + 0.25 * NextGrain(state));
        cairo_set_line_width(cr, size * 0.01);
        cairo_move_to(cr, c, c);
        cairo_line_to(cr, c + reach * std::cos(angle), c + reach * std::sin(angle));
        cairo_stroke(cr);
    }
    canvas.Blur(std::max(1.0, size * height / 1200.0 * 0.01));
    return canvas;
}

} // namespace

// Five core strips side by side, each a jagged bright thread down its middle;
// the game picks one strip per zap and tiles it along the ribbon.
ArtCanvas RenderLightningStrips(int height)
{
    constexpr double kWidth = 128;
    constexpr double kHeight = 64;
    constexpr double kStrip = kWidth * 0.15625;
    ArtCanvas canvas = DesignCanvas(kWidth, kHeight, height);
    cairo_t* cr = canvas.Cr();
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    std::uint32_t state = 0x51a7u;
    for (int strip = 0; strip < 5; ++strip) {
        const double mid = strip * kStrip + kStrip / 2;
        // The thread starts and ends at the middle so strips tile along v.
        for (int pass = 0; pass < 2; ++pass) {
            cairo_set_source_rgba(cr, 1, 1, 1, pass == 0 ? 0.35 : 1.0);
            cairo_set_line_width(cr, pass == 0 ? kStrip * 0.35 : kStrip * 0.1);
            cairo_move_to(cr, mid, 0);
            std::uint32_t path = state;
            for (int k = 1; k < 8; ++k)
                cairo_line_to(cr, mid + (NextGrain(path) - 0.5) * kStrip * 0.45, kHeight * k / 8);
            cairo_line_to(cr, mid, kHeight);
            cairo_stroke(cr);
        }
        for (int k = 0; k < 8; ++k)
            NextGrain(state);
    }
    return canvas;
}

// The glow around a zap: a soft band across the ribbon, with grit in it.
ArtCanvas RenderGrittyBlurry(int height)
{
    constexpr double kSize = 64;
    ArtCanvas canvas = DesignCanvas(kSize, kSize, height);
    cairo_t* cr = canvas.Cr();
    PaintBand(cr, kSize, kSize, 0.2, 0.8);
    std::uint32_t state = 0x9e37u;
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    for (int speck = 0; speck < 160; ++speck) {
        const double x = NextGrain(state) * kSize;
        const double y = NextGrain(state) * kSize;
        cairo_set_source_rgba(cr, 0, 0, 0, 0.2 + 0.4 * NextGrain(state));
        cairo_arc(cr, x, y, 0.6 + NextGrain(state) * 1.4, 0, 2 * kPi);
        cairo_fill(cr);
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    canvas.Blur(std::max(1.0, height / 1200.0 * 1.5));
    return canvas;
}

ArtCanvas RenderBoomNova(int height) { return RenderFlash(height, 256, 0.62, 0x2bd1u); }

ArtCanvas RenderBoomNuke(int height) { return RenderFlash(height, 384, 0.8, 0x77f3u); }

// A hypercube bolt: a wide soft glow across the bolt (tinted by the game) and
// its narrow white core.
ArtCanvas RenderLightningTex(int height)
{
    ArtCanvas canvas = DesignCanvas(64, 128, height);
    PaintBand(canvas.Cr(), 64, 128, 0.18, 0.9);
    return canvas;
}

ArtCanvas RenderLightningCenter(int height)
{
    ArtCanvas canvas = DesignCanvas(64, 128, height);
    PaintBand(canvas.Cr(), 64, 128, 0.06, 1.0);
    return canvas;
}

} // namespace Gliv::Tools
