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

// The profile's fields in order, noting when a field had nothing left to
// read: a file cut short. A field cut in the middle reads its missing bytes
// as zero and leaves the next one with nothing. A value the game never writes
// (a flag other than 0 or 1, a number out of its range) is noted too: the
// file holds bytes other than its own there.
struct FieldReader {
    int Long() { return Need() ? mBuffer.ReadLong() : 0; }
    short Short() { return Need() ? mBuffer.ReadShort() : short{0}; }
    bool Bool() {
        const int value = Byte();
        Check(value <= 1);
        return value != 0;
    }
    int Byte() { return Need() ? mBuffer.ReadByte() : 0; }
    std::wstring Text() { return Need() ? ReadText(mBuffer) : std::wstring(); }
    std::string NarrowText() { return Need() ? mBuffer.ReadString() : std::string(); }

    bool Need() {
        mCut = mCut || mBuffer.AtEnd();
        return !mCut;
    }
    // Whether value is one the game writes; it is taken or replaced as the
    // caller sees fit.
    bool Check(bool written) {
        mForeign = mForeign || !written;
        return written;
    }

    Buffer& mBuffer;
    bool mCut = false;
    bool mForeign = false;
};

void WriteFloat(Buffer& buffer, float value) {
    buffer.WriteLong(std::bit_cast<int>(value));
}

// A Zen slider value; anything else takes the fresh player's value.
float CheckedFraction(FieldReader& in, float fallback) {
    const float value = std::bit_cast<float>(in.Long());
    return in.Check(std::isfinite(value) && value >= 0.0f && value <= 1.0f) ? value : fallback;
}

int64_t JoinHalves(int low, int high) {
    return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) |
                                static_cast<uint32_t>(low));
}

} // namespace

bool Profile::ReadProfileData(Buffer& buffer, PlayerData* out, bool* whole) {
    if (buffer.ReadLong() != kMagic)
        return false;
    const int version = buffer.ReadLong();
    if (version <= kOldestProfileVersion)
        return false;
    // Every field is read; missing ones read as zero.
    FieldReader in{buffer};
    PlayerData data;
    in.Long(); // the stored rank; recomputed from the points below
    for (int& stat : data.mStats)
        stat = in.Long();
    for (int& value : data.mReservedInts)
        value = in.Long();
    for (int& level : data.mBadgeLevels) {
        level = in.Long();
        if (!in.Check(level >= 0 && level <= kMaxBadgeLevel))
            level = 0;
    }
    for (bool& unlocked : data.mModeUnlocked)
        unlocked = in.Bool();
    data.mCustomCursors = in.Bool();
    data.mFlags = static_cast<uint32_t>(in.Long());
    data.mReservedShort = in.Short();
    data.mQuestRelic = in.Long();
    if (!in.Check(data.mQuestRelic >= 0 && data.mQuestRelic < kRelicCount))
        data.mQuestRelic = 0;
    data.mNewRelicHint = in.Bool();
    for (auto& relic : data.mQuestDone) {
        for (unsigned char& done : relic)
            done = in.Bool() ? 1 : 0;
    }
    data.mReservedText1 = in.Text();
    data.mReservedText2 = in.Text();
    data.mReservedFlag = in.Bool();
    const int pairCount = in.Long();
    // A count reaching past the data loads the pairs that are there; the
    // fields after them then read as missing.
    for (int i = 0; i < pairCount && in.Need(); ++i) {
        std::wstring key = in.Text();
        std::wstring value = in.Text();
        if (!in.mCut)
            data.mKeyValues[std::move(key)] = std::move(value);
    }
    for (int& value : data.mReservedBytes)
        value = in.Byte();
    in.Long(); // the stored second rank
    const int auxLow = in.Long();
    const int pointsLow = in.Long();
    data.mExtraCount1 = in.Long();
    data.mExtraCount2 = in.Long();
    data.mSecretHelpShown = static_cast<uint32_t>(in.Long());
    data.mRankPoints = JoinHalves(pointsLow, in.Long());
    data.mAuxRankPoints = JoinHalves(auxLow, in.Long());
    data.BreathOn = in.Bool();
    data.BreathVisual = in.Bool();
    data.BreathSpeed = CheckedFraction(in, PlayerData().BreathSpeed);
    data.NoiseOn = in.Bool();
    data.NoiseFileName = in.NarrowText();
    data.BinauralOn = in.Bool();
    data.BinauralFileName = in.NarrowText();
    data.MantraOn = in.Bool();
    data.MantraFileName = in.NarrowText();
    data.MantraSubliminal = in.Bool();
    data.MantraSpeed = CheckedFraction(in, PlayerData().MantraSpeed);
    data.MantraSubliminality = CheckedFraction(in, PlayerData().MantraSubliminality);
    const int helpCount = in.Short();
    if (helpCount == kHelpByteCount) {
        for (unsigned char& shown : data.mQuestHelpShown)
            shown = in.Bool() ? 1 : 0;
    } else {
        for (int i = 0; i < helpCount && !in.mCut; ++i)
            in.Byte();
    }
    data.mRank = static_cast<int>(GetRankAtPoints(data.mRankPoints));
    data.mAuxRank = static_cast<int>(GetRankAtPoints(data.mAuxRankPoints));
    // Bytes left over in a file of the version written here mean a count
    // that read the fields from the wrong places; later versions may add
    // fields.
    if (whole)
        *whole = !in.mCut && !in.mForeign && (version > kProfileVersion || buffer.AtEnd());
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
