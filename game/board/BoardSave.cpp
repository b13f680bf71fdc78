// The board written as saved-game bytes and read back: the snapshot taken
// before every move for undo and replays, and the body of a saved game.

#include "audio/CustomBassMusicInterface.h"
#include "foundation/CurveCacheRecord.h"
#include "foundation/StringUtils.h"
#include "game/app/DiscardWidget.h"
#include "game/app/OrvoApp.h"
#include "game/board/Announcement.h"
#include "game/board/Board.h"
#include "game/board/LightningStorm.h"
#include "game/board/Piece.h"
#include "game/effects/Background.h"
#include "game/effects/EffectsManager.h"
#include "game/effects/Hyperspace.h"
#include "game/profile/Profile.h"
#include "game/profile/ProfileFiles.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Gliv {

namespace {

// The first three numbers of a save are this, the version and the format mark; LoadGameState
// refuses the buffer if one of them does not fit.
constexpr int kSaveMagic = 37803;
// The version written. Reading also takes the one before it, so a change to the layout needs a new
// number here and a branch in LoadGameState.
constexpr int kSaveVersion = 18;
// Saves of this version and before keep only the statistics a move keeps,
// without the ending's.
constexpr int kSaveVersionWithoutEnding = 17;
constexpr int kSaveFormatMark = 7;
constexpr int kReplayRecordVersion = 1;
// Written for the record's layout only: ReadReplayData reads past it without comparing.
constexpr const char* kReplayRecordName = "SurgeDeluxe";
// A saved game is a few tens of kilobytes; anything this large is damaged.
constexpr size_t kMaxSaveFileBytes = 4u << 20;
// Board floats are positions, speeds and fractions; a value past this is
// damage, and would overflow the integer conversions drawing makes.
constexpr float kMaxSavedFloat = 1.0e6f;
// Ids and tick spans past this cannot come from a game, and would overflow
// the arithmetic done on them.
constexpr int kMaxSavedId = 1 << 30;
constexpr int kMaxCurveElapsed = 1 << 30;
// Bytes of the smallest record of each list, to bound a count by the bytes
// the buffer holds.
constexpr int kQueuedMoveBytes = 4 + 4 + 1 + 1 + 3;
// Two ids, two deltas, two curves, the forward flag, the hold ticks and three flags: 18 bytes. A
// curve counts as one byte because an unset one is only its kind.
constexpr int kSwapBytes = 4 + 4 + 1 + 1 + 1 + 1 + 1 + 2 + 1 + 1 + 1;
constexpr int kMoveBytes = 4 + 4 + 1 + 1 + 4 + 4 * kStatCount;
constexpr int kLevelStatBytes = 5 * 4;
constexpr int kStateInfoBytes = 5 * 4;

// Floats and doubles go out as their raw little-endian bytes.
void WriteFloat(Buffer& out, float value) {
    // Copying the bytes keeps the exact bit pattern with no numeric conversion: 1.0f goes out as
    // 0x3F800000.
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    out.WriteLong(static_cast<int>(bits));
}

// The truncated copy older readers take: a factor that is not a number or
// past an int's range has no truncation, and writes 0 (the float after it
// is what marks such a save damaged).
int TruncatedForOlderReaders(float value) {
    // Written as a negated range so that a value that is not a number, for which both comparisons
    // are false, lands here too. The upper bound must be strict, because INT_MAX as a float rounds
    // up to 2147483648, one past what an int holds.
    if (!(value > static_cast<float>(INT_MIN) && value < static_cast<float>(INT_MAX)))
        return 0;
    return static_cast<int>(value);
}

// The low half goes first, and ReadRawDouble depends on that order: 1.0 is written as 0 and then
// 0x3FF00000.
void WriteDouble(Buffer& out, double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    out.WriteLong(static_cast<int>(static_cast<uint32_t>(bits)));
    out.WriteLong(static_cast<int>(static_cast<uint32_t>(bits >> 32)));
}

// Takes whatever bits are there, infinities and non-numbers included; ReadFloat does the checking.
float ReadRawFloat(Buffer& in) {
    const uint32_t bits = static_cast<uint32_t>(in.ReadLong());
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double ReadRawDouble(Buffer& in) {
    // The cast to uint32_t keeps a low half with its top bit set from being sign-extended, which
    // would fill the high half with ones.
    const uint64_t low = static_cast<uint32_t>(in.ReadLong());
    const uint64_t high = static_cast<uint32_t>(in.ReadLong());
    const uint64_t bits = low | (high << 32);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Reads a float into value when it is finite and within the board's range.
bool ReadFloat(Buffer& in, float& value) {
    const float read = ReadRawFloat(in);
    // The negated form also refuses a value that is not a number. On failure value keeps what it
    // had.
    if (!(std::fabs(read) <= kMaxSavedFloat))
        return false;
    value = read;
    return true;
}

// Curve doubles come back at single precision; one a float cannot hold is damage.
bool ReadCurveDouble(Buffer& in, double& value) {
    const double read = ReadRawDouble(in);
    // Checked before the narrowing below, since converting a double outside a float's range is
    // undefined.
    if (!(std::fabs(read) <= FLT_MAX))
        return false;
    // The narrowing costs digits: a stored 0.1 comes back as about 0.10000000149.
    value = static_cast<float>(read);
    return true;
}

// A count of records of at least recordBytes each, which the buffer can hold.
bool ReadCount(int count, int recordBytes, const Buffer& in) {
    // Divides instead of multiplying, so a huge count cannot overflow. With a length of 100 bytes
    // and 18 to a swap, 5 pass and 6 do not. Callers ask before they size a vector or loop by the
    // count.
    return count >= 0 && count <= in.GetDataLen() / recordBytes;
}

bool IsKnownVersion(int version) { return version == kSaveVersion || version == kSaveVersionWithoutEnding; }

// -1 stands for no colour and is accepted.
bool IsGemColor(int color) { return color >= -1 && color < kGemColorCount; }

bool InBoard(int row, int col) { return row >= 0 && row < kBoardRows && col >= 0 && col < kBoardCols; }

// The byte ahead of each saved curve. The numbers are part of the format, so renumbering them
// would misread existing saves.
enum CurveKind { CURVE_UNSET = 0, CURVE_CONSTANT = 1, CURVE_FULL = 2 };

// Writes a presence byte and then the gem. LoadGameState reads the presence and the id, ReadPiece
// the rest in the same order. The cell is not written, because it follows from the gem's place in
// the sequence.
void WritePiece(Buffer& out, Piece* piece) {
    out.WriteBoolean(piece != nullptr);
    if (piece == nullptr)
        return;
    out.WriteLong(piece->mId);
    WriteFloat(out, piece->mX);
    WriteFloat(out, piece->mY);
    out.WriteLong(piece->mCreationTick);
    WriteFloat(out, piece->mFallVelocity);
    Board::WriteCurvedVal(out, piece->mScale);
    Board::WriteCurvedVal(out, piece->mAlpha);
    Board::WriteCurvedVal(out, piece->mSelectorAlpha);
    WriteFloat(out, piece->mRotPct);
    // The order of these flags is the format; ReadPiece lists the same eight in the same order.
    for (bool flag : {piece->mTriggered, piece->mExploding, piece->mCanMove, piece->mCanScramble, piece->mDestroyed,
                      piece->mCanDestroy, piece->mSwelling, piece->mCanSelect})
        out.WriteBoolean(flag);
    out.WriteShort(static_cast<short>(piece->mSpecialCreateTicks));
    out.WriteLong(piece->mMoveCreditId);
    out.WriteLong(piece->mLastMoveCreditId);
    out.WriteLong(piece->mMatchPartnerId);
    Board::WriteCurvedVal(out, piece->mSlidePct);
    out.WriteByte(static_cast<unsigned char>(piece->mSrcCol));
    out.WriteByte(static_cast<unsigned char>(piece->mSrcRow));
    out.WriteLong(piece->mChangedTick);
    out.WriteLong(piece->mSwapEndTick);
    out.WriteLong(piece->mLastActiveTick);
    // A colour of -1 goes out as 255 and is made -1 again by the signed cast in ReadPiece.
    out.WriteByte(static_cast<unsigned char>(piece->mLastColor));
    out.WriteByte(static_cast<unsigned char>(piece->mColor));
    out.WriteLong(piece->mFlags);
    out.WriteShort(static_cast<short>(piece->mExplodeDelay));
    out.WriteLong(piece->mExplodeSourceId);
    out.WriteLong(piece->mExplodeSourceFlags);
    out.WriteBoolean(piece->mSelected);
    out.WriteByte(static_cast<unsigned char>(piece->mCounter));
    out.WriteShort(static_cast<short>(piece->mSpareShort));
    WriteFloat(out, piece->mShakeOffsetX);
    WriteFloat(out, piece->mShakeOffsetY);
    out.WriteLong(piece->mSpareWord);
    WriteFloat(out, piece->mShakeAmount);
    WriteFloat(out, piece->mShakeAngle);
    WriteFloat(out, piece->mCounterFlip);
    WriteFloat(out, piece->mCounterFlipSpeed);
    out.WriteLong(piece->mSpareWord2);
    out.WriteLong(piece->mSpareWord3);
}

// The record after the id; the piece's cell is already set.
bool ReadPiece(Buffer& in, Piece& piece) {
    // After the first bad float the joined reads stop, so the buffer's position no longer fits the
    // record. That does no harm because a false result makes LoadGameState give up the whole
    // buffer.
    bool ok = ReadFloat(in, piece.mX) && ReadFloat(in, piece.mY);
    piece.mCreationTick = in.ReadLong();
    ok = ok && ReadFloat(in, piece.mFallVelocity) && Board::ReadCurvedVal(in, piece.mScale) &&
         Board::ReadCurvedVal(in, piece.mAlpha) && Board::ReadCurvedVal(in, piece.mSelectorAlpha) &&
         ReadFloat(in, piece.mRotPct);
    if (!ok)
        return false;
    for (bool* flag : {&piece.mTriggered, &piece.mExploding, &piece.mCanMove, &piece.mCanScramble, &piece.mDestroyed,
                       &piece.mCanDestroy, &piece.mSwelling, &piece.mCanSelect})
        *flag = in.ReadBoolean();
    piece.mSpecialCreateTicks = in.ReadShort();
    piece.mMoveCreditId = in.ReadLong();
    piece.mLastMoveCreditId = in.ReadLong();
    piece.mMatchPartnerId = in.ReadLong();
    if (!Board::ReadCurvedVal(in, piece.mSlidePct))
        return false;
    piece.mSrcCol = in.ReadByte();
    // The byte is read as signed, so a source row above the board survives: -1 is stored as 255
    // and comes back as -1.
    piece.mSrcRow = static_cast<signed char>(in.ReadByte());
    piece.mChangedTick = in.ReadLong();
    piece.mSwapEndTick = in.ReadLong();
    piece.mLastActiveTick = in.ReadLong();
    piece.mLastColor = static_cast<signed char>(in.ReadByte());
    piece.mColor = static_cast<signed char>(in.ReadByte());
    // A colour picks a cel of the gem sheet, so one outside the range is damage and not merely an
    // odd gem.
    if (!IsGemColor(piece.mLastColor) || !IsGemColor(piece.mColor))
        return false;
    piece.mFlags = in.ReadLong();
    piece.mExplodeDelay = in.ReadShort();
    piece.mExplodeSourceId = in.ReadLong();
    piece.mExplodeSourceFlags = in.ReadLong();
    piece.mSelected = in.ReadBoolean();
    piece.mCounter = static_cast<signed char>(in.ReadByte());
    piece.mSpareShort = in.ReadShort();
    ok = ReadFloat(in, piece.mShakeOffsetX) && ReadFloat(in, piece.mShakeOffsetY);
    piece.mSpareWord = in.ReadLong();
    ok = ok && ReadFloat(in, piece.mShakeAmount) && ReadFloat(in, piece.mShakeAngle) &&
         ReadFloat(in, piece.mCounterFlip) && ReadFloat(in, piece.mCounterFlipSpeed);
    piece.mSpareWord2 = in.ReadLong();
    piece.mSpareWord3 = in.ReadLong();
    return ok;
}

// Serves both the live queue and a replay's moves. Column comes before row here, the reverse of
// the order used for mMoveDataVector in SaveGameState.
void WriteQueuedMoves(Buffer& out, const std::vector<QueuedMove>& moves) {
    out.WriteLong(static_cast<int>(moves.size()));
    for (const QueuedMove& move : moves) {
        out.WriteLong(move.mUpdateCount);
        out.WriteLong(move.mPieceId);
        out.WriteByte(static_cast<unsigned char>(move.mCol));
        out.WriteByte(static_cast<unsigned char>(move.mRow));
        out.WriteBoolean(move.mOption1);
        out.WriteBoolean(move.mOption2);
        out.WriteBoolean(move.mOption3);
    }
}

bool ReadQueuedMoves(Buffer& in, std::vector<QueuedMove>& moves) {
    moves.clear();
    const int count = in.ReadLong();
    // The count is tested before the resize, so a damaged one cannot ask for a huge allocation.
    if (!ReadCount(count, kQueuedMoveBytes, in))
        return false;
    moves.resize(static_cast<size_t>(count));
    for (QueuedMove& move : moves) {
        move.mUpdateCount = in.ReadLong();
        move.mPieceId = in.ReadLong();
        move.mCol = in.ReadByte();
        move.mRow = in.ReadByte();
        move.mOption1 = in.ReadBoolean();
        move.mOption2 = in.ReadBoolean();
        move.mOption3 = in.ReadBoolean();
        // The bytes are read unsigned, so a negative cell shows up as a large number and fails
        // here. Moves read so far stay in the vector, which the callers discard on failure.
        if (!InBoard(move.mRow, move.mCol))
            return false;
    }
    return true;
}

} // namespace

// Picks the shortest of three forms: a lone kind byte for an unset curve, the kind and one double
// for a constant, and the full set of fields for the rest.
void Board::WriteCurvedVal(Buffer& out, CurvedVal& curve) {
    if (!curve.IsInitialized()) {
        out.WriteByte(CURVE_UNSET);
        return;
    }
    // A linear curve with no span in its input or its output can only give one value, so that
    // value is all that is kept.
    if (curve.mType == CurvedVal::TYPE_LINEAR && curve.mInMin == curve.mInMax && curve.mOutMin == curve.mOutMax) {
        out.WriteByte(CURVE_CONSTANT);
        WriteDouble(out, curve.mOutMin);
        return;
    }
    out.WriteByte(CURVE_FULL);
    out.WriteString(curve.mCacheRecord != nullptr ? curve.mCacheRecord->mCurveString : std::string());
    out.WriteByte(static_cast<unsigned char>(curve.mMode));
    out.WriteByte(static_cast<unsigned char>(curve.mType));
    WriteDouble(out, curve.mIncrement);
    WriteDouble(out, curve.mOutMin);
    WriteDouble(out, curve.mOutMax);
    const int now = curve.mUpdateCountSource != nullptr ? *curve.mUpdateCountSource : 0;
    // The time run so far is stored, not the start itself, because the counter may stand elsewhere
    // on loading. Started at 4800 with the counter at 5000, it stores 200. The subtraction is done
    // in 64 bits so that it cannot overflow.
    out.WriteLong(static_cast<int>(static_cast<int64_t>(now) - curve.mStartUpdateCount));
    WriteDouble(out, curve.mInValue);
    WriteDouble(out, curve.mPrevInValue);
    WriteDouble(out, curve.mInMin);
    WriteDouble(out, curve.mInMax);
    for (bool flag : {curve.mUnclamped, curve.mReportEndOnce, curve.mDriveByOutput, curve.mEnded, curve.mHermite,
                      curve.mTimeBased})
        out.WriteBoolean(flag);
    WriteDouble(out, curve.mLastOutValue);
    WriteDouble(out, curve.mOutValueBeforeStep);
}

// A full curve is read into a copy and assigned only at the end, so on false the caller's curve is
// unchanged. The buffer is not wound back, however, and the caller has to give up on it.
bool Board::ReadCurvedVal(Buffer& in, CurvedVal& curve) {
    const int kind = in.ReadByte();
    if (kind == CURVE_UNSET) {
        // The constant comes first and the type after it, so that the curve ends up unset.
        curve.SetConstant(0);
        curve.mType = CurvedVal::TYPE_UNSET;
        return true;
    }
    if (kind == CURVE_CONSTANT) {
        double value = 0;
        if (!ReadCurveDouble(in, value))
            return false;
        curve.SetConstant(value);
        return true;
    }
    if (kind != CURVE_FULL)
        return false;

    const std::string text = in.ReadString();
    const int mode = in.ReadByte();
    const int type = in.ReadByte();
    if (mode > CurvedVal::MODE_PING_PONG || type > CurvedVal::TYPE_CURVE_DATA)
        return false;
    // Starting from the curve as it stands keeps the parts that the record does not hold.
    CurvedVal read = curve;
    if (text.empty()) {
        // The copy may still refer to the text of the curve it was made from, which does not
        // belong to a record without text.
        read.mCacheRecord = nullptr;
        read.mCurveTextRef = nullptr;
        read.mCurveTextSeen = nullptr;
    } else {
        read.SetCurve(text, curve.mDriver);
    }
    // The stored fields go in after SetCurve, so that they win over what the text alone would
    // give.
    read.mMode = mode;
    read.mType = type;
    bool ok = ReadCurveDouble(in, read.mIncrement) && ReadCurveDouble(in, read.mOutMin) &&
              ReadCurveDouble(in, read.mOutMax);
    const int elapsed = in.ReadLong();
    // The span may be negative, for a curve whose start lies ahead of the counter.
    ok = ok && elapsed >= -kMaxCurveElapsed && elapsed <= kMaxCurveElapsed && ReadCurveDouble(in, read.mInValue) &&
         ReadCurveDouble(in, read.mPrevInValue) && ReadCurveDouble(in, read.mInMin) &&
         ReadCurveDouble(in, read.mInMax);
    if (!ok)
        return false;
    for (bool* flag : {&read.mUnclamped, &read.mReportEndOnce, &read.mDriveByOutput, &read.mEnded, &read.mHermite,
                       &read.mTimeBased})
        *flag = in.ReadBoolean();
    if (!ReadCurveDouble(in, read.mLastOutValue) || !ReadCurveDouble(in, read.mOutValueBeforeStep))
        return false;
    const int64_t now = read.mUpdateCountSource != nullptr ? *read.mUpdateCountSource : 0;
    // Reverses the subtraction made on writing: with the counter at 30 and 200 elapsed the start
    // is -170. It is worked out in 64 bits and checked before it becomes an int again.
    const int64_t start = now - elapsed;
    if (start < INT_MIN || start > INT_MAX)
        return false;
    read.mStartUpdateCount = static_cast<int>(start);
    curve = read;
    return true;
}

// Without a start state the record ends after the empty buffer. ReadReplayData stops at the same
// point, so the fields after the record stay in step.
void Board::WriteReplayData(Buffer& out, const ReplayData& replay) {
    out.WriteLong(kReplayRecordVersion);
    out.WriteString(kReplayRecordName);
    out.WriteBuffer(replay.mSaveBuffer);
    if (replay.mSaveBuffer.GetDataLen() == 0)
        return;
    WriteQueuedMoves(out, replay.mQueuedMoves);
    out.WriteLong(replay.mTutorialFlags);
    out.WriteLong(static_cast<int>(replay.mStateInfoVector.size()));
    for (const StateInfo& info : replay.mStateInfoVector)
        for (int value : info.mValues)
            out.WriteLong(value);
    out.WriteLong(replay.mExtra);
}

// The caller's replay is emptied at once and filled only when the whole record is good, so false
// leaves no half-read replay behind.
bool Board::ReadReplayData(Buffer& in, ReplayData& replay) {
    replay = ReplayData();
    if (in.ReadLong() != kReplayRecordVersion)
        return false;
    in.ReadString();
    ReplayData read;
    in.ReadBuffer(read.mSaveBuffer);
    if (read.mSaveBuffer.GetDataLen() == 0)
        return false;
    // The rest of the record is read even for a start that is not a save,
    // so that whatever follows the record is read from its own place.
    const bool isSave = read.mSaveBuffer.ReadLong() == kSaveMagic && IsKnownVersion(read.mSaveBuffer.ReadLong());
    // The look at the magic and version moved the read position; the state is handed on wound back
    // to its start.
    read.mSaveBuffer.SeekFront();
    if (!ReadQueuedMoves(in, read.mQueuedMoves))
        return false;
    read.mTutorialFlags = in.ReadLong();
    const int checkpoints = in.ReadLong();
    if (!ReadCount(checkpoints, kStateInfoBytes, in))
        return false;
    read.mStateInfoVector.resize(static_cast<size_t>(checkpoints));
    for (StateInfo& info : read.mStateInfoVector)
        for (int& value : info.mValues)
            value = in.ReadLong();
    // Reads past the end give zeros, so a record cut short would pass for one full of them. Asking
    // before the last number catches it.
    if (in.AtEnd())
        return false;
    read.mExtra = in.ReadLong();
    if (!isSave)
        return false;
    replay = std::move(read);
    return true;
}

// Writes the live game in the order LoadGameState reads it, so the two must change together. It
// refuses while a storm, a level-up or a transition is running, because the format has no place
// for them.
bool Board::SaveGameState(Buffer& buffer) {
    if (!mLightningStorms.empty() || IsLevelUpPending() || mHyperspace != nullptr)
        return false;

    // Built apart and moved out at the end, so a refusal by the mode leaves the caller's buffer as
    // it was.
    Buffer out;
    out.WriteLong(kSaveMagic);
    out.WriteLong(kSaveVersion);
    out.WriteLong(kSaveFormatMark);
    out.WriteLong(mTickCount);
    for (auto& row : mBoard)
        for (Piece* piece : row)
            WritePiece(out, piece);
    for (float velocity : mBumpVelocities)
        WriteFloat(out, velocity);
    for (int credit : mNextColumnCredit)
        out.WriteLong(credit);
    // With the generator's state restored, a loaded game goes on to draw the same random numbers,
    // which a replay needs to play out as the move did.
    out.WriteString(mRand.GetState());

    out.WriteShort(static_cast<short>(mSwapDataVector.size()));
    for (SwapData& swap : mSwapDataVector) {
        // 0 stands for no gem. It cannot clash with a real one, since loading refuses ids below 1.
        out.WriteLong(swap.mPieceA != nullptr ? swap.mPieceA->mId : 0);
        out.WriteLong(swap.mPieceB != nullptr ? swap.mPieceB->mId : 0);
        out.WriteByte(static_cast<unsigned char>(swap.mDeltaRow));
        out.WriteByte(static_cast<unsigned char>(swap.mDeltaCol));
        WriteCurvedVal(out, swap.mMoveCurve);
        WriteCurvedVal(out, swap.mDepthCurve);
        out.WriteBoolean(swap.mForward);
        out.WriteShort(static_cast<short>(swap.mHoldTicks));
        out.WriteBoolean(swap.mMatched);
        out.WriteBoolean(swap.mForceSwap);
        out.WriteBoolean(swap.mExtraFlag);
    }
    out.WriteShort(static_cast<short>(mMoveDataVector.size()));
    // The snapshot a move carries in mStateBuffer is left out, so a save does not contain further
    // saves.
    for (const MoveData& move : mMoveDataVector) {
        out.WriteLong(move.mUpdateCount);
        out.WriteLong(move.mPieceId);
        out.WriteByte(static_cast<unsigned char>(move.mTargetRow));
        out.WriteByte(static_cast<unsigned char>(move.mTargetCol));
        out.WriteLong(move.mMoveId);
        for (int stat : move.mStats)
            out.WriteLong(stat);
    }
    WriteQueuedMoves(out, mQueuedMoves);

    for (int stat : mGameStats)
        out.WriteLong(stat);
    out.WriteLong(mPoints);
    out.WriteShort(static_cast<short>(mLevelStats.size()));
    // Each level takes exactly five numbers: one that holds three is filled up with two zeros.
    for (const std::vector<int>& level : mLevelStats)
        for (int i = 0; i < 5; ++i)
            out.WriteLong(i < static_cast<int>(level.size()) ? level[i] : 0);
    out.WriteLong(mClockStart);
    WriteFloat(out, mLevelBarPct);
    WriteFloat(out, mCountdownBarPct);
    out.WriteLong(mLevelPoints);
    out.WriteShort(static_cast<short>(mLevel));
    out.WriteShort(static_cast<short>(mPointMultiplier));
    out.WriteLong(mMoveCounter);
    out.WriteLong(mSavedCounter);
    out.WriteLong(mFallStepCounter);
    out.WriteLong(mSpeedLevel);
    out.WriteLong(mGameTicks);
    out.WriteLong(mMoveTicks);
    out.WriteLong(mLastMatchTick);
    out.WriteLong(mLastMatchGap);
    out.WriteLong(mMatchCount);
    WriteCurvedVal(out, mSpeedCurve);
    // The factor goes out twice, so 1.5 is written as 1 and then as 1.5. LoadGameState skips the
    // first.
    out.WriteLong(TruncatedForOlderReaders(mSpeedFactor));
    WriteFloat(out, mSpeedFactor);
    out.WriteUTF8String(mChainText);
    for (CurvedVal& curve : mSpeedMeterCurves)
        WriteCurvedVal(out, curve);
    WriteFloat(out, mSpeedNeedle);
    out.WriteLong(mSpeedBonusPoints);
    WriteFloat(out, static_cast<float>(mChainIntensity));
    out.WriteLong(mMatchChainLength);
    out.WriteLong(mMatchChainMax);
    out.WriteLong(mLastMatchChainLength);
    out.WriteBoolean(mHasSettled);
    for (int color : mColorSequence)
        out.WriteByte(static_cast<unsigned char>(color));
    out.WriteByte(static_cast<unsigned char>(mColorSequenceIdx));
    out.WriteByte(static_cast<unsigned char>(mColorSequenceLen));
    WriteFloat(out, mColorSequenceFade);
    WriteCurvedVal(out, mColorSequenceCurve);
    out.WriteShort(static_cast<short>(mLastSwapColor));
    // LoadGameState applies the same test to the tick count it has read, so a state at tick 0 has
    // no record on either side. Changing one test alone would shift what follows.
    if (mTickCount > 0)
        WriteReplayData(out, mRecordedReplay);
    out.WriteLong(mNextPieceId);
    out.WriteLong(mScrambleTicks);
    out.WriteBoolean(mGameOverCalled);
    // The mode's part comes last, after the fields that every board has.
    if (!SaveModeState(out))
        return false;
    buffer = std::move(out);
    return true;
}

// The plain board has nothing to add and does not decline. What a mode writes here its
// LoadModeState must read back in full and in order.
bool Board::SaveModeState(Buffer&) { return true; }

bool Board::LoadModeState(Buffer&) { return true; }

namespace {

// Takes every gem off the board without effects or statistics, and every
// swap and move that could name one.
void EmptyBoard(Board& board) {
    for (auto& row : board.mBoard)
        for (Piece* piece : row)
            if (piece != nullptr) {
                piece->mDestroyed = true;
                board.RemovePiece(piece);
            }
    board.mSwapDataVector.clear();
    board.mMoveDataVector.clear();
    board.mQueuedMoves.clear();
}

} // namespace

// Loads straight into this board, checking as it goes. The game that was here is gone from the
// first step, and a failure leaves an empty board, so a caller who wants the old game back must
// hold it in a buffer, as StartReplay does.
bool Board::LoadGameState(Buffer& buffer, bool dropReplayOffer) {
    mIsLoading = true;
    EmptyBoard(*this);
    // Refusals leave through here, so that gems read so far are removed and mIsLoading is cleared.
    // A plain return false would leave both behind.
    const auto fail = [this]() {
        EmptyBoard(*this);
        mIsLoading = false;
        return false;
    };

    // The same buffer may have been read before, so reading starts from its front.
    buffer.SeekFront();
    if (buffer.ReadLong() != kSaveMagic)
        return fail();
    const int version = buffer.ReadLong();
    if (buffer.ReadLong() != kSaveFormatMark || !IsKnownVersion(version))
        return fail();

    const int tickCount = buffer.ReadLong();
    if (tickCount < 0)
        return fail();
    // Set early because it also decides, further down, whether a replay record follows.
    mTickCount = tickCount;
    if (mPreFXManager != nullptr)
        mPreFXManager->Clear();
    if (mPostFXManager != nullptr)
        mPostFXManager->Clear();

    int largestId = 0;
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            if (!buffer.ReadBoolean())
                continue;
            const int id = buffer.ReadLong();
            // Swaps and moves name their gems by id, so the same id twice would make them
            // ambiguous.
            if (id < 1 || id > kMaxSavedId || GetPieceById(id) != nullptr)
                return fail();
            Piece* piece = new Piece(this, id);
            piece->mRow = row;
            piece->mCol = col;
            // The gem goes onto the board before its record is read, so that fail() finds and
            // removes it if the record is damaged.
            mBoard[row][col] = piece;
            largestId = std::max(largestId, id);
            if (!ReadPiece(buffer, *piece))
                return fail();
            // Effects are not saved, and the managers were cleared above, so a gem's effect is
            // started anew once its fields are in.
            StartPieceEffect(piece);
        }
    }

