// The gate before a quest's play: a quest played for the first time on a
// profile (and a secret mode the first time per profile) waits behind its
// help dialog with the timer held at 0; closing the help, or a help already
// seen, starts the play and fades the timer in. The gate is the timer curve:
// the board's Reset leaves it at 1, the quest's Reset sets it to 0 while the
// help is pending, and only StartPlayCurves lifts it again. The board keeps
// the timer curve as its quest intro curve (a timed game pauses for the help
// once the timer shows) and the pulse as its timer intro curve (GO waits for
// the pulse to settle). A help dialog asked for while a How to Play page is
// open or queued waits for the page to close, gate and all.

#include "game/app/DialogIds.h"
#include "game/app/OrvoApp.h"
#include "game/profile/Profile.h"
#include "game/quest/QuestBoard.h"
#include "game/quest/QuestGoal.h"
#include "game/quest/QuestHelpDialog.h"

#include <algorithm>

namespace Gliv {

namespace {

// The timer pulses once as it comes in, and comes in over 15 updates.
const char kTimerPulseCurve[] = "b+0,1,0.005,1,~###    V~###     J####";
const char kTimerCurve[] = "b+0,1,0.066667,1,####         ~~###";

Profile* CurrentProfile() { return gOrvoApp != nullptr ? gOrvoApp->mProfile : nullptr; }

// The mode's How to Play page is open, or waits in the tutorial queue where
// the game's start put it.
bool HelpPagePending(Board& board)
{
    if (gOrvoApp != nullptr && gOrvoApp->GetDialog(kDialogHelp) != nullptr)
        return true;
    return std::any_of(board.mDeferredTutorials.begin(), board.mDeferredTutorials.end(),
                       [&board](const DeferredTutorial& waiting) { return waiting.mTutorialId == board.mQueuedTutorial; });
}

} // namespace

void QuestBoard::OpenQuestHelp()
{
    // The application owns the dialog; without one there is nobody to show
    // it to.
    if (gOrvoApp == nullptr)
        return;
    mHelpOpened = true;
    new QuestHelpDialog();
}

void QuestBoard::BoardSettled()
{
    Profile* profile = CurrentProfile();
    const bool pending = mQuestIntroCurve.GetOutValue() <= 0;
    const bool seen = !mSecretMode && profile != nullptr && !profile->ShouldShowTutorial(mQuestId);
    if (!pending || seen) {
        mHelpDone = true;
        QuestHelpDone();
        Board::BoardSettled();
        return;
    }
    // Quest ids of secret modes lie beyond the profile's flags, so this
    // records nothing for them; their help is kept once per profile by the
    // secret-help bits Reset sets.
    if (profile != nullptr)
        profile->SetTutorialFlag(mQuestId, true);
    // Dialogs open one at a time in the order they were asked for: the mode's
    // How to Play page, queued as the game started, comes before its rules,
    // which DoUpdate opens once the page has gone.
    if (!HelpPagePending(*this))
        OpenQuestHelp();
    Board::BoardSettled();
}

void QuestBoard::DoUpdate()
{
    // Settled with the gate still shut and the help neither done nor open:
    // it waits behind a page. It opens before the board's own tick, so that
    // a hint queued behind the page finds it open and waits its turn.
    const bool held = mHasSettled && !mHelpDone && !mHelpOpened && mQuestIntroCurve.GetOutValue() <= 0 &&
                      gOrvoApp != nullptr && gOrvoApp->GetDialogCount() == 0;
    if (held && !HelpPagePending(*this))
        OpenQuestHelp();
    if (mGoal != nullptr)
        mGoal->DoUpdate();
    Board::DoUpdate();
}

void QuestBoard::DialogClosed(int dialogId)
{
    if (dialogId != QuestHelpDialog::kDialogId || mHelpDone)
        return;
    mHelpDone = true;
    QuestHelpDone();
    StartPlayCurves();
}

void QuestBoard::StartPlayCurves()
{
    if (mQuestIntroCurve.GetOutValue() != 0)
        return;
    mTimerIntroCurve.SetCurve(kTimerPulseCurve);
    mQuestIntroCurve.SetCurve(kTimerCurve);
}

} // namespace Gliv
