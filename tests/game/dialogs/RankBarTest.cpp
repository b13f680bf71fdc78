// The rank bar: crediting a finished game to the profile, counting up across
// ranks with its sounds, hold and glow, and what it answers about the rank.

#include "RecordsTestSupport.h"

#include "game/app/DialogIds.h"
#include "game/app/OrvoApp.h"
#include "game/board/Board.h"
#include "game/dialogs/DialogUnits.h"
#include "game/dialogs/RankBarWidget.h"
#include "game/profile/Profile.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

namespace Gliv {
namespace {

// A finished game: its uncredited points and its mode's divisor.
class PointsBoard : public Board {
public:
    // The points go straight into the game's stats, with no game played, and the bar under test
    // takes its credit from there.
    PointsBoard(int points, float multiplier) : mMultiplier(multiplier) { mGameStats[kStatPoints] = points; }
    // A divisor when points are credited: 25000 points at 2.5 add 10000 to the profile.
    float GetRankPointMultiplier() override { return mMultiplier; }

    float mMultiplier;
};

// The title screen as the bar asks it.
class StillMainMenu : public IMainMenu {
public:
    Widget* GetWidget() override { return nullptr; }
    void SetBounds(const TRect<int>&) override {}
    bool IsInterfaceReady() override { return true; }
    double GetFadeValue() override { return 1.0; }
    bool IsOnDisplay() override { return mOnDisplay; }

    bool mOnDisplay = true;
};

// Builds bars over the profile of a data-backed application, steps them by hand with Run, and
// reads the results from the profile, the bar's own answers, the sound requests and the event log.
// Nothing else advances a bar, so update counts in the tests are exact.
class RankBarTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mData.mLoaded) << mData.mResources->GetErrorText(); }

    // A bar crediting points to a profile that held start, the board gone
    // right after: the bar must never need it again.
    std::unique_ptr<RankBarWidget> CreditedBar(int64_t start, int points, float multiplier = 1.0f)
    {
        mProfile.mRankPoints = start;
        // The stored rank has to agree with the stored points, or the bar would begin from a rank
        // that the profile never earned.
        mProfile.mRank = static_cast<int>(Profile::GetRankAtPoints(start));
        auto board = std::make_unique<PointsBoard>(points, multiplier);
        return std::make_unique<RankBarWidget>(1000, board.get(), nullptr, true);
    }

    static void Run(RankBarWidget& bar, int updates)
    {
        for (int i = 0; i < updates; ++i)
            bar.Update();
    }

    // A running total since the fixture was made, so tests compare it with everything requested so
    // far and not with the last step.
    int Sounds(int resourceId) const { return mData.SoundRequests(resourceId); }
    int RankUpLogLines() { return Testing::CountOf(mData.mApp.GetEventLogText(), "RankUp "); }

    // Has to stay above mProfile, which is bound to this application's profile when the members
    // are initialised in order.
    Testing::RecordsDataApp mData{600};
    Profile& mProfile = *mData.mApp.mProfile;
};

// The fraction is dropped: 25001 / 2 is 12500.5 and credits 12500. Zero, a negative number and NaN
// cannot serve as divisors, so those rows credit the points unchanged.
TEST_F(RankBarTest, CreditingDividesByTheModesMultiplierAndAnUnusableOneCountsAsOne)
{
    const struct {
        int points;
        float multiplier;
        int64_t credited;
    } cases[] = {
        {25000, 1.0f, 25000},
        {25000, 2.5f, 10000},
        {25001, 2.0f, 12500},
        {25000, 0.0f, 25000},
        {25000, -4.0f, 25000},
        {25000, std::nanf(""), 25000},
        {0, 1.0f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.points << " / " << c.multiplier);
        // The returned bar is destroyed at once, which is enough here because the credit is made
        // in the constructor. Each call also puts the profile back to 1000, so the rows do not add
        // up.
        CreditedBar(1000, c.points, c.multiplier);
        EXPECT_EQ(mProfile.mRankPoints, 1000 + c.credited);
    }
}

