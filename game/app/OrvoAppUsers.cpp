/*
 * Opens the dialogs that ask for a player's name and turns dialog button presses into profile and
 * game changes. DialogButtonDepress is the entry: ids above kDialogUserSelection go through
 * GameDialogButtonDepress, the others are handled against mProfile. A press normally ends in
 * CloseDialog, while the early returns in the user branches keep the dialog up. The user list is
 * filled by hand, so creating, renaming or deleting a user is followed by clearing and refilling
 * it from the profile.
 */
#include "game/app/OrvoApp.h"

#include "foundation/StringUtils.h"
#include "framework/Dialog.h"
#include "game/app/DialogIds.h"
#include "game/app/OrvoDialog.h"
#include "game/profile/HighScoreMgr.h"
#include "game/profile/Profile.h"
#include "widgets/WidgetManager.h"

#include <cwctype>

namespace Gliv {

namespace {

constexpr int kRenameButtonId = 10;
constexpr int kDeleteButtonId = 11;

// Compares one character with one character, so names of different length never match: "Ann"
// equals "ANN" but not "Anna". Folding follows the current C locale.
bool SameIgnoringCase(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i])))
            return false;
    return true;
}

} // namespace

void OrvoApp::DoNewUserDialog() {
    if (!mFactories.mCreateNewUserDialog)
        return;
    INameDialog* dialog = mFactories.mCreateNewUserDialog(false, true);
    AddDialog(dialog->GetDialog());
    mWidgetManager->SetFocus(dialog->GetNameEdit());
}

void OrvoApp::DoWelcomeDialog() {
    if (!mFactories.mCreateWelcomeDialog)
        return;
    INameDialog* dialog = mFactories.mCreateWelcomeDialog();
    // Scales lengths given for a 1200-line screen. Multiplying before dividing keeps the integer
    // result exact to the pixel: at mArtRes 800, 900 becomes 600.
    const auto units = [this](int value) { return mArtRes * value / 1200; };
    dialog->GetDialog()->Resize(mWidth / 2 - units(450), units(420), units(900), units(400));
    AddDialog(dialog->GetDialog());
    mWidgetManager->SetFocus(dialog->GetNameEdit());
}

void OrvoApp::DoUserSelectionDialog() {
    if (!mFactories.mCreateUserSelectionDialog || !mProfile)
        return;
    IUserSelectionDialog* dialog = mFactories.mCreateUserSelectionDialog();
    dialog->SetOpenNewUserDialog([this] { DoNewUserDialog(); });
    for (const std::wstring& name : mProfile->mUserNames)
        dialog->AddUser(name);
    dialog->SelectUser(mProfile->mUserName);
    const auto units = [this](int value) { return mArtRes * value / 1200; };
    // Subtracting half the 900-unit width centres the dialog on x = 800 units, not on mWidth / 2
    // as the welcome dialog does.
    dialog->GetDialog()->Resize(units(800) - units(450), units(220), units(900), units(670));
    AddDialog(dialog->GetDialog());
}

