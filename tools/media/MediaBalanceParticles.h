#pragma once

// The balance quest's effects: the fire and the frost of a loaded pan (layer
// 0 behind the pan, layer 1 over it), the trails of gems flying into a pan,
// the snow blowing over a frozen board and the embers rising from a burning
// one. The game scales emitter 0 of layer 0 (and of layer 1 on the pans) by
// how far the beam tilts.

#include <string>

namespace Gliv {
class PIEffect;
}

namespace Gliv::Media {

// False for an id that is not one of them.
bool BuildBalanceEffect(const std::string& id, PIEffect& effect);

} // namespace Gliv::Media
