// The hidden-object quest's pictures: the sand over the board, the darker
// floor a dug cell shows and the ragged hole a dig opens; the stone plaque
// beside the board with the engraved outlines of each set of treasures; and
// the ten treasures themselves, one cell of the board being 128 units.

#include "foundation/MathConstants.h"
#include "tools/art/ArtHelpers.h"
#include "tools/art/GameArt.h"

#include <cmath>
#include <cstdint>
#include <functional>

namespace Gliv::Tools {

namespace {

// Design units to one board cell. A treasure of 2 x 3 cells is therefore painted in a space of 256
// x 384, and the coordinates in the painters below are plain numbers in that space, so changing
// this alone would move the canvas edges and not the drawings.
constexpr double kCell = 128;
// The sand reaches 8 units past the board on every side; its floor, drawn
// from 4 units up and left of the board, covers the board with 4 to spare.
constexpr double kTopSide = 1040;
// The numbers follow from a board of 8 cells: 8 * 128 = 1024. The sand adds 8 on both sides for
// 1040; the floor runs from -4 to 1028, which is 1032.
constexpr double kBottomSide = 1032;
// Leaves room round the hole: its centre is at 88 and its radius stays below 78 + 4 + 3 = 85, so
// about 3 units remain for the blurred edge.
constexpr double kMaskSide = 176;
// The bare plaque and the engraved sets share this size, so one can be laid over the other without
// any offset.
constexpr double kPlaqueWidth = 440;
constexpr double kPlaqueHeight = 340;

// A small fixed generator, so every build draws the same grains.
struct Grains {
    std::uint32_t mState;
    explicit Grains(std::uint32_t seed) : mState(seed) {}
    // Steps the state and returns a value from 0 up to but not including 1. The unsigned
    // arithmetic wraps at 32 bits by definition, which keeps the sequence the same on every
    // platform.
    double Next() {
        mState = mState * 1664525u + 1013904223u;
        // The low 8 bits are dropped because in a generator that wraps at a power of two they
        // repeat after short cycles. The 24 bits left divide exactly into a double.
        return static_cast<double>(mState >> 8) / static_cast<double>(1u << 24);
    }
};

// Sand or earth: a base colour, soft ripples across and speckles of lighter
// and darker grains.
void Ground(cairo_t* cr, double side, const double base[3], double ripple, int grains, std::uint32_t seed,
            double pebbles) {
    cairo_set_source_rgb(cr, base[0], base[1], base[2]);
    cairo_paint(cr);
    // Ripples, grains and pebbles draw from this one sequence in turn. Adding or removing a single
    // Next() call, or changing a count, shifts everything painted after it.
    Grains rand(seed);
    // Wind ripples: long low waves, lighter on their crests.
    for (double y = -40; y < side + 40; y += 26) {
        cairo_new_path(cr);
        const double phase = rand.Next() * 2 * kPi;
        for (double x = -20; x <= side + 20; x += 16) {
            // The two sines move the line by at most 7 + 4 = 11 units. Ripples start 40 units
            // outside the picture, so the pattern runs on through its edges.
            const double wave = y + 7 * std::sin(x / 90 + phase) + 4 * std::sin(x / 37 + phase * 2);
            // The exact comparison holds because x begins as this very value and grows from it.
            if (x == -20)
                cairo_move_to(cr, x, wave);
            else
                cairo_line_to(cr, x, wave);
        }
        cairo_set_line_width(cr, 5);
        cairo_set_source_rgba(cr, 1, 0.97, 0.85, ripple);
        cairo_stroke_preserve(cr);
        cairo_translate(cr, 0, 5);
        cairo_set_source_rgba(cr, 0.35, 0.22, 0.1, ripple * 0.7);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        cairo_translate(cr, 0, -5);
    }
    for (int i = 0; i < grains; ++i) {
        // Four numbers are taken for a grain in a fixed order: x, y, brightness, size. They are
        // stored in separate constants because the order of evaluation inside one call's arguments
        // is not fixed in C++.
        const double x = rand.Next() * side;
        const double y = rand.Next() * side;
        const double light = rand.Next();
        const double size = 0.8 + rand.Next() * 1.8;
        // The further the value lies from the middle, the stronger the grain. A light of 0.8 gives
        // a pale speck of opacity 0.28, and 0.2 gives a dark one of 0.4.
        if (light > 0.5)
            cairo_set_source_rgba(cr, 1, 0.95, 0.8, 0.35 * light);
        else
            cairo_set_source_rgba(cr, 0.3, 0.18, 0.08, 0.5 * (1 - light));
        cairo_rectangle(cr, x, y, size, size);
        cairo_fill(cr);
    }
    // Pebbles: rounded stones with a light top.
    const int stones = static_cast<int>(pebbles);
    for (int i = 0; i < stones; ++i) {
        const double x = rand.Next() * side;
        const double y = rand.Next() * side;
        const double r = 3 + rand.Next() * 7;
        // The scale turns the circle into a flat oval. Cairo keeps the current path across a
        // restore, so the oval stays while the gradient below is laid out in unscaled units.
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, 1.3, 0.9);
        cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
        cairo_restore(cr);
        cairo_pattern_t* fill = cairo_pattern_create_linear(x, y - r, x, y + r);
        // Ranges from 0.3 to 0.55, so the red of the top stop stays at or below 0.8 and the
        // underside falls to half the shade or less.
        const double shade = 0.3 + rand.Next() * 0.25;
        cairo_pattern_add_color_stop_rgb(fill, 0, shade + 0.25, shade + 0.2, shade + 0.12);
        cairo_pattern_add_color_stop_rgb(fill, 1, shade * 0.5, shade * 0.4, shade * 0.3);
        cairo_set_source(cr, fill);
        cairo_fill(cr);
        cairo_pattern_destroy(fill);
    }
}

// The outline of a treasure, in its own design units; fills follow.
using TreasurePainter = std::function<void(cairo_t*)>;

// Fills the current path with colour a, then b halfway, then a at 60 percent, which reads as a
// rounded surface with a bright band. The path is kept so that Outline can stroke the same shape
// next. Where y0 equals y1 the gradient runs sideways and the shared y has no effect, which is why
// callers pass 0 there.
void LinearFill(cairo_t* cr, double x0, double y0, double x1, double y1, const double a[3], const double b[3]) {
    cairo_pattern_t* fill = cairo_pattern_create_linear(x0, y0, x1, y1);
    cairo_pattern_add_color_stop_rgb(fill, 0, a[0], a[1], a[2]);
    cairo_pattern_add_color_stop_rgb(fill, 0.5, b[0], b[1], b[2]);
    cairo_pattern_add_color_stop_rgb(fill, 1, a[0] * 0.6, a[1] * 0.6, a[2] * 0.6);
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
}

// Strokes the current path and thereby clears it, so the next shape starts from an empty path.
// Calling it before LinearFill would leave nothing to fill. The colour, width and round joins stay
// set on cr afterwards.
void Outline(cairo_t* cr, double width, double r = 0.18, double g = 0.1, double b = 0.04) {
    cairo_set_source_rgb(cr, r, g, b);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Needs an empty path on entry: cairo_arc joins a leftover current point to the circle with a
// straight line. The white spot sits up and left of the centre, and Outline clears the path again
// for the next shape.
void Gem(cairo_t* cr, double x, double y, double r, double red, double green, double blue) {
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    cairo_pattern_t* fill = cairo_pattern_create_radial(x - r * 0.3, y - r * 0.3, r * 0.1, x, y, r);
    cairo_pattern_add_color_stop_rgb(fill, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(fill, 0.35, red, green, blue);
    cairo_pattern_add_color_stop_rgb(fill, 1, red * 0.35, green * 0.35, blue * 0.35);
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    Outline(cr, 3);
}

// In the treasures the plain tone goes to LinearFill as a, the ends of the gradient, and its light
// partner as b, the bright middle.
const double kGold[3] = {0.95, 0.72, 0.2};
const double kGoldLight[3] = {1.0, 0.93, 0.6};
const double kSilver[3] = {0.62, 0.66, 0.72};
const double kSilverLight[3] = {0.96, 0.97, 1.0};
const double kBronze[3] = {0.72, 0.45, 0.22};
const double kBronzeLight[3] = {0.98, 0.78, 0.5};
const double kClay[3] = {0.72, 0.36, 0.18};
const double kClayLight[3] = {0.95, 0.6, 0.36};

// A dagger standing point down: 1 x 3 cells.
void Dagger(cairo_t* cr) {
    // Painted from the blade upwards so that later parts hide the joints: the guard covers the
    // blade's square top at 120, and the red stone covers the top of the grip.
    cairo_move_to(cr, 50, 120);
    cairo_line_to(cr, 78, 120);
    cairo_line_to(cr, 76, 330);
    cairo_line_to(cr, 64, 372);
    cairo_line_to(cr, 52, 330);
    cairo_close_path(cr);
    LinearFill(cr, 50, 0, 78, 0, kSilver, kSilverLight);
    Outline(cr, 4);
    cairo_move_to(cr, 64, 128);
    cairo_line_to(cr, 64, 330);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    RoundedRectPath(cr, 14, 100, 100, 22, 10);
    LinearFill(cr, 0, 100, 0, 122, kGold, kGoldLight);
    Outline(cr, 4);
    RoundedRectPath(cr, 52, 36, 24, 66, 8);
    LinearFill(cr, 52, 0, 76, 0, kBronze, kBronzeLight);
    Outline(cr, 4);
    Gem(cr, 64, 26, 16, 0.9, 0.12, 0.15);
}

// An amulet on a loop of chain: 2 x 2 cells.
void Amulet(cairo_t* cr) {
    // With y pointing down, angles grow clockwise on screen, so this arc passes over the top and
    // runs 18 degrees below the middle on both sides.
    cairo_arc(cr, 128, 52, 34, kPi * 0.9, kPi * 2.1);
    cairo_set_source_rgb(cr, 0.25, 0.16, 0.06);
    cairo_set_line_width(cr, 12);
    // One path is stroked twice. The 12-unit dark line under the 7-unit gold one leaves an edge of
    // 2.5 units on either side.
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, kGold[0], kGold[1], kGold[2]);
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
    cairo_arc(cr, 128, 148, 88, 0, 2 * kPi);
    LinearFill(cr, 40, 60, 216, 236, kGold, kGoldLight);
    Outline(cr, 5);
    cairo_arc(cr, 128, 148, 62, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 0.45, 0.28, 0.05, 0.7);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    for (int i = 0; i < 8; ++i) {
        // Eight stones, 45 degrees apart, at radius 75, halfway between the inner ring at 62 and
        // the rim at 88.
        const double a = i * kPi / 4;
        Gem(cr, 128 + 75 * std::cos(a), 148 + 75 * std::sin(a), 6, 0.2, 0.7, 0.35);
    }
    Gem(cr, 128, 148, 34, 0.85, 0.1, 0.12);
}

// A two-handled urn: 2 x 3 cells.
void Urn(cairo_t* cr) {
    // The step of 2 visits -1 and 1, giving handles centred at x = 50 and x = 206. They come
    // before the body, which then covers their inner parts.
    for (int side = -1; side <= 1; side += 2) {
        cairo_new_path(cr);
        cairo_arc(cr, 128 + side * 78, 130, 30, 0, 2 * kPi);
        cairo_set_source_rgb(cr, 0.2, 0.1, 0.05);
        cairo_set_line_width(cr, 14);
        cairo_stroke_preserve(cr);
        cairo_set_source_rgb(cr, kClay[0], kClay[1], kClay[2]);
        cairo_set_line_width(cr, 8);
        cairo_stroke(cr);
    }
    cairo_move_to(cr, 88, 30);
    cairo_line_to(cr, 168, 30);
    cairo_curve_to(cr, 160, 80, 150, 90, 180, 120);
    cairo_curve_to(cr, 250, 190, 230, 300, 170, 350);
    cairo_line_to(cr, 180, 372);
    cairo_line_to(cr, 76, 372);
    cairo_line_to(cr, 86, 350);
    cairo_curve_to(cr, 26, 300, 6, 190, 76, 120);
    cairo_curve_to(cr, 106, 90, 96, 80, 88, 30);
    cairo_close_path(cr);
    LinearFill(cr, 20, 0, 236, 0, kClay, kClayLight);
    Outline(cr, 5);
    // A black band of waves around the belly.
    cairo_rectangle(cr, 30, 200, 196, 40);
    cairo_set_source_rgba(cr, 0.12, 0.06, 0.03, 0.85);
    cairo_fill(cr);
    cairo_new_path(cr);
    // The wave swings 9 units about y = 220, from 211 to 229, and so keeps inside the dark band
    // that runs from 200 to 240. The steps are whole numbers, so the comparison with 34 is exact.
    for (double x = 34; x <= 222; x += 4) {
        const double y = 220 + 9 * std::sin((x - 34) / 12);
        if (x == 34)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_set_source_rgb(cr, kClayLight[0], kClayLight[1], kClayLight[2]);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // The lip goes on last and hides the top edge of the neck at y = 30.
    cairo_rectangle(cr, 84, 24, 88, 14);
    LinearFill(cr, 84, 0, 172, 0, kClay, kClayLight);
    Outline(cr, 4);
}

// A great key lying across: 4 x 2 cells.
void Key(cairo_t* cr) {
    cairo_arc(cr, 96, 128, 76, 0, 2 * kPi);
    // Without a new sub-path Cairo would join the two circles by a line from (172, 128) to (136,
    // 128), and Outline would draw it.
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, 96, 128, 40, 2 * kPi, 0);
    // Under the even-odd rule a point inside both circles counts as outside, so the bow of the key
    // stays open in the middle.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    LinearFill(cr, 0, 52, 0, 204, kBronze, kBronzeLight);
    Outline(cr, 5);
    // The fill rule is part of the context and would otherwise carry over to the shapes that
    // follow.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // The shaft starts at 166, just inside the bow's right edge at 172, so no gap shows between
    // them. The bit below likewise begins at y = 140, above the shaft's lower edge at 146.
    RoundedRectPath(cr, 166, 110, 310, 36, 12);
    LinearFill(cr, 0, 110, 0, 146, kBronze, kBronzeLight);
    Outline(cr, 5);
    cairo_move_to(cr, 400, 140);
    cairo_line_to(cr, 400, 214);
    cairo_line_to(cr, 430, 214);
    cairo_line_to(cr, 430, 184);
    cairo_line_to(cr, 452, 184);
    cairo_line_to(cr, 452, 214);
    cairo_line_to(cr, 482, 214);
    cairo_line_to(cr, 482, 140);
    cairo_close_path(cr);
    LinearFill(cr, 0, 140, 0, 214, kBronze, kBronzeLight);
    Outline(cr, 5);
    RoundedRectPath(cr, 180, 100, 24, 56, 6);
    LinearFill(cr, 180, 0, 204, 0, kGold, kGoldLight);
    Outline(cr, 4);
    Gem(cr, 96, 128, 16, 0.15, 0.45, 0.95);
}

// A ring with a great stone: 2 x 2 cells.
void Ring(cairo_t* cr) {
    // The scale flattens both circles into ovals. It is undone before the fill and stroke, since
    // stroking under it would thin the outline at top and bottom to 82 percent; the path itself
    // outlives the restore.
    cairo_save(cr);
    cairo_translate(cr, 128, 150);
    cairo_scale(cr, 1, 0.82);
    cairo_arc(cr, 0, 0, 90, 0, 2 * kPi);
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, 0, 0, 66, 2 * kPi, 0);
    cairo_restore(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    LinearFill(cr, 38, 0, 218, 0, kGold, kGoldLight);
    Outline(cr, 5);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // The setting covers the top of the band, and the stone painted after it reaches 4 units down
    // over the setting.
    cairo_move_to(cr, 84, 80);
    cairo_line_to(cr, 172, 80);
    cairo_line_to(cr, 152, 104);
    cairo_line_to(cr, 104, 104);
    cairo_close_path(cr);
    LinearFill(cr, 84, 0, 172, 0, kGold, kGoldLight);
    Outline(cr, 4);
    cairo_move_to(cr, 128, 10);
    cairo_line_to(cr, 178, 44);
    cairo_line_to(cr, 160, 84);
    cairo_line_to(cr, 96, 84);
    cairo_line_to(cr, 78, 44);
    cairo_close_path(cr);
    const double blue[3] = {0.1, 0.35, 0.95};
    const double pale[3] = {0.7, 0.9, 1.0};
    LinearFill(cr, 78, 10, 178, 84, blue, pale);
    Outline(cr, 4);
}

// A lantern with glowing panes: 2 x 3 cells.
void Lantern(cairo_t* cr) {
    // From pi to 2 pi is the upper half of the circle here, because y points down. The roof
    // painted next starts at y = 50 and covers what lies beneath it.
    cairo_arc(cr, 128, 40, 26, kPi, 2 * kPi);
    cairo_set_source_rgb(cr, 0.2, 0.12, 0.05);
    cairo_set_line_width(cr, 10);
    cairo_stroke(cr);
    cairo_move_to(cr, 128, 50);
    cairo_line_to(cr, 210, 110);
    cairo_line_to(cr, 46, 110);
    cairo_close_path(cr);
    LinearFill(cr, 46, 0, 210, 0, kBronze, kBronzeLight);
    Outline(cr, 5);
    RoundedRectPath(cr, 60, 110, 136, 210, 8);
    // The corners of the body are about 125 units from this centre, beyond the gradient's radius
    // of 110. Cairo extends a gradient with its last colour, so they take the deep orange.
    cairo_pattern_t* glow = cairo_pattern_create_radial(128, 215, 10, 128, 215, 110);
    cairo_pattern_add_color_stop_rgb(glow, 0, 1, 0.98, 0.75);
    cairo_pattern_add_color_stop_rgb(glow, 0.5, 1, 0.75, 0.25);
    cairo_pattern_add_color_stop_rgb(glow, 1, 0.75, 0.35, 0.08);
    cairo_set_source(cr, glow);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(glow);
    Outline(cr, 5);
    // The outer bars lie on the body's edges at 60 and 196, and the inner two divide it into three
    // panes. The separate move_to calls let one stroke draw the four bars.
    for (double x : {60.0, 104.0, 152.0, 196.0}) {
        cairo_move_to(cr, x, 110);
        cairo_line_to(cr, x, 320);
    }
    cairo_set_source_rgb(cr, 0.3, 0.18, 0.07);
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    cairo_move_to(cr, 40, 320);
    cairo_line_to(cr, 216, 320);
    cairo_line_to(cr, 196, 368);
    cairo_line_to(cr, 60, 368);
    cairo_close_path(cr);
    LinearFill(cr, 40, 0, 216, 0, kBronze, kBronzeLight);
    Outline(cr, 5);
}

// A silver compass rose on a disc: 2 x 2 cells.
void Compass(cairo_t* cr) {
    cairo_arc(cr, 128, 128, 106, 0, 2 * kPi);
    LinearFill(cr, 22, 22, 234, 234, kSilver, kSilverLight);
    Outline(cr, 5);
    cairo_arc(cr, 128, 128, 84, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 0.12, 0.16, 0.3);
    cairo_fill(cr);
    for (int i = 0; i < 8; ++i) {
        // Taking off a quarter turn makes point 0 face up, and the rest follow clockwise. Even
        // points are the long ones of 78 units, odd ones the short diagonals of 46.
        const double a = i * kPi / 4 - kPi / 2;
        const double r = i % 2 == 0 ? 78 : 46;
        // A point is made of two thin triangles that share the line from tip to centre. This half,
        // on its clockwise side, is bright, red for the upward point and pale gold for the others;
        // the second half is dark gold, which makes the point look folded.
        cairo_move_to(cr, 128 + r * std::cos(a), 128 + r * std::sin(a));
        cairo_line_to(cr, 128 + 14 * std::cos(a + kPi / 2), 128 + 14 * std::sin(a + kPi / 2));
        cairo_line_to(cr, 128, 128);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, i == 0 ? 0.95 : kGoldLight[0], i == 0 ? 0.25 : kGoldLight[1],
                             i == 0 ? 0.2 : kGoldLight[2]);
        cairo_fill(cr);
        cairo_move_to(cr, 128 + r * std::cos(a), 128 + r * std::sin(a));
        cairo_line_to(cr, 128 + 14 * std::cos(a - kPi / 2), 128 + 14 * std::sin(a - kPi / 2));
        cairo_line_to(cr, 128, 128);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, kGold[0] * 0.7, kGold[1] * 0.7, kGold[2] * 0.7);
        cairo_fill(cr);
    }
    // Covers the spot where the sixteen triangles meet.
    Gem(cr, 128, 128, 10, 0.9, 0.85, 0.3);
}

