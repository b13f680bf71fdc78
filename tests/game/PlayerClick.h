#pragma once

// A click as a player makes it on the running game's window: the move, the
// press and the release, one after the other within one update.

#include "widgets/WidgetManager.h"

namespace Gliv::Testing {

inline void PlayerClick(WidgetManager& widgets, int x, int y) {
    widgets.MouseMove(x, y);
    widgets.MouseDown(x, y, 1);
    widgets.MouseUp(x, y, 1);
}

} // namespace Gliv::Testing
