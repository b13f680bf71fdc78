// The poker board's block of a saved game: the hand in progress, the skull
// and coin state and the curves of the hand sequence, followed by the quest
// board's own block. A block whose values lie outside what the game can
// reach (a card count past the five slots, a hand index past the table, a
// float that is not finite) is a damaged saved game and loads as none.

#include "game/modes/PokerBoard.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace Gliv {

namespace {

void WriteRawFloat(Buffer& out, float value) { out.WriteLong(std::bit_cast<int>(value)); }

// Reads values in order and notes the first that is out of range or lies
// past the end of the bytes: the buffer itself reads zeros there.
class BlockReader {
public:
    explicit BlockReader(Buffer& in) : mIn(in) {}

    int Long(int low, int high) {
        const int value = Long();
        mOk = mOk && value >= low && value <= high;
        return value;
    }
    int Long() {
        unsigned value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<unsigned>(Byte()) << (8 * i);
        return static_cast<int>(value);
    }
    float Float() {
        const float value = std::bit_cast<float>(Long());
        mOk = mOk && std::isfinite(value);
        return value;
    }
    bool Boolean() { return Byte() != 0; }
    void Curve(CurvedVal& curve) {
        mOk = mOk && !mIn.AtEnd() && Board::ReadCurvedVal(mIn, curve) && !mIn.ReadPastEnd();
    }
    std::wstring Text() {
        // The count is looked at first: a text cut short reads as empty.
        Buffer ahead = mIn;
        const int count = static_cast<unsigned short>(ahead.ReadShort());
        mOk = mOk && !ahead.ReadPastEnd() && !mIn.AtEnd();
        std::wstring text = mIn.ReadUTF8String();
        mOk = mOk && static_cast<int>(text.size()) == count;
        return text;
    }
    bool Ok() const { return mOk && !mIn.ReadPastEnd(); }

private:
    int Byte() {
        mOk = mOk && !mIn.AtEnd();
        return mOk ? mIn.ReadByte() : 0;
    }

    Buffer& mIn;
    bool mOk = true;
};

constexpr int kCountMax = 0x7fffffff;

} // namespace

bool PokerBoard::SaveModeState(Buffer& buffer) {
    for (PokerCard& card : mCards) {
        buffer.WriteLong(card.mColor);
        buffer.WriteLong(card.mAltColor);
        buffer.WriteLong(card.mKind);
        WriteCurvedVal(buffer, card.mDealCurve);
        WriteCurvedVal(buffer, card.mReturnCurve);
    }
    for (int value : {mCardCount, mBonusCard, mGoal, mHandsLeft, mHandsPlayed, mSkullsBusted, mBestHandValue,
                      mHandsTotal, mChipSoundTimer, mSkullLevel, mSkullMax, mCoinFlips, mFlameBonus, mStarBonus,
                      mLastHandValue, mBestHand, mFlameMoveId, mStarMoveId})
        buffer.WriteLong(value);
    for (int count : mHandCounts)
        buffer.WriteLong(count);
    WriteRawFloat(buffer, mSkullCountdown);
    WriteRawFloat(buffer, mBusterFill);
    WriteRawFloat(buffer, mBusterFillShown);
    buffer.WriteBoolean(mCoinLoses);
    for (CurvedVal* curve : {&mHandCurve, &mBonusCurve, &mSkullAppearCurve, &mBestHandPulse, &mCoinCurve,
                             &mSafeCurve, &mBusterCurve, &mBusterCoverCurve})
        WriteCurvedVal(buffer, *curve);
    buffer.WriteUTF8String(mLastHandName);
    return QuestBoard::SaveModeState(buffer);
}

bool PokerBoard::LoadModeState(Buffer& buffer) {
    BlockReader in(buffer);
    PokerCard cards[kCardCount];
    for (PokerCard& card : cards) {
        card.mColor = in.Long(kPokerNoCard, 6);
        card.mAltColor = in.Long(kPokerNoCard, 6);
        card.mKind = in.Long(POKERCARD_NONE, POKERCARD_STAR);
        in.Curve(card.mDealCurve);
        in.Curve(card.mReturnCurve);
    }
    const int cardCount = in.Long(0, kCardCount);
    const int bonusCard = in.Long(-1, kCardCount);
    const int goal = in.Long();
    const int handsLeft = in.Long();
    const int handsPlayed = in.Long(0, kCountMax);
    const int skullsBusted = in.Long(0, kCountMax);
    const int bestHandValue = in.Long();
    const int handsTotal = in.Long();
    const int chipSoundTimer = in.Long();
    const int skullLevel = in.Long(-1, kMaxSkullLevel);
    const int skullMax = in.Long(0, kMaxSkullLevel);
    const int coinFlips = in.Long(0, kCountMax);
    const int flameBonus = in.Long();
    const int starBonus = in.Long();
    const int lastHandValue = in.Long();
    const int bestHand = in.Long(-1, kHandTypeCount - 1);
    const int flameMoveId = in.Long();
    const int starMoveId = in.Long();
    int handCounts[kHandTypeCount];
    for (int& count : handCounts)
        count = in.Long(0, kCountMax);
    const float skullCountdown = in.Float();
    const float busterFill = in.Float();
    const float busterFillShown = in.Float();
    const bool coinLoses = in.Boolean();
    CurvedVal curves[8];
    for (CurvedVal& curve : curves)
        in.Curve(curve);
    std::wstring lastHandName = in.Text();
    if (!in.Ok())
        return false;

    for (int i = 0; i < kCardCount; ++i) {
        PokerCard& card = mCards[i];
        card.mColor = cards[i].mColor;
        card.mAltColor = cards[i].mAltColor;
        card.mKind = cards[i].mKind;
        card.mDealCurve = cards[i].mDealCurve;
        card.mReturnCurve = cards[i].mReturnCurve;
        ClearCardEffect(card);
    }
    mCardCount = cardCount;
    mBonusCard = bonusCard;
    mGoal = goal;
    mHandsLeft = handsLeft;
    mHandsPlayed = handsPlayed;
    mSkullsBusted = skullsBusted;
    mBestHandValue = bestHandValue;
    mHandsTotal = handsTotal;
    mChipSoundTimer = chipSoundTimer;
    mSkullLevel = skullLevel;
    mSkullMax = skullMax;
    mCoinFlips = coinFlips;
    mFlameBonus = flameBonus;
    mStarBonus = starBonus;
    mLastHandValue = lastHandValue;
    mBestHand = bestHand;
    mFlameMoveId = flameMoveId;
    mStarMoveId = starMoveId;
    std::copy(std::begin(handCounts), std::end(handCounts), mHandCounts);
    mSkullCountdown = skullCountdown;
    mBusterFill = busterFill;
    mBusterFillShown = busterFillShown;
    mCoinLoses = coinLoses;
    CurvedVal* targets[] = {&mHandCurve, &mBonusCurve, &mSkullAppearCurve, &mBestHandPulse,
                            &mCoinCurve, &mSafeCurve,  &mBusterCurve,      &mBusterCoverCurve};
    for (int i = 0; i < 8; ++i)
        *targets[i] = curves[i];
    mLastHandName = lastHandName;
    return QuestBoard::LoadModeState(buffer);
}

} // namespace Gliv
