// The 3D level transition's pictures: the warp lines and the hyperspace
// clouds that the tube's shader scrolls (both tile), and the fire ring at the
// tube's mouth, ten cels of flickering flame drawn additively.

#include "foundation/MathConstants.h"
#include "tools/art/ArtHelpers.h"
#include "tools/art/GameArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace Gliv::Tools {

namespace {

// Two routes lead to a finished canvas here. The warp lines and clouds compute a straight-alpha
// colour per pixel: a lambda built on Fractal and TiledNoise hands an Rgba to PaintPixels, which
// writes it into the surface's memory. The fire ring instead draws cairo paths, cel by cel.
// Nothing is kept between calls and the noise comes from fixed seeds, so a given height yields the
// same picture each time.
struct Rgba {
    double r, g, b, a;
};

// Fills every pixel from its position in 0..1 (u right, v down).
void PaintPixels(ArtCanvas& canvas, const std::function<Rgba(double, double)>& paint)
{
    cairo_surface_t* surface = canvas.Surface();
    // Cairo must finish pending drawing before its memory is touched directly; the mark_dirty call
    // after the loop tells it the pixels changed.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < canvas.Height(); ++y) {
        // Stride is in bytes and may include padding, so the row is found on the byte pointer
        // before the cast to 32-bit pixels.
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < canvas.Width(); ++x) {
            // Sampling at pixel centres keeps the step across the tile seam equal to the others:
            // four pixels give 0.125, 0.375, 0.625 and 0.875.
            const Rgba c = paint((x + 0.5) / canvas.Width(), (y + 0.5) / canvas.Height());
            const double a = std::clamp(c.a, 0.0, 1.0);
            auto channel = [a](double v) {
                // Cairo's ARGB32 wants premultiplied colour. Clamping before multiplying keeps a
                // channel from exceeding alpha: red 2.0 at alpha 0.5 is stored as 128, the same as
                // alpha.
                return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * a * 255.0));
            };
            row[x] = static_cast<std::uint32_t>(std::lround(a * 255.0)) << 24 | channel(c.r) << 16 | channel(c.g) << 8 |
                     channel(c.b);
        }
    }
    cairo_surface_mark_dirty(surface);
}

