// Special gems on boards laid out by hand, run headless: flame blasts, star
// and hypercube lightning, chains of detonations, the multiplier, the
// bookkeeping of destroyed and removed gems, and countdowns that end the game.

#include "game/app/OrvoApp.h"
#include "game/board/Board.h"
#include "game/board/BoardMatchTestSupport.h"
#include "game/board/LightningStorm.h"
#include "game/board/Piece.h"
#include "game/effects/Background.h"
#include "game/effects/Effect.h"
#include "game/effects/EffectTypes.h"
#include "game/effects/EffectsManager.h"
#include "game/profile/Profile.h"
#include "game/resources/ResourceTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace Gliv {
namespace {

using Testing::kNoMoves;
using Testing::LayOut;

// The board with the cells specials reach written down, and no refill, so
// that what a blast or storm took stays empty.
class SpecialBoard : public Board {
public:
    // False gives the three by three block, true adds the four cells two steps from the centre.
    bool WantLargeFlameBlast() override { return mLargeBlast; }
    // The hook passes column before row, and the set keeps that order, the reverse of GetPieceAt
    // and At. A cell reached twice is still one entry.
    void CelDestroyedBySpecial(int col, int row) override { mCels.insert({col, row}); }
    void FillInBlanks(bool) override {}
    // Counts the calls and then hands on to the board, so its own bookkeeping still runs. Gems
    // destroyed without being counted in the statistics arrive here too.
    void PieceDestroyed(Piece* piece) override {
        ++mDestroyedCalls;
        Board::PieceDestroyed(piece);
    }

    bool mLargeBlast = false;
    std::set<std::pair<int, int>> mCels;
    int mDestroyedCalls = 0;
};

// Gives each test a full board of 64 gems without runs or moves, so a gem that disappears was
// taken by the special under test. mApp is declared before mBoard, so it is built first and
// destroyed last.
class BoardPowerGems : public testing::Test {
protected:
    BoardPowerGems() {
        mApp.mProfile = new Profile();
        // The profile is set before Reset, and the layout goes in after it, onto the cleared
        // board.
        mBoard.Reset();
        mBoard.mTutorialFlags = 1 << FLAG_HINTS_OFF;
        LayOut(mBoard, kNoMoves);
    }

    // Gives null for an emptied cell. Since gems may leave the board during a test, many checks
    // keep the id and ask GetPieceById, rather than reading through an old pointer.
    Piece* At(int row, int col) { return mBoard.GetPieceAt(row, col); }
    int CenterX(Piece* piece) { return static_cast<int>(piece->GetScreenCenterX()); }
    int CenterY(Piece* piece) { return static_cast<int>(piece->GetScreenCenterY()); }

    // Ids of the gems of the layout, cell by cell.
    std::vector<int> IdsWhere(bool (*pick)(Piece*)) {
        std::vector<int> ids;
        for (int row = 0; row < kBoardRows; ++row)
            for (int col = 0; col < kBoardCols; ++col)
                if (Piece* piece = At(row, col); piece && pick(piece))
                    ids.push_back(piece->mId);
        return ids;
    }

    // Runs the storm step and the detonation pass, as the tick does, until
    // nothing is armed and no storm runs; returns the ticks taken.
    int RunSpecials(int limit = 2000) {
        // The check comes before the step, so a board with nothing pending returns 0. Reaching the
        // limit returns the limit itself, which is why callers expect a result below 2000.
        for (int tick = 0; tick < limit; ++tick) {
            bool armed = false;
            for (auto& [id, piece] : mBoard.mPieceMap)
                armed = armed || piece->mExplodeDelay > 0;
            // Both conditions are needed: a gem whose delay is still running can start a storm
            // when it goes off, as an armed hypercube does.
            if (!armed && mBoard.mLightningStorms.empty())
                return tick;
            mBoard.UpdateLightningStorms();
            mBoard.UpdateDetonations();
        }
        return limit;
    }

