// The quest board's hooks with and without a goal, its parameters, its
// colours, its points gate and the names it gives per secret mode.

#include "QuestTestSupport.h"

#include "framework/Dialog.h"
#include "game/quest/QuestGoalTable.h"

#include <functional>

namespace Gliv::Testing {
namespace {

// One forwarded hook: how to call it, and what the quest board must answer
// given the goal double (null without a goal). Hooks that only notify answer 0.
struct ForwardRow {
    // Serves twice: as the label in a failure's trace and as the name the goal double must have
    // heard. It is therefore the goal's name for the hook, which can differ from the board method
    // called: the UpdateQuestGoal row calls UpdateMode.
    const char* mHook;
    // Results are widened to long so that hooks returning bool, int or a rectangle fit one
    // comparison. Hooks that return nothing use the comma operator to yield 0.
    std::function<long(QuestBoard&)> mCall;
    // Takes the board as well, because without a goal many hooks must answer what the base class
    // does. The qualified call b.Board::X() skips the override and so gives that base answer.
    std::function<long(QuestBoard&, GoalDouble*)> mExpect;
};

// For hooks where a goal's value counts only above zero: 700 gives 700, while 0 or a null goal
// gives the fallback.
long AboveZeroOr(GoalDouble* goal, long fallback) {
    return goal != nullptr && goal->mValue > 0 ? goal->mValue : fallback;
}

// The rows differ in how far the goal decides. Plain rows take its answer even when that is 0 or
// false, AboveZeroOr rows take it only above zero, and for CanPlay the goal can only forbid: a yes
// still leaves the decision to Board::CanPlay. Put a new hook in the group whose rule it follows.
std::vector<ForwardRow> ForwardTable() {
    // Captured by copy, since this local is gone by the time a row's call runs. The lambdas using
    // it are mutable so that they can pass their own copy as a non-const vector.
    std::vector<Piece*> none;
    return {
        {"WantsBackground", [](QuestBoard& b) { return long(b.WantsBackground()); },
         [](QuestBoard&, GoalDouble* g) { return long(g ? g->mAnswer : true); }},
        {"WantDrawTimer", [](QuestBoard& b) { return long(b.WantDrawTimer()); },
         [](QuestBoard&, GoalDouble* g) { return long(g ? g->mAnswer : true); }},
        {"WantSpecialDrop", [none](QuestBoard& b) mutable { return long(b.WantSpecialDrop(none)); },
         [](QuestBoard&, GoalDouble* g) { return long(g ? g->mAnswer : false); }},
        {"DropSpecialPieces", [none](QuestBoard& b) mutable { return long(b.DropSpecialPieces(none)); },
         [](QuestBoard&, GoalDouble* g) { return long(g ? g->mAnswer : false); }},
        {"GetLevelPointsTarget", [](QuestBoard& b) { return long(b.GetLevelPointsTarget()); },
         [](QuestBoard&, GoalDouble* g) { return long(g ? g->mValue : 0); }},
        {"IsClockStopped", [](QuestBoard& b) { return long(b.IsClockStopped()); },
         [](QuestBoard& b, GoalDouble* g) { return long(g ? g->mAnswer : b.Board::IsClockStopped()); }},
        {"GetCountdownBarRect", [](QuestBoard& b) { return long(b.GetCountdownBarRect().mX); },
         [](QuestBoard& b, GoalDouble* g) { return long(g ? g->mValue : b.Board::GetCountdownBarRect().mX); }},
        {"WantLevelBar", [](QuestBoard& b) { return long(b.WantLevelBar()); },
         [](QuestBoard& b, GoalDouble* g) { return long(g ? g->mAnswer : b.Board::WantLevelBar()); }},
        {"GetTutorialSeed", [](QuestBoard& b) { return long(b.GetTutorialSeed()); },
         [](QuestBoard& b, GoalDouble* g) { return long(g ? g->mValue : b.Board::GetTutorialSeed()); }},
        {"GetBoardCenterX", [](QuestBoard& b) { return long(b.GetBoardCenterX()); },
         [](QuestBoard& b, GoalDouble* g) { return long(g ? g->mValue : b.Board::GetBoardCenterX()); }},
        {"GetSidePanelX", [](QuestBoard& b) { return long(b.GetSidePanelX()); },
         [](QuestBoard&, GoalDouble* g) { return long(g ? g->mValue : 250); }},
        {"CheckLevelUp", [](QuestBoard& b) { return long(b.CheckLevelUp()); },
         [](QuestBoard&, GoalDouble* g) { return long(g ? g->mAnswer : false); }},
        {"IsTimeRunningOut", [](QuestBoard& b) { return long(b.IsTimeRunningOut()); },
         [](QuestBoard& b, GoalDouble* g) { return long(g ? g->mAnswer : b.Board::IsTimeRunningOut()); }},
        {"GetBoardX", [](QuestBoard& b) { return long(b.GetBoardX()); },
         [](QuestBoard& b, GoalDouble* g) { return AboveZeroOr(g, b.Board::GetBoardX()); }},
        {"GetBoardY", [](QuestBoard& b) { return long(b.GetBoardY()); },
         [](QuestBoard& b, GoalDouble* g) { return AboveZeroOr(g, b.Board::GetBoardY()); }},
        {"GetGoalWidgetOffset", [](QuestBoard& b) { return long(b.GetGoalWidgetOffset()); },
         [](QuestBoard&, GoalDouble* g) { return AboveZeroOr(g, 320); }},
        {"GetFillMoveTries", [](QuestBoard& b) { return long(b.GetFillMoveTries()); },
         [](QuestBoard& b, GoalDouble* g) { return AboveZeroOr(g, b.Board::GetFillMoveTries()); }},
        {"CanPlay", [](QuestBoard& b) { return long(b.CanPlay()); },
         [](QuestBoard& b, GoalDouble* g) { return long(g && !g->mAnswer ? false : b.Board::CanPlay()); }},
        {"SpecialPiecesDropped", [](QuestBoard& b) { return b.SpecialPiecesDropped(true), 0L; },
         [](QuestBoard&, GoalDouble*) { return 0L; }},
        {"UpdateQuestGoal", [](QuestBoard& b) { return b.UpdateMode(), 0L; },
         [](QuestBoard&, GoalDouble*) { return 0L; }},
        {"CelDestroyedBySpecial", [](QuestBoard& b) { return b.CelDestroyedBySpecial(2, 3), 0L; },
         [](QuestBoard&, GoalDouble*) { return 0L; }},
        {"DrawCountPopups", [](QuestBoard& b) { return b.DrawCountPopups(nullptr), 0L; },
         [](QuestBoard&, GoalDouble*) { return 0L; }},
        {"KeyChar", [](QuestBoard& b) { return b.KeyChar(L'x'), 0L; }, [](QuestBoard&, GoalDouble*) { return 0L; }},
    };
}

// Crosses the three setups with the rows of the table. With a goal, a row checks both the returned
// value and that the goal heard the hook, so a board that happens to return the right number
// without asking still fails.
TEST_F(QuestBoardTest, HooksGoToTheGoalOrAreTheBoardsOwn) {
    struct Setup {
        const char* mName;
        bool mGoal;
        bool mAnswer;
        int mValue;
    };
    // The "no" setup pairs false with 0 on purpose: GetBoardCenterX must then return the goal's 0,
    // whereas GetBoardX must return to the board's own value. With 700 both would return 700, and
    // the two rules would look alike.
    const Setup setups[] = {{"no goal", false, false, 0}, {"goal says yes", true, true, 700},
                            {"goal says no", true, false, 0}};
    for (const Setup& setup : setups) {
        for (const ForwardRow& row : ForwardTable()) {
            SCOPED_TRACE(std::string(setup.mName) + ": " + row.mHook);
            // A new board for each row keeps what one hook changes from reaching the next.
            auto board = MakeBoard({{"Title", L"Q"}});
            board->Reset();
            GoalDouble* goal = nullptr;
            if (setup.mGoal) {
                goal = GiveGoal(*board);
                goal->mAnswer = setup.mAnswer;
                goal->mValue = setup.mValue;
            }
            // Both sides use the same board, and C++ does not fix which argument is evaluated
            // first. A row's expectation must not depend on the call having already happened.
            EXPECT_EQ(row.mCall(*board), row.mExpect(*board, goal));
            // Without a goal the notifying rows compare 0 with 0, so there they only show that the
            // hook can be called with no goal to tell.
            if (goal != nullptr) {
                EXPECT_TRUE(goal->Heard(row.mHook));
            }
        }
    }
}

// The double's mAnswer steers the later steps and carries over from one to the next, so their
// order matters: it is set back to true after the removal, and TriggerSpecial and the first
// tooltip rely on that.
TEST_F(QuestBoardTest, ThePieceHooksTellTheGoalFirstOrLetItDecide) {
    auto board = MakeBoard({{"Title", L"Q"}});
    board->Reset();
    GoalDouble* goal = GiveGoal(*board);
    Piece* piece = board->CreatePiece(4, 4);
    piece->mColor = 2;

    board->DestroyPiece(piece, true);
    EXPECT_TRUE(piece->mDestroyed);
    EXPECT_TRUE(goal->Heard("DestroyPiece:before")) << "the goal hears before the board destroys";
    EXPECT_TRUE(goal->Heard("PieceDestroyed"));

    // A goal that keeps the piece: it stays in its cell.
    Piece* kept = board->CreatePiece(0, 0);
    goal->mAnswer = false;
    // The same piece is removed twice: the first attempt must leave it in cell (0, 0), the second,
    // once the goal agrees, must empty the cell.
    board->RemovePiece(kept);
    EXPECT_EQ(board->GetPieceAt(0, 0), kept);
    goal->mAnswer = true;
    board->RemovePiece(kept);
    EXPECT_EQ(board->GetPieceAt(0, 0), nullptr);

    // A special gem the goal handles goes no further.
    EXPECT_TRUE(board->TriggerSpecial(piece, nullptr));
    EXPECT_TRUE(goal->Heard("TriggerSpecial"));

    // Both texts start with a marker, so the check below fails if the goal's texts do not replace
    // them.
    std::wstring title = L"board";
    std::wstring text = L"board";
    EXPECT_TRUE(board->GetPieceTooltip(piece, title, text));
    EXPECT_EQ(title, L"GOAL TITLE");
    EXPECT_EQ(text, L"goal text");
    goal->mAnswer = false;
    title = L"kept";
    // When the goal declines, the return value must be the one the base class gives for the same
    // piece.
    EXPECT_EQ(board->GetPieceTooltip(piece, title, text), board->Board::GetPieceTooltip(piece, title, text));
}

// Two cases where the board overrules its goal. In a secret mode the goal is not even asked about
// levelling up, hence the check that it heard nothing.
TEST_F(QuestBoardTest, SecretModesNeverLevelUpAndTheEndingCountdownSilencesTheTimeWarning) {
    auto secret = MakeBoard({{"Title", L"S"}}, 1001, true);
    secret->Reset();
    GoalDouble* goal = GiveGoal(*secret);
    EXPECT_FALSE(secret->CheckLevelUp());
    EXPECT_FALSE(goal->Heard("CheckLevelUp"));

    auto quest = MakeBoard({{"Title", L"Q"}});
    quest->Reset();
    GiveGoal(*quest);
    // The double's answer is left at its default, and the true seen here comes from the goal. That
    // makes the false below the work of the ending countdown alone, with the goal unchanged.
    EXPECT_TRUE(quest->IsTimeRunningOut());
    quest->mGameStats[kStatGameEnding] = 120;
    EXPECT_FALSE(quest->IsTimeRunningOut());
}

// The first row meets the conditions for cascades, and each later row breaks just one of them, so
// a failure names the condition that was lost.
TEST_F(QuestBoardTest, TheRefillAllowsCascadesOnlyWhileTheGameRunsAndTheQuestAllowsThem) {
    struct Case {
        const char* mName;
        bool mNever;
        int mGameOver;
        int mEnding;
        // What the caller passes to FillInBlanks; true is a request that the board may still turn
        // down.
        bool mAsked;
        // The double records the flag it was handed, so this shows the board's final decision and
        // not the caller's request.
        const char* mHeard;
    };
    const Case cases[] = {
        {"plain", false, 0, 0, true, "FillInBlanks:cascades"},
        {"caller says no", false, 0, 0, false, "FillInBlanks:none"},
        {"never allowed", true, 0, 0, true, "FillInBlanks:none"},
        {"game over", false, 5, 0, true, "FillInBlanks:none"},
        {"completing", false, 0, 150, true, "FillInBlanks:none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        auto board = MakeBoard({{"Title", L"Q"}});
        board->Reset();
        GoalDouble* goal = GiveGoal(*board);
        // Set after Reset, because Reset and NewGame load the quest's values into the board's
        // fields. The two counters matter here only as zero or not: 5 and 150 both stop cascades.
        board->mNeverAllowCascades = c.mNever;
        board->mGameStats[kStatGameOver] = c.mGameOver;
        board->mGameStats[kStatGameEnding] = c.mEnding;
        board->FillInBlanks(c.mAsked);
        EXPECT_TRUE(goal->Heard(c.mHeard));
    }
}

TEST_F(QuestBoardTest, BonusForwardsItsFactorAndPenaltyAlwaysOne) {
    auto board = MakeBoard({{"Title", L"Q"}});
    // These two calls come before there is a goal and must simply do nothing. They leave no trace
    // in the list compared below.
    board->DoQuestBonus(2.5f);
    board->DoQuestPenalty(3.0f);
    GoalDouble* goal = GiveGoal(*board);
    board->DoQuestBonus(2.5f);
    board->DoQuestPenalty(3.0f);
    // Comparing the whole list also rules out extra calls. The bonus factor 2.5 arrives as it was
    // given, while the penalty's 3.0 reaches the goal as 1.0.
    EXPECT_EQ(goal->mCalls, (std::vector<std::string>{"DoQuestBonus:2.500000", "DoQuestPenalty:1.000000"}));
}

// Reset and NewGame read the quest's values; each case checks one field.
TEST_F(QuestBoardTest, ParametersSetTheBoard) {
    struct Case {
        const char* mName;
        Params mParams;
        bool mSecret;
        // Runs after both Reset and NewGame, so a check cannot tell which of the two set the
        // field.
        std::function<bool(QuestBoard&)> mCheck;
    };
    // The rows also fix how text is read. A flag is on for "true" in any of the letter cases
    // tried, but not for "yes". A number may have a leading blank or trailing words, so " 250"
    // gives 250 and "40 points" gives 40. Text without digits gives 0, not the default of 10. The
    // default for recording high scores follows the mode, and a parameter can reverse it either
    // way.
    const Case cases[] = {
        {"quest defaults", {}, false,
         [](QuestBoard& b) {
             return !b.mRecordHighScores && !b.mPointsEnabled && !b.mWantHypermixers && !b.WantPointComplements() &&
                    !b.mNeverAllowCascades && b.mHighScoreBase == 10 && b.mHighScoreIncr == 15 &&
                    b.mPowerGemThreshold == 0 && b.mShowPointGoal && b.mAllowLevelUp && b.mColorCount == 7 &&
                    b.mGoal == nullptr && b.mDescription.empty() && !b.mShowAutohints;
         }},
        {"secret defaults", {}, true, [](QuestBoard& b) { return b.mRecordHighScores && b.mPointsEnabled; }},
        {"high scores in a quest", {{"RecordHighScores", L"true"}}, false,
         [](QuestBoard& b) { return b.mRecordHighScores; }},
        {"no high scores in a secret mode", {{"RecordHighScores", L"FALSE"}}, true,
         [](QuestBoard& b) { return !b.mRecordHighScores; }},
        {"table defaults", {{"HighScoreBase", L" 250"}, {"HighScoreIncr", L"40 points"}}, false,
         [](QuestBoard& b) { return b.mHighScoreBase == 250 && b.mHighScoreIncr == 40; }},
        {"text without digits reads 0", {{"HighScoreBase", L"many"}}, false,
         [](QuestBoard& b) { return b.mHighScoreBase == 0; }},
        {"complements", {{"WantPointComplements", L"True"}}, false,
         [](QuestBoard& b) { return b.WantPointComplements(); }},
        {"never cascades", {{"NeverAllowCascades", L"TRUE"}}, false,
         [](QuestBoard& b) { return b.mNeverAllowCascades; }},
        {"hypermixers", {{"HyperMixers", L"True"}}, false, [](QuestBoard& b) { return b.WantHypermixers(); }},
        {"hypermixers only for TRUE", {{"HyperMixers", L"yes"}}, false,
         [](QuestBoard& b) { return !b.WantHypermixers(); }},
        {"autohints", {{"ShowAutohints", L"true"}}, false, [](QuestBoard& b) { return b.mShowAutohints; }},
        {"power gem threshold", {{"PowerGemThreshold", L"9"}}, false,
         [](QuestBoard& b) { return b.mPowerGemThreshold == 9 && b.GetFillMoveTries() == 9; }},
        {"description", {{"Description", L"Clear 40 gems."}}, false,
         [](QuestBoard& b) { return b.mDescription == L"Clear 40 gems."; }},
        {"goal that is not in the table", {{"Goal", L"NO SUCH GOAL"}}, false,
         [](QuestBoard& b) { return b.mGoal == nullptr && b.GetLevelPointsTarget() == 0; }},
        {"colour count", {{"ColorCount", L"5"}}, false,
         [](QuestBoard& b) { return b.mColorCountParam == 5 && b.mColorCount == 5; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        // Copied because the table is const and the title still has to be added.
        Params params = c.mParams;
        params["Title"] = L"Q";
        auto board = MakeBoard(params, c.mSecret ? 1001 : 3, c.mSecret);
        board->Reset();
        board->NewGame();
        EXPECT_TRUE(c.mCheck(*board));
    }
}

// Passing a lower-cased name and still getting a goal shows that the lookup changes the case of
// its input. Blanks are not forgiven: one in front of a valid name makes it unknown.
TEST_F(QuestBoardTest, TheGoalTableMatchesUpperCasedNamesExactly) {
    auto board = MakeBoard({{"Title", L"Q"}});
    for (const QuestGoalRow& row : GetQuestGoalTable()) {
        std::wstring name = row.mName;
        SCOPED_TRACE(WStringToUTF8(name));
        std::wstring lower = StringToLower(name);
        // The factory returns a raw pointer that the caller owns; the unique_ptr frees the goal
        // before the board it points to goes away.
        std::unique_ptr<QuestGoal> goal(CreateQuestGoal(lower, board.get()));
        // ASSERT rather than EXPECT, because the next check dereferences the goal.
        ASSERT_NE(goal, nullptr);
        EXPECT_EQ(goal->mQuestBoard, board.get());
        EXPECT_EQ(CreateQuestGoal(L" " + name, board.get()), nullptr);
    }
    for (const wchar_t* name : {L"", L"NOTHING", L"CLEAR  GEMS"})
        EXPECT_EQ(CreateQuestGoal(name, board.get()), nullptr);
}

// The pool lists each colour twice. A count of 5 gives colours 0 to 4, but 6 is no plain prefix:
// it leaves out colour 5 and takes colour 6. Counts below 2 act as 2, and those above 7 act as 7.
TEST_F(QuestBoardTest, ColourCountsChooseTheColoursNewGemsComeFrom) {
    struct Case {
        int mCount;
        std::vector<int> mPool;
    };
    const std::vector<int> seven = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6};
    const Case cases[] = {
        {6, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 6, 6}},
        {5, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4}},
        {2, {0, 0, 1, 1}},
        // A board with too few colours never finishes a refill, one with
        // more than seven names colours that do not exist.
        {1, {0, 0, 1, 1}},
        {0, {0, 0, 1, 1}},
        {-4, {0, 0, 1, 1}},
        {7, seven},
        {12, seven},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mCount);
        auto board = MakeBoard({{"Title", L"Q"}});
        board->Reset();
        // Moves the count away from seven first. Asking for seven straight after Reset leaves the
        // list untouched, as the end of this test shows, so without this step the rows for 7 and
        // 12 would not exercise a rebuild.
        board->SetColorCount(3);
        board->SetColorCount(c.mCount);
        EXPECT_EQ(board->mColorPool, c.mPool);
    }
    // Seven right after Reset leaves the board's own list as it is.
    auto board = MakeBoard({{"Title", L"Q"}, {"ColorCount", L"7"}});
    // A list no colour count would produce. If Reset or SetColorCount(7) rebuilt the pool,
    // fourteen entries would replace these two.
    board->mColorPool = {3, 3};
    board->Reset();
    board->SetColorCount(7);
    EXPECT_EQ(board->mColorPool, (std::vector<int>{3, 3}));
}

// The same 50 points are offered twice to one quest: without a goal they are dropped and AddPoints
// returns null, and with a goal that accepts points they count. A secret mode needs no goal to
// score.
TEST_F(QuestBoardTest, QuestsScoreOnlyWhatTheirGoalOrModeLetsThrough) {
    const Color white(255, 255, 255);
    auto quest = MakeBoard({{"Title", L"Q"}});
    quest->Reset();
    quest->NewGame();
    EXPECT_EQ(quest->AddPoints(0, 0, 50, white), nullptr);
    EXPECT_EQ(quest->mPoints, 0);
    EXPECT_EQ(quest->GetLevelPoints(), 0);

    GoalDouble* goal = GiveGoal(*quest);
    goal->mAcceptPoints = true;
    quest->AddPoints(0, 0, 50, white);
    EXPECT_EQ(quest->mPoints, 50);

    auto secret = MakeBoard({{"Title", L"S"}}, 1000, true);
    secret->Reset();
    secret->NewGame();
    secret->AddPoints(0, 0, 30, white);
    EXPECT_EQ(secret->mPoints, 30);
}

// The secret mode's index is its quest id less 1000, so 1002 is index 2 and saves as
// ice_storm.sav. The "Perpetual" prefix belongs to GetTitle alone; GetQuestTitle returns the
// parameter unchanged in both kinds of game.
TEST_F(QuestBoardTest, NamesFollowTheSecretModeIndex) {
    struct Case {
        int mQuestId;
        bool mSecret;
        const char* mSaved;
        const wchar_t* mTitle;
    };
    const Case cases[] = {
        {1000, true, "poker.sav", L"Perpetual T"},       {1001, true, "butterfly.sav", L"Perpetual T"},
        {1002, true, "ice_storm.sav", L"Perpetual T"},   {1003, true, "diamond_mine.sav", L"Perpetual T"},
        {1004, true, "", L"Perpetual T"},                {2, false, "", L"T"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mQuestId);
        auto board = MakeBoard({{"Title", L"T"}}, c.mQuestId, c.mSecret);
        EXPECT_EQ(board->GetSavedGameName(), c.mSaved);
        EXPECT_EQ(board->GetTitle(), c.mTitle);
        EXPECT_EQ(board->GetQuestTitle(), L"T");
        EXPECT_EQ(board->GetMusicName(), "QuestTurnBased");
    }
}

TEST_F(QuestBoardTest, TheHelpGateHidesTheTimerUntilTheHelpIsSeen) {
    // A quest whose help the player has not seen.
    auto quest = MakeBoard({{"Title", L"Q"}}, 5);
    quest->Reset();
    EXPECT_EQ(quest->mQuestIntroCurve.GetOutValue(), 0.0);
    // Marks the help of quest 5 as seen; the index is the quest id.
    mApp.mProfile->mQuestHelpShown[5] = 1;
    auto seen = MakeBoard({{"Title", L"Q"}}, 5);
    // Set to 1 before Reset, so that reading 1 afterwards means Reset did not hold the timer at 0.
    seen->mQuestIntroCurve.SetConstant(1);
    seen->Reset();
    EXPECT_EQ(seen->mQuestIntroCurve.GetOutValue(), 1.0);

    // A secret mode shows its help once per profile: mode 2 has its own bit,
    // mode 0 shares bit 0.
    for (const int index : {2, 0}) {
        SCOPED_TRACE(index);
        const unsigned bit = index == 2 ? 4u : 1u;
        // Cleared for each mode, so the exact comparison below sees only the bit this mode sets: 1
        // shifted by 2 is 4 for mode 2, and 1 for mode 0.
        mApp.mProfile->mSecretHelpShown = 0;
        auto first = MakeBoard({{"Title", L"S"}, {"HelpText", L"How to play"}}, 1000 + index, true);
        first->mQuestIntroCurve.SetConstant(1);
        first->Reset();
        EXPECT_EQ(first->mQuestIntroCurve.GetOutValue(), 0.0);
        // The bit is already set by Reset, before any help has been closed. The second board below
        // uses the same profile, finds the bit and leaves its timer visible.
        EXPECT_EQ(mApp.mProfile->mSecretHelpShown, bit);
        auto again = MakeBoard({{"Title", L"S"}, {"HelpText", L"How to play"}}, 1000 + index, true);
        again->mQuestIntroCurve.SetConstant(1);
        again->Reset();
        EXPECT_EQ(again->mQuestIntroCurve.GetOutValue(), 1.0);
    }
}

// Fixes the time limit directly, with no quest parameters needed. A limit of 0 makes the game
// untimed.
class TimedQuestBoard : public QuestBoard {
public:
    int GetTimeLimit() override { return mLimit; }
    int mLimit = 60;
};

// Goal clocks stand still while a timed game is held, and run in an untimed
// game whatever happens.
TEST_F(QuestBoardTest, TheGameIsHeldOnlyWhileATimedGameCannotRun) {
    struct Case {
        const char* mName;
        int mLimit;
        bool mPaused;
        bool mActive;
        // Id of the dialog to open, or 0 for none. Of the ids tried, 21 and 22 hold a timed game
        // and 30 does not.
        int mDialog;
        bool mHeld;
    };
    // The last row combines a pause, lost focus and dialog 21, each enough to hold a timed game,
    // to show that a limit of 0 outweighs them together.
    const Case cases[] = {
        {"timed, running", 60, false, true, 0, false},
        {"timed, paused", 60, true, true, 0, true},
        {"timed, without focus", 60, false, false, 0, true},
        {"timed, dialog 21", 60, false, true, 21, true},
        {"timed, dialog 22", 60, false, true, 22, true},
        {"timed, another dialog", 60, false, true, 30, false},
        {"untimed, paused", 0, true, false, 21, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        TimedQuestBoard board;
        board.mLimit = c.mLimit;
        board.mPaused = c.mPaused;
        mApp.mActive = c.mActive;
        if (c.mDialog != 0)
            mApp.AddDialog(c.mDialog, new Dialog(nullptr, nullptr, c.mDialog, true, L"", L"", L"", 0));
        EXPECT_EQ(board.IsGameHeld(), c.mHeld);
        // Declared after the board, so it is destroyed first and its pointer to the board stays
        // valid for its whole life.
        GoalDouble goal(&board);
        goal.StepUpdate();
        // One step moves the goal's clock from 0 to 1 in a running game and leaves it at 0 in a
        // held one, which ties the goal's clock to IsGameHeld.
        EXPECT_EQ(goal.mUpdateCount, c.mHeld ? 0 : 1);
        if (c.mDialog != 0)
            mApp.KillDialog(c.mDialog);
    }
    // The last case leaves the app without focus; this restores it before the fixture is torn
    // down.
    mApp.mActive = true;
}

} // namespace
} // namespace Gliv::Testing
