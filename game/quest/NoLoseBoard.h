#pragma once

// The quest board of "NO LOSE": nothing beyond the quest board; its own class
// so the challenge has a board to name. The goal and parameters make the quest.

#include "game/quest/QuestBoard.h"

namespace Gliv {

class NoLoseBoard : public QuestBoard {
public:
    NoLoseBoard();
    ~NoLoseBoard() override;
};

} // namespace Gliv
