// The badge grid and the award dialog: the presentation of a game's new
// badges run update by update, presses that hurry or skip it, tooltips, and
// the grid and a presentation frame drawn through OpenGL at 1200-line art
// against golden PNGs (GLIV_UPDATE_GOLDEN=1 rewrites them).

#include "DialogTestSupport.h"
#include "support/RequireGL.h"

#include "foundation/CurvedVal.h"
#include "framework/DialogButton.h"
#include "game/dialogs/BadgeAwardDialog.h"
#include "game/dialogs/BadgeWidget.h"
#include "game/dialogs/TooltipManager.h"
#include "game/effects/GoldenPicture.h"
#include "game/profile/BadgeManager.h"
#include "game/profile/IBadgeBoard.h"
#include "game/profile/Profile.h"
#include "game/resources/CustomResourceManager.h"
#include "game/resources/ResourceTable.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/opengl/MacosxRenderDevice.h"
#include "support/GraphicsTestDoubles.h"
#include "support/HiddenGLContext.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {
namespace {

// Render steps through the target's bits in rows of kWidth, so the target has to be created at
// this same size.
constexpr int kWidth = 1600;
constexpr int kHeight = 1200;

// Gives every loaded sound an id of its own, so that the sounds asked for
// can be told apart.
class NumberingSounds : public Testing::RequestLoggingSounds {
public:
    // Both calls that choose an id draw on the same counter, so their ids never collide. The
    // two-argument LoadSound loads into an id the caller already has, and so takes no new one.
    int GetFreeSoundId() override { return mNext++; }
    bool LoadSound(unsigned int, const std::string&) override { return true; }
    int LoadSound(const std::string&) override { return mNext++; }
    int mNext = 1;
};

// A board as far as the badges see it: its manager and its game's new badges.
class AwardBoard : public IBadgeBoard {
public:
    int GetBadgeGameStat(int) override { return 0; }
    int GetBadgeScore() override { return 0; }
    int GetBadgeLevelIndex() override { return 0; }
    std::wstring GetBadgeTitle() override { return L""; }
    std::vector<int>& GetNewBadges() override { return mNew; }
    void SetBadgeAwardPending() override {}
    BadgeManager* GetBadgeManager() override { return &mManager; }

    // Writes the levels straight into the manager, past any statistics. The order of the calls is
    // the order of presentation. The tests call it before they make the widget, which shows the
    // level "from" until the badge lands and "to" afterwards.
    void Earn(int index, int from, int to) {
        mManager.mBadges[index]->mStartLevel = from;
        mManager.mBadges[index]->mLevel = to;
        mNew.push_back(index);
    }

    // Members are built in the order they are declared, so BadgeManager's constructor receives the
    // board while mNew does not exist yet and must not ask for the new badges.
    BadgeManager mManager{this};
    std::vector<int> mNew;
};

// The application at 1200-line art with the badge art loaded.
class BadgeWidgetTest : public testing::Test {
protected:
    void SetUp() override {
        // The manifest path below is relative, so the data folder is entered before anything is
        // read.
        mFolders.EnterFolder(GAME_DATA_DIR);
        mApp.mArtRes = 1200;
        mApp.mWidth = kWidth;
        mApp.mHeight = kHeight;
        mApp.mSoundManager = &mSounds;
        mApp.mProfile = new Profile();
        mApp.mBadgeNames = {L"Fire Keeper", L"Starlight", L"Prism Breaker", L"Chain Reaction", L"Classic Champion",
                            L"Last Gasp", L"Storm Rider", L"High Roller", L"Suit Collector", L"Frost Walker",
                            L"Deep Freeze", L"Tunneler", L"Treasure Seeker", L"Garden Keeper", L"Swarm Catcher",
                            L"Questmaster", L"Cube Crusher", L"Nova Maker", L"Summit Climber", L"Secret Champion"};
        // The first fifteen badges have four thresholds, the last five a single one. The tooltip
        // test relies on the 500 here.
        for (int i = 0; i < kBadgeCount; ++i)
            mApp.mBadgeThresholds.push_back(i < 15 ? std::vector<int>{10, 50, 200, 500} : std::vector<int>{1});
        mResources = std::make_unique<CustomResourceManager>(&mApp);
        mResources->mSourceArtRes = 1200;
        mResources->mArtRes = 1200;
        // Each group is loaded before its images and sounds are bound, and the chain stops at the
        // first failure, whose text the assertion prints.
        ASSERT_TRUE(mResources->ReadManifest("properties/resources.xml") && mResources->LoadResources("Init") &&
                    BindInitResources(mResources.get()) && mResources->LoadResources("LoadingThread") &&
                    BindLoadingThreadResources(mResources.get()))
            << mResources->GetErrorText();
        // The application's own manager is set aside so that TearDown can put it back before
        // mResources is freed.
        mOwnResources = mApp.mResourceManager;
        mApp.mResourceManager = mResources.get();
        // The presentation's curves run on the update count.
        CurvedVal::SetUpdateCounter(&mTicks);
    }