    for (float& velocity : mBumpVelocities)
        if (!ReadFloat(buffer, velocity))
            return fail();
    for (int& credit : mNextColumnCredit)
        credit = buffer.ReadLong();
    if (!mRand.SetState(buffer.ReadString()))
        return fail();

    const int swapCount = buffer.ReadShort();
    if (!ReadCount(swapCount, kSwapBytes, buffer))
        return fail();
    for (int i = 0; i < swapCount; ++i) {
        SwapData swap;
        swap.mPieceA = GetPieceById(buffer.ReadLong());
        swap.mPieceB = GetPieceById(buffer.ReadLong());
        swap.mDeltaRow = static_cast<signed char>(buffer.ReadByte());
        swap.mDeltaCol = static_cast<signed char>(buffer.ReadByte());
        // A swap needs its first gem and a step to a direct neighbour: a delta of 1 and 0 adds up
        // to 1 and passes, while 1 and 1 or 0 and 0 do not. The second gem may be absent.
        if (swap.mPieceA == nullptr || std::abs(swap.mDeltaRow) + std::abs(swap.mDeltaCol) != 1)
            return fail();
        if (!ReadCurvedVal(buffer, swap.mMoveCurve) || !ReadCurvedVal(buffer, swap.mDepthCurve))
            return fail();
        swap.mForward = buffer.ReadBoolean();
        swap.mHoldTicks = buffer.ReadShort();
        swap.mMatched = buffer.ReadBoolean();
        swap.mForceSwap = buffer.ReadBoolean();
        swap.mExtraFlag = buffer.ReadBoolean();
        // The target is worked out from the first gem's cell, and a second gem must be standing
        // exactly there.
        const int targetRow = swap.mPieceA->mRow + swap.mDeltaRow;
        const int targetCol = swap.mPieceA->mCol + swap.mDeltaCol;
        if (!InBoard(targetRow, targetCol) || (swap.mPieceB != nullptr && mBoard[targetRow][targetCol] != swap.mPieceB)) {
            // Older saves could catch an arrived swap in the update a gem of
            // it dropped, before the record went: its run is gone and the
            // record would have gone at the next update.
            if (swap.mMatched && swap.mHoldTicks == 0)
                continue;
            return fail();
        }
        mSwapDataVector.push_back(swap);
    }

