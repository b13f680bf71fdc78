/*
 * Opens help dialogs in a test application and checks the page each mode builds, its layout, its
 * button and what it writes to the profile. A dialog starts without a page: it has to finish its
 * zoom, be drawn once and then be updated, which ShowWithPage does in that order, while Show stops
 * right after adding it. Every mode shares one dialog id, so a test that opens several closes each
 * before the next. The profile's flags and the board's queue of tutorials are the state that
 * decides the label and the hints box, and tests set them by hand.
 */
#include "HelpHintTestSupport.h"

#include "framework/Checkbox.h"
#include "framework/DialogButton.h"
#include "game/app/OrvoDialogButton.h"
#include "game/dialogs/HelpDialog.h"
#include "game/dialogs/HelpWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Gliv::Testing {
namespace {

// A bit number, not a mask: the profile takes it as it is, while the board's flags are tested with
// 1 << 19, which is 524288.
constexpr int kHintsOff = 19;

class HelpDialogTest : public GameDialogTest {
protected:
    // The dialog is handed to the application and leaves through KillDialog or by closing, so
    // callers do not delete it.
    HelpDialog* Show(int mode, bool inGame)
    {
        auto* dialog = new HelpDialog(mode, inGame);
        mApp.AddDialog(dialog);
        return dialog;
    }
    // Opening zoom, one drawn frame, one update: the page is built.
    HelpDialog* ShowWithPage(int mode, bool inGame)
    {
        HelpDialog* dialog = Show(mode, inGame);
        Open(dialog);
        DrawFrame(dialog);
        dialog->Update();
        return dialog;
    }
    // Gives the label of the first child that is an OrvoDialogButton, passing over other children
    // such as the hints checkbox.
    static std::wstring ButtonLabel(HelpDialog* dialog)
    {
        for (Widget* child : dialog->mChildren)
            if (auto* button = dynamic_cast<OrvoDialogButton*>(child))
                return button->mLabel;
        return L"";
    }
};

// Modes 0 and 21 share their first text, but only 21 has a title. Mode 5 has no help of its own:
// it still gets a window, but a hidden one with no title or items.
TEST_F(HelpDialogTest, EachHelpModeHasItsTitleAndItems)
{
    const std::wstring general = L"Swap adjacent gems to make rows of three.";
    struct Case {
        int mMode;
        bool mVisible;
        bool mTitled;
        size_t mItems;
        std::wstring mFirstText;
    };
    const Case cases[] = {
        {0, true, false, 3, general},
        {21, true, true, 3, general},
        {10, true, false, 3, L"Match Time Gems to earn extra time."},
        {17, true, false, 2, L"Match butterfly gems with like colored gems to release them."},
        {18, true, false, 3, L"Make poker hands with gem matches."},
        {20, true, true, 3, L"Make matches to push down the rising ice columns."},
        {22, true, false, 3, L"Make matches directly next to ground to dig down."},
        {5, false, false, 0, L""},
    };
    for (const Case& c : cases) {
        HelpDialog* dialog = ShowWithPage(c.mMode, false);
        ASSERT_NE(dialog->mHelpWindow, nullptr) << c.mMode;
        HelpWindow* page = dialog->mHelpWindow;
        EXPECT_EQ(page->mVisible, c.mVisible) << c.mMode;
        EXPECT_EQ(!page->mTitle.empty(), c.mTitled) << c.mMode;
        ASSERT_EQ(page->mAnims.size(), c.mItems) << c.mMode;
        EXPECT_EQ(page->mTexts.size(), c.mItems);
        // Mode 5 has no texts, so there is no first one to read.
        if (c.mItems > 0) {
            EXPECT_EQ(page->mTexts[0], c.mFirstText) << c.mMode;
        }
        for (const ResourceRef& anim : page->mAnims)
            EXPECT_NE(anim.GetQuilAnim(), nullptr);
        mApp.KillDialog(HelpDialog::kDialogId, true, true);
        mApp.ProcessSafeDeleteWidgets();
    }
    // Read after the loop has removed the dialogs: the page's title can be found without one open.
    EXPECT_EQ(HelpDialog::FindPage(21)->mTitle,
              std::wstring(L"Score as many points as possible until there are no more moves."));
}

TEST_F(HelpDialogTest, ThePageWaitsForTheZoomToStopAndAFrameToBeDrawn)
{
    HelpDialog* dialog = Show(21, false);
    // Update, draw and update again would be enough at full size, but during the zoom they must
    // build nothing.
    dialog->Update();
    DrawFrame(dialog);
    dialog->Update();
    EXPECT_EQ(dialog->mHelpWindow, nullptr) << "built while zooming";

    // The frame drawn during the zoom does not count, so ending the zoom and updating is still not
    // enough; another frame has to be drawn first.
    Open(dialog);
    dialog->Update();
    EXPECT_EQ(dialog->mHelpWindow, nullptr) << "built before a frame at full size";
    DrawFrame(dialog);
    dialog->Update();
    ASSERT_NE(dialog->mHelpWindow, nullptr);
    HelpWindow* page = dialog->mHelpWindow;
    // Built once; the page fades in over 25 updates.
    EXPECT_LT(dialog->mPageFade.GetOutValue(), 0.1);
    for (int i = 0; i < 25; ++i)
        dialog->Update();
    // The same pointer after 25 more updates shows that the page was not built again.
    EXPECT_EQ(dialog->mHelpWindow, page);
    EXPECT_DOUBLE_EQ(dialog->mPageFade.GetOutValue(), 1.0);
}

TEST_F(HelpDialogTest, ItemsSitInEqualSlotsOfATenthMoreThanTheirCount)
{
    struct Case {
        int mMode;
        int mItems;
    };
    for (const Case& c : {Case{17, 2}, Case{10, 3}}) {
        HelpDialog* dialog = ShowWithPage(c.mMode, false);
        HelpWindow* page = dialog->mHelpWindow;
        ASSERT_EQ(static_cast<int>(page->mAnims.size()), c.mItems);
        const float width = static_cast<float>(page->mWidth);
        // The slot is cut down to a whole number. If the page were 640 wide, three items would
        // give 640 / 3.1 = 206 and centers near 115, 321 and 527; two items would give 640 / 2.1 =
        // 304 and centers near 170 and 474.
        const int slot = static_cast<int>(width / (c.mItems + 0.1f));
        EXPECT_EQ(page->GetSlotWidth(), slot);
        for (int i = 0; i < c.mItems; ++i)
            EXPECT_FLOAT_EQ(page->GetItemCenterX(i), (0.56f + i) * slot) << c.mMode << " item " << i;
        // The row spans the page: first item left of a third, last right of two thirds.
        EXPECT_LT(page->GetItemCenterX(0), width / 3);
        // At a width of 640 the thirds fall near 213 and 427, so both the two-item and the
        // three-item row pass these checks.
        EXPECT_GT(page->GetItemCenterX(c.mItems - 1), 2 * width / 3);
        mApp.KillDialog(HelpDialog::kDialogId, true, true);
        mApp.ProcessSafeDeleteWidgets();
    }
}

TEST_F(HelpDialogTest, ClosingMarksThePageSeenAndTheTwoGeneralPagesCountAsOne)
{
    struct Case {
        int mMode;
        std::vector<int> mSeen;
        std::vector<int> mUnseen;
    };
    // Closing 21 also sets 0, and closing 0 also sets 21, but 10 sets only itself among the bits
    // checked. Mode 5 is marked even though its page is hidden.
    const Case cases[] = {
        {21, {21, 0}, {10}},
        {0, {0, 21}, {10}},
        {10, {10}, {0, 21}},
        {5, {5}, {0, 21}},
    };
    for (const Case& c : cases) {
        // Cleared for each case, or bits set by the one before would spoil the checks for unseen
        // pages.
        mApp.mProfile->mFlags = 0;
        ShowWithPage(c.mMode, false);
        mApp.DialogButtonDepress(HelpDialog::kDialogId, Dialog::kFirstButtonId);
        // The button only starts the closing. The flag is written by the time the closing has
        // finished, not at the press.
        EXPECT_FALSE(mApp.mProfile->HasFlag(c.mMode)) << "seen before it closed";
        FinishClosing(HelpDialog::kDialogId);
        ASSERT_EQ(mApp.GetDialog(HelpDialog::kDialogId), nullptr);
        for (int bit : c.mSeen)
            EXPECT_TRUE(mApp.mProfile->HasFlag(bit)) << c.mMode << " sets " << bit;
        for (int bit : c.mUnseen)
            EXPECT_FALSE(mApp.mProfile->HasFlag(bit)) << c.mMode << " leaves " << bit;
    }
}

// The label follows the queue: two tutorials waiting give CLOSE, one gives START GAME, and none
// gives CLOSE again, as does a dialog opened from the menu.
TEST_F(HelpDialogTest, TheLastQueuedTutorialStartsTheGame)
{
    EXPECT_EQ(ButtonLabel(Show(0, false)), L"CLOSE") << "from the menu";
    mApp.KillDialog(HelpDialog::kDialogId, true, true);

    // Lightning queues the general page and then its own.
    Board& board = MakeBoard();
    board.QueueTutorial(0);
    board.QueueTutorial(10);
    ASSERT_EQ(board.mDeferredTutorials.size(), 2u);
    board.mTutorialStep = 10;
    EXPECT_EQ(ButtonLabel(Show(0, true)), L"CLOSE");
    mApp.KillDialog(HelpDialog::kDialogId, true, true);
    // Dropping the first entry leaves only the Lightning page, as if the general page had been
    // dealt with.
    board.mDeferredTutorials.erase(board.mDeferredTutorials.begin());
    EXPECT_EQ(ButtonLabel(Show(10, true)), L"START GAME");
    mApp.KillDialog(HelpDialog::kDialogId, true, true);

    // Opened from the options in the middle of a game.
    board.mDeferredTutorials.clear();
    board.mTutorialStep = 0;
    EXPECT_EQ(ButtonLabel(Show(10, true)), L"CLOSE");
}

TEST_F(HelpDialogTest, TheHintsBoxWritesTheBoardAndTheProfileInAGameAndTheProfileFromTheMenu)
{
    mApp.mProfile->SetFlag(kHintsOff, true);
    HelpDialog* menu = Show(0, false);
    EXPECT_TRUE(menu->mHintsCheckbox->IsChecked()) << "starts from the profile";
    // The profile must change as soon as the box does, while the dialog is still open.
    menu->mHintsCheckbox->SetChecked(false, true);
    EXPECT_FALSE(mApp.mProfile->HasFlag(kHintsOff));
    mApp.KillDialog(HelpDialog::kDialogId, true, true);

    Board& board = MakeBoard();
    // Starts the board with no bits set, so the hints bit found below can only have come from the
    // box.
    board.mTutorialFlags = 0;
    HelpDialog* game = Show(21, true);
    game->mHintsCheckbox->SetChecked(true, true);
    EXPECT_TRUE(mApp.mProfile->HasFlag(kHintsOff));
    EXPECT_NE(board.mTutorialFlags & (1 << kHintsOff), 0);
    game->mHintsCheckbox->SetChecked(false, true);
    EXPECT_FALSE(mApp.mProfile->HasFlag(kHintsOff));
    EXPECT_EQ(board.mTutorialFlags & (1 << kHintsOff), 0);
}

TEST_F(HelpDialogTest, AnItemWithoutItsAnimationIsLeftOut)
{
    // No resource manager: no animation can be had.
    ResourceManager* resources = mApp.mResourceManager;
    // Taken away only while the page is built and put back before the first ASSERT, which could
    // otherwise leave the test with the application still lacking its manager.
    mApp.mResourceManager = nullptr;
    HelpDialog* dialog = ShowWithPage(21, false);
    mApp.mResourceManager = resources;
    ASSERT_NE(dialog->mHelpWindow, nullptr);
    // The text goes along with its animation, so the two lists stay the same length and an index
    // means the same item in both.
    EXPECT_TRUE(dialog->mHelpWindow->mAnims.empty());
    EXPECT_TRUE(dialog->mHelpWindow->mTexts.empty());
    // The title alone is drawn and the page updates without an item.
    Graphics g(nullptr);
    dialog->mHelpWindow->Update();
    // Nothing is compared here: the test passes if updating and drawing get through the empty
    // lists.
    dialog->mHelpWindow->Draw(&g);
}

} // namespace
} // namespace Gliv::Testing
