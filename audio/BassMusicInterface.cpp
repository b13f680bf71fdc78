/*
 * Plays music by id through the BASS library. LoadMusic fills mMusicMap with entries that hold a
 * module or a stream handle together with volume and fade state; the calls that take an id look it
 * up there and do nothing, or return false, if it is unknown. GetChannel yields the handle for the
 * channel calls that both kinds share, while loading, starting and freeing differ by kind. Fades
 * are only set up by FadeIn and FadeOut; they advance when Update is called.
 */
#include "audio/BassMusicInterface.h"

#include "audio/bass/BassLibrary.h"
#include "foundation/DataFile.h"
#include "foundation/IFileDriver.h"
#include "foundation/PathUtils.h"
#include "foundation/StringUtils.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Gliv {

namespace {

constexpr uint32_t kPlaybackBufferMs = 2000;
constexpr int kWindowlessDevice = -1;
constexpr uint32_t kFrequency = 44100;

// Searches the whole path for the last dot, so "music.v2/theme" gives "v2/theme", which LoadMusic
// treats as a module. Lower case lets "Theme.OGG" match "ogg".
std::string GetExtension(const std::string& path) {
    const auto dot = path.rfind('.');
    return dot == std::string::npos ? std::string() : StringToLower(path.substr(dot + 1));
}

std::string ToHostPath(const std::string& path) {
    if (IFileDriver* driver = GetFileDriver())
        return driver->FixPath(path);
    std::string fixed = path;
    std::replace(fixed.begin(), fixed.end(), '\\', '/');
    return fixed;
}

} // namespace

// Halves round away from zero: 0.456 gives 0.46 and -0.456 gives -0.46.
double RoundToHundredths(double volume) {
    return static_cast<double>(std::lround(volume * 100.0)) / 100.0;
}

BassMusicInterface::BassMusicInterface(void* windowHandle)
    : BassMusicInterface(windowHandle, std::make_unique<Bass::BassLibrary>()) {}

// Prescan is among the load flags because BASS needs it to seek a module by bytes, as StartModule
// may do.
BassMusicInterface::BassMusicInterface(void* windowHandle, std::unique_ptr<Bass::BassLibrary> library)
    : mMusicLoadFlags(Bass::kMusicLoop | Bass::kMusicRamp | Bass::kMusicPrescan), mBass(std::move(library)) {
    mBass->Init(kWindowlessDevice, kFrequency, 0, windowHandle);
    // Must come before any music is loaded, as BASS applies the buffer length only to channels
    // created afterwards.
    mBass->SetConfig(Bass::kConfigBuffer, kPlaybackBufferMs);
    mBass->Start();
}

BassMusicInterface::~BassMusicInterface() {
    mBass->Stop();
    // Freeing the device also frees its modules and streams, so the handles in the map are not
    // freed one by one.
    mBass->Free();
    mMusicMap.clear();
}

// Gives 0 when neither handle is set, which LoadMusic takes as a failed load.
uint32_t BassMusicInterface::GetChannel(const BassMusicInfo& info) {
    return info.mMusicHandle != 0 ? info.mMusicHandle : info.mStreamHandle;
}

void BassMusicInterface::ApplyVolume(const BassMusicInfo& info) {
    const long hundredths = std::lround(info.mVolume * 100.0);
    // The test is on the rounded value: -0.004 rounds to 0 and is sent, -0.01 is not.
    if (hundredths >= 0)
        mBass->ChannelSetAttribute(GetChannel(info), Bass::kAttribVolume, static_cast<float>(hundredths / 100.0));
}

// Returns false without touching the map if the music cannot be opened. An id already in use
// returns true but keeps its old music.
bool BassMusicInterface::LoadMusic(int id, const std::string& path) {
    if (path.empty() || !IsConfinedPath(path))
        return false;
    BassMusicInfo info;
    const std::string extension = GetExtension(path);
    if (extension == "wav" || extension == "ogg" || extension == "mp3") {
        std::vector<std::string> candidates = {ToHostPath(path)};
        // Put in front, so that the data folder is tried before the plain path.
        if (IFileDriver* driver = GetFileDriver())
            candidates.insert(candidates.begin(), ToHostPath(driver->GetLoadDataPath() + path));
        for (const std::string& candidate : candidates) {
            info.mStreamHandle = mBass->StreamCreateFile(candidate, 0);
            if (info.mStreamHandle != 0)
                break;
        }
    } else {
        std::unique_ptr<DataFile> file = OpenDataFile(path);
        if (!file)
            return false;
        // Seeks to the end to learn the size, then back to the start; a negative size is taken as
        // 0.
        file->Seek(0, 2);
        const int64_t size = file->Tell();
        file->Seek(0, 0);
        std::vector<uint8_t> bytes(static_cast<size_t>(std::max<int64_t>(size, 0)));
        if (file->Read(bytes.data(), 1, bytes.size()) != bytes.size())
            return false;
        // The bytes live only until the end of this block, so the library must be done with them
        // when the call returns.
        info.mMusicHandle = mBass->MusicLoad(bytes.data(), bytes.size(), mMusicLoadFlags);
    }
    if (GetChannel(info) == 0)
        return false;
    if (!mMusicMap.emplace(id, info).second) {
        // The id keeps its first music; the new handle is not wanted.
        if (info.mMusicHandle != 0)
            mBass->MusicFree(info.mMusicHandle);
        else
            mBass->StreamFree(info.mStreamHandle);
    }
    return true;
}

