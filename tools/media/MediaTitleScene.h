#pragma once

// The title screen's animated scene "main_menu", painted in code like the
// level backgrounds: the night panorama behind the temple. It is painted at
// half size, 1920 x 600 design units, and drawn twice as large, so that the
// turning scene has sky on every side.

#include "tools/animation/QamWriter.h"
#include "tools/media/MediaTextures.h"

#include <string>
#include <vector>

namespace Gliv::Media {

const char* TitleSceneName();
// "images/1200/backgrounds/main_menu/main_menu.qam" under the data folder.
std::string TitleSceneAnimFileName();
QamFile TitleSceneAnim();
// The still ("flattenedqam.png") and the drifting light ("glow.png") at an
// art height, for images/<height>/backgrounds/main_menu/.
std::vector<Texture> TitleSceneImages(int artHeight);

} // namespace Gliv::Media
