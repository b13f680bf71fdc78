#include "game/app/OrvoButton.h"

#include "graphics/Graphics.h"

namespace Gliv {

void DrawAllWithAlpha(Widget* widget, float alpha, ModalFlags* flags, Graphics* g)
{
    // Through a multiplier that rounds to clear every draw is clear, but the
    // renderer still pays each one's fill: the quest map's buttons fade out
    // so while it slides between relics. A widget with children goes on, as
    // drawing is what marks them clean.
    const int opacity = static_cast<int>(255.0f * alpha);
    if (opacity <= 0 && widget->mChildren.empty())
        return;
    g->SetColor(Color(255, 255, 255, opacity));
    g->PushColorMult();
    widget->WidgetContainer::DrawAll(flags, g);
    g->PopColorMult();
}

OrvoButton::OrvoButton(int id, ButtonListener* listener) : ButtonWidget(id, listener) {}

void OrvoButton::DrawAll(ModalFlags* flags, Graphics* g) { DrawAllWithAlpha(this, mAlpha, flags, g); }

} // namespace Gliv
