#pragma once

// The quest map's particle effects: the quest orb that flies into a relic
// and the flash where it lands.

#include <string>

namespace Gliv {
class PIEffect;
}

namespace Gliv::Media {

// True for the ids this file builds.
bool IsQuestMapEffect(const std::string& id);
// Fills an empty effect with the one of that id; false for another id.
bool BuildQuestMapEffect(const std::string& id, PIEffect& effect);

} // namespace Gliv::Media
