// The kept orders of the mine's wall draws: a list shifted whole shares its
// order; a list whose draws moved apart, or whose picture changed under
// the same place, is ordered again, as the uncached order would have it.

#include "game/quest/DigWallDraws.h"
#include "graphics/MemoryImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Gliv {
namespace {

constexpr int kSize = 64;

class DigWallOrdersTest : public testing::Test {
protected:
    void SetUp() override {
        for (MemoryImage* image : {&mLow, &mHigh}) {
            image->Create(kSize, kSize);
            std::fill_n(image->GetBits(), kSize * kSize, 0xFF808080u);
            image->BitsChanged();
        }
    }

    // The high layer's picture given first at (highX, 0), the low layer's
    // at (lowX, 0): the low one goes first unless the two share a pixel.
    std::vector<DigWallDraw> Draws(int highX, int lowX) {
        return {{1, &mHigh, highX, 0, Color(), false, mCovers.Get(&mHigh)},
                {0, &mLow, lowX, 0, Color(), false, mCovers.Get(&mLow)}};
    }

    MemoryImage mLow;
    MemoryImage mHigh;
    DigWallCovers mCovers;
};

using Order = std::vector<std::size_t>;

TEST_F(DigWallOrdersTest, AListShiftedWholeKeepsItsOrderAndOneMovedApartIsOrderedAgain) {
    DigWallOrders orders;
    struct Case {
        const char* mName;
        int mHighX;
        int mLowX;
        Order mExpected;
    };
    const Case cases[] = {
        {"apart", 0, 100, Order{1, 0}},
        {"apart, shifted whole", 37, 137, Order{1, 0}},
        {"overlapping", 37, 70, Order{0, 1}},
        {"overlapping, shifted whole", -5, 28, Order{0, 1}},
        {"apart again", -5, 95, Order{1, 0}},
        {"touching, not sharing a pixel", 0, kSize, Order{1, 0}},
        {"sharing a column", 0, kSize - 1, Order{0, 1}},
    };
    for (const Case& each : cases) {
        const std::vector<DigWallDraw> draws = Draws(each.mHighX, each.mLowX);
        ASSERT_EQ(DigWallDrawOrder(draws), each.mExpected) << each.mName;
        EXPECT_EQ(orders.Get(draws), each.mExpected) << each.mName;
    }
}

TEST_F(DigWallOrdersTest, APictureChangedUnderTheSamePlaceIsOrderedAgain) {
    DigWallOrders orders;
    EXPECT_EQ(orders.Get(Draws(0, kSize / 2)), (Order{0, 1}));
    // The high picture's right half turns clear: the two no longer share a
    // covered pixel, and the low one may go first.
    std::uint32_t* bits = mHigh.GetBits();
    for (int y = 0; y < kSize; ++y)
        std::fill_n(bits + y * kSize + kSize / 2, kSize / 2, 0x00000000u);
    mHigh.BitsChanged();
    const std::vector<DigWallDraw> draws = Draws(0, kSize / 2);
    ASSERT_EQ(DigWallDrawOrder(draws), (Order{1, 0}));
    EXPECT_EQ(orders.Get(draws), (Order{1, 0}));
}

TEST_F(DigWallOrdersTest, TheListsOfSeveralPassesAreKeptSideBySide) {
    DigWallOrders orders;
    const std::vector<DigWallDraw> apart = Draws(0, 100);
    const std::vector<DigWallDraw> overlapping = Draws(0, 10);
    const std::vector<DigWallDraw> single = {apart.front()};
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(orders.Get(apart), (Order{1, 0}));
        EXPECT_EQ(orders.Get(overlapping), (Order{0, 1}));
        EXPECT_EQ(orders.Get(single), (Order{0}));
        EXPECT_TRUE(orders.Get({}).empty());
    }
}

} // namespace
} // namespace Gliv
