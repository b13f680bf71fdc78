/*
 * Drives the dialogs that take or choose a player name and checks the resulting text, rows and
 * button presses. Open sizes a dialog, points it at the recording listener and adds it to the
 * application; from there keys go through the widget manager to the name box, so Focus has to come
 * before Type or Press. List clicks and the list's rename and delete buttons are called on the
 * dialog directly. The listener records a press and does nothing more, so tests that reuse a
 * dialog id close the earlier dialog themselves.
 */
#include "DialogTestSupport.h"

#include "framework/EditWidget.h"
#include "framework/ListWidget.h"
#include "widgets/WidgetManager.h"
#include "game/app/OrvoDialogButton.h"
#include "game/dialogs/NewUserDialog.h"
#include "game/dialogs/UserSelectionDialog.h"
#include "graphics/Font.h"
#include "platform/sdl/Clipboard.h"
#include "platform/sdl/Displays.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace Gliv {
namespace {

// Sent as a character through Type, while kBackspace goes through Press as a key down and up,
// which is why the two have different types.
constexpr wchar_t kPaste = 22;
constexpr KeyCode kBackspace = static_cast<KeyCode>(8);

class RecordingDialogListener : public DialogListener {
public:
    void DialogButtonDepress(int dialogId, int buttonId) override { mDepressed.emplace_back(dialogId, buttonId); }
    std::vector<std::pair<int, int>> mDepressed;
};

class NameDialogTest : public Testing::GameDataTest {
protected:
    // Returns the concrete type so that tests can reach its members. The size is set before the
    // dialog is added, and the positions checked later follow from it.
    template <typename D>
    D* Open(D* dialog, int width = 900, int height = 430)
    {
        dialog->Resize(350, 220, width, height);
        dialog->mDialogListener = &mListener;
        mApp.AddDialog(dialog->mId, dialog);
        return dialog;
    }
    void Focus(NewUserDialog* dialog) { mApp.mWidgetManager->SetFocus(dialog->mNameEdit); }
    void Type(const std::wstring& text)
    {
        for (wchar_t ch : text)
            mApp.mWidgetManager->KeyChar(ch);
    }
    void Press(KeyCode key)
    {
        mApp.mWidgetManager->KeyDown(key);
        mApp.mWidgetManager->KeyUp(key);
    }

