// The Ice Storm board's pictures: the icy rim over the board's top in a
// quest, the frost cap that grows over a column at the top and the darker
// layer under it, the ice peaks that rise behind a full column, the snow at
// a column's foot, the iceberg shelf under the board, the frozen sheet over
// the board after a loss, the columns' glow and the one-pixel-wide strip of
// icy colours that the multiplier banner scrolls through.
//
// Sizes match the placements the board draws them at: the frost caps and
// peaks are centred on a column (128 units wide), the shelf spans the board
// and 40 units beyond, the frozen sheet covers the board with 30 units to
// each side and 40 above and below.

#include "foundation/MathConstants.h"
#include "tools/art/ArtHelpers.h"
#include "tools/art/GameArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace Gliv::Tools {

namespace {

// A small generator of its own, so every picture comes out the same at
// every build.
class Crystals {
public:
    explicit Crystals(std::uint32_t seed) : mState(seed) {}
    double Next()
    {
        mState = mState * 1664525u + 1013904223u;
        return static_cast<double>(mState >> 8) / static_cast<double>(1u << 24);
    }
    double Range(double low, double high) { return low + (high - low) * Next(); }

private:
    std::uint32_t mState;
};

// A six-armed frost star with side twigs, stroked at its centre.
void FrostStar(cairo_t* cr, double x, double y, double radius, double turn)
{
    for (int arm = 0; arm < 6; ++arm) {
        const double a = turn + arm * kPi / 3;
        const double dx = std::cos(a);
        const double dy = std::sin(a);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + dx * radius, y + dy * radius);
        for (double along : {0.45, 0.7}) {
            const double bx = x + dx * radius * along;
            const double by = y + dy * radius * along;
            const double twig = radius * 0.28 * (1.1 - along);
            for (double side : {-1.0, 1.0}) {
                const double b = a + side * kPi / 4;
                cairo_move_to(cr, bx, by);
                cairo_line_to(cr, bx + std::cos(b) * twig, by + std::sin(b) * twig);
            }
        }
    }
    cairo_stroke(cr);
}

// Ice: pale at the top, deep blue below, with a white rim.
cairo_pattern_t* IceGradient(double top, double bottom, double opacity)
{
    cairo_pattern_t* ice = cairo_pattern_create_linear(0, top, 0, bottom);
    cairo_pattern_add_color_stop_rgba(ice, 0, 0.92, 0.98, 1.0, opacity);
    cairo_pattern_add_color_stop_rgba(ice, 0.45, 0.55, 0.8, 0.95, opacity);
    cairo_pattern_add_color_stop_rgba(ice, 1, 0.16, 0.36, 0.68, opacity);
    return ice;
}

void FillWith(cairo_t* cr, cairo_pattern_t* pattern)
{
    cairo_set_source(cr, pattern);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(pattern);
}

// A jagged ridge of peaks between x0 and x1, standing on the base line.
void PeaksPath(cairo_t* cr, const double* peaks, int count, double x0, double x1, double base, double top,
               Crystals& random)
{
    cairo_new_path(cr);
    cairo_move_to(cr, x0, base);
    const double step = (x1 - x0) / count;
    for (int i = 0; i < count; ++i) {
        const double left = x0 + i * step;
        const double peakY = top + (base - top) * (1 - peaks[i]);
        cairo_line_to(cr, left + step * random.Range(0.2, 0.35), base - (base - peakY) * random.Range(0.45, 0.6));
        cairo_line_to(cr, left + step * 0.5, peakY);
        cairo_line_to(cr, left + step * random.Range(0.62, 0.8), base - (base - peakY) * random.Range(0.5, 0.7));
    }
    cairo_line_to(cr, x1, base);
    cairo_close_path(cr);
}

