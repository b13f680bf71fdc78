// The plain menus for trying the game out: the button menu and the secret
// games menu, their layout tables, 'r' rebuilding from edited quest files,
// what their buttons start, and the silent secret menu.

#include "StubBoard.h"

#include "framework/ButtonWidget.h"
#include "framework/Dialog.h"
#include "game/app/DialogIds.h"
#include "game/app/OrvoApp.h"
#include "game/app/QuestDataParser.h"
#include "game/dialogs/DialogTestSupport.h"
#include "game/menus/Menu.h"
#include "game/menus/SecretMenu.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {
namespace {

using Testing::StubBoard;

// Builds both menus over quest lists of a known size and compares the buttons they create with
// literal rectangles, ids and counts. The fixture fills the default and secret parsers before any
// test body runs, so a menu constructed in a test starts with seven entries. Tests that need other
// entries swap a parser, or write quest files, enter their folder and send the key. The start
// tests install factories returning a StubBoard, press buttons by id or by mouse, and read the
// result from mApp.mBoard.
QuestDataParser* Titles(int count, const std::wstring& stem) {
    auto* parser = new QuestDataParser();
    for (int i = 0; i < count; ++i) {
        QuestData quest;
        quest.mTitle = stem + std::to_wstring(i + 1);
        // The start tests read this parameter back from the StubBoard to tell which quest was
        // started.
        quest.mParams["Title"] = quest.mTitle;
        // Must match the ChallengeBoard::Poker factory, the one challenge factory the start tests
        // install.
        quest.mParams["Challenge"] = L"POKER";
        parser->mQuestData.push_back(quest);
    }
    return parser;
}

// One quest definition file of n quests named stem1, stem2, ...
void WriteQuestFile(const std::filesystem::path& path, int count, const std::string& stem) {
    // The stream does not create folders, so the parent must exist. It closes on return, which
    // leaves the file complete before a menu reads it.
    std::ofstream out(path);
    for (int i = 0; i < count; ++i)
        out << "Quest \"" << stem << i + 1 << "\" Challenge=\"POKER\";\n";
}

struct Place {
    const wchar_t* label;
    int x, y, width, height;
};

class PlainMenus : public testing::Test, public Testing::GameDataApp {
protected:
    PlainMenus() {
        mApp.mWidgetManager->mVirtualArea = TRect<int>(0, 0, 1920, 1200);
        mApp.mDefaultQuestParser = Titles(7, L"Quest ");
        mApp.mSecretParser = Titles(7, L"Secret ");
    }
    // A fatal failure in SetUp keeps GoogleTest from running the test body, so no menu is built on
    // resources that failed to load.
    void SetUp() override { ASSERT_TRUE(mLoaded) << mResources->GetErrorText(); }

    // Keeps the order of mChildren, which the id comparison relies on, and leaves out children
    // that are not buttons.
    static std::vector<ButtonWidget*> Buttons(Widget* menu) {
        std::vector<ButtonWidget*> buttons;
        for (Widget* child : menu->mChildren)
            if (auto* button = dynamic_cast<ButtonWidget*>(child))
                buttons.push_back(button);
        return buttons;
    }
    // Labels must match exactly. A null result is also a valid answer: the rebuild test uses it to
    // show that an old entry is gone.
    static ButtonWidget* Find(Widget* menu, const std::wstring& label) {
        for (ButtonWidget* button : Buttons(menu))
            if (button->mLabel == label)
                return button;
        return nullptr;
    }
    static void ExpectPlaces(Widget* menu, const std::vector<Place>& places) {
        for (const Place& place : places) {
            // Narrows the label character by character, which is enough for the plain ASCII labels
            // used here.
            SCOPED_TRACE(std::string(place.label, place.label + std::wcslen(place.label)));
            ButtonWidget* button = Find(menu, place.label);
            // On a missing button this returns from the helper only: the remaining places go
            // unchecked, but the calling test carries on.
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->GetRect(), TRect<int>(place.x, place.y, place.width, place.height));
        }
    }
    // Quest files of the given sizes in a folder of the test's own.
    void EnterQuestFolder(int defaultQuests, int secrets) {
        const std::filesystem::path properties = mQuestFolder / "properties";
        std::filesystem::create_directories(properties);
        // These two files keep a fixed size; the arguments set only the default and secret lists.
        WriteQuestFile(properties / "quest.cfg", 2, "Q");
        WriteQuestFile(properties / "speed.cfg", 2, "S");
        WriteQuestFile(properties / "defaultquest.cfg", defaultQuests, "Edited ");
        WriteQuestFile(properties / "secret.cfg", secrets, "Edited secret ");
        mFolders.EnterFolder(mQuestFolder);
    }

