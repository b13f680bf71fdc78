// The badges: small icons (in colour and in grey), level rings, the big award
// badges and their rings, the glow behind an award, the elite plaque and the
// disabled dialog button. Each badge is a medallion in its own colour with its
// own emblem, drawn in design units on a 1200-line screen.

#include "foundation/MathConstants.h"
#include "tools/art/ArtHelpers.h"
#include "tools/art/GameArt.h"

#include <algorithm>
#include <cmath>

namespace Gliv::Tools {

namespace {

// By badge index: the medallion's colour.
const Rgb kBadgeColors[20] = {
    {0.95, 0.35, 0.10}, {0.98, 0.85, 0.25}, {0.75, 0.45, 0.95}, {0.95, 0.55, 0.20}, {0.35, 0.60, 0.95},
    {0.55, 0.85, 1.00}, {0.30, 0.75, 1.00}, {0.85, 0.15, 0.25}, {0.20, 0.70, 0.35}, {0.70, 0.90, 1.00},
    {0.45, 0.80, 0.95}, {0.65, 0.55, 0.40}, {0.85, 0.70, 0.35}, {0.95, 0.55, 0.80}, {0.55, 0.90, 0.45},
    {0.95, 0.80, 0.40}, {0.60, 0.40, 1.00}, {1.00, 0.95, 0.60}, {0.40, 0.85, 0.75}, {0.35, 0.35, 0.45},
};

// Level rings: none, bronze, silver, gold, platinum, elite.
const Rgb kRingColors[6] = {
    {0.35, 0.33, 0.38}, {0.80, 0.50, 0.25}, {0.82, 0.84, 0.88}, {1.00, 0.82, 0.20}, {0.65, 0.85, 1.00},
    {0.85, 0.45, 1.00},
};

// The weights add up to 1, so a colour that is already grey keeps its level.
double Grey(const Rgb& c) { return 0.3 * c.r + 0.59 * c.g + 0.11 * c.b; }

// The emblem of a badge inside a medallion of radius r about (cx, cy).
void EmblemPath(cairo_t* cr, int index, double cx, double cy, double r) {
    // The shape repeats every five badges. On the five-column icon sheet this gives each column
    // one kind of emblem, and index / 5 is the row.
    switch (index % 5) {
    case 0: // a flame-like teardrop
        cairo_move_to(cr, cx, cy - r * 0.6);
        cairo_curve_to(cr, cx + r * 0.55, cy - r * 0.1, cx + r * 0.4, cy + r * 0.5, cx, cy + r * 0.5);
        cairo_curve_to(cr, cx - r * 0.4, cy + r * 0.5, cx - r * 0.55, cy - r * 0.1, cx, cy - r * 0.6);
        cairo_close_path(cr);
        break;
    case 1:
        // Badges 1, 6, 11 and 16 get stars of 5, 6, 7 and 8 tips, which tells them apart beyond
        // their colour. The start angle points the first tip straight up.
        StarPath(cr, cx, cy, r * 0.6, r * 0.25, 5 + index / 5, -kPi / 2);
        break;
    case 2: // a diamond
        cairo_move_to(cr, cx, cy - r * 0.6);
        cairo_line_to(cr, cx + r * 0.45, cy);
        cairo_line_to(cr, cx, cy + r * 0.6);
        cairo_line_to(cr, cx - r * 0.45, cy);
        cairo_close_path(cr);
        break;
    case 3: // a lightning bolt
        cairo_move_to(cr, cx + r * 0.15, cy - r * 0.62);
        cairo_line_to(cr, cx - r * 0.35, cy + r * 0.08);
        cairo_line_to(cr, cx - r * 0.02, cy + r * 0.08);
        cairo_line_to(cr, cx - r * 0.18, cy + r * 0.62);
        cairo_line_to(cr, cx + r * 0.38, cy - r * 0.12);
        cairo_line_to(cr, cx + r * 0.04, cy - r * 0.12);
        cairo_close_path(cr);
        break;
    default: // a crown
        cairo_move_to(cr, cx - r * 0.5, cy + r * 0.35);
        cairo_line_to(cr, cx - r * 0.55, cy - r * 0.35);
        cairo_line_to(cr, cx - r * 0.22, cy - r * 0.05);
        cairo_line_to(cr, cx, cy - r * 0.5);
        cairo_line_to(cr, cx + r * 0.22, cy - r * 0.05);
        cairo_line_to(cr, cx + r * 0.55, cy - r * 0.35);
        cairo_line_to(cr, cx + r * 0.5, cy + r * 0.35);
        cairo_close_path(cr);
        break;
    }
}

// A medallion of radius r about (cx, cy) in the colour, with its emblem.
void DrawMedallion(cairo_t* cr, int index, Rgb color, double cx, double cy, double r) {
    // The small inner circle sits up and to the left, which places the highlight there. The outer
    // circle matches the medallion, so the darkest stop falls exactly on its edge. Offsets and
    // widths are fractions of r, so the small and big badges keep the same proportions.
    cairo_pattern_t* body = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.35, r * 0.1, cx, cy, r);
    cairo_pattern_add_color_stop_rgb(body, 0, std::min(1.0, color.r + 0.35), std::min(1.0, color.g + 0.35),
                                     std::min(1.0, color.b + 0.35));
    cairo_pattern_add_color_stop_rgb(body, 0.7, color.r, color.g, color.b);
    cairo_pattern_add_color_stop_rgb(body, 1, color.r * 0.45, color.g * 0.45, color.b * 0.45);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_set_source(cr, body);
    cairo_fill(cr);
    cairo_pattern_destroy(body);

