#pragma once

// The game's particle effects, built in code with their own painted cels and
// written in the tagged form the effect loader reads.

#include <string>
#include <vector>

namespace Gliv {
class PIEffect;
}

namespace Gliv::Media {

struct NamedEffect {
    // Resource id, e.g. "PIEFFECT_CRYSTALBALL".
    std::string mId;
    // Under the data folder, e.g. "particles/crystalball.pie".
    std::string mFileName;
};

// Every effect the manifest declares, in manifest order.
std::vector<NamedEffect> AllEffects();

// Fills an empty effect with the one of that id; false for an unknown id.
bool BuildEffect(const std::string& id, PIEffect& effect);

} // namespace Gliv::Media
