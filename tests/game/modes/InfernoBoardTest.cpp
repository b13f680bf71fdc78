// The Ice Storm board, run headless (no animations, so a crush completes on
// the next column update): the level table and parameter lists, the
// double-column layout, spawning at the edges and under storms, the lose
// timer, pushes, crushes and combos, the reprieve, the death fade, and the
// saved block.

#include "foundation/Buffer.h"
#include "foundation/StringUtils.h"
#include "game/app/OrvoApp.h"
#include "game/board/LightningStorm.h"
#include "game/board/Piece.h"
#include "game/modes/InfernoBoard.h"
#include "game/modes/PokerBoard.h"
#include "game/profile/Profile.h"
#include "tools/boardsim/BoardSim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Gliv {
namespace {

using Params = std::map<std::string, std::wstring>;

constexpr int kSecretIceStormId = QuestBoard::kSecretQuestIdBase + QuestBoard::kSecretIceStorm;

// Parameters close to the shipped secret mode's, kept small.
Params SecretParams() {
    return {{"Title", L"Ice Storm"},
            {"Level1", L"0, 2, 0.01, 30, 1"},
            {"Level2", L"1, 4, 0.02, 40, 1.1"},
            {"Level3", L"4, 4, 0.03, 60, 1.3"},
            {"RowFireSpeed", L"b+0,1,0,1,~###         ~~###"},
            {"ColDistribution", L"b+0,1,0,1,~###         ~~###"},
            {"ColComboCoolDownVsCount", L"b+0,10,0,1,~###         ~~###"},
            {"ColCountBonus", L"0,0,100,200"},
            {"MultiplierIceReq", L"1,2"},
            {"MatchPushStr", L"0.1"},
            {"SpecialGemPushMod", L"3"},
            {"ColDestroyBonus", L"250"},
            {"FireSpeedMult", L"1"},
            {"SecondsUntilLose", L"10"},
            {"FreezeMax", L"50"},
            {"FreezeDurationPerNegStrength", L"100"}};
}

// A secret Ice Storm board on the given parameters, its hints off, reset.
void StartWithoutHints(InfernoBoard& board, const Params& params) {
    board.mParams = params;
    board.mTutorialFlags = 1 << FLAG_HINTS_OFF;
    board.Reset();
}

class IceStorm : public testing::Test {
protected:
    IceStorm() { mApp.mProfile = new Profile(); }

    // Reset and the parameters read, as NewGame reads them, without the
    // first fill: the column rules need no gems.
    std::unique_ptr<InfernoBoard> MakeBoard(const Params& params, bool secret = true) {
        std::unique_ptr<InfernoBoard> board(
            NewQuestBoard<InfernoBoard>(secret ? kSecretIceStormId : 3, secret));
        board->mParams = params;
        board->Reset();
        board->ReadParams();
        for (int i = 0; i < InfernoBoard::kColumnCount; ++i)
            board->mColumns[static_cast<size_t>(i)]->Reset(i);
        board->ApplyLevel(board->mLevel);
        board->ApplyDoubleColumnLayout();
        return board;
    }

    static IceColumn& Col(InfernoBoard& board, int i) { return *board.mColumns[static_cast<size_t>(i)]; }

    // A piece of the board's grid at (row, col), flags as given.
    static Piece* PutPiece(InfernoBoard& board, int row, int col, int flags = 0) {
        Piece* piece = board.CreatePiece(row, col);
        piece->mColor = 0;
        piece->mFlags = flags;
        return piece;
    }

