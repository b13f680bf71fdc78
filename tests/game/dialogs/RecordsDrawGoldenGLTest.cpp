// The records screen's three pages and a rank-up dialog part way through its
// count, drawn whole through OpenGL on the built 768-line data, halved and
// held against committed golden PNGs (GLIV_UPDATE_GOLDEN=1 rewrites them).

#include "RecordsTestSupport.h"
#include "support/RequireGL.h"

#include "foundation/StringUtils.h"
#include "game/board/Board.h"
#include "game/dialogs/RankBarWidget.h"
#include "game/dialogs/RankUpDialog.h"
#include "game/dialogs/RecordsScreen.h"
#include "game/effects/GoldenPicture.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/opengl/MacosxRenderDevice.h"
#include "support/GraphicsTestDoubles.h"
#include "support/HiddenGLContext.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace Gliv {
namespace {

// The records screen at 768 lines: 1600 x 1200 units.
constexpr int kWidth = 1024;
// 768 / 1200 = 0.64 pixels to a unit, which also turns 1600 units into the width of 1024.
constexpr int kHeight = 768;

// Draws one widget at a time into an off-screen target, reads the pixels back, halves them and
// compares the result with a stored picture. The device, the driver and the target are built anew
// for each test over a GL context that the suite shares. TearDown takes them apart in a fixed
// order, because fonts and images hold data on the device.
class RecordsDrawGoldenGLTest : public testing::Test {
protected:
    static void SetUpTestSuite() { sGL = std::make_unique<Testing::HiddenGLContext>("records", kWidth, kWidth); }
    static void TearDownTestSuite() { sGL.reset(); }

    void SetUp() override
    {
        // Skipping here leaves mDevice null, and TearDown relies on that to leave out the device's
        // part of the clean-up.
        if (!sGL->MakeCurrent()) {
            GLIV_SKIP_WITHOUT_GL("no OpenGL context on this host");
        }
        ASSERT_TRUE(mData->mLoaded) << mData->mResources->GetErrorText();
        OrvoApp& app = mData->mApp;
        app.mWidth = kWidth;
        app.mHeight = kHeight;
        mDevice = std::make_unique<MacosxRenderDevice>(nullptr);
        mDevice->mBackBufferWidth = kWidth;
        // The back buffer is square, as the hidden context is, while the target drawn into is only
        // kHeight lines high.
        mDevice->mBackBufferHeight = kWidth;
        mDriver.mDevice3D = mDevice.get();
        // Both applications get the same driver, so shared images and the game's own drawing end
        // up on one device.
        mGraphicsApp.mDriver = &mDriver;
        app.mGraphicsDriver = &mDriver;
        mTarget = std::make_unique<DeviceImage>(static_cast<IGraphicsDriver*>(nullptr));
        // The flags are set before Create, so the image is made as a render target from the
        // beginning.
        mTarget->mFlags |= ImageFlag_RenderTarget | ImageFlag_NoTriRep;
        mTarget->Create(kWidth, kHeight);
        mTarget->SetImageMode(true, true);
        FillPlayer();
    }

    void TearDown() override
    {
        // The manager holds a plain pointer to the screen, which mScreen owns, so it has to let go
        // before the screen is destroyed.
        if (mScreen)
            mData->mApp.mWidgetManager->RemoveWidget(mScreen.get());
        mScreen.reset();
        // Widgets go before the fonts' shared pictures they draw with.
        if (mRankUp) {
            // mRankUp owns the dialog in this fixture, so KillDialog only takes it out of the
            // application and the reset below deletes it.
            mData->mApp.KillDialog(RankUpDialog::kDialogId, true, false);
            mRankUp.reset();
        }
        // So do the buttons the dialogs replaced, waiting for deletion.
        mData->mApp.ProcessSafeDeleteWidgets();
        if (mDevice) {
            // Work still queued may refer to the images released next, so it is finished first.
            mDevice->Flush(2);
            mDevice->SetCurrentContext(0);
            // The resources and then the shared images go while the device still exists, since
            // their data on it has to be freed through it.
            mData->mResources.reset();
            // The fonts' pictures are the application's shared images.
            mData->mApp.DeleteSharedImages();
            // The target's data on the device is removed before the image itself, and both before
            // the device.
            mDevice->RemoveImageRenderData(mTarget.get());
            mTarget.reset();
            // The application lives until the fixture is destroyed, so it must not keep a driver
            // whose device is about to go.
            mData->mApp.mGraphicsDriver = nullptr;
            mGraphicsApp.mDriver = nullptr;
            mDevice.reset();
        }
    }

