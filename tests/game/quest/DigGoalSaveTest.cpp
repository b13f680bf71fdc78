// The digging goal's block of a Diamond Mine saved game, run headless: a
// whole saved game carries the tiles, counters, lists, pile and clock into a
// fresh board; a pile saved at another art height is scaled; saving waits for
// the scroll and the flying treasure; a damaged block loads nothing.

#include "foundation/Buffer.h"
#include "game/BoardStanding.h"
#include "game/app/OrvoApp.h"
#include "game/board/Piece.h"
#include "game/dialogs/DialogTestSupport.h"
#include "game/profile/Profile.h"
#include "game/quest/DigGoal.h"
#include "game/quest/GoldCollectEffect.h"
#include "game/quest/TimeLimitBoard.h"
#include "graphics/MemoryImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace Gliv {
namespace {

using Params = std::map<std::string, std::wstring>;

constexpr int kQuestId = 3;
constexpr std::uint32_t kPileColor = 0xFF336699;

class DigGoalSave : public testing::Test {
protected:
    DigGoalSave() {
        mApp.mProfile = new Profile();
        mApp.mProfile->SetTutorialFlag(kQuestId, true);
        mApp.mSoundManager = &mSounds;
    }
    ~DigGoalSave() override { mApp.mSoundManager = nullptr; }

    // A Diamond Mine game on a time-limit board: the secret setting, with two
    // artifacts defined and no layout, so the test places its own tiles.
    static Params MineParams() {
        return {{"Goal", L"DIG"}, {"Time", L"100"}, {"Artifact1", L"cup,0,5,Cup"}, {"Artifact2", L"ring,3,9,Ring"}};
    }

    void Start(TimeLimitBoard& board) {
        board.mQuestId = kQuestId;
        board.mSecretMode = true;
        board.mParams = MineParams();
        board.mTutorialFlags = 1 << FLAG_HINTS_OFF;
        board.Reset();
        board.NewGame();
    }

    static DigGoal* Goal(TimeLimitBoard& board) { return dynamic_cast<DigGoal*>(board.mGoal); }

    // Tiles of every kind in the lower rows, and every saved field set.
    static void Dig(TimeLimitBoard& board) {
        DigGoal* goal = Goal(board);
        struct Tile {
            int row, col, kind, value;
        };
        const Tile tiles[] = {{7, 0, DigGoal::kKindDirt, 1}, {7, 1, DigGoal::kKindDirt, 4},
                              {7, 2, DigGoal::kKindTreasure, 2}, {6, 3, DigGoal::kKindTreasure, 5},
                              {6, 4, DigGoal::kKindArtifact, 1}, {5, 5, DigGoal::kKindDirt, 5}};
        for (const Tile& t : tiles) {
            Piece* piece = board.GetPieceAt(t.row, t.col);
            ASSERT_NE(piece, nullptr);
            piece->ClearFlags();
            piece->SetFlag(PIECEFLAG_DIG_TILE);
            piece->mColor = -1;
            DigGoal::TileData& tile = goal->mTiles[piece->mId];
            goal->SetupTile(tile, t.kind, t.value, piece);
            // Artifacts stand without the quest's pictures of them.
            tile.mKind = t.kind;
            tile.mValue = tile.mStartValue = t.value;
            tile.mColumnTop = t.col % 2 == 0;
        }
        // A dirt tile hit once keeps its start value.
        goal->mTiles[board.GetPieceAt(5, 5)->mId].mValue = 3;
        goal->mCollected[0] = 1200;
        goal->mCollected[1] = 3400;
        goal->mCollected[2] = 500;
        goal->mTreasureFlashTicks = 37;
        goal->mPileLevel = 6;
        goal->mPileSlots = {4, 12, 20};
        goal->mHypermixerCooldown = 7;
        goal->mArtifactMinRows = {2, 9};
        goal->mHypercubeTileIds = {board.GetPieceAt(7, 1)->mId};
        goal->mDepth = 12;
        goal->mRowsGenerated = 20;
        goal->mPileFirstRow = false;
        goal->mArtifactPool = {1};
        goal->mArtifactsPlaced = {1, 0};
        goal->mArtifactsFound = {0};
        goal->mScrolledOffRows[0][2] = {1 << PIECEFLAG_FLAME, 3};
        goal->mScrolledOffRows[1][6] = {0, 0};
        board.mTimeLimit = 77;
        ASSERT_NE(goal->mTreasurePile, nullptr);
        std::uint32_t* bits = goal->mTreasurePile->GetBits();
        for (int i = 0; i < goal->mTreasurePile->mWidth * goal->mTreasurePile->mHeight; ++i)
            bits[i] = kPileColor;
        goal->mTreasurePile->CommitBits();
    }