    void TearDown() override {
        // The counter is set for the whole class and points at this fixture's mTicks, so it must
        // not stay set once the fixture is gone.
        CurvedVal::SetUpdateCounter(nullptr);
        mApp.KillDialog(BadgeAwardDialog::kDialogId, true, true);
        // Widgets waiting to be deleted go now, while the resource manager they were made with is
        // still in place.
        mApp.ProcessSafeDeleteWidgets();
        mApp.mTooltipManager = nullptr;
        mApp.mResourceManager = mOwnResources;
        mResources.reset();
        mApp.mSoundManager = nullptr;
    }

    BadgeAwardDialog* OpenAward(AwardBoard& board) {
        auto* dialog = new BadgeAwardDialog(&board);
        mApp.AddDialog(BadgeAwardDialog::kDialogId, dialog);
        return dialog;
    }

    // One update of the frames.
    void Step(BadgeAwardDialog* dialog) {
        // The tick comes first, so that the curves read in both updates below already stand at the
        // new count.
        ++mTicks;
        dialog->Update();
        // The widget manager does not run in these tests, so the badge widget is updated by hand.
        // It comes after the dialog, which therefore sees what the widget did one step later.
        dialog->mBadgeWidget->Update();
    }
    void Step(BadgeWidget& widget) {
        ++mTicks;
        widget.Update();
    }

    // Counts over the whole log since the fixture was made, so callers get running totals and not
    // the requests of the last step.
    int SoundRequests(int resourceId) const {
        int count = 0;
        for (int id : mSounds.mRequests)
            count += id == GetSoundById(resourceId) ? 1 : 0;
        return count;
    }

