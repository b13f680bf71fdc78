// The butterfly board, run headless: waves of butterflies, their climb and
// the pull off the top, freeing and the combo popups, the spider's choice of
// target and its catch, and the mode's block of a saved game.

#include "animation/QuilAnim.h"
#include "foundation/Buffer.h"
#include "game/app/OrvoApp.h"
#include "game/board/BoardMatchTestSupport.h"
#include "game/dialogs/DialogTestSupport.h"
#include "game/effects/PointsTestSupport.h"
#include "game/board/Piece.h"
#include "game/effects/Points.h"
#include "game/effects/PointsManager.h"
#include "game/profile/Profile.h"
#include "game/quest/ButterflyBoard.h"
#include "game/quest/ButterflyGoal.h"
#include "game/quest/QuestGoal.h"
#include "game/resources/ResourceTable.h"
#include "tools/boardsim/BoardSim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace Gliv {
namespace {

using Testing::LayOut;
using Params = std::map<std::string, std::wstring>;

// Tests run the same board class in two modes. This id marks a plain quest, and the fixture's
// set-up helpers pick it when their secret argument is false.
constexpr int kQuestId = 3;
// The secret mode's id comes from the board's own constants, so the tests follow if the numbering
// changes. The set-up helpers store it together with mSecretMode, and the two must agree.
constexpr int kSecretId = QuestBoard::kSecretQuestIdBase + QuestBoard::kSecretButterflies;

// No run anywhere, and a few moves that make one.
constexpr Testing::Layout kQuiet = {"01234560", "12345601", "23456012", "34560123",
                                    "45601234", "56012345", "60123456", "01234501"};
// The same with column 4 empty above row 5, and with a gap in the bottom row.
constexpr Testing::Layout kQuietOpenAbove = {"0123.560", "1234.601", "2345.012", "3456.123",
                                             "4560.234", "56012345", "60123456", "01234501"};
// Column 3 holds seven gems over an empty cell in row 7. The column is therefore not full,
// although its top cell is occupied.
constexpr Testing::Layout kQuietGapBelow = {"01234560", "12345601", "23456012", "34560123",
                                            "45601234", "56012345", "60123456", "012.4501"};

// Records every points request, then scores as the board does.
class RecordingBoard : public ButterflyBoard {
public:
    struct Call {
        int mPoints;
        int mPopupId;
    };
    Points* AddPoints(int x, int y, int points, const Color& color, int popupId, bool levelPoints, bool multiplier,
                      int moveId, bool showZero, int statsEntry) override {
        // The request is logged before it is passed on, so the log also holds requests that the
        // base class answers with no popup or no score.
        mCalls.push_back({points, popupId});
        return ButterflyBoard::AddPoints(x, y, points, color, popupId, levelPoints, multiplier, moveId, showZero,
                                         statsEntry);
    }
    std::vector<Call> mCalls;
};

// A goal that keeps the board from refilling, levelling or ending, so that
// a laid-out board stays as laid out.
class StillGoal : public QuestGoal {
public:
    using QuestGoal::QuestGoal;
    // Cells emptied by a test stay empty, so layouts with gaps keep them while the board ticks.
    void FillInBlanks(bool) override {}
    bool CheckLevelUp() override { return false; }
    // Off unless a test turns it on through the pointer returned by LayOutStill. The spider tests
    // that expect the game to end set mAllowGameOver first.
    bool AllowGameOver() override { return mAllowGameOver; }
    bool mAllowGameOver = false;
};

// Tests prepare a board in one of two ways. Start plays a real opening until the board rests and a
// first wave is out, while LayOutStill places known gems under a goal that holds the board still.
// Most tests then read and write the board's members directly and call single steps such as
// UpdateGame, UpdateSpider or SpawnButterflies.
class ButterflyBoards : public testing::Test {
protected:
    ButterflyBoards() {
        OrvoApp& app = mData.mApp;
        app.mProfile = new Profile();
        app.mProfile->mFlags |= 1u << FLAG_HINTS_OFF;
        // The quest's help was seen: play starts at the first settle.
        app.mProfile->SetTutorialFlag(kQuestId, true);
        app.mSoundManager = &mSounds;
    }
    // The application holds a raw pointer to mSounds. Members are destroyed in reverse order,
    // mSounds before mData, so the pointer is cleared here before its target goes away.
    ~ButterflyBoards() override { mData.mApp.mSoundManager = nullptr; }

    // How often the named sound was asked for.
    int Played(const char* name) {
        // The name is turned into a sound id by way of its resource id, because the log holds ids.
        // The count covers everything since the log was last cleared, so a test that loops over
        // cases must clear it between them.
        const int id = GetSoundById(GetResourceIdByName(name));
        return static_cast<int>(std::count(mSounds.mRequests.begin(), mSounds.mRequests.end(), id));
    }

    // Reset and a new game, as the quest factory starts a board; the first
    // fill comes to rest and the first wave is dropped.
    static void Start(ButterflyBoard& board, const Params& params, bool secret = false, unsigned seed = 1) {
        // Id, mode, parameters and seed are all stored before Reset and NewGame, so anything these
        // two read already has the values of the case.
        board.mQuestId = secret ? kSecretId : kQuestId;
        board.mSecretMode = secret;
        board.mParams = params;
        board.mTutorialFlags = 1 << FLAG_HINTS_OFF;
        board.mRand.Seed(seed);
        board.Reset();
        board.NewGame();
        // Both conditions have to hold: the gems are at rest and the opening countdown has run
        // out. The limit of 3000 ticks keeps a board that does not settle from hanging the test.
        for (int tick = 0; tick < 3000 && (!board.IsBoardStill() || board.mGoTicks > 0); ++tick)
            board.DoUpdate();
        // Play cannot begin while the help counts as open, so it is closed by hand if settling has
        // not already done so.
        if (!board.mHelpDone)
            board.QuestHelpDone();
    }

    // A board laid out by hand that neither refills nor ends by itself.
    static StillGoal* LayOutStill(ButterflyBoard& board, const Params& params, const Testing::Layout& layout,
                                  bool secret = false) {
        // Unlike Start, this runs no ticks and sets no seed. NewGame still builds the normal board
        // state first, and then its gems and goal are replaced.
        board.mQuestId = secret ? kSecretId : kQuestId;
        board.mSecretMode = secret;
        board.mParams = params;
        board.mTutorialFlags = 1 << FLAG_HINTS_OFF;
        board.Reset();
        board.NewGame();
        for (auto& row : board.mBoard)
            for (Piece*& piece : row)
                if (piece != nullptr) {
                    // The loop variable is a reference to the board's slot, so the slot itself is
                    // set to null and no cell keeps a pointer to a removed gem.
                    board.RemovePiece(piece);
                    piece = nullptr;
                }
        // Moves left over from NewGame could refer to the gems just removed, so both the waiting
        // and the running ones are dropped before the new gems are placed.
        board.mQueuedMoves.clear();
        board.mSwapDataVector.clear();
        LayOut(board, layout);
        // The board keeps its goal as a raw pointer, so the old goal is deleted before the new one
        // is stored. A test that puts in yet another goal does the same, and the pointer returned
        // here is then dead.
        delete board.mGoal;
        auto* goal = new StillGoal(&board);
        board.mGoal = goal;
        return goal;
    }

