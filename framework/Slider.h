#pragma once

// A horizontal or vertical slider with a value from 0 to 1, drawn from a track
// image (two end caps and a tiled middle) and a thumb image. The thumb drags;
// a press beside it jumps there. The listener hears the value while dragging
// and again, with a release notice, when the button is let go.

#include "widgets/Widget.h"

namespace Gliv {

class SliderListener;

class Slider : public Widget {
public:
    // The thumb image is needed for every pointer operation; neither image is owned.
    Slider(Image* trackImage, Image* thumbImage, int id, SliderListener* listener);
    ~Slider() override;

    // Clamps to 0..1; no listener call.
    virtual void SetValue(double value);
    virtual bool AnswerTrue();

    void Draw(Graphics* g) override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    using Widget::MouseDown;
    void MouseDown(int x, int y, int clickCount) override;
    using Widget::MouseUp;
    void MouseUp(int x, int y) override;
    void MouseDrag(int x, int y) override;

    SliderListener* mListener;
    double mValue = 0.0;
    int mId;
    Image* mTrackImage;
    Image* mThumbImage;
    bool mDragging = false;
    // Pointer minus thumb position when a drag started.
    int mGrabOffsetX = 0;
    int mGrabOffsetY = 0;
    bool mHorizontal = true;

private:
    // Along the slider's axis.
    int GetThumbPosition();
    bool IsOnThumb(int x, int y);
    void SetAppCursor(int cursor);
    void DrawTrack(Graphics* g);
};

} // namespace Gliv