    // A player with some history, and tables with a long name in them.
    void FillPlayer()
    {
        Profile& player = *mData->mApp.mProfile;
        player.mRankPoints = 520000;
        player.mRank = 2;
        const int stats[][2] = {{4, 48213}, {5, 610}, {6, 902}, {7, 455}, {8, 300}, {9, 120}, {10, 77},
                                {11, 902}, {12, 31},  {13, 12}, {14, 4},  {2, 150230}, {25, 18450}, {0, 11520}};
        for (const auto& stat : stats)
            player.mStats[stat[0]] = stat[1];
        // Spreads the quests over the relics, one each before any gets a second: quest 0 sets
        // [0][0], quest 1 sets [1][0], and so on round.
        for (int quest = 0; quest < 11; ++quest)
            player.mQuestDone[quest % kRelicCount][quest / kRelicCount] = 1;
        // Every third badge is earned, at mixed levels: badges 0, 3, 6 and 9 get levels 1, 4, 3
        // and 2. The page then shows earned and unearned badges side by side.
        for (int badge = 0; badge < kBadgeCount; badge += 3)
            player.mBadgeLevels[badge] = 1 + badge % 4;
        HighScoreTable& classic = mData->mApp.mHighScoreMgr->GetTable(L"Classic");
        const struct {
            const wchar_t* name;
            int score;
        } rows[] = {{L"Maribel", 1250400},
                    {L"A player whose name is far too long for its row", 980050},
                    {L"Tomasz", 402000},
                    {L"Ines", 96500},
                    {L"Odo", 7000}};
        for (const auto& row : rows)
            classic.Submit(row.name, row.score);
    }

    // One frame on a dark ground, halved by averaging each 2 x 2 block.
    std::vector<std::uint32_t> Render(Widget* widget)
    {
        Graphics g(mTarget.get());
        g.SetColor(Color(20, 24, 40, 255));
        g.FillRect(0, 0, kWidth, kHeight);
        ModalFlags flags;
        flags.mBelowFlags = kFlagDraw;
        flags.mAboveFlags = kFlagDraw;
        // DrawAll draws from the widget's own corner, so the widget's place on the screen has to
        // be added here.
        g.Translate(widget->mX, widget->mY);
        widget->DrawAll(&flags, &g);
        // The drawing must have reached the target before its pixels are read back.
        mDevice->Flush(2);
        EXPECT_TRUE(mDevice->RecoverImageBitsFromRenderData(mTarget.get()));
        const std::uint32_t* bits = mTarget->mBits.get();
        std::vector<std::uint32_t> half(static_cast<size_t>(kWidth / 2 * kHeight / 2));
        for (int y = 0; y < kHeight / 2; ++y)
            for (int x = 0; x < kWidth / 2; ++x) {
                // Alpha is fixed at opaque and only the three colour bytes are averaged, so the
                // target's alpha cannot affect the comparison.
                std::uint32_t pixel = 0xFF000000u;
                for (int shift = 0; shift < 24; shift += 8) {
                    int sum = 0;
                    // For x = 1, y = 1 this adds the source pixels 2050, 2051, 3074 and 3075:
                    // columns 2 and 3 of rows 2 and 3, each row being 1024 wide.
                    for (int dy = 0; dy < 2; ++dy)
                        for (int dx = 0; dx < 2; ++dx)
                            sum += static_cast<int>(bits[(2 * y + dy) * kWidth + 2 * x + dx] >> shift & 0xFF);
                    // Four bytes add up to 1020 at most, so the quotient fits in a byte. The
                    // division rounds down: 43 / 4 gives 10.
                    pixel |= static_cast<std::uint32_t>(sum / 4) << shift;
                }
                half[static_cast<size_t>(y * (kWidth / 2) + x)] = pixel;
            }
        return half;
    }

