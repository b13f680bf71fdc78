// The balance quest's scale and the filler's circles. The pans hang from a
// beam over the board: each pan has a dark glass bowl (drawn behind and in
// front of its fill), a fill of embers or ice crystals shaped to the bowl's
// inside, and a brass cap with the hook its chain holds. Cel 0 is the fire
// pan, cel 1 the ice pan. Chains, wheels and the beam are brass; the red
// glow of a burning board, the circles of the filler's coming gems and the
// cell paint of the rainbow steps are white for the game to tint.
//
// Pan pictures are placed relative to the pan's point: the cap's top at 0,
// the bowl from 40 to 230, all 124 wide starting 2 left of the point.

#include "foundation/MathConstants.h"
#include "tools/art/ArtHelpers.h"
#include "tools/art/GameArt.h"

#include <cmath>

namespace Gliv::Tools {

namespace {

constexpr double kPanWidth = 124;
constexpr double kBowlHeight = 190;
constexpr double kFillHeight = 170;
constexpr double kCapHeight = 60;

// The bowl: a tall rounded vessel, narrower at the neck.
void BowlPath(cairo_t* cr, double inset)
{
    const double l = 8 + inset;
    const double r = kPanWidth - 8 - inset;
    const double top = 4 + inset;
    const double bottom = kBowlHeight - 6 - inset;
    cairo_new_path(cr);
    cairo_move_to(cr, l + 12, top);
    cairo_line_to(cr, r - 12, top);
    cairo_curve_to(cr, r + 4, top + 40, r, bottom - 50, r - 10, bottom - 14);
    cairo_curve_to(cr, r - 20, bottom + 2, l + 20, bottom + 2, l + 10, bottom - 14);
    cairo_curve_to(cr, l, bottom - 50, l - 4, top + 40, l + 12, top);
    cairo_close_path(cr);
}

void SetSideColor(cairo_t* cr, int side, double light, double alpha)
{
    if (side == 0)
        cairo_set_source_rgba(cr, 0.55 + 0.45 * light, 0.18 + 0.5 * light, 0.05 + 0.3 * light, alpha);
    else
        cairo_set_source_rgba(cr, 0.2 + 0.6 * light, 0.45 + 0.5 * light, 0.85 + 0.15 * light, alpha);
}

void Brass(cairo_t* cr, double y0, double y1)
{
    cairo_pattern_t* brass = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(brass, 0, 1.0, 0.9, 0.55);
    cairo_pattern_add_color_stop_rgb(brass, 0.45, 0.78, 0.56, 0.2);
    cairo_pattern_add_color_stop_rgb(brass, 1, 0.38, 0.24, 0.07);
    cairo_set_source(cr, brass);
    cairo_pattern_destroy(brass);
}

} // namespace

ArtCanvas RenderWeightGlassBack(int height)
{
    return CelGrid(2, 1, kPanWidth, kBowlHeight, height, [](cairo_t* cr, int side) {
        BowlPath(cr, 0);
        cairo_pattern_t* inside = cairo_pattern_create_linear(0, 0, kPanWidth, 0);
        cairo_pattern_add_color_stop_rgba(inside, 0, 0.02, 0.03, 0.06, 0.85);
        cairo_pattern_add_color_stop_rgba(inside, 0.5, 0.08, 0.1, 0.16, 0.75);
        cairo_pattern_add_color_stop_rgba(inside, 1, 0.02, 0.03, 0.06, 0.85);
        cairo_set_source(cr, inside);
        cairo_fill(cr);
        cairo_pattern_destroy(inside);
        // A faint tint of the pan's element on the inner wall.
        BowlPath(cr, 4);
        SetSideColor(cr, side, 0.2, 0.18);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
    });
}

ArtCanvas RenderWeightGlassFront(int height)
{
    return CelGrid(2, 1, kPanWidth, kBowlHeight, height, [](cairo_t* cr, int side) {
        // Rim and highlights only, so the fill shows through.
        BowlPath(cr, 0);
        cairo_set_line_width(cr, 4);
        cairo_set_source_rgba(cr, 0.85, 0.92, 1.0, 0.75);
        cairo_stroke(cr);
        BowlPath(cr, 2.5);
        cairo_set_line_width(cr, 1.5);
        SetSideColor(cr, side, 0.7, 0.6);
        cairo_stroke(cr);
        cairo_new_path(cr);
        cairo_move_to(cr, 26, 30);
        cairo_curve_to(cr, 16, 70, 18, 120, 28, 150);
        cairo_set_line_width(cr, 7);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
        cairo_stroke(cr);
        cairo_move_to(cr, 98, 40);
        cairo_curve_to(cr, 104, 70, 104, 100, 100, 120);
        cairo_set_line_width(cr, 3);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.22);
        cairo_stroke(cr);
    });
}