    OrvoApp mApp;
    SpecialBoard mBoard;
};

TEST_F(BoardPowerGems, AFlameBlastTakesItsBlockOrTheLargerCross) {
    struct Case {
        bool large;
        std::vector<std::pair<int, int>> offsets; // row, column
    };
    // Nine cells including the centre; the cross below adds four more, making 13.
    const std::vector<std::pair<int, int>> block = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 0},
                                                    {0, 1},   {1, -1}, {1, 0},  {1, 1}};
    std::vector<std::pair<int, int>> cross = block;
    cross.insert(cross.end(), {{-2, 0}, {2, 0}, {0, -2}, {0, 2}});

    for (const Case& test : {Case{false, block}, Case{true, cross}}) {
        // A board of its own per case, so that cells, statistics and bump velocities start afresh.
        SpecialBoard board;
        board.Reset();
        LayOut(board, kNoMoves);
        board.mLargeBlast = test.large;
        Piece* center = board.GetPieceAt(4, 3);
        board.ExplodeAt(static_cast<int>(center->GetScreenCenterX()), static_cast<int>(center->GetScreenCenterY()));

        std::set<std::pair<int, int>> expected;
        for (auto [dr, dc] : test.offsets)
            expected.insert({3 + dc, 4 + dr});
        EXPECT_EQ(board.mCels, expected) << "large " << test.large;
        // Checks both directions: reached cells are empty and all others still hold a gem. It
        // works because FillInBlanks does nothing here.
        for (int row = 0; row < kBoardRows; ++row)
            for (int col = 0; col < kBoardCols; ++col)
                EXPECT_EQ(board.GetPieceAt(row, col) == nullptr, expected.count({col, row}) == 1)
                    << "large " << test.large << " cell " << row << "," << col;
        EXPECT_EQ(board.GetStat(kStatGemsDestroyed), static_cast<int>(expected.size()));
        // Gems that drop into the blasted columns start upward.
        EXPECT_LT(board.mBumpVelocities[3], board.mBumpVelocities[4]);
        EXPECT_LT(board.mBumpVelocities[4], 0);
        EXPECT_EQ(board.mBumpVelocities[6], 0);
    }
}

TEST_F(BoardPowerGems, ABlastSparesASpecialStillBeingMadeAndSetsOffOthersLater) {
    Piece* fresh = At(2, 2);
    // MakeFlameGem starts the creation countdown, while the flame at (4, 4) gets only its flag.
    // Both lie in the block around (3, 3), so the different outcome comes from that countdown.
    mBoard.MakeFlameGem(fresh, true);
    Piece* flame = At(4, 4);
    flame->SetFlag(PIECEFLAG_FLAME);
    const int flameId = flame->mId;
    Piece* center = At(3, 3);
    // Read before the blast, which takes the centre gem off the board.
    const int centerId = center->mId;
    mBoard.ExplodeAt(CenterX(center), CenterY(center));

    EXPECT_EQ(At(2, 2), fresh);
    ASSERT_EQ(mBoard.GetPieceById(flameId), flame);
    // A special caught in the blast is armed instead of destroyed, and remembers the gem at the
    // centre as its source.
    EXPECT_EQ(flame->mExplodeDelay, 25);
    EXPECT_EQ(flame->mExplodeSourceId, centerId);
    EXPECT_EQ(At(3, 3), nullptr);
    EXPECT_EQ(At(2, 3), nullptr);
}

TEST_F(BoardPowerGems, AnArmedFlameGemGoesOffInTheDetonationPass) {
    Piece* flame = At(5, 5);
    flame->SetFlag(PIECEFLAG_FLAME);
    flame->mExplodeDelay = 2;
    // The first pass lowers the delay from 2 to 1, the second brings it to 0 and fires the gem.
    mBoard.UpdateDetonations();
    EXPECT_EQ(At(5, 5), flame);
    EXPECT_EQ(mBoard.GetStat(kStatFlameDetonated), 0);

    mBoard.UpdateDetonations();
    EXPECT_EQ(mBoard.GetStat(kStatFlameDetonated), 1);
    for (int row = 4; row <= 6; ++row)
        for (int col = 4; col <= 6; ++col)
            EXPECT_EQ(At(row, col), nullptr);
    EXPECT_NE(At(3, 5), nullptr);
    EXPECT_GT(mBoard.mPoints, 0);
}