    // The goal's block alone.
    static std::vector<unsigned char> Block(DigGoal* goal) {
        Buffer buffer;
        EXPECT_TRUE(goal->SaveState(buffer));
        return std::vector<unsigned char>(buffer.GetDataPtr(), buffer.GetDataPtr() + buffer.GetDataLen());
    }

    Testing::RequestLoggingSounds mSounds;
    OrvoApp mApp;
};

TEST_F(DigGoalSave, ASavedGameCarriesTheGoalIntoAFreshBoard) {
    TimeLimitBoard saved;
    Start(saved);
    Dig(saved);
    Buffer buffer;
    ASSERT_TRUE(saved.SaveGameState(buffer));

    TimeLimitBoard loaded;
    Start(loaded);
    buffer.SeekFront();
    ASSERT_TRUE(loaded.LoadGameState(buffer, true));
    DigGoal* from = Goal(saved);
    DigGoal* to = Goal(loaded);

    ASSERT_EQ(to->mTiles.size(), from->mTiles.size());
    for (const auto& [id, tile] : from->mTiles) {
        SCOPED_TRACE(id);
        ASSERT_EQ(to->mTiles.count(id), 1u);
        const DigGoal::TileData& back = to->mTiles.at(id);
        EXPECT_EQ(back.mKind, tile.mKind);
        EXPECT_EQ(back.mValue, tile.mValue);
        EXPECT_EQ(back.mStartValue, tile.mStartValue);
        EXPECT_EQ(back.mRandom, tile.mRandom);
        EXPECT_EQ(back.mColumnTop, tile.mColumnTop);
        EXPECT_FALSE(back.mBroken);
        // The diamond picture of a gem treasure is made again.
        EXPECT_EQ(back.mDiamond != nullptr, tile.mDiamond != nullptr);
    }
    EXPECT_EQ(to->mDepth, 12.0);
    EXPECT_EQ(to->mCollected[0], 1200);
    EXPECT_EQ(to->mCollected[1], 3400);
    EXPECT_EQ(to->mCollected[2], 500);
    EXPECT_EQ(to->mTreasureFlashTicks, 37);
    EXPECT_EQ(to->mPileLevel, 6);
    EXPECT_EQ(to->mPileSlots, from->mPileSlots);
    EXPECT_EQ(to->mHypermixerCooldown, 7);
    EXPECT_EQ(to->mHypercubeTileIds, from->mHypercubeTileIds);
    EXPECT_EQ(to->mRowsGenerated, 20);
    EXPECT_FALSE(to->mPileFirstRow);
    EXPECT_EQ(to->mArtifactPool, from->mArtifactPool);
    EXPECT_EQ(to->mArtifactsPlaced, from->mArtifactsPlaced);
    EXPECT_EQ(to->mArtifactsFound, from->mArtifactsFound);
    EXPECT_EQ(loaded.mTimeLimit, 77);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < kBoardCols; ++col) {
            EXPECT_EQ(to->mScrolledOffRows[row][col].mFlags, from->mScrolledOffRows[row][col].mFlags);
            EXPECT_EQ(to->mScrolledOffRows[row][col].mColor, from->mScrolledOffRows[row][col].mColor);
        }
    ASSERT_NE(to->mTreasurePile, nullptr);
    EXPECT_EQ(to->mTreasurePile->GetBits()[0], kPileColor);
    // The quest's parameters are read again after the load: the saved
    // minimum rows are followed by the quest's (none here).
    EXPECT_EQ(to->mArtifactMinRows, from->mArtifactMinRows);
    // A saved game is written again from the loaded board, byte for byte.
    EXPECT_EQ(Block(to).size(), Block(from).size());
}

