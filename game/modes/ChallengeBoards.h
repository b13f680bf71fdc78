#pragma once

// The board class each quest challenge plays on, in one table the program's
// factories and the headless tools share: a challenge reaches the same board
// wherever a quest is started.

#include "game/app/AppFactories.h"

namespace Gliv {

class QuestBoard;

// A new board of the challenge's class with the factory's quest id and mode;
// null for a challenge that has no board.
QuestBoard* NewChallengeBoard(ChallengeBoard challenge, int questId, bool secret);

// Fills the application's challenge factories from the table.
void FillChallengeBoardFactories(AppFactories& factories);

} // namespace Gliv