    EmblemPath(cr, index, cx, cy, r);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.92);
    // The path is kept so that the same emblem can be outlined, in a dark shade of the medallion's
    // colour that separates the white from a pale body.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, r * 0.05);
    cairo_set_source_rgba(cr, color.r * 0.3, color.g * 0.3, color.b * 0.3, 0.9);
    cairo_stroke(cr);

    // The shine across the upper half.
    cairo_save(cr);
    cairo_arc(cr, cx, cy, r * 0.92, 0, 2 * kPi);
    // The clip stops short of the edge, leaving the outer 8 percent of the radius without shine,
    // about 4.3 units at r = 54. Clipping also clears the circle from the path, so the rectangle
    // below starts afresh.
    cairo_clip(cr);
    cairo_pattern_t* gloss = cairo_pattern_create_linear(0, cy - r, 0, cy);
    cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, 0.45);
    cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0.0);
    // The gloss has faded to nothing by cy, where the rectangle ends, so no seam shows across the
    // middle.
    cairo_rectangle(cr, cx - r, cy - r, 2 * r, r);
    cairo_set_source(cr, gloss);
    cairo_fill(cr);
    cairo_pattern_destroy(gloss);
    // Drops the clip, which would otherwise cut off whatever is drawn next on this context.
    cairo_restore(cr);
}

// A ring of width w and radius r about (cx, cy) in a level's metal; the elite
// ring carries a star at its top.
void DrawRing(cairo_t* cr, int level, double cx, double cy, double r, double w) {
    // level is used as an index unchecked and must be 0 to 5.
    const Rgb c = kRingColors[level];
    // The gradient runs between the corners of the square around the ring, which the ring itself
    // does not reach. Its centre line covers only about 0.15 to 0.85 of the gradient, so the end
    // colours are never seen at full strength there.
    cairo_pattern_t* metal = cairo_pattern_create_linear(cx - r, cy - r, cx + r, cy + r);
    cairo_pattern_add_color_stop_rgb(metal, 0, std::min(1.0, c.r + 0.3), std::min(1.0, c.g + 0.3),
                                     std::min(1.0, c.b + 0.3));
    cairo_pattern_add_color_stop_rgb(metal, 0.5, c.r, c.g, c.b);
    cairo_pattern_add_color_stop_rgb(metal, 1, c.r * 0.5, c.g * 0.5, c.b * 0.5);
    cairo_set_line_width(cr, w);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_set_source(cr, metal);
    cairo_stroke(cr);
    cairo_pattern_destroy(metal);
    cairo_set_line_width(cr, w * 0.12);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
    // Thin dark lines mark both edges of the metal. For r = 60 and w = 12 they lie at 66 and 54
    // and are 1.44 thick.
    cairo_arc(cr, cx, cy, r + w / 2, 0, 2 * kPi);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, r - w / 2, 0, 2 * kPi);
    cairo_stroke(cr);
    if (level == 5) {
        // The star is centred on the ring's centre line, so it rises above the metal. On a small
        // cel its tip is at 75 - 60 - 13.2 = 1.8 units from the top, which leaves little room for
        // a wider ring or a larger radius.
        StarPath(cr, cx, cy - r, w * 1.1, w * 0.45, 5, -kPi / 2);
        cairo_set_source_rgb(cr, 1, 0.9, 1);
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, 0.3, 0.05, 0.4, 0.9);
        cairo_set_line_width(cr, w * 0.12);
        cairo_stroke(cr);
    }
}

// Icons and small rings share one cel size, and big badges and big rings one canvas size, so a
// badge and its ring have the same centre.
constexpr double kSmallCel = 150;
constexpr double kBigSize = 400;

ArtCanvas RenderSmallIconSheet(int height, bool grey) {
    // The 5 x 4 cels match the 20 entries of kBadgeColors, and the cel number is the badge index.
    // Changing one needs the other changed too.
    return CelGrid(5, 4, kSmallCel, kSmallCel, height, [grey](cairo_t* cr, int cel) {
        Rgb color = kBadgeColors[cel];
        if (grey) {
            // Darkened as well as drained of colour: badge 0 has a grey of about 0.50 and is drawn
            // at 0.35. The white emblem and the shine keep their strength.
            const double level = Grey(color) * 0.7;
            color = {level, level, level};
        }
        DrawMedallion(cr, cel, color, kSmallCel / 2, kSmallCel / 2, 54);
    });
}

} // namespace

