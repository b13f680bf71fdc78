/*
 * Plays named songs through BASS and changes them by queued events. QueueEvent appends commands,
 * and Update runs ProcessSongEvents once for each music row reported through the ring and once
 * more for itself. A pass takes at most one command, starts the song if needed, applies its events
 * to the tempo, volume and track curves, then steps those curves and sends changed values to BASS.
 * A command waits at the front of the queue while a curve is still running or its row has not
 * come.
 */
#include "audio/CustomBassMusicInterface.h"

#include "audio/IAudioSettings.h"
#include "audio/bass/BassLibrary.h"
#include "foundation/StrFormat.h"
#include "foundation/StringUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Gliv {

namespace {

// A constant never counts as moving, so it is sent only when a pass applies everything.
bool IsMoving(CurvedVal& curve) {
    return curve.mType == CurvedVal::TYPE_CURVE_DATA && curve.IsRunning();
}

// Steps a curve; reports whether its value changed, so the step that reaches
// the end is sent too. Clears ready while the curve still runs.
bool StepCurve(CurvedVal& curve, bool* ready) {
    const bool wasMoving = IsMoving(curve);
    if (curve.IncInValue())
        *ready = false;
    return wasMoving;
}

// A leading lower-case letter marks curve data; other text is read as a whole decimal number, so
// "75" gives 75.0 and text without leading digits gives 0.
void SetFromValueText(CurvedVal& curve, const std::string& text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        curve.SetCurve(text);
    else
        curve.SetConstant(static_cast<double>(std::strtol(text.c_str(), nullptr, 10)));
}

} // namespace

CustomBassMusicInterface::CustomBassMusicInterface(void* windowHandle, IAudioSettings* settings)
    : CustomBassMusicInterface(windowHandle, settings, std::make_unique<Bass::BassLibrary>()) {}

CustomBassMusicInterface::CustomBassMusicInterface(void* windowHandle, IAudioSettings* settings,
                                                   std::unique_ptr<Bass::BassLibrary> library)
    : BassMusicInterface(windowHandle, std::move(library)), mSettings(settings) {
    // A duck of 0 leaves the music at full volume, as SetVolume multiplies by one minus this
    // value.
    mDuckCurve.SetConstant(0.0);
}

// No row may arrive once the ring is gone.
CustomBassMusicInterface::~CustomBassMusicInterface() {
    // This can't be left to the base destructor, which runs after this class's members are
    // destroyed.
    mBass->Stop();
    mBass->Free();
}

void CustomBassMusicInterface::QueueEvent(const std::wstring& event, const std::wstring& song, bool restart) {
    DebugTraceF(L"Queued Event: %s Song: %s\r\n", event.c_str(), song.c_str());
    // A fade-out right behind a Play that has not run yet cancels it, and neither is carried out:
    // a queue holding just that Play ends up empty.
    if (event == L"FadeOut" && !mQueue.empty() && mQueue.back().mEvent == L"Play") {
        DebugTraceF(L"Removing queued Play event\r\n");
        mQueue.pop_back();
        return;
    }
    mQueue.push_back({song, event, restart});
}

void CustomBassMusicInterface::Update() {
    BassMusicInterface::Update();
    // Reported rows go first, so row-synced events see each row in turn before the pass that
    // belongs to this update.
    ProcessReportedRows();
    ProcessSongEvents();
    // A pass that meets an unknown song only sets this flag; the stop comes after the passes, when
    // none is working on the current song.
    if (mStopAllPending) {
        mStopAllPending = false;
        StopAllMusic();
    }
    // The step that reaches the duck's end is applied too, so the music
    // settles on the curve's last value.
    const bool wasMoving = IsMoving(mDuckCurve);
    if (mDuckCurve.IncInValue() || wasMoving)
        SetVolume(mMusicVolume);
}

