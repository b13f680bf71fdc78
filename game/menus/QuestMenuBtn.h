#pragma once

// A quest button of the quest map: a game button that can show a part of its
// sheet under every look (the frame of a completed quest) and the quest's
// challenge icon over it.

#include "foundation/Rect.h"
#include "game/app/OrvoButton.h"

namespace Gliv {

class Graphics;
class Image;

class QuestMenuBtn : public OrvoButton {
public:
    QuestMenuBtn(int id, ButtonListener* listener);
    ~QuestMenuBtn() override = default;

    void Draw(Graphics* g) override;

    // The part of the face sheet drawn under the button; empty on open
    // buttons, which have no frame.
    TRect<int> mUnderRect;
    // Drawn over the button, not owned; null draws nothing.
    Image* mOverlayImage = nullptr;
    // Where the overlay goes, in design units from the button's corner.
    int mOverlayX = 0;
    int mOverlayY = 0;
};

} // namespace Gliv
