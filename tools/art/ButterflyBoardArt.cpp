// The butterfly board's own pictures: the spider's web strung over the top
// edge of the board, and the flower in the side panel whose head holds the
// count of freed butterflies, with a long stem for the secret mode (the head
// sits lower there, under the score) and a shorter one for the quests.
//
// The web is drawn 167 units left of the board's left edge and reaches from
// the top of the screen to a little past the board's top edge (130 units
// down). The flower's head is centred 182 units right of where the game
// places the pictures, so that the count sits in its middle.

#include "foundation/MathConstants.h"
#include "tools/art/ArtHelpers.h"
#include "tools/art/GameArt.h"

#include <cmath>
#include <vector>

namespace Gliv::Tools {

namespace {

constexpr double kWebWidth = 1358;
constexpr double kWebHeight = 190;
// The flower is drawn on a 300-unit sketch and scaled to fit the side
// panel's score box, clear of the clock panel under it.
constexpr double kFlowerSketch = 300;
constexpr double kFlowerSize = 240;
constexpr double kStemWidth = 80;

// Silk: a faint glow under a fine bright line.
void StrokeSilk(cairo_t* cr, double width)
{
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_source_rgba(cr, 0.75, 0.8, 0.95, 0.18);
    cairo_set_line_width(cr, width * 3.5);
    cairo_stroke_preserve(cr);
    cairo_set_source_rgba(cr, 0.92, 0.94, 1.0, 0.7);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// One fan of the web from an anchor on the top edge: spokes, and sagging
// threads between neighbouring spokes at growing distances.
void WebFan(cairo_t* cr, double ax, double ay, double from, double to, int spokes, double reach)
{
    std::vector<double> angles;
    for (int i = 0; i < spokes; ++i)
        angles.push_back(from + (to - from) * i / (spokes - 1));
    for (double a : angles) {
        cairo_move_to(cr, ax, ay);
        cairo_line_to(cr, ax + reach * std::cos(a), ay + reach * std::sin(a));
    }
    StrokeSilk(cr, 1.6);
    for (int ring = 1; ring <= 6; ++ring) {
        const double r = reach * ring / 6.5;
        for (size_t i = 0; i + 1 < angles.size(); ++i) {
            const double x0 = ax + r * std::cos(angles[i]);
            const double y0 = ay + r * std::sin(angles[i]);
            const double x1 = ax + r * std::cos(angles[i + 1]);
            const double y1 = ay + r * std::sin(angles[i + 1]);
            // Threads sag toward the anchor, as silk under its own weight.
            const double mid = (angles[i] + angles[i + 1]) / 2;
            const double sag = r * 0.86;
            cairo_move_to(cr, x0, y0);
            cairo_curve_to(cr, ax + sag * std::cos(mid), ay + sag * std::sin(mid), ax + sag * std::cos(mid),
                           ay + sag * std::sin(mid), x1, y1);
        }
    }
    StrokeSilk(cr, 1.0);
}

void Petal(cairo_t* cr, double cx, double cy, double angle, double length, double width)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, length * 0.3, -width, length * 0.85, -width * 0.8, length, 0);
    cairo_curve_to(cr, length * 0.85, width * 0.8, length * 0.3, width, 0, 0);
    cairo_restore(cr);
}

// A stem from the top middle of the picture down its length, with a leaf.
ArtCanvas Stem(int height, double length, double leafAt, bool leafRight)
{
    ArtCanvas canvas = DesignCanvas(kStemWidth + 120, length, height);
    cairo_t* cr = canvas.Cr();
    const double x = (kStemWidth + 120) / 2;
    cairo_move_to(cr, x, 0);
    cairo_curve_to(cr, x + 14, length * 0.3, x - 14, length * 0.7, x + 4, length);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_source_rgba(cr, 0.08, 0.3, 0.1, 0.95);
    cairo_set_line_width(cr, 16);
    cairo_stroke_preserve(cr);
    cairo_set_source_rgba(cr, 0.3, 0.7, 0.3, 1);
    cairo_set_line_width(cr, 9);
    cairo_stroke(cr);
    const double side = leafRight ? 1 : -1;
    cairo_save(cr);
    cairo_translate(cr, x, leafAt);
    cairo_scale(cr, side, 1);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, 30, -40, 80, -40, 95, -30);
    cairo_curve_to(cr, 75, 0, 35, 10, 0, 0);
    cairo_restore(cr);
    cairo_pattern_t* leaf = cairo_pattern_create_linear(x, leafAt - 40, x + side * 95, leafAt);
    cairo_pattern_add_color_stop_rgb(leaf, 0, 0.2, 0.55, 0.2);
    cairo_pattern_add_color_stop_rgb(leaf, 1, 0.45, 0.85, 0.35);
    cairo_set_source(cr, leaf);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(leaf);
    cairo_set_source_rgba(cr, 0.05, 0.25, 0.08, 0.9);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    return canvas;
}

} // namespace

