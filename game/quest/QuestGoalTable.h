#pragma once

// The goals a quest's "Goal" value can name, tested in table order against
// the upper-cased value; a value the table does not have makes no goal.

#include <string>
#include <vector>

namespace Gliv {

class QuestBoard;
class QuestGoal;

struct QuestGoalRow {
    // Upper case, compared exactly.
    const wchar_t* mName;
    QuestGoal* (*mCreate)(QuestBoard* board);
};

template <class GoalClass>
QuestGoal* MakeQuestGoal(QuestBoard* board) {
    return new GoalClass(board);
}

const std::vector<QuestGoalRow>& GetQuestGoalTable();

// The goal the value names, made on the board; null for a name with no row.
QuestGoal* CreateQuestGoal(const std::wstring& goalValue, QuestBoard* board);

} // namespace Gliv
