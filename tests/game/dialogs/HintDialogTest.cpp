#include "HelpHintTestSupport.h"

#include "framework/Checkbox.h"
#include "framework/DialogButton.h"
#include "game/dialogs/DialogUnits.h"
#include "game/dialogs/HintDialog.h"

#include <gtest/gtest.h>

namespace Gliv::Testing {
namespace {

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
        const int height = dialog.GetPreferredHeight(width);
        const int boxRow = c.mBox ? Units(50) + dialog.mDisableHintsCheckbox->mHeight : 0;
        EXPECT_EQ(height, plain.GetPreferredHeight(width) + boxRow);
        if (c.mBox) {
            EXPECT_EQ(dialog.mDisableHintsCheckbox->mX, width / 2 - Units(125));
            EXPECT_EQ(dialog.mDisableHintsCheckbox->mY, height - Units(190));
            EXPECT_FALSE(dialog.IsDisableHintsChecked());
        }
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
    ASSERT_EQ(mBoard->mDeferredTutorials.size(), 1u);
    EXPECT_EQ(mBoard->mDeferredTutorials[0].mTutorialId, 17);
}

} // namespace
} // namespace Gliv::Testing
