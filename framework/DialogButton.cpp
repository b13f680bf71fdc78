/*
 * Draws a dialog's push button from a component image and centres its label text or label image on
 * top. The constructor settles which look is possible by filling the cel rectangles, and Draw
 * picks one of them on each call from the disabled, pressed and hover state. Without an image the
 * inherited button drawing takes over.
 */
#include "framework/DialogButton.h"

#include "framework/GlivAppBase.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/fonts/SysFont.h"
#include "widgets/WidgetManager.h"

#include <iterator>

namespace Gliv {

namespace {

constexpr int kDialogButtonColors[][3] = {
    {255, 255, 255}, // label
    {255, 255, 255}, // hovered label
    {0, 0, 0},       // dark bevel
    {255, 255, 255}, // light bevel
    {132, 132, 132}, // inner bevel shadow
    {212, 212, 212}, // face
};

} // namespace

DialogButton::DialogButton(Image* componentImage, int id, ButtonListener* listener)
    : ButtonWidget(id, listener), mSkinImage(componentImage)
{
    // With another cel count the rectangles stay unset, and Draw then stretches the image as a
    // single box.
    if (componentImage && componentImage->GetCelCount() == 3) {
        mFaceRect = componentImage->GetCelRect(0);
        mHoverRect = componentImage->GetCelRect(1);
        mPressedRect = componentImage->GetCelRect(2);
    }
    mHandCursor = true;
    SetColors(kDialogButtonColors, static_cast<int>(std::size(kDialogButtonColors)));
}

DialogButton::~DialogButton() = default;

void DialogButton::Draw(Graphics* g)
{
    if (mSkipDraw)
        return;
    if (!mSkinImage) {
        ButtonWidget::Draw(g);
        return;
    }
    // Made on first need, since the manager may not be known at construction. An empty label needs
    // no font, and the text step below is skipped without one.
    if (!mFont && !mLabel.empty())
        mFont = new SysFont(mManager ? ManagerApp(mManager) : gAppBase, "Arial Unicode MS", 12, 1, false, false, false);

    const bool pressed = IsButtonDown();
    const TRect<int> box(0, 0, mWidth, mHeight);
    if (mFaceRect.mWidth != 0) {
        // With cels the box stays put and only the label moves when pressed.
        if (mDisabled && mInactiveRect.mWidth > 0 && mInactiveRect.mHeight > 0) {
            g->DrawImageBox(mInactiveRect, box, mSkinImage);
        } else if (pressed) {
            g->DrawImageBox(mPressedRect, box, mSkinImage);
        } else if (mHoverAlpha > 0.0) {
            // During a fade the face lies under the translucent hover cel; at 0.5 the hover cel
            // gets alpha 127. At 1.0 the face would be covered, so it is left out.
            if (mHoverAlpha < 1.0)
                g->DrawImageBox(mFaceRect, box, mSkinImage);
            g->SetColorizeImages(true);
            g->SetColor(Color(255, 255, 255, static_cast<int>(255 * mHoverAlpha)));
            g->DrawImageBox(mHoverRect, box, mSkinImage);
            g->SetColorizeImages(false);
        } else {
            g->DrawImageBox(mIsOver ? mHoverRect : mFaceRect, box, mSkinImage);
        }
        if (pressed)
            g->Translate(mPressOffsetX, mPressOffsetY);
    } else {
        if (pressed)
            g->Translate(mPressOffsetX, mPressOffsetY);
        g->DrawImageBox(box, mSkinImage);
    }

    const Color labelColor = GetColor(mIsOver ? ColorRole_LabelHilite : ColorRole_Label);
    if (mFont) {
        g->SetFont(mFont);
        g->SetColor(labelColor);
        const int ascent = mFont->GetAscent();
        const int x = (mWidth - mFont->StringWidth(mLabel)) / 2 + mTextOffsetX;
        // Gives the baseline, not the top: height 30, ascent 12 and no padding give (30 + 12 - 2 -
        // 1) / 2 = 19.
        const int y = (mHeight + ascent - mFont->GetAscentPadding() - ascent / 6 - 1) / 2 + mTextOffsetY;
        g->DrawString(mLabel, x, y);
    }
    if (mLabelImage) {
        g->SetColor(labelColor);
        g->DrawImage(mLabelImage, (mWidth - mLabelImage->GetWidth()) / 2 + mTextOffsetX,
                     (mHeight - mLabelImage->GetHeight()) / 2 + mTextOffsetY);
    }
    // Undoes the press shift, so the caller gets its origin back.
    if (pressed)
        g->Translate(-mPressOffsetX, -mPressOffsetY);
}

} // namespace Gliv
