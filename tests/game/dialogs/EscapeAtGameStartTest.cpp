// Escape over the dialogs a new player meets as a game starts (the mode's
// help page, its first hints, Zen's intro): each press takes away the dialog
// on top and nothing else, and once they are gone the board has the keys, so
// the next press opens its options.

#include "framework/Dialog.h"
#include "game/app/AppFactories.h"
#include "game/app/DialogIds.h"
#include "game/app/OrvoApp.h"
#include "game/board/Announcement.h"
#include "game/board/Board.h"
#include "game/dialogs/HelpDialog.h"
#include "game/dialogs/HintDialog.h"
#include "game/dialogs/OptionsDialog.h"
#include "game/dialogs/TooltipManager.h"
#include "game/ModeBoardsApp.h"
#include "game/profile/Profile.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <list>

namespace Gliv {
namespace {

// Long enough for a board to drop in and a dialog to zoom in or out.
constexpr int kUpdateLimit = 1500;

class EscapeAtGameStart : public testing::Test, public Testing::ModeBoardsApp {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mLoaded) << mResources->GetErrorText();
        // A player who has not yet seen the tutorials.
        mApp.mProfile->SetFlag(FLAG_HINTS_OFF, false);
        mApp.mFactories.mCreateOptionsDialog = [](bool inGame) { return new OptionsDialog(inGame); };
        mApp.mFactories.mCreateHintDialog = [](const std::wstring& header, const std::wstring& text, bool replay,
                                               bool box) { return new HintDialog(header, text, replay, box); };
        mApp.mFactories.mCreateHelpDialog = [](int id, bool startsGame) { return new HelpDialog(id, startsGame); };
    }

    void Frame()
    {
        mApp.mWidgetManager->UpdateFrame();
        mApp.ProcessSafeDeleteWidgets();
    }

    bool RunUntil(const std::function<bool()>& done)
    {
        for (int i = 0; i < kUpdateLimit && !done(); ++i)
            Frame();
        return done();
    }

    bool Shown(Dialog* dialog)
    {
        return std::find(mApp.mDialogOrder.begin(), mApp.mDialogOrder.end(), dialog) != mApp.mDialogOrder.end();
    }

    Dialog* Top() { return mApp.mDialogOrder.empty() ? nullptr : mApp.mDialogOrder.back(); }

    // The dialog is up and done zooming in, so a press reaches its buttons.
    static bool Settled(Dialog* dialog)
    {
        auto* orvo = dynamic_cast<OrvoDialog*>(dialog);
        return orvo == nullptr || (!orvo->mZoomCurve.IsRunning() && !orvo->mClosing);
    }
};

