#pragma once

// The "GameData" preference: a 19-byte summary of the current player's
// statistics, kept in the preferences store beside the settings.

#include <cstdint>
#include <string>

namespace Gliv {

class Buffer;

struct GameDataStats {
    // The player list's identifier text, read as a signed decimal number.
    std::string mIdentifier;
    int mUserCount = 0;
    // Statistic 0, in seconds.
    int64_t mPlaySeconds = 0;
    // The two counters the profile keeps after the rank points.
    int64_t mFirstCounter = 0;
    int64_t mSecondCounter = 0;
    int64_t mRankPoints = 0;
};

// Little-endian: the identifier number (8 bytes), the user count modulo 256,
// the play time in minutes, the second and the first counter (2 bytes each,
// capped at 65535), and the rank points in thousands (4 bytes).
void WriteGameDataRecord(const GameDataStats& stats, Buffer* out);

} // namespace Gliv
