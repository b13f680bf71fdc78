#pragma once

// The seven gems: each colour has its own silhouette as well as its own hue,
// so that players who cannot tell the colours apart can still tell the gems.

#include "tools/art/ArtCanvas.h"
#include "tools/art/ArtHelpers.h"

#include <vector>

namespace Gliv::Tools {

// Gem colours in the game's order.
enum GemColor { GemRed, GemWhite, GemGreen, GemYellow, GemPurple, GemOrange, GemBlue, kGemColorCount };

// The body colour of a gem.
Rgb GemBaseColor(int color);

// The gem's outline in unit space: the cell spans -1..1 on both axes, y down.
// The pearl's outline is a circle given as many points.
std::vector<Point2> GemOutline(int color);

// Draws a faceted stone: bands between the outline and smaller copies of it
// (scales, from the outside in), shaded as if lit from the upper left, and a
// table in the middle. In the current user space of cr.
void DrawFacetedStone(cairo_t* cr, const std::vector<Point2>& outline, const std::vector<double>& scales, Rgb base);

// Draws gem color filling a square cell of side cell pixels at (x, y),
// without shadow.
void DrawGem(cairo_t* cr, int color, double x, double y, double cell);

// One cel per colour, side by side, each with a soft shadow below and right
// of the gem.
ArtCanvas RenderGemsShadowed(int cell);

} // namespace Gliv::Tools
