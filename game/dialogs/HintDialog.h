#pragma once

// The small dialog in which a board explains what just happened on it: OK,
// optionally REPLAY, and optionally a "Disable Hints" box. It only shows
// them; the board, its dialog listener, decides what the answer does.

#include "framework/Listeners.h"
#include "game/app/AppFactories.h"
#include "game/app/DialogIds.h"
#include "game/app/OrvoDialog.h"

#include <string>

namespace Gliv {

class Checkbox;

class HintDialog : public OrvoDialog, public CheckboxListener, public IHintDialog {
public:
    static constexpr int kDialogId = kDialogHint;

    HintDialog(const std::wstring& header, const std::wstring& text, bool withReplay, bool withCheckbox);

    // IHintDialog.
    Dialog* GetDialog() override;
    bool IsDisableHintsChecked() override;

    void Draw(Graphics* g) override;
    void KeyDown(KeyCode key) override;
    // Grows by the box's row and puts the box there.
    int GetPreferredHeight(int width) override;

    Checkbox* mDisableHintsCheckbox = nullptr;
    bool mHasCheckbox = false;
};

} // namespace Gliv
