// The digging goal on a quest board run headless: how tiles take hits and
// break, what a dug treasure or artifact yields, buried hypercubes, rows
// from a layout or from the per-depth curves, the scroll, the pile's landing
// points, a unit's flight and the points popups.

#include "foundation/StringUtils.h"
#include "foundation/Utils.h"
#include "game/app/OrvoApp.h"
#include "game/app/OrvoButton.h"
#include "game/board/BoardMatchTestSupport.h"
#include "game/board/Piece.h"
#include "game/effects/EffectsManager.h"
#include "game/profile/Profile.h"
#include "game/quest/DigBackground.h"
#include "game/quest/DigGoal.h"
#include "game/quest/GoldCollectEffect.h"
#include "game/quest/PointsEffect.h"
#include "game/quest/QuestBoard.h"
#include "game/quest/QuestGoalTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Gliv {
namespace {

using Params = std::map<std::string, std::wstring>;

class MineBoard : public QuestBoard {
public:
    bool IsRealTimeActive() override { return false; }
    void FillInBlanks(bool) override {}
};

// The generation curves of the mine, straight lines over 60 rows: dirt grows
// from 1..2 at the top to 3..6 deep down, treasure one tile in four.
Params GenerationParams() {
    return {{"MaxBrickStrPerLevel", L"b#2,6,1,60,#         ~~"},
            {"MinBrickStrPerLevel", L"b#1,3,1,60,#         ~~"},
            {"EdgeBrickStrPerLevel", L"b#1,1.5,1,60,#         ~~"},
            {"MinMineStrPerLevel", L"b#1,3,1,60,#         ~~"},
            {"MaxMineStrPerLevel", L"b#2,7,1,60,#         ~~"},
            {"MineProbPerLevel", L"b#0.25,0.25,1,60,~         ~~"},
            {"DarkRockFrequency", L"b#0,0.5,1,60,#         ~~"},
            {"ArtifactPossRange", L"b#1,5,1,60,#         ~~"},
            {"ArtifactSpread", L"b#0,1,0.01,1,~         ~~"},
            {"BrickStrSpread", L"b#0,1,0.01,1,~         ~~"},
            {"MineStrSpread", L"b#0,1,0.01,1,~         ~~"},
            {"DigCountPerScroll", L"3"},
            {"GoldValue", L"10"},
            {"DiamondValue", L"100"},
            {"TreasureRange", L"1,1,2,3,3,3"}};
}

class DigGoalTest : public testing::Test {
protected:
    DigGoalTest() {
        mApp.mProfile = new Profile();
        mBoard.Reset();
        mBoard.mTutorialFlags = 1 << FLAG_HINTS_OFF;
        Testing::LayOut(mBoard, Testing::kNoMoves);
        for (auto& row : mBoard.mBoard)
            for (Piece* piece : row)
                mBoard.RegisterPieceId(piece->mId, piece);
    }

    DigGoal* Start(const Params& params, bool secret, unsigned seed = 7) {
        SeedRandom(seed);
        mBoard.mSecretMode = secret;
        mBoard.mParams = params;
        // The goal being made already asks the board, which must not reach
        // the old one.
        delete mBoard.mGoal;
        mBoard.mGoal = nullptr;
        mBoard.mGoal = CreateQuestGoal(L"DIG", &mBoard);
        mBoard.mGoal->ReadQuestParams();
        return Goal();
    }

    DigGoal* Goal() { return static_cast<DigGoal*>(mBoard.mGoal); }

    Piece* Tile(int row, int col, int kind, int value) {
        Piece* piece = mBoard.GetPieceAt(row, col);
        // A cell an earlier case dug out gets a gem again.
        if (piece == nullptr) {
            piece = mBoard.CreatePiece(row, col);
            mBoard.RegisterPieceId(piece->mId, piece);
        }
        piece->SetFlag(PIECEFLAG_DIG_TILE);
        piece->mColor = -1;
        Goal()->SetupTile(Goal()->mTiles[piece->mId], kind, value, piece);
        return piece;
    }

    // Four artifacts worth 1 to 4 base values.
    void AddArtifacts() {
        for (int i = 0; i < 4; ++i) {
            DigGoal::ArtifactData artifact;
            artifact.mName = "ITEM" + std::to_string(i);
            artifact.mDisplayName = L"Item " + std::to_wstring(i);
            artifact.mValue = i + 1;
            Goal()->mArtifacts.push_back(artifact);
        }
    }

    // Hits the tile at (3, 3) until it breaks, at most maxHits times: its
    // value before the first hit and after each, "x" once removed.
    std::string HitUntilBroken(bool special, int maxHits = 8) {
        Piece* piece = mBoard.GetPieceAt(3, 3);
        const int id = piece->mId;
        std::string trace = std::to_string(Goal()->mTiles[id].mValue);
        for (int hit = 0; hit < maxHits; ++hit) {
            if (Goal()->DigTile(nullptr, piece, special, true, false, true))
                return trace + " x";
            trace += " " + std::to_string(Goal()->mTiles[id].mValue);
        }
        return trace;
    }

