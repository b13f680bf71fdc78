// The Ice Storm end-of-game dialog: its four statistic rows and the chart of
// each level's base, column-clear and column-combo points, its axis step,
// its bar heights and spacing.

#include "game/dialogs/DialogTestSupport.h"
#include "game/dialogs/InfernoEndLevelDialog.h"
#include "game/modes/InfernoBoard.h"
#include "game/profile/Profile.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {
namespace {

using Levels = std::vector<std::vector<int>>;

class InfernoEndDialog : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mData.mLoaded) << mData.mResources->GetErrorText();
        mData.mApp.mProfile = new Profile();
        mBoard = std::make_unique<InfernoBoard>();
    }
    void TearDown() override
    {
        mBoard.reset();
        delete mData.mApp.mProfile;
        mData.mApp.mProfile = nullptr;
    }

    Testing::GameDataApp mData;
    std::unique_ptr<InfernoBoard> mBoard;
};

TEST_F(InfernoEndDialog, RowsShowMultiplierColumnsBestComboAndTime)
{
    const struct {
        int multiplier;
        int columns;
        int combo;
        int seconds;
        const wchar_t* values[4];
    } cases[] = {
        {1, 0, 0, 0, {L"x1", L"0", L"0", L"0:00"}},
        {3, 17, 6, 59, {L"x3", L"17", L"6", L"0:59"}},
        // No thousands separators; minutes are not wrapped into hours.
        {12, 12345, 14, 3725, {L"x12", L"12345", L"14", L"62:05"}},
    };
    const wchar_t* labels[4] = {L"Highest Multiplier", L"Columns Crushed", L"Best Column Combo", L"Total Time"};
    for (const auto& c : cases) {
        mBoard->mPointMultiplier = c.multiplier;
        mBoard->mGameStats[kStatColumnsCrushed] = c.columns;
        mBoard->mColComboHighest = c.combo;
        mBoard->mGameStats[kStatSecondsPlayed] = c.seconds;
        InfernoEndLevelDialog dialog(mBoard.get());
        EXPECT_EQ(dialog.mBestColumnCombo, c.combo);
        for (int row = 0; row < 4; ++row) {
            EXPECT_EQ(std::wstring(InfernoEndLevelDialog::GetStatLabel(row)), labels[row]);
            EXPECT_EQ(dialog.GetStatValue(row), c.values[row]) << c.seconds << " row " << row;
        }
    }
}

TEST_F(InfernoEndDialog, TheAxisStepFollowsTheTallestLevel)
{
    // Entry 2, the speed bonus, never counts: a level of only speed bonus
    // stands at nothing.
    const struct {
        Levels levels;
        int64_t step;
    } cases[] = {
        {{}, 1000},
        {{{1000, 1000, 0, 1000, 1000}}, 1000},
        {{{0, 0, 900000, 0, 0}}, 1000},
        {{{5001, 0, 0, 0, 0}}, 2000},
        {{{2500, 2500, 0, 2500, 2500}}, 2000},
        {{{100, 0, 0, 0, 0}, {10001, 0, 0, 0, 0}}, 5000},
        {{{20000, 0, 0, 4000, 1000}}, 5000},
        {{{20000, 0, 0, 4000, 1001}, {3, 0, 0, 0, 0}}, 10000},
        // A record short of entries counts the missing ones as 0.
        {{{6000}}, 2000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InfernoEndLevelDialog::GetChartStep(c.levels), c.step) << c.levels.size();
}

TEST_F(InfernoEndDialog, BarsStackBaseClearAndComboAndNeverPassTheAxis)
{
    const std::vector<int> level = {400, 100, 7000, 1500, 1000};
    EXPECT_EQ(InfernoEndLevelDialog::GetRunningTotal(level, InfernoEndLevelDialog::Segment_Base), 500);
    EXPECT_EQ(InfernoEndLevelDialog::GetRunningTotal(level, InfernoEndLevelDialog::Segment_ColumnClear), 2000);
    EXPECT_EQ(InfernoEndLevelDialog::GetRunningTotal(level, InfernoEndLevelDialog::Segment_ColumnCombo), 3000);

    const struct {
        int64_t total;
        int64_t step;
        double s;
        int height;
    } cases[] = {
        {5000, 1000, 1.0, 225},
        {3000, 1000, 1.0, 135},
        {3000, 1000, 0.5, 67},
        // Positive bars are never lower than 10 units; nothing shows none.
        {100, 1000, 1.0, 10},
        {3000, 1000, 0.01, 10},
        {0, 1000, 1.0, 0},
        {10, 1000, 1.0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InfernoEndLevelDialog::GetSegmentHeight(c.total, c.step, c.s), c.height) << c.total << " " << c.s;

    // Scores far past an int still give a full bar of 225 units at most.
    const Levels huge = {{INT_MAX, INT_MAX, 0, INT_MAX, INT_MAX}, {1, 0, 0, 0, 0}};
    const int64_t step = InfernoEndLevelDialog::GetChartStep(huge);
    const int64_t top = InfernoEndLevelDialog::GetRunningTotal(huge[0], InfernoEndLevelDialog::Segment_ColumnCombo);
    EXPECT_EQ(top, 4LL * INT_MAX);
    EXPECT_GE(5 * step, top);
    const int tallest = InfernoEndLevelDialog::GetSegmentHeight(top, step, 1.0);
    EXPECT_GT(tallest, 200);
    EXPECT_LE(tallest, 225);
}

TEST_F(InfernoEndDialog, LevelsShareTheChartWidth)
{
    const struct {
        size_t levels;
        int spacing;
    } cases[] = {{0, 0}, {1, 880}, {3, 293}, {7, 125}, {880, 1}, {2000, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(InfernoEndLevelDialog::GetBarSpacing(c.levels), c.spacing) << c.levels;
}

} // namespace
} // namespace Gliv
