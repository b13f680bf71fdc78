#include "game/app/OrvoDialogButton.h"

#include "game/app/OrvoApp.h"
#include "game/app/OrvoButton.h"
#include "game/app/OrvoButtonListener.h"
#include "game/resources/ResourceTable.h"

namespace Gliv {

namespace {

// Leaving a button counts as activity: the application holds its updates
// back only after ten more inactive frames.
constexpr int kInactiveFramesAfterLeave = -10;

} // namespace

OrvoDialogButton::OrvoDialogButton(Image* componentImage, int id, ButtonListener* listener)
    : DialogButton(componentImage, id, listener)
{
}

void OrvoDialogButton::DrawAll(ModalFlags* flags, Graphics* g) { DrawAllWithAlpha(this, mAlpha, flags, g); }

void OrvoDialogButton::MouseEnter()
{
    ButtonWidget::MouseEnter();
    OrvoButtonListener::PlayButtonSound(SOUND_BUTTON_MOUSEOVER);
}

void OrvoDialogButton::MouseLeave()
{
    ButtonWidget::MouseLeave();
    OrvoButtonListener::PlayButtonSound(SOUND_BUTTON_MOUSELEAVE);
    if (gOrvoApp != nullptr)
        gOrvoApp->mInactiveFrames = kInactiveFramesAfterLeave;
}

} // namespace Gliv
