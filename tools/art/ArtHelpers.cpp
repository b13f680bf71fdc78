/*
 * Converts sizes given for a 1200-line screen into pixels and builds the shapes and finished
 * pieces on top of that. Canvases are scaled so drawing code can work in design units, and sheets
 * are pasted together from cels drawn one at a time. The path functions only leave a path on the
 * context, which the caller then fills, strokes or clips.
 */
#include "tools/art/ArtHelpers.h"

#include "foundation/MathConstants.h"
#include "tools/art/GameArt.h"

#include <cmath>

namespace Gliv::Tools {

// Rounds to the nearest pixel but never below 1, so a thin piece cannot vanish: 124 units at
// height 1080 give 111.6, hence 112, and 1 unit at 300 gives 1.
int ArtPixels(double designUnits, int height)
{
    const long pixels = std::lround(designUnits * height / 1200.0);
    return pixels < 1 ? 1 : static_cast<int>(pixels);
}

ArtCanvas DesignCanvas(double width, double height, int artHeight)
{
    ArtCanvas canvas(ArtPixels(width, artHeight), ArtPixels(height, artHeight));
    // Scaling by the rounded size makes the design area fill the canvas exactly: 14 units at 1080
    // become 13 pixels, at a scale of 13/14.
    cairo_scale(canvas.Cr(), canvas.Width() / width, canvas.Height() / height);
    return canvas;
}

ArtCanvas CelGrid(int cols, int rows, double celWidth, double celHeight, int artHeight,
                  const std::function<void(cairo_t*, int)>& draw)
{
    const int celW = ArtPixels(celWidth, artHeight);
    const int celH = ArtPixels(celHeight, artHeight);
    // Multiplying the rounded cel size keeps cel edges on whole pixels: two cels of 124 at 1080
    // take 224 pixels, not 223.
    ArtCanvas sheet(celW * cols, celH * rows);
    for (int i = 0; i < cols * rows; ++i) {
        ArtCanvas cel = DesignCanvas(celWidth, celHeight, artHeight);
        draw(cel.Cr(), i);
        sheet.Paint(cel, (i % cols) * celW, (i / cols) * celH);
    }
    return sheet;
}

void PolygonPath(cairo_t* cr, const std::vector<Point2>& points)
{
    cairo_new_path(cr);
    for (size_t i = 0; i < points.size(); ++i) {
        if (i == 0)
            cairo_move_to(cr, points[i].x, points[i].y);
        else
            cairo_line_to(cr, points[i].x, points[i].y);
    }
    cairo_close_path(cr);
}

void RoundedRectPath(cairo_t* cr, double x, double y, double width, double height, double radius)
{
    // Without a new sub-path, cairo would draw a line from an earlier current point to the first
    // arc. The straight sides are the lines it adds between arcs.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + width - radius, y + radius, radius, -kPi / 2, 0);
    cairo_arc(cr, x + width - radius, y + height - radius, radius, 0, kPi / 2);
    cairo_arc(cr, x + radius, y + height - radius, radius, kPi / 2, kPi);
    cairo_arc(cr, x + radius, y + radius, radius, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void StarPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double start)
{
    for (int i = 0; i < points * 2; ++i) {
        const double r = i % 2 == 0 ? outer : inner;
        // Tips and notches alternate, so five tips give ten corners 36 degrees apart.
        const double angle = start + i * kPi / points;
        if (i == 0)
            cairo_move_to(cr, cx + r * std::cos(angle), cy + r * std::sin(angle));
        else
            cairo_line_to(cr, cx + r * std::cos(angle), cy + r * std::sin(angle));
    }
    cairo_close_path(cr);
}

// Runs makePath two or three times, so it must build the same path each time.
void DrawEmbossed(ArtCanvas& canvas, int artHeight, const std::function<void(cairo_t*)>& makePath,
                  const EmbossStyle& style)
{
    const double scale = artHeight / 1200.0;
    cairo_t* cr = canvas.Cr();
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    if (style.glowRadius > 0) {
        ArtCanvas glow(canvas.Width(), canvas.Height());
        cairo_set_matrix(glow.Cr(), &matrix);
        makePath(glow.Cr());
        cairo_set_line_join(glow.Cr(), CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_width(glow.Cr(), style.outlineWidth * 2 + style.glowRadius * 0.6);
        cairo_set_source_rgb(glow.Cr(), style.glow[0], style.glow[1], style.glow[2]);
        cairo_stroke_preserve(glow.Cr());
        cairo_fill(glow.Cr());
        // Blur counts in pixels while the style is in design units, hence the scale.
        glow.Blur(style.glowRadius * scale);
        canvas.Paint(glow, 0, 0, style.glowOpacity);
    }
    cairo_save(cr);
    makePath(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The stroke is centred on the path and the fill then covers its inner half, so outlineWidth
    // remains visible outside.
    cairo_set_line_width(cr, style.outlineWidth * 2);
    cairo_set_source_rgb(cr, style.outline[0], style.outline[1], style.outline[2]);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, style.fillTop, 0, style.fillBottom);
    cairo_pattern_add_color_stop_rgb(fill, 0, style.top[0], style.top[1], style.top[2]);
    cairo_pattern_add_color_stop_rgb(fill, 0.5, (style.top[0] + style.bottom[0]) / 2,
                                     (style.top[1] + style.bottom[1]) / 2, (style.top[2] + style.bottom[2]) / 2);
    // A second stop so close to the middle makes a sharp break: from 1.0 to 0.5, the fill reaches
    // 0.75, drops to 0.46, then rises to 0.5.
    cairo_pattern_add_color_stop_rgb(fill, 0.52, style.bottom[0] * 0.92, style.bottom[1] * 0.92,
                                     style.bottom[2] * 0.92);
    cairo_pattern_add_color_stop_rgb(fill, 1, style.bottom[0], style.bottom[1], style.bottom[2]);
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    // A light edge along the upper side: the path stroked thinly, clipped to
    // itself and moved down so only its top shows inside.
    cairo_clip_preserve(cr);
    // The clip stays where it was set. With an outlineWidth of 10, the line covers 2 to 10 units
    // below the upper edge, while along the lower edge it falls outside the clip.
    cairo_translate(cr, 0, style.outlineWidth * 0.6);
    cairo_set_line_width(cr, style.outlineWidth * 0.8);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
    cairo_new_path(cr);
    makePath(cr);
    cairo_stroke(cr);
    cairo_restore(cr);
}

ArtCanvas RoundGlassButton(int height, const GlassTint& tint, const std::function<void(cairo_t*)>& symbol)
{
    return CelGrid(2, 1, 100, 100, height, [&](cairo_t* cr, int cel) {
        const double light = cel == 0 ? 1.25 : 1.0;
        // The shadow reaches down to 92 and the rim to 89.5, so a dark sliver shows below.
        cairo_arc(cr, 50, 52, 40, 0, 2 * kPi);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
        cairo_fill(cr);
        cairo_pattern_t* body = cairo_pattern_create_radial(42, 38, 4, 50, 50, 40);
        cairo_pattern_add_color_stop_rgb(body, 0, std::fmin(1, tint.centre.r * light),
                                         std::fmin(1, tint.centre.g * light), std::fmin(1, tint.centre.b * light));
        cairo_pattern_add_color_stop_rgb(body, 0.7, tint.middle.r * light, tint.middle.g * light, tint.middle.b * light);
        cairo_pattern_add_color_stop_rgb(body, 1, tint.edge.r, tint.edge.g, tint.edge.b);
        cairo_arc(cr, 50, 50, 38, 0, 2 * kPi);
        cairo_set_source(cr, body);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(body);
        cairo_set_line_width(cr, 3);
        cairo_set_source_rgba(cr, tint.rim.r, tint.rim.g, tint.rim.b, 0.9);
        cairo_stroke(cr);
        symbol(cr);
        cairo_save(cr);
        cairo_translate(cr, 50, 30);
        cairo_scale(cr, 26, 13);
        cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
        // Restoring before the fill keeps the squashed ellipse but puts the gloss gradient back in
        // design units, spanning the ellipse from 17 to 43.
        cairo_restore(cr);
        cairo_pattern_t* gloss = cairo_pattern_create_linear(0, 17, 0, 43);
        cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, 0.55);
        cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0.0);
        cairo_set_source(cr, gloss);
        cairo_fill(cr);
        cairo_pattern_destroy(gloss);
    });
}

} // namespace Gliv::Tools
