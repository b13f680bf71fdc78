// Between levels the board is mirrored across its rising diagonal and then
// shuffled by whole 2x2 blocks; the mirror is held here against a board
// worked out by hand, apart from any recorded game.

#include "BoardTickTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace Gliv::Testing {
namespace {

// Each gem is named by one character; its colour is (row + column) mod 7,
// so no three line up before or after the mirror.
constexpr const char* kNames[kBoardRows] = {"ABCDEFGH", "IJKLMNOP", "QRSTUVWX", "YZabcdef",
                                            "ghijklmn", "opqrstuv", "wxyz0123", "456789+/"};
// The same gems mirrored: the gem at (row, column) goes to (7 - column,
// 7 - row), so each new row is an old column read from the bottom up, the
// last column first.
constexpr const char* kMirrored[kBoardRows] = {"/3vnfXPH", "+2umeWOG", "91tldVNF", "80skcUME",
                                               "7zrjbTLD", "6yqiaSKC", "5xphZRJB", "4wogYQIA"};

std::string Block(const char* const grid[], int row, int col) {
    return {grid[row][col], grid[row][col + 1], grid[row + 1][col], grid[row + 1][col + 1]};
}

TEST(BoardScramble, MirrorsAcrossTheRisingDiagonalThenTradesWholeBlocks) {
    std::set<std::string> mirroredBlocks;
    for (int row = 0; row < kBoardRows; row += 2)
        for (int col = 0; col < kBoardCols; col += 2)
            mirroredBlocks.insert(Block(kMirrored, row, col));

    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        OrvoApp app;
        app.mProfile = new Profile();
        Board board;
        board.Reset();
        std::map<int, char> nameOfId;
        for (int row = 0; row < kBoardRows; ++row)
            for (int col = 0; col < kBoardCols; ++col) {
                Piece* gem = board.CreatePiece(row, col);
                gem->mColor = (row + col) % 7;
                nameOfId[gem->mId] = kNames[row][col];
            }

        board.mRand.Seed(seed);
        board.ScrambleForNextLevel(false);

        char after[kBoardRows][kBoardCols + 1] = {};
        for (int row = 0; row < kBoardRows; ++row)
            for (int col = 0; col < kBoardCols; ++col) {
                const Piece* gem = board.GetPieceAt(row, col);
                ASSERT_NE(gem, nullptr);
                EXPECT_EQ(gem->mRow, row);
                EXPECT_EQ(gem->mCol, col);
                after[row][col] = nameOfId.at(gem->mId);
            }
        const char* afterRows[kBoardRows];
        for (int row = 0; row < kBoardRows; ++row)
            afterRows[row] = after[row];
        std::set<std::string> blocks;
        for (int row = 0; row < kBoardRows; row += 2)
            for (int col = 0; col < kBoardCols; col += 2) {
                const std::string block = Block(afterRows, row, col);
                EXPECT_TRUE(mirroredBlocks.count(block)) << "block " << row << "," << col << " holds " << block;
                blocks.insert(block);
            }
        EXPECT_EQ(blocks, mirroredBlocks);
    }
}

} // namespace
} // namespace Gliv::Testing
