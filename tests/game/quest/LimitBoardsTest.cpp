// The challenge boards with a limit, run headless: the clock of a timed quest
// with its bonuses and penalties, countdown bombs dropping into refills, a
// budget of moves and a budget of bad moves, and the board without a rule of
// its own.

#include "foundation/StringUtils.h"
#include "game/app/OrvoApp.h"
#include "game/board/BoardMatchTestSupport.h"
#include "game/board/Piece.h"
#include "game/dialogs/DialogTestSupport.h"
#include "game/effects/EffectsManager.h"
#include "game/profile/Profile.h"
#include "game/quest/BadMoveLimitBoard.h"
#include "game/quest/LimitParams.h"
#include "game/quest/MoveLimitBoard.h"
#include "game/quest/NoLoseBoard.h"
#include "game/quest/QuestGoal.h"
#include "game/quest/QuestGoalTable.h"
#include "game/quest/TextNotifyEffect.h"
#include "game/quest/TimeBombBoard.h"
#include "game/quest/TimeLimitBoard.h"
#include "game/resources/ResourceTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {
namespace {

using Testing::kNoMoves;
using Testing::LayOut;

using Params = std::map<std::string, std::wstring>;

// Start puts this id on the board and the fixture marks the same id as seen in the profile. The
// two must agree, or play waits behind the help, as the test with quest 30 shows.
constexpr int kQuestId = 3;

class LimitBoards : public testing::Test {
protected:
    LimitBoards() {
        mApp.mProfile = new Profile();
        // The quest's help was seen: play starts at the first settle.
        mApp.mProfile->SetTutorialFlag(kQuestId, true);
        mApp.mSoundManager = &mSounds;
    }
    // The app holds a plain pointer to a member of this fixture. Clearing it here means that the
    // app's teardown, which runs after this body, finds no sound manager that it could use or
    // delete.
    ~LimitBoards() override { mApp.mSoundManager = nullptr; }

    // Reset and a new game with the parameters, as the quest factory starts
    // a board; the first fill is dealt and comes to rest.
    template <class BoardClass>
    void Start(BoardClass& board, const Params& params, bool settle = true) {
        // The id and the parameters go in before Reset and NewGame, because the new game reads its
        // limits from mParams. Setting them later would start the board without the limit under
        // test.
        board.mQuestId = kQuestId;
        board.mParams = params;
        board.mTutorialFlags = 1 << FLAG_HINTS_OFF;
        board.Reset();
        board.NewGame();
        // Dealt, at rest and past the opening countdown.
        for (int tick = 0; settle && tick < 3000 && (!board.IsBoardStill() || board.mGoTicks > 0); ++tick)
            board.DoUpdate();
        // An ASSERT in a helper leaves only the helper, so the calling test goes on with the
        // failure recorded. A board still moving after 3000 ticks ends up here instead of looping
        // forever.
        if (settle) {
            ASSERT_TRUE(board.IsBoardStill());
        }
    }

    // Every update of the board until it is still, at most limit of them.
    static void UpdateUntilStill(Board& board, int limit = 3000) {
        for (int update = 0; update < limit && !board.IsBoardStill(); ++update)
            board.Update();
    }