TEST_F(BoardPowerGems, AStarGemClearsItsRowAndColumnThroughItsStorm) {
    Piece* star = At(2, 5);
    star->SetFlag(PIECEFLAG_STAR);
    // The ids are collected before firing, while the cells are still full: 15 gems in the cross of
    // row 2 and column 5, and 49 elsewhere.
    const std::vector<int> rowAndColumn = IdsWhere([](Piece* p) { return p->mRow == 2 || p->mCol == 5; });
    const std::vector<int> others = IdsWhere([](Piece* p) { return p->mRow != 2 && p->mCol != 5; });

    // Triggering only starts the storm. The gems go as RunSpecials steps it, so the storm's kind
    // can be read here first.
    ASSERT_TRUE(mBoard.TriggerSpecial(star, nullptr));
    ASSERT_EQ(mBoard.mLightningStorms.size(), 1u);
    EXPECT_EQ(mBoard.mLightningStorms[0]->mKind, kStormStar);
    EXPECT_EQ(mBoard.GetStat(kStatStarDetonated), 1);
    // A star already firing is not fired again.
    EXPECT_FALSE(mBoard.TriggerSpecial(star, nullptr));
    EXPECT_EQ(mBoard.mLightningStorms.size(), 1u);

    EXPECT_LT(RunSpecials(), 2000);
    for (int id : rowAndColumn)
        EXPECT_EQ(mBoard.GetPieceById(id), nullptr) << id;
    for (int id : others)
        EXPECT_NE(mBoard.GetPieceById(id), nullptr) << id;
}

TEST_F(BoardPowerGems, AHypercubeClearsTheColourItWasSwappedWith) {
    Piece* cube = At(0, 0);
    cube->mColor = -1;
    cube->SetFlag(PIECEFLAG_HYPERCUBE);
    Piece* other = At(0, 1); // colour 1
    // The cube is already colourless, so it falls in neither list: there are nine gems of colour 1
    // and 54 others. What becomes of the cube itself is checked only through mTriggered.
    const std::vector<int> ones = IdsWhere([](Piece* p) { return p->mColor == 1; });
    const std::vector<int> others = IdsWhere([](Piece* p) { return p->mColor != 1 && p->mColor != -1; });

    mBoard.StartHypercube(cube, other);
    ASSERT_EQ(mBoard.mLightningStorms.size(), 1u);
    EXPECT_EQ(mBoard.mLightningStorms[0]->mKind, kStormHypercube);
    EXPECT_EQ(mBoard.mLightningStorms[0]->mTargetColor, 1);
    // One bolt exists right after the start, although nine gems are to be cleared; the remaining
    // targets are dealt with while the storm runs.
    EXPECT_EQ(mBoard.mLightningStorms[0]->mLightnings.size(), 1u);
    EXPECT_TRUE(cube->mTriggered);
    EXPECT_EQ(mBoard.GetStat(kStatHypercubeDetonated), 1);
    EXPECT_EQ(mBoard.GetStat(kStatAnnihilations), 0);

    EXPECT_LT(RunSpecials(), 2000);
    for (int id : ones)
        EXPECT_EQ(mBoard.GetPieceById(id), nullptr) << id;
    for (int id : others)
        EXPECT_NE(mBoard.GetPieceById(id), nullptr) << id;
}

TEST_F(BoardPowerGems, TwoHypercubesTogetherFireOnEveryColour) {
    Piece* a = At(3, 3);
    Piece* b = At(3, 4);
    for (Piece* cube : {a, b}) {
        cube->mColor = -1;
        cube->SetFlag(PIECEFLAG_HYPERCUBE);
    }
    mBoard.StartHypercube(a, b);
    ASSERT_EQ(mBoard.mLightningStorms.size(), 1u);
    // The partner has no colour to aim at, so the target is -1. The pair counts as one detonated
    // hypercube and one annihilation, not as two hypercubes.
    EXPECT_EQ(mBoard.mLightningStorms[0]->mTargetColor, -1);
    EXPECT_EQ(mBoard.GetStat(kStatHypercubeDetonated), 1);
    EXPECT_EQ(mBoard.GetStat(kStatAnnihilations), 1);
}