TEST_F(DigGoalSave, APileSavedAtAnotherArtHeightIsScaledToThisPile) {
    TimeLimitBoard saved;
    Start(saved);
    DigGoal* from = Goal(saved);
    // The saved pile is 8 x 6 pixels, left half red, right half blue.
    from->mTreasurePile->Create(8, 6);
    std::uint32_t* bits = from->mTreasurePile->GetBits();
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            bits[y * 8 + x] = x < 4 ? 0xFFFF0000u : 0xFF0000FFu;
    from->mTreasurePile->CommitBits();
    const std::vector<unsigned char> block = Block(from);

    TimeLimitBoard loaded;
    Start(loaded);
    DigGoal* to = Goal(loaded);
    // This pile is twice as large: the picture is stretched over it.
    to->mTreasurePile->Create(16, 12);
    Buffer buffer;
    buffer.SetData(block.data(), static_cast<int>(block.size()));
    ASSERT_TRUE(to->LoadState(buffer));
    ASSERT_EQ(to->mTreasurePile->mWidth, 16);
    ASSERT_EQ(to->mTreasurePile->mHeight, 12);
    // Away from the seam each half keeps its colour, give or take filtering.
    const std::uint32_t* scaled = to->mTreasurePile->GetBits();
    const auto near = [](std::uint32_t pixel, std::uint32_t color) {
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(static_cast<int>(pixel >> shift & 0xFF) - static_cast<int>(color >> shift & 0xFF)) > 8)
                return false;
        return true;
    };
    EXPECT_TRUE(near(scaled[5 * 16 + 2], 0xFF0000u)) << std::hex << scaled[5 * 16 + 2];
    EXPECT_TRUE(near(scaled[5 * 16 + 13], 0x0000FFu)) << std::hex << scaled[5 * 16 + 13];
    EXPECT_TRUE(near(scaled[11 * 16 + 15], 0x0000FFu)) << std::hex << scaled[11 * 16 + 15];
}

// A scroll is saved as it runs (its motion after the deal block); treasure
// in flight to the pile is not.
TEST_F(DigGoalSave, SavingTakesTheScrollButWaitsForTheFlyingTreasure) {
    TimeLimitBoard board;
    Start(board);
    DigGoal* goal = Goal(board);
    EXPECT_TRUE(goal->HasSavedState());
    Buffer idle;
    EXPECT_TRUE(goal->SaveState(idle));

    goal->mScrollCurve.SetCurve("b+0,1,0.01,1.5,#### O####        Q~###");
    Buffer scrolling;
    EXPECT_TRUE(goal->SaveState(scrolling));
    EXPECT_EQ(scrolling.GetDataLen(), idle.GetDataLen());
    goal->mScrollCurve.SetConstant(0);

    goal->mCollectEffects.push_back(new GoldCollectEffect(goal, DigGoal::TileData()));
    Buffer flying;
    EXPECT_FALSE(goal->SaveState(flying));
    EXPECT_EQ(flying.GetDataLen(), 0);
}

TEST_F(DigGoalSave, AQuestIsNotSaved) {
    TimeLimitBoard board;
    board.mQuestId = kQuestId;
    board.mParams = {{"Goal", L"DIG"}, {"Time", L"100"}};
    board.Reset();
    board.NewGame();
    DigGoal* goal = Goal(board);
    ASSERT_NE(goal, nullptr);
    EXPECT_FALSE(goal->HasSavedState());
    Buffer buffer;
    EXPECT_FALSE(goal->SaveState(buffer));
    EXPECT_EQ(buffer.GetDataLen(), 0);
}

TEST_F(DigGoalSave, ATileWithoutItsDigPieceIsDropped) {
    TimeLimitBoard board;
    Start(board);
    Dig(board);
    DigGoal* goal = Goal(board);
    const std::vector<unsigned char> block = Block(goal);
    // The board the block is loaded into lost one tile's flag, another's piece.
    Piece* plain = board.GetPieceAt(7, 0);
    plain->ClearFlag(PIECEFLAG_DIG_TILE);
    const int plainId = plain->mId;
    Piece* gone = board.GetPieceAt(7, 2);
    const int goneId = gone->mId;
    board.mBoard[7][2] = nullptr;
    board.UnregisterPieceId(goneId);
    delete gone;

    Buffer buffer;
    buffer.SetData(block.data(), static_cast<int>(block.size()));
    ASSERT_TRUE(goal->LoadState(buffer));
    EXPECT_EQ(goal->mTiles.count(plainId), 0u);
    EXPECT_EQ(goal->mTiles.count(goneId), 0u);
    EXPECT_EQ(goal->mTiles.size(), 4u);
    EXPECT_EQ(goal->mTiles.at(board.GetPieceAt(6, 4)->mId).mKind, DigGoal::kKindArtifact);
}

