/*
 * Runs a dialog that zooms open and shut and keeps the mouse from its child widgets while it
 * moves. mZoomCurve ties the parts together: the constructor loads the opening curve, Update steps
 * it, DrawAll scales the drawing by its value and StartClose swaps in the closing curve. Once the
 * curve stops, Update either kills the dialog at size 0 or gives the mouse back at size 1.
 */
#include "game/app/OrvoDialog.h"

#include "foundation/GlivTransform2D.h"
#include "framework/GlivAppBase.h"
#include "widgets/WidgetManager.h"
#include "game/app/OrvoApp.h"
#include "game/app/OrvoButtonListener.h"
#include "game/app/OrvoDialogButton.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/Graphics3D.h"
#include "graphics/Image.h"

#include <algorithm>

namespace Gliv {

namespace {

const char kOpeningCurve[] = "b+0,2,0.033333,1,####        cY### >P###";
const char kClosingCurve[] = "b+0,1,0.05,1,~###         ~#A5t";

// A length given for a 1200-line screen, at the current art resolution.
int ArtUnits(int length)
{
    // Without an application lengths pass through unchanged. At an art resolution of 800, 45
    // becomes 30 and -6 becomes -4.
    const int artRes = gOrvoApp != nullptr ? gOrvoApp->mArtRes : 1200;
    return artRes * length / 1200;
}

} // namespace

OrvoDialog::OrvoDialog(Image* componentImage, Image* buttonImage, int id, bool modal, const std::wstring& header,
                       const std::wstring& lines, const std::wstring& footer, int buttonMode)
    : Dialog(componentImage, buttonImage, id, modal, header, lines, footer, buttonMode)
{
    mDrawPriority = 3;
    mClip = false;
    SetColor(ColorRole_Header, Color(255, 255, 255));
    // Our dialog art is dark plum, so the text lines are a pale lilac rather
    // than black, which would vanish into it.
    SetColor(ColorRole_Lines, Color(236, 226, 244));
    mTitleGap = ArtUnits(45);
    mBodyInsets = Insets(ArtUnits(90), ArtUnits(22), ArtUnits(90), ArtUnits(45));
    mButtonSpacing = ArtUnits(10);
    mButtonMargin = ArtUnits(25);
    mLineGapAdjust = ArtUnits(-6);
    SetHeaderFont(GetFontById(FONT_DIALOG_HEADER));
    SetLinesFont(GetFontById(FONT_DIALOG_SMALL_TEXT));
    SetButtonFont(GetFontById(FONT_DIALOG_BUTTONS));

    // The base constructor has already made its own buttons. Each is swapped for an
    // OrvoDialogButton with the same id and label, and the slots are pointers to the members so
    // that the swap reaches them. An empty slot stays empty.
    for (DialogButton** slot : {&mFirstButton, &mSecondButton}) {
        DialogButton* old = *slot;
        if (old == nullptr)
            continue;
        OrvoDialogButton* button = MakeDialogButton(old->mId, 0, this, buttonImage);
        button->mLabel = old->mLabel;
        *slot = button;
        // The old button leaves the child list before it is deleted, or the dialog would keep a
        // dangling pointer.
        RemoveWidget(old);
        if (gAppBase != nullptr)
            gAppBase->SafeDeleteWidget(old);
        else
            delete old;
    }

    mZoomCurve.SetCurve(kOpeningCurve);
}

// The button returned is already a child of this dialog. Its height comes from the image's cel, or
// is 0 when even the default image is missing.
OrvoDialogButton* OrvoDialog::MakeDialogButton(int id, int width, ButtonListener* listener, Image* image)
{
    if (image == nullptr)
        image = GetImageById(IMAGE_DIALOG_BUTTON);
    auto* button = new OrvoDialogButton(image, id, listener);
    button->SetFont(GetFontById(FONT_DIALOG_BUTTONS));
    button->Resize(0, 0, width, image != nullptr ? image->GetCelHeight() : 0);
    button->mSeeThrough = true;
    button->ShowHandCursor(true);
    button->mHoverFadeOutStep = 0.1;
    button->mHoverFadeInStep = 0.2;
    AddWidget(button);
    return button;
}

void OrvoDialog::StartClose()
{
    // A repeated close must not restart the closing curve.
    if (mClosing)
        return;
    mClosing = true;
    // Read before SetCurve replaces the curve. As the new upper limit it lets a dialog closed at
    // size 0.6 shrink from there instead of jumping to full size.
    const double size = mZoomCurve.GetOutValue();
    mZoomCurve.SetCurve(kClosingCurve);
    mZoomCurve.mOutMax = size;
}

void OrvoDialog::SetChildrenMouseVisible(WidgetContainer* parent, bool visible)
{
    for (Widget* child : parent->mChildren) {
        // Skipping comes before the recursion, so a kept widget's own children are left alone too.
        if (std::find(mKeepMouseWidgets.begin(), mKeepMouseWidgets.end(), child) != mKeepMouseWidgets.end())
            continue;
        child->mAcceptsMouse = visible;
        SetChildrenMouseVisible(child, visible);
    }
}

void OrvoDialog::Update()
{
    Dialog::Update();
    // Tested before the curve is stepped, so the step that reaches the end is still redrawn.
    if (!mZoomCurve.HasReachedEnd())
        MarkDirty();
    const bool stepped = mZoomCurve.IncInValue();
    if (stepped) {
        if (mZoomCurve.mType == CurvedVal::TYPE_CURVE_DATA)
            SetChildrenMouseVisible(this, false);
        return;
    }
    if (mZoomCurve.mType == CurvedVal::TYPE_LINEAR)
        return;
    const double size = mZoomCurve.GetOutValue();
    if (size == 0.0) {
        // The board hears of the close while the dialog is still there.
        if (gOrvoApp != nullptr && gOrvoApp->mBoard != nullptr)
            gOrvoApp->mBoard->DialogClosed(mId);
        // Has to stay the last use of this object in the branch, as the dialog may not outlive the
        // call.
        if (gAppBase != nullptr)
            gAppBase->KillDialog(this);
    } else if (size == 1.0) {
        // Repeats on each update while the dialog rests at full size, so mAcceptsMouse set
        // elsewhere on a child is overwritten unless the child is in mKeepMouseWidgets.
        SetChildrenMouseVisible(this, true);
        if (mManager != nullptr)
            mManager->RefreshMouseOver();
    }
}

void OrvoDialog::BeginZoom(Graphics* g)
{
    // Flushed before the transform is pushed, so that overlays already waiting are not drawn
    // through the zoom.
    if (mManager != nullptr)
        mManager->FlushDeferredOverlayWidgets(mOverlayFlushPriority);
    Graphics3D* device = g->Get3D();
    const double size = mZoomCurve.GetOutValue();
    if (device == nullptr || size == 1.0)
        return;
    // A zero mZoomCenterX means no centre was set, and it decides for both axes. The dialog's own
    // middle is used then.
    const int centerX = mZoomCenterX != 0 ? mZoomCenterX : mX + mWidth / 2;
    const int centerY = mZoomCenterX != 0 ? mZoomCenterY : mY + mHeight / 2;
    const int screenX = mManager != nullptr ? mManager->mVirtualArea.mX : 0;
    const auto scale = static_cast<float>(size);
    GlivTransform2D zoom;
    // Moves the centre to the origin, scales, and moves it back, so the centre stays put. With
    // centre 300, screenX 0 and size 0.5, x = 100 goes to -200, -100 and then 200.
    zoom.Translate(static_cast<float>(-centerX + screenX), static_cast<float>(-centerY));
    zoom.Scale(scale, scale);
    zoom.Translate(static_cast<float>(centerX - screenX), static_cast<float>(centerY));
    device->PushTransform(zoom, true);
}

void OrvoDialog::EndZoom(Graphics* g)
{
    Graphics3D* device = g->Get3D();
    // Mirrors the test in BeginZoom. If the two disagreed, pushes and pops would no longer pair
    // up.
    if (device != nullptr && mZoomCurve.GetOutValue() != 1.0)
        device->PopTransform();
}

void OrvoDialog::DrawAll(ModalFlags* flags, Graphics* g)
{
    BeginZoom(g);
    WidgetContainer::DrawAll(flags, g);
    EndZoom(g);
}

void OrvoDialog::KeyDown(KeyCode key)
{
    if (key != KeyCode_Escape || !mAllowEscape)
        return;
    // Escape stands for the second button when there is one, else the first. A disabled second
    // button does not fall back to the first.
    DialogButton* button = mSecondButton != nullptr ? mSecondButton : mFirstButton;
    if (button != nullptr && !button->mDisabled && button->mButtonListener != nullptr)
        button->mButtonListener->ButtonDepress(button->mId);
}

void OrvoDialog::MouseDown(int x, int y, int button, int clickCount)
{
    // Going straight to Widget bypasses Dialog's handler, so no drag starts while the zoom runs.
    if (mZoomCurve.IsRunning() || !mAllowDrag)
        Widget::MouseDown(x, y, button, clickCount);
    else
        Dialog::MouseDown(x, y, button, clickCount);
}

int OrvoDialog::GetPreferredHeight(int width) { return Dialog::GetPreferredHeight(width) + ArtUnits(5); }

void OrvoDialog::ButtonPress(int id)
{
    if (mClosing)
        return;
    OrvoButtonListener::PlayButtonSound(SOUND_BUTTON_PRESS);
    Dialog::ButtonPress(id);
}

void OrvoDialog::ButtonDepress(int id)
{
    if (!mClosing) {
        OrvoButtonListener::PlayButtonSound(SOUND_BUTTON_RELEASE);
        Dialog::ButtonDepress(id);
    }
    // The third button's result is stored before the listener is told, so the listener can already
    // read it.
    if (id == kThirdButtonId) {
        mResult = kThirdButtonId;
        if (mDialogListener != nullptr)
            mDialogListener->DialogButtonDepress(mId, kThirdButtonId);
    }
}

} // namespace Gliv
