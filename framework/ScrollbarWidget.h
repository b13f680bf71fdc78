#pragma once

// A horizontal or vertical scroll bar: a track whose thumb shows the visible
// page of a range and the current value, with an arrow button at each end.
// Arrows step by one, the track pages while held, the thumb drags; every
// change of value goes to the scroll listener.

#include "framework/Listeners.h"
#include "widgets/Widget.h"

namespace Gliv {

class ScrollbuttonWidget;

class ScrollbarWidget : public Widget, public ButtonListener {
public:
    // Colour roles.
    enum ColorRole : int {
        ColorRole_Track = 0,
        ColorRole_PagingTrack = 1,
        ColorRole_ThumbFace = 2,
        ColorRole_ThumbDarkEdge = 3,
        ColorRole_ThumbShadow = 4,
        ColorRole_ThumbHighlight = 5,
    };
    // Paging directions while the track is held.
    enum PagingMode : int {
        PagingMode_None = 0,
        PagingMode_Back = 1,
        PagingMode_Forward = 2,
    };

    ScrollbarWidget(int id, ScrollListener* listener);
    ~ScrollbarWidget() override;

    virtual void SetHideWhenUnneeded(bool hide);
    virtual void SetMaximum(double maximum);
    virtual void SetPageSize(double pageSize);
    // Clamps, then always reports the value.
    virtual void SetValue(double value);
    virtual void SetHorizontal(bool horizontal);
    virtual void SetButtonImages(Image* normal, Image* down, Image* disabled);
    virtual void SetThumbImage(Image* image);
    virtual void SetTrackImages(Image* track, Image* pagingTrack);
    virtual void SetButtonColors(const int (*rgb)[3], int count);
    virtual void SetButtonColors(const int (*rgba)[4], int count);
    virtual void SetButtonColor(int index, const Color& color);
    // Places the bar and lays out its two buttons; plain Resize leaves them.
    virtual void ResizeScrollbar(int x, int y, int width, int height);
    virtual bool IsAtEnd();
    virtual void ScrollToEnd();
    virtual void DrawThumb(Graphics* g, int x, int y, int width, int height);
    virtual void DrawThumb(Graphics* g, const TRect<int>& rect);
    virtual int GetTrackLength();
    virtual int GetThumbLength();
    // From the start of the track.
    virtual int GetThumbOffset();
    // Holds the value in 0 .. maximum - page, enables (or hides) the bar by
    // whether anything can scroll, and reports a value it had to change.
    virtual void ClampValue();
    // From the start of the bar.
    virtual void SetThumbOffset(int offset);
    using ButtonListener::ButtonPress;
    void ButtonPress(int id) override;
    void ButtonDepress(int id) override;
    void ButtonDownTick(int id) override;
    // -1 before the thumb, 1 past it, 0 on it.
    virtual int CompareToThumb(int x, int y);

    void RemoveAllWidgets(bool doDelete = false, bool recursive = false) override;
    void Update() override;
    void Draw(Graphics* g) override;
    using Widget::MouseDown;
    void MouseDown(int x, int y, int button, int clickCount) override;
    using Widget::MouseUp;
    void MouseUp(int x, int y, int button, int clickCount) override;
    void MouseDrag(int x, int y) override;

    ScrollbuttonWidget* mUpButton;
    ScrollbuttonWidget* mDownButton;
    bool mHideWhenUnneeded = false;
    int mId;
    double mValue = 0.0;
    double mMaximum = 0.0;
    double mPageSize = 0.0;
    bool mHorizontal = false;
    // Length of each button along the bar; 0 or less means the bar's thickness.
    int mArrowLength = 0;
    bool mDraggingThumb = false;
    int mThumbGrabOffset = 0;
    int mGrabX = 0;
    int mGrabY = 0;
    int mPagingMode = PagingMode_None;
    int mPageRepeatCounter = 0;
    int mButtonRepeatCounter = 0;
    int mLastMouseX = 0;
    int mLastMouseY = 0;
    ScrollListener* mListener;
    // Nine-slice images; without them the bar draws in its role colours.
    Image* mThumbImage = nullptr;
    Image* mTrackImage = nullptr;
    Image* mPagingTrackImage = nullptr;

private:
    // The length of an arrow button along the bar.
    int GetArrowLength();
    void Step(int buttonId);
    // One page-repeat update in the given direction.
    void RepeatPage(int direction, double step);
};

} // namespace Gliv
