#pragma once

// The music player over our music library: tracker modules loaded from memory
// through the data-file layer, WAV, Ogg and MP3 files streamed from their
// path, and volume fades run once per update.

#include "audio/MusicInterface.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Gliv {

namespace Bass {
class BassLibrary;
}

struct BassMusicInfo {
    // Exactly one of the two is set.
    uint32_t mMusicHandle = 0;
    uint32_t mStreamHandle = 0;
    double mVolume = 0.0;
    // Change per update while fading.
    double mVolumeAdd = 0.0;
    double mVolumeCap = 1.0;
    bool mStopOnFadeOut = false;
};

class BassMusicInterface : public MusicInterface {
public:
    // The window handle is not used on this platform.
    explicit BassMusicInterface(void* windowHandle);
    // Plays through the given library instead of one of its own.
    BassMusicInterface(void* windowHandle, std::unique_ptr<Bass::BassLibrary> library);
    ~BassMusicInterface() override;

    // Paths must stay below the data folder; streams are opened from it (or
    // from the current folder), modules through the data-file layer.
    bool LoadMusic(int id, const std::string& path) override;
    void PlayMusic(int id, int offset, bool noLoop, int64_t position) override;
    void StopMusic(int id) override;
    void PauseMusic(int id) override;
    void ResumeMusic(int id) override;
    void StopAllMusic() override;
    void UnloadMusic(int id) override;
    void UnloadAllMusic() override;
    void PauseAllMusic() override;
    void ResumeAllMusic() override;
    void FadeIn(int id, int offset, double speed, bool noLoop) override;
    void FadeOut(int id, bool stop, double speed) override;
    void FadeOutAll(bool stop, double speed) override;
    void SetSongVolume(int id, double volume) override;
    void SetSongMaxVolume(int id, double volume) override;
    bool IsPlaying(int id) override;
    void SetVolume(double volume) override;
    void SetMusicAmplify(int id, double amplify) override;
    void Update() override;

    Bass::BassLibrary& GetLibrary() { return *mBass; }

    std::map<int, BassMusicInfo> mMusicMap;
    uint32_t mMusicLoadFlags;

protected:
    static uint32_t GetChannel(const BassMusicInfo& info);
    // Sent in whole hundredths; negative volumes are not sent.
    void ApplyVolume(const BassMusicInfo& info);
    // Position 0 starts at the order in offset's low 16 bits; a position with
    // bit 31 set is an order position in the bits below; any other is a byte.
    void StartModule(uint32_t music, int offset, uint32_t flags, int64_t position);
    void StartStream(uint32_t stream, int offset, bool noLoop);

    std::unique_ptr<Bass::BassLibrary> mBass;
};

// Volumes travel in whole hundredths, rounded to the nearest.
double RoundToHundredths(double volume);

} // namespace Gliv
