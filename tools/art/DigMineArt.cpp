// The Diamond Mine instruments: the warning frame around the board (pale, so
// the game tints it with the clock's warning colour), the treasure chest in
// three layers (the box behind the pile, a light mask over it and the rim in
// front), the glow along the dig bar and the colour strip the "CLEARED!"
// banner takes its colours from.
//
// Placements (resources.xml): the frame's top piece at x 95 and its sides at
// x 95 and 1139, each relative to x 378 of the screen; the chest at (40, 560).

#include "tools/art/ArtHelpers.h"
#include "tools/art/GameArt.h"

#include <cmath>

namespace Gliv::Tools {

namespace {

constexpr double kFrameWidth = 1064;
constexpr double kFrameTop = 131;
constexpr double kFrameSide = 44;
constexpr double kFrameSideHeight = 1069;
constexpr double kChestWidth = 400;
constexpr double kChestHeight = 330;
// The chest's box: its open top at this height, its front below.
constexpr double kChestRim = 120;

// A soft band of light fading away from one edge.
void FadeBand(cairo_t* cr, double x0, double y0, double x1, double y1, double width, double height)
{
    cairo_pattern_t* light = cairo_pattern_create_linear(x0, y0, x1, y1);
    cairo_pattern_add_color_stop_rgba(light, 0, 1, 1, 1, 0.95);
    cairo_pattern_add_color_stop_rgba(light, 0.35, 1, 1, 1, 0.45);
    cairo_pattern_add_color_stop_rgba(light, 1, 1, 1, 1, 0);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_set_source(cr, light);
    cairo_fill(cr);
    cairo_pattern_destroy(light);
}

// Planks of dark wood across the rectangle, with iron bands.
void Planks(cairo_t* cr, double x, double y, double width, double height, double shade)
{
    const int count = 4;
    for (int i = 0; i < count; ++i) {
        const double top = y + height * i / count;
        cairo_rectangle(cr, x, top, width, height / count - 2);
        cairo_pattern_t* wood = cairo_pattern_create_linear(0, top, 0, top + height / count);
        cairo_pattern_add_color_stop_rgb(wood, 0, 0.52 * shade, 0.31 * shade, 0.14 * shade);
        cairo_pattern_add_color_stop_rgb(wood, 1, 0.34 * shade, 0.19 * shade, 0.08 * shade);
        cairo_set_source(cr, wood);
        cairo_fill(cr);
        cairo_pattern_destroy(wood);
    }
    cairo_set_source_rgb(cr, 0.25 * shade, 0.24 * shade, 0.26 * shade);
    for (double band : {x + 24, x + width - 44})
        cairo_rectangle(cr, band, y, 20, height);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.75, 0.68, 0.45);
    for (double band : {x + 34, x + width - 34})
        for (double ry = y + 14; ry < y + height; ry += 38) {
            cairo_arc(cr, band, ry, 3.5, 0, 2 * M_PI);
            cairo_fill(cr);
        }
}

} // namespace

ArtCanvas RenderDigWarningTop(int height)
{
    ArtCanvas canvas = DesignCanvas(kFrameWidth, kFrameTop, height);
    FadeBand(canvas.Cr(), 0, kFrameTop, 0, 0, kFrameWidth, kFrameTop);
    return canvas;
}

ArtCanvas RenderDigWarningLeft(int height)
{
    ArtCanvas canvas = DesignCanvas(kFrameSide, kFrameSideHeight, height);
    FadeBand(canvas.Cr(), kFrameSide, 0, 0, 0, kFrameSide, kFrameSideHeight);
    return canvas;
}

ArtCanvas RenderDigWarningRight(int height)
{
    ArtCanvas canvas = DesignCanvas(kFrameSide, kFrameSideHeight, height);
    FadeBand(canvas.Cr(), 0, 0, kFrameSide, 0, kFrameSide, kFrameSideHeight);
    return canvas;
}

// The back and floor of the open chest: the pile is drawn over it.
ArtCanvas RenderDigChestBottom(int height)
{
    ArtCanvas canvas = DesignCanvas(kChestWidth, kChestHeight, height);
    cairo_t* cr = canvas.Cr();
    // The inside back wall, in shadow.
    Planks(cr, 20, 10, kChestWidth - 40, kChestRim + 40, 0.55);
    // The dark floor the treasure lands on.
    cairo_rectangle(cr, 20, kChestRim + 40, kChestWidth - 40, kChestHeight - kChestRim - 60);
    cairo_set_source_rgb(cr, 0.12, 0.07, 0.03);
    cairo_fill(cr);
    return canvas;
}

