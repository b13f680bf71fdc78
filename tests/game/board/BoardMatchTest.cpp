// Match processing on boards laid out by hand: which runs clear, which special
// gems they leave, and when a run has to wait.

#include "BoardMatchTestSupport.h"

#include "game/board/LightningStorm.h"
#include "game/board/MatchSounds.h"
#include "game/effects/Effect.h"
#include "game/resources/ResourceTable.h"

#include <numbers>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace Gliv {
namespace {

using Testing::BoardFixture;

// The match tests lay out a board from rows of text, change a few gems by hand and call
// ProcessSets directly, with no tick in between, so falling, landing or swelling is staged through
// the gems' own fields. The value ProcessSets returns tells the outcome of the pass: 0 when
// nothing was matched, 1 when runs were matched, 2 when a run was held back for a tutorial.
// BoardRuns compares the whole board with a picture, BoardMatch looks at single gems and counters,
// and BoardComboSound needs no board at all.
class BoardMatch : public BoardFixture {};
using Testing::Colors;
using Testing::kNoMoves;
using Testing::LayOut;
using Testing::Layout;

// The PIECEFLAG values are bit positions, which SetFlag and IsFlagSet take as they are; mFlags and
// mExplodeSourceFlags hold the shifted masks. Comparing with these constants therefore also proves
// that no other flag is set.
constexpr int kFlame = 1 << PIECEFLAG_FLAME;
constexpr int kHypercube = 1 << PIECEFLAG_HYPERCUBE;
constexpr int kStar = 1 << PIECEFLAG_STAR;

// Starts from a copy of kNoMoves, so a run on the board can only come from the rows given here.
// Row 0 is the top and row 7 the bottom, and a replaced row must give all eight gems.
Layout WithRows(std::initializer_list<std::pair<int, const char*>> rows) {
    Layout layout = kNoMoves;
    for (const auto& [row, text] : rows)
        layout[row] = text;
    return layout;
}

// Ends every row with a newline, the last one too, because the result is compared as one string
// with what Colors returns.
std::string Picture(std::initializer_list<const char*> rows) {
    std::string text;
    for (const char* row : rows)
        text += std::string(row) + "\n";
    return text;
}

struct Special {
    int mRow;
    int mCol;
    int mFlags;
};

// One shape of run. mName becomes part of the test's name, so it must be unique in the suite and
// hold only letters and digits, as GoogleTest requires.
struct RunCase {
    const char* mName;
    Layout mLayout;
    // 'x' where a gem is matched away, 'S' where a special gem is left.
    std::string mAfter;
    // The flags are compared as a whole, so a gem that earns two powers at once lists both masks
    // joined, as the run of six does. Empty when the run leaves nothing behind.
    std::vector<Special> mSpecials;
};

// GoogleTest finds this by the argument's type, so it has to stay in the same namespace as
// RunCase; without it a failure would dump the raw bytes of the case.
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.mName; }

class BoardRuns : public BoardFixture, public testing::WithParamInterface<RunCase> {};

TEST_P(BoardRuns, ClearTheRunAndLeaveItsSpecialGem) {
    const RunCase& c = GetParam();
    LayOut(mBoard, c.mLayout);
    // The result is 1 for the crossed shapes as well, where two runs clear in one pass: it is not
    // a count of runs.
    EXPECT_EQ(mBoard.ProcessSets(false, nullptr, nullptr), 1);

    for (const Special& special : c.mSpecials) {
        Piece* gem = mBoard.GetPieceAt(special.mRow, special.mCol);
        ASSERT_NE(gem, nullptr);
        EXPECT_EQ(gem->mFlags, special.mFlags) << special.mRow << "," << special.mCol;
        EXPECT_FALSE(gem->mDestroyed);
        // Full scale shows that the special gem is not shrinking away with the rest of its run.
        EXPECT_DOUBLE_EQ(gem->mScale.GetOutValue(), 1.0);
    }
    std::string after = Colors(mBoard);
    // Colors gives a row as eight gems and a newline, so a cell's index is row * 9 + col: the
    // special gem at (7,2) is character 65. Writing 'S' over it leaves its colour out of the
    // comparison.
    for (const Special& special : c.mSpecials)
        after[special.mRow * (kBoardCols + 1) + special.mCol] = 'S';
    EXPECT_EQ(after, c.mAfter);

    // Matched gems shrink away; nothing is matched twice.
    const int points = mBoard.mPoints;
    EXPECT_EQ(mBoard.ProcessSets(false, nullptr, nullptr), 0);
    EXPECT_EQ(mBoard.mPoints, points);
}

