// The end-of-game dialogs' art. Boxes follow the game's nine-slice rule
// (thirds of the image, the middle tiled), so each keeps its middle third
// flat; the treasure bars are drawn long enough for the longest bar and cut
// from the right.

#include "tools/art/GameOverArt.h"

#include "foundation/MathConstants.h"
#include "tools/art/ArtHelpers.h"

#include <cmath>

namespace Gliv::Tools {

namespace {

// Draws end-of-game dialog images with cairo in fixed design units, whatever art height is asked
// for. The public functions pick sizes and colours and pass them to shared builders for panels,
// icons, chart bars, legend boxes and treasure bars, which return a finished canvas. Builders take
// shape or decoration functions as pointers, so a new icon or bar needs just a path or detail
// function and a colour. The order of calls rests on cairo's current path: the gradient helpers
// fill but keep it, so the caller can stroke the same outline as a rim, while a plain fill or
// stroke clears it.
Rgb Scaled(Rgb c, double k) { return {std::fmin(1.0, c.r * k), std::fmin(1.0, c.g * k), std::fmin(1.0, c.b * k)}; }

// Needs a closed path already set on the context; y0 and y1 should match that path's top and
// bottom, since beyond them the end colours simply continue.
void Gradient(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, double alpha) {
    cairo_pattern_t* body = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(body, 0, top.r, top.g, top.b, alpha);
    cairo_pattern_add_color_stop_rgba(body, 1, bottom.r, bottom.g, bottom.b, alpha);
    // The context holds its own reference to the pattern once it is the source, so destroying it
    // below releases just this function's reference.
    cairo_set_source(cr, body);
    // The path is preserved because callers stroke the rim on it next; with a plain fill that
    // stroke would draw nothing.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);
}

// The middle third of a box is tiled, so a gradient there repeats as
// stripes down a tall box: the shade runs from top to its middle colour
// within the top third, stays flat through the middle one (widened a little
// for the rounding of smaller art) and darkens within the bottom third.
void BoxGradient(cairo_t* cr, double y0, double y1, double canvasHeight, Rgb top, Rgb bottom, double alpha) {
    const double span = y1 - y0;
    // Gradient stops are fractions of the box, not of the canvas, hence the shift by y0 and the
    // division by span. For a chart bar (y0 1, y1 23, canvas 24) the flat part runs from y 6 to
    // 18, giving stops 5/22 = 0.23 and 17/22 = 0.77. The clamps keep the stops within 0..1 when a
    // box begins or ends inside the middle third.
    const double flatTop = std::fmax(0.0, (canvasHeight / 3 - 2 - y0) / span);
    const double flatBottom = std::fmin(1.0, (2 * canvasHeight / 3 + 2 - y0) / span);
    const Rgb middle{(top.r + bottom.r) / 2, (top.g + bottom.g) / 2, (top.b + bottom.b) / 2};
    cairo_pattern_t* body = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(body, 0, top.r, top.g, top.b, alpha);
    cairo_pattern_add_color_stop_rgba(body, flatTop, middle.r, middle.g, middle.b, alpha);
    cairo_pattern_add_color_stop_rgba(body, flatBottom, middle.r, middle.g, middle.b, alpha);
    cairo_pattern_add_color_stop_rgba(body, 1, bottom.r, bottom.g, bottom.b, alpha);
    cairo_set_source(cr, body);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);
}

// A rounded box with a shadow, a vertical gradient flat through the
// canvas's middle third and a rim with a light inner edge.
void Panel(cairo_t* cr, double x, double y, double w, double h, double radius, Rgb top, Rgb bottom, Rgb rim,
           double rimWidth, double alpha, double canvasHeight) {
    // The shadow reaches 2 units further right and 3 further down than the box, so the caller must
    // leave that much margin on the canvas.
    RoundedRectPath(cr, x + 2, y + 3, w, h, radius);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3 * alpha);
    cairo_fill(cr);
    RoundedRectPath(cr, x, y, w, h, radius);
    BoxGradient(cr, y, y + h, canvasHeight, top, bottom, alpha);
    cairo_set_line_width(cr, rimWidth);
    // The rim is opaque whatever alpha is; alpha thins just the body and the shadow.
    cairo_set_source_rgb(cr, rim.r, rim.g, rim.b);
    cairo_stroke(cr);
    // Insetting by the rim's width and shrinking the radius by the same amount keeps the corners
    // concentric. With the dialog's rim of 8 on a box at 8, the rim covers 4 to 12 and the light
    // line is centred on 16. The radius never drops below 1.
    RoundedRectPath(cr, x + rimWidth, y + rimWidth, w - 2 * rimWidth, h - 2 * rimWidth,
                    std::fmax(1.0, radius - rimWidth));
    cairo_set_line_width(cr, rimWidth * 0.4);
    cairo_set_source_rgba(cr, 1, 0.95, 0.8, 0.4);
    cairo_stroke(cr);
}

