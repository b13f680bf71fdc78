/*
 * Checks hint dialogs in two ways: built directly to measure their layout, and raised by a real
 * Board to check their texts and what an answer does. On the second path DeferTutorial or
 * QueueTutorial adds an entry to the board's queue, ShowDeferredTutorial opens the dialog through
 * the application's mCreateHintDialog factory, and a button press returns to the board as the
 * dialog's listener. The shown entry stays queued until OK answers it, so the queue's size tells
 * what each answer did. The factory has to be set before the board shows anything.
 */
#include "HelpHintTestSupport.h"

#include "framework/Checkbox.h"
#include "framework/DialogButton.h"
#include "game/dialogs/DialogUnits.h"
#include "game/dialogs/HintDialog.h"
#include "game/quest/DigGoal.h"

#include <set>

#include <gtest/gtest.h>

namespace Gliv::Testing {
namespace {

// One number serves twice: as the flag's id in the profile and as the bit position in the board's
// mTutorialFlags, where it is tested as 1 << 19.
constexpr int kHintsOff = 19;

class HintDialogTest : public GameDialogTest {
protected:
    HintDialogTest()
    {
        mApp.mFactories.mCreateHintDialog = [](const std::wstring& header, const std::wstring& text, bool replay,
                                               bool box) { return new HintDialog(header, text, replay, box); };
    }
};

TEST_F(HintDialogTest, OneButtonOrTwoAndTheBoxBelowTheText)
{
    struct Case {
        bool mReplay;
        bool mBox;
    };
    for (const Case& c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        // The same dialog without the checkbox gives the base height, so the comparison below
        // doesn't depend on how the text wraps.
        HintDialog plain(L"FLAME GEM", L"You made a ^007700^FLAME GEM^000000^.", c.mReplay, false);
        HintDialog dialog(L"FLAME GEM", L"You made a ^007700^FLAME GEM^000000^.", c.mReplay, c.mBox);
        ASSERT_NE(dialog.mFirstButton, nullptr);
        EXPECT_EQ(dialog.mFirstButton->mId, Dialog::kFirstButtonId);
        EXPECT_EQ(dialog.mFirstButton->mLabel, L"OK");
        if (c.mReplay) {
            ASSERT_NE(dialog.mSecondButton, nullptr);
            EXPECT_EQ(dialog.mSecondButton->mId, Dialog::kSecondButtonId);
            EXPECT_EQ(dialog.mSecondButton->mLabel, L"REPLAY");
        } else {
            EXPECT_EQ(dialog.mSecondButton, nullptr);
        }
        EXPECT_EQ(dialog.mDisableHintsCheckbox != nullptr, c.mBox);

        const int width = 800;
        // Nothing else here gives the dialog a width, so this call has to come before the checkbox
        // position is read.
        const int height = dialog.GetPreferredHeight(width);
        // The conditional also keeps the null checkbox from being read when the case has no box.
        const int boxRow = c.mBox ? Units(50) + dialog.mDisableHintsCheckbox->mHeight : 0;
        EXPECT_EQ(height, plain.GetPreferredHeight(width) + boxRow);
        if (c.mBox) {
            EXPECT_EQ(dialog.mDisableHintsCheckbox->mX, width / 2 - Units(125));
            EXPECT_EQ(dialog.mDisableHintsCheckbox->mY, height - Units(190));
            EXPECT_FALSE(dialog.IsDisableHintsChecked());
        }
    }
}

// Every tutorial a board raises, found where the boards raise them: a gem the
// board points at (a special gem made, a Lightning drop, a smashed ice column,
// a dark rock) or a mode's opening page, shown as a hint where no help page
// is made. Each must say what happened in its own words, never the general
// hint.
TEST_F(HintDialogTest, EveryTutorialABoardRaisesHasItsOwnText)
{
    struct Raised {
        int mId;
        bool mAtAGem;
        const char* mWhere;
    };
    const Raised raised[] = {
        {0, false, "the first game of Lightning, Zen and the quests"},
        {1, true, "a flame gem made"},
        {2, true, "a star gem made"},
        {3, true, "a hypercube made"},
        {4, true, "Lightning's multiplier gem dropped in"},
        {6, true, "a supernova gem made"},
        {9, true, "Lightning's first time gem dropped in"},
        {10, false, "Lightning started"},
        {13, true, "Ice Storm's vertical match on a column"},
        {DigGoal::kRockTutorial, true, "a dark rock reached in the mine"},
        {17, false, "Butterflies started"},
        {18, false, "Poker started"},
        {20, false, "Ice Storm started"},
        {21, false, "Classic started"},
        {22, false, "Diamond Mine started"},
    };
    std::wstring header;
    std::wstring text;
    // Replaces the fixture's factory to copy out the words the board passes, while still returning
    // a real dialog for the board to open.
    mApp.mFactories.mCreateHintDialog = [&](const std::wstring& h, const std::wstring& t, bool replay, bool box) {
        header = h;
        text = t;
        return new HintDialog(h, t, replay, box);
    };
    std::set<std::wstring> headers;
    for (const Raised& r : raised) {
        SCOPED_TRACE(r.mWhere);
        // A new board on each pass keeps one tutorial's queue from reaching the next; the fixed
        // seed gives the same gems every time.
        Board& board = MakeBoard();
        board.mRand.Seed(3);
        board.Reset();
        board.NewGame();
        // Cleared so that a header left from the previous pass can't satisfy the checks below.
        header.clear();
        if (r.mAtAGem)
            board.DeferTutorial(r.mId, board.GetPieceAt(4, 4));
        else
            board.QueueTutorial(r.mId);
        board.mTutorialStep = 10;
        // The factory runs inside this call, so header and text are filled when it returns. A
        // failure here ends the whole test, leaving later rows unchecked.
        ASSERT_TRUE(board.ShowDeferredTutorial());
        EXPECT_NE(header, L"HINT");
        EXPECT_FALSE(header.empty());
        EXPECT_NE(text.find(L' '), std::wstring::npos) << "a sentence, not a word";
        // insert reports false for a header already in the set, so the fifteen rows need fifteen
        // different headers.
        EXPECT_TRUE(headers.insert(header).second) << "each tutorial has its own header";
        // The dialog must be gone before the next pass, which reuses its id and destroys the board
        // it reports to.
        mApp.KillDialog(HintDialog::kDialogId, true, true);
        mApp.ProcessSafeDeleteWidgets();
    }
}

class HintAnswerTest : public HintDialogTest {
protected:
    // The board raises a hint about a gem; returns the dialog.
    HintDialog* Raise()
    {
        Board& board = MakeBoard();
        board.mRand.Seed(3);
        board.Reset();
        board.NewGame();
        board.DeferTutorial(1, board.GetPieceAt(4, 4));
        board.mTutorialStep = 10;
        // EXPECT, because ASSERT can't be used in a function that returns a value; callers check
        // the returned pointer for null instead.
        EXPECT_TRUE(board.ShowDeferredTutorial());
        auto* hint = dynamic_cast<HintDialog*>(mApp.GetDialog(HintDialog::kDialogId));
        if (hint != nullptr)
            Open(hint);
        return hint;
    }
};

TEST_F(HintAnswerTest, OkWithTheBoxTickedTurnsHintsOffAndEmptiesTheQueue)
{
    HintDialog* hint = Raise();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->mDialogListener, static_cast<DialogListener*>(mBoard.get()));
    EXPECT_EQ(hint->mOverlayFlushPriority, 1);
    // A second entry behind the shown one tells an emptied queue from one that lost only its
    // front.
    mBoard->QueueTutorial(17);
    hint->mDisableHintsCheckbox->SetChecked(true, true);
    EXPECT_FALSE(mApp.mProfile->HasFlag(kHintsOff)) << "ticking alone changes nothing";

