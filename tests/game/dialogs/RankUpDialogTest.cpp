// The rank-up dialog: its layout, the title's flash, and the one way out.

#include "RecordsTestSupport.h"

#include "foundation/CurvedVal.h"
#include "game/app/OrvoDialogButton.h"
#include "game/board/Board.h"
#include "game/dialogs/DialogUnits.h"
#include "game/dialogs/RankBarWidget.h"
#include "game/dialogs/RankUpDialog.h"
#include "graphics/Image.h"
#include "widgets/KeyCode.h"

#include <gtest/gtest.h>

#include <memory>

namespace Gliv {
namespace {

// Opens a rank-up dialog over a game of 200000 points on a fresh profile. The dialog's curves run
// on mUpdates, so a test moves time by assigning to it, while the rank bar advances only when its
// Update is called.
class RankUpDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mData.mLoaded) << mData.mResources->GetErrorText();
        // Comes before the dialog is made, so that its curves read this counter from the start.
        CurvedVal::SetUpdateCounter(&mUpdates);
        // The points must be in place before the dialog is constructed, because its bar credits
        // them to the profile there.
        mBoard->mGameStats[kStatPoints] = 200000;
        mDialog = new RankUpDialog(mBoard.get());
        mData.mApp.AddDialog(RankUpDialog::kDialogId, mDialog);
    }
    void TearDown() override
    {
        mData.mApp.KillDialog(RankUpDialog::kDialogId);
        // The counter is a member of the fixture, so the global pointer to it must not outlive the
        // test.
        CurvedVal::SetUpdateCounter(nullptr);
    }

    int mUpdates = 0;
    Testing::RecordsDataApp mData{600};
    std::unique_ptr<Board> mBoard = std::make_unique<Board>();
    // Handed to the application by AddDialog and taken away by KillDialog, so the fixture does not
    // delete it.
    RankUpDialog* mDialog = nullptr;
};

TEST_F(RankUpDialogTest, TheBarCreditsTheGameAndSitsCentredUnderTheTitle)
{
    EXPECT_EQ(mData.mApp.mProfile->mRankPoints, 200000);
    EXPECT_EQ(mData.mApp.mProfile->mRank, 1);
    Image* background = GetImageById(IMAGE_RANKUP);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(mDialog->mWidth, background->GetWidth());
    // Centred on a screen 1600 units wide; the dialog takes its width from the background picture.
    EXPECT_EQ(mDialog->mX, (Units(1600) - background->GetWidth()) / 2);
    EXPECT_EQ(mDialog->mY, Units(180));
    EXPECT_EQ(mDialog->mRankBar->mX, (mDialog->mWidth - Units(1000)) / 2);
    EXPECT_EQ(mDialog->mRankBar->mY, Units(225));
    EXPECT_FALSE(mDialog->mRankBar->mShowText);
    EXPECT_EQ(mDialog->mRankBar->mDialog, mDialog);

    ASSERT_NE(mDialog->mOkButton, nullptr);
    EXPECT_EQ(mDialog->mOkButton->mLabel, L"OK");
    EXPECT_EQ(mDialog->mOkButton->mWidth, Units(200));
    EXPECT_EQ(mDialog->mOkButton->mX, (mDialog->mWidth - Units(200)) / 2);
    // A later layout leaves the button where it is.
    const int y = mDialog->mOkButton->mY;
    // Growing the dialog by 40 pixels each way would shift a button that was placed again from the
    // new size.
    mDialog->Resize(mDialog->mX, mDialog->mY, mDialog->mWidth + 40, mDialog->mHeight + 40);
    EXPECT_EQ(mDialog->mOkButton->mY, y);
    EXPECT_EQ(mDialog->mOkButton->mWidth, Units(200));
}

TEST_F(RankUpDialogTest, TheFlashRuns35UpdatesAndPulsesTheTitleToOneAndAHalf)
{
    // Before StartFlash the title must stand at its normal size with no glow, or it would look
    // wrong while the bar counts.
    const RankUpDialog::TitleFlash atRest = mDialog->GetTitleFlash();
    EXPECT_FLOAT_EQ(atRest.mPulse, 1.0f);
    EXPECT_FLOAT_EQ(atRest.mGlowOpacity, 0.0f);

    mDialog->StartFlash();
    EXPECT_DOUBLE_EQ(mDialog->mFlashCurve.GetOutValue(), 0.0);
    // Jumps the clock to the end without stepping through the flash; the loop below sets it back
    // to 0 and goes through every update.
    mUpdates = 35;
    EXPECT_NEAR(mDialog->mFlashCurve.GetOutValue(), 1.0, 1e-4);
    float peak = 0.0f;
    int peakUpdate = -1;
    float brightest = 0.0f;
    int brightestUpdate = -1;
    // The loop variable is the curves' clock itself. It is left at 36, one past the end, so the
    // values read after the loop are those of a finished flash.
    for (mUpdates = 0; mUpdates <= 35; ++mUpdates) {
        const RankUpDialog::TitleFlash flash = mDialog->GetTitleFlash();
        if (flash.mPulse > peak) {
            peak = flash.mPulse;
            peakUpdate = mUpdates;
        }
        if (flash.mGlowOpacity > brightest) {
            brightest = flash.mGlowOpacity;
            brightestUpdate = mUpdates;
        }
    }
    EXPECT_NEAR(peak, 1.5f, 0.01f);
    // 0.35 x 35 = 12.25, so the largest pulse is seen at update 12, give or take one.
    EXPECT_NEAR(peakUpdate, 12, 1) << "35 % of 35 updates";
    EXPECT_NEAR(brightest, 1.0f, 0.02f);
    // The glow is brightest half way, at 35 / 2 = 17.5, later than the title's largest size.
    EXPECT_NEAR(brightestUpdate, 17, 1);
    // Finished: the title is back at its size, the copy grown to twice and gone.
    const RankUpDialog::TitleFlash done = mDialog->GetTitleFlash();
    EXPECT_NEAR(done.mPulse, 1.0f, 1e-3f);
    EXPECT_NEAR(done.mGlowScale, 2.0f, 1e-3f);
    EXPECT_NEAR(done.mGlowOpacity, 0.0f, 1e-3f);
}

TEST_F(RankUpDialogTest, CrossingARankFlashesTheDialog)
{
    RankBarWidget* bar = mDialog->mRankBar;
    // Only the bar is driven, so the flash must come from the bar through its mDialog pointer. The
    // bar's own tick count bounds the loop.
    while (bar->GetDispRank() == 0 && bar->mTickCount < 3000)
        bar->Update();
    EXPECT_TRUE(mDialog->mFlashCurve.IsInitialized());
}

TEST_F(RankUpDialogTest, OkClosesAndEscapeDoesNothing)
{
    // Escape is allowed by the flag and must still be ignored, so OK remains the only way out.
    mDialog->mAllowEscape = true;
    mDialog->KeyDown(KeyCode_Escape);
    EXPECT_FALSE(mDialog->mClosing);

    // Calls the listener directly, as a press of the button would, with the id that the first
    // button of a dialog carries.
    mDialog->mOkButton->mButtonListener->ButtonDepress(Dialog::kFirstButtonId);
    EXPECT_TRUE(mDialog->mClosing);
    // The profile already holds the game, whatever the bar had shown.
    EXPECT_EQ(mData.mApp.mProfile->mRankPoints, 200000);
}

} // namespace
} // namespace Gliv
