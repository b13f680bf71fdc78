// The freed butterfly: one cel per gem colour of its soft shadow, its left
// wing (drawn mirrored for the right one, hinged at its right edge) and its
// body. The wing cel is centred on the hinge by the game, 33 units out.

#include "foundation/MathConstants.h"
#include "tools/art/ArtHelpers.h"
#include "tools/art/GameArt.h"

#include <cmath>

namespace Gliv::Tools {

namespace {

constexpr int kColors = 7;
constexpr double kCel = 128;
constexpr double kWingWidth = 66;
constexpr double kWingHeight = 110;

// Gem colours 0-6 as channels 0..1.
constexpr double kGemRGB[kColors][3] = {
    {1.0, 0.15, 0.15}, {0.95, 0.95, 1.0}, {0.2, 0.9, 0.3}, {1.0, 0.9, 0.15},
    {0.85, 0.25, 0.95}, {1.0, 0.55, 0.1}, {0.15, 0.55, 1.0},
};

// The left wing outline in a cel of kWingWidth x kWingHeight: a large fore
// lobe above the hinge and a smaller hind lobe below, meeting at the right edge.
void WingPath(cairo_t* cr)
{
    const double hx = kWingWidth;
    const double hy = kWingHeight / 2;
    cairo_move_to(cr, hx, hy - 4);
    cairo_curve_to(cr, hx - 10, 2, 2, 0, 4, 18);
    cairo_curve_to(cr, 6, 34, 18, 48, hx, hy);
    cairo_curve_to(cr, 22, 62, 6, 82, 14, 100);
    cairo_curve_to(cr, 24, 112, 50, 98, hx, hy + 6);
    cairo_close_path(cr);
}

void DrawWing(cairo_t* cr, int color)
{
    const double* c = kGemRGB[color];
    cairo_pattern_t* fill = cairo_pattern_create_radial(kWingWidth, kWingHeight / 2, 4, kWingWidth, kWingHeight / 2,
                                                        kWingWidth);
    cairo_pattern_add_color_stop_rgba(fill, 0, 0.5 + 0.5 * c[0], 0.5 + 0.5 * c[1], 0.5 + 0.5 * c[2], 0.95);
    cairo_pattern_add_color_stop_rgba(fill, 0.7, c[0], c[1], c[2], 0.9);
    cairo_pattern_add_color_stop_rgba(fill, 1, 0.6 * c[0], 0.6 * c[1], 0.6 * c[2], 0.9);
    WingPath(cr);
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    cairo_set_source_rgba(cr, 0.08, 0.05, 0.12, 0.9);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);

    // Pale eye spots, one per lobe.
    const struct {
        double x, y, r;
    } spots[2] = {{22, 24, 7}, {24, 88, 5}};
    for (const auto& spot : spots) {
        cairo_arc(cr, spot.x, spot.y, spot.r, 0, 2 * kPi);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.75);
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, 0.08, 0.05, 0.12, 0.8);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
}

void DrawBody(cairo_t* cr, int color)
{
    const double* c = kGemRGB[color];
    const double x = kCel / 2;
    cairo_save(cr);
    cairo_translate(cr, x, 70);
    cairo_scale(cr, 6, 30);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    cairo_pattern_t* fill = cairo_pattern_create_linear(x - 6, 0, x + 6, 0);
    cairo_pattern_add_color_stop_rgb(fill, 0, 0.1, 0.07, 0.12);
    cairo_pattern_add_color_stop_rgb(fill, 0.5, 0.25 + 0.3 * c[0], 0.25 + 0.3 * c[1], 0.25 + 0.3 * c[2]);
    cairo_pattern_add_color_stop_rgb(fill, 1, 0.1, 0.07, 0.12);
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);

    cairo_arc(cr, x, 37, 6.5, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 0.12, 0.08, 0.14);
    cairo_fill(cr);

    // Antennae with small tips.
    cairo_set_line_width(cr, 1.8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int side : {-1, 1}) {
        cairo_move_to(cr, x + side * 2, 33);
        cairo_curve_to(cr, x + side * 6, 20, x + side * 12, 14, x + side * 18, 10);
        cairo_stroke(cr);
        cairo_arc(cr, x + side * 18, 10, 2.5, 0, 2 * kPi);
        cairo_fill(cr);
    }
}

// A soft dark patch where the butterfly would be, a little below and right.
void DrawShadow(cairo_t* cr)
{
    const double x = kCel / 2 + 8;
    const double y = kCel / 2 + 12;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, 1.0, 0.8);
    cairo_pattern_t* shade = cairo_pattern_create_radial(0, 0, 0, 0, 0, 56);
    cairo_pattern_add_color_stop_rgba(shade, 0, 0, 0, 0, 0.45);
    cairo_pattern_add_color_stop_rgba(shade, 0.6, 0, 0, 0, 0.25);
    cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0, 0);
    cairo_set_source(cr, shade);
    cairo_arc(cr, 0, 0, 56, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
    cairo_restore(cr);
}

} // namespace

ArtCanvas RenderButterflyShadow(int height)
{
    return CelGrid(kColors, 1, kCel, kCel, height, [](cairo_t* cr, int) { DrawShadow(cr); });
}

ArtCanvas RenderButterflyWings(int height)
{
    return CelGrid(kColors, 1, kWingWidth, kWingHeight, height, [](cairo_t* cr, int cel) { DrawWing(cr, cel); });
}

ArtCanvas RenderButterflyBody(int height)
{
    return CelGrid(kColors, 1, kCel, kCel, height, [](cairo_t* cr, int cel) { DrawBody(cr, cel); });
}

} // namespace Gliv::Tools