TEST_F(RankBarTest, TheProfileHoldsTheNewTotalAndRankRightAfterConstruction)
{
    // Set before the bar is made, since the log line written during construction carries this
    // value.
    mProfile.mStats[kStatSecondsPlayed] = 4321;
    auto bar = CreditedBar(140000, 270000);
    EXPECT_EQ(mProfile.mRankPoints, 410000);
    EXPECT_EQ(mProfile.mRank, 2);
    // The bar still shows where the game started.
    EXPECT_EQ(bar->GetDispRank(), 0);
    // 140000 + 270000 = 410000 is already in the profile, while the bar has yet to count up from
    // 140000.
    EXPECT_EQ(bar->GetDispRankPoints(), 140000);
    // Ranks 1 and 2 are both gained here, yet a single line is logged, with the final rank.
    EXPECT_EQ(Testing::CountOf(mData.mApp.GetEventLogText(), "RankUp Rank=2 RankPoints=410000 Seconds=4321"), 1);
}

TEST_F(RankBarTest, ACreditThatWouldPassTheLargestTotalStopsThere)
{
    // 1000000 / 1e-30 is about 1e36, far beyond what an int64_t can hold, so the sum has to be
    // limited before it is converted or added. Only 10 points of room are left.
    CreditedBar(std::numeric_limits<int64_t>::max() - 10, 1000000, 1e-30f);
    EXPECT_EQ(mProfile.mRankPoints, std::numeric_limits<int64_t>::max());
}

TEST_F(RankBarTest, PointsBelowTheNextRankWaitThenCountUpTickingEveryTwentyUpdates)
{
    auto bar = CreditedBar(0, 100000);
    // One update short of the end of the wait, so the next one, numbered kWaitUpdates in the loop
    // below, is the first that may count.
    Run(*bar, RankBarWidget::kWaitUpdates - 1);
    EXPECT_EQ(bar->GetDispRankPoints(), 0);
    EXPECT_EQ(Sounds(SOUND_RANK_COUNTUP), 0);

    // Each update that counts on a multiple of 20 ticks once, and only those.
    int expectedTicks = 0;
    for (int update = RankBarWidget::kWaitUpdates; update < 2000; ++update) {
        const int64_t before = bar->GetDispRankPoints();
        bar->Update();
        // A multiple of 20 that falls after the count has finished adds no tick, hence the check
        // that the shown points moved.
        if (bar->GetDispRankPoints() != before && update % RankBarWidget::kCountUpSoundPeriod == 0)
            ++expectedTicks;
        ASSERT_EQ(Sounds(SOUND_RANK_COUNTUP), expectedTicks) << "update " << update;
    }
    EXPECT_GT(expectedTicks, 0);
    // The count stops exactly on the total. 100000 lies below the first rank, so neither the rank
    // sound nor a log line may appear.
    EXPECT_EQ(bar->GetDispRankPoints(), 100000);
    EXPECT_EQ(bar->GetDispRank(), 0);
    EXPECT_EQ(Sounds(SOUND_RANKUP), 0);
    EXPECT_EQ(RankUpLogLines(), 0);
}

TEST_F(RankBarTest, CrossingOneRankChangesTitleAtOnceAndHoldsAFullBar)
{
    auto bar = CreditedBar(140000, 20000);
    // Logged when the 160000 points were credited, before the shown rank has moved.
    EXPECT_EQ(RankUpLogLines(), 1);
    EXPECT_EQ(bar->GetRankTitle(bar->GetDispRank()), L"Pebble");
    int updates = 0;
    // The limit keeps a bar that never crosses from hanging the test; the assertion after the loop
    // then reports it.
    while (bar->GetDispRank() == 0 && updates < 2000) {
        bar->Update();
        ++updates;
    }
    ASSERT_EQ(bar->GetDispRank(), 1);
    EXPECT_EQ(bar->GetRankTitle(bar->GetDispRank()), L"Shard");
    EXPECT_EQ(Sounds(SOUND_RANKUP), 1);
    // Full: the bar spans the rank just left up to the shown points.
    EXPECT_EQ(bar->GetDispRankPoints(), Profile::GetPointsForRank(1));
    // The next-rank mark equals the shown points during the hold, which is what makes the bar
    // full. It moves on to rank 2 only when the hold ends.
    EXPECT_EQ(bar->GetNextRankPoints(), bar->GetDispRankPoints());
    EXPECT_EQ(bar->GetThousandsToGo(), 0);
    // The glow flashes up from nothing.
    EXPECT_EQ(bar->mGlowCurve.GetOutValue(), 0.0);
    Run(*bar, 10);
    EXPECT_GT(bar->mGlowCurve.GetOutValue(), 0.0);

    // Together with the 10 updates above this makes kHoldUpdates - 1, the last update at which the
    // bar is still held full. The single update after it completes the hold.
    Run(*bar, RankBarWidget::kHoldUpdates - 11);
    EXPECT_EQ(bar->GetDispRankPoints(), Profile::GetPointsForRank(1));
    EXPECT_EQ(bar->GetThousandsToGo(), 0);
    Run(*bar, 1);
    EXPECT_EQ(bar->mHoldTicks, 0);
    // Adding 999 before dividing rounds up, so a started thousand counts whole: 1001 points give
    // 2000 / 1000 = 2.
    EXPECT_EQ(bar->GetThousandsToGo(), (Profile::GetPointsForRank(2) - Profile::GetPointsForRank(1) + 999) / 1000);

    // The remaining points up to 160000 cross no further rank, so the sound and the log line stay
    // at one each.
    Run(*bar, 2000);
    EXPECT_EQ(bar->GetDispRankPoints(), 160000);
    EXPECT_EQ(Sounds(SOUND_RANKUP), 1);
    EXPECT_EQ(RankUpLogLines(), 1);
}

