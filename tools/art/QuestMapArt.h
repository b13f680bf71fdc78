#pragma once

// The quest map's pictures: the five relics with their layers (drawn by
// filling the outlines the game's border effects travel along), the relic
// effects' textures, and the map's panes, buttons, icons and arrows
// (QuestRelicArt.cpp, QuestMapArt.cpp).

#include "tools/art/GameArt.h"

#include <vector>

namespace Gliv::Tools {

struct DesignPoint {
    double x;
    double y;
};

struct DesignBox {
    double x, y, width, height;
};

// Where a relic's layers lie, in design units around the relic image's
// centre. The manifest places each layer by its top-left corner relative to
// the relic image's top-left corner, so the two must agree with this table.
struct RelicLayout {
    // The relic image's size; the outline's origin is its centre.
    double width;
    double height;
    // The relic image's centre and the mask's centre as the game places
    // them; the mask is drawn around its own centre.
    DesignPoint imageCentre;
    DesignPoint maskCentre;
    // The four quest orbs' sockets and the four green gems' settings.
    DesignPoint orbs[4];
    DesignPoint greens[4];
    // The four glass pieces lit over the revealed relic.
    DesignBox glass[4];
    // The glints, in the order of their image names.
    std::vector<DesignPoint> glints;
};

const RelicLayout& QuestRelicLayout(int relic);

// Sizes of the shared relic layers, design units.
constexpr double kRelicOrbSize = 100;
constexpr double kRelicGreenSize = 64;
constexpr double kRelicGlintSize = 80;

// The relic's name in image names, "QUESTOBJECT1".."QUESTOBJECT5".
const char* QuestRelicName(int relic);

// Appends the relic pictures and the map's pictures to the table.
void AppendQuestRelicArt(std::vector<ArtImage>& images);
void AppendQuestMapArt(std::vector<ArtImage>& images);

// The whole relic (0..4) in its own colours, for tests.
ArtCanvas RenderQuestRelicObject(int relic, int height);

} // namespace Gliv::Tools
