// Escape in a game: on the board it opens the options as the menu button
// does, and each dialog over the board answers it by backing out, the key
// going where the game sends it, to the focused widget. Zen's options panel,
// which is no registered dialog, backs out the same way.

#include "HelpHintTestSupport.h"

#include "framework/DialogButton.h"
#include "game/app/DialogIds.h"
#include "game/app/OrvoButton.h"
#include "game/dialogs/HelpDialog.h"
#include "game/dialogs/HintDialog.h"
#include "game/dialogs/NewUserDialog.h"
#include "game/dialogs/OptionsDialog.h"
#include "game/modes/ZenBoard.h"
#include "game/modes/ZenOptionsDialog.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

namespace Gliv::Testing {
namespace {

// Registered dialogs have ids from zero up, so the loop below takes any id of zero or more as one
// to look up, and the two negative values that follow cannot clash with it.
constexpr int kMessageBoxId = 0;
// What a row opens when it is no registered dialog: the board itself, or
// Zen's options panel.
constexpr int kTheBoard = -1;
constexpr int kZenPanel = -2;

class EscapeKeyTest : public GameDialogTest {
protected:
    // Rows that go through the board or the application get the real options, hint and help
    // dialogs from these factories; the dialogs have to be real, since how they answer the key is
    // what is tested.
    EscapeKeyTest()
    {
        mApp.mFactories.mCreateOptionsDialog = [](bool inGame) { return new OptionsDialog(inGame); };
        mApp.mFactories.mCreateHintDialog = [](const std::wstring& header, const std::wstring& text, bool replay,
                                               bool box) { return new HintDialog(header, text, replay, box); };
        mApp.mFactories.mCreateHelpDialog = [](int id, bool startsGame) { return new HelpDialog(id, startsGame); };
    }
    // A failed ASSERT leaves the test before the loop's own LeaveBoard. Calling it here still
    // takes the board out of the widget tree before the base class destroys it.
    ~EscapeKeyTest() override { LeaveBoard(); }

    // A game on screen as the application shows one: the board in the tree
    // with the focus.
    Board& ShowBoard(bool zen)
    {
        if (zen) {
            mApp.mProfile->SetFlag(FLAG_ZEN_INTRO_SHOWN, true);
            // Assigning destroys the board of the row before, so LeaveBoard must already have
            // taken that one out of the tree. mBoard owns the new board and the application only
            // points at it.
            mBoard = std::make_unique<ZenBoard>();
            mApp.mBoard = mBoard.get();
        } else {
            MakeBoard();
        }
        Board& board = *mBoard;
        // The seed comes before Reset and NewGame, so whatever they draw from mRand is the same in
        // every run.
        board.mRand.Seed(3);
        board.Reset();
        board.NewGame();
        mApp.mWidgetManager->AddWidget(&board);
        mApp.mWidgetManager->SetFocus(&board);
        return board;
    }