    RecordingDialogListener mListener;
};

// The capital is spent by the first letter and does not come back with an empty box: after three
// backspaces have removed Eve, al stays in lower case.
TEST_F(NameDialogTest, TheFirstLetterIsRaisedOncePerDialog)
{
    auto* dialog = Open(new NewUserDialog(false, true));
    Focus(dialog);
    Type(L"eve");
    EXPECT_EQ(dialog->GetName(), L"Eve");
    for (int i = 0; i < 3; ++i)
        Press(kBackspace);
    EXPECT_EQ(dialog->GetName(), L"");
    Type(L"al");
    EXPECT_EQ(dialog->GetName(), L"al");
}

// The refused hyphen leaves the box empty yet still spends the capital, so eve 2 stays as typed.
// Space and digit are accepted; underscore, full stop and exclamation mark are dropped.
TEST_F(NameDialogTest, ALeadingHyphenIsRefusedAndUsesUpTheCapital)
{
    auto* dialog = Open(new NewUserDialog(false, true));
    Focus(dialog);
    Type(L"-");
    EXPECT_EQ(dialog->GetName(), L"");
    Type(L"eve 2");
    EXPECT_EQ(dialog->GetName(), L"eve 2");
    Type(L"_.!");
    EXPECT_EQ(dialog->GetName(), L"eve 2");
}

TEST_F(NameDialogTest, CharactersOfTheOldNameStayAllowedInARename)
{
    auto* dialog = Open(new NewUserDialog(true, true));
    EXPECT_EQ(dialog->mId, NewUserDialog::kRenameId);
    EXPECT_EQ(dialog->mHeader, L"RENAME USER");
    ASSERT_NE(dialog->mNameEdit->mFont->CharWidth(L'\u00eb'), 0) << "the edit font cannot show the test's name";
    dialog->mExtraNameChars = L"Zo\u00eb";
    dialog->mNameEdit->SetText(L"Zo\u00eb", true);
    Focus(dialog);
    // The typed text replaces the name put in by SetText; were it appended, the result would hold
    // the old name twice.
    Type(L"Zo\u00ebe");
    EXPECT_EQ(dialog->GetName(), L"Zo\u00ebe");

    // Outside a rename the same letter is refused.
    auto* fresh = Open(new NewUserDialog(false, true));
    Focus(fresh);
    Type(L"Zo\u00eb");
    EXPECT_EQ(fresh->GetName(), L"Zo");
}

TEST_F(NameDialogTest, AFirstCharacterBeyondByteRangeIsKeptAsItIs)
{
    auto* dialog = Open(new NewUserDialog(false, true));
    dialog->mExtraNameChars = L"\u0101";
    // The framework's edit box takes such a character only through code.
    EXPECT_TRUE(dialog->AllowText(NewUserDialog::kNameEditId, std::wstring(1, L'\u0101')));
    // Upper-casing that works on single bytes would damage this letter, since code 0x101 cut to a
    // byte is 0x01. The text is written into the box directly and AllowText is asked again, so the
    // last check shows whether the call altered it.
    dialog->mNameEdit->mText = L"\u0101";
    EXPECT_TRUE(dialog->AllowText(NewUserDialog::kNameEditId, dialog->mNameEdit->mText));
    EXPECT_EQ(dialog->mNameEdit->mText, L"\u0101");
}

TEST_F(NameDialogTest, TheNameIsCutToFiveHundredUnitsInTheEditFont)
{
    auto* dialog = Open(new NewUserDialog(false, true));
    Focus(dialog);
    const std::wstring typed(120, L'W');
    Type(typed);
    const std::wstring name = dialog->GetName();
    Font* font = dialog->mNameEdit->mFont;
    // The first check proves that something was cut, the second that the rest fits, and the third
    // that it is the longest run that does, since one more W passes 500.
    EXPECT_LT(name.size(), typed.size());
    EXPECT_LE(font->StringWidth(name), 500);
    EXPECT_GT(font->StringWidth(name + L"W"), 500);
}

TEST_F(NameDialogTest, ReturnActsAsOkAndAsGo)
{
    auto* dialog = Open(new NewUserDialog(false, true));
    Focus(dialog);
    Type(L"ann");
    Press(KeyCode_Return);
    EXPECT_EQ(mListener.mDepressed, (std::vector<std::pair<int, int>>{{1, 1000}}));
    // The welcome dialog carries the same id, so this one is closed before it opens.
    mApp.KillDialog(NewUserDialog::kNewUserId);

    auto* welcome = Open(new WelcomeDialog(), 900, 400);
    Focus(welcome);
    // No name has been typed, and Return is still reported as a press; the recorded list keeps the
    // earlier pair too.
    Press(KeyCode_Return);
    EXPECT_EQ(mListener.mDepressed, (std::vector<std::pair<int, int>>{{1, 1000}, {1, 1000}}));
}

TEST_F(NameDialogTest, TheWelcomeDialogHasOnlyAGoButtonAndNoWayToCancel)
{
    auto* welcome = Open(new WelcomeDialog(), 900, 400);
    EXPECT_EQ(welcome->mId, NewUserDialog::kNewUserId);
    EXPECT_EQ(welcome->mHeader, L"WELCOME NEW USER");
    EXPECT_EQ(welcome->mFirstButton, nullptr);
    EXPECT_EQ(welcome->mSecondButton, nullptr);
    OrvoDialogButton* go = nullptr;
    for (Widget* child : welcome->mChildren)
        if (auto* button = dynamic_cast<OrvoDialogButton*>(child))
            go = button;
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->mLabel, L"GO");
    EXPECT_EQ(go->mId, 1000);
    EXPECT_EQ(go->mX, 670);
    EXPECT_EQ(go->mY, 220);
    EXPECT_EQ(welcome->mNameEdit->mX, 900 / 2 - 180);
    EXPECT_EQ(welcome->mNameEdit->mY, 400 - 175);
    EXPECT_EQ(welcome->mNameEdit->mWidth, 360);
}

