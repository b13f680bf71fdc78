/*
 * Closes a finished game by entering its points in the mode's high-score table and then passing
 * control to an end-of-game dialog, or out of the game when no dialog can be made.
 */
#include "game/modes/ModeGameOver.h"

#include "framework/Dialog.h"
#include "game/app/DialogIds.h"
#include "game/app/OrvoApp.h"
#include "game/board/Board.h"
#include "game/profile/HighScoreMgr.h"
#include "game/profile/Profile.h"

#include <string>

namespace Gliv {

namespace {

constexpr int kDefaultScoreBase = 50000;
constexpr int kDefaultScoreStep = 10000;

} // namespace

Dialog* EndModeGame(Board& board, const wchar_t* modeName) {
    if (gOrvoApp == nullptr)
        return nullptr;
    if (HighScoreMgr* scores = gOrvoApp->mHighScoreMgr) {
        scores->FillDefaults(modeName, kDefaultScoreBase, kDefaultScoreStep, -1, true);
        const std::wstring name = gOrvoApp->mProfile != nullptr ? gOrvoApp->mProfile->mUserName : L"";
        // The tables are saved only when Submit accepts the entry, so a score that misses the
        // table costs no save.
        if (scores->GetTable(modeName).Submit(name, board.mPoints))
            gOrvoApp->SaveHighScores(false);
    }
    Dialog* dialog = gOrvoApp->mWidgetManager != nullptr && gOrvoApp->mFactories.mCreateEndLevelDialog
                         ? gOrvoApp->mFactories.mCreateEndLevelDialog(&board, modeName)
                         : nullptr;
    if (dialog == nullptr) {
        board.ExitGame();
        return nullptr;
    }
    gOrvoApp->AddDialog(kDialogEndLevel, dialog);
    return dialog;
}

} // namespace Gliv