// With no gem moved, a straight run leaves its special gem at start + length / 2: column 2 for
// four or five gems from column 0, column 3 for six, row 4 + 2 = 6 for the column of four. A
// crossing leaves it where the arms meet. In Plus, the 2 at (7,2) touches the shape but stays,
// since it makes only a pair in its row and in its column.
INSTANTIATE_TEST_SUITE_P(
    Shapes, BoardRuns,
    testing::Values(
        RunCase{"Three", WithRows({{7, "55534560"}}),
                Picture({"01234560", "12345601", "23456012", "34560123", "45601234", "56012345", "60123456", "xxx34560"}),
                {}},
        RunCase{"ThreeInAColumn", WithRows({{5, "36012345"}, {6, "30123456"}, {7, "31234560"}}),
                Picture({"01234560", "12345601", "23456012", "34560123", "45601234", "x6012345", "x0123456", "x1234560"}),
                {}},
        RunCase{"Four", WithRows({{7, "22224560"}}),
                Picture({"01234560", "12345601", "23456012", "34560123", "45601234", "56012345", "60123456", "xxSx4560"}),
                {{7, 2, kFlame}}},
        RunCase{"FourInAColumn", WithRows({{4, "15601234"}, {5, "16012345"}, {6, "10123456"}, {7, "11234560"}}),
                Picture({"01234560", "12345601", "23456012", "34560123", "x5601234", "x6012345", "S0123456", "x1234560"}),
                {{6, 0, kFlame}}},
        RunCase{"Five", WithRows({{7, "33333560"}}),
                Picture({"01234560", "12345601", "23456012", "34560123", "45601234", "56012345", "60123456", "xxSxx560"}),
                {{7, 2, kHypercube}}},
        RunCase{"Six", WithRows({{7, "44444460"}}),
                Picture({"01234560", "12345601", "23456012", "34560123", "45601234", "56012345", "60123456", "xxxSxx60"}),
                {{7, 3, kFlame | kStar}}},
        RunCase{"L", WithRows({{5, "26012345"}, {6, "20123456"}, {7, "22234560"}}),
                Picture({"01234560", "12345601", "23456012", "34560123", "45601234", "x6012345", "x0123456", "Sxx34560"}),
                {{7, 0, kStar}}},
        RunCase{"T", WithRows({{5, "53012345"}, {6, "63123456"}, {7, "33364560"}}),
                Picture({"01234560", "12345601", "23456012", "34560123", "45601234", "5x012345", "6x123456", "xSx64560"}),
                {{7, 1, kStar}}},
        RunCase{"Plus", WithRows({{5, "52012345"}, {6, "22203456"}, {7, "02234560"}}),
                Picture({"01234560", "12345601", "23456012", "34560123", "45601234", "5x012345", "xSx03456", "0x234560"}),
                {{6, 1, kStar}}},
        // A four crossed by a three: the crossing becomes a star gem and the
        // four still earns its flame gem among the others.
        RunCase{"FourCrossedByThree", WithRows({{5, "53012345"}, {6, "63123456"}, {7, "33334560"}}),
                Picture({"01234560", "12345601", "23456012", "34560123", "45601234", "5x012345", "6x123456", "xSSx4560"}),
                {{7, 1, kStar}, {7, 2, kFlame}}}),
    [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.mName); });

