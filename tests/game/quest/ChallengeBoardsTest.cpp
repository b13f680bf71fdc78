// The quest boards no challenge name makes, run headless: burners, colour
// steps and their patterns, bombs dropped as the board settles, reaped rubies
// and a puzzle position read from the data folder.

#include "foundation/IFileDriver.h"
#include "game/board/BoardMatchTestSupport.h"
#include "game/app/QuestDataParser.h"
#include "game/board/Piece.h"
#include "game/quest/BalanceBoard.h"
#include "game/quest/FillerBoard.h"
#include "game/quest/IgnitionBoard.h"
#include "game/quest/PuzzleBoard.h"
#include "game/quest/RainbowRunBoard.h"
#include "game/quest/RealTimeBombBoard.h"
#include "game/quest/RubyReaperBoard.h"
#include "support/ForwardingFileDriver.h"
#include "tests/game/quest/ChallengeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace Gliv {
namespace {

using Testing::kNoMoves;
using Testing::LayOut;

// Most tests here start their board with settle off, so no tick has run before they set counters
// and call PieceDestroyed or Update themselves; the exact numbers they expect depend on that. The
// fixture also marks the quest's help as seen before a board starts.
class ChallengeBoards : public Testing::ChallengeBoardTest {};

TEST_F(ChallengeBoards, OnlyTheFourCellsOnRowsAndColumnsTwoAndFiveAreBurners) {
    struct Case {
        int row, col, burner;
    };
    // Burners are numbered row by row, and that number is the index into mBurnTicks used by the
    // next test. The last three cases match a burner on one coordinate alone and must give -1.
    const Case cases[] = {{2, 2, 0}, {2, 5, 1}, {5, 2, 2}, {5, 5, 3}, {3, 3, -1}, {2, 3, -1}, {0, 5, -1}, {5, 7, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(IgnitionBoard::BurnerAt(c.row, c.col), c.burner) << c.row << ", " << c.col;
}

TEST_F(ChallengeBoards, ABurnerLitAgainOnlyRestartsAndGivesItsPointBackWhenItGoesOut) {
    IgnitionBoard board;
    Start(board, {{"BurnTime", L"5"}}, false);
    EXPECT_TRUE(board.IsTimedMode());
    EXPECT_EQ(board.GetTimeLimit(), 0);
    // Reports a gem's destruction straight to the board, without playing a match. mExploding is
    // what tells a special gem's blast from a plain removal, and a fresh gem is made each time so
    // that one cell can be hit repeatedly.
    auto blast = [&](int row, int col, bool special) {
        Piece* piece = NewPieceAt(board, row, col);
        piece->mColor = 1;
        piece->mExploding = special;
        board.PieceDestroyed(piece);
    };
    blast(2, 5, true);
    EXPECT_EQ(board.mLevelPoints, 1);
    EXPECT_EQ(board.mBurnTicks[1], 5);
    // Neither half of the condition is enough: a blast at (3, 3) misses the burners, and a plain
    // gem destroyed on burner 3 is no blast. The score stays at the one point from (2, 5).
    blast(3, 3, true);
    blast(5, 5, false);
    EXPECT_EQ(board.mLevelPoints, 1);
    // Shortened to 2 so that a restart can be told from an extension: relighting must give 5, not
    // 2 + 5 = 7, and must not score a second point.
    board.mBurnTicks[1] = 2;
    blast(2, 5, true);
    EXPECT_EQ(board.mLevelPoints, 1);
    EXPECT_EQ(board.mBurnTicks[1], 5);
    // Each update burns one tick, so five bring the burner from 5 to 0, and going out takes the
    // point back from both the level points and the score.
    for (int frame = 0; frame < 5; ++frame)
        board.Update();
    EXPECT_EQ(board.mBurnTicks[1], 0);
    EXPECT_EQ(board.mLevelPoints, 0);
    EXPECT_EQ(board.mPoints, 0);
}

TEST_F(ChallengeBoards, RainbowStepsDrawTheirPatternsAndCycleThroughFewerThanSeven) {
    struct Case {
        int grids;
        size_t distinct;
    };
    // The order has seven steps whenever there is a grid at all. Nine grids fill it with seven
    // different ones, three have to repeat, one is used seven times, and none leaves the order
    // empty.
    const Case cases[] = {{7, 7}, {9, 7}, {3, 3}, {1, 1}, {0, 0}};
    for (const Case& c : cases) {
        RainbowRunBoard board;
        std::wstring text;
        // A grid is 64 characters, one for each cell, and grids follow each other without a
        // separator, so nine of them make a text of 576.
        for (int grid = 0; grid < c.grids; ++grid)
            text += std::wstring(64, static_cast<wchar_t>(L'0' + grid % 10));
        Start(board, {{"Grids", text}, {"TimeLimit", L"90.7"}}, false);
        // The fraction of the limit is cut off, not rounded: 90.7 gives 90.
        EXPECT_EQ(board.GetTimeLimit(), 90);
        EXPECT_EQ(board.mGridOrder.size(), c.grids > 0 ? 7u : 0u) << c.grids;
        const std::set<int> used(board.mGridOrder.begin(), board.mGridOrder.end());
        EXPECT_EQ(used.size(), c.distinct) << c.grids;
        for (int index : board.mGridOrder) {
            EXPECT_GE(index, 0);
            EXPECT_LT(index, c.grids);
        }
        // Red starts, twice among the new gems.
        EXPECT_EQ(board.mExtraColors, std::vector<int>(2, 0));
        EXPECT_FALSE(board.mWantThirtySecondVoice);
        // Grid n is all digit n: only grid 0 leaves the cells of its step empty.
        if (c.grids > 0)
            EXPECT_EQ(board.IsPatternCell(3, 4, 4), board.mGridOrder[3] != 0);
        else
            EXPECT_FALSE(board.IsPatternCell(3, 4, 4));
    }
}

TEST_F(ChallengeBoards, ARedGemOnThePatternCompletesTheStepOffItGivesTimeBack) {
    RainbowRunBoard board;
    std::wstring pattern(64, L'0');
    // Marks cell (0, 0) alone. As the single grid it serves every step, so the outcome does not
    // depend on how the order was drawn.
    pattern[0] = L'1';
    Start(board, {{"Grids", pattern}, {"TimeRecover", L"300"}, {"TimeLimit", L"60"}}, false);
    auto destroy = [&](int row, int col, int color) {
        Piece* piece = NewPieceAt(board, row, col);
        piece->mColor = color;
        board.PieceDestroyed(piece);
    };
    // mGameTicks counts time used, so giving time back lowers it: 1000 - 300 = 700. From 100 the
    // result stops at 0 instead of going negative.
    board.mGameTicks = 1000;
    destroy(3, 3, 0);
    EXPECT_EQ(board.mGameTicks, 700);
    board.mGameTicks = 100;
    destroy(3, 3, 0);
    EXPECT_EQ(board.mGameTicks, 0);
    // The right cell with the wrong colour does not complete the step.
    destroy(0, 0, 2);
    EXPECT_EQ(board.mLevelPoints, 0);
    // Starting from 900 shows that a completed step clears the clock: a mere recovery of 300 would
    // leave 600.
    board.mGameTicks = 900;
    destroy(0, 0, 0);
    EXPECT_EQ(board.mLevelPoints, 1);
    EXPECT_EQ(board.mPoints, 1);
    EXPECT_EQ(board.mGameTicks, 0);
    EXPECT_EQ(board.mFlash, 255);
    // Both extra entries move on to the next step's colour together, here from 0 to 5.
    EXPECT_EQ(board.mExtraColors, std::vector<int>(2, 5));
    board.Update();
    // The flash fades by 4 an update.
    EXPECT_EQ(board.mFlash, 251);
    // Red is no longer the step colour.
    board.mGameTicks = 500;
    destroy(3, 3, 0);
    EXPECT_EQ(board.mGameTicks, 500);
}

TEST_F(ChallengeBoards, BombsDropAtSettlesWithinTheirLimitAndCountOnlyOnceArmed) {
    RealTimeBombBoard board;
    Start(board, {{"BombCountdown", L"30"}, {"DropCountdown", L"2"}, {"MaxBombs", L"2"}}, false);
    Clear(board);
    LayOut(board, kNoMoves);
    // Taken before the first settle, so that the later check counts just the two drops made here.
    const int appears = mSounds.Requests(SOUND_BOMB_APPEARS);
    // One settle as the board sees it: UpdateMode runs once with the countdown still going and
    // once with it at zero, and the bombs then on the board are counted.
    auto settle = [&]() {
        board.mSettleCountdown = 5;
        board.UpdateMode();
        board.mSettleCountdown = 0;
        board.UpdateMode();
        return board.CountPiecesWithFlag(PIECEFLAG_REALTIME_BOMB);
    };
    // No bomb on the board: one at the next settle; then every second settle.
    EXPECT_EQ(settle(), 1);
    EXPECT_EQ(settle(), 1);
    // With a DropCountdown of 2, the settle after the first bomb brings nothing and this one
    // brings the second. From here MaxBombs holds the number at 2.
    EXPECT_EQ(settle(), 2);
    EXPECT_EQ(settle(), 2);
    EXPECT_EQ(settle(), 2);
    EXPECT_EQ(board.mBombCount, 2);
    EXPECT_EQ(mSounds.Requests(SOUND_BOMB_APPEARS), appears + 2);
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            if (board.GetPieceAt(row, col)->IsFlagSet(PIECEFLAG_REALTIME_BOMB)) {
                EXPECT_TRUE(row >= 2 && row <= 5 && col >= 2 && col <= 5) << row << ", " << col;
            }
    Piece* bomb = nullptr;
    for (auto& row : board.mBoard)
        for (Piece* piece : row)
            if (piece->IsFlagSet(PIECEFLAG_REALTIME_BOMB))
                bomb = piece;
    ASSERT_NE(bomb, nullptr);
    // Until the quest help is out of the way no countdown steps.
    board.mBombsArmed = false;
    const int counter = bomb->mCounter;
    EXPECT_FALSE(board.DecrementCounter(bomb, false));
    EXPECT_EQ(bomb->mCounter, counter);
    board.QuestHelpDone();
    EXPECT_TRUE(board.mBombsArmed);
    board.DecrementCounter(bomb, false);
    // Destroying a bomb takes it off mBombCount, the tally that matched the flagged gems above.
    board.PieceDestroyed(bomb);
    EXPECT_EQ(board.mBombCount, 1);
}

TEST_F(ChallengeBoards, RubiesScoreAndYellowGemsGiveTimeBack) {
    RubyReaperBoard board;
    // The extra colours are there before Start, so they come from construction and not from the
    // parameters.
    EXPECT_EQ(board.mExtraColors, (std::vector<int>{0, 3}));
    Start(board, {{"Gems", L"12"}, {"Time", L"45"}, {"TimeRecover", L"250"}}, false);
    EXPECT_EQ(board.GetLevelPointsTarget(), 12);
    EXPECT_EQ(board.GetTimeLimit(), 45);
    struct Case {
        int color, ticksBefore, points, ticksAfter;
    };
    // The cases share one board, so points add up from row to row while the ticks are set afresh.
    // Red scores and leaves the clock alone; colour 3 takes off 250, giving 550 from 800 and 0
    // from 100; colour 6 does neither.
    const Case cases[] = {{0, 800, 1, 800}, {3, 800, 1, 550}, {3, 100, 1, 0}, {6, 800, 1, 800}, {0, 0, 2, 0}};
    for (const Case& c : cases) {
        board.mGameTicks = c.ticksBefore;
        Piece* piece = NewPieceAt(board, 4, 4);
        piece->mColor = c.color;
        board.PieceDestroyed(piece);
        EXPECT_EQ(board.mLevelPoints, c.points) << c.color;
        EXPECT_EQ(board.mGameTicks, c.ticksAfter) << c.color;
    }
}

TEST_F(ChallengeBoards, APuzzleStartsFromItsPositionAndIsSolvedWhenItsMoveBombsAreGone) {
    Testing::ScratchFolder scratch("gliv-puzzle");
    const std::filesystem::path data = std::filesystem::path(scratch.GetPath()) / "data";
    std::filesystem::create_directories(data / "puzzles");
    Testing::ForwardingFileDriver driver(data.string() + "/");
    IFileDriver* oldDriver = GetFileDriver();
    SetFileDriver(&driver);
    {
        Board source;
        // Settled first, so that the saved position is a board at rest with a gem in (4, 4) to
        // turn into a bomb.
        Start(source, {}, true);
        Piece* bomb = source.GetPieceAt(4, 4);
        source.MakeTimeBomb(bomb, 9, false);
        Buffer saved;
        ASSERT_TRUE(source.SaveGameState(saved));
        // The stream is a temporary, closed at the end of this statement, so the whole file is on
        // disk before the puzzle reads it.
        std::ofstream(data / "puzzles" / "one.sav", std::ios::binary)
            .write(reinterpret_cast<const char*>(saved.GetDataPtr()), static_cast<std::streamsize>(saved.GetDataLen()));
    }
    PuzzleBoard board;
    Start(board, {{"File", L"puzzles/one.sav"}}, false);
    ASSERT_NE(board.GetPieceAt(4, 4), nullptr);
    EXPECT_TRUE(board.GetPieceAt(4, 4)->IsFlagSet(PIECEFLAG_MOVE_BOMB));
    board.Update();
    EXPECT_EQ(board.mLevelPoints, 0);
    // Clearing the flags leaves the gem in its cell, which shows that the puzzle is solved by the
    // absence of flagged bombs and not by an empty cell. The point comes with the next update.
    board.GetPieceAt(4, 4)->ClearFlags();
    board.Update();
    EXPECT_EQ(board.mLevelPoints, 1);

    // Names that leave the data folder are refused before any read.
    for (const wchar_t* name : {L"../one.sav", L"/etc/passwd", L"", L"puzzles/missing.sav"}) {
        Buffer buffer;
        // The last name stays inside the folder and fails because no such file was written. In
        // each case the buffer must stay empty.
        EXPECT_FALSE(PuzzleBoard::ReadPositionFile(name, &buffer));
        EXPECT_EQ(buffer.GetDataLen(), 0);
    }
    SetFileDriver(oldDriver);
}

TEST_F(ChallengeBoards, TheGamesBalanceAndFillerQuestsStartTheirBoards) {
    QuestDataParser parser;
    ASSERT_TRUE(parser.LoadDescriptor("properties\\quest.cfg"));
    int found = 0;
    for (QuestData& quest : parser.mQuestData) {
        // Indexing the map adds an empty entry when a quest has no such parameter, so those quests
        // match neither branch; it is also why the loop takes quests by non-const reference.
        const std::wstring challenge = quest.mParams["Challenge"];
        if (challenge == L"BALANCE") {
            ++found;
            BalanceBoard board;
            Start(board, quest.mParams);
            EXPECT_GT(board.GetLevelPointsTarget(), 0);
            board.mIceCount = board.mBalance;
            board.Update();
            // One update moves the tilt by a single step of 1 / mRollSpeedDivisor; a divisor of
            // 50, for example, would give 0.02.
            EXPECT_FLOAT_EQ(board.mTilt, 1.0f / static_cast<float>(board.mRollSpeedDivisor));
        } else if (challenge == L"FILLER") {
            ++found;
            FillerBoard board;
            Start(board, quest.mParams);
            EXPECT_TRUE(board.mAssistCurve.IsInitialized());
            EXPECT_GT(board.mDropPerMove, 0);
            // Counted after the board has come to rest, so settling must neither add nor lose
            // gems.
            EXPECT_EQ(board.CountPieces(), static_cast<int>(std::wcstol(quest.mParams["NumStartGems"].c_str(), nullptr, 10)));
            EXPECT_TRUE(board.IsBoardStill());
        }
    }
    // Without this count the test would pass unchecked if the descriptor held neither challenge.
    EXPECT_EQ(found, 2);
}

} // namespace
} // namespace Gliv
