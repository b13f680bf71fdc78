// The filler quest run headless: the partial first fill, the drops a move, a
// hypercube and a board without moves bring, the sliding row, the danger
// warning, the rumble of a full top row and its burst, a fill that can
// never pass its checks, and a game saved mid-slide or mid-rumble.

#include "game/board/BoardMatchTestSupport.h"
#include "game/board/ColorGrid.h"
#include "game/board/Piece.h"
#include "game/quest/FillerBoard.h"
#include "tests/game/BoardStanding.h"
#include "tests/game/quest/ChallengeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace Gliv {
namespace {

using Testing::kNoMoves;
using Testing::LayOut;
using Testing::RecordingSoundInstance;

class FillerBoardTest : public Testing::ChallengeBoardTest {
protected:
    // A quest of clearing many gems, so that no level target is met early.
    void StartFiller(FillerBoard& board, std::map<std::string, std::wstring> params, bool settle = true) {
        params["Goal"] = L"CLEAR GEMS";
        params["Gems"] = L"500";
        Start(board, params, settle);
    }

    // Every gem still, in the cell the grid holds it in.
    static std::string GemsAwayFromTheirCells(Board& board) {
        std::string away;
        for (int row = 0; row < kBoardRows; ++row)
            for (int col = 0; col < kBoardCols; ++col)
                if (const Piece* gem = board.GetPieceAt(row, col);
                    gem != nullptr && (gem->mX != static_cast<float>(board.GetColX(col)) ||
                                       gem->mY != static_cast<float>(board.GetRowY(row)) || gem->mFallVelocity != 0))
                    away += " " + std::to_string(row) + "," + std::to_string(col);
        return away;
    }

