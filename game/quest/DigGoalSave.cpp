// The digging goal's share of a Diamond Mine saved game: the tiles, the
// treasure counters, the pile and its picture, the artifact lists and what
// the last two row shifts left at the top. Effects, curves and parameters are
// not kept: the effects are made again from the tiles and the parameters are
// read again from the quest once the game is loaded.

#include "game/quest/DigGoal.h"

#include "foundation/Buffer.h"
#include "game/board/Piece.h"
#include "game/effects/EffectsManager.h"
#include "game/quest/DigGoalSupport.h"
#include "game/quest/GoldCollectEffect.h"
#include "game/quest/LimitParams.h"
#include "game/quest/QuestBoard.h"
#include "game/quest/TimeLimitBoard.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {

namespace {

// Bytes of one saved tile: id, value, start value, kind, random, column top.
constexpr int kTileBytes = 4 + 2 + 2 + 2 + 4 + 1;
// Digits of a layout tile, and so the largest strength or grade a tile has.
constexpr int kMaxTileValue = 9;
// The deepest a game can have dug: far beyond any play, small enough that a
// depth times a row count stays an int.
constexpr double kMaxDepth = 1.0e6;
// A treasure landing flashes the total for this many ticks.
constexpr int kMaxFlashTicks = 120;
// Side of the largest pile picture any art resolution makes.
constexpr int kMaxPileSide = 4096;

struct SavedTile {
    int mValue = 0;
    int mStartValue = 0;
    int mKind = 0;
    int mRandom = 0;
    bool mColumnTop = false;
};

// The whole block as read, checked before any of it reaches the goal.
struct SavedBlock {
    std::map<int, SavedTile> mTiles;
    int mCollected[3] = {};
    int mFlashTicks = 0;
    int mPileLevel = 0;
    std::vector<int> mPileSlots;
    int mHypermixerCooldown = 0;
    int mArtifactMinTiles = 0;
    int mArtifactMaxTiles = 0;
    int mTilesUntilArtifact = 0;
    std::vector<int> mArtifactMinRows;
    std::vector<int> mHypercubeTileIds;
    double mDepth = 0;
    int mRowsGenerated = 0;
    bool mPileFirstRow = true;
    std::vector<int> mArtifactPool;
    std::vector<int> mArtifactsPlaced;
    std::vector<int> mArtifactsFound;
    int mPileWidth = 0;
    int mPileHeight = 0;
    std::vector<std::uint32_t> mPilePixels;
    int mTimeLimit = 0;
    DigGoal::ScrolledOffCell mScrolledOffRows[2][kBoardCols];
};

// Reads the block's fields, little-endian, and remembers whether the buffer
// ended before any of them: the buffer itself reads zeros past its end.
class BlockReader {
public:
    explicit BlockReader(Buffer& buffer) : mBuffer(buffer) {}

    bool Whole() const { return mWhole; }
    int Long() {
        unsigned char bytes[4];
        Read(bytes, 4);
        return static_cast<int>(static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                                static_cast<std::uint32_t>(bytes[2]) << 16 |
                                static_cast<std::uint32_t>(bytes[3]) << 24);
    }
    int Short() {
        unsigned char bytes[2];
        Read(bytes, 2);
        return static_cast<short>(static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8));
    }
    int Byte() {
        unsigned char byte = 0;
        Read(&byte, 1);
        return byte;
    }
    bool Boolean() { return Byte() != 0; }
    // A count of records of recordBytes each, then false unless the buffer
    // can hold them.
    bool Count(int* count, int recordBytes) {
        *count = Long();
        return mWhole && *count >= 0 && *count <= mBuffer.GetDataLen() / recordBytes;
    }
    bool List(std::vector<int>& list) {
        int count = 0;
        if (!Count(&count, 4))
            return false;
        list.resize(static_cast<size_t>(count));
        for (int& value : list)
            value = Long();
        return mWhole;
    }

private:
    void Read(unsigned char* bytes, int count) {
        if (!QuestGoal::ReadSavedBytes(mBuffer, bytes, count))
            mWhole = false;
    }

    Buffer& mBuffer;
    bool mWhole = true;
};

void WriteList(Buffer& buffer, const std::vector<int>& list) {
    buffer.WriteLong(static_cast<int>(list.size()));
    for (int value : list)
        buffer.WriteLong(value);
}

