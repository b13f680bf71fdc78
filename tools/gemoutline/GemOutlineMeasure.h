#pragma once

// Measures the outline of each gem on the gem sheet the art tool draws, as a
// radius from the cel's centre at 256 angles, and writes the game's outline
// table from it.

#include <string>
#include <vector>

namespace Gliv::Tools {

constexpr int kOutlineSpinFrames = 20;
constexpr int kOutlineColors = 7;
constexpr int kOutlineSteps = 256;

// Radii in board units, laid out (frame * 7 + colour) * 256 + step; step s
// looks along the angle s * 2 pi / 256, y pointing down. Our gems have one
// pose, so every spin frame holds the same outline.
std::vector<float> MeasureGemOutlines();

// Writes a C++ source defining `const float <name>[]` in namespace Gliv.
bool WriteGemOutlineSource(const std::string& path, const std::string& name, const std::vector<float>& radii,
                           std::string* error);

} // namespace Gliv::Tools
