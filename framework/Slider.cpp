/*
 * Turns pointer positions into a value and the value back into a thumb position, using the current
 * size of the widget and of the thumb image. A press on the thumb records where it was grabbed and
 * starts a drag, MouseDrag moves the value by that offset, and MouseUp ends the drag and reports
 * the value whether or not one was under way. mHorizontal picks the axis for hit tests, dragging
 * and drawing alike.
 */
#include "framework/Slider.h"

#include "framework/GlivAppBase.h"
#include "framework/Listeners.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widgets/WidgetManager.h"

namespace Gliv {

namespace {

constexpr int kCursorPointer = 0;
constexpr int kCursorDragging = 2;

} // namespace

Slider::Slider(Image* trackImage, Image* thumbImage, int id, SliderListener* listener)
    : mListener(listener), mId(id), mTrackImage(trackImage), mThumbImage(thumbImage)
{
}

Slider::~Slider() = default;

bool Slider::AnswerTrue()
{
    return true;
}

void Slider::SetValue(double value)
{
    mValue = value < 0.0 ? 0.0 : value > 1.0 ? 1.0 : value;
    MarkDirtyFull();
}

void Slider::SetAppCursor(int cursor)
{
    // gAppBase stands in while the slider has no manager, or its manager no application.
    GlivAppBase* app = mManager && mManager->mApp ? ManagerApp(mManager) : gAppBase;
    if (app)
        app->SetCursor(cursor);
}

int Slider::GetThumbPosition()
{
    // The thumb travels the length less its own size, so value 1 puts its far edge at the end:
    // width 200, thumb 20 and value 0.5 give 90.
    if (mHorizontal)
        return static_cast<int>((mWidth - mThumbImage->GetCelWidth()) * mValue);
    return static_cast<int>((mHeight - mThumbImage->GetCelHeight()) * mValue);
}

bool Slider::IsOnThumb(int x, int y)
{
    // Only the coordinate along the slider counts; a thumb at 90 that is 20 wide covers 90 to 109.
    const int thumb = GetThumbPosition();
    if (mHorizontal)
        return x >= thumb && x < thumb + mThumbImage->GetCelWidth();
    return y >= thumb && y < thumb + mThumbImage->GetCelHeight();
}

void Slider::MouseDown(int x, int y, int)
{
    if (IsOnThumb(x, y)) {
        SetAppCursor(kCursorDragging);
        mDragging = true;
        // Keeping the offset stops the thumb from jumping to the pointer: grabbed at 97 with the
        // thumb at 90, it stands at 100 once the pointer reaches 107.
        if (mHorizontal)
            mGrabOffsetX = x - GetThumbPosition();
        else
            mGrabOffsetY = y - GetThumbPosition();
        return;
    }
    // The listener hears of the jump on the release.
    if (mHorizontal)
        SetValue(static_cast<double>(x) / mWidth);
    else
        SetValue(static_cast<double>(y) / mHeight);
}

void Slider::MouseDrag(int x, int y)
{
    if (!mDragging)
        return;
    const int travel = mHorizontal ? mWidth - mThumbImage->GetCelWidth() : mHeight - mThumbImage->GetCelHeight();
    // A thumb as long as the slider has nowhere to go.
    if (travel == 0)
        return;
    const int moved = mHorizontal ? x - mGrabOffsetX : y - mGrabOffsetY;
    double value = static_cast<double>(moved) / travel;
    value = value < 0.0 ? 0.0 : value > 1.0 ? 1.0 : value;
    // The new value is stored before the listener runs, and pulling on past an end stays silent
    // because the clamped value no longer changes.
    const double before = mValue;
    mValue = value;
    if (value != before) {
        if (mListener)
            mListener->SliderVal(mId, value);
        MarkDirtyFull();
    }
}

void Slider::MouseUp(int, int)
{
    mDragging = false;
    SetAppCursor(kCursorPointer);
    if (mListener) {
        mListener->SliderVal(mId, mValue);
        mListener->SliderReleased(mId, mValue);
    }
}

void Slider::MouseMove(int x, int y)
{
    SetAppCursor(IsOnThumb(x, y) ? kCursorDragging : kCursorPointer);
}

void Slider::MouseLeave()
{
    // A drag may carry the pointer outside the slider, so its cursor stays until MouseUp.
    if (!mDragging)
        SetAppCursor(kCursorPointer);
}

void Slider::DrawTrack(Graphics* g)
{
    if (mHorizontal) {
        const int cap = mTrackImage->GetWidth() / 3;
        const int t = mTrackImage->GetHeight();
        const int y = (mHeight - t) / 2;
        g->DrawImage(mTrackImage, 0, y, TRect<int>(0, 0, cap, t));
        // An image too narrow for three parts has no middle to tile.
        if (cap > 0) {
            // The clip must be gone again before the far cap is drawn, as that lies outside it.
            g->PushState();
            g->ClipRect(cap, y, mWidth - 2 * cap, t);
            // Rounds up so that the middle is covered: width 100 and cap 30 leave 40 to fill, 69 /
            // 30 gives 2 tiles, and the clip cuts the surplus 20.
            const int tiles = (mWidth - cap - 1) / cap;
            for (int i = 0; i < tiles; ++i)
                g->DrawImage(mTrackImage, cap + i * cap, y, TRect<int>(cap, 0, cap, t));
            g->PopState();
        }
        g->DrawImage(mTrackImage, mWidth - cap, y, TRect<int>(2 * cap, 0, cap, t));
        return;
    }
    const int cap = mTrackImage->GetHeight() / 3;
    const int w0 = mTrackImage->GetWidth();
    const int x = (mWidth - w0) / 2;
    g->DrawImage(mTrackImage, x, 0, TRect<int>(0, 0, w0, cap));
    if (cap > 0) {
        g->PushState();
        g->ClipRect(x, cap, w0, mHeight - 2 * cap);
        const int tiles = (mHeight - cap - 1) / cap;
        for (int i = 0; i < tiles; ++i)
            g->DrawImage(mTrackImage, x, cap + i * cap, TRect<int>(0, cap, w0, cap));
        g->PopState();
    }
    g->DrawImage(mTrackImage, x, mHeight - cap, TRect<int>(0, 2 * cap, w0, cap));
}

void Slider::Draw(Graphics* g)
{
    if (mTrackImage)
        DrawTrack(g);
    if (!mThumbImage)
        return;
    if (mHorizontal)
        g->DrawImage(mThumbImage, GetThumbPosition(), (mHeight - mThumbImage->GetCelHeight()) / 2);
    else
        g->DrawImage(mThumbImage, (mWidth - mThumbImage->GetCelWidth()) / 2, GetThumbPosition());
}

} // namespace Gliv
