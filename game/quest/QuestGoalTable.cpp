#include "game/quest/QuestGoalTable.h"

#include "foundation/StringUtils.h"
#include "game/quest/ButterflyGoal.h"
#include "game/quest/GoldGoal.h"
#include "game/quest/GoldLinesGoal.h"
#include "game/quest/WallBlastGoal.h"
#include "game/quest/CountingGoals.h"
#include "game/quest/DigGoal.h"
#include "game/quest/HiddenGoal.h"
#include "game/quest/HiddenObjectGoal.h"

namespace Gliv {

const std::vector<QuestGoalRow>& GetQuestGoalTable() {
    // One row per goal class, in this order of names: CLEAR GEMS, WALL BLAST,
    // GOLD, DETONATOR, ARSENAL, GOLD LINES, GOLD LINES FLIP, GOLD YELLOW,
    // CLEAR BOMBS, SCORE, FIRESTORM, PRESERVER, HIDDEN GEMS, HIDDEN GRID,
    // SURVIVAL, CATCH BUTTERFLIES, HIDDEN OBJECTS, DIG. Each row is written
    // as {L"NAME", MakeQuestGoal<GoalClass>}.
    static const std::vector<QuestGoalRow> table = {
        {L"WALL BLAST", MakeQuestGoal<WallBlastGoal>},
        {L"GOLD", MakeQuestGoal<GoldGoal>},
        {L"GOLD LINES", MakeQuestGoal<GoldLinesGoal>},
        {L"GOLD LINES FLIP", MakeQuestGoal<GoldLinesFlipGoal>},
        {L"GOLD YELLOW", MakeQuestGoal<GoldYellowGoal>},
        {L"CLEAR GEMS", MakeQuestGoal<ClearGoal>},
        {L"DETONATOR", MakeQuestGoal<DetonatorGoal>},
        {L"ARSENAL", MakeQuestGoal<ArsenalGoal>},
        {L"CLEAR BOMBS", MakeQuestGoal<ClearBombsGoal>},
        {L"SCORE", MakeQuestGoal<ScoreGoal>},
        {L"FIRESTORM", MakeQuestGoal<FirestormGoal>},
        {L"PRESERVER", MakeQuestGoal<PreserverGoal>},
        {L"HIDDEN GEMS", MakeQuestGoal<HiddenGoal>},
        {L"HIDDEN GRID", MakeQuestGoal<HiddenGridGoal>},
        {L"SURVIVAL", MakeQuestGoal<SurvivalGoal>},
        {L"CATCH BUTTERFLIES", MakeQuestGoal<ButterflyGoal>},
        {L"HIDDEN OBJECTS", MakeQuestGoal<HiddenObjectGoal>},
        {L"DIG", MakeQuestGoal<DigGoal>},
    };
    return table;
}

QuestGoal* CreateQuestGoal(const std::wstring& goalValue, QuestBoard* board) {
    const std::wstring upper = StringToUpper(goalValue);
    for (const QuestGoalRow& row : GetQuestGoalTable())
        if (upper == row.mName)
            return row.mCreate(board);
    return nullptr;
}

} // namespace Gliv
