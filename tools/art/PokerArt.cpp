// The Poker board's art: the side panel with its money plate and its score
// board of hand rows, the deck and the cards (backs, fronts, gem faces and
// the small second-colour faces), the skulls, the Skull Eliminator bar with
// its strike, the marquee lights of a full house, the skull coin as it
// spins, and the boxes and bars of the end dialog's hand chart. Sizes are
// design units; the resource table places each image against the panel.

#include "tools/art/PokerArt.h"

#include "foundation/MathConstants.h"
#include "tools/art/ArtHelpers.h"
#include "tools/art/ArtText.h"
#include "tools/art/GameArt.h"
#include "tools/art/GemArt.h"

#include <cmath>

namespace Gliv::Tools {

namespace {

// Card size in design units. The deck, backs, fronts and shadow use it directly, while the cells
// of RenderCardsFace are 8 units smaller each way, so a change here moves the face layout too.
constexpr double kCardW = 90;
constexpr double kCardH = 126;
constexpr double kCoin = 140;
// Where the pay table's first row starts, below its frame.
constexpr double kPokerRowsTop = 4;

// Channels run from 0 to 1. There is no alpha here; the helpers take opacity as a separate
// argument.
struct PokerRgb {
    double r, g, b;
};

void SetRgb(cairo_t* cr, PokerRgb c, double a = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

// The edge of a rounded box drawn in the colour with a line of the width.
void PokerStrokeBox(cairo_t* cr, double x, double y, double w, double h, double radius, PokerRgb c, double width) {
    // The line is centred on the box's edge, so half the width falls outside it. Callers inset the
    // box to allow for that: the score board's box at 1.5 with a 3-unit line just touches the
    // canvas edge.
    RoundedRectPath(cr, x, y, w, h, radius);
    SetRgb(cr, c);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// A framed plate: a vertical gradient, a rim and a light top edge.
void Plate(cairo_t* cr, double x, double y, double w, double h, double radius, PokerRgb top, PokerRgb bottom, PokerRgb rim,
           double rimWidth, double opacity = 1) {
    // The opacity applies to the gradient alone; the rim is drawn solid over the plate's edge,
    // half in and half out.
    RoundedRectPath(cr, x, y, w, h, radius);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgba(fill, 0, top.r, top.g, top.b, opacity);
    cairo_pattern_add_color_stop_rgba(fill, 1, bottom.r, bottom.g, bottom.b, opacity);
    cairo_set_source(cr, fill);
    // Preserving the path lets the rim stroke below follow exactly the same outline.
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern once it is the source, so ours can be
    // dropped here.
    cairo_pattern_destroy(fill);
    SetRgb(cr, rim);
    cairo_set_line_width(cr, rimWidth);
    cairo_stroke(cr);
    // The sheen starts inside the rim and covers 40% of the plate's height. The radius is held at
    // 1 or more because a rim wider than the corner radius would otherwise make it negative.
    RoundedRectPath(cr, x + rimWidth, y + rimWidth, w - 2 * rimWidth, h * 0.4, std::max(1.0, radius - rimWidth));
    cairo_set_source_rgba(cr, 1, 1, 1, 0.07);
    cairo_fill(cr);
}

const PokerRgb kFelt{0.05, 0.3, 0.14};
const PokerRgb kFeltDark{0.02, 0.14, 0.07};
const PokerRgb kGold{0.92, 0.74, 0.33};
const PokerRgb kGoldDark{0.55, 0.38, 0.12};
const PokerRgb kBone{0.95, 0.92, 0.84};

// Both panel lengths come from here. Only the height varies, so the corners, the rim and the
// stitching keep their size on the taller panel.
ArtCanvas PanelBackground(double height, int art) {
    ArtCanvas canvas = DesignCanvas(400, height, art);
    cairo_t* cr = canvas.Cr();
    Plate(cr, 4, 4, 392, height - 8, 30, kFelt, kFeltDark, kGold, 5, 0.92);
    // The felt's stitched border.
    RoundedRectPath(cr, 18, 18, 364, height - 36, 20);
    cairo_set_source_rgba(cr, kGold.r, kGold.g, kGold.b, 0.35);
    cairo_set_line_width(cr, 2);
    // Eight units of stitch, then a gap of six. The dash stays set on the context, so a solid line
    // added after this stroke would need it cleared first.
    const double dash[] = {8, 6};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_stroke(cr);
    return canvas;
}

// A skull facing the viewer, in a box of size s at (x, y).
void SkullPath(cairo_t* cr, double x, double y, double s) {
    cairo_new_path(cr);
    // With y running down, angles grow clockwise on screen. The arc goes from 153 degrees over the
    // top to 387, which is 27 past a full turn, so both ends lie below the centre and the lines
    // that follow taper in to the jaw.
    cairo_arc(cr, x + s * 0.5, y + s * 0.42, s * 0.4, kPi * 0.85, kPi * 2.15);
    cairo_line_to(cr, x + s * 0.72, y + s * 0.95);
    cairo_line_to(cr, x + s * 0.28, y + s * 0.95);
    cairo_close_path(cr);
}

// Every measure, line widths included, is a fraction of s, so one routine serves the small row
// skull as well as the coin's. It paints from back to front: bone, outline, then the hollows over
// them.
void Skull(cairo_t* cr, double x, double y, double s, PokerRgb bone, PokerRgb hollow) {
    SkullPath(cr, x, y, s);
    cairo_pattern_t* fill = cairo_pattern_create_radial(x + s * 0.4, y + s * 0.3, s * 0.05, x + s * 0.5, y + s * 0.5,
                                                        s * 0.6);
    // The highlight is white whatever bone is passed; the bone colour shows only towards the edge,
    // at 70% strength.
    cairo_pattern_add_color_stop_rgb(fill, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(fill, 1, bone.r * 0.7, bone.g * 0.7, bone.b * 0.7);
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.7);
    cairo_set_line_width(cr, s * 0.04);
    cairo_stroke(cr);
    // This one source colour serves the eyes, the nose and the teeth lines, as nothing below sets
    // another.
    SetRgb(cr, hollow);
    for (double side : {0.32, 0.68}) {
        cairo_new_path(cr);
        cairo_arc(cr, x + s * side, y + s * 0.45, s * 0.11, 0, 2 * kPi);
        cairo_fill(cr);
    }
    cairo_move_to(cr, x + s * 0.5, y + s * 0.56);
    cairo_line_to(cr, x + s * 0.44, y + s * 0.68);
    cairo_line_to(cr, x + s * 0.56, y + s * 0.68);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_line_width(cr, s * 0.035);
    // The teeth stop at 0.94 of the box, just above the jaw's lower edge at 0.95.
    for (double tooth : {0.4, 0.5, 0.6}) {
        cairo_move_to(cr, x + s * tooth, y + s * 0.8);
        cairo_line_to(cr, x + s * tooth, y + s * 0.94);
    }
    cairo_stroke(cr);
}

// The corner radius is fixed at 9 units and does not scale, so the inner panel of a card's back
// has the same rounding as its outer edge.
void CardOutline(cairo_t* cr, double x, double y, double w, double h) { RoundedRectPath(cr, x, y, w, h, 9); }

// A four-pointed sparkle.
void Sparkle(cairo_t* cr, double cx, double cy, double outer, double inner) {
    // Only the path is made here. The caller fills it, and may preserve it to outline the same
    // star.
    cairo_new_path(cr);
    StarPath(cr, cx, cy, outer, inner, 4, -kPi / 2);
}

// One cel of the coin: squeezed across by squeeze (1 face on, about 0 edge
// on), its face the safe star or the skull.
void CoinCel(cairo_t* cr, double squeeze, bool skull) {
    const double cx = kCoin / 2;
    const double r = kCoin * 0.46;
    // The rim width and the face are measured from this unsqueezed radius; the scale below does
    // all the narrowing.
    const double rx = std::max(r * squeeze, 3.0);
    // Keeps the coin at least 3 units from centre to side, so the scale can never reach zero. The
    // thinnest cel drawn, at squeeze 0.06, comes to about 3.9 and is above the limit.
    cairo_save(cr);
    // The origin moves to the cel's middle before scaling, so the coin narrows about its own axis
    // instead of sliding to the left.
    cairo_translate(cr, cx, cx);
    cairo_scale(cr, rx / r, 1);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
    cairo_pattern_t* fill = cairo_pattern_create_radial(-r * 0.3, -r * 0.3, r * 0.1, 0, 0, r);
    if (skull) {
        cairo_pattern_add_color_stop_rgb(fill, 0, 0.55, 0.5, 0.5);
        cairo_pattern_add_color_stop_rgb(fill, 1, 0.18, 0.12, 0.12);
    } else {
        cairo_pattern_add_color_stop_rgb(fill, 0, 1, 0.92, 0.55);
        cairo_pattern_add_color_stop_rgb(fill, 1, 0.62, 0.42, 0.1);
    }
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    cairo_set_source_rgb(cr, skull ? 0.5 : 0.45, skull ? 0.08 : 0.3, skull ? 0.08 : 0.05);
    cairo_set_line_width(cr, 5);
    // The stroke is made while the scale is in force, so the rim thins with the turn: at squeeze
    // 0.45 it is about 2.25 units wide at the sides but still 5 at the top and bottom.
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, r * 0.8, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The test is strict, so a squeeze of exactly 0.2 gets no star or skull. At that angle and
    // thinner, only the gold or dark metal tells the two faces apart.
    if (squeeze > 0.2) {
        if (skull) {
            // The skull's box is 1.2 r wide and starts 0.6 r left of centre, which centres it
            // across the coin.
            Skull(cr, -r * 0.6, -r * 0.62, r * 1.2, kBone, PokerRgb{0.35, 0.02, 0.02});
        } else {
            Sparkle(cr, 0, 0, r * 0.62, r * 0.2);
            cairo_set_source_rgb(cr, 1, 0.97, 0.8);
            cairo_fill_preserve(cr);
            cairo_set_source_rgba(cr, 0.45, 0.3, 0.05, 0.8);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
    }
    // Undoes the move and the squeeze, so neither carries over to whatever is drawn next on this
    // context.
    cairo_restore(cr);
}

// The skull array must hold at least cels entries, one flag for each cel from left to right; its
// length is not checked.
ArtCanvas CoinSet(int art, double squeeze, const bool* skull, int cels) {
    return CelGrid(cels, 1, kCoin, kCoin, art, [&](cairo_t* cr, int i) { CoinCel(cr, squeeze, skull[i]); });
}

void GemFace(cairo_t* cr, int color, double x, double y, double size) { DrawGem(cr, color, x, y, size); }

} // namespace

ArtCanvas RenderPokerBackground(int art) { return PanelBackground(560, art); }
ArtCanvas RenderPokerLongBackground(int art) { return PanelBackground(640, art); }

ArtCanvas RenderPokerScoreBackground(int art) {
    ArtCanvas canvas = DesignCanvas(360, 80, art);
    Plate(canvas.Cr(), 3, 3, 354, 74, 30, PokerRgb{0.12, 0.06, 0.04}, PokerRgb{0.03, 0.01, 0.01}, kGold, 4);
    return canvas;
}

ArtCanvas RenderPokerScoreBoard(int art) {
    // Seven rows of 35 units, Flush on top: the hand names on the left, the
    // value cell on the right left open for the money or the skull, wide
    // enough for four digits with room to spare at every height. The rows
    // start below the frame's top and end short of its bottom, so that the
    // first and last rows' digits keep clear of its gold.
    ArtCanvas canvas = DesignCanvas(220, 256, art);
    cairo_t* cr = canvas.Cr();
    // The frame's inner edge lies at 3 and 253, which is where the column rule below begins and
    // ends.
    PokerStrokeBox(cr, 1.5, 1.5, 217, 253, 8, kGold, 3);
    cairo_set_line_width(cr, 1.2);
    cairo_set_source_rgba(cr, kGold.r, kGold.g, kGold.b, 0.6);
    // Six rules part the seven rows, at 39, 74 and so on to 214. The last row therefore ends at
    // 249, 4 units short of the frame's inner edge.
    for (int i = 1; i < 7; ++i) {
        cairo_move_to(cr, 3, kPokerRowsTop + 35 * i);
        cairo_line_to(cr, 217, kPokerRowsTop + 35 * i);
    }
    // The upright rule joins the same path as the row rules. One stroke covers the crossings once,
    // where separate strokes at 0.6 opacity would leave brighter dots.
    cairo_move_to(cr, 112, 3);
    cairo_line_to(cr, 112, 253);
    cairo_stroke(cr);
    // The order is the row order from the top, so it has to agree with whatever places the values
    // in the right-hand cells.
    static const char* const kNames[] = {"FLUSH", "4 OF A KIND", "FULL HOUSE", "3 OF A KIND", "2 PAIR", "SPECTRUM",
                                         "PAIR"};
    for (int i = 0; i < 7; ++i) {
        cairo_new_path(cr);
        // The text is centred at x 57, about the middle of the left column, and 18 units down its
        // row. If no path can be made, the name is left out and the rest of the board is still
        // drawn.
        if (CenteredTextPath(cr, "DejaVuSans-Bold.ttf", kNames[i], 14, 57, kPokerRowsTop + 35 * i + 18)) {
            cairo_set_source_rgb(cr, 1, 0.93, 0.75);
            cairo_fill(cr);
        }
    }
    return canvas;
}

ArtCanvas RenderPokerScoreGlow(int art) {
    ArtCanvas canvas = DesignCanvas(260, 85, art);
    cairo_t* cr = canvas.Cr();
    RoundedRectPath(cr, 22, 24, 216, 37, 8);
    cairo_set_source_rgba(cr, 1, 0.85, 0.4, 0.9);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    // The blur comes before the thin line, because it softens what is already on the canvas; drawn
    // earlier, the line would lose its crisp edge.
    canvas.Blur(ArtPixels(6, art));
    RoundedRectPath(cr, 24, 26, 212, 33, 7);
    cairo_set_source_rgba(cr, 1, 0.95, 0.7, 0.8);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    return canvas;
}

ArtCanvas RenderPokerSkull(int art) {
    ArtCanvas canvas = DesignCanvas(30, 30, art);
    Skull(canvas.Cr(), 1, 1, 28, kBone, PokerRgb{0.3, 0, 0});
    return canvas;
}

ArtCanvas RenderPokerLargeSkull(int art) {
    ArtCanvas canvas = DesignCanvas(60, 60, art);
    Skull(canvas.Cr(), 2, 2, 56, kBone, PokerRgb{0.3, 0, 0});
    return canvas;
}

ArtCanvas RenderPokerDeck(int art) {
    ArtCanvas canvas = DesignCanvas(100, 140, art);
    cairo_t* cr = canvas.Cr();
    // Counts down so that the lowest card is painted first. Card 4 is the darkest and sits at (10,
    // 14), reaching exactly 100 by 140, the canvas size; another card or a wider step would be cut
    // off.
    for (int i = 4; i >= 0; --i) {
        CardOutline(cr, 2 + i * 2, 2 + i * 3, kCardH * 0 + kCardW, kCardH);
        cairo_set_source_rgb(cr, 0.85 - i * 0.06, 0.83 - i * 0.06, 0.78 - i * 0.06);
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    return canvas;
}

ArtCanvas RenderPokerDeckShadow(int art) {
    // Eight units larger than the deck's picture on each side, which gives the blur room to fade
    // out.
    ArtCanvas canvas = DesignCanvas(116, 156, art);
    CardOutline(canvas.Cr(), 10, 10, 96, 136);
    cairo_set_source_rgba(canvas.Cr(), 0, 0, 0, 0.7);
    cairo_fill(canvas.Cr());
    canvas.Blur(ArtPixels(5, art));
    return canvas;
}

ArtCanvas RenderCardsBack(int art) {
    ArtCanvas canvas = DesignCanvas(kCardW, kCardH, art);
    cairo_t* cr = canvas.Cr();
    CardOutline(cr, 1, 1, kCardW - 2, kCardH - 2);
    cairo_set_source_rgb(cr, 0.97, 0.95, 0.9);
    cairo_fill(cr);
    CardOutline(cr, 7, 7, kCardW - 14, kCardH - 14);
    cairo_set_source_rgb(cr, 0.45, 0.05, 0.12);
    cairo_fill_preserve(cr);
    // The clip takes the path kept by the fill, so the lattice stays inside the red panel and the
    // pale border remains plain.
    cairo_clip(cr);
    cairo_set_source_rgba(cr, 0.85, 0.55, 0.2, 0.6);
    cairo_set_line_width(cr, 1.5);
    // Each slanting line runs kCardH sideways on its way down, so the loop begins that far left of
    // the card; starting at 0 would leave a bare corner. One stroke for the whole lattice keeps
    // the crossings from doubling up.
    for (double d = -kCardH; d < kCardW + kCardH; d += 11) {
        cairo_move_to(cr, d, 0);
        cairo_line_to(cr, d + kCardH, kCardH);
        cairo_move_to(cr, d + kCardH, 0);
        cairo_line_to(cr, d, kCardH);
    }
    cairo_stroke(cr);
    // Removes the panel's clip so that anything drawn later can use the whole card again.
    cairo_reset_clip(cr);
    Sparkle(cr, kCardW / 2, kCardH / 2, 22, 7);
    SetRgb(cr, kGold);
    cairo_fill(cr);
    return canvas;
}

ArtCanvas RenderCardsFront(int art) {
    ArtCanvas canvas = DesignCanvas(kCardW, kCardH, art);
    cairo_t* cr = canvas.Cr();
    // A blank front only; the gem or star comes from the separate pictures of RenderCardsFace.
    CardOutline(cr, 1, 1, kCardW - 2, kCardH - 2);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, kCardH);
    cairo_pattern_add_color_stop_rgb(fill, 0, 1, 1, 0.98);
    cairo_pattern_add_color_stop_rgb(fill, 1, 0.86, 0.84, 0.8);
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    cairo_set_source_rgba(cr, 0.2, 0.15, 0.1, 0.8);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    return canvas;
}

ArtCanvas RenderCardsFace(int art) {
    // Cel 0 the wild card's star, drawn white to take the colour it plays
    // as; cels 1 to 7 the gem colours.
    return CelGrid(8, 1, kCardW - 8, kCardH - 8, art, [](cairo_t* cr, int cel) {
        const double w = kCardW - 8;
        const double h = kCardH - 8;
        if (cel == 0) {
            Sparkle(cr, w / 2, h / 2, 36, 11);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_fill_preserve(cr);
            cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
            // The small stars sit in two opposite corners, at (12, 14) and (70, 104) in a cell of
            // 82 by 118.
            for (double corner : {0.0, 1.0}) {
                Sparkle(cr, 12 + corner * (w - 24), 14 + corner * (h - 28), 9, 3);
                cairo_set_source_rgb(cr, 1, 1, 1);
                cairo_fill(cr);
            }
            // The wild cel has to leave here, since the gem calls below would be given colour -1.
            return;
        }
        // Cels 1 to 7 map to gem colours 0 to 6. The large gem is centred, and the two small ones
        // keep 4 units from the top left and bottom right corners.
        GemFace(cr, cel - 1, w / 2 - 30, h / 2 - 30, 60);
        GemFace(cr, cel - 1, 4, 4, 20);
        GemFace(cr, cel - 1, w - 24, h - 24, 20);
    });
}

ArtCanvas RenderCardsSmallFace(int art) {
    // There is no wild cel here, so the cel number is the gem colour itself; the same colour sits
    // one cel further along in RenderCardsFace.
    return CelGrid(7, 1, 36, 36, art, [](cairo_t* cr, int cel) {
        cairo_new_path(cr);
        cairo_arc(cr, 18, 18, 17, 0, 2 * kPi);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        GemFace(cr, cel, 5, 5, 26);
    });
}

ArtCanvas RenderCardsShadow(int art) {
    ArtCanvas canvas = DesignCanvas(kCardW + 16, kCardH + 16, art);
    // The shape is exactly card-sized with 8 units around it, so the picture lines up with a card
    // when placed 8 units up and left of it.
    CardOutline(canvas.Cr(), 8, 8, kCardW, kCardH);
    cairo_set_source_rgba(canvas.Cr(), 0, 0, 0, 0.75);
    cairo_fill(canvas.Cr());
    canvas.Blur(ArtPixels(5, art));
    return canvas;
}

ArtCanvas RenderPokerCrusherBackground(int art) {
    ArtCanvas canvas = DesignCanvas(390, 60, art);
    Plate(canvas.Cr(), 2, 2, 386, 56, 24, PokerRgb{0.1, 0.02, 0.02}, PokerRgb{0.02, 0, 0}, PokerRgb{0.3, 0.1, 0.05}, 2);
    return canvas;
}

ArtCanvas RenderPokerCrusherBorder(int art) {
    // The same canvas size as RenderPokerCrusherBackground, so the two match when laid at the same
    // place.
    ArtCanvas canvas = DesignCanvas(390, 60, art);
    cairo_t* cr = canvas.Cr();
    PokerStrokeBox(cr, 2.5, 2.5, 385, 55, 24, kGold, 4);
    // Half of the 3-unit line falls inside the box, leaving an opening of 281 by 29 units. The 280
    // by 28 bar fits it with half a unit to spare on each side, so these sizes must change
    // together.
    PokerStrokeBox(cr, 58, 15, 284, 32, 10, kGoldDark, 3);
    return canvas;
}

ArtCanvas RenderPokerCrusherBar(int art) {
    ArtCanvas canvas = DesignCanvas(280, 28, art);
    cairo_t* cr = canvas.Cr();
    cairo_rectangle(cr, 0, 0, 280, 28);
    // The shading runs only from top to bottom, so the bar looks the same wherever its length is
    // cut.
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, 28);
    cairo_pattern_add_color_stop_rgb(fill, 0, 0.6, 1, 0.4);
    cairo_pattern_add_color_stop_rgb(fill, 0.5, 0.2, 0.75, 0.1);
    cairo_pattern_add_color_stop_rgb(fill, 1, 0.05, 0.35, 0.02);
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
    return canvas;
}

ArtCanvas RenderPokerCrusherGlow(int art) {
    ArtCanvas canvas = DesignCanvas(400, 70, art);
    // With half the 8-unit line outside the box, 8 units remain on each side for the blur to
    // spread into.
    RoundedRectPath(canvas.Cr(), 12, 12, 376, 46, 22);
    cairo_set_source_rgba(canvas.Cr(), 0.5, 1, 0.4, 0.8);
    cairo_set_line_width(canvas.Cr(), 8);
    cairo_stroke(canvas.Cr());
    canvas.Blur(ArtPixels(6, art));
    return canvas;
}

ArtCanvas RenderPokerBarSkull(int art) {
    ArtCanvas canvas = DesignCanvas(40, 40, art);
    Skull(canvas.Cr(), 2, 2, 36, PokerRgb{0.75, 1, 0.7}, PokerRgb{0.05, 0.25, 0.02});
    return canvas;
}

ArtCanvas RenderPokerSkullSlash(int art) {
    // Three claw strokes.
    ArtCanvas canvas = DesignCanvas(50, 50, art);
    cairo_t* cr = canvas.Cr();
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, 10 + i * 11, 6);
        cairo_curve_to(cr, 16 + i * 11, 20, 12 + i * 11, 32, 6 + i * 11, 44);
    }
    cairo_set_source_rgb(cr, 0.75, 1, 0.55);
    cairo_set_line_width(cr, 5);
    // The path is kept, so the narrow white stroke runs down the middle of the wide green one.
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    return canvas;
}

ArtCanvas RenderPokerSlashShadow(int art) {
    // Starts from the finished slash picture, so any change to the strokes reaches the shadow as
    // well.
    ArtCanvas canvas = RenderPokerSkullSlash(art);
    canvas.Colorize(0, 0, 0, 0.8);
    canvas.Blur(ArtPixels(3, art));
    return canvas;
}

ArtCanvas RenderPokerSkullBarCover(int art) {
    ArtCanvas canvas = DesignCanvas(290, 36, art);
    Plate(canvas.Cr(), 1, 1, 288, 34, 10, PokerRgb{0.35, 0.25, 0.15}, PokerRgb{0.16, 0.1, 0.05}, kGoldDark, 2);
    cairo_new_path(canvas.Cr());
    // The text is centred on the 290 by 36 cover. Without a usable text path, the plate is
    // returned blank.
    if (CenteredTextPath(canvas.Cr(), "DejaVuSans-Bold.ttf", "SKULL ELIMINATOR", 15, 145, 18)) {
        cairo_set_source_rgba(canvas.Cr(), 1, 0.9, 0.7, 0.85);
        cairo_fill(canvas.Cr());
    }
    return canvas;
}

ArtCanvas RenderPokerLightLit(int art) {
    ArtCanvas canvas = DesignCanvas(40, 40, art);
    cairo_t* cr = canvas.Cr();
    // The glow fades to nothing at radius 20, just touching the canvas sides. Beyond the last stop
    // the gradient keeps its transparent colour, so painting the whole canvas leaves the corners
    // empty.
    cairo_pattern_t* glow = cairo_pattern_create_radial(20, 20, 2, 20, 20, 20);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 0.85, 1);
    cairo_pattern_add_color_stop_rgba(glow, 0.4, 1, 0.8, 0.3, 0.9);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.5, 0, 0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    return canvas;
}