    // The cell must hold a gem, since the result of GetPieceAt is used without a check. The gem
    // keeps its colour. A countdown of 0 makes the butterfly due at the next update.
    static Piece* Butterfly(ButterflyBoard& board, int row, int col, int countdown) {
        Piece* piece = board.GetPieceAt(row, col);
        piece->SetFlag(PIECEFLAG_BUTTERFLY);
        piece->mCounter = countdown;
        return piece;
    }

    // Butterflies come back row by row from row 0, left to right within a row. Gems marked
    // destroyed are left out, as they can still sit in the grid after being freed.
    static std::vector<Piece*> Butterflies(ButterflyBoard& board) {
        std::vector<Piece*> found;
        for (auto& row : board.mBoard)
            for (Piece* piece : row)
                if (piece != nullptr && piece->IsFlagSet(PIECEFLAG_BUTTERFLY) && !piece->mDestroyed)
                    found.push_back(piece);
        return found;
    }

    // Takes every butterfly back to a plain gem, so the next wave has the
    // whole bottom row.
    static void ClearButterflies(ButterflyBoard& board) {
        // Only the flag is taken away and the gem stays where it is. The loop runs over a separate
        // list, so changing flags does not disturb it.
        for (Piece* piece : Butterflies(board))
            piece->ClearFlag(PIECEFLAG_BUTTERFLY);
    }

    // The points popups' font and the mode's sounds.
    Testing::LoadedGameData mData{"FONT_FLOATERS", "SOUND_BUTTERFLY_APPEAR", "SOUND_BUTTERFLYESCAPE",
                                  "SOUND_BUTTERFLY_DEATH1"};
    // Records each sound request for Played to count. It is shared by all boards a test creates,
    // so requests add up across the cases of one test.
    Testing::RequestLoggingSounds mSounds;
};

// --- Waves ------------------------------------------------------------------

TEST_F(ButterflyBoards, WavesPlaceWholeButterfliesAndCarryTheFraction) {
    // Each case checks how many butterflies a wave places and what fraction is kept for the next
    // one. The first count comes from the wave that Start drops, the others from direct calls to
    // SpawnButterflies.
    struct Case {
        const wchar_t* start;
        const wchar_t* perLevel;
        const wchar_t* max;
        std::vector<int> placed; // the first wave, then the next ones
        float carried;           // the backlog left by the last wave
    };
    // The size grows before a wave is placed and stops at the maximum. In the first case 1 + 0.5
    // gives 1.5, so one is placed and 0.5 kept; then 1.5 + 0.5 gives two and nothing kept; then
    // 1.5 gives one again with 0.5 kept. In the second case 1 + 1 gives two, then three, and the
    // limit holds it at three.
    const Case cases[] = {
        // 1.5 per wave: one, then two.
        {L"1", L"0.5", L"1.5", {1, 2, 1}, 0.5f},
        // The first wave is already grown.
        {L"1", L"1", L"3", {2, 3, 3}, 0.0f},
        // Missing values: one per wave.
        {L"", L"", L"", {1, 1, 1}, 0.0f},
        // A huge or non-finite size is held to what a wave can place.
        {L"1", L"1e30", L"inf", {1, 1, 1}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start, c.start + std::wcslen(c.start)) + " per level " +
                     std::to_string(std::wcstof(c.perLevel, nullptr)));
        ButterflyBoard board;
        // A move countdown of 50 keeps every butterfly far from due, so none climbs out of the
        // bottom row before it is counted.
        Start(board, {{"SpawnCountStart", c.start}, {"SpawnCountPerLevel", c.perLevel}, {"SpawnCountMax", c.max},
                      {"MoveCountdown", L"50"}});
        ASSERT_EQ(Butterflies(board).size(), static_cast<size_t>(c.placed[0]));
        for (size_t wave = 1; wave < c.placed.size(); ++wave) {
            ClearButterflies(board);
            board.SpawnButterflies();
            EXPECT_EQ(Butterflies(board).size(), static_cast<size_t>(c.placed[wave])) << "wave " << wave;
        }
        EXPECT_FLOAT_EQ(board.mSpawnBacklog, c.carried);
        int placed = 0;
        for (int n : c.placed)
            placed += n;
        // One sound is expected for each butterfly, not for each wave, and the first wave dropped
        // by Start is included in the sum.
        EXPECT_EQ(Played("SOUND_BUTTERFLY_APPEAR"), placed);
        // The next case compares against its own total, so the requests of this one must not
        // remain in the shared log.
        mSounds.mRequests.clear();
        for (Piece* piece : Butterflies(board))
            EXPECT_EQ(piece->mRow, kBoardRows - 1) << "butterflies hatch in the bottom row";
    }
}

// The whole set of columns is compared. The forty waves must therefore reach every permitted
// column as well as keep out of the others. Start uses a fixed seed, which makes the outcome the
// same on each run.
TEST_F(ButterflyBoards, TheSideChanceDecidesBetweenTheEdgeColumnsAndTheMiddleSix) {
    for (const wchar_t* chance : {L"0", L"1"}) {
        SCOPED_TRACE(chance[0] == L'0' ? "never at the edge" : "always at the edge");
        ButterflyBoard board;
        Start(board, {{"SideSpawnChance", chance}, {"SideSpawnChanceMax", L"1"}, {"MoveCountdown", L"50"}});
        std::set<int> columns;
        for (int wave = 0; wave < 40; ++wave) {
            ClearButterflies(board);
            board.SpawnButterflies();
            for (Piece* piece : Butterflies(board))
                columns.insert(piece->mCol);
        }
        const std::set<int> expected = chance[0] == L'0' ? std::set<int>{1, 2, 3, 4, 5, 6} : std::set<int>{0, 7};
        EXPECT_EQ(columns, expected);
    }
}

TEST_F(ButterflyBoards, CountdownsShrinkWithTheLevelButNeverBelowOne) {
    struct Case {
        const wchar_t* countdown;
        const wchar_t* perLevel;
        int level;
        int expected;
    };
    // The reduction is the per-level step times the level, with the fraction dropped. For 0.2 at
    // level 5 it is 1, so 12 becomes 11; at level 9 it is 1.8, which also counts as 1. With 3 and
    // 5 at level 2 the result would be -7 and is raised to 1. A step that is not a number takes
    // nothing off, so 5 stays 5.
    const Case cases[] = {
        {L"12", L"0.2", 0, 12}, {L"12", L"0.2", 5, 11}, {L"12", L"0.2", 9, 11}, {L"3", L"5", 2, 1},
        {L"0", L"0", 0, 1},     {L"-4", L"0", 0, 1},    {L"5", L"1e30", 1, 1},  {L"5", L"nan", 3, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " levels, " + std::to_string(std::wcstof(c.perLevel, nullptr)));
        ButterflyBoard board;
        // Both countdowns get the same values, so one expected number serves for the butterfly's
        // own counter and for the moves until the next wave.
        Start(board, {{"MoveCountdown", c.countdown}, {"MoveCountdownPerLevel", c.perLevel},
                      {"DropCountdown", c.countdown}, {"DropCountdownPerLevel", c.perLevel}});
        // The level is raised after Start, so the opening wave was made at the old level. It is
        // cleared, and the wave spawned below is the one measured.
        board.mLevel = c.level;
        ClearButterflies(board);
        board.SpawnButterflies();
        ASSERT_EQ(Butterflies(board).size(), 1u);
        EXPECT_EQ(Butterflies(board)[0]->mCounter, c.expected);
        EXPECT_EQ(board.mMovesToDrop, c.expected);
    }
}