// A tall boot whose foot runs along the bottom row: the L of 3 x 3 cells,
// solid only in the left column and the bottom row.
void Boot(cairo_t* cr) {
    // The shaft stays left of x = 128 and the top of the foot below y = 256, so the cells outside
    // the L remain empty. Any change to these points should keep both limits.
    cairo_move_to(cr, 14, 14);
    cairo_line_to(cr, 114, 14);
    cairo_line_to(cr, 116, 262);
    cairo_curve_to(cr, 200, 262, 300, 270, 350, 300);
    cairo_curve_to(cr, 378, 318, 378, 366, 340, 370);
    cairo_line_to(cr, 30, 370);
    cairo_curve_to(cr, 12, 370, 10, 350, 16, 330);
    cairo_close_path(cr);
    const double leather[3] = {0.5, 0.27, 0.12};
    const double leatherLight[3] = {0.82, 0.55, 0.3};
    LinearFill(cr, 10, 0, 380, 0, leather, leatherLight);
    Outline(cr, 5);
    RoundedRectPath(cr, 6, 8, 116, 34, 10);
    LinearFill(cr, 0, 8, 0, 42, kGold, kGoldLight);
    Outline(cr, 4);
    // Gives five crosses, at y = 80, 114, 148, 182 and 216. The lines gather in one path and are
    // stroked together after the loop.
    for (double y = 80; y < 250; y += 34) {
        cairo_move_to(cr, 40, y);
        cairo_line_to(cr, 90, y + 16);
        cairo_move_to(cr, 90, y);
        cairo_line_to(cr, 40, y + 16);
    }
    cairo_set_source_rgb(cr, kGoldLight[0], kGoldLight[1], kGoldLight[2]);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    RoundedRectPath(cr, 14, 352, 336, 20, 8);
    cairo_set_source_rgb(cr, 0.2, 0.1, 0.05);
    cairo_fill(cr);
}

