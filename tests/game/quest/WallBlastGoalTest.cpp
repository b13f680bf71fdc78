// The wall blast goal on a quest board run headless: the wall its grid
// lays, what breaks it and what does not, the tutorial and its play lock,
// the special-drop countdown, and where the wall picture goes.

#include "foundation/StringUtils.h"
#include "game/app/OrvoApp.h"
#include "game/board/BoardMatchTestSupport.h"
#include "game/board/Piece.h"
#include "game/effects/PointsTestSupport.h"
#include "game/profile/Profile.h"
#include "game/quest/QuestBoard.h"
#include "game/quest/QuestGoalTable.h"
#include "game/quest/WallBlastGoal.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace Gliv {
namespace {

using Params = std::map<std::string, std::wstring>;

// A grid text of 8 rows; '#' is a wall tile, '.' an open one.
std::wstring Grid(std::initializer_list<const char*> rows) {
    // The rows are joined without separators, one digit per cell, so the cell at row r and column
    // c is character r * 8 + c. The row "..####.." becomes "00111100".
    std::wstring text;
    for (const char* row : rows)
        for (const char* c = row; *c != 0; ++c)
            text += *c == '#' ? L"1" : L"0";
    return text;
}

// Walls in the middle 4x4 cells, the picture at its own size.
const std::wstring kMiddleBlock = Grid({"........", "........", "..####..", "..####..", "..####..", "..####..",
                                        "........", "........"});
// Walls in the middle 6x6 cells, the picture stretched.
const std::wstring kLargeBlock = Grid({"........", ".######.", ".######.", ".######.", ".######.", ".######.",
                                       ".######.", "........"});

// Filling does nothing here, so a cell emptied by a test stays empty and the laid out gems stay
// where the tests look for them.
class HoldingQuestBoard : public QuestBoard {
public:
    void FillInBlanks(bool) override {}
};

// Runs a wall blast goal on a real board without drawing. Start puts a new goal on the board, and
// the tests then either call the goal directly or go through board actions such as ExplodeAt and
// DestroyPiece, which must reach the goal by themselves. Results are read from the goal's wall
// cells and the board's points, so both sides have to agree.
class WallBlastGoalTest : public testing::Test {
protected:
    // The profile is set before Reset, and the gems are laid out after it so that the tests find
    // that layout. The hints-off flag is the only tutorial flag set; the tutorial tests clear it
    // first.
    WallBlastGoalTest() {
        mApp.mProfile = new Profile();
        mBoard.Reset();
        mBoard.mTutorialFlags = 1 << FLAG_HINTS_OFF;
        Testing::LayOut(mBoard, Testing::kNoMoves);
    }

    // The old goal is deleted here, so a pointer from an earlier Start is dead after the next
    // call. The parameters are on the board before ReadQuestParams reads them. The result is null
    // if the table makes a goal of another type.
    WallBlastGoal* Start(const Params& params) {
        mBoard.mParams = params;
        delete mBoard.mGoal;
        mBoard.mGoal = CreateQuestGoal(L"WALL BLAST", &mBoard);
        auto* goal = dynamic_cast<WallBlastGoal*>(mBoard.mGoal);
        if (goal != nullptr)
            goal->ReadQuestParams();
        return goal;
    }

    // Each broken wall must raise the total and the level points alike; the two are compared
    // before either is trusted as the count.
    int Count() {
        EXPECT_EQ(mBoard.mPoints, mBoard.mLevelPoints);
        return mBoard.mLevelPoints;
    }

