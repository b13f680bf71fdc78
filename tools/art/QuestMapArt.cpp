// The quest map's own pictures: the pane at the top that carries the title,
// the progress strip and its selector, the completion window, the previous
// and next buttons with the next button's glow, the side arrows, the quest
// medallions of each challenge with their icons, the medallion of a won
// quest, the sparkle of an open quest, and the flat temple drawn without 3D.
// Violet stone and antique gold, the colours of the relics' ghosts.

#include "foundation/MathConstants.h"
#include "tools/art/ArtHelpers.h"
#include "tools/art/QuestMapArt.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Gliv::Tools {

namespace {

// Paints the quest map's two-dimensional pictures with cairo and lists them by image path for the
// art table. A renderer takes the output height, opens a canvas through DesignCanvas or CelGrid,
// draws in fixed design units and returns the canvas. The helpers share the cairo context's
// current path: a caller lays a path, then a fill or stroke helper paints it and either keeps it
// for the next helper or uses it up, so the order of calls decides both the layering and what is
// painted. AppendQuestMapArt at the end is the way in from outside and only lists the renderers.
void GoldStops(cairo_pattern_t* pattern, double light)
{
    // Brightness is scaled per channel and capped at 1. With light 1.3 the first stop goes from
    // (1.0, 0.9, 0.6) to (1.0, 1.0, 0.78), so a brighter look also turns paler.
    auto stop = [&](double at, double r, double g, double b) {
        cairo_pattern_add_color_stop_rgb(pattern, at, std::fmin(1.0, r * light), std::fmin(1.0, g * light),
                                         std::fmin(1.0, b * light));
    };
    stop(0.0, 1.0, 0.9, 0.6);
    stop(0.35, 0.85, 0.62, 0.3);
    stop(0.6, 0.5, 0.32, 0.14);
    stop(1.0, 0.92, 0.74, 0.42);
}

// Strokes the caller's current path twice and uses it up. The dark line goes first and is 3 units
// wider, so 1.5 units of it show on each side of the gold. The values top and bottom are the
// heights between which the gold runs through its stops, and normally match the extent of the
// path.
void StrokeGold(cairo_t* cr, double width, double top, double bottom, double light = 1.0)
{
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgba(cr, 0.08, 0.02, 0.08, 0.9);
    cairo_set_line_width(cr, width + 3);
    // The path must survive this stroke, because the gold line below follows the same path.
    cairo_stroke_preserve(cr);
    cairo_pattern_t* gold = cairo_pattern_create_linear(0, top, 0, bottom);
    GoldStops(gold, light);
    cairo_set_source(cr, gold);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
    // The context holds its own reference to the pattern, so this gives up only the reference made
    // here.
    cairo_pattern_destroy(gold);
}

// Violet stone, darker at the bottom.
void FillStone(cairo_t* cr, double top, double bottom, double light = 1.0)
{
    cairo_pattern_t* stone = cairo_pattern_create_linear(0, top, 0, bottom);
    cairo_pattern_add_color_stop_rgba(stone, 0, 0.3 * light, 0.16 * light, 0.4 * light, 0.95);
    cairo_pattern_add_color_stop_rgba(stone, 1, 0.1 * light, 0.04 * light, 0.16 * light, 0.95);
    cairo_set_source(cr, stone);
    // Keeps the path so that the caller can stroke a frame round the same shape afterwards.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(stone);
}

// Paints a disc that fades from alpha at its centre to nothing at the radius, so the disc has no
// visible edge. It does not start a new path: anything the caller left in the current path would
// be filled along with the disc, so call it with an empty path.
void SoftGlow(cairo_t* cr, double x, double y, double radius, double r, double g, double b, double alpha)
{
    cairo_pattern_t* glow = cairo_pattern_create_radial(x, y, 0, x, y, radius);
    cairo_pattern_add_color_stop_rgba(glow, 0, r, g, b, alpha);
    cairo_pattern_add_color_stop_rgba(glow, 1, r, g, b, 0);
    cairo_set_source(cr, glow);
    cairo_arc(cr, x, y, radius, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
}

// The pane across the top: a stone plaque in a gold frame with pointed ends.
ArtCanvas RenderProgressPane(int height)
{
    // The outline is symmetric about x = 460, half of 920: 10 pairs with 910, 40 with 880 and 220
    // with 700. Move a point on one side and its partner has to move too.
    ArtCanvas canvas = DesignCanvas(920, 220, height);
    cairo_t* cr = canvas.Cr();
    auto path = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, 10, 4);
        cairo_line_to(cr, 910, 4);
        cairo_line_to(cr, 880, 120);
        cairo_curve_to(cr, 860, 180, 800, 206, 700, 206);
        cairo_line_to(cr, 220, 206);
        cairo_curve_to(cr, 120, 206, 60, 180, 40, 120);
        cairo_close_path(cr);
    };
    path();
    // Stone before frame: FillStone leaves the path in place and StrokeGold then uses it up.
    FillStone(cr, 0, 210);
    StrokeGold(cr, 6, 0, 210);
    // An inner line and rivets.
    cairo_new_path(cr);
    cairo_move_to(cr, 40, 16);
    cairo_line_to(cr, 880, 16);
    cairo_set_source_rgba(cr, 1, 0.85, 0.5, 0.35);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The two rivets mirror each other about the middle, 70 + 850 = 920. The glow is painted first
    // so that the solid rivet sits on top of it.
    for (double x : {70.0, 850.0}) {
        SoftGlow(cr, x, 60, 14, 0.8, 0.5, 1.0, 0.6);
        cairo_arc(cr, x, 60, 6, 0, 2 * kPi);
        cairo_set_source_rgb(cr, 1, 0.85, 0.5);
        cairo_fill(cr);
    }
    return canvas;
}

