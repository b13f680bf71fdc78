#pragma once

// What the hidden-gem and hidden-object goals share: reading their quest
// parameters, counting a find and the art height they draw at.

#include "game/app/OrvoApp.h"
#include "game/board/BoardDrawSupport.h"
#include "game/quest/QuestBoard.h"

#include <climits>
#include <cmath>
#include <cwchar>
#include <string>

namespace Gliv::HiddenSupport {

// A missing key reads as an empty text, and the lookup leaves it in the map
// empty; text that does not start with a number reads as 0, and so does a
// value that is not finite, which no cover could be drawn from.
inline float ParamFloat(QuestBoard* board, const std::string& key) {
    const float value = std::wcstof(board->mParams[key].c_str(), nullptr);
    return std::isfinite(value) ? value : 0.0f;
}

inline int ParamInt(QuestBoard* board, const std::string& key) {
    const long value = std::wcstol(board->mParams[key].c_str(), nullptr, 10);
    return value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

// One cleared gem or found object: the score and the level points each go up
// by one, whatever the quest board's scoring switch says.
inline void AddGoalCount(QuestBoard* board) {
    if (board->mPoints < INT_MAX)
        ++board->mPoints;
    if (board->mLevelPoints < INT_MAX)
        ++board->mLevelPoints;
}

using BoardDraw::ArtHeight;

} // namespace Gliv::HiddenSupport
