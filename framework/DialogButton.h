#pragma once

// The button of a dialog: one of three cels of a component image drawn as a
// nine-slice box stretched to the button's size.

#include "framework/ButtonWidget.h"

namespace Gliv {

class DialogButton : public ButtonWidget {
public:
    // An image of exactly three cels gives the normal, hovered and pressed looks.
    DialogButton(Image* componentImage, int id, ButtonListener* listener);
    ~DialogButton() override;

    void Draw(Graphics* g) override;

    // Null falls back to the plain button drawing.
    Image* mSkinImage;
    // Shift applied while pressed: to the label with cels, to the whole look without.
    int mPressOffsetX = 1;
    int mPressOffsetY = 1;
    int mTextOffsetX = 0;
    int mTextOffsetY = 0;
};

} // namespace Gliv
