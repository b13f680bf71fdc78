// The application's dialogs: opened, placed, found and closed by id, their
// buttons reported as application button events, and waiting for a result
// while the application keeps running.

#include "framework/AppTestSupport.h"
#include "framework/Dialog.h"
#include "framework/DialogButton.h"
#include "framework/GlivAppBase.h"
#include "framework/WidgetTestDoubles.h"
#include "widgets/WidgetManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace Gliv {
namespace {

using Testing::LoggingWidget;
using Testing::ManualClock;
using Testing::ScopedClock;
using Testing::ScopedHostFolders;
using ::testing::ElementsAre;

// Counts its deletions so a test can tell when it went.
class CountedDialog : public Dialog {
public:
    // The counter belongs to the caller and is written to by the destructor, so it has to outlive
    // the dialog.
    CountedDialog(int id, bool modal, int buttonMode, int* deletions)
        : Dialog(nullptr, nullptr, id, modal, L"", L"", L"", buttonMode), mDeletions(deletions)
    {
    }
    ~CountedDialog() override { ++*mDeletions; }

    int* mDeletions;
};

class DialogApp : public GlivAppBase {
public:
    DialogApp() { mSingleInstance = false; }

    // DoDialog gets its dialogs from here, which is how the ones it opens come to be counted. The
    // texts are dropped because no test looks at them.
    Dialog* NewDialog(int id, bool modal, const std::wstring&, const std::wstring&, const std::wstring&,
                      int buttonMode) override
    {
        return new CountedDialog(id, modal, buttonMode, &mDialogDeletions);
    }
    void ButtonPress(int id) override { mLog.push_back("Press " + std::to_string(id)); }
    void ButtonDepress(int id) override { mLog.push_back("Depress " + std::to_string(id)); }
    void OnModalShown() override { mLog.push_back("Shown"); }
    void OnModalHidden() override { mLog.push_back("Hidden"); }

    // Compares addresses only, so it tells whether a widget is queued for deletion without
    // touching the widget.
    bool IsPendingDelete(Widget* widget) const
    {
        return std::any_of(mPendingDeletes.begin(), mPendingDeletes.end(),
                           [widget](const WidgetSafeDeleteInfo& info) { return info.mWidget == widget; });
    }