    // Declared before the board, so the app is constructed first and destroyed last.
    OrvoApp mApp;
    HoldingQuestBoard mBoard;
};

TEST_F(WallBlastGoalTest, TheGridLaysTheWallAndSetsTheTarget) {
    struct Case {
        std::wstring grids;
        int walls;
    };
    // Several grids: one is picked; a short grid is open past its end;
    // letters after digits are ignored; no grid, no wall.
    for (const Case& c : {Case{kMiddleBlock, 16}, Case{kLargeBlock, 36}, Case{kMiddleBlock + kMiddleBlock, 16},
                          Case{L"1a1b1", 3}, Case{L"", 0}}) {
        WallBlastGoal* goal = Start({{"Grids", c.grids}});
        ASSERT_NE(goal, nullptr);
        // The target is the number of walls laid: 4 x 4 = 16 or 6 x 6 = 36. Two middle blocks in a
        // row make 128 digits, but one grid of 64 cells is used, so the target stays 16 and not
        // 32.
        EXPECT_EQ(goal->GetLevelPointsTarget(), c.walls);
        int walls = 0;
        for (const auto& row : goal->mWallCells)
            for (const WallCell& cell : row) {
                walls += cell.mWall ? 1 : 0;
                // Before anything breaks the two flags agree; a cell where they differ later is a
                // broken one.
                EXPECT_EQ(cell.mWasWall, cell.mWall);
            }
        EXPECT_EQ(walls, c.walls);
    }
    EXPECT_TRUE(Start({})->HasSavedState());
    // The cell state starts at 1 even when the parameters give no grid.
    EXPECT_EQ(Start({})->mCellState[4][4], 1);
}

TEST_F(WallBlastGoalTest, ACellBreaksOnceAndOnlyWhereThereIsWall) {
    WallBlastGoal* goal = Start({{"Grids", kMiddleBlock}});
    // Four calls earn one point: the first breaks the wall, the second finds it already broken,
    // (0, 0) was open from the start, and (-1, 9) lies off the board and must be ignored without
    // an out-of-range access.
    goal->BreakWall(2, 3);
    goal->BreakWall(2, 3);
    goal->BreakWall(0, 0);
    goal->BreakWall(-1, 9);
    EXPECT_EQ(Count(), 1);
    EXPECT_FALSE(goal->mWallCells[2][3].mWall);
    EXPECT_TRUE(goal->mWallCells[2][3].mWasWall);
}

TEST_F(WallBlastGoalTest, AFlameBlastBreaksTheWallInItsPatternAlsoOverEmptyCells) {
    WallBlastGoal* goal = Start({{"Grids", kMiddleBlock}});
    // The wall under an emptied cell must break too, so the blast cannot depend on a gem being
    // there to destroy.
    mBoard.RemovePiece(mBoard.GetPieceAt(2, 2));
    ASSERT_EQ(mBoard.GetPieceAt(2, 2), nullptr);
    // Aims at the middle of row 3, column 3, whose 3x3 surroundings are rows and columns 2 to 4.
    // Cell (2, 2), emptied above, is a corner of that block.
    mBoard.ExplodeAt(mBoard.GetBoardX() + 3 * kCellSize + 64, mBoard.GetBoardY() + 3 * kCellSize + 64);
    for (int row = 2; row <= 4; ++row)
        for (int col = 2; col <= 4; ++col)
            EXPECT_FALSE(goal->mWallCells[row][col].mWall) << row << "," << col;
    EXPECT_TRUE(goal->mWallCells[5][5].mWall);
    // Destroyed gems could break walls beyond the nine checked above, so the points are compared
    // with the walls actually gone instead of a fixed 9.
    int broken = 0;
    for (const auto& row : goal->mWallCells)
        for (const WallCell& cell : row)
            broken += cell.mWasWall && !cell.mWall ? 1 : 0;
    EXPECT_EQ(Count(), broken);
}

TEST_F(WallBlastGoalTest, OnlyABlastedOrStruckPieceBreaksItsCell) {
    struct Case {
        bool exploding;
        float struck;
        bool counted;
        bool breaks;
    };
    // Each case takes its own column, 2 to 5, all walled in row 3. Start renews the wall but not
    // the gems, so the gem destroyed by one case could not serve the next.
    int col = 2;
    // A plain removal spares the wall, while an exploding gem or one with an electrocution above 0
    // breaks it. The last case explodes too, but is destroyed with the counted argument false, and
    // that alone keeps the wall.
    for (const Case& c : {Case{false, 0, true, false}, Case{true, 0, true, true}, Case{false, 0.3f, true, true},
                          Case{true, 0, false, false}}) {
        SCOPED_TRACE(col);
        WallBlastGoal* goal = Start({{"Grids", kMiddleBlock}});
        Piece* piece = mBoard.GetPieceAt(3, col);
        piece->mExploding = c.exploding;
        piece->mElectrocutePercent = c.struck;
        mBoard.DestroyPiece(piece, c.counted);
        EXPECT_EQ(!goal->mWallCells[3][col].mWall, c.breaks);
        // Clears the points a case may have earned, so the next goal starts from zero.
        mBoard.mPoints = mBoard.mLevelPoints = 0;
        ++col;
    }
}

TEST_F(WallBlastGoalTest, WithoutTutorialTextThereIsNoTutorialSeedGemOrLock) {
    // With no tutorial flag set, only the absent text can be what keeps the tutorial away.
    mBoard.mTutorialFlags = 0;
    WallBlastGoal* goal = Start({{"Grids", kMiddleBlock}});
    // The qualified call skips the overrides and gives the base board's own seed, which the goal
    // must hand on unchanged.
    EXPECT_EQ(goal->GetTutorialSeed(), mBoard.Board::GetTutorialSeed());
    EXPECT_EQ(goal->mTutorialPieceId, -1);
    EXPECT_FALSE(mBoard.GetPieceAt(6, 5)->IsFlagSet(PIECEFLAG_FLAME));
    EXPECT_TRUE(goal->CanPlay());
}

TEST_F(WallBlastGoalTest, TheTutorialMarksAFlameGemAndHoldsPlayUntilItsStepHasRun) {
    mBoard.mTutorialFlags = 0;
    const Params params{{"Grids", kMiddleBlock}, {"TutorialHeader", L"Blast"}, {"TutorialText", L"Use this gem"}};
    mBoard.mParams = params;
    WallBlastGoal* goal = Start(params);
    EXPECT_EQ(goal->GetTutorialSeed(), WallBlastGoal::kTutorialSeed);
    // Row 6 is open in this grid, so the marked gem sits just below the wall, where its blast
    // reaches it.
    Piece* gem = mBoard.GetPieceAt(6, 5);
    EXPECT_EQ(goal->mTutorialPieceId, gem->mId);
    EXPECT_TRUE(gem->IsFlagSet(PIECEFLAG_FLAME));
    EXPECT_FALSE(goal->CanPlay());
    // The lock has to reach the board as well, since a goal that refused play on its own would not
    // stop anyone.
    EXPECT_FALSE(mBoard.CanPlay());

    // Untimed: the step runs once the board is still, and the lock ends.
    ASSERT_TRUE(mBoard.IsBoardStill());
    goal->StepUpdate();
    EXPECT_TRUE(goal->CanPlay());
    // The step records itself as seen in the board's flags. They belong to the board and not to
    // the goal, so they outlive this goal and keep the next one from starting the tutorial again.
    EXPECT_NE(mBoard.mTutorialFlags & (1 << WallBlastGoal::kTutorialId), 0);
    // The end of the lock does not end the tutorial: the gem stays marked until a gem is selected.
    EXPECT_EQ(goal->mTutorialPieceId, gem->mId);

    // Taking a gem ends the tutorial.
    mBoard.GetPieceAt(0, 0)->mSelected = true;
    goal->StepUpdate();
    EXPECT_EQ(goal->mTutorialPieceId, -1);

    // Seen once, a later game has no tutorial.
    WallBlastGoal* next = Start(params);
    EXPECT_EQ(next->mTutorialPieceId, -1);
    EXPECT_NE(next->GetTutorialSeed(), WallBlastGoal::kTutorialSeed);
}

TEST_F(WallBlastGoalTest, TheDropCountdownRestartsAtItsThresholdButNoDropIsAskedFor) {
    WallBlastGoal* goal = Start({{"DropThreshold", L"3"}});
    std::vector<Piece*> fresh{mBoard.GetPieceAt(0, 3)};
    EXPECT_FALSE(goal->WantSpecialDrop(fresh));
    EXPECT_EQ(goal->mDropCountdown, 3);
    // From 3 the countdown goes to 2 and 1; the third call would reach 0 and restarts it at 3, and
    // the fourth gives 2.
    const int expected[] = {2, 1, 3, 2};
    for (int step : expected) {
        goal->SpecialPiecesDropped(true);
        EXPECT_EQ(goal->mDropCountdown, step);
    }

    // A fixed seed makes the random choice repeatable, while the check below accepts a flame, star
    // or hypercube gem, so it does not depend on which one this seed picks.
    SeedRandom(5);
    EXPECT_TRUE(goal->DropSpecialPieces(fresh));
    EXPECT_TRUE(goal->mDropped);
    const Piece* dropped = fresh[0];
    EXPECT_TRUE(dropped->IsFlagSet(PIECEFLAG_FLAME) || dropped->IsFlagSet(PIECEFLAG_STAR) ||
                dropped->IsFlagSet(PIECEFLAG_HYPERCUBE));
    // mDropped does not stay set: after two more calls it is off again.
    goal->SpecialPiecesDropped(true);
    goal->SpecialPiecesDropped(true);
    EXPECT_FALSE(goal->mDropped);
}

// The wall picture drawn in software at art height 1200, where design units
// are pixels: whether a cell's centre is covered by it.
class WallPictureTest : public testing::Test {
protected:
    // The board is held by pointer, so it is made only here, when the game data is loaded and the
    // profile is in place.
    WallPictureTest() {
        mData.mApp.mProfile = new Profile();
        mBoard = std::make_unique<HoldingQuestBoard>();
        mBoard->Reset();
        Testing::LayOut(*mBoard, Testing::kNoMoves);
    }