// Smooth noise that tiles with the given period in both directions.
double TiledNoise(double u, double v, int period, std::uint32_t seed)
{
    auto cell = [&](int x, int y) {
        // Wrapping the lattice makes the noise tile: with period 4, u = 0.9 lies between cells 3
        // and 4, and cell 4 reads as cell 0. Adding the period handles negatives, since % keeps
        // the sign.
        x = ((x % period) + period) % period;
        y = ((y % period) + period) % period;
        std::uint32_t h = seed ^ (static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u);
        h = (h ^ (h >> 13)) * 1274126177u;
        return static_cast<double>((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
    };
    const double x = u * period;
    const double y = v * period;
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    // The curve is flat at 0 and 1, so neighbouring cells join without visible creases.
    auto smooth = [](double t) { return t * t * (3 - 2 * t); };
    const double fx = smooth(x - x0);
    const double fy = smooth(y - y0);
    const double top = cell(x0, y0) + (cell(x0 + 1, y0) - cell(x0, y0)) * fx;
    const double bottom = cell(x0, y0 + 1) + (cell(x0 + 1, y0 + 1) - cell(x0, y0 + 1)) * fx;
    return top + (bottom - top) * fy;
}

double Fractal(double u, double v, int period, std::uint32_t seed)
{
    double sum = 0;
    double weight = 0.5;
    for (int octave = 0; octave < 4; ++octave) {
        // Doubling the period keeps it a whole number, so the sum still tiles; the seed shift
        // stops octaves repeating one pattern.
        sum += weight * TiledNoise(u, v, period << octave, seed + static_cast<std::uint32_t>(octave) * 97u);
        weight *= 0.5;
    }
    // The weights add up to 0.5 + 0.25 + 0.125 + 0.0625 = 0.9375, so dividing brings the result
    // back to 0..1.
    return sum / 0.9375;
}

// Streaks running along the tube (v), each line a bright core with a soft
// edge, their brightness varying along their length.
ArtCanvas RenderWarpLines(int height, std::uint32_t seed, double hue)
{
    ArtCanvas canvas = DesignCanvas(256, 256, height);
    PaintPixels(canvas, [&](double u, double v) {
        double light = 0;
        for (int line = 0; line < 14; ++line) {
            // Multiplying by 14 again lands on lattice column number line, so each streak gets its
            // own pseudo-random position.
            const double at = TiledNoise(line / 14.0, 0.3, 14, seed);
            double d = std::abs(u - at);
            // Distance is measured round the seam: a streak at 0.02 is 0.04 from u = 0.98, not
            // 0.96, so its glow continues on the opposite edge.
            d = std::min(d, 1 - d);
            const double width = 0.004 + 0.01 * TiledNoise(line / 14.0, 0.7, 14, seed + 5);
            const double along = Fractal(at, v, 3, seed + static_cast<std::uint32_t>(line));
            light += std::exp(-(d * d) / (width * width)) * std::pow(along, 2.0) * 1.6;
        }
        light = std::min(light, 1.0);
        // Hue moves the tint from cyan (0.55, 0.95, 1) at 0 to pink (1, 0.75, 1) at 1. Alpha stays
        // 1, so gaps between streaks are opaque black.
        return Rgba{light * (0.55 + 0.45 * hue), light * (0.75 + 0.2 * (1 - hue)), light, 1.0};
    });
    return canvas;
}

// Billowing clouds of colour with a few bright knots, tiling around the tube.
ArtCanvas RenderHyperspaceClouds(int height, std::uint32_t seed, const Rgba& deep, const Rgba& bright,
                                 double brightness)
{
    ArtCanvas canvas = DesignCanvas(512, 256, height);
    PaintPixels(canvas, [&](double u, double v) {
        const double cloud = Fractal(u, v, 4, seed);
        // The fourth power leaves just the peaks: noise of 0.5 adds about 0.16, while 0.8 adds
        // about 1.02. Being equal in all three channels, it pushes towards white, and PaintPixels
        // clamps the excess.
        const double knot = std::pow(Fractal(u, v, 8, seed + 31), 4.0) * 2.5;
        // Stretches the contrast: noise below about 0.14 is fully deep, above about 0.86 fully
        // bright.
        const double t = std::clamp(cloud * 1.4 - 0.2, 0.0, 1.0);
        auto mix = [t](double a, double b) { return a + (b - a) * t; };
        return Rgba{(mix(deep.r, bright.r) + knot) * brightness, (mix(deep.g, bright.g) + knot) * brightness,
                    (mix(deep.b, bright.b) + knot) * brightness, 1.0};
    });
    return canvas;
}

} // namespace

ArtCanvas RenderWarpLines1(int height) { return RenderWarpLines(height, 11u, 0.0); }
ArtCanvas RenderWarpLines2(int height) { return RenderWarpLines(height, 23u, 0.4); }
ArtCanvas RenderWarpLines3(int height) { return RenderWarpLines(height, 37u, 0.8); }
ArtCanvas RenderWarpLines4(int height) { return RenderWarpLines(height, 41u, 1.0); }

ArtCanvas RenderHyperspaceInitial(int height)
{
    return RenderHyperspaceClouds(height, 5u, {0.02, 0.0, 0.08, 1}, {0.35, 0.12, 0.6, 1}, 0.8);
}

ArtCanvas RenderHyperspace(int height)
{
    return RenderHyperspaceClouds(height, 7u, {0.05, 0.0, 0.15, 1}, {0.2, 0.45, 0.95, 1}, 1.0);
}

ArtCanvas RenderHyperspaceZenInitial(int height)
{
    return RenderHyperspaceClouds(height, 13u, {0.0, 0.05, 0.05, 1}, {0.15, 0.5, 0.45, 1}, 0.8);
}

ArtCanvas RenderHyperspaceZen(int height)
{
    return RenderHyperspaceClouds(height, 17u, {0.02, 0.08, 0.06, 1}, {0.45, 0.75, 0.55, 1}, 1.0);
}

ArtCanvas RenderFireRing(int height)
{
    return CelGrid(10, 1, 150, 150, height, [](cairo_t* cr, int cel) {
        const double c = 75;
        const double phase = cel * 2 * kPi / 10;
        for (int tongue = 0; tongue < 36; ++tongue) {
            const double angle = tongue * 2 * kPi / 36;
            // The multiplier is a whole 1, 2 or 3 cycles per ten cels, so the last cel leads back
            // into the first. A fractional rate would make the loop jump.
            const double flicker = 0.5 + 0.5 * std::sin(phase * (1 + tongue % 3) + tongue * 1.7);
            const double inner = 44;
            // Tips reach 56 to 70 units from the centre, inside the cel's half width of 75.
            const double outer = 56 + 14 * flicker;
            cairo_pattern_t* flame = cairo_pattern_create_linear(c + std::cos(angle) * inner, c + std::sin(angle) * inner,
                                                                 c + std::cos(angle) * outer, c + std::sin(angle) * outer);
            cairo_pattern_add_color_stop_rgba(flame, 0, 1, 0.85, 0.5, 0.9);
            cairo_pattern_add_color_stop_rgba(flame, 0.5, 1, 0.45, 0.1, 0.6);
            cairo_pattern_add_color_stop_rgba(flame, 1, 0.6, 0.1, 0, 0);
            cairo_set_source(cr, flame);
            // Tongues stand 10 degrees apart but reach 8 degrees to either side, so their bases
            // overlap by 6 and leave no gaps.
            const double spread = 2 * kPi / 36 * 0.8;
            cairo_move_to(cr, c + std::cos(angle - spread) * inner, c + std::sin(angle - spread) * inner);
            cairo_line_to(cr, c + std::cos(angle) * outer, c + std::sin(angle) * outer);
            cairo_line_to(cr, c + std::cos(angle + spread) * inner, c + std::sin(angle + spread) * inner);
            cairo_close_path(cr);
            cairo_fill(cr);
            // The context holds its own reference to the source, so dropping this one here is what
            // prevents a leak per tongue.
            cairo_pattern_destroy(flame);
        }
        cairo_set_line_width(cr, 5);
        cairo_set_source_rgba(cr, 1, 0.9, 0.6, 0.8);
        // This stroke covers radii 43.5 to 48.5, hiding the straight bases of the tongues at 44.
        // The last fill cleared the path, so no stray line joins the arc.
        cairo_arc(cr, c, c, 46, 0, 2 * kPi);
        cairo_stroke(cr);
    });
}

} // namespace Gliv::Tools