TEST_F(RankBarTest, AStepPassingTwoBoundariesJumpsToTheHighestWithOneSound)
{
    // The first step, 100 plus a hundredth of 40 million, passes ranks 1 and 2.
    auto bar = CreditedBar(0, 40000000);
    // The step would reach 400100, but the bar stops on the boundary of rank 2, the highest one
    // passed, and holds there. Rank 1 gets no sound or hold of its own.
    Run(*bar, RankBarWidget::kWaitUpdates + 1);
    EXPECT_EQ(bar->GetDispRank(), 2);
    EXPECT_EQ(bar->GetDispRankPoints(), Profile::GetPointsForRank(2));
    EXPECT_EQ(Sounds(SOUND_RANKUP), 1);
}

TEST_F(RankBarTest, AnOpenUnlockDialogFreezesCountHoldAndGlow)
{
    auto bar = CreditedBar(140000, 20000);
    // mHoldTicks leaves zero on the update that crosses the rank, so the loop ends at the start of
    // the hold.
    while (bar->mHoldTicks == 0)
        bar->Update();
    Run(*bar, 10);
    const int hold = bar->mHoldTicks;
    // The curve's input is its position in time, so an equal value later means the glow has not
    // advanced at all.
    const double glow = bar->mGlowCurve.GetInValue();

    Dialog* unlock = mData.mApp.NewDialog(kDialogUnlock, false, L"UNLOCKED", L"", L"", 0);
    mData.mApp.AddDialog(kDialogUnlock, unlock);
    Run(*bar, 500);
    EXPECT_EQ(bar->mHoldTicks, hold);
    EXPECT_EQ(bar->mGlowCurve.GetInValue(), glow);
    EXPECT_EQ(bar->GetDispRankPoints(), Profile::GetPointsForRank(1));
    // The freeze concerns the display only; the profile has held the full total since
    // construction.
    EXPECT_EQ(mProfile.mRankPoints, 160000);

    mData.mApp.KillDialog(kDialogUnlock);
    // Once the dialog is gone the hold runs out and the count goes on to its end; nothing was lost
    // by the pause.
    Run(*bar, 2000);
    EXPECT_EQ(bar->GetDispRankPoints(), 160000);
}

TEST_F(RankBarTest, ABarWithoutABoardShowsTheStoredRankAndNeverMoves)
{
    mProfile.mRankPoints = 420000;
    mProfile.mRank = 2;
    RankBarWidget bar(1120, nullptr, nullptr, true);
    Run(bar, 400);
    EXPECT_EQ(bar.GetDispRank(), 2);
    EXPECT_EQ(bar.GetDispRankPoints(), 420000);
    EXPECT_EQ(mProfile.mRankPoints, 420000);
    EXPECT_EQ(Sounds(SOUND_RANK_COUNTUP), 0);
    // It follows the profile, as after a change of player.
    mProfile.mRank = 0;
    // The points are still 420000, which would give rank 2, so an answer of 0 shows that the bar
    // reads the stored rank and does not work it out from the points.
    EXPECT_EQ(bar.GetDispRank(), 0);
}