    const int moveCount = buffer.ReadShort();
    if (!ReadCount(moveCount, kMoveBytes, buffer))
        return fail();
    for (int i = 0; i < moveCount; ++i) {
        MoveData move;
        move.mUpdateCount = buffer.ReadLong();
        move.mPieceId = buffer.ReadLong();
        move.mTargetRow = buffer.ReadByte();
        move.mTargetCol = buffer.ReadByte();
        move.mMoveId = buffer.ReadLong();
        for (int& stat : move.mStats)
            stat = buffer.ReadLong();
        if (!InBoard(move.mTargetRow, move.mTargetCol))
            return fail();
        mMoveDataVector.push_back(move);
    }
    if (!ReadQueuedMoves(buffer, mQueuedMoves))
        return fail();
    // A first value from the gems alone; the stored counter, read near the end, may raise it.
    mNextPieceId = largestId + 1;

    const int stats = version > kSaveVersionWithoutEnding ? kBoardStatCount : kStatCount;
    // Cleared first, so that the statistics an older save does not hold read as 0.
    std::fill(std::begin(mGameStats), std::end(mGameStats), 0);
    for (int i = 0; i < stats; ++i)
        mGameStats[i] = buffer.ReadLong();
    if (mGameStats[kStatGameOver] < 0 || mGameStats[kStatGameEnding] < 0)
        return fail();
    mPoints = buffer.ReadLong();
    const int levelCount = buffer.ReadShort();
    if (!ReadCount(levelCount, kLevelStatBytes, buffer))
        return fail();
    // Sized to five numbers a level, the fixed width SaveGameState writes.
    mLevelStats.assign(static_cast<size_t>(levelCount), std::vector<int>(5));
    for (std::vector<int>& level : mLevelStats)
        for (int& value : level)
            value = buffer.ReadLong();
    mClockStart = buffer.ReadLong();
    if (!ReadFloat(buffer, mLevelBarPct) || !ReadFloat(buffer, mCountdownBarPct))
        return fail();
    mLevelPoints = buffer.ReadLong();
    mLevel = buffer.ReadShort();
    mPointMultiplier = buffer.ReadShort();
    if (mLevel < 0 || mPointMultiplier < 0)
        return fail();
    mMoveCounter = buffer.ReadLong();
    mSavedCounter = buffer.ReadLong();
    mFallStepCounter = buffer.ReadLong();
    mSpeedLevel = buffer.ReadLong();
    mGameTicks = buffer.ReadLong();
    mMoveTicks = buffer.ReadLong();
    mLastMatchTick = buffer.ReadLong();
    mLastMatchGap = buffer.ReadLong();
    mMatchCount = buffer.ReadLong();
    if (!ReadCurvedVal(buffer, mSpeedCurve))
        return fail();
    buffer.ReadLong(); // the factor truncated, kept for older readers
    if (!ReadFloat(buffer, mSpeedFactor))
        return fail();
    mChainText = buffer.ReadUTF8String();
    for (CurvedVal& curve : mSpeedMeterCurves)
        if (!ReadCurvedVal(buffer, curve))
            return fail();
    if (!ReadFloat(buffer, mSpeedNeedle))
        return fail();
    mSpeedBonusPoints = buffer.ReadLong();
    // Saved as a float, so it is read and checked in a local one before it goes to the member.
    float chainIntensity = 0;
    if (!ReadFloat(buffer, chainIntensity))
        return fail();
    mChainIntensity = chainIntensity;
    mMatchChainLength = buffer.ReadLong();
    mMatchChainMax = buffer.ReadLong();
    mLastMatchChainLength = buffer.ReadLong();
    mHasSettled = buffer.ReadBoolean();
    for (int& color : mColorSequence)
        color = buffer.ReadByte();
    mColorSequenceIdx = buffer.ReadByte();
    mColorSequenceLen = buffer.ReadByte();
    // The length may fill the array but not pass it, and the index may equal the length but not
    // exceed it.
    if (mColorSequenceLen > static_cast<int>(std::size(mColorSequence)) || mColorSequenceIdx > mColorSequenceLen)
        return fail();
    if (!ReadFloat(buffer, mColorSequenceFade) || !ReadCurvedVal(buffer, mColorSequenceCurve))
        return fail();
    mLastSwapColor = buffer.ReadShort();
    if (!IsGemColor(mLastSwapColor))
        return fail();
    // The shown points and clock start at their true values, so that a loaded game has no
    // difference to catch up.
    mDispPoints = mPoints;
    mClockShown = mClockStart;