// The selector round the current relic of the progress strip.
ArtCanvas RenderProgressBox(int height)
{
    ArtCanvas canvas = DesignCanvas(116, 116, height);
    cairo_t* cr = canvas.Cr();
    SoftGlow(cr, 58, 58, 58, 1.0, 0.85, 0.4, 0.0);
    // A wide faint band under the gold line. At 10 units it reaches radius 57, just inside the
    // canvas's 58, while the gold line with its dark rim is 7 wide and reaches 55.5, so a thin
    // halo shows beyond it.
    cairo_arc(cr, 58, 58, 52, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 0.85, 0.45, 0.35);
    cairo_set_line_width(cr, 10);
    cairo_stroke(cr);
    // The previous stroke used up the circle, so it is laid again for the gold line.
    cairo_arc(cr, 58, 58, 52, 0, 2 * kPi);
    StrokeGold(cr, 4, 6, 110, 1.2);
    // Four small stars sit on the ring at the quarter points, clockwise from the top: k = 0 gives
    // (58, 6) and k = 1 gives (110, 58).
    for (int k = 0; k < 4; ++k) {
        const double a = k * kPi / 2;
        cairo_new_path(cr);
        StarPath(cr, 58 + 52 * std::sin(a), 58 - 52 * std::cos(a), 10, 3, 4, -kPi / 2);
        cairo_set_source_rgb(cr, 1, 0.95, 0.75);
        cairo_fill(cr);
    }
    return canvas;
}

// The window under the pane that shows how much of the quest is done.
ArtCanvas RenderPercentageWindow(int height)
{
    ArtCanvas canvas = DesignCanvas(180, 72, height);
    cairo_t* cr = canvas.Cr();
    // The margin of 4 units holds the frame: StrokeGold's dark line is 4 + 3 = 7 wide and so
    // reaches 3.5 units outside this path.
    RoundedRectPath(cr, 4, 4, 172, 64, 26);
    cairo_set_source_rgba(cr, 0.05, 0.02, 0.08, 0.9);
    cairo_fill_preserve(cr);
    StrokeGold(cr, 4, 4, 68);
    return canvas;
}

// Previous and next: an arrow on a gold shield; normal, over, down and
// disabled looks side by side.
ArtCanvas RenderNavButton(int height, bool next)
{
    return CelGrid(4, 1, 80, 100, height, [next](cairo_t* cr, int cel) {
        // The arrow is drawn pointing left, and next mirrors it with x becoming 80 - x, so the tip
        // at 8 lands at 72. The translation has to come before the scaling, or the shape would
        // land outside the cel. The transform is not undone here, so each cel has to start with a
        // fresh one.
        if (next) {
            cairo_translate(cr, 80, 0);
            cairo_scale(cr, -1, 1);
        }
        // Cel 1 is the over look, cel 2 down and cel 3 disabled. One factor drives the body, the
        // frame and the arrow, so a look brightens or dims as a whole.
        const double light = cel == 1 ? 1.3 : cel == 2 ? 0.8 : cel == 3 ? 0.45 : 1.0;
        cairo_new_path(cr);
        cairo_move_to(cr, 8, 50);
        cairo_line_to(cr, 62, 8);
        cairo_line_to(cr, 74, 20);
        cairo_line_to(cr, 74, 80);
        cairo_line_to(cr, 62, 92);
        cairo_close_path(cr);
        cairo_pattern_t* body = cairo_pattern_create_linear(0, 8, 0, 92);
        cairo_pattern_add_color_stop_rgb(body, 0, 0.55 * light, 0.3 * light, 0.8 * light);
        cairo_pattern_add_color_stop_rgb(body, 1, 0.16 * light, 0.05 * light, 0.3 * light);
        cairo_set_source(cr, body);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(body);
        StrokeGold(cr, 4, 8, 92, light);
        cairo_new_path(cr);
        cairo_move_to(cr, 26, 50);
        cairo_line_to(cr, 56, 28);
        cairo_line_to(cr, 56, 72);
        cairo_close_path(cr);
        // The cap matters for the over look: at light 1.3 green would be 1.196 and becomes 1,
        // while blue rises to 0.91, so the arrow turns nearly white.
        cairo_set_source_rgba(cr, std::fmin(1, light), std::fmin(1, 0.92 * light), std::fmin(1, 0.7 * light), 1);
        cairo_fill(cr);
    });
}

// The image table calls a renderer with the height alone, so the direction is fixed in a small
// wrapper for each button.
ArtCanvas RenderPrevButton(int height) { return RenderNavButton(height, false); }
ArtCanvas RenderNextButton(int height) { return RenderNavButton(height, true); }

// The pulsing light round the next button: its cel size and 16 and 26 units
// more on each side.
ArtCanvas RenderNextGlow(int height)
{
    ArtCanvas canvas = DesignCanvas(112, 152, height);
    cairo_t* cr = canvas.Cr();
    cairo_save(cr);
    cairo_translate(cr, 56, 76);
    // Stretches the round glow into an upright ellipse that fits the canvas: 56 * 1.35 = 75.6
    // against a half height of 76.
    cairo_scale(cr, 1.0, 1.35);
    SoftGlow(cr, 0, 0, 56, 1.0, 0.9, 0.5, 0.95);
    cairo_restore(cr);
    return canvas;
}

