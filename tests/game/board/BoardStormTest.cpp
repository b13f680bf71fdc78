// Lightning storms on boards laid out by hand, run headless through the
// board's storm step: which cells and gems each kind takes and on which
// ticks, the veil, the release of electrocuted gems, the stagger between
// storms, the refill when the last one ends, and the hypercube's bolts.

#include "game/app/OrvoApp.h"
#include "game/board/Board.h"
#include "game/board/LightningStorm.h"
#include "game/board/Piece.h"
#include "game/effects/EffectTypes.h"
#include "game/effects/EffectsManager.h"
#include "audio/SoundManager.h"
#include "game/profile/Profile.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace Gliv {
namespace {

// The board with the calls the storms make of it written down. Setting off a
// special and refilling belong to other parts of the board; here they only
// record that they were asked.
class StormBoard : public Board {
public:
    // A trigger without a source is written down with -1 as its second id, so a test can compare
    // whole pairs. Nothing is set off here, so the gem stays in its cell and its fields can still
    // be read afterwards.
    bool TriggerSpecial(Piece* gem, Piece* source) override
    {
        mTriggers.push_back({gem->mId, source != nullptr ? source->mId : -1});
        return false;
    }
    void FillInBlanks(bool) override { ++mRefills; }
    // The pair is column first, the reverse of the mBoard[row][col] order used elsewhere in these
    // tests, so {1, 0} is column 1 of row 0.
    void CelDestroyedBySpecial(int col, int row) override { mCels.push_back({col, row}); }
    bool WantGentleEffects() override { return mGentle; }

    std::vector<std::pair<int, int>> mTriggers;
    std::vector<std::pair<int, int>> mCels;
    int mRefills = 0;
    // Tests that use it set it before they build the zap or storm, so that construction and
    // updates see the same answer.
    bool mGentle = false;
};

// Writes down the sounds asked for; it has none to give.
class LoggingSounds : public SoundManager {
public:
    // Requests are noted before null goes back. The tests compare the length of mRequests before
    // and after a tick to tell whether a sound was asked for.
    SoundInstance* GetSoundInstance(unsigned id) override
    {
        mRequests.push_back(static_cast<int>(id));
        return nullptr;
    }
    std::vector<int> mRequests;
};

// Each test gets its own app, sound log and seeded board, with the global gOrvoApp pointing at the
// app for the length of the test. Storms are either handed to the board with Start and stepped by
// UpdateLightningStorms, or built on the stack and driven directly, in which case the board's list
// knows nothing of them.
class BoardStorm : public testing::Test {
protected:
    BoardStorm()
    {
        mApp.mSoundManager = &mSounds;
        mApp.mProfile = new Profile();
        mApp.mArtRes = 1200;
        gOrvoApp = &mApp;
        // The board is made last, when the sounds, the profile, the art resolution and the global
        // pointer are already in place for it.
        mBoard = std::make_unique<StormBoard>();
        // A fixed seed makes the random choices repeat from run to run. A test that replaces
        // mBoard loses this seed and has to seed the new board again if it relies on the sequence.
        mBoard->mRand.Seed(1234);
    }
    ~BoardStorm() override
    {
        // The board goes first, while gOrvoApp and the profile are still valid. Left to the member
        // destructors it would be torn down after the global had been cleared.
        mBoard.reset();
        delete mApp.mProfile;
        mApp.mProfile = nullptr;
        mApp.mSoundManager = nullptr;
        gOrvoApp = nullptr;
    }

    // The piece is afterwards found in mBoard[row][col], which is where Fill and the tests look
    // for it. Colour and flags are set after creation and replace whatever CreatePiece chose; a
    // colour of -1 makes a colourless piece.
    Piece* Put(int row, int col, int color, int flags = 0)
    {
        Piece* gem = mBoard->CreatePiece(row, col);
        gem->mColor = color;
        gem->mFlags = flags;
        return gem;
    }

    // Every cell filled; colours run so that no two neighbours match.
    void Fill()
    {
        // Occupied cells are kept, so special gems are Put first and the rest filled in after. A
        // step right changes the colour by 1 and a step down by 3, modulo 7, so neither can repeat
        // it: row 2, column 3 gives 9 % 7 = 2, its right neighbour 3 and the one below 5.
        for (int row = 0; row < kBoardRows; ++row)
            for (int col = 0; col < kBoardCols; ++col)
                if (mBoard->mBoard[row][col] == nullptr)
                    Put(row, col, (row * 3 + col) % 7);
    }

    // The storm goes straight into the board's list, without the board's own way of starting one.
    // From then on it is left to the board, and a test must not delete it.
    LightningStorm* Start(Piece* source, int kind)
    {
        auto* storm = new LightningStorm(mBoard.get(), source, kind);
        mBoard->mLightningStorms.push_back(storm);
        return storm;
    }

    // What the board tick does with a gem whose explosion is due: it goes.
    void Detonate()
    {
        // Both loops go by reference, so that clearing the pointer empties the board's own cell
        // and not a copy.
        for (auto& row : mBoard->mBoard)
            for (Piece*& gem : row)
                if (gem != nullptr && gem->mExplodeDelay > 0) {
                    // The cell is emptied right after the delete; otherwise the next storm step
                    // would walk over a freed piece. Any delay above zero counts as due here, and
                    // no countdown is run.
                    delete gem;
                    gem = nullptr;
                }
    }

    // Counts the effects filed under the sparkle type, so a test that wants an exact number has to
    // begin with a fresh board.
    int Sparkles() { return static_cast<int>(mBoard->mPostFXManager->mEffectMap.count(TYPE_SPARKLE)); }