TEST_F(BoardPowerGems, ABlastGemSetsOffEverySpecialTwentyFiveTicksApart) {
    Piece* blast = At(0, 0);
    blast->SetFlag(PIECEFLAG_BLAST_GEM);
    blast->mExplodeDelay = 1;
    // Far enough apart that no flame blast reaches another special.
    const std::vector<std::pair<int, int>> flames = {{0, 5}, {4, 2}, {7, 7}};
    std::vector<int> ids;
    for (auto [row, col] : flames) {
        At(row, col)->SetFlag(PIECEFLAG_FLAME);
        ids.push_back(At(row, col)->mId);
    }

    mBoard.UpdateDetonations();
    EXPECT_EQ(mBoard.GetStat(kStatBlastDetonated), 1);
    // The delays read 1, 26 and 51 after the pass that fired the blast gem, so that pass has not
    // yet lowered them.
    for (size_t k = 0; k < ids.size(); ++k)
        EXPECT_EQ(mBoard.GetPieceById(ids[k])->mExplodeDelay, static_cast<int>(k) * 25 + 1) << k;

    std::vector<int> goneAt;
    for (int tick = 1; tick <= 60; ++tick) {
        // Comparing the statistic around each pass records the tick of a detonation; two in one
        // pass would leave a single entry and fail the comparison below.
        const int before = mBoard.GetStat(kStatFlameDetonated);
        mBoard.UpdateDetonations();
        if (mBoard.GetStat(kStatFlameDetonated) != before)
            goneAt.push_back(tick);
    }
    EXPECT_EQ(goneAt, (std::vector<int>{1, 26, 51}));
    for (int id : ids)
        EXPECT_EQ(mBoard.GetPieceById(id), nullptr);
}

TEST_F(BoardPowerGems, AFlameCaughtInABlastGoesOffTwentyFiveTicksLater) {
    Piece* first = At(3, 3);
    Piece* second = At(3, 4);
    first->SetFlag(PIECEFLAG_FLAME);
    second->SetFlag(PIECEFLAG_FLAME);
    // Only the first flame is armed by hand. Its blast on tick 1 arms the second with 25, which
    // runs out on tick 26.
    first->mExplodeDelay = 1;

    std::vector<int> goneAt;
    for (int tick = 1; tick <= 40; ++tick) {
        const int before = mBoard.GetStat(kStatFlameDetonated);
        mBoard.UpdateDetonations();
        if (mBoard.GetStat(kStatFlameDetonated) != before)
            goneAt.push_back(tick);
    }
    EXPECT_EQ(goneAt, (std::vector<int>{1, 26}));
    // The second blast reached a column further right.
    EXPECT_EQ(At(3, 5), nullptr);
}

TEST_F(BoardPowerGems, ArmedGemsOtherThanFlamesGoByTheirKind) {
    struct Case {
        const char* name;
        int flag; // -1 for a plain gem
        int points;
        int multiplier;
        int coins;
        bool storm;
    };
    // Points are those after one pass, starting from 0 at multiplier 1. A coin adds 250 to the 50
    // of a plain gem, and a hypercube pays nothing yet because it has only started its storm.
    const Case cases[] = {
        {"plain", -1, 50, 1, 0, false},
        {"detonator", PIECEFLAG_DETONATOR, 300, 1, 0, false},
        {"butterfly", PIECEFLAG_BUTTERFLY, 0, 1, 0, false},
        // The multiplier pays its bonus of (1 + 1) x 1000, then shatters at x2.
        {"multiplier", PIECEFLAG_MULTIPLIER, 2000 + 2 * 50, 2, 0, false},
        {"coin", PIECEFLAG_COIN, 250 + 50, 1, 1, false},
        {"hypercube", PIECEFLAG_HYPERCUBE, 0, 1, 0, true},
    };
    for (const Case& test : cases) {
        SpecialBoard board;
        board.Reset();
        LayOut(board, kNoMoves);
        Piece* gem = board.GetPieceAt(5, 2);
        const int id = gem->mId;
        // MakeHypercube clears the colour and keeps it in mSpareColor. Setting the flag alone
        // would leave no remembered colour for the storm check below.
        if (test.flag == PIECEFLAG_HYPERCUBE)
            board.MakeHypercube(gem, true);
        else if (test.flag >= 0)
            gem->SetFlag(test.flag);
        gem->mExplodeDelay = 1;

        board.UpdateDetonations();
        EXPECT_EQ(board.mPoints, test.points) << test.name;
        EXPECT_EQ(board.mPointMultiplier, test.multiplier) << test.name;
        EXPECT_EQ(board.mCoinCount, test.coins) << test.name;
        if (test.storm) {
            // Without a source it clears the colour it had before.
            ASSERT_EQ(board.mLightningStorms.size(), 1u) << test.name;
            // Row 5 of the layout is 56012345, so the gem in column 2 had colour 0.
            EXPECT_EQ(board.mLightningStorms[0]->mTargetColor, kNoMoves[5][2] - '0');
            EXPECT_EQ(board.GetPieceById(id), gem);
        } else {
            EXPECT_TRUE(board.mLightningStorms.empty()) << test.name;
            EXPECT_EQ(board.GetPieceById(id), nullptr) << test.name;
        }
        // Nothing else on the board went with it.
        EXPECT_EQ(board.mPieceMap.size(), test.storm ? 64u : 63u) << test.name;
    }
}

