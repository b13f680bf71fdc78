#pragma once

// The notice that a secret mode can now be played: the mode's name in large
// letters and one OK button, the only way to close it.

#include "game/app/DialogIds.h"
#include "game/app/OrvoDialog.h"

#include <string>

namespace Gliv {

class UnlockDialog : public OrvoDialog {
public:
    static constexpr int kDialogId = kDialogUnlock;

    explicit UnlockDialog(const std::wstring& modeName);
    ~UnlockDialog() override;

    void Update() override;
    void Draw(Graphics* g) override;
    using OrvoDialog::ButtonDepress;
    void ButtonDepress(int id) override;

    std::wstring mModeName;
};

} // namespace Gliv
