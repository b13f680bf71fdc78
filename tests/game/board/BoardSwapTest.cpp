// Player moves on boards laid out by hand: which swaps may start, the undo
// snapshot and move record, the swap's end with its match check or its way
// back, hypercubes, the scrambler, and the mouse and keys that queue swaps.

#include "BoardTickTestSupport.h"

#include "audio/SoundManager.h"
#include "game/resources/ResourceTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace Gliv::Testing {
namespace {

// Stands in for the application's sound manager: a request is noted by its id and answered with
// null, so the swaps under test run without a sound instance to play.
class LoggingSounds : public SoundManager {
public:
    SoundInstance* GetSoundInstance(unsigned id) override {
        mRequests.push_back(static_cast<int>(id));
        return nullptr;
    }
    // Ids in the order they were asked for, repeats included, so the size tells how many sounds
    // were requested.
    std::vector<int> mRequests;
};

// Watches the swap's calls into matching and the outcome hooks.
class SwapBoard : public Board {
public:
    // The swap check is noted before the base class runs, so the entry carries the tick of the
    // call whatever the matching does next. The base class still does the real matching; calls
    // without swapCheck pass through unrecorded.
    int ProcessSets(bool swapCheck, Piece* a, Piece* b) override {
        if (swapCheck)
            mSwapChecks.push_back({mTickCount, a, b});
        return Board::ProcessSets(swapCheck, a, b);
    }
    // The two outcome hooks are replaced, not extended: they count their calls and the base
    // versions do not run.
    void SwapFailed(SwapData&) override { ++mFailed; }
    void SwapSucceeded(SwapData&) override { ++mSucceeded; }
    void ShowHint(bool) override {}

    struct Check {
        int tick;
        Piece* a;
        Piece* b;
    };
    // The pointers are there to be compared with gems a test already knows. Matching may take a
    // gem off the board later, so an entry must not be followed after further ticks.
    std::vector<Check> mSwapChecks;
    int mFailed = 0;
    int mSucceeded = 0;
};

class SwapFixture : public HeadlessBoardTest {
protected:
    // Both members are complete before this body runs, so mApp can be given the address of
    // mSounds. The flags and the gems come after Reset, which makes them the state each test
    // starts from.
    SwapFixture() {
        mApp.mSoundManager = &mSounds;
        mSwap.Reset();
        mSwap.mTutorialFlags = 1 << FLAG_HINTS_OFF;
        mSwap.mHasSettled = true;
        LayOutGems(mSwap, kOneMoveGems);
    }
    // mSounds is destroyed with this fixture while mApp lives longer, so the pointer is taken back
    // first. It also means mSwap is torn down with no sound manager set.
    ~SwapFixture() override { mApp.mSoundManager = nullptr; }

    // Calls the tick directly instead of going through the frame update, so the count is exact and
    // no game speed scales it.
    void Run(int ticks) {
        for (int tick = 0; tick < ticks; ++tick)
            mSwap.DoUpdate();
    }

