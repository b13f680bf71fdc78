#include "foundation/Buffer.h"
#include "game/profile/Profile.h"
#include "game/profile/ProfileFiles.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace Gliv {

namespace {

constexpr int kOldestProfileVersion = 70;
constexpr int kHelpByteCount = kQuestCount;
// The smallest key/value pair: two empty texts.
constexpr int kMinPairBytes = 4;

float ReadFloat(Buffer& buffer) {
    return std::bit_cast<float>(buffer.ReadLong());
}

void WriteFloat(Buffer& buffer, float value) {
    buffer.WriteLong(std::bit_cast<int>(value));
}

// A Zen slider value; anything else takes the fresh player's value.
float CheckedFraction(float value, float fallback) {
    return std::isfinite(value) && value >= 0.0f && value <= 1.0f ? value : fallback;
}

int64_t JoinHalves(int low, int high) {
    return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) |
                                static_cast<uint32_t>(low));
}

} // namespace

bool Profile::ReadProfileData(Buffer& buffer, PlayerData* out) {
    if (buffer.ReadLong() != kMagic)
        return false;
    if (buffer.ReadLong() <= kOldestProfileVersion)
        return false;
    // Every field is read; missing ones read as zero.
    PlayerData data;
    buffer.ReadLong(); // the stored rank; recomputed from the points below
    for (int& stat : data.mStats)
        stat = buffer.ReadLong();
    for (int& value : data.mReservedInts)
        value = buffer.ReadLong();
    for (int& level : data.mBadgeLevels) {
        level = buffer.ReadLong();
        if (level < 0 || level > kMaxBadgeLevel)
            level = 0;
    }
    for (bool& unlocked : data.mModeUnlocked)
        unlocked = buffer.ReadBoolean();
    data.mCustomCursors = buffer.ReadBoolean();
    data.mFlags = static_cast<uint32_t>(buffer.ReadLong());
    data.mReservedShort = buffer.ReadShort();
    data.mQuestRelic = buffer.ReadLong();
    if (data.mQuestRelic < 0 || data.mQuestRelic >= kRelicCount)
        data.mQuestRelic = 0;
    data.mNewRelicHint = buffer.ReadBoolean();
    for (auto& relic : data.mQuestDone) {
        for (unsigned char& done : relic)
            done = buffer.ReadBoolean() ? 1 : 0;
    }
    data.mReservedText1 = ReadText(buffer);
    data.mReservedText2 = ReadText(buffer);
    data.mReservedFlag = buffer.ReadBoolean();
    const int pairCount = buffer.ReadLong();
    if (pairCount > 0 && pairCount > (buffer.GetDataLen() + kMinPairBytes - 1) / kMinPairBytes)
        return false;
    for (int i = 0; i < pairCount; ++i) {
        // Every pair lies inside the data; a count reaching past it is damage.
        if (buffer.AtEnd())
            return false;
        std::wstring key = ReadText(buffer);
        data.mKeyValues[std::move(key)] = ReadText(buffer);
    }
    for (int& value : data.mReservedBytes)
        value = buffer.ReadByte();
    buffer.ReadLong(); // the stored second rank
    const int auxLow = buffer.ReadLong();
    const int pointsLow = buffer.ReadLong();
    data.mExtraCount1 = buffer.ReadLong();
    data.mExtraCount2 = buffer.ReadLong();
    data.mSecretHelpShown = static_cast<uint32_t>(buffer.ReadLong());
    data.mRankPoints = JoinHalves(pointsLow, buffer.ReadLong());
    data.mAuxRankPoints = JoinHalves(auxLow, buffer.ReadLong());
    data.BreathOn = buffer.ReadBoolean();
    data.BreathVisual = buffer.ReadBoolean();
    data.BreathSpeed = CheckedFraction(ReadFloat(buffer), PlayerData().BreathSpeed);
    data.NoiseOn = buffer.ReadBoolean();
    data.NoiseFileName = buffer.ReadString();
    data.BinauralOn = buffer.ReadBoolean();
    data.BinauralFileName = buffer.ReadString();
    data.MantraOn = buffer.ReadBoolean();
    data.MantraFileName = buffer.ReadString();
    data.MantraSubliminal = buffer.ReadBoolean();
    data.MantraSpeed = CheckedFraction(ReadFloat(buffer), PlayerData().MantraSpeed);
    data.MantraSubliminality = CheckedFraction(ReadFloat(buffer), PlayerData().MantraSubliminality);
    const int helpCount = buffer.ReadShort();
    if (helpCount == kHelpByteCount) {
        for (unsigned char& shown : data.mQuestHelpShown)
            shown = buffer.ReadBoolean() ? 1 : 0;
    } else {
        for (int i = 0; i < helpCount; ++i)
            buffer.ReadByte();
    }
    data.mRank = static_cast<int>(GetRankAtPoints(data.mRankPoints));
    data.mAuxRank = static_cast<int>(GetRankAtPoints(data.mAuxRankPoints));
    *out = std::move(data);
    return true;
}

