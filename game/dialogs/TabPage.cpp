/*
 * Sizes a records page in design units and builds its image buttons, each handed back allocated
 * with new and without a parent, so adding it falls to the caller.
 */
#include "game/dialogs/TabPage.h"

#include "game/app/OrvoDialogButton.h"
#include "game/dialogs/DialogUnits.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Image.h"

namespace Gliv {

TabPage::TabPage()
{
    mAcceptsMouse = false;
    Resize(0, 0, Units(1600), Units(1200));
}

TabPage::~TabPage() = default;

OrvoDialogButton* MakeRecordsButton(int id, int imageResource, const std::wstring& label, ButtonListener* listener)
{
    Image* image = GetImageById(imageResource);
    auto* button = new OrvoDialogButton(image, id, listener);
    // Without an image the button is still returned, but keeps the position and size its
    // constructor gave it.
    if (image != nullptr) {
        button->Resize(Units(GetImageOffsetXById(imageResource)), Units(GetImageOffsetYById(imageResource)),
                       image->GetCelWidth(), image->GetCelHeight());
        // Cels count from 0, so 2 is the third; with any other cel count mInactiveRect stays as
        // constructed.
        if (image->GetCelCount() == 3)
            button->mInactiveRect = image->GetCelRect(2);
    }
    button->mSeeThrough = true;
    button->ShowHandCursor(true);
    // Half the step in, so the hover look fades more slowly than it appears.
    button->mHoverFadeOutStep = 0.1;
    button->mHoverFadeInStep = 0.2;
    button->SetColor(ButtonWidget::ColorRole_Label, Color(255, 255, 255));
    button->SetColor(ButtonWidget::ColorRole_LabelHilite, Color(255, 255, 255));
    button->SetFont(GetFontById(FONT_DIALOG_HEADER));
    button->mLabel = label;
    return button;
}

} // namespace Gliv
