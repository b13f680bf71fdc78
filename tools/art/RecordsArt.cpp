// The records screen and the rank bar: the screen's frame, its light and
// dark panels, the tabs and mode buttons, the bracket and stamp, the rank
// plate with its fill and glow, and the rank-up dialog's background.
//
// Boxes are drawn with the game's nine-slice rule (thirds of the image, the
// edges and the middle tiled), so every box keeps its middle third flat along
// the axes it is stretched on.

#include "foundation/MathConstants.h"
#include "tools/art/ArtHelpers.h"
#include "tools/art/GameArt.h"

#include <cmath>

namespace Gliv::Tools {

namespace {

void SetRgb(cairo_t* cr, Rgb c, double alpha = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

// A box with a soft shadow, a vertical gradient body and a two-tone rim.
void FramedBox(cairo_t* cr, double x, double y, double w, double h, double radius, Rgb top, Rgb bottom, Rgb rim,
               double rimWidth, double bodyAlpha)
{
    RoundedRectPath(cr, x + 2, y + 4, w, h, radius);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_fill(cr);
    RoundedRectPath(cr, x, y, w, h, radius);
    cairo_pattern_t* body = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgba(body, 0, top.r, top.g, top.b, bodyAlpha);
    cairo_pattern_add_color_stop_rgba(body, 1, bottom.r, bottom.g, bottom.b, bodyAlpha);
    cairo_set_source(cr, body);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);
    cairo_set_line_width(cr, rimWidth);
    SetRgb(cr, rim);
    cairo_stroke(cr);
    RoundedRectPath(cr, x + rimWidth, y + rimWidth, w - 2 * rimWidth, h - 2 * rimWidth, radius - rimWidth * 0.7);
    cairo_set_line_width(cr, rimWidth * 0.35);
    cairo_set_source_rgba(cr, 1, 0.95, 0.8, 0.45);
    cairo_stroke(cr);
}

// Three cels stacked, normal, hovered and pressed, of a tab shape rounded
// on top and square below, in a hue of its own. The open tab is a disabled
// button that shows its pressed cel, so that cel is the tab in front: full
// height and lit. The normal and hovered cels are tabs behind it, lower and
// dimmer, the hovered one a little lighter.
ArtCanvas TabCels(int height, Rgb hue)
{
    return CelGrid(1, 3, 370, 110, height, [hue](cairo_t* cr, int cel) {
        const double light = cel == 2 ? 1.15 : cel == 1 ? 0.85 : 0.62;
        const double sink = cel == 2 ? 0 : 10;
        auto path = [&](double inset) {
            const double x = 6 + inset, y = 6 + sink + inset, w = 358 - 2 * inset, h = 104 - sink - inset;
            const double r = 30 - inset;
            cairo_new_path(cr);
            cairo_move_to(cr, x, y + h);
            cairo_line_to(cr, x, y + r);
            cairo_arc(cr, x + r, y + r, r, kPi, 1.5 * kPi);
            cairo_line_to(cr, x + w - r, y);
            cairo_arc(cr, x + w - r, y + r, r, 1.5 * kPi, 2 * kPi);
            cairo_line_to(cr, x + w, y + h);
            cairo_close_path(cr);
        };
        path(0);
        cairo_pattern_t* body = cairo_pattern_create_linear(0, 6, 0, 110);
        cairo_pattern_add_color_stop_rgb(body, 0, std::fmin(1.0, hue.r * 1.35 * light),
                                         std::fmin(1.0, hue.g * 1.35 * light), std::fmin(1.0, hue.b * 1.35 * light));
        cairo_pattern_add_color_stop_rgb(body, 1, hue.r * 0.55 * light, hue.g * 0.55 * light, hue.b * 0.55 * light);
        cairo_set_source(cr, body);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(body);
        cairo_set_line_width(cr, 4);
        cairo_set_source_rgb(cr, 0.95, 0.78, 0.42);
        cairo_stroke(cr);
        path(8);
        cairo_set_line_width(cr, 1.5);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.35 * light);
        cairo_stroke(cr);
    });
}

} // namespace

