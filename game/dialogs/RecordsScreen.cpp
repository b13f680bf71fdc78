/*
 * Holds three pages and their tab buttons and shows one page at a time. A pressed button reaches
 * ButtonPress with its id, which SetTab uses as the index of both page and button. The ids given
 * in the constructor must therefore match the order of the arrays in GetTabPage and GetTabButton.
 */
#include "game/dialogs/RecordsScreen.h"

#include "game/app/OrvoDialogButton.h"
#include "game/dialogs/BadgeWidget.h"
#include "game/dialogs/BadgesTab.h"
#include "game/dialogs/DialogUnits.h"
#include "game/dialogs/HighScoresTab.h"
#include "game/dialogs/StatsTab.h"
#include "game/dialogs/TabPage.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"

namespace Gliv {

namespace {

OrvoDialogButton* MakeTabButton(int id, int imageResource, const std::wstring& label, RecordsScreen* screen)
{
    OrvoDialogButton* button = MakeRecordsButton(id, imageResource, label, screen);
    button->mPressOffsetX = 0;
    button->mPressOffsetY = -Units(4);
    // The title in the middle of the tab, clear of its rounded top.
    button->mTextOffsetY = Units(2);
    screen->AddWidget(button);
    return button;
}

} // namespace

RecordsScreen::RecordsScreen()
{
    mTranslucent = true;
    mAcceptsMouse = false;
    mHighScoresTab = new HighScoresTab();
    AddWidget(mHighScoresTab);
    mBadgesTab = new BadgesTab();
    AddWidget(mBadgesTab);
    mStatsTab = new StatsTab();
    AddWidget(mStatsTab);
    mHighScoresButton = MakeTabButton(0, IMAGE_RECORDS_HIGH_SCORES_TAB, L"High Scores", this);
    mBadgesButton = MakeTabButton(1, IMAGE_RECORDS_BADGES_TAB, L"Badges", this);
    mStatsButton = MakeTabButton(2, IMAGE_RECORDS_STATS_TAB, L"Stats", this);
    // Comes last because SetTab touches all three pages and all three buttons, which must exist by
    // then.
    SetTab(0);
}

RecordsScreen::~RecordsScreen() { RemoveAllWidgets(true, false); }

Widget* RecordsScreen::GetTabPage(int tab)
{
    // The index is not checked here or in GetTabButton; callers must pass 0 to kTabCount - 1.
    Widget* pages[kTabCount] = {mHighScoresTab, mBadgesTab, mStatsTab};
    return pages[tab];
}

OrvoDialogButton* RecordsScreen::GetTabButton(int tab)
{
    OrvoDialogButton* buttons[kTabCount] = {mHighScoresButton, mBadgesButton, mStatsButton};
    return buttons[tab];
}

void RecordsScreen::SetTab(int tab)
{
    // An index outside the range would match no page, hiding all of them and enabling every
    // button.
    for (int t = 0; t < kTabCount; ++t) {
        GetTabPage(t)->SetVisible(t == tab);
        GetTabButton(t)->SetDisabled(t == tab);
    }
    // Puts the chosen tab over its neighbours; the check keeps a bad index out of the button
    // array.
    if (tab >= 0 && tab < kTabCount)
        BringToFront(GetTabButton(tab));
}

void RecordsScreen::SetVisible(bool visible)
{
    Widget::SetVisible(visible);
    // Shown again, the grid reads the levels of whoever is the player now.
    mBadgesTab->mBadgeWidget->SetVisible(visible);
}

void RecordsScreen::Resize(int x, int y, int width, int height) { Widget::Resize(x, y, width, height); }

void RecordsScreen::Draw(Graphics* g)
{
    g->SetColor(Color(255, 255, 255));
    if (Image* frame = GetImageById(IMAGE_RECORDS_DIALOG))
        g->DrawImageBox(TRect<int>(Units(318), Units(31), Units(1270), Units(1134)), frame);
}

void RecordsScreen::ButtonPress(int id)
{
    PlayButtonSound(SOUND_BUTTON_PRESS);
    // The sound plays for any id, but only a tab's id may reach SetTab.
    if (id >= 0 && id < kTabCount)
        SetTab(id);
}

void RecordsScreen::ButtonMouseEnter(int) {}

void RecordsScreen::ButtonMouseLeave(int) {}

} // namespace Gliv
