/*
 * Forms the window round the badge grid and decides when it may be closed. The constructor turns
 * the footer button into CLOSE, locked if there is a board, and centres a BadgeWidget that does
 * the presenting. Update then watches the widget's index and unlocks the button at the end. The
 * zoom curve rests at 0 here until the widget starts it.
 */
#include "game/dialogs/BadgeAwardDialog.h"

#include "framework/DialogButton.h"
#include "game/dialogs/BadgeWidget.h"
#include "game/dialogs/DialogUnits.h"
#include "game/profile/IBadgeBoard.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

namespace Gliv {

namespace {

constexpr int kButtonWidth = 300;
constexpr int kButtonRaise = 40;

// The button's face, hover and pressed looks come from the image's three cels.
void SetButtonImage(DialogButton* button, Image* image) {
    // The three rectangles need exactly three cels; with other art the button keeps its present
    // look.
    if (image == nullptr || image->GetCelCount() != 3)
        return;
    button->mSkinImage = image;
    button->mFaceRect = image->GetCelRect(0);
    button->mHoverRect = image->GetCelRect(1);
    button->mPressedRect = image->GetCelRect(2);
}

} // namespace

BadgeAwardDialog::BadgeAwardDialog(IBadgeBoard* board)
    : OrvoDialog(nullptr, GetImageById(IMAGE_DIALOG_BUTTON), kDialogId, true, L"", L"", L"", ButtonMode_Footer),
      mBoard(board) {
    mAllowEscape = true;
    mAllowDrag = false;
    mClip = false;
    if (mFirstButton != nullptr) {
        mFirstButton->mLabel = L"CLOSE";
        if (board != nullptr) {
            SetButtonImage(mFirstButton, GetImageById(IMAGE_DIALOG_BUTTON_DISABLED));
            mFirstButton->SetDisabled(true);
        }
    }
    Dialog::Resize(Units(-160), 0, Units(kDesignWidth), Units(kDesignHeight));
    LayOutButton();
    mBadgeWidget = new BadgeWidget(board, this);
    mBadgeWidget->Move((mWidth - mBadgeWidget->mWidth) / 2, (mHeight - mBadgeWidget->mHeight) / 2 - Units(15));
    AddWidget(mBadgeWidget);
    // Unseen until the first badge starts to fly into the grid.
    mZoomCurve.SetConstant(0);
}

BadgeAwardDialog::~BadgeAwardDialog() { RemoveAllWidgets(true); }

// The raise is relative to the button's current position, so a second call without a fresh
// placement lifts it another 40 units.
void BadgeAwardDialog::LayOutButton() {
    if (mFirstButton == nullptr)
        return;
    mFirstButton->Resize(mWidth / 2 - Units(kButtonWidth / 2), mFirstButton->mY - Units(kButtonRaise),
                         Units(kButtonWidth), mFirstButton->mHeight);
}

void BadgeAwardDialog::Resize(int x, int y, int width, int height) {
    Dialog::Resize(x, y, width, height);
    LayOutButton();
}

void BadgeAwardDialog::Update() {
    OrvoDialog::Update();
    // With two new badges the index reaches 2 after the last one. Testing mDisabled makes the
    // unlocking and the change of image happen once and not on each tick.
    if (mBoard != nullptr && mFirstButton != nullptr && mBadgeWidget != nullptr &&
        mBadgeWidget->mShowIndex == mBadgeWidget->GetNewBadgeCount() && mFirstButton->mDisabled) {
        mFirstButton->SetDisabled(false);
        SetButtonImage(mFirstButton, GetImageById(IMAGE_DIALOG_BUTTON));
    }
}

void BadgeAwardDialog::Draw(Graphics* g) {
    g->SetColor(Color(255, 255, 255));
    if (Image* box = GetImageById(IMAGE_DIALOG_BACKGROUND))
        g->DrawImageBox(TRect<int>(Units(350), Units(30), Units(1220), Units(1140)), box);
    g->SetFont(GetFontById(FONT_DIALOG_HEADER));
    g->SetColor(Color(255, 255, 255));
    g->WriteString(L"BADGES", mWidth / 2, Units(110), -1, 0, true, 0, -1, -1);
}

} // namespace Gliv
