#pragma once

// The push button of the game's dialogs: a three-cel dialog button with the
// game's hover sounds, drawn with its children at an opacity, and with an
// optional tooltip while the mouse is over it.

#include "framework/DialogButton.h"

#include <string>

namespace Gliv {

class OrvoDialogButton : public DialogButton {
public:
    OrvoDialogButton(Image* componentImage, int id, ButtonListener* listener);
    ~OrvoDialogButton() override = default;

    void Update() override;
    void DrawAll(ModalFlags* flags, Graphics* g) override;
    void MouseEnter() override;
    void MouseLeave() override;

    // 0 invisible to 1 opaque.
    float mAlpha = 1.0f;
    std::wstring mTooltipTitle;
    // No tooltip while empty, whatever the title.
    std::wstring mTooltipText;
};

} // namespace Gliv
