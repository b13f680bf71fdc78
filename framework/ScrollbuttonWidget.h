#pragma once

// The arrow button at either end of a scroll bar: a small triangle in a
// bevelled box, or a cel of an image sheet.

#include "framework/ButtonWidget.h"

namespace Gliv {

class ScrollbuttonWidget : public ButtonWidget {
public:
    // Arrow types; automatic follows the button id and the orientation.
    enum ArrowType : int {
        ArrowType_Auto = 0,
        ArrowType_Up = 1,
        ArrowType_Down = 2,
        ArrowType_Left = 3,
        ArrowType_Right = 4,
    };

    ScrollbuttonWidget(int id, ButtonListener* listener, int arrowType);
    ~ScrollbuttonWidget() override;

    void Draw(Graphics* g) override;

    bool mHorizontal = false;
    int mArrowType;

private:
    int GetArrowCel(Image* sheet) const;
    void DrawArrow(Graphics* g, bool pressed);
};

} // namespace Gliv
