// The title screen: night sky, stars, the game's name, the maker's mark,
// the dot the progress ring is drawn with, and the flat scene shown without
// hardware 3D.

#include "foundation/MathConstants.h"
#include "tools/art/ArtHelpers.h"
#include "tools/art/ArtText.h"
#include "tools/art/GameArt.h"
#include "tools/art/GemArt.h"

#include <cmath>
#include <cstdint>

namespace Gliv::Tools {

namespace {

// A small fixed generator, so that every build draws the same sky.
class SkyRandom {
public:
    explicit SkyRandom(std::uint32_t seed) : mState(seed) {}
    double Next()
    {
        mState = mState * 1664525u + 1013904223u;
        return (mState >> 8) / 16777216.0;
    }

private:
    std::uint32_t mState;
};

void SoftSpot(cairo_t* cr, double x, double y, double radius, double r, double g, double b, double a)
{
    cairo_pattern_t* spot = cairo_pattern_create_radial(x, y, 0, x, y, radius);
    cairo_pattern_add_color_stop_rgba(spot, 0, r, g, b, a);
    cairo_pattern_add_color_stop_rgba(spot, 1, r, g, b, 0);
    cairo_set_source(cr, spot);
    cairo_arc(cr, x, y, radius, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(spot);
}

} // namespace

// 1920 x 1500 units: the game moves it up as loading goes on.
ArtCanvas RenderStarsBackground(int height)
{
    ArtCanvas canvas = DesignCanvas(1920, 1500, height);
    cairo_t* cr = canvas.Cr();
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, 1500);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.01, 0.01, 0.05);
    cairo_pattern_add_color_stop_rgb(sky, 0.55, 0.05, 0.03, 0.16);
    cairo_pattern_add_color_stop_rgb(sky, 0.85, 0.16, 0.06, 0.26);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.3, 0.1, 0.32);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);

    SkyRandom random(1200);
    // Clouds of faint colour.
    for (int i = 0; i < 14; ++i) {
        const double x = random.Next() * 1920;
        const double y = 200 + random.Next() * 1100;
        const double radius = 180 + random.Next() * 260;
        const bool rose = random.Next() < 0.5;
        SoftSpot(cr, x, y, radius, rose ? 0.55 : 0.2, rose ? 0.15 : 0.2, rose ? 0.5 : 0.6, 0.12);
    }
    // Faint fixed stars; the bright ones are drawn by the game.
    for (int i = 0; i < 700; ++i) {
        const double x = random.Next() * 1920;
        const double y = random.Next() * 1500;
        const double size = 0.8 + random.Next() * 1.8;
        const double a = 0.2 + random.Next() * 0.5;
        cairo_arc(cr, x, y, size, 0, 2 * kPi);
        cairo_set_source_rgba(cr, 0.85, 0.85, 1.0, a);
        cairo_fill(cr);
    }
    return canvas;
}

// Six star images, from a small round spark to a large four-pointed one.
ArtCanvas RenderStar(int height, int kind)
{
    static const double kSizes[6] = {24, 32, 40, 20, 56, 72};
    const double size = kSizes[kind % 6];
    ArtCanvas canvas = DesignCanvas(size, size, height);
    cairo_t* cr = canvas.Cr();
    const double c = size / 2;
    const double tint = kind == 4 ? 0.8 : 1.0;
    SoftSpot(cr, c, c, c, tint, 0.9, 1.0, kind == 3 ? 1.0 : 0.6);
    SoftSpot(cr, c, c, c * 0.3, 1, 1, 1, 1.0);
    if (kind == 1 || kind == 2 || kind >= 4) {
        // Rays along the axes, thin and fading.
        for (int axis = 0; axis < 2; ++axis) {
            cairo_save(cr);
            cairo_translate(cr, c, c);
            cairo_rotate(cr, axis * kPi / 2 + (kind == 2 ? kPi / 4 : 0));
            cairo_scale(cr, c, c * 0.08);
            cairo_pattern_t* ray = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
            cairo_pattern_add_color_stop_rgba(ray, 0, 1, 1, 1, 0.95);
            cairo_pattern_add_color_stop_rgba(ray, 1, 1, 1, 1, 0);
            cairo_set_source(cr, ray);
            cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
            cairo_fill(cr);
            cairo_pattern_destroy(ray);
            cairo_restore(cr);
        }
    }
    return canvas;
}

