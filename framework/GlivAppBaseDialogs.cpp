// The application's dialogs: opened, found and closed by id, and the default
// listener of dialog buttons.

#include "framework/Dialog.h"
#include "framework/GlivAppBase.h"
#include "widgets/WidgetManager.h"

#include <algorithm>

namespace Gliv {

namespace {

// Dialog buttons reach the application's button handlers under ids derived
// from the dialog id.
constexpr int kFirstButtonEventBase = 2000;
// The bases lie 1000 apart, so dialog ids from 0 to 999 keep the two ranges separate: dialog 5
// gives 2005 for its first button and 3005 for its second.
constexpr int kSecondButtonEventBase = 3000;

} // namespace

Dialog* GlivAppBase::NewDialog(int id, bool modal, const std::wstring& header, const std::wstring& lines,
                               const std::wstring& footer, int buttonMode)
{
    return new Dialog(nullptr, nullptr, id, modal, header, lines, footer, buttonMode);
}

Dialog* GlivAppBase::DoDialog(int id, bool modal, const std::wstring& header, const std::wstring& lines,
                              const std::wstring& footer, int buttonMode)
{
    KillDialog(id);
    Dialog* dialog = NewDialog(id, modal, header, lines, footer, buttonMode);
    AddDialog(id, dialog);
    return dialog;
}

Dialog* GlivAppBase::GetDialog(int id)
{
    auto found = mDialogsById.find(id);
    return found == mDialogsById.end() ? nullptr : found->second;
}

void GlivAppBase::AddDialog(int id, Dialog* dialog)
{
    // An id names one dialog at a time, and its previous holder is removed and deleted here. The
    // dialog passed in must therefore not be registered under this id already.
    KillDialog(id);
    // A width of zero counts as not yet laid out. In an 800 by 600 application the dialog becomes
    // 400 wide, starts at x 200 and sits at y 120.
    if (dialog->mWidth == 0) {
        const int width = mWidth / 2;
        dialog->Resize((mWidth - width) / 2, mHeight / 5, width, dialog->GetPreferredHeight(width));
    }
    mDialogsById[id] = dialog;
    mDialogOrder.push_back(dialog);
    mWidgetManager->AddWidget(dialog);
    if (dialog->IsModal()) {
        mWidgetManager->AddBaseModal(dialog);
        OnModalShown();
    }
}

void GlivAppBase::AddDialog(Dialog* dialog)
{
    AddDialog(dialog->mId, dialog);
}

bool GlivAppBase::KillDialog(int id, bool removeWidget, bool deleteWidget)
{
    auto found = mDialogsById.find(id);
    if (found == mDialogsById.end())
        return false;
    Dialog* dialog = found->second;
    // Only a result still at -1 becomes 0; one set earlier survives the closing.
    if (dialog->mResult == -1)
        dialog->mResult = 0;
    auto inOrder = std::find(mDialogOrder.begin(), mDialogOrder.end(), dialog);
    if (inOrder != mDialogOrder.end())
        mDialogOrder.erase(inOrder);
    // The dialog leaves both containers before the widget calls and OnModalHidden, so a lookup of
    // the id from there no longer finds it.
    mDialogsById.erase(found);
    if ((removeWidget || deleteWidget) && dialog->mParent)
        dialog->mParent->RemoveWidget(dialog);
    if (dialog->IsModal()) {
        OnModalHidden();
        mWidgetManager->RemoveBaseModal(dialog);
    }
    // Deletion comes last because the modal steps above still use the dialog. Without deleteWidget
    // the object stays alive and the caller has to dispose of it.
    if (deleteWidget)
        SafeDeleteWidget(dialog);
    return true;
}

bool GlivAppBase::KillDialog(int id)
{
    return KillDialog(id, true, true);
}

bool GlivAppBase::KillDialog(Dialog* dialog)
{
    return KillDialog(dialog->mId);
}

int GlivAppBase::GetDialogCount()
{
    return static_cast<int>(mDialogsById.size());
}

void GlivAppBase::OnModalShown() {}

void GlivAppBase::OnModalHidden() {}

// Button ids other than the two known ones are ignored.
void GlivAppBase::DialogButtonPress(int dialogId, int buttonId)
{
    if (buttonId == Dialog::kFirstButtonId)
        ButtonPress(dialogId + kFirstButtonEventBase);
    else if (buttonId == Dialog::kSecondButtonId)
        ButtonPress(dialogId + kSecondButtonEventBase);
}

void GlivAppBase::DialogButtonDepress(int dialogId, int buttonId)
{
    if (buttonId == Dialog::kFirstButtonId)
        ButtonDepress(dialogId + kFirstButtonEventBase);
    else if (buttonId == Dialog::kSecondButtonId)
        ButtonDepress(dialogId + kSecondButtonEventBase);
}

} // namespace Gliv