// A side arrow hinting at the relics beyond the screen's edge.
ArtCanvas RenderNavArrow(int height, bool right)
{
    ArtCanvas canvas = DesignCanvas(80, 160, height);
    cairo_t* cr = canvas.Cr();
    // The chevrons are drawn pointing left. The right arrow mirrors them about the canvas's
    // middle, so the tips at x = 12 and 42 move to 68 and 38.
    if (right) {
        cairo_translate(cr, 80, 0);
        cairo_scale(cr, -1, 1);
    }
    for (int k = 0; k < 2; ++k) {
        const double x = 12 + k * 30;
        cairo_new_path(cr);
        cairo_move_to(cr, x, 80);
        cairo_line_to(cr, x + 30, 20);
        cairo_line_to(cr, x + 42, 20);
        cairo_line_to(cr, x + 14, 80);
        cairo_line_to(cr, x + 42, 140);
        cairo_line_to(cr, x + 30, 140);
        cairo_close_path(cr);
        // The chevron nearest the pointing side is nearly opaque and the one behind it weaker,
        // which gives the pair its direction.
        cairo_set_source_rgba(cr, 1, 0.85, 0.5, k == 0 ? 0.95 : 0.55);
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, 0.2, 0.05, 0.2, 0.8);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    return canvas;
}

ArtCanvas RenderNavLeft(int height) { return RenderNavArrow(height, false); }
ArtCanvas RenderNavRight(int height) { return RenderNavArrow(height, true); }

// A quest medallion, 240 units a cel: a stone disc in a gold ring, lit by
// the challenge's colour; normal, over (brighter, with a halo) and down.
constexpr double kMedallion = 240;
constexpr double kMedallionCentre = kMedallion / 2;

// Colour channels from 0 to 1. RenderQuestButton makes them from its 0 to 255 template arguments.
struct Tint {
    double r, g, b;
};

// Paints the medallion from back to front: halo, shadow, gold ring, stone disc, notches, gloss.
// Each layer ends in a fill or stroke that clears the path, so the next starts empty. The caller
// chooses the look through light and halo and may shift the origin beforehand.
void Medallion(cairo_t* cr, Tint tint, double light, bool halo)
{
    const double c = kMedallionCentre;
    // The halo's radius of 116 stays inside the cel, whose half width is 120, so it does not spill
    // into the neighbouring cel.
    if (halo)
        SoftGlow(cr, c, c, 116, tint.r, tint.g, tint.b, 0.55);
    // The shadow sits 6 units low, so it reaches 10 units past the ring at the top and 22 at the
    // bottom, as if lit from above.
    SoftGlow(cr, c, c + 6, 88, 0, 0, 0, 0.5);
    cairo_arc(cr, c, c, 72, 0, 2 * kPi);
    cairo_pattern_t* ring = cairo_pattern_create_linear(0, c - 72, 0, c + 72);
    GoldStops(ring, light);
    cairo_set_source(cr, ring);
    cairo_fill(cr);
    cairo_pattern_destroy(ring);
    // The ring was filled as a whole disc of radius 72. This smaller disc covers its middle and
    // leaves a band of gold 12 units wide.
    cairo_arc(cr, c, c, 60, 0, 2 * kPi);
    // The bright spot lies up and to the left of the centre. Its small circle must stay inside the
    // outer one for the gradient to cover the whole disc: it is 30 units off centre with radius 4,
    // well within 62.
    cairo_pattern_t* disc = cairo_pattern_create_radial(c - 18, c - 24, 4, c, c, 62);
    // Half of the tint is added to a violet base, so the stone shows through whatever the
    // challenge's colour. The cap is reached in the over look: a full red gives (0.35 + 0.5) * 1.2
    // = 1.02.
    cairo_pattern_add_color_stop_rgb(disc, 0, std::fmin(1, (0.35 + tint.r * 0.5) * light),
                                     std::fmin(1, (0.25 + tint.g * 0.5) * light),
                                     std::fmin(1, (0.4 + tint.b * 0.5) * light));
    cairo_pattern_add_color_stop_rgb(disc, 1, 0.08 * light, 0.03 * light, 0.14 * light);
    cairo_set_source(cr, disc);
    cairo_fill(cr);
    cairo_pattern_destroy(disc);
    cairo_arc(cr, c, c, 60, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 0.1, 0.03, 0.08, 0.9);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // Notches round the ring.
    for (int k = 0; k < 16; ++k) {
        // Sixteen short strokes 22.5 degrees apart, from radius 63 to 70, so they stay on the gold
        // band between 60 and 72. All are gathered into one path and stroked together.
        const double a = k * kPi / 8;
        cairo_move_to(cr, c + 63 * std::sin(a), c - 63 * std::cos(a));
        cairo_line_to(cr, c + 70 * std::sin(a), c - 70 * std::cos(a));
    }
    cairo_set_source_rgba(cr, 0.3, 0.16, 0.05, 0.7);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Gloss over the top of the disc.
    cairo_save(cr);
    // A unit circle scaled to an ellipse 88 by 44, spanning c - 50 to c - 6. The path keeps its
    // shape after the restore, and the gradient below is then given in unscaled units over that
    // same span.
    cairo_translate(cr, c, c - 28);
    cairo_scale(cr, 44, 22);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    cairo_pattern_t* gloss = cairo_pattern_create_linear(0, c - 50, 0, c - 6);
    cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, 0.4);
    cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0);
    cairo_set_source(cr, gloss);
    cairo_fill(cr);
    cairo_pattern_destroy(gloss);
}

