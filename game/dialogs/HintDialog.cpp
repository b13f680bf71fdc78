#include "game/dialogs/HintDialog.h"

#include "framework/Checkbox.h"
#include "framework/DialogButton.h"
#include "game/app/OrvoApp.h"
#include "game/dialogs/DialogUnits.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

#include <algorithm>

namespace Gliv {

namespace {

const Color kLabelColor(236, 226, 244);

} // namespace

HintDialog::HintDialog(const std::wstring& header, const std::wstring& text, bool withReplay, bool withCheckbox)
    : OrvoDialog(GetImageById(IMAGE_DIALOG_BACKGROUND), GetImageById(IMAGE_DIALOG_BUTTON), kDialogId, true, header,
                 text, L"", withReplay ? ButtonMode_YesNo : ButtonMode_Footer),
      mHasCheckbox(withCheckbox)
{
    if (mHasCheckbox) {
        Image* checked = GetImageById(IMAGE_DIALOG_CHECKBOX_CHECKED);
        mDisableHintsCheckbox =
            new Checkbox(GetImageById(IMAGE_DIALOG_CHECKBOX_BLANK), checked, 0, this);
        mDisableHintsCheckbox->Resize(0, 0, checked != nullptr ? checked->GetWidth() : 0,
                                      checked != nullptr ? checked->GetHeight() : 0);
        mDisableHintsCheckbox->SetChecked(false, false);
        AddWidget(mDisableHintsCheckbox);
    }
    if (mFirstButton != nullptr)
        mFirstButton->mLabel = L"OK";
    if (mSecondButton != nullptr)
        mSecondButton->mLabel = L"REPLAY";
    // The answer belongs to the board that raised the hint.
    mDialogListener =
        gOrvoApp != nullptr && gOrvoApp->mBoard != nullptr ? dynamic_cast<DialogListener*>(gOrvoApp->mBoard) : nullptr;
}

Dialog* HintDialog::GetDialog() { return this; }

void HintDialog::KeyDown(KeyCode key)
{
    // Escape answers OK, never REPLAY.
    if (key == KeyCode_Escape && mFirstButton != nullptr && mFirstButton->mButtonListener != nullptr)
        mFirstButton->mButtonListener->ButtonDepress(mFirstButton->mId);
}

bool HintDialog::IsDisableHintsChecked()
{
    return mDisableHintsCheckbox != nullptr && mDisableHintsCheckbox->IsChecked();
}

int HintDialog::GetPreferredHeight(int width)
{
    int height = OrvoDialog::GetPreferredHeight(width);
    if (mHasCheckbox) {
        // Our button row is lower than the box's place assumes: the box gets
        // a row of its own besides the 50 units, or it would sit on the text.
        height += Units(50) + mDisableHintsCheckbox->mHeight;
        mDisableHintsCheckbox->Move(width / 2 - Units(125), height - Units(190));
    }
    return height;
}

void HintDialog::Draw(Graphics* g)
{
    OrvoDialog::Draw(g);
    if (!mHasCheckbox)
        return;
    // The dialog's own small text font: the tooltip font's glow blurs on
    // the dialog art.
    g->SetFont(GetFontById(FONT_DIALOG_SMALL_TEXT));
    // Pale, as the dialog's lines, to read on our dark dialog art; centred
    // where it was meant to be unless that would put it on the box.
    g->SetColor(kLabelColor);
    const std::wstring label = L"Disable Hints";
    const int labelWidth = g->StringWidth(label);
    const int boxRight = mDisableHintsCheckbox->mX + mDisableHintsCheckbox->mWidth + Units(10);
    const int left = std::max(mWidth / 2 + Units(15) - labelWidth / 2, boxRight);
    g->WriteString(label, left, mHeight - Units(160), -1, -1, true, 0, -1, -1);
    g->SetColor(Color(255, 255, 255));
}

} // namespace Gliv
