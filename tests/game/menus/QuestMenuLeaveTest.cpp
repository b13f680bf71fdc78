// A quest left through its options, as a player does it through the widget
// tree: the quest map comes back as it does after a finished quest, with its
// background, its quest buttons and its back arrow taking clicks, and
// choosing the quest again starts it.

#include "framework/Dialog.h"
#include "framework/DialogButton.h"
#include "game/app/DialogIds.h"
#include "game/app/OrvoDialog.h"
#include "game/ModeBoardsApp.h"
#include "game/QuestMapTeardown.h"
#include "game/dialogs/OptionsDialog.h"
#include "game/effects/Background.h"
#include "game/menus/QuestMenu.h"
#include "game/menus/QuestMenuBtn.h"
#include "game/modes/ChallengeBoards.h"
#include "game/quest/QuestBoard.h"
#include "widgets/KeyCode.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <functional>

namespace Gliv {
namespace {

constexpr int kUpdateLimit = 2000;

class QuestMenuLeave : public testing::Test, public Testing::ModeBoardsApp {
protected:
    void SetUp() override {
        ASSERT_TRUE(mLoaded) << mResources->GetErrorText();
        mApp.mWidgetManager->mVirtualArea = TRect<int>(0, 0, mApp.mWidth, mApp.mHeight);
        FillChallengeBoardFactories(mApp.mFactories);
        mApp.mFactories.mCreateQuestMenu = [] { return new QuestMenu(); };
        mApp.mFactories.mCreateOptionsDialog = [](bool inGame) { return new OptionsDialog(inGame); };
        // The first quest's help was read: a click on its button starts it.
        mApp.mProfile->mQuestHelpShown[0] = 1;
    }

    void TearDown() override {
        while (!mApp.mDialogOrder.empty())
            mApp.KillDialog(mApp.mDialogOrder.back()->mId);
        mApp.ProcessSafeDeleteWidgets();
        mApp.DiscardBoard();
        mApp.ProcessSafeDeleteWidgets();
        Testing::DiscardQuestMap(mApp);
    }

    void Frame() {
        mApp.mWidgetManager->UpdateFrame();
        mApp.ProcessSafeDeleteWidgets();
    }

    bool RunUntil(const std::function<bool()>& done) {
        for (int i = 0; i < kUpdateLimit && !done(); ++i)
            Frame();
        return done();
    }

    // A press and release at the middle of the widget, in screen pixels,
    // where the player's pointer would be.
    void Click(Widget* widget) {
        int x = widget->mWidth / 2, y = widget->mHeight / 2;
        for (Widget* at = widget; at != nullptr; at = dynamic_cast<Widget*>(at->mParent)) {
            x += at->mX;
            y += at->mY;
        }
        mApp.mWidgetManager->MouseMove(x, y);
        mApp.mWidgetManager->MouseDown(x, y, 1);
        mApp.mWidgetManager->MouseUp(x, y, 1);
    }

    void Escape() {
        mApp.mWidgetManager->KeyDown(KeyCode_Escape);
        mApp.mWidgetManager->KeyUp(KeyCode_Escape);
    }

    static bool Settled(Dialog* dialog) {
        auto* orvo = dynamic_cast<OrvoDialog*>(dialog);
        return dialog != nullptr && (orvo == nullptr || (!orvo->mZoomCurve.IsRunning() && !orvo->mClosing));
    }

    // The map stands as a player can use it: shown with its background, with
    // the keys, the first quest's button and the back arrow there to click.
    void ExpectLiveMap(QuestMenu* map) {
        EXPECT_TRUE(map->mVisible);
        EXPECT_NE(map->mParent, nullptr);
        ASSERT_NE(map->mBackground, nullptr);
        EXPECT_TRUE(map->mBackground->mVisible);
        EXPECT_NE(map->mBackground->mParent, nullptr);
        EXPECT_EQ(mApp.mWidgetManager->mFocusWidget, map);
        EXPECT_TRUE(map->mQuestButtons[0]->mVisible || map->mDoneButtons[0]->mVisible);
        EXPECT_TRUE(map->mBackButton->mVisible);
        EXPECT_FALSE(map->mBackButton->mDisabled);
    }

