#pragma once

// The level backgrounds: six calm scenes painted in code, each a still
// picture ("flattenedqam", the scene as its animation first shows it) and a
// .qam animation that lays a slowly drifting, breathing light over that
// picture. The middle, where the board sits, is kept dark and quiet so the
// gems stand out. The scene names change together with
// game/effects/LevelBackgrounds.cpp.

#include "tools/animation/QamWriter.h"
#include "tools/media/MediaTextures.h"

#include <string>
#include <vector>

namespace Gliv::Media {

constexpr int kBackgroundScenes = 6;
// The art heights the data folder carries (GAME_ART_HEIGHTS in data/art.cmake).
constexpr int kBackgroundArtHeights[] = {600, 768, 1200};

const char* BackgroundSceneName(int scene);

// "images/1200/backgrounds/<name>/<name>.qam" under the data folder.
std::string BackgroundAnimFileName(int scene);
QamFile BackgroundAnim(int scene);

// The pictures of a scene at an art height: the still ("flattenedqam.png",
// 1920 x 1200 design units) and the light the animation moves over it
// ("glow.png"), both for images/<height>/backgrounds/<name>/.
std::vector<Texture> BackgroundImages(int scene, int artHeight);

} // namespace Gliv::Media