void CustomBassMusicInterface::SetVolume(double volume) {
    // A song marked as a sound effect plays at least as loud as the effects: music at 0.2 with
    // effects at 0.8 gives 0.8. Muting switches this off.
    if (mSfxSong && mSettings && !mSettings->IsMuted())
        volume = std::max(volume, mSettings->GetSfxVolume());
    // Stored without the duck, so Update can apply each new duck value afresh instead of
    // compounding them. A volume of 0.5 with a duck of 0.4 sends 0.3.
    mMusicVolume = volume;
    BassMusicInterface::SetVolume((1.0 - mDuckCurve.GetOutValue()) * volume);
}

void CustomBassMusicInterface::StopAllMusic() {
    // With the name forgotten, a later Play of the same song counts as a change of song and starts
    // it again.
    mCurrentSong.clear();
    BassMusicInterface::StopAllMusic();
}

SongInfo* CustomBassMusicInterface::GetSongInfo(const std::wstring& name) {
    auto it = mSongs.find(name);
    return it == mSongs.end() ? nullptr : it->second.get();
}

void CustomBassMusicInterface::SetCurrentSongTempo(int bpm) {
    SongInfo* song = GetSongInfo(mCurrentSong);
    if (!song)
        return;
    auto entry = mMusicMap.find(song->mMusicId);
    if (entry == mMusicMap.end())
        return;
    // The song's tempo curve is not changed, so a tempo curve still running overrides this on its
    // next step.
    mBass->ChannelSetAttribute(entry->second.mMusicHandle, Bass::kAttribMusicBpm,
                               static_cast<float>(std::clamp(bpm, 0, 255)));
}

// Producer side of a ring with one writer and one reader. The counters only grow and are reduced
// modulo the size for indexing, so their difference is the number of waiting rows. When the ring
// is full the row is dropped rather than waited for.
void CustomBassMusicInterface::OnMusicRow(uint32_t, uint32_t, uint32_t position, void* user) {
    auto* self = static_cast<CustomBassMusicInterface*>(user);
    const size_t write = self->mRowWrite.load(std::memory_order_relaxed);
    if (write - self->mRowRead.load(std::memory_order_acquire) >= kRowRingSize)
        return;
    self->mRowRing[write % kRowRingSize] = position;
    // The release store comes after the slot is written, so a reader that sees the new count also
    // sees the position.
    self->mRowWrite.store(write + 1, std::memory_order_release);
}

// Each reported row gets the pass the row callback would have run.
void CustomBassMusicInterface::ProcessReportedRows() {
    size_t read = mRowRead.load(std::memory_order_relaxed);
    while (read != mRowWrite.load(std::memory_order_acquire)) {
        const uint32_t position = mRowRing[read % kRowRingSize];
        // The slot is handed back only after its position has been copied out, since the callback
        // may overwrite it at once.
        mRowRead.store(++read, std::memory_order_release);
        mCurrentOrder = static_cast<int>(position & 0xFFFF);
        // The low half is the order and the high half the row: 0x00100002 means order 2, row 16.
        // Order 0 is recorded with row -1.
        mCurrentRow = (position & 0xFFFF) == 0 ? -1 : static_cast<int>(position >> 16);
        ProcessSongEvents();
    }
}