ArtCanvas Mountain(int height, double width, double tall, const double* peaks, int count, std::uint32_t seed)
{
    ArtCanvas canvas = DesignCanvas(width, tall, height);
    cairo_t* cr = canvas.Cr();
    Crystals random(seed);
    PeaksPath(cr, peaks, count, 4, width - 4, tall - 2, 4, random);
    FillWith(cr, IceGradient(4, tall, 1.0));
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // Facets: the lit left face of each peak.
    const double step = (width - 8) / count;
    for (int i = 0; i < count; ++i) {
        const double cx = 4 + step * (i + 0.5);
        const double peakY = 4 + (tall - 6) * (1 - peaks[i]);
        cairo_move_to(cr, cx, peakY + 2);
        cairo_line_to(cr, cx - step * 0.22, tall - 2);
        cairo_line_to(cr, cx + step * 0.05, tall - 2);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.28);
        cairo_fill(cr);
    }
    return canvas;
}

// A rounded mound of snow over the top of a column.
void CapPath(cairo_t* cr, double width, double tall, double bulge)
{
    cairo_new_path(cr);
    cairo_move_to(cr, 6, tall * 0.62);
    cairo_curve_to(cr, 10, tall * bulge, width * 0.3, 4, width * 0.5, 6);
    cairo_curve_to(cr, width * 0.7, 4, width - 10, tall * bulge, width - 6, tall * 0.62);
    // Icicles along the lower edge.
    const int icicles = 7;
    for (int i = icicles; i >= 0; --i) {
        const double x = 6 + (width - 12) * i / icicles;
        const double drop = (i % 2 == 0) ? tall * 0.95 : tall * 0.78;
        cairo_line_to(cr, x + (width - 12) / icicles * 0.5, tall * 0.66);
        cairo_line_to(cr, x, i == 0 || i == icicles ? tall * 0.62 : drop);
    }
    cairo_close_path(cr);
}

} // namespace

ArtCanvas RenderIceStormTopFrame(int height)
{
    constexpr double kWidth = 1084;
    constexpr double kHeight = 44;
    ArtCanvas canvas = DesignCanvas(kWidth, kHeight, height);
    cairo_t* cr = canvas.Cr();
    {
        ArtCanvas shadow = DesignCanvas(kWidth, kHeight, height);
        cairo_t* s = shadow.Cr();
        RoundedRectPath(s, 4, 6, kWidth - 8, 24, 12);
        cairo_set_source_rgba(s, 0.0, 0.05, 0.15, 0.7);
        cairo_fill(s);
        shadow.Blur(ArtPixels(5, height));
        canvas.Paint(shadow, 0, ArtPixels(3, height));
    }
    // The bar, then icicles hanging from it.
    RoundedRectPath(cr, 4, 4, kWidth - 8, 24, 12);
    FillWith(cr, IceGradient(4, 28, 1.0));
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    Crystals random(11);
    for (double x = 20; x < kWidth - 20; x += random.Range(18, 42)) {
        const double w = random.Range(5, 10);
        const double drop = random.Range(6, 15);
        cairo_move_to(cr, x - w, 26);
        cairo_line_to(cr, x, 26 + drop);
        cairo_line_to(cr, x + w, 26);
        cairo_close_path(cr);
        FillWith(cr, IceGradient(24, 26 + drop, 0.9));
        cairo_new_path(cr);
    }
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    cairo_set_line_width(cr, 1.2);
    for (double x = 40; x < kWidth - 40; x += 96) {
        FrostStar(cr, x + random.Range(-10, 10), 16, 7, random.Range(0, kPi));
    }
    return canvas;
}

ArtCanvas RenderIceStormMountainSingle(int height)
{
    static const double kPeaks[] = {0.55, 1.0, 0.7};
    return Mountain(height, 130, 84, kPeaks, 3, 21);
}

ArtCanvas RenderIceStormMountainDouble(int height)
{
    static const double kPeaks[] = {0.5, 0.9, 0.65, 1.0, 0.75, 0.45};
    return Mountain(height, 250, 86, kPeaks, 6, 22);
}

