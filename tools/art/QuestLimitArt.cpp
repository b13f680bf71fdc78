// The move bar under the board of the move-limited quests: the dark well
// behind the bar, the frame over it with a window for the bar and its count,
// the frame's warning glow, one tick per move left and the glow that sweeps
// over the ticks. The tick and both glows are pale, so the game tints them.
//
// The frame pictures are drawn centred 1054 (well) and 1057 (frame) units
// under the board's top edge; the bar lies 1131..1161 on the screen, the
// count's text under its middle, so the window spans 1121..1179.

#include "tools/art/ArtHelpers.h"
#include "tools/art/GameArt.h"

#include <cmath>

namespace Gliv::Tools {

namespace {

constexpr double kFrameWidth = 1080;
constexpr double kFrameHeight = 120;
// The window, in the frame picture's own units (its top is at 1072).
constexpr double kWindowX = 38;
constexpr double kWindowY = 49;
constexpr double kWindowWidth = 1004;
constexpr double kWindowHeight = 58;
// The well picture's top is 3 units higher than the frame's.
constexpr double kWellShift = 3;

// The plate with a hole: the even-odd rule leaves the window open.
void FramePath(cairo_t* cr)
{
    cairo_new_path(cr);
    RoundedRectPath(cr, 4, 27, kFrameWidth - 8, kFrameHeight - 31, 30);
    RoundedRectPath(cr, kWindowX, kWindowY, kWindowWidth, kWindowHeight, 16);
}

} // namespace

ArtCanvas RenderQuestBottomFrameBack(int height)
{
    ArtCanvas canvas = DesignCanvas(kFrameWidth, kFrameHeight, height);
    cairo_t* cr = canvas.Cr();
    const double top = kWindowY + kWellShift - 4;
    RoundedRectPath(cr, kWindowX - 4, top, kWindowWidth + 8, kWindowHeight + 8, 18);
    cairo_pattern_t* well = cairo_pattern_create_linear(0, top, 0, top + kWindowHeight + 8);
    cairo_pattern_add_color_stop_rgba(well, 0, 0.03, 0.01, 0.05, 0.97);
    cairo_pattern_add_color_stop_rgba(well, 0.5, 0.12, 0.05, 0.1, 0.97);
    cairo_pattern_add_color_stop_rgba(well, 1, 0.2, 0.08, 0.12, 0.97);
    cairo_set_source(cr, well);
    cairo_fill(cr);
    cairo_pattern_destroy(well);
    // Faint grooves under the ticks, so an empty bar still reads as a bar.
    cairo_set_source_rgba(cr, 0.55, 0.3, 0.2, 0.35);
    cairo_set_line_width(cr, 1.5);
    for (double y : {top + 10.0, top + 38.0}) {
        cairo_move_to(cr, kWindowX + 10, y);
        cairo_line_to(cr, kWindowX + kWindowWidth - 10, y);
    }
    cairo_stroke(cr);
    return canvas;
}

ArtCanvas RenderQuestBottomFrame(int height)
{
    ArtCanvas canvas = DesignCanvas(kFrameWidth, kFrameHeight, height);
    cairo_t* cr = canvas.Cr();
    {
        // A soft shadow the frame casts into the window.
        ArtCanvas shadow = DesignCanvas(kFrameWidth, kFrameHeight, height);
        cairo_t* s = shadow.Cr();
        cairo_set_fill_rule(s, CAIRO_FILL_RULE_EVEN_ODD);
        FramePath(s);
        cairo_set_source_rgba(s, 0, 0, 0, 0.8);
        cairo_fill(s);
        shadow.Blur(ArtPixels(6, height));
        canvas.Paint(shadow, 0, 0);
    }
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    FramePath(cr);
    cairo_pattern_t* body = cairo_pattern_create_linear(0, 27, 0, kFrameHeight - 4);
    cairo_pattern_add_color_stop_rgb(body, 0, 0.36, 0.18, 0.36);
    cairo_pattern_add_color_stop_rgb(body, 0.5, 0.2, 0.08, 0.24);
    cairo_pattern_add_color_stop_rgb(body, 1, 0.1, 0.03, 0.14);
    cairo_set_source(cr, body);
    cairo_fill(cr);
    cairo_pattern_destroy(body);

    // Rose-gold rims round the plate and round the window.
    const struct {
        double inset, width, r, g, b, a;
    } rims[] = {{0, 4, 0.08, 0.02, 0.1, 0.9}, {3, 4, 0.78, 0.48, 0.52, 1.0}, {3.5, 1.5, 1.0, 0.85, 0.85, 0.9}};
    for (const auto& rim : rims) {
        RoundedRectPath(cr, 4 + rim.inset, 27 + rim.inset, kFrameWidth - 8 - 2 * rim.inset,
                        kFrameHeight - 31 - 2 * rim.inset, 30 - rim.inset);
        cairo_set_line_width(cr, rim.width);
        cairo_set_source_rgba(cr, rim.r, rim.g, rim.b, rim.a);
        cairo_stroke(cr);
        RoundedRectPath(cr, kWindowX - rim.inset, kWindowY - rim.inset, kWindowWidth + 2 * rim.inset,
                        kWindowHeight + 2 * rim.inset, 16 + rim.inset);
        cairo_stroke(cr);
    }
    // Two pearls at the ends, as on the board's other frames.
    for (double x : {21.0, kFrameWidth - 21}) {
        const double y = 78;
        cairo_pattern_t* pearl = cairo_pattern_create_radial(x - 2, y - 2, 1, x, y, 8);
        cairo_pattern_add_color_stop_rgb(pearl, 0, 1.0, 0.85, 0.95);
        cairo_pattern_add_color_stop_rgb(pearl, 0.4, 0.95, 0.35, 0.6);
        cairo_pattern_add_color_stop_rgb(pearl, 1, 0.35, 0.04, 0.2);
        cairo_set_source(cr, pearl);
        cairo_arc(cr, x, y, 8, 0, 2 * 3.14159265358979323846);
        cairo_fill(cr);
        cairo_pattern_destroy(pearl);
    }
    return canvas;
}

// Light that hugs the window's rim, drawn additively in the warning colour.
ArtCanvas RenderQuestBottomFrameGlow(int height)
{
    ArtCanvas canvas = DesignCanvas(kFrameWidth, kFrameHeight, height);
    cairo_t* cr = canvas.Cr();
    RoundedRectPath(cr, kWindowX - 2, kWindowY - 2, kWindowWidth + 4, kWindowHeight + 4, 18);
    cairo_set_line_width(cr, 10);
    cairo_set_source_rgba(cr, 1.0, 0.35, 0.25, 1.0);
    cairo_stroke(cr);
    canvas.Blur(ArtPixels(7, height));
    RoundedRectPath(cr, kWindowX - 2, kWindowY - 2, kWindowWidth + 4, kWindowHeight + 4, 18);
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgba(cr, 1.0, 0.6, 0.5, 0.9);
    cairo_stroke(cr);
    return canvas;
}

// One move: a pale capsule whose middle third is even across, so the game
// can widen it as a box.
ArtCanvas RenderQuestTick(int height)
{
    ArtCanvas canvas = DesignCanvas(24, 26, height);
    cairo_t* cr = canvas.Cr();
    RoundedRectPath(cr, 1, 1, 22, 24, 7);
    cairo_pattern_t* body = cairo_pattern_create_linear(0, 1, 0, 25);
    cairo_pattern_add_color_stop_rgb(body, 0, 1.0, 1.0, 1.0);
    cairo_pattern_add_color_stop_rgb(body, 0.45, 0.9, 0.9, 0.9);
    cairo_pattern_add_color_stop_rgb(body, 1, 0.55, 0.55, 0.55);
    cairo_set_source(cr, body);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);
    cairo_set_source_rgba(cr, 0.3, 0.3, 0.3, 0.9);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_rectangle(cr, 4, 4, 16, 5);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
    cairo_fill(cr);
    return canvas;
}

// The sweeping glow round a tick: 8 units wider than the tick on the left,
// 6 on the right, and 6 above it.
ArtCanvas RenderQuestTickGlow(int height)
{
    ArtCanvas canvas = DesignCanvas(42, 42, height);
    cairo_t* cr = canvas.Cr();
    RoundedRectPath(cr, 9, 8, 24, 26, 8);
    cairo_set_source_rgba(cr, 1, 0.92, 0.8, 1);
    cairo_fill(cr);
    canvas.Blur(ArtPixels(5, height));
    return canvas;
}

} // namespace Gliv::Tools
