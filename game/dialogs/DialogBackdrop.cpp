/*
 * Decides on each update whether the backdrop is wanted and moves its level one step up or down.
 * The level belongs to the caller and is kept within 0 and 1; the widget is hidden only once it
 * reaches 0, so it can fade first.
 */
#include "game/dialogs/DialogBackdrop.h"

#include "framework/Dialog.h"
#include "framework/GlivAppBase.h"
#include "widgets/WidgetManager.h"
#include "game/dialogs/NewUserDialog.h"
#include "game/dialogs/UnderDialogWidget.h"

namespace Gliv {

namespace {

// Dialogs that draw over a screen meant to stay in full view.
constexpr int kClearScreenDialogs[] = {18, 40, 44};

} // namespace

bool DialogBackdrop::IsWanted(GlivAppBase* app)
{
    if (app->mDialogOrder.empty())
        return false;
    for (int id : kClearScreenDialogs) {
        if (app->GetDialog(id) != nullptr)
            return false;
    }
    // The welcome dialog is dialog 1 without OK and CANCEL.
    Dialog* first = app->GetDialog(NewUserDialog::kNewUserId);
    // No dialog 1, or a dialog 1 with either button, lets the backdrop show.
    return first == nullptr || first->mFirstButton != nullptr || first->mSecondButton != nullptr;
}

void DialogBackdrop::Update(GlivAppBase* app, UnderDialogWidget* widget, float* level)
{
    if (!IsWanted(app)) {
        *level -= kFallStep;
        if (*level <= 0.0f) {
            *level = 0.0f;
            if (widget->mVisible)
                widget->SetVisible(false);
        }
        return;
    }
    // Repeated on each wanted update, since the newest dialog may have changed.
    app->mWidgetManager->PutBehind(widget, app->mDialogOrder.back());
    if (*level < 1.0f)
        *level = *level + kRiseStep < 1.0f ? *level + kRiseStep : 1.0f;
    if (widget->mVisible) {
        widget->MarkDirty();
    } else {
        widget->SetVisible(true);
        widget->mTickCount = 100;
    }
}

} // namespace Gliv
