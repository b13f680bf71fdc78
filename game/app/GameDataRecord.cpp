/*
 * Packs the statistics into 19 bytes by writing each field at a fixed width in a fixed order,
 * which a reader has to follow exactly.
 */
#include "game/app/GameDataRecord.h"

#include "foundation/Buffer.h"

#include <algorithm>
#include <cstdlib>

namespace Gliv {

namespace {

// 70000 becomes 65535, which as a short is -1 but has the same 16 bits. Negative values are not
// capped.
short Capped(int64_t value) {
    return static_cast<short>(static_cast<uint16_t>(std::min<int64_t>(value, 65535)));
}

} // namespace

void WriteGameDataRecord(const GameDataStats& stats, Buffer* out) {
    // strtoll gives 0 for a text that does not start with a number.
    const long long identifier = std::strtoll(stats.mIdentifier.c_str(), nullptr, 10);
    const uint64_t bits = static_cast<uint64_t>(identifier);
    // The low half goes first: 4294967298 is written as 2, then 1, which together form one
    // little-endian 64-bit number.
    out->WriteLong(static_cast<int>(static_cast<uint32_t>(bits)));
    out->WriteLong(static_cast<int>(static_cast<uint32_t>(bits >> 32)));
    out->WriteByte(static_cast<unsigned char>(stats.mUserCount & 0xFF));
    out->WriteShort(Capped(stats.mPlaySeconds / 60));
    out->WriteShort(Capped(stats.mSecondCounter));
    out->WriteShort(Capped(stats.mFirstCounter));
    out->WriteLong(static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(stats.mRankPoints / 1000))));
}

} // namespace Gliv
