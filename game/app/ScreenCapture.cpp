/*
 * Locks an off-screen picture, hides two widgets, has the widget manager draw into the picture and
 * then puts the widgets' visibility back.
 */
#include "game/app/ScreenCapture.h"

#include "game/app/OrvoApp.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/SharedRenderTarget.h"
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"

namespace Gliv {

DeviceImage* CaptureScreen(SharedRenderTarget& target, const char* tag) {
    OrvoApp* app = gOrvoApp;
    WidgetManager* manager = app != nullptr ? app->mWidgetManager : nullptr;
    if (manager == nullptr)
        return nullptr;
    // Locked before anything is hidden, so a failed lock returns with visibility untouched.
    DeviceImage* picture = target.Lock(manager->mVirtualArea.mWidth, manager->mVirtualArea.mHeight, 0, tag);
    if (picture == nullptr)
        return nullptr;
    Widget* hidden[] = {app->mDialogBackdrop != nullptr ? app->mDialogBackdrop->GetWidget() : nullptr,
                        app->mTooltipManager};
    bool wasVisible[2] = {};
    for (int i = 0; i < 2; ++i)
        if (hidden[i] != nullptr) {
            wasVisible[i] = hidden[i]->mVisible;
            hidden[i]->mVisible = false;
        }
    {
        Graphics canvas(picture);
        // Moves the virtual area's left edge to pixel 0: with mX at -100, the drawing shifts right
        // by 100.
        canvas.Translate(-manager->mVirtualArea.mX, 0);
        manager->DrawWidgetsTo(&canvas);
    }
    // Restores the saved value, so a widget that was already hidden stays hidden.
    for (int i = 0; i < 2; ++i)
        if (hidden[i] != nullptr)
            hidden[i]->mVisible = wasVisible[i];
    return picture;
}

} // namespace Gliv