    LoggingSounds mSounds;
    OrvoApp mApp;
    std::unique_ptr<StormBoard> mBoard;
};

// Counts the additions needed to bring a value up to 1, using the same repeated float addition as
// a filling gem. From 0.01 by 0.015 the exact answer is (1 - 0.01) / 0.015 = 66, which lands right
// on the limit, so rounding decides the last tick and a plain division could be one off.
int Ticks(float start, float step)
{
    int ticks = 0;
    for (float value = start; value < 1; value += step)
        ++ticks;
    return ticks;
}

// --- Construction and zaps ---------------------------------------------------

struct ZapCase {
    const char* name;
    int row;
    int col;
    int flags;
    // Expected number of horizontal zaps. A supernova wants three rows, its own and one on each
    // side, less those that fall off the board: in row 0 there is no row above, which leaves 2.
    int rowZaps;
    int colZaps;
};

// Zaps are sorted by direction and counted, and each must span the full board. The storm lives on
// the stack and is never stepped, so this looks at construction alone.
TEST_F(BoardStorm, ZapsCoverTheSourceRowsAndColumnsThatLieOnTheBoard)
{
    const int star = 1 << PIECEFLAG_STAR;
    const int supernova = star | 1 << PIECEFLAG_FLAME;
    const ZapCase cases[] = {
        {"star gem", 3, 4, star, 1, 1},
        {"supernova in the middle", 4, 4, supernova, 3, 3},
        {"supernova in the top row", 0, 3, supernova, 2, 3},
        {"supernova in a corner", 0, 0, supernova, 2, 2},
        {"supernova in the far corner", 7, 7, supernova, 2, 2},
    };
    for (const ZapCase& c : cases) {
        SCOPED_TRACE(c.name);
        Piece* source = Put(c.row, c.col, 5, c.flags);
        LightningStorm storm(mBoard.get(), source, kStormStar);
        // The shift binds tighter than the &, so this tests the flame bit. The storm is asked for
        // as kStormStar in each case, and the source's flame flag is what turns it into a
        // supernova.
        EXPECT_EQ(storm.mKind, c.flags & 1 << PIECEFLAG_FLAME ? kStormSupernova : kStormStar);
        int rows = 0;
        int cols = 0;
        for (const LightningZap* zap : storm.mZaps) {
            EXPECT_EQ(zap->mColor, Color(255, 128, 0, 255));
            if (zap->mY1 == zap->mY2) {
                ++rows;
                // Reach 7 cells each way is the whole board.
                EXPECT_EQ(zap->mX1, 0);
                // The board is 8 cells of 128 units, hence 1024.
                EXPECT_EQ(zap->mX2, 1024);
                // The tolerance of one cell admits the rows beside the source. For row 4 the
                // centre is 4 * 128 + 64 = 576, so heights from 448 to 704 pass.
                EXPECT_NEAR(zap->mY1, c.row * 128 + 64, 128);
            } else {
                ++cols;
                EXPECT_EQ(zap->mY1, 0);
                EXPECT_EQ(zap->mY2, 1024);
                EXPECT_NEAR(zap->mX1, c.col * 128 + 64, 128);
            }
        }
        EXPECT_EQ(rows, c.rowZaps);
        EXPECT_EQ(cols, c.colZaps);
        EXPECT_FLOAT_EQ(source->mElectrocutePercent, 0.9f);
        EXPECT_TRUE(source->mElectrocuting);
        // The cell is emptied before the piece is deleted, so the board keeps no pointer to it.
        // The storm is still in scope and is destroyed after its source, so its destructor must
        // not depend on the piece.
        mBoard->mBoard[c.row][c.col] = nullptr;
        delete source;
    }
}

// The storm copies what it needs from the source at construction, so that gems released later can
// be given the source's ids and flags.
TEST_F(BoardStorm, TheStormRemembersItsSource)
{
    Piece* source = Put(2, 5, 3, 1 << PIECEFLAG_STAR);
    source->mMoveCreditId = 7;
    source->mMatchPartnerId = 12;
    LightningStorm storm(mBoard.get(), source, kStormStar);
    EXPECT_EQ(storm.mSourceId, source->mId);
    // The source is on the storm's own list from the beginning, which keeps the storm from taking
    // it as a target.
    EXPECT_EQ(storm.mPieceIds, std::vector<int>{source->mId});
    EXPECT_EQ(storm.mSourceFlags, 1 << PIECEFLAG_STAR);
    EXPECT_EQ(storm.mSourceColor, 3);
    EXPECT_EQ(storm.mMoveCreditId, 7);
    EXPECT_EQ(storm.mMatchPartnerId, 12);
    EXPECT_EQ(storm.mCol, 5);
    EXPECT_EQ(storm.mRow, 2);
    // The centre is in board units: 5 * 128 + 64 = 704 across and 2 * 128 + 64 = 320 down.
    EXPECT_EQ(storm.mCenterX, 5 * 128 + 64);
    EXPECT_EQ(storm.mCenterY, 2 * 128 + 64);
    // A target of -1 means no particular colour; a hypercube storm left at -1 takes gems of every
    // colour.
    EXPECT_EQ(storm.mTargetColor, -1);
    EXPECT_EQ(storm.mMaxDist, 7);
    EXPECT_EQ(storm.mStep, 0);
    EXPECT_FLOAT_EQ(storm.mStrength, 1.0f);
}

TEST_F(BoardStorm, AHypercubeStormHasNoZapsAndLeavesItsSourceEmpty)
{
    Piece* cube = Put(4, 4, -1, 1 << PIECEFLAG_HYPERCUBE);
    LightningStorm storm(mBoard.get(), cube, kStormHypercube);
    EXPECT_EQ(storm.mKind, kStormHypercube);
    EXPECT_TRUE(storm.mZaps.empty());
    EXPECT_TRUE(cube->mElectrocuting);
    // The cube starts from 0, unlike the source of a star storm, which starts at 0.9.
    EXPECT_EQ(cube->mElectrocutePercent, 0.0f);
    // A colourless cube cannot be matched: the storm sets it off itself.
    EXPECT_TRUE(cube->mTriggered);

    Piece* coloured = Put(5, 5, 2, 1 << PIECEFLAG_HYPERCUBE);
    LightningStorm other(mBoard.get(), coloured, kStormHypercube);
    EXPECT_FALSE(coloured->mTriggered);
}

// Follows a single zap through its life by counting updates, at normal pace and at gentle pace,
// where both the rebuild and the end come after twice the count.
TEST_F(BoardStorm, AZapGrowsItsRibbonOnItsFifthUpdateAndEndsAfterAHundred)
{
    for (bool gentle : {false, true}) {
        SCOPED_TRACE(gentle ? "gentle" : "normal");
        mBoard->mGentle = gentle;
        const int rebuild = gentle ? 10 : 5;
        const int life = gentle ? 200 : 100;
        LightningZap zap(mBoard.get(), 0, 300, 1024, 300, 255, 255, 255, 255, 10);
        // The count starts at 1, with construction standing for the first update. The ribbon is
        // therefore there after 4 calls to Update, or 9 when gentle.
        int updates = 1;
        for (; updates < rebuild; ++updates) {
            EXPECT_TRUE(zap.mEdgeA.empty()) << updates;
            zap.Update();
        }
        ASSERT_GE(zap.mEdgeA.size(), 2u);
        EXPECT_EQ(zap.mEdgeA.size(), zap.mEdgeB.size());
        // The ends stay put; the ribbon is 160 units wide across the line.
        EXPECT_FLOAT_EQ(zap.mEdgeA.front().mX, 0);
        // The line runs level at y = 300, so half of the 160 units lies on each side: edge A
        // starts at 380 and edge B ends at 220.
        EXPECT_FLOAT_EQ(zap.mEdgeA.front().mY, 300 + 80);
        EXPECT_FLOAT_EQ(zap.mEdgeB.back().mX, 1024);
        EXPECT_FLOAT_EQ(zap.mEdgeB.back().mY, 300 - 80);
        EXPECT_GE(zap.mStrip, 0);
        EXPECT_LT(zap.mStrip, 5);
        // Stops one short of the end. With construction counted as 1, the zap is still alive after
        // 98 calls and done on the 99th, or after 198 and on the 199th when gentle.
        for (; updates < life - 1; ++updates)
            zap.Update();
        EXPECT_FALSE(zap.mDone);
        zap.Update();
        EXPECT_TRUE(zap.mDone);
    }
}

// --- Ring steps --------------------------------------------------------------

// Tick (from 1) at which each gem of the board was first taken.
std::map<std::pair<int, int>, int> RunAndRecordTakes(StormBoard& board, int ticks)
{
    // A gem counts as taken once its electrocute percentage is above zero, and the first tick seen
    // is kept. The source of a star storm already has 0.9 when it is built, so it shows up at tick
    // 1. Cells are read after each step, so the gems must still be in place.
    std::map<std::pair<int, int>, int> taken;
    for (int tick = 1; tick <= ticks; ++tick) {
        board.UpdateLightningStorms();
        for (int row = 0; row < kBoardRows; ++row)
            for (int col = 0; col < kBoardCols; ++col) {
                Piece* gem = board.mBoard[row][col];
                if (gem != nullptr && gem->mElectrocutePercent > 0 && !taken.count({row, col}))
                    taken[{row, col}] = tick;
            }
    }
    return taken;
}

// On a full board, each gem in the source's row or column must be taken on the exact tick of its
// ring, and gems outside both must be left alone.
TEST_F(BoardStorm, AStarStormTakesItsRowAndColumnOneRingEveryElevenTicks)
{
    for (bool gentle : {false, true}) {
        SCOPED_TRACE(gentle ? "gentle" : "normal");
        mBoard = std::make_unique<StormBoard>();
        mBoard->mGentle = gentle;
        const int period = gentle ? 16 : 11;
        Piece* source = Put(3, 2, 0, 1 << PIECEFLAG_STAR);
        Fill();
        Start(source, kStormStar);

        // Just long enough for ring 5, the farthest cell in line with (3, 2). At normal pace the
        // steps fall on ticks 1, 12, 23, 34, 45 and 56, and 1 + 5 * 11 = 56; at gentle pace the
        // last is tick 81.
        const auto taken = RunAndRecordTakes(*mBoard, 1 + 5 * period);
        for (int row = 0; row < kBoardRows; ++row)
            for (int col = 0; col < kBoardCols; ++col) {
                // In the source's row or column one of the two terms is zero, so the sum is the
                // ring number.
                const int distance = std::abs(row - 3) + std::abs(col - 2);
                const bool inLine = row == 3 || col == 2;
                const auto it = taken.find({row, col});
                if (distance == 0) {
                    EXPECT_EQ(it->second, 1) << "the source is there from the start";
                } else if (!inLine || distance > 5) {
                    EXPECT_EQ(it, taken.end()) << row << "," << col;
                } else {
                    ASSERT_NE(it, taken.end()) << row << "," << col;
                    EXPECT_EQ(it->second, 1 + distance * period) << row << "," << col;
                }
            }
    }
}

// Looks at the board after a single step, where the two kinds differ: a supernova's side zaps
// already cover the cells next to the source, while a star has nothing to take until its second
// step.
TEST_F(BoardStorm, TheFirstRingStepTakesNothingForAStarAndTheNeighboursForASupernova)
{
    const std::pair<int, int> neighbours[] = {{2, 4}, {4, 4}, {3, 3}, {3, 5}};
    for (int flags : {1 << PIECEFLAG_STAR, 1 << PIECEFLAG_STAR | 1 << PIECEFLAG_FLAME}) {
        const bool supernova = flags & 1 << PIECEFLAG_FLAME;
        SCOPED_TRACE(supernova ? "supernova" : "star");
        // A fresh board for each kind, so that effects and storms of the first pass do not enter
        // the counts of the second.
        mBoard = std::make_unique<StormBoard>();
        Piece* source = Put(3, 4, 1, flags);
        Fill();
        LightningStorm* storm = Start(source, kStormStar);
        mBoard->UpdateLightningStorms();
        EXPECT_EQ(storm->mStep, 1);
        for (auto [row, col] : neighbours)
            EXPECT_EQ(mBoard->mBoard[row][col]->mElectrocutePercent, supernova ? 0.01f : 0.0f);
        // The source itself plus the four neighbours for a supernova, the source alone for a star.
        EXPECT_EQ(storm->mPieceIds.size(), supernova ? 5u : 1u);
        // Each gem taken throws off 20 sparkles, so four neighbours give 80.
        EXPECT_EQ(Sparkles(), supernova ? 4 * 20 : 0);
        // Diagonal neighbours wait for the next ring.
        EXPECT_EQ(mBoard->mBoard[2][3]->mElectrocutePercent, 0.0f);
    }
}

// Checks the shape of the supernova's cross cell by cell over its first three steps.
TEST_F(BoardStorm, ASupernovaRingIsThreeCellsWide)
{
    Piece* source = Put(4, 3, 2, 1 << PIECEFLAG_STAR | 1 << PIECEFLAG_FLAME);
    Fill();
    Start(source, kStormStar);
    // Steps fall on ticks 1, 12 and 23, so this stops right after ring 2.
    const auto taken = RunAndRecordTakes(*mBoard, 1 + 2 * 11);
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col) {
            const int dr = std::abs(row - 4);
            const int dc = std::abs(col - 3);
            const auto it = taken.find({row, col});
            if (dr + dc == 0)
                continue;
            // Ring d reaches d cells along a direction, one cell to each side.
            const int ring = std::max(dr, dc);
            // A cell is on the cross when it lies at most one cell off the source's row or column.
            // (2, 4) is 2 up and 1 across, so it belongs to ring 2 and is taken on tick 23; (2, 5)
            // is 2 off both ways and is never taken.
            const bool onBand = std::min(dr, dc) <= 1;
            if (!onBand || ring > 2) {
                EXPECT_EQ(it, taken.end()) << row << "," << col;
                continue;
            }
            ASSERT_NE(it, taken.end()) << row << "," << col;
            // The cells beside the source come with the first step (o = +-1).
            const int step = dr + dc == 1 ? 0 : ring;
            EXPECT_EQ(it->second, 1 + step * 11) << row << "," << col;
        }
}

