/*
 * Builds a flat menu of text buttons from two sources, the fixed mode table and the quest list the
 * application has loaded, and turns a press into a call on the application. Mode ids start at 1000
 * and a quest's id is its index, so both kinds share one ButtonDepress. Making and placing the
 * buttons are separate steps: CreateButtons gives them no position, so Layout has to run after it.
 */
#include "game/menus/Menu.h"

#include "foundation/Color.h"
#include "framework/ButtonWidget.h"
#include "game/app/OrvoApp.h"
#include "game/app/QuestDataParser.h"
#include "game/board/Board.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "widgets/WidgetManager.h"

namespace Gliv {

namespace {

struct ModeButton {
    int mId;
    const wchar_t* mLabel;
};

// In the order the buttons are made; Layout and Menu::mModeButtons follow it.
constexpr ModeButton kModeButtons[Menu::kModeButtonCount] = {
    {Menu::kPlayClassicId, L"Play Classic"}, {Menu::kTimeBonusId, L"Time Bonus"},
    {Menu::kTugOfWarId, L"Tug of War"},      {Menu::kPlayZenId, L"Play Zen"},
    {Menu::kPlayQuestsId, L"Play Quests"},   {Menu::kSecretModesId, L"Secret Modes"},
    {Menu::kQuitId, L"Quit"},                {Menu::kMainMenuId, L"Main Menu"},
};

// Design units of a 1200-line screen at the art height.
int Scaled(int units) {
    // Multiplying first keeps the integer division from dropping the fraction early: at an art
    // height of 768, 250 units give 192000 / 1200 = 160.
    return units * gOrvoApp->mArtRes / 1200;
}

} // namespace

Menu::Menu() {
    CreateButtons();
}

Menu::~Menu() {
    DeleteButtons();
}

void Menu::DeleteButtons() {
    RemoveAllWidgets(true);
    // The stored pointers go together with the widgets, so Layout's null test and the emptied
    // quest list hold until CreateButtons fills them again.
    for (ButtonWidget*& button : mModeButtons)
        button = nullptr;
    mQuestButtons.clear();
}

// Appends to mQuestButtons, so a rebuild has to run DeleteButtons first. Without a quest parser
// the menu has its mode buttons alone.
void Menu::CreateButtons() {
    Font* modeFont = GetFontById(FONT_HUMANST28);
    for (int i = 0; i < kModeButtonCount; ++i) {
        auto* button = new ButtonWidget(kModeButtons[i].mId, this);
        button->SetFont(modeFont);
        button->mLabel = kModeButtons[i].mLabel;
        AddWidget(button);
        mModeButtons[i] = button;
    }
    QuestDataParser* quests = gOrvoApp->mDefaultQuestParser;
    if (!quests)
        return;
    Font* questFont = GetFontById(FONT_HUMANST19);
    for (size_t i = 0; i < quests->mQuestData.size(); ++i) {
        auto* button = new ButtonWidget(static_cast<int>(i), this);
        button->SetFont(questFont);
        button->mLabel = quests->mQuestData[i].mTitle;
        AddWidget(button);
        mQuestButtons.push_back(button);
    }
}

void Menu::Layout(const TRect<int>& rect) {
    Resize(rect);
    const int centre = rect.mWidth / 2;
    const int bottom = mHeight;
    // x, y, width, height by mode button, in the order of kModeButtons.
    const TRect<int> places[kModeButtonCount] = {
        {centre - Scaled(650), Scaled(40), Scaled(250), Scaled(100)},
        {centre - Scaled(375), Scaled(40), Scaled(250), Scaled(50)},
        {centre - Scaled(375), Scaled(90), Scaled(250), Scaled(50)},
        {centre - Scaled(100), Scaled(40), Scaled(200), Scaled(100)},
        {centre + Scaled(125), Scaled(40), Scaled(250), Scaled(100)},
        {centre + Scaled(400), Scaled(40), Scaled(250), Scaled(100)},
        {centre + Scaled(50), bottom - Scaled(80), Scaled(250), Scaled(60)},
        {centre - Scaled(250), bottom - Scaled(80), Scaled(250), Scaled(60)},
    };
    for (int i = 0; i < kModeButtonCount; ++i)
        if (mModeButtons[i])
            mModeButtons[i]->Resize(places[i]);
    // Three columns, filled row by row.
    for (size_t i = 0; i < mQuestButtons.size(); ++i) {
        // At an art height of 1200, quest 4 falls in column 1, row 1: x is centre + 420 - 620,
        // which is 200 left of the centre, and y is 55 + 190 = 245.
        const int column = static_cast<int>(i % 3);
        const int row = static_cast<int>(i / 3);
        mQuestButtons[i]->Resize(centre + Scaled(column * 420) - Scaled(620), Scaled(row * 55) + Scaled(190),
                                 Scaled(400), Scaled(45));
    }
}

void Menu::ButtonDepress(int id) {
    OrvoApp* app = gOrvoApp;
    switch (id) {
    case kPlayClassicId: app->StartClassicGame(); break;
    case kTimeBonusId: app->StartSpeedGame(0); break;
    case kTugOfWarId: app->StartSpeedGame(1); break;
    case kPlayZenId: app->StartZenGame(); break;
    case kPlayQuestsId: app->ShowQuestMenu(true); break;
    case kSecretModesId: app->ShowSecretMenu(); break;
    case kQuitId: app->Shutdown(); break;
    case kMainMenuId: app->ShowPlayMenu(); break;
    // Keeps this id out of the default case, which would take 1010 for a quest index.
    case kInertId: break;
    default: app->StartQuest(id); break;
    }
    // A game started here comes straight back here when it is left.
    if (app->mBoard)
        if (auto* board = dynamic_cast<Board*>(app->mBoard->GetWidget()))
            board->mQuickExit = true;
}

void Menu::Draw(Graphics* g) {
    g->SetColor(Color(64, 64, 64));
    g->FillRect(0, 0, mWidth, mHeight);
    g->SetColor(Color(32, 32, 32));
    // The quest columns reach 620 units to either side of the centre, which leaves a margin of 40.
    // The panel ends at 1090, so 16 rows fit: the last one ends at 15 * 55 + 190 + 45 = 1060.
    g->FillRect(mWidth / 2 - Scaled(660), Scaled(160), Scaled(1320), Scaled(930));
}

void Menu::KeyChar(wchar_t ch) {
    if (ch != L'r')
        return;
    OrvoApp* app = gOrvoApp;
    // The definitions are read before the buttons are made, because CreateButtons takes the number
    // of quests and their titles from them.
    app->LoadQuestConfigs();
    DeleteButtons();
    CreateButtons();
    Layout(app->mWidgetManager->mVirtualArea);
}

} // namespace Gliv