// The colour is a template argument so that each instantiation is a plain function of the height,
// as the image table needs. For example <255, 200, 60> becomes the tint (1.0, 0.78, 0.24).
template <int R, int G, int B> ArtCanvas RenderQuestButton(int height)
{
    return CelGrid(3, 1, kMedallion, kMedallion, height, [](cairo_t* cr, int cel) {
        const Tint tint{R / 255.0, G / 255.0, B / 255.0};
        if (cel == 2) {
            // The pressed look sinks by 3 units and darkens.
            cairo_translate(cr, 0, 3);
            Medallion(cr, tint, 0.8, false);
        } else {
            Medallion(cr, tint, cel == 1 ? 1.2 : 1.0, cel == 1);
        }
    });
}

// The medallion of a won quest: cel 0 is its frame, drawn under every look
// (gold, with a laurel wreath); cel 1 the light of the over look, cel 2 the
// shade of the down look. The normal look is the frame alone, so the top
// left pixel of the image stays clear.
ArtCanvas RenderQuestCompleteButton(int height)
{
    return CelGrid(3, 1, kMedallion, kMedallion, height, [](cairo_t* cr, int cel) {
        const double c = kMedallionCentre;
        // Cels 1 and 2 hold only what is laid over the frame, so both return before any of the
        // medallion is drawn.
        if (cel == 1) {
            SoftGlow(cr, c, c, 110, 1.0, 0.9, 0.5, 0.6);
            return;
        }
        if (cel == 2) {
            // The radius equals that of the medallion's gold ring, so the shade covers the
            // medallion and leaves the wreath as it is.
            cairo_arc(cr, c, c, 72, 0, 2 * kPi);
            cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
            cairo_fill(cr);
            return;
        }
        SoftGlow(cr, c, c + 6, 92, 0, 0, 0, 0.5);
        // Laurel leaves round the medallion.
        for (int side = -1; side <= 1; side += 2) {
            for (int k = 0; k < 8; ++k) {
                // From the upper side round to the bottom.
                const double a = kPi * (0.22 + 0.1 * k);
                // Only x depends on the side, so the left half of the wreath mirrors the right.
                const double x = c + side * 82 * std::sin(a);
                const double y = c - 82 * std::cos(a);
                cairo_save(cr);
                cairo_translate(cr, x, y);
                // Along the ring, tilted a little outwards like laurel.
                cairo_rotate(cr, side > 0 ? a - 0.35 : kPi - a + 0.35);
                cairo_scale(cr, 16, 7);
                cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
                cairo_restore(cr);
                // The gradient is set up after the restore, so it runs from upper left to lower
                // right for every leaf, however the leaf is turned.
                cairo_pattern_t* leaf = cairo_pattern_create_linear(x - 10, y - 10, x + 10, y + 10);
                cairo_pattern_add_color_stop_rgb(leaf, 0, 0.95, 0.85, 0.45);
                cairo_pattern_add_color_stop_rgb(leaf, 1, 0.55, 0.4, 0.12);
                cairo_set_source(cr, leaf);
                cairo_fill(cr);
                cairo_pattern_destroy(leaf);
            }
        }
        // Painted after the leaves, so the medallion's soft shadow also falls on the wreath.
        Medallion(cr, {1.0, 0.8, 0.3}, 1.05, false);
        // A small green gem at the bottom of the ring: the quest's gem won.
        cairo_arc(cr, c, c + 72, 9, 0, 2 * kPi);
        cairo_set_source_rgb(cr, 0.2, 0.85, 0.35);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.3, 0.2, 0.05);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    });
}

// The icons of the challenges: 110 units, a light symbol with a dark rim so
// it reads on any medallion.
constexpr double kIcon = 110;

// Paints a closed shape and uses up the path. The dark stroke is 6 wide and centred on the edge;
// the fill then covers its inner half, leaving a rim of 3 units outside the shape.
void InkAndFill(cairo_t* cr, double r, double g, double b)
{
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_source_rgba(cr, 0.08, 0.02, 0.06, 0.85);
    cairo_set_line_width(cr, 6);
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_fill(cr);
}