// Two stars in one row with a gem between them. Both storms reach that gem on the same step, and
// it must end up on one list, not on both.
TEST_F(BoardStorm, AGemAlreadyListedByAStormIsNotTakenAgain)
{
    Piece* first = Put(3, 0, 0, 1 << PIECEFLAG_STAR);
    Piece* second = Put(3, 2, 4, 1 << PIECEFLAG_STAR);
    Piece* between = Put(3, 1, 6);
    LightningStorm* a = Start(first, kStormStar);
    LightningStorm* b = Start(second, kStormStar);
    // The gem between is at distance 1 from either source and is reached on tick 12; each source
    // is at distance 2 from the other and is reached on tick 23. So 24 ticks cover both meetings.
    RunAndRecordTakes(*mBoard, 24);
    EXPECT_EQ(std::count(a->mPieceIds.begin(), a->mPieceIds.end(), between->mId) +
                  std::count(b->mPieceIds.begin(), b->mPieceIds.end(), between->mId),
              1);
    // Neither storm takes the other's source.
    EXPECT_EQ(std::count(a->mPieceIds.begin(), a->mPieceIds.end(), second->mId), 0);
    EXPECT_EQ(std::count(b->mPieceIds.begin(), b->mPieceIds.end(), first->mId), 0);
    // Had the first storm taken this source, its percentage would have been set to the 0.01 of a
    // newly taken gem.
    EXPECT_FLOAT_EQ(second->mElectrocutePercent, 0.9f);
}

