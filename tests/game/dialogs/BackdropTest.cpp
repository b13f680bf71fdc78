/*
 * Runs the backdrop behind dialogs through its level updates and checks its fade, its visibility
 * and its place among the widgets. The fixture registers one backdrop with the application's
 * widget manager and holds the level that UpdateLevel takes by pointer and changes. Tests open or
 * kill dialogs through the application, call Update, and then look at the result. Nothing is
 * drawn, and time passes only as update calls.
 */
#include "DialogTestSupport.h"

#include "framework/Dialog.h"
#include "widgets/WidgetManager.h"
#include "game/dialogs/NewUserDialog.h"
#include "game/dialogs/UnderDialogWidget.h"

#include <gtest/gtest.h>

namespace Gliv {
namespace {

class BackdropTest : public Testing::GameDataTest {
protected:
    BackdropTest()
    {
        mBackdrop.Resize(0, 0, 1600, 1200);
        mApp.mWidgetManager->AddWidget(&mBackdrop);
        mBackdrop.SetVisible(false);
    }
    // The backdrop is a member, so the manager has to let go of it before the member is destroyed.
    ~BackdropTest() override { mApp.mWidgetManager->RemoveWidget(&mBackdrop); }

    Dialog* OpenDialog(int id, int buttonMode = Dialog::ButtonMode_OkCancel)
    {
        auto* dialog = new Dialog(nullptr, nullptr, id, true, L"", L"", L"", buttonMode);
        dialog->Resize(100, 100, 400, 300);
        mApp.AddDialog(id, dialog);
        return dialog;
    }
    void Update() { mBackdrop.UpdateLevel(&mLevel); }
    // Updates until the level stops moving; how many moved it.
    int UpdatesToSettle()
    {
        int count = 0;
        // The start value of -1 lets the loop in, and the last pass is the one that changes
        // nothing, hence the minus one: twenty moves take 21 passes and give 20. A level that
        // never settles stops at 100 passes and gives 99.
        for (float before = -1.0f; before != mLevel && count < 100; ++count) {
            before = mLevel;
            Update();
        }
        return count - 1;
    }

    UnderDialogWidget mBackdrop;
    float mLevel = 0.0f;
};

TEST_F(BackdropTest, AskingForItsBuffersAgainKeepsThoseItHas)
{
    mBackdrop.CreateBuffers();
    DeviceImage* first = mBackdrop.mFirstBuffer;
    DeviceImage* second = mBackdrop.mSecondBuffer;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    mBackdrop.CreateBuffers();
    EXPECT_EQ(mBackdrop.mFirstBuffer, first);
    EXPECT_EQ(mBackdrop.mSecondBuffer, second);
}

TEST_F(BackdropTest, FadesInOverTwentyUpdatesAndOutOverTwentyFive)
{
    OpenDialog(7);
    EXPECT_EQ(UpdatesToSettle(), 20);
    EXPECT_EQ(mLevel, 1.0f);
    EXPECT_TRUE(mBackdrop.mVisible);
    mApp.KillDialog(7);
    EXPECT_EQ(UpdatesToSettle(), 25);
    EXPECT_EQ(mLevel, 0.0f);
    EXPECT_FALSE(mBackdrop.mVisible);
}

TEST_F(BackdropTest, ShowingTheBackdropRestartsItsCounter)
{
    mBackdrop.mTickCount = 7;
    OpenDialog(7);
    Update();
    EXPECT_EQ(mBackdrop.mTickCount, 100);
    mBackdrop.Update();
    // The backdrop is already showing, so this call must leave the counter alone: 100 plus the one
    // Update gives 101.
    Update();
    EXPECT_EQ(mBackdrop.mTickCount, 101);
}

TEST_F(BackdropTest, SitsBehindTheNewestOfTwoDialogs)
{
    Dialog* first = OpenDialog(7);
    Dialog* second = OpenDialog(8);
    Update();
    WidgetManager* manager = mApp.mWidgetManager;
    EXPECT_TRUE(manager->IsBelow(&mBackdrop, second));
    EXPECT_TRUE(manager->IsBelow(first, &mBackdrop));
    mApp.KillDialog(8);
    Update();
    EXPECT_TRUE(manager->IsBelow(&mBackdrop, first));
}

TEST_F(BackdropTest, StaysHiddenWhileTheWelcomeDialogOrAClearScreenDialogIsOpen)
{
    for (int id : {18, 40, 44}) {
        OpenDialog(id);
        for (int i = 0; i < 5; ++i)
            Update();
        EXPECT_FALSE(mBackdrop.mVisible) << "dialog " << id;
        EXPECT_EQ(mLevel, 0.0f);
        mApp.KillDialog(id);
    }

    auto* welcome = new WelcomeDialog();
    welcome->Resize(350, 420, 900, 400);
    mApp.AddDialog(welcome->mId, welcome);
    OpenDialog(7);
    for (int i = 0; i < 5; ++i)
        Update();
    EXPECT_FALSE(mBackdrop.mVisible);
    mApp.KillDialog(NewUserDialog::kNewUserId);
    // Dialog 7 has been open all along, so the fade starts with this very update: one step of
    // twenty, 0.05.
    Update();
    EXPECT_TRUE(mBackdrop.mVisible);
    EXPECT_NEAR(mLevel, 0.05f, 1e-6);
}

} // namespace
} // namespace Gliv
