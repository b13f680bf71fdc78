// The Lightning board, run headless: the clock of a round (grace, carried
// seconds, cap, slowdown), time gems in refills and their collection, point
// goals and the penalty, the end of a round with and without stored seconds,
// the Last Hurrah and the saved mode state.

#include "foundation/IFileDriver.h"
#include "framework/AppTestSupport.h"
#include "game/app/OrvoApp.h"
#include "game/board/Announcement.h"
#include "game/board/Piece.h"
#include "game/effects/EffectTypes.h"
#include "game/effects/EffectsManager.h"
#include "game/effects/TimeBonusEffect.h"
#include "game/modes/SpeedBoard.h"
#include "game/modes/SpeedCollectEffect.h"
#include "game/profile/Profile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Gliv {
namespace {

// Fixture for the board tests: each test gets its own app and profile, builds its boards on the
// stack, and writes board fields directly to reach a state without playing up to it. Start comes
// first, since Reset would set the fields anew, then Fill where pieces are needed, then the fields
// under test.
class SpeedTest : public testing::Test {
protected:
    SpeedTest() {
        // The app may have no file driver, hence the null check before the save folder is set up.
        if (IFileDriver* driver = GetFileDriver())
            driver->InitSaveDataFolder();
        mApp.mProfile = new Profile();
        mApp.mProfile->mUserName = L"Ada";
    }

    // A reset board with the parameters given on top of the defaults.
    void Start(SpeedBoard& board, const std::map<std::string, std::wstring>& params = {}) {
        // Written before Reset so that the values are in place when the board sets itself up. Keys
        // not given keep what they hold.
        for (const auto& [key, value] : params)
            board.mParams[key] = value;
        board.Reset();
    }

    // Every cell filled, colours laid out so that nothing matches.
    static void Fill(SpeedBoard& board) {
        // One column to the right adds 2 and one row down adds 3, each shifted by at most 1
        // through the parity term. Neighbours thus differ by 1 to 4 before the modulo and could
        // share a colour only with four colours or fewer. The top row begins 0, 2, 5.
        for (int row = 0; row < kBoardRows; ++row)
            for (int col = 0; col < kBoardCols; ++col)
                board.CreatePiece(row, col)->mColor = (row * 3 + col * 2 + (row / 2 + col / 2) % 2) % kGemColorCount;
    }

    // Declared before mApp, so the folders are set up before the app is built and outlive it.
    Testing::ScopedHostFolders mFolders;
    OrvoApp mApp;
};

// The expected values follow 6000 + 250 - elapsed, held between 0 and the smaller of 6000 and the
// cap. A second is 100 ticks, so the grace is two and a half seconds.
TEST_F(SpeedTest, TicksLeftHoldDuringTheGraceThenFallAndTheCapHidesWhatACarriedRoundLacks) {
    struct Case {
        float elapsed;
        int cap;
        int expected;
    };
    // At 251 elapsed the grace is just over: 6250 - 251 = 5999. With a cap of 500, 5500 elapsed
    // leaves 750 and shows 500, and only after 5750 does the display start to fall: 6250 - 5800 =
    // 450.
    const Case cases[] = {
        {0, 6000, 6000},    {250, 6000, 6000}, {251, 6000, 5999}, {6250, 6000, 0},    {9000, 6000, 0},
        // 75 carried seconds: the round starts at 60 all the same.
        {0, 7500, 6000},    {260, 7500, 5990},
        // 5 carried seconds: the grace is hidden under the cap.
        {5500, 500, 500},   {5750, 500, 500},  {5800, 500, 450},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.elapsed << " elapsed, cap " << c.cap);
        SpeedBoard board;
        Start(board);
        // Both clock fields are set after Start, so that Reset cannot overwrite them.
        board.mElapsedTicks = c.elapsed;
        board.mTimeCap = c.cap;
        EXPECT_EQ(board.GetTicksLeft(), c.expected);
    }
}

TEST_F(SpeedTest, TheClockSlowsOverTheLastSixSeconds) {
    // The step falls in a straight line from 1 at 600 ticks to 0.7 at none: 0.7 + 0.3 * 500 / 600
    // = 0.95. Above 600 it stays at 1.
    const std::pair<int, float> cases[] = {{6000, 1.0f}, {600, 1.0f}, {500, 0.95f}, {300, 0.85f}, {0, 0.7f}};
    for (const auto& [left, step] : cases)
        EXPECT_FLOAT_EQ(SpeedBoard::ClockStep(left), step) << left << " ticks left";
}

TEST_F(SpeedTest, StoredSecondsSilenceTheWarningAndLetTheRoundEndWhileGemsMove) {
    SpeedBoard board;
    Start(board);
    // 6000 elapsed leaves 250 ticks of the grace, well inside the stretch where the warning sounds
    // when nothing is stored.
    board.mElapsedTicks = 6000;
    ASSERT_LT(board.GetTicksLeft(), 1000);
    EXPECT_TRUE(board.IsTimeRunningOut());
    board.mBonusSeconds = 5;
    EXPECT_FALSE(board.IsTimeRunningOut());
    EXPECT_TRUE(board.IsReadyForGameOver());
}

