// The move search, the board's readiness for a move, the refill's run test
// and the hint, on boards laid out by hand.

#include "BoardMatchTestSupport.h"

#include <ostream>
#include <tuple>
#include <vector>

namespace Gliv {
namespace {

using Testing::BoardFixture;

// Checks which swaps the board offers as moves, when it counts as ready for one, and which gem a
// hint flashes. The layouts start from a board with no run and no move, so a changed row or gem
// accounts for each move that turns up. AllMoves collects the search's answers by raising the
// start index until FindMove returns false, and the parameterised cases compare that list with
// moves worked out by hand. The remaining tests set board or gem state directly and ask again,
// with no tick run in between.
class BoardMoves : public BoardFixture {};
using Testing::kNoMoves;
using Testing::LayOut;
using Testing::Layout;

using Move = std::tuple<int, int, int, int>;

// Every move in the board's scan order, walked through the start index.
std::vector<Move> AllMoves(Board& board, bool rows, bool cols, Piece* through, bool specialOnly) {
    // FindMove with index n gives the nth move, so the list ends at the first false. The cap ends
    // the loop if the index ever stops advancing the search: an 8 by 8 board has only 112
    // neighbouring pairs, so a correct search stays below it.
    std::vector<Move> moves;
    int move[4];
    for (int n = 0; board.FindMove(move, n, rows, cols, through, specialOnly); ++n) {
        moves.emplace_back(move[0], move[1], move[2], move[3]);
        if (moves.size() > 200)
            break;
    }
    return moves;
}

// Each text must supply kBoardCols characters, because LayOut reads it by column index. A replaced
// row can also form moves with the unchanged rows around it.
Layout WithRows(std::initializer_list<std::pair<int, const char*>> rows) {
    Layout layout = kNoMoves;
    for (const auto& [row, text] : rows)
        layout[row] = text;
    return layout;
}

// Moves are row, column, row, column. The scan goes row by row, and at one cell the swap to the
// right comes before the swap downward, so the lists must keep that order.
struct MoveCase {
    const char* mName;
    Layout mLayout;
    std::vector<Move> mMoves;
    std::vector<Move> mSpecialMoves;
};

// GoogleTest finds this by argument lookup and prints the name instead of the struct's raw bytes.
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.mName; }

class BoardFindMove : public BoardFixture, public testing::WithParamInterface<MoveCase> {};

TEST_P(BoardFindMove, FindsEveryMoveInScanOrder) {
    LayOut(mBoard, GetParam().mLayout);
    EXPECT_EQ(AllMoves(mBoard, true, true, nullptr, false), GetParam().mMoves);
    EXPECT_EQ(AllMoves(mBoard, true, true, nullptr, true), GetParam().mSpecialMoves);
    // A null move array asks only whether a move exists.
    EXPECT_EQ(mBoard.FindMove(nullptr, 0, true, true, nullptr, false), !GetParam().mMoves.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, BoardFindMove,
    testing::Values(MoveCase{"NoMoves", kNoMoves, {}, {}},
                    // Two ways to finish the pair of 1s on the bottom row.
                    MoveCase{"ThreeOnly", WithRows({{7, "11034560"}}), {{6, 1, 6, 2}, {6, 2, 7, 2}}, {}},
                    // Dropping the 1 above into the gap makes four.
                    MoveCase{"FourInARow",
                             WithRows({{7, "11013560"}}),
                             {{5, 4, 5, 5}, {6, 1, 6, 2}, {6, 2, 6, 3}, {6, 2, 7, 2}, {7, 2, 7, 3}},
                             {{6, 2, 7, 2}}},
                    // The 0 below (6, 2) completes a row of three and a column
                    // of three at once; the 0 beside it a column of four.
                    MoveCase{"Crossing",
                             WithRows({{4, "45001234"}, {6, "00123456"}, {7, "01034560"}}),
                             {{3, 4, 4, 4}, {5, 2, 6, 2}, {6, 1, 6, 2}, {6, 1, 7, 1}, {6, 2, 7, 2}},
                             {{6, 1, 6, 2}, {6, 2, 7, 2}}}),
    [](const testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.mName); });

TEST_F(BoardMoves, MoveSearchKeepsToItsDirectionsAndGem) {
    // The row swap brings a 0 to (6, 2), giving 0s in column 2 from row 5 to 7; the column swap
    // drops a 1 to (7, 2), giving 1 1 1.
    LayOut(mBoard, WithRows({{7, "11034560"}}));
    // (6, 1)-(6, 2) is along a row, (6, 2)-(7, 2) along a column.
    EXPECT_EQ(AllMoves(mBoard, true, false, nullptr, false), (std::vector<Move>{{6, 1, 6, 2}}));
    EXPECT_EQ(AllMoves(mBoard, false, true, nullptr, false), (std::vector<Move>{{6, 2, 7, 2}}));
    // The gem must itself be swapped: (7, 2) also belongs to the run made by (6, 1)-(6, 2), yet
    // that move is not listed.
    EXPECT_EQ(AllMoves(mBoard, true, true, mBoard.GetPieceAt(7, 2), false), (std::vector<Move>{{6, 2, 7, 2}}));
    EXPECT_TRUE(AllMoves(mBoard, true, true, mBoard.GetPieceAt(0, 0), false).empty());

    // A gem that may not move takes no part.
    mBoard.GetPieceAt(6, 2)->mCanMove = false;
    // Both moves swap the gem at (6, 2), so holding it leaves none.
    EXPECT_FALSE(mBoard.FindMove(nullptr, 0, true, true, nullptr, false));
}

TEST_F(BoardMoves, HypercubeIsAlwaysAMoveButNeverASpecialOne) {
    LayOut(mBoard, kNoMoves);
    Piece* cube = mBoard.GetPieceAt(3, 3);
    cube->mColor = -1;
    cube->SetFlag(PIECEFLAG_HYPERCUBE);
    int move[4] = {};
    ASSERT_TRUE(mBoard.FindMove(move, 0, true, true, nullptr, false));
    EXPECT_EQ((Move{move[0], move[1], move[2], move[3]}), (Move{2, 3, 3, 3}));
    // One move for each neighbour of (3, 3).
    EXPECT_EQ(AllMoves(mBoard, true, true, nullptr, false).size(), 4u);
    EXPECT_FALSE(mBoard.FindMove(nullptr, 0, true, true, nullptr, true));
}

TEST_F(BoardMoves, RefillRejectsOnlyAFreshMultiplierInARun) {
    LayOut(mBoard, WithRows({{7, "11134560"}}));
    // A plain run is left for matching to find.
    EXPECT_FALSE(mBoard.HasSets());
    Piece* gem = mBoard.GetPieceAt(7, 1);
    gem->SetFlag(PIECEFLAG_MULTIPLIER);
    gem->mCreationTick = mBoard.mTickCount + 1;
    EXPECT_FALSE(mBoard.HasSets());
    gem->mCreationTick = mBoard.mTickCount;
    // The run counts only when the multiplier's creation tick equals the board's current tick.
    EXPECT_TRUE(mBoard.HasSets());
}

TEST_F(BoardMoves, ReadyForAMoveOnlyWhenAtRestWithoutRuns) {
    LayOut(mBoard, kNoMoves);
    EXPECT_TRUE(mBoard.FindSets());

    // Each state is undone before the next, so a refusal has a single cause.
    mBoard.mSettleCountdown = 3;
    EXPECT_FALSE(mBoard.FindSets());
    mBoard.mSettleCountdown = 0;
    mBoard.mScrambleTicks = 10;
    EXPECT_FALSE(mBoard.FindSets());
    mBoard.mScrambleTicks = 0;

    Piece* gem = mBoard.GetPieceAt(4, 4);
    gem->mY -= 40;
    gem->mFallVelocity = 2;
    EXPECT_FALSE(mBoard.FindSets());
    gem->mY += 40;
    gem->mFallVelocity = 0;

    mBoard.GetPieceAt(7, 1)->mColor = 0;
    mBoard.GetPieceAt(7, 2)->mColor = 0;
    EXPECT_FALSE(mBoard.FindSets());
}

TEST_F(BoardMoves, ReadyWhileAGemSwapsForward) {
    LayOut(mBoard, kNoMoves);
    SwapData swap;
    swap.mPieceA = mBoard.GetPieceAt(2, 2);
    swap.mPieceB = mBoard.GetPieceAt(2, 3);
    swap.mMoveCurve.SetCurve("b+-1,1,0.033333,1,~x:*    }Ppt+     $#LPR");
    swap.mPieceA->mX += 30;
    swap.mPieceB->mX -= 30;
    mBoard.mSwapDataVector.push_back(swap);
    EXPECT_TRUE(mBoard.FindSets());
    // push_back stored a copy, so changing swap itself would not reach the board.
    mBoard.mSwapDataVector.back().mForward = false;
    EXPECT_FALSE(mBoard.FindSets());
}

TEST_F(BoardMoves, HintFlashesTheGemOfTheFirstMove) {
    LayOut(mBoard, WithRows({{7, "11034560"}}));
    mBoard.mHintsAllowed = false;
    mBoard.ShowHint(true);
    EXPECT_EQ(mBoard.mHintTimer, 0);
    EXPECT_FALSE(mBoard.GetPieceAt(6, 1)->mHintFlash.IsInitialized());

    mBoard.mHintsAllowed = true;
    mBoard.ShowHint(false);
    EXPECT_EQ(mBoard.mHintTimer, 250);
    EXPECT_TRUE(mBoard.GetPieceAt(6, 1)->mHintFlash.IsRunning());
    EXPECT_TRUE(mBoard.GetPieceAt(6, 1)->mHintArrow.IsRunning());
    // Only the first cell of the move (6, 1)-(6, 2) is marked.
    EXPECT_FALSE(mBoard.GetPieceAt(6, 2)->mHintFlash.IsInitialized());
}

TEST_F(BoardMoves, NoHintWithoutAMove) {
    LayOut(mBoard, kNoMoves);
    mBoard.ShowHint(true);
    EXPECT_EQ(mBoard.mHintTimer, 0);
}

} // namespace
} // namespace Gliv