// Examples: position 0 with offset 0x20005 starts at order 5, position 0x80000003 at order
// position 3, and position 65536 at that byte.
void BassMusicInterface::StartModule(uint32_t music, int offset, uint32_t flags, int64_t position) {
    uint64_t start;
    uint32_t mode = Bass::kPositionMusicOrder;
    const auto low = static_cast<uint32_t>(position);
    if (position == 0)
        start = static_cast<uint32_t>(offset) & 0xFFFF;
    else if (low & 0x80000000u)
        start = low & 0x7FFFFFFFu;
    else {
        start = static_cast<uint64_t>(position);
        mode = Bass::kPositionByte;
    }
    mBass->ChannelStop(music);
    // The full mask replaces the whole flag set, so a flag not passed in, such as looping, is
    // switched off.
    mBass->ChannelFlags(music, flags, ~0u);
    // If the library refuses the position, the module starts from 0 in the same mode.
    if (!mBass->ChannelSetPosition(music, start, mode))
        mBass->ChannelSetPosition(music, 0, mode);
    // No restart here, since that would undo the position just set.
    mBass->ChannelPlay(music, false);
}

// Offset -1 goes on from where the stream stands and 0 restarts it. A positive offset restarts it
// and then jumps to that byte: 88200 is half a second into 16-bit stereo at 44100 Hz.
void BassMusicInterface::StartStream(uint32_t stream, int offset, bool noLoop) {
    mBass->ChannelStop(stream);
    mBass->ChannelFlags(stream, noLoop ? 0 : Bass::kSampleLoop, ~0u);
    mBass->ChannelPlay(stream, offset != -1);
    if (offset > 0)
        mBass->ChannelSetPosition(stream, static_cast<uint64_t>(offset), Bass::kPositionByte);
}

// Starts at the song's cap and cancels a running fade. The volume is sent before the channel
// starts, so that nothing sounds at the old level. Streams ignore position.
void BassMusicInterface::PlayMusic(int id, int offset, bool noLoop, int64_t position) {
    auto it = mMusicMap.find(id);
    if (it == mMusicMap.end())
        return;
    BassMusicInfo& info = it->second;
    info.mVolume = info.mVolumeCap;
    info.mVolumeAdd = 0.0;
    info.mStopOnFadeOut = noLoop;
    ApplyVolume(info);
    if (info.mMusicHandle != 0) {
        const uint32_t flags = Bass::kMusicPositionResetEx | Bass::kMusicRamp | (noLoop ? 0 : Bass::kMusicLoop);
        StartModule(info.mMusicHandle, offset, flags, position);
    } else {
        StartStream(info.mStreamHandle, offset, noLoop);
    }
}

void BassMusicInterface::StopMusic(int id) {
    auto it = mMusicMap.find(id);
    if (it == mMusicMap.end())
        return;
    // Lets a later FadeIn rise from silence. The zero is not sent to the channel here; the next
    // ApplyVolume does that.
    it->second.mVolume = 0.0;
    mBass->ChannelStop(GetChannel(it->second));
}

void BassMusicInterface::PauseMusic(int id) {
    auto it = mMusicMap.find(id);
    if (it != mMusicMap.end())
        mBass->ChannelPause(GetChannel(it->second));
}

// Also starts a channel that was stopped rather than paused; ResumeAllMusic checks for that, this
// does not.
void BassMusicInterface::ResumeMusic(int id) {
    auto it = mMusicMap.find(id);
    if (it != mMusicMap.end())
        mBass->ChannelPlay(GetChannel(it->second), false);
}

void BassMusicInterface::StopAllMusic() {
    for (auto& [id, info] : mMusicMap) {
        info.mVolume = 0.0;
        mBass->ChannelStop(GetChannel(info));
    }
}

void BassMusicInterface::UnloadMusic(int id) {
    if (mMusicMap.find(id) == mMusicMap.end())
        return;
    StopMusic(id);
    // StopMusic may be overridden; look the entry up again.
    auto it = mMusicMap.find(id);
    if (it == mMusicMap.end())
        return;
    if (it->second.mMusicHandle != 0)
        mBass->MusicFree(it->second.mMusicHandle);
    else
        mBass->StreamFree(it->second.mStreamHandle);
    mMusicMap.erase(it);
}

void BassMusicInterface::UnloadAllMusic() {
    // Channels are stopped first, and the map is cleared last because the loop still needs its
    // handles.
    StopAllMusic();
    for (auto& [id, info] : mMusicMap) {
        if (info.mMusicHandle != 0)
            mBass->MusicFree(info.mMusicHandle);
        else
            mBass->StreamFree(info.mStreamHandle);
    }
    mMusicMap.clear();
}