// SwapSucceeded is called directly with bare swap records, so no gem has to move and no run has to
// exist. The count goes 3, 2, 1, and the third move drops the wave and sets it back to 3.
TEST_F(ButterflyBoards, PlayerMovesCountDownToTheNextWaveAndTheLastFreedButterflyCallsOneAtOnce) {
    ButterflyBoard board;
    Start(board, {{"DropCountdown", L"3"}, {"MoveCountdown", L"50"}});
    ASSERT_EQ(board.mMovesToDrop, 3);
    SwapData forced;
    forced.mForceSwap = true;
    board.SwapSucceeded(forced);
    EXPECT_EQ(board.mMovesToDrop, 3) << "a climbing butterfly's swap is no move";
    SwapData move;
    board.SwapSucceeded(move);
    board.SwapSucceeded(move);
    EXPECT_EQ(board.mMovesToDrop, 1);
    EXPECT_EQ(Butterflies(board).size(), 1u);
    board.SwapSucceeded(move);
    EXPECT_EQ(Butterflies(board).size(), 2u) << "the third move brings a wave";
    EXPECT_EQ(board.mMovesToDrop, 3);

    // The countdown stands at 3 here and would merely fall to 2. With the board free of
    // butterflies the move brings a wave regardless and restarts the count.
    ClearButterflies(board);
    board.SwapSucceeded(move);
    EXPECT_EQ(Butterflies(board).size(), 1u) << "with none left a wave comes at once";
    EXPECT_EQ(board.mMovesToDrop, 3);
}

// --- Climbing and the pull --------------------------------------------------