    // Starts the first quest from its button (without the loading thread's
    // pictures the map lays its buttons out with no size: the scripted
    // play-through clicks them) and waits until its board has grown out of
    // it.
    QuestBoard* StartFirstQuest(QuestMenu* map) {
        map->ButtonDepress(QuestMenu::kQuestButtonId);
        auto* board = dynamic_cast<QuestBoard*>(mApp.mBoard);
        if (board == nullptr || !RunUntil([&] { return !board->mEnteringFromMap && board->mParent != nullptr; }))
            return nullptr;
        return board;
    }
};

TEST_F(QuestMenuLeave, QuestMenuInTheOptionsLeadsBackToALiveMapWhoseQuestsStartAgain) {
    mApp.ShowQuestMenu(false);
    auto* map = dynamic_cast<QuestMenu*>(mApp.mQuestMenu);
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(RunUntil([&] { return !map->IsBusy() && map->mQuestButtons[0]->mVisible; }));
    ExpectLiveMap(map);

    QuestBoard* board = StartFirstQuest(map);
    ASSERT_NE(board, nullptr);
    EXPECT_FALSE(map->mVisible);
    // A few updates of play, so that there is a game to keep.
    for (int i = 0; i < 300; ++i)
        Frame();

    Escape();
    Dialog* options = mApp.GetDialog(OptionsDialog::kDialogId);
    ASSERT_NE(options, nullptr) << "Escape on the board opens its options";
    ASSERT_TRUE(RunUntil([&] { return Settled(options); }));
    Widget* questMenuButton = nullptr;
    for (Widget* child : options->mChildren)
        if (auto* button = dynamic_cast<DialogButton*>(child); button != nullptr && button->mId == OptionsDialog::kMenuButton)
            questMenuButton = button;
    ASSERT_NE(questMenuButton, nullptr);
    EXPECT_EQ(static_cast<DialogButton*>(questMenuButton)->mLabel, L"QUEST MENU");
    Click(questMenuButton);

    ASSERT_TRUE(RunUntil([&] { return mApp.mBoard == nullptr && mApp.mDialogOrder.empty(); }))
        << "the quest never left";
    for (int i = 0; i < 100; ++i)
        Frame();
    ASSERT_EQ(mApp.mQuestMenu, map) << "the map the quest was started from is the one shown";
    ExpectLiveMap(map);
    EXPECT_FALSE(map->mSocketsOnTop) << "the map stands as after a finished quest";

    // The quest's button answers: quests keep no saved game, so the quest
    // starts anew, with no question, and its board covers the map.
    ASSERT_TRUE(RunUntil([&] { return !map->IsBusy(); }));
    QuestBoard* again = StartFirstQuest(map);
    ASSERT_NE(again, nullptr) << "the quest's button does not answer";
    EXPECT_EQ(mApp.GetDialog(kDialogContinue), nullptr);
    EXPECT_EQ(again->mPoints, 0);
    EXPECT_FALSE(map->mVisible);
}

// The map that came back still leads on through its back arrow: the map
// goes, as it does when opened from the picker.
TEST_F(QuestMenuLeave, TheMapThatCameBackAnswersItsBackArrow) {
    mApp.ShowQuestMenu(false);
    auto* map = dynamic_cast<QuestMenu*>(mApp.mQuestMenu);
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(RunUntil([&] { return !map->IsBusy() && map->mQuestButtons[0]->mVisible; }));
    ASSERT_NE(StartFirstQuest(map), nullptr);
    Escape();
    Dialog* options = mApp.GetDialog(OptionsDialog::kDialogId);
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(RunUntil([&] { return Settled(options); }));
    options->ButtonDepress(OptionsDialog::kMenuButton);
    ASSERT_TRUE(RunUntil([&] { return mApp.mBoard == nullptr && mApp.mDialogOrder.empty(); }));
    ASSERT_TRUE(RunUntil([&] { return !map->IsBusy(); }));
    map->ButtonDepress(QuestMenu::kBackId);
    Frame();
    EXPECT_EQ(mApp.mQuestMenu, nullptr) << "the back arrow did not answer";
}

} // namespace
} // namespace Gliv
