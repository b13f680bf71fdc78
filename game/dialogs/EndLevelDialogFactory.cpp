// The one place that picks a finished board's end-of-game dialog. Rows are
// tried in order and the first board class that matches wins, so a derived
// board's row stands above its base's.

#include "game/board/Board.h"
#include "game/dialogs/ButterflyEndLevelDialog.h"
#include "game/dialogs/ClassicEndLevelDialog.h"
#include "game/dialogs/DigGoalEndLevelDialog.h"
#include "game/dialogs/EndLevelDialog.h"
#include "game/dialogs/InfernoEndLevelDialog.h"
#include "game/dialogs/PokerEndLevelDialog.h"
#include "game/dialogs/SpeedEndLevelDialog.h"
#include "game/modes/ClassicBoard.h"
#include "game/modes/InfernoBoard.h"
#include "game/modes/PokerBoard.h"
#include "game/modes/SpeedBoard.h"
#include "game/quest/ButterflyBoard.h"
#include "game/quest/DigGoal.h"

namespace Gliv {

namespace {

template <class BoardClass, class DialogClass>
EndLevelDialog* MakeFor(IAppBoard* board) {
    auto* mode = dynamic_cast<BoardClass*>(board);
    return mode != nullptr ? new DialogClass(mode) : nullptr;
}

// Diamond Mine is known by its goal: the digging goal of the secret mode.
// A "DIG" quest keeps the plain dialog.
EndLevelDialog* MakeDiamondMine(IAppBoard* board) {
    auto* mine = dynamic_cast<Board*>(board);
    DigGoal* goal = mine != nullptr ? DigGoalEndLevelDialog::GetDigGoal(mine) : nullptr;
    return goal != nullptr && goal->IsSecretSetting() ? new DigGoalEndLevelDialog(mine) : nullptr;
}

using DialogMaker = EndLevelDialog* (*)(IAppBoard*);

// Most-derived first; the quest boards without a dialog of their own fall
// through to the plain dialog in the last row.
const DialogMaker kRows[] = {
    MakeDiamondMine,
    MakeFor<ButterflyBoard, ButterflyEndLevelDialog>,
    MakeFor<SpeedBoard, SpeedEndLevelDialog>,
    MakeFor<ClassicBoard, ClassicEndLevelDialog>,
    MakeFor<InfernoBoard, InfernoEndLevelDialog>,
    MakeFor<PokerBoard, PokerEndLevelDialog>,
    MakeFor<Board, EndLevelDialog>,
};

} // namespace

Dialog* CreateEndLevelDialogFor(IAppBoard* board, const std::wstring& tableName) {
    if (board == nullptr)
        return nullptr;
    for (DialogMaker make : kRows) {
        if (EndLevelDialog* dialog = make(board)) {
            dialog->SetTopScores(tableName);
            return dialog;
        }
    }
    return nullptr;
}

} // namespace Gliv