    static int ColumnHeight(Board& board, int col) {
        int height = 0;
        for (int row = 0; row < kBoardRows; ++row)
            height += board.GetPieceAt(row, col) != nullptr ? 1 : 0;
        return height;
    }
};

TEST_F(FillerBoardTest, TheFirstFillDropsTheStartGemsSpreadOverTheColumnsWithTheMostRoom) {
    FillerBoard board;
    StartFiller(board, {{"NumStartGems", L"20"}, {"DropPerMove", L"3"}});
    EXPECT_EQ(board.CountPieces(), 20);
    EXPECT_EQ(board.mPendingGems, 0);
    EXPECT_FALSE(Testing::HasLineOfThree(board));
    // Each round of eight takes one gem per column: two or three each.
    for (int col = 0; col < kBoardCols; ++col) {
        EXPECT_GE(ColumnHeight(board, col), 2) << col;
        EXPECT_LE(ColumnHeight(board, col), 3) << col;
    }
    // Gems rest at the bottom of their column.
    for (int col = 0; col < kBoardCols; ++col)
        for (int row = kBoardRows - ColumnHeight(board, col); row < kBoardRows; ++row)
            EXPECT_NE(board.GetPieceAt(row, col), nullptr) << row << ", " << col;
}

TEST_F(FillerBoardTest, ParametersAreHeldToWhatABoardCanTake) {
    const std::pair<const wchar_t*, int> cases[] = {{L"12", 12}, {L"-5", 0}, {L"100", 64}, {L"", 0}, {L"8 gems", 8}};
    for (const auto& [text, value] : cases) {
        FillerBoard board;
        StartFiller(board, {{"NumStartGems", text}, {"DropPerMove", text}}, false);
        EXPECT_EQ(board.mDropPerMove, value) << "\"" << text << "\"";
        EXPECT_EQ(board.mPendingGems + board.CountPieces(), value) << "\"" << text << "\"";
    }
}

TEST_F(FillerBoardTest, MovesHypercubesAndABoardWithoutMovesAddPendingGems) {
    FillerBoard board;
    StartFiller(board, {{"NumStartGems", L"0"}, {"DropPerMove", L"4"}});
    board.mPendingGems = 0;
    SwapData swap;
    board.SwapSucceeded(swap);
    EXPECT_EQ(board.mPendingGems, 4);
    // Out of moves the game goes on with three more gems.
    EXPECT_FALSE(board.GameOver(true));
    EXPECT_EQ(board.mPendingGems, 7);
    EXPECT_EQ(board.GetStat(kStatGameOver), 0);
    Piece* cube = NewPieceAt(board, 7, 0);
    cube->SetFlag(PIECEFLAG_HYPERCUBE);
    board.DoHypercube(cube, 2);
    EXPECT_EQ(board.mPendingGems, 9);
}

TEST_F(FillerBoardTest, TheDangerWarningShowsWhenTheNextDropWouldPass66Gems) {
    const std::pair<int, bool> cases[] = {{59, true}, {58, false}, {64, true}, {0, false}};
    for (const auto& [gems, warned] : cases) {
        FillerBoard board;
        StartFiller(board, {{"DropPerMove", L"8"}}, false);
        Clear(board);
        for (int n = 0; n < gems; ++n)
            board.CreatePiece(kBoardRows - 1 - n / kBoardCols, n % kBoardCols)->mColor = n % 7;
        EXPECT_EQ(board.IsTimeRunningOut(), warned) << gems << " gems";
    }
}

TEST_F(FillerBoardTest, UpToFifteenNewGemsSlideInFromTheRowOfCirclesMoreSimplyFall) {
    // Three gems cannot leave a move: after 500 tries the drop brings a
    // fourth, still few enough to slide.
    const std::pair<const wchar_t*, int> cases[] = {{L"15", 15}, {L"16", 16}, {L"3", 4}};
    for (const auto& [start, dropped] : cases) {
        FillerBoard board;
        StartFiller(board, {{"NumStartGems", start}, {"DropPerMove", L"6"}}, false);
        ASSERT_EQ(board.CountPieces(), dropped) << "start " << start;
        ASSERT_EQ(board.mCreatedPieces.size(), dropped <= 15 ? static_cast<size_t>(dropped) : 0u) << "start " << start;
        int lastCol = -1;
        for (size_t slot = 0; slot < board.mCreatedPieces.size(); ++slot) {
            const FillerBoard::CreatedPieceData& data = board.mCreatedPieces[slot];
            EXPECT_EQ(data.mSlot, static_cast<int>(slot));
            Piece* piece = board.GetPieceById(data.mPieceId);
            ASSERT_NE(piece, nullptr);
            EXPECT_GE(piece->mCol, lastCol);
            lastCol = piece->mCol;
        }
        // The row is centred over the board: six slots from 152 to 752.
        EXPECT_EQ(board.GetSlotX(0), 152);
        EXPECT_EQ(board.GetSlotX(5), 752);
        // The gems hang over the board while they slide, then fall in.
        board.Update();
        for (const FillerBoard::CreatedPieceData& data : board.mCreatedPieces)
            EXPECT_EQ(board.GetPieceById(data.mPieceId)->mY, -120.0f);
        for (int frame = 0; frame < 400; ++frame)
            board.Update();
        EXPECT_TRUE(board.mCreatedPieces.empty());
        EXPECT_TRUE(board.IsBoardStill());
    }
}

TEST_F(FillerBoardTest, AFullTopRowRumblesFor134TicksThenBurstsAndLosesTheQuest) {
    FillerBoard board;
    StartFiller(board, {{"DropPerMove", L"2"}}, false);
    Clear(board);
    LayOut(board, kNoMoves);
    ASSERT_TRUE(board.IsBoardStill());
    for (int tick = 1; tick < 134; ++tick) {
        board.UpdateMode();
        ASSERT_EQ(board.GetStat(kStatGameOver), 0) << tick;
    }
    EXPECT_NEAR(board.mFillLevel, 133 * 0.0075f, 1e-4);
    EXPECT_FLOAT_EQ(board.GetPieceAt(3, 3)->mShakeAmount, board.mFillLevel);
    ASSERT_FALSE(mSounds.Of(SOUND_EARTHQUAKE).empty());
    RecordingSoundInstance* quake = mSounds.Of(SOUND_EARTHQUAKE).front();
    EXPECT_TRUE(quake->mPlaying && quake->mLooping);
    EXPECT_DOUBLE_EQ(quake->mVolume, board.mFillLevel);
    const int blasts = mSounds.Requests(SOUND_BOMB_EXPLODE);
    board.UpdateMode();
    EXPECT_GT(board.GetStat(kStatGameOver), 0);
    EXPECT_EQ(board.mFillLevel, 0.0f);
    EXPECT_EQ(mSounds.Requests(SOUND_BOMB_EXPLODE), blasts + 1);
    // Every gem is thrown and shrinks away; afterwards they fall and never land.
    Piece* gem = board.GetPieceAt(7, 0);
    EXPECT_TRUE(gem->mScale.IsRunning());
    EXPECT_GE(gem->mFlyVY, -6.0f);
    EXPECT_LE(gem->mFlyVY, 0.0f);
    const float y = gem->mY;
    board.UpdateFalling();
    board.UpdateFalling();
    EXPECT_FLOAT_EQ(gem->mY, y + 0.1f + 0.2f);
}

TEST_F(FillerBoardTest, AMoveDuringTheRumbleIsTakenThenBlocksUntilTheTopRowOpens) {
    FillerBoard board;
    StartFiller(board, {{"DropPerMove", L"2"}}, false);
    Clear(board);
    LayOut(board, kNoMoves);
    for (int tick = 0; tick < 10; ++tick)
        board.UpdateMode();
    const bool couldPlay = board.CanPlay();
    SwapData swap;
    board.SwapSucceeded(swap);
    EXPECT_EQ(board.mPendingGems, 2);
    EXPECT_FALSE(board.mCanPlay);
    EXPECT_FALSE(board.CanPlay());
    board.UpdateMode();
    EXPECT_FALSE(board.mCanPlay);
    // A gem leaves the top row: the rumble stops and play resumes.
    delete board.mBoard[0][4];
    board.mBoard[0][4] = nullptr;
    board.UpdateMode();
    EXPECT_TRUE(board.mCanPlay);
    EXPECT_EQ(board.mFillLevel, 0.0f);
    EXPECT_EQ(board.CanPlay(), couldPlay);
}

TEST_F(FillerBoardTest, AFillThatCanNeverPassStopsAtItsBoundWithOneGemMore) {
    FillerBoard board;
    StartFiller(board, {{"DropPerMove", L"2"}}, false);
    Clear(board);
    // One colour only: every arrangement makes runs.
    board.mColorPool = {1, 1};
    board.mUseExtraColors = false;
    board.mPendingGems = 20;
    board.FillInBlanks(false);
    EXPECT_EQ(board.CountPieces(), 21);
    EXPECT_EQ(board.mPendingGems, 0);
    EXPECT_TRUE(ColorGrid(board).HasRun());
}

TEST_F(FillerBoardTest, AGameSavedWhileItsGemsSlideInGoesOnAsTheGameLeft) {
    // Saved at moments of the first drop's slide, some with a move's drop
    // still to come after it; the game taken up and the game left are then
    // played on alike.
    const std::map<std::string, std::wstring> params = {{"NumStartGems", L"12"}, {"DropPerMove", L"5"}};
    struct Moment {
        int mFrame;
        int mPending;
    };
    const Moment moments[] = {{0, 0}, {1, 0}, {7, 5}, {12, 0}, {18, 5}, {19, 0}, {20, 5}, {30, 5}};
    for (const Moment& moment : moments) {
        const std::string at = "frame " + std::to_string(moment.mFrame) + ", pending " +
                               std::to_string(moment.mPending);
        FillerBoard left;
        StartFiller(left, params, false);
        ASSERT_FALSE(left.mCreatedPieces.empty());
        for (int frame = 0; frame < moment.mFrame; ++frame)
            left.Update();
        left.mPendingGems += moment.mPending;
        Buffer saved;
        ASSERT_TRUE(left.SaveGameState(saved)) << at;
        FillerBoard taken;
        StartFiller(taken, params, false);
        ASSERT_TRUE(taken.LoadGameState(saved, true)) << at;
        EXPECT_EQ(taken.mCreatedPieces.size(), left.mCreatedPieces.size()) << at;
        EXPECT_EQ(taken.mPendingGems, left.mPendingGems) << at;
        for (int frame = 0; frame < 600; ++frame) {
            left.Update();
            taken.Update();
        }
        EXPECT_EQ(Testing::Standing(taken), Testing::Standing(left)) << at;
        EXPECT_EQ(taken.CountPieces(), 12 + moment.mPending) << at;
        EXPECT_EQ(GemsAwayFromTheirCells(taken), "") << at;
    }
}

// A gem slides in from one slot: a saved game that lists one gem in two
// slots, which no game writes, is damaged.
TEST_F(FillerBoardTest, ASavedGameSlidingOneGemFromTwoSlotsIsRefused) {
    const std::map<std::string, std::wstring> params = {{"NumStartGems", L"12"}, {"DropPerMove", L"5"}};
    FillerBoard left;
    StartFiller(left, params, false);
    ASSERT_GE(left.mCreatedPieces.size(), 2u);
    Buffer sound;
    ASSERT_TRUE(left.SaveGameState(sound));
    left.mCreatedPieces[1].mPieceId = left.mCreatedPieces[0].mPieceId;
    Buffer twice;
    ASSERT_TRUE(left.SaveGameState(twice));
    FillerBoard taken;
    StartFiller(taken, params, false);
    EXPECT_TRUE(taken.LoadGameState(sound, true));
    EXPECT_FALSE(taken.LoadGameState(twice, true));
}

TEST_F(FillerBoardTest, AGameSavedWhileTheBoardRumblesKeepsItsRumbleAndItsBlock) {
    FillerBoard left;
    StartFiller(left, {{"DropPerMove", L"2"}}, false);
    Clear(left);
    LayOut(left, kNoMoves);
    for (int tick = 0; tick < 10; ++tick)
        left.UpdateMode();
    SwapData swap;
    left.SwapSucceeded(swap);
    ASSERT_FALSE(left.mCanPlay);
    Buffer saved;
    ASSERT_TRUE(left.SaveGameState(saved));
    FillerBoard taken;
    StartFiller(taken, {{"DropPerMove", L"2"}}, false);
    ASSERT_TRUE(taken.LoadGameState(saved, true));
    EXPECT_FALSE(taken.mCanPlay);
    EXPECT_FALSE(taken.CanPlay());
    EXPECT_EQ(taken.mFillLevel, left.mFillLevel);
    EXPECT_EQ(taken.mPendingGems, 2);
}

TEST_F(FillerBoardTest, AnOlderSaveWithoutTheFillersOwnBlockLoadsAndItsSlidingGemsFallIntoTheirColumns) {
    const std::map<std::string, std::wstring> params = {{"NumStartGems", L"12"}, {"DropPerMove", L"5"}};
    FillerBoard left;
    StartFiller(left, params, false);
    for (int frame = 0; frame < 7; ++frame)
        left.Update();
    ASSERT_FALSE(left.mCreatedPieces.empty());
    // The older format is this one without the filler's block, which ends
    // the saved game.
    Buffer whole;
    ASSERT_TRUE(left.SaveGameState(whole));
    Buffer withBlock;
    Buffer questOnly;
    ASSERT_TRUE(left.SaveModeState(withBlock));
    ASSERT_TRUE(left.QuestBoard::SaveModeState(questOnly));
    const int blockBytes = withBlock.GetDataLen() - questOnly.GetDataLen();
    ASSERT_GT(blockBytes, 0);
    Buffer older;
    older.SetData(whole.GetDataPtr(), whole.GetDataLen() - blockBytes);

    FillerBoard taken;
    StartFiller(taken, params, false);
    ASSERT_TRUE(taken.LoadGameState(older, true));
    // The deal made before the load leaves nothing pending.
    EXPECT_EQ(taken.mPendingGems, 0);
    for (int frame = 0; frame < 600; ++frame)
        taken.Update();
    EXPECT_EQ(taken.CountPieces(), 12);
    EXPECT_EQ(GemsAwayFromTheirCells(taken), "");
    EXPECT_TRUE(taken.IsBoardStill());
}

} // namespace
} // namespace Gliv
