#pragma once

// A button drawn as an underlined text link, in one colour normally and
// another while the mouse is over it, with the pointing-hand cursor.

#include "foundation/Color.h"
#include "framework/ButtonWidget.h"

namespace Gliv {

class HyperlinkWidget : public ButtonWidget {
public:
    HyperlinkWidget(int id, ButtonListener* listener);

    void Draw(Graphics* g) override;
    void MouseEnter() override;
    void MouseLeave() override;

    Color mLinkColor{255, 255, 255};
    Color mHoverColor{255, 255, 255};
    // Number of one-pixel underline lines.
    int mUnderlineThickness = 1;
    // From the text's baseline to the first underline line.
    int mUnderlineGap = 3;
};

} // namespace Gliv
