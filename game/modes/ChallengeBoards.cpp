/*
 * Maps each quest challenge to the board class that plays it, and registers that mapping with the
 * application. The switch is the one place where classes are chosen; the registered factories
 * merely call back into it with their own challenge. A new challenge therefore needs both a case
 * in the switch and an entry in the list that the registration walks.
 */
#include "game/modes/ChallengeBoards.h"

#include "game/modes/DigBoard.h"
#include "game/modes/InfernoBoard.h"
#include "game/modes/PokerBoard.h"
#include "game/quest/BadMoveLimitBoard.h"
#include "game/quest/BalanceBoard.h"
#include "game/quest/ButterflyBoard.h"
#include "game/quest/FillerBoard.h"
#include "game/quest/MoveLimitBoard.h"
#include "game/quest/NoLoseBoard.h"
#include "game/quest/TimeBombBoard.h"
#include "game/quest/TimeLimitBoard.h"

namespace Gliv {

namespace {

// A challenge missing from this list gets no factory here, even if the switch below can build its
// board.
const ChallengeBoard kAllChallenges[] = {
    ChallengeBoard::TimeBomb, ChallengeBoard::TimeBombRealTime, ChallengeBoard::Inferno,
    ChallengeBoard::Balance,  ChallengeBoard::Butterfly,        ChallengeBoard::Filler,
    ChallengeBoard::MoveLimit, ChallengeBoard::TimeLimit,       ChallengeBoard::Dig,
    ChallengeBoard::NoLose,   ChallengeBoard::BadMoveLimit,     ChallengeBoard::Poker,
};

} // namespace

QuestBoard* NewChallengeBoard(ChallengeBoard challenge, int questId, bool secret) {
    switch (challenge) {
    case ChallengeBoard::TimeLimit:
        return NewQuestBoard<TimeLimitBoard>(questId, secret);
    // Both time bomb challenges share one class and differ only in the last argument, true for the
    // real-time kind.
    case ChallengeBoard::TimeBomb:
        return NewQuestBoard<TimeBombBoard>(questId, secret, false);
    case ChallengeBoard::TimeBombRealTime:
        return NewQuestBoard<TimeBombBoard>(questId, secret, true);
    case ChallengeBoard::MoveLimit:
        return NewQuestBoard<MoveLimitBoard>(questId, secret);
    case ChallengeBoard::NoLose:
        return NewQuestBoard<NoLoseBoard>(questId, secret);
    case ChallengeBoard::BadMoveLimit:
        return NewQuestBoard<BadMoveLimitBoard>(questId, secret);
    case ChallengeBoard::Dig:
        return NewQuestBoard<DigBoard>(questId, secret);
    case ChallengeBoard::Butterfly:
        return NewQuestBoard<ButterflyBoard>(questId, secret);
    case ChallengeBoard::Balance:
        return NewQuestBoard<BalanceBoard>(questId, secret);
    case ChallengeBoard::Filler:
        return NewQuestBoard<FillerBoard>(questId, secret);
    case ChallengeBoard::Poker:
        return NewQuestBoard<PokerBoard>(questId, secret);
    case ChallengeBoard::Inferno:
        return NewQuestBoard<InfernoBoard>(questId, secret);
    }
    return nullptr;
}

void FillChallengeBoardFactories(AppFactories& factories) {
    // Each factory captures its challenge by value, since it is called long after the loop
    // variable is gone.
    for (ChallengeBoard challenge : kAllChallenges)
        factories.mCreateChallengeBoard[challenge] = [challenge](int questId, bool secret) -> IAppBoard* {
            return NewChallengeBoard(challenge, questId, secret);
        };
}

} // namespace Gliv
