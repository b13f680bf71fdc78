// The Zen necklace: a dark plate behind the score and the level, four golden
// strings that hang in widening loops, round faceted jewels in eight kinds
// (the first kind a pearl, the last a diamond), and the breathe words.
// The geometry here and the placements in data/properties/resources.xml
// change together: strings and big jewels are placed from the necklace
// origin, whose middle line is 252 design units to its right.

#include "tools/art/ZenArt.h"

#include "foundation/MathConstants.h"
#include "tools/art/ArtHelpers.h"
#include "tools/art/ArtText.h"
#include "tools/art/GameArt.h"

#include <cmath>
#include <vector>

namespace Gliv::Tools {

namespace {

constexpr double kMiddle = 252;
// A small jewel's centre lies this far below the necklace's top plus its
// slot's offset.
constexpr double kSlotTop = 163;

struct StringShape {
    double mHalfWidth;
    double mTop;
    double mJewelCentre;
    double mJewelSize;
    std::vector<std::pair<double, double>> mSlots;
};

const StringShape kStrings[4] = {
    {135, 160, 248, 60, {{87, 63}, {102, 25}}},
    {159, 197, 353, 66, {{90, 165}, {112, 117}, {126, 62}}},
    {184, 225, 425, 74, {{92, 235}, {118, 196}, {138, 145}, {151, 90}}},
    {205, 263, 548, 82, {{55, 360}, {100, 320}, {134, 264}, {157, 195}, {172, 128}}},
};

constexpr double kScoreJewelSize = 36;

// Jewel kinds by cel: 7 is the first a slot shows, 0 the last.
const double kJewelColors[8][3] = {
    {0.85, 0.97, 1.00}, {1.00, 0.80, 0.25}, {1.00, 0.55, 0.15}, {0.95, 0.20, 0.25},
    {0.70, 0.30, 0.95}, {0.25, 0.55, 1.00}, {0.25, 0.85, 0.45}, {0.96, 0.94, 0.90},
};

// A round jewel filling a cel of the given size: a glow, a rim, eight
// facets around a table, and a highlight.
void DrawJewel(cairo_t* cr, double size, int kind)
{
    const double* c = kJewelColors[kind];
    const double mid = size / 2;
    const double r = size * 0.42;
    cairo_pattern_t* glow = cairo_pattern_create_radial(mid, mid, r * 0.6, mid, mid, mid);
    cairo_pattern_add_color_stop_rgba(glow, 0, c[0], c[1], c[2], 0.45);
    cairo_pattern_add_color_stop_rgba(glow, 1, c[0], c[1], c[2], 0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);

    cairo_arc(cr, mid, mid, r, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 0.95, 0.78, 0.38);
    cairo_fill(cr);
    const double inner = r * 0.86;
    for (int facet = 0; facet < 8; ++facet) {
        const double a0 = facet * kPi / 4;
        const double a1 = a0 + kPi / 4;
        cairo_move_to(cr, mid, mid);
        cairo_line_to(cr, mid + inner * std::cos(a0), mid + inner * std::sin(a0));
        cairo_line_to(cr, mid + inner * std::cos(a1), mid + inner * std::sin(a1));
        cairo_close_path(cr);
        // Light from the upper left.
        const double light = 0.55 + 0.45 * std::cos((a0 + kPi / 8) - 5 * kPi / 4);
        cairo_set_source_rgb(cr, c[0] * light, c[1] * light, c[2] * light);
        cairo_fill(cr);
    }
    cairo_arc(cr, mid, mid, inner * 0.45, 0, 2 * kPi);
    cairo_set_source_rgba(cr, std::fmin(1, c[0] + 0.25), std::fmin(1, c[1] + 0.25), std::fmin(1, c[2] + 0.25), 0.9);
    cairo_fill(cr);
    cairo_arc(cr, mid - r * 0.35, mid - r * 0.35, r * 0.16, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
    cairo_fill(cr);
}

// A smooth curve through the points (Catmull-Rom turned into cubic pieces).
void SmoothPath(cairo_t* cr, const std::vector<std::pair<double, double>>& points)
{
    cairo_move_to(cr, points[0].first, points[0].second);
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const auto& p0 = points[i == 0 ? 0 : i - 1];
        const auto& p1 = points[i];
        const auto& p2 = points[i + 1];
        const auto& p3 = points[i + 2 < points.size() ? i + 2 : i + 1];
        cairo_curve_to(cr, p1.first + (p2.first - p0.first) / 6, p1.second + (p2.second - p0.second) / 6,
                       p2.first - (p3.first - p1.first) / 6, p2.second - (p3.second - p1.second) / 6, p2.first,
                       p2.second);
    }
}

ArtCanvas RenderWords(int height, const char* words)
{
    constexpr double kWidth = 600;
    constexpr double kHeight = 100;
    ArtCanvas glow = DesignCanvas(kWidth, kHeight, height);
    CenteredTextPath(glow.Cr(), "DejaVuSerif.ttf", words, 64, kWidth / 2, kHeight / 2);
    cairo_set_source_rgba(glow.Cr(), 0.75, 0.85, 1.0, 1);
    cairo_fill(glow.Cr());
    glow.Blur(std::fmax(1.0, 8.0 * height / 1200.0));
    ArtCanvas canvas = DesignCanvas(kWidth, kHeight, height);
    canvas.Paint(glow, 0, 0, 0.8);
    CenteredTextPath(canvas.Cr(), "DejaVuSerif.ttf", words, 64, kWidth / 2, kHeight / 2);
    cairo_set_source_rgb(canvas.Cr(), 1, 1, 1);
    cairo_fill(canvas.Cr());
    return canvas;
}

} // namespace

ArtCanvas RenderZenNecklaceScore(int height)
{
    constexpr double kWidth = 440;
    constexpr double kHeight = 560;
    ArtCanvas canvas = DesignCanvas(kWidth, kHeight, height);
    cairo_t* cr = canvas.Cr();
    RoundedRectPath(cr, 6, 6, kWidth - 12, kHeight - 12, 48);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, kHeight);
    cairo_pattern_add_color_stop_rgba(fill, 0, 0.10, 0.06, 0.16, 0.78);
    cairo_pattern_add_color_stop_rgba(fill, 1, 0.03, 0.05, 0.10, 0.62);
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    cairo_set_line_width(cr, 4);
    cairo_set_source_rgba(cr, 0.95, 0.78, 0.38, 0.9);
    cairo_stroke(cr);
    // The clasp the strings hang from, under the score.
    cairo_arc(cr, kWidth / 2, 100, 14, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 0.95, 0.78, 0.38, 0.9);
    cairo_fill(cr);
    return canvas;
}