    // A damaged replay costs the replay, not the game.
    if (mTickCount > 0)
        ReadReplayData(buffer, mRecordedReplay);
    else
        mRecordedReplay.mQueuedMoves.clear();

    // The board owns its storms and announcements, so what the previous game left is deleted here
    // before the lists are cleared.
    for (auto it = mLightningStorms.rbegin(); it != mLightningStorms.rend(); ++it)
        delete *it;
    mLightningStorms.clear();
    for (Announcement* announcement : mAnnouncements)
        delete announcement;
    mAnnouncements.clear();
    RestDisplayCounters();
    // These curves are not in the save. They are set to their resting values, so that a fade or
    // slide the old game was in does not carry over.
    mHudSlide.SetConstant(0);
    mHudAlpha.SetConstant(1);
    mBoardZoomCurve.SetConstant(1);
    mBoardFadeCurve.SetConstant(1);
    if (CustomBassMusicInterface* music = gOrvoApp != nullptr ? gOrvoApp->mMusicInterface : nullptr)
        music->mDuckCurve.SetConstant(0);

    const int storedNextId = buffer.ReadLong();
    if (storedNextId > kMaxSavedId)
        return fail();
    // The larger of the two wins, so a new gem cannot take an id in use: with 140 the largest on
    // the board, a stored 152 stays, while a stored 0 becomes 141. That is why only the upper
    // limit is checked above.
    mNextPieceId = std::max(storedNextId, largestId + 1);
    mScrambleTicks = buffer.ReadLong();
    // Reads past the end give zeros without moving, so a file cut short
    // anywhere shows here, before its last byte.
    if (buffer.AtEnd())
        return fail();
    mGameOverCalled = buffer.ReadBoolean();
    // An older save made while the game ended kept the flag that the end
    // was called but not the end's own count, and the flag would then bar
    // the end for good: the game finds its end again instead.
    if (version <= kSaveVersionWithoutEnding)
        mGameOverCalled = false;
    mIdleTicks = 0;
    mDeferredTutorials.clear();
    // A transition still running belongs to the game that was replaced. The pointer must be
    // cleared with it, since SaveGameState refuses while it is set.
    DiscardGameWidget(mHyperspace);
    mHyperspace = nullptr;
    mLevelUpPending = false;

