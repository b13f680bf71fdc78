#pragma once

// Lengths designed for a 1200-line screen, at the application's art height.

namespace Gliv {

int ArtHeight();
// n units as pixels, truncated toward zero.
int Units(int length);
// n units as pixels, fraction kept.
double UnitsF(double length);

} // namespace Gliv