// The counterpart of InkAndFill for open lines, which have no inside to fill. The dark stroke
// shows 2.5 units on each side. Lines gathered into one path get all their dark rims before any
// colour, so no rim cuts across another line where they meet.
void InkLine(cairo_t* cr, double width, double r, double g, double b)
{
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_source_rgba(cr, 0.08, 0.02, 0.06, 0.85);
    cairo_set_line_width(cr, width + 5);
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// A hexagon with corners at the top and bottom, an ink rim and a light spot at its upper left. The
// parameter cr_ is the red channel, spelled with an underscore because cr is the context.
void Gem(cairo_t* cr, double x, double y, double r, double cr_, double cg, double cb)
{
    cairo_new_path(cr);
    // The corners start at 30 degrees and step by 60. After cairo_new_path the first cairo_line_to
    // only sets the starting point.
    for (int k = 0; k < 6; ++k)
        cairo_line_to(cr, x + r * std::cos(k * kPi / 3 + kPi / 6), y + r * std::sin(k * kPi / 3 + kPi / 6));
    cairo_close_path(cr);
    InkAndFill(cr, cr_, cg, cb);
    cairo_arc(cr, x - r * 0.3, y - r * 0.3, r * 0.25, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
    cairo_fill(cr);
}

void IconAlchemy(cairo_t* cr)
{
    // A flask with gold bubbling up.
    cairo_new_path(cr);
    cairo_move_to(cr, 46, 18);
    cairo_line_to(cr, 64, 18);
    cairo_line_to(cr, 64, 44);
    cairo_line_to(cr, 88, 88);
    cairo_curve_to(cr, 92, 96, 86, 98, 80, 98);
    cairo_line_to(cr, 30, 98);
    cairo_curve_to(cr, 24, 98, 18, 96, 22, 88);
    cairo_line_to(cr, 46, 44);
    cairo_close_path(cr);
    InkAndFill(cr, 0.75, 0.9, 1.0);
    // The liquid keeps just inside the glass: at y = 72 the flask's walls stand at about x = 31
    // and 79 while the liquid runs from 34 to 76. It has no ink rim, which would cover the strip
    // of glass between.
    cairo_new_path(cr);
    cairo_move_to(cr, 34, 72);
    cairo_line_to(cr, 76, 72);
    cairo_line_to(cr, 86, 92);
    cairo_line_to(cr, 24, 92);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 1, 0.8, 0.25);
    cairo_fill(cr);
    // The bubbles shrink as they rise, from radius 5 at y = 60 to 3 at y = 36. The first entry
    // names the array type and the others take it from there.
    for (auto [x, y, r] : {std::array<double, 3>{50, 60, 5}, {60, 50, 4}, {55, 36, 3}}) {
        cairo_arc(cr, x, y, r, 0, 2 * kPi);
        cairo_set_source_rgb(cr, 1, 0.9, 0.5);
        cairo_fill(cr);
    }
}

// The slope is painted first and the gems go over it, each with its own rim.
void IconAvalanche(cairo_t* cr)
{
    // Gems tumbling down a slope.
    cairo_new_path(cr);
    cairo_move_to(cr, 10, 100);
    cairo_line_to(cr, 100, 100);
    cairo_line_to(cr, 100, 60);
    cairo_close_path(cr);
    InkAndFill(cr, 0.55, 0.45, 0.6);
    Gem(cr, 30, 30, 13, 1.0, 0.3, 0.3);
    Gem(cr, 58, 22, 11, 0.3, 0.9, 0.4);
    Gem(cr, 48, 56, 12, 0.35, 0.55, 1.0);
    Gem(cr, 78, 44, 10, 1.0, 0.85, 0.3);
}

void IconBalance(cairo_t* cr)
{
    // Scales.
    cairo_new_path(cr);
    // Post, foot and beam share one path, so InkLine joins them without a dark rim across the
    // crossing.
    cairo_move_to(cr, 55, 20);
    cairo_line_to(cr, 55, 92);
    cairo_move_to(cr, 36, 94);
    cairo_line_to(cr, 74, 94);
    cairo_move_to(cr, 18, 32);
    cairo_line_to(cr, 92, 32);
    InkLine(cr, 5, 1, 0.85, 0.5);
    // The pans hang 31 units either side of the post at x = 55. The strings are drawn first, so
    // the pan covers their lower ends.
    for (double x : {24.0, 86.0}) {
        cairo_new_path(cr);
        cairo_move_to(cr, x, 34);
        cairo_line_to(cr, x - 16, 64);
        cairo_move_to(cr, x, 34);
        cairo_line_to(cr, x + 16, 64);
        InkLine(cr, 2, 1, 0.9, 0.6);
        cairo_new_path(cr);
        // With y running downwards, the arc from 0 to pi is the lower half, which makes a bowl.
        cairo_arc(cr, x, 64, 17, 0, kPi);
        cairo_close_path(cr);
        InkAndFill(cr, 1, 0.8, 0.4);
    }
}

void IconButterfly(cairo_t* cr)
{
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        cairo_translate(cr, 55, 55);
        // One wing is described and mirrored by a scale of -1 for the other. The scaling is undone
        // before inking, and the path keeps its place.
        cairo_scale(cr, side, 1);
        cairo_new_path(cr);
        cairo_move_to(cr, 2, -4);
        cairo_curve_to(cr, 20, -50, 52, -40, 44, -12);
        cairo_curve_to(cr, 40, 0, 20, 2, 2, 0);
        cairo_curve_to(cr, 24, 6, 40, 30, 26, 40);
        cairo_curve_to(cr, 14, 48, 4, 24, 2, 6);
        cairo_close_path(cr);
        cairo_restore(cr);
        InkAndFill(cr, 0.45, 0.85, 1.0);
    }
    // The body comes last, over the seam between the wings.
    cairo_new_path(cr);
    cairo_move_to(cr, 55, 36);
    cairo_line_to(cr, 55, 84);
    InkLine(cr, 5, 0.25, 0.15, 0.3);
}

// Painted from back to front: the nugget, then the handle, then the pick's head over the handle's
// upper end.
void IconGoldRush(cairo_t* cr)
{
    // A pick over a gold nugget.
    cairo_new_path(cr);
    cairo_move_to(cr, 28, 94);
    cairo_curve_to(cr, 22, 70, 50, 58, 66, 66);
    cairo_curve_to(cr, 90, 70, 92, 92, 80, 96);
    cairo_close_path(cr);
    InkAndFill(cr, 1, 0.8, 0.25);
    cairo_new_path(cr);
    cairo_move_to(cr, 24, 70);
    cairo_line_to(cr, 78, 16);
    InkLine(cr, 6, 0.6, 0.4, 0.2);
    cairo_new_path(cr);
    cairo_move_to(cr, 56, 12);
    cairo_curve_to(cr, 80, 14, 96, 30, 98, 52);
    InkLine(cr, 6, 0.8, 0.82, 0.88);
}

