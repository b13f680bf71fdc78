#include "game/dialogs/HintDialog.h"

#include "framework/Checkbox.h"
#include "framework/DialogButton.h"
#include "game/app/OrvoApp.h"
#include "game/app/Utils.h"
#include "game/dialogs/DialogUnits.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/fonts/ImageFont.h"

namespace Gliv {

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

bool HintDialog::IsDisableHintsChecked()
{
    return mDisableHintsCheckbox != nullptr && mDisableHintsCheckbox->IsChecked();
}

int HintDialog::GetPreferredHeight(int width)
{
    int height = OrvoDialog::GetPreferredHeight(width);
    if (mHasCheckbox) {
        height += Units(50);
        mDisableHintsCheckbox->Move(width / 2 - Units(125), height - Units(190));
    }
    return height;
}

void HintDialog::Draw(Graphics* g)
{
    OrvoDialog::Draw(g);
    if (!mHasCheckbox)
        return;
    Font* font = GetFontById(FONT_TOOLTIP_BOLD);
    if (auto* imageFont = dynamic_cast<ImageFont*>(font))
        Utils::SetFontLayerColor(imageFont, "Main", Color(255, 255, 255));
    g->SetFont(font);
    g->SetColor(Color(128, 64, 0, 128));
    g->WriteString(L"Disable Hints", mWidth / 2 + Units(15), mHeight - Units(160), -1, 0, true, 0, -1, -1);
    g->SetColor(Color(255, 255, 255));
}

} // namespace Gliv