bool AllWithin(const std::vector<int>& list, int low, int high) {
    for (int value : list) {
        if (value < low || value > high)
            return false;
    }
    return true;
}

// The depth as the board's saved games hold doubles: raw bytes, handed back
// at float precision.
void WriteDepth(Buffer& buffer, double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    buffer.WriteLong(static_cast<int>(static_cast<std::uint32_t>(bits)));
    buffer.WriteLong(static_cast<int>(static_cast<std::uint32_t>(bits >> 32)));
}

bool ReadDepth(BlockReader& reader, double& value) {
    const std::uint64_t low = static_cast<std::uint32_t>(reader.Long());
    const std::uint64_t high = static_cast<std::uint32_t>(reader.Long());
    const std::uint64_t bits = low | (high << 32);
    double read;
    std::memcpy(&read, &bits, sizeof read);
    if (!reader.Whole() || !(read >= 0 && read <= kMaxDepth))
        return false;
    value = static_cast<float>(read);
    return true;
}

// Artifacts the quest defines: "Artifact1", "Artifact2", ... up to the first
// gap. The goal reads the list itself only after the load, so a saved index
// is held against this count.
int CountQuestArtifacts(const QuestBoard* board) {
    int count = 0;
    while (board->mParams.count("Artifact" + std::to_string(count + 1)) != 0)
        ++count;
    return count;
}

bool IsTileValueValid(int kind, int value, int artifactCount) {
    switch (kind) {
    case DigGoal::kKindArtifact:
        return value >= 0 && value < artifactCount;
    case DigGoal::kKindDirt:
    case DigGoal::kKindTreasure:
        return value >= 1 && value <= kMaxTileValue;
    default:
        return false;
    }
}

// Updates a running curve has taken since it started; -1 for one at rest.
int UpdatesRun(CurvedVal& curve) {
    if (!curve.IsRunning() || !(curve.mIncrement > 0))
        return -1;
    return static_cast<int>(std::lround((curve.mInValue - curve.mInMin) / curve.mIncrement));
}

// A saved count of updates is one after which the curve still runs; -1 for
// one at rest.
bool IsUpdatesValid(int updates, const char* text) {
    if (updates < -1)
        return false;
    CurvedVal curve;
    curve.SetCurve(text);
    for (int i = 0; i < updates && curve.IsRunning(); ++i)
        curve.IncInValue();
    return updates == -1 || curve.IsRunning();
}

} // namespace

bool DigGoal::HasSavedState() { return IsSecretSetting(); }

void DigGoal::SettleTiles() {
    for (const auto& [id, tile] : mTiles) {
        if (Piece* piece = mQuestBoard->GetPieceById(id)) {
            piece->mX = static_cast<float>(piece->mCol * kCellSize);
            piece->mY = static_cast<float>(piece->mRow * kCellSize);
        }
    }
}

void DigGoal::SaveMotion(Buffer& buffer) {
    buffer.WriteLong(UpdatesRun(mTileRiseCurve));
    buffer.WriteLong(mTileRiseDistance);
    buffer.WriteLong(UpdatesRun(mScrollCurve));
    buffer.WriteBoolean(mDoubleDig);
    // The row that left the top is drawn above the board until the scroll
    // ends; its gems keep their ids, which no gem on the board has.
    for (int col = 0; col < kBoardCols; ++col) {
        const size_t slot = static_cast<size_t>(col);
        const Piece* piece = IsScrolling() && slot < mScrolledOffPieces.size() ? mScrolledOffPieces[slot] : nullptr;
        buffer.WriteLong(piece != nullptr ? piece->mId : 0);
        buffer.WriteLong(piece != nullptr ? piece->mFlags : 0);
        buffer.WriteByte(static_cast<unsigned char>(piece != nullptr ? piece->mColor : -1));
    }
}

