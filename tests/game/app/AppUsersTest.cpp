// The player dialogs driven through the application with the real dialogs on
// the built data's start-up group, saving into a scratch folder: creating,
// renaming, deleting and selecting players, and where their files go.

#include "foundation/IFileDriver.h"
#include "framework/AppTestSupport.h"
#include "framework/EditWidget.h"
#include "game/app/DialogIds.h"
#include "game/app/OrvoApp.h"
#include "game/dialogs/DialogTestSupport.h"
#include "game/app/OrvoDialog.h"
#include "game/dialogs/NewUserDialog.h"
#include "game/dialogs/UserSelectionDialog.h"
#include "game/profile/Profile.h"
#include "game/resources/CustomResourceManager.h"
#include "game/resources/ResourceTable.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {
namespace {

namespace fs = std::filesystem;

// Presses dialog buttons by id on an application object and checks that the profile's player list,
// the selection dialog's list and the folders on disk still agree. The fixture reads the real
// manifest, wires the dialog factories and points saving at a scratch folder. Names are typed into
// the focused widget or set on the name field, then DialogButtonDepress does the work of a click.
// A closing dialog stays registered until frames have run, so tests either look for that state or
// let it pass before they open the same dialog again.
constexpr int kOk = 1000;
constexpr int kCancel = 1001;

class UsersApp : public OrvoApp {
public:
    // Keeps player files out of the real save folder. Callers append relative names to the result,
    // so it has to end with a slash.
    std::string GetSaveDataFolder() override { return mSaveFolder; }
    std::string mSaveFolder;
};

class AppUsers : public testing::Test {
protected:
    AppUsers() {
        // The manifest path read below is relative, so the data folder must be entered first.
        mFolders.EnterFolder(GAME_DATA_DIR);
        fs::create_directories(mSave);
        mApp.mSaveFolder = mSave.string() + "/";
        mApp.mArtRes = 1200;
        mApp.mSoundManager = &mSounds;
        mResources = std::make_unique<CustomResourceManager>(&mApp);
        mResources->mSourceArtRes = 1200;
        mResources->mArtRes = 1200;
        // Each step needs the one before it, and the chain stops at the first failure, which SetUp
        // then reports.
        mLoaded = mResources->ReadManifest("properties/resources.xml") && mResources->LoadResources("Init") &&
                  BindInitResources(mResources.get());
        mApp.mFactories.mCreateNewUserDialog = [](bool rename, bool withCancel) {
            return new NewUserDialog(rename, withCancel);
        };
        mApp.mFactories.mCreateWelcomeDialog = [] { return new WelcomeDialog(); };
        mApp.mFactories.mCreateUserSelectionDialog = [] { return new UserSelectionDialog(); };
        mApp.mProfile = new Profile();
    }

    // The sounds belong to the fixture, so the application must let go of them before its own
    // destructor runs.
    ~AppUsers() override { mApp.mSoundManager = nullptr; }

    // Loading is checked here because a fatal gtest assertion cannot be used in a constructor.
    void SetUp() override { ASSERT_TRUE(mLoaded) << mResources->GetErrorText(); }

    Profile& Players() { return *mApp.mProfile; }
    // New-user and rename dialogs share this class and differ by id, 1 and 2. The result is null
    // when the dialog is not open or is of another type.
    NewUserDialog* NameDialog(int id) { return dynamic_cast<NewUserDialog*>(mApp.GetDialog(id)); }
    UserSelectionDialog* Selection() { return dynamic_cast<UserSelectionDialog*>(mApp.GetDialog(kDialogUserSelection)); }
    // Also false when no such dialog is open, so true means it is still registered and already on
    // its way out.
    bool Closing(int id) {
        auto* dialog = dynamic_cast<OrvoDialog*>(mApp.GetDialog(id));
        return dialog && dialog->mClosing;
    }
    Dialog* MessageBox() { return mApp.GetDialog(kDialogMessageBox); }
    void DismissMessageBox() { mApp.KillDialog(kDialogMessageBox); }