ArtCanvas RenderPokerLightUnlit(int art) {
    // The same 40-unit canvas and centre as the lit picture, so swapping one for the other does
    // not shift the bulb.
    ArtCanvas canvas = DesignCanvas(40, 40, art);
    cairo_t* cr = canvas.Cr();
    cairo_new_path(cr);
    cairo_arc(cr, 20, 20, 8, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 0.45, 0.35, 0.2);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.2, 0.12, 0.05);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    return canvas;
}

ArtCanvas RenderSkullCoinSet1(int art) {
    // Six flags for six cels, unlike the four of the next three sets, so a cel number here does
    // not mean the same face there.
    static const bool kSkull[] = {false, false, true, true, true, false};
    return CoinSet(art, 1.0, kSkull, 6);
}

ArtCanvas RenderSkullCoinSet2(int art) {
    // The next two sets repeat this order of faces, so a cel number shows the same side of the
    // coin at each of the three angles.
    static const bool kSkull[] = {false, false, true, false};
    return CoinSet(art, 0.72, kSkull, 4);
}

ArtCanvas RenderSkullCoinSet3(int art) {
    static const bool kSkull[] = {false, false, true, false};
    return CoinSet(art, 0.45, kSkull, 4);
}

ArtCanvas RenderSkullCoinSet4(int art) {
    static const bool kSkull[] = {false, false, true, false};
    // A squeeze of 0.2 just fails the test in CoinCel, so these cels are plain metal without a
    // star or skull.
    return CoinSet(art, 0.2, kSkull, 4);
}