bool DigGoal::LoadMotion(Buffer& buffer) {
    BlockReader in(buffer);
    const int riseUpdates = in.Long();
    const int riseDistance = in.Long();
    const int scrollUpdates = in.Long();
    const bool doubleDig = in.Boolean();
    if (!in.Whole())
        return false;
    if (!IsUpdatesValid(riseUpdates, DigSupport::kTileRiseCurve) ||
        !IsUpdatesValid(scrollUpdates, DigSupport::kScrollCurve) || riseDistance < 0 ||
        riseDistance > DigSupport::kMaxRiseDistance)
        return false;
    struct LeftTop {
        int mId = 0;
        int mFlags = 0;
        int mColor = -1;
    };
    LeftTop row[kBoardCols];
    for (LeftTop& cell : row) {
        cell.mId = in.Long();
        cell.mFlags = in.Long();
        cell.mColor = static_cast<signed char>(in.Byte());
        if (!in.Whole() || cell.mId < 0 || cell.mFlags < 0 || cell.mColor < -1 || cell.mColor >= kGemColorCount)
            return false;
        // Only a scroll has a row above the board, and its gems' ids are
        // free: no gem on the board, and none of the row, holds them.
        if (cell.mId != 0 && (scrollUpdates < 0 || cell.mId >= mQuestBoard->mNextPieceId ||
                              mQuestBoard->GetPieceById(cell.mId) != nullptr))
            return false;
        for (const LeftTop* other = row; other != &cell; ++other)
            if (cell.mId != 0 && other->mId == cell.mId)
                return false;
    }

    mTileRiseDistance = riseDistance;
    if (riseUpdates >= 0)
        ResumeRise(riseUpdates);
    mDoubleDig = doubleDig;
    DeleteScrolledOffPieces(0);
    if (scrollUpdates >= 0) {
        ResumeScroll(scrollUpdates);
        mScrolledOffPieces.assign(kBoardCols, nullptr);
        for (int col = 0; col < kBoardCols; ++col) {
            const LeftTop& cell = row[col];
            if (cell.mId == 0)
                continue;
            auto* piece = new Piece(mQuestBoard, cell.mId);
            piece->mRow = 0;
            piece->mCol = col;
            piece->mFlags = cell.mFlags;
            piece->mColor = cell.mColor;
            piece->mX = static_cast<float>(col * kCellSize);
            piece->mY = static_cast<float>(-kCellSize);
            mScrolledOffPieces[static_cast<size_t>(col)] = piece;
        }
    }
    return true;
}

bool DigGoal::SaveState(Buffer& buffer) {
    if (!IsSecretSetting() || !mCollectEffects.empty())
        return false;

    buffer.WriteLong(static_cast<int>(mTiles.size()));
    for (const auto& [id, tile] : mTiles) {
        buffer.WriteLong(id);
        buffer.WriteShort(static_cast<short>(tile.mValue));
        buffer.WriteShort(static_cast<short>(tile.mStartValue));
        buffer.WriteShort(static_cast<short>(tile.mKind));
        buffer.WriteLong(tile.mRandom);
        buffer.WriteBoolean(tile.mColumnTop);
    }
    for (int collected : mCollected)
        buffer.WriteLong(collected);
    buffer.WriteLong(mTreasureFlashTicks);
    buffer.WriteLong(mPileLevel);
    WriteList(buffer, mPileSlots);
    buffer.WriteShort(static_cast<short>(mHypermixerCooldown));
    buffer.WriteLong(mArtifactMinTiles);
    buffer.WriteLong(mArtifactMaxTiles);
    buffer.WriteLong(mTilesUntilArtifact);
    WriteList(buffer, mArtifactMinRows);
    WriteList(buffer, mHypercubeTileIds);
    WriteDepth(buffer, mDepth);
    buffer.WriteLong(mRowsGenerated);
    buffer.WriteBoolean(mPileFirstRow);
    WriteList(buffer, mArtifactPool);
    WriteList(buffer, mArtifactsPlaced);
    WriteList(buffer, mArtifactsFound);

    const int width = mTreasurePile != nullptr ? mTreasurePile->mWidth : 0;
    const int height = mTreasurePile != nullptr ? mTreasurePile->mHeight : 0;
    buffer.WriteLong(width);
    buffer.WriteLong(height);
    if (width > 0 && height > 0) {
        const std::uint32_t* bits = mTreasurePile->GetBits();
        for (int i = 0; i < width * height; ++i)
            buffer.WriteLong(static_cast<int>(bits[i]));
    }

    auto* timed = dynamic_cast<TimeLimitBoard*>(mQuestBoard);
    buffer.WriteLong(timed != nullptr ? timed->mTimeLimit : 0);
    for (const auto& row : mScrolledOffRows) {
        for (const ScrolledOffCell& cell : row) {
            buffer.WriteLong(cell.mFlags);
            buffer.WriteByte(static_cast<unsigned char>(cell.mColor));
        }
    }
    return true;
}

