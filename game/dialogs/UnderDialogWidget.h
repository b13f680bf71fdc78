#pragma once

// The full-screen layer just beneath the topmost dialog: a grey, slowly
// warping quarter-size copy of the screen behind it, or a black veil where
// there are no pixel shaders. Its strength is the application's backdrop
// level.

#include "widgets/Widget.h"
#include "game/app/AppFactories.h"

namespace Gliv {

class DeviceImage;
class Graphics;
class Image;

class UnderDialogWidget : public Widget, public IDialogBackdrop {
public:
    UnderDialogWidget();
    ~UnderDialogWidget() override;

    // Makes the two quarter-size render targets; existing ones are kept.
    void CreateBuffers() override;
    Widget* GetWidget() override { return this; }
    void UpdateLevel(float* level) override;

    void Update() override;
    void Draw(Graphics* g) override;

    DeviceImage* mFirstBuffer = nullptr;
    DeviceImage* mSecondBuffer = nullptr;

private:
    void DrawShaded(Graphics* g, Image* screen, const TRect<int>& present);
};

} // namespace Gliv
