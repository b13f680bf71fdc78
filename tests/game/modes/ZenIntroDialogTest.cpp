// The Zen introduction: shown once per player, the board hidden behind it
// until OK, then the board fades and zooms in while the dialog fades away.

#include "foundation/CurvedVal.h"
#include "framework/DialogButton.h"
#include "game/dialogs/DialogTestSupport.h"
#include "game/modes/ZenBoard.h"
#include "game/modes/ZenIntroDialog.h"
#include "game/profile/Profile.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace Gliv {
namespace {

class ZenIntroTest : public Testing::GameDataTest {
protected:
    void SetUp() override
    {
        GameDataTest::SetUp();
        CurvedVal::SetUpdateCounter(&mCurveClock);
        mApp.mWidgetManager->mVirtualArea = TRect<int>(0, 0, 1920, 1200);
        mApp.mProfile = new Profile();
    }
    void TearDown() override
    {
        mApp.KillDialog(ZenIntroDialog::kDialogId);
        mApp.ProcessSafeDeleteWidgets();
        mBoard.reset();
        CurvedVal::SetUpdateCounter(nullptr);
        delete mApp.mProfile;
        mApp.mProfile = nullptr;
    }

    ZenIntroDialog* Intro() { return dynamic_cast<ZenIntroDialog*>(mApp.GetDialog(ZenIntroDialog::kDialogId)); }
    // The button the dialog placed itself, out of the dialog's own layout.
    DialogButton* OkButton(ZenIntroDialog* dialog)
    {
        for (Widget* child : dialog->mChildren)
            if (auto* button = dynamic_cast<DialogButton*>(child))
                return button;
        return nullptr;
    }
    void Step(ZenIntroDialog* dialog, int updates)
    {
        for (int i = 0; i < updates; ++i) {
            ++mCurveClock;
            dialog->Update();
            mBoard->mBoardFadeCurve.IncInValue();
            mBoard->mBoardZoomCurve.IncInValue();
        }
    }

    int mCurveClock = 0;
    std::unique_ptr<ZenBoard> mBoard;
};

TEST_F(ZenIntroTest, ShownOncePerPlayer)
{
    mBoard = std::make_unique<ZenBoard>();
    ZenIntroDialog* dialog = Intro();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->mZenBoard, mBoard.get());
    EXPECT_TRUE(mApp.mProfile->HasFlag(FLAG_ZEN_INTRO_SHOWN));
    mApp.KillDialog(ZenIntroDialog::kDialogId);
    mApp.ProcessSafeDeleteWidgets();
    mBoard = std::make_unique<ZenBoard>();
    EXPECT_EQ(Intro(), nullptr);
}

TEST_F(ZenIntroTest, TheBoardStaysHiddenUntilOkThenFadesAndZoomsIn)
{
    mBoard = std::make_unique<ZenBoard>();
    ZenIntroDialog* dialog = Intro();
    ASSERT_NE(dialog, nullptr);
    // At 1200-line art design units are pixels.
    EXPECT_EQ(dialog->GetRect(), TRect<int>(400, 100, 800, 960));
    DialogButton* ok = OkButton(dialog);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->mLabel, L"OK");
    EXPECT_EQ(ok->GetRect().mX, 400 - 100);
    EXPECT_EQ(ok->GetRect().mWidth, 200);
    EXPECT_EQ(ok->GetRect().mY, 960 - 95);

    Step(dialog, 300);
    EXPECT_EQ(mBoard->GetBoardAlpha(), 0.0f);
    EXPECT_EQ(mBoard->mBoardZoomCurve.GetOutValue(), 5.0);
    EXPECT_EQ(dialog->mZoomCurve.GetOutValue(), 1.0);
    // Layouts leave the button where the dialog put it.
    dialog->Resize(dialog->GetRect());
    EXPECT_EQ(ok->GetRect().mY, 960 - 95);

    dialog->ButtonDepress(Dialog::kFirstButtonId);
    EXPECT_TRUE(dialog->mClosing);
    Step(dialog, 50);
    const float halfway = mBoard->GetBoardAlpha();
    EXPECT_GT(halfway, 0.0f);
    EXPECT_LT(mBoard->mBoardZoomCurve.GetOutValue(), 5.0);
    // A second press restarts the board's return; the dialog ignores it.
    const size_t sounds = mSounds.mRequests.size();
    dialog->ButtonDepress(Dialog::kFirstButtonId);
    EXPECT_EQ(mSounds.mRequests.size(), sounds);
    EXPECT_LT(mBoard->GetBoardAlpha(), halfway);
    Step(dialog, 200);
    EXPECT_EQ(mBoard->GetBoardAlpha(), 1.0f);
    EXPECT_EQ(mBoard->mBoardZoomCurve.GetOutValue(), 1.0);
}

} // namespace
} // namespace Gliv
