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

constexpr int kTooltipWidth = 400;
constexpr int kTooltipArrowAbove = 1;
constexpr int kTooltipDelay = 10;
constexpr int kDefaultTooltipColor = -1;

} // namespace

OrvoDialogButton::OrvoDialogButton(Image* componentImage, int id, ButtonListener* listener)
    : DialogButton(componentImage, id, listener)
{
}

void OrvoDialogButton::Update()
{
    ButtonWidget::Update();
    if (!mIsOver || mTooltipText.empty() || gOrvoApp == nullptr || !gOrvoApp->mFactories.mRequestTooltip)
        return;
    // The tooltip layer spans the screen, so the anchor is taken in its terms
    // even for a button inside a dialog.
    const TPoint<int> at = GetAbsPos();
    const int width = kTooltipWidth * gOrvoApp->mArtRes / 1200;
    gOrvoApp->mFactories.mRequestTooltip(this, mTooltipTitle, L"^FFAACC^" + mTooltipText,
                                         TPoint<int>(at.mX + mWidth / 2, at.mY), width, kTooltipArrowAbove,
                                         kTooltipDelay, 0, kDefaultTooltipColor);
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
