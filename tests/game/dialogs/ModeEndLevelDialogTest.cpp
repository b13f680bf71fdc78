// The Butterflies and Diamond Mine end-of-game dialogs on the built
// 1200-line data: their statistic rows, the treasure panel's bars, shares
// and icons, what the Diamond Mine dialog reads of its board and when, its
// tooltips and its sparkles.

#include "RecordsTestSupport.h"

#include "foundation/CurvedVal.h"
#include "game/app/OrvoDialogButton.h"
#include "game/board/Board.h"
#include "game/dialogs/ButterflyEndLevelDialog.h"
#include "game/dialogs/DialogUnits.h"
#include "game/dialogs/DigGoalEndLevelDialog.h"
#include "game/dialogs/RankBarWidget.h"
#include "game/dialogs/TooltipManager.h"
#include "game/effects/Effect.h"
#include "game/effects/EffectsManager.h"
#include "game/quest/ButterflyBoard.h"
#include "game/quest/DigGoal.h"
#include "game/quest/QuestBoard.h"
#include "game/quest/QuestGoalTable.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Gliv {
namespace {

using Artifact = DigGoalEndLevelDialog::Artifact;

// Keeps one application on loaded data for the dialogs under test. SetUp lends CurvedVal the
// address of mUpdates, and TearDown takes it back before the fixture is destroyed. The boards
// belong to the test bodies and are already gone when TearDown runs.
class ModeEndLevelDialogTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mData.mLoaded) << mData.mResources->GetErrorText();
        CurvedVal::SetUpdateCounter(&mUpdates);
    }
    void TearDown() override {
        // Cleared first because the board it may name was a local of the test body; closing the
        // dialog must not find it as the current board.
        mApp.mBoard = nullptr;
        mApp.KillDialog(EndLevelDialog::kId);
        mApp.ProcessSafeDeleteWidgets();
        CurvedVal::SetUpdateCounter(nullptr);
    }

    // A secret-mode quest board with the digging goal and four artifacts
    // worth 1 to 4 base values of 250.
    std::unique_ptr<QuestBoard> MakeMine() {
        std::unique_ptr<QuestBoard> board(NewQuestBoard<QuestBoard>(3, true));
        // The old goal is deleted and the member nulled before CreateQuestGoal runs, since that
        // call is handed the board and would otherwise find a dangling pointer in it.
        delete board->mGoal;
        board->mGoal = nullptr;
        board->mGoal = CreateQuestGoal(L"DIG", board.get());
        DigGoal* goal = DigGoalEndLevelDialog::GetDigGoal(board.get());
        EXPECT_NE(goal, nullptr);
        for (int i = 0; i < 4; ++i) {
            DigGoal::ArtifactData artifact;
            artifact.mDisplayName = L"Relic " + std::to_wstring(i);
            // The values run from 1 to 4, so with the base of 250 Relic 0 is worth 250, Relic 2 is
            // worth 3 * 250 = 750 and Relic 3 is worth 1,000; the tests below expect those
            // products.
            artifact.mValue = i + 1;
            artifact.mImageId = IMAGE_GAMEOVER_ICON_STAR_LRG;
            goal->mArtifacts.push_back(artifact);
        }
        goal->mArtifactBaseValue = 250;
        return board;
    }

    int mUpdates = 0;
    Testing::RecordsDataApp mData{1200};
    OrvoApp& mApp = mData.mApp;
};

// Each case writes four statistics into a bare board and reads them back as formatted text by row.
// The time shows minutes without turning them into hours: 3725 seconds are 62 * 60 + 5, hence
// 62:05, and 59 seconds keep a leading zero minute.
TEST_F(ModeEndLevelDialogTest, ButterflyRowsAndPlacement) {
    const struct {
        int freed, bestMove, combo, seconds;
        const wchar_t* values[4];
    } cases[] = {{0, 0, 0, 59, {L"0", L"0", L"0", L"0:59"}},
                 {1234, 56789, 7, 3725, {L"1,234", L"56,789", L"7", L"62:05"}}};
    const wchar_t* const labels[] = {L"Butterflies Freed", L"Best Move", L"Best Butterfly Combo", L"Total Time"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        Board board;
        board.mGameStats[kStatButterfliesFreed] = c.freed;
        board.mGameStats[kStatBestMove] = c.bestMove;
        board.mGameStats[kStatBestButterflyMove] = c.combo;
        board.mGameStats[kStatSecondsPlayed] = c.seconds;
        ButterflyEndLevelDialog dialog(&board);
        for (int row = 0; row < EndLevelDialog::kStatRows; ++row) {
            EXPECT_EQ(ButterflyEndLevelDialog::GetStatLabel(row), std::wstring(labels[row]));
            EXPECT_EQ(dialog.GetStatValue(row), c.values[row]);
        }
        EXPECT_EQ(dialog.mRankBar->mY, Units(270));
        OrvoDialogButton* menu = dialog.mButtons.at(EndLevelDialog::Button_MainMenu);
        EXPECT_EQ(menu->mY, dialog.mHeight - Units(60) - menu->mHeight - Units(40));
    }
}