void BassMusicInterface::PauseAllMusic() {
    for (auto& [id, info] : mMusicMap)
        if (mBass->ChannelIsActive(GetChannel(info)) == Bass::kActivePlaying)
            mBass->ChannelPause(GetChannel(info));
}

// Stopped songs stay stopped, but a song paused singly through PauseMusic is resumed as well.
void BassMusicInterface::ResumeAllMusic() {
    for (auto& [id, info] : mMusicMap)
        if (mBass->ChannelIsActive(GetChannel(info)) == Bass::kActivePaused)
            mBass->ChannelPlay(GetChannel(info), false);
}

// Rises from the volume the song has now, which is 0 after StopMusic or a finished fade-out. With
// a speed of 0.01 and a cap of 1.0 that takes about a hundred updates.
void BassMusicInterface::FadeIn(int id, int offset, double speed, bool noLoop) {
    auto it = mMusicMap.find(id);
    if (it == mMusicMap.end())
        return;
    BassMusicInfo& info = it->second;
    info.mVolumeAdd = speed;
    info.mStopOnFadeOut = noLoop;
    mBass->ChannelStop(GetChannel(info));
    ApplyVolume(info);
    if (info.mMusicHandle != 0) {
        // For a module -1 means play again from the start, whereas StartStream takes it as carry
        // on.
        if (offset == -1)
            mBass->ChannelPlay(info.mMusicHandle, true);
        else
            StartModule(info.mMusicHandle, offset, Bass::kMusicRamp | (noLoop ? 0 : Bass::kMusicLoop), 0);
    } else {
        StartStream(info.mStreamHandle, offset, noLoop);
    }
}

void BassMusicInterface::FadeOut(int id, bool stop, double speed) {
    auto it = mMusicMap.find(id);
    if (it == mMusicMap.end())
        return;
    // A silent song gets no step, so the fade does not stop its channel even when stop is set.
    // FadeOutAll makes no such exception.
    it->second.mVolumeAdd = it->second.mVolume == 0.0 ? 0.0 : -speed;
    it->second.mStopOnFadeOut = stop;
}

void BassMusicInterface::FadeOutAll(bool stop, double speed) {
    for (auto& [id, info] : mMusicMap) {
        info.mVolumeAdd = -speed;
        info.mStopOnFadeOut = stop;
    }
}

void BassMusicInterface::SetSongVolume(int id, double volume) {
    auto it = mMusicMap.find(id);
    if (it == mMusicMap.end())
        return;
    // Not held to the cap here; a fade under way carries on from the new value.
    it->second.mVolume = volume;
    ApplyVolume(it->second);
}

void BassMusicInterface::SetSongMaxVolume(int id, double volume) {
    auto it = mMusicMap.find(id);
    if (it == mMusicMap.end())
        return;
    it->second.mVolumeCap = volume;
    // Lowering the cap pulls the volume down, raising it does not lift it: from 0.8, a cap of 0.5
    // gives 0.5, and a later cap of 1.0 leaves 0.5.
    it->second.mVolume = std::min(it->second.mVolume, volume);
    ApplyVolume(it->second);
}

bool BassMusicInterface::IsPlaying(int id) {
    auto it = mMusicMap.find(id);
    return it != mMusicMap.end() && mBass->ChannelIsActive(GetChannel(it->second)) == Bass::kActivePlaying;
}

// Sets the library's overall levels for modules and streams, apart from each song's own volume:
// 0.75 becomes 7500, and values outside 0 to 1 are clamped.
void BassMusicInterface::SetVolume(double volume) {
    const auto level = static_cast<uint32_t>(std::clamp<long>(std::lround(volume * 10000.0), 0, 10000));
    mBass->SetConfig(Bass::kConfigMusicVolume, level);
    mBass->SetConfig(Bass::kConfigStreamVolume, level);
}

void BassMusicInterface::SetMusicAmplify(int id, double amplify) {
    auto it = mMusicMap.find(id);
    if (it == mMusicMap.end())
        return;
    // Hundredths with a floor of 0 and no upper limit here: 0.5 is sent as 50.
    const long level = std::max<long>(std::lround(amplify * 100.0), 0);
    mBass->ChannelSetAttribute(GetChannel(it->second), Bass::kAttribMusicAmplify, static_cast<float>(level));
}

// Moves each fade by one step per call, so its length depends on how often this is called. From
// 0.05 with a step of -0.02 the volume goes 0.03, 0.01, then below zero, where it is set to 0 and
// the fade ends.
void BassMusicInterface::Update() {
    for (auto& [id, info] : mMusicMap) {
        if (info.mVolumeAdd == 0.0)
            continue;
        info.mVolume += info.mVolumeAdd;
        if (info.mVolume > info.mVolumeCap) {
            info.mVolume = info.mVolumeCap;
            info.mVolumeAdd = 0.0;
        } else if (info.mVolume < 0.0) {
            info.mVolume = 0.0;
            info.mVolumeAdd = 0.0;
            // Only a fade that has run below zero stops the channel; one that lands exactly on 0
            // needs one more update.
            if (info.mStopOnFadeOut)
                mBass->ChannelStop(GetChannel(info));
        }
        ApplyVolume(info);
    }
}

} // namespace Gliv