// A crown: 3 x 2 cells.
void Crown(cairo_t* cr) {
    cairo_move_to(cr, 30, 226);
    cairo_line_to(cr, 20, 60);
    cairo_line_to(cr, 100, 140);
    cairo_line_to(cr, 192, 30);
    cairo_line_to(cr, 284, 140);
    cairo_line_to(cr, 364, 60);
    cairo_line_to(cr, 354, 226);
    cairo_close_path(cr);
    LinearFill(cr, 0, 30, 0, 226, kGold, kGoldLight);
    Outline(cr, 5);
    // The band is laid over the foot of the crown and hides its lower outline at y = 226.
    RoundedRectPath(cr, 24, 186, 336, 44, 10);
    LinearFill(cr, 0, 186, 0, 230, kGold, kGoldLight);
    Outline(cr, 4);
    Gem(cr, 192, 208, 16, 0.85, 0.1, 0.15);
    Gem(cr, 110, 208, 12, 0.15, 0.45, 0.95);
    Gem(cr, 274, 208, 12, 0.15, 0.75, 0.35);
    // Places a pearl on three of the crown's tips: the middle one is at y = 30 and the outer two
    // are at y = 60. Comparing x with 192 is exact, as both are the same literal value.
    for (double x : {20.0, 192.0, 364.0})
        Gem(cr, x, x == 192 ? 30 : 60, 12, 0.95, 0.95, 0.95);
}

