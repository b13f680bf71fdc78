/*
 * Shows the final score and the best rows of a mode's table, then sends the board out of the game
 * when a button is pressed. The board must be non-null and outlive the dialog, which reads its
 * points and calls it last.
 */
#include "game/modes/ClassicEndLevelDialog.h"

#include "foundation/StrFormat.h"
#include "framework/DialogButton.h"
#include "game/app/OrvoApp.h"
#include "game/board/Board.h"
#include "game/profile/HighScoreMgr.h"

#include <algorithm>

namespace Gliv {

ClassicEndLevelDialog::ClassicEndLevelDialog(Board* board)
    : OrvoDialog(nullptr, nullptr, kId, true, L"GAME OVER", WStrFormat(L"Final score: %d", board->mPoints),
                 L"MAIN MENU", ButtonMode_Footer),
      mBoard(board) {
    mDialogListener = this;
    if (gOrvoApp != nullptr) {
        const int width = std::max(1, gOrvoApp->mWidth / 2);
        Resize((gOrvoApp->mWidth - width) / 2, gOrvoApp->mHeight / 5, width, std::max(1, gOrvoApp->mHeight / 2));
    }
}

void ClassicEndLevelDialog::SetTopScores(const std::wstring& mode) {
    if (gOrvoApp == nullptr || gOrvoApp->mHighScoreMgr == nullptr)
        return;
    HighScoreTable& table = gOrvoApp->mHighScoreMgr->GetTable(mode);
    std::wstring lines = WStrFormat(L"Final score: %d\n\nBest %s scores:", mBoard->mPoints, mode.c_str());
    for (int i = 0; i < kTopScoreCount; ++i) {
        mTopScores[i] = table.mEntries[i].mName;
        mTopScoreValues[i] = table.mEntries[i].mScore;
        // A negative score marks an empty row, which is left out of the text.
        if (mTopScoreValues[i] >= 0)
            lines += WStrFormat(L"\n%d. %s  %d", i + 1, mTopScores[i].c_str(), mTopScoreValues[i]);
    }
    // The marks are cleared in the whole table, not just in the rows listed.
    for (HighScoreEntry& entry : table.mEntries)
        entry.mIsNew = false;
    mLines = lines;
}

void ClassicEndLevelDialog::DialogButtonDepress(int, int) {
    // The pointer is copied first, so nothing after the close reads a member of a dialog that may
    // be gone.
    Board* board = mBoard;
    if (mManager != nullptr)
        StartClose();
    else if (gOrvoApp != nullptr)
        gOrvoApp->KillDialog(this);
    board->ExitGame();
}

} // namespace Gliv
