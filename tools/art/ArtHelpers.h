#pragma once

// Shared drawing steps of the art generators.

#include "tools/art/ArtCanvas.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Gliv::Tools {

struct Rgb {
    double r, g, b;
};

struct Point2 {
    double x, y;
};

// The colour t of the way from a to b.
inline Rgb Mix(Rgb a, Rgb b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The next number of a repeatable grain in [0, 1), so that every build draws
// the same pixels; state is the generator's, seeded by the caller.
inline double NextGrain(std::uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / 16777216.0;
}

// A grain generator of its own seed.
class ArtGrain {
public:
    explicit ArtGrain(std::uint32_t seed) : mState(seed) {}
    double Next() { return NextGrain(mState); }

private:
    std::uint32_t mState;
};

// A canvas of a design size at an art height, its user space in design units.
ArtCanvas DesignCanvas(double width, double height, int artHeight);

// cols x rows cels of a design size; each cel is drawn on its own canvas in
// design units by draw(cr, index) and placed on whole-pixel cel boundaries.
ArtCanvas CelGrid(int cols, int rows, double celWidth, double celHeight, int artHeight,
                  const std::function<void(cairo_t*, int)>& draw);

// A new closed path through the points in order.
void PolygonPath(cairo_t* cr, const std::vector<Point2>& points);

void RoundedRectPath(cairo_t* cr, double x, double y, double width, double height, double radius);

// A closed star of points tips about (cx, cy), added to the current path:
// tips at radius outer, notches at inner, the first tip at angle start
// (radians from +x, turning clockwise on the screen).
void StarPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double start);

struct EmbossStyle {
    double top[3];      // fill colour at the top of the shape
    double bottom[3];   // fill colour at the bottom
    double outline[3];  // colour of the rim around the shape
    double outlineWidth;
    double glow[3];     // colour of the soft light behind it
    double glowRadius;  // 0 for none
    double glowOpacity;
    double fillTop, fillBottom; // design-unit span of the fill gradient
};

// Fills the path built by makePath (in design units) in the style: glow
// behind, a rim, a vertical gradient fill and a thin light edge at the top.
void DrawEmbossed(ArtCanvas& canvas, int artHeight, const std::function<void(cairo_t*)>& makePath,
                  const EmbossStyle& style);

// The colours of a round glass button: its body lit from the top left, from
// the centre (brighter on the lit cel) through the middle to the edge, and
// its rim.
struct GlassTint {
    Rgb centre, middle, edge, rim;
};

// A round glass button of 100 design units, cel 0 lit (under the mouse) and
// cel 1 at rest; symbol draws on the body, under the gloss.
ArtCanvas RoundGlassButton(int height, const GlassTint& tint, const std::function<void(cairo_t*)>& symbol);

} // namespace Gliv::Tools
