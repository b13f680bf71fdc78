#pragma once

// A click as a player makes it on the running game's window: the window takes
// the focus first, then the move, press and release. On a display shared with
// other windows the focus may lie elsewhere, and a window without it ignores
// the mouse.

#include "widgets/WidgetManager.h"

namespace Gliv::Testing {

inline void PlayerClick(WidgetManager& widgets, int x, int y) {
    widgets.GotFocus();
    widgets.MouseMove(x, y);
    widgets.MouseDown(x, y, 1);
    widgets.MouseUp(x, y, 1);
}

} // namespace Gliv::Testing