void IconIceStorm(cairo_t* cr)
{
    // A snowflake.
    cairo_new_path(cr);
    // Three lines through the centre make the six arms, each 42 units long.
    for (int k = 0; k < 3; ++k) {
        const double a = k * kPi / 3;
        cairo_move_to(cr, 55 + 42 * std::cos(a), 55 + 42 * std::sin(a));
        cairo_line_to(cr, 55 - 42 * std::cos(a), 55 - 42 * std::sin(a));
    }
    // Each arm gets two barbs 28 units out, leaning 0.8 radians to either side of the arm. They
    // join the same path as the arms, so one InkLine call puts every rim beneath every line.
    for (int k = 0; k < 6; ++k) {
        const double a = k * kPi / 3;
        const double x = 55 + 28 * std::cos(a);
        const double y = 55 + 28 * std::sin(a);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + 12 * std::cos(a + 0.8), y + 12 * std::sin(a + 0.8));
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + 12 * std::cos(a - 0.8), y + 12 * std::sin(a - 0.8));
    }
    InkLine(cr, 5, 0.8, 0.95, 1.0);
}

void IconPoker(cairo_t* cr)
{
    // Two fanned cards, a gem on the front one.
    for (int k = 0; k < 2; ++k) {
        cairo_save(cr);
        cairo_translate(cr, 55, 60);
        cairo_rotate(cr, k == 0 ? -0.3 : 0.15);
        RoundedRectPath(cr, -24, -36, 48, 70, 7);
        cairo_restore(cr);
        InkAndFill(cr, k == 0 ? 0.85 : 1.0, k == 0 ? 0.85 : 0.98, k == 0 ? 0.9 : 0.95);
    }
    Gem(cr, 58, 60, 13, 0.9, 0.2, 0.35);
}

void IconSandstorm(cairo_t* cr)
{
    // An hourglass with sand swirling past.
    cairo_new_path(cr);
    cairo_move_to(cr, 34, 18);
    cairo_line_to(cr, 76, 18);
    cairo_curve_to(cr, 76, 44, 58, 50, 58, 55);
    cairo_curve_to(cr, 58, 60, 76, 66, 76, 92);
    cairo_line_to(cr, 34, 92);
    cairo_curve_to(cr, 34, 66, 52, 60, 52, 55);
    cairo_curve_to(cr, 52, 50, 34, 44, 34, 18);
    cairo_close_path(cr);
    InkAndFill(cr, 0.85, 0.92, 1.0);
    cairo_new_path(cr);
    cairo_move_to(cr, 40, 90);
    cairo_curve_to(cr, 44, 74, 66, 74, 70, 90);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.95, 0.75, 0.35);
    cairo_fill(cr);
    // The swirl is drawn last so that it passes in front of the glass.
    cairo_new_path(cr);
    cairo_move_to(cr, 10, 40);
    cairo_curve_to(cr, 30, 30, 80, 70, 100, 56);
    InkLine(cr, 3, 0.95, 0.8, 0.45);
}

void IconStratamax(cairo_t* cr)
{
    // Layers of stone with gems in them.
    for (int k = 0; k < 3; ++k) {
        cairo_new_path(cr);
        const double y = 30 + k * 24;
        cairo_move_to(cr, 14, y);
        cairo_curve_to(cr, 40, y - 8, 70, y + 8, 96, y);
        cairo_line_to(cr, 96, y + 20);
        // The lower edge repeats the upper curve 20 units down and in reverse, which keeps the
        // layer's thickness even.
        cairo_curve_to(cr, 70, y + 28, 40, y + 12, 14, y + 20);
        cairo_close_path(cr);
        InkAndFill(cr, 0.55 + 0.15 * k, 0.4 + 0.1 * k, 0.55);
    }
    // The gems' heights 40, 64 and 88 are the middles of the three layers, so a change to the
    // spacing has to move them as well.
    Gem(cr, 38, 40, 9, 0.3, 0.9, 0.45);
    Gem(cr, 72, 64, 9, 0.35, 0.6, 1.0);
    Gem(cr, 48, 88, 9, 1.0, 0.3, 0.3);
}

