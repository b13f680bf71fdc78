#pragma once

// The push button of the game's dialogs: a three-cel dialog button with the
// game's hover sounds, drawn with its children at an opacity.

#include "framework/DialogButton.h"

namespace Gliv {

class OrvoDialogButton : public DialogButton {
public:
    OrvoDialogButton(Image* componentImage, int id, ButtonListener* listener);
    ~OrvoDialogButton() override = default;

    void DrawAll(ModalFlags* flags, Graphics* g) override;
    void MouseEnter() override;
    void MouseLeave() override;

    // 0 invisible to 1 opaque.
    float mAlpha = 1.0f;
};

} // namespace Gliv
