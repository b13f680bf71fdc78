#pragma once

// The game's adaptive music: songs and events from "properties\music.xml",
// played by named requests. A request queues; one is taken per pass once
// every curve of the current song has come to rest; it may start its song
// and then applies the matching events (volume, per-track volume, tempo,
// jumps, optionally waiting for a module row), whose curves are driven into
// the music library once per update.

#include "audio/BassMusicInterface.h"
#include "audio/SongInfo.h"
#include "foundation/CurvedVal.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {

class IAudioSettings;
class XMLElement;
class XMLParser;

class CustomBassMusicInterface : public BassMusicInterface {
public:
    // Settings may be null: then nothing is muted and the effects volume is 0.
    CustomBassMusicInterface(void* windowHandle, IAudioSettings* settings);
    CustomBassMusicInterface(void* windowHandle, IAudioSettings* settings,
                             std::unique_ptr<Bass::BassLibrary> library);
    ~CustomBassMusicInterface() override;

    void StopAllMusic() override;
    void SetVolume(double volume) override;
    void Update() override;
    // A "FadeOut" right after a queued "Play" cancels that "Play" instead.
    virtual void QueueEvent(const std::wstring& event, const std::wstring& song, bool restart);

    // Null when no song has exactly that name.
    SongInfo* GetSongInfo(const std::wstring& name);
    // Clamped to 0..255; sent to the current song's module.
    void SetCurrentSongTempo(int bpm);
    // Reads "properties\music.xml" and loads the music it names; false when
    // any error was met (what was read before the error stays).
    bool LoadMusicXML();

    bool mHasError = false;
    // Reported by the module rows; -1 while stopped, the row also -1 in the
    // first order.
    int mCurrentOrder = 0;
    int mCurrentRow = 0;
    std::wstring mCurrentSong;
    std::multimap<std::wstring, SongEventInfo> mDefaultEvents;
    std::map<std::wstring, std::unique_ptr<SongInfo>> mSongs;
    // By upper-cased file name.
    std::map<std::wstring, int> mMusicIds;
    std::vector<QueuedSongCommand> mQueue;
    bool mApplyAll = false;
    bool mReady = true;
    bool mStopAllPending = false;
    bool mSfxSong = false;
    // The music plays at 1 minus its value.
    CurvedVal mDuckCurve;
    double mMusicVolume = 1.0;

private:
    // Rows reach the main thread through a ring of positions: written only by
    // the mixing thread, read only by the main thread.
    static constexpr size_t kRowRingSize = 256;

    void ProcessSongEvents();
    void ProcessReportedRows();
    bool ApplySongEvent(SongInfo* song, const SongEventInfo& event);
    void StartSong(SongInfo* song);
    void SendTrackVolume(uint32_t music, size_t track, double value);
    static void OnMusicRow(uint32_t sync, uint32_t channel, uint32_t position, void* user);

    bool ReadMusic(XMLParser* parser);
    bool ReadSong(XMLParser* parser, const XMLElement& element);
    bool ReadEvent(XMLParser* parser, const XMLElement& element, SongEventInfo* event);
    // The Event elements up to the end of the enclosing element.
    bool ReadEvents(XMLParser* parser, std::multimap<std::wstring, SongEventInfo>* events);
    bool Fail(const std::wstring& message);

    IAudioSettings* mSettings;
    bool mInProgress = false;
    std::array<uint32_t, kRowRingSize> mRowRing{};
    std::atomic<size_t> mRowWrite{0};
    std::atomic<size_t> mRowRead{0};
};

} // namespace Gliv
