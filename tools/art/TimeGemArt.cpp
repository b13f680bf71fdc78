// A Lightning time gem's pictures: the glowing rim laid over the gem (one
// cel per colour, drawn white and tinted by the game), the seconds it
// carries written over it (cels 5, 10 and 15, in a pale shade of each gem's
// colour, so the number reads on its own gem), and the two textures of the
// bolts that crawl around it: a soft glow and its narrow core. The bolt
// ribbons use u 0.5 along their body and run out to 0 and 1 at the two
// rounded ends, so both textures are round dots.

#include "tools/art/ArtHelpers.h"
#include "tools/art/ArtText.h"
#include "tools/art/GameArt.h"
#include "tools/art/GemArt.h"

#include <string>

namespace Gliv::Tools {

namespace {

constexpr int kNumberCels = 3;
constexpr double kCel = kGemCelDesign;

void OutlinePath(cairo_t* cr, int color) { PolygonPath(cr, GemOutline(color)); }

ArtCanvas GemNumbers(int color, int height)
{
    const Rgb base = GemBaseColor(color);
    // Pale enough to read on the gem, keeping a hint of its hue.
    const Rgb face{0.55 + 0.45 * base.r, 0.55 + 0.45 * base.g, 0.55 + 0.45 * base.b};
    const int cell = ArtPixels(kCel, height);
    ArtCanvas strip(cell * kNumberCels, cell);
    for (int cel = 0; cel < kNumberCels; ++cel) {
        const std::string text = std::to_string(5 * (cel + 1));
        ArtCanvas glyphs(cell, cell);
        cairo_t* cr = glyphs.Cr();
        const double size = cell * (text.size() > 1 ? 0.5 : 0.6);
        // A dark halo first, so the number stands off the facets.
        if (!CenteredTextPath(cr, "DejaVuSans-Bold.ttf", text, size, cell / 2.0, cell / 2.0))
            continue;
        cairo_set_source_rgba(cr, 0.05, 0.05, 0.1, 0.9);
        cairo_set_line_width(cr, cell * 0.07);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
        glyphs.Blur(cell * 0.02);
        CenteredTextPath(cr, "DejaVuSans-Bold.ttf", text, size, cell / 2.0, cell / 2.0);
        cairo_pattern_t* fill = cairo_pattern_create_linear(0, cell * 0.3, 0, cell * 0.7);
        cairo_pattern_add_color_stop_rgb(fill, 0, 1, 1, 1);
        cairo_pattern_add_color_stop_rgb(fill, 1, face.r, face.g, face.b);
        cairo_set_source(cr, fill);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(fill);
        cairo_set_source_rgba(cr, base.r * 0.3, base.g * 0.3, base.b * 0.3, 1);
        cairo_set_line_width(cr, cell * 0.012);
        cairo_stroke(cr);
        strip.Paint(glyphs, cel * cell, 0);
    }
    return strip;
}

// A round dot whose light falls off from the middle to kneeAlpha at the
// knee and to nothing at the edge (fractions of the radius).
ArtCanvas BoltDot(int height, double knee, double kneeAlpha, double edge)
{
    constexpr double kSize = 64;
    ArtCanvas canvas = DesignCanvas(kSize, kSize, height);
    cairo_t* cr = canvas.Cr();
    cairo_pattern_t* dot = cairo_pattern_create_radial(kSize / 2, kSize / 2, 0, kSize / 2, kSize / 2, kSize / 2);
    cairo_pattern_add_color_stop_rgba(dot, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(dot, knee, 1, 1, 1, kneeAlpha);
    cairo_pattern_add_color_stop_rgba(dot, edge, 1, 1, 1, 0);
    cairo_set_source(cr, dot);
    cairo_paint(cr);
    cairo_pattern_destroy(dot);
    return canvas;
}

} // namespace

ArtCanvas RenderGemOutlines(int height)
{
    return CelGrid(kGemColorCount, 1, kCel, kCel, height, [](cairo_t* cr, int color) {
        cairo_save(cr);
        cairo_translate(cr, kCel / 2, kCel / 2);
        cairo_scale(cr, kCel / 2 * 0.94, kCel / 2 * 0.94);
        if (color == GemYellow)
            cairo_translate(cr, 0, -0.06);
        OutlinePath(cr, color);
        cairo_restore(cr);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
        cairo_set_line_width(cr, 12);
        cairo_stroke_preserve(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    });
}

ArtCanvas RenderGemNumbersRed(int height) { return GemNumbers(GemRed, height); }
ArtCanvas RenderGemNumbersWhite(int height) { return GemNumbers(GemWhite, height); }
ArtCanvas RenderGemNumbersGreen(int height) { return GemNumbers(GemGreen, height); }
ArtCanvas RenderGemNumbersYellow(int height) { return GemNumbers(GemYellow, height); }
ArtCanvas RenderGemNumbersPurple(int height) { return GemNumbers(GemPurple, height); }
ArtCanvas RenderGemNumbersOrange(int height) { return GemNumbers(GemOrange, height); }
ArtCanvas RenderGemNumbersBlue(int height) { return GemNumbers(GemBlue, height); }

ArtCanvas RenderElectroTex(int height) { return BoltDot(height, 0.3, 0.6, 1.0); }
ArtCanvas RenderElectroTexCenter(int height) { return BoltDot(height, 0.25, 0.9, 0.5); }

} // namespace Gliv::Tools