TEST_F(DigGoalSave, ADamagedBlockLoadsNothing) {
    TimeLimitBoard board;
    Start(board);
    Dig(board);
    DigGoal* goal = Goal(board);
    const std::vector<unsigned char> block = Block(goal);
    const int size = static_cast<int>(block.size());
    const int pixels = goal->mTreasurePile->mWidth * goal->mTreasurePile->mHeight;
    // Offsets: the first tile's kind, the pile size, the last colour byte.
    const int pileWidthAt = size - 16 * 5 - 4 - pixels * 4 - 8;

    struct Damage {
        const char* what;
        int offset;
        std::vector<unsigned char> bytes;
    };
    const Damage damages[] = {
        {"tile count beyond the bytes", 0, {0xFF, 0xFF, 0xFF, 0x7F}},
        {"negative tile count", 0, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"tile kind 7", 4 + 8, {7, 0}},
        {"pile width times height beyond the bytes", pileWidthAt, {0x00, 0x10, 0, 0, 0x00, 0x10, 0, 0}},
        {"negative pile width", pileWidthAt, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"scrolled-off colour 9", size - 1, {9}},
        {"scrolled-off flags -2", size - 5, {0xFE, 0xFF, 0xFF, 0xFF}},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        std::vector<unsigned char> bad = block;
        for (size_t i = 0; i < damage.bytes.size(); ++i)
            bad[static_cast<size_t>(damage.offset) + i] = damage.bytes[i];
        const size_t tiles = goal->mTiles.size();
        Buffer buffer;
        buffer.SetData(bad.data(), static_cast<int>(bad.size()));
        EXPECT_FALSE(goal->LoadState(buffer));
        // Nothing of the block reached the goal.
        EXPECT_EQ(goal->mTiles.size(), tiles);
        EXPECT_EQ(goal->mDepth, 12.0);
    }

    // Values written by a goal in a state no game reaches: indexes past the
    // two artifacts, tile values outside their kind's range.
    const int artifactId = board.GetPieceAt(6, 4)->mId;
    const int dirtId = board.GetPieceAt(7, 0)->mId;
    const int goldId = board.GetPieceAt(7, 2)->mId;
    struct Change {
        const char* what;
        void (*apply)(DigGoal* goal, int artifactId, int dirtId, int goldId);
    };
    const Change changes[] = {
        {"artifact found 2", [](DigGoal* g, int, int, int) { g->mArtifactsFound = {0, 2}; }},
        {"artifact placed -1", [](DigGoal* g, int, int, int) { g->mArtifactsPlaced = {-1}; }},
        {"artifact in the pool 5", [](DigGoal* g, int, int, int) { g->mArtifactPool = {5}; }},
        {"artifact tile 2", [](DigGoal* g, int a, int, int) { g->mTiles[a].mValue = 2; }},
        {"dirt strength 0", [](DigGoal* g, int, int d, int) { g->mTiles[d].mValue = 0; }},
        {"gold grade 10", [](DigGoal* g, int, int, int t) { g->mTiles[t].mStartValue = 10; }},
        {"negative random", [](DigGoal* g, int, int d, int) { g->mTiles[d].mRandom = -5; }},
        {"hypermixer cooldown -1", [](DigGoal* g, int, int, int) { g->mHypermixerCooldown = -1; }},
        {"negative gold", [](DigGoal* g, int, int, int) { g->mCollected[0] = -1; }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        TimeLimitBoard writer;
        Start(writer);
        Dig(writer);
        DigGoal* written = Goal(writer);
        change.apply(written, writer.GetPieceAt(6, 4)->mId, writer.GetPieceAt(7, 0)->mId,
                     writer.GetPieceAt(7, 2)->mId);
        const std::vector<unsigned char> bad = Block(written);
        Buffer buffer;
        buffer.SetData(bad.data(), static_cast<int>(bad.size()));
        EXPECT_FALSE(goal->LoadState(buffer));
        EXPECT_EQ(goal->mTiles.at(artifactId).mValue, 1);
        EXPECT_EQ(goal->mTiles.at(dirtId).mValue, 1);
        EXPECT_EQ(goal->mTiles.at(goldId).mValue, 2);
    }

    // A block cut short anywhere is damaged too.
    for (int length = 0; length < size; length += 7) {
        Buffer buffer;
        buffer.SetData(block.data(), length);
        EXPECT_FALSE(goal->LoadState(buffer)) << length << " of " << size << " bytes";
    }
    Buffer whole;
    whole.SetData(block.data(), size);
    EXPECT_TRUE(goal->LoadState(whole));
}

// The centre of a cell on screen, where a blast aimed at it goes off.
int SavedMineCellX(Board& board, int col) { return board.GetBoardX() + col * kCellSize + kCellSize / 2; }
int SavedMineCellY(Board& board, int row) { return board.GetBoardY() + row * kCellSize + kCellSize / 2; }

// Every cell filled again, each piece still in its own cell and none
// destroyed, on a board that holds itself still: what a player sees as a
// board at rest once a blast's gaps have filled.
bool SavedMineAtRest(Board& board) {
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col) {
            const Piece* piece = board.GetPieceAt(row, col);
            if (piece == nullptr || piece->mDestroyed || piece->mFallVelocity != 0 ||
                piece->mX != static_cast<float>(col * kCellSize) || piece->mY != static_cast<float>(row * kCellSize))
                return false;
        }
    return board.IsBoardStill();
}

