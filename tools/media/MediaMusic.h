#pragma once

// The game's music: small tracker modules composed in code (a melody over a
// chord progression, with bass, pads, arpeggios and drums), one file per
// song family, and the song table that properties/music.xml names.

#include <cstdint>
#include <string>
#include <vector>

namespace Gliv::Media {

struct SongModule {
    // Under the data folder, e.g. "music/title.mod".
    std::string mFileName;
    std::vector<std::uint8_t> mBytes;
    // Stingers play once; the others loop.
    bool mLoops = true;
};

std::vector<SongModule> AllSongModules();

} // namespace Gliv::Media
