#include "game/app/OrvoButton.h"

#include "graphics/Graphics.h"

namespace Gliv {

void DrawAllWithAlpha(Widget* widget, float alpha, ModalFlags* flags, Graphics* g)
{
    g->SetColor(Color(255, 255, 255, static_cast<int>(255.0f * alpha)));
    g->PushColorMult();
    widget->WidgetContainer::DrawAll(flags, g);
    g->PopColorMult();
}

OrvoButton::OrvoButton(int id, ButtonListener* listener) : ButtonWidget(id, listener) {}

void OrvoButton::DrawAll(ModalFlags* flags, Graphics* g) { DrawAllWithAlpha(this, mAlpha, flags, g); }

} // namespace Gliv
