// The gems that fly between the board and a card slot, one picture per colour
// so the card effect can pick a gem by its colour alone, and the wild card
// that stands in for a gem of any colour. The wild card is drawn pale: the
// effect tints it with its own colour.

#include "tools/art/ArtHelpers.h"
#include "tools/art/GameArt.h"
#include "tools/art/GemArt.h"

#include <cmath>

namespace Gliv::Tools {

namespace {

// The wild card: a playing card of 112 x 152 design units.
constexpr double kCardWidth = 112;
constexpr double kCardHeight = 152;
constexpr double kCardMargin = 6;

ArtCanvas RenderCardGem(int color, int height)
{
    const int cell = ArtPixels(kGemCelDesign, height);
    ArtCanvas canvas(cell, cell);
    // The gem keeps a small margin so its rim is never cut at the cel edge.
    DrawGem(canvas.Cr(), color, cell * 0.03, cell * 0.03, cell * 0.94);
    return canvas;
}

} // namespace

ArtCanvas RenderCardGemRed(int height) { return RenderCardGem(GemRed, height); }
ArtCanvas RenderCardGemWhite(int height) { return RenderCardGem(GemWhite, height); }
ArtCanvas RenderCardGemGreen(int height) { return RenderCardGem(GemGreen, height); }
ArtCanvas RenderCardGemYellow(int height) { return RenderCardGem(GemYellow, height); }
ArtCanvas RenderCardGemPurple(int height) { return RenderCardGem(GemPurple, height); }
ArtCanvas RenderCardGemOrange(int height) { return RenderCardGem(GemOrange, height); }
ArtCanvas RenderCardGemBlue(int height) { return RenderCardGem(GemBlue, height); }

ArtCanvas RenderCardsWild(int height)
{
    ArtCanvas canvas = DesignCanvas(kCardWidth + 2 * kCardMargin, kCardHeight + 2 * kCardMargin, height);
    cairo_t* cr = canvas.Cr();
    const double x0 = kCardMargin;
    const double y0 = kCardMargin;
    // A soft halo so the card reads against the busy board.
    RoundedRectPath(cr, x0, y0, kCardWidth, kCardHeight, 14);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
    cairo_fill(cr);
    canvas.Blur(4.0 * height / 1200.0);

    RoundedRectPath(cr, x0, y0, kCardWidth, kCardHeight, 12);
    cairo_pattern_t* face = cairo_pattern_create_linear(0, y0, 0, y0 + kCardHeight);
    cairo_pattern_add_color_stop_rgb(face, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(face, 1, 0.82, 0.84, 0.9);
    cairo_set_source(cr, face);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(face);
    cairo_set_source_rgb(cr, 0.35, 0.35, 0.42);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);

    // An inner frame and a star made of the seven gem hues.
    RoundedRectPath(cr, x0 + 9, y0 + 9, kCardWidth - 18, kCardHeight - 18, 7);
    cairo_set_source_rgba(cr, 0.45, 0.45, 0.55, 0.8);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    const double cx = x0 + kCardWidth / 2;
    const double cy = y0 + kCardHeight / 2;
    cairo_new_path(cr);
    StarPath(cr, cx, cy, 42, 18, 5, -M_PI / 2);
    cairo_pattern_t* hues = cairo_pattern_create_linear(cx - 42, cy - 42, cx + 42, cy + 42);
    for (int c = 0; c < kGemColorCount; ++c) {
        const Rgb rgb = GemBaseColor(c);
        cairo_pattern_add_color_stop_rgb(hues, c / (static_cast<double>(kGemColorCount) - 1.0), rgb.r, rgb.g, rgb.b);
    }
    cairo_set_source(cr, hues);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(hues);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.25);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Small stars in the two corners, as a card's indices.
    for (const double sign : {-1.0, 1.0}) {
        cairo_new_path(cr);
        StarPath(cr, cx + sign * (kCardWidth / 2 - 22), cy + sign * (kCardHeight / 2 - 24), 9, 4, 5, -M_PI / 2);
        cairo_set_source_rgb(cr, 0.3, 0.3, 0.38);
        cairo_fill(cr);
    }
    return canvas;
}

} // namespace Gliv::Tools
