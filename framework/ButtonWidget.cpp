/*
 * Turns mouse and gamepad input into listener calls carrying the button's id, and paints the
 * button from its current state. The flags mIsDown and mIsOver are shared by the input handlers,
 * Update and Draw; the gamepad handlers set them here, while for the mouse the handlers just read
 * them. Enter and leave adjust mHoverAlpha, Update moves it a step at a time, and Draw turns it
 * into the opacity of the hover image. Listener calls are made in the middle of handlers that go
 * on to use members, so the button has to outlive them.
 */
#include "framework/ButtonWidget.h"

#include "framework/GlivAppBase.h"
#include "framework/Listeners.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/fonts/SysFont.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <iterator>

namespace Gliv {

namespace {

// The rows follow the order of ColorRole, whose values are the colour indexes.
constexpr int kDefaultColors[][3] = {
    {0, 0, 0},       // label
    {0, 0, 0},       // label while hovered or pressed
    {0, 0, 0},       // dark bevel
    {255, 255, 255}, // light bevel
    {132, 132, 132}, // inner bevel shadow
    {212, 212, 212}, // face
};

// The listener hears the click count with its button folded back in: negative
// for the right button, 3 for the middle one.
int SignedClickCount(int button, int clickCount)
{
    // A double click of the right button is reported as -2; the middle button gives 3 whatever its
    // count.
    if (button == 1)
        return -clickCount;
    if (button == 2)
        return 3;
    return clickCount;
}

} // namespace

ButtonWidget::ButtonWidget(int id, ButtonListener* listener) : mId(id), mButtonListener(listener)
{
    mTranslucent = true;
    SetColors(kDefaultColors, static_cast<int>(std::size(kDefaultColors)));
}

ButtonWidget::~ButtonWidget()
{
    // The font is owned, being either the copy made by SetFont or the default made in Draw. The
    // images are not deleted here.
    delete mFont;
}

bool ButtonWidget::HaveButtonImage(Image* image, const TRect<int>& rect)
{
    // A cel alone is enough, even with a null image, because DrawButtonImage can cut it from the
    // face sheet.
    return image != nullptr || rect.mWidth != 0;
}

void ButtonWidget::DrawButtonImage(Graphics* g, Image* image, const TRect<int>& rect, int x, int y)
{
    // With a cel, mFaceImage takes precedence as the sheet, and the image passed in serves just
    // when there is no face image. Without a cel the passed image is drawn whole.
    if (rect.mWidth != 0) {
        Image* sheet = mFaceImage ? mFaceImage : image;
        if (sheet)
            g->DrawImage(sheet, x, y, rect);
    } else if (image) {
        g->DrawImage(image, x, y);
    }
}

void ButtonWidget::SetFont(Font* font)
{
    // The old font is deleted before the copy is made, so the argument must not be mFont itself.
    // After a null, Draw makes the default font again once there is a label.
    delete mFont;
    mFont = font ? font->Duplicate() : nullptr;
}

bool ButtonWidget::IsButtonDown()
{
    // A held button reads as up while the pointer is dragged off it. mInvertPressed has no effect
    // here, as it alters the drawn look alone.
    return mIsDown && mIsOver && !mDisabled;
}

void ButtonWidget::GamepadPressStarted() {}

bool ButtonWidget::IsApplicationActive()
{
    // Without a manager that has an application, the global one is asked; with no application at
    // all the answer is true.
    GlivAppBase* app = mManager && mManager->mApp ? ManagerApp(mManager) : gAppBase;
    return app ? app->mActive : true;
}

void ButtonWidget::Update()
{
    Widget::Update();
    // While the button is held with the pointer dragged off, the ticks pause and the hover
    // strength stays frozen.
    if (mIsDown && !mIsOver)
        return;
    if (mIsDown && mButtonListener)
        mButtonListener->ButtonDownTick(mId);
    if (mIsOver) {
        // A step of 0.25 takes the strength from 0 to 1 in four updates. With a step of 0 it stays
        // at 0, and Draw shows the full hover image because of mIsOver instead.
        if (mHoverFadeInStep > 0.0 && mHoverAlpha < 1.0) {
            mHoverAlpha = std::min(mHoverAlpha + mHoverFadeInStep, 1.0);
            MarkDirty();
        }
    } else if (!mIsDown && mHoverAlpha > 0.0) {
        // A step of 0.25 gives 0.75, 0.5, 0.25 and 0; a step of 0 clears the strength in a single
        // update.
        mHoverAlpha = mHoverFadeOutStep > 0.0 ? std::max(mHoverAlpha - mHoverFadeOutStep, 0.0) : 0.0;
        MarkDirty();
    }
}

void ButtonWidget::Draw(Graphics* g)
{
    if (mSkipDraw)
        return;
    if (!mFont && !mLabel.empty())
        mFont = new SysFont(mManager ? ManagerApp(mManager) : gAppBase, "Arial Unicode MS", 10, 0, false, false, false);

    // The inversion comes last, so a resting button with mInvertPressed looks pressed and a held
    // one looks raised.
    bool pressed = mIsDown && mIsOver && !mDisabled;
    if (mInvertPressed)
        pressed = !pressed;

    int textX = 0;
    int textY = 0;
    if (mFont) {
        const int textWidth = mFont->StringWidth(mLabel);
        // For a button 100 wide and a text 40 wide, x is 30 when centred, 60 when right-aligned
        // and otherwise 0.
        textX = mLabelAlign == 0 ? (mWidth - textWidth) / 2 : mLabelAlign == 1 ? mWidth - textWidth : 0;
        const int ascent = mFont->GetAscent();
        // With height 30 and ascent 12 this gives (30 + 12 - 2 - 1) / 2 = 19.
        textY = (mHeight + ascent - ascent / 6 - 1) / 2;
    }
    int imageX = 0;
    int imageY = 0;
    if (mLabelImage) {
        const int imageWidth = mLabelImage->GetWidth();
        // The horizontal offset counts for a centred image only, the vertical one for each
        // alignment.
        imageX = mLabelAlign == 0   ? (mWidth - imageWidth) / 2 + mLabelImageOffsetX
                 : mLabelAlign == 1 ? mWidth - imageWidth
                                    : 0;
        imageY = (mHeight - mLabelImage->GetHeight()) / 2 + mLabelImageOffsetY;
    }
    g->SetFont(mFont);

    Color labelColor = GetColor(mIsOver ? ColorRole_LabelHilite : ColorRole_Label);
    // A face or pressed image selects drawing by images. A hover or inactive image by itself still
    // leaves the bevelled box.
    if (mFaceImage || mPressedImage) {
        const bool hasFace = HaveButtonImage(mFaceImage, mFaceRect);
        const bool hasHover = HaveButtonImage(mHoverImage, mHoverRect);
        if (pressed) {
            // Without a pressed look, the hover or face look is drawn one pixel right and down, so
            // that it seems pushed in.
            if (HaveButtonImage(mPressedImage, mPressedRect))
                DrawButtonImage(g, mPressedImage, mPressedRect, 0, 0);
            else if (hasHover)
                DrawButtonImage(g, mHoverImage, mHoverRect, 1, 1);
            else
                DrawButtonImage(g, mFaceImage, mFaceRect, 1, 1);
            labelColor = GetColor(ColorRole_LabelHilite);
        } else if (mDisabled && HaveButtonImage(mInactiveImage, mInactiveRect)) {
            DrawButtonImage(g, mInactiveImage, mInactiveRect, 0, 0);
        } else if (mHoverAlpha > 0.0 && hasHover) {
            // The face is needed beneath a partly transparent hover image; at full strength the
            // hover image is drawn alone.
            if (hasFace && mHoverAlpha < 1.0)
                DrawButtonImage(g, mFaceImage, mFaceRect, 0, 0);
            g->SetColorizeImages(true);
            // A strength of 0.5 becomes alpha 127, since the cast drops the fraction.
            g->SetColor(Color(255, 255, 255, static_cast<int>(255 * mHoverAlpha)));
            DrawButtonImage(g, mHoverImage, mHoverRect, 0, 0);
            // Switched off again before the label image is drawn, or that would be tinted as well.
            g->SetColorizeImages(false);
        } else if ((mIsOver || mIsDown) && hasHover) {
            // Reached with a hover strength of 0, which is the normal hovered case when there is
            // no fade-in.
            DrawButtonImage(g, mHoverImage, mHoverRect, 0, 0);
        } else if (hasFace) {
            DrawButtonImage(g, mFaceImage, mFaceRect, 0, 0);
        }
    } else if (!mSkipFrame) {
        const int w = mWidth;
        const int h = mHeight;
        g->SetColor(GetColor(ColorRole_Face));
        g->FillRect(0, 0, w, h);
        // Pressing swaps the light and dark edges, which makes the box look sunken.
        const int outer = pressed ? ColorRole_DarkBevel : ColorRole_LightBevel;
        const int under = pressed ? ColorRole_LightBevel : ColorRole_DarkBevel;
        g->SetColor(GetColor(outer));
        // The first two strips stop one pixel short, leaving the top right and bottom left corners
        // to the opposite edges.
        g->FillRect(0, 0, w - 1, 1);
        g->FillRect(0, 0, 1, h - 1);
        g->SetColor(GetColor(under));
        g->FillRect(0, h - 1, w, 1);
        g->FillRect(w - 1, 0, 1, h);
        g->SetColor(GetColor(ColorRole_BevelShadow));
        // The inner shadow lies along the top and left when pressed, and along the bottom and
        // right when raised.
        if (pressed) {
            g->FillRect(1, 1, w - 3, 1);
            g->FillRect(1, 1, 1, h - 3);
        } else {
            g->FillRect(1, h - 2, w - 2, 1);
            g->FillRect(w - 2, 1, 1, h - 2);
        }
    }

    const int shift = pressed ? 1 : 0;
    g->SetColor(labelColor);
    if (mLabelImage)
        g->DrawImage(mLabelImage, imageX + shift, imageY + shift);
    else
        g->DrawString(mLabel, textX + shift, textY + shift);
}

void ButtonWidget::SetDisabled(bool disabled)
{
    Widget::SetDisabled(disabled);
    if (HaveButtonImage(mInactiveImage, mInactiveRect))
        MarkDirty();
}

void ButtonWidget::MouseEnter()
{
    // Without a fade-in, a remainder of an earlier fade-out would keep Draw on the partly
    // transparent hover image; clearing it gives the full one.
    if (mHoverFadeInStep == 0.0 && mHoverAlpha > 0.0)
        mHoverAlpha = 0.0;
    // A repaint is needed if the pressed look, the hover image or the label colour can change; 0
    // and 1 are the two label roles.
    if (mIsDown || HaveButtonImage(mHoverImage, mHoverRect) || GetColor(0) != GetColor(1))
        MarkDirty();
    if (mButtonListener)
        mButtonListener->ButtonMouseEnter(mId);
}

void ButtonWidget::MouseLeave()
{
    // Without a fade-in the strength is still 0 on leaving, so the fade-out gets its start here: a
    // step of 0.05 starts at 0.5, and 0.25 is capped at 1.
    if (mHoverFadeOutStep == 0.0) {
        if (mHoverAlpha > 0.0)
            mHoverAlpha = 0.0;
    } else if (mHoverFadeOutStep > 0.0 && mHoverAlpha == 0.0 && IsApplicationActive()) {
        // Even a quick pass leaves a short fading trace.
        mHoverAlpha = std::min(10.0 * mHoverFadeOutStep, 1.0);
    }
    if (mIsDown || HaveButtonImage(mHoverImage, mHoverRect) || GetColor(0) != GetColor(1))
        MarkDirty();
    if (mButtonListener)
        mButtonListener->ButtonMouseLeave(mId);
}

void ButtonWidget::MouseMove(int x, int y)
{
    if (mButtonListener)
        mButtonListener->ButtonMouseMove(mId, x, y);
}

void ButtonWidget::MouseDown(int, int, int button, int clickCount)
{
    if (mButtonListener)
        mButtonListener->ButtonPress(mId, SignedClickCount(button, clickCount));
    MarkDirty();
}

// A release elsewhere, or while mAppHasFocus is false, repaints the button but is not reported.
void ButtonWidget::MouseUp(int, int, int, int)
{
    // The manager has cleared mIsDown already; mIsOver says the release
    // happened over the button.
    if (mIsOver && mManager && mManager->mAppHasFocus && mButtonListener)
        mButtonListener->ButtonDepress(mId);
    MarkDirty();
}

void ButtonWidget::GamepadSelected(int direction)
{
    Widget::GamepadSelected(direction);
    // Selection stands in for the pointer, so Draw and Update treat the button as hovered.
    mIsOver = true;
}

void ButtonWidget::GamepadDeselected()
{
    Widget::GamepadDeselected();
    mIsOver = false;
    // A press still held ends here without a call to the listener.
    mIsDown = false;
}

void ButtonWidget::GamepadButtonDown(int button, int player, int flags)
{
    if (button == kGamepadPressButton) {
        // With the lowest flag bit set, the press button is swallowed: no report, and nothing
        // passed to the parent.
        if (flags & 1)
            return;
        mGamepadPlayer = player;
        // Runs with mGamepadPlayer already set but before mIsDown changes, so an override can read
        // the player.
        GamepadPressStarted();
        mIsDown = true;
        if (mButtonListener)
            mButtonListener->ButtonPress(mId, 1);
        MarkDirty();
    } else if (mIsDown) {
        // While the button is held, other buttons go straight to the parent, bypassing the
        // handling in Widget.
        if (mGamepadParent)
            mGamepadParent->GamepadButtonDown(button, player, flags);
    } else {
        Widget::GamepadButtonDown(button, player, flags);
    }
}

void ButtonWidget::GamepadButtonUp(int button, int player, int flags)
{
    if (button != kGamepadPressButton) {
        Widget::GamepadButtonUp(button, player, flags);
        return;
    }
    mGamepadPlayer = player;
    // The listener is called with mIsDown still unchanged, unlike a mouse release, where the flag
    // is already cleared.
    if (mButtonListener)
        mButtonListener->ButtonDepress(mId);
    mIsDown = false;
    MarkDirty();
}

} // namespace Gliv