// Three gems beside the star are taken on the same step and fill together, but leave differently:
// a plain one is released and set off, a multiplier is released with a longer delay, and one that
// may not be destroyed stays on the list.
TEST_F(BoardStorm, ElectrocutedGemsAreReleasedWithTheStormsCreditWhenFull)
{
    Piece* source = Put(5, 5, 3, 1 << PIECEFLAG_STAR);
    source->mMoveCreditId = 9;
    source->mMatchPartnerId = 31;
    Piece* plain = Put(5, 6, 1);
    // The gem's own credit of 4 must give way to the storm's 9 on release, so that what it goes on
    // to do counts for the move that made the storm.
    plain->mMoveCreditId = 4;
    Piece* multiplier = Put(4, 5, 2, 1 << PIECEFLAG_MULTIPLIER);
    Piece* stubborn = Put(6, 5, 2);
    stubborn->mCanDestroy = false;
    LightningStorm* storm = Start(source, kStormStar);
    const int plainId = plain->mId;
    const int multiplierId = multiplier->mId;

    // Taken at the second ring step (tick 12), then filling by 0.015 a tick.
    const int full = 12 + Ticks(0.01f, 0.015f);
    // Runs up to the tick before the gems are full, so the checks below show that nothing is
    // released early.
    for (int tick = 1; tick < full; ++tick)
        mBoard->UpdateLightningStorms();
    EXPECT_TRUE(mBoard->mTriggers.empty());
    EXPECT_EQ(plain->mExplodeDelay, 0);
    mBoard->UpdateLightningStorms();

    // The plain gem accounts for the single trigger; neither the multiplier nor the gem that
    // cannot be destroyed adds one.
    ASSERT_EQ(mBoard->mTriggers.size(), 1u);
    EXPECT_EQ(mBoard->mTriggers[0], std::make_pair(plainId, source->mId));
    EXPECT_EQ(plain->mExplodeDelay, 1);
    EXPECT_EQ(plain->mMoveCreditId, 9);
    EXPECT_EQ(plain->mMatchPartnerId, 31);
    EXPECT_EQ(plain->mExplodeSourceId, source->mId);
    EXPECT_EQ(plain->mExplodeSourceFlags, 1 << PIECEFLAG_STAR);
    // A multiplier gem waits five ticks and is not set off as a special.
    EXPECT_EQ(multiplier->mExplodeDelay, 5);
    EXPECT_EQ(std::count(storm->mPieceIds.begin(), storm->mPieceIds.end(), plainId), 0);
    EXPECT_EQ(std::count(storm->mPieceIds.begin(), storm->mPieceIds.end(), multiplierId), 0);
    // A gem that may not be destroyed stays listed, untouched.
    EXPECT_EQ(std::count(storm->mPieceIds.begin(), storm->mPieceIds.end(), stubborn->mId), 1);
    // The percentage is still the one set when the gem was taken, so a gem that cannot be
    // destroyed does not fill either.
    EXPECT_FLOAT_EQ(stubborn->mElectrocutePercent, 0.01f);
}

// Both struck cells are empty in this layout, which shows that the report goes by cell and does
// not need a gem there.
TEST_F(BoardStorm, StruckCellsAreReportedColumnFirstOnceTheirTimerRunsOut)
{
    Piece* source = Put(0, 0, 3, 1 << PIECEFLAG_STAR);
    // Taken at step 6 and filling long after: the storm cannot finish early.
    Put(0, 6, 2);
    Start(source, kStormStar);
    // Step 1 (tick 12) strikes (1, 0) and (0, 1); the timer starts at 0.01.
    const int due = 12 + Ticks(0.01f, 0.015f);
    // Cells struck in one step share one timer length, so nothing may be reported before the due
    // tick and both must come on it.
    for (int tick = 1; tick < due; ++tick)
        mBoard->UpdateLightningStorms();
    EXPECT_TRUE(mBoard->mCels.empty());
    mBoard->UpdateLightningStorms();
    const std::vector<std::pair<int, int>> expected = {{1, 0}, {0, 1}};
    EXPECT_EQ(mBoard->mCels, expected);
}

