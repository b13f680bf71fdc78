/*
 * Draws the loading thread's progress as a bar, reading it afresh in both Update and Draw.
 */
#include "game/menus/LoaderScreen.h"

#include "foundation/Color.h"
#include "game/app/OrvoApp.h"
#include "graphics/Graphics.h"

namespace Gliv {

LoaderScreen::LoaderScreen() = default;

void LoaderScreen::Update() {
    Widget::Update();
    const double progress = gOrvoApp->GetLoadingThreadProgress();
    MarkDirty();
    // Full progress is not enough: the wrap-up after loading must be done too, or the screen would
    // hand over too early.
    if (progress == 1.0 && gOrvoApp->mLoaderWrapUpDone)
        gOrvoApp->FinishLoaderScreen();
}

void LoaderScreen::Draw(Graphics* g) {
    const double progress = gOrvoApp->GetLoadingThreadProgress();
    const int barWidth = static_cast<int>(mWidth * 0.8);
    const int x = (mWidth - barWidth) / 2;
    g->SetColor(Color::White);
    g->DrawRect(x - 2, mHeight / 2 - 22, barWidth + 4, 44);
    g->SetColor(Color(255, 255, 0));
    g->FillRect(x, mHeight / 2 - 20, static_cast<int>(barWidth * progress), 40);
}

} // namespace Gliv