TEST_F(EscapeAtGameStart, EachPressTakesAwayOnlyTheDialogOnTopThenTheBoardOpensItsOptions)
{
    struct Case {
        const char* mode;
        std::function<void(OrvoApp&)> start;
    };
    const Case cases[] = {
        {"Classic", [](OrvoApp& app) { app.StartClassicGame(); }},
        {"Lightning", [](OrvoApp& app) { app.StartSpeedGame(0); }},
        {"Zen", [](OrvoApp& app) { app.StartZenGame(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        c.start(mApp);
        ASSERT_NE(mApp.mBoard, nullptr);
        ASSERT_TRUE(RunUntil([this] { return Top() != nullptr && Settled(Top()); }))
            << "a new player's game opens with a dialog";

        int presses = 0;
        while (Top() != nullptr) {
            ASSERT_LT(presses, 8) << "the dialogs never end";
            ASSERT_TRUE(RunUntil([this] { return Top() == nullptr || Settled(Top()); }));
            if (Top() == nullptr)
                break;
            Dialog* top = Top();
            const std::list<Dialog*> below(mApp.mDialogOrder.begin(), std::prev(mApp.mDialogOrder.end()));
            mApp.mWidgetManager->KeyDown(KeyCode_Escape);
            mApp.mWidgetManager->KeyUp(KeyCode_Escape);
            ++presses;
            // The dialog pressed goes; the ones under it stay, and the press
            // does not go on to the board's options.
            ASSERT_TRUE(RunUntil([&] { return !Shown(top); })) << "Escape left the dialog on top";
            EXPECT_EQ(mApp.GetDialog(kDialogOptions), nullptr) << "press " << presses;
            for (Dialog* dialog : below)
                EXPECT_TRUE(Shown(dialog)) << "press " << presses << " took a dialog under the top one";
            // A tutorial waiting for the first may open now, as a new dialog.
            for (int i = 0; i < 60; ++i)
                Frame();
        }
        EXPECT_GE(presses, 1);
        EXPECT_EQ(mApp.mWidgetManager->mFocusWidget, mApp.mBoard->GetWidget()) << "the board has the keys back";

        mApp.mWidgetManager->KeyDown(KeyCode_Escape);
        mApp.mWidgetManager->KeyUp(KeyCode_Escape);
        EXPECT_NE(mApp.GetDialog(kDialogOptions), nullptr) << "Escape on the board opens its options";
        while (Top() != nullptr)
            mApp.KillDialog(Top()->mId);
        mApp.ProcessSafeDeleteWidgets();
        mApp.DiscardBoard();
        mApp.ProcessSafeDeleteWidgets();
    }
}

// A saved game is offered back by a question asked over the screen that
// started it; whichever way it is answered, the board that follows has the
// keys, not the screen it hides.
TEST_F(EscapeAtGameStart, TheBoardAfterTheContinueQuestionHasTheKeys)
{
    mApp.mProfile->SetFlag(FLAG_HINTS_OFF, true);
    Widget screen;
    mApp.mWidgetManager->AddWidget(&screen);
    for (const int answer : {Dialog::kFirstButtonId, Dialog::kSecondButtonId}) {
        SCOPED_TRACE(answer == Dialog::kFirstButtonId ? "Continue" : "New");
        mApp.StartClassicGame();
        auto* first = dynamic_cast<Board*>(mApp.mBoard);
        ASSERT_NE(first, nullptr);
        ASSERT_TRUE(RunUntil([first] { return first->IsBoardStill(); }));
        ASSERT_TRUE(first->SaveGame());
        mApp.DiscardBoard();
        mApp.ProcessSafeDeleteWidgets();

        mApp.mWidgetManager->SetFocus(&screen);
        mApp.StartClassicGame();
        Dialog* question = Top();
        ASSERT_NE(question, nullptr) << "the saved game is offered";
        ASSERT_TRUE(RunUntil([&] { return Settled(question); }));
        question->ButtonDepress(answer);
        ASSERT_TRUE(RunUntil([&] { return !Shown(question); }));
        // The new game's help page, if it has one, goes first.
        while (Top() != nullptr)
            mApp.KillDialog(Top()->mId);
        mApp.ProcessSafeDeleteWidgets();
        EXPECT_EQ(mApp.mWidgetManager->mFocusWidget, mApp.mBoard->GetWidget());
        mApp.mWidgetManager->KeyDown(KeyCode_Escape);
        mApp.mWidgetManager->KeyUp(KeyCode_Escape);
        EXPECT_NE(mApp.GetDialog(kDialogOptions), nullptr) << "Escape on the board opens its options";
        while (Top() != nullptr)
            mApp.KillDialog(Top()->mId);
        mApp.ProcessSafeDeleteWidgets();
        mApp.mBoard->DeleteSavedGame();
        mApp.DiscardBoard();
        mApp.ProcessSafeDeleteWidgets();
    }
    mApp.mWidgetManager->RemoveWidget(&screen);
}

// The quest map as the application reaches it: a screen that adds itself
// to the tree when shown, as the map does.
class StandInQuestMap : public Widget, public IQuestMenu {
public:
    Widget* GetWidget() override { return this; }
    void Show() override
    {
        if (mParent == nullptr)
            gOrvoApp->mWidgetManager->AddWidget(this);
        SetVisible(true);
    }
    int GetCurrentRelic() override { return 0; }
    int GetCurrentQuest() override { return 0; }
    bool IsCurrentQuestDone() override { return false; }
    void SetAnnouncement(Announcement* announcement, bool) override { delete announcement; }
    void ShowBackground() override {}
    void BoardReturning() override {}
};

// The tooltip layer is made before any board or menu after the title; a
// screen added later must not cover the tips it asks for.
TEST_F(EscapeAtGameStart, TheTooltipLayerStaysInFrontOfEveryNewBoardAndMenu)
{
    auto* tooltips = new TooltipManager();
    mApp.mTooltipManager = tooltips;
    mApp.mWidgetManager->AddWidget(tooltips);
    mApp.mFactories.mCreateQuestMenu = [] { return new StandInQuestMap(); };
    mApp.mFactories.mCreateMenu = [](const TRect<int>&) { return new Widget(); };
    mApp.mFactories.mCreateSecretMenu = [] { return new Widget(); };
    struct Screen {
        const char* what;
        // Shows the screen and returns its widget.
        Widget* (*show)(OrvoApp&);
    };
    const Screen screens[] = {
        {"Classic", [](OrvoApp& app) {
             app.StartClassicGame();
             return app.mBoard != nullptr ? app.mBoard->GetWidget() : nullptr;
         }},
        {"Lightning", [](OrvoApp& app) {
             app.StartSpeedGame(0);
             return app.mBoard != nullptr ? app.mBoard->GetWidget() : nullptr;
         }},
        {"Zen", [](OrvoApp& app) {
             app.StartZenGame();
             return app.mBoard != nullptr ? app.mBoard->GetWidget() : nullptr;
         }},
        {"the quest map", [](OrvoApp& app) {
             app.ShowQuestMenu(false);
             return app.mQuestMenu != nullptr ? app.mQuestMenu->GetWidget() : nullptr;
         }},
        {"the button menu of the modes", [](OrvoApp& app) {
             app.DoMenu();
             return app.mMenu;
         }},
        {"the secret modes' menu", [](OrvoApp& app) {
             app.ShowSecretMenu();
             return app.mSecretMenu;
         }},
    };
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.what);
        Widget* shown = screen.show(mApp);
        ASSERT_NE(shown, nullptr);
        const auto& order = mApp.mWidgetManager->mChildren;
        const auto at = std::find(order.begin(), order.end(), shown);
        const auto layer = std::find(order.begin(), order.end(), static_cast<Widget*>(tooltips));
        ASSERT_NE(at, order.end());
        ASSERT_NE(layer, order.end());
        EXPECT_LT(std::distance(order.begin(), at), std::distance(order.begin(), layer));
        while (Top() != nullptr)
            mApp.KillDialog(Top()->mId);
        mApp.ProcessSafeDeleteWidgets();
        mApp.DiscardBoard();
        if (mApp.mQuestMenu != nullptr) {
            mApp.mWidgetManager->RemoveWidget(mApp.mQuestMenu->GetWidget());
            delete mApp.mQuestMenu->GetWidget();
            mApp.mQuestMenu = nullptr;
        }
        mApp.ProcessSafeDeleteWidgets();
    }
    for (Widget** menu : {&mApp.mMenu, &mApp.mSecretMenu}) {
        if (*menu != nullptr) {
            mApp.mWidgetManager->RemoveWidget(*menu);
            delete *menu;
            *menu = nullptr;
        }
    }
    mApp.mWidgetManager->RemoveWidget(tooltips);
    mApp.mTooltipManager = nullptr;
    delete tooltips;
}

} // namespace
} // namespace Gliv