ArtCanvas RenderBadgeSmallIcons(int height) { return RenderSmallIconSheet(height, false); }

ArtCanvas RenderBadgeSmallIconsGrey(int height) { return RenderSmallIconSheet(height, true); }

ArtCanvas RenderBadgeSmallRings(int height) {
    return CelGrid(6, 1, kSmallCel, kSmallCel, height, [](cairo_t* cr, int level) {
        // A 12-wide ring has its inner edge at 60 - 6 = 54, exactly the radius of the small
        // medallion. The thinner ring of level 0 starts at 56 and leaves a gap of 2.
        DrawRing(cr, level, kSmallCel / 2, kSmallCel / 2, 60, level == 0 ? 8 : 12);
    });
}

ArtCanvas RenderBigBadgeOf(int index, int height) {
    ArtCanvas canvas = DesignCanvas(kBigSize, kBigSize, height);
    // index picks the colour directly and must be 0 to 19, although the emblem choice would wrap
    // round.
    DrawMedallion(canvas.Cr(), index, kBadgeColors[index], kBigSize / 2, kBigSize / 2, 150);
    return canvas;
}

ArtCanvas RenderBigRingOf(int level, int height) {
    ArtCanvas canvas = DesignCanvas(kBigSize, kBigSize, height);
    // The inner edge is at 163 - 15 = 148, which is 2 units inside the big medallion's radius of
    // 150.
    DrawRing(canvas.Cr(), level, kBigSize / 2, kBigSize / 2, 163, 30);
    return canvas;
}

ArtCanvas RenderAwardGlow(int height) {
    ArtCanvas canvas = DesignCanvas(900, 900, height);
    cairo_t* cr = canvas.Cr();
    // The light fades out at radius 450, where the circle touches the canvas sides, so the
    // square's corners stay transparent.
    cairo_pattern_t* glow = cairo_pattern_create_radial(450, 450, 0, 450, 450, 450);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(glow, 0.35, 1, 1, 1, 0.55);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 1, 1, 0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    // Soft rays turning about the centre.
    for (int i = 0; i < 16; ++i) {
        // Sixteen rays stand 22.5 degrees apart, each 0.12 radians or about 7 degrees wide, so
        // they do not overlap.
        const double angle = kPi * i / 8;
        // Each ray is its own closed wedge, and a single fill after the loop paints them all at
        // one even opacity.
        cairo_move_to(cr, 450, 450);
        cairo_arc(cr, 450, 450, 440, angle - 0.06, angle + 0.06);
        cairo_close_path(cr);
    }
    cairo_set_source_rgba(cr, 1, 1, 1, 0.16);
    cairo_fill(cr);
    // Blur takes pixels, so 10 design units are converted first: 9 pixels at height 1080. It
    // softens the glow and the rays together.
    canvas.Blur(ArtPixels(10, height));
    return canvas;
}

ArtCanvas RenderRecordsElitePlaque(int height) {
    ArtCanvas canvas = DesignCanvas(1040, 220, height);
    cairo_t* cr = canvas.Cr();
    // The 6-unit margin leaves room for the outer half of the 5-wide border, which ends 3.5 units
    // from the canvas edge.
    RoundedRectPath(cr, 6, 6, 1028, 208, 40);
    cairo_pattern_t* body = cairo_pattern_create_linear(0, 6, 0, 214);
    cairo_pattern_add_color_stop_rgba(body, 0, 0.42, 0.22, 0.50, 0.9);
    cairo_pattern_add_color_stop_rgba(body, 1, 0.18, 0.06, 0.24, 0.9);
    cairo_set_source(cr, body);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);
    cairo_set_line_width(cr, 5);
    cairo_set_source_rgba(cr, 0.85, 0.65, 1.0, 0.9);
    cairo_stroke(cr);
    return canvas;
}

ArtCanvas RenderDialogButtonDisabled(int height) {
    // The cel number is ignored, so the three stacked cels look the same.
    return CelGrid(1, 3, 240, 72, height, [](cairo_t* cr, int) {
        RoundedRectPath(cr, 3, 4, 234, 64, 30);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
        cairo_fill(cr);
        // The body ends at 65 and its outline at 66.25, while the shadow goes down to 68, so a
        // thin dark strip shows beneath the button.
        RoundedRectPath(cr, 4, 3, 232, 62, 29);
        cairo_pattern_t* body = cairo_pattern_create_linear(0, 3, 0, 65);
        cairo_pattern_add_color_stop_rgb(body, 0, 0.55, 0.52, 0.56);
        cairo_pattern_add_color_stop_rgb(body, 1, 0.25, 0.23, 0.27);
        cairo_set_source(cr, body);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(body);
        cairo_set_line_width(cr, 2.5);
        cairo_set_source_rgba(cr, 0.15, 0.13, 0.16, 1);
        cairo_stroke(cr);
    });
}

} // namespace Gliv::Tools