ArtCanvas RenderButterflyWeb(int height)
{
    ArtCanvas canvas = DesignCanvas(kWebWidth, kWebHeight, height);
    cairo_t* cr = canvas.Cr();
    // Fans from both top corners and three along the top edge, meeting over
    // the board where the spider walks.
    WebFan(cr, 0, 0, 0.05, kPi / 2 - 0.05, 6, 185);
    WebFan(cr, kWebWidth, 0, kPi / 2 + 0.05, kPi - 0.05, 6, 185);
    for (double ax : {kWebWidth * 0.3, kWebWidth * 0.5, kWebWidth * 0.7})
        WebFan(cr, ax, 0, 0.25, kPi - 0.25, 7, 180);
    // The thread the spider hangs from runs along the top.
    cairo_move_to(cr, 0, 6);
    cairo_curve_to(cr, kWebWidth * 0.3, 40, kWebWidth * 0.7, 40, kWebWidth, 6);
    StrokeSilk(cr, 2.2);
    return canvas;
}

ArtCanvas RenderButterflyFlower(int height)
{
    ArtCanvas canvas = DesignCanvas(kFlowerSize, kFlowerSize, height);
    cairo_t* cr = canvas.Cr();
    cairo_scale(cr, kFlowerSize / kFlowerSketch, kFlowerSize / kFlowerSketch);
    const double c = kFlowerSketch / 2;
    // Two rings of petals, the back ring darker and turned half a petal.
    for (int ring = 0; ring < 2; ++ring) {
        const double length = ring == 0 ? 145 : 118;
        const double turn = ring == 0 ? kPi / 8 : 0;
        for (int i = 0; i < 8; ++i) {
            Petal(cr, c, c, turn + i * kPi / 4, length, ring == 0 ? 40 : 36);
            cairo_pattern_t* p = cairo_pattern_create_radial(c, c, 20, c, c, length);
            if (ring == 0) {
                cairo_pattern_add_color_stop_rgb(p, 0, 0.55, 0.1, 0.35);
                cairo_pattern_add_color_stop_rgb(p, 1, 0.8, 0.3, 0.6);
            } else {
                cairo_pattern_add_color_stop_rgb(p, 0, 0.85, 0.3, 0.6);
                cairo_pattern_add_color_stop_rgb(p, 1, 1.0, 0.7, 0.88);
            }
            cairo_set_source(cr, p);
            cairo_fill_preserve(cr);
            cairo_pattern_destroy(p);
            cairo_set_source_rgba(cr, 0.4, 0.05, 0.25, 0.8);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
    }
    // A dark heart, so the white count reads well on it.
    cairo_arc(cr, c, c, 70, 0, 2 * kPi);
    cairo_pattern_t* heart = cairo_pattern_create_radial(c - 15, c - 15, 5, c, c, 70);
    cairo_pattern_add_color_stop_rgb(heart, 0, 0.55, 0.3, 0.1);
    cairo_pattern_add_color_stop_rgb(heart, 1, 0.3, 0.1, 0.05);
    cairo_set_source(cr, heart);
    cairo_fill(cr);
    cairo_pattern_destroy(heart);
    for (int i = 0; i < 24; ++i) {
        const double a = i * 2 * kPi / 24;
        cairo_arc(cr, c + 62 * std::cos(a), c + 62 * std::sin(a), 4, 0, 2 * kPi);
        cairo_set_source_rgb(cr, 1.0, 0.82, 0.3);
        cairo_fill(cr);
    }
    return canvas;
}

ArtCanvas RenderButterflySecretStem(int height) { return Stem(height, 420, 240, false); }

ArtCanvas RenderButterflyQuestStem(int height) { return Stem(height, 560, 300, true); }

} // namespace Gliv::Tools