    std::filesystem::path mQuestFolder = mFolders.Data() / "quests";
};

TEST_F(PlainMenus, ButtonMenuLaysOutModesAndQuestsByTable) {
    Menu menu;
    menu.Layout(TRect<int>(0, 0, 1920, 1200));
    ExpectPlaces(&menu, {
                            {L"Play Classic", 310, 40, 250, 100},
                            {L"Time Bonus", 585, 40, 250, 50},
                            {L"Tug of War", 585, 90, 250, 50},
                            {L"Play Zen", 860, 40, 200, 100},
                            {L"Play Quests", 1085, 40, 250, 100},
                            {L"Secret Modes", 1360, 40, 250, 100},
                            {L"Main Menu", 710, 1120, 250, 60},
                            {L"Quit", 1010, 1120, 250, 60},
                            // Three columns filled row by row: the seventh
                            // quest opens a third row in the left column.
                            {L"Quest 1", 340, 190, 400, 45},
                            {L"Quest 2", 760, 190, 400, 45},
                            {L"Quest 3", 1180, 190, 400, 45},
                            {L"Quest 4", 340, 245, 400, 45},
                            {L"Quest 7", 340, 300, 400, 45},
                        });
    // Creation order, not numeric order: eight fixed buttons, then the quests, whose ids are their
    // indices from 0.
    const std::vector<int> ids = {1000, 1001, 1002, 1005, 1003, 1020, 1004, 1006, 0, 1, 2, 3, 4, 5, 6};
    std::vector<int> made;
    for (ButtonWidget* button : Buttons(&menu))
        made.push_back(button->mId);
    EXPECT_EQ(made, ids);

    // Each length is scaled on its own at a smaller art height.
    mApp.mArtRes = 600;
    // Half the art height halves the table: x 340 becomes 170, and height 45 becomes 22, the half
    // being dropped.
    menu.Layout(TRect<int>(0, 0, 960, 600));
    ExpectPlaces(&menu, {{L"Play Classic", 155, 20, 125, 50}, {L"Quit", 505, 560, 125, 30}, {L"Quest 7", 170, 150, 200, 22}});
}

TEST_F(PlainMenus, SecretMenuLaysOutEntriesByTable) {
    SecretMenu menu;
    menu.Resize(mApp.mWidgetManager->mVirtualArea);
    // Entries step 400 across and 105 down. Secret 7 has index 6, so it falls in row 2, column 0:
    // y is 400 + 2 * 105 = 610.
    ExpectPlaces(&menu, {
                            {L"Back", 860, 1100, 200, 45},
                            {L"Secret 1", 360, 400, 400, 45},
                            {L"Secret 2", 760, 400, 400, 45},
                            {L"Secret 3", 1160, 400, 400, 45},
                            {L"Secret 4", 360, 505, 400, 45},
                            {L"Secret 7", 360, 610, 400, 45},
                        });
    EXPECT_EQ(Buttons(&menu).size(), 8u);

    delete mApp.mSecretParser;
    mApp.mSecretParser = Titles(0, L"");
    SecretMenu empty;
    // Asserted because the next line indexes the first button. With no secrets, Back alone
    // remains.
    ASSERT_EQ(Buttons(&empty).size(), 1u);
    EXPECT_EQ(Buttons(&empty)[0]->mId, SecretMenu::kBackId);
}

TEST_F(PlainMenus, LowercaseRRebuildsBothMenusFromTheEditedFiles) {
    Menu menu;
    menu.Layout(mApp.mWidgetManager->mVirtualArea);
    SecretMenu secrets;
    secrets.Resize(mApp.mWidgetManager->mVirtualArea);
    // Entered after both menus were built from the parsers in memory, so a changed list can only
    // come from the key.
    EnterQuestFolder(8, 5);

    // Capital R is not the key.
    menu.KeyChar(L'R');
    secrets.KeyChar(L'R');
    EXPECT_EQ(Buttons(&menu).size(), 8u + 7u);
    EXPECT_EQ(Buttons(&secrets).size(), 1u + 7u);

    menu.KeyChar(L'r');
    ASSERT_EQ(Buttons(&menu).size(), 8u + 8u);
    EXPECT_EQ(Find(&menu, L"Quest 1"), nullptr);
    // The quest added to the file takes the next place of the grid.
    ExpectPlaces(&menu, {{L"Edited 8", 760, 300, 400, 45}, {L"Play Classic", 310, 40, 250, 100}});
    // Eight rather than fifteen: the rebuild drops the old quest buttons from this list too.
    EXPECT_EQ(menu.mQuestButtons.size(), 8u);

    secrets.KeyChar(L'r');
    ASSERT_EQ(Buttons(&secrets).size(), 1u + 5u);
    EXPECT_EQ(Find(&secrets, L"Secret 1"), nullptr);
    // Edited secret 5 has index 4, so row 1, column 1: x is 360 + 400 = 760 and y is 400 + 105 =
    // 505.
    ExpectPlaces(&secrets, {{L"Edited secret 5", 760, 505, 400, 45}, {L"Back", 860, 1100, 200, 45}});
}

