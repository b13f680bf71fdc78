// Cursors, window controls, dialog frames and small interface symbols.

#include "foundation/MathConstants.h"
#include "tools/art/ArtHelpers.h"
#include "tools/art/ArtText.h"
#include "tools/art/GameArt.h"

#include <cmath>

namespace Gliv::Tools {

namespace {

// Cursors are 96 units square and the system puts their hot spot at the
// centre: each points at or grips the middle of its image.
constexpr double kCursorDesign = 96;

void CursorShadowAndFill(ArtCanvas& canvas, int height, const std::function<void(cairo_t*)>& path)
{
    ArtCanvas shadow(canvas.Width(), canvas.Height());
    cairo_matrix_t matrix;
    cairo_get_matrix(canvas.Cr(), &matrix);
    cairo_set_matrix(shadow.Cr(), &matrix);
    cairo_translate(shadow.Cr(), 2.5, 3.5);
    path(shadow.Cr());
    cairo_set_source_rgba(shadow.Cr(), 0, 0, 0, 0.55);
    cairo_fill(shadow.Cr());
    shadow.Blur(2.5 * height / 1200.0);
    canvas.Paint(shadow, 0, 0);

    cairo_t* cr = canvas.Cr();
    path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 3.2);
    cairo_set_source_rgb(cr, 0.16, 0.04, 0.18);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* fill = cairo_pattern_create_linear(40, 40, 80, 90);
    cairo_pattern_add_color_stop_rgb(fill, 0, 1.0, 0.98, 0.9);
    cairo_pattern_add_color_stop_rgb(fill, 1, 0.93, 0.8, 0.55);
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
}

void PointerPath(cairo_t* cr)
{
    cairo_new_path(cr);
    cairo_move_to(cr, 48, 48);
    cairo_line_to(cr, 48, 86);
    cairo_line_to(cr, 57, 77);
    cairo_line_to(cr, 64, 92);
    cairo_line_to(cr, 71, 89);
    cairo_line_to(cr, 64, 74);
    cairo_line_to(cr, 77, 74);
    cairo_close_path(cr);
}

// A hand with the index finger up; its tip is the hot spot. With curled
// set, every finger is folded into a fist that grips the centre.
void HandPath(cairo_t* cr, bool curled)
{
    cairo_new_path(cr);
    if (!curled) {
        RoundedRectPath(cr, 43, 46, 10, 30, 5);  // index finger
    }
    const double top = curled ? 50 : 60;
    RoundedRectPath(cr, 53, top, 9, 20, 4.5);      // middle
    RoundedRectPath(cr, 62, top + 2, 9, 18, 4.5);  // ring
    RoundedRectPath(cr, 71, top + 5, 8, 15, 4);    // little
    if (curled)
        RoundedRectPath(cr, 44, top + 2, 9, 18, 4.5);
    // Palm and thumb.
    cairo_new_sub_path(cr);
    cairo_move_to(cr, 43, 70);
    cairo_line_to(cr, 79, 70);
    cairo_line_to(cr, 79, 84);
    cairo_curve_to(cr, 79, 92, 72, 95, 64, 95);
    cairo_line_to(cr, 55, 95);
    cairo_curve_to(cr, 48, 95, 45, 91, 42, 86);
    cairo_line_to(cr, 33, 72);
    cairo_curve_to(cr, 31, 68, 36, 65, 39, 69);
    cairo_close_path(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

} // namespace

namespace {

// The cursor shapes are drawn a little smaller about the hot spot so their
// shadows stay inside the image.
void ShrinkAboutHotSpot(cairo_t* cr)
{
    cairo_translate(cr, kCursorDesign / 2, kCursorDesign / 2);
    cairo_scale(cr, 0.82, 0.82);
    cairo_translate(cr, -kCursorDesign / 2, -kCursorDesign / 2);
}

} // namespace

ArtCanvas RenderCursorPointer(int height)
{
    ArtCanvas canvas = DesignCanvas(kCursorDesign, kCursorDesign, height);
    ShrinkAboutHotSpot(canvas.Cr());
    CursorShadowAndFill(canvas, height, PointerPath);
    return canvas;
}

ArtCanvas RenderCursorHand(int height)
{
    ArtCanvas canvas = DesignCanvas(kCursorDesign, kCursorDesign, height);
    ShrinkAboutHotSpot(canvas.Cr());
    cairo_translate(canvas.Cr(), 0, -1);
    CursorShadowAndFill(canvas, height, [](cairo_t* cr) { HandPath(cr, false); });
    return canvas;
}

ArtCanvas RenderCursorDragging(int height)
{
    ArtCanvas canvas = DesignCanvas(kCursorDesign, kCursorDesign, height);
    ShrinkAboutHotSpot(canvas.Cr());
    cairo_translate(canvas.Cr(), -13, -12);
    CursorShadowAndFill(canvas, height, [](cairo_t* cr) { HandPath(cr, true); });
    return canvas;
}

// Three cels: normal, under the mouse, pressed. A small window symbol on a
// dark rounded plate.
ArtCanvas RenderWindowedButton(int height)
{
    return CelGrid(3, 1, 48, 40, height, [](cairo_t* cr, int cel) {
        const double light = cel == 1 ? 1.0 : cel == 2 ? 0.7 : 0.85;
        const double sink = cel == 2 ? 1.0 : 0.0;
        RoundedRectPath(cr, 3, 3 + sink, 42, 34, 8);
        cairo_pattern_t* plate = cairo_pattern_create_linear(0, 3, 0, 37);
        cairo_pattern_add_color_stop_rgba(plate, 0, 0.35 * light, 0.2 * light, 0.5 * light, 0.9);
        cairo_pattern_add_color_stop_rgba(plate, 1, 0.12 * light, 0.05 * light, 0.22 * light, 0.9);
        cairo_set_source(cr, plate);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(plate);
        cairo_set_line_width(cr, 2);
        cairo_set_source_rgba(cr, 0.9, 0.7, 1.0, 0.6 * light);
        cairo_stroke(cr);
        // The window: a frame with a title bar.
        cairo_set_source_rgba(cr, 1, 0.95, 1, light);
        cairo_rectangle(cr, 13, 11 + sink, 22, 18);
        cairo_set_line_width(cr, 2.4);
        cairo_stroke(cr);
        cairo_rectangle(cr, 13, 11 + sink, 22, 5);
        cairo_fill(cr);
    });
}

// Three grip lines in the corner.
ArtCanvas RenderResizer(int height)
{
    ArtCanvas canvas = DesignCanvas(40, 40, height);
    cairo_t* cr = canvas.Cr();
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int pass = 0; pass < 2; ++pass) {
        const double shift = pass == 0 ? 1.5 : 0;
        cairo_set_source_rgba(cr, pass == 0 ? 0 : 0.95, pass == 0 ? 0 : 0.85, pass == 0 ? 0 : 1.0,
                              pass == 0 ? 0.6 : 0.9);
        cairo_set_line_width(cr, 3);
        for (int i = 0; i < 3; ++i) {
            const double d = 10 + i * 9;
            cairo_move_to(cr, 36 - d + shift, 36 + shift);
            cairo_line_to(cr, 36 + shift, 36 - d + shift);
            cairo_stroke(cr);
        }
    }
    return canvas;
}

// A 3 x 3 box: corners, edges that repeat along their length and a flat
// middle that repeats both ways, so dialogs of any size share one image.
ArtCanvas RenderDialogBackground(int height)
{
    ArtCanvas canvas = DesignCanvas(240, 240, height);
    cairo_t* cr = canvas.Cr();
    const double radius = 46;
    // Body.
    RoundedRectPath(cr, 8, 8, 224, 224, radius);
    cairo_set_source_rgba(cr, 0.13, 0.06, 0.2, 0.96);
    cairo_fill(cr);
    // A soft shade just inside the rim: rings of falling strength.
    for (int i = 0; i < 10; ++i) {
        const double inset = 18 + i * 2.2;
        RoundedRectPath(cr, inset, inset, 240 - 2 * inset, 240 - 2 * inset, radius - inset + 8);
        cairo_set_line_width(cr, 2.4);
        cairo_set_source_rgba(cr, 0.02, 0.0, 0.05, 0.16 - i * 0.015);
        cairo_stroke(cr);
    }
    // The rim: dark outside, rose gold, a light line, dark inside.
    const struct {
        double inset, width, r, g, b, a;
    } rings[] = {
        {6, 5, 0.08, 0.02, 0.1, 0.9},   {10, 5, 0.72, 0.42, 0.5, 1.0}, {10.5, 2, 0.98, 0.8, 0.85, 0.9},
        {13.5, 1.6, 0.55, 0.25, 0.4, 1.0}, {15.5, 2.2, 0.1, 0.02, 0.12, 0.8},
    };
    for (const auto& ring : rings) {
        RoundedRectPath(cr, ring.inset, ring.inset, 240 - 2 * ring.inset, 240 - 2 * ring.inset,
                        radius - ring.inset + 8);
        cairo_set_line_width(cr, ring.width);
        cairo_set_source_rgba(cr, ring.r, ring.g, ring.b, ring.a);
        cairo_stroke(cr);
    }
    // Small gems at the corners.
    for (int corner = 0; corner < 4; ++corner) {
        const double x = corner % 2 ? 222 : 18;
        const double y = corner / 2 ? 222 : 18;
        cairo_pattern_t* gem = cairo_pattern_create_radial(x - 2, y - 2, 0.5, x, y, 8);
        cairo_pattern_add_color_stop_rgb(gem, 0, 1.0, 0.85, 0.95);
        cairo_pattern_add_color_stop_rgb(gem, 0.4, 0.95, 0.25, 0.7);
        cairo_pattern_add_color_stop_rgb(gem, 1, 0.35, 0.02, 0.25);
        cairo_set_source(cr, gem);
        cairo_arc(cr, x, y, 8, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_pattern_destroy(gem);
    }
    return canvas;
}

// Three cels stacked: normal, under the mouse, pressed. Each is a box whose
// middle column repeats across, so the shading runs only from top to bottom.
ArtCanvas RenderDialogButton(int height)
{
    return CelGrid(1, 3, 240, 72, height, [](cairo_t* cr, int cel) {
        const double light = cel == 1 ? 1.18 : cel == 2 ? 0.78 : 1.0;
        const double sink = cel == 2 ? 1.5 : 0;
        RoundedRectPath(cr, 3, 4, 234, 64, 30);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
        cairo_fill(cr);
        RoundedRectPath(cr, 4, 3 + sink, 232, 62, 29);
        cairo_pattern_t* body = cairo_pattern_create_linear(0, 3 + sink, 0, 65 + sink);
        auto stop = [&](double at, double r, double g, double b) {
            cairo_pattern_add_color_stop_rgb(body, at, std::fmin(1.0, r * light), std::fmin(1.0, g * light),
                                             std::fmin(1.0, b * light));
        };
        stop(0.0, 0.93, 0.55, 0.85);
        stop(0.45, 0.7, 0.2, 0.62);
        stop(0.5, 0.58, 0.12, 0.52);
        stop(1.0, 0.36, 0.05, 0.36);
        cairo_set_source(cr, body);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(body);
        cairo_set_line_width(cr, 2.5);
        cairo_set_source_rgba(cr, 0.25, 0.02, 0.2, 1);
        cairo_stroke(cr);
        RoundedRectPath(cr, 9, 6 + sink, 222, 24, 12);
        cairo_pattern_t* gloss = cairo_pattern_create_linear(0, 6 + sink, 0, 30 + sink);
        cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, 0.55);
        cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0.05);
        cairo_set_source(cr, gloss);
        cairo_fill(cr);
        cairo_pattern_destroy(gloss);
    });
}

