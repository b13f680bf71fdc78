#include "game/dialogs/UnlockDialog.h"

#include "framework/DialogButton.h"
#include "game/dialogs/DialogUnits.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"

namespace Gliv {

namespace {

// A warm amber that reads on our dark dialog art.
const Color kLineColor(240, 180, 90, 255);

} // namespace

UnlockDialog::UnlockDialog(const std::wstring& modeName)
    : OrvoDialog(GetImageById(IMAGE_DIALOG_BACKGROUND), GetImageById(IMAGE_DIALOG_BUTTON), kDialogId, true,
                 L"New Mode Unlocked", L"", L"", ButtonMode_Footer),
      mModeName(modeName)
{
    mAllowEscape = true;
    Resize(Units(300), Units(280), Units(1000), Units(510));
    if (DialogButton* ok = mFirstButton) {
        ok->mLabel = L"OK";
        ok->Resize(mWidth / 2 - Units(100), ok->mY, Units(200), ok->mHeight);
        // Out of the button slot, later layout passes leave it where it is;
        // it stays a child and goes with the dialog.
        mFirstButton = nullptr;
    }
}

UnlockDialog::~UnlockDialog() = default;

void UnlockDialog::Update() { OrvoDialog::Update(); }

void UnlockDialog::Draw(Graphics* g)
{
    OrvoDialog::Draw(g);
    const int centre = mWidth / 2;
    g->SetFont(GetFontById(FONT_TOOLTIP_BOLD));
    g->SetColor(kLineColor);
    g->WriteString(L"You Have Unlocked a New Mode:", centre, Units(160), -1, 0, true, 0, -1, -1);
    g->SetFont(GetFontById(FONT_DIALOG_HEADER));
    g->SetColor(Color(255, 255, 255));
    g->WriteString(mModeName, centre, Units(260), -1, 0, true, 0, -1, -1);
    g->SetFont(GetFontById(FONT_TOOLTIP_BOLD));
    g->SetColor(kLineColor);
    g->WriteString(L"Now available on the game menu.", centre, mHeight - Units(170), -1, 0, true, 0, -1, -1);
    g->SetColor(Color(255, 255, 255));
}

void UnlockDialog::ButtonDepress(int id)
{
    OrvoDialog::ButtonDepress(id);
    StartClose();
}

} // namespace Gliv