    // Members are destroyed in reverse order, so the folders and the sounds, declared ahead of the
    // application, outlive it.
    Testing::ScopedHostFolders mFolders;
    NumberingSounds mSounds;
    // Made before the application, which then stays the fonts' application.
    Testing::RecordingGraphicsApp mGraphicsApp;
    OrvoApp mApp;
    std::unique_ptr<CustomResourceManager> mResources;
    ResourceManager* mOwnResources = nullptr;
    // The clock of the presentation, moved by Step alone. The tests count a hundred ticks to the
    // second.
    int mTicks = 0;
};

TEST_F(BadgeWidgetTest, PresentsEachNewBadgeInTurnAndThenLetsTheDialogClose) {
    AwardBoard board;
    board.Earn(2, 0, 1);
    board.Earn(7, 1, 2);
    board.Earn(17, 0, 5);
    BadgeAwardDialog* dialog = OpenAward(board);
    BadgeWidget* widget = dialog->mBadgeWidget;
    // Badge 7 rises from 1 to 2, and until it lands the grid has to show the level it started
    // from.
    EXPECT_EQ(widget->mLevels[7], 1);
    EXPECT_TRUE(dialog->mFirstButton->mDisabled);
    EXPECT_EQ(dialog->mFirstButton->mSkinImage, GetImageById(IMAGE_DIALOG_BUTTON_DISABLED));
    EXPECT_EQ(SoundRequests(SOUND_BADGEAWARDED), 1);

    struct Landing {
        // The sound counts are the totals at the moment of landing, which ties each sound to its
        // badge without logging times.
        int badge, level, awardSounds, fallSounds;
    };
    std::vector<Landing> landings;
    int zoomStarts = 0;
    double lastZoom = dialog->mZoomCurve.GetOutValue();
    int levels[kBadgeCount];
    std::copy(std::begin(widget->mLevels), std::end(widget->mLevels), levels);
    // The limit of 3000 steps, thirty seconds, ends the loop if the presentation never finishes;
    // the assertion after it then fails instead of the test hanging.
    for (int step = 0; step < 3000 && !widget->IsDone(); ++step) {
        Step(dialog);
        const double zoom = dialog->mZoomCurve.GetOutValue();
        // Catches the step on which the zoom leaves zero. A zoom that fell back to zero and rose
        // again would be counted twice, which the check for a single start below rules out.
        if (lastZoom == 0.0 && zoom > 0.0) {
            ++zoomStarts;
            // It zooms in as the first badge starts to fly.
            EXPECT_EQ(widget->mShowIndex, 0);
            EXPECT_LT(widget->mFlyCurve.GetOutValue(), 1.0);
        }
        lastZoom = zoom;
        for (int i = 0; i < kBadgeCount; ++i) {
            if (widget->mLevels[i] != levels[i])
                landings.push_back({i, widget->mLevels[i], SoundRequests(SOUND_BADGEAWARDED),
                                    SoundRequests(SOUND_BADGEFALL)});
            levels[i] = widget->mLevels[i];
        }
    }
    ASSERT_TRUE(widget->IsDone());
    // Has to stop the test when it fails, because the loop below indexes three landings.
    ASSERT_EQ(landings.size(), 3u);
    // The award sound comes when a badge's turn starts and the fall sound by the time it lands.
    // When badge 2 lands both totals are therefore 1, and the award sound of badge 7 has not been
    // asked for yet.
    const Landing expected[] = {{2, 1, 1, 1}, {7, 2, 2, 2}, {17, 5, 3, 3}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(landings[i].badge, expected[i].badge) << i;
        EXPECT_EQ(landings[i].level, expected[i].level) << i;
        EXPECT_EQ(landings[i].awardSounds, expected[i].awardSounds) << i;
        EXPECT_EQ(landings[i].fallSounds, expected[i].fallSounds) << i;
    }
    EXPECT_EQ(zoomStarts, 1);
    EXPECT_EQ(dialog->mZoomCurve.GetOutValue(), 1.0);

    // Step updates the dialog before the widget, so a finish reached in the widget's update can
    // open the button only in the following step.
    Step(dialog);
    EXPECT_FALSE(dialog->mFirstButton->mDisabled);
    EXPECT_EQ(dialog->mFirstButton->mSkinImage, GetImageById(IMAGE_DIALOG_BUTTON));
    EXPECT_EQ(dialog->mFirstButton->mLabel, L"CLOSE");
}

TEST_F(BadgeWidgetTest, PressWhileTheBadgeStandsHurriesItAndLaterSkipsIt) {
    struct Case {
        // Counted in updates: 370 is 3.70 s, just short of the limit named below, and 380 is 3.80
        // s, just past it.
        int pressAt;
        // Updates from the press until the badge lands in the grid.
        int landsWithin;
    };
    // 3.75 s is the last moment a press only hurries the badge.
    for (const Case& c : {Case{100, 30}, Case{370, 30}, Case{380, 0}, Case{480, 0}}) {
        AwardBoard board;
        board.Earn(4, 0, 2);
        board.Earn(9, 0, 1);
        BadgeWidget widget(&board, nullptr);
        for (int i = 0; i < c.pressAt; ++i)
            Step(widget);
        // Makes sure the badge has not landed by itself, so that what follows is the work of the
        // press.
        ASSERT_EQ(widget.mLevels[4], 0) << c.pressAt;
        widget.MouseDown(0, 0, 1, 1);
        int after = 0;
        // After a skip the level has already changed inside MouseDown, so the loop does not run
        // and after stays 0, which is what landsWithin 0 demands.
        while (widget.mLevels[4] == 0 && after < 100) {
            Step(widget);
            ++after;
        }
        EXPECT_LE(after, c.landsWithin) << c.pressAt;
        EXPECT_EQ(widget.mLevels[4], 2) << c.pressAt;
        if (c.landsWithin == 0) {
            // Skipped: the next badge starts at once, the start level follows.
            EXPECT_EQ(widget.mShowIndex, 1) << c.pressAt;
            EXPECT_EQ(board.mManager.mBadges[4]->mStartLevel, 2);
            EXPECT_EQ(widget.mEffect, nullptr);
        }
    }
}

TEST_F(BadgeWidgetTest, TooltipsAppearOnlyOnceEveryBadgeIsPresented) {
    TooltipManager tooltips;
    mApp.mTooltipManager = &tooltips;
    AwardBoard board;
    board.Earn(12, 2, 3);
    BadgeAwardDialog* dialog = OpenAward(board);
    BadgeWidget* widget = dialog->mBadgeWidget;
    const TPoint<int> slot = widget->GetBadgePos(12);
    const TPoint<int> abs = widget->GetAbsPos();
    // GetBadgePos counts from the widget's corner while the manager keeps the mouse in screen
    // coordinates, so the two positions are added.
    mApp.mWidgetManager->mLastMouseX = abs.mX + slot.mX;
    mApp.mWidgetManager->mLastMouseY = abs.mY + slot.mY;
    // No mouse event is sent, so the flag is set by hand; otherwise a missing tooltip could merely
    // mean that the mouse was not over the widget.
    widget->mIsOver = true;

    // The last badge may be done while the zoom is still moving, so tooltips are expected only
    // when both have finished.
    auto ready = [&] { return widget->IsDone() && dialog->mZoomCurve.GetOutValue() == 1.0; };
    for (int step = 0; step < 3000 && !ready(); ++step) {
        // Emptied before each step, so the list holds the requests of that step alone. The loop
        // ends without another clearing, which leaves the first ready step's tooltip for the
        // checks below.
        tooltips.mTooltips.clear();
        Step(dialog);
        if (!ready()) {
            ASSERT_TRUE(tooltips.mTooltips.empty()) << step;
        }
    }
    ASSERT_TRUE(ready());
    ASSERT_EQ(tooltips.mTooltips.size(), 1u);
    EXPECT_EQ(tooltips.mTooltips[0].mTitle, L"Treasure Seeker");
    // Badge 12 stands at level 3, so its next goal is the fourth entry of {10, 50, 200, 500}, and
    // the text names the level after the present one.
    EXPECT_EQ(tooltips.mTooltips[0].mBody,
              L"^FFAACC^Collect 500 artifacts in Diamond Mine to earn a ^66BBFF^Platinum^FFAACC^ badge");
    EXPECT_GT(widget->mHover[12], 0.0f);

    // Leaving the badge lets its hover fall back.
    mApp.mWidgetManager->mLastMouseX = abs.mX - 10;
    // mIsOver is still true, so it is the position, ten pixels left of the widget's edge, that has
    // to end the hover.
    for (int i = 0; i < 20; ++i)
        Step(dialog);
    EXPECT_EQ(widget->mHover[12], 0.0f);
}

TEST_F(BadgeWidgetTest, GridWithoutABoardShowsTheCurrentPlayersLevels) {
    mApp.mProfile->mBadgeLevels[3] = 2;
    BadgeWidget widget(nullptr, nullptr);
    EXPECT_TRUE(widget.IsDone());
    EXPECT_EQ(widget.mLevels[3], 2);
    EXPECT_EQ(widget.GetBadgePos(0), TPoint<int>(115, 112));
    // The values fit rows of five set 205 apart: index 14 is column 4 of row 2, at 115 + 4 * 205 =
    // 935 and 112 + 2 * 205 = 522. Index 15 opens the last row, which lies 235 lower, 30 more than
    // the usual step.
    EXPECT_EQ(widget.GetBadgePos(14), TPoint<int>(935, 522));
    EXPECT_EQ(widget.GetBadgePos(15), TPoint<int>(115, 757));

    // Another player's levels, read again when the grid is shown.
    mApp.mProfile->mBadgeLevels[3] = 0;
    mApp.mProfile->mBadgeLevels[18] = 5;
    widget.SetVisible(true);
    EXPECT_EQ(widget.mLevels[3], 0);
    EXPECT_EQ(widget.mLevels[18], 5);
    EXPECT_EQ(widget.mBadgeManager->mBadges[18]->mLevel, 5);
}

// The widget drawn through OpenGL into a target of the screen's size.
class BadgeWidgetGoldenGLTest : public BadgeWidgetTest {
protected:
    static void SetUpTestSuite() { sGL = std::make_unique<Testing::HiddenGLContext>("badges", kWidth, kHeight); }
    static void TearDownTestSuite() { sGL.reset(); }

