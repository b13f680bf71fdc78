// Reading a quest's "Grids" text into 8x8 tile layouts.

#include "game/board/Board.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Gliv {
namespace {

std::wstring Tiles(int count, wchar_t digit) { return std::wstring(static_cast<size_t>(count), digit); }

TEST(BoardGridsTest, SplitsEvery64TilesOnlyWhenAsked) {
    // The newline yields no tile, so the text holds 64 + 10 = 74 tiles: grids of 64 and 10 when
    // split, one of 74 when not.
    const std::wstring text = Tiles(64, L'1') + L"\n" + Tiles(10, L'2');
    struct Case {
        bool split;
        std::vector<size_t> sizes;
    };
    for (const Case& c : {Case{true, {64, 10}}, Case{false, {74}}}) {
        std::vector<GridData> grids;
        Board::ParseGridData(text, &grids, c.split);
        // Fatal on mismatch, since the loop indexes c.sizes by grid and back() needs a grid to
        // exist.
        ASSERT_EQ(grids.size(), c.sizes.size());
        for (size_t g = 0; g < grids.size(); ++g)
            EXPECT_EQ(grids[g].mTiles.size(), c.sizes[g]);
        EXPECT_EQ(grids.back().mTiles.back().mValue, 2);
    }
}

TEST(BoardGridsTest, ReadsALetterAfterADigitAndSkipsEverythingElse) {
    std::vector<GridData> grids;
    // The q is skipped because Z already took the one letter that 9 can carry.
    Board::ParseGridData(L" 1a 0, 9Zq 3 -", &grids, true);
    ASSERT_EQ(grids.size(), 1u);
    const std::vector<GridData::TileData>& tiles = grids[0].mTiles;
    ASSERT_EQ(tiles.size(), 4u);
    const int values[] = {1, 0, 9, 3};
    // A 0 here means no letter came directly after the digit.
    const wchar_t letters[] = {L'a', 0, L'Z', 0};
    for (size_t i = 0; i < tiles.size(); ++i) {
        EXPECT_EQ(tiles[i].mValue, values[i]) << i;
        EXPECT_EQ(tiles[i].mLetter, letters[i]) << i;
    }
}

TEST(BoardGridsTest, TextWithoutTilesGivesNoGrid) {
    // Starting with three grids proves that parsing empties the output instead of appending to it.
    std::vector<GridData> grids(3);
    Board::ParseGridData(L"", &grids, true);
    EXPECT_TRUE(grids.empty());
    Board::ParseGridData(L"no digits here", &grids, false);
    EXPECT_TRUE(grids.empty());
}

} // namespace
} // namespace Gliv
