// The filler's block of a saved game, after the quest board's. Saves written
// before the filler kept a block end with the quest board's.

#include "foundation/Buffer.h"
#include "game/board/Piece.h"
#include "game/quest/FillerBoard.h"
#include "game/quest/QuestGoal.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Gliv {

namespace {

// The pending count, the play flag and the rumble ahead of the curves.
constexpr int kFillerFixedBytes = 4 + 1 + 4;
// Each sliding gem takes its slot and id before its two curves.
constexpr int kFillerSlideBytes = 4 + 4;
// The gems of the drops a saved game can hold: never more than the board.
constexpr int kFillerMaxPending = 1 << 20;

} // namespace

bool FillerBoard::SaveModeState(Buffer& buffer) {
    if (!QuestBoard::SaveModeState(buffer))
        return false;
    buffer.WriteLong(mPendingGems);
    buffer.WriteBoolean(mCanPlay);
    uint32_t fillBits;
    std::memcpy(&fillBits, &mFillLevel, sizeof fillBits);
    buffer.WriteLong(static_cast<int>(fillBits));
    WriteCurvedVal(buffer, mDropIndicatorCurve);
    buffer.WriteShort(static_cast<short>(mCreatedPieces.size()));
    for (CreatedPieceData& data : mCreatedPieces) {
        buffer.WriteLong(data.mSlot);
        buffer.WriteLong(data.mPieceId);
        WriteCurvedVal(buffer, data.mMoveCurve);
        WriteCurvedVal(buffer, data.mAlphaCurve);
    }
    return true;
}

bool FillerBoard::LoadModeState(Buffer& buffer) {
    if (!QuestBoard::LoadModeState(buffer))
        return false;
    // The board was dealt before it was loaded: what the deal left pending
    // is not the saved game's.
    mCreatedPieces.clear();
    mDropIndicatorCurve = CurvedVal();
    if (buffer.AtEnd()) {
        // An older save: nothing was pending past its fill, and a gem it
        // caught sliding falls straight down its own column instead of
        // hanging where the slide left it.
        mPendingGems = 0;
        mCanPlay = true;
        mFillLevel = 0;
        for (auto& row : mBoard)
            for (Piece* piece : row)
                if (piece != nullptr && piece->mY == kSlideY)
                    piece->mX = static_cast<float>(GetColX(piece->mCol));
        return true;
    }

    unsigned char fixed[kFillerFixedBytes];
    if (!QuestGoal::ReadSavedBytes(buffer, fixed, kFillerFixedBytes))
        return false;
    Buffer head;
    head.SetData(fixed, kFillerFixedBytes);
    const int pending = head.ReadLong();
    const unsigned char canPlay = head.ReadByte();
    const uint32_t fillBits = static_cast<uint32_t>(head.ReadLong());
    float fill;
    std::memcpy(&fill, &fillBits, sizeof fill);
    if (pending < 0 || pending > kFillerMaxPending || canPlay > 1 || !std::isfinite(fill) || fill < 0 || fill > 1)
        return false;
    CurvedVal indicator;
    if (buffer.AtEnd() || !ReadCurvedVal(buffer, indicator))
        return false;
    const int sliding = buffer.ReadShort();
    if (buffer.ReadPastEnd() || sliding < 0 || sliding > kBoardRows * kBoardCols)
        return false;
    std::vector<CreatedPieceData> created(static_cast<size_t>(sliding));
    for (size_t index = 0; index < created.size(); ++index) {
        CreatedPieceData& data = created[index];
        unsigned char record[kFillerSlideBytes];
        if (!QuestGoal::ReadSavedBytes(buffer, record, kFillerSlideBytes))
            return false;
        Buffer ids;
        ids.SetData(record, kFillerSlideBytes);
        data.mSlot = ids.ReadLong();
        data.mPieceId = ids.ReadLong();
        // A gem slides in from one slot only.
        const bool listed =
            std::any_of(created.begin(), created.begin() + static_cast<std::ptrdiff_t>(index),
                        [&data](const CreatedPieceData& other) { return other.mPieceId == data.mPieceId; });
        if (data.mSlot < 0 || data.mSlot >= kMaxSlidingGems || GetPieceById(data.mPieceId) == nullptr || listed)
            return false;
        if (buffer.AtEnd() || !ReadCurvedVal(buffer, data.mMoveCurve) || buffer.AtEnd() ||
            !ReadCurvedVal(buffer, data.mAlphaCurve))
            return false;
    }
    mPendingGems = pending;
    mCanPlay = canPlay == 1;
    mFillLevel = fill;
    mDropIndicatorCurve = indicator;
    mCreatedPieces = std::move(created);
    return true;
}

} // namespace Gliv