// The fill lies 10 below the bowl's top; its shape is the bowl's inside, so
// the game can cut it off at any height and it stays within the glass.
ArtCanvas RenderWeightFill(int height)
{
    return CelGrid(2, 1, kPanWidth, kFillHeight, height, [](cairo_t* cr, int side) {
        cairo_save(cr);
        cairo_translate(cr, 0, -10);
        BowlPath(cr, 5);
        cairo_restore(cr);
        cairo_clip(cr);
        cairo_pattern_t* body = cairo_pattern_create_linear(0, 0, 0, kFillHeight);
        if (side == 0) {
            cairo_pattern_add_color_stop_rgb(body, 0, 1.0, 0.85, 0.35);
            cairo_pattern_add_color_stop_rgb(body, 0.35, 0.98, 0.45, 0.08);
            cairo_pattern_add_color_stop_rgb(body, 1, 0.55, 0.06, 0.02);
        } else {
            cairo_pattern_add_color_stop_rgb(body, 0, 0.9, 0.98, 1.0);
            cairo_pattern_add_color_stop_rgb(body, 0.35, 0.5, 0.8, 1.0);
            cairo_pattern_add_color_stop_rgb(body, 1, 0.1, 0.3, 0.75);
        }
        cairo_set_source(cr, body);
        cairo_paint(cr);
        cairo_pattern_destroy(body);
        // Embers or crystals packed in the bowl.
        for (int n = 0; n < 26; ++n) {
            const double x = 14 + std::fmod(n * 37.7, kPanWidth - 28);
            const double y = 12 + std::fmod(n * 53.3, kFillHeight - 20);
            const double r = 5 + std::fmod(n * 3.1, 6);
            if (side == 0) {
                cairo_pattern_t* ember = cairo_pattern_create_radial(x, y, 0, x, y, r);
                cairo_pattern_add_color_stop_rgba(ember, 0, 1, 1, 0.7, 0.9);
                cairo_pattern_add_color_stop_rgba(ember, 1, 1, 0.5, 0.1, 0);
                cairo_set_source(cr, ember);
                cairo_arc(cr, x, y, r, 0, 2 * kPi);
                cairo_fill(cr);
                cairo_pattern_destroy(ember);
            } else {
                cairo_new_path(cr);
                for (int k = 0; k < 6; ++k) {
                    const double a = k * kPi / 3 + n;
                    cairo_line_to(cr, x + r * std::cos(a), y + r * std::sin(a));
                }
                cairo_close_path(cr);
                cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
                cairo_set_line_width(cr, 1.2);
                cairo_stroke_preserve(cr);
                cairo_set_source_rgba(cr, 0.8, 0.95, 1, 0.25);
                cairo_fill(cr);
            }
        }
    });
}

// The inside of the bowl in white: where the fill may show.
ArtCanvas RenderWeightFillMask(int height)
{
    ArtCanvas canvas = DesignCanvas(kPanWidth, kBowlHeight, height);
    BowlPath(canvas.Cr(), 5);
    cairo_set_source_rgb(canvas.Cr(), 1, 1, 1);
    cairo_fill(canvas.Cr());
    return canvas;
}

ArtCanvas RenderWeightCap(int height)
{
    return CelGrid(2, 1, kPanWidth, kCapHeight, height, [](cairo_t* cr, int side) {
        // The hook the chain holds, then the lid over the bowl's neck.
        cairo_new_path(cr);
        cairo_arc(cr, kPanWidth / 2, 14, 9, 0, 2 * kPi);
        cairo_set_line_width(cr, 5);
        Brass(cr, 4, 24);
        cairo_stroke(cr);
        RoundedRectPath(cr, 14, 24, kPanWidth - 28, 30, 12);
        Brass(cr, 24, 54);
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, 0.25, 0.14, 0.03, 1);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        // A jewel of the pan's element in the lid.
        cairo_arc(cr, kPanWidth / 2, 39, 7, 0, 2 * kPi);
        SetSideColor(cr, side, 0.6, 1);
        cairo_fill(cr);
        cairo_arc(cr, kPanWidth / 2 - 2, 37, 2.5, 0, 2 * kPi);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
        cairo_fill(cr);
    });
}

// Upright links, 40 tall; copies overlap by 10.
ArtCanvas RenderBalanceSideChain(int height)
{
    ArtCanvas canvas = DesignCanvas(14, 40, height);
    cairo_t* cr = canvas.Cr();
    Brass(cr, 0, 40);
    cairo_set_line_width(cr, 3);
    RoundedRectPath(cr, 2, 2, 10, 20, 5);
    cairo_stroke(cr);
    cairo_move_to(cr, 7, 18);
    cairo_line_to(cr, 7, 38);
    cairo_set_line_width(cr, 3.5);
    cairo_stroke(cr);
    return canvas;
}

// Lying links, 60 wide; copies overlap by 10.
ArtCanvas RenderBalanceTopChain(int height)
{
    ArtCanvas canvas = DesignCanvas(60, 16, height);
    cairo_t* cr = canvas.Cr();
    Brass(cr, 0, 16);
    cairo_set_line_width(cr, 3);
    RoundedRectPath(cr, 2, 2, 28, 12, 6);
    cairo_stroke(cr);
    cairo_move_to(cr, 26, 8);
    cairo_line_to(cr, 58, 8);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    return canvas;
}

