#pragma once

// The ids of the buttons a board shows beside the gems. The board's handler
// answers them by id, and a mode that lays out its own buttons keeps the ids
// so that the handler still answers.

namespace Gliv {

constexpr int kBoardHintButtonId = 0;
// OPTIONS on the plain boards, MENU on the quest and Zen boards.
constexpr int kBoardMenuButtonId = 1;
constexpr int kBoardResetButtonId = 2;
constexpr int kBoardReplayButtonId = 3;

} // namespace Gliv
