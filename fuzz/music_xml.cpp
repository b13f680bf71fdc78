// The adaptive music definition from untrusted bytes, then a run of the
// songs and events it defined. Music files load as empty entries, so the
// fuzzer stays on the reader and the event runtime.

#include "audio/CustomBassMusicInterface.h"
#include "fuzz/FuzzInputFiles.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

class FuzzPlayer : public Gliv::CustomBassMusicInterface {
public:
    FuzzPlayer() : CustomBassMusicInterface(nullptr, nullptr) {}
    // A name starting with '!' stands for a missing file.
    bool LoadMusic(int, const std::string& path) override { return !path.empty() && path[0] != '!'; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Gliv::Fuzzing::InputFiles files(data, size);
    FuzzPlayer player;
    const bool read = player.LoadMusicXML();
    if (read == player.mHasError)
        __builtin_trap();
    std::vector<std::wstring> events = {L"Play", L"FadeOut"};
    for (const auto& [name, song] : player.mSongs) {
        if (!song || player.mMusicMap.count(song->mMusicId) == 0)
            __builtin_trap();
        for (const auto& [event, info] : song->mEvents)
            events.push_back(event);
    }
    for (const auto& [event, info] : player.mDefaultEvents)
        events.push_back(event);
    int updates = 0;
    for (const auto& [name, song] : player.mSongs) {
        for (const std::wstring& event : events) {
            player.QueueEvent(event, name, updates % 3 == 0);
            player.Update();
            if (++updates > 200)
                return 0;
        }
        player.SetCurrentSongTempo(updates);
    }
    for (int i = 0; i < 20; ++i)
        player.Update();
    return 0;
}