    // Types into whatever has the focus, as the keyboard would.
    void Type(const std::wstring& text) {
        for (wchar_t ch : text)
            mApp.mWidgetManager->KeyChar(ch);
    }
    // Lets every closing dialog finish its animation and go.
    void Settle() {
        // The limit keeps a dialog that stays open from hanging the test; in that case all 200
        // frames are run.
        for (int i = 0; i < 200 && mApp.GetDialogCount() > 0; ++i) {
            mApp.mWidgetManager->UpdateFrame();
            // Widgets marked for later deletion go here, outside the frame update that may still
            // be using them.
            mApp.ProcessSafeDeleteWidgets();
        }
    }
    // Settles at the end so that the next call can open a dialog under the same id.
    void CreateThroughDialog(const std::wstring& typed) {
        mApp.DoNewUserDialog();
        Type(typed);
        mApp.DialogButtonDepress(kDialogNewUser, kOk);
        Settle();
    }
    // Through the file driver, which finds a folder in any letter case.
    static bool IsFolder(const std::string& path) {
        bool isFolder = false;
        return GetFileDriver()->FileExists(path, &isFolder) && isFolder;
    }
    // Reads the disk directly, so two spellings of one name would count as two folders where the
    // host tells letter case apart. The order is unspecified, and there are no names before the
    // users folder exists.
    std::vector<std::string> UserFolders() {
        std::vector<std::string> names;
        if (fs::exists(mSave / "users"))
            for (const auto& entry : fs::directory_iterator(mSave / "users"))
                if (entry.is_directory())
                    names.push_back(entry.path().filename().string());
        return names;
    }