    int TileCount() {
        int count = 0;
        for (auto& row : mBoard.mBoard)
            for (Piece* piece : row)
                count += piece != nullptr && piece->IsFlagSet(PIECEFLAG_DIG_TILE) ? 1 : 0;
        return count;
    }

    OrvoApp mApp;
    MineBoard mBoard;
};

TEST_F(DigGoalTest, TilesTakeTheirHitsAndBreak) {
    struct Case {
        const char* name;
        bool secret;
        int kind;
        int value;
        bool special;
        const char* trace;
    };
    const Case cases[] = {
        {"dirt 1", true, DigGoal::kKindDirt, 1, false, "1 x"},
        {"dirt 2", true, DigGoal::kKindDirt, 2, false, "2 1 x"},
        {"dirt 3", true, DigGoal::kKindDirt, 3, false, "3 2 1 x"},
        {"dark rock, ordinary hits", true, DigGoal::kKindDirt, 4, false, "4 4 4 4"},
        {"dark rock, special hit", true, DigGoal::kKindDirt, 4, true, "4 x"},
        {"hard dirt", true, DigGoal::kKindDirt, 5, false, "5 3 2 1 x"},
        {"layout dirt 7", true, DigGoal::kKindDirt, 7, false, "7 5 3 2 1 x"},
        {"mine gold", true, DigGoal::kKindTreasure, 2, false, "2 x"},
        {"mine gems", true, DigGoal::kKindTreasure, 6, false, "6 x"},
        {"rich vein", true, DigGoal::kKindTreasure, 9, false, "9 7 x"},
        {"quest gold 1", false, DigGoal::kKindTreasure, 1, false, "1 x"},
        {"quest gold 3", false, DigGoal::kKindTreasure, 3, false, "3 2 1 x"},
        {"quest gems 6", false, DigGoal::kKindTreasure, 6, false, "6 4 3 2 1 x"},
        {"quest artifact 3", false, DigGoal::kKindArtifact, 3, false, "3 2 1 x"},
        {"quest artifact 0", false, DigGoal::kKindArtifact, 0, false, "0 0 0 0"},
        {"mine artifact", true, DigGoal::kKindArtifact, 2, false, "2 x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(GenerationParams(), c.secret);
        if (!c.secret)
            mBoard.mSecretMode = false;
        AddArtifacts();
        Tile(3, 3, c.kind, c.value);
        EXPECT_EQ(HitUntilBroken(c.special, c.trace[std::string(c.trace).size() - 1] == 'x' ? 8 : 3), c.trace);
    }
}

TEST_F(DigGoalTest, ArtifactTileYieldsEachArtifactDownToOne) {
    Start({}, false);
    AddArtifacts();
    Tile(3, 3, DigGoal::kKindArtifact, 3);
    HitUntilBroken(false);
    EXPECT_EQ(Goal()->mArtifactsFound, (std::vector<int>{3, 2, 1}));
    // One unit in flight per artifact.
    EXPECT_EQ(Goal()->mCollectEffects.size(), 3u);
}

TEST_F(DigGoalTest, MineTreasureSendsUnitsFromItsRangeWorthThePointsShown) {
    Start(GenerationParams(), true);
    mBoard.mPostFXManager = nullptr;
    Piece* piece = Tile(3, 3, DigGoal::kKindTreasure, 2);
    Goal()->DigTile(nullptr, piece, false, true, false, true);
    // Grade 2 takes the pair 2..3; gold units are worth 10 each.
    const size_t units = Goal()->mCollectEffects.size();
    EXPECT_GE(units, 2u);
    EXPECT_LE(units, 3u);
    int total = 0;
    for (GoldCollectEffect* effect : Goal()->mCollectEffects) {
        EXPECT_EQ(effect->mValue, 10);
        EXPECT_EQ(effect->mKindIndex, DigGoal::kCollectedGold);
        total += effect->mValue;
    }
    ASSERT_EQ(Goal()->mPointsEffects->mEffectMap.size(), 1u);
    auto* popup = dynamic_cast<PointsEffect*>(Goal()->mPointsEffects->mEffectMap.begin()->second);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->mAmount, total);
    EXPECT_EQ(popup->GetText(), L"+$" + std::to_wstring(total));
}

TEST_F(DigGoalTest, TreasureRangesOutOfShapeStillGiveUnits) {
    struct Case {
        const wchar_t* range;
        int grade;
        size_t units;
    };
    // No pairs: the grade's own count; an inverted pair: its min; a grade
    // past the pairs: the last pair.
    const Case cases[] = {{L"", 3, 3}, {L"4,2", 1, 4}, {L"1,1,5,5", 6, 5}, {L"2,2", 9, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << NarrowString(c.range) << " grade " << c.grade);
        Params params = GenerationParams();
        if (*c.range == 0)
            params.erase("TreasureRange");
        else
            params["TreasureRange"] = c.range;
        Start(params, true);
        Goal()->mTreasureMin.clear();
        Goal()->mTreasureMax.clear();
        if (*c.range != 0) {
            std::vector<int> values;
            Utils::SplitAndConvertStr<int>(c.range, values, L',', true, -1);
            for (size_t i = 0; i < values.size(); ++i)
                (i % 2 == 0 ? Goal()->mTreasureMin : Goal()->mTreasureMax).push_back(values[i]);
        }
        Piece* piece = Tile(3, 3, DigGoal::kKindTreasure, c.grade);
        Goal()->DigTile(nullptr, piece, false, true, false, true);
        EXPECT_EQ(Goal()->mCollectEffects.size(), c.units);
    }
}

TEST_F(DigGoalTest, ClearedGemsDigTheirNeighbours) {
    Start({}, true);
    // A tile between two gems cleared in one match takes a hit from each.
    Tile(3, 3, DigGoal::kKindDirt, 2);
    // A tile beside one cleared gem takes one.
    Tile(6, 1, DigGoal::kKindDirt, 2);
    const int between = mBoard.GetPieceAt(3, 3)->mId;
    const int beside = mBoard.GetPieceAt(6, 1)->mId;
    for (auto [row, col] : {std::pair{3, 2}, std::pair{3, 4}, std::pair{6, 0}})
        Goal()->PieceDestroyed(mBoard.GetPieceAt(row, col));
    Goal()->ProcessCheckPieces();
    EXPECT_EQ(mBoard.GetPieceById(between), nullptr);
    EXPECT_EQ(Goal()->mTiles.count(between), 0u);
    ASSERT_EQ(Goal()->mTiles.count(beside), 1u);
    EXPECT_EQ(Goal()->mTiles[beside].mValue, 1);
    EXPECT_TRUE(Goal()->mCheckPieces.empty());
}

TEST_F(DigGoalTest, HypercubeClearingBreaksDarkRockBesideIt) {
    Start({}, true);
    Tile(3, 3, DigGoal::kKindDirt, DigGoal::kDarkRock);
    Tile(5, 5, DigGoal::kKindDirt, DigGoal::kDarkRock);
    const int cracked = mBoard.GetPieceAt(3, 3)->mId;
    const int kept = mBoard.GetPieceAt(5, 5)->mId;
    Piece* byCube = mBoard.GetPieceAt(3, 2);
    byCube->mExplodeSourceFlags = 1 << PIECEFLAG_HYPERCUBE;
    Goal()->PieceDestroyed(byCube);
    Goal()->PieceDestroyed(mBoard.GetPieceAt(5, 4));
    Goal()->ProcessCheckPieces();
    EXPECT_EQ(Goal()->mTiles.count(cracked), 0u);
    ASSERT_EQ(Goal()->mTiles.count(kept), 1u);
    EXPECT_EQ(Goal()->mTiles[kept].mValue, DigGoal::kDarkRock);
}

TEST_F(DigGoalTest, GemCaughtInAFlameBlastDigsNothingItself) {
    Start({}, true);
    Tile(3, 3, DigGoal::kKindDirt, 2);
    Piece* gem = mBoard.GetPieceAt(3, 2);
    gem->mExploding = true;
    gem->mExplodeSourceFlags = 1 << PIECEFLAG_FLAME;
    Goal()->PieceDestroyed(gem);
    EXPECT_TRUE(Goal()->mCheckPieces.empty());
}

TEST_F(DigGoalTest, BuriedHypercubesComeFreeWhenReachable) {
    // "1H" is one tile: dirt over a hypercube.
    Start({{"Grids", L"00000000"
                     L"01H000000"
                     L"11111111"
                     L"11111111"
                     L"1111111H1"}},
          false);
    ASSERT_EQ(Goal()->mHypercubeTileIds.size(), 2u);
    const int open = mBoard.GetPieceAt(1, 1)->mId;
    const int deep = mBoard.GetPieceAt(4, 6)->mId;
    Goal()->UpdateHypercubeTiles();
    EXPECT_EQ(Goal()->mHypercubeTileIds, (std::vector<int>{deep}));
    EXPECT_TRUE(mBoard.GetPieceById(open)->IsFlagSet(PIECEFLAG_HYPERCUBE));
    EXPECT_FALSE(mBoard.GetPieceById(deep)->IsFlagSet(PIECEFLAG_HYPERCUBE));
}

TEST_F(DigGoalTest, CanRemovePieceKeepsStrongTilesAndTakesBrokenOnes) {
    Start({}, true);
    Piece* gem = mBoard.GetPieceAt(0, 0);
    EXPECT_TRUE(Goal()->CanRemovePiece(gem));
    Piece* weak = Tile(3, 3, DigGoal::kKindDirt, 1);
    const int weakId = weak->mId;
    EXPECT_FALSE(Goal()->CanRemovePiece(weak));
    EXPECT_EQ(mBoard.GetPieceById(weakId), nullptr);
    EXPECT_EQ(Goal()->mTiles.count(weakId), 0u);
    Piece* strong = Tile(4, 4, DigGoal::kKindDirt, 3);
    EXPECT_FALSE(Goal()->CanRemovePiece(strong));
    EXPECT_EQ(mBoard.GetPieceById(strong->mId), strong);
    EXPECT_EQ(Goal()->mTiles[strong->mId].mValue, 2);
    mBoard.mIsLoading = true;
    EXPECT_TRUE(Goal()->CanRemovePiece(strong));
    mBoard.mIsLoading = false;
}

// Screen point at the centre of a cell, where a blast aimed at it goes off.
int DigCellCentreX(Board& board, int col) { return board.GetBoardX() + col * kCellSize + kCellSize / 2; }
int DigCellCentreY(Board& board, int row) { return board.GetBoardY() + row * kCellSize + kCellSize / 2; }

// A tile the board itself takes out, in a flame blast, as a gem set off by a
// storm's strike or smashed, outlives the hits it takes: it stays in its cell
// as a live tile, so that the next blast (a later tick) reaches it and breaks
// it. Left marked destroyed, it would stay on the board for good, out of
// reach of every blast.
TEST_F(DigGoalTest, ATileTheBoardTakesOutButCannotBreakStaysLiveForTheNextBlast) {
    struct Case {
        const char* name;
        void (*takeOut)(Board& board, Piece* tile);
        int valueLeft;
    };
    const Case cases[] = {
        {"flame blast beside it",
         [](Board& board, Piece*) { board.ExplodeAt(DigCellCentreX(board, 2), DigCellCentreY(board, 3)); }, 2},
        {"set off by a star's strike",
         [](Board& board, Piece* tile) {
             tile->mExplodeSourceFlags = 1 << PIECEFLAG_STAR;
             tile->mExplodeDelay = 1;
             board.UpdateDetonations();
         },
         2},
        {"smashed", [](Board& board, Piece* tile) { board.SmashPiece(tile, 0, 0, true, false); }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start({}, true);
        // Hard dirt: a blast's two special hits leave it at 2, a plain hit at
        // 3; a tile down to 1 would go with the board's removal at once.
        Piece* tile = Tile(3, 3, DigGoal::kKindDirt, 5);
        const int id = tile->mId;
        c.takeOut(mBoard, tile);
        ASSERT_EQ(mBoard.GetPieceAt(3, 3), tile);
        ASSERT_EQ(Goal()->mTiles.count(id), 1u);
        EXPECT_EQ(Goal()->mTiles[id].mValue, c.valueLeft);
        EXPECT_FALSE(Goal()->mTiles[id].mBroken);
        EXPECT_FALSE(tile->mDestroyed);
        EXPECT_FALSE(tile->mExploding);
        EXPECT_TRUE(tile->CanBeBlasted());

        std::fill(std::begin(Goal()->mDugThisTick), std::end(Goal()->mDugThisTick), 0);
        std::fill(std::begin(Goal()->mSmashedThisTick), std::end(Goal()->mSmashedThisTick), 0);
        mBoard.ExplodeAt(DigCellCentreX(mBoard, 4), DigCellCentreY(mBoard, 3));
        EXPECT_EQ(mBoard.GetPieceById(id), nullptr);
        EXPECT_EQ(mBoard.GetPieceAt(3, 3), nullptr);
        EXPECT_EQ(Goal()->mTiles.count(id), 0u);
    }
}

// The gems-destroyed count takes a tile once for each take-out that hits it.
// Taken out again in the same update, it takes no hit, stands again as it
// was and is not counted again; in a later update it is hit and counted
// again. Every gem a take-out clears is counted once, as always.
TEST_F(DigGoalTest, ATileTakenOutTwiceInOneUpdateIsCountedOnce) {
    struct Case {
        const char* name;
        void (*takeOutAgain)(Board& board, Piece* tile);
    };
    const Case cases[] = {
        {"a second flame blast",
         [](Board& board, Piece*) { board.ExplodeAt(DigCellCentreX(board, 4), DigCellCentreY(board, 3)); }},
        {"set off by a star's strike",
         [](Board& board, Piece* tile) {
             tile->mExplodeSourceFlags = 1 << PIECEFLAG_STAR;
             tile->mExplodeDelay = 1;
             board.UpdateDetonations();
         }},
        {"smashed", [](Board& board, Piece* tile) { board.SmashPiece(tile, 0, 0, true, false); }},
    };
    const auto pieceCount = [this] {
        int count = 0;
        for (auto& row : mBoard.mBoard)
            for (Piece* piece : row)
                count += piece != nullptr ? 1 : 0;
        return count;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start({}, true);
        // Rock of 9: each blast's two special hits take four from it.
        Piece* tile = Tile(3, 3, DigGoal::kKindDirt, 9);
        const int id = tile->mId;
        const auto takeOut = [&](const std::function<void()>& act, int strengthLeft, bool tileCounted) {
            const int piecesBefore = pieceCount();
            const int countedBefore = mBoard.GetStat(kStatGemsDestroyed);
            act();
            ASSERT_EQ(mBoard.GetPieceAt(3, 3), tile);
            ASSERT_EQ(Goal()->mTiles.count(id), 1u);
            EXPECT_EQ(Goal()->mTiles[id].mValue, strengthLeft);
            EXPECT_FALSE(tile->mDestroyed);
            EXPECT_TRUE(tile->CanBeBlasted());
            const int gemsCleared = piecesBefore - pieceCount();
            EXPECT_EQ(mBoard.GetStat(kStatGemsDestroyed) - countedBefore, gemsCleared + (tileCounted ? 1 : 0));
        };

        std::fill(std::begin(Goal()->mDugThisTick), std::end(Goal()->mDugThisTick), 0);
        std::fill(std::begin(Goal()->mSmashedThisTick), std::end(Goal()->mSmashedThisTick), 0);
        takeOut([&] { mBoard.ExplodeAt(DigCellCentreX(mBoard, 2), DigCellCentreY(mBoard, 3)); }, 5, true);
        takeOut([&] { c.takeOutAgain(mBoard, tile); }, 5, false);
        // A later update.
        std::fill(std::begin(Goal()->mDugThisTick), std::end(Goal()->mDugThisTick), 0);
        std::fill(std::begin(Goal()->mSmashedThisTick), std::end(Goal()->mSmashedThisTick), 0);
        takeOut([&] { mBoard.ExplodeAt(DigCellCentreX(mBoard, 3), DigCellCentreY(mBoard, 2)); }, 2, true);
    }
}

// Kinds and values of board row 7 as generated from the seed at a depth,
// one "kv" pair per column: d dirt, t treasure, a artifact.
std::string GeneratedRow(DigGoalTest& test, DigGoal* goal, Board& board, int depth) {
    (void)test;
    goal->mRowsGenerated = depth;
    goal->mDepth = depth;
    for (int col = 0; col < kBoardCols; ++col) {
        Piece* piece = board.GetPieceAt(7, col);
        piece->ClearFlag(PIECEFLAG_DIG_TILE);
        goal->mTiles.erase(piece->mId);
    }
    goal->FillRows(7);
    std::string row;
    for (int col = 0; col < kBoardCols; ++col) {
        const DigGoal::TileData& tile = goal->mTiles[board.GetPieceAt(7, col)->mId];
        row += "adt"[tile.mKind];
        row += std::to_string(tile.mValue);
        row += col < kBoardCols - 1 ? " " : "";
    }
    return row;
}

TEST_F(DigGoalTest, GenerationFromASeedGivesItsGoldenRows) {
    struct Case {
        int depth;
        const char* row;
    };
    const Case cases[] = {
        {0, "d2 d2 t1 d2 d2 t1 d2 d2"},
        {20, "d5 d2 d2 d2 d3 t3 d3 d4"},
        {45, "d4 d3 d3 d3 d4 d3 d3 d4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "depth " << c.depth);
        DigGoal* goal = Start(GenerationParams(), true, 1234);
        goal->mDealRand.Seed(99);
        EXPECT_EQ(GeneratedRow(*this, goal, mBoard, c.depth), c.row);
        // The same seed gives the same row again.
        goal->mDealRand.Seed(99);
        EXPECT_EQ(GeneratedRow(*this, goal, mBoard, c.depth), c.row);
    }
}

TEST_F(DigGoalTest, GenerationTurnsAQuestBoardIntoTheMine) {
    Start(GenerationParams(), false);
    EXPECT_TRUE(mBoard.mSecretMode);
    EXPECT_FALSE(mBoard.mAllowLevelUp);
    EXPECT_TRUE(Goal()->HasSavedState());
}

TEST_F(DigGoalTest, LayoutRowsRepeatTheirLastEightBeyondTheEnd) {
    // Ten rows, row n holding dirt of strength n mod 9 + 1 in column 0.
    std::wstring grid;
    for (int row = 0; row < 10; ++row)
        grid += std::to_wstring(row % 9 + 1) + L"0000000";
    Start({{"Grids", grid}}, false);
    Goal()->mDepth = 10;
    for (auto& [id, tile] : Goal()->mTiles)
        mBoard.GetPieceById(id)->ClearFlag(PIECEFLAG_DIG_TILE);
    Goal()->mTiles.clear();
    Goal()->FillRows(0);
    std::string shown;
    for (int row = 0; row < kBoardRows; ++row)
        shown += std::to_string(Goal()->mTiles[mBoard.GetPieceAt(row, 0)->mId].mValue);
    // Layout rows 2 to 9 again.
    EXPECT_EQ(shown, "34567891");
}

TEST_F(DigGoalTest, GridsScrollOnlyPastEightRowsOrWithGeneration) {
    const std::wstring eightRows(64, L'1');
    const std::wstring nineRows(72, L'1');
    EXPECT_FALSE(Start({{"Grids", eightRows}}, true)->mScrollEnabled);
    EXPECT_TRUE(Start({{"Grids", nineRows}}, true)->mScrollEnabled);
    Params generated = GenerationParams();
    generated["Grids"] = eightRows;
    EXPECT_TRUE(Start(generated, true)->mScrollEnabled);
}

TEST_F(DigGoalTest, ShortLayoutRowReadsItsMissingCellsAsEmpty) {
    Start({{"Grids", L"1111"}}, false);
    EXPECT_EQ(TileCount(), 4);
}

// Runs goal steps until no scroll runs; the row shifts seen.
int RunScroll(DigGoal* goal, Board& board) {
    Piece* marker = board.GetPieceAt(7, 0);
    const int id = marker->mId;
    int shifts = 0;
    int lastRow = marker->mRow;
    for (int step = 0; step < 2000; ++step) {
        goal->StepUpdate();
        Piece* piece = board.GetPieceById(id);
        if (piece == nullptr)
            break;
        if (piece->mRow != lastRow) {
            shifts += lastRow - piece->mRow;
            lastRow = piece->mRow;
        }
        if (step > 5 && !goal->IsScrolling())
            break;
    }
    return shifts;
}

TEST_F(DigGoalTest, AScrollShiftsExactlyItsRows) {
    Params params = GenerationParams();
    // An empty first layout: the rows below it are generated.
    params["Grids"] = std::wstring(64, L'0');
    DigGoal* goal = Start(params, true);
    Tile(7, 3, DigGoal::kKindDirt, 3);
    EXPECT_FALSE(goal->AllowGameOver()) << "a scroll is due";
    EXPECT_EQ(RunScroll(goal, mBoard), 3);
    EXPECT_EQ(goal->mDepth, 3);
    EXPECT_FALSE(goal->mDoubleDig);
    // Eight rows of the first fill, then one per row shifted in.
    EXPECT_EQ(goal->mRowsGenerated, 11);
}

TEST_F(DigGoalTest, AClearedBoardScrollsDouble) {
    Params params = GenerationParams();
    params["Grids"] = std::wstring(64, L'0');
    DigGoal* goal = Start(params, true);
    EXPECT_EQ(TileCount(), 0);
    EXPECT_EQ(RunScroll(goal, mBoard), 6);
    EXPECT_EQ(goal->mDepth, 6);
    EXPECT_TRUE(goal->mDoubleDig);
    EXPECT_GT(goal->mAllClearTick, 0);
}

// The row that left the top is the goal's until the next shift or the
// first update with no scroll running; then its pieces go, and with them
// their tiles' records, which would otherwise name pieces no longer there.
TEST_F(DigGoalTest, TheRowThatLeftTheTopGoesWithItsTilesAtTheNextShiftOrOnceNoScrollRuns) {
    struct Case {
        const char* name;
        bool shift;
    };
    for (const Case& c : {Case{"the next shift", true}, Case{"an update with no scroll running", false}}) {
        SCOPED_TRACE(c.name);
        Params params = GenerationParams();
        params["Grids"] = std::wstring(64, L'0');
        DigGoal* goal = Start(params, true);
        auto* left = new Piece(&mBoard);
        const int leftId = left->mId;
        left->SetFlag(PIECEFLAG_DIG_TILE);
        goal->SetupTile(goal->mTiles[leftId], DigGoal::kKindDirt, 2, left);
        goal->mScrolledOffPieces.assign(kBoardCols, nullptr);
        goal->mScrolledOffPieces[2] = left;
        std::vector<Piece*> topRow;
        for (int col = 0; col < kBoardCols; ++col)
            topRow.push_back(mBoard.GetPieceAt(0, col));

        if (c.shift)
            goal->ShiftBoardUp();
        else
            goal->StepUpdate();

        EXPECT_EQ(goal->mTiles.count(leftId), 0u) << "the tile's record outlived its piece";
        if (c.shift)
            EXPECT_EQ(goal->mScrolledOffPieces, topRow) << "the row the shift took off the top, one slot a column";
        else
            EXPECT_TRUE(goal->mScrolledOffPieces.empty());
    }
}

TEST_F(DigGoalTest, AScrollShakesTheBoardAndKeepsItsCheckerboardStill) {
    Params params = GenerationParams();
    params["Grids"] = std::wstring(64, L'0');
    DigGoal* goal = Start(params, true);
    Tile(7, 3, DigGoal::kKindDirt, 3);
    int shaken = 0;
    int shifted = 0;
    int widest = 0;
    for (int step = 0; step < 400 && (step < 5 || goal->IsScrolling()); ++step) {
        goal->StepUpdate();
        SCOPED_TRACE(step);
        // The gems ride the offset; the checkerboard, drawn lower by the
        // shift, stays where it is.
        EXPECT_EQ(goal->GetBoardY() + mBoard.mDrawShiftY, mBoard.Board::GetBoardY() + goal->mBoardOffsetY);
        shifted += mBoard.mDrawShiftY != 0 ? 1 : 0;
        const int amplitude = goal->mShakeCurve.IsRunning() ? static_cast<int>(goal->mShakeCurve.GetOutValue()) : 0;
        EXPECT_LE(std::abs(mBoard.mShakeX), amplitude / 2 + 1);
        EXPECT_LE(std::abs(mBoard.mShakeY), amplitude / 2 + 1);
        shaken += mBoard.mShakeX != 0 || mBoard.mShakeY != 0 ? 1 : 0;
        widest = std::max(widest, amplitude);
    }
    EXPECT_FALSE(goal->IsScrolling());
    EXPECT_GT(shifted, 0);
    EXPECT_GT(shaken, 0);
    EXPECT_GE(widest, 2);
    // Once the scroll is over the board rests where it belongs.
    EXPECT_EQ(mBoard.mDrawShiftY, 0);
    EXPECT_EQ(mBoard.mShakeX, 0);
    EXPECT_EQ(mBoard.mShakeY, 0);
}

TEST_F(DigGoalTest, TheMineTakesTheButtonsOfTheTimedModes) {
    mBoard.CreateButtons();
    ASSERT_NE(mBoard.mHelpButton, nullptr);
    // A quest keeps the quest board's buttons.
    Start({}, false);
    EXPECT_NE(mBoard.mHelpButton, nullptr);
    EXPECT_NE(mBoard.mBoardStyle, 1);

    Start({}, true);
    EXPECT_EQ(mBoard.mBoardStyle, 1);
    EXPECT_EQ(mBoard.mHelpButton, nullptr);
    for (OrvoButton* button : {mBoard.mHintButton, mBoard.mMenuButton, mBoard.mResetButton}) {
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->mParent, &mBoard);
    }
    EXPECT_EQ(mBoard.mHintButton->mLabel, L"HINT");
}

TEST_F(DigGoalTest, TheTutorialTooltipWaitsWhileTheBoardHoldsTooltipsBack) {
    int requests = 0;
    mApp.mFactories.mRequestTooltip = [&](Widget*, const std::wstring& title, const std::wstring&, const TPoint<int>&,
                                          int, int, int, int, int) { requests += title == L"DIG" ? 1 : 0; };
    mBoard.mTutorialFlags = 0;
    Start({{"Grids", L"00000000"}, {"TutorialHeader", L"DIG"}, {"TutorialText", L"Clear gems beside the dirt."}},
          false);
    const int tutorialPiece = Goal()->mTutorialPieceId;
    mBoard.mTooltipFade[0].SetConstant(0.5);
    Goal()->StepUpdate();
    EXPECT_EQ(requests, 0);
    Goal()->mTutorialPieceId = tutorialPiece;
    mBoard.mTooltipFade[0].SetConstant(0);
    Goal()->StepUpdate();
    EXPECT_EQ(requests, 1);
}

TEST_F(DigGoalTest, PileLandingPointsStayOnThePile) {
    Start({}, true);
    DigGoal* goal = Goal();
    goal->mPileX = 100;
    goal->mPileY = 500;
    goal->mPileWidth = 200;
    goal->mPileHeight = 300;
    for (int unit = 0; unit < 300; ++unit) {
        const bool artifact = unit % 50 == 0;
        const TPoint<int> point = goal->GetPileLandingPoint(40, 30, artifact);
        EXPECT_GE(point.mX, 100 + 20);
        EXPECT_LE(point.mX, 300 - 20);
        EXPECT_LE(point.mY, 500 + 300 - 20 + (artifact ? 30 : 0));
        EXPECT_GE(point.mY, 500 - 10);
    }
    // The pile grows: rows rise from the bottom.
    EXPECT_GT(goal->mPileLevel, 0);

    // A pile too small for anything gives its corner.
    goal->mPileSlots.clear();
    goal->mPileWidth = 0;
    goal->mPileHeight = 0;
    const TPoint<int> corner = goal->GetPileLandingPoint(40, 30, true);
    EXPECT_EQ(corner.mX, 100);
    EXPECT_EQ(corner.mY, 530);
}

TEST_F(DigGoalTest, AUnitIsCountedLateInItsFlightThenSettlesFiftyStepsAndFinishes) {
    Start({}, true);
    DigGoal* goal = Goal();
    DigGoal::TileData tile;
    auto* effect = new GoldCollectEffect(goal, tile);
    effect->mStartX = 800;
    effect->mStartY = 600;
    effect->mTargetX = 200;
    effect->mTargetY = 900;
    effect->mValue = 25;
    effect->mKindIndex = DigGoal::kCollectedGems;
    effect->Start();
    int landedAt = -1;
    int flightEnd = -1;
    int finishedAt = -1;
    double landedFraction = 0;
    for (int tick = 1; tick <= 2000 && finishedAt < 0; ++tick) {
        const bool flying = effect->mProgressCurve.IsRunning();
        effect->Update();
        if (landedAt < 0 && effect->mLanded) {
            landedAt = tick;
            landedFraction = effect->mProgressCurve.GetInValue() / effect->mProgressCurve.mInMax;
            EXPECT_EQ(goal->mCollected[DigGoal::kCollectedGems], 25);
            EXPECT_EQ(mBoard.mLevelPoints, 25);
        }
        if (flightEnd < 0 && flying && !effect->mProgressCurve.IsRunning())
            flightEnd = tick;
        if (effect->mFinished)
            finishedAt = tick;
    }
    ASSERT_GT(landedAt, 0);
    EXPECT_GT(landedFraction, 0.85);
    EXPECT_LT(landedAt, flightEnd);
    // The settle timer's fifty steps, two to an update, then the sparks are
    // gone at once (no trail).
    EXPECT_EQ(finishedAt - flightEnd, 25);
    // Counted once.
    EXPECT_EQ(goal->mCollected[DigGoal::kCollectedGems], 25);
    delete effect;
}

TEST_F(DigGoalTest, PopupsMergeOnTheirPieceAndStepAsideFromOthers) {
    Start({}, true);
    DigGoal* goal = Goal();
    Piece* first = mBoard.GetPieceAt(3, 3);
    Piece* second = mBoard.GetPieceAt(3, 4);
    goal->AddPointsPopup(first, 1000);
    goal->AddPointsPopup(first, 250);
    ASSERT_EQ(goal->mPointsEffects->mEffectMap.size(), 1u);
    auto* merged = dynamic_cast<PointsEffect*>(goal->mPointsEffects->mEffectMap.begin()->second);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->mAmount, 1250);
    EXPECT_EQ(merged->GetText(), L"+$1,250");
    goal->AddPointsPopup(second, 5);
    ASSERT_EQ(goal->mPointsEffects->mEffectMap.size(), 2u);
    for (auto& [type, effect] : goal->mPointsEffects->mEffectMap) {
        auto* popup = static_cast<PointsEffect*>(effect);
        if (popup->mPieceId == second->mId) {
            EXPECT_EQ(popup->mY, merged->mY + 50);
        }
    }
    // On a quest board the popup names gold.
    EXPECT_EQ(PointsEffect(1250, 1, true).GetText(), L"+1,250 GOLD");
}

TEST_F(DigGoalTest, ArtifactsWithoutFourPartsOrImagesAreSkipped) {
    Start({{"Artifact1", L"nothere,0,5,Missing Idol"}, {"Artifact2", L"short,0"}, {"Artifact4", L"x,0,1,Gap"}},
          true);
    EXPECT_TRUE(Goal()->mArtifacts.empty());
    // With no artifact to stand for, an artifact tile is plain dirt.
    Piece* piece = Tile(2, 2, DigGoal::kKindArtifact, 3);
    EXPECT_EQ(Goal()->mTiles[piece->mId].mKind, DigGoal::kKindDirt);
    EXPECT_EQ(Goal()->mTiles[piece->mId].mValue, 1);
}

TEST_F(DigGoalTest, ArtifactCountdownWithoutSpreadTakesTheMin) {
    Params params = GenerationParams();
    params["ArtifactMinTiles"] = L"6";
    params["ArtifactMaxTiles"] = L"6";
    params["ArtifactSkipTileCount"] = L"2";
    Start(params, true);
    Goal()->ResetArtifactCountdown(false);
    EXPECT_EQ(Goal()->mTilesUntilArtifact, 6);
    Goal()->ResetArtifactCountdown(true);
    EXPECT_EQ(Goal()->mTilesUntilArtifact, 8);
}

TEST_F(DigGoalTest, UntimedQuestTutorialDoesNotWaitForAClock) {
    mBoard.mTutorialFlags = 0;
    Start({{"Grids", L"00000000"}, {"TutorialHeader", L"DIG"}, {"TutorialText", L"Clear gems beside the dirt."}},
          false);
    EXPECT_FALSE(Goal()->CanPlay());
    Goal()->StepUpdate();
    EXPECT_TRUE(Goal()->CanPlay());
}

TEST_F(DigGoalTest, BackgroundDarkensWithDepthAndWrapsItsWalls) {
    struct Level {
        double depth;
        int level;
    };
    for (const Level& c : {Level{0, 255}, Level{3.9, 255}, Level{24, 177}, Level{44, 100}, Level{90, 100}})
        EXPECT_EQ(DigBackground::DepthLevel(c.depth), c.level) << c.depth;
    EXPECT_EQ(DigBackground::WallStart(0, 300), 0);
    EXPECT_EQ(DigBackground::WallStart(600, 300), 0);
    EXPECT_EQ(DigBackground::WallStart(650, 300), -50);
    // A missing wall picture has no height: no walls, no division.
    EXPECT_EQ(DigBackground::WallStart(650, 0), 0);
}

} // namespace
} // namespace Gliv
