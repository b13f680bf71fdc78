// The Ice Storm board's share of a saved game: its own block, then the quest
// board's. The block carries no version of its own; every value read is
// checked against the range the rules can produce, and a block that fails
// is a damaged saved game.

#include "game/modes/InfernoBoard.h"

#include "audio/SoundInstance.h"
#include "foundation/Buffer.h"
#include "game/effects/Points.h"
#include "game/effects/PointsManager.h"
#include "game/resources/ResourceTable.h"
#include "particles/PIEffect.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Gliv {

namespace {

// Bounds the level before ApplyLevel is given it.
constexpr int kMaxSavedLevel = 10000;

// Just the low 16 bits are kept, so values must lie within -32768 to 32767 to come back unchanged.
void WriteShort(Buffer& buffer, int value) { buffer.WriteShort(static_cast<short>(value)); }
// The cast restores the sign: a stored 0xFFFF comes back as -1, which mLosingColumn uses for no
// column.
int ReadShort(Buffer& buffer) { return static_cast<short>(buffer.ReadShort()); }

// Stores the bit pattern, so the value comes back exactly, without rounding.
void WriteFloat(Buffer& buffer, float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    buffer.WriteLong(static_cast<int>(bits));
}

float ReadFloat(Buffer& buffer) {
    const std::uint32_t bits = static_cast<std::uint32_t>(buffer.ReadLong());
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The low half goes first; ReadDouble depends on that order.
void WriteDouble(Buffer& buffer, double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    buffer.WriteLong(static_cast<int>(bits & 0xFFFFFFFFu));
    buffer.WriteLong(static_cast<int>(bits >> 32));
}

double ReadDouble(Buffer& buffer) {
    // Going through 32 bits unsigned stops a negative low half from spreading its sign over the
    // high half. Separate statements fix the order of the two reads.
    const std::uint64_t low = static_cast<std::uint32_t>(buffer.ReadLong());
    const std::uint64_t high = static_cast<std::uint32_t>(buffer.ReadLong());
    const std::uint64_t bits = low | high << 32;
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void WriteBool(Buffer& buffer, bool value) { buffer.WriteByte(value ? 1 : 0); }
bool ReadBool(Buffer& buffer) { return buffer.ReadByte() != 0; }

// Reads a value and notes whether the block still holds bytes for it.
class BlockReader {
public:
    explicit BlockReader(Buffer& buffer) : mBuffer(buffer) {}

    // A read past the end gives zeros and marks the block cut short.
    template <typename T>
    T Checked(T value) {
        // The argument has been read by the time this runs, so the test covers that very read.
        // Once false, mOk stays false, which lets callers read a run of values and test once.
        mOk = mOk && !mBuffer.ReadPastEnd();
        return value;
    }
    int Long() { return Checked(mBuffer.ReadLong()); }
    int Short() { return Checked(ReadShort(mBuffer)); }
    bool Bool() { return Checked(ReadBool(mBuffer)); }
    float Float() {
        const float value = Checked(ReadFloat(mBuffer));
        // Rejects NaN and infinities, which would spread through the height and speed sums.
        mOk = mOk && std::isfinite(value);
        return value;
    }
    double Double() {
        const double value = Checked(ReadDouble(mBuffer));
        mOk = mOk && std::isfinite(value);
        return value;
    }
    void Curve(CurvedVal& curve) {
        // After a failure no more curves are read, so the curve passed in keeps its old contents.
        if (mOk && !Board::ReadCurvedVal(mBuffer, curve))
            mOk = false;
    }
    // The condition is evaluated by the caller even after a failure, so it must not index with a
    // value that has yet to be checked and acted on.
    void Check(bool condition) { mOk = mOk && condition; }

    Buffer& mBuffer;
    bool mOk = true;
};

} // namespace

// Writes the block in the exact order and widths that LoadModeState reads; a change to one needs
// the same change in the other. A reprieve, a started death or a crushing column refuses the save.
bool InfernoBoard::SaveModeState(Buffer& buffer) {
    if (mReprieve || IsDeathStarted())
        return false;
    buffer.WriteLong(mLevel);
    // The widths go ahead of the other column data because loading applies them before it fills in
    // the rest.
    for (const auto& column : mColumns) {
        // The level and earlier widths may already be written here, so a refusal leaves a partial
        // block in the buffer.
        if (column->mCrushing)
            return false;
        WriteShort(buffer, column->mWidth);
    }
    for (const auto& column : mColumns) {
        WriteFloat(buffer, column->mPrevHeight);
        WriteFloat(buffer, column->mHeight);
        WriteFloat(buffer, column->mPush);
        WriteFloat(buffer, column->mSpeedDelta);
        WriteFloat(buffer, column->mCrushHeight);
        WriteDouble(buffer, column->mFreezeTime);
        WriteDouble(buffer, column->mScale);
        WriteDouble(buffer, column->mLoseTimeMult);
        WriteBool(buffer, column->mHalfRisen);
        WriteBool(buffer, column->mActive);
        WriteBool(buffer, column->mCrushing);
        WriteShort(buffer, column->mShakeX);
        WriteShort(buffer, column->mShakeY);
        WriteShort(buffer, column->mReprieveDelay);
        WriteShort(buffer, column->mLayoutWidth);
        WriteShort(buffer, column->mLayoutLeader);
        buffer.WriteLong(column->mTopTicks);
        buffer.WriteLong(column->mSpawnDelay);
        buffer.WriteLong(column->mLeader);
        buffer.WriteLong(column->mSlowDelay);
        WriteCurvedVal(buffer, column->mTopOffsetCurve);
        WriteCurvedVal(buffer, column->mFrostCurve);
        WriteCurvedVal(buffer, column->mBottomFrostCurve);
        WriteCurvedVal(buffer, column->mOffsetCurve);
        WriteCurvedVal(buffer, column->mSlowCurve);
    }
    buffer.WriteLong(mComboBonus);
    buffer.WriteLong(mComboStartTick);
    buffer.WriteLong(mComboStartUpdate);
    buffer.WriteLong(mComboCoolDown);
    buffer.WriteLong(mComboCount);
    WriteCurvedVal(buffer, mComboFadeCurve);
    WriteCurvedVal(buffer, mComboPulseCurve);
    WriteCurvedVal(buffer, mComboRiseCurve);
    buffer.WriteLong(mColComboBonusPoints);
    buffer.WriteLong(mColComboHighest);
    buffer.WriteLong(mColClearBonusPoints);
    buffer.WriteLong(mColumnTicks);
    WriteShort(buffer, mLosingColumn);
    WriteFloat(buffer, mPrevIceRemoved);
    WriteFloat(buffer, mIceRemoved);
    // Whole ticks survive the trip through a float up to 2^24, far above the 1e6 that loading
    // accepts.
    WriteFloat(buffer, static_cast<float>(mStartDelay));
    buffer.WriteLong(mGoalProgress);
    buffer.WriteLong(mGoalTarget);
    buffer.WriteLong(mShakeRampTicks);
    buffer.WriteLong(mNextSpawnTick);
    buffer.WriteLong(mLevelDuration);
    buffer.WriteLong(mLevelStartTick);
    buffer.WriteLong(mAlertCooldown);
    WriteCurvedVal(buffer, mDangerDimCurve);
    return QuestBoard::SaveModeState(buffer);
}

// Ends the effects and sounds of the running game, sets up the saved level, then overwrites the
// state with the saved values. A false result can come midway and leaves the board partly loaded.
bool InfernoBoard::LoadModeState(Buffer& buffer) {
    EndPointsPopup(mPointsPopupId);
    EndPointsPopup(mPointsPopupId + 1);
    // Popups use the ids in pairs, so the next pair starts two further on.
    mPointsPopupId += 2;
    mDimCurve.SetConstant(1);
    mDangerDimCurve.SetConstant(0);
    SetEmission(GetPIEffectById(GetResourceIdByName("PIEFFECT_ICE_STORMY")), 0);
    SetEmission(GetPIEffectById(GetResourceIdByName("PIEFFECT_BLOWING_SNOW")), 0);
    mComboText.clear();
    UpdateWindSound(0);
    if (mWindSound != nullptr) {
        mWindSound->Release();
        mWindSound = nullptr;
    }
    mReprieve = false;

    BlockReader in(buffer);
    mLevel = in.Long();
    in.Check(mLevel >= 0 && mLevel <= kMaxSavedLevel);
    // Returns before ApplyLevel can see a level outside the range.
    if (!in.mOk)
        return false;
    // The columns spawned below and the level's start tick are provisional: both are replaced by
    // what is read later.
    ApplyLevel(mLevel);
    mLevelStartTick = mTickCount;
    ApplyDoubleColumnLayout();
    if (mStartColCount >= 0)
        TopUpColumns(mStartColCount);

    for (int i = 0; i < kColumnCount; ++i) {
        IceColumn& column = *mColumns[static_cast<size_t>(i)];
        // Clears whatever the spawning above left, so the saved width is applied to a fresh
        // column.
        column.Reset(i);
        const int width = in.Short();
        // Doubles start on even columns, so the last possible one is 6 with 7 and none runs off
        // the board.
        in.Check(width == 1 || (width == 2 && i % 2 == 0));
        if (!in.mOk)
            return false;
        if (width != 1)
            column.ApplyWidth(width);
    }
    for (int i = 0; i < kColumnCount; ++i) {
        IceColumn& column = *mColumns[static_cast<size_t>(i)];
        column.mPrevHeight = in.Float();
        column.mHeight = in.Float();
        column.mPush = in.Float();
        column.mSpeedDelta = in.Float();
        column.mCrushHeight = in.Float();
        column.mFreezeTime = in.Double();
        column.mScale = in.Double();
        column.mLoseTimeMult = in.Double();
        column.mHalfRisen = in.Bool();
        column.mActive = in.Bool();
        column.mCrushing = in.Bool();
        column.mShakeX = in.Short();
        column.mShakeY = in.Short();
        column.mReprieveDelay = in.Short();
        column.mLayoutWidth = in.Short();
        column.mLayoutLeader = in.Short();
        column.mTopTicks = in.Long();
        column.mSpawnDelay = in.Long();
        column.mLeader = in.Long();
        column.mSlowDelay = in.Long();
        in.Curve(column.mTopOffsetCurve);
        in.Curve(column.mFrostCurve);
        in.Curve(column.mBottomFrostCurve);
        in.Curve(column.mOffsetCurve);
        in.Curve(column.mSlowCurve);
        in.Check(column.mLayoutWidth == 1 || column.mLayoutWidth == 2);
        // The layout and group leaders index mColumns, in the next loop and during play, so the
        // range is settled before this loop goes on.
        in.Check(column.mLayoutLeader >= 0 && column.mLayoutLeader < kColumnCount);
        in.Check(column.mLeader >= 0 && column.mLeader < kColumnCount);
        if (!in.mOk)
            return false;
    }
    // Leaders must lead: a column's leader is itself or the column before
    // it, and that one leads a double group.
    for (int i = 0; i < kColumnCount; ++i) {
        const IceColumn& column = *mColumns[static_cast<size_t>(i)];
        if (column.mLeader == i)
            continue;
        const IceColumn& leader = *mColumns[static_cast<size_t>(column.mLeader)];
        // Columns 2 and 3 both led by a double 2 pass; column 4 led by 2 fails, since its leader
        // may be no further away than 3.
        in.Check(column.mLeader == i - 1 && leader.mLeader == column.mLeader && leader.mWidth == 2);
    }
    // The columns' curves count the column clock, which the save holds only
    // after them: each was read against the clock as it stood before the
    // load and is moved onto the clock's saved time once that is read.
    const int clockAtRead = mColumnTicks;
    // The pointers refer to members of the columns, so the columns must stay in place until the
    // shift below.
    std::vector<CurvedVal*> columnCurves;
    for (int i = 0; i < kColumnCount; ++i)
        for (CurvedVal* curve : {&mColumns[static_cast<size_t>(i)]->mTopOffsetCurve,
                                 &mColumns[static_cast<size_t>(i)]->mFrostCurve,
                                 &mColumns[static_cast<size_t>(i)]->mBottomFrostCurve,
                                 &mColumns[static_cast<size_t>(i)]->mOffsetCurve,
                                 &mColumns[static_cast<size_t>(i)]->mSlowCurve}) {
            curve->mUpdateCountSource = &mColumnTicks;
            columnCurves.push_back(curve);
        }

    // The combo and danger curves count the board's ticks, restored before
    // the mode's block: they are read against that clock.
    for (CurvedVal* curve : {&mComboFadeCurve, &mComboPulseCurve, &mComboRiseCurve, &mDangerDimCurve})
        curve->mUpdateCountSource = &mTickCount;
    mComboBonus = in.Long();
    mComboStartTick = in.Long();
    mComboStartUpdate = in.Long();
    mComboCoolDown = in.Long();
    mComboCount = in.Long();
    in.Curve(mComboFadeCurve);
    in.Curve(mComboPulseCurve);
    in.Curve(mComboRiseCurve);
    mColComboBonusPoints = in.Long();
    mColComboHighest = in.Long();
    mColClearBonusPoints = in.Long();
    mColumnTicks = in.Long();
    for (CurvedVal* curve : columnCurves) {
        // Keeps the age of each curve: one started at 90 and read at clock 100 moves to 4990 when
        // the saved clock is 5000. The sum is done in 64 bits, since a damaged clock could
        // overflow an int.
        const int64_t start = static_cast<int64_t>(curve->mStartUpdateCount) + mColumnTicks - clockAtRead;
        in.Check(start >= INT_MIN && start <= INT_MAX);
        if (in.mOk)
            curve->mStartUpdateCount = static_cast<int>(start);
    }
    mLosingColumn = in.Short();
    mPrevIceRemoved = in.Float();
    mIceRemoved = in.Float();
    const float startDelay = in.Float();
    // Checked before the conversion, because turning a float outside the range of int into an int
    // is undefined.
    in.Check(startDelay >= 0 && startDelay <= 1e6f);
    mStartDelay = in.mOk ? static_cast<int>(startDelay) : 0;
    mGoalProgress = in.Long();
    mGoalTarget = in.Long();
    mShakeRampTicks = in.Long();
    mNextSpawnTick = in.Long();
    mLevelDuration = in.Long();
    mLevelStartTick = in.Long();
    mAlertCooldown = in.Long();
    in.Curve(mDangerDimCurve);
    in.Check(mLosingColumn >= -1 && mLosingColumn < kColumnCount);
    in.Check(mShakeRampTicks > 0);
    // ScoreCrushedColumn derives a table index from the count, and a negative one would reach
    // before the table.
    in.Check(mComboCount >= 0);
    if (!in.mOk)
        return false;

    // Reads on from where the block ended, matching the call that closes SaveModeState.
    if (!QuestBoard::LoadModeState(buffer))
        return false;

    // The multiplier index is the board's multiplier less one. A secret
    // game's level clock is left for the next update, as it would have been
    // had the game not been left: a level whose time ran out on the update
    // the game was saved at starts its successor then, not while loading.
    if (mPointMultiplier < 1)
        return false;
    mIceRequired = IceRequiredFor(mPointMultiplier - 1);
    if (!mSecretMode)
        mMaxActiveColCount = static_cast<int>(mColCountOverTime.GetInValue());
    return true;
}

} // namespace Gliv
