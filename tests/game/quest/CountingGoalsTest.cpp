// The counting goals on a quest board run headless: what each counts, how
// its measured value follows the board and stops at the target, and the
// target each reads from the quest.

#include "framework/AppTestSupport.h"
#include "game/app/OrvoApp.h"
#include "game/app/QuestDataParser.h"
#include "game/board/BoardMatchTestSupport.h"
#include "game/board/Piece.h"
#include "game/profile/Profile.h"
#include "game/quest/CountingGoals.h"
#include "game/quest/QuestBoard.h"
#include "game/quest/QuestGoalTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace Gliv {
namespace {

using Testing::kNoMoves;
using Testing::LayOut;

using Params = std::map<std::string, std::wstring>;

// Keeps what a blast took out of the grid, so the counts stay readable.
class HoldingQuestBoard : public QuestBoard {
public:
    // GemsTakenByBlastsCountOnce needs an emptied cell to stay null so it can tell that the gem at
    // (4, 4) is gone; a refill would put a new piece there.
    void FillInBlanks(bool) override {}
};

// Holds one board that lives through a whole test. StartGoal swaps the goal on it but does not
// touch mPoints or mLevelPoints, so a test that starts a second goal and expects a fresh count
// sets both to 0 itself.
class CountingGoals : public testing::Test {
protected:
    CountingGoals() {
        mApp.mProfile = new Profile();
        mBoard.Reset();
        mBoard.mTutorialFlags = 1 << FLAG_HINTS_OFF;
        LayOut(mBoard, kNoMoves);
    }

    // The goal the quest's "Goal" names, made and read as a new game does,
    // owned by the board.
    QuestGoal* StartGoal(const std::wstring& name, const Params& params) {
        // The whole map is replaced, so nothing an earlier goal was given, or added by reading, is
        // left. AMissingTargetKeyGivesZeroAndIsAddedEmpty depends on this.
        mBoard.mParams = params;
        mBoard.mParams["Goal"] = name;
        delete mBoard.mGoal;
        mBoard.mGoal = CreateQuestGoal(name, &mBoard);
        // An unknown name makes no goal. The null is kept and returned, so the caller can check
        // for it and the next call can delete it harmlessly.
        if (mBoard.mGoal != nullptr)
            mBoard.mGoal->ReadQuestParams();
        return mBoard.mGoal;
    }

    // Score and level points must always show the same count.
    int Count() {
        // This is EXPECT and not ASSERT because a fatal assertion returns without a value, which a
        // function returning int does not allow.
        EXPECT_EQ(mBoard.mPoints, mBoard.mLevelPoints);
        return mBoard.mLevelPoints;
    }

    // Leaves exactly the first count cells, row by row, with the flag and takes it off the others,
    // so a call can also lower the number. Other flags stay as they are. Every cell must hold a
    // piece, since the pointer is not checked.
    void SetAllFlags(int flag, int count) {
        int set = 0;
        for (int row = 0; row < kBoardRows; ++row)
            for (int col = 0; col < kBoardCols; ++col) {
                Piece* piece = mBoard.GetPieceAt(row, col);
                piece->ClearFlag(flag);
                if (set < count) {
                    piece->SetFlag(flag);
                    ++set;
                }
            }
    }

