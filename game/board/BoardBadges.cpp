#include "game/app/OpenDialogs.h"
#include "game/app/OrvoApp.h"
#include "game/app/DialogIds.h"
#include "game/board/Board.h"
#include "game/profile/BadgeManager.h"

namespace Gliv {

namespace {

// After a game ends the earned dialogs wait this many updates, so the end of
// the game can be seen first.
constexpr int kGameOverDialogDelay = 300;

// Adds a dialog made by one of the application's factories; false when there
// is no factory or no application.
bool AddEarnedDialog(const std::function<Dialog*(IAppBoard*)>& factory, Board* board, int id) {
    if (gOrvoApp == nullptr || !factory)
        return false;
    Dialog* dialog = factory(board);
    if (dialog == nullptr)
        return false;
    gOrvoApp->AddDialog(id, dialog);
    return true;
}

} // namespace

void Board::CheckBadges() {
    if (mBadgeManager != nullptr)
        mBadgeManager->CheckBadges(mGameStats[kStatGameOver] == 0);
}

bool Board::UpdateBadgeDialogs() {
    const int afterGame = mGameStats[kStatGameOver];
    if ((mShowRankUp || mShowBadges) && (afterGame == 0 || afterGame >= kGameOverDialogDelay)) {
        if (mShowRankUp && !GameDialogOpen(kDialogBadgeAward)) {
            if (AddEarnedDialog(gOrvoApp != nullptr ? gOrvoApp->mFactories.mCreateRankUpDialog : nullptr, this,
                                kDialogRankUp))
                mGameStats[kStatPoints] = 0;
            mShowRankUp = false;
        } else if (mShowBadges) {
            // Only while the award is pending: a rank-up still waiting behind
            // an open badge dialog must not bring a second one.
            if (!mNewBadges.empty())
                AddEarnedDialog(gOrvoApp != nullptr ? gOrvoApp->mFactories.mCreateBadgeAwardDialog : nullptr, this,
                                kDialogBadgeAward);
            mShowBadges = false;
        }
    }
    return GameDialogOpen(kDialogBadgeAward);
}

int Board::GetBadgeGameStat(int index) {
    return index >= 0 && index < kBoardStatCount ? mGameStats[index] : 0;
}

int Board::GetBadgeScore() { return mPoints; }

int Board::GetBadgeLevelIndex() { return mLevel; }

std::wstring Board::GetBadgeTitle() { return GetTitle(); }

std::vector<int>& Board::GetNewBadges() { return mNewBadges; }

void Board::SetBadgeAwardPending() { mShowBadges = true; }

BadgeManager* Board::GetBadgeManager() { return mBadgeManager; }

} // namespace Gliv
