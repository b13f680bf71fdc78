/*
 * Plays a timed sequence of tones in which the two ears differ in frequency by a beat. Loading
 * clears the old sequence, reads tone definitions up to the first NOW line and the timeline from
 * there on, then starts enough silent channels for the largest set. Update counts each call as
 * 0.01 seconds; it moves along the timeline and, between a sliding entry and the next, blends
 * their tone sets into the rates and volumes of the channels. Timeline entries point into the map
 * of tone sets, so the two are cleared together.
 */
#include "game/app/BinauralManager.h"

#include "audio/SoundInstance.h"
#include "audio/SoundManager.h"
#include "foundation/EncodingLines.h"
#include "foundation/EncodingParser.h"
#include "foundation/StringUtils.h"
#include "game/app/OrvoApp.h"
#include "game/resources/ResourceTable.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cwchar>
#include <cwctype>

namespace Gliv {

namespace {

constexpr int kToneGroup = OrvoApp::kZenBinauralGroup;
constexpr int kPanLeft = -10000;
constexpr int kPanRight = 10000;
// Volumes are set four times a second; rates every frame.
constexpr int kVolumeInterval = 25;
constexpr double kSecondsPerUpdate = 0.01;
constexpr double kFadeOutStep = 0.01;
// Plain first entries fade in from this set over this many seconds.
constexpr const wchar_t* kFadeInSet = L"alloff";
constexpr int kFadeInSeconds = 2;

bool StartsWith(const std::wstring& text, const wchar_t* prefix) {
    return text.compare(0, std::wcslen(prefix), prefix) == 0;
}

// A number as the C library's scanning reads one: leading white space, then
// the longest number; false when none is there or it is not finite.
bool ReadDouble(const std::wstring& text, size_t* pos, double* out) {
    const wchar_t* start = text.c_str() + *pos;
    wchar_t* end = nullptr;
    const double value = std::wcstod(start, &end);
    // Refuses "inf", "nan" and numbers too large for a double, and leaves pos where it was.
    if (end == start || !std::isfinite(value))
        return false;
    *pos += static_cast<size_t>(end - start);
    *out = value;
    return true;
}

// A whole number, as the scanner's %d reads one, held within int.
bool ReadInt(const std::wstring& text, size_t* pos, long long* out) {
    const wchar_t* start = text.c_str() + *pos;
    wchar_t* end = nullptr;
    errno = 0;
    long long value = std::wcstoll(start, &end, 10);
    if (end == start)
        return false;
    // Holding each part within int keeps the sum in ParseTimeline, hours * 3600 included, well
    // inside a long long.
    if (errno == ERANGE || value > INT_MAX || value < INT_MIN)
        value = value < 0 ? INT_MIN : INT_MAX;
    *pos += static_cast<size_t>(end - start);
    *out = value;
    return true;
}

bool Expect(const std::wstring& text, size_t* pos, wchar_t ch) {
    if (*pos >= text.size() || text[*pos] != ch)
        return false;
    ++*pos;
    return true;
}

// The next word after white space; false at the end of the line.
bool ReadWord(const std::wstring& text, size_t* pos, std::wstring* word) {
    size_t at = *pos;
    while (at < text.size() && std::iswspace(text[at]))
        ++at;
    const size_t start = at;
    while (at < text.size() && !std::iswspace(text[at]))
        ++at;
    *pos = at;
    if (at == start)
        return false;
    *word = text.substr(start, at - start);
    return true;
}

} // namespace

BinauralManager::BinauralManager()
    : BinauralManager(gOrvoApp != nullptr ? gOrvoApp->mSoundManager : nullptr, GetSoundById(SOUND_SIN500)) {}

BinauralManager::BinauralManager(SoundManager* sounds, int toneSoundId) : mSounds(sounds), mToneSoundId(toneSoundId) {
    Clear();
}

BinauralManager::~BinauralManager() {
    for (Channel& channel : mChannels) {
        channel.mLeft->Release();
        channel.mRight->Release();
    }
}

// The channels stay, so their tones go on and the next sequence takes them over; -1 marks a
// sequence that no update has reached yet.
void BinauralManager::Clear() {
    mTime = 0;
    mSequenceIdx = -1;
    mToneSets.clear();
    mSequence.clear();
    mDescription.clear();
}

// Returns true even when the path is empty or the file does not open; the sequence is then empty,
// and Update fades the tones out.
bool BinauralManager::LoadSequence(const std::string& path) {
    Clear();
    EncodingParser parser;
    if (!path.empty() && parser.OpenFile(path))
        Parse(parser);
    return true;
}

void BinauralManager::LoadSequenceText(const std::wstring& text) {
    Clear();
    EncodingParser parser;
    parser.SetStringSource(text);
    Parse(parser);
}

void BinauralManager::Parse(EncodingParser& parser) {
    bool timeline = false;
    int toneCount = 0;
    ForEachEndedLine(parser, [&](const std::wstring& trimmed) {
        // Set before the line is passed on, so that the NOW line itself is read as the first
        // timeline entry.
        if (StartsWith(trimmed, L"NOW"))
            timeline = true;
        if (StartsWith(trimmed, L"#")) {
            if (StartsWith(trimmed, L"#DESC:"))
                mDescription = Trim(trimmed.substr(6));
        } else if (timeline) {
            ParseTimeline(trimmed);
        } else {
            toneCount = std::max(toneCount, ParseDefinition(trimmed));
        }
    });

    // The first entry comes from a NOW line and so does not slide. It is moved to 2 seconds and a
    // sliding "alloff" at 0 is put before it, which makes Update fade the tones in; without a
    // definition of "alloff" the lookup creates it empty.
    if (!mSequence.empty() && !mSequence.front().mSlide) {
        mSequence.front().mStartTime = kFadeInSeconds;
        mSequence.insert(mSequence.begin(), BinauralTimeSequence{&mToneSets[kFadeInSet], 0, true});
    }
    AddChannels(static_cast<size_t>(toneCount));
}

// Returns the number of tones in the set, 0 or 1, or -1 for a line without a colon. "a: 200-5/40"
// gives carrier 200, beat -5 and amplitude 0.4; a sign other than '-' counts as plus. A tone that
// cannot be read leaves the set silent, and a later definition of the same name replaces the
// earlier one.
int BinauralManager::ParseDefinition(const std::wstring& line) {
    const size_t colon = line.find(L':');
    if (colon == std::wstring::npos)
        return -1;
    BinauralToneSet set;
    const std::wstring tone = Trim(line.substr(colon + 1));
    size_t pos = 0;
    double carrier = 0;
    double beat = 0;
    double amplitude = 0;
    // carrier, one sign character, beat, "/" and the loudness in percent.
    if (ReadDouble(tone, &pos, &carrier) && pos < tone.size()) {
        const wchar_t sign = tone[pos++];
        if (ReadDouble(tone, &pos, &beat) && Expect(tone, &pos, L'/') && ReadDouble(tone, &pos, &amplitude))
            set.mTones.push_back({carrier, sign == L'-' ? -beat : beat, amplitude / 100.0});
    }
    mToneSets[line.substr(0, colon)] = set;
    return static_cast<int>(set.mTones.size());
}

// For "+00:01:30 deep ->" the entry starts at 90 seconds and slides. Minutes and seconds are not
// limited to 59; they are just added up, and the total is held within int.
void BinauralManager::ParseTimeline(const std::wstring& line) {
    if (StartsWith(line, L"NOW")) {
        AddEntry(Trim(line.substr(3)), 0, false);
        return;
    }
    // "+hh:mm:ss name [->]"; a line without a time and a name adds nothing.
    size_t pos = 0;
    long long hours = 0;
    long long minutes = 0;
    long long seconds = 0;
    std::wstring name;
    if (!Expect(line, &pos, L'+') || !ReadInt(line, &pos, &hours) || !Expect(line, &pos, L':') ||
        !ReadInt(line, &pos, &minutes) || !Expect(line, &pos, L':') || !ReadInt(line, &pos, &seconds) ||
        !ReadWord(line, &pos, &name) || name.size() > kMaxTimelineWord)
        return;
    std::wstring arrow;
    const bool slide = ReadWord(line, &pos, &arrow) && arrow == L"->";
    const long long start = hours * 3600 + minutes * 60 + seconds;
    AddEntry(name, static_cast<int>(std::clamp<long long>(start, INT_MIN, INT_MAX)), slide);
}

void BinauralManager::AddEntry(const std::wstring& name, int startTime, bool slide) {
    // A name no definition gave is a new, silent set.
    mSequence.push_back({&mToneSets[name], startTime, slide});
}

// Only adds to the channels that are there, and stores complete pairs, so Update and the
// destructor need no null checks. When a tone cannot be started it stops, and Update leaves out
// the tones that have no channel.
void BinauralManager::AddChannels(size_t wanted) {
    while (mChannels.size() < wanted) {
        SoundInstance* left = StartTone(kPanLeft);
        if (left == nullptr)
            return;
        SoundInstance* right = StartTone(kPanRight);
        if (right == nullptr) {
            left->Release();
            return;
        }
        mChannels.push_back({left, right});
    }
}

SoundInstance* BinauralManager::StartTone(int pan) {
    if (mSounds == nullptr || mToneSoundId < 0)
        return nullptr;
    SoundInstance* tone = mSounds->GetSoundInstance(static_cast<unsigned>(mToneSoundId));
    if (tone == nullptr)
        return nullptr;
    tone->SetVolumeGroup(kToneGroup);
    tone->SetVolume(0);
    tone->SetPan(pan);
    tone->Play(true, false);
    return tone;
}

// Without the application the count stays 0, so a glide sets its volumes on each update instead of
// on every 25th.
void BinauralManager::Update() { Update(gOrvoApp != nullptr ? gOrvoApp->mTickCount : 0); }

void BinauralManager::Update(int updateCount) {
    mTime += kSecondsPerUpdate;
    // With no sequence, volumes drop by 0.01 per update, so a tone at 0.4 needs about 40 updates.
    if (mSequence.empty()) {
        for (Channel& channel : mChannels)
            for (SoundInstance* tone : {channel.mLeft, channel.mRight})
                if (tone->GetVolume() > 0)
                    tone->SetVolume(tone->GetVolume() - kFadeOutStep);
        return;
    }

    if (mSequenceIdx < 0)
        mSequenceIdx = 0;
    const int last = static_cast<int>(mSequence.size()) - 1;
    // Goes forward only and in file order. Entries are not sorted, so one with an earlier time
    // than the entry before it is reached together with that entry.
    while (mSequenceIdx < last && mSequence[static_cast<size_t>(mSequenceIdx) + 1].mStartTime <= mTime)
        ++mSequenceIdx;

    const BinauralTimeSequence& current = mSequence[static_cast<size_t>(mSequenceIdx)];
    // A plain entry and the last one touch nothing, so the channels keep the rates and volumes set
    // last.
    if (!current.mSlide || mSequenceIdx == last)
        return;
    const BinauralTimeSequence& next = mSequence[static_cast<size_t>(mSequenceIdx) + 1];
    // A glide needs a stretch of time ahead of it: one towards an entry at
    // the same or an earlier time, or one that has not begun yet, holds.
    if (next.mStartTime <= current.mStartTime || mTime < current.mStartTime)
        return;

    // The loop above has left mTime short of the next start, so t runs from 0 towards 1. Half a
    // second into the two-second fade-in t is 0.25, and a tone of amplitude 0.4 stands at 0.1.
    const float t = static_cast<float>((mTime - current.mStartTime) / (next.mStartTime - current.mStartTime));
    const float u = 1.0f - t;
    const std::vector<BinauralToneDef>& from = current.mToneSet->mTones;
    const std::vector<BinauralToneDef>& to = next.mToneSet->mTones;
    const size_t tones = std::max(from.size(), to.size());
    const bool setVolume = updateCount % kVolumeInterval == 0;
    for (size_t i = 0; i < tones && i < mChannels.size(); ++i) {
        BinauralToneDef a = i < from.size() ? from[i] : BinauralToneDef{};
        BinauralToneDef b;
        if (i < to.size()) {
            b = to[i];
            // A tone that begins here fades in at its target frequency.
            if (i >= from.size()) {
                a.mCarrier = b.mCarrier;
                a.mBeat = b.mBeat;
            }
        } else {
            // A tone that ends here fades out at its frequency.
            b = {a.mCarrier, a.mBeat, 0};
        }
        const double carrier = b.mCarrier * t + a.mCarrier * u;
        const double amplitude = b.mAmplitude * t + a.mAmplitude * u;
        const double beat = a.mBeat * u + b.mBeat * t;
        // The left ear gets the carrier and the right ear the carrier plus the beat, 200 and 205
        // for "200+5"; dividing by kToneSampleHz turns each frequency into a playback rate.
        const double rates[] = {carrier / kToneSampleHz, (carrier + beat) / kToneSampleHz};
        SoundInstance* ears[] = {mChannels[i].mLeft, mChannels[i].mRight};
        for (int ear = 0; ear < 2; ++ear) {
            ears[ear]->SetBaseRate(rates[ear]);
            if (setVolume) {
                ears[ear]->AdjustPitch(0);
                ears[ear]->SetVolume(amplitude);
            }
        }
    }
}

} // namespace Gliv
