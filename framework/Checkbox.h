#pragma once

// The two-state box: every press toggles it and tells its listener. Drawn from
// an unticked and a ticked image (or two cels of one sheet), or as a coloured
// box with a cross.

#include "widgets/Widget.h"

namespace Gliv {

class CheckboxListener;

class Checkbox : public Widget {
public:
    Checkbox(Image* offImage, Image* onImage, int id, CheckboxListener* listener);
    ~Checkbox() override;

    virtual void SetChecked(bool checked, bool tellListener);
    virtual bool IsChecked();

    void Draw(Graphics* g) override;
    using Widget::MouseDown;
    void MouseDown(int x, int y, int button, int clickCount) override;

    CheckboxListener* mListener;
    int mId;
    bool mChecked = false;
    // The unticked look, and the sheet both cel rectangles refer to.
    Image* mOffImage;
    Image* mOnImage;
    // Cels on mOffImage, used when mOnRect has a width.
    TRect<int> mOnRect;
    TRect<int> mOffRect;
    Color mFrameColor{255, 255, 255, 255};
    Color mFillColor{80, 80, 80, 255};
    Color mTickColor{255, 255, 0, 255};

private:
    void DrawColorBox(Graphics* g);
};

} // namespace Gliv