ArtCanvas RenderIceStormFrostTop(int height)
{
    constexpr double kWidth = 170;
    constexpr double kHeight = 64;
    ArtCanvas canvas = DesignCanvas(kWidth, kHeight, height);
    cairo_t* cr = canvas.Cr();
    CapPath(cr, kWidth, kHeight, 0.12);
    cairo_pattern_t* snow = cairo_pattern_create_radial(kWidth * 0.4, 10, 4, kWidth * 0.5, kHeight * 0.4, kWidth * 0.6);
    cairo_pattern_add_color_stop_rgb(snow, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(snow, 0.6, 0.84, 0.93, 1.0);
    cairo_pattern_add_color_stop_rgb(snow, 1, 0.5, 0.72, 0.92);
    FillWith(cr, snow);
    cairo_set_source_rgba(cr, 0.3, 0.55, 0.85, 0.9);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_set_source_rgba(cr, 0.45, 0.7, 0.95, 0.55);
    cairo_set_line_width(cr, 1.3);
    Crystals random(31);
    for (int i = 0; i < 6; ++i)
        FrostStar(cr, random.Range(30, kWidth - 30), random.Range(14, 32), random.Range(5, 9), random.Range(0, kPi));
    return canvas;
}

ArtCanvas RenderIceStormFrostTopUnder(int height)
{
    constexpr double kWidth = 180;
    constexpr double kHeight = 60;
    ArtCanvas canvas = DesignCanvas(kWidth, kHeight, height);
    cairo_t* cr = canvas.Cr();
    CapPath(cr, kWidth, kHeight, 0.2);
    cairo_set_source_rgba(cr, 0.08, 0.22, 0.5, 0.8);
    cairo_fill(cr);
    canvas.Blur(ArtPixels(3, height));
    return canvas;
}

ArtCanvas RenderIceStormFrostBottom(int height)
{
    constexpr double kWidth = 190;
    constexpr double kHeight = 70;
    ArtCanvas canvas = DesignCanvas(kWidth, kHeight, height);
    cairo_t* cr = canvas.Cr();
    // A drift: thin where it meets the column, heaped at the foot.
    cairo_new_path(cr);
    cairo_move_to(cr, 4, kHeight - 6);
    cairo_curve_to(cr, 20, kHeight * 0.45, 60, 16, kWidth * 0.5, 14);
    cairo_curve_to(cr, kWidth - 60, 16, kWidth - 20, kHeight * 0.45, kWidth - 4, kHeight - 6);
    cairo_close_path(cr);
    cairo_pattern_t* drift = cairo_pattern_create_linear(0, 10, 0, kHeight);
    cairo_pattern_add_color_stop_rgba(drift, 0, 1, 1, 1, 0.35);
    cairo_pattern_add_color_stop_rgba(drift, 0.5, 0.92, 0.97, 1, 0.95);
    cairo_pattern_add_color_stop_rgba(drift, 1, 0.66, 0.82, 0.98, 1);
    FillWith(cr, drift);
    cairo_new_path(cr);
    canvas.Blur(ArtPixels(1.5, height));
    cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
    Crystals random(41);
    for (int i = 0; i < 18; ++i) {
        cairo_arc(cr, random.Range(30, kWidth - 30), random.Range(34, kHeight - 10), random.Range(1, 2.2), 0, 2 * kPi);
        cairo_fill(cr);
    }
    return canvas;
}

ArtCanvas RenderIceStormIceberg(int height)
{
    constexpr double kWidth = 1104;
    constexpr double kHeight = 72;
    ArtCanvas canvas = DesignCanvas(kWidth, kHeight, height);
    cairo_t* cr = canvas.Cr();
    // The shelf's top edge rises and falls in slabs of ice.
    Crystals random(51);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, kHeight);
    cairo_line_to(cr, 0, 22);
    for (double x = 0; x < kWidth;) {
        const double w = random.Range(40, 90);
        cairo_line_to(cr, std::min(kWidth, x + w * 0.5), random.Range(6, 16));
        x += w;
        cairo_line_to(cr, std::min(kWidth, x), random.Range(14, 24));
    }
    cairo_line_to(cr, kWidth, kHeight);
    cairo_close_path(cr);
    FillWith(cr, IceGradient(6, kHeight, 1.0));
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Cracks through the slabs.
    cairo_set_source_rgba(cr, 0.1, 0.3, 0.6, 0.45);
    cairo_set_line_width(cr, 1.5);
    for (double x = 30; x < kWidth - 30; x += random.Range(50, 110)) {
        cairo_move_to(cr, x, random.Range(18, 26));
        cairo_line_to(cr, x + random.Range(-12, 12), random.Range(36, 50));
        cairo_line_to(cr, x + random.Range(-20, 20), kHeight);
    }
    cairo_stroke(cr);
    return canvas;
}