void Profile::WriteProfileData(const PlayerData& data, Buffer& buffer) {
    buffer.WriteLong(kMagic);
    buffer.WriteLong(kProfileVersion);
    buffer.WriteLong(data.mRank);
    for (const int stat : data.mStats)
        buffer.WriteLong(stat);
    for (const int value : data.mReservedInts)
        buffer.WriteLong(value);
    for (const int level : data.mBadgeLevels)
        buffer.WriteLong(level);
    for (const bool unlocked : data.mModeUnlocked)
        buffer.WriteBoolean(unlocked);
    buffer.WriteBoolean(data.mCustomCursors);
    buffer.WriteLong(static_cast<int>(data.mFlags));
    buffer.WriteShort(static_cast<short>(data.mReservedShort));
    buffer.WriteLong(data.mQuestRelic);
    buffer.WriteBoolean(data.mNewRelicHint);
    for (const auto& relic : data.mQuestDone) {
        for (const unsigned char done : relic)
            buffer.WriteBoolean(done != 0);
    }
    WriteText(buffer, data.mReservedText1);
    WriteText(buffer, data.mReservedText2);
    buffer.WriteBoolean(data.mReservedFlag);
    buffer.WriteLong(static_cast<int>(data.mKeyValues.size()));
    for (const auto& [key, value] : data.mKeyValues) {
        WriteText(buffer, key);
        WriteText(buffer, value);
    }
    for (const int value : data.mReservedBytes)
        buffer.WriteByte(static_cast<unsigned char>(value));
    buffer.WriteLong(data.mAuxRank);
    buffer.WriteLong(static_cast<int>(static_cast<uint32_t>(data.mAuxRankPoints)));
    buffer.WriteLong(static_cast<int>(static_cast<uint32_t>(data.mRankPoints)));
    buffer.WriteLong(data.mExtraCount1);
    buffer.WriteLong(data.mExtraCount2);
    buffer.WriteLong(static_cast<int>(data.mSecretHelpShown));
    buffer.WriteLong(static_cast<int>(static_cast<uint64_t>(data.mRankPoints) >> 32));
    buffer.WriteLong(static_cast<int>(static_cast<uint64_t>(data.mAuxRankPoints) >> 32));
    buffer.WriteBoolean(data.BreathOn);
    buffer.WriteBoolean(data.BreathVisual);
    WriteFloat(buffer, data.BreathSpeed);
    buffer.WriteBoolean(data.NoiseOn);
    buffer.WriteString(data.NoiseFileName);
    buffer.WriteBoolean(data.BinauralOn);
    buffer.WriteString(data.BinauralFileName);
    buffer.WriteBoolean(data.MantraOn);
    buffer.WriteString(data.MantraFileName);
    buffer.WriteBoolean(data.MantraSubliminal);
    WriteFloat(buffer, data.MantraSpeed);
    WriteFloat(buffer, data.MantraSubliminality);
    buffer.WriteShort(static_cast<short>(kHelpByteCount));
    for (const unsigned char shown : data.mQuestHelpShown)
        buffer.WriteBoolean(shown != 0);
}

} // namespace Gliv
