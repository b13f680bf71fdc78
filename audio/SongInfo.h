#pragma once

// The records of the adaptive music definition: songs with their per-track
// volume curves, and the events that reshape a song while it plays.

#include "foundation/CurvedVal.h"

#include <map>
#include <string>
#include <vector>

namespace Gliv {

struct SongEventInfo {
    // Upper-cased.
    std::wstring mName;
    // A curve string when the text starts with a lower-case letter, else an
    // integer constant; empty when absent.
    std::string mVolume;
    std::string mTempo;
    // An order to jump to; empty when absent.
    std::string mOffset;
    // 0-based track indexes.
    std::vector<int> mTracks;
    // 0-based rows; -1 matches the first order and a stopped module.
    std::vector<int> mRowSync;
    bool mMultVolume = false;
};

struct TrackInfo {
    // The module channel's own volume, 0 to 1 in hundredths.
    float mVolume = 0.0f;
    CurvedVal mVolumeCurve;
};

struct SongInfo {
    SongInfo() { mVolumeCurve.SetConstant(1.0); }

    // A module's start order (low 16 bits) or a stream's byte position.
    int mOffset = 0;
    // One per module channel; empty for a stream.
    std::vector<TrackInfo> mTracks;
    int mMusicId = 0;
    // By upper-cased event name; names may repeat.
    std::multimap<std::wstring, SongEventInfo> mEvents;
    bool mLoop = true;
    bool mSfx = false;
    CurvedVal mVolumeCurve;
    float mVolume = 1.0f;
    int mTempo = 0;
    CurvedVal mTempoCurve;
};

struct QueuedSongCommand {
    // Empty means the current song.
    std::wstring mSong;
    std::wstring mEvent;
    bool mRestart = false;
};

// "Tracks" and "RowSync" lists: items n (stored n - 1, dropped below 1),
// ranges a-b (a - 1 to b - 1, nothing when a is below 1; rows and tracks
// end at 65535), and items starting with '-' (stored as they are).
std::vector<int> ParseIndexList(const std::wstring& text);

} // namespace Gliv