// The game's name: gold letters with a dark rim in a rose glow, and a large
// "3" in the colours of a ruby.
ArtCanvas RenderTitle(int height)
{
    // Margins wide enough for the glow to fade out inside the image.
    ArtCanvas canvas = DesignCanvas(1120, 360, height);
    const EmbossStyle gold{{1.0, 0.97, 0.8}, {0.93, 0.58, 0.14}, {0.22, 0.03, 0.2}, 6.0,
                           {1.0, 0.3, 0.75}, 26,                 0.85,              100, 260};
    DrawEmbossed(canvas, height, [](cairo_t* cr) {
        cairo_new_path(cr);
        CenteredTextPath(cr, "DejaVuSerif-Bold.ttf", "Orvolite", 172, 465, 180);
    }, gold);
    const EmbossStyle ruby{{1.0, 0.7, 0.85}, {0.75, 0.05, 0.35}, {0.22, 0.02, 0.15}, 6.0,
                           {1.0, 0.35, 0.8}, 30,                 0.9,               70, 290};
    DrawEmbossed(canvas, height, [](cairo_t* cr) {
        cairo_new_path(cr);
        CenteredTextPath(cr, "DejaVuSerif-Bold.ttf", "3", 250, 955, 180);
    }, ruby);
    return canvas;
}

// A white dot with a soft edge: the loading ring maps it around the circle.
ArtCanvas RenderLoaderWhiteDot(int height)
{
    ArtCanvas canvas = DesignCanvas(64, 64, height);
    cairo_t* cr = canvas.Cr();
    cairo_pattern_t* dot = cairo_pattern_create_radial(32, 32, 0, 32, 32, 31);
    cairo_pattern_add_color_stop_rgba(dot, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(dot, 0.7, 1, 1, 1, 0.9);
    cairo_pattern_add_color_stop_rgba(dot, 1, 1, 1, 1, 0);
    cairo_set_source(cr, dot);
    cairo_paint(cr);
    cairo_pattern_destroy(dot);
    return canvas;
}

// The maker's mark: a faceted shield of pale blue over the name, sized to
// sit inside the loading ring.
ArtCanvas RenderMakerLogo(int height)
{
    ArtCanvas canvas = DesignCanvas(320, 320, height);
    cairo_t* cr = canvas.Cr();
    cairo_save(cr);
    cairo_translate(cr, 160, 118);
    cairo_scale(cr, 92, 92);
    const std::vector<Point2> shield{{-0.8, -0.9}, {0.8, -0.9}, {0.9, -0.2}, {0, 1.0}, {-0.9, -0.2}};
    DrawFacetedStone(cr, shield, {0.55}, Rgb{0.45, 0.7, 0.95});
    cairo_restore(cr);
    const EmbossStyle silver{{1.0, 1.0, 1.0}, {0.62, 0.7, 0.85}, {0.08, 0.05, 0.2}, 3.0,
                             {0.4, 0.6, 1.0}, 12,                0.7,               236, 290};
    DrawEmbossed(canvas, height, [](cairo_t* c) {
        cairo_new_path(c);
        CenteredTextPath(c, "DejaVuSans-Bold.ttf", "VORPEX", 54, 160, 262);
    }, silver);
    return canvas;
}

// Without hardware 3D the scene is this picture, slid sideways: hills and a
// temple under the night sky, 4320 units wide so that every side of the
// scene has ground under it.
ArtCanvas RenderFlatForeground(int height)
{
    ArtCanvas canvas = DesignCanvas(4320, 1200, height);
    cairo_t* cr = canvas.Cr();
    // Far hills, then near ones.
    const struct {
        double base, amplitude, r, g, b;
    } layers[] = {{820, 60, 0.14, 0.06, 0.22}, {930, 45, 0.08, 0.03, 0.14}};
    for (const auto& layer : layers) {
        cairo_new_path(cr);
        cairo_move_to(cr, 0, 1200);
        for (int x = 0; x <= 4320; x += 40) {
            const double y = layer.base + layer.amplitude * std::sin(x / 310.0 + layer.base) +
                             layer.amplitude * 0.5 * std::sin(x / 97.0);
            cairo_line_to(cr, x, y);
        }
        cairo_line_to(cr, 4320, 1200);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, layer.r, layer.g, layer.b);
        cairo_fill(cr);
    }
    // The temple in the middle of the centre view.
    const double cx = 2160;
    cairo_set_source_rgb(cr, 0.2, 0.1, 0.28);
    for (int step = 0; step < 3; ++step)
        cairo_rectangle(cr, cx - 420 + step * 50, 900 - step * 30, 840 - step * 100, 30);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.28, 0.16, 0.36);
    for (int column = 0; column < 6; ++column)
        cairo_rectangle(cr, cx - 300 + column * 112, 640, 40, 200);
    cairo_fill(cr);
    cairo_rectangle(cr, cx - 340, 610, 680, 34);
    cairo_fill(cr);
    cairo_move_to(cr, cx - 360, 610);
    cairo_line_to(cr, cx, 470);
    cairo_line_to(cr, cx + 360, 610);
    cairo_close_path(cr);
    cairo_fill(cr);
    // Light from inside.
    SoftSpot(cr, cx, 760, 260, 1.0, 0.45, 0.85, 0.35);
    return canvas;
}

} // namespace Gliv::Tools
