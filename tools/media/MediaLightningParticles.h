#pragma once

// The Lightning panel's particle effects: the crackle at the top of the
// energy tube, the arcs either side of the score, the current running along
// the bar over the board, and the puff of steam when the empty tube takes
// its first seconds.

#include <string>

namespace Gliv {
class PIEffect;
}

namespace Gliv::Media {

// Builds the effect of that id into an empty effect; false for an id that
// is not one of the panel's.
bool BuildLightningPanelEffect(const std::string& id, PIEffect& effect);

// The value tracks the board drives from the stored energy: the first two
// emitter instances of layer 0 carry them, and an instance's Number track
// at 0 stops it emitting.
constexpr int kLightningPoweredInstances = 2;

} // namespace Gliv::Media