ArtCanvas RenderSkullCoinSide(int art) {
    static const bool kSkull[] = {false};
    return CoinSet(art, 0.06, kSkull, 1);
}

namespace {

// A box of the hand chart. The chart draws it as a nine-slice box whose
// middle third is tiled, so the shade and the sheen stay within the top
// third (with a little room for the rounding of smaller art) and the rest
// is flat: a gradient there would repeat as stripes down the chart.
ArtCanvas ChartBox(int art, double radius, PokerRgb top, PokerRgb body, PokerRgb rim, double rimWidth,
                   double opacity) {
    constexpr double kSize = 240;
    // The top third ends at 80, and the shading stops at 76. Both follow kSize, so a new size must
    // still suit the chart's thirds.
    constexpr double kFlatFrom = kSize / 3 - 4;
    ArtCanvas canvas = DesignCanvas(kSize, kSize, art);
    cairo_t* cr = canvas.Cr();
    RoundedRectPath(cr, 3, 3, kSize - 6, kSize - 6, radius);
    // Below its end at 76 the gradient carries on in the plain body colour, which gives the flat
    // middle that can be tiled.
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 3, 0, kFlatFrom);
    cairo_pattern_add_color_stop_rgba(fill, 0, top.r, top.g, top.b, opacity);
    cairo_pattern_add_color_stop_rgba(fill, 1, body.r, body.g, body.b, opacity);
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    SetRgb(cr, rim);
    cairo_set_line_width(cr, rimWidth);
    cairo_stroke(cr);
    // The sheen's top moves down by the rim width and its height shrinks by the same amount, so it
    // ends at 67 whatever the rim, clear of the tiled third.
    RoundedRectPath(cr, 3 + rimWidth, 3 + rimWidth, kSize - 6 - 2 * rimWidth, kFlatFrom - 12 - rimWidth,
                    std::max(1.0, radius - rimWidth));
    cairo_set_source_rgba(cr, 1, 1, 1, 0.06);
    cairo_fill(cr);
    return canvas;
}

} // namespace