    Testing::ScopedHostFolders mFolders;
    Testing::ScratchFolder mScratch{"gliv-users"};
    // Built from mScratch, so it must stay declared after it.
    fs::path mSave = fs::path(mScratch.GetPath()) / "save";
    Testing::RequestLoggingSounds mSounds;
    UsersApp mApp;
    // Holds a pointer to mApp and is declared after it, so it is destroyed first.
    std::unique_ptr<CustomResourceManager> mResources;
    bool mLoaded = false;
};

TEST_F(AppUsers, WelcomeAndSelectionDialogsArePlacedInArtUnits) {
    mApp.mArtRes = 768;
    mApp.DoWelcomeDialog();
    auto* welcome = dynamic_cast<WelcomeDialog*>(mApp.GetDialog(kDialogNewUser));
    ASSERT_NE(welcome, nullptr);
    // At 768 the dialog is 576 wide; taking half of that, 288, from the middle of the window
    // centres it.
    EXPECT_EQ(welcome->GetRect(), TRect<int>(mApp.mWidth / 2 - 288, 268, 576, 256));
    EXPECT_EQ(mApp.mWidgetManager->mFocusWidget, welcome->mNameEdit);
    mApp.KillDialog(kDialogNewUser);

    CreateThroughDialog(L"Ada");
    mApp.DoUserSelectionDialog();
    ASSERT_NE(Selection(), nullptr);
    EXPECT_EQ(Selection()->GetRect(), TRect<int>(224, 140, 576, 428));
    // The "add a new user" row opens the new-user dialog over the list.
    ASSERT_TRUE(Selection()->mOpenNewUserDialog);
    Selection()->mOpenNewUserDialog();
    EXPECT_NE(NameDialog(1), nullptr);
}

TEST_F(AppUsers, NewUserIsCreatedTrimmedSelectedAndListed) {
    mApp.DoUserSelectionDialog();
    mApp.DoNewUserDialog();
    ASSERT_NE(NameDialog(1), nullptr);
    // Type sends characters to the focused widget, so the name field must have the focus without a
    // click.
    EXPECT_EQ(mApp.mWidgetManager->mFocusWidget, NameDialog(1)->mNameEdit);
    Type(L"  Ada  ");
    mApp.DialogButtonDepress(kDialogNewUser, kOk);

    EXPECT_EQ(Players().mUserName, L"Ada");
    EXPECT_EQ(Players().mUserNames, std::vector<std::wstring>{L"Ada"});
    EXPECT_TRUE(Closing(1));
    ASSERT_NE(Selection(), nullptr);
    // The selection dialog was open underneath all along, so its list has to be refreshed by the
    // creation itself.
    EXPECT_EQ(Selection()->mUserNames, std::vector<std::wstring>{L"Ada"});
    EXPECT_EQ(Selection()->GetSelectedUser(), L"Ada");
    EXPECT_TRUE(fs::is_directory(Players().GetUserDir(L"Ada")));
}

TEST_F(AppUsers, RefusedNewNamesKeepTheDialogOpen) {
    CreateThroughDialog(L"Ada");
    struct Case {
        const wchar_t* typed;
        const wchar_t* header;
    };
    // Blanks alone trim to an empty name, and "ADA" matches the existing "Ada" because letter case
    // is ignored. The header tells which rule refused the name.
    for (const Case& c : {Case{L"   ", L"ENTER NAME"}, Case{L"ADA", L"SAME NAME"}}) {
        SCOPED_TRACE(testing::Message() << c.header);
        mApp.DoNewUserDialog();
        Type(c.typed);
        mApp.DialogButtonDepress(kDialogNewUser, kOk);
        ASSERT_NE(MessageBox(), nullptr);
        EXPECT_EQ(MessageBox()->mHeader, c.header);
        EXPECT_FALSE(Closing(1));
        EXPECT_EQ(Players().mUserNames, std::vector<std::wstring>{L"Ada"});
        DismissMessageBox();
        // The refused dialog is still open; it is cancelled and settled so that the next case
        // starts with a fresh one.
        mApp.DialogButtonDepress(kDialogNewUser, kCancel);
        Settle();
    }
}

TEST_F(AppUsers, RenameAllowsOwnLetterCaseAndRefusesAnotherPlayersName) {
    CreateThroughDialog(L"Ada");
    CreateThroughDialog(L"Bo");
    mApp.DoUserSelectionDialog();
    // Bo, created last, is the current player. Picking Ada shows that a rename acts on the
    // selected row and not on the current player.
    Selection()->SelectUser(L"Ada");

    // Another player's name, in other letter case and with blanks, is refused.
    mApp.DialogButtonDepress(kDialogUserSelection, 10);
    ASSERT_NE(NameDialog(2), nullptr);
    EXPECT_EQ(NameDialog(2)->GetName(), L"Ada");
    // Trimmed and compared without letter case, " bO " is Bo's name.
    NameDialog(2)->mNameEdit->SetText(L" bO ", true);
    mApp.DialogButtonDepress(kDialogRenameUser, kOk);
    ASSERT_NE(MessageBox(), nullptr);
    EXPECT_EQ(MessageBox()->mHeader, L"EXISTING PROFILE");
    EXPECT_FALSE(Closing(2));
    EXPECT_EQ(Players().mUserNames, (std::vector<std::wstring>{L"Ada", L"Bo"}));
    DismissMessageBox();

    // Only the letter case of the player's own name changes, folder included.
    NameDialog(2)->mNameEdit->SetText(L"ADA", true);
    mApp.DialogButtonDepress(kDialogRenameUser, kOk);
    EXPECT_EQ(MessageBox(), nullptr);
    EXPECT_TRUE(Closing(2));
    EXPECT_FALSE(Closing(4));
    EXPECT_EQ(Players().mUserName, L"Bo");
    // The renamed entry now comes after Bo, so a position in the list does not survive a rename.
    EXPECT_EQ(Players().mUserNames, (std::vector<std::wstring>{L"Bo", L"ADA"}));
    EXPECT_EQ(Selection()->mUserNames, Players().mUserNames);
    EXPECT_TRUE(IsFolder(Players().GetUserDir(L"ADA")));
    // Two folders, not three: the old spelling leaves no folder of its own behind.
    EXPECT_EQ(UserFolders().size(), 2u);
    EXPECT_TRUE(fs::is_directory(Players().GetUserDir(L"Bo")));
}

TEST_F(AppUsers, DeletingTheCurrentPlayerSelectsTheNextAndTheLastLeavesNone) {
    CreateThroughDialog(L"Ada");
    CreateThroughDialog(L"Bo");
    ASSERT_EQ(Players().mUserName, L"Bo");
    mApp.DoUserSelectionDialog();

    // Button 11 only opens the confirmation; the player is removed by the OK press in that dialog.
    mApp.DialogButtonDepress(kDialogUserSelection, 11);
    ASSERT_NE(mApp.GetDialog(kDialogDeleteUser), nullptr);
    EXPECT_EQ(mApp.GetDialog(kDialogDeleteUser)->mLines, L"Are you sure you want to delete user\n'Bo'");
    // Taken while Bo still exists, so the later check does not ask for the folder of a deleted
    // player.
    const std::string boFolder = Players().GetUserDir(L"Bo");
    mApp.DialogButtonDepress(kDialogDeleteUser, kOk);
    EXPECT_EQ(Players().mUserNames, std::vector<std::wstring>{L"Ada"});
    EXPECT_EQ(Players().mUserName, L"Ada");
    EXPECT_EQ(Selection()->GetSelectedUser(), L"Ada");
    EXPECT_FALSE(fs::exists(boFolder));
    EXPECT_TRUE(fs::is_directory(Players().GetUserDir(L"Ada")));
    // Removed at once, so that the second deletion opens a new confirmation under the same id.
    mApp.KillDialog(kDialogDeleteUser);

    mApp.DialogButtonDepress(kDialogUserSelection, 11);
    mApp.DialogButtonDepress(kDialogDeleteUser, kOk);
    EXPECT_TRUE(Players().mUserNames.empty());
    EXPECT_TRUE(Players().mUserName.empty());
    EXPECT_TRUE(Selection()->mUserNames.empty());
    EXPECT_TRUE(Selection()->GetSelectedUser().empty());
}

TEST_F(AppUsers, SelectionOkMakesThePickedPlayerCurrent) {
    CreateThroughDialog(L"Ada");
    CreateThroughDialog(L"Bo");
    mApp.DoUserSelectionDialog();
    // The list opens with the current player picked, so choosing Ada is a real change.
    EXPECT_EQ(Selection()->GetSelectedUser(), L"Bo");
    Selection()->SelectUser(L"Ada");
    mApp.DialogButtonDepress(kDialogUserSelection, kOk);
    EXPECT_EQ(Players().mUserName, L"Ada");
    EXPECT_TRUE(Closing(4));
    // With a player picked, OK must not lead on to the new-user dialog.
    EXPECT_EQ(NameDialog(1), nullptr);
}

TEST_F(AppUsers, NamesWithPathCharactersStayInsideTheUsersFolder) {
    // The dialog's filter keeps such names out; a rename's old name and other
    // callers can still bring them.
    const std::wstring hostile = L"../..\\x/y";
    // Goes straight to the profile, past the dialog's filter. The name mixes parent steps with
    // both kinds of slash.
    ASSERT_TRUE(Players().CreateUser(hostile, true));
    CreateThroughDialog(L"Ada");
    const fs::path users = fs::weakly_canonical(mSave / "users");
    for (const std::wstring& name : Players().mUserNames) {
        // Resolving the parent steps makes a folder outside users show up as a different parent.
        const fs::path folder = fs::weakly_canonical(Players().GetUserDir(name));
        EXPECT_EQ(folder.parent_path(), users);
    }
    // Nothing may appear beside the users folder either.
    for (const auto& entry : fs::directory_iterator(mSave))
        EXPECT_EQ(entry.path().filename(), "users");

    // Deleting the hostile name through the dialogs removes its folder only.
    mApp.DoUserSelectionDialog();
    Selection()->SelectUser(hostile);
    const std::string hostileFolder = Players().GetUserDir(hostile);
    mApp.DialogButtonDepress(kDialogUserSelection, 11);
    mApp.DialogButtonDepress(kDialogDeleteUser, kOk);
    EXPECT_FALSE(fs::exists(hostileFolder));
    EXPECT_TRUE(fs::is_directory(Players().GetUserDir(L"Ada")));
    EXPECT_EQ(UserFolders().size(), 1u);
}

} // namespace
} // namespace Gliv