    // Declared before mApp so that it is built first and destroyed last, which keeps the app's
    // pointer to it valid while the app lives. BombDrops reads its request log to count the sounds
    // of a refill.
    Testing::RequestLoggingSounds mSounds;
    OrvoApp mApp;
};

// --- The clock of "TIME LIMIT" ----------------------------------------------

TEST_F(LimitBoards, TimeIsReadLikeANumberInTextAndIsAlwaysATimedMode) {
    struct Case {
        const wchar_t* time; // null: no "Time" at all
        // The limit as the board keeps it, which is not the same as having a clock: "-5" is kept
        // as -5 yet shows no bar, and text without a leading number gives 0.
        int limit;
        bool clock;
    };
    const Case cases[] = {
        {nullptr, 0, false}, {L"60", 60, true},  {L"90s", 90, true},     {L"abc", 0, false},
        {L" +45", 45, true}, {L"-5", -5, false}, {L"99999999999", kMaxLimitSeconds, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time ? c.time : L"(none)");
        TimeLimitBoard board;
        Params params;
        if (c.time != nullptr)
            params["Time"] = c.time;
        // Not settled, so no tick has been played and the whole limit must still be on the clock:
        // "90s" gives 90 seconds and 9000 ticks. Without a clock GetTicksLeft answers -1, which
        // keeps it apart from a clock that has run down to 0.
        Start(board, params, false);
        EXPECT_EQ(board.GetTimeLimit(), c.limit);
        EXPECT_TRUE(board.IsTimedMode());
        EXPECT_EQ(board.WantCountdownBar(), c.clock);
        // A missing value is added to the quest's parameters, empty.
        ASSERT_EQ(board.mParams.count("Time"), 1u);
        // operator[] would itself insert a missing key, so the count has to be checked before this
        // line.
        EXPECT_EQ(board.mParams["Time"], c.time ? c.time : L"");
        EXPECT_EQ(board.GetTicksLeft(), c.clock ? c.limit * 100 : -1);
    }
}

TEST_F(LimitBoards, SixtySecondsHoldForTheFirst250TicksThenRunOutAfter62AndAHalfSeconds) {
    TimeLimitBoard board;
    Start(board, {{"Time", L"60"}}, false);
    // The ticks left are limit * 100 less the ticks played beyond the first 250, and not below 0.
    // For 60 seconds, 3250 ticks played leave 6000 - (3250 - 250) = 3000, and the clock is empty
    // at 6250.
    const std::pair<int, int> cases[] = {{0, 6000}, {250, 6000}, {251, 5999}, {3250, 3000}, {6249, 1}, {6250, 0},
                                         {9000, 0}};
    for (const auto& [elapsed, left] : cases) {
        // The time left is worked out from mGameTicks at each call, so setting the counter is
        // enough and no updates have to be played.
        board.mGameTicks = elapsed;
        EXPECT_EQ(board.GetTicksLeft(), left) << elapsed << " ticks played";
    }
}

TEST_F(LimitBoards, ABonusAddsTruncatedSecondsAndShowsItsNoticeLowInTheHeaderFont) {
    struct Case {
        const wchar_t* bonus; // null: the default of 10
        float factor;
        int added;
        const wchar_t* text;
    };
    // The seconds are the bonus times the factor, cut to a whole number: 10 * 0.55 is 5.5 and adds
    // 5, 7 * 2 adds 14. A bonus of "0" is taken as given, not replaced by the default, and still
    // shows a notice.
    const Case cases[] = {
        {nullptr, 1.0f, 10, L"+10 SECOND BONUS"},
        {nullptr, 0.55f, 5, L"+5 SECOND BONUS"},
        {L"0", 1.0f, 0, L"+0 SECOND BONUS"},
        {L"7", 2.0f, 14, L"+14 SECOND BONUS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TimeLimitBoard board;
        Params params = {{"Time", L"60"}};
        if (c.bonus != nullptr)
            params["TimeBonus"] = c.bonus;
        Start(board, params, false);
        // Of these 1250 ticks the first 250 are free, so 1000 have run off and 5000 of the 6000
        // are left before the bonus.
        board.mGameTicks = 1250;
        board.DoQuestBonus(c.factor);
        EXPECT_EQ(board.mTimeLimit, 60 + c.added);
        // The clock follows the limit at once: the added seconds are ticks left.
        EXPECT_EQ(board.GetTicksLeft(), 5000 + c.added * 100);

        // The effect map holds effects of different kinds, so the cast picks out the notices.
        // Exactly one is expected, which also makes the reads of notices[0] below valid.
        std::vector<TextNotifyEffect*> notices;
        for (const auto& [type, effect] : board.mPostFXManager->mEffectMap)
            if (auto* notice = dynamic_cast<TextNotifyEffect*>(effect))
                notices.push_back(notice);
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0]->mText, c.text);
        EXPECT_EQ(notices[0]->mX, 1000.0f);
        EXPECT_EQ(notices[0]->mY, 1050.0f);
        EXPECT_EQ(notices[0]->mFont, GetFontById(FONT_DIALOG_HEADER));
    }
}

TEST_F(LimitBoards, APenaltyThatUsesTheClockUpEndsTheGameByTimeAndNeverMakesItUntimed) {
    TimeLimitBoard board;
    // Settled, unlike in the other clock tests, because this one goes on to end the game through
    // CheckTimeUp.
    Start(board, {{"Time", L"60"}});
    board.mGameTicks = 1000;
    board.DoQuestPenalty(1.0f);
    // Without a "TimePenalty" a factor of 1 takes 3000 seconds, so the limit falls to -2940. It is
    // kept below zero and not raised to 0.
    EXPECT_EQ(board.mTimeLimit, 60 - 3000);
    std::vector<TextNotifyEffect*> notices;
    for (const auto& [type, effect] : board.mPostFXManager->mEffectMap)
        if (auto* notice = dynamic_cast<TextNotifyEffect*>(effect))
            notices.push_back(notice);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0]->mText, L"-3000 SECONDS PENALTY");
    EXPECT_EQ(notices[0]->mY, 620.0f);

    // The clock is empty, still shown, and the game ends by time once it can.
    EXPECT_EQ(board.GetTicksLeft(), 0);
    // A negative limit reached by a penalty still counts as a clock, with 0 ticks left. That
    // differs from a quest that starts with "Time" at -5, which has no clock and answers -1;
    // mixing up the two would let a penalty free the player from the limit.
    EXPECT_TRUE(board.WantCountdownBar());
    EXPECT_FALSE(board.CanPlay());
    board.CheckTimeUp();
    EXPECT_TRUE(board.mGameOverCalled);

    // A smaller penalty leaves time on the clock.
    TimeLimitBoard gentle;
    // 60 - 20 leaves 40 seconds, and with no tick played that is 4000 ticks.
    Start(gentle, {{"Time", L"60"}, {"TimePenalty", L"20"}}, false);
    gentle.DoQuestPenalty(1.0f);
    EXPECT_EQ(gentle.GetTicksLeft(), 4000);
}

TEST_F(LimitBoards, HugeBonusesPenaltiesAndFactorsKeepTheClocksTicksWithinAnInt) {
    // Each number is too large for the clock: two billion seconds fit an int, but a hundred times
    // as many ticks do not. The negative penalty works as a gift of time and must stop at the same
    // upper bound.
    const Params params = {{"Time", L"2000000000"}, {"TimeBonus", L"2000000000"}, {"TimePenalty", L"-99999999999"}};
    TimeLimitBoard board;
    Start(board, params, false);
    EXPECT_EQ(board.mTimeLimit, kMaxLimitSeconds);
    board.DoQuestBonus(1e30f);
    board.DoQuestBonus(1.0f);
    EXPECT_EQ(board.mTimeLimit, kMaxLimitSeconds);
    board.DoQuestPenalty(1.0f);
    EXPECT_EQ(board.mTimeLimit, kMaxLimitSeconds);
    EXPECT_EQ(board.GetTicksLeft(), kMaxLimitSeconds * 100);
    // A negative factor turns the bonus into a deduction. The limit has a lower bound as well, the
    // negative of the upper one, and the ticks left stay at 0 there.
    board.DoQuestBonus(-1e30f);
    board.DoQuestBonus(-1e30f);
    EXPECT_EQ(board.mTimeLimit, -kMaxLimitSeconds);
    EXPECT_EQ(board.GetTicksLeft(), 0);
}