    // Dialogs go from the top down, and those waiting to be deleted are deleted while their board
    // still exists. The parent check lets this run twice, at the end of a row and again in the
    // destructor.
    void LeaveBoard()
    {
        while (mApp.GetDialogCount() > 0)
            mApp.KillDialog(mApp.mDialogOrder.back()->mId);
        mApp.ProcessSafeDeleteWidgets();
        if (mBoard != nullptr && mBoard->mParent != nullptr)
            mApp.mWidgetManager->RemoveWidget(mBoard.get());
    }

public:
    // For the table's rows.
    OrvoApp& App() { return mApp; }
    // A dialog that has begun to close counts as gone, so a row can judge the key at once without
    // running the closing zoom.
    bool Gone(int id) { return mApp.GetDialog(id) == nullptr || Closing(id); }
};

TEST_F(EscapeKeyTest, EscapeOpensTheOptionsOnTheBoardAndBacksOutOfEveryDialogOverIt)
{
    struct Row {
        const char* what;
        // Opens what Escape answers; returns the dialog id to watch, or
        // kTheBoard or kZenPanel.
        int (*open)(EscapeKeyTest&, Board&);
        // After Escape.
        bool (*answered)(EscapeKeyTest&, Board&, int id);
        // Rows that cast the board to ZenBoard must set this: the casts are static and would not
        // notice an ordinary Board.
        bool zen = false;
    };
    // The columns are plain function pointers, so the lambdas capture nothing and get the fixture
    // and board as arguments. That is also why App and Gone are public.
    const Row rows[] = {
        {"the board opens its options as the menu button does", [](EscapeKeyTest&, Board&) { return kTheBoard; },
         [](EscapeKeyTest& t, Board&, int) { return t.App().GetDialog(kDialogOptions) != nullptr; }},
        {"the options go back to the game",
         [](EscapeKeyTest&, Board& b) {
             b.ButtonDepress(b.mMenuButton->mId);
             return kDialogOptions;
         },
         [](EscapeKeyTest& t, Board&, int id) { return t.Gone(id); }},
        {"the reset question is answered no",
         [](EscapeKeyTest&, Board& b) {
             b.ButtonDepress(b.mResetButton->mId);
             return kDialogReset;
         },
         [](EscapeKeyTest& t, Board&, int id) { return t.Gone(id); }},
        {"a tutorial hint is answered OK, never REPLAY",
         [](EscapeKeyTest&, Board& b) {
             // Two tutorials wait, 1 and then 17. The first opens as a hint, and 17 stays behind
             // it.
             b.DeferTutorial(1, b.GetPieceAt(4, 4));
             b.QueueTutorial(17);
             b.mTutorialStep = 10;
             b.ShowDeferredTutorial();
             return HintDialog::kDialogId;
         },
         [](EscapeKeyTest& t, Board& b, int id) {
             // Closing alone would not show how the hint was answered, so the queue is checked
             // too: exactly 17 must be left.
             return t.Gone(id) && b.mDeferredTutorials.size() == 1 && b.mDeferredTutorials[0].mTutorialId == 17;
         }},
        {"a mode's help page closes",
         [](EscapeKeyTest&, Board& b) {
             // The same queue as the hint row, but tutorial 21 opens a help page instead of a
             // hint.
             b.QueueTutorial(21);
             b.mTutorialStep = 10;
             b.ShowDeferredTutorial();
             return HelpDialog::kDialogId;
         },
         [](EscapeKeyTest& t, Board&, int id) { return t.Gone(id); }},
        {"a message box closes",
         [](EscapeKeyTest& t, Board&) {
             t.App().DoDialog(kMessageBoxId, true, L"SAVED DATA", L"A message.", L"OK", Dialog::ButtonMode_Footer);
             return kMessageBoxId;
         },
         [](EscapeKeyTest& t, Board&, int id) { return t.Gone(id); }},
        {"the rename dialog closes from its name box",
         [](EscapeKeyTest& t, Board&) {
             auto* rename = new NewUserDialog(true, true);
             t.App().AddDialog(rename);
             // With the focus in the edit box the key starts there, not at the dialog, and must
             // still close the dialog.
             t.App().mWidgetManager->SetFocus(rename->GetNameEdit());
             // The cast gives the lambda the int return type that the function pointer demands.
             return static_cast<int>(NewUserDialog::kRenameId);
         },
         [](EscapeKeyTest& t, Board&, int id) { return t.Gone(id); }},
        {"Zen's options panel goes back to its board",
         [](EscapeKeyTest&, Board& b) {
             b.ButtonDepress(static_cast<ZenBoard&>(b).mModeButton->mId);
             return kZenPanel;
         },
         [](EscapeKeyTest& t, Board& b, int) {
             auto& zen = static_cast<ZenBoard&>(b);
             // The panel has no id to watch, so its state is read from the board. The focus must
             // be back as well, or the next key would miss the board.
             return !zen.mOptionsOpen && zen.mOptionsDialog == nullptr &&
                    t.App().mWidgetManager->mFocusWidget == &b;
         },
         true},
        {"a notice over Zen's options closes and leaves the panel open",
         [](EscapeKeyTest& t, Board& b) {
             b.ButtonDepress(static_cast<ZenBoard&>(b).mModeButton->mId);
             static_cast<ZenBoard&>(b).mOptionsDialog->ButtonDepress(ZenOptionsDialog::Button_SafetyLink);
             // Focus is put on the notice so that Escape reaches it and not the panel beneath.
             t.App().mWidgetManager->SetFocus(t.App().GetDialog(ZenOptionsDialog::kSafetyInfoDialogId));
             return static_cast<int>(ZenOptionsDialog::kSafetyInfoDialogId);
         },
         [](EscapeKeyTest& t, Board& b, int id) {
             auto& zen = static_cast<ZenBoard&>(b);
             return t.Gone(id) && zen.mOptionsOpen && zen.mOptionsDialog != nullptr;
         },
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Board& board = ShowBoard(row.zen);
        // The rows use these buttons without a check, so a missing one has to stop the test here.
        ASSERT_NE(board.mMenuButton, nullptr);
        if (row.zen) {
            ASSERT_NE(static_cast<ZenBoard&>(board).mModeButton, nullptr);
        }
        const int id = row.open(*this, board);
        // Only a registered dialog can be looked up and taken through its opening before the key
        // comes; the board and Zen's panel skip this.
        if (id >= 0) {
            ASSERT_NE(mApp.GetDialog(id), nullptr);
            Open(mApp.GetDialog(id));
        }
        mApp.mWidgetManager->KeyDown(KeyCode_Escape);
        EXPECT_TRUE(row.answered(*this, board, id));
        // Two rows are exempt: on the board the options are the right answer, and the options
        // dialog itself may still be registered while it closes.
        if (id != kTheBoard && id != kDialogOptions) {
            EXPECT_EQ(mApp.GetDialog(kDialogOptions), nullptr) << "one Escape, one step back";
        }
        LeaveBoard();
    }
}

} // namespace
} // namespace Gliv::Testing
