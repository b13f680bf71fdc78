#pragma once

// "SELECT A USER": the players' names with the current one first and a last
// row that starts a new player, and RENAME, DELETE, OK and CANCEL. The dialog
// keeps a copy of the names and the chosen one; the application makes every
// change.

#include "framework/Listeners.h"
#include "game/app/AppFactories.h"
#include "game/app/DialogIds.h"
#include "game/app/OrvoDialog.h"

#include <functional>
#include <string>
#include <vector>

namespace Gliv {

class ListWidget;

class UserSelectionDialog : public OrvoDialog, public ListListener, public IUserSelectionDialog {
public:
    static constexpr int kDialogId = kDialogUserSelection;
    static constexpr int kRenameButtonId = 10;
    static constexpr int kDeleteButtonId = 11;
    static constexpr const wchar_t* kAddUserRow = L"(Add A New User)";

    UserSelectionDialog();
    ~UserSelectionDialog() override;

    // IUserSelectionDialog.
    Dialog* GetDialog() override;
    void AddUser(const std::wstring& name) override;
    // Leaves no rows at all until the next AddUser or SelectUser.
    void ClearUsers() override;
    void SelectUser(const std::wstring& name) override;
    std::wstring GetSelectedUser() override;
    void SetOpenNewUserDialog(std::function<void()> open) override;

    void Draw(Graphics* g) override;
    void SetColor(int index, const Color& color) override;
    void Resize(int x, int y, int width, int height) override;
    void Resize(const TRect<int>& rect) override;
    void SetButtonFont(Font* font) override;
    int GetPreferredHeight(int width) override;
    void ButtonDepress(int id) override;
    void ListClicked(int id, int row, int clickCount) override;

    std::vector<std::wstring> mUserNames;
    std::wstring mCurrentName;
    ListWidget* mUserList = nullptr;
    OrvoDialogButton* mRenameButton = nullptr;
    OrvoDialogButton* mDeleteButton = nullptr;
    // Opens the new-user dialog over this one; set by the application.
    std::function<void()> mOpenNewUserDialog;

private:
    void RebuildRows();
};

} // namespace Gliv