ArtCanvas RenderIceStormFrostLose(int height)
{
    constexpr double kWidth = 1084;
    constexpr double kHeight = 1104;
    ArtCanvas canvas = DesignCanvas(kWidth, kHeight, height);
    cairo_t* cr = canvas.Cr();
    // A sheet of ice over the board, thicker towards its edges.
    RoundedRectPath(cr, 10, 10, kWidth - 20, kHeight - 20, 40);
    cairo_pattern_t* sheet =
        cairo_pattern_create_radial(kWidth / 2, kHeight / 2, 200, kWidth / 2, kHeight / 2, kWidth * 0.75);
    cairo_pattern_add_color_stop_rgba(sheet, 0, 0.75, 0.88, 1.0, 0.35);
    cairo_pattern_add_color_stop_rgba(sheet, 0.7, 0.85, 0.94, 1.0, 0.6);
    cairo_pattern_add_color_stop_rgba(sheet, 1, 0.95, 0.98, 1.0, 0.92);
    FillWith(cr, sheet);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    // Frost stars, crowded near the edges and sparse in the middle.
    Crystals random(61);
    cairo_set_line_width(cr, 2.2);
    for (int i = 0; i < 160; ++i) {
        double x = random.Range(30, kWidth - 30);
        double y = random.Range(30, kHeight - 30);
        const double edge = std::min(std::min(x, kWidth - x), std::min(y, kHeight - y));
        if (edge > 160 && random.Next() < 0.75)
            continue;
        cairo_set_source_rgba(cr, 1, 1, 1, random.Range(0.35, 0.8));
        FrostStar(cr, x, y, random.Range(12, 34), random.Range(0, kPi));
    }
    return canvas;
}

namespace {

ArtCanvas ColumnGlow(int height, double width)
{
    constexpr double kHeight = 1104;
    ArtCanvas canvas = DesignCanvas(width, kHeight, height);
    cairo_t* cr = canvas.Cr();
    RoundedRectPath(cr, 24, 24, width - 48, kHeight - 48, 40);
    cairo_pattern_t* glow = cairo_pattern_create_linear(0, 0, 0, kHeight);
    cairo_pattern_add_color_stop_rgba(glow, 0, 0.8, 0.95, 1.0, 0.9);
    cairo_pattern_add_color_stop_rgba(glow, 1, 0.4, 0.75, 1.0, 0.3);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    canvas.Blur(ArtPixels(14, height));
    return canvas;
}

} // namespace

ArtCanvas RenderIceStormColumn1Glow(int height) { return ColumnGlow(height, 172); }

ArtCanvas RenderIceStormColumn2Glow(int height) { return ColumnGlow(height, 304); }

// One pixel wide at every art height: the banner picks its colours by pixel
// row, two rows per update, so 200 rows run round in two seconds.
ArtCanvas RenderIceStormTextCycle(int)
{
    constexpr int kRows = 200;
    ArtCanvas canvas(1, kRows);
    cairo_t* cr = canvas.Cr();
    // White, pale cyan, sky blue and violet blue, round and back to white.
    static const double kStops[][3] = {
        {1.0, 1.0, 1.0}, {0.7, 0.95, 1.0}, {0.35, 0.75, 1.0}, {0.55, 0.55, 1.0}, {0.85, 0.9, 1.0}, {1.0, 1.0, 1.0}};
    cairo_pattern_t* strip = cairo_pattern_create_linear(0, 0, 0, kRows);
    const int count = static_cast<int>(std::size(kStops));
    for (int i = 0; i < count; ++i)
        cairo_pattern_add_color_stop_rgb(strip, static_cast<double>(i) / (count - 1), kStops[i][0], kStops[i][1],
                                         kStops[i][2]);
    cairo_set_source(cr, strip);
    cairo_paint(cr);
    cairo_pattern_destroy(strip);
    return canvas;
}

} // namespace Gliv::Tools