TEST_F(RankBarTest, WithoutABoardItDrawsOnlyWhileTheTitleScreenIsOnDisplay)
{
    RankBarWidget bar(1120, nullptr, nullptr, true);
    // Pixels the bar changed on a cleared picture of its size.
    auto drawnPixels = [&bar] {
        // A new picture for each call, cleared to zero, so any nonzero pixel must come from this
        // one Draw.
        MemoryImage target;
        target.Create(bar.mWidth, bar.mHeight);
        std::uint32_t* pixels = target.GetBits();
        std::fill(pixels, pixels + bar.mWidth * bar.mHeight, 0u);
        target.BitsChanged();
        {
            Graphics g(&target);
            bar.Draw(&g);
        }
        pixels = target.GetBits();
        return static_cast<int>(std::count_if(pixels, pixels + bar.mWidth * bar.mHeight,
                                              [](std::uint32_t p) { return p != 0u; }));
    };
    // A quarter of the area is a loose lower bound: it tells a drawn bar from a few stray pixels
    // without fixing its look.
    EXPECT_GT(drawnPixels(), bar.mWidth * bar.mHeight / 4) << "no title screen: the bar draws";
    StillMainMenu menu;
    mData.mApp.mMainMenu = &menu;
    EXPECT_GT(drawnPixels(), bar.mWidth * bar.mHeight / 4);
    menu.mOnDisplay = false;
    EXPECT_EQ(drawnPixels(), 0);
    // The menu is a local and the application lives on in the fixture, so the pointer must be
    // cleared before the menu goes out of scope.
    mData.mApp.mMainMenu = nullptr;
}

TEST_F(RankBarTest, TitlesPastTheListShowTheLastAndNoTitlesShowNothing)
{
    RankBarWidget bar(1000, nullptr, nullptr, true);
    const struct {
        int rank;
        const wchar_t* title;
    } cases[] = {{0, L"Pebble"}, {2, L"Crystal"}, {3, L"Crystal"}, {250, L"Crystal"}};
    // The list holds three titles, so ranks 3 and 250 are past its end and take the last one.
    for (const auto& c : cases)
        EXPECT_EQ(bar.GetRankTitle(c.rank), c.title) << c.rank;
    // With an empty list there is no last title to fall back on, and the answer is an empty string
    // for any rank.
    mData.mApp.mRankNames.clear();
    EXPECT_EQ(bar.GetRankTitle(0), L"");
    EXPECT_EQ(bar.GetRankTitle(5), L"");
}

TEST_F(RankBarTest, ThousandsToGoCountAStartedThousandWhole)
{
    // The distance is turned back into game points by the mode's multiplier and then rounded up:
    // 400 x 2.5 = 1000 gives 1, while 401 x 2.5 = 1002.5 gives 2.
    const struct {
        int64_t remaining;
        float multiplier;
        int thousands;
    } cases[] = {
        {1, 1.0f, 1}, {999, 1.0f, 1}, {1000, 1.0f, 1}, {1001, 1.0f, 2}, {150000, 1.0f, 150},
        {400, 2.5f, 1}, {401, 2.5f, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.remaining << " x " << c.multiplier);
        // Crediting 0 points leaves the bar standing exactly c.remaining short of rank 1.
        auto bar = CreditedBar(Profile::GetPointsForRank(1) - c.remaining, 0, c.multiplier);
        EXPECT_EQ(bar->GetThousandsToGo(), c.thousands);
    }
}

TEST_F(RankBarTest, TheHeightIsAlwaysTheBarsOwn)
{
    RankBarWidget bar(1000, nullptr, nullptr, false);
    EXPECT_EQ(bar.mWidth, Units(1000));
    EXPECT_EQ(bar.mHeight, Units(RankBarWidget::kHeightUnits));
    // Resize takes pixels, unlike the constructor, which takes units. The width of 300 is kept as
    // given and the height of 900 is ignored.
    bar.Resize(5, 6, 300, 900);
    EXPECT_EQ(bar.mX, 5);
    EXPECT_EQ(bar.mWidth, 300);
    EXPECT_EQ(bar.mHeight, Units(RankBarWidget::kHeightUnits));
}

} // namespace
} // namespace Gliv