ArtCanvas RenderZenNecklaceString(int height, int string)
{
    const StringShape& shape = kStrings[string - 1];
    const double width = 2 * shape.mHalfWidth;
    const double canvasHeight = shape.mJewelCentre + 10 - shape.mTop;
    ArtCanvas canvas = DesignCanvas(width, canvasHeight, height);
    cairo_t* cr = canvas.Cr();
    // From the outermost slot on the left down through the slots to the big
    // jewel at the bottom and up again on the right.
    std::vector<std::pair<double, double>> points;
    for (auto it = shape.mSlots.rbegin(); it != shape.mSlots.rend(); ++it)
        points.emplace_back(shape.mHalfWidth - it->first, kSlotTop + it->second - shape.mTop);
    points.emplace_back(shape.mHalfWidth, shape.mJewelCentre - shape.mTop);
    for (const auto& slot : shape.mSlots)
        points.emplace_back(shape.mHalfWidth + slot.first, kSlotTop + slot.second - shape.mTop);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    SmoothPath(cr, points);
    cairo_set_line_width(cr, 7);
    cairo_set_source_rgba(cr, 0.45, 0.30, 0.10, 0.8);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 3.5);
    cairo_set_source_rgba(cr, 1.0, 0.85, 0.45, 1);
    cairo_stroke(cr);
    return canvas;
}

ArtCanvas RenderZenNecklaceJewel(int height, int string)
{
    const double size = kStrings[string - 1].mJewelSize;
    return CelGrid(8, 1, size, size, height, [size](cairo_t* cr, int cel) { DrawJewel(cr, size, cel); });
}

ArtCanvas RenderZenNecklaceScoreJewel(int height)
{
    return CelGrid(8, 1, kScoreJewelSize, kScoreJewelSize, height,
                   [](cairo_t* cr, int cel) { DrawJewel(cr, kScoreJewelSize, cel); });
}

ArtCanvas RenderZenBreatheInText(int height) { return RenderWords(height, "BREATHE IN"); }

ArtCanvas RenderZenBreatheOutText(int height) { return RenderWords(height, "BREATHE OUT"); }

} // namespace Gliv::Tools