// An arrow pointing right; the game mirrors it for the other side.
ArtCanvas RenderMenuArrow(int height)
{
    ArtCanvas canvas = DesignCanvas(80, 100, height);
    const EmbossStyle style{{1.0, 0.95, 0.7}, {0.95, 0.6, 0.15}, {0.3, 0.05, 0.25}, 3.0,
                            {1.0, 0.4, 0.8},  10,                0.8,               20, 80};
    DrawEmbossed(canvas, height, [](cairo_t* cr) {
        cairo_new_path(cr);
        cairo_move_to(cr, 20, 22);
        cairo_line_to(cr, 40, 22);
        cairo_line_to(cr, 64, 50);
        cairo_line_to(cr, 40, 78);
        cairo_line_to(cr, 20, 78);
        cairo_line_to(cr, 42, 50);
        cairo_close_path(cr);
    }, style);
    return canvas;
}

ArtCanvas RenderQuestionMark(int height)
{
    ArtCanvas canvas = DesignCanvas(110, 150, height);
    const EmbossStyle style{{1.0, 0.97, 0.78}, {0.98, 0.65, 0.2}, {0.3, 0.04, 0.26}, 4.0,
                            {1.0, 0.35, 0.8},  14,                0.9,               20, 130};
    DrawEmbossed(canvas, height, [](cairo_t* cr) {
        cairo_new_path(cr);
        CenteredTextPath(cr, "DejaVuSerif-Bold.ttf", "?", 130, 55, 75);
    }, style);
    return canvas;
}