// The most recent mLastActiveTick decides the place: 40 at column 0 beats 39 at column 1, and the
// middle gem at column 2, which would otherwise be chosen, is matched away like the others.
TEST_F(BoardMatch, MovedGemBecomesTheFlameGem) {
    LayOut(mBoard, WithRows({{7, "22224560"}}));
    mBoard.GetPieceAt(7, 0)->mLastActiveTick = 40;
    mBoard.GetPieceAt(7, 1)->mLastActiveTick = 39;
    mBoard.ProcessSets(false, nullptr, nullptr);
    EXPECT_EQ(mBoard.GetPieceAt(7, 0)->mFlags, kFlame);
    EXPECT_EQ(mBoard.GetPieceAt(7, 2)->mFlags, 0);
    EXPECT_TRUE(mBoard.GetPieceAt(7, 2)->mDestroyed);
    // The others slide into the new flame gem.
    for (int col = 1; col < 4; ++col) {
        Piece* gem = mBoard.GetPieceAt(7, col);
        EXPECT_TRUE(gem->mSlidePct.IsRunning());
        EXPECT_EQ(gem->mSrcCol, 0);
        EXPECT_EQ(gem->mSrcRow, 7);
        // Each trails a flame pointing left, towards the new flame gem.
        ASSERT_EQ(gem->mBoundEffects.size(), 1u);
        EXPECT_FLOAT_EQ(gem->mBoundEffects[0]->mAngle, std::numbers::pi_v<float>);
    }
}

// The four gems at rest would already make a run with a flame gem. Matching them early would cost
// the player the hypercube that the fifth gem completes.
TEST_F(BoardMatch, RunWaitsForAGemFallingIntoLine) {
    LayOut(mBoard, WithRows({{7, "33333560"}}));
    Piece* falling = mBoard.GetPieceAt(7, 4);
    falling->mY -= 200;
    falling->mFallVelocity = 4;
    // Never split into a four and a one.
    EXPECT_EQ(mBoard.ProcessSets(false, nullptr, nullptr), 0);
    EXPECT_EQ(Colors(mBoard).substr(7 * 9, 8), "33333560");

    // Both the height and the speed are put back, as a landed gem has them. The full five then
    // match, with the hypercube at 0 + 5 / 2 = 2.
    falling->mY += 200;
    falling->mFallVelocity = 0;
    EXPECT_EQ(mBoard.ProcessSets(false, nullptr, nullptr), 1);
    EXPECT_EQ(mBoard.GetPieceAt(7, 2)->mFlags, kHypercube);
}

// The bottom row alone is a complete run of three, but clearing it would take the corner gem away
// from the column still arriving, and no star gem would be made.
TEST_F(BoardMatch, CrossingWaitsForItsFallingArm) {
    LayOut(mBoard, WithRows({{5, "26012345"}, {6, "20123456"}, {7, "22234560"}}));
    Piece* falling = mBoard.GetPieceAt(5, 0);
    falling->mY -= 300;
    falling->mFallVelocity = 2;
    EXPECT_EQ(mBoard.ProcessSets(false, nullptr, nullptr), 0);

    falling->mY += 300;
    falling->mFallVelocity = 0;
    EXPECT_EQ(mBoard.ProcessSets(false, nullptr, nullptr), 1);
    EXPECT_EQ(mBoard.GetPieceAt(7, 0)->mFlags, kStar);
}

// The same gem carries both effects: its flame flag moves to mExplodeSourceFlags with a delay of
// 1, which keeps the blast pending, while mFlags already holds only the star. It must not be
// marked destroyed, as it stays on the board as the new special gem.
TEST_F(BoardMatch, FlameGemAtACrossingGoesOffAndAStarTakesItsPlace) {
    LayOut(mBoard, WithRows({{5, "26012345"}, {6, "20123456"}, {7, "22234560"}}));
    Piece* crossing = mBoard.GetPieceAt(7, 0);
    crossing->SetFlag(PIECEFLAG_FLAME);
    mBoard.ProcessSets(false, nullptr, nullptr);
    EXPECT_EQ(crossing->mFlags, kStar);
    EXPECT_EQ(crossing->mExplodeDelay, 1);
    EXPECT_EQ(crossing->mExplodeSourceFlags, kFlame);
    EXPECT_FALSE(crossing->mDestroyed);
}

