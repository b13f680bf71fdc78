// The pieces around the playing field: the frames over and under the board,
// the bar that fills in the lower frame, the selection cursor and the hint
// arrow. Rose gold and plum, like the dialogs.

#include "foundation/MathConstants.h"
#include "tools/art/ArtHelpers.h"
#include "tools/art/GameArt.h"

#include <cmath>

namespace Gliv::Tools {

namespace {

// A small plum pearl with a light spot, as on the dialog corners.
void DrawPearl(cairo_t* cr, double x, double y, double radius)
{
    cairo_pattern_t* gem = cairo_pattern_create_radial(x - radius / 4, y - radius / 4, radius / 16, x, y, radius);
    cairo_pattern_add_color_stop_rgb(gem, 0, 1.0, 0.85, 0.95);
    cairo_pattern_add_color_stop_rgb(gem, 0.4, 0.95, 0.25, 0.7);
    cairo_pattern_add_color_stop_rgb(gem, 1, 0.35, 0.02, 0.25);
    cairo_set_source(cr, gem);
    cairo_arc(cr, x, y, radius, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(gem);
}

// A rounded plate with the dialogs' rim: dark outside, rose gold, a light
// line, dark inside.
void DrawRimmedPlate(cairo_t* cr, double x, double y, double width, double height, double radius)
{
    RoundedRectPath(cr, x, y, width, height, radius);
    cairo_pattern_t* body = cairo_pattern_create_linear(0, y, 0, y + height);
    cairo_pattern_add_color_stop_rgba(body, 0, 0.22, 0.1, 0.3, 0.97);
    cairo_pattern_add_color_stop_rgba(body, 1, 0.1, 0.04, 0.15, 0.97);
    cairo_set_source(cr, body);
    cairo_fill(cr);
    cairo_pattern_destroy(body);
    const struct {
        double inset, width, r, g, b, a;
    } rings[] = {
        {0, 5, 0.08, 0.02, 0.1, 0.9},      {3, 5, 0.72, 0.42, 0.5, 1.0},     {3.5, 2, 0.98, 0.8, 0.85, 0.9},
        {6.5, 1.6, 0.55, 0.25, 0.4, 1.0}, {8.5, 2.2, 0.1, 0.02, 0.12, 0.8},
    };
    for (const auto& ring : rings) {
        RoundedRectPath(cr, x + ring.inset, y + ring.inset, width - 2 * ring.inset, height - 2 * ring.inset,
                        std::fmax(2.0, radius - ring.inset));
        cairo_set_line_width(cr, ring.width);
        cairo_set_source_rgba(cr, ring.r, ring.g, ring.b, ring.a);
        cairo_stroke(cr);
    }
}

// A sunken channel inside a plate.
void DrawTrough(cairo_t* cr, double x, double y, double width, double height)
{
    RoundedRectPath(cr, x, y, width, height, height / 2);
    cairo_pattern_t* well = cairo_pattern_create_linear(0, y, 0, y + height);
    cairo_pattern_add_color_stop_rgb(well, 0, 0.02, 0.0, 0.04);
    cairo_pattern_add_color_stop_rgb(well, 1, 0.12, 0.05, 0.16);
    cairo_set_source(cr, well);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(well);
    cairo_set_line_width(cr, 2.5);
    cairo_set_source_rgba(cr, 0.72, 0.42, 0.5, 0.9);
    cairo_stroke(cr);
}

} // namespace

// The strip along the board's top edge, with pearls at its ends and a larger
// one at its middle.
ArtCanvas RenderBoardFrameTop(int height)
{
    ArtCanvas canvas = DesignCanvas(1080, 60, height);
    cairo_t* cr = canvas.Cr();
    DrawRimmedPlate(cr, 4, 8, 1072, 44, 22);
    for (double x : {30.0, 1050.0})
        DrawPearl(cr, x, 30, 10);
    DrawPearl(cr, 540, 30, 15);
    // Fine engraved lines running out from the middle pearl.
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgba(cr, 0.85, 0.55, 0.65, 0.6);
    for (int side = -1; side <= 1; side += 2) {
        cairo_move_to(cr, 540 + side * 26, 30);
        cairo_line_to(cr, 540 + side * 480, 30);
        cairo_stroke(cr);
    }
    return canvas;
}

// The plate under the board, with the channel the level or time bar fills.
ArtCanvas RenderBoardFrameBottom(int height)
{
    ArtCanvas canvas = DesignCanvas(1080, 100, height);
    cairo_t* cr = canvas.Cr();
    DrawRimmedPlate(cr, 4, 6, 1072, 88, 36);
    DrawTrough(cr, 44, 32, 992, 38);
    for (double x : {24.0, 1056.0})
        DrawPearl(cr, x, 50, 10);
    return canvas;
}

// The bar's fill: light, with a gloss over its upper half, so the game can
// tint it for each bar.
ArtCanvas RenderBoardBar(int height)
{
    ArtCanvas canvas = DesignCanvas(984, 30, height);
    cairo_t* cr = canvas.Cr();
    RoundedRectPath(cr, 1, 1, 982, 28, 14);
    cairo_pattern_t* body = cairo_pattern_create_linear(0, 1, 0, 29);
    cairo_pattern_add_color_stop_rgb(body, 0, 1.0, 1.0, 1.0);
    cairo_pattern_add_color_stop_rgb(body, 0.5, 0.82, 0.82, 0.82);
    cairo_pattern_add_color_stop_rgb(body, 1, 0.55, 0.55, 0.55);
    cairo_set_source(cr, body);
    cairo_fill(cr);
    cairo_pattern_destroy(body);
    RoundedRectPath(cr, 8, 3, 968, 10, 5);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    cairo_fill(cr);
    return canvas;
}

// The selection cursor: a glowing rounded square just larger than a cell.
ArtCanvas RenderBoardSelector(int height)
{
    ArtCanvas canvas = DesignCanvas(144, 144, height);
    {
        ArtCanvas glow = DesignCanvas(144, 144, height);
        cairo_t* cr = glow.Cr();
        RoundedRectPath(cr, 10, 10, 124, 124, 22);
        cairo_set_line_width(cr, 10);
        cairo_set_source_rgba(cr, 1.0, 0.55, 0.85, 0.9);
        cairo_stroke(cr);
        glow.Blur(ArtPixels(5, height));
        canvas.Paint(glow, 0, 0);
    }
    cairo_t* cr = canvas.Cr();
    RoundedRectPath(cr, 10, 10, 124, 124, 22);
    cairo_set_line_width(cr, 4);
    cairo_set_source_rgba(cr, 1.0, 0.9, 0.6, 1.0);
    cairo_stroke(cr);
    RoundedRectPath(cr, 13, 13, 118, 118, 19);
    cairo_set_line_width(cr, 1.5);
    cairo_set_source_rgba(cr, 0.6, 0.25, 0.45, 0.9);
    cairo_stroke(cr);
    for (int corner = 0; corner < 4; ++corner)
        DrawPearl(cr, corner % 2 ? 128 : 16, corner / 2 ? 128 : 16, 6);
    return canvas;
}

// The hint arrow, pointing down at the gem to move.
ArtCanvas RenderBoardHintArrow(int height)
{
    ArtCanvas canvas = DesignCanvas(80, 100, height);
    const EmbossStyle style{{1.0, 0.95, 0.7}, {0.95, 0.6, 0.15}, {0.3, 0.05, 0.25}, 3.0,
                            {1.0, 0.4, 0.8},  10,                0.8,               14, 86};
    DrawEmbossed(canvas, height, [](cairo_t* cr) {
        cairo_new_path(cr);
        cairo_move_to(cr, 28, 14);
        cairo_line_to(cr, 52, 14);
        cairo_line_to(cr, 52, 50);
        cairo_line_to(cr, 68, 50);
        cairo_line_to(cr, 40, 86);
        cairo_line_to(cr, 12, 50);
        cairo_line_to(cr, 28, 50);
        cairo_close_path(cr);
    }, style);
    return canvas;
}

} // namespace Gliv::Tools