// A small stone idol holding a sun disc: 2 x 4 cells.
void Idol(cairo_t* cr) {
    const double stone[3] = {0.45, 0.5, 0.42};
    const double stoneLight[3] = {0.78, 0.82, 0.7};
    // Built from the ground up: plinth, body, head, then the disc in front. The head covers the
    // body's curved top.
    RoundedRectPath(cr, 40, 440, 176, 60, 10);
    LinearFill(cr, 0, 440, 0, 500, stone, stoneLight);
    Outline(cr, 5);
    cairo_move_to(cr, 80, 440);
    cairo_line_to(cr, 66, 200);
    cairo_curve_to(cr, 60, 150, 196, 150, 190, 200);
    cairo_line_to(cr, 176, 440);
    cairo_close_path(cr);
    LinearFill(cr, 60, 0, 196, 0, stone, stoneLight);
    Outline(cr, 5);
    cairo_arc(cr, 128, 108, 62, 0, 2 * kPi);
    LinearFill(cr, 66, 0, 190, 0, stone, stoneLight);
    Outline(cr, 5);
    // Eyes and mouth, cut in.
    cairo_set_source_rgb(cr, 0.12, 0.12, 0.1);
    // The three rectangles are separate sub-paths, so a single fill paints both eyes and the
    // mouth.
    cairo_rectangle(cr, 96, 92, 22, 10);
    cairo_rectangle(cr, 138, 92, 22, 10);
    cairo_rectangle(cr, 108, 130, 40, 8);
    cairo_fill(cr);
    cairo_arc(cr, 128, 290, 46, 0, 2 * kPi);
    LinearFill(cr, 82, 244, 174, 336, kGold, kGoldLight);
    Outline(cr, 4);
    // Twelve short rays, 30 degrees apart, from radius 30 to 42, which keeps them inside the
    // disc's edge at 46.
    for (int i = 0; i < 12; ++i) {
        const double a = i * kPi / 6;
        cairo_move_to(cr, 128 + 30 * std::cos(a), 290 + 30 * std::sin(a));
        cairo_line_to(cr, 128 + 42 * std::cos(a), 290 + 42 * std::sin(a));
    }
    cairo_set_source_rgb(cr, 0.55, 0.35, 0.05);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

struct Treasure {
    // Size in cells. It sets the canvas the painter works on, so the drawing has to fit mWidth *
    // 128 by mHeight * 128 units with its origin at the top left.
    int mWidth;
    int mHeight;
    void (*mPaint)(cairo_t*);
    // Where the plaque shows it: scale and offset from the plaque's centre.
    double mPlaqueScale;
    // In plaque units, from the plaque's centre to the treasure's centre. The amulet, 256 units
    // wide at scale 0.56, comes out about 143 wide around x = 220 - 98 = 122, or from 50 to 194.
    double mPlaqueX;
    double mPlaqueY;
};

// In the order of the game's table of shapes.
const Treasure kTreasures[10] = {
    {1, 3, Dagger, 0.65, 141, -2},  {2, 2, Amulet, 0.56, -98, 24}, {2, 3, Urn, 0.64, 30, 0},
    {4, 2, Key, 0.51, 51, -76},     {2, 2, Ring, 0.51, 48, 74},    {2, 3, Lantern, 0.52, -124, 33},
    {2, 2, Compass, 0.46, 70, -68}, {3, 3, Boot, 0.52, 37, -43},   {3, 2, Crown, 0.45, 46, 86},
    {2, 4, Idol, 0.52, -74, -7},
};

ArtCanvas RenderTreasure(int index, int height) {
    // The index is used as it comes and must lie from 0 to 9.
    const Treasure& treasure = kTreasures[index];
    ArtCanvas canvas = DesignCanvas(treasure.mWidth * kCell, treasure.mHeight * kCell, height);
    treasure.mPaint(canvas.Cr());
    return canvas;
}

// The set's treasures cut into the plaque as shallow hollows: dark inside,
// lit on the lower edge. dropY moves them down, for a plaque drawn higher.
ArtCanvas RenderSetPlaque(int first, int count, double dropY, int height) {
    ArtCanvas canvas = DesignCanvas(kPlaqueWidth, kPlaqueHeight, height);
    // Pixels to one design unit, needed because the layers are placed in pixels below. At a height
    // of 600 it is 0.5, so the amulet's centre at 122 units lands on pixel 61.
    const double scale = height / 1200.0;
    for (int i = first; i < first + count; ++i) {
        const Treasure& treasure = kTreasures[i];
        ArtCanvas shape = RenderTreasure(i, height);
        // One rendering serves for two layers: this copy becomes the lit edge and the shape itself
        // the dark hollow.
        ArtCanvas light(shape.Width(), shape.Height());
        light.Paint(shape, 0, 0);
        light.Colorize(1, 0.9, 0.7, 0.45);
        shape.Colorize(0.16, 0.1, 0.05, 0.6);
        // The light layer goes down first, 3 units right and down, and the dark one on top without
        // a shift. The light then stands clear of the hollow along the lower right edges.
        for (int pass = 0; pass < 2; ++pass) {
            const ArtCanvas& layer = pass == 0 ? light : shape;
            const double shift = pass == 0 ? 3 : 0;
            cairo_t* cr = canvas.Cr();
            cairo_save(cr);
            // The layers are already rendered at their pixel size. Dropping the canvas's own
            // transform stops them from being scaled by it a second time.
            cairo_identity_matrix(cr);
            cairo_translate(cr, (kPlaqueWidth / 2 + treasure.mPlaqueX + shift) * scale,
                            (kPlaqueHeight / 2 + treasure.mPlaqueY + dropY + shift) * scale);
            cairo_scale(cr, treasure.mPlaqueScale, treasure.mPlaqueScale);
            // Moving the image back by half its size puts its centre on the origin, so the plaque
            // scale shrinks it around the centre. The source must be set after the transform,
            // since Cairo fixes it to the one in force at that moment.
            cairo_set_source_surface(cr, layer.Surface(), -layer.Width() / 2.0, -layer.Height() / 2.0);
            cairo_paint(cr);
            cairo_restore(cr);
        }
    }
    return canvas;
}

} // namespace

