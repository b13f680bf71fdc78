#pragma once

// A widget the game made for itself comes off the screen and is deleted once
// the widget tree is done with it this frame; at once when no application
// runs (the tools' boards).

#include "game/app/OrvoApp.h"
#include "widgets/Widget.h"

namespace Gliv {

inline void DiscardGameWidget(Widget* widget) {
    if (widget == nullptr)
        return;
    if (widget->mParent != nullptr)
        widget->mParent->RemoveWidget(widget);
    if (gOrvoApp != nullptr)
        gOrvoApp->SafeDeleteWidget(widget);
    else
        delete widget;
}

} // namespace Gliv
