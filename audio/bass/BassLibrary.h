#pragma once

// Our music library: tracker modules (through libopenmpt, from memory) and
// WAV, Ogg and MP3 streams (through libsndfile, from files) played as
// channels with volume, position, loop flags, module tempo, per-channel
// volume and amplification, and callbacks at every module row. It mixes into
// the sound effects' output device, or into a buffer through Render.
//
// Handles are non-zero 32-bit values; 0 reports a failure. Every call may be
// made from any thread. Sync callbacks run on the mixing thread after the
// slice of audio they belong to has been mixed, and may call the library.

#include "audio/host/OutputUnit.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Gliv::Bass {

using Handle = uint32_t;
using SyncProc = void (*)(Handle sync, Handle channel, uint32_t data, void* user);

// Channel flags.
inline constexpr uint32_t kSampleLoop = 0x4;
inline constexpr uint32_t kMusicLoop = kSampleLoop;
// Volume ramping between ticks (on unless cleared).
inline constexpr uint32_t kMusicRamp = 0x200;
// Accepted for the loader; lengths are always known.
inline constexpr uint32_t kMusicPrescan = 0x20000;
// A move of the position also resets the module's tempo and speed.
inline constexpr uint32_t kMusicPositionResetEx = 0x1000000;

// Channel states.
inline constexpr uint32_t kActiveStopped = 0;
inline constexpr uint32_t kActivePlaying = 1;
inline constexpr uint32_t kActivePaused = 3;

// Configuration options.
// Milliseconds; kept, since the library mixes in the output's own cycles.
inline constexpr uint32_t kConfigBuffer = 0;
// Global volumes of modules and of streams, 0 to 10000.
inline constexpr uint32_t kConfigMusicVolume = 1;
inline constexpr uint32_t kConfigStreamVolume = 2;

// Position modes. Bytes count 16-bit samples: 4 bytes a frame for modules
// (stereo at the library's rate; a module moves to the start of the row
// playing at that time, or the next), 2 bytes a channel a frame for streams
// (at the file's rate).
inline constexpr uint32_t kPositionByte = 0;
// Low 16 bits the order, high 16 bits the row.
inline constexpr uint32_t kPositionMusicOrder = 1;

// Attributes.
// 0 to 1.
inline constexpr uint32_t kAttribVolume = 1;
// Modules: 0 to 100, 50 leaves the level as it is.
inline constexpr uint32_t kAttribMusicAmplify = 2;
// Modules: beats per minute, 1 to 255.
inline constexpr uint32_t kAttribMusicBpm = 3;
// Modules: plus the channel index, that channel's volume, 0 to 1.
inline constexpr uint32_t kAttribMusicChannelVolume = 0x1000;

// Sync types.
// Every row change of a module whose order (low 16 bits of the
// parameter) and row (high 16 bits) match, 0xFFFF matching any. The
// callback's data is the position: low 16 bits order, high 16 bits row.
inline constexpr uint32_t kSyncMusicPosition = 0x1;
// Accepted: every sync runs on the mixing thread.
inline constexpr uint32_t kSyncMixTime = 0x40000000;

class Channel;

class BassLibrary : public AudioHost::IMusicSource {
public:
    static constexpr uint32_t kDefaultFrequency = 44100;

    BassLibrary();
    virtual ~BassLibrary();
    BassLibrary(const BassLibrary&) = delete;
    BassLibrary& operator=(const BassLibrary&) = delete;

    // Device -1 plays through the sound effects' output, 0 only through
    // Render. The window is not used. False when already initialised.
    virtual bool Init(int device, uint32_t frequency, uint32_t flags, void* window);
    virtual bool SetConfig(uint32_t option, uint32_t value);
    // Output runs between Start and Stop; nothing advances while stopped.
    virtual bool Start();
    virtual bool Stop();
    // Releases every channel and sync; Init may follow.
    virtual bool Free();

    virtual Handle MusicLoad(const void* data, uint64_t length, uint32_t flags);
    virtual Handle StreamCreateFile(const std::string& path, uint32_t flags);
    virtual bool MusicFree(Handle music);
    virtual bool StreamFree(Handle stream);

    // Playing a channel that ran to its end starts it over.
    virtual bool ChannelPlay(Handle channel, bool restart);
    virtual bool ChannelStop(Handle channel);
    virtual bool ChannelPause(Handle channel);
    virtual uint32_t ChannelIsActive(Handle channel);
    // Sets the flags under mask and returns the new flags; ~0 on failure.
    virtual uint32_t ChannelFlags(Handle channel, uint32_t flags, uint32_t mask);
    virtual bool ChannelSetPosition(Handle channel, uint64_t position, uint32_t mode);
    virtual bool ChannelSetAttribute(Handle channel, uint32_t attribute, float value);
    virtual bool ChannelGetAttribute(Handle channel, uint32_t attribute, float* value);
    virtual Handle ChannelSetSync(Handle channel, uint32_t type, uint64_t parameter, SyncProc proc, void* user);

    // Mixes frames frames of interleaved stereo at the library's rate into
    // out (overwritten), as the output device would; silence while stopped.
    void Render(float* out, uint32_t frames);

    void MixMusic(float* out, uint32_t frames, double sampleRate) override;
    bool IsMixing() override;

private:
    struct PendingSync {
        SyncProc mProc;
        Handle mSync;
        Handle mChannel;
        uint32_t mData;
        void* mUser;
    };

    Channel* FindChannel(Handle handle);
    Handle AddChannel(std::unique_ptr<Channel> channel);
    bool FreeChannel(Handle handle, bool module);
    // Adds the playing channels into out, or with replace writes out whole.
    void Mix(float* out, uint32_t frames, double sampleRate, bool replace);

    // Held while mixing and while firing syncs, so that no sync fires after a
    // free returns; recursive, since a sync may free.
    std::recursive_mutex mSyncMutex;
    // Guards everything below.
    std::mutex mMutex;
    bool mInitialized = false;
    bool mStarted = false;
    bool mUsesOutput = false;
    uint32_t mFrequency = kDefaultFrequency;
    uint32_t mBufferMs = 500;
    uint32_t mMusicVolume = 10000;
    uint32_t mStreamVolume = 10000;
    Handle mNextHandle = 1;
    std::map<Handle, std::unique_ptr<Channel>> mChannels;
    std::vector<float> mScratch;
    std::vector<uint32_t> mRows;
    std::vector<PendingSync> mPending;
    std::vector<PendingSync> mFiring;
};

} // namespace Gliv::Bass