    OrvoApp mApp;
};

// --- Parameters and the level table -----------------------------------------
// The secret mode shows the timed modes' panel and buttons, as the secret
// Poker does; an Ice Storm quest keeps the quest board's.
TEST_F(IceStorm, TheSecretModeWearsTheTimedPanelAndAQuestKeepsItsOwn) {
    std::unique_ptr<PokerBoard> poker(NewQuestBoard<PokerBoard>(QuestBoard::kSecretQuestIdBase, true));
    poker->Reset();
    QuestBoard quest;
    EXPECT_EQ(MakeBoard({}, true)->mBoardStyle, poker->mBoardStyle);
    EXPECT_EQ(MakeBoard({}, false)->mBoardStyle, quest.mBoardStyle);
    EXPECT_NE(poker->mBoardStyle, quest.mBoardStyle);
}


TEST_F(IceStorm, LevelRowsKeepACurveWithCommasWholeAndAShortRowEndsTheTable) {
    struct Case {
        const wchar_t* text;
        bool ok;
        int doubles;
        int maxActive;
        float speed;
        int duration;
        float lose;
    };
    const Case cases[] = {
        {L"1, 4, 0.02, 40, 1.1", true, 1, 4, 0.02f, 4000, 1.1f},
        {L"  2,3,0.5,  1.25,  0.9, b+0,1,0.01,1,####   ~~###", true, 2, 3, 0.5f, 125, 0.9f},
        {L"0, 8, 1, 99999999999, 1", true, 0, 8, 1.0f, INT_MAX, 1.0f},
        {L"1, 2, 3, 4", false, 0, 0, 0, 0, 0},
        {L"", false, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row \"" << std::string(c.text, c.text + std::wcslen(c.text)) << "\"");
        InfernoBoard::LevelData row;
        ASSERT_EQ(InfernoBoard::ParseLevelRow(c.text, nullptr, row), c.ok);
        if (!c.ok)
            continue;
        EXPECT_EQ(row.mDoubleColCount, c.doubles);
        EXPECT_EQ(row.mMaxActiveColCount, c.maxActive);
        EXPECT_FLOAT_EQ(row.mFireSpeed, c.speed);
        EXPECT_EQ(row.mDuration, c.duration);
        EXPECT_FLOAT_EQ(row.mLoseMult, c.lose);
    }
    // The curve, commas and all, is the sixth piece: it runs 0 to 1.
    InfernoBoard::LevelData curved;
    ASSERT_TRUE(InfernoBoard::ParseLevelRow(L"0,1,1,1,1,b+0,1,0.01,1,~###         ~####", nullptr, curved));
    EXPECT_TRUE(curved.mProgressCurve.IsInitialized());
    EXPECT_NEAR(curved.mProgressCurve.GetOutValue(0.0), 1.0, 1e-6);
    EXPECT_NEAR(curved.mProgressCurve.GetOutValue(1.0), 0.0, 1e-6);
    // Without a sixth piece the previous row's curve carries on.
    InfernoBoard::LevelData next;
    ASSERT_TRUE(InfernoBoard::ParseLevelRow(L"0,1,1,1,1", &curved, next));
    EXPECT_NEAR(next.mProgressCurve.GetOutValue(1.0), 0.0, 1e-6);

    // In the table, a short row stops the reading: Level3 is never read.
    Params params = SecretParams();
    params["Level2"] = L"1, 2";
    auto board = MakeBoard(params);
    EXPECT_EQ(board->mLevels.size(), 1u);
}

TEST_F(IceStorm, ListsAreReadWholeIceInFullColumnsAndTheColumnBonusIsHalvedInTheSecretMode) {
    struct Case {
        bool secret;
        const wchar_t* iceReq;
        std::vector<float> rows;
        int destroyBonus;
    };
    const Case cases[] = {
        {true, L"1,2", {8.0f, 16.0f}, 125},
        {false, L"0.5", {4.0f}, 250},
        {true, L"", {}, 125},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secret ? "secret" : "quest");
        Params params = SecretParams();
        params["MultiplierIceReq"] = c.iceReq;
        auto board = MakeBoard(params, c.secret);
        EXPECT_EQ(board->mMultiplierIceReq, c.rows);
        EXPECT_EQ(board->mColDestroyBonus, c.destroyBonus);
        EXPECT_EQ(board->mColCountBonus, (std::vector<int>{0, 0, 100, 200}));
        // Without a list every multiplier needs ten rows.
        EXPECT_FLOAT_EQ(board->IceRequiredFor(5), c.rows.empty() ? 10.0f : c.rows.back());
    }
    // A requirement of zero or less would be met every tick: ten rows instead.
    Params params = SecretParams();
    params["MultiplierIceReq"] = L"0,-1";
    auto board = MakeBoard(params);
    EXPECT_FLOAT_EQ(board->IceRequiredFor(0), 10.0f);
    EXPECT_FLOAT_EQ(board->IceRequiredFor(1), 10.0f);
    // Missing keys keep what Reset set, and the level-less defaults stand.
    auto bare = MakeBoard({{"Title", L"Bare"}});
    EXPECT_FLOAT_EQ(bare->mDoubleColSpeedMult, 1.0f);
    EXPECT_EQ(bare->mSecondsUntilLose, 0);
    EXPECT_TRUE(bare->mLevels.empty());
}

TEST_F(IceStorm, ApplyLevelCopiesRowsAndExtrapolatesPastTheEnd) {
    struct Case {
        std::vector<const wchar_t*> rows;
        int level;
        int maxActive;
        int duration;
        float speed;
        double lose;
    };
    const Case cases[] = {
        {{L"0,2,0.01,30,1", L"1,4,0.02,40,1.1", L"4,4,0.03,60,1.3"}, 1, 4, 4000, 0.02f, 1.1},
        // Level 3 is the fourth: twice the third row less the second.
        {{L"0,2,0.01,30,1", L"1,4,0.02,40,1.1", L"4,4,0.03,60,1.3"}, 3, 4, 8000, 0.04f, 1.5},
        {{L"0,2,0.01,30,1", L"1,4,0.02,40,1.1", L"4,4,0.03,60,1.3"}, 4, 4, 10000, 0.05f, 1.7},
        // A table of one row repeats it.
        {{L"2,5,0.07,20,1.2"}, 3, 5, 2000, 0.07f, 1.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows.size() << " rows, level " << c.level);
        Params params = SecretParams();
        params.erase("Level1");
        params.erase("Level2");
        params.erase("Level3");
        for (size_t i = 0; i < c.rows.size(); ++i)
            params["Level" + std::to_string(i + 1)] = c.rows[i];
        params["FireSpeedMult"] = L"2";
        auto board = MakeBoard(params);
        board->ApplyLevel(c.level);
        EXPECT_EQ(board->mMaxActiveColCount, c.maxActive);
        EXPECT_EQ(board->mLevelDuration, c.duration);
        EXPECT_NEAR(board->mFireSpeed, c.speed * 2, 1e-5);
        EXPECT_NEAR(board->mNewColumnLoseMult, c.lose, 1e-5);
    }
    // Without a table each level adds a share of the base speed.
    Params params = SecretParams();
    params.erase("Level1");
    params.erase("Level2");
    params.erase("Level3");
    params["FireSpeed"] = L"0.5";
    params["FireSpeedIncrLevel"] = L"0.1";
    auto board = MakeBoard(params);
    board->mBaseFireSpeed = board->mFireSpeed;
    board->ApplyLevel(1);
    board->ApplyLevel(2);
    EXPECT_NEAR(board->mFireSpeed, 0.5f + 2 * 0.05f, 1e-6);
}

