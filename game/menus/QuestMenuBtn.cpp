#include "game/menus/QuestMenuBtn.h"

#include "game/effects/EffectTypes.h"
#include "graphics/Graphics.h"

namespace Gliv {

QuestMenuBtn::QuestMenuBtn(int id, ButtonListener* listener) : OrvoButton(id, listener) {}

void QuestMenuBtn::Draw(Graphics* g) {
    // An empty rectangle would draw the whole cel strip under an open button.
    if (mUnderRect.mWidth != 0 && mFaceImage != nullptr)
        DrawButtonImage(g, mFaceImage, mUnderRect, 0, 0);
    ButtonWidget::Draw(g);
    if (mOverlayImage != nullptr) {
        const int art = GetEffectArtHeight();
        g->DrawImage(mOverlayImage, mOverlayX * art / 1200, mOverlayY * art / 1200);
    }
}

} // namespace Gliv