// --- Countdown bombs ----------------------------------------------------------

// A bomb board whose quest has a target, as its goal would give it.
class TargetBombBoard : public TimeBombBoard {
public:
    explicit TargetBombBoard(bool realTime) : TimeBombBoard(realTime) {}
    int GetLevelPointsTarget() override { return mTarget; }
    // Must be above the level's points for a bomb to drop: a target of 0, or one already reached,
    // keeps bombs away. The tests lower it to set up those cases.
    int mTarget = 1000;
};

// The parameters read by a new game, then a board laid out by hand with
// no bomb on it.
void DealBombBoard(TargetBombBoard& board, const Params& params) {
    // NewGame takes in the parameters, and the Reset after it gives a clean board for the
    // hand-made layout. The quest id is left alone, so a test that needs one sets it before the
    // call.
    board.mParams = params;
    board.Reset();
    board.NewGame();
    board.Reset();
    // No bombs and no moves left to wait, so the very next refill may drop one. Values left from
    // the new game could hold that drop back.
    board.mBombCount = 0;
    board.mMovesToDrop = 0;
    board.mBombPlaced = false;
    // The layout has to be free of runs, because a run lying on the grid keeps bombs from
    // dropping.
    LayOut(board, kNoMoves);
}

class BombDrops : public LimitBoards {
protected:
    // With these values a bomb starts at 9, three moves must pass between drops, and two bombs are
    // the most on the board at once. The tests below count on the 3 and the 2.
    BombDrops() { DealBombBoard(mBoard, {{"BombCountdown", L"9"}, {"DropCountdown", L"3"}, {"MaxBombs", L"2"}}); }

    // The plain gems of the given cells, as a refill's new pieces.
    std::vector<Piece*> Pieces(const std::vector<std::pair<int, int>>& cells) {
        // Empty cells and pieces with a flag are passed over, so a bomb already on the board is
        // not offered again as a new piece. The list can therefore be shorter than the cells asked
        // for.
        std::vector<Piece*> pieces;
        for (const auto& [row, col] : cells)
            if (Piece* piece = mBoard.GetPieceAt(row, col); piece != nullptr && piece->mFlags == 0)
                pieces.push_back(piece);
        return pieces;
    }

    static std::vector<std::pair<int, int>> AllCells() {
        std::vector<std::pair<int, int>> cells;
        for (int row = 0; row < kBoardRows; ++row)
            for (int col = 0; col < kBoardCols; ++col)
                cells.emplace_back(row, col);
        return cells;
    }

    // A refill of the whole board that is kept; true when it got a bomb.
    // The sounds the kept refill plays are counted.
    bool Refill() {
        // A drop has two steps: IsFillAcceptable turns one of the pieces into a bomb and sets
        // mBombPlaced, then SpecialPiecesDropped books it by raising the count, restarting the
        // wait and playing the sound. The flag is read between the two, where it tells about this
        // fill.
        std::vector<Piece*> pieces = Pieces(AllCells());
        EXPECT_TRUE(mBoard.IsFillAcceptable(pieces));
        const bool placed = mBoard.mBombPlaced;
        const size_t before = mSounds.mRequests.size();
        mBoard.SpecialPiecesDropped(false);
        mRefillSounds += static_cast<int>(mSounds.mRequests.size() - before);
        return placed;
    }

    std::vector<Piece*> Bombs() {
        std::vector<Piece*> bombs;
        for (auto& row : mBoard.mBoard)
            for (Piece* piece : row)
                if (piece != nullptr && (piece->IsFlagSet(PIECEFLAG_MOVE_BOMB) || piece->IsFlagSet(PIECEFLAG_REALTIME_BOMB)))
                    bombs.push_back(piece);
        return bombs;
    }

    void Move() {
        // An empty swap is enough: the board is only told that a move succeeded, which takes one
        // off the wait for the next drop, and no gem changes place.
        SwapData swap;
        mBoard.SwapSucceeded(swap);
    }

    // The per-move kind of bomb. As a member of the derived fixture it is built after the app and
    // destroyed before it.
    TargetBombBoard mBoard{false};
    int mRefillSounds = 0;
};

TEST_F(BombDrops, EachChallengeMakesItsKindOfBombAndIsTimedOnlyInRealTime) {
    for (const bool realTime : {false, true}) {
        SCOPED_TRACE(realTime ? "real time" : "per move");
        TargetBombBoard board(realTime);
        DealBombBoard(board, {{"BombCountdown", L"7"}, {"DropCountdown", L"3"}, {"MaxBombs", L"2"}});
        EXPECT_EQ(board.IsTimedMode(), realTime);
        EXPECT_EQ(board.GetMusicName(), "QuestBomb");
        EXPECT_FALSE(board.WantLevelBar());
        // One piece alone leaves the board no choice of where to put the bomb. Cell (2, 3) is
        // allowed even before the first points, being in a middle column and above row 5.
        std::vector<Piece*> pieces = {board.GetPieceAt(2, 3)};
        board.IsFillAcceptable(pieces);
        ASSERT_TRUE(board.mBombPlaced);
        EXPECT_EQ(pieces[0]->IsFlagSet(PIECEFLAG_MOVE_BOMB), !realTime);
        EXPECT_EQ(pieces[0]->IsFlagSet(PIECEFLAG_REALTIME_BOMB), realTime);
        EXPECT_EQ(pieces[0]->mCounter, 7);
    }
}