TEST_F(SpeedTest, ParametersAreReadWithMissingKeysAsZero) {
    SpeedBoard board;
    Start(board, {{"UsePM", L"1"}, {"PointsGoalStart", L"1000"}, {"TimeStart", L"60"},
                  {"AddPointsGoalPerLevel", L"500"}, {"PointsGoalAddPower", L"2.0"}, {"TimeStep", L"1.5"}});
    EXPECT_TRUE(board.mUsePointMultipliers);
    EXPECT_TRUE(board.mPointsGoalMode);
    EXPECT_EQ(board.mPointsGoal, 1000);
    EXPECT_EQ(board.GetLevelPointsTarget(), 1000);
    EXPECT_FLOAT_EQ(board.mTimeStep, 1.5f);
    EXPECT_EQ(board.mPenaltyVelocity, 0.0f);
    EXPECT_FALSE(board.mTimeGemCurve5.IsInitialized());
    // count() does not insert, so the entry must already have been there after Reset, although
    // Start was not given this key. Looking it up with [] would have created it and proved
    // nothing.
    EXPECT_EQ(board.mParams.count("TimedPenaltyJerk"), 1u);
    // The title was not passed in either: the board's defaults survive the keys laid over them.
    EXPECT_EQ(board.mParams["Title"], L"Lightning");

    // A starting goal as the only key given does not switch the goal mode on.
    SpeedBoard noGoals;
    Start(noGoals, {{"PointsGoalStart", L"1000"}});
    EXPECT_FALSE(noGoals.mPointsGoalMode);
}

TEST_F(SpeedTest, TimeGemChanceFollowsItsCurveAndCounter) {
    struct Case {
        double curve;
        float count;
        float chance;
    };
    // 1.5^1.2 = 1.62671; below 0.2 and above 2.5 the power is clamped.
    const Case cases[] = {{0, 50, 0}, {0.5, 0, 0.1f}, {0.5, 2, 0.813356f}, {0.5, 100, 1.25f}, {1, 0.01f, 0.2f}};
    // The chance is the curve's value times a factor that grows with the counter and is held
    // between 0.2 and 2.5. For a curve of 0.5 and a count of 2 that is 0.5 * 1.62671 = 0.813356;
    // at a count of 100 it is 0.5 * 2.5 = 1.25, so a result may pass 1 and is then a certain win.
    for (const Case& c : cases) {
        CurvedVal curve;
        curve.SetConstant(c.curve);
        EXPECT_NEAR(SpeedBoard::TimeGemChance(curve, c.count), c.chance, 1e-5) << c.curve << " " << c.count;
    }
    // A curve that was never set gives no chance at all, even at a count that would reach the
    // upper limit of the factor.
    CurvedVal unset;
    EXPECT_EQ(SpeedBoard::TimeGemChance(unset, 100), 0.0f);
}

