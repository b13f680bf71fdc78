#pragma once

// The quest map's media: the quest orb that flies into a relic and the
// flash where it lands, the temple's sky behind the map (an animation over a
// panorama as wide as the five relics, and a flat picture for machines
// without 3D), and the two fanfare animations of the final victory.

#include "tools/media/MediaAnims.h"

#include <string>
#include <vector>

namespace Gliv {
class PIEffect;
}

namespace Gliv::Media {

// True for the ids this file builds.
bool IsQuestMapEffect(const std::string& id);
// Fills an empty effect with the one of that id; false for another id.
bool BuildQuestMapEffect(const std::string& id, PIEffect& effect);

// "images/1200/backgrounds/quest/quest.qam" under the data folder.
std::string QuestMapAnimFileName();
QamFile QuestMapAnim();
// The panorama ("flattenedqam.png") and its light ("glow.png") at an art
// height, for images/<height>/backgrounds/quest/.
std::vector<Texture> QuestMapImages(int artHeight);
// The flat sky drawn without 3D, images/NonResize/2donly/questmenu/, in
// pixels whatever the art height.
Texture QuestMapFlatBackground();
std::string QuestMapFlatBackgroundFileName();

// The victory: golden rays and haze that come down behind the scene, and
// the crown of light and twinkles over it; both answer "fanfare".
NamedAnim QuestFanfareBackAnim();
NamedAnim QuestFanfareAnim();

} // namespace Gliv::Media