ArtCanvas RenderGameOverDarkerBox(int art) {
    return ChartBox(art, 30, PokerRgb{0.2, 0.11, 0.22}, PokerRgb{0.13, 0.06, 0.15}, PokerRgb{0.6, 0.45, 0.3}, 3, 0.92);
}

ArtCanvas RenderGameOverDarkestBox(int art) {
    return ChartBox(art, 24, PokerRgb{0.08, 0.04, 0.09}, PokerRgb{0.04, 0.02, 0.05}, PokerRgb{0.35, 0.25, 0.2}, 2, 0.95);
}

ArtCanvas RenderGameOverHorizontalBar(int art) {
    // Pale so the chart tints it with each hand's colour.
    ArtCanvas canvas = DesignCanvas(120, 34, art);
    RoundedRectPath(canvas.Cr(), 1, 1, 118, 32, 12);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, 34);
    // White takes a tint unchanged, while the 0.6 grey at the foot darkens it, so the shading
    // survives in any colour.
    cairo_pattern_add_color_stop_rgb(fill, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(fill, 1, 0.6, 0.6, 0.6);
    cairo_set_source(canvas.Cr(), fill);
    cairo_fill(canvas.Cr());
    cairo_pattern_destroy(fill);
    return canvas;
}

ArtCanvas RenderGameOverHorizontalBarOverlay(int art) {
    // The same size as the bar beneath, so the two overlay exactly; the sheen covers only the
    // upper part, from 3 to 15 of 34 units.
    ArtCanvas canvas = DesignCanvas(120, 34, art);
    RoundedRectPath(canvas.Cr(), 4, 3, 112, 12, 6);
    cairo_set_source_rgba(canvas.Cr(), 1, 1, 1, 0.35);
    cairo_fill(canvas.Cr());
    return canvas;
}

} // namespace Gliv::Tools
