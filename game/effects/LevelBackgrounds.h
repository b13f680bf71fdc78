#pragma once

// The backgrounds of the board's levels and the order the levels take them
// in. The names here and the folders tools/media writes change together.

#include <string>
#include <vector>

namespace Gliv {

constexpr int kLevelBackgroundCount = 6;
constexpr int kLevelBackgroundOrderSize = 19;

// The background (0 to kLevelBackgroundCount - 1) of a level: a level index
// of 0 or more steps through indexSet when it is given, else through the
// order table, both wrapping; a negative index chooses at random (from
// indexSet when it is given) with the framework's generator, so that the
// game's own draws stay as they were. Entries of indexSet out of range are
// taken modulo the count.
int ChooseLevelBackground(int levelIndex, const std::vector<int>& indexSet);
// The animation path of a background, under "images\1200\backgrounds".
std::wstring GetLevelBackgroundPath(int background);
// The folder name of a background, also the name of its animation file.
const char* GetLevelBackgroundName(int background);

} // namespace Gliv
