#pragma once

// A secret Diamond Mine board held still for drawing: laid out with no
// moves, never refilled, its digging goal made as the quest board makes it,
// from a fixed random seed.

#include "foundation/StringUtils.h"
#include "game/board/BoardMatchTestSupport.h"
#include "game/quest/DigGoal.h"
#include "game/quest/QuestGoalTable.h"
#include "game/quest/TimeLimitBoard.h"

#include <memory>

namespace Gliv::Testing {

class HeldMineBoard : public TimeLimitBoard {
public:
    void FillInBlanks(bool) override {}
};

// The board, width by height pixels, and its goal.
inline std::unique_ptr<HeldMineBoard> HoldMine(int width, int height, DigGoal*& goal) {
    auto board = std::make_unique<HeldMineBoard>();
    board->mSecretMode = true;
    board->Resize(0, 0, width, height);
    board->Reset();
    LayOut(*board, kNoMoves);
    SeedRandom(52);
    board->mGoal = CreateQuestGoal(L"DIG", board.get());
    goal = static_cast<DigGoal*>(board->mGoal);
    return board;
}

} // namespace Gliv::Testing