    ::testing::AssertionResult MatchesGolden(Widget* widget, const char* name)
    {
        return Testing::MatchesGoldenPicture(Render(widget), kWidth / 2, kHeight / 2,
                                             std::string("dialogs/") + name);
    }

    RecordsScreen* MakeScreen()
    {
        mScreen = std::make_unique<RecordsScreen>();
        mScreen->Resize(0, 0, kWidth, kHeight);
        // The manager does not own the screen: TearDown removes it there and then frees it through
        // mScreen.
        mData->mApp.mWidgetManager->AddWidget(mScreen.get());
        mScreen->SetVisible(true);
        return mScreen.get();
    }

    // One context serves all tests of the suite; SetUp makes it current again for each of them.
    static inline std::unique_ptr<Testing::HiddenGLContext> sGL;
    // Declared first and so destroyed last, after every member that may have drawn through it.
    std::unique_ptr<MacosxRenderDevice> mDevice;
    Testing::TestGraphicsDriver mDriver;
    // Before the application, which then serves the shared images.
    Testing::RecordingGraphicsApp mGraphicsApp;
    std::unique_ptr<Testing::RecordsDataApp> mData = std::make_unique<Testing::RecordsDataApp>(768);
    std::unique_ptr<DeviceImage> mTarget;
    std::unique_ptr<RecordsScreen> mScreen;
    std::unique_ptr<RankUpDialog> mRankUp;
};

TEST_F(RecordsDrawGoldenGLTest, TheThreePages)
{
    RecordsScreen* screen = MakeScreen();
    // In the order of the tab numbers, since the tab indexes this list; a new tab needs a picture
    // of its own here.
    const char* const goldens[] = {"records_high_scores.png", "records_badges.png", "records_stats.png"};
    for (int tab = 0; tab < RecordsScreen::kTabCount; ++tab) {
        screen->SetTab(tab);
        // A page that differs does not stop the loop, so one run reports on all the pages.
        EXPECT_TRUE(MatchesGolden(screen, goldens[tab]));
    }
}

TEST_F(RecordsDrawGoldenGLTest, ARankUpPartWayThroughItsCount)
{
    Board board;
    board.mGameStats[kStatPoints] = 300000;
    // Replaces the 520000 from FillPlayer, and must do so before the dialog is made, since the bar
    // takes its starting point then. The credit brings the profile to 400000.
    mData->mApp.mProfile->mRankPoints = 100000;
    mData->mApp.mProfile->mRank = 0;
    mRankUp = std::make_unique<RankUpDialog>(&board);
    RankUpDialog* dialog = mRankUp.get();
    mData->mApp.AddDialog(RankUpDialog::kDialogId, dialog);
    // Holds the opening zoom at full size, so the picture does not depend on how far the dialog
    // has opened.
    dialog->mZoomCurve.SetConstant(1.0);
    // Counting, short of the first rank.
    for (int update = 0; update < RankBarWidget::kWaitUpdates + 8; ++update)
        dialog->mRankBar->Update();
    // Guards the picture: had the bar crossed a rank, the flash and the glow would be in it as
    // well.
    ASSERT_EQ(dialog->mRankBar->GetDispRank(), 0);
    // The wait is over and some points have been counted, so the bar is drawn in motion and not at
    // its start.
    ASSERT_GT(dialog->mRankBar->GetDispRankPoints(), 100000);
    EXPECT_TRUE(MatchesGolden(dialog, "records_rankup.png"));
}

} // namespace
} // namespace Gliv
