#include "tools/art/GemArt.h"

#include "foundation/MathConstants.h"

#include <algorithm>
#include <cmath>

namespace Gliv::Tools {

namespace {

Rgb Scale(Rgb a, double k)
{
    return {a.r * k, a.g * k, a.b * k};
}

constexpr Rgb kWhite{1, 1, 1};

// Light comes from the upper left, a little in front.
constexpr Point2 kLight{-0.6, -0.8};

// The colour of a face whose outward direction is (nx, ny), flat-on faces
// at depth 0.
Rgb Shade(Rgb base, double nx, double ny)
{
    const double length = std::hypot(nx, ny);
    const double lit = length > 0 ? (nx * kLight.x + ny * kLight.y) / length : 0.0;
    if (lit >= 0)
        return Mix(base, kWhite, 0.6 * lit);
    return Mix(base, Scale(base, 0.3), -lit);
}

void SetSource(cairo_t* cr, Rgb c, double alpha = 1.0)
{
    cairo_set_source_rgba(cr, std::clamp(c.r, 0.0, 1.0), std::clamp(c.g, 0.0, 1.0), std::clamp(c.b, 0.0, 1.0),
                          alpha);
}

Point2 Centroid(const std::vector<Point2>& points)
{
    Point2 c{0, 0};
    for (const Point2& p : points) {
        c.x += p.x;
        c.y += p.y;
    }
    c.x /= static_cast<double>(points.size());
    c.y /= static_cast<double>(points.size());
    return c;
}

// The ring at scale k, pulled a little towards the light so that the table
// sits off centre as in a stone seen slightly from above.
std::vector<Point2> Ring(const std::vector<Point2>& outline, Point2 centre, double k)
{
    std::vector<Point2> ring;
    ring.reserve(outline.size());
    const double shift = (1.0 - k) * 0.08;
    for (const Point2& p : outline)
        ring.push_back({centre.x + (p.x - centre.x) * k + kLight.x * shift,
                        centre.y + (p.y - centre.y) * k + kLight.y * shift});
    return ring;
}

// A four-pointed glint.
void Sparkle(cairo_t* cr, double x, double y, double size, double alpha)
{
    cairo_pattern_t* glow = cairo_pattern_create_radial(x, y, 0, x, y, size * 0.6);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 1, alpha * 0.9);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 1, 1, 0);
    cairo_set_source(cr, glow);
    cairo_arc(cr, x, y, size * 0.6, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);

    cairo_new_path(cr);
    const double w = size * 0.12;
    cairo_move_to(cr, x, y - size);
    cairo_curve_to(cr, x + w * 0.3, y - w, x + w, y - w * 0.3, x + size, y);
    cairo_curve_to(cr, x + w, y + w * 0.3, x + w * 0.3, y + w, x, y + size);
    cairo_curve_to(cr, x - w * 0.3, y + w, x - w, y + w * 0.3, x - size, y);
    cairo_curve_to(cr, x - w, y - w * 0.3, x - w * 0.3, y - w, x, y - size);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    cairo_fill(cr);
}

std::vector<Point2> RegularPolygon(int sides, double radiusX, double radiusY, double startDegrees)
{
    std::vector<Point2> points;
    for (int i = 0; i < sides; ++i) {
        const double a = (startDegrees + 360.0 * i / sides) * kPi / 180.0;
        points.push_back({radiusX * std::cos(a), radiusY * std::sin(a)});
    }
    return points;
}

// A square or rectangle with its corners cut off, clockwise from the top.
std::vector<Point2> CutRectangle(double halfWidth, double halfHeight, double cut)
{
    return {{-halfWidth + cut, -halfHeight}, {halfWidth - cut, -halfHeight}, {halfWidth, -halfHeight + cut},
            {halfWidth, halfHeight - cut},   {halfWidth - cut, halfHeight},  {-halfWidth + cut, halfHeight},
            {-halfWidth, halfHeight - cut},  {-halfWidth, -halfHeight + cut}};
}

// A drop hanging from its point: the point at the top, a round bottom, and
// straight sides that meet the round part where they touch it.
std::vector<Point2> Teardrop()
{
    const Point2 tip{0, -0.9};
    const Point2 centre{0, 0.3};
    const double radius = 0.56;
    const double distance = centre.y - tip.y;
    const double half = std::asin(radius / distance);
    // Angles on screen (y down) of the two touching points.
    const double start = -kPi / 2 + (kPi / 2 - half);
    const double end = -kPi / 2 - (kPi / 2 - half) + 2 * kPi;
    std::vector<Point2> points{tip};
    const int steps = 10;
    for (int i = 0; i <= steps; ++i) {
        const double a = start + (end - start) * i / steps;
        points.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
    }
    return points;
}

