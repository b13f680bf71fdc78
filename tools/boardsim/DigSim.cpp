/*
 * Tells a digging game's progress and picks moves for it, reaching the goal through the quest
 * board. The scroll state read by IsDigScrolling before a tick goes back into NoteDigTick after
 * it, so a scroll's end shows as a change from true to false. Notes and the final report share one
 * summary text.
 */
#include "tools/boardsim/DigSim.h"

#include "game/quest/DigGoal.h"
#include "game/board/Board.h"
#include "game/quest/QuestBoard.h"

#include <algorithm>

#include <sstream>

namespace Gliv::BoardSim {

namespace {

DigGoal* GoalOf(Board& board) {
    auto* quest = dynamic_cast<QuestBoard*>(&board);
    // A null mGoal gives null too, as dynamic_cast passes null through.
    return quest != nullptr ? dynamic_cast<DigGoal*>(quest->mGoal) : nullptr;
}

std::string Summary(DigGoal& goal) {
    std::ostringstream text;
    text << "depth " << goal.GetCurrentDepth() << " treasure " << goal.mQuestBoard->mLevelPoints << " (gold "
         << goal.mCollected[DigGoal::kCollectedGold] << " gems " << goal.mCollected[DigGoal::kCollectedGems]
         << " artifacts " << goal.mCollected[DigGoal::kCollectedArtifacts] << ") artifacts found";
    if (goal.mArtifactsFound.empty())
        text << " none";
    for (int index : goal.mArtifactsFound)
        text << " " << index;
    text << " buried " << goal.mArtifactsPlaced.size();
    return text.str();
}

} // namespace

bool IsDigScrolling(Board& board) {
    DigGoal* goal = GoalOf(board);
    return goal != nullptr && goal->IsScrolling();
}

bool PickDigMove(Board& board, int move[4]) {
    if (GoalOf(board) == nullptr)
        return false;
    bool found = false;
    int candidate[4];
    // FindMove skips the first n moves it finds: walk them all.
    for (int skip = 0; skip < 2 * kBoardRows * kBoardCols; ++skip) {
        // The bound ends the walk even if FindMove never runs out of moves.
        if (!board.FindMove(candidate, skip, 1, 1, nullptr, false))
            break;
        // Entries 0 and 2 are the rows of the two cells; the larger one counts. A swap of rows 5
        // and 6 beats one within row 5, and a tie keeps the earlier find. Without a find, move
        // stays unwritten.
        if (!found || std::max(candidate[0], candidate[2]) > std::max(move[0], move[2])) {
            std::copy(candidate, candidate + 4, move);
            found = true;
        }
    }
    return found;
}

void NoteDigTick(Board& board, bool wasScrolling, int tick, std::vector<std::string>* notes) {
    DigGoal* goal = GoalOf(board);
    if (goal == nullptr || !wasScrolling || goal->IsScrolling())
        return;
    notes->push_back("tick " + std::to_string(tick) + ": scroll of " + std::to_string(goal->GetDigCountPerScroll()) +
                     " rows ends, " + Summary(*goal));
}

void WriteDigReport(Board& board, std::ostream& out) {
    if (DigGoal* goal = GoalOf(board))
        out << "dig " << Summary(*goal) << "\n";
}

} // namespace Gliv::BoardSim