    if (!LoadModeState(buffer))
        return fail();

    // StartReplay passes true for the recorded start and false when it brings the live game back,
    // after which it restores the offer itself.
    if (dropReplayOffer) {
        mReplayOfferCurve.SetConstant(0);
        mReplayOffered = false;
    }
    if (gOrvoApp != nullptr)
        gOrvoApp->LogEvent(L"GameLoaded Title=\"%s\" Level=%d Points=%d", GetTitle().c_str(), mLevel, mPoints);
    // A background already standing at the loaded level is left as it is.
    if (WantsLevelBasedBackground() && mBackgroundIdx != mLevel) {
        mBackgroundIdx = mLevel - 1;
        SetupBackground(true);
    }
    mIsLoading = false;
    return true;
}

// Chooses which state a saved game should hold: the parked game during a replay, the live one when
// it can be written, or else the newest snapshot.
bool Board::GetSaveState(Buffer& buffer) {
    // Only a board busy with a storm, a level-up or a transition falls back
    // to the state before the last move; a mode that declines to save its
    // state wants nothing kept. During a replay the live game is the one
    // parked.
    if (mInReplay) {
        buffer = mParkedGame;
        return buffer.GetDataLen() > 0;
    }
    // The same three conditions under which SaveGameState refuses, asked first so that its other
    // refusal, by the mode, is not mistaken for a busy board.
    const bool busy = !mLightningStorms.empty() || IsLevelUpPending() || mHyperspace != nullptr;
    if (!busy)
        return SaveGameState(buffer);
    // What is written here is thrown away; only the mode's answer counts.
    Buffer modeProbe;
    if (!SaveModeState(modeProbe))
        return false;
    // The last move's snapshot is newer than the undo buffer, so it is tried first and no more
    // than that move is lost.
    if (!mMoveDataVector.empty() && mMoveDataVector.back().mStateBuffer.GetDataLen() > 0) {
        buffer = mMoveDataVector.back().mStateBuffer;
        return true;
    }
    if (mUndoBuffer.GetDataLen() > 0) {
        buffer = mUndoBuffer;
        return true;
    }
    return false;
}

