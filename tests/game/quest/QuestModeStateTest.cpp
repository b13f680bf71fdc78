// The quest board's share of a saved game: the goal's block and the board's
// 256-byte cell block, written only when the goal keeps state, and a block
// cut short refused as damaged.

#include "QuestTestSupport.h"

#include "foundation/Buffer.h"

#include <cstring>

namespace Gliv::Testing {
namespace {

// Saves boards through SaveModeState and SaveGameState, loads the bytes into fresh boards and
// compares what comes back. The tests run from a full round trip, through boards with nothing to
// keep, to buffers cut at chosen lengths. Source and target both come from SavingBoard, because a
// block is written and read only when the board's goal reports a saved state. A written buffer has
// to be rewound or copied before it is read.
class QuestModeState : public QuestBoardTest {
protected:
    // A secret-mode board whose goal keeps its cells.
    std::unique_ptr<QuestBoard> SavingBoard() {
        auto board = MakeBoard({{"Title", L"S"}}, 1003, true);
        board->mGoal = new SavingGoal(board.get());
        return board;
    }
};

TEST_F(QuestModeState, TheGoalBlockAndTheCellBlockRoundTrip) {
    auto board = SavingBoard();
    // Every cell gets its own value, from -7 at [0][0] to 63 * 1000003 - 7 = 63000182 at [7][7],
    // so a swapped, shifted or truncated cell fails the comparison.
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            board->mGoal->mCellState[row][col] = (row * 8 + col) * 1000003 - 7;
    for (int i = 0; i < QuestBoard::kCellBlockSize; ++i)
        board->mCellBlock[i] = static_cast<unsigned char>(255 - i);
    Buffer saved;
    ASSERT_TRUE(board->SaveModeState(saved));
    // 64 cells of four bytes make 256, and the board's own block adds 256 more.
    ASSERT_EQ(saved.GetDataLen(), 512);
    // The cells go first, little-endian, row by row.
    const unsigned char* bytes = saved.GetDataPtr();
    // Bytes 4 to 7 are cell [0][1], worth 999996. Written column by column they would hold cell
    // [1][0], 8000017.
    EXPECT_EQ(bytes[4] | bytes[5] << 8 | bytes[6] << 16 | bytes[7] << 24, 1000003 - 7);

    auto loaded = SavingBoard();
    saved.SeekFront();
    ASSERT_TRUE(loaded->LoadModeState(saved));
    EXPECT_EQ(0, std::memcmp(loaded->mGoal->mCellState, board->mGoal->mCellState, sizeof(board->mGoal->mCellState)));
    EXPECT_EQ(0, std::memcmp(loaded->mCellBlock, board->mCellBlock, sizeof(board->mCellBlock)));
}

TEST_F(QuestModeState, WithoutAGoalThatKeepsStateNothingIsWrittenOrRead) {
    for (const bool withGoal : {false, true}) {
        SCOPED_TRACE(withGoal);
        auto board = MakeBoard({{"Title", L"Q"}});
        if (withGoal)
            GiveGoal(*board)->mSaves = false;
        Buffer saved;
        EXPECT_TRUE(board->SaveModeState(saved));
        EXPECT_EQ(saved.GetDataLen(), 0);
        Buffer other;
        other.WriteLong(12345);
        other.SeekFront();
        EXPECT_TRUE(board->LoadModeState(other));
        // Loading must succeed without consuming anything, so the read position still stands at
        // the 12345.
        EXPECT_EQ(other.ReadLong(), 12345) << "the bytes after the mode state are left for the reader after it";
    }
}

TEST_F(QuestModeState, ABlockCutShortIsDamaged) {
    auto board = SavingBoard();
    Buffer saved;
    ASSERT_TRUE(board->SaveModeState(saved));
    // The lengths fall inside the first cell, on both sides of the 256-byte seam between the two
    // blocks, and one byte short of the end.
    for (const int length : {0, 3, 255, 256, 257, 400, 511}) {
        SCOPED_TRACE(length);
        Buffer cut;
        cut.SetData(saved.GetDataPtr(), length);
        auto loaded = SavingBoard();
        EXPECT_FALSE(loaded->LoadModeState(cut));
    }
    // The full length copied the same way must load, which shows that the refusals above come from
    // the missing bytes and not from the copying.
    Buffer whole;
    whole.SetData(saved.GetDataPtr(), saved.GetDataLen());
    EXPECT_TRUE(SavingBoard()->LoadModeState(whole));
}

TEST_F(QuestModeState, ASavedGameWhoseModeStateIsCutShortIsNoSavedGame) {
    auto board = SavingBoard();
    board->Reset();
    board->NewGame();
    // The quest names no goal: the dealt board takes one that keeps state.
    ASSERT_EQ(board->mGoal, nullptr);
    board->mGoal = new SavingGoal(board.get());
    board->mGoal->mCellState[7][7] = 99;
    Buffer saved;
    ASSERT_TRUE(board->SaveGameState(saved));

    auto whole = SavingBoard();
    whole->Reset();
    Buffer copy;
    copy.SetData(saved.GetDataPtr(), saved.GetDataLen());
    ASSERT_TRUE(whole->LoadGameState(copy, true));
    EXPECT_EQ(whole->mGoal->mCellState[7][7], 99);

    auto cut = SavingBoard();
    cut->Reset();
    Buffer shorter;
    shorter.SetData(saved.GetDataPtr(), saved.GetDataLen() - 100);
    EXPECT_FALSE(cut->LoadGameState(shorter, true));
    EXPECT_EQ(cut->GetPieceAt(0, 0), nullptr) << "the board is left empty, as for any damaged save";
}

} // namespace
} // namespace Gliv::Testing