TEST_F(BoardPowerGems, DestroyPieceCountsOnce) {
    Piece* piece = At(1, 1); // colour 2
    piece->mMoveCreditId = -1;
    // DestroyPiece marks the gem but leaves the object readable; taking it out of its cell is
    // RemovePiece's part. The second call finds it marked and changes no count.
    mBoard.DestroyPiece(piece, true);
    mBoard.DestroyPiece(piece, true);
    EXPECT_TRUE(piece->mDestroyed);
    EXPECT_EQ(mBoard.mDestroyedCalls, 1);
    EXPECT_EQ(mBoard.GetStat(kStatGemsDestroyed), 1);
    // The colour statistics follow each other from kStatFirstColorDestroyed, indexed by colour.
    EXPECT_EQ(mBoard.GetStat(kStatFirstColorDestroyed + 2), 1);

    Piece* uncounted = At(1, 2);
    // False leaves the gem out of the statistics, but it is still marked and still reported to
    // PieceDestroyed.
    mBoard.DestroyPiece(uncounted, false);
    EXPECT_TRUE(uncounted->mDestroyed);
    EXPECT_EQ(mBoard.mDestroyedCalls, 2);
    EXPECT_EQ(mBoard.GetStat(kStatGemsDestroyed), 1);

    // A coin that goes is picked up, once.
    Piece* coin = At(1, 3);
    coin->SetFlag(PIECEFLAG_COIN);
    mBoard.DestroyPiece(coin, true);
    mBoard.DestroyPiece(coin, true);
    EXPECT_EQ(mBoard.mCoinCount, 1);
    // With the flag cleared the gem no longer counts as a coin.
    EXPECT_FALSE(coin->IsFlagSet(PIECEFLAG_COIN));
}

TEST_F(BoardPowerGems, RemovePiecePassesItsMoveUpAndCancelsItsSwap) {
    // Column 6 starts with 9 at the top and 2 below it, and the removed gem carries 7. That gives
    // one gem above with a higher credit, several with a lower one, and two gems beneath.
    for (int row = 0; row < kBoardRows; ++row)
        At(row, 6)->mMoveCreditId = row == 0 ? 9 : 2;
    Piece* removed = At(5, 6);
    removed->mMoveCreditId = 7;
    const int id = removed->mId;
    SwapData swap;
    swap.mPieceA = removed;
    swap.mPieceB = At(5, 5);
    mBoard.mSwapDataVector.push_back(swap);

    // RemovePiece is given a gem already marked, the state DestroyPiece leaves behind.
    removed->mDestroyed = true;
    mBoard.RemovePiece(removed);

    EXPECT_EQ(At(5, 6), nullptr);
    EXPECT_EQ(mBoard.GetPieceById(id), nullptr);
    // The swap has to go along with the gem, or it would keep a pointer to one no longer on the
    // board.
    EXPECT_TRUE(mBoard.mSwapDataVector.empty());
    // The credit replaces only lower values above the gap: 2 becomes 7 in rows 1 to 4, while 9
    // stays.
    EXPECT_EQ(At(0, 6)->mMoveCreditId, 9);
    for (int row = 1; row <= 4; ++row)
        EXPECT_EQ(At(row, 6)->mMoveCreditId, 7) << row;
    for (int row = 6; row <= 7; ++row)
        EXPECT_EQ(At(row, 6)->mMoveCreditId, 2) << row;
    // The column keeps the 7 for the next gem to enter it; a column without a removal stays at -1.
    EXPECT_EQ(mBoard.mNextColumnCredit[6], 7);
    EXPECT_EQ(mBoard.mNextColumnCredit[5], -1);
}