// The margin of 4 holds the shadow and the outer half of the rim. The design height h goes to
// Panel for the thirds, not the pixel height, because the drawing is in design units.
ArtCanvas PanelCanvas(double w, double h, double radius, Rgb top, Rgb bottom, Rgb rim, double rimWidth, double alpha,
                      int height) {
    ArtCanvas canvas = DesignCanvas(w, h, height);
    Panel(canvas.Cr(), 4, 4, w - 8, h - 8, radius, top, bottom, rim, rimWidth, alpha, h);
    return canvas;
}

// The tip is at cy - r but the rounded base reaches only about cy + 0.83 r, so the shape sits a
// little high around its centre. The two sides use different control points, which makes the flame
// lean slightly.
void FlamePath(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx, cy - r);
    cairo_curve_to(cr, cx + r * 0.35, cy - r * 0.45, cx + r * 0.95, cy - r * 0.1, cx + r * 0.75, cy + r * 0.45);
    cairo_curve_to(cr, cx + r * 0.6, cy + r * 0.95, cx - r * 0.6, cy + r * 0.95, cx - r * 0.75, cy + r * 0.45);
    cairo_curve_to(cr, cx - r * 0.9, cy + r * 0.05, cx - r * 0.35, cy - r * 0.2, cx, cy - r);
    cairo_close_path(cr);
}

