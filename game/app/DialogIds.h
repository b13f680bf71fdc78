#pragma once

// The ids the game's dialogs are added under. A dialog is found, answered and
// closed by its id, so code that waits on a dialog names it here.

namespace Gliv {

enum DialogId : int {
    kDialogNewUser = 1,
    kDialogUserSelection = 4,
    kDialogHint = 18,
    kDialogHelp = 19,
    kDialogContinue = 20,
    kDialogOptions = 21,
    kDialogReset = 22,
    kDialogBadgeAward = 23,
    kDialogQuit = 33,
    kDialogEndLevel = 38,
    kDialogUnlock = 39,
    kDialogQuestHelp = 40,
    // While it is open a completed quest's countdown holds.
    kDialogHoldsCompletion = 41,
    kDialogBadgeGallery = 42,
    kDialogRankUp = 43,
    kDialogZenIntro = 44,
    kDialogBinauralSafety = 45,
};

} // namespace Gliv
