#pragma once

// A plain loading-progress widget: a white frame with a yellow bar that
// follows the loading thread, handing over to the game once loading is done.

#include "widgets/Widget.h"

namespace Gliv {

class LoaderScreen : public Widget {
public:
    LoaderScreen();

    void Update() override;
    void Draw(Graphics* g) override;
};

} // namespace Gliv