ArtCanvas RenderHiddenObjectTopSand(int height) {
    ArtCanvas canvas = DesignCanvas(kTopSide, kTopSide, height);
    const double sand[3] = {0.86, 0.72, 0.47};
    // Strong ripples and few pebbles mark the untouched surface. The floor below uses fainter
    // ripples, 70 pebbles and another seed, so the two patterns do not match up where a hole shows
    // both.
    Ground(canvas.Cr(), kTopSide, sand, 0.22, 9000, 7, 12);
    return canvas;
}

ArtCanvas RenderHiddenObjectBottomSand(int height) {
    ArtCanvas canvas = DesignCanvas(kBottomSide, kBottomSide, height);
    const double earth[3] = {0.5, 0.37, 0.24};
    Ground(canvas.Cr(), kBottomSide, earth, 0.08, 7000, 19, 70);
    return canvas;
}

ArtCanvas RenderHiddenObjectSandMask(int height) {
    ArtCanvas canvas = DesignCanvas(kMaskSide, kMaskSide, height);
    cairo_t* cr = canvas.Cr();
    // A ragged round hole, wider than a cell so that neighbouring holes run
    // into one another.
    Grains rand(3);
    cairo_new_path(cr);
    for (int i = 0; i <= 48; ++i) {
        const double a = i * 2 * kPi / 48;
        // The radius lies between 71 and 85 units. Two neighbouring centres are 128 apart, less
        // than 71 + 71 = 142, so their holes overlap along the shared side. The last point returns
        // to the first angle without a random part, and closing the path bridges the small
        // difference.
        const double r = 78 + (i == 48 ? 0 : rand.Next() * 8 - 4) + 3 * std::sin(a * 5);
        const double x = kMaskSide / 2 + r * std::cos(a);
        const double y = kMaskSide / 2 + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    // Blurring after the fill softens the rim. The factor height / 1200 keeps the softness in
    // proportion to the picture: 3 at a height of 1200, 1.5 at 600.
    canvas.Blur(3.0 * height / 1200.0);
    return canvas;
}

ArtCanvas RenderHiddenObjectPlaque(int height) {
    ArtCanvas canvas = DesignCanvas(kPlaqueWidth, kPlaqueHeight, height);
    cairo_t* cr = canvas.Cr();
    RoundedRectPath(cr, 6, 6, kPlaqueWidth - 12, kPlaqueHeight - 12, 28);
    const double stone[3] = {0.55, 0.42, 0.28};
    const double stoneLight[3] = {0.8, 0.66, 0.45};
    // The light tone is passed first here, unlike in the treasures. The red then falls from 0.8 at
    // the top to 0.55 in the middle and 0.48 at the bottom, so the slab darkens steadily
    // downwards.
    LinearFill(cr, 0, 6, 0, kPlaqueHeight - 6, stoneLight, stone);
    Outline(cr, 6, 0.22, 0.14, 0.07);
    // The sunken panel starts 26 units in, which leaves a border wide enough for the rivets:
    // centred 18 units from the edges with radius 6, they reach from 12 to 24.
    RoundedRectPath(cr, 26, 26, kPlaqueWidth - 52, kPlaqueHeight - 52, 18);
    cairo_set_source_rgba(cr, 0.25, 0.16, 0.08, 0.35);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 1, 0.92, 0.75, 0.45);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // Rivets in the corners.
    for (double x : {18.0, kPlaqueWidth - 18})
        for (double y : {18.0, kPlaqueHeight - 18})
            Gem(cr, x, y, 6, 0.75, 0.6, 0.35);
    return canvas;
}

// The three sets split the table without overlap: entries 0 to 2, 3 to 5 and 6 to 9. Reordering
// kTreasures changes what is engraved here as well as what an index means to
// RenderHiddenObjectTreasure.
ArtCanvas RenderHiddenObjectSetPlaque1(int height) { return RenderSetPlaque(0, 3, 0, height); }
ArtCanvas RenderHiddenObjectSetPlaque2(int height) { return RenderSetPlaque(3, 3, 0, height); }
// The game draws the third set's plaque 7 units higher.
ArtCanvas RenderHiddenObjectSetPlaque3(int height) { return RenderSetPlaque(6, 4, 7, height); }

// Gives the full-colour picture for one entry of kTreasures, the same rendering the plaques are
// cut from, so outline and treasure agree in shape.
ArtCanvas RenderHiddenObjectTreasure(int index, int height) { return RenderTreasure(index, height); }

} // namespace Gliv::Tools