void OrvoApp::DialogButtonDepress(int dialogId, int buttonId) {
    const bool yes = buttonId == Dialog::kFirstButtonId;
    if (dialogId == kDialogQuit && yes)
        BeginQuit();
    // The branches further down see only ids up to kDialogUserSelection, so the numeric order of
    // the dialog ids matters. Dialogs above it are closed here whatever their handler did.
    if (dialogId > kDialogUserSelection) {
        GameDialogButtonDepress(dialogId, buttonId);
        CloseDialog(dialogId);
        return;
    }
    if (!mProfile) {
        GlivApp::DialogButtonDepress(dialogId, buttonId);
        return;
    }
    // Null when the selection dialog is not open, since a dynamic_cast of null gives null. The
    // uses below test for that.
    auto* selection = dynamic_cast<IUserSelectionDialog*>(GetDialog(kDialogUserSelection));
    const auto refreshSelection = [this, selection] {
        if (!selection)
            return;
        selection->ClearUsers();
        for (const std::wstring& name : mProfile->mUserNames)
            selection->AddUser(name);
        selection->SelectUser(mProfile->mUserName);
    };
    const auto askForName = [this] {
        DoDialog(kDialogMessageBox, true, L"ENTER NAME", L"You must enter your name!", L"OK", Dialog::ButtonMode_Footer);
    };

    if (dialogId == kDialogNewUser) {
        auto* dialog = dynamic_cast<INameDialog*>(GetDialog(kDialogNewUser));
        if (yes) {
            // A missing dialog gives an empty name and is treated like a blank entry. Returning
            // before CloseDialog leaves the name dialog open for another try.
            const std::wstring name = Trim(dialog ? dialog->GetName() : std::wstring());
            if (name.empty()) {
                askForName();
                return;
            }
            // A taken name is refused with the profile's own message.
            if (!mProfile->CreateUser(name, true))
                return;
            if (mHighScoreMgr) {
                mHighScoreMgr->RenameDefaultEntries(name);
                SaveHighScores(false);
            }
            refreshSelection();
        } else if (buttonId == 0) {
            // The current name must be saved before CreateUser runs, as that call can change it.
            mPreviousUserName = mProfile->mUserName;
            mProfile->CreateUser(std::wstring(), true);
        }
    } else if (dialogId == kDialogUserSelection) {
        const std::wstring selected = selection ? selection->GetSelectedUser() : std::wstring();
        // Renaming and deleting both return without closing the selection dialog, because the
        // later answer reads the affected user from it with GetSelectedUser.
        if (buttonId == kRenameButtonId) {
            if (!mFactories.mCreateNewUserDialog)
                return;
            INameDialog* rename = mFactories.mCreateNewUserDialog(true, true);
            rename->SetOldName(selected);
            AddDialog(rename->GetDialog());
            mWidgetManager->SetFocus(rename->GetNameEdit());
            return;
        }
        if (buttonId == kDeleteButtonId) {
            // Nothing is deleted yet. The profile changes only when the yes button comes back
            // under kDialogDeleteUser.
            DoDialog(kDialogDeleteUser, true, L"DELETE USER?",
                     L"Are you sure you want to delete user\n'" + selected + L"'", L"",
                     Dialog::ButtonMode_YesNo);
            return;
        }
        if (yes)
            mProfile->SelectUser(selected);
        // Tested after any button that gets this far, so leaving the list without a current user
        // leads to the new user dialog.
        if (mProfile->mUserName.empty())
            DoNewUserDialog();
    } else if (dialogId == kDialogRenameUser && yes) {
        auto* dialog = dynamic_cast<INameDialog*>(GetDialog(kDialogRenameUser));
        const std::wstring typed = dialog ? dialog->GetName() : std::wstring();
        const std::wstring old = selection ? selection->GetSelectedUser() : std::wstring();
        // An unchanged name skips all checks and simply closes the dialog. The comparison uses the
        // untrimmed text.
        if (typed != old) {
            const std::wstring name = Trim(typed);
            if (name.empty()) {
                askForName();
                return;
            }
            // Only the player's own name may match in another letter case.
            for (const std::wstring& user : mProfile->mUserNames) {
                // With users "Ann" and "Bob", renaming "Ann" to "ANN" passes, since the match is
                // the old name itself, while "bob" is refused because it matches another user.
                if (SameIgnoringCase(user, name) && !SameIgnoringCase(user, old)) {
                    DoDialog(kDialogMessageBox, true, L"EXISTING PROFILE",
                             L"This name matches a profile that already exists. Please choose another.", L"OK",
                             Dialog::ButtonMode_Footer);
                    return;
                }
            }
            mProfile->RenameUser(old, name);
            refreshSelection();
        }
    } else if (dialogId == kDialogDeleteUser && yes && selection) {
        mProfile->DeleteUser(selection->GetSelectedUser());
        selection->ClearUsers();
        for (const std::wstring& name : mProfile->mUserNames)
            selection->AddUser(name);
        // Must come before SelectUser, so that the refilled list shows the replacement when the
        // deletion left no current user.
        if (mProfile->mUserName.empty())
            mProfile->SelectFirstUser();
        selection->SelectUser(mProfile->mUserName);
    }

    CloseDialog(dialogId);
}

// Returning early from here does not keep the dialog open: DialogButtonDepress calls CloseDialog
// afterwards in every case.
void OrvoApp::GameDialogButtonDepress(int dialogId, int buttonId) {
    const bool yes = buttonId == Dialog::kFirstButtonId;
    if (dialogId == kDialogBinauralSafety) {
        if (yes && mBoard)
            mBoard->CheckBinauralEnable();
    } else if (dialogId == kDialogContinue) {
        if (buttonId == OrvoDialog::kThirdButtonId) {
            DiscardBoard();
            mStartPending = false;
            return;
        }
        if (!mBoard)
            return;
        // The second button differs from the first only in deleting the save, which happens before
        // the board is reset and NewGame runs.
        if (buttonId == Dialog::kSecondButtonId)
            mBoard->DeleteSavedGame();
        ShowBoard();
        mBoard->Reset();
        mBoard->NewGame();
        if (mMainMenu)
            mMainMenu->LaunchPendingMode();
        // The mode picker clears it when it launches; the title screen has
        // no picker to do so.
        mStartPending = false;
    } else if (dialogId == kDialogResolutionQuestion && yes) {
        // The options may be open as a dialog of their own or be held by the main menu, so both
        // places are tried.
        auto* options = dynamic_cast<IOptionsDialog*>(GetDialog(kDialogOptions));
        if (!options && mMainMenu)
            options = mMainMenu->GetOptionsDialog();
        if (options)
            options->FlipPendingResolutionCheckbox();
    } else {
        GlivApp::DialogButtonDepress(dialogId, buttonId);
    }
}

void OrvoApp::CloseDialog(int dialogId) {
    // An OrvoDialog only starts its closing zoom here and is killed later by its own Update. Other
    // dialogs go at once.
    if (auto* dialog = dynamic_cast<OrvoDialog*>(GetDialog(dialogId)))
        dialog->StartClose();
    else
        KillDialog(dialogId);
}

} // namespace Gliv
