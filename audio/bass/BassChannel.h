#pragma once

// The channels of the music library: a tracker module rendered by libopenmpt
// and a file stream decoded by libsndfile. Used under the library's lock.

#include "audio/bass/BassLibrary.h"
#include "audio/host/LinearResampler.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct openmpt_module;
struct openmpt_module_ext;
struct sf_private_tag;

namespace Gliv::Bass {

class Channel {
public:
    struct Sync {
        Handle mHandle;
        uint32_t mParameter;
        SyncProc mProc;
        void* mUser;
    };

    explicit Channel(uint32_t flags) : mFlags(flags) {}
    virtual ~Channel() = default;
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    virtual bool IsModule() const = 0;
    // Back to the beginning.
    virtual void Rewind() = 0;
    virtual bool SetPosition(uint64_t position, uint32_t mode, uint32_t frequency) = 0;
    // Renders up to frames frames of interleaved stereo at rate into out and
    // returns how many it rendered; fewer means the end was reached. Row
    // changes are appended to rows as positions (order | row << 16).
    virtual uint32_t Render(float* out, uint32_t frames, double rate, std::vector<uint32_t>* rows) = 0;
    virtual void ApplyFlags() {}
    // The level the channel's samples are scaled by, besides its volume.
    virtual float GetAmplification() const { return 1.0f; }
    // Attributes of the kind; the volume is the library's.
    virtual bool SetAttribute(uint32_t, float) { return false; }
    virtual bool GetAttribute(uint32_t, float*) { return false; }

    uint32_t mFlags;
    uint32_t mState = kActiveStopped;
    // Ran to its end; the next play starts over.
    bool mEnded = false;
    float mVolume = 1.0f;
    std::vector<Sync> mSyncs;
};

class ModuleChannel final : public Channel {
public:
    // Null when libopenmpt does not take the data.
    static std::unique_ptr<ModuleChannel> Load(const void* data, size_t length, uint32_t flags);
    ~ModuleChannel() override;

    bool IsModule() const override { return true; }
    void Rewind() override;
    bool SetPosition(uint64_t position, uint32_t mode, uint32_t frequency) override;
    uint32_t Render(float* out, uint32_t frames, double rate, std::vector<uint32_t>* rows) override;
    void ApplyFlags() override;
    float GetAmplification() const override { return mAmplify / 50.0f; }
    bool SetAttribute(uint32_t attribute, float value) override;
    bool GetAttribute(uint32_t attribute, float* value) override;

private:
    ModuleChannel(openmpt_module_ext* module, uint32_t flags);
    void ResetTempo();
    // True when the position moved to another row since the last call.
    bool NoteRow(uint32_t* position);

    openmpt_module_ext* mExt;
    openmpt_module* mModule;
    // The interactive interface's functions, by libopenmpt's layout.
    struct Interactive;
    std::unique_ptr<Interactive> mInteractive;
    int mChannelCount = 0;
    int mInitialTempo = 125;
    int mInitialSpeed = 6;
    float mAmplify = 50.0f;
    int mLastOrder = -1;
    int mLastRow = -1;
};

class StreamChannel final : public Channel {
public:
    // Null when libsndfile cannot open the file.
    static std::unique_ptr<StreamChannel> Open(const std::string& path, uint32_t flags);
    ~StreamChannel() override;

    bool IsModule() const override { return false; }
    void Rewind() override;
    bool SetPosition(uint64_t position, uint32_t mode, uint32_t frequency) override;
    uint32_t Render(float* out, uint32_t frames, double rate, std::vector<uint32_t>* rows) override;

private:
    StreamChannel(sf_private_tag* file, int channels, int rate, int64_t frames, uint32_t flags);
    bool PullFrame(float* frame);

    sf_private_tag* mFile;
    int mChannels;
    int mRate;
    int64_t mFrames;
    std::vector<float> mBlock;
    size_t mBlockFrames = 0;
    size_t mBlockPos = 0;
    AudioHost::LinearResampler mResampler;
    double mStepRate = 0.0;
};

} // namespace Gliv::Bass
