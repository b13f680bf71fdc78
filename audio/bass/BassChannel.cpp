/*
 * Turns two kinds of source into interleaved stereo floats at whatever rate the mixer asks for. A
 * module is rendered directly at that rate by libopenmpt, in slices short enough that each row
 * change can be noted on the way. A file is decoded by libsndfile in blocks, reduced or widened to
 * two channels one frame at a time, and passed through a linear resampler. In both, a render that
 * comes back short tells the caller that the source has ended, and a seek must also drop the state
 * left from the old position.
 */
#include "audio/bass/BassChannel.h"

#include <libopenmpt/libopenmpt.h>
#include <libopenmpt/libopenmpt_ext.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace Gliv::Bass {

namespace {

constexpr size_t kStreamBlockFrames = 1024;
// libopenmpt's tempo floor.
constexpr int kLowestModuleTempo = 32;
constexpr int kHighestTempo = 255;

// Rows are noticed between slices no longer than the shortest row a module
// plays, one tick of 2.5 / 255 seconds at speed 1: 432 frames at 44.1 kHz,
// 78 at 8 kHz. A frame less, for libopenmpt's rounding of ticks to frames.
uint32_t LongestRowSlice(int32_t rate) {
    // At 44100 this is 220500 / 510 = 432, so the result is 431. The floor of 1 keeps Render from
    // dividing by zero at very low rates.
    const int64_t tick = int64_t{rate} * 5 / (2 * kHighestTempo);
    return static_cast<uint32_t>(std::max<int64_t>(tick - 1, 1));
}

} // namespace

// Deriving from the C struct lets the header forward-declare the type without including
// libopenmpt's. It must add no members, as it is filled by libopenmpt with the base struct's size.
struct ModuleChannel::Interactive : openmpt_module_ext_interface_interactive {};

std::unique_ptr<ModuleChannel> ModuleChannel::Load(const void* data, size_t length, uint32_t flags) {
    if (!data || length == 0)
        return nullptr;
    int error = 0;
    const char* message = nullptr;
    openmpt_module_ext* ext = openmpt_module_ext_create_from_memory(
        data, length, openmpt_log_func_silent, nullptr, openmpt_error_func_ignore, nullptr, &error, &message, nullptr);
    openmpt_free_string(message);
    if (!ext)
        return nullptr;
    // From here the channel owns ext, so the early return below destroys it too. Refusing a module
    // without the interactive interface is what lets SetAttribute and GetAttribute use
    // mInteractive unchecked.
    std::unique_ptr<ModuleChannel> channel(new ModuleChannel(ext, flags));
    if (!channel->mInteractive)
        return nullptr;
    return channel;
}

// mModule is borrowed from mExt and goes away with it, so the destructor destroys only mExt. The
// starting tempo and speed are read before anything plays, because ResetTempo must later restore
// them over whatever the song has changed.
ModuleChannel::ModuleChannel(openmpt_module_ext* module, uint32_t flags)
    : Channel(flags), mExt(module), mModule(openmpt_module_ext_get_module(module)) {
    auto interactive = std::make_unique<Interactive>();
    // A nonzero result means the interface was filled in; otherwise mInteractive stays null and
    // Load gives the module up.
    if (openmpt_module_ext_get_interface(mExt, LIBOPENMPT_EXT_C_INTERFACE_INTERACTIVE, interactive.get(),
                                         sizeof(openmpt_module_ext_interface_interactive)) != 0)
        mInteractive = std::move(interactive);
    mChannelCount = openmpt_module_get_num_channels(mModule);
    mInitialTempo = openmpt_module_get_current_tempo(mModule);
    mInitialSpeed = openmpt_module_get_current_speed(mModule);
    ApplyFlags();
}

ModuleChannel::~ModuleChannel() {
    openmpt_module_ext_destroy(mExt);
}

void ModuleChannel::ResetTempo() {
    if (!mInteractive)
        return;
    // Starting values below what libopenmpt takes are raised: a module that starts at tempo 20 is
    // reset to 32.
    mInteractive->set_current_tempo(mExt, std::max(mInitialTempo, kLowestModuleTempo));
    mInteractive->set_current_speed(mExt, std::max(mInitialSpeed, 1));
}

void ModuleChannel::Rewind() {
    openmpt_module_set_position_order_row(mModule, 0, 0);
    ResetTempo();
    // No real row equals -1, so the first row is reported again even if the song was last seen on
    // it.
    mLastOrder = mLastRow = -1;
}