TEST_F(BoardMatch, WithoutStarGemsACrossingMakesAFlameGem) {
    class NoStarBoard : public Board {
    public:
        bool WantStarGems() override { return false; }
    } board;
    // This board is not the fixture's, so hints are turned off here. With no tutorial flags set, a
    // run that makes a special gem can be held for its tutorial instead of being matched.
    board.mTutorialFlags = 1 << FLAG_HINTS_OFF;
    LayOut(board, WithRows({{5, "26012345"}, {6, "20123456"}, {7, "22234560"}}));
    board.ProcessSets(false, nullptr, nullptr);
    EXPECT_EQ(board.GetPieceAt(7, 0)->mFlags, kFlame);
    EXPECT_EQ(board.GetStat(kStatFlameGemsMade), 1);
}

// ProcessSets only arms the flame gem; the blast itself is left to a later step. Since the flag is
// cleared from mFlags, the source id and flags are what still tell which gem and which power set
// off the blast.
TEST_F(BoardMatch, FlameGemCaughtInARunIsArmed) {
    LayOut(mBoard, WithRows({{7, "55534560"}}));
    Piece* flame = mBoard.GetPieceAt(7, 1);
    flame->SetFlag(PIECEFLAG_FLAME);
    mBoard.ProcessSets(false, nullptr, nullptr);
    EXPECT_EQ(flame->mExplodeDelay, 1);
    EXPECT_EQ(flame->mExplodeSourceId, flame->mId);
    EXPECT_EQ(flame->mExplodeSourceFlags, kFlame);
    EXPECT_EQ(flame->mFlags, 0);
}

TEST_F(BoardMatch, StarGemInARunFiresOnceAndHoldsTheRun) {
    LayOut(mBoard, WithRows({{7, "55534560"}}));
    Piece* star = mBoard.GetPieceAt(7, 1);
    star->SetFlag(PIECEFLAG_STAR);
    EXPECT_EQ(mBoard.ProcessSets(false, nullptr, nullptr), 1);
    ASSERT_EQ(mBoard.mLightningStorms.size(), 1u);
    EXPECT_EQ(mBoard.mLightningStorms[0]->mSourceId, star->mId);
    EXPECT_EQ(mBoard.GetStat(kStatStarDetonated), 1);
    // The star's neighbours are kept in place at full size while the storm is pending, instead of
    // shrinking away at once as in a plain run of three.
    for (int col : {0, 2}) {
        Piece* gem = mBoard.GetPieceAt(7, col);
        EXPECT_FALSE(gem->mCanMove);
        EXPECT_DOUBLE_EQ(gem->mScale.GetOutValue(), 1.0);
    }
    EXPECT_FALSE(star->mDestroyed);

    // The held run still stands in line, so a second pass meets it again. It must neither start
    // another storm nor score the run twice.
    const int points = mBoard.mPoints;
    EXPECT_EQ(mBoard.ProcessSets(false, nullptr, nullptr), 0);
    EXPECT_EQ(mBoard.mLightningStorms.size(), 1u);
    EXPECT_EQ(mBoard.mPoints, points);
}

