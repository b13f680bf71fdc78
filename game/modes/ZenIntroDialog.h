#pragma once

// The picture dialog that introduces Zen mode the first time a player starts
// it. While it is up the board is hidden and zoomed out; OK fades the board
// in as it zooms to its normal size, and the dialog fades away.

#include "game/app/DialogIds.h"
#include "game/app/OrvoDialog.h"

namespace Gliv {

class ZenBoard;

class ZenIntroDialog : public OrvoDialog {
public:
    static constexpr int kDialogId = kDialogZenIntro;

    explicit ZenIntroDialog(ZenBoard* board);
    ~ZenIntroDialog() override;

    void Update() override;
    void Draw(Graphics* g) override;
    void DrawAll(ModalFlags* flags, Graphics* g) override;
    void ButtonDepress(int id) override;
    // Escape is the OK button, which the dialog keeps out of its layout.
    void KeyDown(KeyCode key) override;

    // Not owned.
    ZenBoard* mZenBoard;
};

} // namespace Gliv