// A music position packs the order in the low 16 bits and the row in the next 16: 0x00100003 is
// order 3, row 16. A refused position returns before anything is changed.
bool ModuleChannel::SetPosition(uint64_t position, uint32_t mode, uint32_t frequency) {
    if (mode == kPositionMusicOrder) {
        const auto order = static_cast<int32_t>(position & 0xFFFF);
        const auto row = static_cast<int32_t>((position >> 16) & 0xFFFF);
        if (order >= openmpt_module_get_num_orders(mModule))
            return false;
        // An order entry may be a marker instead of a pattern, so the index is checked before its
        // row count is asked for.
        const int32_t pattern = openmpt_module_get_order_pattern(mModule, order);
        if (pattern < 0 || pattern >= openmpt_module_get_num_patterns(mModule) ||
            row >= openmpt_module_get_pattern_num_rows(mModule, pattern))
            return false;
        openmpt_module_set_position_order_row(mModule, order, row);
    } else if (mode == kPositionByte) {
        // Four bytes count as one frame at the library's own frequency, not the mixing rate: at
        // 44100, byte 176400 is frame 44100, or 1.0 second.
        const double seconds = static_cast<double>(position / 4) / frequency;
        if (seconds > openmpt_module_get_duration_seconds(mModule))
            return false;
        openmpt_module_set_position_seconds(mModule, seconds);
    } else {
        return false;
    }
    if (mFlags & kMusicPositionResetEx)
        ResetTempo();
    mLastOrder = mLastRow = -1;
    return true;
}

// Compares the current place with the last one noted and remembers it when it differs. The
// position is left unwritten when the answer is false.
bool ModuleChannel::NoteRow(uint32_t* position) {
    const int order = openmpt_module_get_current_order(mModule);
    const int row = openmpt_module_get_current_row(mModule);
    if ((order == mLastOrder && row == mLastRow) || order < 0 || row < 0)
        return false;
    mLastOrder = order;
    mLastRow = row;
    *position = static_cast<uint32_t>(order & 0xFFFF) | static_cast<uint32_t>(row & 0xFFFF) << 16;
    return true;
}

uint32_t ModuleChannel::Render(float* out, uint32_t frames, double rate, std::vector<uint32_t>* rows) {
    if (frames == 0)
        return 0;
    const auto sampleRate = static_cast<int32_t>(rate);
    // Slices of equal length, as few as the shortest row allows: each read
    // of libopenmpt has a cost of its own.
    const uint32_t longest = LongestRowSlice(sampleRate);
    const uint32_t count = frames / longest + (frames % longest != 0);
    // Rounded up so that count slices are enough: 1024 frames at 44.1 kHz with a longest slice of
    // 431 give count 3 and even 342, so the reads are 342, 342 and 340 frames.
    const uint32_t even = frames / count + (frames % count != 0);
    uint32_t done = 0;
    while (done < frames) {
        // A row is reported with the first slice of it that plays.
        uint32_t position = 0;
        const bool newRow = NoteRow(&position);
        const size_t slice = std::min(frames - done, even);
        const size_t got = openmpt_module_read_interleaved_float_stereo(mModule, sampleRate, slice, out + 2 * done);
        // A read that yields nothing played no part of the row, so its position is not reported.
        if (newRow && got > 0 && rows)
            rows->push_back(position);
        done += static_cast<uint32_t>(got);
        // A short read is the end of the song. Returning fewer frames than asked is how the mixer
        // learns of it.
        if (got < slice)
            break;
    }
    return done;
}

// Runs from the constructor and again whenever the library changes mFlags, so each setting is
// written for both states of its flag.
void ModuleChannel::ApplyFlags() {
    // Modules mix with linear interpolation: no load asks for the sinc
    // filter, and the eight-tap default costs the sound thread about twice
    // as much for every note that plays.
    openmpt_module_set_render_param(mModule, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, 2);
    // For libopenmpt, -1 repeats forever and 0 plays the song once.
    openmpt_module_set_repeat_count(mModule, (mFlags & kMusicLoop) ? -1 : 0);
    // A song that does not loop ends with its last tick, in a read that comes
    // back short. Left to fade out, libopenmpt would play on, showing the
    // position it wraps to as the row, and the song's estimated duration
    // cannot tell that row from a real one.
    openmpt_module_ctl_set_text(mModule, "play.at_end", "stop");
    // Here -1 picks libopenmpt's default ramping, and 0 turns ramping off.
    openmpt_module_set_render_param(mModule, OPENMPT_MODULE_RENDER_VOLUMERAMPING_STRENGTH,
                                    (mFlags & kMusicRamp) ? -1 : 0);
}

bool ModuleChannel::SetAttribute(uint32_t attribute, float value) {
    // NaN would pass through clamp unchanged, and converting it to int is undefined.
    if (std::isnan(value))
        return false;
    if (attribute == kAttribMusicAmplify) {
        // 50 is unity, since GetAmplification divides by 50; 100 doubles the level.
        mAmplify = std::clamp(value, 0.0f, 100.0f);
        return true;
    }
    if (attribute == kAttribMusicBpm) {
        const int tempo = static_cast<int>(value);
        if (tempo < 1 || tempo > kHighestTempo)
            return false;
        // Tempos 1 to 31 are accepted but take effect as 32.
        return mInteractive->set_current_tempo(mExt, std::max(tempo, kLowestModuleTempo)) != 0;
    }
    // Each track has its own attribute number, counted up from the base. The first test keeps the
    // unsigned subtraction from wrapping for smaller attributes.
    if (attribute >= kAttribMusicChannelVolume && attribute - kAttribMusicChannelVolume < static_cast<uint32_t>(mChannelCount)) {
        const auto track = static_cast<int32_t>(attribute - kAttribMusicChannelVolume);
        return mInteractive->set_channel_volume(mExt, track, std::clamp(static_cast<double>(value), 0.0, 1.0)) != 0;
    }
    return false;
}

