/*
 * Lays out a Back button and a grid of buttons three across, and turns a press into starting the
 * chosen game or leaving for the menu. A button's id is its index in the parser's quest list, and
 * that id goes straight to StartSecretGame, so the list and the buttons must be rebuilt together,
 * as KeyChar does.
 */
#include "game/menus/SecretMenu.h"

#include "foundation/Color.h"
#include "framework/ButtonWidget.h"
#include "game/app/OrvoApp.h"
#include "game/app/QuestDataParser.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "widgets/WidgetManager.h"

namespace Gliv {

namespace {

// Design units of a 1200-line screen at the art height.
int Scaled(int units) {
    // Multiplying first keeps the precision: 45 units at an art height of 768 give 28, while
    // dividing first would give 0.
    return units * gOrvoApp->mArtRes / 1200;
}

} // namespace

SecretMenu::SecretMenu() {
    CreateButtons();
}

SecretMenu::~SecretMenu() {
    RemoveAllWidgets(true);
}

void SecretMenu::CreateButtons() {
    // The menu is sized to the screen only after it is made.
    const int centre = gOrvoApp->mWidgetManager->mVirtualArea.mWidth / 2;
    auto* back = new ButtonWidget(kBackId, this);
    back->SetFont(GetFontById(FONT_HUMANST28));
    back->mLabel = L"Back";
    back->Resize(centre - Scaled(100), Scaled(1100), Scaled(200), Scaled(45));
    AddWidget(back);

    // Without a parser the menu still has its way out, as Back is already added.
    QuestDataParser* secrets = gOrvoApp->mSecretParser;
    if (!secrets)
        return;
    Font* font = GetFontById(FONT_HUMANST19);
    for (size_t i = 0; i < secrets->mQuestData.size(); ++i) {
        const int column = static_cast<int>(i % 3);
        const int row = static_cast<int>(i / 3);
        // ButtonDepress tests for kBackId first, so list indices have to stay below 1000 to reach
        // their game.
        auto* entry = new ButtonWidget(static_cast<int>(i), this);
        entry->SetFont(font);
        entry->mLabel = secrets->mQuestData[i].mTitle;
        // Column 1 is centred and its neighbours lie 400 units to either side. Entry 4 falls in
        // column 1 of row 1, at height 505.
        entry->Resize(centre - Scaled(200) + (column - 1) * Scaled(400), Scaled(400) + row * Scaled(105), Scaled(400),
                      Scaled(45));
        AddWidget(entry);
    }
}

void SecretMenu::ButtonDepress(int id) {
    if (id == kBackId)
        gOrvoApp->DoMenu();
    else
        gOrvoApp->StartSecretGame(id);
}

void SecretMenu::KeyDown(KeyCode key) {
    if (key == KeyCode_Escape)
        ButtonDepress(kBackId);
    else
        Widget::KeyDown(key);
}

void SecretMenu::KeyChar(wchar_t ch) {
    if (ch != L'r')
        return;
    // The definitions are read before the buttons go, since CreateButtons takes the titles from
    // the parser's list as it then stands.
    gOrvoApp->LoadQuestConfigs();
    RemoveAllWidgets(true);
    CreateButtons();
}

void SecretMenu::Draw(Graphics* g) {
    g->SetColor(Color(64, 64, 64));
    g->FillRect(0, 0, mWidth, mHeight);
    g->SetColor(Color(32, 32, 32));
    g->FillRect(mWidth / 2 - Scaled(660), Scaled(250), Scaled(1320), Scaled(780));
    if (Font* font = GetFontById(FONT_MULTIPLIER)) {
        g->SetFont(font);
        g->SetColor(Color::White);
        g->WriteString(L"SECRET GAMES", 0, Scaled(350), mWidth, 0, true, 0, -1, -1);
    }
}

} // namespace Gliv