namespace {

// Gives an empty path when the board has no save name or when there is no application, profile or
// folder. A path that is not empty therefore also tells the callers that gOrvoApp is set, and they
// use it without asking again.
std::string SavedGamePath(Board& board) {
    const std::string name = board.GetSavedGameName();
    Profile* profile = gOrvoApp != nullptr ? gOrvoApp->mProfile : nullptr;
    if (name.empty() || profile == nullptr)
        return std::string();
    const std::string folder = profile->GetUserDir();
    return folder.empty() ? std::string() : folder + "/" + name;
}

} // namespace

bool Board::SaveGame() {
    // A failed write is not tried again before the next minute of play.
    mLastSaveTicks = mGameTicks;
    mLastSaveMove = mMoveCounter;
    // The flag is up while saving as well as while loading, and comes down whether or not the
    // write succeeds.
    mIsLoading = true;
    const std::string path = SavedGamePath(*this);
    bool written = false;
    Buffer buffer;
    // A board with nothing to save is not a failed write: it shows no notice and leaves
    // mSaveFailureShown alone.
    if (!path.empty() && GetSaveState(buffer)) {
        written = gOrvoApp->WriteBufferToFile(path, &buffer);
        // Told once, until a save succeeds again.
        if (!written && !mSaveFailureShown)
            gOrvoApp->ShowNotice(L"Your game could not be saved to\n" + StringToWide(path) +
                                 L"\nThe file there keeps the game as it was last saved. Check that the disk is not "
                                 L"full and that the save folder can be written to.");
        mSaveFailureShown = !written;
    }
    mIsLoading = false;
    return written;
}

