/*
 * Shows a box with header, wrapped text, footer and up to two buttons, and turns a button's
 * release into a result. The buttons report to the dialog, which stores the id in mResult and
 * passes it on to mDialogListener, at first the global application; WaitForResult runs application
 * steps until that result appears. GetPreferredHeight, Draw and LayoutButtons each work out part
 * of one vertical layout from the same insets and gaps, so a change of spacing has to be made in
 * all of them.
 */
#include "framework/Dialog.h"

#include "framework/DialogButton.h"
#include "framework/GlivAppBase.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/fonts/SysFont.h"
#include "widgets/WidgetManager.h"

#include <iterator>

namespace Gliv {

namespace {

const std::wstring kYes = L"YES";
const std::wstring kNo = L"NO";
const std::wstring kOk = L"OK";
const std::wstring kCancel = L"CANCEL";

constexpr int kCursorPointer = 0;
constexpr int kCursorDragging = 2;
// How far a dialog may be pushed past an edge of the screen.
constexpr int kDragOverhang = 8;
constexpr int kNoButtonImageRowHeight = 24;

std::wstring ButtonLabel(const char* key, const std::wstring& fallback)
{
    // The fallback text keeps the labels usable when there is no application to look up the key.
    return gAppBase ? gAppBase->GetString(key, fallback) : fallback;
}

// Holds a dragged coordinate within [-overhang, limit + overhang - size].
int LimitDragPosition(int position, int size, int limit)
{
    if (position < -kDragOverhang)
        return -kDragOverhang;
    // A dialog 300 wide on a screen 800 wide stops at x = 508, which puts 8 pixels past the right
    // edge.
    if (position + size > limit + kDragOverhang)
        return limit + kDragOverhang - size;
    return position;
}

// Keeps the grab point between 8 pixels from the near edge and 9 from the far one.
int LimitGrabPoint(int grab, int size)
{
    // For a size of 300, a grab at 3 becomes 8 and one at 295 becomes 291.
    if (grab <= 7)
        return 8;
    if (grab > size - 9)
        return size - 9;
    return grab;
}

} // namespace

Dialog::Dialog(Image* componentImage, Image* buttonComponentImage, int id, bool isModal, const std::wstring& header,
               const std::wstring& lines, const std::wstring& footer, int buttonMode)
    : mDialogListener(gAppBase), mSkinImage(componentImage), mHeader(header), mFooter(footer), mLines(lines),
      mButtonLayout(buttonMode),
      mButtonRowHeight(buttonComponentImage ? buttonComponentImage->GetCelHeight() : kNoButtonImageRowHeight),
      mId(id), mIsModal(isModal)
{
    mSeeThrough = true;
    mTranslucent = true;
    mDrawPriority = 1;

    std::wstring firstLabel;
    std::wstring secondLabel;
    if (buttonMode == ButtonMode_YesNo) {
        firstLabel = ButtonLabel("DIALOG_BUTTON_YES", kYes);
        secondLabel = ButtonLabel("DIALOG_BUTTON_NO", kNo);
    } else if (buttonMode == ButtonMode_OkCancel) {
        firstLabel = ButtonLabel("DIALOG_BUTTON_OK", kOk);
        secondLabel = ButtonLabel("DIALOG_BUTTON_CANCEL", kCancel);
    } else if (buttonMode == ButtonMode_Footer) {
        // In this mode the footer text becomes the label of the single button, so
        // GetPreferredHeight and Draw leave it out as text.
        firstLabel = mFooter;
    }
    // Any other mode value creates no buttons, which is why later code tests both pointers before
    // using them.
    if (buttonMode == ButtonMode_YesNo || buttonMode == ButtonMode_OkCancel || buttonMode == ButtonMode_Footer) {
        mFirstButton = new DialogButton(buttonComponentImage, kFirstButtonId, this);
        mFirstButton->mLabel = firstLabel;
        AddWidget(mFirstButton);
    }
    if (buttonMode == ButtonMode_YesNo || buttonMode == ButtonMode_OkCancel) {
        mSecondButton = new DialogButton(buttonComponentImage, kSecondButtonId, this);
        mSecondButton->mLabel = secondLabel;
        AddWidget(mSecondButton);
    }

    // Button labels start out white with a button image and black without one.
    const int buttonLabel = buttonComponentImage ? 255 : 0;
    const int colors[][3] = {
        {255, 255, 255},                        // header
        {255, 255, 0},                          // body
        {255, 255, 255},                        // footer
        {buttonLabel, buttonLabel, buttonLabel}, // button label
        {buttonLabel, buttonLabel, buttonLabel}, // hovered button label
        {80, 80, 80},                           // box fill
        {255, 255, 255},                        // box outline
    };
    SetColors(colors, static_cast<int>(std::size(colors)));
}

Dialog::~Dialog()
{
    RemoveAllWidgets(true, false);
    // Both fonts are owned: copies made by the setters or defaults made by EnsureFonts.
    delete mTitleFont;
    delete mBodyFont;
}

void Dialog::SetButtonFont(Font* font)
{
    if (mFirstButton)
        mFirstButton->SetFont(font);
    if (mSecondButton)
        mSecondButton->SetFont(font);
}

void Dialog::SetHeaderFont(Font* font)
{
    delete mTitleFont;
    mTitleFont = font ? font->Duplicate() : nullptr;
}

void Dialog::SetLinesFont(Font* font)
{
    delete mBodyFont;
    mBodyFont = font ? font->Duplicate() : nullptr;
}

// Called ahead of measuring and drawing, so both find fonts even when none was set or a setter was
// given null.
void Dialog::EnsureFonts()
{
    if (!mTitleFont)
        mTitleFont = new SysFont(gAppBase, "Arial Unicode MS", 14, 0, false, false, false);
    if (!mBodyFont)
        mBodyFont = new SysFont(gAppBase, "Arial Unicode MS", 12, 0, false, false, false);
}

// Adds up the blocks from top to bottom, with above telling whether a gap is due before the next
// one. With insets of 80 in all, a header of 20 less 2 padding, a title gap of 10, a body of 48
// and a button row of 24, the height is 80 + 18 + 10 + 48 + 8 + 24 + 8 = 196.
int Dialog::GetPreferredHeight(int width)
{
    EnsureFonts();
    const Insets& b = mSkinInsets;
    const Insets& c = mBodyInsets;
    int height = c.mTop + c.mBottom + b.mTop + b.mBottom;
    bool above = false;
    if (!mHeader.empty() && mTitleFont) {
        height += mTitleFont->GetHeight() - mTitleFont->GetAscentPadding();
        above = true;
    }
    if (!mLines.empty() && mBodyFont) {
        if (above)
            height += mTitleGap;
        // Used for measuring only. The wrap width and line spacing must match those in Draw, or
        // the text would break into a different number of lines than the height allows for.
        Graphics measure(nullptr);
        measure.SetFont(mBodyFont);
        height += GetWordWrappedHeight(&measure, width - c.mLeft - c.mRight - b.mLeft - b.mRight - 4, mLines,
                                       mBodyFont->GetLineSpacing() + mLineGapAdjust);
        above = true;
    }
    if (!mFooter.empty() && mButtonLayout != ButtonMode_Footer && mTitleFont) {
        if (above)
            height += 8;
        height += mTitleFont->GetLineSpacing();
        above = true;
    }
    if (mFirstButton) {
        if (above)
            height += 8;
        // LayoutButtons sets the row directly on the lower insets, so this extra 8 ends up as
        // space above the row, not below it.
        height += mButtonRowHeight + 8;
    }
    return height;
}

bool Dialog::IsModal()
{
    return mIsModal;
}

int Dialog::WaitForResult(bool autoKill)
{
    GlivAppBase* app = gAppBase;
    if (!app)
        return mResult;
    // Update code may close this dialog during the nested steps; it must
    // outlive this loop, so its deletion waits for the caller's step.
    app->PinWidget(this);
    // The step runs before the tests, so at least one step is made even if a result is already
    // there. The loop also ends when the application stops or the dialog loses its manager; with
    // no button released, kNoResult is returned.
    while (app->UpdateAppStep(nullptr) && mManager && mResult == kNoResult) {
    }
    // The pin is still held here, so closing the dialog by its id does not yet destroy the object
    // in use.
    if (autoKill)
        app->KillDialog(mId);
    app->UnpinWidget(this);
    return mResult;
}

void Dialog::ButtonPress(int id)
{
    if ((id == kFirstButtonId || id == kSecondButtonId) && mDialogListener)
        mDialogListener->DialogButtonPress(mId, id);
}

void Dialog::ButtonDepress(int id)
{
    if (id != kFirstButtonId && id != kSecondButtonId)
        return;
    // Stored before the listener runs, so a listener that reads the result finds it set. No member
    // is touched after that call.
    mResult = id;
    if (mDialogListener)
        mDialogListener->DialogButtonDepress(mId, id);
}

void Dialog::ButtonDownTick(int) {}

void Dialog::Draw(Graphics* g)
{
    EnsureFonts();
    const Insets& b = mSkinInsets;
    const Insets& c = mBodyInsets;
    const int w = mWidth;
    const int h = mHeight;
    const TRect<int> box(b.mLeft, b.mTop, w - b.mLeft - b.mRight, h - b.mTop - b.mBottom);
    if (mSkinImage) {
        if (mStretchImage)
            g->DrawImage(mSkinImage, box, TRect<int>(0, 0, mSkinImage->GetWidth(), mSkinImage->GetHeight()));
        else
            g->DrawImageBox(box, mSkinImage);
    } else {
        // Without a skin the box uses fixed margins of 12 pixels instead of the skin insets.
        g->SetColor(GetColor(ColorRole_Outline, Color(255, 255, 255)));
        g->DrawRect(12, 12, w - 25, h - 25);
        g->SetColor(GetColor(ColorRole_Bkg, Color(80, 80, 80)));
        g->FillRect(13, 13, w - 26, h - 26);
        // The two half-transparent shadow strips must not overlap, or the corner would be darker.
        // In a 300 by 200 dialog the right strip covers y 24 to 187 and the lower one starts at
        // 188.
        g->SetColor(Color(0, 0, 0, 128));
        g->FillRect(w - 12, 24, 12, h - 36);
        g->FillRect(24, h - 12, w - 24, 12);
    }

    int y = c.mTop + b.mTop;
    if (!mHeader.empty()) {
        // Together with the step after the text, this moves y by the font height less its ascent
        // padding plus mTitleGap, the amount GetPreferredHeight counts for a header followed by a
        // body.
        y += mTitleFont->GetAscent() - mTitleFont->GetAscentPadding();
        g->SetFont(mTitleFont);
        g->SetColor(GetColor(ColorRole_Header));
        DrawCenteredText(g, y, mHeader);
        y += mTitleFont->GetHeight() + mTitleGap - mTitleFont->GetAscent();
    }
    g->SetFont(mBodyFont);
    g->SetColor(GetColor(ColorRole_Lines));
    // Two pixels are kept free on each side, hence the 4 in the width. The height is 0 because the
    // text's real height comes back from WriteWordWrapped and then places the footer.
    const TRect<int> bodyRect(b.mLeft + c.mLeft + 2, y, w - c.mLeft - c.mRight - b.mLeft - b.mRight - 4, 0);
    const int bodyHeight =
        WriteWordWrapped(g, bodyRect, mLines, mBodyFont->GetLineSpacing() + mLineGapAdjust, mBodyAlign);
    if (!mFooter.empty() && mButtonLayout != ButtonMode_Footer) {
        g->SetFont(mTitleFont);
        g->SetColor(GetColor(ColorRole_Footer));
        DrawCenteredText(g, y + bodyHeight + 8 + mTitleFont->GetLineSpacing(), mFooter);
    }
}

void Dialog::SetColor(int index, const Color& color)
{
    Widget::SetColor(index, color);
    // The two button text roles are translated into the buttons' own colour indexes; other roles
    // stay with the dialog.
    const int buttonIndex = index == ColorRole_ButtonText        ? ButtonWidget::ColorRole_Label
                            : index == ColorRole_ButtonTextHilite ? ButtonWidget::ColorRole_LabelHilite
                                                                  : -1;
    if (buttonIndex < 0)
        return;
    if (mFirstButton)
        mFirstButton->SetColor(buttonIndex, color);
    if (mSecondButton)
        mSecondButton->SetColor(buttonIndex, color);
}

void Dialog::Resize(int x, int y, int width, int height)
{
    Widget::Resize(x, y, width, height);
    // The button row is measured from the bottom edge and the inner width, so it has to be placed
    // anew after each change of size.
    LayoutButtons();
}

void Dialog::LayoutButtons()
{
    if (!mFirstButton)
        return;
    const Insets& b = mSkinInsets;
    const Insets& c = mBodyInsets;
    const int rowY = mHeight - c.mBottom - b.mBottom - mButtonRowHeight;
    const int inner = mWidth - c.mLeft - c.mRight - b.mLeft - b.mRight;
    if (!mSecondButton) {
        // A single button fills the inner width; mButtonMargin is not applied to it.
        mFirstButton->Resize(b.mLeft + c.mLeft, rowY, inner, mButtonRowHeight);
        return;
    }
    // With an inner width of 300, margins of 10 and a spacing of 20, each button is (300 - 20 -
    // 20) / 2 = 130 wide. An odd pixel is left over on the right.
    const int buttonWidth = (inner - 2 * mButtonMargin - mButtonSpacing) / 2;
    mFirstButton->Resize(b.mLeft + c.mLeft + mButtonMargin, rowY, buttonWidth, mButtonRowHeight);
    // Takes its position from the first button, which must therefore be resized before it.
    mSecondButton->Resize(mFirstButton->mX + mButtonSpacing + buttonWidth, mFirstButton->mY, buttonWidth,
                          mButtonRowHeight);
}

void Dialog::SetAppCursor(int cursor)
{
    if (mManager && mManager->mApp)
        mManager->mApp->SetCursor(cursor);
}

void Dialog::MouseDown(int x, int y, int button, int clickCount)
{
    // A single press anywhere outside the buttons grabs the dialog.
    if (clickCount == 1) {
        SetAppCursor(kCursorDragging);
        mDragging = true;
        // The grab point is kept relative to the dialog's corner, which MouseDrag relies on.
        mDragX = x;
        mDragY = y;
    }
    Widget::MouseDown(x, y, button, clickCount);
}

void Dialog::MouseUp(int x, int y, int button, int clickCount)
{
    if (mDragging) {
        SetAppCursor(kCursorPointer);
        mDragging = false;
    }
    Widget::MouseUp(x, y, button, clickCount);
}

void Dialog::MouseDrag(int x, int y)
{
    if (!mDragging || !mManager)
        return;
    // The coordinates are relative to the dialog, so they are converted with its old position
    // before Move changes it.
    const int pointerX = x + mX;
    const int pointerY = y + mY;
    const int newX = LimitDragPosition(pointerX - mDragX, mWidth, mManager->mWidth);
    const int newY = LimitDragPosition(pointerY - mDragY, mHeight, mManager->mHeight);
    // The grab point is taken anew because the dialog may have been stopped at an edge. With width
    // 300, screen 800 and a grab at 100, a pointer at 700 asks for x = 600 but gets 508, and the
    // grab becomes 192. Moving back to 690 then gives 498 at once, without first making up the
    // lost distance.
    mDragX = LimitGrabPoint(pointerX - newX, mWidth);
    mDragY = LimitGrabPoint(pointerY - newY, mHeight);
    Move(newX, newY);
}

} // namespace Gliv