TEST_F(PlainMenus, ButtonMenuStartsWhatItsButtonsSay) {
    mApp.mFactories.mCreateClassicBoard = [] { return new StubBoard(); };
    mApp.mQuestParser = Titles(3, L"Quest ");
    mApp.mFactories.mCreateChallengeBoard[ChallengeBoard::Poker] = [](int, bool) { return new StubBoard(); };
    auto* menu = new Menu();
    mApp.mWidgetManager->AddWidget(menu);

    // The inert id must not be taken for a quest index, which would bring up a board or the
    // message box.
    menu->ButtonDepress(Menu::kInertId);
    EXPECT_EQ(mApp.mBoard, nullptr);
    EXPECT_EQ(mApp.GetDialog(kDialogMessageBox), nullptr);

    menu->ButtonDepress(Menu::kPlayClassicId);
    ASSERT_NE(mApp.mBoard, nullptr);
    EXPECT_EQ(mApp.mBoard->GetWidget()->mParent, mApp.mWidgetManager);

    // Unknown ids are quest indices, starting quest 2 of quest.cfg.
    menu->ButtonDepress(2);
    // Titles counts from 1, so index 2 is the quest named Quest 3.
    ASSERT_NE(mApp.mBoard, nullptr);
    EXPECT_EQ(dynamic_cast<StubBoard*>(mApp.mBoard)->mParams["Title"], L"Quest 3");
    // Belongs to no button of the menu, so it is looked up as a quest index, far past the three
    // quests installed.
    menu->ButtonDepress(1017);
    ASSERT_NE(mApp.GetDialog(kDialogMessageBox), nullptr);
    EXPECT_EQ(mApp.GetDialog(kDialogMessageBox)->mLines, L"There is no such quest.");
    mApp.KillDialog(kDialogMessageBox);
    mApp.ProcessSafeDeleteWidgets();

    EXPECT_FALSE(mApp.mQuitting);
    menu->ButtonDepress(Menu::kQuitId);
    EXPECT_TRUE(mApp.mQuitting);
    // Taken out of the manager before the delete, so the manager keeps no pointer to a freed
    // widget.
    mApp.mWidgetManager->RemoveWidget(menu);
    delete menu;
}

TEST_F(PlainMenus, SecretMenuStartsItsGamesSilently) {
    mApp.mFactories.mCreateChallengeBoard[ChallengeBoard::Poker] = [](int, bool) { return new StubBoard(); };
    auto* menu = new SecretMenu();
    menu->Resize(mApp.mWidgetManager->mVirtualArea);
    mApp.mWidgetManager->AddWidget(menu);
    // Registered with the app so that the check for null at the end shows the game start removing
    // it.
    mApp.mSecretMenu = menu;
    // Forgets sounds requested during set-up, so the later check covers the mouse events alone.
    mSounds.mRequests.clear();

    // Over, down and up on the fifth entry, through the widget manager.
    const TRect<int> entry = Find(menu, L"Secret 5")->GetRect();
    // Ten pixels inside the entry's corner. The menu sits at the origin, so the button's rectangle
    // also serves as screen coordinates.
    const int x = entry.mX + 10;
    const int y = entry.mY + 10;
    mApp.mWidgetManager->MouseMove(x, y);
    mApp.mWidgetManager->MouseDown(x, y, 1);
    mApp.mWidgetManager->MouseUp(x, y, 1);
    // Takes the pointer off the entry, so a sound on leaving would be caught as well.
    mApp.mWidgetManager->MouseMove(0, 0);
    EXPECT_TRUE(mSounds.mRequests.empty());

    auto* board = dynamic_cast<StubBoard*>(mApp.mBoard);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->mParams["Title"], L"Secret 5");
    // Starting a game takes the secret menu away.
    EXPECT_EQ(mApp.mSecretMenu, nullptr);
    // Carries out the deferred widget deletions before the fixture is torn down; the test does not
    // delete the menu itself.
    mApp.ProcessSafeDeleteWidgets();
}

} // namespace
} // namespace Gliv