void CustomBassMusicInterface::ProcessSongEvents() {
    // Keeps a nested call from starting a second pass on a half-updated queue and curves.
    if (mInProgress)
        return;
    mInProgress = true;

    if (mReady && !mQueue.empty()) {
        // Copied, because the front entry may be erased while the command is still in use.
        const QueuedSongCommand command = mQueue.front();
        const std::wstring name = command.mSong.empty() ? mCurrentSong : command.mSong;
        // A command without a song means the current one, so it starts nothing unless it asks for
        // a restart.
        const bool restart = name != mCurrentSong || command.mRestart;
        mCurrentSong = name;
        SongInfo* song = GetSongInfo(name);
        if (!song) {
            mStopAllPending = true;
            mSfxSong = false;
            mQueue.erase(mQueue.begin());
        } else {
            if (restart)
                StartSong(song);
            const std::wstring event = StringToUpper(command.mEvent);
            bool applied = true;
            // Default events run before the song's own, so the song's settings win where both set
            // the same value. The call stands left of && so that every event is tried even after
            // one has refused.
            for (auto [it, end] = mDefaultEvents.equal_range(event); it != end; ++it)
                applied = ApplySongEvent(song, it->second) && applied;
            for (auto [it, end] = song->mEvents.equal_range(event); it != end; ++it)
                applied = ApplySongEvent(song, it->second) && applied;
            // An event refused for its row leaves the command in the queue for the next pass. An
            // event name with no entries counts as applied and is dropped.
            if (applied)
                mQueue.erase(mQueue.begin());
        }
        mApplyAll = true;
    }
    // Assumed true until a curve stepped below is still running, which makes the next command wait
    // for the end of a fade.
    mReady = true;

    SongInfo* song = GetSongInfo(mCurrentSong);
    auto entry = song ? mMusicMap.find(song->mMusicId) : mMusicMap.end();
    if (song && entry != mMusicMap.end()) {
        BassMusicInfo& info = entry->second;
        const uint32_t music = info.mMusicHandle;
        // StepCurve stands first so that the curve advances even when everything is being sent
        // anyway. The tempo goes out in whole beats: 127.9 is sent as 127.
        if ((StepCurve(song->mTempoCurve, &mReady) || mApplyAll) &&
            song->mTempoCurve.mType == CurvedVal::TYPE_CURVE_DATA)
            mBass->ChannelSetAttribute(music, Bass::kAttribMusicBpm,
                                       static_cast<float>(static_cast<int>(song->mTempoCurve.GetOutValue())));
        // A stopped channel has no row, so only row-synced events that list -1 can match.
        if (mBass->ChannelIsActive(music) == Bass::kActiveStopped)
            mCurrentOrder = mCurrentRow = -1;
        if (StepCurve(song->mVolumeCurve, &mReady) || mApplyAll) {
            // The curve scales the song's own volume, then the cap limits it: 0.5 of 0.8 under a
            // cap of 1.0 gives 0.4.
            info.mVolume = std::min(song->mVolumeCurve.GetOutValue() * song->mVolume, info.mVolumeCap);
            ApplyVolume(info);
        }
        for (size_t i = 0; i < song->mTracks.size(); ++i) {
            CurvedVal& curve = song->mTracks[i].mVolumeCurve;
            if (StepCurve(curve, &mReady) || mApplyAll)
                SendTrackVolume(music, i, curve.GetOutValue());
        }
        mApplyAll = false;
    }
    mInProgress = false;
}

void CustomBassMusicInterface::SendTrackVolume(uint32_t music, size_t track, double value) {
    // Levels are rounded to hundredths, so 0.456 is sent as 0.46. Each track has its own
    // attribute, numbered up from the base one.
    const long hundredths = std::lround(value * 100.0);
    mBass->ChannelSetAttribute(music, Bass::kAttribMusicChannelVolume + static_cast<uint32_t>(track),
                               static_cast<float>(hundredths / 100.0));
}

// Returns false, with nothing changed, when the event lists rows and the current one is not among
// them. An empty list matches any row.
bool CustomBassMusicInterface::ApplySongEvent(SongInfo* song, const SongEventInfo& event) {
    if (!event.mRowSync.empty() &&
        std::find(event.mRowSync.begin(), event.mRowSync.end(), mCurrentRow) == event.mRowSync.end())
        return false;
    if (!event.mTempo.empty())
        SetFromValueText(song->mTempoCurve, event.mTempo);
    if (!event.mTracks.empty()) {
        // An event that names tracks acts on their levels alone, so the song's overall curve goes
        // back to full.
        song->mVolumeCurve.SetConstant(1.0);
        for (int index : event.mTracks) {
            if (index < 0 || static_cast<size_t>(index) >= song->mTracks.size())
                continue;
            CurvedVal& curve = song->mTracks[static_cast<size_t>(index)].mVolumeCurve;
            // Read before the new curve replaces the old one, whose present level would otherwise
            // be lost.
            const double level = curve.GetOutValue();
            if (!event.mVolume.empty())
                SetFromValueText(curve, event.mVolume);
            // A fade then starts from the level the track had.
            if (event.mMultVolume)
                curve.mOutMax = level;
        }
    } else if (!event.mVolume.empty()) {
        SetFromValueText(song->mVolumeCurve, event.mVolume);
    }
    if (!event.mOffset.empty()) {
        const auto order = static_cast<int64_t>(static_cast<int>(std::strtol(event.mOffset.c_str(), nullptr, 10)));
        const BassMusicInfo& info = mMusicMap[song->mMusicId];
        mBass->ChannelSetPosition(info.mMusicHandle, static_cast<uint64_t>(order), Bass::kPositionMusicOrder);
    }
    return true;
}