// Follows two star storms to their end. Their sources share no row or column and there is no other
// gem on the board, so nothing is left filling that could delay the finishing steps.
TEST_F(BoardStorm, AStormEndsAtItsFourthFinishingStepAndTheLastOneRefills)
{
    Piece* source = Put(3, 3, 5, 1 << PIECEFLAG_STAR);
    Piece* lone = Put(7, 7, 5, 1 << PIECEFLAG_STAR);
    LightningStorm* storm = Start(source, kStormStar);
    Start(lone, kStormStar);
    const int sourceId = source->mId;

    // Steps on ticks 1, 12, 23, ...: the seventh (tick 67) brings mStep to 7.
    int tick = 0;
    // Six steps have run by tick 66, the last on tick 56, and the source is still whole.
    while (tick < 66) {
        mBoard->UpdateLightningStorms();
        ++tick;
    }
    EXPECT_TRUE(source->IsFlagSet(PIECEFLAG_STAR));
    EXPECT_FLOAT_EQ(storm->mStrength, 1.0f);
    mBoard->UpdateLightningStorms();
    ++tick;
    // The first finishing step detonates the source.
    EXPECT_FALSE(source->IsFlagSet(PIECEFLAG_STAR));
    EXPECT_EQ(source->mExplodeDelay, 1);
    EXPECT_EQ(source->mExplodeSourceId, sourceId);
    // The flags are 0 because the source has already lost its star by the time it is set to
    // explode. Gems released by the storm carry the star flag here instead.
    EXPECT_EQ(source->mExplodeSourceFlags, 0);
    EXPECT_NE(std::find(mBoard->mCels.begin(), mBoard->mCels.end(), std::make_pair(3, 3)), mBoard->mCels.end());
    // Each finishing step takes a quarter off the strength. Steps on ticks 67, 78, 89 and 100
    // bring it from 1 down to 0.
    EXPECT_FLOAT_EQ(storm->mStrength, 0.75f);

    // Stops one tick before the fourth finishing step, to show that neither storm leaves early.
    while (tick < 99) {
        mBoard->UpdateLightningStorms();
        ++tick;
    }
    EXPECT_EQ(mBoard->mLightningStorms.size(), 2u);
    mBoard->UpdateLightningStorms();
    // Both storms ended in the same tick; the refill came once, after the last.
    EXPECT_TRUE(mBoard->mLightningStorms.empty());
    EXPECT_EQ(mBoard->mRefills, 1);
}

TEST_F(BoardStorm, AGemStillFillingHoldsTheStormBack)
{
    Piece* source = Put(0, 0, 5, 1 << PIECEFLAG_STAR);
    Put(0, 6, 2);
    Start(source, kStormStar);
    // The gem at distance 6 is taken at tick 67 and fills until tick 67 + 66:
    // no finishing step may come before it is released.
    for (int tick = 1; tick <= 67 + 60; ++tick)
        mBoard->UpdateLightningStorms();
    // With no gem to wait for, the source would have lost its star on tick 67, as in the test
    // before. Here the rings are through but the gem in column 6 is not yet full.
    EXPECT_TRUE(source->IsFlagSet(PIECEFLAG_STAR));
    EXPECT_EQ(mBoard->mLightningStorms.size(), 1u);
    // The gem is full after about 133 ticks, so 100 more ticks on top of 127 leave room for the
    // first finishing step.
    for (int tick = 0; tick < 100; ++tick)
        mBoard->UpdateLightningStorms();
    EXPECT_FALSE(source->IsFlagSet(PIECEFLAG_STAR));
}

// --- The board's storm step ----------------------------------------------------

TEST_F(BoardStorm, FromTheThirdStormOnEachWaitsTwentyFiveTicksBehindTheOneBefore)
{
    // The sources go on the diagonal, at (0, 0), (2, 2), (4, 4) and (6, 6). No two share a row or
    // column, so no storm takes another's source.
    std::vector<LightningStorm*> storms;
    for (int col = 0; col < 4; ++col)
        storms.push_back(Start(Put(col * 2, col * 2, col, 1 << PIECEFLAG_STAR), kStormStar));
    // Ticks run by each storm after t ticks: positions 0 and 1 at once, then
    // each 25 ticks behind the one before.
    struct Row {
        int ticks;
        int counts[4];
    };
    // The rows have to go up in ticks, since the board is stepped on from one row to the next and
    // never started over. The third storm first runs on tick 25 and the fourth on tick 74, when
    // the third has run 50 times; by tick 80 they have run 80 - 24 = 56 and 80 - 73 = 7 times.
    const Row rows[] = {
        {1, {1, 1, 0, 0}},     {24, {24, 24, 0, 0}},  {25, {25, 25, 1, 0}},
        {73, {73, 73, 49, 0}}, {74, {74, 74, 50, 1}}, {80, {80, 80, 56, 7}},
    };
    int done = 0;
    for (const Row& row : rows) {
        for (; done < row.ticks; ++done)
            mBoard->UpdateLightningStorms();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(storms[i]->mUpdateCnt, row.counts[i]) << "storm " << i << " after " << row.ticks;
    }
}

// Follows the darkness over the whole course: the climb, the ceiling at 1, the slower fall once
// the list is empty, and the floor at 0.
TEST_F(BoardStorm, TheVeilRisesWhileAStormRunsAndFallsAfter)
{
    Piece* source = Put(3, 3, 5, 1 << PIECEFLAG_STAR);
    Start(source, kStormStar);
    mBoard->UpdateLightningStorms();
    EXPECT_FLOAT_EQ(mBoard->mDarkness, 0.05f);
    for (int tick = 1; tick < 10; ++tick)
        mBoard->UpdateLightningStorms();
    // The first tick brings 0.05 and each later one 0.03, which makes 0.32 after ten. At that pace
    // 1 is reached around tick 33, so the check after tick 60 sees the value held at its ceiling.
    EXPECT_NEAR(mBoard->mDarkness, 0.05f + 9 * 0.03f, 1e-4);
    for (int tick = 10; tick < 60; ++tick)
        mBoard->UpdateLightningStorms();
    EXPECT_FLOAT_EQ(mBoard->mDarkness, 1.0f);
    while (!mBoard->mLightningStorms.empty())
        mBoard->UpdateLightningStorms();
    // Read from the board, not taken to be 1, because the fall is measured from wherever the last
    // storm left it.
    const float top = mBoard->mDarkness;
    mBoard->UpdateLightningStorms();
    EXPECT_NEAR(mBoard->mDarkness, top - 0.02f, 1e-5);
    // 60 ticks at 0.02 would take off 1.2, more than there is, so the exact 0 shows that the fall
    // stops there.
    for (int tick = 0; tick < 60; ++tick)
        mBoard->UpdateLightningStorms();
    EXPECT_EQ(mBoard->mDarkness, 0.0f);
}

// --- Hypercube lightning --------------------------------------------------------

