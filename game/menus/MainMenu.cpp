#include "game/menus/MainMenu.h"

#include "foundation/Color.h"
#include "foundation/StrFormat.h"
#include "game/app/OrvoApp.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Font.h"

#include <algorithm>
#include <cmath>

namespace Gliv {

namespace {

// The screen comes out of black in half a second of updates.
constexpr double kFadeStep = 0.02;

int Scaled(int units) {
    return units * gOrvoApp->mArtRes / 1200;
}

void DrawCentred(Graphics* g, Font* font, const std::wstring& text, int centreX, int baseline) {
    if (!font)
        return;
    g->SetFont(font);
    g->DrawString(text, centreX - font->StringWidth(text) / 2, baseline);
}

} // namespace

MainMenu::MainMenu() = default;

Widget* MainMenu::GetWidget() {
    return this;
}

void MainMenu::SetBounds(const TRect<int>& bounds) {
    Resize(bounds);
}

bool MainMenu::IsInterfaceReady() {
    return mInterfaceReady;
}

double MainMenu::GetFadeValue() {
    return mFade;
}

void MainMenu::Update() {
    Widget::Update();
    mFade = std::max(0.0, mFade - kFadeStep);
    mProgress = gOrvoApp->GetLoadingThreadProgress();
    // The title's images come with the loading thread's group; the screen
    // opens once the thread has finished with them.
    if (!mInterfaceReady && gOrvoApp->mLoaderWrapUpDone) {
        mInterfaceReady = true;
        StartRequestedMode();
    }
    if (mInterfaceReady)
        ++mReadyTicks;
    MarkDirty();
}

void MainMenu::StartRequestedMode() {
    OrvoApp* app = gOrvoApp;
    if (app->mStartZen) {
        app->DoMenu(true);
        app->StartZenGame();
    } else if (app->mStartClassic) {
        app->DoMenu(true);
        app->StartClassicGame();
    } else if (app->mStartSpeed) {
        app->DoMenu(true);
        app->StartSpeedGame(0);
    }
}

void MainMenu::MouseDown(int x, int y, int button, int clickCount) {
    Widget::MouseDown(x, y, button, clickCount);
    // Until the mode picker exists a click on the title starts Classic.
    if (mInterfaceReady && gOrvoApp->mBoard == nullptr && gOrvoApp->GetDialogCount() == 0)
        gOrvoApp->StartClassicGame();
}

void MainMenu::Draw(Graphics* g) {
    const int centreX = mWidth / 2;
    if (Image* sky = GetImageById(IMAGE_MAIN_MENU_STARS_BKG))
        g->DrawImage(sky, 0, 0, mWidth, mHeight);

    // The loading thread recolours the dialog fonts; they are drawn only once it is done.
    Font* textFont = GetFontById(FONT_LOADER_TIP);
    Font* titleFont = mInterfaceReady ? GetFontById(FONT_DIALOG_HEADER) : textFont;
    g->SetColor(Color(255, 255, 255));
    if (mInterfaceReady) {
        // Placements are in the menu's own units, which start 160 units left of the screen.
        if (Image* title = GetImageById(IMAGE_MAIN_MENU_ORVOLITE))
            g->DrawImage(title, Scaled(GetImageOffsetXById(IMAGE_MAIN_MENU_ORVOLITE)),
                         Scaled(GetImageOffsetYById(IMAGE_MAIN_MENU_ORVOLITE)));
        else
            DrawCentred(g, titleFont, gOrvoApp->mTitle, centreX, Scaled(300));
        const int pulse = static_cast<int>(160 + 95 * std::sin(mReadyTicks * 0.05));
        g->SetColor(Color(255, 255, 255, pulse));
        DrawCentred(g, textFont, L"Click to play", centreX, Scaled(900));
    } else {
        DrawCentred(g, titleFont, gOrvoApp->mTitle, centreX, Scaled(520));
        const int barWidth = Scaled(800);
        const int barHeight = Scaled(24);
        const int barX = centreX - barWidth / 2;
        const int barY = Scaled(800);
        g->SetColor(Color(255, 255, 255, 60));
        g->FillRect(barX, barY, barWidth, barHeight);
        g->SetColor(Color(200, 160, 255));
        g->FillRect(barX, barY, static_cast<int>(barWidth * mProgress), barHeight);
        g->SetColor(Color(255, 255, 255));
        DrawCentred(g, textFont, WStrFormat(L"Loading %d%%", static_cast<int>(mProgress * 100.0)), centreX,
                    barY - Scaled(30));
        const std::vector<std::wstring>& tips = gOrvoApp->mTips;
        if (!tips.empty())
            DrawCentred(g, textFont, tips[static_cast<size_t>(gOrvoApp->mTipIndex) % tips.size()], centreX,
                        Scaled(960));
    }

    if (mFade > 0.0) {
        g->SetColor(Color(0, 0, 0, static_cast<int>(mFade * 255.0)));
        g->FillRect(0, 0, mWidth, mHeight);
    }
}

} // namespace Gliv