void Board::SaveWhenAtRest() {
    // 6000 ticks, a minute at 100 ticks a second.
    constexpr int kTicksBetweenSaves = 60 * 100;
    // A new game runs its clock from zero again.
    if (mGameTicks < mLastSaveTicks)
        mLastSaveTicks = mLastSaveMove = 0;
    // A minute alone is not enough, a move must have been made too. After a save at tick 12000 the
    // next comes at 18000 at the earliest, and a board the player has left alone is not written
    // again.
    if (mInReplay || mMoveCounter == mLastSaveMove || mGameTicks - mLastSaveTicks < kTicksBetweenSaves ||
        mGameStats[kStatGameOver] != 0 || !IsGameInProgress())
        return;
    SaveGame();
}

// False means that the caller has to deal a new game: after a damaged file the board may already
// be empty.
bool Board::LoadGame() {
    const std::string path = SavedGamePath(*this);
    // Having no saved game is the ordinary case and passes without a notice.
    if (path.empty() || !SaveFileExists(path))
        return false;
    Buffer buffer;
    if (ReadSaveFile(path, &buffer, kMaxSaveFileBytes) && LoadGameState(buffer, true))
        return true;
    // Kept for whoever wants to look into it; the player gets a new game.
    const bool keptAside = SetAsideSaveFile(path);
    gOrvoApp->ShowNotice(L"The saved game in\n" + StringToWide(path) + L"\ncould not be read. A new game is dealt "
                         L"in its place" +
                         (keptAside ? L"; the damaged file was kept beside it with the ending .bad."
                                    : L"; the damaged file could not be set aside."));
    return false;
}