TEST_F(BoardStorm, AHypercubeStormTakesEveryGemOfItsColourOneByOneThenGoes)
{
    Piece* cube = Put(4, 4, -1, 1 << PIECEFLAG_HYPERCUBE);
    Fill();
    // Never taken: a boost gem. Not yet taken: a gem still a cell above the
    // screen.
    Piece* detonator = mBoard->mBoard[1][7];
    detonator->mColor = 3;
    detonator->mFlags = 1 << PIECEFLAG_DETONATOR;
    Piece* high = mBoard->mBoard[2][7];
    high->mColor = 3;
    high->mY = -300;
    // Ids are kept because gems are deleted along the way, after which they can be looked up but
    // their pointers must not be used.
    const int detonatorId = detonator->mId;
    const int highId = high->mId;
    const int cubeId = cube->mId;
    std::vector<int> yellow;
    std::vector<int> others;
    // The detonator and the high gem go on neither list; they have the target colour but are
    // checked on their own.
    for (auto& row : mBoard->mBoard)
        for (Piece* gem : row)
            if (gem != cube && gem != detonator && gem != high)
                (gem->mColor == 3 ? yellow : others).push_back(gem->mId);

    LightningStorm* storm = Start(cube, kStormHypercube);
    storm->mTargetColor = 3;
    std::vector<int> taken;
    // Steps the board until the given number of gems is taken, the storms are gone, or 2000 ticks
    // have passed, so a stuck storm fails a check instead of hanging. The taken list carries over
    // from one call to the next. New targets are looked for before Detonate, which would otherwise
    // delete some of them unseen.
    auto run = [&](size_t until) {
        for (int tick = 0; tick < 2000 && taken.size() < until && !mBoard->mLightningStorms.empty(); ++tick) {
            mBoard->UpdateLightningStorms();
            int fresh = 0;
            for (auto& row : mBoard->mBoard)
                for (Piece* gem : row)
                    if (gem != nullptr && gem->mElectrocuting && gem->mId != cubeId &&
                        std::find(taken.begin(), taken.end(), gem->mId) == taken.end()) {
                        taken.push_back(gem->mId);
                        ++fresh;
                    }
            EXPECT_LE(fresh, 1) << "at most one new target a tick";
            Detonate();
        }
    };
    run(yellow.size());
    std::vector<int> sorted = taken;
    std::sort(sorted.begin(), sorted.end());
    std::sort(yellow.begin(), yellow.end());
    EXPECT_EQ(sorted, yellow);
    EXPECT_FALSE(detonator->mElectrocuting);
    EXPECT_FALSE(high->mElectrocuting);

    // Once the high gem is on the board it is taken too; then the storm waits
    // for its gems to go off and its bolts to fade, 50 ticks more, and goes.
    high->mY = 2 * 128;
    // SIZE_MAX lifts the limit on gems, so the loop runs on until the storm has left the list.
    run(SIZE_MAX);
    EXPECT_NE(std::find(taken.begin(), taken.end(), highId), taken.end());
    EXPECT_TRUE(mBoard->mLightningStorms.empty());
    EXPECT_EQ(mBoard->mRefills, 1);
    // Each gem of the colour, and the cube by itself, was set off once.
    EXPECT_EQ(mBoard->mTriggers.size(), yellow.size() + 2);
    EXPECT_EQ(std::count(mBoard->mTriggers.begin(), mBoard->mTriggers.end(), std::make_pair(cubeId, cubeId)), 1);
    EXPECT_EQ(mBoard->GetPieceById(detonatorId), detonator);
    for (int id : others)
        EXPECT_FALSE(mBoard->GetPieceById(id)->mElectrocuting);
}

struct TakeRateCase {
    const char* name;
    bool gentle;
    int targetColor;
    // Number of gems held half electrocuted during each trial; the more there are, the sooner the
    // next one is taken.
    int active;
    int period;
};

// While a bolt is alive a new gem is taken one tick in period(active gems).
TEST_F(BoardStorm, WithABoltAliveAHypercubeStormTakesAGemOnceInItsPeriod)
{
    // The periods are worked out in whole numbers, the divisor being the active gems plus one.
    // Five active give 20 / 6 + 5 = 3 + 5 = 8; gentle makes that 8 * 14 / 10 = 11; every colour
    // halves it to 4; none active gives 20 + 5 = 25.
    const TakeRateCase cases[] = {
        {"five active gems", false, 3, 5, 20 / 6 + 5},
        {"five active gems, gentle", true, 3, 5, (20 / 6 + 5) * 14 / 10},
        {"five active gems, every colour", false, -1, 5, (20 / 6 + 5) / 2},
        {"none active", false, 3, 0, 20 / 1 + 5},
    };
    for (const TakeRateCase& c : cases) {
        SCOPED_TRACE(c.name);
        mBoard = std::make_unique<StormBoard>();
        mBoard->mRand.Seed(2024);
        mBoard->mGentle = c.gentle;
        Piece* cube = Put(0, 0, 1, 1 << PIECEFLAG_HYPERCUBE);
        std::vector<Piece*> active;
        for (int i = 0; i < c.active; ++i)
            active.push_back(Put(2, i, 3));
        std::vector<Piece*> candidates;
        for (int col = 0; col < kBoardCols; ++col)
            candidates.push_back(Put(6, col, 3));
        LightningStorm storm(mBoard.get(), cube, kStormHypercube);
        storm.mTargetColor = c.targetColor;
        // The cube itself is neither young nor active in these ticks.
        cube->mElectrocuting = false;
        // The boost flag keeps the cube from being picked as a target, which matters in the
        // every-colour case, where its colour would not rule it out.
        cube->mFlags |= 1 << PIECEFLAG_DETONATOR;

        constexpr int kTrials = 20000;
        int takes = 0;
        // Each trial puts the gems, the bolt and the tick back to the same state and runs one
        // step, so the trials differ in the random draw and the share of takes estimates the
        // chance per tick.
        for (int trial = 0; trial < kTrials; ++trial) {
            for (Piece* gem : active) {
                gem->mElectrocuting = true;
                gem->mElectrocutePercent = 0.5f;
            }
            for (Piece* gem : candidates)
                gem->mElectrocuting = false;
            // The list holds plain pointers, so the bolts are deleted before it is cleared.
            for (Lightning* bolt : storm.mLightnings)
                delete bolt;
            storm.mLightnings.clear();
            storm.AddLightning(0, 0, 100, 100);
            storm.mUpdateCnt = 1;
            storm.UpdateElectrocute();
            for (Piece* gem : candidates)
                takes += gem->mElectrocuting ? 1 : 0;
        }
        const double rate = static_cast<double>(takes) / kTrials;
        // The margin is 15 percent of the expected rate. For a period of 8 that is 0.125 give or
        // take 0.019, while 20000 trials scatter by about 0.002, so chance alone hardly upsets it.
        EXPECT_NEAR(rate, 1.0 / c.period, 0.15 / c.period) << "period " << c.period;
    }
}

