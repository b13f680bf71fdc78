// The Lightning side panel's pictures: the trough of the bar over the board,
// the marker that rides its fill end (plain, gold and warning red), the red
// warning glows and the tube's red outline. The warning pictures are pale so
// the game's warning colour tints them.

#include "tools/art/ArtHelpers.h"
#include "tools/art/GameArt.h"

namespace Gliv::Tools {

namespace {

// The trough: 1100 x 56 design units, placed centred over the board's middle
// (1035 units across), so that it ends 15 units short of the screen's right
// edge (1600); the bar's fill covers all of it but its right 120 units.
constexpr double kTroughWidth = 1100;
constexpr double kTroughHeight = 56;
constexpr double kBarWidth = kTroughWidth - 120;

// The marker is drawn centred 64 units right of the fill end, so its needle
// sits 64 units left of the picture's middle.
constexpr double kMarkerWidth = 160;
constexpr double kMarkerHeight = 96;
constexpr double kNeedleX = kMarkerWidth / 2 - 64;

void NeedlePath(cairo_t* cr, double grow)
{
    cairo_new_path(cr);
    cairo_move_to(cr, kNeedleX, 6 - grow);
    cairo_line_to(cr, kNeedleX + 14 + grow, kMarkerHeight / 2);
    cairo_line_to(cr, kNeedleX, kMarkerHeight - 6 + grow);
    cairo_line_to(cr, kNeedleX - 14 - grow, kMarkerHeight / 2);
    cairo_close_path(cr);
}

ArtCanvas Marker(int height, double r, double g, double b)
{
    ArtCanvas canvas = DesignCanvas(kMarkerWidth, kMarkerHeight, height);
    cairo_t* cr = canvas.Cr();
    NeedlePath(cr, 4);
    cairo_set_source_rgba(cr, r, g, b, 0.8);
    cairo_fill(cr);
    canvas.Blur(5.0 * height / 1200.0);
    NeedlePath(cr, 0);
    cairo_pattern_t* fill = cairo_pattern_create_linear(kNeedleX - 14, 0, kNeedleX + 14, 0);
    cairo_pattern_add_color_stop_rgb(fill, 0, r * 0.55, g * 0.55, b * 0.55);
    cairo_pattern_add_color_stop_rgb(fill, 0.5, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(fill, 1, r * 0.7, g * 0.7, b * 0.7);
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    cairo_set_source_rgb(cr, r * 0.35, g * 0.35, b * 0.35);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    return canvas;
}

// A soft glow around a rounded rectangle, hollow in the middle.
ArtCanvas GlowFrame(double width, double height, double inset, double radius, int artHeight)
{
    ArtCanvas canvas = DesignCanvas(width, height, artHeight);
    cairo_t* cr = canvas.Cr();
    RoundedRectPath(cr, inset, inset, width - 2 * inset, height - 2 * inset, radius);
    cairo_set_source_rgba(cr, 1, 0.55, 0.45, 1);
    cairo_set_line_width(cr, inset * 0.9);
    cairo_stroke(cr);
    canvas.Blur(inset * 0.5 * artHeight / 1200.0);
    return canvas;
}

} // namespace

ArtCanvas RenderLightningTopBack(int height)
{
    ArtCanvas canvas = DesignCanvas(kTroughWidth, kTroughHeight, height);
    cairo_t* cr = canvas.Cr();
    RoundedRectPath(cr, 0, 0, kTroughWidth, kTroughHeight, kTroughHeight / 2);
    cairo_pattern_t* rim = cairo_pattern_create_linear(0, 0, 0, kTroughHeight);
    cairo_pattern_add_color_stop_rgb(rim, 0, 0.75, 0.68, 0.55);
    cairo_pattern_add_color_stop_rgb(rim, 0.5, 0.35, 0.28, 0.2);
    cairo_pattern_add_color_stop_rgb(rim, 1, 0.6, 0.5, 0.38);
    cairo_set_source(cr, rim);
    cairo_fill(cr);
    cairo_pattern_destroy(rim);
    RoundedRectPath(cr, 6, 6, kTroughWidth - 12, kTroughHeight - 12, kTroughHeight / 2 - 6);
    cairo_pattern_t* well = cairo_pattern_create_linear(0, 6, 0, kTroughHeight - 6);
    cairo_pattern_add_color_stop_rgba(well, 0, 0.04, 0.03, 0.06, 0.95);
    cairo_pattern_add_color_stop_rgba(well, 1, 0.16, 0.12, 0.2, 0.95);
    cairo_set_source(cr, well);
    cairo_fill(cr);
    cairo_pattern_destroy(well);
    // Tick marks along the well, one for every tenth of the bar.
    cairo_set_source_rgba(cr, 0.9, 0.8, 0.6, 0.35);
    cairo_set_line_width(cr, 2);
    for (int i = 1; i < 10; ++i) {
        const double x = kBarWidth * i / 10;
        cairo_move_to(cr, x, 10);
        cairo_line_to(cr, x, kTroughHeight - 10);
    }
    cairo_stroke(cr);
    return canvas;
}

ArtCanvas RenderLightningTimer(int height) { return Marker(height, 0.85, 0.9, 1.0); }
ArtCanvas RenderLightningTimerGold(int height) { return Marker(height, 1.0, 0.8, 0.25); }
ArtCanvas RenderLightningTimerRed(int height) { return Marker(height, 1.0, 0.85, 0.85); }

ArtCanvas RenderLightningTopRed(int height) { return GlowFrame(kTroughWidth, kTroughHeight, 4, 24, height); }

// Under the board: a strip of light along its lower edge.
ArtCanvas RenderLightningBottomRed(int height)
{
    ArtCanvas canvas = DesignCanvas(1064, 60, height);
    cairo_t* cr = canvas.Cr();
    cairo_rectangle(cr, 20, 24, 1024, 12);
    cairo_set_source_rgba(cr, 1, 0.6, 0.5, 1);
    cairo_fill(cr);
    canvas.Blur(10.0 * height / 1200.0);
    return canvas;
}

// The tube's outline: the panel clips everything above 300 units, so only
// the tube's part from there down shows.
ArtCanvas RenderLightningMegashardRed(int height)
{
    ArtCanvas canvas = DesignCanvas(300, 600, height);
    cairo_t* cr = canvas.Cr();
    RoundedRectPath(cr, 86, 256, 110, 322, 30);
    cairo_set_source_rgba(cr, 1, 0.6, 0.5, 1);
    cairo_set_line_width(cr, 10);
    cairo_stroke(cr);
    canvas.Blur(6.0 * height / 1200.0);
    RoundedRectPath(cr, 91, 261, 100, 312, 26);
    cairo_set_source_rgba(cr, 1, 0.85, 0.8, 1);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    return canvas;
}

} // namespace Gliv::Tools
