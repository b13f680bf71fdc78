#pragma once

// The ids the game's dialogs are added under. A dialog is found, answered and
// closed by its id, so code that waits on a dialog names it here.

namespace Gliv {

// A plain notice with one button; a new one takes the place of the last.
constexpr int kDialogMessageBox = 0;
// The welcome for the first player opens under the new player's id.
constexpr int kDialogNewUser = 1;
constexpr int kDialogRenameUser = 2;
constexpr int kDialogDeleteUser = 3;
constexpr int kDialogUserSelection = 4;
constexpr int kDialogHint = 18;
constexpr int kDialogHelp = 19;
constexpr int kDialogContinue = 20;
constexpr int kDialogOptions = 21;
constexpr int kDialogReset = 22;
constexpr int kDialogBadgeAward = 23;
constexpr int kDialogResolutionQuestion = 24;
constexpr int kDialogQuit = 33;
constexpr int kDialogEndLevel = 38;
constexpr int kDialogUnlock = 39;
constexpr int kDialogQuestHelp = 40;
// While it is open a completed quest's countdown holds.
constexpr int kDialogHoldsCompletion = 41;
constexpr int kDialogBadgeGallery = 42;
constexpr int kDialogRankUp = 43;
constexpr int kDialogZenIntro = 44;
constexpr int kDialogBinauralSafety = 45;

} // namespace Gliv