TEST_F(IceStorm, TheDoubleColumnLayoutFollowsTheCounts) {
    struct Case {
        int doubles;
        int maxActive;
        std::vector<int> widths;
        std::vector<int> leaders;
    };
    const Case cases[] = {
        {0, 4, {1, 1, 1, 1, 1, 1, 1, 1}, {0, 1, 2, 3, 4, 5, 6, 7}},
        {1, 4, {2, 2, 1, 1, 1, 1, 2, 2}, {0, 0, 2, 3, 4, 5, 6, 6}},
        {4, 4, {2, 2, 2, 2, 2, 2, 2, 2}, {0, 0, 2, 2, 4, 4, 6, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.doubles << " of " << c.maxActive);
        auto board = MakeBoard(SecretParams());
        board->mDoubleColCount = c.doubles;
        board->mMaxActiveColCount = c.maxActive;
        board->ApplyDoubleColumnLayout();
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(Col(*board, i).mLayoutWidth, c.widths[static_cast<size_t>(i)]) << "column " << i;
            EXPECT_EQ(Col(*board, i).mLayoutLeader, c.leaders[static_cast<size_t>(i)]) << "column " << i;
        }
    }
    // A negative count keeps the layout there is.
    auto board = MakeBoard(SecretParams());
    board->mDoubleColCount = 4;
    board->mMaxActiveColCount = 4;
    board->ApplyDoubleColumnLayout();
    board->mDoubleColCount = -1;
    board->ApplyDoubleColumnLayout();
    EXPECT_EQ(Col(*board, 3).mLayoutLeader, 2);
}

// --- Spawning ----------------------------------------------------------------