ArtCanvas RenderRecordsDialog(int height)
{
    ArtCanvas canvas = DesignCanvas(300, 300, height);
    cairo_t* cr = canvas.Cr();
    FramedBox(cr, 8, 8, 284, 284, 60, {0.22, 0.1, 0.3}, {0.12, 0.04, 0.18}, {0.82, 0.6, 0.3}, 7, 0.97);
    // Gems at the corners, as the dialog frames have.
    for (int corner = 0; corner < 4; ++corner) {
        const double x = corner % 2 ? 270 : 30;
        const double y = corner / 2 ? 270 : 30;
        cairo_pattern_t* gem = cairo_pattern_create_radial(x - 3, y - 3, 1, x, y, 11);
        cairo_pattern_add_color_stop_rgb(gem, 0, 1.0, 0.95, 0.8);
        cairo_pattern_add_color_stop_rgb(gem, 0.45, 0.95, 0.65, 0.15);
        cairo_pattern_add_color_stop_rgb(gem, 1, 0.4, 0.2, 0.02);
        cairo_set_source(cr, gem);
        cairo_arc(cr, x, y, 11, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_pattern_destroy(gem);
    }
    return canvas;
}

ArtCanvas RenderRecordsLightBox(int height)
{
    ArtCanvas canvas = DesignCanvas(240, 240, height);
    FramedBox(canvas.Cr(), 6, 6, 228, 228, 40, {0.62, 0.42, 0.3}, {0.48, 0.3, 0.22}, {0.95, 0.8, 0.55}, 4, 0.92);
    return canvas;
}

ArtCanvas RenderRecordsDarkBox(int height)
{
    ArtCanvas canvas = DesignCanvas(120, 120, height);
    cairo_t* cr = canvas.Cr();
    RoundedRectPath(cr, 4, 4, 112, 112, 22);
    cairo_set_source_rgba(cr, 0.16, 0.06, 0.04, 0.72);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2.5);
    cairo_set_source_rgba(cr, 0.1, 0.03, 0.02, 0.9);
    cairo_stroke(cr);
    RoundedRectPath(cr, 6.5, 6.5, 107, 107, 20);
    cairo_set_line_width(cr, 1.2);
    cairo_set_source_rgba(cr, 1, 0.85, 0.6, 0.3);
    cairo_stroke(cr);
    return canvas;
}

// A round seal with a five-pointed star.
ArtCanvas RenderRecordsStamp(int height)
{
    ArtCanvas canvas = DesignCanvas(120, 120, height);
    cairo_t* cr = canvas.Cr();
    for (int tooth = 0; tooth < 24; ++tooth) {
        const double a = tooth * 2 * kPi / 24;
        cairo_arc(cr, 60 + 50 * std::cos(a), 60 + 50 * std::sin(a), 7, 0, 2 * kPi);
        cairo_set_source_rgb(cr, 0.62, 0.12, 0.12);
        cairo_fill(cr);
    }
    cairo_pattern_t* seal = cairo_pattern_create_radial(50, 48, 4, 60, 60, 52);
    cairo_pattern_add_color_stop_rgb(seal, 0, 0.95, 0.4, 0.35);
    cairo_pattern_add_color_stop_rgb(seal, 1, 0.5, 0.06, 0.08);
    cairo_arc(cr, 60, 60, 50, 0, 2 * kPi);
    cairo_set_source(cr, seal);
    cairo_fill(cr);
    cairo_pattern_destroy(seal);
    cairo_arc(cr, 60, 60, 40, 0, 2 * kPi);
    cairo_set_line_width(cr, 2.5);
    cairo_set_source_rgba(cr, 1, 0.85, 0.6, 0.7);
    cairo_stroke(cr);
    cairo_new_path(cr);
    for (int point = 0; point < 10; ++point) {
        const double a = -kPi / 2 + point * kPi / 5;
        const double r = point % 2 ? 13 : 30;
        cairo_line_to(cr, 60 + r * std::cos(a), 61 + r * std::sin(a));
    }
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 1.0, 0.86, 0.45);
    cairo_fill(cr);
    return canvas;
}

ArtCanvas RenderRecordsHighScoresTab(int height) { return TabCels(height, {0.55, 0.2, 0.62}); }
ArtCanvas RenderRecordsBadgesTab(int height) { return TabCels(height, {0.22, 0.32, 0.66}); }
ArtCanvas RenderRecordsStatsTab(int height) { return TabCels(height, {0.2, 0.5, 0.36}); }

// Three cels stacked: a long rounded button in warm brown, long enough that
// "Diamond Mine" keeps clear of its rounded ends at every height.
ArtCanvas RenderRecordsCategoryButton(int height)
{
    return CelGrid(1, 3, 332, 85, height, [](cairo_t* cr, int cel) {
        const double light = cel == 1 ? 1.22 : cel == 2 ? 0.72 : 1.0;
        const double sink = cel == 2 ? 2 : 0;
        RoundedRectPath(cr, 5, 6, 322, 74, 26);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
        cairo_fill(cr);
        RoundedRectPath(cr, 5, 4 + sink, 322, 72, 26);
        cairo_pattern_t* body = cairo_pattern_create_linear(0, 4 + sink, 0, 76 + sink);
        cairo_pattern_add_color_stop_rgb(body, 0, std::fmin(1.0, 0.7 * light), std::fmin(1.0, 0.42 * light),
                                         0.2 * light);
        cairo_pattern_add_color_stop_rgb(body, 1, 0.34 * light, 0.16 * light, 0.07 * light);
        cairo_set_source(cr, body);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(body);
        cairo_set_line_width(cr, 3);
        cairo_set_source_rgb(cr, 0.95, 0.75, 0.4);
        cairo_stroke(cr);
    });
}