// A hexagon standing on a point, the outline of a cube seen corner-on. The first corner is
// straight up (-90 degrees) and the next ones follow 60 degrees apart.
void CubePath(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_path(cr);
    for (int i = 0; i < 6; ++i) {
        const double a = -kPi / 2 + i * kPi / 3;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

// Corners are given as fractions of r, with y growing downwards. After cairo_new_path there is no
// current point, so the first cairo_line_to acts as a move.
void BoltPath(cairo_t* cr, double cx, double cy, double r) {
    const double pts[][2] = {{0.15, -1}, {-0.55, 0.1}, {-0.05, 0.1}, {-0.2, 1}, {0.55, -0.2}, {0.05, -0.2}};
    cairo_new_path(cr);
    for (const auto& p : pts)
        cairo_line_to(cr, cx + p[0] * r, cy + p[1] * r);
    cairo_close_path(cr);
}

// A glowing shape filled with a radial light, for the gem icons.
ArtCanvas Icon(double size, int height, Rgb light, Rgb dark, void (*path)(cairo_t*, double, double, double)) {
    ArtCanvas canvas = DesignCanvas(size, size, height);
    cairo_t* cr = canvas.Cr();
    const double c = size / 2, r = size * 0.4;
    // The path function runs twice, for the shadow and for the body, because cairo_fill clears the
    // path. It must therefore start its own path, close it and stay within r of the centre.
    path(cr, c, c + 1.5, r);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
    cairo_fill(cr);
    path(cr, c, c, r);
    // The light's small circle is shifted up and left by 0.3 r, so the highlight looks lit from
    // that side; the outer circle at 1.1 r puts the darkest shade just past the shape's edge.
    cairo_pattern_t* body = cairo_pattern_create_radial(c - r * 0.3, c - r * 0.3, r * 0.1, c, c, r * 1.1);
    cairo_pattern_add_color_stop_rgb(body, 0, 1, 1, 0.95);
    cairo_pattern_add_color_stop_rgb(body, 0.35, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(body, 1, dark.r, dark.g, dark.b);
    cairo_set_source(cr, body);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);
    // The outline grows with the icon: 1.2 units at size 36 and about 2.7 at size 80. The minimum
    // of 1 matters for sizes below 30.
    cairo_set_line_width(cr, std::fmax(1.0, size / 30));
    cairo_set_source_rgba(cr, dark.r * 0.5, dark.g * 0.5, dark.b * 0.5, 1);
    cairo_stroke(cr);
    return canvas;
}

// Fits StarPath to the signature Icon expects, fixing five points, an inner radius of 0.45 r and
// one point straight up.
void StarIconPath(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_path(cr);
    StarPath(cr, cx, cy, r, r * 0.45, 5, -kPi / 2);
}

// Light and dark shade of each icon; the large and small icons take the same pair, so a change
// here recolours both.
const Rgb kFlame{1.0, 0.55, 0.1}, kFlameDark{0.6, 0.1, 0.02};
const Rgb kStar{0.95, 0.95, 1.0}, kStarDark{0.45, 0.5, 0.75};
const Rgb kCube{0.85, 0.7, 1.0}, kCubeDark{0.3, 0.15, 0.55};
const Rgb kBolt{1.0, 0.95, 0.35}, kBoltDark{0.7, 0.45, 0.05};

// Shared by the legend boxes and the chart columns, which keeps the legend matching the bars it
// explains.
const Rgb kPink{0.98, 0.45, 0.7}, kOrange{1.0, 0.6, 0.15}, kYellow{1.0, 0.92, 0.3};

// A bar with rounded ends, lit from above, for the chart columns.
ArtCanvas ChartBar(Rgb hue, int height) {
    // Small, so that the shortest bar (10 units) still has room for its ends.
    ArtCanvas canvas = DesignCanvas(24, 24, height);
    cairo_t* cr = canvas.Cr();
    RoundedRectPath(cr, 1, 1, 22, 22, 5);
    // Brightening stops at 1 per channel: pink's red of 0.98 times 1.2 becomes 1, while its green
    // still rises to 0.54. The corners end at 6 units, inside the outer third of 8.
    BoxGradient(cr, 1, 23, 24, Scaled(hue, 1.2), Scaled(hue, 0.7), 1.0);
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgb(cr, hue.r * 0.45, hue.g * 0.45, hue.b * 0.45);
    cairo_stroke(cr);
    return canvas;
}

ArtCanvas LegendBox(Rgb hue, int height) {
    ArtCanvas canvas = DesignCanvas(18, 18, height);
    cairo_t* cr = canvas.Cr();
    RoundedRectPath(cr, 1.5, 1.5, 15, 15, 3);
    Gradient(cr, 1.5, 16.5, Scaled(hue, 1.2), Scaled(hue, 0.75), 1.0);
    cairo_set_line_width(cr, 1.5);
    cairo_set_source_rgb(cr, hue.r * 0.4, hue.g * 0.4, hue.b * 0.4);
    cairo_stroke(cr);
    return canvas;
}

// The treasure bars: 980 units long so that a full bar (950) fits, with a
// round head at the right where the bar grows from.
ArtCanvas TreasureBar(Rgb hue, int height, void (*detail)(cairo_t*, double)) {
    ArtCanvas canvas = DesignCanvas(980, 80, height);
    cairo_t* cr = canvas.Cr();
    // Rounded at both ends: the dialog lays the left end and as much of the
    // right as a bar's length leaves.
    RoundedRectPath(cr, 4, 6, 972, 68, 32);
    Gradient(cr, 6, 74, Scaled(hue, 1.25), Scaled(hue, 0.55), 1.0);
    cairo_set_line_width(cr, 3);
    cairo_set_source_rgb(cr, hue.r * 0.35, hue.g * 0.35, hue.b * 0.35);
    cairo_stroke(cr);
    RoundedRectPath(cr, 14, 12, 952, 20, 10);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.3);
    cairo_fill(cr);
    // The detail is painted last, over the gloss, and without a clip, so the function itself must
    // keep within the body (y 6 to 74).
    detail(cr, 980);
    return canvas;
}

// Sine and cosine of x scatter the dots in height and size yet give the same picture on each run.
// Centres stay within y 28 to 52 and radii within 4 to 10, so the dots keep inside the bar; the
// last one is at x 923.
void GoldNuggets(cairo_t* cr, double length) {
    for (double x = 30; x < length - 30; x += 47) {
        const double y = 40 + 12 * std::sin(x * 0.37);
        cairo_arc(cr, x, y, 7 + 3 * std::cos(x * 0.11), 0, 2 * kPi);
        cairo_set_source_rgba(cr, 1, 0.95, 0.55, 0.55);
        cairo_fill(cr);
    }
}

// The centres swing between y 30 and 50 and a diamond reaches 10 up and down, so the row stays
// within y 20 to 60.
void GemFacets(cairo_t* cr, double length) {
    for (double x = 25; x < length - 30; x += 39) {
        const double y = 40 + 10 * std::cos(x * 0.29);
        cairo_new_path(cr);
        cairo_move_to(cr, x, y - 10);
        cairo_line_to(cr, x + 8, y);
        cairo_line_to(cr, x, y + 10);
        cairo_line_to(cr, x - 8, y);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
        cairo_fill(cr);
    }
}

void RelicBands(cairo_t* cr, double length) {
    for (double x = 40; x < length - 30; x += 80) {
        cairo_rectangle(cr, x, 14, 6, 52);
        cairo_set_source_rgba(cr, 0.3, 0.2, 0.1, 0.25);
        cairo_fill(cr);
    }
}

} // namespace

