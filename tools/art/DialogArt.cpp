// The frames of tooltips, name boxes and lists, the tooltip's arrows and the
// welcome dialog's gem.

#include "foundation/MathConstants.h"
#include "tools/art/ArtHelpers.h"
#include "tools/art/GameArt.h"

#include <cmath>

namespace Gliv::Tools {

namespace {

// A dark field sunk into the dialog, with a rose rim; its corners and edges
// fit in a nine-slice of a third of the smaller side.
void SunkenField(cairo_t* cr, double width, double height, double radius)
{
    RoundedRectPath(cr, 2, 2, width - 4, height - 4, radius);
    cairo_set_source_rgba(cr, 0.72, 0.42, 0.5, 1.0);
    cairo_fill(cr);
    RoundedRectPath(cr, 5, 5, width - 10, height - 10, radius - 3);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 5, 0, height - 5);
    cairo_pattern_add_color_stop_rgba(fill, 0, 0.03, 0.0, 0.06, 0.95);
    cairo_pattern_add_color_stop_rgba(fill, 0.3, 0.1, 0.03, 0.14, 0.92);
    cairo_pattern_add_color_stop_rgba(fill, 1, 0.16, 0.06, 0.22, 0.9);
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
}

} // namespace

// A deep violet panel with a gold rim, a nine-slice box.
ArtCanvas RenderTooltip(int height)
{
    ArtCanvas canvas = DesignCanvas(120, 120, height);
    cairo_t* cr = canvas.Cr();
    RoundedRectPath(cr, 3, 3, 114, 114, 22);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
    cairo_fill(cr);
    RoundedRectPath(cr, 5, 5, 110, 110, 20);
    cairo_pattern_t* body = cairo_pattern_create_linear(0, 5, 0, 115);
    cairo_pattern_add_color_stop_rgba(body, 0, 0.24, 0.1, 0.34, 0.96);
    cairo_pattern_add_color_stop_rgba(body, 1, 0.1, 0.03, 0.16, 0.96);
    cairo_set_source(cr, body);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);
    cairo_set_line_width(cr, 3);
    cairo_set_source_rgba(cr, 0.95, 0.75, 0.35, 1);
    cairo_stroke(cr);
    RoundedRectPath(cr, 9, 9, 102, 102, 16);
    cairo_set_line_width(cr, 1.2);
    cairo_set_source_rgba(cr, 1, 0.92, 0.7, 0.45);
    cairo_stroke(cr);
    return canvas;
}

// One 64-unit cel per direction: pointing up (box below the point), down,
// left (box to the right) and right. The tip lies 2 units inside the cel's
// edge and the base reaches into the frame of the box.
ArtCanvas RenderTooltipArrow(int height)
{
    return CelGrid(4, 1, 64, 64, height, [](cairo_t* cr, int cel) {
        cairo_translate(cr, 32, 32);
        const double turns[] = {0, kPi, -kPi / 2, kPi / 2};
        cairo_rotate(cr, turns[cel]);
        cairo_new_path(cr);
        cairo_move_to(cr, 0, -30);
        cairo_line_to(cr, 18, -3);
        cairo_line_to(cr, -18, -3);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 0.24, 0.1, 0.34, 0.96);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 3);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_source_rgba(cr, 0.95, 0.75, 0.35, 1);
        cairo_stroke(cr);
        // Covers the rim's base line so the arrow joins the box's body.
        cairo_rectangle(cr, -16.5, -5, 33, 5);
        cairo_set_source_rgba(cr, 0.24, 0.1, 0.34, 0.96);
        cairo_fill(cr);
    });
}

ArtCanvas RenderDialogEditBox(int height)
{
    ArtCanvas canvas = DesignCanvas(120, 70, height);
    SunkenField(canvas.Cr(), 120, 70, 18);
    return canvas;
}

// Drawn at its own size behind the user list (700 x 308 units with a
// 12-unit margin).
ArtCanvas RenderDialogListBox(int height)
{
    ArtCanvas canvas = DesignCanvas(724, 332, height);
    SunkenField(canvas.Cr(), 724, 332, 24);
    return canvas;
}

// The glowing bar behind the chosen row.
ArtCanvas RenderDialogListSelect(int height)
{
    ArtCanvas canvas = DesignCanvas(120, 50, height);
    cairo_t* cr = canvas.Cr();
    RoundedRectPath(cr, 2, 3, 116, 44, 20);
    cairo_pattern_t* bar = cairo_pattern_create_linear(0, 3, 0, 47);
    cairo_pattern_add_color_stop_rgba(bar, 0, 0.95, 0.5, 0.85, 0.9);
    cairo_pattern_add_color_stop_rgba(bar, 0.5, 0.7, 0.18, 0.6, 0.9);
    cairo_pattern_add_color_stop_rgba(bar, 1, 0.45, 0.06, 0.4, 0.9);
    cairo_set_source(cr, bar);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(bar);
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgba(cr, 1, 0.85, 0.95, 0.8);
    cairo_stroke(cr);
    return canvas;
}

// A faceted blue gem: an octagon crown over a table, lit from the top left.
ArtCanvas RenderDialogBlueGem(int height)
{
    ArtCanvas canvas = DesignCanvas(140, 140, height);
    cairo_t* cr = canvas.Cr();
    const double cx = 70;
    const double cy = 70;
    double outer[8][2];
    double inner[8][2];
    for (int i = 0; i < 8; ++i) {
        const double a = kPi / 8 + i * kPi / 4;
        outer[i][0] = cx + 60 * std::cos(a);
        outer[i][1] = cy + 60 * std::sin(a);
        inner[i][0] = cx + 32 * std::cos(a);
        inner[i][1] = cy + 32 * std::sin(a);
    }
    cairo_arc(cr, cx + 4, cy + 6, 62, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 0, 0, 0.1, 0.35);
    cairo_fill(cr);
    for (int i = 0; i < 8; ++i) {
        const int j = (i + 1) % 8;
        cairo_move_to(cr, outer[i][0], outer[i][1]);
        cairo_line_to(cr, outer[j][0], outer[j][1]);
        cairo_line_to(cr, inner[j][0], inner[j][1]);
        cairo_line_to(cr, inner[i][0], inner[i][1]);
        cairo_close_path(cr);
        // Facets facing the light (up and left) are brighter.
        const double mid = kPi / 8 + (i + 0.5) * kPi / 4;
        const double light = 0.55 + 0.45 * std::cos(mid + 3 * kPi / 4);
        cairo_set_source_rgb(cr, 0.08 + 0.4 * light, 0.3 + 0.5 * light, 0.7 + 0.3 * light);
        cairo_fill(cr);
    }
    cairo_move_to(cr, inner[0][0], inner[0][1]);
    for (int i = 1; i < 8; ++i)
        cairo_line_to(cr, inner[i][0], inner[i][1]);
    cairo_close_path(cr);
    cairo_pattern_t* table = cairo_pattern_create_radial(cx - 10, cy - 12, 2, cx, cy, 34);
    cairo_pattern_add_color_stop_rgb(table, 0, 0.85, 0.95, 1.0);
    cairo_pattern_add_color_stop_rgb(table, 1, 0.2, 0.5, 0.95);
    cairo_set_source(cr, table);
    cairo_fill(cr);
    cairo_pattern_destroy(table);
    return canvas;
}

} // namespace Gliv::Tools