void DrawPearl(cairo_t* cr, Rgb base)
{
    const double r = 0.7;
    // Body: bright where the light falls, cooler towards the rim.
    cairo_pattern_t* body = cairo_pattern_create_radial(-0.28, -0.32, 0.05, 0, 0, r);
    cairo_pattern_add_color_stop_rgb(body, 0.0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(body, 0.35, base.r, base.g, base.b);
    cairo_pattern_add_color_stop_rgb(body, 0.8, base.r * 0.78, base.g * 0.76, base.b * 0.86);
    cairo_pattern_add_color_stop_rgb(body, 1.0, base.r * 0.55, base.g * 0.52, base.b * 0.66);
    cairo_set_source(cr, body);
    cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(body);

    // A faint rose and blue lustre across the lower half.
    cairo_pattern_t* lustre = cairo_pattern_create_linear(-r, r, r, -r * 0.2);
    cairo_pattern_add_color_stop_rgba(lustre, 0.0, 1.0, 0.7, 0.85, 0.35);
    cairo_pattern_add_color_stop_rgba(lustre, 0.5, 0.75, 0.85, 1.0, 0.25);
    cairo_pattern_add_color_stop_rgba(lustre, 1.0, 1.0, 1.0, 1.0, 0.0);
    cairo_set_source(cr, lustre);
    cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(lustre);

    // Light thrown back from below.
    cairo_pattern_t* rim = cairo_pattern_create_radial(0.18, 0.5, 0.0, 0.18, 0.5, 0.4);
    cairo_pattern_add_color_stop_rgba(rim, 0, 1, 1, 1, 0.35);
    cairo_pattern_add_color_stop_rgba(rim, 1, 1, 1, 1, 0);
    cairo_set_source(cr, rim);
    cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(rim);

    cairo_set_line_width(cr, 0.035);
    SetSource(cr, Scale(base, 0.45), 0.9);
    cairo_arc(cr, 0, 0, r - 0.0175, 0, 2 * kPi);
    cairo_stroke(cr);

    // The window of the light source.
    cairo_save(cr);
    cairo_translate(cr, -0.27, -0.33);
    cairo_rotate(cr, -0.6);
    cairo_scale(cr, 0.24, 0.14);
    cairo_pattern_t* spot = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(spot, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(spot, 0.6, 1, 1, 1, 0.7);
    cairo_pattern_add_color_stop_rgba(spot, 1, 1, 1, 1, 0);
    cairo_set_source(cr, spot);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(spot);
    cairo_restore(cr);
}

} // namespace

Rgb GemBaseColor(int color)
{
    static const Rgb kColors[kGemColorCount] = {
        {0.86, 0.09, 0.13}, // red
        {0.93, 0.92, 0.96}, // white
        {0.10, 0.74, 0.28}, // green
        {0.99, 0.80, 0.10}, // yellow
        {0.66, 0.22, 0.84}, // purple
        {0.99, 0.50, 0.06}, // orange
        {0.13, 0.42, 0.96}, // blue
    };
    return kColors[std::clamp(color, 0, kGemColorCount - 1)];
}

std::vector<Point2> GemOutline(int color)
{
    switch (color) {
    case GemRed:
        return CutRectangle(0.76, 0.76, 0.1);
    case GemWhite:
        return RegularPolygon(48, 0.7, 0.7, 0);
    case GemGreen:
        return CutRectangle(0.6, 0.88, 0.24);
    case GemYellow:
        return {{0, -0.86}, {0.9, 0.7}, {-0.9, 0.7}};
    case GemPurple:
        return {{0, -0.92}, {0.7, 0}, {0, 0.92}, {-0.7, 0}};
    case GemOrange:
        // Flat at top and bottom, so that it stands apart from the pearl.
        return RegularPolygon(6, 0.92, 0.92, 0);
    default:
        return Teardrop();
    }
}

void DrawFacetedStone(cairo_t* cr, const std::vector<Point2>& outline, const std::vector<double>& scales, Rgb base)
{
    const Point2 centre = Centroid(outline);
    const size_t n = outline.size();
    std::vector<Point2> outer = outline;
    for (size_t ring = 0; ring < scales.size(); ++ring) {
        const std::vector<Point2> inner = Ring(outline, centre, scales[ring]);
        // Outer bands slope more steeply than inner ones.
        const double steep = 1.0 - 0.35 * static_cast<double>(ring);
        for (size_t i = 0; i < n; ++i) {
            const size_t j = (i + 1) % n;
            const Point2 mid{(outer[i].x + outer[j].x) / 2 - centre.x, (outer[i].y + outer[j].y) / 2 - centre.y};
            const Rgb face = Shade(base, mid.x * steep, mid.y * steep);
            cairo_pattern_t* ramp =
                cairo_pattern_create_linear(centre.x + mid.x, centre.y + mid.y, centre.x + mid.x * scales[ring],
                                            centre.y + mid.y * scales[ring]);
            const Rgb edge = Mix(face, Scale(base, 0.5), 0.25);
            const Rgb inside = Mix(face, kWhite, 0.12);
            cairo_pattern_add_color_stop_rgb(ramp, 0, edge.r, edge.g, edge.b);
            cairo_pattern_add_color_stop_rgb(ramp, 1, inside.r, inside.g, inside.b);
            cairo_new_path(cr);
            cairo_move_to(cr, outer[i].x, outer[i].y);
            cairo_line_to(cr, outer[j].x, outer[j].y);
            cairo_line_to(cr, inner[j].x, inner[j].y);
            cairo_line_to(cr, inner[i].x, inner[i].y);
            cairo_close_path(cr);
            cairo_set_source(cr, ramp);
            cairo_fill_preserve(cr);
            cairo_pattern_destroy(ramp);
            // Thin lines between facets catch the light.
            cairo_set_line_width(cr, 0.012);
            SetSource(cr, Mix(face, kWhite, 0.35), 0.55);
            cairo_stroke(cr);
        }
        outer = inner;
    }

    // The table: facets meeting in a point, alternately lighter and darker,
    // under a sheen from the upper left.
    const Point2 middle = Centroid(outer);
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        const double mx = (outer[i].x + outer[j].x) / 2 - middle.x;
        const double my = (outer[i].y + outer[j].y) / 2 - middle.y;
        Rgb face = Mix(base, Shade(base, mx, my), 0.35);
        face = Mix(face, kWhite, (i % 2) ? 0.18 : 0.05);
        cairo_new_path(cr);
        cairo_move_to(cr, middle.x, middle.y);
        cairo_line_to(cr, outer[i].x, outer[i].y);
        cairo_line_to(cr, outer[j].x, outer[j].y);
        cairo_close_path(cr);
        SetSource(cr, face);
        cairo_fill(cr);
    }
    PolygonPath(cr, outer);
    cairo_pattern_t* sheen = cairo_pattern_create_linear(middle.x - 0.5, middle.y - 0.5, middle.x + 0.3, middle.y + 0.3);
    cairo_pattern_add_color_stop_rgba(sheen, 0, 1, 1, 1, 0.55);
    cairo_pattern_add_color_stop_rgba(sheen, 0.55, 1, 1, 1, 0.08);
    cairo_pattern_add_color_stop_rgba(sheen, 1, 1, 1, 1, 0.0);
    cairo_set_source(cr, sheen);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(sheen);
    cairo_set_line_width(cr, 0.014);
    SetSource(cr, Mix(base, kWhite, 0.6), 0.7);
    cairo_stroke(cr);

    // A dark rim gives the silhouette a crisp edge at any size.
    PolygonPath(cr, outline);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 0.035);
    SetSource(cr, Scale(base, 0.32), 0.95);
    cairo_stroke(cr);
}