// Points right, at the selected mode button.
ArtCanvas RenderRecordsBracket(int height)
{
    ArtCanvas canvas = DesignCanvas(45, 85, height);
    const EmbossStyle style{{1.0, 0.95, 0.7}, {0.95, 0.6, 0.15}, {0.35, 0.15, 0.05}, 2.5,
                            {1.0, 0.7, 0.3},  6,                 0.6,               10, 75};
    DrawEmbossed(canvas, height, [](cairo_t* cr) {
        cairo_new_path(cr);
        cairo_move_to(cr, 40, 12);
        cairo_line_to(cr, 12, 42.5);
        cairo_line_to(cr, 40, 73);
        cairo_line_to(cr, 40, 58);
        cairo_line_to(cr, 27, 42.5);
        cairo_line_to(cr, 40, 27);
        cairo_close_path(cr);
    }, style);
    return canvas;
}

// The plate: a medallion on the left, a trough for the fill to its right.
// The middle third is the trough alone, so the plate stretches cleanly.
ArtCanvas RenderRecordsRankPlate(int height)
{
    ArtCanvas canvas = DesignCanvas(1000, 142, height);
    cairo_t* cr = canvas.Cr();
    // The trough.
    RoundedRectPath(cr, 150, 14, 840, 56, 26);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
    cairo_fill(cr);
    RoundedRectPath(cr, 150, 12, 840, 56, 26);
    cairo_pattern_t* trough = cairo_pattern_create_linear(0, 12, 0, 68);
    cairo_pattern_add_color_stop_rgb(trough, 0, 0.08, 0.03, 0.1);
    cairo_pattern_add_color_stop_rgb(trough, 1, 0.24, 0.12, 0.26);
    cairo_set_source(cr, trough);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(trough);
    cairo_set_line_width(cr, 4);
    cairo_set_source_rgb(cr, 0.85, 0.64, 0.32);
    cairo_stroke(cr);
    // The medallion.
    cairo_pattern_t* medal = cairo_pattern_create_radial(62, 50, 6, 75, 66, 62);
    cairo_pattern_add_color_stop_rgb(medal, 0, 1.0, 0.93, 0.65);
    cairo_pattern_add_color_stop_rgb(medal, 0.6, 0.85, 0.55, 0.15);
    cairo_pattern_add_color_stop_rgb(medal, 1, 0.45, 0.22, 0.04);
    cairo_arc(cr, 75, 66, 60, 0, 2 * kPi);
    cairo_set_source(cr, medal);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(medal);
    cairo_set_line_width(cr, 4);
    cairo_set_source_rgb(cr, 0.35, 0.15, 0.05);
    cairo_stroke(cr);
    cairo_new_path(cr);
    for (int point = 0; point < 8; ++point) {
        const double a = -kPi / 2 + point * kPi / 4;
        const double r = point % 2 ? 16 : 38;
        cairo_line_to(cr, 75 + r * std::cos(a), 66 + r * std::sin(a));
    }
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.55, 0.12, 0.45);
    cairo_fill(cr);
    return canvas;
}

ArtCanvas RenderRecordsRankFill(int height)
{
    ArtCanvas canvas = DesignCanvas(812, 40, height);
    cairo_t* cr = canvas.Cr();
    RoundedRectPath(cr, 1, 1, 810, 38, 19);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 1, 0, 39);
    cairo_pattern_add_color_stop_rgb(fill, 0, 1.0, 0.93, 0.55);
    cairo_pattern_add_color_stop_rgb(fill, 0.45, 0.98, 0.66, 0.12);
    cairo_pattern_add_color_stop_rgb(fill, 1, 0.7, 0.32, 0.02);
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
    RoundedRectPath(cr, 8, 4, 796, 12, 6);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
    cairo_fill(cr);
    return canvas;
}

ArtCanvas RenderRecordsRankGlow(int height)
{
    ArtCanvas canvas = DesignCanvas(848, 76, height);
    cairo_t* cr = canvas.Cr();
    RoundedRectPath(cr, 18, 18, 812, 40, 20);
    cairo_set_source_rgba(cr, 1, 0.95, 0.8, 1);
    cairo_fill(cr);
    canvas.Blur(9.0 * height / 1200.0);
    return canvas;
}

// The rank-up dialog: a framed box with a ribbon band behind the title.
ArtCanvas RenderRankUpDialog(int height)
{
    ArtCanvas canvas = DesignCanvas(1200, 640, height);
    cairo_t* cr = canvas.Cr();
    FramedBox(cr, 10, 10, 1180, 620, 70, {0.95, 0.84, 0.62}, {0.8, 0.62, 0.4}, {0.55, 0.3, 0.12}, 9, 0.98);
    cairo_rectangle(cr, 60, 165, 1080, 70);
    cairo_pattern_t* band = cairo_pattern_create_linear(0, 165, 0, 235);
    cairo_pattern_add_color_stop_rgba(band, 0, 0.5, 0.16, 0.4, 0.0);
    cairo_pattern_add_color_stop_rgba(band, 0.5, 0.5, 0.16, 0.4, 0.55);
    cairo_pattern_add_color_stop_rgba(band, 1, 0.5, 0.16, 0.4, 0.0);
    cairo_set_source(cr, band);
    cairo_fill(cr);
    cairo_pattern_destroy(band);
    return canvas;
}

} // namespace Gliv::Tools