// Escape, sent where the game sends keys (the name box has the focus),
// cancels a dialog that has a way back; the first player's welcome has none
// and stays until a name is given.
TEST_F(NameDialogTest, EscapeCancelsANameDialogThatHasCancelAndNeverTheWelcome)
{
    struct Row {
        const char* what;
        // A function per row builds the dialog inside the loop, so each belongs to its own round.
        // The welcome's lambda states its return type because a lambda returning WelcomeDialog*
        // would not convert to this pointer type.
        NewUserDialog* (*make)();
        std::vector<std::pair<int, int>> depressed;
    };
    const Row rows[] = {
        {"a new player from the player list", [] { return new NewUserDialog(false, true); },
         {{NewUserDialog::kNewUserId, Dialog::kSecondButtonId}}},
        {"a rename", [] { return new NewUserDialog(true, true); },
         {{NewUserDialog::kRenameId, Dialog::kSecondButtonId}}},
        {"the first player's welcome", []() -> NewUserDialog* { return new WelcomeDialog(); }, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        mListener.mDepressed.clear();
        NewUserDialog* dialog = Open(row.make());
        Focus(dialog);
        Press(KeyCode_Escape);
        EXPECT_EQ(mListener.mDepressed, row.depressed);
        mApp.KillDialog(dialog->mId);
        mApp.ProcessSafeDeleteWidgets();
    }
}

class NameDialogClipboardTest : public NameDialogTest {
protected:
    void SetUp() override
    {
        NameDialogTest::SetUp();
        if (!Host::StartVideo())
            GTEST_SKIP() << "no video service for the clipboard";
    }
};

TEST_F(NameDialogClipboardTest, APasteIsTakenOrRefusedWhole)
{
    auto* dialog = Open(new NewUserDialog(false, true));
    Focus(dialog);
    ASSERT_TRUE(Host::SetClipboardText("Al Ex2"));
    Type(std::wstring(1, kPaste));
    EXPECT_EQ(dialog->GetName(), L"Al Ex2");
    ASSERT_TRUE(Host::SetClipboardText("Al-Ex"));
    // One refused character rejects the whole paste: the box takes neither the letters before the
    // hyphen nor the text with the hyphen stripped out.
    Type(std::wstring(1, kPaste));
    EXPECT_EQ(dialog->GetName(), L"Al Ex2");
}

class UserSelectionTest : public NameDialogTest {
protected:
    // Names are added before the current one is selected, and an empty current leaves nobody
    // chosen. The callback that asks for the new user dialog is replaced by a counter.
    UserSelectionDialog* OpenList(const std::vector<std::wstring>& names, const std::wstring& current)
    {
        auto* dialog = Open(new UserSelectionDialog(), 900, 670);
        for (const std::wstring& name : names)
            dialog->AddUser(name);
        if (!current.empty())
            dialog->SelectUser(current);
        dialog->mOpenNewUserDialog = [this] { ++mNewUserRequests; };
        return dialog;
    }
    static std::vector<std::wstring> Rows(UserSelectionDialog* dialog) { return dialog->mUserList->mLines; }

    int mNewUserRequests = 0;
};

TEST_F(UserSelectionTest, RowsListTheCurrentUserFirstThenTheRestThenTheNewUserRow)
{
    auto* dialog = OpenList({L"Ann", L"Eve", L"Cid"}, L"Eve");
    EXPECT_EQ(Rows(dialog), (std::vector<std::wstring>{L"Eve", L"Ann", L"Cid", L"(Add A New User)"}));
    EXPECT_EQ(dialog->mUserList->mSelectedIndex, 0);

    // The second argument is the row and the third the number of clicks. One click moves the
    // choice to Cid without reordering the rows or confirming.
    dialog->ListClicked(0, 2, 1);
    EXPECT_EQ(dialog->mCurrentName, L"Cid");
    EXPECT_EQ(dialog->mUserList->mSelectedIndex, 2);
    EXPECT_EQ(Rows(dialog), (std::vector<std::wstring>{L"Eve", L"Ann", L"Cid", L"(Add A New User)"}));
    EXPECT_TRUE(mListener.mDepressed.empty());

    dialog->ClearUsers();
    EXPECT_TRUE(Rows(dialog).empty());
    EXPECT_TRUE(dialog->mCurrentName.empty());
}

TEST_F(UserSelectionTest, ADoubleClickPicksTheNameAndConfirms)
{
    auto* dialog = OpenList({L"Ann", L"Eve"}, L"Eve");
    dialog->ListClicked(0, 1, 2);
    EXPECT_EQ(dialog->mCurrentName, L"Ann");
    EXPECT_EQ(mListener.mDepressed, (std::vector<std::pair<int, int>>{{4, 1000}}));
}

TEST_F(UserSelectionTest, TheLastRowAsksForTheNewUserDialogAndChangesNothing)
{
    auto* dialog = OpenList({L"Ann"}, L"Ann");
    // With one player the last row is row 1. A double click there asks once, not twice, and does
    // not confirm.
    dialog->ListClicked(0, 1, 2);
    EXPECT_EQ(mNewUserRequests, 1);
    EXPECT_EQ(dialog->mCurrentName, L"Ann");
    EXPECT_TRUE(mListener.mDepressed.empty());
}

TEST_F(UserSelectionTest, RenameAndDeleteReachTheApplicationOnlyForAChosenName)
{
    const struct {
        const char* label;
        std::vector<std::wstring> names;
        std::wstring current;
        int clickRow;
        bool reaches;
    } cases[] = {
        {"no profiles", {}, L"", -1, false},
        {"profiles, none chosen", {L"Ann", L"Eve"}, L"", -1, false},
        {"a current user", {L"Ann", L"Eve"}, L"Eve", -1, true},
        {"a clicked name", {L"Ann", L"Eve"}, L"", 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        mListener.mDepressed.clear();
        mSounds.mRequests.clear();
        auto* dialog = OpenList(c.names, c.current);
        if (c.clickRow >= 0)
            dialog->ListClicked(0, c.clickRow, 1);
        dialog->ButtonDepress(UserSelectionDialog::kRenameButtonId);
        dialog->ButtonDepress(UserSelectionDialog::kDeleteButtonId);
        // Both buttons sound in every case, so the count is 2 even when neither press reaches the
        // listener; the recorded sounds are emptied at the start of each round.
        EXPECT_EQ(SoundRequests(SOUND_BUTTON_RELEASE), 2);
        if (c.reaches)
            EXPECT_EQ(mListener.mDepressed, (std::vector<std::pair<int, int>>{{4, 10}, {4, 11}}));
        else
            EXPECT_TRUE(mListener.mDepressed.empty());
        mApp.KillDialog(UserSelectionDialog::kDialogId);
    }
}

TEST_F(UserSelectionTest, RenameAndDeleteSitAboveOkAndCancel)
{
    auto* dialog = OpenList({L"Ann"}, L"Ann");
    EXPECT_EQ(dialog->mRenameButton->mX, dialog->mFirstButton->mX);
    EXPECT_EQ(dialog->mRenameButton->mY, dialog->mFirstButton->mY - 80);
    EXPECT_EQ(dialog->mDeleteButton->mX, dialog->mSecondButton->mX);
    EXPECT_EQ(dialog->mDeleteButton->mWidth, dialog->mSecondButton->mWidth);
    // The list keeps 100 clear on both sides: 100 + 700 + 100 = 900.
    EXPECT_EQ(dialog->mUserList->mX, 100);
    EXPECT_EQ(dialog->mUserList->mY, 125);
    EXPECT_EQ(dialog->mUserList->mWidth, 700);
    EXPECT_EQ(dialog->mUserList->mHeight, 308);
}

} // namespace
} // namespace Gliv
