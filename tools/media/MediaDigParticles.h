#pragma once

// The digging goal's particle effects: the glitter on buried gold and on
// buried diamonds, the gold trail of a flying nugget (the collect-gold
// sparkle), and the bursts of light along a cleared line and over a cleared
// board.

#include <string>

namespace Gliv {
class PIEffect;
}

namespace Gliv::Media {

// True for the ids built here.
bool IsDigEffect(const std::string& id);
void BuildDigEffect(const std::string& id, PIEffect& effect);

} // namespace Gliv::Media
