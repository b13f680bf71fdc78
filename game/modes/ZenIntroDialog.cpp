/*
 * Hides the Zen board behind a picture dialog and brings it back when a button is pressed. The
 * constructor holds the board's fade and zoom curves at constants, and ButtonDepress replaces both
 * with running curves before the base class handles the press. Escape takes the same path, so
 * there is one way out. The dialog's mZoomCurve, started at the end of construction, serves as the
 * opacity of everything it draws.
 */
#include "game/modes/ZenIntroDialog.h"

#include "framework/DialogButton.h"
#include "game/app/OrvoApp.h"
#include "game/modes/ZenBoard.h"
#include "game/modes/ZenOptionsDialog.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

namespace Gliv {

namespace {

const char kOpeningCurve[] = "b+0,1,0.006667,1,####     $####    }~###";
const char kBoardFadeInCurve[] = "b;0,1,0.01,1,####  Z####       F~###";
const char kBoardZoomInCurve[] = "b;1,5,0.01,1,~pF[         ~####";
// Hidden behind the dialog: invisible and zoomed far out.
constexpr double kHiddenBoardZoom = 5.0;

int U(int designUnits) { return ZenOptionsDialog::Units(designUnits); }

} // namespace

ZenIntroDialog::ZenIntroDialog(ZenBoard* board)
    : OrvoDialog(nullptr, GetImageById(IMAGE_DIALOG_BUTTON), kDialogId, true, L"", L"", L"", ButtonMode_Footer),
      mZenBoard(board)
{
    Resize(U(400), U(100), U(800), U(960));
    // Centres the button near the bottom edge: with a dialog 800 wide at art resolution 1200, x is
    // 400 - 100 = 300 and the button spans 300 to 500.
    if (DialogButton* ok = mFirstButton) {
        Image* buttonImage = GetImageById(IMAGE_DIALOG_BUTTON);
        ok->Resize(mWidth / 2 - U(100), mHeight - U(95), U(200),
                   buttonImage != nullptr ? buttonImage->GetCelHeight() : 0);
        ok->mLabel = L"OK";
        // Out of the button layout, so later layouts leave it where it is;
        // it stays a child and goes with the dialog.
        mFirstButton = nullptr;
    }
    if (mZenBoard != nullptr) {
        mZenBoard->mBoardFadeCurve.SetConstant(0.0);
        mZenBoard->mBoardZoomCurve.SetConstant(kHiddenBoardZoom);
    }
    mZoomCurve.SetCurve(kOpeningCurve);
}

ZenIntroDialog::~ZenIntroDialog() { RemoveAllWidgets(true, false); }

void ZenIntroDialog::Update() { OrvoDialog::Update(); }

void ZenIntroDialog::ButtonDepress(int id)
{
    // Every press restarts the board's return, even while the dialog closes.
    if (mZenBoard != nullptr) {
        mZenBoard->mBoardFadeCurve.SetCurve(kBoardFadeInCurve);
        mZenBoard->mBoardZoomCurve.SetCurve(kBoardZoomInCurve);
    }
    OrvoDialog::ButtonDepress(id);
}

void ZenIntroDialog::KeyDown(KeyCode key)
{
    if (key == KeyCode_Escape)
        ButtonDepress(kFirstButtonId);
}

void ZenIntroDialog::Draw(Graphics* g)
{
    if (Image* intro = GetImageById(IMAGE_ZENUI_INTRO))
        g->DrawImage(intro, (mWidth - intro->GetWidth()) / 2, U(130));
    if (Image* header = GetImageById(IMAGE_ZENUI_HEADER))
        g->DrawImage(header, (mWidth - header->GetWidth()) / 2, 0);
    if (Image* footer = GetImageById(IMAGE_ZENUI_FOOTER))
        g->DrawImage(footer, (mWidth - footer->GetWidth()) / 2, mHeight - footer->GetHeight());
}

void ZenIntroDialog::DrawAll(ModalFlags* flags, Graphics* g)
{
    // The multiplier covers the dialog and its children alike, so they fade as one picture; a
    // curve value of 0.5 gives alpha 127. The pop must match the push, or whatever is drawn next
    // would be faded too.
    g->SetColor(Color(255, 255, 255, static_cast<int>(mZoomCurve.GetOutValue() * 255)));
    g->PushColorMult();
    WidgetContainer::DrawAll(flags, g);
    g->PopColorMult();
}

} // namespace Gliv
