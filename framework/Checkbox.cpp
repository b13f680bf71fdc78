/*
 * Keeps a two-state flag and paints it from a cel sheet, a pair of images or plain shapes.
 * SetChecked and MouseDown both store the new state before calling the listener, so a callback
 * that reads mChecked sees the new value.
 */
#include "framework/Checkbox.h"

#include "framework/Listeners.h"
#include "graphics/Graphics.h"

namespace Gliv {

Checkbox::Checkbox(Image* offImage, Image* onImage, int id, CheckboxListener* listener)
    : mListener(listener), mId(id), mOffImage(offImage), mOnImage(onImage)
{
    mHandCursor = true;
}

Checkbox::~Checkbox() = default;

void Checkbox::SetChecked(bool checked, bool tellListener)
{
    mChecked = checked;
    if (tellListener && mListener)
        mListener->CheckboxChecked(mId, checked);
    MarkDirty();
}

bool Checkbox::IsChecked()
{
    return mChecked;
}

void Checkbox::MouseDown(int x, int y, int button, int clickCount)
{
    Widget::MouseDown(x, y, button, clickCount);
    mChecked = !mChecked;
    if (mListener)
        mListener->CheckboxChecked(mId, mChecked);
    MarkDirty();
}

void Checkbox::Draw(Graphics* g)
{
    // A cel width gives the sheet in mOffImage precedence; mOnImage is then not drawn, even if
    // set.
    if (mOnRect.mWidth != 0) {
        if (mOffImage)
            g->DrawImage(mOffImage, 0, 0, mChecked ? mOnRect : mOffRect);
        else if (!mOnImage)
            DrawColorBox(g);
        return;
    }
    if (mOnImage && mOffImage)
        g->DrawImage(mChecked ? mOnImage : mOffImage, 0, 0);
    else if (!mOnImage && !mOffImage)
        DrawColorBox(g);
}

void Checkbox::DrawColorBox(Graphics* g)
{
    g->SetColor(mFrameColor);
    g->FillRect(0, 0, mWidth, mHeight);
    g->SetColor(mFillColor);
    // Inset by one pixel on each side: a 20 by 20 box keeps a one-pixel frame around an 18 by 18
    // fill.
    g->FillRect(1, 1, mWidth - 2, mHeight - 2);
    if (!mChecked)
        return;
    g->SetColor(mTickColor);
    g->DrawLine(1, 1, mWidth - 2, mHeight - 2);
    g->DrawLine(mWidth - 1, 1, 1, mHeight - 2);
}

} // namespace Gliv