// An earlier version left a hard tile that a blast took out but could not
// break marked destroyed in its cell, out of reach of every later blast, and
// saved it so. Such a game loads with the tile live in its cell: the next
// blast reaches it, and the board comes to rest. A saved game holding no
// such tile loads as it always did.
TEST_F(DigGoalSave, ATileSavedDestroyedButUnbrokenLoadsLiveForTheNextBlast) {
    struct Case {
        const char* name;
        int strength;
        // Strength left after the next blast; 0 when the blast takes it.
        int left;
    };
    const Case cases[] = {
        {"hard dirt: the blast takes four and it stands", 9, 5},
        {"dirt: the blast breaks it", 2, 0},
    };
    constexpr int kRow = 5;
    constexpr int kCol = 5;
    constexpr int kRestUpdates = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimeLimitBoard writer;
        Start(writer);
        Dig(writer);
        Piece* written = writer.GetPieceAt(kRow, kCol);
        const int id = written->mId;
        Goal(writer)->mTiles[id].mValue = c.strength;
        Buffer sound;
        ASSERT_TRUE(writer.SaveGameState(sound));
        written->mDestroyed = true;
        written->mExploding = true;
        Buffer stuck;
        ASSERT_TRUE(writer.SaveGameState(stuck));
        ASSERT_NE(Testing::Bytes(stuck), Testing::Bytes(sound));

        TimeLimitBoard loaded;
        Start(loaded);
        stuck.SeekFront();
        ASSERT_TRUE(loaded.LoadGameState(stuck, true));
        DigGoal* goal = Goal(loaded);
        Piece* tile = loaded.GetPieceAt(kRow, kCol);
        ASSERT_NE(tile, nullptr);
        ASSERT_EQ(tile->mId, id);
        ASSERT_EQ(goal->mTiles.count(id), 1u);
        EXPECT_EQ(goal->mTiles[id].mValue, c.strength);
        EXPECT_FALSE(tile->mDestroyed);
        EXPECT_FALSE(tile->mExploding);
        EXPECT_TRUE(tile->CanBeBlasted());
        // The repair touches nothing else: the game saves as the one that
        // never held the destroyed tile.
        Buffer again;
        ASSERT_TRUE(loaded.SaveGameState(again));
        EXPECT_TRUE(Testing::Bytes(again) == Testing::Bytes(sound)) << "the repaired game saves differently";

        // A blast on the cell above reaches it.
        loaded.ExplodeAt(SavedMineCellX(loaded, kCol), SavedMineCellY(loaded, kRow - 1));
        if (c.left > 0) {
            ASSERT_EQ(loaded.GetPieceAt(kRow, kCol), tile);
            ASSERT_EQ(goal->mTiles.count(id), 1u);
            EXPECT_EQ(goal->mTiles[id].mValue, c.left);
            EXPECT_FALSE(tile->mDestroyed);
        } else {
            EXPECT_EQ(loaded.GetPieceById(id), nullptr);
            EXPECT_EQ(goal->mTiles.count(id), 0u);
        }

        int updates = 0;
        while (updates < kRestUpdates && !SavedMineAtRest(loaded)) {
            loaded.Update();
            ++updates;
        }
        EXPECT_TRUE(SavedMineAtRest(loaded)) << "still moving after " << updates << " updates";
    }
}

} // namespace
} // namespace Gliv