void IconTimeBomb(cairo_t* cr)
{
    cairo_arc(cr, 50, 64, 32, 0, 2 * kPi);
    InkAndFill(cr, 0.3, 0.28, 0.38);
    cairo_arc(cr, 40, 54, 9, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
    cairo_fill(cr);
    cairo_new_path(cr);
    // The fuse starts on the bomb's edge, about 31.6 units from the centre against a radius of 32,
    // and ends under the spark.
    cairo_move_to(cr, 68, 38);
    cairo_curve_to(cr, 76, 26, 84, 26, 88, 18);
    InkLine(cr, 4, 0.85, 0.7, 0.45);
    cairo_new_path(cr);
    StarPath(cr, 90, 16, 12, 4, 5, 0.2 - kPi / 2);
    cairo_set_source_rgb(cr, 1, 0.75, 0.2);
    cairo_fill(cr);
}

void IconWallBlast(cairo_t* cr)
{
    // Bricks with a burst through them.
    for (int row = 0; row < 4; ++row) {
        // Odd rows shift by half a step, 15 units, so the count starts at -1 to fill the gap this
        // opens on the left.
        for (int col = -1; col < 3; ++col) {
            const double x = 14 + col * 30 + (row % 2) * 15;
            const double y = 20 + row * 20;
            // Bricks are cut to the wall between x = 14 and 96. In row 1 the brick of column -1
            // would run from -1 to 27 and keeps 14 to 27; in row 0 it would end at 12, left of the
            // wall, and is skipped.
            const double x0 = std::max(14.0, x);
            const double x1 = std::min(96.0, x + 28);
            if (x1 <= x0)
                continue;
            cairo_rectangle(cr, x0, y, x1 - x0, 18);
            InkAndFill(cr, 0.75, 0.45, 0.35);
        }
    }
    cairo_new_path(cr);
    StarPath(cr, 55, 60, 30, 13, 8, 0.1 - kPi / 2);
    InkAndFill(cr, 1, 0.85, 0.3);
}

void IconBuriedTreasure(cairo_t* cr)
{
    // A chest.
    RoundedRectPath(cr, 18, 48, 74, 46, 4);
    InkAndFill(cr, 0.6, 0.36, 0.16);
    // The lid's lower edge at y = 50 overlaps the box's top at 48, so no gap shows between them.
    // The lock is painted later, across the seam.
    cairo_new_path(cr);
    cairo_move_to(cr, 18, 50);
    cairo_curve_to(cr, 18, 24, 92, 24, 92, 50);
    cairo_close_path(cr);
    InkAndFill(cr, 0.72, 0.44, 0.2);
    cairo_rectangle(cr, 48, 46, 14, 18);
    InkAndFill(cr, 1, 0.85, 0.35);
    cairo_new_path(cr);
    cairo_move_to(cr, 18, 70);
    cairo_line_to(cr, 92, 70);
    InkLine(cr, 3, 1, 0.8, 0.3);
}

// Turns a drawing function into a renderer of the form the table needs, by taking it as a template
// argument. Each icon gets a new canvas, so Draw may begin its first shape without clearing the
// path.
template <void (*Draw)(cairo_t*)> ArtCanvas RenderIcon(int height)
{
    ArtCanvas canvas = DesignCanvas(kIcon, kIcon, height);
    Draw(canvas.Cr());
    return canvas;
}

// The glint that sparkles over open quests; the game tints it green.
ArtCanvas RenderGhostSocketGlint(int height)
{
    ArtCanvas canvas = DesignCanvas(128, 128, height);
    cairo_t* cr = canvas.Cr();
    SoftGlow(cr, 64, 64, 40, 1, 1, 1, 0.7);
    cairo_new_path(cr);
    // The long star's points reach 62 of the 64 units to the canvas's edge. The second star below
    // is half as long and turned by 45 degrees, so its fainter points fall between the long ones.
    StarPath(cr, 64, 64, 62, 6, 4, -kPi / 2);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    cairo_new_path(cr);
    StarPath(cr, 64, 64, 30, 4, 4, kPi / 4 - kPi / 2);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
    cairo_fill(cr);
    return canvas;
}

// A marker of where a sparkle may appear on a quest medallion; the game
// reads only its placement and size.
ArtCanvas RenderSparkleMarker(int height)
{
    ArtCanvas canvas = DesignCanvas(12, 12, height);
    SoftGlow(canvas.Cr(), 6, 6, 6, 1, 1, 1, 1);
    return canvas;
}

// The flat temple: a long floor of violet flagstones, a colonnade behind
// and pairs of columns in front, each tiled across the floor's width.
constexpr double kFloorWidth = 4200;
constexpr double kFloorHeight = 440;

ArtCanvas RenderFlatFloor(int height)
{
    ArtCanvas canvas = DesignCanvas(kFloorWidth, kFloorHeight, height);
    cairo_t* cr = canvas.Cr();
    cairo_rectangle(cr, 0, 0, kFloorWidth, kFloorHeight);
    cairo_pattern_t* floor = cairo_pattern_create_linear(0, 0, 0, kFloorHeight);
    cairo_pattern_add_color_stop_rgb(floor, 0, 0.16, 0.1, 0.24);
    cairo_pattern_add_color_stop_rgb(floor, 1, 0.36, 0.26, 0.46);
    cairo_set_source(cr, floor);
    cairo_fill(cr);
    cairo_pattern_destroy(floor);
    // Rows of flagstones widening towards the viewer.
    double y = 0;
    // Row heights grow from 24 to 94 and add up to 472, more than the floor's 440, so the last row
    // is cut by the image's edge and no bare strip is left.
    for (int row = 0; row < 8; ++row) {
        const double rowHeight = 24 + row * 10;
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, kFloorWidth, y);
        const double stone = 120 + row * 30;
        // Odd rows start half a stone in, so the joints do not line up: row 1 has stones of 150
        // and starts at 75.
        for (double x = (row % 2) * stone / 2; x < kFloorWidth; x += stone) {
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x, y + rowHeight);
        }
        y += rowHeight;
    }
    // All joints are one path stroked once. With this half-clear colour, separate strokes would
    // look darker where lines cross.
    cairo_set_source_rgba(cr, 0.05, 0.02, 0.08, 0.6);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // A gold inlay running along the floor.
    cairo_rectangle(cr, 0, 150, kFloorWidth, 8);
    cairo_set_source_rgba(cr, 1, 0.8, 0.4, 0.55);
    cairo_fill(cr);
    return canvas;
}

// Draws a shaft with a capital and a base. The gradient runs across the width, brightest at 35
// percent and dark at both edges, which makes the flat rectangle look round. The light factor sets
// the depth: the back columns use 0.6, the front ones 0.9.
void Column(cairo_t* cr, double x, double width, double top, double bottom, double light)
{
    cairo_rectangle(cr, x, top, width, bottom - top);
    cairo_pattern_t* shaft = cairo_pattern_create_linear(x, 0, x + width, 0);
    cairo_pattern_add_color_stop_rgb(shaft, 0, 0.3 * light, 0.24 * light, 0.4 * light);
    cairo_pattern_add_color_stop_rgb(shaft, 0.35, 0.78 * light, 0.72 * light, 0.88 * light);
    cairo_pattern_add_color_stop_rgb(shaft, 1, 0.2 * light, 0.14 * light, 0.3 * light);
    cairo_set_source(cr, shaft);
    cairo_fill(cr);
    cairo_pattern_destroy(shaft);
    // Capital and base are 30 tall, lie within the column's height and stand out 14 units on each
    // side, covering the shaft's ends.
    for (double y : {top, bottom - 30.0}) {
        cairo_rectangle(cr, x - 14, y, width + 28, 30);
        cairo_set_source_rgb(cr, 0.6 * light, 0.52 * light, 0.7 * light);
        cairo_fill(cr);
    }
}

