/*
 * Asks the player for a name, for a new user or a rename, with a variant that greets a new user.
 * The dialog listens to its own edit field: AllowKey and AllowText filter what is typed, and
 * EditWidgetText answers as the first button would. The name lives only in the field, where
 * GetName reads it. For a rename, SetOldName has to come before any typing, as it also widens what
 * the filter accepts.
 */
#include "game/dialogs/NewUserDialog.h"

#include "framework/EditWidget.h"
#include "game/app/OrvoDialogButton.h"
#include "game/dialogs/DialogUnits.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/Font.h"

#include <cctype>

namespace Gliv {

namespace {

// Plain ASCII letters, digits and the space; an accented letter passes only if the old name holds
// it.
bool IsStandardNameChar(wchar_t ch)
{
    return (ch >= L'a' && ch <= L'z') || (ch >= L'A' && ch <= L'Z') || (ch >= L'0' && ch <= L'9') || ch == L' ';
}

// Takes pixels, already scaled. The height is the image's own; only the width is chosen.
void DrawEditFrame(Graphics* g, int x, int y, int width)
{
    Image* frame = GetImageById(IMAGE_DIALOG_EDITBOX);
    if (frame != nullptr)
        g->DrawImageBox(TRect<int>(x, y, width, frame->mHeight), frame);
}

// Images after text take their own colours, not the text's.
void ResetColor(Graphics* g) { g->SetColor(Color(255, 255, 255, 255)); }

// Pale, as the other dialogs' lines: black did not read on the dark art.
const Color kLabelColor(236, 226, 244);

} // namespace

// The id records which question is asked, and Draw picks its prompt by it. Without withCancel the
// base is asked for no buttons, so WelcomeDialog makes its own.
NewUserDialog::NewUserDialog(bool rename, bool withCancel)
    : OrvoDialog(GetImageById(IMAGE_DIALOG_BACKGROUND), GetImageById(IMAGE_DIALOG_BUTTON),
                 rename ? kRenameId : kNewUserId, true, rename ? L"RENAME USER" : L"NEW USER", L"", L"",
                 withCancel ? ButtonMode_OkCancel : ButtonMode_None)
{
    // The first player's dialog has no way back: a name must be given.
    mAllowEscape = withCancel;
    mNameEdit = new EditWidget(kNameEditId, this);
    mNameEdit->SetFont(GetFontById(FONT_DIALOG_SMALL_TEXT), nullptr);
    // Background and outline have alpha 0, so the frame drawn by the dialog shows through the
    // field.
    mNameEdit->SetColor(EditWidget::ColorRole_Background, Color(0, 0, 0, 0));
    mNameEdit->SetColor(EditWidget::ColorRole_Outline, Color(0, 0, 0, 0));
    mNameEdit->SetColor(EditWidget::ColorRole_Text, Color(255, 255, 255));
    mNameEdit->SetColor(EditWidget::ColorRole_Selection, Color(255, 255, 255));
    mNameEdit->SetColor(EditWidget::ColorRole_SelectedText, Color(0, 0, 0));
    mNameEdit->mMaxWidth = Units(500);
    mNameEdit->mSelectionShiftX = -5;
    AddWidget(mNameEdit);
}

NewUserDialog::~NewUserDialog() = default;

// Escape goes to the dialog's own KeyDown and is then refused to the field; every other key is
// left to the field.
bool NewUserDialog::AllowKey(int, KeyCode key)
{
    if (key != KeyCode_Escape)
        return true;
    KeyDown(key);
    return false;
}

Dialog* NewUserDialog::GetDialog() { return this; }

std::wstring NewUserDialog::GetName() { return mNameEdit->mText; }

void NewUserDialog::SetOldName(const std::wstring& name)
{
    // The old name may hold characters the filter would refuse; keeping them
    // lets the player change only part of it.
    mExtraNameChars = name;
    mNameEdit->SetText(name, true);
}

Widget* NewUserDialog::GetNameEdit() { return mNameEdit; }

void NewUserDialog::Draw(Graphics* g)
{
    OrvoDialog::Draw(g);
    g->SetFont(GetFontById(FONT_DIALOG_SMALL_TEXT));
    g->SetColor(kLabelColor);
    const std::wstring label = mId == kRenameId ? L"Enter your new name:" : L"Enter your name:";
    g->WriteWordWrapped(TRect<int>(Units(50), mNameEdit->mY - Units(80), mWidth - Units(100), mHeight), label, -1, 0);
    ResetColor(g);
    // The frame is 540 units wide around a field of 500, leaving 20 on each side. Resize sets the
    // field's width separately, so change the two together.
    DrawEditFrame(g, mWidth / 2 - Units(270), mNameEdit->mY - Units(5), Units(540));
}

void NewUserDialog::Resize(int x, int y, int width, int height)
{
    OrvoDialog::Resize(x, y, width, height);
    mNameEdit->Resize(width / 2 - Units(250), Units(210), Units(500), Units(60));
}

int NewUserDialog::GetPreferredHeight(int) { return Units(430); }

// Goes by the button's id, so it does not depend on a button being there.
void NewUserDialog::EditWidgetText(int, const std::wstring&) { ButtonDepress(kFirstButtonId); }

bool NewUserDialog::AllowText(int, const std::wstring& text)
{
    // Done once per dialog: a lone "a" becomes "A" in the field itself, and if the player erases
    // it and types a small letter again, that one stays small.
    if (text.size() == 1 && !mCapitalized) {
        // Beyond 255 the C library's upper-casing is undefined; such
        // characters stay as typed.
        wchar_t& first = mNameEdit->mText[0];
        if (first >= 0 && first <= 255)
            first = static_cast<wchar_t>(std::toupper(static_cast<int>(first)));
        mCapitalized = true;
    }
    Font* font = mNameEdit->mFont;
    for (wchar_t ch : text) {
        // Tested first, so characters of the old name pass even when they are not standard or have
        // no width in the font.
        if (mExtraNameChars.find(ch) != std::wstring::npos)
            continue;
        // One refused character rejects the whole text. A width of 0 counts as a character the
        // font cannot show.
        if (!IsStandardNameChar(ch) || font == nullptr || font->CharWidth(ch) == 0)
            return false;
    }
    return true;
}

// The base constructor has already set its own header, so it is replaced afterwards. Passing false
// for cancel also turns Escape off.
WelcomeDialog::WelcomeDialog() : NewUserDialog(false, false) { mHeader = L"WELCOME NEW USER"; }

WelcomeDialog::~WelcomeDialog() = default;

void WelcomeDialog::AddedToManager(WidgetManager* manager)
{
    NewUserDialog::AddedToManager(manager);
    // GO carries the first button's id, so pressing it and finishing the text in the field lead to
    // the same answer.
    OrvoDialogButton* go = MakeDialogButton(kFirstButtonId, Units(120), this, nullptr);
    go->mLabel = L"GO";
    go->Move(Units(670), Units(220));
}

void WelcomeDialog::Draw(Graphics* g)
{
    // Skips NewUserDialog::Draw on purpose: that would add its own prompt and its wider frame.
    OrvoDialog::Draw(g);
    if (mId == kNewUserId) {
        g->SetFont(GetFontById(FONT_DIALOG_SMALL_TEXT));
        g->SetColor(kLabelColor);
        g->WriteWordWrapped(TRect<int>(Units(250), Units(150), mWidth - Units(300), mHeight),
                            L"Please enter your name to begin.", -1, -1);
    }
    ResetColor(g);
    if (Image* gem = GetImageById(IMAGE_DIALOG_BLUE_GEM))
        g->DrawImage(gem, Units(80), Units(120));
    DrawEditFrame(g, mWidth / 2 - Units(210), mNameEdit->mY - Units(5), Units(420));
}

void WelcomeDialog::Resize(int x, int y, int width, int height)
{
    // The base places the field for its own layout, so this call must come first and the line
    // below then overrides it. Here the field is placed from the bottom edge, 175 units up.
    NewUserDialog::Resize(x, y, width, height);
    mNameEdit->Resize(width / 2 - Units(180), height - Units(175), Units(360), Units(60));
}

int WelcomeDialog::GetPreferredHeight(int) { return 450; }

} // namespace Gliv
