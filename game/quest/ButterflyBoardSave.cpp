// The butterfly mode's block of a saved game, ahead of the quest board's.
// Everything read back is checked against the range its use allows: a block
// that fails is a damaged saved game, never a board with wild values.

#include "foundation/Buffer.h"
#include "game/quest/ButterflyBoard.h"
#include "game/quest/LimitParams.h"
#include "game/quest/QuestGoal.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace Gliv {

namespace {

// The chance parameters of a quest are bounded like wave sizes.
constexpr float kMaxChance = ButterflyBoard::kMaxWaveSize;

void WriteRawFloat(Buffer& buffer, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    buffer.WriteLong(static_cast<int>(bits));
}

bool ReadRawFloat(Buffer& buffer, float& value, float low, float high) {
    const uint32_t bits = static_cast<uint32_t>(buffer.ReadLong());
    float read;
    std::memcpy(&read, &bits, sizeof read);
    if (!std::isfinite(read) || read < low || read > high)
        return false;
    value = read;
    return true;
}

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

// Five longs, thirteen floats and the combo flag ahead of the two curves.
constexpr int kFixedBytes = 5 * 4 + 13 * 4 + 1;

} // namespace

bool ButterflyBoard::SaveModeState(Buffer& buffer) {
    buffer.WriteLong(mMoveCountdown);
    buffer.WriteLong(mDropCountdown);
    buffer.WriteLong(mGrabTick);
    buffer.WriteLong(mMovesToDrop);
    buffer.WriteLong(mSpawnCountStart);
    for (float value : {mDropCountdownPerLevel, mMoveCountdownPerLevel, mSpawnCountMax, mSpawnCountPerLevel,
                        mSpawnBacklog, mCatchGlow, mSpiderX, mSpiderWalkFromX, mSpiderWalkToX, mSpawnCount,
                        mSideSpawnChance, mSideSpawnChancePerLevel, mSideSpawnChanceMax})
        WriteRawFloat(buffer, value);
    buffer.WriteBoolean(mComboPending);
    WriteCurvedVal(buffer, mSpiderWalkCurve);
    WriteCurvedVal(buffer, mCatchCurve);
    return QuestBoard::SaveModeState(buffer);
}

bool ButterflyBoard::LoadModeState(Buffer& buffer) {
    // The fixed part is read whole first: the buffer's readers give zeros
    // past its end, which would pass for valid values.
    unsigned char fixed[kFixedBytes];
    if (!QuestGoal::ReadSavedBytes(buffer, fixed, kFixedBytes))
        return false;
    Buffer head;
    head.SetData(fixed, kFixedBytes);
    const int moveCountdown = head.ReadLong();
    const int dropCountdown = head.ReadLong();
    const int grabTick = head.ReadLong();
    const int movesToDrop = head.ReadLong();
    const int spawnCountStart = head.ReadLong();
    if (!InRange(moveCountdown, -kMaxLimitSeconds, kMaxLimitSeconds) ||
        !InRange(dropCountdown, -kMaxLimitSeconds, kMaxLimitSeconds) || grabTick < -1 ||
        !InRange(movesToDrop, -kMaxLimitSeconds, kMaxLimitSeconds) ||
        !InRange(spawnCountStart, 0, static_cast<int>(kMaxWaveSize)))
        return false;

    float dropPerLevel = 0, movePerLevel = 0, spawnMax = 0, spawnPerLevel = 0, backlog = 0, glow = 0;
    float spiderX = 0, walkFrom = 0, walkTo = 0, spawnCount = 0, side = 0, sidePerLevel = 0, sideMax = 0;
    const float limit = static_cast<float>(kMaxLimitSeconds);
    const bool ok = ReadRawFloat(head, dropPerLevel, -limit, limit) && ReadRawFloat(head, movePerLevel, -limit, limit) &&
                    ReadRawFloat(head, spawnMax, 0, kMaxWaveSize) &&
                    ReadRawFloat(head, spawnPerLevel, -kMaxWaveSize, kMaxWaveSize) &&
                    ReadRawFloat(head, backlog, 0, kMaxWaveSize) && ReadRawFloat(head, glow, -limit, limit) &&
                    ReadRawFloat(head, spiderX, 0, kMaxSpiderX) && ReadRawFloat(head, walkFrom, 0, kMaxSpiderX) &&
                    ReadRawFloat(head, walkTo, 0, kMaxSpiderX) && ReadRawFloat(head, spawnCount, 0, kMaxWaveSize) &&
                    ReadRawFloat(head, side, -kMaxChance, kMaxChance) &&
                    ReadRawFloat(head, sidePerLevel, -kMaxChance, kMaxChance) &&
                    ReadRawFloat(head, sideMax, -kMaxChance, kMaxChance);
    if (!ok)
        return false;
    const unsigned char comboByte = head.ReadByte();
    if (comboByte > 1)
        return false;
    // Each curve record takes at least its kind byte.
    CurvedVal walkCurve;
    CurvedVal catchCurve;
    if (buffer.AtEnd() || !ReadCurvedVal(buffer, walkCurve) || buffer.AtEnd() || !ReadCurvedVal(buffer, catchCurve))
        return false;
    const bool comboPending = comboByte == 1;

    mMoveCountdown = moveCountdown;
    mDropCountdown = dropCountdown;
    mGrabTick = grabTick;
    mMovesToDrop = movesToDrop;
    mSpawnCountStart = spawnCountStart;
    mDropCountdownPerLevel = dropPerLevel;
    mMoveCountdownPerLevel = movePerLevel;
    mSpawnCountMax = spawnMax;
    mSpawnCountPerLevel = spawnPerLevel;
    mSpawnBacklog = backlog;
    mCatchGlow = glow;
    mSpiderX = spiderX;
    mSpiderWalkFromX = walkFrom;
    mSpiderWalkToX = walkTo;
    mSpawnCount = spawnCount;
    mSideSpawnChance = side;
    mSideSpawnChancePerLevel = sidePerLevel;
    mSideSpawnChanceMax = sideMax;
    mComboPending = comboPending;
    mSpiderWalkCurve = walkCurve;
    mCatchCurve = catchCurve;
    mLastButterflyEffect = nullptr;
    return QuestBoard::LoadModeState(buffer);
}

} // namespace Gliv