// Without a path there is nothing to delete, and the answer is false.
bool Board::DeleteSavedGame() {
    const std::string path = SavedGamePath(*this);
    return !path.empty() && gOrvoApp->DeleteFile(path);
}

bool Board::SavedGameExists() {
    const std::string path = SavedGamePath(*this);
    return !path.empty() && gOrvoApp->FileExists(path);
}

void Board::RemovedFromManager(WidgetManager* manager) {
    Widget::RemovedFromManager(manager);
    // The next board may already show this background; only the board on
    // screen, or the last one, takes it down.
    IAppBoard* current = gOrvoApp != nullptr ? gOrvoApp->mBoard : nullptr;
    if (mBackground != nullptr && mBackground->mParent != nullptr &&
        (current == nullptr || current == static_cast<IAppBoard*>(this)))
        mBackground->mParent->RemoveWidget(mBackground);
    // An unfinished game is saved as its board leaves the screen; one that is over is not.
    if (mGameStats[kStatGameOver] == 0)
        SaveGame();
    // The recorder is shared beyond this board, so a board taken away in the middle of a frame
    // must not leave it recording or holding back its drawing.
    if (gGraphicsRecorder != nullptr) {
        gGraphicsRecorder->mSuppressDrawing = false;
        gGraphicsRecorder->mRecording = false;
    }
}

} // namespace Gliv
