#pragma once

// Whether the game shows a dialog. The boards, the quest map and the goals
// hold their play while one is up; a board the tools run has no application
// and so never waits.

#include "game/app/OrvoApp.h"

namespace Gliv {

inline bool GameDialogOpen(int id) { return gOrvoApp != nullptr && gOrvoApp->GetDialog(id) != nullptr; }

inline bool AnyGameDialogOpen() { return gOrvoApp != nullptr && gOrvoApp->GetDialogCount() > 0; }

} // namespace Gliv