// Here a pass with a wanted tutorial returns 2 and only starts the swell: no gem is destroyed and
// no flame gem is made yet. The tutorial is recorded for the gem at column 2, the run's middle,
// though the moved gem is at column 3, and once recorded it is no longer wanted, so the next pass
// is free to match.
TEST_F(BoardMatch, WantedTutorialHoldsTheRunUntilItHasSwollen) {
    mBoard.mTutorialFlags = 0;
    LayOut(mBoard, WithRows({{7, "22224560"}}));
    Piece* moved = mBoard.GetPieceAt(7, 3);
    EXPECT_EQ(mBoard.ProcessSets(true, moved, nullptr), 2);
    for (int col = 0; col < 4; ++col) {
        Piece* gem = mBoard.GetPieceAt(7, col);
        EXPECT_TRUE(gem->mSwelling);
        EXPECT_FALSE(gem->mDestroyed);
        EXPECT_EQ(gem->mFlags, 0);
    }
    ASSERT_EQ(mBoard.mDeferredTutorials.size(), 1u);
    EXPECT_EQ(mBoard.mDeferredTutorials[0].mTutorialId, 1);
    EXPECT_EQ(mBoard.mDeferredTutorials[0].mPieceId, mBoard.GetPieceAt(7, 2)->mId);
    EXPECT_FALSE(mBoard.WantTutorial(1));

    // The tick lets the swell run out; then the run is matched as usual.
    mBoard.mTickCount += 150;
    // No tick runs in this test, so the end of the swell is set by hand on each gem before the
    // second pass.
    for (int col = 0; col < 4; ++col) {
        Piece* gem = mBoard.GetPieceAt(7, col);
        gem->mScale.SetConstant(1);
        gem->mSwelling = false;
    }
    EXPECT_EQ(mBoard.ProcessSets(false, nullptr, nullptr), 1);
    EXPECT_EQ(mBoard.GetPieceAt(7, 2)->mFlags, kFlame);
    // Still one entry: matching the run after the swell does not record the tutorial again.
    EXPECT_EQ(mBoard.mDeferredTutorials.size(), 1u);
}

// Two gems of the run carry a swap stamp, and the later one is chosen: the current tick at column
// 2 against five ticks earlier at column 0. Only that gem gets the blast trigger.
TEST_F(BoardMatch, BlazingSpeedSetsOffTheLastSwappedGem) {
    LayOut(mBoard, WithRows({{7, "55534560"}}));
    mBoard.mBlazingSpeed = 1;
    Piece* swapped = mBoard.GetPieceAt(7, 2);
    swapped->mSwapEndTick = mBoard.mTickCount;
    mBoard.GetPieceAt(7, 0)->mSwapEndTick = mBoard.mTickCount - 5;
    mBoard.ProcessSets(true, swapped, nullptr);
    EXPECT_TRUE(swapped->IsFlagSet(PIECEFLAG_BLAST_TRIGGER));
    EXPECT_EQ(swapped->mExplodeDelay, 1);
    EXPECT_EQ(mBoard.GetStat(kStatBlazingBlasts), 1);
    EXPECT_FALSE(mBoard.GetPieceAt(7, 0)->IsFlagSet(PIECEFLAG_BLAST_TRIGGER));
}

// The flag is taken off as the multiplier goes up, so the same gem cannot raise it again.
TEST_F(BoardMatch, MultiplierGemInARunRaisesTheMultiplier) {
    LayOut(mBoard, WithRows({{7, "55534560"}}));
    Piece* gem = mBoard.GetPieceAt(7, 1);
    gem->SetFlag(PIECEFLAG_MULTIPLIER);
    mBoard.ProcessSets(false, nullptr, nullptr);
    EXPECT_EQ(mBoard.mPointMultiplier, 2);
    EXPECT_FALSE(gem->IsFlagSet(PIECEFLAG_MULTIPLIER));
}

// The swapped gems are in the top row and the run is in the bottom row, so the hold covers the
// whole board and not just the gems being swapped. Removing the record is the only change before
// the second pass, which then matches the run.
TEST_F(BoardMatch, ForcedSwapHoldsEveryRun) {
    LayOut(mBoard, WithRows({{7, "55534560"}}));
    SwapData swap;
    swap.mPieceA = mBoard.GetPieceAt(0, 0);
    swap.mPieceB = mBoard.GetPieceAt(0, 1);
    swap.mForceSwap = true;
    swap.mMoveCurve.SetCurve("b+-1,1,0.033333,1,~x:*    }Ppt+     $#LPR");
    mBoard.mSwapDataVector.push_back(swap);
    EXPECT_EQ(mBoard.ProcessSets(false, nullptr, nullptr), 0);
    mBoard.mSwapDataVector.clear();
    EXPECT_EQ(mBoard.ProcessSets(false, nullptr, nullptr), 1);
}