    std::vector<std::string> mLog;
    int mDialogDeletions = 0;
};

// The order of the members matters: folders and clock have to be in place before the application
// is built, and the reference to its widget manager can only be taken afterwards. With the manual
// clock, sleeping advances the time without really waiting.
class AppDialogs : public testing::Test {
protected:
    ScopedHostFolders mFolders;
    ManualClock mClock;
    ScopedClock mScopedClock{&mClock};
    DialogApp mApp;
    WidgetManager& mManager = *mApp.mWidgetManager;
};

TEST_F(AppDialogs, OpeningAnIdInUseClosesTheOldDialogFirst)
{
    Dialog* first = mApp.DoDialog(5, true, L"", L"", L"", 2);
    Dialog* second = mApp.DoDialog(5, true, L"", L"", L"", 2);
    EXPECT_EQ(mApp.GetDialogCount(), 1);
    EXPECT_EQ(mApp.GetDialog(5), second);
    EXPECT_THAT(mApp.mDialogOrder, ElementsAre(second));
    // Closing takes the old dialog out of the manager at once, although the object itself still
    // exists.
    EXPECT_EQ(first->mParent, nullptr);
    EXPECT_EQ(mManager.mModalWidget, second);
    EXPECT_EQ(mManager.mModalLayers.size(), 1u);
    // The Hidden between the two Shown entries proves the order: the old modal dialog is closed
    // before the new one appears, so only one modal layer is left.
    EXPECT_THAT(mApp.mLog, ElementsAre("Shown", "Hidden", "Shown"));

    // The old one goes only when the step ends.
    EXPECT_EQ(mApp.mDialogDeletions, 0);
    EXPECT_TRUE(mApp.IsPendingDelete(first));
    mApp.ProcessSafeDeleteWidgets();
    EXPECT_EQ(mApp.mDialogDeletions, 1);
}

TEST_F(AppDialogs, ADialogWithoutWidthIsPlacedInTheUpperMiddle)
{
    Dialog* dialog = mApp.DoDialog(1, false, L"", L"", L"", 2);
    // The application is 640 by 480 by default. The dialog is centred across, (640 - 320) / 2 =
    // 160, but its top at 96 lies above the 200 that centring would give.
    EXPECT_EQ(dialog->GetRect(), TRect<int>(160, 96, 320, 80));
    EXPECT_EQ(dialog->mParent, &mManager);

    // A dialog that already has a width keeps its rectangle. AddDialog takes the object over, so
    // the test does not delete it.
    auto placed = new Dialog(nullptr, nullptr, 2, false, L"", L"", L"", 0);
    placed->Resize(5, 6, 70, 80);
    mApp.AddDialog(placed);
    EXPECT_EQ(placed->GetRect(), TRect<int>(5, 6, 70, 80));
    EXPECT_EQ(mApp.GetDialog(2), placed);
}

TEST_F(AppDialogs, ClosingWithoutRemovingEndsOnlyTheBookkeeping)
{
    Dialog* dialog = mApp.DoDialog(3, true, L"", L"", L"", 2);
    // A value set by hand, so that the 0 checked below must have been put there by KillDialog.
    dialog->mResult = -1;
    // With both flags false the dialog loses its id, its place in the order and its modal state,
    // but it stays a child of the manager and is not queued for deletion. A second call finds no
    // such id and returns false.
    EXPECT_TRUE(mApp.KillDialog(3, false, false));
    EXPECT_EQ(mApp.GetDialog(3), nullptr);
    EXPECT_EQ(mApp.GetDialogCount(), 0);
    EXPECT_TRUE(mApp.mDialogOrder.empty());
    EXPECT_EQ(mManager.mModalWidget, nullptr);
    EXPECT_EQ(dialog->mParent, &mManager);
    EXPECT_FALSE(mApp.IsPendingDelete(dialog));
    EXPECT_EQ(dialog->mResult, 0);
    EXPECT_FALSE(mApp.KillDialog(3));

    // The owner takes it back.
    mManager.RemoveWidget(dialog);
    delete dialog;
}

TEST_F(AppDialogs, DialogButtonsBecomeApplicationButtonEvents)
{
    Dialog* dialog = mApp.DoDialog(8, false, L"", L"", L"", 1);
    // The places are asked from the buttons, so the test does not depend on the dialog's layout; 5
    // pixels further in is inside the button.
    const TPoint<int> second = dialog->mSecondButton->GetAbsPos();
    const TPoint<int> first = dialog->mFirstButton->GetAbsPos();
    mManager.MouseDown(second.mX + 5, second.mY + 5, 1);
    mManager.MouseUp(second.mX + 5, second.mY + 5, 1);
    mManager.MouseDown(first.mX + 5, first.mY + 5, 1);
    mManager.MouseUp(first.mX + 5, first.mY + 5, 1);
    // Id 1002 belongs to neither button, so these two calls add nothing to the log. The two real
    // buttons are reported as the dialog's id plus an offset: 3000 + 8 for the second and 2000 + 8
    // for the first.
    mApp.DialogButtonPress(8, 1002);
    mApp.DialogButtonDepress(8, 1002);
    EXPECT_THAT(mApp.mLog, ElementsAre("Press 3008", "Depress 3008", "Press 2008", "Depress 2008"));
    EXPECT_EQ(dialog->mResult, Dialog::kFirstButtonId);
}

TEST_F(AppDialogs, WaitingReturnsTheReleasedButtonAndClosesTheDialog)
{
    Dialog* dialog = mApp.DoDialog(4, true, L"", L"", L"", 2);
    std::vector<std::string> log;
    LoggingWidget clicker("clicker", &log);
    mManager.AddWidget(&clicker);
    int frames = 0;
    // WaitForResult runs the application's steps itself, so this callback is the only place from
    // which the test can act during the wait. Releasing the button in the third frame ends it.
    clicker.mOnUpdate = [&] {
        if (++frames == 3)
            dialog->ButtonDepress(Dialog::kFirstButtonId);
    };

    EXPECT_EQ(dialog->WaitForResult(true), Dialog::kFirstButtonId);
    EXPECT_EQ(frames, 3);
    // Passing true closes the dialog after the wait, but only queues its deletion, which happens
    // in the explicit call below.
    EXPECT_EQ(mApp.GetDialog(4), nullptr);
    EXPECT_EQ(mApp.mDialogDeletions, 0);
    mApp.ProcessSafeDeleteWidgets();
    EXPECT_EQ(mApp.mDialogDeletions, 1);
    // The widget lives on the stack, so it has to leave the manager before the test returns.
    mManager.RemoveWidget(&clicker);
}

TEST_F(AppDialogs, ADialogClosedWhileWaitedForOutlivesTheWait)
{
    Dialog* dialog = mApp.DoDialog(4, true, L"", L"", L"", 2);
    std::vector<std::string> log;
    LoggingWidget closer("closer", &log);
    mManager.AddWidget(&closer);
    // The dialog disappears in the middle of its own wait without a button having been released,
    // so the wait has to end with no result, and the object has to last until WaitForResult has
    // returned.
    closer.mOnUpdate = [&] { mApp.KillDialog(4); };

    // The nested steps process deletions at their own depth; the dialog's
    // waits for the waiter's.
    EXPECT_EQ(dialog->WaitForResult(false), Dialog::kNoResult);
    EXPECT_EQ(mApp.mDialogDeletions, 0);
    mApp.ProcessSafeDeleteWidgets();
    EXPECT_EQ(mApp.mDialogDeletions, 1);
    mManager.RemoveWidget(&closer);
}

TEST_F(AppDialogs, WaitingEndsWhenTheApplicationStops)
{
    Dialog* dialog = mApp.DoDialog(6, false, L"", L"", L"", 2);
    // Set before the wait begins, so the wait ends without a button. The dialog is still closed,
    // because true was passed.
    mApp.mUnwindLoops = true;
    EXPECT_EQ(dialog->WaitForResult(true), Dialog::kNoResult);
    EXPECT_EQ(mApp.GetDialog(6), nullptr);
}

TEST(AppDialogLifetime, OpenAndQueuedDialogsGoWithTheApplication)
{
    int deletions = 0;
    {
        ScopedHostFolders folders;
        DialogApp app;
        // Dialog 1 is still open and dialog 2 is closed but only queued when the block ends.
        // ProcessSafeDeleteWidgets is not called here, so both deletions have to come from the
        // application's own end. The counter stands outside the block so that it can be read
        // afterwards.
        app.AddDialog(new CountedDialog(1, true, 2, &deletions));
        app.AddDialog(new CountedDialog(2, false, 0, &deletions));
        app.KillDialog(2);
    }
    EXPECT_EQ(deletions, 2);
}

} // namespace
} // namespace Gliv
