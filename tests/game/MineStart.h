#pragma once

// A Diamond Mine board started as the quest factory starts one: its
// parameters (a dig against a 90-second clock unless given others), the
// hints off, reset and a new game. A secret board is the secret menu's mode.

#include "game/modes/DigBoard.h"
#include "game/profile/Profile.h"

#include <map>
#include <string>
#include <utility>

namespace Gliv::Testing {

inline void StartMine(DigBoard& board, bool secret,
                      std::map<std::string, std::wstring> params = {{"Goal", L"DIG"}, {"Time", L"90"}}) {
    board.mSecretMode = secret;
    board.mParams = std::move(params);
    board.mTutorialFlags = 1 << FLAG_HINTS_OFF;
    board.Reset();
    board.NewGame();
}

} // namespace Gliv::Testing