    void SetUp() override {
        // Checked before the base fixture is set up, so a skipped test leaves mDevice null and has
        // loaded nothing.
        if (!sGL->MakeCurrent()) {
            GLIV_SKIP_WITHOUT_GL("no OpenGL context on this host");
        }
        BadgeWidgetTest::SetUp();
        mDevice = std::make_unique<MacosxRenderDevice>(nullptr);
        mDevice->mBackBufferWidth = kWidth;
        mDevice->mBackBufferHeight = kHeight;
        mDriver.mDevice3D = mDevice.get();
        mGraphicsApp.mDriver = &mDriver;
        mApp.mGraphicsDriver = &mDriver;
        mTarget = std::make_unique<DeviceImage>(static_cast<IGraphicsDriver*>(nullptr));
        mTarget->mFlags |= ImageFlag_RenderTarget | ImageFlag_NoTriRep;
        mTarget->Create(kWidth, kHeight);
        mTarget->SetImageMode(true, true);
    }

    void TearDown() override {
        // Without a context neither the device nor the base fixture was set up, so there is
        // nothing to undo.
        if (mDevice == nullptr)
            return;
        mDevice->Flush(2);
        mDevice->SetCurrentContext(0);
        // The dialog and the loaded images go while the device still exists. The target's render
        // data is then taken out of the device before the target is freed, and the device goes
        // last, after both driver pointers are cleared.
        BadgeWidgetTest::TearDown();
        mApp.DeleteSharedImages();
        mDevice->RemoveImageRenderData(mTarget.get());
        mTarget.reset();
        mApp.mGraphicsDriver = nullptr;
        mGraphicsApp.mDriver = nullptr;
        mDevice.reset();
    }