// A soft light over the pile, drawn additively.
ArtCanvas RenderDigChestMask(int height)
{
    ArtCanvas canvas = DesignCanvas(kChestWidth, kChestHeight, height);
    cairo_t* cr = canvas.Cr();
    cairo_pattern_t* light =
        cairo_pattern_create_radial(kChestWidth / 2, kChestRim + 30, 10, kChestWidth / 2, kChestRim + 30, 190);
    cairo_pattern_add_color_stop_rgba(light, 0, 1, 0.9, 0.6, 0.9);
    cairo_pattern_add_color_stop_rgba(light, 1, 1, 0.8, 0.4, 0);
    cairo_set_source(cr, light);
    cairo_paint(cr);
    cairo_pattern_destroy(light);
    return canvas;
}

// The chest's front and rim, over the pile.
ArtCanvas RenderDigChestTop(int height)
{
    ArtCanvas canvas = DesignCanvas(kChestWidth, kChestHeight, height);
    cairo_t* cr = canvas.Cr();
    {
        ArtCanvas shadow = DesignCanvas(kChestWidth, kChestHeight, height);
        cairo_t* s = shadow.Cr();
        cairo_rectangle(s, 14, kChestRim + 20, kChestWidth - 28, kChestHeight - kChestRim - 26);
        cairo_set_source_rgba(s, 0, 0, 0, 0.7);
        cairo_fill(s);
        shadow.Blur(ArtPixels(8, height));
        canvas.Paint(shadow, 0, 0);
    }
    Planks(cr, 10, kChestRim + 30, kChestWidth - 20, kChestHeight - kChestRim - 40, 1.0);
    // The brass rim along the open top and the lock plate.
    RoundedRectPath(cr, 4, kChestRim + 14, kChestWidth - 8, 24, 8);
    cairo_pattern_t* brass = cairo_pattern_create_linear(0, kChestRim + 14, 0, kChestRim + 38);
    cairo_pattern_add_color_stop_rgb(brass, 0, 0.98, 0.85, 0.45);
    cairo_pattern_add_color_stop_rgb(brass, 1, 0.6, 0.42, 0.12);
    cairo_set_source(cr, brass);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.3, 0.2, 0.05);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    RoundedRectPath(cr, kChestWidth / 2 - 26, kChestRim + 44, 52, 62, 10);
    cairo_set_source(cr, brass);
    cairo_fill(cr);
    cairo_pattern_destroy(brass);
    cairo_set_source_rgb(cr, 0.15, 0.08, 0.02);
    cairo_arc(cr, kChestWidth / 2, kChestRim + 68, 8, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_rectangle(cr, kChestWidth / 2 - 3, kChestRim + 70, 6, 20);
    cairo_fill(cr);
    return canvas;
}

// A pale streak, brightest along its middle line, fading to its ends.
ArtCanvas RenderDigBarGlow(int height)
{
    constexpr double kWidth = 1010;
    constexpr double kHeight = 40;
    ArtCanvas canvas = DesignCanvas(kWidth, kHeight, height);
    cairo_t* cr = canvas.Cr();
    cairo_pattern_t* across = cairo_pattern_create_linear(0, 0, 0, kHeight);
    cairo_pattern_add_color_stop_rgba(across, 0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(across, 0.5, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(across, 1, 1, 1, 1, 0);
    cairo_pattern_t* along = cairo_pattern_create_linear(0, 0, kWidth, 0);
    cairo_pattern_add_color_stop_rgba(along, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(along, 0.08, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(along, 0.92, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(along, 1, 0, 0, 0, 0);
    cairo_set_source(cr, across);
    cairo_mask(cr, along);
    cairo_pattern_destroy(along);
    cairo_pattern_destroy(across);
    return canvas;
}

// The banner's colours from left to right: gold, orange, red, violet, blue,
// green and back to gold, so a colour curve can wrap around it.
ArtCanvas RenderDiamondMineTextCycle(int)
{
    constexpr int kWidth = 256;
    constexpr int kHeight = 4;
    ArtCanvas canvas(kWidth, kHeight);
    cairo_t* cr = canvas.Cr();
    cairo_pattern_t* strip = cairo_pattern_create_linear(0, 0, kWidth, 0);
    const double stops[][3] = {{1, 0.84, 0.2}, {1, 0.5, 0.1}, {0.95, 0.2, 0.2}, {0.7, 0.3, 0.95},
                               {0.25, 0.55, 1}, {0.3, 0.9, 0.45}, {1, 0.84, 0.2}};
    const int count = static_cast<int>(sizeof(stops) / sizeof(stops[0]));
    for (int i = 0; i < count; ++i)
        cairo_pattern_add_color_stop_rgb(strip, static_cast<double>(i) / (count - 1), stops[i][0], stops[i][1],
                                         stops[i][2]);
    cairo_set_source(cr, strip);
    cairo_paint(cr);
    cairo_pattern_destroy(strip);
    return canvas;
}

} // namespace Gliv::Tools