ArtCanvas RenderGameOverSmallButton(int height) {
    return CelGrid(1, 3, 240, 72, height, [](cairo_t* cr, int cel) {
        // Cel 0 is the plain look, cel 1 is brighter, and cel 2 is darker and drawn 1.5 units
        // lower.
        const double light = cel == 1 ? 1.18 : cel == 2 ? 0.78 : 1.0;
        const double sink = cel == 2 ? 1.5 : 0;
        // The shadow ignores sink, so as the body moves down in cel 2 the strip showing beneath it
        // narrows from 3 units to 1.5 and the button looks pushed in.
        RoundedRectPath(cr, 3, 4, 234, 64, 26);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
        cairo_fill(cr);
        RoundedRectPath(cr, 4, 3 + sink, 232, 62, 25);
        Gradient(cr, 3 + sink, 65 + sink, Scaled({0.95, 0.72, 0.35}, light), Scaled({0.5, 0.26, 0.08}, light), 1.0);
        cairo_set_line_width(cr, 2.5);
        cairo_set_source_rgb(cr, 0.3, 0.14, 0.04);
        cairo_stroke(cr);
        RoundedRectPath(cr, 9, 7 + sink, 222, 24, 12);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.22 * light);
        cairo_fill(cr);
    });
}

ArtCanvas RenderGameOverDialog(int height) {
    ArtCanvas canvas = DesignCanvas(300, 300, height);
    cairo_t* cr = canvas.Cr();
    Panel(cr, 8, 8, 284, 284, 60, {0.16, 0.09, 0.28}, {0.07, 0.03, 0.14}, {0.85, 0.62, 0.28}, 8, 0.97, 300);
    for (int corner = 0; corner < 4; ++corner) {
        // The low bit of corner picks the side and the high bit the row: corner 2 gives x 32, y
        // 268. With a radius of 13 the stars stay inside the 100-unit corner pieces, so they are
        // not repeated by the tiling.
        const double x = corner % 2 ? 268 : 32;
        const double y = corner / 2 ? 268 : 32;
        cairo_new_path(cr);
        StarPath(cr, x, y, 13, 5, 4, -kPi / 2);
        cairo_set_source_rgb(cr, 1.0, 0.85, 0.45);
        cairo_fill(cr);
    }
    return canvas;
}

ArtCanvas RenderGameOverStamp(int height) {
    ArtCanvas canvas = DesignCanvas(120, 120, height);
    cairo_t* cr = canvas.Cr();
    cairo_new_path(cr);
    StarPath(cr, 60, 60, 56, 44, 16, -kPi / 2);
    cairo_set_source_rgb(cr, 0.2, 0.32, 0.62);
    cairo_fill(cr);
    // The disc's radius of 40 is below the star's inner radius of 44, which leaves a blue ring
    // showing between disc and points.
    cairo_arc(cr, 60, 60, 40, 0, 2 * kPi);
    Gradient(cr, 20, 100, {0.55, 0.7, 1.0}, {0.12, 0.2, 0.5}, 1.0);
    // Gradient leaves the disc's path in place; starting afresh keeps it out of the flame's white
    // fill.
    cairo_new_path(cr);
    // Centring at 62 offsets the flame's short base: it spans about y 38 to 82, the middle of the
    // stamp.
    FlamePath(cr, 60, 62, 24);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
    cairo_fill(cr);
    return canvas;
}

ArtCanvas RenderGameOverSectionLabel(int height) {
    return PanelCanvas(240, 72, 30, {0.98, 0.85, 0.55}, {0.8, 0.58, 0.3}, {0.45, 0.25, 0.08}, 3, 1.0, height);
}

ArtCanvas RenderGameOverLightBox(int height) {
    return PanelCanvas(240, 240, 34, {0.42, 0.28, 0.45}, {0.28, 0.16, 0.32}, {0.85, 0.65, 0.4}, 3, 0.9, height);
}