    // The widget drawn at (x, y) over a dark screen; the rectangle given,
    // shrunk by averaging factor x factor pixels.
    std::vector<std::uint32_t> Render(BadgeWidget& widget, int x, int y, const TRect<int>& crop, int factor) {
        Graphics g(mTarget.get());
        g.SetColor(Color(20, 30, 60, 255));
        g.FillRect(0, 0, kWidth, kHeight);
        widget.Move(x, y);
        // Draw works from the widget's own corner, so the offset given to Move is applied to the
        // graphics as well, and undone afterwards.
        g.PushState();
        g.Translate(x, y);
        widget.Draw(&g);
        g.PopState();
        // Drawing may still be waiting in the device, so it is flushed before the pixels are read
        // back.
        mDevice->Flush(2);
        EXPECT_TRUE(mDevice->RecoverImageBitsFromRenderData(mTarget.get()));
        const std::uint32_t* bits = mTarget->mBits.get();
        // Whole division drops any remainder at the right and bottom edges, so crops are chosen as
        // multiples of the factor: 1050 / 5 = 210 and 870 / 5 = 174. The crop must also lie inside
        // the target, as the reads below are not clamped.
        const int width = crop.mWidth / factor;
        const int height = crop.mHeight / factor;
        std::vector<std::uint32_t> picture(static_cast<size_t>(width * height));
        for (int py = 0; py < height; ++py)
            for (int px = 0; px < width; ++px) {
                // Alpha is fixed at opaque; the loop averages the three colour channels at shifts
                // 0, 8 and 16.
                std::uint32_t pixel = 0xFF000000u;
                for (int shift = 0; shift < 24; shift += 8) {
                    int sum = 0;
                    for (int dy = 0; dy < factor; ++dy)
                        for (int dx = 0; dx < factor; ++dx) {
                            const int sx = crop.mX + factor * px + dx;
                            const int sy = crop.mY + factor * py + dy;
                            sum += static_cast<int>(bits[sy * kWidth + sx] >> shift & 0xFF);
                        }
                    // The mean is rounded down: at factor 5 a sum of 640 over 25 pixels gives 25.
                    pixel |= static_cast<std::uint32_t>(sum / (factor * factor)) << shift;
                }
                picture[static_cast<size_t>(py * width + px)] = pixel;
            }
        return picture;
    }

