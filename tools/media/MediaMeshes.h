#pragma once

// The game's 3D models: the seven faceted gems, the board, the warp tube and
// its cap, and the two temples of the title screen and the quest map. Each is
// built in code and written with the .p3d writer; the textures they name are
// made by MediaTextures.

#include "tools/meshes/P3DWriter.h"

#include <string>
#include <vector>

namespace Gliv::Media {

// Gem colours 0 red, 1 white, 2 green, 3 yellow, 4 purple, 5 orange, 6 blue.
constexpr int kGemColorCount = 7;

// Radius of a gem model: a board cell is 128 units wide in the hyperspace
// scene, one unit per pixel of the 1200-line art.
constexpr float kGemRadius = 50.0f;
constexpr float kBoardCell = 128.0f;
// The warp tube runs from z = 0 to z = kTubeLength in model space; the scene
// mirrors it to negative z, ahead of a camera that looks down -z.
constexpr float kTubeLength = 12000.0f;
constexpr float kTubeRadius = 900.0f;

struct NamedModel {
    std::string mFileName;
    P3DFile mFile;
};

// The outline of gem colour c at the girdle, in units of kGemRadius (its
// farthest point at most 1.2 from the centre).
std::vector<std::pair<float, float>> GemOutline(int color);

P3DFile MakeGemModel(int color);
P3DFile MakeBoardModel();
P3DFile MakeWarpTubeModel();
P3DFile MakeWarpTubeCapModel();
P3DFile MakeTempleModel();
P3DFile MakeQuestTempleModel();

// Every model the game loads, under its file name in the data folder.
std::vector<NamedModel> AllModels();

// The file name of the mesh of gem colour c ("gemRed.p3d" ...).
std::string GemModelName(int color);

} // namespace Gliv::Media
