// The short-lived effects' images: sparks, puffs, drips, steam, gem shards,
// sparkles and the hypercube flare. The game tints most of them, so they are
// light on transparency; cel sheets keep whole cels at every art height.

#include "foundation/MathConstants.h"
#include "tools/art/ArtHelpers.h"
#include "tools/art/GameArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Gliv::Tools {

namespace {

void RadialBlob(cairo_t* cr, double cx, double cy, double radius, double grey, double core, double edge)
{
    cairo_pattern_t* blob = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(blob, 0, grey, grey, grey, core);
    cairo_pattern_add_color_stop_rgba(blob, 0.55, grey, grey, grey, edge);
    cairo_pattern_add_color_stop_rgba(blob, 1, grey, grey, grey, 0);
    cairo_set_source(cr, blob);
    cairo_arc(cr, cx, cy, radius, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(blob);
}

// A cloud of overlapping soft blobs, for smoke and steam.
ArtCanvas Puff(int height, double size, double grey, std::uint32_t seed)
{
    ArtCanvas canvas = DesignCanvas(size, size, height);
    cairo_t* cr = canvas.Cr();
    std::uint32_t state = seed;
    const double c = size / 2;
    for (int i = 0; i < 9; ++i) {
        const double angle = NextGrain(state) * 2 * kPi;
        const double reach = NextGrain(state) * size * 0.18;
        RadialBlob(cr, c + reach * std::cos(angle), c + reach * std::sin(angle), size * (0.22 + 0.1 * NextGrain(state)),
                   grey, 0.45, 0.2);
    }
    canvas.Blur(std::max(1.0, size * height / 1200.0 * 0.03));
    return canvas;
}

void ShardPath(cairo_t* cr, double size, int index)
{
    std::uint32_t state = 0x5eedu + static_cast<std::uint32_t>(index) * 977u;
    const int corners = 3 + index % 3;
    const double c = size / 2;
    for (int i = 0; i < corners; ++i) {
        const double angle = (i + 0.3 * NextGrain(state)) * 2 * kPi / corners;
        const double reach = size * (0.25 + 0.2 * NextGrain(state));
        const double x = c + reach * std::cos(angle);
        const double y = c + reach * std::sin(angle);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

// Eight shards in a row: a faceted body, or only the bright rim.
ArtCanvas ShardRow(int height, double size, double light, double dark, bool outline)
{
    return CelGrid(8, 1, size, size, height, [&](cairo_t* cr, int index) {
        ShardPath(cr, size, index);
        if (outline) {
            cairo_set_source_rgba(cr, 1, 1, 1, 1);
            cairo_set_line_width(cr, size * 0.06);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke(cr);
            return;
        }
        cairo_pattern_t* facet = cairo_pattern_create_linear(0, 0, size, size);
        cairo_pattern_add_color_stop_rgba(facet, 0, light, light, light, 1);
        cairo_pattern_add_color_stop_rgba(facet, 1, dark, dark, dark, 1);
        cairo_set_source(cr, facet);
        cairo_fill(cr);
        cairo_pattern_destroy(facet);
    });
}

} // namespace

// The flame gem's fire: one cel for each moment of a puff's life, which the
// game picks as the puff's alpha rises. A small hot flame at first, the puff
// swells, reddens and fades to nothing by the last cel. Puffs are added over
// the board by the hundred around a burning gem, so each is faint, and the
// colour is the fire's own: the game tints it white (pink for a yellow gem),
// which keeps it.
ArtCanvas RenderFireParticle(int height)
{
    return CelGrid(8, 8, 64, 64, height, [](cairo_t* cr, int cel) {
        const double t = cel / 63.0;
        const double strength = 0.25 * std::min(1.0, t / 0.08) * (1 - t) * (1 - t);
        if (strength <= 0)
            return;
        // Yellow, then orange, then a dull red.
        double red = 1, green = 0, blue = 0;
        if (t < 0.35) {
            const double u = t / 0.35;
            green = 0.7 - 0.25 * u;
            blue = 0.25 - 0.15 * u;
        } else {
            const double u = (t - 0.35) / 0.65;
            red = 1 - 0.4 * u;
            green = 0.45 - 0.3 * u;
            blue = 0.1 - 0.05 * u;
        }
        const double radius = 31 * (0.55 + 0.45 * std::sqrt(t));
        cairo_pattern_t* blob = cairo_pattern_create_radial(32, 32, 0, 32, 32, radius);
        cairo_pattern_add_color_stop_rgba(blob, 0, red, green, blue, strength);
        cairo_pattern_add_color_stop_rgba(blob, 0.5, red, green, blue, strength * 0.6);
        cairo_pattern_add_color_stop_rgba(blob, 1, red, green, blue, 0);
        cairo_set_source(cr, blob);
        cairo_arc(cr, 32, 32, radius, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_pattern_destroy(blob);
    });
}

// The fire's sparks: a hot point in a soft halo, tinted and added by the
// game. The small one is drawn at twice its size where the device can
// scale; the fat one stands in, whole, where it cannot.
ArtCanvas RenderSparklet(int height)
{
    ArtCanvas canvas = DesignCanvas(16, 16, height);
    RadialBlob(canvas.Cr(), 8, 8, 7.5, 1, 1, 0.45);
    RadialBlob(canvas.Cr(), 8, 8, 3, 1, 1, 1);
    return canvas;
}

ArtCanvas RenderSparkletFat(int height)
{
    ArtCanvas canvas = DesignCanvas(28, 28, height);
    RadialBlob(canvas.Cr(), 14, 14, 13.5, 1, 1, 0.6);
    RadialBlob(canvas.Cr(), 14, 14, 6, 1, 1, 1);
    return canvas;
}

ArtCanvas RenderSmoke(int height) { return Puff(height, 96, 0.8, 0x51u); }

ArtCanvas RenderSteam(int height) { return Puff(height, 96, 1, 0x57u); }

ArtCanvas RenderDrip(int height)
{
    ArtCanvas canvas = DesignCanvas(24, 40, height);
    cairo_t* cr = canvas.Cr();
    cairo_move_to(cr, 12, 2);
    cairo_curve_to(cr, 14, 14, 22, 22, 22, 28);
    cairo_arc(cr, 12, 28, 10, 0, kPi);
    cairo_curve_to(cr, 2, 22, 10, 14, 12, 2);
    cairo_close_path(cr);
    cairo_pattern_t* body = cairo_pattern_create_radial(9, 26, 1, 12, 28, 12);
    cairo_pattern_add_color_stop_rgba(body, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(body, 1, 0.75, 0.75, 0.8, 0.85);
    cairo_set_source(cr, body);
    cairo_fill(cr);
    cairo_pattern_destroy(body);
    return canvas;
}

ArtCanvas RenderFruitSpark(int height)
{
    ArtCanvas canvas = DesignCanvas(32, 32, height);
    cairo_t* cr = canvas.Cr();
    RadialBlob(cr, 16, 16, 10, 1, 0.8, 0.3);
    StarPath(cr, 16, 16, 15, 3, 4, 0);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);
    return canvas;
}

ArtCanvas RenderSmallShards(int height) { return ShardRow(height, 32, 1, 0.55, false); }

ArtCanvas RenderSmallShardOutlines(int height) { return ShardRow(height, 32, 1, 1, true); }

ArtCanvas RenderGemShards(int height) { return ShardRow(height, 40, 1, 0.7, false); }

ArtCanvas RenderCountdownShards(int height) { return ShardRow(height, 40, 0.45, 0.15, false); }

// Forty cels: a four-pointed glint that flares up, turns and dies away.
ArtCanvas RenderSparkle(int height)
{
    return CelGrid(8, 5, 48, 48, height, [](cairo_t* cr, int cel) {
        const double t = cel / 39.0;
        const double size = std::sin(t * kPi);
        if (size <= 0)
            return;
        RadialBlob(cr, 24, 24, 12 * size + 1, 1, 0.7, 0.25);
        StarPath(cr, 24, 24, 23 * size, 2.5 * size + 0.5, 4, t * kPi / 2);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_fill(cr);
    });
}

ArtCanvas RenderHyperFlareLine(int height)
{
    ArtCanvas canvas = DesignCanvas(512, 32, height);
    cairo_t* cr = canvas.Cr();
    cairo_pattern_t* along = cairo_pattern_create_linear(0, 0, 512, 0);
    cairo_pattern_add_color_stop_rgba(along, 0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(along, 0.5, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(along, 1, 1, 1, 1, 0);
    cairo_set_source(cr, along);
    cairo_move_to(cr, 0, 16);
    cairo_curve_to(cr, 128, 12, 384, 12, 512, 16);
    cairo_curve_to(cr, 384, 20, 128, 20, 0, 16);
    cairo_fill(cr);
    cairo_pattern_destroy(along);
    canvas.Blur(std::max(1.0, height / 1200.0 * 2));
    return canvas;
}

ArtCanvas RenderHyperFlareRing(int height)
{
    ArtCanvas canvas = DesignCanvas(256, 256, height);
    cairo_t* cr = canvas.Cr();
    cairo_pattern_t* ring = cairo_pattern_create_radial(128, 128, 0, 128, 128, 127);
    cairo_pattern_add_color_stop_rgba(ring, 0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(ring, 0.7, 1, 1, 1, 0.1);
    cairo_pattern_add_color_stop_rgba(ring, 0.88, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(ring, 1, 1, 1, 1, 0);
    cairo_set_source(cr, ring);
    cairo_paint(cr);
    cairo_pattern_destroy(ring);
    return canvas;
}

// A height ripple around grey 128 (no displacement): a raised ring with a
// trough inside it.
ArtCanvas RenderHeatwave(int height)
{
    ArtCanvas canvas = DesignCanvas(128, 128, height);
    cairo_t* cr = canvas.Cr();
    const double mid = 128.0 / 255.0;
    cairo_pattern_t* wave = cairo_pattern_create_radial(64, 64, 0, 64, 64, 64);
    cairo_pattern_add_color_stop_rgba(wave, 0, mid, mid, mid, 1);
    cairo_pattern_add_color_stop_rgba(wave, 0.6, mid * 0.6, mid * 0.6, mid * 0.6, 1);
    cairo_pattern_add_color_stop_rgba(wave, 0.85, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(wave, 1, mid, mid, mid, 1);
    cairo_set_source(cr, wave);
    cairo_paint(cr);
    cairo_pattern_destroy(wave);
    return canvas;
}

} // namespace Gliv::Tools