    static inline std::unique_ptr<Testing::HiddenGLContext> sGL;
    std::unique_ptr<MacosxRenderDevice> mDevice;
    Testing::TestGraphicsDriver mDriver;
    std::unique_ptr<DeviceImage> mTarget;
};

TEST_F(BadgeWidgetGoldenGLTest, GridOfAPlayersLevels) {
    // The first fifteen badges show levels 0 to 4 between them, and the last five either 0 or 5,
    // so one picture holds all six levels.
    const int levels[kBadgeCount] = {1, 2, 3, 4, 0, 1, 0, 2, 0, 3, 0, 0, 4, 1, 0, 5, 0, 5, 0, 0};
    std::copy(std::begin(levels), std::end(levels), mApp.mProfile->mBadgeLevels);
    BadgeWidget widget(nullptr, nullptr);
    const std::vector<std::uint32_t> picture = Render(widget, 100, 100, TRect<int>(100, 100, 1050, 870), 5);
    EXPECT_TRUE(Testing::MatchesGoldenPicture(picture, 210, 174, "dialogs/badge_grid.png"));
}

TEST_F(BadgeWidgetGoldenGLTest, PresentationOfASilverBadge) {
    AwardBoard board;
    board.Earn(1, 1, 2);
    BadgeWidget widget(&board, nullptr);
    // Two seconds in: fully faded in, the badge standing in the middle.
    for (int i = 0; i < 200; ++i)
        Step(widget);
    // The curve falls below 1 once the badge starts to fly, so this confirms that it still stands
    // in the middle.
    ASSERT_EQ(widget.mFlyCurve.GetOutValue(), 1.0);
    // The offset centres an area of 1050 by 870 on the screen: (1600 - 1050) / 2 = 275 and (1200 -
    // 870) / 2 = 165. The whole screen is kept, and factor 8 brings it down to 200 by 150.
    const std::vector<std::uint32_t> picture =
        Render(widget, 275, 165, TRect<int>(0, 0, kWidth, kHeight), 8);
    EXPECT_TRUE(Testing::MatchesGoldenPicture(picture, 200, 150, "dialogs/badge_presentation.png"));
}

} // namespace
} // namespace Gliv
