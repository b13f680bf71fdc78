#pragma once

// The Ice Storm board's generated media: the snow blowing off a column's
// frost top and at its foot, the storm behind the board, and the
// animations of the ice columns (single and double), the panic overlay of a
// full column, the storm frame and the ice-fill meter.

#include "tools/media/MediaAnims.h"

#include <string>
#include <vector>

namespace Gliv {
class PIEffect;
}

namespace Gliv::Media {

// Builds the effect of that id into an empty effect; false for an id that
// is not one of the Ice Storm board's.
bool BuildIceStormEffect(const std::string& id, PIEffect& effect);

// The column snow emits along a line whose ends are its first and 21st
// shape points, which the board moves to fit the column's width.
constexpr int kIceSnowShapePoints = 21;

std::vector<NamedAnim> IceStormAnims();

} // namespace Gliv::Media
