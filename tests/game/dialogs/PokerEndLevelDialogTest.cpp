// The Poker end dialog's hand chart: the count axis chosen for the largest
// count, and how long each bar grows.

#include "game/dialogs/PokerEndLevelDialog.h"

#include <gtest/gtest.h>

namespace Gliv {
namespace {

TEST(PokerEndLevelChart, TheAxisStepsAndMaximumFollowTheLargestCount) {
    struct Case {
        int top;
        int step;
        int max;
    };
    const Case cases[] = {
        {7, 1, 7},   {10, 1, 10}, {11, 2, 12}, {20, 2, 20},    {21, 5, 25},
        {60, 10, 60}, {100, 15, 105}, {1, 1, 1},
        // No hand at all: an axis of one step, so every bar is its stub.
        {0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top);
        // The largest count may stand in any row.
        for (int row = 0; row < PokerEndLevelDialog::kHandTypeCount; ++row) {
            int counts[PokerEndLevelDialog::kHandTypeCount] = {0, 1, 0, 0, 0, 0, 0};
            counts[row] = c.top;
            if (c.top < 1)
                counts[1] = 0;
            const PokerEndLevelDialog::ChartScale scale = PokerEndLevelDialog::GetChartScale(counts);
            EXPECT_EQ(scale.mStep, c.step);
            EXPECT_EQ(scale.mMax, c.max);
        }
    }
}

TEST(PokerEndLevelChart, BarsGrowFromAStubToTheirShareOfTheAxis) {
    struct Case {
        int count;
        int max;
        double s;
        int length;
    };
    const Case cases[] = {
        {1, 4, 1.0, 237}, {4, 4, 1.0, 920}, {0, 4, 1.0, 10},  {4, 4, 0.0, 10},
        {7, 7, 1.0, 920}, {3, 7, 0.5, 205}, {0, 1, 1.0, 10}, {105, 105, 1.0, 920},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PokerEndLevelDialog::GetBarLength(c.count, c.max, c.s), c.length)
            << c.count << " of " << c.max << " at " << c.s;
}

} // namespace
} // namespace Gliv
