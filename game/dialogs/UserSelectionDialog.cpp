/*
 * Shows the player names in a list and lets the user pick one, add one, or ask for a rename or
 * delete. The names and the chosen one are held here, and the list rows are rebuilt from them
 * whenever a name is added or selected. A click on a row changes the chosen name at once, which
 * GetSelectedUser then returns. Rename and delete requests go to the dialog listener, while the
 * last row calls the function given to SetOpenNewUserDialog.
 */
#include "game/dialogs/UserSelectionDialog.h"

#include "framework/ListWidget.h"
#include "game/app/OrvoButtonListener.h"
#include "game/app/OrvoDialogButton.h"
#include "game/dialogs/DialogUnits.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

#include <utility>

namespace Gliv {

UserSelectionDialog::UserSelectionDialog()
    : OrvoDialog(GetImageById(IMAGE_DIALOG_BACKGROUND), GetImageById(IMAGE_DIALOG_BUTTON), kDialogId, true,
                 L"SELECT A USER", L"", L"", ButtonMode_OkCancel)
{
    // Escape is Cancel.
    mAllowEscape = true;
    mRenameButton = MakeDialogButton(kRenameButtonId, 0, this, nullptr);
    mRenameButton->mLabel = L"RENAME";
    mDeleteButton = MakeDialogButton(kDeleteButtonId, 0, this, nullptr);
    mDeleteButton->mLabel = L"DELETE";

    mUserList = new ListWidget(0, GetFontById(FONT_DIALOG_SMALL_TEXT), this);
    mUserList->mItemHeight = Units(50);
    mUserList->mJustify = ListWidget::Justify_Center;
    mUserList->mOutlined = false;
    // All six entries must exist before the two below are set by index.
    mUserList->mColors.assign(6, Color(255, 255, 255));
    mUserList->mColors[ListWidget::ColorRole_Background] = Color(0, 0, 0, 0);
    mUserList->mColors[ListWidget::ColorRole_NewLine] = Color(192, 64, 128);
    mUserList->mSelectionImage = GetImageById(IMAGE_DIALOG_LISTSELECT);
    AddWidget(mUserList);
    RebuildRows();
}

UserSelectionDialog::~UserSelectionDialog() = default;

// The current name goes first and is skipped in the loop, so names A, B, C with B current give B,
// A, C and then the add row. A current name that is not among the stored names still gets a row.
void UserSelectionDialog::RebuildRows()
{
    mUserList->RemoveAll();
    if (!mCurrentName.empty())
        mUserList->AddLine(mCurrentName, false);
    for (const std::wstring& name : mUserNames) {
        if (name != mCurrentName)
            mUserList->AddLine(name, false);
    }
    mUserList->AddLine(kAddUserRow, false);
}

Dialog* UserSelectionDialog::GetDialog() { return this; }

std::wstring UserSelectionDialog::GetSelectedUser() { return mCurrentName; }

void UserSelectionDialog::SetOpenNewUserDialog(std::function<void()> open) { mOpenNewUserDialog = std::move(open); }

void UserSelectionDialog::AddUser(const std::wstring& name)
{
    mUserNames.push_back(name);
    RebuildRows();
}

void UserSelectionDialog::ClearUsers()
{
    mUserNames.clear();
    mCurrentName.clear();
    mUserList->RemoveAll();
}

// The rows are rebuilt before the search because the new choice moves to the top. An empty name
// adds no row of its own.
void UserSelectionDialog::SelectUser(const std::wstring& name)
{
    mCurrentName = name;
    RebuildRows();
    for (int row = 0; row < mUserList->GetLineCount(); ++row) {
        if (mUserList->GetLine(row) == name) {
            mUserList->SetSelected(row);
            break;
        }
    }
}

void UserSelectionDialog::Draw(Graphics* g)
{
    OrvoDialog::Draw(g);
    g->SetColor(Color(255, 255, 255, 255));
    if (Image* box = GetImageById(IMAGE_DIALOG_LISTBOX))
        g->DrawImage(box, mUserList->mX - Units(12), mUserList->mY - Units(12));
}

void UserSelectionDialog::SetColor(int index, const Color& color)
{
    OrvoDialog::SetColor(index, color);
    // Colours 3 and 4 of the dialog are passed on to the four buttons as their colours 0 and 1.
    if (index != 3 && index != 4)
        return;
    for (DialogButton* button : {static_cast<DialogButton*>(mRenameButton), static_cast<DialogButton*>(mDeleteButton),
                                 mFirstButton, mSecondButton}) {
        if (button != nullptr)
            button->SetColor(index - 3, color);
    }
}

void UserSelectionDialog::Resize(int x, int y, int width, int height)
{
    // The base goes first: the two upper buttons copy the place and size of the lower ones as its
    // layout leaves them, 80 units higher.
    OrvoDialog::Resize(x, y, width, height);
    if (mFirstButton != nullptr)
        mRenameButton->Resize(mFirstButton->mX, mFirstButton->mY - Units(80), mFirstButton->mWidth,
                              mFirstButton->mHeight);
    if (mSecondButton != nullptr)
        mDeleteButton->Resize(mSecondButton->mX, mSecondButton->mY - Units(80), mSecondButton->mWidth,
                              mSecondButton->mHeight);
    // Six rows of 50 units fit in the height of 308, with 8 to spare.
    mUserList->Resize(Units(100), Units(125), width - 2 * Units(100), Units(308));
}

void UserSelectionDialog::Resize(const TRect<int>& rect) { Resize(rect.mX, rect.mY, rect.mWidth, rect.mHeight); }

void UserSelectionDialog::SetButtonFont(Font* font)
{
    OrvoDialog::SetButtonFont(font);
    if (mRenameButton != nullptr)
        mRenameButton->SetFont(font);
    if (mDeleteButton != nullptr)
        mDeleteButton->SetFont(font);
}

int UserSelectionDialog::GetPreferredHeight(int) { return Units(670); }

void UserSelectionDialog::ButtonDepress(int id)
{
    OrvoDialog::ButtonDepress(id);
    if (id != kRenameButtonId && id != kDeleteButtonId)
        return;
    // They act on a listed name only: with none chosen they would reach the
    // application with an empty name.
    if (mUserNames.empty() || mCurrentName.empty())
        return;
    if (mDialogListener != nullptr)
        mDialogListener->DialogButtonDepress(kDialogId, id);
}

void UserSelectionDialog::ListClicked(int, int row, int clickCount)
{
    // The add row is tested first, since its index is also in range: with two names there are
    // three lines and it is row 2. Returning here leaves the chosen name as it was.
    if (row == mUserList->GetLineCount() - 1) {
        if (mOpenNewUserDialog)
            mOpenNewUserDialog();
        return;
    }
    if (row < 0 || row >= mUserList->GetLineCount())
        return;
    mUserList->SetSelected(row);
    // The rows keep their order here; the name moves to the top at the next rebuild.
    mCurrentName = mUserList->GetLine(row);
    // A double click acts as the first button, with the name already stored.
    if (clickCount > 1)
        ButtonDepress(kFirstButtonId);
}

} // namespace Gliv