TEST_F(ModeEndLevelDialogTest, TheFactoryGivesButterfliesAndTheMineTheirDialogs) {
    std::unique_ptr<ButterflyBoard> butterflies(NewQuestBoard<ButterflyBoard>(1, true));
    std::unique_ptr<Dialog> a(CreateEndLevelDialogFor(butterflies.get(), L"Butterflies"));
    EXPECT_NE(dynamic_cast<ButterflyEndLevelDialog*>(a.get()), nullptr);

    std::unique_ptr<QuestBoard> mine = MakeMine();
    std::unique_ptr<Dialog> b(CreateEndLevelDialogFor(mine.get(), L"Diamond Mine"));
    EXPECT_NE(dynamic_cast<DigGoalEndLevelDialog*>(b.get()), nullptr);
    b.reset();
    // A "DIG" quest outside the secret mode keeps the plain dialog.
    mine->mSecretMode = false;
    std::unique_ptr<Dialog> c(CreateEndLevelDialogFor(mine.get(), L"A Dig Quest"));
    // A null dialog would also pass the cast check below, so it is ruled out first.
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(dynamic_cast<DigGoalEndLevelDialog*>(c.get()), nullptr);
}

// The expected lengths fit 190 plus 760 times the kind's part of the total: all of it gives 950,
// none of it still gives a stub of 190, and half gives 190 + 380 = 570. The other two totals are
// zero, so totals[0] also serves as the sum.
TEST(DigEndLevelPanel, OnlyGoldGivesOneFullBarAndTwoShortOnes) {
    const int64_t totals[3] = {123456, 0, 0};
    const int expected[3] = {950, 190, 190};
    for (int kind = 0; kind < 3; ++kind) {
        EXPECT_EQ(DigGoalEndLevelDialog::GetBarLength(totals[kind], totals[0]), expected[kind]);
        EXPECT_EQ(DigGoalEndLevelDialog::GetShare(totals[kind], totals[0]), kind == 0 ? 100 : 0);
    }
    // Treasure in the billions neither wraps nor turns negative.
    EXPECT_EQ(DigGoalEndLevelDialog::GetBarLength(3000000000, 6000000000), 190 + 380);
    EXPECT_EQ(DigGoalEndLevelDialog::GetShare(3000000000, 6000000000), 50);
}

// The shares need not add up to 100. Totals of 1, 2 and 5 are 12.5, 25 and 62.5 percent, shown as
// 13, 25 and 63, which make 101; three equal parts show 33 each and make 99.
TEST(DigEndLevelPanel, EachShareIsRoundedOnItsOwn) {
    const struct {
        int64_t totals[3];
        int shares[3];
    } cases[] = {{{1, 1, 1}, {33, 33, 33}},
                 {{1, 1, 6}, {13, 13, 75}},
                 {{1, 2, 5}, {13, 25, 63}},
                 {{200, 0, 0}, {100, 0, 0}}};
    for (const auto& c : cases) {
        const int64_t sum = c.totals[0] + c.totals[1] + c.totals[2];
        for (int kind = 0; kind < 3; ++kind)
            EXPECT_EQ(DigGoalEndLevelDialog::GetShare(c.totals[kind], sum), c.shares[kind]) << kind;
    }
}

