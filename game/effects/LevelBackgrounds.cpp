/*
 * Turns a level index into one of six scenes, and a scene into the path of its animation file. A
 * negative level draws at random, and scene numbers from outside are wrapped before they index the
 * name table.
 */
#include "game/effects/LevelBackgrounds.h"

#include "foundation/StringUtils.h"

namespace Gliv {

namespace {

const char* const kNames[kLevelBackgroundCount] = {"nebula", "aurora", "reef", "dunes", "crystalcave", "canopy"};

// Nineteen levels before the order comes round again; the six scenes repeat
// in it so that neighbouring levels never share one.
const int kOrder[kLevelBackgroundOrderSize] = {0, 1, 2, 3, 4, 5, 1, 3, 0, 5, 2, 4, 3, 0, 4, 1, 5, 2, 4};

// C++ gives a remainder the sign of the dividend, so a negative one is lifted by count: Wrap(-1,
// 6) gets -1, then 5.
int Wrap(int value, int count) {
    const int r = value % count;
    return r < 0 ? r + count : r;
}

} // namespace

int ChooseLevelBackground(int levelIndex, const std::vector<int>& indexSet) {
    if (!indexSet.empty()) {
        const int count = static_cast<int>(indexSet.size());
        const int slot = levelIndex >= 0 ? levelIndex % count : Rand(count);
        return Wrap(indexSet[static_cast<size_t>(slot)], kLevelBackgroundCount);
    }
    // Level 20 takes slot 20 % 19 = 1, which holds scene 1.
    if (levelIndex >= 0)
        return kOrder[levelIndex % kLevelBackgroundOrderSize];
    return Rand(kLevelBackgroundCount);
}

const char* GetLevelBackgroundName(int background) { return kNames[Wrap(background, kLevelBackgroundCount)]; }

std::wstring GetLevelBackgroundPath(int background) {
    const std::string name = GetLevelBackgroundName(background);
    return WidenString("images\\1200\\backgrounds\\" + name + "\\" + name + ".qam");
}

} // namespace Gliv