void DrawGem(cairo_t* cr, int color, double x, double y, double cell)
{
    const Rgb base = GemBaseColor(color);
    const std::vector<Point2> outline = GemOutline(color);
    cairo_save(cr);
    cairo_translate(cr, x + cell / 2, y + cell / 2);
    cairo_scale(cr, cell / 2, cell / 2);
    // The triangle's weight sits low: lift it a little so it looks centred.
    if (color == GemYellow)
        cairo_translate(cr, 0, -0.06);
    if (color == GemWhite) {
        DrawPearl(cr, base);
    } else {
        const std::vector<double> scales =
            color == GemGreen ? std::vector<double>{0.8, 0.6} : std::vector<double>{color == GemYellow ? 0.5 : 0.58};
        DrawFacetedStone(cr, outline, scales, base);
        const Point2 c = Centroid(outline);
        Sparkle(cr, c.x - 0.24, c.y - 0.28, 0.26, 0.95);
        Sparkle(cr, c.x + 0.3, c.y + 0.28, 0.1, 0.6);
    }
    cairo_restore(cr);
}

ArtCanvas RenderGemsShadowed(int cell)
{
    ArtCanvas sheet(cell * kGemColorCount, cell);
    const double size = cell * 0.94;
    const double inset = cell * 0.02;
    for (int c = 0; c < kGemColorCount; ++c) {
        // Each shadow is blurred inside its own cel so none reaches a neighbour.
        ArtCanvas shadow(cell, cell);
        DrawGem(shadow.Cr(), c, inset + cell * 0.04, inset + cell * 0.05, size);
        shadow.Colorize(0.05, 0.0, 0.1, 0.5);
        shadow.Blur(cell * 0.035);
        sheet.Paint(shadow, c * cell, 0);
        DrawGem(sheet.Cr(), c, c * cell + inset, inset, size);
    }
    return sheet;
}

} // namespace Gliv::Tools