TEST_F(SpeedTest, RefillsMakeAtMostOneTimeGemAndNoneEarlyOrOnAFlaggedGem) {
    struct Case {
        const char* what;
        int gameTicks;
        bool allFlagged;
        bool expectGem;
    };
    const Case cases[] = {{"early in the game", 100, false, false},
                          {"every new gem special", 500, true, false},
                          {"a plain refill", 500, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpeedBoard board;
        Start(board);
        Fill(board);
        board.mGameTicks = c.gameTicks;
        // Certain wins: both chances are far above any roll.
        board.mTimeGemCurve5.SetConstant(1);
        board.mTimeGemCurve10.SetConstant(1);
        // Only the ten second counter is raised, and the gem that comes out is expected to carry
        // 10 seconds.
        board.mTimeGemCount10 = 50;
        std::vector<Piece*> fresh = {board.GetPieceAt(0, 0), board.GetPieceAt(0, 1), board.GetPieceAt(0, 2)};
        for (Piece* piece : fresh) {
            // The new gems wait above the board, and the position is checked after the call
            // because IsFillAcceptable also moves them.
            piece->mY = -128;
            // With a flag on each of the new gems none is left plain enough to become a time gem.
            if (c.allFlagged)
                piece->SetFlag(PIECEFLAG_FLAME);
        }
        EXPECT_TRUE(board.IsFillAcceptable(fresh));
        int timeGems = 0;
        for (Piece* piece : fresh) {
            // The shift is 120 design units scaled to the art height in whole numbers: at 1200 it
            // is 120 and the gem ends at -8, at 768 it is 76 and the gem ends at -52.
            EXPECT_EQ(piece->mY, -128 + 120 * mApp.mArtRes / 1200) << "new gems drop in from above the bar";
            if (piece->IsFlagSet(PIECEFLAG_TIME_GEM)) {
                ++timeGems;
                EXPECT_EQ(piece->mCounter, 10);
                EXPECT_FALSE(piece->mBoundEffects.empty());
            }
        }
        EXPECT_EQ(timeGems, c.expectGem ? 1 : 0);
        // This covers the flagged refill too: the win is spent and its counter cleared even though
        // no gem could take it. Only the early case is left out.
        if (c.gameTicks > 100) {
            EXPECT_EQ(board.mTimeGemCount10, 0.0f) << "the winning counter starts again";
        }
    }
}

TEST_F(SpeedTest, CollectingATimeGemStoresItsSecondsAndPaysForWhatARoundCannotUse) {
    struct Case {
        int stored;
        int seconds;
        int pointsBeforeMultipliers;
    };
    // 20 + 10 fits into a round of 60 seconds and pays nothing, while 55 + 10 = 65 goes past it
    // and pays 500 points before the multiplier.
    const Case cases[] = {{0, 5, 0}, {20, 10, 0}, {55, 10, 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " stored + " << c.seconds);
        SpeedBoard board;
        Start(board);
        Fill(board);
        board.mBonusSeconds = c.stored;
        Piece* gem = board.GetPieceAt(4, 4);
        // A time gem is the flag and the counter together, the counter holding its seconds, so a
        // hand-made one needs both.
        gem->SetFlag(PIECEFLAG_TIME_GEM);
        gem->mCounter = c.seconds;
        board.DestroyPiece(gem, true);
        // The sum is not cut at 60: the third case really stores 65, and the clock hides the
        // surplus instead.
        EXPECT_EQ(board.mBonusSeconds, c.stored + c.seconds);
        EXPECT_EQ(board.mTotalBonusSeconds, c.seconds);
        EXPECT_EQ(board.mPoints, static_cast<int>(c.pointsBeforeMultipliers * board.GetPointMultiplier()));
        EXPECT_EQ(board.GetStat(kStatTimeGems), 1);
        // The piece is read after DestroyPiece, which relies on that call hiding it and not
        // freeing it at once.
        EXPECT_EQ(gem->mAlpha.GetOutValue(), 0.0);
        EXPECT_EQ(board.mCollectFXManager->mEffectMap.count(TYPE_CUSTOM), 1u) << "the seconds fly to the tube";
    }
}

TEST_F(SpeedTest, PointGoalsThePenaltyAndTheDropsTheyEarn) {
    SpeedBoard board;
    Start(board, {{"UsePM", L"1"}, {"PointsGoalStart", L"1000"}, {"TimeStart", L"60"},
                  {"AddPointsGoalPerLevel", L"500"}, {"PointsGoalAddPower", L"2"},
                  {"TimedPenaltyVelocity", L"10"}, {"TimedPenaltyAccel", L"4"}, {"TimedPenaltyJerk", L"1"},
                  {"TimedLevelBonus", L"2"}});
    board.mLevelPoints = 120;
    // The penalty loses its fraction before it is taken off: 120 - 30 = 90, where 120 - 30.9 cut
    // afterwards would give 89.
    board.mPenalty = 30.9;
    EXPECT_EQ(board.GetLevelPoints(), 90);

    std::vector<Piece*> none;
    EXPECT_FALSE(board.WantSpecialDrop(none));
    // One point past the goal of 1000. Update then raises the goal level once and adds (1000 +
    // 500) * 2 = 3000, which makes the next goal 4000.
    board.mPoints = 1001;
    board.Update();
    EXPECT_EQ(board.mGoalLevel, 1);
    EXPECT_EQ(board.mPrevPointsGoal, 1000);
    EXPECT_EQ(board.mPointsGoal, 1000 + (1000 + 500) * 2);
    // One goal reached and no drop made yet, so a drop is owed. Before the goal the same question
    // was answered with no.
    EXPECT_TRUE(board.WantSpecialDrop(none));

    board.LevelUp();
    EXPECT_EQ(board.mGoalLevel, 2);
    EXPECT_EQ(board.mPenalty, 0.0);
    EXPECT_EQ(board.mPenaltyDelay, 500);
    // The velocity is lowered with the acceleration as it stood before this level: 10 - 4 * 2 = 2.
    // If the acceleration were lowered to 2 first, the velocity would come out as 6.
    EXPECT_FLOAT_EQ(board.mPenaltyVelocity, 10 - 4 * 2);
    EXPECT_FLOAT_EQ(board.mPenaltyAccel, 4 - 1 * 2);

    // More goals than drops, which earned a drop above, but here the limit on drops decides.
    board.mGoalLevel = 8;
    board.mSpecialDrops = 7;
    EXPECT_FALSE(board.WantSpecialDrop(none)) << "no more than seven drops in a game";
}

TEST_F(SpeedTest, TheDroppedMultiplierGemKeepsAColourPlentyOnTheBoard) {
    SpeedBoard board;
    Start(board, {{"UsePM", L"1"}});
    Fill(board);
    // With one candidate it is known in advance which piece must take the multiplier flag. The
    // drop is counted in mSpecialDrops, the number that WantSpecialDrop holds to its limit.
    std::vector<Piece*> fresh = {board.GetPieceAt(0, 3)};
    EXPECT_TRUE(board.DropSpecialPieces(fresh));
    EXPECT_TRUE(fresh[0]->IsFlagSet(PIECEFLAG_MULTIPLIER));
    EXPECT_EQ(board.mSpecialDrops, 1);
}

TEST_F(SpeedTest, ARoundEndingWithStoredSecondsStartsTheNextWithThemAndAHigherMultiplier) {
    SpeedBoard board;
    Start(board);
    Fill(board);
    Piece* ten = board.GetPieceAt(2, 2);
    ten->SetFlag(PIECEFLAG_TIME_GEM);
    ten->mCounter = 10;
    Piece* five = board.GetPieceAt(5, 5);
    five->SetFlag(PIECEFLAG_TIME_GEM);
    five->mCounter = 5;
    board.mBonusSeconds = 12;
    // Marks the round's time as run out, so GameOver has to choose between a new round and the
    // end. The 12 stored seconds decide for a new round.
    board.mTimeUpPending = true;

    EXPECT_TRUE(board.GameOver(true));
    // Time gems still on the board are traded for specials, ten seconds for a star and five for a
    // flame. Their seconds are not added to the new round, whose cap comes from the 12 stored ones
    // alone.
    EXPECT_TRUE(ten->IsFlagSet(PIECEFLAG_STAR));
    EXPECT_TRUE(five->IsFlagSet(PIECEFLAG_FLAME));
    EXPECT_FALSE(ten->IsFlagSet(PIECEFLAG_TIME_GEM));
    EXPECT_EQ(board.mPointMultiplier, 2);
    EXPECT_EQ(board.mGameTicks, 4800);
    // The clock is set as if the round had already run for all but the stored time: 6000 - 1200 =
    // 4800. The grace would make that 1450 ticks left, and the cap of 1200 hides it.
    EXPECT_EQ(board.mElapsedTicks, 4800.0f);
    EXPECT_EQ(board.mTimeCap, 1200);
    EXPECT_EQ(board.GetTicksLeft(), 1200);
    // The stored seconds are used up by the new round; left in place they would start another one
    // when it ends.
    EXPECT_EQ(board.mBonusSeconds, 0);
    EXPECT_FALSE(board.mTimeUpPending);
    EXPECT_FALSE(board.mTimeUp);
    EXPECT_EQ(board.mAnimState, "energize");
    EXPECT_EQ(board.mPostFXManager->mEffectMap.count(TYPE_CUSTOM), 1u) << "the bolt strikes the bar";
    EXPECT_EQ(board.mPoints, 0);
}

TEST_F(SpeedTest, TheClockWaitsForSecondsStillFlyingToTheTube) {
    SpeedBoard board;
    Start(board);
    Fill(board);
    Piece* gem = board.GetPieceAt(3, 3);
    gem->SetFlag(PIECEFLAG_TIME_GEM);
    gem->mCounter = 5;
    board.DestroyPiece(gem, true);
    // Past the round and its grace (6250), so only the flight to the tube can hold the end back.
    board.mElapsedTicks = 7000;
    EXPECT_FALSE(board.GameOver(true));
    EXPECT_FALSE(board.mTimeUp);
    EXPECT_EQ(board.mPointMultiplier, 1);
    // Stands in for the landing: with the collect layer empty, GameOver goes on and finds the five
    // seconds stored.
    board.mCollectFXManager->Clear();
    EXPECT_TRUE(board.GameOver(true));
    EXPECT_EQ(board.mPointMultiplier, 2) << "the seconds arrived: a new round";
}

TEST_F(SpeedTest, TimeUpSetsTheSpecialsOffOneAfterAnother) {
    SpeedBoard board;
    Start(board);
    Fill(board);
    const int flags[] = {PIECEFLAG_FLAME, PIECEFLAG_HYPERCUBE, PIECEFLAG_STAR};
    std::vector<Piece*> specials;
    for (int i = 0; i < 3; ++i) {
        // Placed on rows 0, 2 and 4, in the order in which the delays are expected to rise.
        specials.push_back(board.GetPieceAt(i * 2, 1));
        specials.back()->SetFlag(flags[i]);
    }
    Piece* ten = board.GetPieceAt(7, 7);
    ten->SetFlag(PIECEFLAG_TIME_GEM);
    ten->mCounter = 10;
    board.mTimeUpPending = true;

    // False although the time is up: the game is not over until the specials have gone off.
    // mTimeUp tells this state from a round that simply goes on.
    EXPECT_FALSE(board.GameOver(true));
    EXPECT_TRUE(board.mTimeUp);
    // The score is noted after the unused seconds have been paid, so those points do not count
    // towards the Last Hurrah, which still stands at 0 below.
    EXPECT_EQ(board.mFinalPoints, board.mPoints);
    ASSERT_EQ(board.mAnnouncements.size(), 1u);
    EXPECT_EQ(board.mAnnouncements.front()->mText, L"TIME UP");
    EXPECT_EQ(board.mAnimState, "death");
    EXPECT_EQ(board.mPoints, static_cast<int>(500 * board.GetPointMultiplier())) << "unused seconds score";
    EXPECT_FALSE(ten->IsFlagSet(PIECEFLAG_TIME_GEM));
    // The first waits 175 ticks and each later one 25 more: 175, 200, 225.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(specials[static_cast<size_t>(i)]->mExplodeDelay, 175 + 25 * i);
    EXPECT_GT(board.mLastHurrahCurve.mIncrement, 0.0) << "the Last Hurrah text starts";
    EXPECT_EQ(board.GetStat(kStatGameOver), 0);

    Buffer saved;
    EXPECT_FALSE(board.SaveModeState(saved)) << "a game past its time is not kept";

    EXPECT_EQ(board.GetLastHurrahPoints(), 0);
    board.AddPoints(0, 0, 100, Color(255, 255, 255));
    // Compared as a difference and not with 100, because AddPoints scales what it is given.
    EXPECT_EQ(board.GetLastHurrahPoints(), board.mPoints - board.mFinalPoints);
    EXPECT_GT(board.GetLastHurrahPoints(), 0) << "the Last Hurrah counts what came after time up";

    // Some time after time up a fresh call uses a first delay of 25 in place of 175.
    board.mTimeUpTicks = 40;
    board.GameOver(true);
    EXPECT_EQ(specials[0]->mExplodeDelay, 25) << "specials found later go off sooner";

    // With the specials gone nothing holds the end back any more.
    for (Piece* piece : specials)
        piece->ClearFlags();
    // GameOver looks at how far the text's curve has come, so it is stepped by hand until its
    // value is above zero; the assertion makes sure that it got there.
    for (int frame = 0; frame < 100; ++frame)
        board.mLastHurrahCurve.IncInValue();
    ASSERT_GT(board.mLastHurrahCurve.GetOutValue(), 0.0);
    EXPECT_TRUE(board.GameOver(true));
    // The counter starts at 200, not at 1 as it does when no Last Hurrah was shown, so that much
    // of the wait is already behind it.
    EXPECT_EQ(board.GetStat(kStatGameOver), 200) << "the Last Hurrah shortens the wait";
    // GameOver has run three times by now, but TIME UP is announced only once.
    EXPECT_EQ(board.mAnnouncements.size(), 1u);
}

TEST_F(SpeedTest, TimeUpWithNothingLeftEndsAtOnceWithTheUsualWait) {
    SpeedBoard board;
    Start(board);
    Fill(board);
    // Nothing is stored and no special is on the board, so a single call goes from time up to the
    // end of the game.
    board.mTimeUpPending = true;
    EXPECT_TRUE(board.GameOver(true));
    EXPECT_EQ(board.GetStat(kStatGameOver), 1);
    EXPECT_EQ(board.mLastHurrahCurve.GetOutValue(), 0.0);
}

// The end chart has a column a round, each holding that round's points, and
// one for the Last Hurrah: a game started over after one of two rounds counts
// its rounds from one again and charts none of the old game's points.
TEST_F(SpeedTest, AGameStartedOverChartsItsOwnRoundsFromOne) {
    SpeedBoard board;
    Start(board);
    Fill(board);
    board.AddPoints(600, 400, 700, Color(255, 255, 255));
    board.mBonusSeconds = 12;
    board.mTimeUpPending = true;
    ASSERT_TRUE(board.GameOver(true));
    ASSERT_EQ(board.mPointMultiplier, 2);
    board.AddPoints(600, 400, 300, Color(255, 255, 255));
    ASSERT_EQ(board.mLevelStats.size(), 2u) << "the first game played two rounds";

    // The same board is started again on purpose: a new one would have no old rounds to carry
    // over.
    Start(board);
    Fill(board);
    EXPECT_TRUE(board.mLevelStats.empty()) << "no round of the new game has begun";
    board.AddPoints(600, 400, 40, Color(255, 255, 255));
    board.mTimeUpPending = true;
    EXPECT_TRUE(board.GameOver(true));
    // The multiplier also numbers the round, so 1 shows that the new game began its count afresh
    // and that no seconds were carried.
    EXPECT_EQ(board.mPointMultiplier, 1);
    // Lightning books five points for each one a match is worth; the time up
    // opens the Last Hurrah's column after the one round's.
    EXPECT_EQ(board.mLevelStats, (std::vector<std::vector<int>>{{40 * 5, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}))
        << "one round, its own points";
}

TEST_F(SpeedTest, BlazingSpeedHoldsTheLastRoundOpen) {
    SpeedBoard board;
    Start(board);
    Fill(board);
    board.mBlazingSpeed = 0.5f;
    // False alone would not tell a round held open from a Last Hurrah, which also answers false,
    // so mTimeUp is checked as well.
    EXPECT_FALSE(board.GameOver(true));
    EXPECT_FALSE(board.mTimeUp);
}

TEST_F(SpeedTest, TheModeStateReadsBackAsWritten) {
    SpeedBoard board;
    // Only this board is given the curve. The one that loads starts without it, so finding it set
    // there proves that it came from the record.
    Start(board, {{"5SecChanceCurve", L"b+0,1,0.1,1,~###         ~####"}});
    // The numbers written here are exact in binary, which lets them be compared for equality after
    // loading.
    board.mTimeGemCount5 = 3.5f;
    board.mTimeGemChance5 = 0.25f;
    board.mTimeGemCount10 = 1.25f;
    board.mBonusSeconds = 17;
    board.mTotalBonusSeconds = 42;
    board.mDispBonusSeconds = 16.5f;
    board.mElapsedTicks = 1234.5f;
    board.mEnergyCurve.SetConstant(0.25);
    board.mMusicBlend = 0.75f;
    board.mClockRate = 0.5f;
    board.SetAnimState("pulse2", 0);
    Buffer buffer;
    ASSERT_TRUE(board.SaveModeState(buffer));

    SpeedBoard loaded;
    Start(loaded);
    // Reading moves through a buffer, so the load works on a copy and the original stays whole for
    // the cuts below.
    Buffer copy = buffer;
    ASSERT_TRUE(loaded.LoadModeState(copy));
    EXPECT_TRUE(loaded.mTimeGemCurve5.IsInitialized());
    EXPECT_EQ(loaded.mTimeGemCount5, 3.5f);
    EXPECT_EQ(loaded.mTimeGemChance5, 0.25f);
    EXPECT_EQ(loaded.mTimeGemCount10, 1.25f);
    EXPECT_EQ(loaded.mBonusSeconds, 17);
    EXPECT_EQ(loaded.mTotalBonusSeconds, 42);
    EXPECT_EQ(loaded.mDispBonusSeconds, 16.5f);
    EXPECT_EQ(loaded.mElapsedTicks, 1234.5f);
    EXPECT_EQ(loaded.mEnergyCurve.GetOutValue(), 0.25);
    EXPECT_EQ(loaded.mMusicBlend, 0.75f);
    EXPECT_EQ(loaded.mClockRate, 0.5f);
    EXPECT_EQ(loaded.mAnimState, "pulse2");

    // Cut short anywhere, the record is refused and nothing is taken from it.
    const std::vector<unsigned char> bytes(buffer.GetDataPtr(), buffer.GetDataPtr() + buffer.GetDataLen());
    // Nothing at all, half of the record, and all but its last byte. The last is the hardest case,
    // since almost every field can be read before the end is missed.
    for (size_t cut : {size_t{0}, bytes.size() / 2, bytes.size() - 1}) {
        SpeedBoard damaged;
        Start(damaged);
        Buffer part;
        part.WriteBytes(bytes.data(), static_cast<int>(cut));
        EXPECT_FALSE(damaged.LoadModeState(part)) << cut << " bytes";
        // Still 0 and not 17: the seconds must not reach the board before the whole record has
        // proved good.
        EXPECT_EQ(damaged.mBonusSeconds, 0);
    }
}

// The board's centre, where hints stand, answers in design units as every
// board's does, so the board core scales it once: at every art height it
// lands on the bar's fill end, and in units it hardly moves with the height.
TEST_F(SpeedTest, TheCentreScalesOnceOntoTheBarsFillEndAtEveryArtHeight) {
    const int artResBefore = mApp.mArtRes;
    int tallCentre = 0;
    for (const int artRes : {1200, 768, 600}) {
        SCOPED_TRACE(artRes);
        mApp.mArtRes = artRes;
        SpeedBoard board;
        Start(board);
        board.mLevelBarPct = 0.4f;
        const int centre = board.GetBoardCenterX();
        // 1200 comes first in the list, so the reference is set before the other heights are
        // compared with it.
        if (artRes == 1200)
            tallCentre = centre;
        // Scaling once means centre * 600 / 1200 at a height of 600, half the design value. A
        // centre already in pixels would be halved twice and miss the bar. The tolerance of 1
        // covers whole number rounding.
        EXPECT_NEAR(centre * artRes / 1200, board.GetBarFillEndX(), 1);
        EXPECT_NEAR(centre, tallCentre, 2);
    }
    mApp.mArtRes = artResBefore;
}

TEST_F(SpeedTest, DisplayTables) {
    // The energy is a share of one minute, rounded to the second: 0.999 * 60 = 59.94 shows as
    // 1:00.
    const std::pair<float, const wchar_t*> tube[] = {{0, L"+0:00"}, {0.5f, L"+0:30"}, {0.999f, L"+1:00"}};
    for (const auto& [energy, text] : tube)
        EXPECT_EQ(SpeedBoard::TubeText(energy), text);
    // Each 12 seconds move on by one label, and the fifth is the last: 47 / 12 = 3 gives pulse4,
    // while 90 / 12 = 7 stays at pulse5.
    const std::pair<int, const char*> pulses[] = {{0, "pulse1"}, {11, "pulse1"}, {12, "pulse2"},
                                                  {47, "pulse4"}, {48, "pulse5"}, {90, "pulse5"}};
    for (const auto& [seconds, label] : pulses)
        EXPECT_EQ(SpeedBoard::PulseLabel(seconds), label) << seconds;
    // The tempo is 110 plus 10 for each multiplier step, up to 160: a multiplier of 4 gives 150,
    // and 9 would give 200 but is held.
    const std::pair<int, int> tempos[] = {{1, 120}, {4, 150}, {5, 160}, {9, 160}};
    for (const auto& [multiplier, tempo] : tempos)
        EXPECT_EQ(SpeedBoard::TempoTarget(multiplier), tempo) << multiplier;
}

TEST_F(SpeedTest, TheCollectFlightFillsTheTubeOnceTenUpdatesBeforeItLands) {
    for (bool withGlow : {true, false}) {
        SCOPED_TRACE(withGlow ? "with the gem's crackle" : "without it");
        SpeedBoard board;
        Start(board);
        Fill(board);
        Piece* gem = board.GetPieceAt(4, 2);
        gem->mCounter = 10;
        if (withGlow)
            board.AddTimeBonusEffect(gem);
        // Set by hand because the flight is built here directly, without DestroyPiece to store the
        // seconds.
        board.mBonusSeconds = 10;
        auto* flight = new SpeedCollectEffect(&board, TPoint<int>(800, 600), TPoint<int>(240, 430), nullptr, 10, 1.0f);
        board.mCollectFXManager->AddEffect(flight);
        flight->Launch(gem);
        EXPECT_EQ(flight->GetGlowEffect() != nullptr, withGlow);
        const int length = flight->mFadeCurve.GetLengthInUpdates();
        ASSERT_GT(length, 10);
        // The flight is gone once it lands: only its serial is asked after.
        const unsigned serial = flight->mSerial;
        int fills = 0;
        int fillUpdate = -1;
        int endUpdate = -1;
        // The bound of 20 updates past the flight's length keeps a flight that never ends from
        // hanging the test; endUpdate would then stay at -1 and fail the check below.
        for (int update = 1; update <= length + 20 && endUpdate < 0; ++update) {
            board.mCollectFXManager->Update();
            if (board.mAnimState != "unpowered") {
                ++fills;
                fillUpdate = update;
                // Put back after each fill, so that a second one would be seen and counted too.
                board.mAnimState = "unpowered";
            }
            if (board.mCollectFXManager->FindEffect(serial) == nullptr)
                endUpdate = update;
        }
        EXPECT_EQ(fills, 1);
        // Told on the update after the step that passes the mark ten before
        // the end.
        EXPECT_EQ(endUpdate - fillUpdate, 9);
        EXPECT_TRUE(board.mCollectFXManager->mEffectMap.empty()) << "the flight and its sparkle are gone";
    }
}

TEST_F(SpeedTest, ClearingEitherLayerInMidFlightLeavesTheFlightNothingDangling) {
    for (bool clearPost : {true, false}) {
        SpeedBoard board;
        Start(board);
        Fill(board);
        Piece* gem = board.GetPieceAt(1, 1);
        gem->mCounter = 5;
        board.AddTimeBonusEffect(gem);
        auto* flight = new SpeedCollectEffect(&board, TPoint<int>(700, 300), TPoint<int>(240, 430), nullptr, 5, 1.0f);
        board.mCollectFXManager->AddEffect(flight);
        flight->Launch(gem);
        // A few updates bring the flight under way, so the clearing meets it in the middle and not
        // at its start.
        for (int i = 0; i < 5; ++i)
            board.mCollectFXManager->Update();
        Effect* crackle = board.mPostFXManager->mEffectMap.find(TYPE_TIME_BONUS)->second;
        // The crackle is shared between the layers and counted: the flight holds a reference while
        // the post layer keeps the effect itself.
        const int held = crackle->mRefCount;
        if (clearPost) {
            // The gem lets go of its effects first, then the layer is emptied. The flight must
            // notice that its crackle is gone and keep updating without it.
            gem->ClearBoundEffects();
            board.mPostFXManager->Clear();
            EXPECT_EQ(flight->GetGlowEffect(), nullptr);
            for (int i = 0; i < 10; ++i)
                board.mCollectFXManager->Update();
        } else {
            board.mCollectFXManager->Clear();
            // The crackle must still be in its layer before the lines below read through the
            // pointer.
            ASSERT_EQ(board.mPostFXManager->mEffectMap.count(TYPE_TIME_BONUS), 1u);
            EXPECT_EQ(crackle->mRefCount, held - 1) << "the flight let the crackle go";
            EXPECT_TRUE(crackle->mDeleteMe);
        }
    }
}

TEST_F(SpeedTest, TimeBonusBoltRules) {
    struct Case {
        int bonus;
        int cap;
        int sparks;
        int cel;
    };
    // All three rules depend only on the seconds. A bonus of 1 is the lowest step, with one bolt,
    // no sparks and no extra bolts; 5 and 10 share the bolt cap and differ in sparks and picture.
    const Case cases[] = {{1, 1, 0, -1}, {5, 3, 4, 0}, {10, 3, 5, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bonus);
        EXPECT_EQ(TimeBonusEffect::BoltCap(c.bonus), c.cap);
        EXPECT_EQ(TimeBonusEffect::SparkLevel(c.bonus), c.sparks);
        EXPECT_EQ(TimeBonusEffect::NumberCel(c.bonus), c.cel);
    }
    EXPECT_EQ(TimeBonusEffect::ExtraBoltChance(1, true), 0.0f);
    EXPECT_FLOAT_EQ(TimeBonusEffect::ExtraBoltChance(5, true), 150 * TimeBonusEffect::ExtraBoltChance(5, false));
}

TEST_F(SpeedTest, ACrackleEndsWithItsGemOrWhenTheGemLosesItsSecondsAndItsBolts) {
    SpeedBoard board;
    Start(board);
    Fill(board);
    Piece* gem = board.GetPieceAt(3, 4);
    gem->SetFlag(PIECEFLAG_TIME_GEM);
    gem->mCounter = 10;
    board.AddTimeBonusEffect(gem);
    auto* crackle = dynamic_cast<TimeBonusEffect*>(board.mPostFXManager->mEffectMap.find(TYPE_TIME_BONUS)->second);
    ASSERT_NE(crackle, nullptr);
    // One update is enough to take the gem's place on screen, copy its counter into mBonus and
    // start the first bolts.
    crackle->Update();
    EXPECT_FALSE(crackle->mDeleteMe);
    EXPECT_FLOAT_EQ(crackle->mX, gem->GetScreenCenterX());
    EXPECT_EQ(crackle->mBonus, 10);
    EXPECT_FALSE(crackle->mBolts.empty());
    // Flag, bolts and seconds are all removed before the next update, which then finds no reason
    // to go on and marks the effect for deletion.
    gem->ClearFlag(PIECEFLAG_TIME_GEM);
    crackle->mBolts.clear();
    crackle->mBonus = 0;
    gem->mCounter = 0;
    crackle->Update();
    EXPECT_TRUE(crackle->mDeleteMe);
}

// Neighbour bolts join the two gems' screen centres: with the board well
// away from the screen's left edge they still live past their first tick.
TEST_F(SpeedTest, NeighbourBoltsLiveBeyondTheTickTheyAreMadeIn) {
    // A fixed seed gives the same bolts on each run, so the result does not vary from one run to
    // the next.
    SeedRandom(7);
    SpeedBoard board;
    Start(board);
    Fill(board);
    Piece* gem = board.GetPieceAt(3, 3);
    gem->SetFlag(PIECEFLAG_TIME_GEM);
    gem->mCounter = 10;
    board.AddTimeBonusEffect(gem);
    auto* crackle = dynamic_cast<TimeBonusEffect*>(board.mPostFXManager->mEffectMap.find(TYPE_TIME_BONUS)->second);
    ASSERT_NE(crackle, nullptr);
    // With the board at the left edge, board and screen positions would agree across, and the test
    // could not tell one from the other.
    ASSERT_GT(board.GetBoardX(), 0);
    int longest = 0;
    int running = 0;
    // Neighbour bolts come by chance, so many ticks are allowed, and the loop stops as soon as one
    // run reaches ten.
    for (int tick = 0; tick < 40000 && longest < 10; ++tick) {
        // Crawls are thinned so that new bolts keep coming.
        if (tick % 50 == 0)
            std::erase_if(crackle->mBolts, [](const ElectroBolt& bolt) { return !bolt.mToNeighbour; });
        crackle->Update();
        const bool neighbour = std::any_of(crackle->mBolts.begin(), crackle->mBolts.end(),
                                           [](const ElectroBolt& bolt) { return bolt.mToNeighbour; });
        // Counts ticks in a row with at least one neighbour bolt alive and starts again at the
        // first tick without. Bolts that died in the tick they were made in would keep the runs
        // short.
        running = neighbour ? running + 1 : 0;
        longest = std::max(longest, running);
    }
    EXPECT_GE(longest, 10);
}

} // namespace
} // namespace Gliv
