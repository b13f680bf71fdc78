#pragma once

// The prerecorded flights of the 3D level transition. In the scene the board
// lies in the plane z = 0, cells 128 units apart (row 0 at +y), the camera
// looks down -z from 3420 units away so that a unit is a pixel of the
// 1200-line art, and the warp tube runs from z = 0 to z = -12000. Each
// flight: the gems lift off and swirl ahead of the camera as it dives
// through the board and down the tube, out past its glowing end, and the
// gems land one by one on a new board as far below the exit as the first
// board was below the camera.

#include "tools/hyperspace/HyperspaceAnimWriter.h"

namespace Gliv::Media {

constexpr int kHyperspaceVariants = 4;
constexpr int kHyperspaceFrames = 340;
constexpr float kCameraDistance = 3420.0f;

// Variant 0..3: the swirl and the order in which the gems land differ.
HyperspaceAnimFile MakeHyperspaceFlight(int variant);

// "hyperspace_main_<variant>.p3danim".
std::string HyperspaceFileName(int variant);

} // namespace Gliv::Media