bool DigGoal::LoadState(Buffer& buffer) {
    SavedBlock block;
    const int artifactCount = CountQuestArtifacts(mQuestBoard);
    BlockReader in(buffer);

    int tileCount = 0;
    if (!in.Count(&tileCount, kTileBytes))
        return false;
    for (int i = 0; i < tileCount; ++i) {
        const int id = in.Long();
        SavedTile tile;
        tile.mValue = in.Short();
        tile.mStartValue = in.Short();
        tile.mKind = in.Short();
        tile.mRandom = in.Long();
        tile.mColumnTop = in.Boolean();
        if (!in.Whole() || tile.mRandom < 0 || !IsTileValueValid(tile.mKind, tile.mValue, artifactCount) ||
            !IsTileValueValid(tile.mKind, tile.mStartValue, artifactCount))
            return false;
        block.mTiles[id] = tile;
    }

    for (int& collected : block.mCollected)
        collected = in.Long();
    block.mFlashTicks = in.Long();
    block.mPileLevel = in.Long();
    if (!in.Whole() || block.mCollected[0] < 0 || block.mCollected[1] < 0 || block.mCollected[2] < 0 ||
        block.mFlashTicks < 0 || block.mFlashTicks > kMaxFlashTicks || block.mPileLevel < 0)
        return false;
    if (!in.List(block.mPileSlots))
        return false;
    block.mHypermixerCooldown = in.Short();
    block.mArtifactMinTiles = in.Long();
    block.mArtifactMaxTiles = in.Long();
    block.mTilesUntilArtifact = in.Long();
    if (!in.Whole() || block.mHypermixerCooldown < 0)
        return false;
    if (!in.List(block.mArtifactMinRows) || !in.List(block.mHypercubeTileIds))
        return false;
    if (!ReadDepth(in, block.mDepth))
        return false;
    block.mRowsGenerated = in.Long();
    block.mPileFirstRow = in.Boolean();
    if (!in.Whole() || block.mRowsGenerated < 0)
        return false;
    if (!in.List(block.mArtifactPool) || !in.List(block.mArtifactsPlaced) || !in.List(block.mArtifactsFound))
        return false;
    if (!AllWithin(block.mArtifactPool, 0, artifactCount - 1) ||
        !AllWithin(block.mArtifactsPlaced, 0, artifactCount - 1) ||
        !AllWithin(block.mArtifactsFound, 0, artifactCount - 1))
        return false;

    block.mPileWidth = in.Long();
    block.mPileHeight = in.Long();
    if (!in.Whole() || block.mPileWidth < 0 || block.mPileHeight < 0 || block.mPileWidth > kMaxPileSide ||
        block.mPileHeight > kMaxPileSide)
        return false;
    const long long pixels = static_cast<long long>(block.mPileWidth) * block.mPileHeight;
    if (pixels > buffer.GetDataLen() / 4)
        return false;
    block.mPilePixels.resize(static_cast<size_t>(pixels));
    for (std::uint32_t& pixel : block.mPilePixels)
        pixel = static_cast<std::uint32_t>(in.Long());

    block.mTimeLimit = in.Long();
    if (!in.Whole() || block.mTimeLimit < 0 || block.mTimeLimit > kMaxLimitSeconds)
        return false;
    for (auto& row : block.mScrolledOffRows) {
        for (ScrolledOffCell& cell : row) {
            cell.mFlags = in.Long();
            cell.mColor = static_cast<signed char>(in.Byte());
            if (!in.Whole() || cell.mFlags < -1 || cell.mColor < -1 || cell.mColor >= kGemColorCount)
                return false;
        }
    }

    // The block is whole: it replaces the goal's state.
    for (GoldCollectEffect* effect : mCollectEffects)
        delete effect;
    mCollectEffects.clear();
    for (EffectsManager* manager : {mPointsEffects, mDigEffects, mOverlayEffects}) {
        if (manager != nullptr)
            manager->Clear();
    }
    for (auto& [id, tile] : mTiles)
        ReleaseTileEffects(tile);
    mTiles.clear();
    // At rest unless the motion block after the deal says otherwise.
    mTileRiseCurve.SetConstant(0);
    mScrollCurve.SetConstant(0);
    DeleteScrolledOffPieces(0);

    std::copy(std::begin(block.mCollected), std::end(block.mCollected), mCollected);
    mTreasureFlashTicks = block.mFlashTicks;
    mPileLevel = block.mPileLevel;
    mPileSlots = block.mPileSlots;
    mHypermixerCooldown = block.mHypermixerCooldown;
    mArtifactMinTiles = block.mArtifactMinTiles;
    mArtifactMaxTiles = block.mArtifactMaxTiles;
    mTilesUntilArtifact = block.mTilesUntilArtifact;
    mArtifactMinRows = block.mArtifactMinRows;
    mHypercubeTileIds = block.mHypercubeTileIds;
    mDepth = block.mDepth;
    mRowsGenerated = block.mRowsGenerated;
    mPileFirstRow = block.mPileFirstRow;
    mArtifactPool = block.mArtifactPool;
    mArtifactsPlaced = block.mArtifactsPlaced;
    mArtifactsFound = block.mArtifactsFound;

    if (mTreasurePile != nullptr && mTreasurePile->mWidth > 0 && mTreasurePile->mHeight > 0) {
        mTreasurePile->Clear();
        mTreasurePile->Create(mTreasurePile->mWidth, mTreasurePile->mHeight);
        if (block.mPileWidth == mTreasurePile->mWidth && block.mPileHeight == mTreasurePile->mHeight) {
            std::copy(block.mPilePixels.begin(), block.mPilePixels.end(), mTreasurePile->GetBits());
            mTreasurePile->CommitBits();
        } else if (pixels > 0) {
            // Saved at another art resolution: the picture is scaled to this pile.
            auto saved = std::make_unique<MemoryImage>();
            saved->SetImageMode(true, true);
            saved->Create(block.mPileWidth, block.mPileHeight);
            std::copy(block.mPilePixels.begin(), block.mPilePixels.end(), saved->GetBits());
            saved->CommitBits();
            Graphics g(mTreasurePile);
            g.DrawImage(saved.get(), TRect<int>(0, 0, mTreasurePile->mWidth, mTreasurePile->mHeight),
                        TRect<int>(0, 0, block.mPileWidth, block.mPileHeight));
            mTreasurePile->CommitBits();
        }
    }

    // A tile whose piece the board did not restore, or restored without the
    // dig-tile flag, has nothing to stand on and is dropped.
    for (const auto& [id, saved] : block.mTiles) {
        Piece* piece = mQuestBoard->GetPieceById(id);
        if (piece == nullptr || !piece->IsFlagSet(PIECEFLAG_DIG_TILE))
            continue;
        TileData& tile = mTiles[id];
        tile.mColumnTop = saved.mColumnTop;
        SetupTile(tile, saved.mKind, saved.mValue, piece);
        // The artifact list is read after the load: the saved index stands.
        tile.mKind = saved.mKind;
        tile.mValue = saved.mValue;
        tile.mStartValue = saved.mStartValue;
        tile.mRandom = saved.mRandom;
        // A tile the board takes out is removed or stands again within the
        // same call. One saved destroyed was left so by an earlier version,
        // after a hit that could not break it, and no blast would ever reach
        // it again: it comes back as the live tile the board now leaves. A
        // buried hypercube's tile is left as it was: the goal step turns a
        // destroyed one into its gem.
        const bool buriedCube = std::find(block.mHypercubeTileIds.begin(), block.mHypercubeTileIds.end(), id) !=
                                block.mHypercubeTileIds.end();
        if (piece->mDestroyed && !buriedCube && !DigSupport::IsSpecialGem(piece)) {
            piece->mDestroyed = false;
            piece->mExploding = false;
        }
    }

    if (auto* timed = dynamic_cast<TimeLimitBoard*>(mQuestBoard))
        timed->mTimeLimit = block.mTimeLimit;
    mTutorialPieceId = -1;
    std::memcpy(mScrolledOffRows, block.mScrolledOffRows, sizeof mScrolledOffRows);
    return true;
}

} // namespace Gliv