TEST_F(BoardMatch, StatisticsOfAPass) {
    LayOut(mBoard, WithRows({{7, "33333560"}}));
    MoveData move;
    move.mMoveId = 4;
    mBoard.mMoveDataVector.push_back(move);
    // Statistics reach a move's record through the credit id on the gems, which has to equal the
    // record's mMoveId.
    for (int col = 0; col < 5; ++col)
        mBoard.GetPieceAt(7, col)->mMoveCreditId = 4;
    mBoard.ProcessSets(false, nullptr, nullptr);
    // Read from the board's vector, because push_back stored a copy and the local move never
    // changes.
    const MoveData& record = mBoard.mMoveDataVector[0];
    EXPECT_EQ(mBoard.GetStat(kStatHypercubesMade), 1);
    EXPECT_EQ(mBoard.GetStat(kStatLargestSet), 5);
    EXPECT_EQ(mBoard.GetStat(kStatSetsMatched), 1);
    EXPECT_EQ(mBoard.GetStat(kStatCascades), 1);  // one cascade step
    EXPECT_EQ(record.mStats[kStatSetsMatched], 1);
    EXPECT_EQ(record.mStats[kStatCascades], 1);
    EXPECT_EQ(mBoard.mPoints, 500);
}

// The inputs of ComboSoundResource in the order it takes them, followed by the sound expected.
struct ComboCase {
    bool mFromSwap;
    int mChain;
    double mIntensity;
    int mCombo;
    bool mGentle;
    int mSound;
};

void PrintTo(const ComboCase& c, std::ostream* os) {
    *os << "swap " << c.mFromSwap << " chain " << c.mChain << " intensity " << c.mIntensity << " combo " << c.mCombo
        << " gentle " << c.mGentle;
}

class BoardComboSound : public testing::TestWithParam<ComboCase> {};

TEST_P(BoardComboSound, FollowsCascadeAndChain) {
    const ComboCase& c = GetParam();
    EXPECT_EQ(ComboSoundResource(c.mFromSwap, c.mChain, c.mIntensity, c.mCombo, c.mGentle), c.mSound);
}

// Without a swap the chain is ignored and the sound is combo + 1, so 3 gives COMBO_4, stopping at
// COMBO_7; the gentle flag changes the sound at combo 1 but not at 3. For a swap with combo 1 and
// a chain, the sound is chain + 1, so 5 gives SPEEDMATCH6, stopping at SPEEDMATCH9. An intensity
// of 0.01 leaves that choice alone, while 0.5 switches to the flame speed sounds.
INSTANTIATE_TEST_SUITE_P(Table, BoardComboSound,
                         testing::Values(ComboCase{false, 0, 0, 1, false, SOUND_COMBO_2},
                                         ComboCase{false, 3, 0, 1, false, SOUND_COMBO_2},
                                         ComboCase{false, 0, 0, 1, true, SOUND_ZEN_COMBO_2},
                                         ComboCase{false, 0, 0, 3, true, SOUND_COMBO_4},
                                         ComboCase{false, 0, 0, 9, false, SOUND_COMBO_7},
                                         ComboCase{true, 0, 0, 2, false, SOUND_COMBO_3},
                                         ComboCase{true, 1, 0, 1, false, SOUND_SPEEDMATCH2},
                                         ComboCase{true, 5, 0.01, 1, false, SOUND_SPEEDMATCH6},
                                         ComboCase{true, 12, 0, 1, false, SOUND_SPEEDMATCH9},
                                         ComboCase{true, 2, 0.5, 1, false, SOUND_FLAMESPEED1}));

} // namespace
} // namespace Gliv
