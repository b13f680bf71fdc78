#pragma once

// The mode picker's media: the golden wreath that crowns the QUEST orb once
// every quest is done (an "idle" segment that glows and stops, for the
// picker to start again), and the overworld scene behind the orbs, a still
// ("flattenedqam") under a slowly drifting light like the level
// backgrounds.

#include "tools/media/MediaAnims.h"

#include <string>
#include <vector>

namespace Gliv::Media {

NamedAnim CrestAnim();

// "images/1200/backgrounds/overworld/overworld.qam" under the data folder.
std::string OverworldAnimFileName();
QamFile OverworldAnim();
// The still (1920 x 1200 design units) and the light, for
// images/<height>/backgrounds/overworld/.
std::vector<Texture> OverworldImages(int artHeight);

} // namespace Gliv::Media