TEST_F(BombDrops, BeforeThePlayerScoresBombsLandInTheMiddleColumnsOfTheTopFiveRows) {
    struct Case {
        const char* name;
        int points;
        std::vector<std::pair<int, int>> cells;
        bool anyBomb;
    };
    // The two lists each break one rule: sides stays within rows 0 to 4 but avoids columns 3 and
    // 4, low keeps to those columns but starts at row 5. The cases show that points lift the
    // column rule and leave the row rule standing.
    const std::vector<std::pair<int, int>> sides = {{0, 0}, {1, 2}, {2, 5}, {4, 7}, {3, 1}, {0, 6}};
    const std::vector<std::pair<int, int>> low = {{5, 3}, {6, 4}, {7, 3}, {5, 4}};
    const Case cases[] = {
        {"whole board, no points", 0, AllCells(), true},
        {"side columns only", 0, sides, false},
        {"below row 4 only", 0, low, false},
        {"side columns after points", 50, sides, true},
        {"below row 4 after points", 50, low, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> columnsHit;
        // The cell is chosen at random, so one seed could land well by luck; forty seeds make a
        // stray column or row likely to show.
        for (unsigned seed = 1; seed <= 40; ++seed) {
            SeedRandom(seed);
            // The last seed's bomb is made plain again, so that Pieces offers its cell and Bombs
            // finds only the new one. SpecialPiecesDropped is not called here, so mBombCount and
            // mMovesToDrop stay 0 and each seed may drop afresh.
            for (Piece* bomb : Bombs())
                bomb->ClearFlags();
            mBoard.mPoints = c.points;
            std::vector<Piece*> pieces = Pieces(c.cells);
            EXPECT_TRUE(mBoard.IsFillAcceptable(pieces));
            const std::vector<Piece*> bombs = Bombs();
            ASSERT_EQ(bombs.size(), mBoard.mBombPlaced ? 1u : 0u);
            EXPECT_EQ(mBoard.mBombPlaced, c.anyBomb);
            for (Piece* bomb : bombs) {
                EXPECT_LE(bomb->mRow, 4);
                if (c.points == 0) {
                    EXPECT_TRUE(bomb->mCol == 3 || bomb->mCol == 4) << bomb->mCol;
                }
                columnsHit.push_back(bomb->mCol);
            }
        }
        if (c.anyBomb && c.points > 0) {
            EXPECT_NE(std::count_if(columnsHit.begin(), columnsHit.end(), [](int col) { return col != 3 && col != 4; }),
                      0);
        }
    }
}

TEST_F(BombDrops, NoBombWhileARunLiesOnTheGridTheLevelEndsOrTheTargetIsReached) {
    struct Case {
        const char* name;
        std::function<void(TargetBombBoard&)> set;
    };
    // Each case breaks a single condition of a board that is otherwise ready for a bomb. A target
    // counts as reached when the points equal it, not only when they pass it.
    const Case cases[] = {
        {"a run of three", [](TargetBombBoard& b) { b.GetPieceAt(7, 1)->mColor = b.GetPieceAt(7, 2)->mColor = 0; }},
        {"the level-end countdown", [](TargetBombBoard& b) { b.mGameStats[kStatGameEnding] = 150; }},
        {"the target reached", [](TargetBombBoard& b) { b.mLevelPoints = b.mTarget; }},
        {"no target at all", [](TargetBombBoard& b) { b.mTarget = 0; }},
        {"no bombs allowed", [](TargetBombBoard& b) { b.mMaxBombs = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TargetBombBoard board(false);
        DealBombBoard(board, {{"BombCountdown", L"9"}, {"DropCountdown", L"3"}, {"MaxBombs", L"2"}});
        c.set(board);
        // Both cells are open to bombs before the player has points, so a missing bomb comes from
        // the condition of the case and not from the place.
        std::vector<Piece*> pieces = {board.GetPieceAt(0, 3), board.GetPieceAt(1, 4)};
        SeedRandom(5);
        board.IsFillAcceptable(pieces);
        EXPECT_FALSE(board.mBombPlaced);
        EXPECT_EQ(pieces[0]->mFlags | pieces[1]->mFlags, 0);
    }
}

TEST_F(BombDrops, DropsWaitThreeMovesStopAtTwoBombsAndComeAtOnceWhenEveryBombIsCleared) {
    SeedRandom(3);
    // A drop makes a sound only once a move has been made, so the counter is raised by hand for
    // the sounds counted below.
    mBoard.mMoveCounter = 1;
    ASSERT_TRUE(Refill());
    EXPECT_EQ(mBoard.mBombCount, 1);
    EXPECT_EQ(mBoard.mMovesToDrop, 3);
    EXPECT_EQ(mRefillSounds, 1);

    // Three moves must pass before the next drop.
    for (int move = 0; move < 3; ++move) {
        // The refills in this loop meet a wait of 3, 2 and 1. The third Move brings it to 0, so
        // the refill after the loop is the first that may drop.
        EXPECT_FALSE(Refill()) << "after " << move << " moves";
        Move();
    }
    ASSERT_TRUE(Refill());
    EXPECT_EQ(mBoard.mBombCount, 2);

    // Two on the board: a third never drops, however many moves pass.
    for (int move = 0; move < 6; ++move) {
        // The wait runs out during these six moves, so from then on only the limit of two bombs
        // holds the drop back.
        Move();
        EXPECT_FALSE(Refill());
    }
    EXPECT_EQ(Bombs().size(), 2u);

    // One cleared, with the drop countdown long run out: the next refill drops one.
    mBoard.PieceDestroyed(Bombs()[0]);
    Bombs()[0]->ClearFlags();
    EXPECT_EQ(mBoard.mBombCount, 1);
    EXPECT_TRUE(Refill());
    EXPECT_EQ(mBoard.mMovesToDrop, 3);

    // Every bomb cleared before the countdown ends: a bomb drops at once.
    for (Piece* bomb : Bombs()) {
        mBoard.PieceDestroyed(bomb);
        bomb->ClearFlags();
    }
    EXPECT_EQ(mBoard.mBombCount, 0);
    // One move leaves two of the three still to wait, so the drop that follows comes from the
    // board having no bomb.
    Move();
    EXPECT_TRUE(Refill());
    EXPECT_EQ(mBoard.mBombCount, 1);
    // Four bombs dropped in this test and each made one sound; the refills without a bomb added
    // none.
    EXPECT_EQ(mRefillSounds, 4);
}

TEST_F(BombDrops, ABombBeforeTheFirstMoveDropsSilently) {
    SeedRandom(4);
    ASSERT_EQ(mBoard.mMoveCounter, 0);
    ASSERT_TRUE(Refill());
    EXPECT_EQ(mRefillSounds, 0);
    // Only the sound is left out: the bomb is counted and the wait of three moves starts as for
    // any other drop.
    EXPECT_EQ(mBoard.mBombCount, 1);
    EXPECT_EQ(mBoard.mMovesToDrop, 3);
    // A refill without a bomb changes nothing.
    EXPECT_FALSE(Refill());
    EXPECT_EQ(mBoard.mBombCount, 1);
    EXPECT_EQ(mRefillSounds, 0);
}

TEST_F(BombDrops, ARefillTheGoalRejectsIsDealtAgainWithoutTheRejectedBomb) {
    // A goal that refuses every other refill, so the board rolls again.
    class PickyGoal : public QuestGoal {
    public:
        using QuestGoal::QuestGoal;
        // The first fill is refused and the second accepted, so at least one fill that may hold a
        // bomb is thrown away.
        bool IsFillAcceptable(std::vector<Piece*>&) override { return (++mAsked % 2) == 0; }
        int mAsked = 0;
    };
    TargetBombBoard board(false);
    board.mQuestId = kQuestId;
    // Room for five bombs, so the limit cannot hide a bomb left over from the refused fill; it
    // would show as a second one.
    DealBombBoard(board, {{"BombCountdown", L"9"}, {"DropCountdown", L"3"}, {"MaxBombs", L"5"}});
    // Takes the laid-out gems away again, which gives FillInBlanks blanks to deal into.
    board.Reset();
    board.mGoal = new PickyGoal(&board);
    SeedRandom(9);
    board.FillInBlanks(false);
    EXPECT_GE(static_cast<PickyGoal*>(board.mGoal)->mAsked, 2);
    int bombs = 0;
    for (auto& row : board.mBoard)
        for (Piece* piece : row)
            bombs += piece != nullptr && piece->IsFlagSet(PIECEFLAG_MOVE_BOMB) ? 1 : 0;
    // A bomb is booked when a fill is kept, not when it is rolled. Counting the refused one as
    // well would put mBombCount ahead of the grid, and the board would then wait for a bomb that
    // nobody can clear.
    EXPECT_EQ(bombs, board.mBombCount);
    EXPECT_EQ(bombs, 1);
}

TEST_F(LimitBoards, TheFirstFillDropsASilentBombAndNothingCountsDownUntilTheHelpIsClosed) {
    TargetBombBoard board(false);
    SeedRandom(21);
    board.mQuestId = 30; // help not seen yet: play waits behind it
    board.mParams = {{"BombCountdown", L"5"}, {"DropCountdown", L"3"}, {"MaxBombs", L"2"}};
    board.Reset();
    board.NewGame();
    for (int tick = 0; tick < 3000 && board.mBombCount == 0; ++tick)
        board.DoUpdate();
    ASSERT_EQ(board.mBombCount, 1);
    Piece* bomb = nullptr;
    for (auto& row : board.mBoard)
        for (Piece* piece : row)
            if (piece != nullptr && piece->IsFlagSet(PIECEFLAG_MOVE_BOMB))
                bomb = piece;
    ASSERT_NE(bomb, nullptr);
    EXPECT_TRUE(bomb->mCol == 3 || bomb->mCol == 4);

    // Both ways of counting down are tried while the help is open. The false result, the unchanged
    // 5 and the flip speed of 0 show that the bomb was left untouched.
    EXPECT_FALSE(board.DecrementCounter(bomb, true));
    board.StepMoveCountdowns();
    EXPECT_FALSE(board.mBombsArmed);
    EXPECT_EQ(bomb->mCounter, 5);
    EXPECT_EQ(bomb->mCounterFlipSpeed, 0.0f);

    // Closing the help arms the bombs; the next move turns the number over.
    board.DialogClosed(40);
    EXPECT_TRUE(board.mBombsArmed);
    // The change shows first as the number starting to flip, so the speed is checked here and not
    // mCounter.
    EXPECT_TRUE(board.DecrementCounter(bomb, true));
    EXPECT_NE(bomb->mCounterFlipSpeed, 0.0f);
}

// A bomb that reaches zero blasts the board: the quest is lost whether the
// goal was far off or reached just as it went off, and the gems the blast
// takes do not count toward the goal the player failed.
TEST_F(LimitBoards, ABombThatGoesOffLosesTheQuestAndItsBlastCountsForNoGoal) {
    for (const int shortBy : {5, 0}) {
        SCOPED_TRACE(shortBy > 0 ? "target still ahead" : "target reached as it went off");
        TargetBombBoard board(true);
        Start(board, {{"BombCountdown", L"5"}, {"DropCountdown", L"3"}, {"MaxBombs", L"2"}, {"Gems", L"80"}});
        // The board's goal is held by a plain pointer, so the old goal is freed before the new one
        // takes its place.
        delete board.mGoal;
        board.mGoal = CreateQuestGoal(L"CLEAR GEMS", &board);
        ASSERT_NE(board.mGoal, nullptr);
        // The new game ran before this goal was made, so the goal has to be told to read "Gems"
        // itself.
        board.mGoal->ReadQuestParams();
        Piece* bomb = board.GetPieceAt(3, 3);
        ASSERT_NE(bomb, nullptr);
        board.MakeTimeBomb(bomb, 1, true);
        // Taken before the blast, for two uses: it places the target 5 points ahead or exactly at
        // the present score, and it is compared at the end to show that the blast added nothing.
        const int points = board.GetLevelPoints();
        // Far fewer gems than the blast takes.
        board.mTarget = points + shortBy;
        board.DoTimeBombExplosion(bomb);
        for (int update = 0; update < 3000 && board.mGameStats[kStatGameOver] == 0; ++update)
            board.Update();
        EXPECT_GT(board.mGameStats[kStatGameOver], 0);
        // The level-end countdown must stay at 0. A board that had treated the reached target as a
        // win would be in that countdown instead of in game over.
        EXPECT_EQ(board.mGameStats[kStatGameEnding], 0);
        EXPECT_EQ(board.GetLevelPoints(), points);
    }
}

TEST_F(BombDrops, TheBoardIsNeverSavedAndGoalsGetNoSpecialDrops) {
    Buffer buffer;
    // Four bytes are already in the buffer, so the length check below shows that a refused save
    // adds nothing to what the caller wrote.
    buffer.WriteLong(7);
    EXPECT_FALSE(mBoard.SaveGameState(buffer));
    EXPECT_EQ(buffer.GetDataLen(), 4);
    EXPECT_FALSE(mBoard.SaveGame());
    std::vector<Piece*> pieces = Pieces(AllCells());
    EXPECT_FALSE(mBoard.WantSpecialDrop(pieces));
    EXPECT_FALSE(mBoard.DropSpecialPieces(pieces));
}

// --- A budget of moves --------------------------------------------------------

TEST_F(LimitBoards, TwentyMovesWarnAtThreeLeftAndTheGameEndsOnceStillAfterTheLast) {
    MoveLimitBoard board;
    Start(board, {{"Moves", L"20"}});
    // An empty swap only reports a move to the board. No gem is touched, so the board stays still
    // and the counting can be tested alone.
    SwapData swap;
    for (int move = 1; move <= 20; ++move) {
        ASSERT_TRUE(board.CanPlay()) << "move " << move;
        board.SwapSucceeded(swap);
        EXPECT_EQ(board.mMovesLeft, 20 - move);
        // 20 - 17 = 3, so the warning starts with three moves left and stays on down to 0.
        EXPECT_EQ(board.IsTimeRunningOut(), move >= 17) << "after move " << move;
        EXPECT_FLOAT_EQ(board.GetMovesFraction(), (20 - move) / 20.0f);
    }
    EXPECT_FALSE(board.CanPlay());
    // The last move locks play but does not end the game itself. That is left to the next update
    // that finds the board still, which gives a running cascade time to finish.
    EXPECT_FALSE(board.mGameOverCalled);
    board.Update();
    EXPECT_TRUE(board.mGameOverCalled);
    EXPECT_GT(board.GetStat(kStatGameOver), 0);
}

TEST_F(LimitBoards, OnlyCountedSwapsAndColourHypercubesTakeMovesAndTheCountStopsAtZero) {
    MoveLimitBoard board;
    Start(board, {{"Moves", L"3"}});
    SwapData swap;
    board.SwapFailed(swap);
    EXPECT_EQ(board.mMovesLeft, 3);
    // A hypercube fired without a colour (by a blast) is no move of the player.
    Piece* cube = board.GetPieceAt(0, 0);
    board.MakeHypercube(cube, false);
    board.DoHypercube(cube, -1);
    EXPECT_EQ(board.mMovesLeft, 3);
    Piece* second = board.GetPieceAt(7, 7);
    board.MakeHypercube(second, false);
    // Fired with a colour, this counts as the player's move and takes the budget from 3 to 2. The
    // two swaps after it use up the rest.
    board.DoHypercube(second, 2);
    EXPECT_EQ(board.mMovesLeft, 2);
    board.SwapSucceeded(swap);
    board.SwapSucceeded(swap);
    EXPECT_EQ(board.mMovesLeft, 0);
    // A cascade's hypercube after the last move leaves the count at 0.
    Piece* third = board.GetPieceAt(4, 4);
    board.MakeHypercube(third, false);
    // Without the stop at 0 this would leave -1, and a check for exactly 0 would no longer see
    // that the moves are used up.
    board.DoHypercube(third, 1);
    EXPECT_EQ(board.mMovesLeft, 0);
    EXPECT_FALSE(board.CanPlay());
}

TEST_F(LimitBoards, WithoutMovesTheBarIsEmptyAndTheGameEndsAtTheFirstStillBoard) {
    for (const wchar_t* moves : {L"", L"0", L"-4", L"none"}) {
        SCOPED_TRACE(moves);
        MoveLimitBoard board;
        Params params;
        // The empty string stands for leaving the parameter out altogether. The other texts are
        // handed over and come to 0 as well, the -4 included.
        if (*moves != L'\0')
            params["Moves"] = moves;
        Start(board, params);
        EXPECT_EQ(board.mMovesLeft, 0);
        // With a budget of 0 the fraction would be 0 divided by 0; the board has to answer a plain
        // 0 for the bar.
        EXPECT_EQ(board.GetMovesFraction(), 0.0f);
        EXPECT_FALSE(board.CanPlay());
        board.Update();
        EXPECT_TRUE(board.mGameOverCalled);
    }
}

TEST_F(LimitBoards, TheGlowSweepsOverTheTicksAndStartsAgainPastTheLast) {
    MoveLimitBoard board;
    Start(board, {{"Moves", L"5"}});
    EXPECT_FLOAT_EQ(board.mTickSweep, -10.0f);
    board.Update();
    EXPECT_NEAR(board.mTickSweep, -9.9f, 1e-4f);
    // 5 moves left: the glow goes to index 15 and back to -10.
    int updates = 1;
    float highest = board.mTickSweep;
    // The update above has already moved the glow past -10, so the loop is entered and ends when
    // the glow is back at its start. The cap of 1000 stops the loop if it does not come back.
    while (board.mTickSweep > -10.0f && updates < 1000) {
        highest = std::max(highest, board.mTickSweep);
        board.Update();
        ++updates;
    }
    // The glow moves 0.1 an update and passes index 15 by one whole step before it restarts, so it
    // peaks near 16. From -10 to 16 is 26 units, or 260 updates; the margins allow for rounding as
    // the small steps add up.
    EXPECT_GE(highest, 15.9f);
    EXPECT_LT(highest, 16.1f);
    EXPECT_NEAR(updates, 260, 2);
}

// --- A budget of bad moves ------------------------------------------------------

TEST_F(LimitBoards, ThreeBadMovesLockPlayAndGoodMovesCostNothing) {
    BadMoveLimitBoard board;
    Start(board, {{"BadMovesAllowed", L"3"}});
    SwapData swap;
    for (int good = 0; good < 10; ++good)
        board.SwapSucceeded(swap);
    EXPECT_EQ(board.mBadMoves, 0);
    EXPECT_EQ(board.GetHudModeText(), L"3");
    EXPECT_EQ(board.GetHudModeValue(), 2);
    for (int bad = 1; bad <= 3; ++bad) {
        // Checked before each bad move, so the third pass shows that two bad moves out of three
        // still leave the board open.
        EXPECT_TRUE(board.CanPlay()) << bad;
        board.Update();
        EXPECT_FALSE(board.mGameOverCalled);
        board.SwapFailed(swap);
    }
    EXPECT_EQ(board.GetHudModeText(), L"0");
    EXPECT_FALSE(board.CanPlay());
    board.Update();
    EXPECT_TRUE(board.mGameOverCalled);

    // A bad move queued before the lock takes the count past it: still locked.
    BadMoveLimitBoard past;
    Start(past, {{"BadMovesAllowed", L"1"}});
    past.SwapFailed(swap);
    past.SwapFailed(swap);
    // Two bad moves against one allowed. The lock must hold for a count at or past the allowance,
    // since a test for equality would open the board again here.
    EXPECT_FALSE(past.CanPlay());
    past.Update();
    EXPECT_TRUE(past.mGameOverCalled);
}

TEST_F(LimitBoards, ANegativeAllowanceIsNoLimitAndAMissingOneLocksPlayAtOnce) {
    BadMoveLimitBoard unlimited;
    Start(unlimited, {{"BadMovesAllowed", L"-1"}});
    SwapData swap;
    for (int bad = 0; bad < 50; ++bad)
        unlimited.SwapFailed(swap);
    EXPECT_TRUE(unlimited.CanPlay());
    unlimited.Update();
    EXPECT_FALSE(unlimited.mGameOverCalled);

    BadMoveLimitBoard none;
    // A missing allowance is added to the parameters and read as 0, so no bad moves already use it
    // up. Only a negative value means no limit.
    Start(none, {});
    EXPECT_EQ(none.mParams.count("BadMovesAllowed"), 1u);
    EXPECT_FALSE(none.CanPlay());
    none.Update();
    EXPECT_TRUE(none.mGameOverCalled);
}

TEST_F(LimitBoards, WhileTheGoalRefusesTheEndTheBoardAsksAgainAtEveryStillUpdate) {
    class RefusingGoal : public QuestGoal {
    public:
        using QuestGoal::QuestGoal;
        bool AllowGameOver() override {
            ++mAsked;
            return mAllow;
        }
        int mAsked = 0;
        bool mAllow = false;
    };
    BadMoveLimitBoard board;
    Start(board, {{"BadMovesAllowed", L"1"}});
    // The pointer is kept with its own type so that the test can read the count and later let the
    // game end. It is used only while the board is alive.
    auto* goal = new RefusingGoal(&board);
    board.mGoal = goal;
    SwapData swap;
    board.SwapFailed(swap);
    for (int update = 1; update <= 5; ++update) {
        board.Update();
        // Equality shows that the goal is asked exactly once per update. A refusal is not
        // remembered, so the end comes with the first update after the goal gives way.
        EXPECT_EQ(goal->mAsked, update);
        EXPECT_FALSE(board.mGameOverCalled);
    }
    goal->mAllow = true;
    board.Update();
    EXPECT_TRUE(board.mGameOverCalled);
}

// --- Played to the end -------------------------------------------------------

// Plays the board's own hinted move; false when it has none.
bool PlayAMove(Board& board) {
    // Filled by FindMove as row and column of the gem, then row and column of the cell it goes to.
    int move[4];
    if (!board.FindMove(move, 0, true, true, nullptr, false))
        return false;
    // The result of the queue is passed on, so the caller counts only the moves that were taken.
    return board.QueueSwap(board.GetPieceAt(move[0], move[1]), move[2], move[3], false, true, false);
}

TEST_F(LimitBoards, EachLimitedChallengePlayedHeadlessComesToItsEnd) {
    struct Case {
        const char* name;
        std::function<QuestBoard*()> make;
        Params params;
        // Moves played, one each time the board is still, before time runs.
        int moves;
        int maxUpdates;
        // What ended it.
        std::function<bool(QuestBoard&)> cause;
    };
    // The causes are checked after the game over, to show that the challenge's own rule ended it
    // and not something else.
    auto timeUp = [](QuestBoard& b) { return b.GetTicksLeft() == 0 && b.mTimeUpPending; };
    auto bombWentOff = [](QuestBoard& b) { return b.mExplodingBomb != nullptr; };
    // The cast is valid only for a MoveLimitBoard, so this cause belongs to the move limit case
    // alone.
    auto outOfMoves = [](QuestBoard& b) { return static_cast<MoveLimitBoard&>(b).mMovesLeft == 0; };
    // The update limits leave room to spare: 3 seconds are 300 ticks, and with the 250 free ones
    // the clock is empty after 550 of the 1000 updates. The two cases with 0 moves must end by
    // time alone.
    const Case cases[] = {
        {"TIME LIMIT", [] { return new TimeLimitBoard(); }, {{"Time", L"3"}}, 0, 1000, timeUp},
        {"TIME BOMB", [] { return new TargetBombBoard(false); },
         {{"BombCountdown", L"2"}, {"DropCountdown", L"1"}, {"MaxBombs", L"1"}}, 8, 4000, bombWentOff},
        {"TIME BOMB (REAL TIME)", [] { return new TargetBombBoard(true); },
         {{"BombCountdown", L"2"}, {"DropCountdown", L"1"}, {"MaxBombs", L"1"}}, 0, 1000, bombWentOff},
        {"MOVE LIMIT", [] { return new MoveLimitBoard(); }, {{"Moves", L"3"}}, 3, 4000, outOfMoves},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeedRandom(17);
        std::unique_ptr<QuestBoard> board(c.make());
        // The board has a random generator of its own besides the shared one. Both are seeded
        // before Start, because the first fill is dealt there.
        board->mRand.Seed(17);
        Start(*board, c.params);
        int played = 0;
        int update = 0;
        for (; update < c.maxUpdates && !board->mGameOverCalled; ++update) {
            // A move is played only when the last one is fully done: board still, nothing queued
            // and no swap under way. Otherwise several moves could be queued during one rest and
            // the count would run ahead of the board.
            if (played < c.moves && board->IsBoardStill() && board->CanPlay() && board->mQueuedMoves.empty() &&
                board->mSwapDataVector.empty() && PlayAMove(*board))
                ++played;
            board->Update();
        }
        EXPECT_TRUE(board->mGameOverCalled) << "after " << update << " updates and " << played << " moves";
        EXPECT_TRUE(c.cause(*board));
    }
}

// --- No rule of its own -------------------------------------------------------

TEST_F(LimitBoards, TheNoLoseBoardPlaysExactlyAsAPlainQuestBoard) {
    const Params params = {{"ColorCount", L"6"}, {"Description", L"Match away"}};
    NoLoseBoard noLose;
    QuestBoard plain;
    // The cast gives the list one element type, since the two addresses differ in type. The boards
    // run one after the other, and both generators are seeded again for each, so the second board
    // draws the same numbers as the first.
    for (QuestBoard* board : {static_cast<QuestBoard*>(&noLose), &plain}) {
        board->mRand.Seed(77);
        SeedRandom(77);
        Start(*board, params);
        Piece* piece = board->GetPieceAt(6, 2);
        // The gem goes to the cell next to it in the same column. Whether the swap makes a match
        // does not matter, as long as both boards answer it alike.
        board->QueueSwap(piece, 5, 2, false, true, false);
        for (int update = 0; update < 400; ++update)
            board->DoUpdate();
    }
    EXPECT_EQ(Testing::Colors(noLose), Testing::Colors(plain));
    EXPECT_EQ(noLose.mPoints, plain.mPoints);
    EXPECT_EQ(noLose.IsTimedMode(), plain.IsTimedMode());
    EXPECT_EQ(noLose.GetMusicName(), plain.GetMusicName());
    EXPECT_EQ(noLose.CanPlay(), plain.CanPlay());
    // Shows that the parameters reached the board, which two boards ignoring them in the same way
    // would not.
    EXPECT_EQ(noLose.mColorCount, 6);
}

} // namespace
} // namespace Gliv