bool ModuleChannel::GetAttribute(uint32_t attribute, float* value) {
    if (attribute == kAttribMusicAmplify) {
        *value = mAmplify;
        return true;
    }
    if (attribute == kAttribMusicBpm) {
        *value = static_cast<float>(openmpt_module_get_current_tempo(mModule));
        return true;
    }
    if (attribute >= kAttribMusicChannelVolume && attribute - kAttribMusicChannelVolume < static_cast<uint32_t>(mChannelCount)) {
        *value = static_cast<float>(
            mInteractive->get_channel_volume(mExt, static_cast<int32_t>(attribute - kAttribMusicChannelVolume)));
        return true;
    }
    return false;
}

std::unique_ptr<StreamChannel> StreamChannel::Open(const std::string& path, uint32_t flags) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return nullptr;
    if (info.channels < 1 || info.samplerate < 1 || info.frames < 0) {
        // No StreamChannel owns the file yet, so it is closed here; after construction the
        // destructor does it.
        sf_close(file);
        return nullptr;
    }
    return std::unique_ptr<StreamChannel>(new StreamChannel(file, info.channels, info.samplerate, info.frames, flags));
}

StreamChannel::StreamChannel(SNDFILE* file, int channels, int rate, int64_t frames, uint32_t flags)
    : Channel(flags), mFile(file), mChannels(channels), mRate(rate), mFrames(frames),
      mBlock(kStreamBlockFrames * static_cast<size_t>(channels)) {
    // Always two, whatever the file has, because PullFrame hands over stereo frames.
    mResampler.SetChannels(2);
}

StreamChannel::~StreamChannel() {
    sf_close(mFile);
}

void StreamChannel::Rewind() {
    SetPosition(0, kPositionByte, 0);
}

bool StreamChannel::SetPosition(uint64_t position, uint32_t mode, uint32_t) {
    if (mode != kPositionByte)
        return false;
    // Byte positions count 16-bit samples in the file's own channel count, although decoding is to
    // float: byte 2000 is frame 1000 in mono and 500 in stereo.
    const uint64_t frame = position / (2 * static_cast<uint64_t>(mChannels));
    if (frame > static_cast<uint64_t>(mFrames) || sf_seek(mFile, static_cast<sf_count_t>(frame), SEEK_SET) < 0)
        return false;
    // Without both resets, frames decoded before the seek would still be heard after it.
    mBlockFrames = mBlockPos = 0;
    mResampler.Reset();
    return true;
}

bool StreamChannel::PullFrame(float* frame) {
    if (mBlockPos >= mBlockFrames) {
        sf_count_t got = sf_readf_float(mFile, mBlock.data(), kStreamBlockFrames);
        // At the end a looping file goes back to its start and reads once more. There is only one
        // retry, so a file that yields nothing ends the stream instead of spinning here.
        if (got <= 0 && (mFlags & kSampleLoop) && mFrames > 0 && sf_seek(mFile, 0, SEEK_SET) == 0)
            got = sf_readf_float(mFile, mBlock.data(), kStreamBlockFrames);
        if (got <= 0)
            return false;
        mBlockFrames = static_cast<size_t>(got);
        mBlockPos = 0;
    }
    const float* source = mBlock.data() + mBlockPos * static_cast<size_t>(mChannels);
    frame[0] = source[0];
    // Mono is copied to both sides; channels past the second are dropped.
    frame[1] = mChannels > 1 ? source[1] : source[0];
    ++mBlockPos;
    return true;
}

uint32_t StreamChannel::Render(float* out, uint32_t frames, double rate, std::vector<uint32_t>*) {
    if (rate != mStepRate) {
        mStepRate = rate;
        // The step is source frames per output frame: a 22050 Hz file mixed at 44100 steps by 0.5.
        // mStepRate starts at 0, so the first render sets it.
        mResampler.SetStep(static_cast<double>(mRate) / rate);
    }
    return mResampler.Produce(
        frames, [this](float* frame) { return PullFrame(frame); },
        [out](uint32_t index, const float* a, const float* b, float t) {
            // Blends two neighbouring source frames by t: from 0.2 to 0.6 at t = 0.25 gives 0.3.
            out[2 * index] = a[0] + (b[0] - a[0]) * t;
            out[2 * index + 1] = a[1] + (b[1] - a[1]) * t;
        });
}

} // namespace Gliv::Bass