TEST_F(BoardPowerGems, ABombCountedDownToZeroBlowsUpTheBoardAndEndsTheGame) {
    Piece* bomb = At(4, 4);
    bomb->SetFlag(PIECEFLAG_MOVE_BOMB);
    bomb->mCounter = 2;

    // With true the counter drops at once, from 2 to 1, and nothing explodes yet.
    EXPECT_TRUE(mBoard.DecrementCounter(bomb, true));
    EXPECT_EQ(bomb->mCounter, 1);
    EXPECT_EQ(mBoard.mExplodingBomb, nullptr);
    EXPECT_TRUE(mBoard.DecrementCounter(bomb, true));
    EXPECT_EQ(bomb->mCounter, 0);
    // Reaching 0 only picks the exploding bomb. The game ends later, during the
    // UpdateTimeBombExplosion calls, so the statistic is still 0 here.
    ASSERT_EQ(mBoard.mExplodingBomb, bomb);
    EXPECT_EQ(mBoard.GetStat(kStatGameOver), 0);

    int ticks = 0;
    // The tick limit keeps a game over that never comes from hanging the run; the check after the
    // loop then fails instead.
    while (mBoard.GetStat(kStatGameOver) == 0 && ticks < 1000) {
        mBoard.UpdateTimeBombExplosion();
        ++ticks;
    }
    EXPECT_EQ(mBoard.GetStat(kStatGameOver), 1);
    EXPECT_TRUE(mBoard.mGameOverCalled);
    // The explosion clears 63 gems, and the bomb itself is the one left.
    EXPECT_EQ(mBoard.mPieceMap.size(), 1u);
    EXPECT_EQ(mBoard.GetPieceById(bomb->mId), bomb);
    // Nothing counts down once the game is over.
    EXPECT_FALSE(mBoard.GameOver(true));
}

TEST_F(BoardPowerGems, ShownCountdownsTurnTheirDigitAndOtherPiecesHaveNone) {
    Piece* shown = At(1, 1);
    shown->SetFlag(PIECEFLAG_REALTIME_BOMB);
    shown->SetFlag(PIECEFLAG_COUNTDOWN);
    shown->mCounter = 5;
    EXPECT_TRUE(mBoard.DecrementCounter(shown, false));
    // The tick lowers the counter halfway through the turn.
    EXPECT_EQ(shown->mCounter, 5);
    EXPECT_GT(shown->mCounterFlipSpeed, 0);

    Piece* plain = At(2, 2);
    plain->mCounter = 3;
    // The return value tells whether the piece has a countdown at all. Without a fitting flag the
    // counter is left at 3.
    EXPECT_FALSE(mBoard.DecrementCounter(plain, true));
    EXPECT_EQ(plain->mCounter, 3);

    Piece* butterfly = At(3, 3);
    butterfly->SetFlag(PIECEFLAG_BUTTERFLY);
    butterfly->mCounter = 1;
    EXPECT_TRUE(mBoard.DecrementCounter(butterfly, true));
    EXPECT_EQ(butterfly->mCounter, 0);
    // A butterfly also counts down to 0, but does not become an exploding bomb.
    EXPECT_EQ(mBoard.mExplodingBomb, nullptr);
}

TEST_F(BoardPowerGems, TheMultiplierRisesWithItsVoiceAndPoints) {
    Piece* gem = At(2, 3); // colour 5
    for (int raise = 1; raise <= 5; ++raise) {
        const int points = mBoard.mPoints;
        mBoard.IncrementCascade(gem);
        EXPECT_EQ(mBoard.mPointMultiplier, raise + 1);
        // The payment uses the multiplier after the raise: 2000 for the first, 3000 for the
        // second, up to 6000 for the fifth.
        EXPECT_EQ(mBoard.mPoints - points, (raise + 1) * 1000) << raise;
    }
    // The fifth raise and later all use the top voice.
    EXPECT_EQ(mBoard.mQueuedVoices, (std::vector<int>{SOUND_MULTIPLIER_UP2_1, SOUND_MULTIPLIER_UP2_2,
                                                      SOUND_MULTIPLIER_UP2_3, SOUND_MULTIPLIER_UP2_4,
                                                      SOUND_MULTIPLIER_UP2_4}));
    EXPECT_EQ(mBoard.mCascadeColor, Color(255, 192, 128));

    // Once the time is up only the points come.
    mBoard.mTimeUpPending = true;
    mBoard.IncrementCascade(gem);
    // Still 6 from the five raises above, and no sixth voice is queued.
    EXPECT_EQ(mBoard.mPointMultiplier, 6);
    EXPECT_EQ(mBoard.mQueuedVoices.size(), 5u);
}