namespace {

// The title screen's corner buttons are purple glass.
constexpr GlassTint kCornerButtonTint = {{0.75, 0.45, 0.95}, {0.35, 0.1, 0.5}, {0.15, 0.03, 0.25}, {0.9, 0.6, 0.8}};

} // namespace

ArtCanvas RenderHelpButton(int height)
{
    return RoundGlassButton(height, kCornerButtonTint, [](cairo_t* cr) {
        cairo_new_path(cr);
        CenteredTextPath(cr, "DejaVuSans-Bold.ttf", "?", 52, 50, 51);
        cairo_set_source_rgb(cr, 1, 0.95, 0.85);
        cairo_fill(cr);
    });
}

ArtCanvas RenderQuitButton(int height)
{
    return RoundGlassButton(height, kCornerButtonTint, [](cairo_t* cr) {
        // The power symbol: an open ring with a bar through its gap.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_width(cr, 7);
        cairo_set_source_rgb(cr, 1, 0.95, 0.85);
        cairo_new_path(cr);
        cairo_arc(cr, 50, 53, 19, -kPi / 2 + 0.65, 3 * kPi / 2 - 0.65);
        cairo_stroke(cr);
        cairo_move_to(cr, 50, 28);
        cairo_line_to(cr, 50, 50);
        cairo_stroke(cr);
    });
}

} // namespace Gliv::Tools