ArtCanvas RenderBalanceWheelSpokes(int height)
{
    ArtCanvas canvas = DesignCanvas(72, 72, height);
    cairo_t* cr = canvas.Cr();
    Brass(cr, 0, 72);
    cairo_set_line_width(cr, 5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int k = 0; k < 6; ++k) {
        const double a = k * kPi / 3;
        cairo_move_to(cr, 36, 36);
        cairo_line_to(cr, 36 + 28 * std::cos(a), 36 + 28 * std::sin(a));
    }
    cairo_stroke(cr);
    return canvas;
}

ArtCanvas RenderBalanceWheel(int height)
{
    ArtCanvas canvas = DesignCanvas(72, 72, height);
    cairo_t* cr = canvas.Cr();
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_arc(cr, 36, 36, 34, 0, 2 * kPi);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 36, 36, 27, 0, 2 * kPi);
    Brass(cr, 2, 70);
    cairo_fill(cr);
    cairo_arc(cr, 36, 36, 34, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 0.25, 0.14, 0.03, 1);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_arc(cr, 36, 36, 8, 0, 2 * kPi);
    Brass(cr, 28, 44);
    cairo_fill(cr);
    return canvas;
}

// The beam over the board, 1100 wide, with a rivet row and a fire and an
// ice end.
ArtCanvas RenderBalanceFrame(int height)
{
    constexpr double width = 1100;
    ArtCanvas canvas = DesignCanvas(width, 56, height);
    cairo_t* cr = canvas.Cr();
    RoundedRectPath(cr, 2, 4, width - 4, 40, 14);
    cairo_pattern_t* body = cairo_pattern_create_linear(0, 4, 0, 44);
    cairo_pattern_add_color_stop_rgb(body, 0, 0.45, 0.3, 0.2);
    cairo_pattern_add_color_stop_rgb(body, 0.5, 0.24, 0.14, 0.1);
    cairo_pattern_add_color_stop_rgb(body, 1, 0.1, 0.05, 0.04);
    cairo_set_source(cr, body);
    cairo_fill(cr);
    cairo_pattern_destroy(body);
    RoundedRectPath(cr, 4, 6, width - 8, 36, 12);
    Brass(cr, 6, 42);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    for (double x = 40; x < width - 30; x += 60) {
        cairo_arc(cr, x, 24, 4, 0, 2 * kPi);
        Brass(cr, 20, 28);
        cairo_fill(cr);
    }
    for (int side = 0; side < 2; ++side) {
        const double x = side == 0 ? 22 : width - 22;
        cairo_arc(cr, x, 24, 12, 0, 2 * kPi);
        SetSideColor(cr, side, 0.5, 1);
        cairo_fill(cr);
    }
    // A thin lip that rests on the board's edge.
    cairo_rectangle(cr, 30, 44, width - 60, 6);
    cairo_set_source_rgba(cr, 0.1, 0.05, 0.04, 0.8);
    cairo_fill(cr);
    return canvas;
}

// One unit wide: the game stretches it along the board's bottom edge and
// flips it, so the strong end meets the edge.
ArtCanvas RenderDangerBorderUp(int height)
{
    ArtCanvas canvas = DesignCanvas(1, 64, height);
    cairo_t* cr = canvas.Cr();
    cairo_pattern_t* fade = cairo_pattern_create_linear(0, 0, 0, 64);
    cairo_pattern_add_color_stop_rgba(fade, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(fade, 0.35, 1, 1, 1, 0.45);
    cairo_pattern_add_color_stop_rgba(fade, 1, 1, 1, 1, 0);
    cairo_set_source(cr, fade);
    cairo_paint(cr);
    cairo_pattern_destroy(fade);
    return canvas;
}

// A ring with a soft inner glow and a question mark's dot of light: where a
// new gem is about to come from.
ArtCanvas RenderMysteryCircle(int height)
{
    ArtCanvas canvas = DesignCanvas(64, 64, height);
    cairo_t* cr = canvas.Cr();
    cairo_pattern_t* glow = cairo_pattern_create_radial(32, 32, 4, 32, 32, 30);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 1, 0.05);
    cairo_pattern_add_color_stop_rgba(glow, 0.75, 1, 1, 1, 0.3);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 1, 1, 0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    cairo_arc(cr, 32, 32, 24, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
    cairo_set_line_width(cr, 3.5);
    cairo_stroke(cr);
    cairo_arc(cr, 32, 32, 5, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
    cairo_fill(cr);
    return canvas;
}

// A cell's paint: a soft-edged square with a brighter rim.
ArtCanvas RenderGridPaintFilled(int height)
{
    ArtCanvas canvas = DesignCanvas(128, 128, height);
    cairo_t* cr = canvas.Cr();
    RoundedRectPath(cr, 4, 4, 120, 120, 14);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_fill(cr);
    RoundedRectPath(cr, 6, 6, 116, 116, 12);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    return canvas;
}

} // namespace Gliv::Tools