    hint->ButtonDepress(Dialog::kFirstButtonId);
    EXPECT_TRUE(mApp.mProfile->HasFlag(kHintsOff));
    EXPECT_NE(mBoard->mTutorialFlags & (1 << kHintsOff), 0);
    EXPECT_TRUE(mBoard->mDeferredTutorials.empty());
    EXPECT_TRUE(Closing(HintDialog::kDialogId));
}

TEST_F(HintAnswerTest, ReplayWithTheBoxTickedLeavesHintsOn)
{
    HintDialog* hint = Raise();
    ASSERT_NE(hint, nullptr);
    mBoard->QueueTutorial(17);
    hint->mDisableHintsCheckbox->SetChecked(true, true);
    // The board records no tutorial moves, so it offers no REPLAY; its
    // answer to 1001 is what matters here.
    mBoard->DialogButtonDepress(HintDialog::kDialogId, Dialog::kSecondButtonId);
    EXPECT_FALSE(mApp.mProfile->HasFlag(kHintsOff));
    EXPECT_EQ(mBoard->mTutorialFlags & (1 << kHintsOff), 0);
    // Both the shown hint and tutorial 17 are still queued, even though the dialog is closing.
    EXPECT_EQ(mBoard->mDeferredTutorials.size(), 2u);
    EXPECT_TRUE(Closing(HintDialog::kDialogId));
}

TEST_F(HintAnswerTest, OkWithoutTheBoxDropsOnlyTheFrontTutorial)
{
    HintDialog* hint = Raise();
    ASSERT_NE(hint, nullptr);
    mBoard->QueueTutorial(17);
    hint->ButtonDepress(Dialog::kFirstButtonId);
    EXPECT_FALSE(mApp.mProfile->HasFlag(kHintsOff));
    // ASSERT guards the index on the next line: two entries less the answered one leave only
    // tutorial 17.
    ASSERT_EQ(mBoard->mDeferredTutorials.size(), 1u);
    EXPECT_EQ(mBoard->mDeferredTutorials[0].mTutorialId, 17);
}

} // namespace
} // namespace Gliv::Testing