TEST_F(IceStorm, AnEdgeColumnWaitsForEnoughActiveGroups) {
    // Candidates are column 0 and column 5 (5 is the last, tried after 0):
    // 0 is taken only when the active layout leaders reach the threshold.
    struct Case {
        int doubles;
        std::vector<int> active;
        int expected;
    };
    const Case cases[] = {
        {0, {1, 2}, 5},       {0, {1, 2, 3}, 0},       {0, {1, 2, 3, 4, 7}, 0},
        {0, {1, 2, 3, 7}, 5}, {1, {1, 7}, 5},          {1, {1, 2, 3, 7}, 0},
        {3, {7}, 5},          {3, {2, 7}, 0},          {3, {1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "doubles " << c.doubles << ", " << c.active.size() << " active");
        auto board = MakeBoard(SecretParams());
        board->mDoubleColCount = c.doubles;
        board->mMaxActiveColCount = 8;
        // The layout stays single, so only the thresholds change; the
        // columns neither active nor candidates lead no layout group.
        for (int i : c.active)
            board->SetColumnActive(i, 1, true);
        for (int i = 1; i <= 7; ++i)
            if (i != 5 && !Col(*board, i).mActive)
                Col(*board, i).mLayoutLeader = 5;
        ASSERT_TRUE(board->TrySpawnColumn());
        EXPECT_EQ(Col(*board, c.expected).mActive, true);
        EXPECT_EQ(Col(*board, c.expected == 0 ? 5 : 0).mActive, false);
    }
}

TEST_F(IceStorm, StormsBlockTheColumnsTheyStrike) {
    auto board = MakeBoard(SecretParams());
    Piece* source = PutPiece(*board, 0, 3);
    struct Case {
        int kind;
        int color;
        int col;
        std::vector<bool> blocked;
    };
    const Case cases[] = {
        {2, 0, 3, {false, false, false, true, false, false, false, false}},
        {7, -1, 0, {true, true, true, true, true, true, true, true}},
        {7, 2, 0, {false, false, false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " colour " << c.color);
        auto* storm = new LightningStorm(board.get(), source, c.kind);
        storm->mTargetColor = c.color;
        storm->mCol = c.col;
        board->mLightningStorms.push_back(storm);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(board->IsColumnStormBlocked(i), c.blocked[static_cast<size_t>(i)]) << "column " << i;
        // A fully blocking storm leaves nothing to spawn.
        board->mMaxActiveColCount = 8;
        const bool spawned = board->TrySpawnColumn();
        EXPECT_EQ(spawned, c.kind != 7 || c.color != -1);
        for (int i = 0; i < 8; ++i) {
            if (Col(*board, i).mActive && c.kind == 2) {
                EXPECT_NE(i, 3);
            }
        }
        for (int i = 0; i < 8; ++i)
            board->SetColumnActive(i, 1, false);
        board->mLightningStorms.clear();
        delete storm;
    }
}

TEST_F(IceStorm, ADoubleGroupIsActivatedOnBothColumnsAndLedByItsFirst) {
    auto board = MakeBoard(SecretParams());
    board->mDoubleColCount = 4;
    board->mMaxActiveColCount = 4;
    board->ApplyDoubleColumnLayout();
    board->SetColumnActive(6, 2, true);
    EXPECT_TRUE(Col(*board, 6).mActive);
    EXPECT_TRUE(Col(*board, 7).mActive);
    EXPECT_EQ(Col(*board, 6).mWidth, 2);
    EXPECT_EQ(Col(*board, 7).mLeader, 6);
    EXPECT_EQ(Col(*board, 6).mSpawnDelay, 50);
    board->SetColumnActive(6, 2, false);
    EXPECT_FALSE(Col(*board, 7).mActive);
    EXPECT_EQ(Col(*board, 7).mLeader, 6) << "the layout leader of column 7";
    EXPECT_EQ(Col(*board, 6).mSpawnDelay, 0);
}

// --- The lose timer, pushes and crushes -------------------------------------

TEST_F(IceStorm, TheLoseFractionRunsOverSecondsUntilLoseAndAMissingValueMeansTen) {
    struct Case {
        const wchar_t* seconds;
        int topTicks;
        double loseMult;
        float expected; // <0: as the lose curve at the given point
        double at;
    };
    const Case cases[] = {
        {L"10", -1, 1.0, 0.0f, 0},   {L"10", 0, 1.0, -1, 0.0},   {L"10", 500, 1.0, -1, 0.5},
        {L"10", 1000, 1.0, 1.0f, 0}, {L"10", 5000, 1.0, 1.0f, 0}, {L"10", 250, 2.0, -1, 0.5},
        {L"5", 250, 1.0, -1, 0.5},   {L"", 500, 1.0, -1, 0.5},    {L"0", 500, 1.0, -1, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "seconds \"" << (c.seconds[0] ? "x" : "") << "\" top " << c.topTicks);
        Params params = SecretParams();
        params["SecondsUntilLose"] = c.seconds;
        auto board = MakeBoard(params);
        IceColumn& column = Col(*board, 2);
        column.mTopTicks = c.topTicks;
        column.mLoseTimeMult = c.loseMult;
        const float expected =
            c.expected >= 0 ? c.expected : static_cast<float>(std::min(1.0, board->mLoseCurve.GetOutValue(c.at)));
        EXPECT_NEAR(board->GetLoseFraction(column, 0), expected, 1e-6);
    }
    // The curve starts at 0 and rises to 1 at its end.
    auto board = MakeBoard(SecretParams());
    EXPECT_NEAR(board->mLoseCurve.GetOutValue(0.0), 0.0, 0.02);
    EXPECT_NEAR(board->mLoseCurve.GetOutValue(1.0), 1.0, 0.02);
}

TEST_F(IceStorm, DestroyedGemsPushTheirColumnAndOnlyAHypercubePushesHarder) {
    struct Case {
        int flags;
        float push;
    };
    // MatchPushStr 0.1 and SpecialGemPushMod 3: a hypercube pushes 0.3; a
    // flame or star gem that goes pushes like any gem (a flame gem's extra
    // push came when it was made).
    const Case cases[] = {{0, 0.1f},
                          {1 << PIECEFLAG_FLAME, 0.1f},
                          {1 << PIECEFLAG_STAR, 0.1f},
                          {1 << PIECEFLAG_FLAME | 1 << PIECEFLAG_STAR, 0.1f},
                          {1 << PIECEFLAG_HYPERCUBE, 0.3f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        auto board = MakeBoard(SecretParams());
        board->SetColumnActive(4, 1, true);
        Piece* above = PutPiece(*board, 2, 4, c.flags);
        board->PieceDestroyed(above);
        EXPECT_NEAR(Col(*board, 4).mPush, c.push, 1e-6);
        // An inactive column takes no push.
        Piece* elsewhere = PutPiece(*board, 2, 5, c.flags);
        board->PieceDestroyed(elsewhere);
        EXPECT_EQ(Col(*board, 5).mPush, 0.0f);
    }
}

TEST_F(IceStorm, PushKnocksAColumnBackRemovesIceAndAHalfRisenColumnStaysAtHalf) {
    auto board = MakeBoard(SecretParams());
    board->mMaxActiveColCount = 1;
    board->SetColumnActive(3, 1, true);
    IceColumn& column = Col(*board, 3);
    column.mSpawnDelay = 0;
    column.mHeight = 2.0f;
    column.mHalfRisen = true;
    column.mPush = 5.0f;
    board->UpdateColumns(true, true, false);
    // A step is at most 0.2 down; the ice removed is what the push outweighed.
    EXPECT_NEAR(column.mHeight, 1.8f, 1e-5);
    EXPECT_NEAR(board->mIceRemoved, 2.0f, 1e-5) << "at most the height";
    EXPECT_GT(column.mFreezeTime, 0.0);
    for (int tick = 0; tick < 20; ++tick)
        board->UpdateColumns(true, true, false);
    EXPECT_FLOAT_EQ(column.mHeight, 0.5f);

    // Not yet half-risen: down to -0.2.
    auto fresh = MakeBoard(SecretParams());
    fresh->SetColumnActive(3, 1, true);
    Col(*fresh, 3).mSpawnDelay = 0;
    Col(*fresh, 3).mPush = 5.0f;
    fresh->UpdateColumns(true, true, false);
    EXPECT_FLOAT_EQ(Col(*fresh, 3).mHeight, -0.2f);
}

TEST_F(IceStorm, AVerticalMatchCrushesItsGroupOnceAndTheIceCountsWhenTheCrushCompletes) {
    auto board = MakeBoard(SecretParams());
    board->SetColumnActive(2, 1, true);
    IceColumn& column = Col(*board, 2);
    column.mHeight = 3.5f;
    std::vector<Piece*> pieces = {PutPiece(*board, 3, 2), PutPiece(*board, 4, 2), PutPiece(*board, 5, 2),
                                  PutPiece(*board, 6, 2)};
    std::vector<MatchSet> sets(1);
    sets[0].mPieces = pieces;
    std::vector<Piece*> matched = pieces;
    board->SetsMatched(sets, matched, true);
    EXPECT_EQ(board->mVerticalMatchPieceIds.size(), 4u);
    const int crushedBefore = board->GetStat(kStatColumnsCrushed);
    for (Piece* piece : pieces)
        board->PieceDestroyed(piece);
    EXPECT_EQ(board->GetStat(kStatColumnsCrushed), crushedBefore + 1) << "one crush for the whole match";
    EXPECT_TRUE(column.mCrushing);
    EXPECT_FLOAT_EQ(column.mCrushHeight, 3.5f);
    EXPECT_TRUE(board->mVerticalMatchPieceIds.empty());
    EXPECT_EQ(board->mIceRemoved, 0.0f) << "counted only when the crush completes";

    board->UpdateColumns(true, true, false);
    EXPECT_FLOAT_EQ(board->mIceRemoved, 3.5f);
    EXPECT_FALSE(column.mActive) << "the crushed group is taken off";

    // A horizontal match over an active column crushes nothing.
    auto other = MakeBoard(SecretParams());
    other->SetColumnActive(2, 1, true);
    std::vector<MatchSet> row(1);
    row[0].mPieces = {PutPiece(*other, 3, 1), PutPiece(*other, 3, 2), PutPiece(*other, 3, 3)};
    std::vector<Piece*> rowMatched = row[0].mPieces;
    other->SetsMatched(row, rowMatched, true);
    EXPECT_TRUE(other->mVerticalMatchPieceIds.empty());
}

TEST_F(IceStorm, ComboBonusesFollowTheListAndPayTheScoreDirectly) {
    auto board = MakeBoard(SecretParams());
    const int expected[] = {0, 0, 100, 200, 200, 200};
    int paid = 0;
    for (int step = 0; step < 6; ++step) {
        SCOPED_TRACE(step);
        const int col = step % 8;
        board->SetColumnActive(col, 1, true);
        Col(*board, col).mHeight = 2;
        const int before = board->mPoints;
        ASSERT_TRUE(board->CrushColumn(col, 4));
        EXPECT_EQ(board->mComboCount, step + 1);
        EXPECT_EQ(board->mComboBonus, expected[step]);
        EXPECT_EQ(board->mPoints - before, expected[step]);
        paid += expected[step];
        EXPECT_EQ(board->mColComboBonusPoints, paid);
        // The cool-down curve is flat at 10 ticks.
        EXPECT_EQ(board->mComboCoolDown, 10);
        board->mTickCount += 5;
    }
    EXPECT_EQ(board->mColComboHighest, 6);
    EXPECT_EQ(board->mColClearBonusPoints, 6 * 125);
    // A crushing group is not crushed again.
    EXPECT_FALSE(board->CrushColumn(5, 4));
    // Past its cool-down the combo starts again.
    board->mTickCount += 50;
    board->SetColumnActive(6, 1, true);
    ASSERT_TRUE(board->CrushColumn(6, 4));
    EXPECT_EQ(board->mComboCount, 1);
    EXPECT_EQ(board->mColComboHighest, 6);
}

// --- The multiplier, the reprieve and the loss -------------------------------

TEST_F(IceStorm, AMultiplierRiseStartsAReprieveThatHoldsLossesAndSpawns) {
    auto board = MakeBoard(SecretParams());
    board->mIceRequired = 8.0f;
    board->SetColumnActive(1, 1, true);
    board->SetColumnActive(5, 1, true);
    board->mTickCount = 1000;
    board->RaiseMultiplier();
    EXPECT_EQ(board->mPointMultiplier, 2);
    EXPECT_FLOAT_EQ(board->mIceRequired, 16.0f);
    EXPECT_TRUE(board->mReprieve);
    EXPECT_EQ(board->mReprieveEnd, 1200);
    EXPECT_EQ(Col(*board, 1).mReprieveDelay, 85);
    EXPECT_EQ(Col(*board, 5).mReprieveDelay, 105);
    EXPECT_EQ(Col(*board, 2).mReprieveDelay, 0);
    EXPECT_EQ(board->mIceRemoved, 0.0f);

    // A column in the reprieve zone with strength keeps the reprieve going
    // past its end, but never beyond 300 ticks more.
    board->mReprieveStrVsRow.SetCurve("b+0,2,0,1,~###         ~####");
    struct Case {
        int now;
        float height;
        int delay;
        bool reprieve;
    };
    const Case cases[] = {
        {1100, 0.0f, 0, true},  {1200, 0.0f, 0, false}, {1200, 7.5f, 0, true},
        {1200, 7.5f, 5, false}, {1400, 7.5f, 0, true},  {1501, 7.5f, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "now " << c.now << " height " << c.height);
        board->mReprieve = true;
        board->mReprieveEnd = 1200;
        board->mTickCount = c.now;
        Col(*board, 1).mHeight = c.height;
        Col(*board, 1).mReprieveDelay = c.delay;
        board->UpdateReprieve();
        EXPECT_EQ(board->mReprieve, c.reprieve);
    }

    // No loss while a reprieve runs, though the lose timer ran out.
    board->mReprieve = true;
    board->mReprieveEnd = board->mTickCount + 100;
    IceColumn& top = Col(*board, 5);
    top.mSpawnDelay = 0;
    top.mHeight = 8;
    top.mTopTicks = 5000;
    top.mReprieveDelay = 50;
    board->UpdateColumns(true, true, false);
    EXPECT_EQ(board->mLosingColumn, 5);
    EXPECT_FALSE(board->IsDeathStarted());
}

TEST_F(IceStorm, ALossStartsTheDeathFadeAndTheQuestBoardEndsTheGame50UpdatesLater) {
    auto board = MakeBoard(SecretParams());
    board->mTutorialFlags = 1 << FLAG_HINTS_OFF;
    board->NewGame();
    ASSERT_TRUE(board->GameOver(true));
    EXPECT_TRUE(board->IsDeathStarted());
    EXPECT_FALSE(board->GameOver(true)) << "once only";
    EXPECT_FALSE(board->CanPlay());
    int updates = 0;
    while (board->mGameStats[kStatGameOver] == 0 && !board->mGameOverCalled && updates < 200) {
        board->Update();
        ++updates;
    }
    EXPECT_EQ(updates, 50);
    Buffer buffer;
    EXPECT_FALSE(board->SaveModeState(buffer)) << "no save once the game is ending";
}

// --- The saved block ----------------------------------------------------------

TEST_F(IceStorm, SavesAreRefusedWhileCrushingOrInAReprieve) {
    struct Case {
        const char* name;
        void (*set)(InfernoBoard&);
        bool saves;
    };
    const Case cases[] = {
        {"plain", [](InfernoBoard&) {}, true},
        {"crushing", [](InfernoBoard& b) { b.mColumns[3]->mCrushing = true; }, false},
        {"reprieve", [](InfernoBoard& b) { b.mReprieve = true; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto board = MakeBoard(SecretParams());
        c.set(*board);
        Buffer buffer;
        EXPECT_EQ(board->SaveModeState(buffer), c.saves);
    }
}

TEST_F(IceStorm, TheBlockRoundTripsAndDamagedBlocksAreRefused) {
    auto board = MakeBoard(SecretParams());
    board->mDoubleColCount = 4;
    board->mMaxActiveColCount = 4;
    board->ApplyDoubleColumnLayout();
    board->SetColumnActive(2, 2, true);
    Col(*board, 2).mHeight = 4.25f;
    Col(*board, 2).mFreezeTime = 12.5;
    Col(*board, 3).mPush = 0.125f;
    board->mLevel = 2;
    board->mLevelStartTick = 77;
    board->mLevelDuration = 6000;
    board->mIceRemoved = 3.5f;
    board->mColComboHighest = 4;
    board->mLosingColumn = -1;
    board->mStartDelay = 42;
    Buffer saved;
    ASSERT_TRUE(board->SaveModeState(saved));

    auto loaded = MakeBoard(SecretParams());
    saved.SeekFront();
    ASSERT_TRUE(loaded->LoadModeState(saved));
    EXPECT_EQ(loaded->mLevel, 2);
    EXPECT_EQ(Col(*loaded, 2).mWidth, 2);
    EXPECT_TRUE(Col(*loaded, 3).mActive);
    EXPECT_EQ(Col(*loaded, 3).mLeader, 2);
    EXPECT_FLOAT_EQ(Col(*loaded, 2).mHeight, 4.25f);
    EXPECT_DOUBLE_EQ(Col(*loaded, 2).mFreezeTime, 12.5);
    EXPECT_FLOAT_EQ(Col(*loaded, 3).mPush, 0.125f);
    EXPECT_EQ(loaded->mLevelStartTick, 77);
    EXPECT_EQ(loaded->mLevelDuration, 6000);
    EXPECT_FLOAT_EQ(loaded->mIceRemoved, 3.5f);
    EXPECT_EQ(loaded->mColComboHighest, 4);
    EXPECT_EQ(loaded->mLosingColumn, -1);
    EXPECT_EQ(loaded->mStartDelay, 42);
    EXPECT_FLOAT_EQ(loaded->mFireSpeed, 0.03f) << "the level's speed from the table";

    // Offsets into the block: the level, a width, a layout leader, the
    // losing column; and the block cut short.
    const int level = 0;
    const int firstWidth = 4;
    const int recordStart = 4 + 16;
    const int layoutLeader = recordStart + 20 + 24 + 3 + 8;
    struct Case {
        const char* name;
        int offset;
        std::vector<unsigned char> bytes;
    };
    const Case cases[] = {
        {"negative level", level, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"level past 10000", level, {0x11, 0x27, 0, 0}},
        {"width 3", firstWidth, {3, 0}},
        {"width 2 on an odd column", firstWidth + 2, {2, 0}},
        {"layout leader 8", layoutLeader, {8, 0}},
        {"a height that is not a number", recordStart + 4, {0, 0, 0xC0, 0x7F}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> bytes(saved.GetDataPtr(), saved.GetDataPtr() + saved.GetDataLen());
        std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + c.offset);
        Buffer damaged;
        damaged.WriteBytes(bytes.data(), static_cast<int>(bytes.size()));
        damaged.SeekFront();
        auto target = MakeBoard(SecretParams());
        EXPECT_FALSE(target->LoadModeState(damaged));
    }
    for (const int cut : {3, 40, saved.GetDataLen() - 1}) {
        SCOPED_TRACE(testing::Message() << "cut at " << cut);
        Buffer damaged;
        damaged.WriteBytes(saved.GetDataPtr(), cut);
        damaged.SeekFront();
        auto target = MakeBoard(SecretParams());
        EXPECT_FALSE(target->LoadModeState(damaged));
    }
}

} // namespace
} // namespace Gliv

namespace Gliv {
namespace {

// A whole secret game: saved in the middle of a level, loaded into a fresh
// board, and played on from the same random state, it runs exactly as the
// game that was never interrupted.
TEST_F(IceStorm, ALoadedGamePlaysOnAsTheUninterruptedOne) {
    Params params = SecretParams();
    params["Level1"] = L"0, 3, 0.01, 8, 1";
    params["Level2"] = L"1, 4, 0.02, 8, 1.1";
    auto play = [](InfernoBoard& board, int ticks) {
        for (int tick = 0; tick < ticks; ++tick)
            board.DoUpdate();
    };
    const auto start = [&params](InfernoBoard& board) { StartWithoutHints(board, params); };
    std::unique_ptr<InfernoBoard> board(NewQuestBoard<InfernoBoard>(kSecretIceStormId, true));
    start(*board);
    board->NewGame();
    play(*board, 600);
    ASSERT_GT(board->CountActiveColumns(), 0) << "columns are up by now";
    Buffer saved;
    ASSERT_TRUE(board->SaveGameState(saved));

    SeedRandom(7);
    play(*board, 900);

    std::unique_ptr<InfernoBoard> loaded(NewQuestBoard<InfernoBoard>(kSecretIceStormId, true));
    start(*loaded);
    // NewGame reads the parameters before it loads the saved game.
    loaded->ReadParams();
    saved.SeekFront();
    ASSERT_TRUE(loaded->LoadGameState(saved, true));
    SeedRandom(7);
    play(*loaded, 900);

    EXPECT_EQ(loaded->mTickCount, board->mTickCount);
    EXPECT_EQ(loaded->mLevel, board->mLevel);
    EXPECT_EQ(loaded->mColumnTicks, board->mColumnTicks);
    EXPECT_FLOAT_EQ(loaded->mIceRemoved, board->mIceRemoved);
    EXPECT_EQ(loaded->mPoints, board->mPoints);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Col(*loaded, i).mActive, Col(*board, i).mActive);
        EXPECT_EQ(Col(*loaded, i).mLeader, Col(*board, i).mLeader);
        EXPECT_FLOAT_EQ(Col(*loaded, i).mHeight, Col(*board, i).mHeight);
        EXPECT_EQ(Col(*loaded, i).mTopTicks, Col(*board, i).mTopTicks);
    }
    // A damaged Ice Storm block makes the whole saved game unreadable.
    Buffer cut;
    cut.WriteBytes(saved.GetDataPtr(), saved.GetDataLen() - 300);
    cut.SeekFront();
    std::unique_ptr<InfernoBoard> damaged(NewQuestBoard<InfernoBoard>(kSecretIceStormId, true));
    start(*damaged);
    damaged->ReadParams();
    EXPECT_FALSE(damaged->LoadGameState(cut, true));
}

// A game saved on the last update of a level, its time just run out, is
// taken up at that level: the next level starts on the update after, in the
// game taken up as in the game never left, and not while the save loads.
TEST_F(IceStorm, AGameSavedAsItsLevelRunsOutLoadsAtThatLevelAndMovesOnAtTheNextUpdate) {
    Params params = SecretParams();
    params["Level1"] = L"0, 3, 0.01, 8, 1";
    params["Level2"] = L"1, 4, 0.02, 8, 1.1";
    const auto start = [&params](InfernoBoard& board) { StartWithoutHints(board, params); };
    std::unique_ptr<InfernoBoard> board(NewQuestBoard<InfernoBoard>(kSecretIceStormId, true));
    start(*board);
    board->NewGame();
    for (const int level : {0, 1}) {
        SCOPED_TRACE("level " + std::to_string(level));
        Buffer saved;
        bool savedNow = false;
        while (board->mLevel == level && board->mTickCount < 10000) {
            saved.Clear();
            savedNow = board->SaveGameState(saved);
            board->Update();
        }
        ASSERT_EQ(board->mLevel, level + 1) << "the level's time runs out";
        ASSERT_TRUE(savedNow) << "the game can be saved on the level's last update";

        std::unique_ptr<InfernoBoard> loaded(NewQuestBoard<InfernoBoard>(kSecretIceStormId, true));
        start(*loaded);
        loaded->ReadParams();
        saved.SeekFront();
        ASSERT_TRUE(loaded->LoadGameState(saved, true));
        EXPECT_EQ(loaded->mLevel, level);
        loaded->Update();
        EXPECT_EQ(loaded->mLevel, board->mLevel);
        EXPECT_EQ(loaded->mLevelStartTick, board->mLevelStartTick);
        EXPECT_EQ(loaded->mLevelDuration, board->mLevelDuration);
        EXPECT_EQ(loaded->mGoalTarget, board->mGoalTarget);
        EXPECT_EQ(loaded->mGoalProgress, board->mGoalProgress);
    }
}

} // namespace
} // namespace Gliv

namespace Gliv {
namespace {

// The secret Ice Storm of our data played by the board simulator: the
// notes it writes, one a line.
std::vector<std::string> SimNotes(unsigned seed, int ticks, bool autoplay) {
    BoardSim::Options options;
    std::string error;
    EXPECT_TRUE(BoardSim::ParseArguments({"icestorm", "--quest", std::string(GAME_DATA_DIR) + "/properties/secret.cfg",
                                          "--index", "2", "--secret", "yes", "--seed", std::to_string(seed),
                                          "--ticks", std::to_string(ticks), "--autoplay", autoplay ? "yes" : "no"},
                                         &options, &error))
        << error;
    std::ostringstream out;
    BoardSim::Run(options, out);
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The tick of the first line holding the text, or -1.
int TickOf(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines)
        if (line.rfind("tick ", 0) == 0 && line.find(text) != std::string::npos)
            return std::stoi(line.substr(5));
    return -1;
}

TEST_F(IceStorm, ThePlayedSecretModeSpawnsCrushesRaisesTheMultiplierAndReprieves) {
    const auto lines = SimNotes(3, 6500, true);
    const int firstSpawn = TickOf(lines, "spawns");
    // Nothing rises or spawns before the start delay of 150 ticks is over.
    EXPECT_EQ(firstSpawn, 150);
    EXPECT_GT(TickOf(lines, "combo 2"), firstSpawn);
    const int rise = TickOf(lines, "multiplier 2");
    ASSERT_GT(rise, 0);
    EXPECT_EQ(TickOf(lines, "reprieve starts"), rise);
    const int end = TickOf(lines, "reprieve ends");
    EXPECT_GE(end - rise, 200);
    EXPECT_LE(end - rise, 500);
}

TEST_F(IceStorm, AnUnplayedSecretGameIsLostAndTheQuestBoardEndsIt50UpdatesLater) {
    const auto lines = SimNotes(3, 5300, false);
    const int lost = TickOf(lines, "GameOver: column");
    ASSERT_GT(lost, 0);
    // The death fade runs 50 updates; then the quest board's game over
    // starts the count that reaches 300 after 299 more ticks.
    EXPECT_EQ(TickOf(lines, "game-over count reaches 300") - lost, 50 + 298);
    EXPECT_GT(TickOf(lines, "the game is left"), lost);
}

} // namespace
} // namespace Gliv

namespace Gliv {
namespace {

// A survival quest of Ice Storm played by the board simulator: its notes.
std::vector<std::string> QuestNotes(int ticks, bool autoplay) {
    BoardSim::Options options;
    std::string error;
    EXPECT_TRUE(BoardSim::ParseArguments({"icestorm", "--quest", std::string(GLIV_TEST_DATA_DIR) +
                                                                     "/icestorm/icestorm_quests.cfg",
                                          "--index", "0", "--seed", "3", "--ticks", std::to_string(ticks),
                                          "--autoplay", autoplay ? "yes" : "no"},
                                         &options, &error))
        << error;
    std::ostringstream out;
    BoardSim::Run(options, out);
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> Matching(const std::vector<std::string>& lines, const std::string& text) {
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos)
            found.push_back(line);
    return found;
}

// Left alone, the quest's columns come as its column count grows, one more
// each second after the start delay, until one stays at the top: the loss
// fades for 50 updates, then the quest board ends the game and returns to
// the quest map.
TEST_F(IceStorm, AnUnplayedQuestSpawnsAsItsColumnCountGrowsAndIsLost) {
    const auto lines = QuestNotes(6000, false);
    const std::vector<std::string> spawns = Matching(lines, "spawns");
    EXPECT_EQ(spawns, (std::vector<std::string>{"tick 151: column 4 spawns, width 1", "tick 223: column 5 spawns, width 1",
                                                "tick 301: column 6 spawns, width 1",
                                                "tick 401: column 1 spawns, width 1"}));
    for (size_t k = 0; k < spawns.size(); ++k)
        EXPECT_GE(std::stoi(spawns[k].substr(5)), 100 * static_cast<int>(k + 1)) << spawns[k];
    const int lost = TickOf(lines, "GameOver: column");
    ASSERT_GT(lost, 0);
    EXPECT_EQ(TickOf(lines, "game-over count reaches 300") - lost, 50 + 298);
    EXPECT_EQ(TickOf(lines, "quest map shown"), lost + 348);
    EXPECT_GT(TickOf(lines, "the game is left"), lost);
    EXPECT_TRUE(Matching(lines, "QUEST COMPLETED").empty());
    // The survival goal's bar runs over the quest's LevelDurationSec.
    EXPECT_EQ(Matching(lines, "level 1 points ").size(), 1u);
    EXPECT_NE(Matching(lines, "level 1 points ").front().find(" of 4000"), std::string::npos);
}

// Played, the quest's columns are crushed and come again, combos count, and
// the ice is held back past the time the unplayed game lasted.
TEST_F(IceStorm, APlayedQuestCrushesItsColumnsAndHoldsOn) {
    const auto lines = QuestNotes(6000, true);
    EXPECT_EQ(TickOf(lines, "spawns"), 151);
    EXPECT_GT(TickOf(lines, "combo 2"), 151);
    EXPECT_GT(Matching(lines, "spawns").size(), 8u);
    EXPECT_EQ(TickOf(lines, "GameOver"), -1);
    const std::vector<std::string> ice = Matching(lines, "crushed ");
    ASSERT_EQ(ice.size(), 1u);
    EXPECT_GE(std::stoi(ice.front().substr(ice.front().find("crushed ") + 8)), 5) << ice.front();
}

// A column's curves run on the column clock, which the save holds after
// them, and the combo text's on the board's ticks: loaded into a board whose
// clocks stand elsewhere, a curve counted in time resumes where it was,
// neither run on nor held back.
TEST_F(IceStorm, TimedCurvesResumeWhereTheyWere) {
    Params params = SecretParams();
    params["Level1"] = L"0, 3, 0.01, 8, 1";
    const auto start = [&params](InfernoBoard& board) { StartWithoutHints(board, params); };
    std::unique_ptr<InfernoBoard> board(NewQuestBoard<InfernoBoard>(kSecretIceStormId, true));
    start(*board);
    board->NewGame();
    for (int tick = 0; tick < 600; ++tick)
        board->DoUpdate();
    ASSERT_GT(board->mColumnTicks, 100);
    // Frost falling over a column, counted in column ticks, 30 ticks in,
    // and the combo text fading, counted in the board's ticks, 40 in.
    CurvedVal& frost = Col(*board, 0).mFrostCurve;
    frost.SetCurve("b;0,1,0.01,0.5,~###         ~#>&U");
    ASSERT_TRUE(frost.mTimeBased);
    board->mColumnTicks += 30;
    const double before = frost.GetOutValue();
    ASSERT_GT(before, 0.0);
    ASSERT_LT(before, 1.0);
    board->mComboFadeCurve.mUpdateCountSource = &board->mTickCount;
    board->mComboFadeCurve.SetCurve("b;0,1,0.01,1,~###   i~###      8####");
    ASSERT_TRUE(board->mComboFadeCurve.mTimeBased);
    board->mTickCount += 40;
    const double fadeBefore = board->mComboFadeCurve.GetOutValue();
    ASSERT_GT(fadeBefore, 0.0);
    ASSERT_LT(fadeBefore, 1.0);
    Buffer saved;
    ASSERT_TRUE(board->SaveGameState(saved));

    for (int clock : {0, 5000}) {
        SCOPED_TRACE(clock);
        std::unique_ptr<InfernoBoard> loaded(NewQuestBoard<InfernoBoard>(kSecretIceStormId, true));
        start(*loaded);
        loaded->ReadParams();
        loaded->mColumnTicks = clock;
        saved.SeekFront();
        ASSERT_TRUE(loaded->LoadGameState(saved, true));
        EXPECT_EQ(loaded->mColumnTicks, board->mColumnTicks);
        EXPECT_NEAR(Col(*loaded, 0).mFrostCurve.GetOutValue(), before, 1e-6);
        EXPECT_NEAR(loaded->mComboFadeCurve.GetOutValue(), fadeBefore, 1e-6);
    }
}

} // namespace
} // namespace Gliv