// Resets the song's curves and channel and starts playback; a song with no entry in mMusicMap is
// left alone. The caller sets mApplyAll afterwards, so the same pass sends the final levels.
void CustomBassMusicInterface::StartSong(SongInfo* song) {
    auto entry = mMusicMap.find(song->mMusicId);
    if (entry == mMusicMap.end())
        return;
    BassMusicInfo& info = entry->second;
    const uint32_t music = info.mMusicHandle;
    DebugTraceF(L"Song started: %s\r\n", mCurrentSong.c_str());
    for (size_t i = 0; i < song->mTracks.size(); ++i) {
        song->mTracks[i].mVolumeCurve.SetConstant(song->mTracks[i].mVolume);
        // Tracks are silent until the end of the pass, by when the events may have changed the
        // levels just put into the curves.
        mBass->ChannelSetAttribute(music, Bass::kAttribMusicChannelVolume + static_cast<uint32_t>(i), 0.0f);
    }
    song->mTempoCurve.SetConstant(song->mTempo);
    mBass->ChannelSetAttribute(music, Bass::kAttribMusicBpm, static_cast<float>(song->mTempo));
    song->mVolumeCurve.SetConstant(1.0);

    // Must be set before SetVolume below, which reads it to choose the volume.
    mSfxSong = song->mSfx;
    // A muted application stays muted through a change of song.
    double volume = mMusicVolume;
    if (mSettings)
        volume = mSettings->IsMuted() ? 0.0 : mSettings->GetMusicVolume();
    SetVolume(volume);

    info.mVolume = std::min(static_cast<double>(song->mVolume), info.mVolumeCap);
    info.mVolumeAdd = 0.0;
    info.mStopOnFadeOut = !song->mLoop;
    ApplyVolume(info);

    const uint32_t channel = GetChannel(info);
    mBass->ChannelStop(channel);
    // A music handle means a module, positioned by order; without one the channel from GetChannel
    // is used and the offset counts bytes.
    if (music != 0) {
        // The full mask replaces all the flags, so a loop flag from an earlier start does not
        // linger.
        mBass->ChannelFlags(music,
                            Bass::kMusicPositionResetEx | Bass::kMusicRamp | (song->mLoop ? Bass::kMusicLoop : 0u),
                            ~0u);
        // Only the low 16 bits are passed, so the row half is 0. An offset of -1 becomes 65535,
        // and if BASS refuses a position the song starts at order 0.
        if (!mBass->ChannelSetPosition(music, static_cast<uint32_t>(song->mOffset) & 0xFFFF,
                                       Bass::kPositionMusicOrder))
            mBass->ChannelSetPosition(music, 0, Bass::kPositionMusicOrder);
        mBass->ChannelPlay(music, false);
        // Clears just the reset flag, so a later jump by an event's offset does not cut off
        // sounding notes as the start does.
        mBass->ChannelFlags(music, 0, Bass::kMusicPositionResetEx);
    } else {
        mBass->ChannelFlags(channel, song->mLoop ? Bass::kSampleLoop : 0u, ~0u);
        // Playing with restart rewinds to the beginning, so the seek to a positive offset has to
        // follow it. An offset of -1 plays without the rewind.
        mBass->ChannelPlay(channel, song->mOffset != -1);
        if (song->mOffset > 0)
            mBass->ChannelSetPosition(channel, static_cast<uint64_t>(song->mOffset), Bass::kPositionByte);
    }
}

} // namespace Gliv