// The gem at (2, 2) is the closest of all but lies on a diagonal. The one at (7, 3), four cells
// down the cube's own column, must be chosen before it.
TEST_F(BoardStorm, TheFirstBoltJoinsTheNearestGemInTheCubesRowOrColumnToTheCube)
{
    Piece* cube = Put(3, 3, 1, 1 << PIECEFLAG_HYPERCUBE);
    Piece* far = Put(0, 0, 4);
    Piece* sameColumn = Put(7, 3, 4);
    Put(2, 2, 4);
    LightningStorm* storm = Start(cube, kStormHypercube);
    storm->mTargetColor = 4;
    mBoard->UpdateLightningStorms();
    EXPECT_TRUE(sameColumn->mElectrocuting);
    EXPECT_FALSE(far->mElectrocuting);
    ASSERT_EQ(storm->mLightnings.size(), 1u);
    const Lightning* bolt = storm->mLightnings[0];
    // A bolt has eight points, 0 to 7, and runs from the gem to the cube: from y = 7 * 128 + 64 =
    // 960 up to 3 * 128 + 64 = 448, with x the same at both ends.
    EXPECT_FLOAT_EQ(bolt->mPoints[0].mAX, 3 * 128 + 64);
    EXPECT_FLOAT_EQ(bolt->mPoints[0].mAY, 7 * 128 + 64);
    EXPECT_FLOAT_EQ(bolt->mPoints[7].mAX, 3 * 128 + 64);
    EXPECT_FLOAT_EQ(bolt->mPoints[7].mAY, 3 * 128 + 64);
    EXPECT_EQ(storm->mLastZapSoundTick, 1);
    EXPECT_EQ(mBoard->mPostFXManager->mEffectMap.count(TYPE_LIGHT), 1u);
}

// Drives one bolt by hand from its first tick to its last. No gem has the storm's target colour,
// so no second bolt can join and the list size tells whether this one is alive.
TEST_F(BoardStorm, ABoltLivesEightyFourTicksAndBowsOutInItsLastThird)
{
    Piece* cube = Put(0, 0, 1, 1 << PIECEFLAG_HYPERCUBE);
    LightningStorm* storm = Start(cube, kStormHypercube);
    storm->mTargetColor = 6;
    storm->AddLightning(0, 0, 700, 0);
    const Lightning* bolt = storm->mLightnings[0];
    EXPECT_NEAR(bolt->mBendX, 0, 1e-3);
    // The bend is at right angles to the bolt and grows with its length: 0.4 * 700 = 280, negative
    // because y grows downwards and the bend points up.
    EXPECT_NEAR(bolt->mBendY, -280, 1e-3);
    for (int k = 0; k < 8; ++k) {
        // Eight points make seven equal stretches, so 700 units put one at each 100.
        EXPECT_FLOAT_EQ(bolt->mPoints[k].mAX, 100.0f * k);
        EXPECT_FLOAT_EQ(bolt->mPoints[k].mBY, 0);
    }
    for (int tick = 1; tick <= 83; ++tick) {
        // UpdateElectrocute is called directly here, so the storm's tick count has to be moved on
        // by hand before each call.
        storm->mUpdateCnt = tick;
        storm->UpdateElectrocute();
        ASSERT_EQ(storm->mLightnings.size(), 1u) << tick;
        // The ends never move.
        EXPECT_FLOAT_EQ(bolt->mPoints[0].mAX, 0);
        EXPECT_FLOAT_EQ(bolt->mPoints[7].mBX, 700);
    }
    // Late in its life the middle bows towards the bend (up, here).
    EXPECT_LT(bolt->mPoints[3].mAY, -100);
    // The step with count 84 removes the bolt, so the bolt pointer must not be read after it.
    storm->mUpdateCnt = 84;
    storm->UpdateElectrocute();
    EXPECT_TRUE(storm->mLightnings.empty());
}

TEST_F(BoardStorm, AnEveryColourStormDrawsWhite)
{
    // Colour -1 has to be answered before the table is read, as it is no valid index. Entry 7 is
    // black and entry 8 white.
    EXPECT_EQ(GetLightningColor(-1), Color(255, 255, 255, 255));
    EXPECT_EQ(GetLightningColor(0), Color(255, 32, 32, 255));
    EXPECT_EQ(GetLightningColor(6), Color(0, 128, 255, 255));
    EXPECT_EQ(GetLightningColor(7), Color(0, 0, 0, 255));
    EXPECT_EQ(GetLightningColor(8), Color(255, 255, 255, 255));

    // And it takes gems of every colour.
    Piece* cube = Put(0, 0, 1, 1 << PIECEFLAG_HYPERCUBE);
    Put(0, 1, 0);
    Put(0, 2, 5);
    LightningStorm* storm = Start(cube, kStormHypercube);
    storm->mTargetColor = -1;
    for (int tick = 0; tick < 200; ++tick)
        mBoard->UpdateLightningStorms();
    // The gems can still be inspected because this board neither blows them up nor refills.
    EXPECT_TRUE(mBoard->mBoard[0][1]->mElectrocuting);
    EXPECT_TRUE(mBoard->mBoard[0][2]->mElectrocuting);
}

TEST_F(BoardStorm, TheCrackleSoundsOnceAsTheStormBreaksAndTheBoltsAtMostEveryTwentyTicks)
{
    Piece* star = Put(2, 2, 0, 1 << PIECEFLAG_STAR);
    Fill();
    Start(star, kStormStar);
    std::vector<int> soundTicks;
    for (int tick = 1; tick <= 60; ++tick) {
        // The sound log is shared by both halves of the test and never cleared, so each tick is
        // judged by whether the log grew.
        const size_t before = mSounds.mRequests.size();
        mBoard->UpdateLightningStorms();
        if (mSounds.mRequests.size() > before)
            soundTicks.push_back(tick);
    }
    EXPECT_EQ(soundTicks, std::vector<int>{1});

    mBoard = std::make_unique<StormBoard>();
    mBoard->mRand.Seed(99);
    Piece* cube = Put(0, 0, 1, 1 << PIECEFLAG_HYPERCUBE);
    // Fills the seven columns beside the cube with one colour, 56 gems, so the storm has targets
    // enough to throw bolts faster than the sound may repeat.
    for (int col = 1; col < kBoardCols; ++col)
        for (int row = 0; row < kBoardRows; ++row)
            Put(row, col, 4);
    LightningStorm* storm = Start(cube, kStormHypercube);
    storm->mTargetColor = 4;
    soundTicks.clear();
    size_t bolts = 0;
    for (int tick = 1; tick <= 150; ++tick) {
        const size_t before = mSounds.mRequests.size();
        const size_t boltsBefore = storm->mLightnings.size();
        mBoard->UpdateLightningStorms();
        // Counts ticks on which the list grew. A bolt that arrives just as another fades is
        // missed, so the total can be low but not high, and the comparison with the sounds still
        // holds.
        bolts += storm->mLightnings.size() > boltsBefore ? 1 : 0;
        if (mSounds.mRequests.size() > before)
            soundTicks.push_back(tick);
    }
    ASSERT_FALSE(soundTicks.empty());
    EXPECT_EQ(soundTicks.front(), 1) << "the first bolt always sounds";
    for (size_t i = 1; i < soundTicks.size(); ++i)
        EXPECT_GE(soundTicks[i] - soundTicks[i - 1], 20);
    EXPECT_GT(bolts, soundTicks.size()) << "bolts came faster than their sound";
}

