#pragma once

// The dialogs that ask for a player's name: "NEW USER" adds a player,
// "RENAME USER" renames one, and the welcome dialog is the first-run form with
// one GO button. They only collect and filter the name; the application acts
// on their buttons.

#include "framework/Listeners.h"
#include "game/app/AppFactories.h"
#include "game/app/DialogIds.h"
#include "game/app/OrvoDialog.h"

#include <string>

namespace Gliv {

class EditWidget;

class NewUserDialog : public OrvoDialog, public EditListener, public INameDialog {
public:
    static constexpr int kNewUserId = kDialogNewUser;
    static constexpr int kRenameId = kDialogRenameUser;
    static constexpr int kNameEditId = 1;

    NewUserDialog(bool rename, bool withCancel);
    ~NewUserDialog() override;

    // INameDialog.
    Dialog* GetDialog() override;
    std::wstring GetName() override;
    void SetOldName(const std::wstring& name) override;
    Widget* GetNameEdit() override;

    void Draw(Graphics* g) override;
    using OrvoDialog::Resize;
    void Resize(int x, int y, int width, int height) override;
    int GetPreferredHeight(int width) override;

    // Return in the name box.
    void EditWidgetText(int id, const std::wstring& text) override;
    bool AllowText(int id, const std::wstring& text) override;
    // Escape in the name box answers for the dialog.
    bool AllowKey(int id, KeyCode key) override;

    EditWidget* mNameEdit = nullptr;
    // Accepted besides letters, digits and space: a rename's old name.
    std::wstring mExtraNameChars;
    // The first letter is raised once per dialog.
    bool mCapitalized = false;
};

class WelcomeDialog : public NewUserDialog {
public:
    WelcomeDialog();
    ~WelcomeDialog() override;

    void AddedToManager(WidgetManager* manager) override;
    void Draw(Graphics* g) override;
    using NewUserDialog::Resize;
    void Resize(int x, int y, int width, int height) override;
    int GetPreferredHeight(int width) override;
};

} // namespace Gliv