ArtCanvas RenderFlatBackPillars(int height)
{
    // The picture is one tile: six widths of 700 make up the floor's 4200. The beam below spans
    // the full width so that neighbouring tiles join without a gap.
    ArtCanvas canvas = DesignCanvas(700, 780, height);
    cairo_t* cr = canvas.Cr();
    cairo_rectangle(cr, 0, 40, 700, 60);
    cairo_set_source_rgba(cr, 0.3, 0.22, 0.4, 0.9);
    cairo_fill(cr);
    // The two columns stand evenly about the tile's middle, with centres at 135 and 565 around
    // 350.
    Column(cr, 100, 70, 100, 780, 0.6);
    Column(cr, 530, 70, 100, 780, 0.6);
    cairo_arc(cr, 350, 100, 200, kPi, 2 * kPi);
    cairo_set_source_rgba(cr, 0.25, 0.18, 0.34, 0.9);
    cairo_set_line_width(cr, 26);
    cairo_stroke(cr);
    return canvas;
}

ArtCanvas RenderFlatFrontPillars(int height)
{
    // Three tiles of 1400 make up the floor's width. The columns stand flush with both edges, so
    // the last of one tile and the first of the next form a pair 220 units wide.
    ArtCanvas canvas = DesignCanvas(1400, 1200, height);
    Column(canvas.Cr(), 0, 110, 0, 1200, 0.9);
    Column(canvas.Cr(), 1290, 110, 0, 1200, 0.9);
    return canvas;
}

} // namespace

// Adds the map's pictures after whatever the table already holds; a second call would add them
// again. Nothing is drawn here, since the entries only name the renderers. The paths are string
// literals, which live as long as the program, so they need no separate storage.
void AppendQuestMapArt(std::vector<ArtImage>& images)
{
    const std::vector<ArtImage> map = {
        {"questmenu/progress_pane.png", RenderProgressPane},
        {"questmenu/progress_box.png", RenderProgressBox},
        {"questmenu/percentage_window.png", RenderPercentageWindow},
        {"questmenu/prev.png", RenderPrevButton},
        {"questmenu/next.png", RenderNextButton},
        {"questmenu/nextglow.png", RenderNextGlow},
        {"questmenu/navleft.png", RenderNavLeft},
        {"questmenu/navright.png", RenderNavRight},
        {"questmenu/button_alchemy.png", RenderQuestButton<255, 200, 60>},
        {"questmenu/button_avalanche.png", RenderQuestButton<150, 170, 255>},
        {"questmenu/button_balance.png", RenderQuestButton<255, 140, 90>},
        {"questmenu/button_butterflies.png", RenderQuestButton<90, 220, 255>},
        {"questmenu/button_gold_rush.png", RenderQuestButton<255, 180, 40>},
        {"questmenu/button_ice_storm.png", RenderQuestButton<140, 220, 255>},
        {"questmenu/button_poker.png", RenderQuestButton<255, 80, 120>},
        {"questmenu/button_sandstorm.png", RenderQuestButton<240, 190, 110>},
        {"questmenu/button_stratamax.png", RenderQuestButton<120, 255, 150>},
        {"questmenu/button_time_bomb.png", RenderQuestButton<255, 100, 60>},
        {"questmenu/button_wall_blast.png", RenderQuestButton<220, 120, 90>},
        {"questmenu/button_buried_treasure.png", RenderQuestButton<230, 170, 70>},
        {"questmenu/quest_complete_button.png", RenderQuestCompleteButton},
        {"questmenu/icon_alchemy.png", RenderIcon<IconAlchemy>},
        {"questmenu/icon_avalanche.png", RenderIcon<IconAvalanche>},
        {"questmenu/icon_balance.png", RenderIcon<IconBalance>},
        {"questmenu/icon_butterfly.png", RenderIcon<IconButterfly>},
        {"questmenu/icon_gold_rush.png", RenderIcon<IconGoldRush>},
        {"questmenu/icon_ice_storm.png", RenderIcon<IconIceStorm>},
        {"questmenu/icon_poker.png", RenderIcon<IconPoker>},
        {"questmenu/icon_sandstorm.png", RenderIcon<IconSandstorm>},
        {"questmenu/icon_stratamax.png", RenderIcon<IconStratamax>},
        {"questmenu/icon_time_bomb.png", RenderIcon<IconTimeBomb>},
        {"questmenu/icon_wall_blast.png", RenderIcon<IconWallBlast>},
        {"questmenu/icon_buried_treasure.png", RenderIcon<IconBuriedTreasure>},
        {"questmenu/ghostsocketglint.png", RenderGhostSocketGlint},
        {"questmenu/sparkle_marker.png", RenderSparkleMarker},
        {"2donly/questmenu_floor.png", RenderFlatFloor},
        {"2donly/questmenu_backpillars.png", RenderFlatBackPillars},
        {"2donly/questmenu_frontpillars.png", RenderFlatFrontPillars},
    };
    images.insert(images.end(), map.begin(), map.end());
}

} // namespace Gliv::Tools