// The scale follows 0.75 - count / (length - 135) * 22, held between 0.25 and 0.5. One icon on 950
// would give about 0.72 and is capped; 40 would give a negative scale and stop at 0.25. Eighteen
// on 950 come to about 0.264 and stay in one row, while ten on 579 come to about 0.255 and take
// two.
TEST(DigEndLevelPanel, ArtifactIconsShrinkIntoTwoRows) {
    // One artifact on a complete bar of 950: half size, one row, centred.
    auto one = DigGoalEndLevelDialog::GetIconLayout(1, 950);
    EXPECT_EQ(one.mScale, 0.5);
    EXPECT_FALSE(one.mTwoRows);
    const TPoint<int> centre = DigGoalEndLevelDialog::GetIconCentre(0, 1, 950, false);
    EXPECT_EQ(centre.mX, 248 + (950 - 135) / 2);
    EXPECT_EQ(centre.mY, 1010);

    const struct {
        size_t count;
        int length;
        double scale;
        bool twoRows;
    } cases[] = {{10, 1000, 0.75 - 10.0 / 865 * 22, false},
                 {18, 950, 0.75 - 18.0 / 815 * 22, false},
                 {10, 579, 0.75 - 10.0 / 444 * 22, true},
                 {40, 950, 0.25, true},
                 {3, 190, 0.25, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        auto layout = DigGoalEndLevelDialog::GetIconLayout(c.count, c.length);
        EXPECT_DOUBLE_EQ(layout.mScale, c.scale);
        EXPECT_EQ(layout.mTwoRows, c.twoRows);
    }
    // Two rows alternate 20 units above and below the line, two to a column.
    const TPoint<int> first = DigGoalEndLevelDialog::GetIconCentre(0, 5, 950, true);
    const TPoint<int> second = DigGoalEndLevelDialog::GetIconCentre(1, 5, 950, true);
    // Five icons in two rows need three columns, each 815 / 3 wide. Icons 0 and 1 share the middle
    // of the first, at 248 + 135 = 383, and icon 4 stands alone in the third, at 248 + 679 = 927.
    const TPoint<int> last = DigGoalEndLevelDialog::GetIconCentre(4, 5, 950, true);
    EXPECT_EQ(first.mX, second.mX);
    EXPECT_EQ(first.mY, 990);
    EXPECT_EQ(second.mY, 1030);
    EXPECT_EQ(first.mX, 248 + static_cast<int>(815 * 0.5 / 3));
    EXPECT_EQ(last.mX, 248 + static_cast<int>(815 * 2.5 / 3));
}

TEST(DigEndLevelPanel, DepthBestTreasureAndSparkleArea) {
    // The depth is cut to a whole number before it is multiplied by 10: 12.5 gives 120 and not
    // 125, and 123.9 gives 1,230.
    EXPECT_EQ(DigGoalEndLevelDialog::FormatDepth(12.5), L"120 m");
    EXPECT_EQ(DigGoalEndLevelDialog::FormatDepth(0), L"0 m");
    EXPECT_EQ(DigGoalEndLevelDialog::FormatDepth(123.9), L"1,230 m");

    const Artifact none = DigGoalEndLevelDialog::GetBestTreasure({});
    EXPECT_EQ(none.mName, L"No Treasures");
    EXPECT_EQ(none.mValue, 0);
    const Artifact best = DigGoalEndLevelDialog::GetBestTreasure(
        {{L"Cup", 500, -1}, {L"Crown", 900, -1}, {L"Mask", 900, -1}, {L"Coin", 100, -1}});
    EXPECT_EQ(best.mName, L"Mask") << "equal values name the later";

    // The width is the bar length less 105, as 505 gives 400; at 105 and just below it must not be
    // positive.
    EXPECT_LE(DigGoalEndLevelDialog::GetSparkleWidth(104), 0);
    EXPECT_LE(DigGoalEndLevelDialog::GetSparkleWidth(105), 0);
    EXPECT_EQ(DigGoalEndLevelDialog::GetSparkleWidth(505), 400);
}

TEST_F(ModeEndLevelDialogTest, TheMineIsReadWhileItIsTheCurrentBoardAndRememberedAfter) {
    std::unique_ptr<QuestBoard> mine = MakeMine();
    DigGoal* goal = DigGoalEndLevelDialog::GetDigGoal(mine.get());
    goal->mCollected[0] = 5000;
    goal->mCollected[1] = 700;
    goal->mCollected[2] = 1750;
    // The third index lies outside the table, as a damaged save can leave it.
    goal->mArtifactsFound = {2, 1, 9, -1, 3};
    mine->mPoints = 7450;
    auto* dialog = new DigGoalEndLevelDialog(mine.get());
    mApp.AddDialog(EndLevelDialog::kId, dialog);

    // Later checks call GetTreasure again instead of using this reference, because no update runs
    // in between and the call itself rereads the current board.
    const auto& read = dialog->GetTreasure();
    EXPECT_EQ(read.mScore, 7450);
    EXPECT_EQ(read.mTotals[2], 1750);
    // Indices 9 and -1 fall outside the table of four and are dropped, so three remain in the
    // order found: Relic 2, Relic 1, Relic 3.
    ASSERT_EQ(read.mArtifacts.size(), 3u);
    EXPECT_EQ(read.mArtifacts[0].mName, L"Relic 2");
    EXPECT_EQ(read.mArtifacts[0].mValue, 750);
    EXPECT_EQ(read.mArtifacts[2].mName, L"Relic 3");

    // PLAY AGAIN's new game shows while the board is the current one.
    mApp.mBoard = mine.get();
    goal->mCollected[0] = 0;
    mine->mPoints = 0;
    EXPECT_EQ(dialog->GetTreasure().mTotals[0], 0);
    EXPECT_EQ(dialog->GetTreasure().mScore, 0);
    // Once it is not, the values last read stay.
    mApp.mBoard = nullptr;
    // The last read with the board current saw 700 here, so the 99 written afterwards must not
    // show.
    goal->mCollected[1] = 99;
    EXPECT_EQ(dialog->GetTreasure().mTotals[1], 700);
}

TEST_F(ModeEndLevelDialogTest, TooltipsNameTheKindOrTheArtifactUnderTheMouse) {
    std::unique_ptr<QuestBoard> mine = MakeMine();
    DigGoal* goal = DigGoalEndLevelDialog::GetDigGoal(mine.get());
    goal->mCollected[1] = 12345;
    goal->mArtifactsFound = {0, 3};
    auto tooltips = std::make_unique<TooltipManager>();
    mApp.mTooltipManager = tooltips.get();
    auto* dialog = new DigGoalEndLevelDialog(mine.get());
    mApp.AddDialog(EndLevelDialog::kId, dialog);
    // No draw yet, so nothing to point at.
    mApp.mWidgetManager->mLastMouseX = 300;
    mApp.mWidgetManager->mLastMouseY = 900;
    dialog->Update();
    EXPECT_TRUE(tooltips->mTooltips.empty());

    // Rectangles set by hand take the place of a draw. The mouse at (300, 900) is inside the
    // second bar, which spans 882 to 972 downwards, and so points at kind 1 with its 12,345.
    dialog->mBarRects = {{198, 790, 300, 90}, {198, 882, 300, 90}};
    dialog->mArtifactRects = {{600, 970, 80, 80}, {700, 970, 80, 80}, {800, 970, 80, 80}};
    dialog->Update();
    ASSERT_EQ(tooltips->mTooltips.size(), 1u);
    EXPECT_EQ(tooltips->mTooltips[0].mTitle, L"Diamonds Collected");
    EXPECT_EQ(tooltips->mTooltips[0].mBody, L"$12,345");

    // This point is inside the second artifact rectangle, so the second index found counts: 3,
    // which is Relic 3 at 4 * 250.
    mApp.mWidgetManager->mLastMouseX = 710;
    mApp.mWidgetManager->mLastMouseY = 1000;
    dialog->Update();
    bool named = false;
    for (const auto& tip : tooltips->mTooltips)
        named = named || (tip.mTitle == L"Relic 3" && tip.mBody == L"$1,000");
    EXPECT_TRUE(named);
    // A rectangle past the artifacts found is never asked about.
    mApp.mWidgetManager->mLastMouseX = 810;
    const size_t before = tooltips->mTooltips.size();
    tooltips->mTooltips.clear();
    dialog->Update();
    EXPECT_TRUE(tooltips->mTooltips.empty()) << before;
    // The test owns the tooltip manager and the application holds a bare pointer to it, so the
    // dialog is closed and deleted before the pointer is cleared and the local goes away.
    mApp.KillDialog(EndLevelDialog::kId);
    mApp.ProcessSafeDeleteWidgets();
    mApp.mTooltipManager = nullptr;
}

TEST_F(ModeEndLevelDialogTest, SparklesOnlyOverAWideEnoughDiamondsBar) {
    std::unique_ptr<QuestBoard> mine = MakeMine();
    auto* dialog = new DigGoalEndLevelDialog(mine.get());
    mApp.AddDialog(EndLevelDialog::kId, dialog);
    EXPECT_FALSE(dialog->mEffects->mAcceptsMouse);
    for (int i = 0; i < 500; ++i)
        dialog->Update();
    EXPECT_TRUE(dialog->mEffects->mEffectMap.empty()) << "no sparkle before the first draw";

    // An area 20000 units wide spawns one every update.
    const int area[4] = {198, 882, 20000, 68};
    std::copy(area, area + 4, dialog->mSparkleArea);
    for (int i = 0; i < 5; ++i)
        dialog->Update();
    ASSERT_EQ(dialog->mEffects->mEffectMap.size(), 5u);
    for (const auto& [type, effect] : dialog->mEffects->mEffectMap) {
        EXPECT_TRUE(effect->mAdditive);
        EXPECT_GE(effect->mScale, 0.3f);
        EXPECT_LE(effect->mScale, 0.5f);
    }
    // A bar under 105 units leaves no room for them.
    dialog->mEffects->Clear();
    dialog->mSparkleArea[2] = DigGoalEndLevelDialog::GetSparkleWidth(100);
    // Many updates are run because a spawn need not come on each one, so a few quiet updates would
    // prove little.
    for (int i = 0; i < 200; ++i)
        dialog->Update();
    EXPECT_TRUE(dialog->mEffects->mEffectMap.empty());
}

} // namespace
} // namespace Gliv