    // Members are built in this order and destroyed in reverse, so the app is there for the
    // board's whole life.
    OrvoApp mApp;
    HoldingQuestBoard mBoard;
};

TEST_F(CountingGoals, EachNameMakesItsGoalInAnyCaseButOnlyExactly) {
    struct Case {
        const wchar_t* name;
        // The lambdas below capture nothing, so they convert to this plain function pointer. A
        // dynamic_cast also accepts a class derived from the one named.
        bool (*isClass)(QuestGoal*);
    };
    const Case cases[] = {
        {L"ARSENAL", [](QuestGoal* g) { return dynamic_cast<ArsenalGoal*>(g) != nullptr; }},
        {L"clear gems", [](QuestGoal* g) { return dynamic_cast<ClearGoal*>(g) != nullptr; }},
        {L"Clear Bombs", [](QuestGoal* g) { return dynamic_cast<ClearBombsGoal*>(g) != nullptr; }},
        {L"DETONATOR", [](QuestGoal* g) { return dynamic_cast<DetonatorGoal*>(g) != nullptr; }},
        {L"firestorm", [](QuestGoal* g) { return dynamic_cast<FirestormGoal*>(g) != nullptr; }},
        {L"PRESERVER", [](QuestGoal* g) { return dynamic_cast<PreserverGoal*>(g) != nullptr; }},
        {L"Score", [](QuestGoal* g) { return dynamic_cast<ScoreGoal*>(g) != nullptr; }},
        {L"SURVIVAL", [](QuestGoal* g) { return dynamic_cast<SurvivalGoal*>(g) != nullptr; }},
    };
    for (const Case& test : cases) {
        QuestGoal* goal = StartGoal(test.name, {});
        ASSERT_NE(goal, nullptr) << test.name;
        EXPECT_TRUE(test.isClass(goal)) << test.name;
        EXPECT_EQ(goal->mQuestBoard, &mBoard);
    }
    // A doubled space, a leading space, the first word alone and an empty name each give no goal:
    // names are neither trimmed nor matched in part.
    for (const wchar_t* name : {L"CLEAR  GEMS", L" SCORE", L"CLEAR", L""})
        EXPECT_EQ(StartGoal(name, {}), nullptr) << "\"" << name << "\"";
}

// Destroying pieces of every kind, each twice: the board tells the goal once
// per piece, and the goal counts the kinds it is after.
TEST_F(CountingGoals, EventsCountTheirKindOfPieceOnce) {
    struct Kind {
        const char* name;
        std::vector<int> flags;
        int color;
    };
    const std::vector<Kind> kinds = {
        {"plain", {}, 2},
        {"flame", {PIECEFLAG_FLAME}, 3},
        {"star", {PIECEFLAG_STAR}, 4},
        {"supernova", {PIECEFLAG_FLAME, PIECEFLAG_STAR}, 5},
        {"hypercube", {PIECEFLAG_HYPERCUBE}, -1},
        {"move bomb", {PIECEFLAG_MOVE_BOMB}, 1},
        {"real-time bomb", {PIECEFLAG_REALTIME_BOMB}, 6},
    };
    struct Case {
        const wchar_t* goal;
        std::vector<const char*> counted;
    };
    // A supernova carries the flame flag together with the star flag, so FIRESTORM counts it, but
    // not the plain star or the hypercube.
    const Case cases[] = {
        {L"CLEAR GEMS", {"plain", "flame", "star", "supernova", "hypercube", "move bomb", "real-time bomb"}},
        {L"CLEAR BOMBS", {"move bomb", "real-time bomb"}},
        {L"FIRESTORM", {"flame", "supernova"}},
    };
    for (const Case& test : cases) {
        // Each goal gets its own board, because the counts add up on the board and the pieces of
        // the last pass are already destroyed.
        HoldingQuestBoard board;
        board.Reset();
        LayOut(board, kNoMoves);
        board.mGoal = CreateQuestGoal(test.goal, &board);
        ASSERT_NE(board.mGoal, nullptr);
        int expected = 0;
        for (size_t i = 0; i < kinds.size(); ++i) {
            Piece* piece = board.GetPieceAt(static_cast<int>(i), 0);
            piece->mColor = kinds[i].color;
            for (int flag : kinds[i].flags)
                piece->SetFlag(flag);
            board.DestroyPiece(piece);
            // The pointer is used again here, so the test relies on the piece object outliving its
            // first destruction. Only the first call may raise the counts.
            board.DestroyPiece(piece);
            // Keeps a running total over the kinds. For FIRESTORM it is 0 after plain, 1 after
            // flame, still 1 after star and 2 from supernova on. The std::string makes this
            // compare the text and not the pointers.
            for (const char* name : test.counted)
                expected += std::string(name) == kinds[i].name ? 1 : 0;
            EXPECT_EQ(board.mLevelPoints, expected) << "after " << kinds[i].name;
            EXPECT_EQ(board.mPoints, expected) << "after " << kinds[i].name;
        }
    }
}

// A flame gem set off as a match sets it off: its blast takes two bombs and
// sets off a second flame gem. Each gem counts once, whoever removed it, and
// a flame gem counts although it gives up its kinds as it goes off.
TEST_F(CountingGoals, GemsTakenByBlastsCountOnce) {
    for (const wchar_t* goal : {L"CLEAR BOMBS", L"FIRESTORM", L"CLEAR GEMS"}) {
        HoldingQuestBoard board;
        board.Reset();
        LayOut(board, kNoMoves);
        board.mGoal = CreateQuestGoal(goal, &board);
        // The second flame gem and both bombs lie within one cell of (3, 3), diagonals included,
        // so the first blast can take all three.
        board.GetPieceAt(3, 3)->SetFlag(PIECEFLAG_FLAME);
        board.GetPieceAt(4, 4)->SetFlag(PIECEFLAG_FLAME);
        board.GetPieceAt(2, 3)->SetFlag(PIECEFLAG_MOVE_BOMB);
        board.GetPieceAt(4, 2)->SetFlag(PIECEFLAG_REALTIME_BOMB);
        // Out of reach of both blasts.
        board.GetPieceAt(7, 7)->SetFlag(PIECEFLAG_MOVE_BOMB);
        board.GetPieceAt(0, 7)->SetFlag(PIECEFLAG_FLAME);
        ASSERT_TRUE(board.TriggerSpecial(board.GetPieceAt(3, 3), nullptr));
        // The tick's order: the goal's step, then the board's detonations.
        bool armed = true;
        // Runs until no piece has an explosion pending. The limit of 500 ticks turns a chain that
        // never settles into a failure below instead of an endless loop.
        for (int tick = 0; tick < 500 && armed; ++tick) {
            board.mGoal->DoUpdate();
            board.UpdateDetonations();
            armed = false;
            for (auto& [id, piece] : board.mPieceMap)
                armed = armed || piece->mExplodeDelay > 0;
        }
        ASSERT_FALSE(armed);
        ASSERT_NE(board.GetPieceAt(6, 6), nullptr) << "out of reach";
        ASSERT_EQ(board.GetPieceAt(4, 4), nullptr) << "the second flame gem went off";
        // Two is right for both narrower goals: the bombs at (2, 3) and (4, 2), or the flame gems
        // at (3, 3) and (4, 4). CLEAR GEMS must agree with the board's own statistic, whatever the
        // chain took.
        const int expected = std::wstring(goal) == L"CLEAR GEMS" ? board.GetStat(kStatGemsDestroyed) : 2;
        // A three by three square holds nine gems, so more than nine shows that the chain went
        // beyond the square around the first gem.
        EXPECT_GT(board.GetStat(kStatGemsDestroyed), 9);
        EXPECT_EQ(board.mLevelPoints, expected) << goal;
        EXPECT_EQ(board.mPoints, expected) << goal;
    }
}

// The list of pairs goes down from 3 to 1 before the target of 4 is reached and must follow. After
// the 4, neither a drop to 1 nor a rise to 6 changes what is shown.
TEST_F(CountingGoals, ArsenalFollowsTheFlameGemsOnTheBoardUntilTheTarget) {
    ASSERT_NE(StartGoal(L"ARSENAL", {{"Gems", L"4"}}), nullptr);
    EXPECT_EQ(mBoard.GetLevelPointsTarget(), 4);
    // On the board at once, so using them lowers the count again.
    for (const auto& [flames, shown] : {std::pair{2, 2}, std::pair{3, 3}, std::pair{1, 1}, std::pair{4, 4},
                                        std::pair{1, 4}, std::pair{6, 4}}) {
        // The star set on (0, 0) below stays there from pass to pass. That does not disturb the
        // numbers, since every pass has at least one flame gem and (0, 0) is the first cell to get
        // it.
        SetAllFlags(PIECEFLAG_FLAME, flames);
        // A supernova is a flame gem too.
        if (flames > 0)
            mBoard.GetPieceAt(0, 0)->SetFlag(PIECEFLAG_STAR);
        mBoard.mGoal->StepUpdate();
        EXPECT_EQ(Count(), shown) << flames << " flame gems";
    }
}

TEST_F(CountingGoals, PreserverCountsGemsOfItsColourUntilTheTarget) {
    // kNoMoves holds every colour 9 or 10 times; colour 0 ten times.
    ASSERT_NE(StartGoal(L"PRESERVER", {{"Gems", L"12"}, {"Color", L"0"}}), nullptr);
    // The count is measured from the board in this step, so each change of colour below shows only
    // after another StepUpdate.
    mBoard.mGoal->StepUpdate();
    EXPECT_EQ(Count(), 10);
    // A special gem counts by its colour; a piece without colour never does.
    mBoard.GetPieceAt(0, 1)->mColor = 0;
    mBoard.GetPieceAt(0, 1)->SetFlag(PIECEFLAG_FLAME);
    mBoard.mGoal->StepUpdate();
    EXPECT_EQ(Count(), 11);
    // This piece was one of the ten of colour 0, so the count falls from 11 to 10; the two
    // recoloured next bring it to 12, the target.
    mBoard.GetPieceAt(0, 0)->mColor = -1;
    mBoard.mGoal->StepUpdate();
    EXPECT_EQ(Count(), 10);
    mBoard.GetPieceAt(1, 1)->mColor = 0;
    mBoard.GetPieceAt(1, 2)->mColor = 0;
    mBoard.mGoal->StepUpdate();
    EXPECT_EQ(Count(), 12);
    // Reached: matching the colour away no longer lowers the count.
    for (int col = 0; col < kBoardCols; ++col)
        mBoard.GetPieceAt(1, col)->mColor = 3;
    // Row 1 held at least the two gems just recoloured, so a fresh measurement would give 10 at
    // most. The 12 stays because the target was reached.
    mBoard.mGoal->StepUpdate();
    EXPECT_EQ(Count(), 12);

    // The piece at (0, 0) still has colour -1 from above, so a goal that merely compared colours
    // would count 1 here.
    ASSERT_NE(StartGoal(L"PRESERVER", {{"Gems", L"5"}, {"Color", L"-1"}}), nullptr);
    // The 12 left by the first goal is beyond the new target of 5 and would pass for a goal
    // already reached.
    mBoard.mLevelPoints = mBoard.mPoints = 0;
    mBoard.mGoal->StepUpdate();
    EXPECT_EQ(Count(), 0) << "pieces without colour are never preserved";
}

TEST_F(CountingGoals, DetonatorTakesTheBestMoveAgainstTwentyWhateverGemsSays) {
    ASSERT_NE(StartGoal(L"DETONATOR", {{"Gems", L"5"}}), nullptr);
    EXPECT_EQ(mBoard.GetLevelPointsTarget(), 20);
    // Adds a move that destroyed the given number of gems. Ids follow the size of the vector, so
    // they begin at 1 again after a clear.
    auto move = [&](int gems) {
        MoveData data;
        data.mMoveId = static_cast<int>(mBoard.mMoveDataVector.size()) + 1;
        data.mStats[kStatGemsDestroyed] = gems;
        mBoard.mMoveDataVector.push_back(data);
    };
    move(7);
    move(12);
    // The best single move counts, not the sum: 7 and 12 give 12, not 19.
    mBoard.mGoal->StepUpdate();
    EXPECT_EQ(Count(), 12);
    // The moves retire; the best move of the quest still counts.
    mBoard.mMoveDataVector.clear();
    mBoard.mGoal->StepUpdate();
    EXPECT_EQ(Count(), 12);
    move(9);
    mBoard.mGoal->StepUpdate();
    EXPECT_EQ(Count(), 12) << "a smaller move takes nothing away";
    move(19);
    mBoard.mGoal->StepUpdate();
    EXPECT_EQ(Count(), 19);
    move(23);
    mBoard.mGoal->StepUpdate();
    // The move that passes the target is shown in full: 23 against 20, not cut to 20.
    EXPECT_EQ(Count(), 23);
    mBoard.mMoveDataVector.clear();
    mBoard.mGoal->StepUpdate();
    EXPECT_EQ(Count(), 23) << "frozen once reached";
}

// Unlike the goals that freeze, this one goes on after its target: at 7300 the level points still
// equal the score, although 5000 was enough.
TEST_F(CountingGoals, ScoreLevelPointsFollowTheScore) {
    ASSERT_NE(StartGoal(L"SCORE", {{"Score", L"5000"}}), nullptr);
    EXPECT_EQ(mBoard.GetLevelPointsTarget(), 5000);
    for (int score : {0, 1200, 4999, 5000, 7300}) {
        mBoard.mPoints = score;
        mBoard.mGoal->StepUpdate();
        EXPECT_EQ(mBoard.mLevelPoints, score);
    }
    EXPECT_EQ(mBoard.mGoal->mUpdateCount, 5) << "the base step counts the untimed updates";
}

// A quest board drops the points of its matches; a score goal lets them
// through, or its quest could never be completed.
TEST_F(CountingGoals, OnlyTheScoreGoalLetsTheBoardsPointsThrough) {
    for (const auto& [goal, passes] : {std::pair{L"CLEAR GEMS", false}, std::pair{L"SCORE", true}}) {
        // The same 150 is given under both keys because SCORE takes its target from "Score" and
        // CLEAR GEMS from "Gems". The 160 points added below are enough to level up if they get
        // through.
        ASSERT_NE(StartGoal(goal, {{"Score", L"150"}, {"Gems", L"150"}}), nullptr);
        mBoard.mPoints = mBoard.mLevelPoints = 0;
        ASSERT_FALSE(mBoard.mPointsEnabled);
        mBoard.AddPoints(100, 100, 160, Color(255, 255, 255));
        mBoard.mGoal->StepUpdate();
        EXPECT_EQ(mBoard.mPoints, passes ? 160 : 0) << goal;
        EXPECT_EQ(mBoard.CheckLevelUp(), passes) << goal;
    }
}

TEST_F(CountingGoals, SurvivalWrapsItsCountOverTheSpan) {
    struct Case {
        const wchar_t* seconds;
        int span;
        std::vector<std::pair<int, int>> afterSteps; // steps taken, level points
    };
    // Seconds become ticks at 100 a second, so 2.5 gives a span of 250 and 620 steps show 620 - 2
    // * 250 = 120. Without a key, or with 0.004 (0.4 of a tick, cut to 0), the span is 0 and the
    // count runs on without wrapping.
    const Case cases[] = {
        {L"2.5", 250, {{1, 1}, {249, 249}, {250, 0}, {251, 1}, {500, 0}, {620, 120}}},
        {L"", 0, {{1, 1}, {250, 250}, {1000, 1000}}},
        {L"0.004", 0, {{1, 1}, {300, 300}}},
    };
    for (const Case& test : cases) {
        Params params;
        if (*test.seconds != 0)
            params["SurviveSec"] = test.seconds;
        auto* goal = dynamic_cast<SurvivalGoal*>(StartGoal(L"SURVIVAL", params));
        ASSERT_NE(goal, nullptr);
        EXPECT_EQ(goal->mSurviveTicks, test.span) << test.seconds;
        EXPECT_EQ(mBoard.GetLevelPointsTarget(), test.span);
        int steps = 0;
        // The step numbers are totals since the goal was made: going from 249 to 250 takes one
        // more step, not 250.
        for (const auto& [until, shown] : test.afterSteps) {
            for (; steps < until; ++steps)
                goal->StepUpdate();
            EXPECT_EQ(mBoard.mLevelPoints, shown) << test.seconds << " after " << until;
            // The count returns to 0 on the very step that would reach the span, so level points
            // never equal the target.
            EXPECT_LT(mBoard.mLevelPoints, test.span == 0 ? INT_MAX : test.span);
        }
    }
}

TEST_F(CountingGoals, ClearGemsTargetGrowsPerLevelUpToItsCap) {
    struct Case {
        Params params;
        int level;
        int target;
    };
    // The target is Gems + GemsPerLevel * level, limited by GemsMax when that is above 0. Level 2
    // gives 30 + 2 * 5 = 40, and level 9 gives 75, cut to 50, or left at 75 when the cap is 0 or
    // absent. The cap also applies to the base alone: 30 becomes 10. The last row would be
    // 8000000000 and stops at INT_MAX instead of overflowing.
    const std::vector<Case> cases = {
        {{{"Gems", L"30"}, {"GemsPerLevel", L"5"}, {"GemsMax", L"50"}}, 0, 30},
        {{{"Gems", L"30"}, {"GemsPerLevel", L"5"}, {"GemsMax", L"50"}}, 2, 40},
        {{{"Gems", L"30"}, {"GemsPerLevel", L"5"}, {"GemsMax", L"50"}}, 9, 50},
        {{{"Gems", L"30"}, {"GemsPerLevel", L"5"}, {"GemsMax", L"0"}}, 9, 75},
        {{{"Gems", L"30"}, {"GemsPerLevel", L"5"}}, 20, 130},
        {{{"Gems", L"30"}, {"GemsPerLevel", L"0"}, {"GemsMax", L"10"}}, 3, 10},
        {{{"Gems", L"30"}}, 7, 30},
        {{{"GemsPerLevel", L"5"}}, 2, 10},
        {{{"Gems", L"2000000000"}, {"GemsPerLevel", L"2000000000"}}, 3, INT_MAX},
    };
    for (const Case& test : cases) {
        ASSERT_NE(StartGoal(L"CLEAR GEMS", test.params), nullptr);
        // The level is set after the goal has read its parameters, so the target has to be worked
        // out when it is asked for.
        mBoard.mLevel = test.level;
        EXPECT_EQ(mBoard.GetLevelPointsTarget(), test.target) << "level " << test.level;
    }
}

TEST_F(CountingGoals, AMissingTargetKeyGivesZeroAndIsAddedEmpty) {
    struct Case {
        const wchar_t* goal;
        const char* key;
        int target;
    };
    const Case cases[] = {
        {L"ARSENAL", "Gems", 0},     {L"CLEAR GEMS", "Gems", 0},  {L"CLEAR BOMBS", "Bombs", 0},
        {L"DETONATOR", "Gems", 20},  {L"FIRESTORM", "FlameGems", 0}, {L"PRESERVER", "Gems", 0},
        {L"SCORE", "Score", 0},      {L"SURVIVAL", "SurviveSec", 0},
    };
    for (const Case& test : cases) {
        ASSERT_NE(StartGoal(test.goal, {}), nullptr);
        EXPECT_EQ(mBoard.GetLevelPointsTarget(), test.target) << test.goal;
        // Has to come before the lookup below, because operator[] would itself add a missing key
        // with an empty value.
        ASSERT_EQ(mBoard.mParams.count(test.key), 1u) << test.goal;
        EXPECT_TRUE(mBoard.mParams[test.key].empty());
    }
    // Measured goals with a target of 0 leave the counts alone.
    ASSERT_NE(StartGoal(L"ARSENAL", {}), nullptr);
    // Three flame gems are on the board, so the 0 expected below comes from the target and not
    // from an empty measurement.
    SetAllFlags(PIECEFLAG_FLAME, 3);
    mBoard.mGoal->StepUpdate();
    EXPECT_EQ(Count(), 0);
}

TEST_F(CountingGoals, ClearBombsReadsItsTargetWhenMade) {
    mBoard.mParams = {{"Bombs", L"6"}};
    // This goal is a local object and is not handed to mBoard.mGoal, which StartGoal deletes. It
    // has the 6 straight from its constructor; the 9 arrives only with ReadQuestParams.
    ClearBombsGoal goal(&mBoard);
    EXPECT_EQ(goal.mBombs, 6);
    mBoard.mParams["Bombs"] = L"9";
    goal.ReadQuestParams();
    EXPECT_EQ(goal.mBombs, 9);
}

// The quests of the game that count: each explains itself in its help, and
// none asks for a survival span, which only a board that ends the game by
// its own rule can complete.
TEST(CountingGoalQuests, EachHasHelpAndCanBeCompleted) {
    const std::filesystem::path source =
        std::filesystem::path(GLIV_TEST_DATA_DIR) / ".." / ".." / "data" / "properties" / "quest.cfg";
    Testing::ScopedHostFolders folders;
    std::filesystem::create_directories(folders.WorkDir() / "properties");
    // The parser is given a path relative to the host folders, so the game's own quest file is
    // copied into the temporary work folder first.
    std::filesystem::copy_file(source, folders.WorkDir() / "properties" / "quest.cfg",
                               std::filesystem::copy_options::overwrite_existing);
    QuestDataParser parser;
    ASSERT_TRUE(parser.LoadDescriptor("properties\\quest.cfg"));
    const std::vector<std::wstring> counting = {L"ARSENAL",   L"CLEAR GEMS", L"CLEAR BOMBS", L"DETONATOR",
                                                L"FIRESTORM", L"PRESERVER",  L"SCORE",       L"SURVIVAL"};
    int quests = 0;
    for (QuestData& quest : parser.mQuestData) {
        const std::wstring goal = quest.mParams["Goal"];
        // This comparison is exact, so only quests that write the goal in these capitals are
        // checked.
        if (std::find(counting.begin(), counting.end(), goal) == counting.end())
            continue;
        ++quests;
        EXPECT_FALSE(quest.mParams["HelpText"].empty()) << quest.mTitle;
        // Reads as an implication: a quest with any other goal passes, and a SURVIVAL quest passes
        // only when its Challenge is INFERNO.
        EXPECT_TRUE(goal != L"SURVIVAL" || quest.mParams["Challenge"] == L"INFERNO") << quest.mTitle;
    }
    // Without this the test would pass with nothing checked if no quest matched the list.
    EXPECT_GT(quests, 0);
}

// A whole number is read from the start of the text, after spaces and a sign, up to the first
// character that does not belong to it; text that starts with none gives 0. Values out of range
// stop at INT_MAX or INT_MIN.
TEST(CountingGoalValues, WholeNumbersAndSecondsReadAsText) {
    const std::pair<const wchar_t*, int> ints[] = {
        {L"12", 12},          {L"  7", 7},       {L"-3", -3},         {L"+8", 8},
        {L"12 gems", 12},     {L"4.9", 4},       {L"gems 12", 0},     {L"", 0},
        {L"99999999999", INT_MAX}, {L"-99999999999", INT_MIN},
    };
    for (const auto& [text, value] : ints)
        EXPECT_EQ(ReadGoalInt(text), value) << "\"" << text << "\"";

    // Ticks are hundredths of a second, cut towards zero: 1.239 gives 123 and -0.019 gives -1. Out
    // of range gives 0 here, not the nearest limit: 30000000 seconds would be 3000000000 ticks,
    // while 21474836.47 lands exactly on INT_MAX and is kept.
    const std::pair<const wchar_t*, int> ticks[] = {
        {L"2.5", 250},   {L"60", 6000},       {L"1.239", 123},       {L"-0.019", -1},
        {L"", 0},        {L"soon", 0},        {L"nan", 0},           {L"inf", 0},
        {L"-inf", 0},    {L"1e300", 0},       {L"30000000", 0},      {L"21474836.47", INT_MAX},
        {L"-21474836.48", INT_MIN},
    };
    for (const auto& [text, value] : ticks)
        EXPECT_EQ(ReadGoalTicks(text), value) << "\"" << text << "\"";
}

} // namespace
} // namespace Gliv
