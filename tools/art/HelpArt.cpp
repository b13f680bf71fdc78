// The controls of the help and options dialogs: the check box in both
// states, the slider's track and knob, the black field the help page sits in,
// the glow behind each help animation and the flourish beside HOW TO PLAY.

#include "foundation/MathConstants.h"
#include "tools/art/ArtHelpers.h"
#include "tools/art/GameArt.h"

#include <cmath>

namespace Gliv::Tools {

namespace {

constexpr double kBoxDesign = 48;

// A sunken square with a gold rim, the same in both states.
void CheckboxFrame(cairo_t* cr)
{
    RoundedRectPath(cr, 3, 3, kBoxDesign - 6, kBoxDesign - 6, 8);
    cairo_set_source_rgba(cr, 0.95, 0.75, 0.35, 1);
    cairo_fill(cr);
    RoundedRectPath(cr, 6, 6, kBoxDesign - 12, kBoxDesign - 12, 6);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 6, 0, kBoxDesign - 6);
    cairo_pattern_add_color_stop_rgb(fill, 0, 0.05, 0.01, 0.08);
    cairo_pattern_add_color_stop_rgb(fill, 1, 0.2, 0.08, 0.26);
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
}

} // namespace

ArtCanvas RenderDialogCheckboxBlank(int height)
{
    ArtCanvas canvas = DesignCanvas(kBoxDesign, kBoxDesign, height);
    CheckboxFrame(canvas.Cr());
    return canvas;
}

// The frame with a bright green tick that overshoots its top right corner.
ArtCanvas RenderDialogCheckboxChecked(int height)
{
    ArtCanvas canvas = DesignCanvas(kBoxDesign, kBoxDesign, height);
    cairo_t* cr = canvas.Cr();
    CheckboxFrame(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, 12, 24);
    cairo_line_to(cr, 21, 34);
    cairo_line_to(cr, 40, 8);
    cairo_set_line_width(cr, 9);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.55);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 5.5);
    cairo_set_source_rgb(cr, 0.45, 1.0, 0.35);
    cairo_stroke(cr);
    return canvas;
}

// A near-black field with a thin violet rim; a nine-slice box.
ArtCanvas RenderDialogBlackBox(int height)
{
    ArtCanvas canvas = DesignCanvas(120, 120, height);
    cairo_t* cr = canvas.Cr();
    RoundedRectPath(cr, 2, 2, 116, 116, 24);
    cairo_set_source_rgba(cr, 0.5, 0.32, 0.62, 1);
    cairo_fill(cr);
    RoundedRectPath(cr, 5, 5, 110, 110, 21);
    cairo_set_source_rgba(cr, 0.02, 0.0, 0.04, 0.97);
    cairo_fill(cr);
    return canvas;
}

// A soft round light, strongest in a ring where the animation's edge lies.
ArtCanvas RenderDialogHelpGlow(int height)
{
    ArtCanvas canvas = DesignCanvas(200, 200, height);
    cairo_t* cr = canvas.Cr();
    cairo_pattern_t* glow = cairo_pattern_create_radial(100, 100, 0, 100, 100, 100);
    cairo_pattern_add_color_stop_rgba(glow, 0, 0.55, 0.4, 1.0, 0.0);
    cairo_pattern_add_color_stop_rgba(glow, 0.6, 0.55, 0.4, 1.0, 0.12);
    cairo_pattern_add_color_stop_rgba(glow, 0.8, 0.7, 0.55, 1.0, 0.35);
    cairo_pattern_add_color_stop_rgba(glow, 1, 0.55, 0.4, 1.0, 0.0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    return canvas;
}

// The track: a left cap, a middle part that tiles and a right cap, a third
// of the width each.
ArtCanvas RenderDialogSliderBar(int height)
{
    ArtCanvas canvas = DesignCanvas(60, 24, height);
    cairo_t* cr = canvas.Cr();
    // The rounded ends fall in the caps, so the middle third is plain and
    // tiles without seams.
    RoundedRectPath(cr, 2, 4, 56, 16, 8);
    cairo_set_source_rgba(cr, 0.95, 0.75, 0.35, 1);
    cairo_fill(cr);
    RoundedRectPath(cr, 4, 7, 52, 10, 5);
    cairo_set_source_rgb(cr, 0.08, 0.02, 0.12);
    cairo_fill(cr);
    return canvas;
}

// A round faceted knob in rose and gold.
ArtCanvas RenderDialogSliderHandle(int height)
{
    ArtCanvas canvas = DesignCanvas(44, 44, height);
    cairo_t* cr = canvas.Cr();
    cairo_arc(cr, 22, 23, 19, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
    cairo_fill(cr);
    cairo_arc(cr, 22, 22, 18, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 0.95, 0.75, 0.35);
    cairo_fill(cr);
    cairo_pattern_t* body = cairo_pattern_create_radial(17, 16, 2, 22, 22, 16);
    cairo_pattern_add_color_stop_rgb(body, 0, 1.0, 0.85, 0.95);
    cairo_pattern_add_color_stop_rgb(body, 0.5, 0.85, 0.35, 0.6);
    cairo_pattern_add_color_stop_rgb(body, 1, 0.45, 0.1, 0.3);
    cairo_arc(cr, 22, 22, 15, 0, 2 * kPi);
    cairo_set_source(cr, body);
    cairo_fill(cr);
    cairo_pattern_destroy(body);
    return canvas;
}

// A gold scroll that thins away to the right, with a small diamond at its
// root; the dialog mirrors it for the other side.
ArtCanvas RenderDialogOptionsDecor(int height)
{
    ArtCanvas canvas = DesignCanvas(240, 60, height);
    cairo_t* cr = canvas.Cr();
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 20, 30);
    cairo_curve_to(cr, 80, 10, 150, 50, 230, 30);
    cairo_set_line_width(cr, 4);
    cairo_set_source_rgba(cr, 0.95, 0.75, 0.35, 0.9);
    cairo_stroke(cr);
    cairo_move_to(cr, 40, 36);
    cairo_curve_to(cr, 90, 48, 140, 20, 200, 36);
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgba(cr, 1.0, 0.9, 0.65, 0.6);
    cairo_stroke(cr);
    cairo_move_to(cr, 20, 18);
    cairo_line_to(cr, 32, 30);
    cairo_line_to(cr, 20, 42);
    cairo_line_to(cr, 8, 30);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.85, 0.35, 0.6);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgb(cr, 0.95, 0.75, 0.35);
    cairo_stroke(cr);
    return canvas;
}

} // namespace Gliv::Tools