TEST_F(BoardPowerGems, TheBackgroundHearsTheMultiplierBeforeItRises) {
    mBoard.mBackground = new Background(L"", false, false);
    for (int raise = 1; raise <= 3; ++raise) {
        mBoard.IncrementCascade(nullptr);
        // The background is given the value before the raise: 1 while the multiplier goes to 2,
        // then 2 and 3.
        EXPECT_EQ(mBoard.mBackground->mScoreWaitLimit, raise);
    }
    // Without a gem the badge sits at the board's centre and nothing is paid.
    EXPECT_EQ(mBoard.mCascadeX, mBoard.GetBoardMidX());
    EXPECT_EQ(mBoard.mPoints, 0);
}

TEST_F(BoardPowerGems, MakingFlameAndStarGems) {
    Piece* colourless = At(0, 0);
    colourless->mColor = -1;
    mBoard.MakeFlameGem(colourless, true);
    // A gem without colour is refused and keeps no flag.
    EXPECT_EQ(colourless->mFlags, 0);

    Piece* bomb = At(1, 1);
    bomb->SetFlag(PIECEFLAG_MOVE_BOMB);
    bomb->SetFlag(PIECEFLAG_COUNTDOWN);
    mBoard.MakeFlameGem(bomb, true);
    // Compared as a whole value, so the bomb and countdown flags must be gone, not merely joined
    // by the flame flag.
    EXPECT_EQ(bomb->mFlags, 1 << PIECEFLAG_FLAME);
    EXPECT_EQ(bomb->mSpecialCreateTicks, 25);

    Piece* refused = At(2, 2);
    // The mask uses the same bit positions as mFlags, so a single kind can be refused for a gem.
    refused->mDisallowedFlags = 1 << PIECEFLAG_FLAME;
    mBoard.MakeFlameGem(refused, true);
    EXPECT_EQ(refused->mFlags, 0);
}

TEST_F(BoardPowerGems, ASupernovaIsAStarGemMadeAFlameGem) {
    Piece* gem = At(3, 3);
    mBoard.MakeStarGem(gem, true);
    mBoard.MakeFlameGem(gem, true);
    // Unlike the bomb flags above, the star flag survives MakeFlameGem. The order matters here:
    // star first, then flame.
    EXPECT_EQ(gem->mFlags, (1 << PIECEFLAG_STAR) | (1 << PIECEFLAG_FLAME));
    // Fired, it starts the three-wide storm.
    ASSERT_TRUE(mBoard.TriggerSpecial(gem, nullptr));
    ASSERT_EQ(mBoard.mLightningStorms.size(), 1u);
    EXPECT_EQ(mBoard.mLightningStorms[0]->mKind, kStormSupernova);
}