TEST_F(ButterflyBoards, ADueButterflyClimbsByAForcedSwapOrIntoAnEmptyCell) {
    // The last two fields tell a climb from no climb. An empty cell above means that no swap is
    // queued, yet the countdown starts over, which shows that the butterfly did move on.
    struct Case {
        const char* name;
        int row;
        bool emptyAbove;
        int countdown;
        bool swaps;
        int countdownAfter;
    };
    const Case cases[] = {
        {"due, gem above", 5, false, 0, true, 7},
        {"due, nothing above", 5, true, 0, false, 7},
        {"not yet due", 5, false, 2, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ButterflyBoard board;
        LayOutStill(board, {{"MoveCountdown", L"7"}}, c.emptyAbove ? kQuietOpenAbove : kQuiet);
        Piece* piece = Butterfly(board, c.row, 4, c.countdown);
        // A single update is enough to set off a due climb. The counter returns to the
        // MoveCountdown of 7 at that moment, not when the climb is finished. The butterfly that is
        // not due keeps its 2, because updates alone do not count it down.
        board.UpdateGame();
        ASSERT_EQ(board.mQueuedMoves.size(), c.swaps ? 1u : 0u);
        if (c.swaps) {
            EXPECT_EQ(board.mQueuedMoves[0].mPieceId, piece->mId);
            EXPECT_EQ(board.mQueuedMoves[0].mRow, c.row - 1);
            EXPECT_EQ(board.mQueuedMoves[0].mCol, 4);
            EXPECT_TRUE(board.mQueuedMoves[0].mOption1) << "forced";
            EXPECT_FALSE(board.mQueuedMoves[0].mOption2) << "not the player's";
            EXPECT_TRUE(piece->mUpdateCurve.IsRunning());
        }
        EXPECT_EQ(piece->mCounter, c.countdownAfter);
        EXPECT_FLOAT_EQ(piece->mShakeAmount, 0.0f) << "low butterflies do not shake";
    }
}

// A forced swap stays in place even when it makes no run. Here the 2 at row 5 trades places with
// the 1 above it; the 2 then has one equal neighbour in column 5 and the 1 has one in column 3, so
// both are only pairs.
TEST_F(ButterflyBoards, AClimbStandsWithoutARunAndStepsNoCountdown) {
    ButterflyBoard board;
    LayOutStill(board, {{"MoveCountdown", L"7"}}, kQuiet);
    Piece* climber = Butterfly(board, 5, 4, 0);
    Piece* waiting = Butterfly(board, 6, 1, 3);
    Piece* above = board.GetPieceAt(4, 4);
    // The climb is first queued and becomes a running swap within a few ticks. Waiting for that is
    // needed, since the list of running swaps is also empty before the climb has begun and the
    // next loop would end at once.
    for (int tick = 0; tick < 5 && board.mSwapDataVector.empty(); ++tick)
        board.DoUpdate();
    ASSERT_EQ(board.mSwapDataVector.size(), 1u);
    EXPECT_TRUE(board.mSwapDataVector[0].mForceSwap);
    for (int tick = 0; tick < 300 && !board.mSwapDataVector.empty(); ++tick)
        board.DoUpdate();
    EXPECT_EQ(board.GetPieceAt(4, 4), climber) << "the butterfly took the cell above";
    EXPECT_EQ(board.GetPieceAt(5, 4), above);
    EXPECT_FLOAT_EQ(climber->mY, 4 * kCellSize);
    EXPECT_EQ(climber->mCounter, 7);
    // The second butterfly's counter would read 2 if the finished climb had been taken for a move
    // of the player.
    EXPECT_EQ(waiting->mCounter, 3) << "a climb is no player move";
}

// The shake warns of danger by height: full in row 0, half in row 1, none from row 2 on. All three
// counters stand at 3, so no climb is queued and the rows do not change during the update.
TEST_F(ButterflyBoards, ButterfliesInTheTopTwoRowsShake) {
    ButterflyBoard board;
    LayOutStill(board, {{"MoveCountdown", L"7"}}, kQuiet);
    Piece* top = Butterfly(board, 0, 2, 3);
    Piece* second = Butterfly(board, 1, 5, 3);
    Piece* third = Butterfly(board, 2, 1, 3);
    board.UpdateGame();
    EXPECT_FLOAT_EQ(top->mShakeAmount, 1.0f);
    EXPECT_FLOAT_EQ(second->mShakeAmount, 0.5f);
    EXPECT_FLOAT_EQ(third->mShakeAmount, 0.0f);
    EXPECT_TRUE(board.mQueuedMoves.empty());
}

// Both butterflies are due in row 0 of full columns, so they have no cell left to climb into. The
// left one is taken first, and the right one has to wait for as long as that pull runs.
TEST_F(ButterflyBoards, ATopButterflyOfAFullColumnIsPulledOnePerTickAndThePlayerWaits) {
    ButterflyBoard board;
    LayOutStill(board, {{"MoveCountdown", L"7"}}, kQuiet);
    Piece* left = Butterfly(board, 0, 2, 0);
    Piece* right = Butterfly(board, 0, 6, 0);
    EXPECT_TRUE(board.IsTimeRunningOut());
    board.UpdateGame();
    EXPECT_TRUE(ButterflyBoard::IsBeingPulled(left));
    EXPECT_FALSE(ButterflyBoard::IsBeingPulled(right)) << "one pull starts per tick";
    EXPECT_TRUE(left->mSlidePct.IsRunning());
    // The player's input is closed from the first tick of the pull, not just once the spider has
    // the butterfly.
    EXPECT_FALSE(board.CanPlay()) << "no move while a butterfly is pulled";
    board.UpdateGame();
    EXPECT_FALSE(ButterflyBoard::IsBeingPulled(right)) << "a running pull holds the others";
    EXPECT_FLOAT_EQ(left->mFallVelocity, 0.01f);
}

TEST_F(ButterflyBoards, AButterflyAtTheTopOfAColumnWithAGapIsNotPulled) {
    ButterflyBoard board;
    // The butterfly in column 3 is due and in the top row, as in the pull test, but its column has
    // a gap in row 7. The gap alone makes the difference, since gems above it can still fall.
    LayOutStill(board, {{"MoveCountdown", L"7"}}, kQuietGapBelow);
    Piece* piece = Butterfly(board, 0, 3, 0);
    board.UpdateGame();
    EXPECT_FALSE(ButterflyBoard::IsBeingPulled(piece));
    EXPECT_TRUE(board.CanPlay() || board.mGoal != nullptr);
}

// Running swaps are put into the list by hand with nothing but the forced flag set, and no tick is
// run. The result of QueueSwap then depends on these flags alone.
TEST_F(ButterflyBoards, APlayerSwapWaitsForThePlayersRunningSwapButNotForAClimb) {
    struct Case {
        const char* name;
        std::vector<bool> running; // forced flag of each running swap
        bool queued;
    };
    // One unforced swap in the list is enough to refuse the player, even beside a climb. Climbs by
    // themselves do not count, or butterflies would keep locking the player out.
    const Case cases[] = {
        {"nothing running", {}, true},
        {"a climb running", {true}, true},
        {"the player's swap running", {false}, false},
        {"both running", {true, false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ButterflyBoard board;
        LayOutStill(board, {}, kQuiet);
        for (bool forced : c.running) {
            SwapData swap;
            swap.mForceSwap = forced;
            board.mSwapDataVector.push_back(swap);
        }
        EXPECT_EQ(board.QueueSwap(board.GetPieceAt(7, 6), 7, 7, false, true, false), c.queued);
        // A forced swap is never held up.
        EXPECT_TRUE(board.QueueSwap(board.GetPieceAt(3, 3), 2, 3, true, false, false));
        // The invented swaps are removed again so that no record without a real move is left
        // behind when the board is destroyed.
        board.mSwapDataVector.clear();
    }
}

// --- Freeing and points -----------------------------------------------------

TEST_F(ButterflyBoards, ThreeFreedInOneMoveScoreMoreEachAndShowOneComboReadingTwoThenThree) {
    // The board is in secret mode, where freed butterflies score points. StillGoal is replaced by
    // the real ButterflyGoal, and the recorder then shows each request apart from the board's
    // multiplied total.
    RecordingBoard board;
    LayOutStill(board, {{"Goal", L"CATCH BUTTERFLIES"}}, kQuiet, true);
    delete board.mGoal;
    board.mGoal = new ButterflyGoal(&board);
    board.mPointsEnabled = true;
    MoveData move;
    move.mMoveId = 9;
    board.mMoveDataVector.push_back(move);
    // The combo popup's id is built from the move's id, here -11 for move 9. Being negative, it
    // stays apart from the id 40 used for the butterflies' own points, and all combos of one move
    // share one popup.
    const int comboId = -2 - 9;
    const std::vector<std::pair<int, int>> cells = {{7, 1}, {7, 2}, {7, 3}};
    std::vector<std::wstring> comboTexts;
    for (const auto& [row, col] : cells) {
        Piece* piece = Butterfly(board, row, col, 5);
        // The credit id ties the three butterflies to the move entered above, which is what makes
        // them one combo. The partner id on the next line becomes the popup id of their points.
        piece->mMoveCreditId = 9;
        piece->mMatchPartnerId = 40;
        board.DestroyPiece(piece);
        // After the first butterfly there is no combo popup yet, so nothing is stored. Three freed
        // butterflies thus give two texts, and the second text shows that the existing popup was
        // changed.
        if (Points* combo = board.mPointsManager->FindPoints(comboId))
            comboTexts.push_back(combo->mText);
    }
    std::vector<int> butterflyPoints;
    int comboRequests = 0;
    for (const RecordingBoard::Call& call : board.mCalls) {
        if (call.mPopupId == 40)
            butterflyPoints.push_back(call.mPoints);
        if (call.mPopupId == comboId) {
            ++comboRequests;
            EXPECT_EQ(call.mPoints, 0);
        }
    }
    // Each further butterfly of the same move is worth 105 more than the one before: 155, 260,
    // 365. The sum is 780, which the mode's factor of five turns into 3900 on the board. The combo
    // requests ask for 0 points and add nothing.
    EXPECT_EQ(butterflyPoints, (std::vector<int>{155, 260, 365}));
    EXPECT_EQ(comboRequests, 2);
    EXPECT_EQ(comboTexts, (std::vector<std::wstring>{L"x2 COMBO", L"x3 COMBO"}));
    EXPECT_EQ(board.GetStat(kStatButterfliesFreed), 3);
    EXPECT_EQ(board.GetStat(kStatBestButterflyMove), 3);
    // The board core multiplies by the mode's five.
    EXPECT_EQ(board.mPoints, (155 + 260 + 365) * 5);
    EXPECT_TRUE(board.mCatchCurve.IsRunning());
    EXPECT_EQ(Played("SOUND_BUTTERFLYESCAPE"), 3);
}

TEST_F(ButterflyBoards, InAQuestAFreedButterflyScoresOnlyItsCountAndTheTargetBuysEveryButterflyAMove) {
    ButterflyBoard board;
    LayOutStill(board, {{"Goal", L"CATCH BUTTERFLIES"}, {"Butterflies", L"2"}}, kQuiet);
    delete board.mGoal;
    auto* goal = new ButterflyGoal(&board);
    board.mGoal = goal;
    // The new goal has not seen the quest's parameters yet. Reading them here gives it the target
    // of 2, which the second butterfly freed below reaches.
    goal->ReadQuestParams();
    Piece* waiting = Butterfly(board, 3, 3, 4);
    for (int col : {1, 2}) {
        Piece* piece = Butterfly(board, 7, col, 5);
        board.DestroyPiece(piece);
        // The gem is still read after DestroyPiece, so the test needs the object to outlive that
        // call. No popup under its partner id means that no separate points were asked for.
        EXPECT_EQ(board.mPointsManager->FindPoints(piece->mMatchPartnerId), nullptr);
    }
    EXPECT_EQ(board.mPoints, 2) << "one point per butterfly, from the goal alone";
    EXPECT_EQ(board.GetLevelPoints(), 2);
    // The counter was set to 4. Only the second butterfly reaches the target, so the bonus move
    // comes once and gives 5; a bonus for each butterfly would give 6.
    EXPECT_EQ(waiting->mCounter, 5) << "reaching the target gives one more move, once here";
    // An ordinary points request yields no popup in a quest, so matches cannot add to the count of
    // butterflies.
    EXPECT_EQ(board.AddPoints(10, 10, 100, Color::White), nullptr);
}

TEST_F(ButterflyBoards, AButterflyFreedAfterTheQuestHasEndedIsNotCountedButTheSecretModeCountsOn) {
    struct Case {
        const char* name;
        bool secret;
        bool completed;
        bool lost;
        int counted;
    };
    // A completed and a lost quest are separate states, kept in different stats, and each one
    // stops the counting. In secret mode the same game-over stat is set and the butterfly still
    // counts.
    const Case cases[] = {
        {"quest in play", false, false, false, 1},
        {"quest completed", false, true, false, 0},
        {"quest lost", false, false, true, 0},
        {"secret mode over", true, false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ButterflyBoard board;
        LayOutStill(board, {{"Goal", L"CATCH BUTTERFLIES"}, {"Butterflies", L"2"}}, kQuiet, c.secret);
        delete board.mGoal;
        board.mGoal = new ButterflyGoal(&board);
        board.mGoal->ReadQuestParams();
        if (c.completed) {
            board.LevelUp();
            ASSERT_GT(board.GetStat(kStatGameEnding), 0);
        }
        if (c.lost)
            board.mGameStats[kStatGameOver] = 1;
        // Both values are taken after the state has been set up, so anything LevelUp changes does
        // not enter the differences.
        const int freed = board.GetStat(kStatButterfliesFreed);
        const int levelPoints = board.GetLevelPoints();
        board.DestroyPiece(Butterfly(board, 7, 1, 5));
        EXPECT_EQ(board.GetStat(kStatButterfliesFreed) - freed, c.counted);
        if (!c.secret) {
            EXPECT_EQ(board.GetLevelPoints() - levelPoints, c.counted);
        }
    }
}

// --- The spider -------------------------------------------------------------

TEST_F(ButterflyBoards, TheSpiderGoesForTheMostDangerousButterfly) {
    // One call of UpdateSpider decides everything. When it starts a walk, the destination is
    // checked, as the spider has barely moved; otherwise its position is checked, which a jump
    // changes at once.
    struct Case {
        const char* name;
        int ticks;
        float spiderX;
        std::vector<std::pair<int, int>> butterflies; // row, column
        float expectedX;                              // after one step, or where the walk leads
        bool walks;
    };
    // Height comes first: the butterfly in row 1 wins although another sits in the spider's own
    // column. Within a row the nearer one wins, so from column 5 the spider goes 2 columns to 7
    // instead of 5 to 0. From column 3, columns 1 and 5 are equally far and the left one is taken.
    const Case cases[] = {
        {"early: jumps to any row", 100, 3, {{7, 6}}, 6, false},
        {"later: rows below 4 are ignored", 500, 3, {{5, 6}, {6, 0}}, 3, false},
        {"later: walks to row 4", 500, 3, {{4, 6}}, 6, true},
        {"the highest row wins", 500, 3, {{3, 3}, {1, 7}}, 7, true},
        {"ties go left", 500, 3, {{0, 1}, {0, 5}}, 1, true},
        {"nearest in the row", 500, 5, {{2, 0}, {2, 7}}, 7, true},
        {"already there", 500, 4, {{0, 4}}, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ButterflyBoard board;
        LayOutStill(board, {}, kQuiet);
        board.mGameTicks = c.ticks;
        board.mSpiderX = c.spiderX;
        for (const auto& [row, col] : c.butterflies)
            Butterfly(board, row, col, 9);
        board.UpdateSpider();
        EXPECT_EQ(board.mSpiderWalkCurve.IsRunning(), c.walks);
        if (c.walks)
            EXPECT_FLOAT_EQ(board.mSpiderWalkToX, c.expectedX);
        else
            EXPECT_FLOAT_EQ(board.mSpiderX, c.expectedX);
    }
}

// The spider fades in and out with the board: its tint's alpha is the
// board's, a colour byte, whatever the board's alpha is.
TEST_F(ButterflyBoards, TheSpiderFadesWithTheBoardWithinAColourByte) {
    // The animation is loaded before the board is constructed, because mSpider is expected to
    // exist straight after construction.
    ASSERT_TRUE(mData.LoadOne("QUILANIM_ANIMS_SPIDER")) << mData.Error();
    class FadingBoard : public ButterflyBoard {
    public:
        float GetBoardAlpha() override { return mAlpha; }
        float mAlpha = 1;
    };
    FadingBoard board;
    ASSERT_NE(board.mSpider, nullptr);
    LayOutStill(board, {}, kQuiet, true);
    for (const float alpha : {1.0f, 0.5f, 0.0f}) {
        board.mAlpha = alpha;
        board.Update();
        const Color& tint = board.mSpider->mTint;
        // The alpha is scaled to 255 and the fraction dropped, so 0.5 gives 127. The other
        // channels stay at 255, which means the spider fades without changing colour.
        EXPECT_EQ(tint.mAlpha, static_cast<int>(alpha * 255)) << alpha;
        EXPECT_EQ(tint.mRed, 255);
        EXPECT_EQ(tint.mGreen, 255);
        EXPECT_EQ(tint.mBlue, 255);
    }
}

// The spider stands 5 columns away from a butterfly in row 2, so the factor is 1.8 - 0.5 - 0.2 =
// 1.1 and the walk advances by 0.0055 a step. A smaller distance or a higher row takes less off
// and makes the walk faster.
TEST_F(ButterflyBoards, NearAndHighButterfliesHurryTheSpidersWalk) {
    ButterflyBoard board;
    LayOutStill(board, {}, kQuiet);
    board.mGameTicks = 400;
    board.mSpiderX = 1;
    Butterfly(board, 2, 6, 9);
    board.UpdateSpider();
    ASSERT_TRUE(board.mSpiderWalkCurve.IsRunning());
    // 1.8 - 0.1 x 5 columns - 0.1 x row 2.
    EXPECT_NEAR(board.mSpiderWalkCurve.mIncrement, 0.005 * 1.1, 1e-9);
    // The walk runs its course, then the spider stands at the column.
    for (int step = 0; step < 1000 && board.mSpiderWalkCurve.IsRunning(); ++step) {
        // The position is compared step by step because the walk may slow down but must not turn
        // back. The limit of 1000 steps ends the loop if the curve does not finish.
        const float before = board.mSpiderX;
        board.UpdateSpider();
        EXPECT_GE(board.mSpiderX, before);
    }
    EXPECT_FLOAT_EQ(board.mSpiderX, 6);
}

TEST_F(ButterflyBoards, TheCatchSoundsOnceAndTheGameEndsOnlyWhenNothingBlocks) {
    ButterflyBoard board;
    StillGoal* goal = LayOutStill(board, {}, kQuiet, true);
    goal->mAllowGameOver = true;
    board.mGameTicks = 400;
    Piece* caught = Butterfly(board, 0, 3, 0);
    // The spider is placed in the butterfly's column, and the butterfly's source is set to row -1,
    // just above the board. Together with the slide this gives the state of a finished pull
    // without running one.
    board.mSpiderX = 3;
    caught->mSrcCol = 3;
    caught->mSrcRow = -1;
    caught->mSlidePct.SetConstant(0.55);
    // A gem of a move still resolving holds the end back.
    Piece* busy = board.GetPieceAt(6, 6);
    // A gem with a move's credit id counts as part of a move that is still resolving. During the
    // three updates the sound is played once, while the end of the game is put off.
    busy->mMoveCreditId = 4;
    for (int tick = 0; tick < 3; ++tick)
        board.UpdateSpider();
    EXPECT_EQ(Played("SOUND_BUTTERFLY_DEATH1"), 1);
    EXPECT_EQ(board.GetStat(kStatGameOver), 0);
    EXPECT_FALSE(board.mGameOverCalled);

    // A pulled butterfly that has left the top row waits for nothing.
    caught->mRow = 1;
    board.UpdateSpider();
    // The row was changed without moving the gem in the grid, so it is set back to match its cell
    // before the board is destroyed.
    caught->mRow = 0;
    EXPECT_TRUE(board.mGameOverCalled);
    EXPECT_EQ(Played("SOUND_BUTTERFLY_DEATH1"), 1);
}

TEST_F(ButterflyBoards, TheCatchWaitsForTheMoveThenEndsTheGame) {
    ButterflyBoard board;
    StillGoal* goal = LayOutStill(board, {}, kQuiet, true);
    goal->mAllowGameOver = true;
    board.mGameTicks = 400;
    Piece* caught = Butterfly(board, 0, 2, 0);
    board.mSpiderX = 2;
    caught->mSrcCol = 2;
    caught->mSrcRow = -1;
    caught->mSlidePct.SetCurve("b+0,0.55,0.02,1,####         ~~^?L");
    Piece* busy = board.GetPieceAt(5, 0);
    busy->mMoveCreditId = 2;
    // The test advances the slide itself, since UpdateSpider is the only board step called here.
    // Throughout the slide the game must go on; when it ends, the busy gem is the one thing left
    // that holds the end back.
    for (int tick = 0; tick < 200 && caught->mSlidePct.IsRunning(); ++tick) {
        caught->mSlidePct.IncInValue();
        board.UpdateSpider();
        EXPECT_FALSE(board.mGameOverCalled);
    }
    EXPECT_FALSE(board.mGameOverCalled) << "the move is still resolving";
    // An id of -1 means that the gem belongs to no move. The next update ends the game, and one
    // more update shows that the catch does not sound again.
    busy->mMoveCreditId = -1;
    board.UpdateSpider();
    EXPECT_TRUE(board.mGameOverCalled);
    board.UpdateSpider();
    EXPECT_EQ(Played("SOUND_BUTTERFLY_DEATH1"), 1);
}

TEST_F(ButterflyBoards, TheSpiderGrabsOnceTheGameHasBeenOverFiftyTicks) {
    ButterflyBoard board;
    LayOutStill(board, {}, kQuiet, true);
    board.mGameTicks = 700;
    Piece* caught = Butterfly(board, 0, 5, 0);
    board.mSpiderX = 5;
    caught->mSrcCol = 5;
    caught->mSrcRow = -1;
    caught->mSlidePct.SetConstant(0.55);
    board.mGameOverCalled = true;
    // One board goes through all four values, so they have to rise. At exactly 50 ticks nothing
    // happens yet and mGrabTick stays at -1; at 51 it takes the current game tick, 700, and it
    // still has that value at 200.
    for (const int overTicks : {10, 50, 51, 200}) {
        board.mGameStats[kStatGameOver] = overTicks;
        board.UpdateSpider();
        EXPECT_EQ(board.mGrabTick, overTicks > 50 ? 700 : -1) << overTicks << " ticks over";
    }
}

// --- The saved mode state ---------------------------------------------------

// Every 20 ticks, when the board takes a move, makes one that matches.
void Play(ButterflyBoard& board, int ticks) {
    for (int i = 0; i < ticks; ++i) {
        // The rhythm follows the board's own tick count, not the loop index. A board loaded from a
        // save therefore makes its moves on the same ticks as the one that went on playing.
        if (board.mTickCount % 20 == 0 && board.FindSets() && board.CanPlay()) {
            int move[4];
            // The second argument varies with the tick, for example 2 at tick 20, 1 at tick 40 and
            // 0 at tick 60, so that play is not uniform. If that search finds nothing, it is
            // repeated with 0.
            if (board.FindMove(move, board.mTickCount % 3, true, true, nullptr, false) ||
                board.FindMove(move, 0, true, true, nullptr, false))
                board.QueueSwap(board.GetPieceAt(move[0], move[1]), move[2], move[3], false, true, false);
        }
        board.DoUpdate();
    }
}

// Two boards are compared as text, so a failed test shows which value differs. Floats are written
// with the stream's usual six significant digits, and smaller differences do not show.
std::string Snapshot(ButterflyBoard& board) {
    std::ostringstream out;
    out << "tick " << board.mTickCount << " points " << board.mPoints << " waves " << board.mMovesToDrop << " "
        << board.mSpawnCount << " " << board.mSpawnBacklog << " " << board.mSideSpawnChance << " spider "
        << board.mSpiderX << " " << board.mSpiderWalkToX << " " << board.mSpiderWalkCurve.GetOutValue() << " glow "
        << board.mCatchGlow << " grab " << board.mGrabTick << "\n";
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            Piece* piece = board.GetPieceAt(row, col);
            if (piece == nullptr) {
                out << " .";
                continue;
            }
            // The gem's id is included, so two boards with equal colours but different gems do not
            // compare equal.
            out << " " << piece->mId << ":" << piece->mColor << ":" << piece->mFlags << ":" << piece->mCounter << "@"
                << piece->mY;
        }
        out << "\n";
    }
    for (int stat = 0; stat < kBoardStatCount; ++stat)
        out << board.GetStat(stat) << " ";
    return out.str();
}

// Short countdowns, 2 moves to a wave and 4 to a climb, bring waves and climbs early in a run. The
// round-trip test expects some of these numbers back, so change them in both places.
const Params kSecretParams = {{"Title", L"Butterflies"}, {"Goal", L"CATCH BUTTERFLIES"},
                              {"SpawnCountStart", L"1"},   {"SpawnCountMax", L"3"},
                              {"SpawnCountPerLevel", L"0.3"}, {"DropCountdown", L"2"},
                              {"MoveCountdown", L"4"},     {"SideSpawnChance", L"0.2"},
                              {"SideSpawnChancePerLevel", L"0.05"}, {"SideSpawnChanceMax", L"0.5"}};

// Three seeds are saved at an early, a middle and a late tick, to catch the board in different
// states. Both boards must agree right after loading and again after 1500 more ticks.
TEST_F(ButterflyBoards, ASavedGameLoadedIntoAFreshBoardPlaysOnLikeTheUninterruptedOne) {
    for (const auto& [seed, saveTick] : {std::pair{11u, 200}, std::pair{12u, 900}, std::pair{13u, 1700}}) {
        SCOPED_TRACE(seed);
        ButterflyBoard live;
        Start(live, kSecretParams, true, seed);
        Play(live, saveTick);
        Buffer saved;
        ASSERT_TRUE(live.SaveGameState(saved));

        ButterflyBoard resumed;
        // The second board starts from a different seed. If loading did not restore the random
        // state, the later waves and refills would drift away from those of the first board.
        Start(resumed, kSecretParams, true, seed + 100);
        // Writing leaves the buffer's position at its end, so it has to go back to the front
        // before the load reads it.
        saved.SeekFront();
        ASSERT_TRUE(resumed.LoadGameState(saved, true));
        EXPECT_EQ(Snapshot(resumed), Snapshot(live));
        Play(live, 1500);
        Play(resumed, 1500);
        EXPECT_EQ(Snapshot(resumed), Snapshot(live));
        EXPECT_GT(live.GetStat(kStatButterfliesFreed) + live.mSpawnCount, 1.0f);
    }
}

// These tests work on the raw bytes of the mode's block. Block makes a valid one, PutLong and
// PutFloat overwrite single fields, and Loads tells whether a fresh board accepts the result.
class ButterflyModeState : public ButterflyBoards {
protected:
    // The block of a board mid-game, and where each field starts in it.
    std::vector<unsigned char> Block() {
        ButterflyBoard board;
        Start(board, kSecretParams, true);
        board.mSpiderX = 4.5f;
        board.mSpawnBacklog = 0.25f;
        Buffer saved;
        EXPECT_TRUE(board.SaveModeState(saved));
        // The bytes are copied out because the buffer is local and its storage ends with this
        // method.
        return std::vector<unsigned char>(saved.GetDataPtr(), saved.GetDataPtr() + saved.GetDataLen());
    }

    // Each call uses a new board, so a block refused earlier cannot influence the next answer.
    bool Loads(const std::vector<unsigned char>& bytes) {
        ButterflyBoard board;
        Start(board, kSecretParams, true);
        Buffer buffer;
        buffer.SetData(bytes.data(), static_cast<int>(bytes.size()));
        return board.LoadModeState(buffer);
    }

    // The field number counts floats from 0 after the five longs, so field 6, the spider's column,
    // begins at byte 44. Copying the bytes avoids any demand on alignment.
    static void PutFloat(std::vector<unsigned char>& bytes, int field, float value) {
        // Five longs, then the floats in table order.
        std::memcpy(&bytes[static_cast<size_t>(20 + 4 * field)], &value, 4);
    }
    // Longs take four bytes each from the start of the block, so field 4, the starting wave size,
    // fills bytes 16 to 19.
    static void PutLong(std::vector<unsigned char>& bytes, int field, int value) {
        std::memcpy(&bytes[static_cast<size_t>(4 * field)], &value, 4);
    }
};

TEST_F(ButterflyModeState, TheBlockRoundTripsFieldByField) {
    ButterflyBoard board;
    Start(board, kSecretParams, true);
    board.mGrabTick = 321;
    // A negative count is a legal state and must survive the trip; only the extreme value in the
    // damage table is refused.
    board.mMovesToDrop = -2;
    board.mSpiderX = 2.5f;
    board.mSpiderWalkFromX = 1;
    board.mSpiderWalkToX = 6;
    board.mSpiderWalkCurve.SetCurve("b+0,1,0.005,1,####         ~~###");
    // One step puts the walk in mid-course, so the comparison below covers the curve's progress as
    // well as its shape.
    board.mSpiderWalkCurve.IncInValue();
    board.mCatchGlow = 0.125f;
    board.mComboPending = true;
    Buffer saved;
    ASSERT_TRUE(board.SaveModeState(saved));
    // Five longs, thirteen floats and the flag ahead of the curves.
    EXPECT_GT(saved.GetDataLen(), 5 * 4 + 13 * 4 + 1);

    // This board is started without any of the spawn and countdown parameters. The values expected
    // from it below therefore have to come from the block.
    ButterflyBoard loaded;
    Start(loaded, {{"Goal", L"CATCH BUTTERFLIES"}}, true);
    saved.SeekFront();
    ASSERT_TRUE(loaded.LoadModeState(saved));
    EXPECT_EQ(loaded.mMoveCountdown, 4);
    EXPECT_EQ(loaded.mDropCountdown, 2);
    EXPECT_EQ(loaded.mGrabTick, 321);
    EXPECT_EQ(loaded.mMovesToDrop, -2);
    EXPECT_EQ(loaded.mSpawnCountStart, 1);
    EXPECT_FLOAT_EQ(loaded.mSpawnCountMax, 3);
    EXPECT_FLOAT_EQ(loaded.mSpawnCountPerLevel, 0.3f);
    EXPECT_FLOAT_EQ(loaded.mSpiderX, 2.5f);
    EXPECT_FLOAT_EQ(loaded.mSpiderWalkFromX, 1);
    EXPECT_FLOAT_EQ(loaded.mSpiderWalkToX, 6);
    EXPECT_FLOAT_EQ(loaded.mCatchGlow, 0.125f);
    EXPECT_FLOAT_EQ(loaded.mSideSpawnChanceMax, 0.5f);
    EXPECT_TRUE(loaded.mComboPending);
    EXPECT_TRUE(loaded.mSpiderWalkCurve.IsRunning());
    EXPECT_DOUBLE_EQ(loaded.mSpiderWalkCurve.GetOutValue(), board.mSpiderWalkCurve.GetOutValue());
    // The effect is a pointer into the running game and is not restored, so it must be null after
    // loading.
    EXPECT_EQ(loaded.mLastButterflyEffect, nullptr);
}

TEST_F(ButterflyModeState, DamagedBlocksAreRefused) {
    const std::vector<unsigned char> good = Block();
    // The undamaged block has to load first. Otherwise the refusals below could come from the
    // block itself and would prove nothing about the damage.
    ASSERT_TRUE(Loads(good));
    struct Case {
        const char* name;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        // Each one changes a fresh copy of the good block, so damage does not add up.
        void (*damage)(std::vector<unsigned char>&);
    };
    // The cuts fall inside a field: 11 bytes end within the third long, and 50 bytes end within
    // the eighth float, since 50 - 20 = 30. The other cases put one value just outside its range
    // or make it not finite, which a simple comparison can let through when the value is not a
    // number.
    const Case cases[] = {
        {"cut in the longs", [](std::vector<unsigned char>& b) { b.resize(11); }},
        {"cut in the floats", [](std::vector<unsigned char>& b) { b.resize(50); }},
        {"cut in the curves", [](std::vector<unsigned char>& b) { b.resize(b.size() - 3); }},
        {"empty", [](std::vector<unsigned char>& b) { b.clear(); }},
        {"spawn start 65", [](std::vector<unsigned char>& b) { PutLong(b, 4, 65); }},
        {"spawn start -1", [](std::vector<unsigned char>& b) { PutLong(b, 4, -1); }},
        {"grab tick -2", [](std::vector<unsigned char>& b) { PutLong(b, 2, -2); }},
        {"moves to drop at the bottom of int", [](std::vector<unsigned char>& b) { PutLong(b, 3, INT32_MIN); }},
        {"wave size max 65", [](std::vector<unsigned char>& b) { PutFloat(b, 2, 65); }},
        {"backlog -1", [](std::vector<unsigned char>& b) { PutFloat(b, 4, -1); }},
        {"backlog not a number",
         [](std::vector<unsigned char>& b) { PutFloat(b, 4, std::numeric_limits<float>::quiet_NaN()); }},
        {"glow infinite", [](std::vector<unsigned char>& b) { PutFloat(b, 5, std::numeric_limits<float>::infinity()); }},
        {"spider at column 8", [](std::vector<unsigned char>& b) { PutFloat(b, 6, 8); }},
        {"walk from -1", [](std::vector<unsigned char>& b) { PutFloat(b, 7, -1); }},
        {"walk to 7.5", [](std::vector<unsigned char>& b) { PutFloat(b, 8, 7.5f); }},
        {"wave size 64.5", [](std::vector<unsigned char>& b) { PutFloat(b, 9, 64.5f); }},
        {"side chance not a number",
         [](std::vector<unsigned char>& b) { PutFloat(b, 10, std::numeric_limits<float>::quiet_NaN()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> bytes = good;
        c.damage(bytes);
        EXPECT_FALSE(Loads(bytes));
    }
    // The edges of the ranges are whole values.
    std::vector<unsigned char> edges = good;
    // Column 7 and the size 64 are the last accepted values. The table above refuses 7.5, 8, 64.5
    // and 65, so the limits are fixed from both sides.
    PutFloat(edges, 6, 7);
    PutFloat(edges, 9, 64);
    PutLong(edges, 4, 64);
    EXPECT_TRUE(Loads(edges));
}

TEST_F(ButterflyModeState, ASavedGameWithADamagedModeBlockIsNoSavedGame) {
    ButterflyBoard board;
    Start(board, kSecretParams, true);
    Play(board, 300);
    Buffer saved;
    ASSERT_TRUE(board.SaveGameState(saved));
    Buffer mode;
    // The mode block is saved with no tick in between, so its bytes are the same as those inside
    // the saved game. That makes the search for them below possible.
    ASSERT_TRUE(board.SaveModeState(mode));
    // Find the mode block inside the saved game and put the spider off the
    // board.
    std::vector<unsigned char> bytes(saved.GetDataPtr(), saved.GetDataPtr() + saved.GetDataLen());
    const std::vector<unsigned char> block(mode.GetDataPtr(), mode.GetDataPtr() + mode.GetDataLen());
    auto at = std::search(bytes.begin(), bytes.end(), block.begin(), block.end());
    ASSERT_NE(at, bytes.end());
    const float offBoard = 12;
    // The offset is again byte 44 of the block, the spider's column, and 12 lies beyond the last
    // column. The rest of the saved game is untouched, so a refusal can be put down to this one
    // field.
    std::memcpy(&*(at + 20 + 4 * 6), &offBoard, 4);
    Buffer damaged;
    damaged.SetData(bytes.data(), static_cast<int>(bytes.size()));
    ButterflyBoard loaded;
    Start(loaded, kSecretParams, true);
    EXPECT_FALSE(loaded.LoadGameState(damaged, true));
}

// --- The simulator ----------------------------------------------------------

TEST(ButterflySim, PlaysTheSecretModeUntilTheSpiderCatchesAButterfly) {
    const std::string file = std::string(GLIV_TEST_DATA_DIR) + "/quest/butterflies.cfg";
    for (const char* seed : {"1", "2"}) {
        SCOPED_TRACE(seed);
        BoardSim::Options options;
        std::string error;
        // The arguments go through the simulator's own parser, so the test covers the command line
        // as well as the game. Autoplay makes the moves, and 20000 ticks limit the length of a
        // run.
        ASSERT_TRUE(BoardSim::ParseArguments({"butterflies", "--quest", file, "--index", "1", "--secret", "yes",
                                              "--autoplay", "yes", "--seed", seed, "--ticks", "20000"},
                                             &options, &error))
            << error;
        std::ostringstream out;
        BoardSim::Run(options, out);
        const std::string report = out.str();
        EXPECT_NE(report.find("quest 1001 goal yes"), std::string::npos) << report;
        const size_t caught = report.find(": the spider catches a butterfly");
        const size_t over = report.find(": game-over count reaches 300");
        // Both lines must be present before their positions are compared, because a missing one
        // would count as a very large position. The report is written as the run goes on, so the
        // earlier position is the earlier event.
        ASSERT_NE(caught, std::string::npos) << report;
        ASSERT_NE(over, std::string::npos) << report;
        EXPECT_LT(caught, over);
        EXPECT_NE(report.find("stat 28 butterflies "), std::string::npos) << "some were freed on the way";
    }
    BoardSim::Options options;
    std::string error;
    // Without a quest file the arguments are refused at parsing, before any board is run.
    EXPECT_FALSE(BoardSim::ParseArguments({"butterflies", "--seed", "1"}, &options, &error))
        << "the mode plays a quest of a file";
}

// --- Parameters from the quest file -----------------------------------------

TEST_F(ButterflyBoards, QuestValuesAreBoundedSoThatAWaveAlwaysEnds) {
    // The values are too large, infinite, not a number, or beyond the range of a 32-bit int. Start
    // must still return, with its opening wave placed.
    ButterflyBoard board;
    Start(board, {{"SpawnCountStart", L"100000"}, {"SpawnCountMax", L"1e38"}, {"SpawnCountPerLevel", L"inf"},
                  {"SideSpawnChance", L"nan"}, {"MoveCountdown", L"99999999999"}});
    // Large finite sizes are cut to 64, while an infinite step and a chance that is not a number
    // become 0.
    EXPECT_EQ(board.mSpawnCountStart, 64);
    EXPECT_FLOAT_EQ(board.mSpawnCountMax, 64);
    EXPECT_FLOAT_EQ(board.mSpawnCountPerLevel, 0);
    EXPECT_FLOAT_EQ(board.mSideSpawnChance, 0);
    EXPECT_LE(Butterflies(board).size(), static_cast<size_t>(kBoardCols));
    // A size of 64 cannot fit into a row of eight. What did not fit is not saved up, or the
    // backlog would stand at 56 or more and fill the coming waves; at most a fraction is kept.
    EXPECT_LT(board.mSpawnBacklog, 1);
    for (Piece* piece : Butterflies(board))
        EXPECT_GE(piece->mCounter, 1);
}

} // namespace
} // namespace Gliv