// Without a 3D device the bolts are flat triangles: the glow in the storm's
// colour, the core band grey.
TEST_F(BoardStorm, WithoutADeviceABoltIsDrawnFlatInItsStormsColourAroundAWhiteCore)
{
    // The art resolution and the layout offsets go together with the 128 x 64 image below: they
    // have to bring the bolt inside it, or too few pixels would be lit.
    mApp.mArtRes = 120;
    mBoard->mLayoutOffsetX = -523;
    mBoard->mLayoutOffsetY = -75;
    for (int target : {0, -1}) {
        SCOPED_TRACE(target);
        Piece* cube = Put(0, 0, 1, 1 << PIECEFLAG_HYPERCUBE);
        LightningStorm storm(mBoard.get(), cube, kStormHypercube);
        storm.mTargetColor = target;
        storm.AddLightning(64, 320, 1000, 320);
        // Spread the ribbon: a re-jitter tick with no gem left to take.
        storm.mUpdateCnt = 4;
        storm.UpdateElectrocute();
        ASSERT_EQ(storm.mLightnings.size(), 1u);

        MemoryImage image(&mApp);
        image.Create(128, 64);
        {
            // The inner block ends the Graphics before the pixels are read.
            Graphics g(&image);
            storm.Draw(&g);
        }
        const std::uint32_t* bits = image.GetBits();
        int lit = 0;
        int tinted = 0;
        int white = 0;
        for (int i = 0; i < 128 * 64; ++i) {
            const int r = static_cast<int>(bits[i] >> 16 & 0xFF);
            const int g = static_cast<int>(bits[i] >> 8 & 0xFF);
            const int b = static_cast<int>(bits[i] & 0xFF);
            if (r + g + b == 0)
                continue;
            ++lit;
            // Red more than twice green marks the glow of colour 0, which is (255, 32, 32). White
            // and grey have equal channels and never pass, so an every-colour storm must count
            // none.
            tinted += r > 2 * g ? 1 : 0;
            white += r == 255 && g == 255 && b == 255 ? 1 : 0;
        }
        EXPECT_GT(lit, 50);
        EXPECT_GT(white, 0);
        if (target == 0) {
            EXPECT_GT(tinted, 0);
        } else {
            EXPECT_EQ(tinted, 0) << "an every-colour storm is white, not the colour table read at -1";
        }
        // Empties the corner for the next pass, which puts its own cube there.
        mBoard->mBoard[0][0] = nullptr;
        delete cube;
    }
}

// The whole board at play: a star gem set off on a dealt board that has come
// to rest runs its storm through the board's tick; the clock stands still
// while it runs, and afterwards the board is full and at rest again.
TEST_F(BoardStorm, ADealtBoardRunsAStarStormThroughItsTickAndRefillsAfter)
{
    // A plain Board, not the recording one, so that triggers, explosions and refills really
    // happen.
    auto board = std::make_unique<Board>();
    board->mRand.Seed(5);
    board->Reset();
    board->FillInBlanks(false);
    // The limit turns a board that never settles into a failed check instead of an endless loop.
    for (int tick = 0; tick < 3000 && !board->IsBoardStill(); ++tick)
        board->DoUpdate();
    ASSERT_TRUE(board->IsBoardStill());

    Piece* star = board->GetPieceAt(4, 3);
    star->SetFlag(PIECEFLAG_STAR);
    // The star is its own source, and the storm must be in the list as soon as the call returns,
    // before any tick.
    ASSERT_TRUE(board->TriggerSpecial(star, star));
    ASSERT_EQ(board->mLightningStorms.size(), 1u);
    const int gameTicks = board->mGameTicks;
    int stormTicks = 0;
    for (; stormTicks < 3000 && !board->mLightningStorms.empty(); ++stormTicks)
        board->DoUpdate();
    EXPECT_TRUE(board->mLightningStorms.empty());
    // A lone star storm needs 100 ticks at the least: its fourth finishing step falls on tick 100.
    EXPECT_GE(stormTicks, 100);
    EXPECT_EQ(board->mGameTicks, gameTicks) << "the clock stood still";

    for (int tick = 0; tick < 3000 && !board->IsBoardStill(); ++tick)
        board->DoUpdate();
    EXPECT_TRUE(board->IsBoardStill());
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            EXPECT_NE(board->GetPieceAt(row, col), nullptr) << row << "," << col;
}

// And a hypercube swapped with a gem: every gem of that colour is taken and
// goes, then the storm waits and goes, and the board refills and settles.
TEST_F(BoardStorm, ADealtBoardRunsAHypercubeStormThroughItsTickAndRefillsAfter)
{
    auto board = std::make_unique<Board>();
    board->mRand.Seed(8);
    board->Reset();
    board->FillInBlanks(false);
    for (int tick = 0; tick < 3000 && !board->IsBoardStill(); ++tick)
        board->DoUpdate();
    ASSERT_TRUE(board->IsBoardStill());

    Piece* cube = board->GetPieceAt(4, 4);
    Piece* other = board->GetPieceAt(4, 5);
    // The colour and the ids are noted before the cube is made and the storm starts, while the
    // gems are still there to be read. The cube's own cell is left out, as it does not go as a gem
    // of that colour.
    const int color = other->mColor;
    std::vector<int> ofColor;
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            if (Piece* gem = board->GetPieceAt(row, col); gem != cube && gem->mColor == color)
                ofColor.push_back(gem->mId);
    board->MakeHypercube(cube, false);
    board->StartHypercube(cube, other);
    ASSERT_EQ(board->mLightningStorms.size(), 1u);
    EXPECT_EQ(board->mLightningStorms[0]->mTargetColor, color);
    // Starting the hypercube already throws the first bolt, without waiting for a tick.
    EXPECT_EQ(board->mLightningStorms[0]->mLightnings.size(), 1u);

    int stormTicks = 0;
    for (; stormTicks < 5000 && !board->mLightningStorms.empty(); ++stormTicks)
        board->DoUpdate();
    EXPECT_TRUE(board->mLightningStorms.empty());
    // Looked up by id, since the gems have been deleted by now and pointers to them would be
    // stale.
    for (int id : ofColor)
        EXPECT_EQ(board->GetPieceById(id), nullptr) << id;

    for (int tick = 0; tick < 3000 && !board->IsBoardStill(); ++tick)
        board->DoUpdate();
    EXPECT_TRUE(board->IsBoardStill());
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            EXPECT_NE(board->GetPieceAt(row, col), nullptr) << row << "," << col;
}

} // namespace
} // namespace Gliv
