/*
 * Reads the input as a player profile and traps if an accepted one holds a badge level, relic,
 * speed or rank outside its rules. The profile is then written, read back and written again, and
 * the two written forms must match byte for byte. Input that the first read rejects ends the run
 * early.
 */
#include "foundation/Buffer.h"
#include "game/profile/Profile.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Both ends count as valid, while NaN and the infinities fail.
bool Fraction(float value) {
    return std::isfinite(value) && value >= 0.0f && value <= 1.0f;
}

} // namespace

// The input is a player's profile file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Gliv::Buffer input;
    input.SetData(data, static_cast<int>(size));
    Gliv::PlayerData read;
    if (!Gliv::Profile::ReadProfileData(input, &read))
        return 0;
    for (const int level : read.mBadgeLevels) {
        if (level < 0 || level > Gliv::kMaxBadgeLevel)
            __builtin_trap();
    }
    if (read.mQuestRelic < 0 || read.mQuestRelic >= Gliv::kRelicCount)
        __builtin_trap();
    if (!Fraction(read.BreathSpeed) || !Fraction(read.MantraSpeed) || !Fraction(read.MantraSubliminality))
        __builtin_trap();
    // The rank follows from the points, so a stored rank that disagrees with them must not survive
    // the read.
    if (read.mRank != static_cast<int>(Gliv::Profile::GetRankAtPoints(read.mRankPoints)))
        __builtin_trap();

    // What was read, whole or not, is written and read back whole and unchanged.
    Gliv::Buffer first;
    Gliv::Profile::WriteProfileData(read, first);
    Gliv::PlayerData again;
    bool whole = false;
    if (!Gliv::Profile::ReadProfileData(first, &again, &whole) || !whole)
        __builtin_trap();
    Gliv::Buffer second;
    Gliv::Profile::WriteProfileData(again, second);
    // The lengths are compared first, so memcmp runs only when both buffers hold that many bytes.
    if (first.GetDataLen() != second.GetDataLen() ||
        std::memcmp(first.GetDataPtr(), second.GetDataPtr(), static_cast<size_t>(first.GetDataLen())) != 0)
        __builtin_trap();
    return 0;
}
