// The board written as saved-game bytes: the snapshot taken before every
// move for undo and replays, and the body of a saved game.

#include "foundation/CurveCacheRecord.h"
#include "game/board/Board.h"
#include "game/board/Piece.h"

#include <cstdint>
#include <cstring>

namespace Gliv {

namespace {

constexpr int kSaveMagic = 37803;
constexpr int kSaveVersion = 17;
constexpr int kSaveFormatMark = 7;
constexpr int kReplayRecordVersion = 1;
constexpr const char* kReplayRecordName = "SurgeDeluxe";

// Floats and doubles go out as their raw little-endian bytes.
void WriteFloat(Buffer& out, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    out.WriteLong(static_cast<int>(bits));
}

void WriteDouble(Buffer& out, double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    out.WriteLong(static_cast<int>(static_cast<uint32_t>(bits)));
    out.WriteLong(static_cast<int>(static_cast<uint32_t>(bits >> 32)));
}

enum CurveKind { CURVE_UNSET = 0, CURVE_CONSTANT = 1, CURVE_FULL = 2 };

void WriteCurve(Buffer& out, CurvedVal& curve) {
    if (!curve.IsInitialized()) {
        out.WriteByte(CURVE_UNSET);
        return;
    }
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
    out.WriteLong(now - curve.mStartUpdateCount);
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

void WritePiece(Buffer& out, Piece* piece) {
    out.WriteBoolean(piece != nullptr);
    if (piece == nullptr)
        return;
    out.WriteLong(piece->mId);
    WriteFloat(out, piece->mX);
    WriteFloat(out, piece->mY);
    out.WriteLong(piece->mCreationTick);
    WriteFloat(out, piece->mFallVelocity);
    WriteCurve(out, piece->mScale);
    WriteCurve(out, piece->mAlpha);
    WriteCurve(out, piece->mSelectorAlpha);
    WriteFloat(out, piece->mRotPct);
    for (bool flag : {piece->mTriggered, piece->mExploding, piece->mCanMove, piece->mCanScramble, piece->mDestroyed,
                      piece->mCanDestroy, piece->mSwelling, piece->mCanSelect})
        out.WriteBoolean(flag);
    out.WriteShort(static_cast<short>(piece->mSpecialCreateTicks));
    out.WriteLong(piece->mMoveCreditId);
    out.WriteLong(piece->mLastMoveCreditId);
    out.WriteLong(piece->mMatchPartnerId);
    WriteCurve(out, piece->mSlidePct);
    out.WriteByte(static_cast<unsigned char>(piece->mSrcCol));
    out.WriteByte(static_cast<unsigned char>(piece->mSrcRow));
    out.WriteLong(piece->mChangedTick);
    out.WriteLong(piece->mSwapEndTick);
    out.WriteLong(piece->mLastActiveTick);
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

void WriteReplay(Buffer& out, const ReplayData& replay) {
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

} // namespace

bool Board::SaveGameState(Buffer& buffer) {
    if (!mLightningStorms.empty() || IsLevelUpPending() || mHyperspace != nullptr)
        return false;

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
    out.WriteString(mRand.GetState());

    out.WriteShort(static_cast<short>(mSwapDataVector.size()));
    for (SwapData& swap : mSwapDataVector) {
        out.WriteLong(swap.mPieceA != nullptr ? swap.mPieceA->mId : 0);
        out.WriteLong(swap.mPieceB != nullptr ? swap.mPieceB->mId : 0);
        out.WriteByte(static_cast<unsigned char>(swap.mDeltaRow));
        out.WriteByte(static_cast<unsigned char>(swap.mDeltaCol));
        WriteCurve(out, swap.mMoveCurve);
        WriteCurve(out, swap.mDepthCurve);
        out.WriteBoolean(swap.mForward);
        out.WriteShort(static_cast<short>(swap.mHoldTicks));
        out.WriteBoolean(swap.mMatched);
        out.WriteBoolean(swap.mForceSwap);
        out.WriteBoolean(swap.mExtraFlag);
    }
    out.WriteShort(static_cast<short>(mMoveDataVector.size()));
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

    for (int i = 0; i < kMoveStatCount; ++i)
        out.WriteLong(mGameStats[i]);
    out.WriteLong(mPoints);
    out.WriteShort(static_cast<short>(mLevelStats.size()));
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
    WriteCurve(out, mSpeedCurve);
    out.WriteLong(static_cast<int>(mSpeedFactor));
    WriteFloat(out, mSpeedFactor);
    out.WriteUTF8String(mChainText);
    for (CurvedVal& curve : mSpeedMeterCurves)
        WriteCurve(out, curve);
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
    WriteCurve(out, mColorSequenceCurve);
    out.WriteShort(static_cast<short>(mLastSwapColor));
    if (mTickCount > 0)
        WriteReplay(out, mRecordedReplay);
    out.WriteLong(mNextPieceId);
    out.WriteLong(mScrambleTicks);
    out.WriteBoolean(mGameOverCalled);
    if (!SaveModeState(out))
        return false;
    buffer = out;
    return true;
}

bool Board::SaveModeState(Buffer&) { return true; }

} // namespace Gliv
