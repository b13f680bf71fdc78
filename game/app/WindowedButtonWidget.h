#pragma once

// The button in the top-right corner of the full screen that returns the
// game to a window, and the resizer drawn in the window's corner. Both fade
// with the title screen.

#include "framework/ButtonWidget.h"

namespace Gliv {

class Image;

class WindowedButtonWidget : public ButtonWidget {
public:
    using ButtonWidget::ButtonWidget;

    void Draw(Graphics* g) override;
};

class ResizeWidget : public Widget {
public:
    void Draw(Graphics* g) override;

    Image* mImage = nullptr;
};

} // namespace Gliv