    bool Covered(WallBlastGoal* goal, int row, int col) {
        MemoryImage screen;
        screen.Create(1920, 1200);
        {
            // The inner block ends the Graphics object before the pixels are read.
            Graphics g(&screen);
            goal->DrawGameElementsPre(&g);
        }
        // The offset of 64 leads from the cell's corner to its centre. The bits are one row after
        // another, 1920 pixels each, hence y * 1920 + x below.
        const int x = mBoard->GetBoardX() + kCellSize * col + 64;
        const int y = mBoard->GetBoardY() + kCellSize * row + 64;
        return screen.GetBits()[y * 1920 + x] >> 24 != 0;
    }

    // The cast is unchecked and relies on the name "WALL BLAST" giving a WallBlastGoal. As in the
    // other fixture, earlier goal pointers are dead after this call.
    WallBlastGoal* Start(const std::wstring& grids) {
        mBoard->mParams = {{"Grids", grids}};
        delete mBoard->mGoal;
        mBoard->mGoal = CreateQuestGoal(L"WALL BLAST", mBoard.get());
        mBoard->mGoal->ReadQuestParams();
        return static_cast<WallBlastGoal*>(mBoard->mGoal);
    }

    // Declared before the board, so the app and the images outlive it.
    Testing::LoadedGameData mData{"IMAGE_QUEST_WALLBLAST_BOARD_WALL", "IMAGE_QUEST_WALLBLAST_BOARD_MASK"};
    std::unique_ptr<HoldingQuestBoard> mBoard;
};

TEST_F(WallPictureTest, ThePictureStartsTwoCellsInOrIsStretchedFromOneWhenCellOneOneIsWalled) {
    ASSERT_TRUE(mData.mLoaded) << mData.Error();
    struct Case {
        // Pointing at the shared grids lets the trace below tell them apart by address.
        const std::wstring* grids;
        int row;
        int col;
        bool covered;
    };
    // The middle block spans rows and columns 2 to 5, the large one 1 to 6. For each grid the
    // first two cells are opposite corners of the wall, and the last two are the cells diagonally
    // just outside it, so a shifted or wrongly scaled picture fails at one of them.
    for (const Case& c : {Case{&kMiddleBlock, 2, 2, true}, Case{&kMiddleBlock, 5, 5, true},
                          Case{&kMiddleBlock, 1, 1, false}, Case{&kMiddleBlock, 6, 6, false},
                          Case{&kLargeBlock, 1, 1, true}, Case{&kLargeBlock, 6, 6, true},
                          Case{&kLargeBlock, 0, 0, false}, Case{&kLargeBlock, 7, 7, false}}) {
        SCOPED_TRACE(testing::Message() << (c.grids == &kMiddleBlock ? "middle " : "large ") << c.row << "," << c.col);
        EXPECT_EQ(Covered(Start(*c.grids), c.row, c.col), c.covered);
    }
}

TEST_F(WallPictureTest, WithoutThreeDBrokenCellsAreLeftOutOfThePicture) {
    ASSERT_TRUE(mData.mLoaded) << mData.Error();
    WallBlastGoal* goal = Start(kLargeBlock);
    // The hole must be that one cell: its neighbour (3, 4) and the far corners stay covered, which
    // would fail if the whole picture were dropped or moved.
    goal->BreakWall(3, 3);
    EXPECT_FALSE(Covered(goal, 3, 3));
    EXPECT_TRUE(Covered(goal, 3, 4));
    EXPECT_TRUE(Covered(goal, 1, 1));
    EXPECT_TRUE(Covered(goal, 6, 6));
    // No wall at all draws nothing.
    EXPECT_FALSE(Covered(Start(L""), 3, 3));
}

} // namespace
} // namespace Gliv