    LoggingSounds mSounds;
    SwapBoard mSwap;
};

// From (3, 3) the four cells one step away are accepted. The diagonal (4, 4), the cell two columns
// off, the gem's own cell and row -1 are refused. CanSwap is asked before TrySwap because an
// accepted TrySwap leaves a swap running.
TEST_F(SwapFixture, OnlyNeighbouringMovableGemsMayBeSwapped) {
    Piece* gem = mSwap.GetPieceAt(3, 3);
    struct Case {
        int row, col;
        bool allowed;
    };
    for (const Case& c : {Case{3, 4, true}, Case{2, 3, true}, Case{4, 3, true}, Case{3, 2, true}, Case{4, 4, false},
                          Case{3, 5, false}, Case{3, 3, false}, Case{-1, 3, false}}) {
        EXPECT_EQ(mSwap.CanSwap(gem, c.row, c.col), c.allowed) << c.row << "," << c.col;
        EXPECT_EQ(mSwap.TrySwap(gem, c.row, c.col, false, true, false), c.allowed) << c.row << "," << c.col;
        // Drops the swap just started and its move record. Left in place, the gem would count as
        // already swapping and the next neighbour would be refused for that reason.
        mSwap.mSwapDataVector.clear();
        mSwap.mMoveDataVector.clear();
    }
    Piece* edge = mSwap.GetPieceAt(0, 7);
    // Column 7 is the last one, so this target is one cell past the right edge.
    EXPECT_FALSE(mSwap.CanSwap(edge, 0, 8));

    // Gems that are held, sliding, unselectable or already swapping stay put.
    mSwap.GetPieceAt(3, 4)->mCanSelect = false;
    // Each refusal is tried on a different neighbour, so one spoiled gem cannot account for the
    // next result. The gem at (3, 2) is never touched; when that swap is refused, the cause is the
    // gem's own swap towards (4, 3).
    EXPECT_FALSE(mSwap.CanSwap(gem, 3, 4));
    mSwap.GetPieceAt(2, 3)->SetFlag(PIECEFLAG_HELD);
    EXPECT_FALSE(mSwap.CanSwap(gem, 2, 3));
    ASSERT_TRUE(mSwap.TrySwap(gem, 4, 3, false, true, false));
    EXPECT_FALSE(mSwap.CanSwap(gem, 3, 2));
    // Queuing applies the same rule at once: the call fails and nothing is left in the queue to be
    // tried on a later tick.
    EXPECT_FALSE(mSwap.QueueSwap(gem, 3, 2, false, true, false));
    EXPECT_TRUE(mSwap.mQueuedMoves.empty());
}

TEST_F(SwapFixture, UndoSnapshotIsTakenBeforeTheMove) {
    Piece* moved = mSwap.GetPieceAt(1, 0);
    Piece* other = mSwap.GetPieceAt(0, 0);
    moved->mSelected = true;
    mSwap.mMoveCounter = 7;
    // The colour of the player's gem is noted before the snapshot.
    mSwap.mLastSwapColor = moved->mColor;
    // The reference snapshot is taken with the selection, the counter and the colour already set.
    // A change to the board between here and TrySwap could make the two buffers differ.
    Buffer before;
    ASSERT_TRUE(mSwap.SaveGameState(before));

    ASSERT_TRUE(mSwap.TrySwap(moved, 0, 0, false, true, false));
    // The lengths must agree before the bytes are compared, as memcmp reads the same number of
    // bytes from both buffers.
    ASSERT_EQ(mSwap.mUndoBuffer.GetDataLen(), before.GetDataLen());
    EXPECT_EQ(std::memcmp(mSwap.mUndoBuffer.GetDataPtr(), before.GetDataPtr(), before.GetDataLen()), 0);
    ASSERT_EQ(mSwap.mMoveDataVector.size(), 1u);
    const MoveData& move = mSwap.mMoveDataVector[0];
    // The record takes the counter's value before it is raised: 7 goes into the record and 8 is
    // left for the next move.
    EXPECT_EQ(move.mMoveId, 7);
    EXPECT_EQ(mSwap.mMoveCounter, 8);
    EXPECT_EQ(move.mPieceId, moved->mId);
    EXPECT_EQ(move.mTargetRow, 0);
    EXPECT_EQ(move.mTargetCol, 0);
    EXPECT_EQ(move.mStateBuffer.GetDataLen(), before.GetDataLen());
    // The partner is credited to the move as well, not just the gem the player moved.
    EXPECT_EQ(moved->mMoveCreditId, 7);
    EXPECT_EQ(other->mMoveCreditId, 7);
    // The gem from (1, 0) has colour 1; going up to (0, 0) it joins the two 1s at (0, 1) and (0,
    // 2).
    EXPECT_EQ(mSwap.mLastSwapColor, 1);
    EXPECT_FALSE(moved->mSelected);
    // The moved gem carries the later swap tick.
    EXPECT_GT(moved->mLastActiveTick, other->mLastActiveTick);
    EXPECT_EQ(mSounds.mRequests.size(), 1u);
}

TEST_F(SwapFixture, SnapshotIsRefusedWhileALevelChangeIsPending) {
    Buffer out;
    mSwap.mLevelUpPending = true;
    EXPECT_FALSE(mSwap.SaveGameState(out));
    // A refusal must leave the buffer empty, so the same buffer can be filled by the accepted call
    // below.
    EXPECT_EQ(out.GetDataLen(), 0);
    mSwap.mLevelUpPending = false;
    ASSERT_TRUE(mSwap.SaveGameState(out));
    // Rewinds to the start of the data for the three reads. They pin the first three values of the
    // saved state, so a change to the layout there shows up in this test.
    out.SeekFront();
    EXPECT_EQ(out.ReadLong(), 37803);
    EXPECT_EQ(out.ReadLong(), 18);
    EXPECT_EQ(out.ReadLong(), 7);
}

TEST_F(SwapFixture, LegalSwapEndsInMatchingWithItsTwoGems) {
    Piece* moved = mSwap.GetPieceAt(1, 0);
    Piece* other = mSwap.GetPieceAt(0, 0);
    const int movedId = moved->mId;
    ASSERT_TRUE(mSwap.TrySwap(moved, 0, 0, false, true, false));
    // The move goes up from row 1 to row 0, so with cells 128 units high mY runs from 128 down to
    // 0 and must now lie strictly between them.
    Run(20);
    // Half way: still on its way, in its old cell in the grid.
    EXPECT_EQ(mSwap.GetPieceAt(1, 0), moved);
    EXPECT_LT(moved->mY, 128.0f);
    EXPECT_GT(moved->mY, 0.0f);
    EXPECT_TRUE(mSwap.IsPieceSwapping(moved));
    // Checked in the tick the swap arrives, before any refill can cascade.
    for (int tick = 0; tick < 20 && mSwap.mSwapChecks.empty(); ++tick)
        mSwap.DoUpdate();
    // The loop above ends with the first check or after 20 more ticks, so a swap that never
    // arrives fails here instead of hanging the test.
    ASSERT_EQ(mSwap.mSwapChecks.size(), 1u);
    EXPECT_EQ(mSwap.mSwapChecks[0].a, moved);
    EXPECT_EQ(mSwap.mSwapChecks[0].b, other);
    EXPECT_EQ(mSwap.mSucceeded, 1);
    EXPECT_EQ(mSwap.mFailed, 0);
    EXPECT_TRUE(mSwap.mSwapDataVector.empty());
    // The grid exchange is kept after a match: both cells now name the other gem, in contrast to
    // the half-way state above.
    EXPECT_EQ(mSwap.GetPieceAt(1, 0), other);
    EXPECT_EQ(mSwap.GetPieceAt(0, 0), moved);
    // An ASSERT, because the next line reads the gem through its old pointer. That is valid only
    // while the board still holds this very piece under its id.
    ASSERT_EQ(mSwap.GetPieceById(movedId), moved) << "still on the board while it shrinks";
    EXPECT_TRUE(moved->mDestroyed) << "the three 1s were matched";
}

TEST_F(SwapFixture, SwapWithoutMatchRunsBackAsAnIllegalMove) {
    Piece* moved = mSwap.GetPieceAt(2, 2);
    Piece* other = mSwap.GetPieceAt(2, 3);
    ASSERT_TRUE(mSwap.TrySwap(moved, 2, 3, false, true, false));
    // Enough ticks for the swap to reach its target, fail its check and turn round. The entry
    // stays in mSwapDataVector with mForward off, since the way back is still to be run.
    Run(31);
    ASSERT_EQ(mSwap.mSwapChecks.size(), 1u);
    ASSERT_EQ(mSwap.mSwapDataVector.size(), 1u);
    EXPECT_FALSE(mSwap.mSwapDataVector[0].mForward);
    EXPECT_EQ(mSwap.mFailed, 1);
    EXPECT_NE(mApp.GetEventLogText().find("Illegal Move"), std::string::npos);
    EXPECT_EQ(mSwap.GetPieceAt(2, 2), moved) << "the grid holds the gems in their own cells again";
    // The grid and the picture differ during the way back: the gem belongs to column 2 again but
    // is still drawn to the right of x = 256.
    EXPECT_GT(moved->mX, 2 * 128.0f);
    Run(40);
    EXPECT_TRUE(mSwap.mSwapDataVector.empty());
    // Compared exactly, so the end of the way back has to put the gems on their cells, 256 and
    // 384, and not merely near them.
    EXPECT_EQ(moved->mX, 2 * 128.0f);
    EXPECT_EQ(other->mX, 3 * 128.0f);
    EXPECT_EQ(mSwap.GetPieceAt(2, 3), other);
    EXPECT_FALSE(moved->mDestroyed);
    // The first nine characters are row 0 with its line break. It still reads as laid out, so the
    // failed move set off no match there.
    EXPECT_EQ(GemColors(mSwap).substr(0, 9), "01134560\n");
}

TEST_F(HeadlessBoardTest, SwapHeldForATutorialWaitsForTheSwellThenMatches) {
    // (1, 2) up to (0, 2) makes four 1s in a row: the flame gem's tutorial.
    SwapBoard board;
    board.Reset();
    board.mHasSettled = true;
    // SwapFixture sets a flag here and this board sets none, so the tutorial is still open to be
    // shown. Without it the swap would not be held.
    board.mTutorialFlags = 0;
    LayOutGems(board, {"11013560", "12145601", "23456012", "34560123", "45601234", "56012345", "60123456",
                       "01234560"});
    Piece* moved = board.GetPieceAt(1, 2);
    const int movedId = moved->mId;
    ASSERT_TRUE(board.TrySwap(moved, 0, 2, false, true, false));
    int ticks = 0;
    // Stops in the tick of the first match check, or after 100 ticks if none comes.
    while (board.mSwapChecks.empty() && ticks++ < 100)
        board.DoUpdate();
    ASSERT_EQ(board.mSwapDataVector.size(), 1u);
    EXPECT_GT(board.mSwapDataVector[0].mHoldTicks, 0);
    EXPECT_TRUE(moved->mSwelling);
    EXPECT_EQ(board.mDeferredTutorials.size(), 1u);
    // The check has found the run, yet success is not reported while the swap is on hold; its
    // entry is still in the list.
    EXPECT_EQ(board.mSucceeded, 0);

    // While the run swells the game stands still.
    const int frozenAt = board.mTickCount;
    // These calls go into the frozen spell, so the number of DoUpdate calls and mTickCount part
    // company here.
    for (int tick = 0; tick < 100; ++tick)
        board.DoUpdate();
    EXPECT_EQ(board.mTickCount, frozenAt);

    // Checked in the tick the hold ends: later cascades may set the new
    // flame gem off.
    for (int tick = 0; tick < 200 && !board.mSwapDataVector.empty(); ++tick)
        board.DoUpdate();
    EXPECT_GT(board.mTickCount, frozenAt);
    EXPECT_TRUE(board.mSwapDataVector.empty());
    // Looked up by id: a gem taken off the board must not be touched.
    Piece* flame = board.GetPieceById(movedId);
    // The id belongs to the moved gem, so finding it shows that this gem outlived the match it
    // made. The grid is printed if it is missing.
    ASSERT_NE(flame, nullptr) << GemColors(board);
    EXPECT_EQ(board.GetPieceAt(0, 2), flame) << "the held exchange is made for good";
    EXPECT_TRUE(flame->IsFlagSet(PIECEFLAG_FLAME)) << "the moved gem becomes the flame gem";
}

TEST_F(HeadlessBoardTest, GemsOfAHeldSwapCannotBeSwappedAgain) {
    // The same flame-gem tutorial hold as above; a second swap of either gem
    // before the held exchange is made would leave a gem in two cells.
    SwapBoard board;
    board.Reset();
    board.mHasSettled = true;
    board.mTutorialFlags = 0;
    LayOutGems(board, {"11013560", "12145601", "23456012", "34560123", "45601234", "56012345", "60123456",
                       "01234560"});
    Piece* moved = board.GetPieceAt(1, 2);
    Piece* partner = board.GetPieceAt(0, 2);
    ASSERT_TRUE(board.TrySwap(moved, 0, 2, false, true, false));
    for (int ticks = 0; board.mSwapChecks.empty() && ticks < 100; ++ticks)
        board.DoUpdate();
    ASSERT_EQ(board.mSwapDataVector.size(), 1u);
    // The cases below mean something only during the hold, so the test stops here if there is
    // none.
    ASSERT_GT(board.mSwapDataVector[0].mHoldTicks, 0);

    struct Case {
        Piece* piece;
        int row, col;
    };
    // All five moves are between neighbouring cells, so distance cannot be the reason for a
    // refusal. The two held gems are tried towards each other and towards a gem outside, and the
    // gem at (1, 1) is tried into a held cell.
    for (const Case& c : {Case{moved, 0, 2}, Case{partner, 1, 2}, Case{moved, 1, 3}, Case{partner, 0, 1},
                          Case{board.GetPieceAt(1, 1), 1, 2}}) {
        // Read before the calls, so a failure message names the cell the gem started from even if
        // TrySwap moved it.
        const int row = c.piece->mRow;
        const int col = c.piece->mCol;
        EXPECT_FALSE(board.CanSwap(c.piece, c.row, c.col)) << row << "," << col << " to " << c.row << "," << c.col;
        EXPECT_FALSE(board.TrySwap(c.piece, c.row, c.col, false, true, false))
            << row << "," << col << " to " << c.row << "," << c.col;
    }
    EXPECT_EQ(board.mSwapDataVector.size(), 1u);
    // A gem away from the hold still moves.
    EXPECT_TRUE(board.CanSwap(board.GetPieceAt(6, 6), 6, 7));

    // The bound leaves room for the frozen spell as well as the rest of the swap.
    for (int tick = 0; tick < 400 && !board.mSwapDataVector.empty(); ++tick)
        board.DoUpdate();
    EXPECT_TRUE(board.mSwapDataVector.empty());
    // Compares the grid with what the gems say of themselves. A gem standing in two cells would
    // disagree with one of them. Empty cells are skipped, as a refill may still be under way.
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            if (Piece* piece = board.GetPieceAt(row, col)) {
                EXPECT_TRUE(piece->mRow == row && piece->mCol == col)
                    << "cell " << row << "," << col << " holds the gem of " << piece->mRow << "," << piece->mCol;
            }
}

TEST_F(SwapFixture, SwapTowardsAnEmptyCellMovesOneGem) {
    Piece* gone = mSwap.GetPieceAt(7, 7);
    // The cell is emptied before the gem is freed, so the board is not left with a pointer to a
    // deleted piece.
    mSwap.mBoard[7][7] = nullptr;
    delete gone;
    Piece* moved = mSwap.GetPieceAt(7, 6);
    ASSERT_TRUE(mSwap.TrySwap(moved, 7, 7, false, true, false));
    ASSERT_EQ(mSwap.mSwapDataVector.size(), 1u);
    EXPECT_EQ(mSwap.mSwapDataVector[0].mPieceB, nullptr);
    // With a partner the moved gem's tick is later than the other's; alone it gets the current
    // tick itself.
    EXPECT_EQ(moved->mLastActiveTick, mSwap.mTickCount);
}

TEST_F(SwapFixture, HypercubeSwapStartsNoSwapAnimation) {
    Piece* cube = mSwap.GetPieceAt(4, 4);
    Piece* gem = mSwap.GetPieceAt(4, 5);
    cube->SetFlag(PIECEFLAG_HYPERCUBE);
    gem->mCanDestroy = false;
    EXPECT_FALSE(mSwap.TrySwap(gem, 4, 4, false, true, false)) << "a gem that may not be destroyed refuses";
    EXPECT_EQ(mSwap.mMoveDataVector.size(), 1u) << "the move record taken before stays";
    gem->mCanDestroy = true;
    // A value other than zero, so that the reset by the accepted move can be seen.
    mSwap.mIdleTicks = 99;
    EXPECT_TRUE(mSwap.TrySwap(gem, 4, 4, false, true, false));
    EXPECT_TRUE(mSwap.mSwapDataVector.empty());
    EXPECT_EQ(mSwap.mIdleTicks, 0);
}

// Rows of colours with runs nowhere and no gem that can be scrambled except
// those named; the scrambler waits in the last cell.
class ScrambleFixture : public SwapFixture {
protected:
    // mMoveTicks has to be above zero: with 0 the scramble is refused, as the case table further
    // down shows.
    Piece* PrepareScrambler() {
        Piece* scrambler = mSwap.GetPieceAt(7, 7);
        scrambler->SetFlag(PIECEFLAG_SCRAMBLER);
        mSwap.mMoveTicks = 10;
        return scrambler;
    }
    // Bars the whole board from scrambling, then lets the named cells back in and returns their
    // gems in the same order. The board must be full, as the loops follow every pointer without a
    // null check.
    std::vector<Piece*> OnlyScramble(const std::vector<std::pair<int, int>>& cells) {
        for (auto& row : mSwap.mBoard)
            for (Piece* piece : row)
                piece->mCanScramble = false;
        std::vector<Piece*> pieces;
        for (auto [row, col] : cells) {
            mSwap.mBoard[row][col]->mCanScramble = true;
            pieces.push_back(mSwap.mBoard[row][col]);
        }
        return pieces;
    }
};

TEST_F(ScrambleFixture, CandidateWithoutPartnerInItsRowStaysInItsCell) {
    Piece* scrambler = PrepareScrambler();
    // Five rows of two, and one gem alone in row 6.
    const std::vector<Piece*> pieces =
        OnlyScramble({{0, 0}, {0, 5}, {1, 1}, {1, 6}, {2, 2}, {2, 4}, {3, 0}, {3, 7}, {4, 3}, {4, 6}, {6, 2}});
    Piece* alone = mSwap.GetPieceAt(6, 2);
    // Remembered per gem, because a scramble may change a gem's column but must leave its row.
    std::vector<int> rows;
    for (Piece* piece : pieces)
        rows.push_back(piece->mRow);

    ASSERT_TRUE(mSwap.TrySwap(scrambler, 7, 6, false, true, false));
    EXPECT_EQ(mSwap.GetPieceAt(6, 2), alone);
    EXPECT_EQ(alone->mCol, 2);
    EXPECT_EQ(alone->mX, 2 * 128.0f);
    // The list includes the lone gem, so its slide has to run too although it keeps its cell. The
    // grid lookup confirms that cells and gems were updated together.
    for (size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_EQ(pieces[i]->mRow, rows[i]) << "every gem stays in its own row";
        EXPECT_EQ(mSwap.GetPieceAt(pieces[i]->mRow, pieces[i]->mCol), pieces[i]);
        EXPECT_TRUE(pieces[i]->mSlidePct.IsRunning());
    }
    EXPECT_EQ(mSwap.mScrambleTicks, 200);
    // A board starts with two scrambles after Reset, so one use leaves one.
    EXPECT_EQ(mSwap.mScramblesLeft, 1);
    EXPECT_TRUE(mSwap.mSwapDataVector.empty());
    EXPECT_EQ(mSwap.mMoveDataVector.size(), 2u) << "the move and the scramble are both recorded";
}

TEST_F(ScrambleFixture, ScrambleNeedsTenCandidatesAndAQuietBoard) {
    struct Case {
        int candidates;
        int moveTicks;
        int scrambleTicks;
        bool runs;
    };
    // The first case has one candidate too few, the second no move ticks. The last two mark the
    // limit on a scramble still running down: 150 ticks refuse a new one, 149 allow it.
    for (const Case& c : {Case{9, 10, 0, false}, Case{10, 0, 0, false}, Case{10, 10, 150, false},
                          Case{10, 10, 149, true}}) {
        SwapBoard board;
        board.Reset();
        board.mHasSettled = true;
        LayOutGems(board, kOneMoveGems);
        Piece* scrambler = board.GetPieceAt(7, 7);
        scrambler->SetFlag(PIECEFLAG_SCRAMBLER);
        board.mMoveTicks = c.moveTicks;
        board.mScrambleTicks = c.scrambleTicks;
        // Numbers the gems of the first six rows in reading order. Ten candidates are the eight of
        // row 0 and the first two of row 1; nine leave one gem in row 1. Rows 6 and 7 are never
        // candidates.
        int count = 0;
        for (auto& row : board.mBoard)
            for (Piece* piece : row)
                piece->mCanScramble = piece->mRow < 6 && count++ < c.candidates;
        // mSounds is shared by the cases, so the sounds of one case are the difference from this
        // count.
        const size_t before = mSounds.mRequests.size();
        // True is returned for a refused scramble as well, so the return value cannot tell the
        // cases apart; mScramblesLeft does.
        EXPECT_TRUE(board.TrySwap(scrambler, 7, 6, false, true, false));
        EXPECT_EQ(board.mScramblesLeft, c.runs ? 1 : 2) << c.candidates << " " << c.moveTicks << " " << c.scrambleTicks;
        EXPECT_EQ(mSounds.mRequests.size() - before, 1u) << "either the scramble or the refusal sounds";
    }
}

TEST_F(ScrambleFixture, LastAllowedScrambleTakesTheScramblerAway) {
    Piece* scrambler = PrepareScrambler();
    mSwap.mScramblesLeft = 1;
    ASSERT_TRUE(mSwap.TrySwap(scrambler, 7, 6, false, true, false));
    EXPECT_EQ(mSwap.mScramblesLeft, 0);
    // The old pointer is compared and never followed, since the scrambler may already have been
    // freed.
    EXPECT_NE(mSwap.GetPieceAt(7, 7), scrambler);
}

// Mouse positions in pixels for a cell's centre at the application's art size.
int PixelX(Board& board, int col) { return (board.GetBoardX() + col * 128 + 64) * 600 / 1200; }
// The product is formed before the division, because 600 / 1200 alone is 0 in integers. With the
// board's top at 0, the centre of row 1 is (128 + 64) * 600 / 1200 = 96.
int PixelY(Board& board, int row) { return (board.GetBoardY() + row * 128 + 64) * 600 / 1200; }

TEST_F(SwapFixture, ClickingANeighbourOrDraggingQueuesASwap) {
    // The pixel helpers are written for this art size; with another one the positions would miss
    // their cells.
    mApp.mArtRes = 600;
    Piece* first = mSwap.GetPieceAt(1, 0);

    mSwap.MouseDown(PixelX(mSwap, 0), PixelY(mSwap, 1), 0, 1);
    mSwap.MouseUp(PixelX(mSwap, 0), PixelY(mSwap, 1));
    EXPECT_TRUE(first->mSelected);
    EXPECT_TRUE(mSwap.mQueuedMoves.empty());
    // The second press queues the swap by itself, before any release. The queued move names the
    // gem selected first and the cell pressed now.
    mSwap.MouseDown(PixelX(mSwap, 0), PixelY(mSwap, 0), 0, 1);
    ASSERT_EQ(mSwap.mQueuedMoves.size(), 1u);
    EXPECT_EQ(mSwap.mQueuedMoves[0].mPieceId, first->mId);
    EXPECT_EQ(mSwap.mQueuedMoves[0].mRow, 0);
    EXPECT_EQ(mSwap.mQueuedMoves[0].mCol, 0);
    EXPECT_TRUE(mSwap.mQueuedMoves[0].mOption2) << "a player's move";
    mSwap.mQueuedMoves.clear();

    // Drag: nothing until the pointer has gone far enough, then the way it went most.
    Piece* dragged = mSwap.GetPieceAt(4, 4);
    // Clears the earlier choice, so the next press starts a drag and is not taken as the second
    // click of a swap.
    first->mSelected = false;
    mSwap.MouseDown(PixelX(mSwap, 4), PixelY(mSwap, 4), 0, 1);
    // Ten pixels across and five down are too few to count as a drag.
    mSwap.MouseDrag(PixelX(mSwap, 4) + 10, PixelY(mSwap, 4) + 5);
    EXPECT_TRUE(mSwap.mQueuedMoves.empty());
    // Now 10 pixels right and 40 up: the vertical part is larger, so the target is (3, 4), the
    // cell above.
    mSwap.MouseDrag(PixelX(mSwap, 4) + 10, PixelY(mSwap, 4) - 40);
    ASSERT_EQ(mSwap.mQueuedMoves.size(), 1u);
    EXPECT_EQ(mSwap.mQueuedMoves[0].mPieceId, dragged->mId);
    EXPECT_EQ(mSwap.mQueuedMoves[0].mRow, 3);
    EXPECT_EQ(mSwap.mQueuedMoves[0].mCol, 4);
    EXPECT_FALSE(mSwap.mDragging);

    // The queued move is played on the next tick.
    Run(1);
    EXPECT_EQ(mSwap.mSwapDataVector.size(), 1u);
}

TEST_F(SwapFixture, KeysMoveTheCursorChooseAGemAndSwapIt) {
    constexpr KeyCode kLeft = static_cast<KeyCode>(37);
    constexpr KeyCode kUp = static_cast<KeyCode>(38);
    // The first arrow key brings the hidden cursor up without moving it. The next two presses then
    // take it from (4, 4) to (3, 3).
    mSwap.KeyDown(kUp);
    EXPECT_EQ(mSwap.mKeyCursorRow, 4) << "the cursor appears in the middle";
    EXPECT_EQ(mSwap.mKeyCursorCol, 4);
    mSwap.KeyDown(kLeft);
    mSwap.KeyDown(kUp);
    EXPECT_EQ(mSwap.mKeyCursorRow, 3);
    EXPECT_EQ(mSwap.mKeyCursorCol, 3);
    mSwap.KeyDown(KeyCode_Return);
    Piece* chosen = mSwap.GetPieceAt(3, 3);
    EXPECT_TRUE(chosen->mSelected);
    EXPECT_TRUE(mSwap.mQueuedMoves.empty());
    // With a gem chosen, an arrow key asks for a swap in that direction, so the target is (3, 2).
    mSwap.KeyDown(kLeft);
    ASSERT_EQ(mSwap.mQueuedMoves.size(), 1u);
    EXPECT_EQ(mSwap.mQueuedMoves[0].mPieceId, chosen->mId);
    EXPECT_EQ(mSwap.mQueuedMoves[0].mRow, 3);
    EXPECT_EQ(mSwap.mQueuedMoves[0].mCol, 2);
}

// A gem clicked and swapped by the mouse keeps no frame: the mouse puts the
// keyboard's cursor away and the keys bring it back.
TEST_F(SwapFixture, TheMouseHidesTheKeyboardCursorAndTheKeysShowIt) {
    mApp.mArtRes = 600;
    constexpr KeyCode kUp = static_cast<KeyCode>(38);
    // Either coordinate below zero counts as hidden.
    auto cursorShown = [this] { return mSwap.mKeyCursorRow >= 0 && mSwap.mKeyCursorCol >= 0; };
    mSwap.KeyDown(kUp);
    ASSERT_TRUE(cursorShown());
    Piece* clicked = mSwap.GetPieceAt(4, 4);
    mSwap.MouseDown(PixelX(mSwap, 4), PixelY(mSwap, 4), 0, 1);
    mSwap.MouseUp(PixelX(mSwap, 4), PixelY(mSwap, 4));
    EXPECT_TRUE(clicked->mSelected);
    EXPECT_FALSE(cursorShown()) << "a click selects without the cursor's frame";
    mSwap.MouseDown(PixelX(mSwap, 5), PixelY(mSwap, 4), 0, 1);
    ASSERT_EQ(mSwap.mQueuedMoves.size(), 1u);
    // Gives the queued swap time to start and reach its match check, so a cursor brought back by
    // any of these steps would be noticed.
    Run(40);
    EXPECT_FALSE(cursorShown()) << "the swap leaves no frame on the clicked gem";
    mSwap.KeyDown(kUp);
    EXPECT_TRUE(cursorShown()) << "the keys bring the cursor back";
}

TEST_F(SwapFixture, SpaceBarPausesOnlyTimedGames) {
    class TimedSwapBoard : public Board {
    public:
        // A limit above zero makes the game timed. mSwap keeps the default from Board, and there
        // the key has no effect.
        int GetTimeLimit() override { return 60; }
    };
    TimedSwapBoard timed;
    mSwap.KeyChar(L' ');
    EXPECT_FALSE(mSwap.mPaused);
    timed.KeyChar(L' ');
    EXPECT_TRUE(timed.mPaused);
    timed.KeyChar(L' ');
    EXPECT_FALSE(timed.mPaused);
}

} // namespace
} // namespace Gliv::Testing
