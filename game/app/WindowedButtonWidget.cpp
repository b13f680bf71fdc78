/*
 * Tints the window button and the resizer by the main menu's fade value, through one shared helper
 * so that both fade in step.
 */
#include "game/app/WindowedButtonWidget.h"

#include "foundation/Color.h"
#include "game/app/OrvoApp.h"
#include "graphics/Graphics.h"

namespace Gliv {

namespace {

// White, fading out as the title screen fades in.
Color TitleFadeColor() {
    // Callers must have checked gOrvoApp and mMainMenu. A fade of 0.25 gives alpha 191, from
    // 191.25 cut down.
    const double fade = gOrvoApp->mMainMenu->GetFadeValue();
    return Color(255, 255, 255, static_cast<int>((1.0 - fade) * 255.0));
}

} // namespace

void WindowedButtonWidget::Draw(Graphics* g) {
    if (!gOrvoApp || !gOrvoApp->mMainMenu) {
        ButtonWidget::Draw(g);
        return;
    }
    g->SetColor(TitleFadeColor());
    g->PushColorMult();
    ButtonWidget::Draw(g);
    g->PopColorMult();
}

void ResizeWidget::Draw(Graphics* g) {
    if (!gOrvoApp || !mImage || !gOrvoApp->Is3DAccelerated() || !gOrvoApp->mWantWindowed || !gOrvoApp->mMainMenu)
        return;
    g->SetColorizeImages(true);
    g->SetColor(TitleFadeColor());
    g->DrawImage(mImage, 0, 0);
}

} // namespace Gliv