ArtCanvas RenderGameOverSectionSmall(int height) {
    return PanelCanvas(1200, 90, 40, {0.36, 0.22, 0.4}, {0.22, 0.12, 0.26}, {0.85, 0.65, 0.4}, 3, 0.9, height);
}

ArtCanvas RenderGameOverFlameLarge(int height) { return Icon(80, height, kFlame, kFlameDark, FlamePath); }
ArtCanvas RenderGameOverStarLarge(int height) { return Icon(80, height, kStar, kStarDark, StarIconPath); }
ArtCanvas RenderGameOverHypercubeLarge(int height) { return Icon(80, height, kCube, kCubeDark, CubePath); }
ArtCanvas RenderGameOverFlame(int height) { return Icon(36, height, kFlame, kFlameDark, FlamePath); }
ArtCanvas RenderGameOverStar(int height) { return Icon(36, height, kStar, kStarDark, StarIconPath); }
ArtCanvas RenderGameOverHypercube(int height) { return Icon(36, height, kCube, kCubeDark, CubePath); }
ArtCanvas RenderGameOverLightning(int height) { return Icon(36, height, kBolt, kBoltDark, BoltPath); }

ArtCanvas RenderGameOverSectionGraph(int height) {
    ArtCanvas canvas = DesignCanvas(1200, 380, height);
    cairo_t* cr = canvas.Cr();
    Panel(cr, 4, 4, 1192, 372, 36, {0.3, 0.18, 0.34}, {0.18, 0.09, 0.22}, {0.85, 0.65, 0.4}, 3, 0.92, 380);
    // The legend's strip along the top.
    RoundedRectPath(cr, 20, 14, 1160, 44, 20);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
    cairo_fill(cr);
    return canvas;
}

ArtCanvas RenderGameOverLines(int height) {
    ArtCanvas canvas = DesignCanvas(900, 235, height);
    cairo_t* cr = canvas.Cr();
    for (int k = 0; k < 5; ++k) {
        // Lines fall at y 5, 50, 95, 140 and 185; the next step, 230, is the heavier base line
        // drawn below.
        const double y = 5 + 45 * k;
        cairo_move_to(cr, 16, y);
        cairo_line_to(cr, 900, y);
    }
    cairo_set_line_width(cr, 1.5);
    cairo_set_source_rgba(cr, 0.85, 0.7, 0.55, 0.35);
    cairo_stroke(cr);
    cairo_move_to(cr, 16, 230);
    cairo_line_to(cr, 900, 230);
    cairo_move_to(cr, 18, 0);
    cairo_line_to(cr, 18, 232);
    cairo_set_line_width(cr, 3);
    cairo_set_source_rgba(cr, 0.95, 0.8, 0.6, 0.8);
    // Both axes go into one stroke so that the translucent colour is laid once where they cross;
    // two strokes would show a brighter spot there.
    cairo_stroke(cr);
    return canvas;
}

ArtCanvas RenderGameOverBoxYellow(int height) { return LegendBox(kYellow, height); }
ArtCanvas RenderGameOverBoxOrange(int height) { return LegendBox(kOrange, height); }
ArtCanvas RenderGameOverBoxPink(int height) { return LegendBox(kPink, height); }
ArtCanvas RenderGameOverBarPink(int height) { return ChartBar(kPink, height); }
ArtCanvas RenderGameOverBarOrange(int height) { return ChartBar(kOrange, height); }
ArtCanvas RenderGameOverBarYellow(int height) { return ChartBar(kYellow, height); }

ArtCanvas RenderGameOverDigBox(int height) {
    ArtCanvas canvas = DesignCanvas(1210, 335, height);
    // The last argument must equal the canvas height given above, as the gradient's flat part is
    // worked out from it.
    Panel(canvas.Cr(), 4, 4, 1202, 327, 36, {0.36, 0.24, 0.14}, {0.2, 0.12, 0.06}, {0.85, 0.65, 0.4}, 3, 0.92, 335);
    return canvas;
}

ArtCanvas RenderGameOverDigBarGold(int height) { return TreasureBar({0.95, 0.72, 0.12}, height, GoldNuggets); }
ArtCanvas RenderGameOverDigBarGems(int height) { return TreasureBar({0.35, 0.78, 0.95}, height, GemFacets); }
ArtCanvas RenderGameOverDigBarTreasure(int height) { return TreasureBar({0.75, 0.55, 0.4}, height, RelicBands); }

} // namespace Gliv::Tools
