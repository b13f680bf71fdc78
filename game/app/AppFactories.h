#pragma once

// What the application needs of the screens above it, and the table of
// functions that create them. The program fills the table; the application
// never includes the folders that implement the screens.

#include "foundation/Rect.h"

#include <functional>

namespace Gliv {

class Widget;

// The title screen as the application sees it.
class IMainMenu {
public:
    virtual ~IMainMenu() = default;

    // The widget that is added to the tree; deleting it deletes the menu.
    virtual Widget* GetWidget() = 0;
    virtual void SetBounds(const TRect<int>& bounds) = 0;
    // True once the menu has built its interface.
    virtual bool IsInterfaceReady() = 0;
    // The current value of the menu's fade curve, 0..1.
    virtual double GetFadeValue() = 0;
};

// The backdrop under dialogs as the application sees it.
class IDialogBackdrop {
public:
    virtual ~IDialogBackdrop() = default;

    // The widget that is added to the tree; deleting it deletes the backdrop.
    virtual Widget* GetWidget() = 0;
    virtual void CreateBuffers() = 0;
    // One update of the application's backdrop level (0..1) from the open
    // dialogs; shows, places and hides the widget with it.
    virtual void UpdateLevel(float* level) = 0;
};

struct AppFactories {
    std::function<IMainMenu*()> mCreateMainMenu;
    // The one tooltip layer.
    std::function<Widget*()> mCreateTooltipManager;
    std::function<IDialogBackdrop*()> mCreateDialogBackdrop;
};

} // namespace Gliv
