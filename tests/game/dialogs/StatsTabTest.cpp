// The statistics page: the favourite colour, the completion and time texts,
// the panels of a new player, and its rank bar.

#include "RecordsTestSupport.h"

#include "game/dialogs/DialogUnits.h"
#include "game/dialogs/RankBarWidget.h"
#include "game/dialogs/StatsTab.h"
#include "game/profile/Profile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace Gliv {
namespace {

// Checks the statistics page's texts by calling StatsTab's static functions on hand-filled
// PlayerData, which needs no application or resources. The fixture at the end loads the game data
// and builds a whole tab, to check its size and the rank bar it holds. Most text tests run a table
// of inputs against exact strings, with the cases set at the points where wording or rounding
// changes.
TEST(StatsTabTexts, TheFavouriteColourIsTheLargestCountAndAnEarlierColourWinsATie)
{
    const struct {
        std::vector<int> counts; // red, white, green, yellow, purple, orange, blue
        const wchar_t* text;
    } cases[] = {
        {{0, 0, 0, 0, 0, 0, 0}, L"N/A"},
        {{0, 0, 0, 0, 0, 0, 1}, L"^0099FF^Blue"},
        {{9, 1, 1, 1, 1, 1, 9}, L"^FF0000^Red"},
        {{1, 2, 3, 4, 5, 6, 5}, L"^FF9900^Orange"},
        {{0, 7, 0, 7, 0, 0, 0}, L"^FFFFFF^White"},
        {{0, 0, 2, 0, 3, 0, 0}, L"^FF00FF^Purple"},
    };
    for (const auto& c : cases) {
        // A new player for each case keeps one case's counts out of the next. The colour counts
        // sit in consecutive stat slots, in the order listed above.
        PlayerData player;
        for (size_t i = 0; i < c.counts.size(); ++i)
            player.mStats[kStatFirstColorDestroyed + i] = c.counts[i];
        EXPECT_EQ(StatsTab::FavoriteColorText(player), c.text);
    }
}

TEST(StatsTabTexts, TimePlayedInSecondsMinutesOrHours)
{
    // Minutes are cut, not rounded: 119 seconds is 1 minute and 3599 is 59. From 3600 on, hours
    // have one decimal and stay plural, so 5400 gives 1.5 hours.
    const struct {
        int seconds;
        const wchar_t* text;
    } cases[] = {
        {0, L"0 seconds"},    {1, L"1 second"},     {59, L"59 seconds"},  {60, L"1 minute"},
        {119, L"1 minute"},   {120, L"2 minutes"},  {3599, L"59 minutes"}, {3600, L"1.0 hours"},
        {5400, L"1.5 hours"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatsTab::TimePlayedText(c.seconds), c.text) << c.seconds;
}

TEST(StatsTabTexts, QuestCompletionIsWholePercentOfFortyQuests)
{
    // Fractions are dropped: 1 of 40 is 2.5 and shows 2, 39 of 40 is 97.5 and shows 97, so 100
    // needs all forty.
    const struct {
        int done;
        int percent;
    } cases[] = {{0, 0}, {1, 2}, {3, 7}, {39, 97}, {40, 100}};
    for (const auto& c : cases) {
        PlayerData player;
        // Spread over the relics, so every row of the table counts.
        for (int q = 0; q < c.done; ++q)
            player.mQuestDone[q % kRelicCount][q / kRelicCount] = 1;
        EXPECT_EQ(StatsTab::QuestCompletionPercent(player), c.percent) << c.done;
    }
}

TEST(StatsTabTexts, ANewPlayerShowsZerosNoColourAndPluralSeconds)
{
    const PlayerData player;
    EXPECT_EQ(StatsTab::PanelValues(0, player), L"0\n0\n0\n0\nN/A");
    // The trailing line break leaves an empty last line, which keeps the line count equal to that
    // of the panel's labels.
    EXPECT_EQ(StatsTab::PanelValues(1, player), L"0\n0%\n");
    EXPECT_EQ(StatsTab::PanelValues(2, player), L"0 pts\n0 seconds");
}

TEST(StatsTabTexts, ValuesLineUpWithTheirLabels)
{
    PlayerData player;
    // Each stat gets a different value, so two lines swapped within a panel would show up.
    player.mStats[kStatGemsDestroyed] = 1234567;
    player.mStats[kStatFlameDetonated] = 12;
    player.mStats[kStatStarDetonated] = 13;
    player.mStats[kStatHypercubeDetonated] = 14;
    player.mStats[kStatZenScore] = 98765;
    player.mStats[kStatBestMove] = 4500;
    player.mStats[kStatSecondsPlayed] = 7200;
    EXPECT_EQ(StatsTab::PanelValues(0, player), L"1,234,567\n12\n13\n14\nN/A");
    EXPECT_EQ(StatsTab::PanelValues(1, player), L"98,765\n0%\n");
    EXPECT_EQ(StatsTab::PanelValues(2, player), L"4,500 pts\n2.0 hours");
    for (int panel = 0; panel < StatsTab::kPanelCount; ++panel) {
        const std::wstring labels = StatsTab::PanelLabels(panel);
        const std::wstring values = StatsTab::PanelValues(panel, player);
        // Labels and values are separate strings matched row by row, so a line added to one needs
        // its partner in the other.
        EXPECT_EQ(std::count(labels.begin(), labels.end(), L'\n'), std::count(values.begin(), values.end(), L'\n'))
            << panel;
    }
}

class StatsTabTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mData.mLoaded) << mData.mResources->GetErrorText(); }

    Testing::RecordsDataApp mData{600};
};

TEST_F(StatsTabTest, TheTabCoversTheScreenAndHoldsAStillRankBar)
{
    // Built without a records screen around it, so the size checked here is one the tab gives
    // itself.
    StatsTab tab;
    EXPECT_EQ(tab.mWidth, Units(1600));
    EXPECT_EQ(tab.mHeight, Units(1200));
    EXPECT_FALSE(tab.mAcceptsMouse);
    ASSERT_NE(tab.mRankBar, nullptr);
    // The pointer alone would not show that the bar is a child of the tab.
    EXPECT_TRUE(tab.HasWidget(tab.mRankBar));
    EXPECT_EQ(tab.mRankBar->mX, Units(395));
    EXPECT_EQ(tab.mRankBar->mY, Units(200));
    EXPECT_EQ(tab.mRankBar->mWidth, Units(StatsTab::kBarWidthUnits));
    EXPECT_FALSE(tab.mRankBar->mHasBoard);
    EXPECT_TRUE(tab.mRankBar->mShowText);
}

} // namespace
} // namespace Gliv