TEST_F(BoardPowerGems, SpecialGemsCarryTheirEffectsInTheirLayers) {
    // Effects of each layer bound to the gem, and of each layer loose.
    auto count = [](EffectsManager* fx, int pieceId, int type) {
        int n = 0;
        for (auto& [key, effect] : fx->mEffectMap)
            n += effect->mType == type && effect->mPieceId == pieceId ? 1 : 0;
        return n;
    };
    // boundPre and boundPost are the expected effects of the given type tied to the gem, below and
    // above the gems. The makers take the board as an argument because a lambda with captures
    // would not convert to a function pointer.
    struct Case {
        const char* name;
        void (*make)(Board&, Piece*);
        int boundPre;
        int boundPost;
        int type;
    };
    const Case cases[] = {
        {"star", [](Board& b, Piece* p) { b.MakeStarGem(p, true); }, 1, 1, TYPE_PARTICLE},
        {"hypercube", [](Board& b, Piece* p) { b.MakeHypercube(p, true); }, 1, 0, TYPE_PARTICLE},
        {"blast", [](Board& b, Piece* p) { b.MakeBlastGem(p); }, 1, 0, TYPE_PARTICLE},
        {"butterfly", [](Board& b, Piece* p) { b.MakeButterfly(p); }, 0, 2, TYPE_PARTICLE},
        {"multiplier", [](Board& b, Piece* p) { p->SetFlag(PIECEFLAG_MULTIPLIER); b.StartPieceEffect(p); }, 0, 1,
         TYPE_PARTICLE},
        {"time gem", [](Board& b, Piece* p) { p->SetFlag(PIECEFLAG_TIME_GEM); b.StartPieceEffect(p); }, 0, 1,
         TYPE_TIME_BONUS},
        {"detonator", [](Board& b, Piece* p) { p->SetFlag(PIECEFLAG_DETONATOR); b.StartPieceEffect(p); }, 0, 0,
         TYPE_PARTICLE},
    };
    int col = 0;
    for (const Case& test : cases) {
        // Each case takes the next gem of row 6, so the hypercube, second in the list, sits in
        // column 1, where the check after the loop looks for it.
        Piece* gem = At(6, col++);
        test.make(mBoard, gem);
        EXPECT_EQ(count(mBoard.mPreFXManager, gem->mId, test.type), test.boundPre) << test.name;
        EXPECT_EQ(count(mBoard.mPostFXManager, gem->mId, test.type), test.boundPost) << test.name;
        // The total covers all types, so an extra bound effect of another type would show up here.
        EXPECT_EQ(static_cast<int>(gem->mBoundEffects.size()), test.boundPre + test.boundPost) << test.name;
    }

    // A hypercube has no colour of its own but remembers the one it had.
    Piece* cube = At(6, 1);
    EXPECT_EQ(cube->mColor, -1);
    EXPECT_EQ(cube->mSpareColor, kNoMoves[6][1] - '0');
    EXPECT_EQ(cube->mFlags, 1 << PIECEFLAG_HYPERCUBE);

    // A flame gem's creation plays loose, below and above the gems.
    Piece* flame = At(7, 0);
    mBoard.MakeFlameGem(flame, true);
    // An id of -1 selects effects tied to no gem. The board is shared with the cases above, so a
    // count of 1 also means that none of them left a loose animation here.
    EXPECT_EQ(count(mBoard.mPreFXManager, -1, TYPE_ANIM), 1);
    EXPECT_EQ(count(mBoard.mPostFXManager, -1, TYPE_ANIM), 1);
}

TEST_F(BoardPowerGems, ScramblingForTheNextLevelKeepsEveryGemAndMakesNoRun) {
    // A multiset ignores position but keeps repeats, so losing a gem or changing a colour would
    // show, while moving one does not.
    std::multiset<int> colours;
    for (auto& [id, piece] : mBoard.mPieceMap)
        colours.insert(piece->mColor);
    Piece* corner = At(0, 0);

    mBoard.ScrambleForNextLevel(false);

    std::multiset<int> after;
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col) {
            Piece* piece = At(row, col);
            ASSERT_NE(piece, nullptr);
            EXPECT_EQ(piece->mRow, row);
            EXPECT_EQ(piece->mCol, col);
            // The pixel position must already match the new cell.
            EXPECT_EQ(piece->mX, col * kCellSize);
            EXPECT_EQ(piece->mY, row * kCellSize);
            after.insert(piece->mColor);
            // Looks ahead only where two more cells exist; the outer loops make each gem the start
            // of a possible run.
            if (col + 2 < kBoardCols) {
                const bool run = At(row, col + 1)->mColor == piece->mColor && At(row, col + 2)->mColor == piece->mColor;
                EXPECT_FALSE(run) << row << "," << col;
            }
            if (row + 2 < kBoardRows) {
                const bool run = At(row + 1, col)->mColor == piece->mColor && At(row + 2, col)->mColor == piece->mColor;
                EXPECT_FALSE(run) << row << "," << col;
            }
        }
    EXPECT_EQ(after, colours);
    // Compares the pointers to show that the gems really changed places, since an untouched board
    // would pass the checks above.
    EXPECT_NE(At(0, 0), corner);
}

} // namespace
} // namespace Gliv
