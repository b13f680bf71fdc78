#include "tools/media/MediaMusic.h"

#include "foundation/MathConstants.h"
#include "tools/modules/ModuleWriter.h"

#include <algorithm>
#include <cmath>

namespace Gliv::Media {

namespace {

std::int8_t ToSample(double value)
{
    return static_cast<std::int8_t>(std::clamp(std::lround(value * 100.0), -127L, 127L));
}

// Instruments. Pitched ones are whole cycles of a fixed length, so a note's
// pitch is the playback rate over the cycle length: 32-byte cycles sound C3
// at note 0, 64-byte cycles C2.

// A struck bell: three partials, a quick attack and a long decay.
std::vector<std::int8_t> Bell()
{
    constexpr int kCycle = 32;
    constexpr int kCycles = 360;
    std::vector<std::int8_t> data;
    for (int i = 0; i < kCycle * kCycles; ++i) {
        const double phase = kTwoPi * (i % kCycle) / kCycle;
        const double t = static_cast<double>(i) / kCycle;
        const double attack = std::min(1.0, t / 1.5);
        const double body = std::exp(-t / 95.0);
        const double shimmer = std::exp(-t / 30.0);
        const double wave = std::sin(phase) + 0.3 * shimmer * std::sin(2 * phase) + 0.12 * shimmer * std::sin(3 * phase);
        data.push_back(ToSample(0.8 * attack * body * wave));
    }
    return data;
}

// A soft pad: a swelling start, then a loop in which a second voice a
// sixty-fourth of a tone apart beats slowly against the first.
std::vector<std::int8_t> Pad(int* loopStart, int* loopLength)
{
    constexpr int kCycle = 32;
    constexpr int kAttackCycles = 48;
    constexpr int kLoopCycles = 64;
    std::vector<std::int8_t> data;
    for (int i = 0; i < kCycle * (kAttackCycles + kLoopCycles); ++i) {
        const double t = static_cast<double>(i) / kCycle;
        const double attack = std::min(1.0, t / kAttackCycles);
        const int loopIndex = i - kCycle * kAttackCycles;
        const double phaseA = kTwoPi * (i % kCycle) / kCycle;
        // The detuned voice fits kLoopCycles + 1 periods in the loop so the
        // loop joins without a click.
        const double phaseB = kTwoPi * (kLoopCycles + 1) * loopIndex / (kCycle * kLoopCycles);
        const double voiceA = 0.6 * std::sin(phaseA) + 0.2 * std::sin(2 * phaseA) + 0.1 * std::sin(3 * phaseA);
        const double voiceB = 0.5 * std::sin(phaseB) + 0.15 * std::sin(2 * phaseB);
        data.push_back(ToSample(0.65 * attack * (voiceA + voiceB) / 1.3));
    }
    *loopStart = kCycle * kAttackCycles;
    *loopLength = kCycle * kLoopCycles;
    return data;
}

// A round plucked bass.
std::vector<std::int8_t> Bass()
{
    constexpr int kCycle = 64;
    constexpr int kCycles = 180;
    std::vector<std::int8_t> data;
    for (int i = 0; i < kCycle * kCycles; ++i) {
        const double phase = kTwoPi * (i % kCycle) / kCycle;
        const double t = static_cast<double>(i) / kCycle;
        const double env = std::min(1.0, t / 0.5) * std::exp(-t / 70.0);
        const double wave = std::sin(phase) + 0.35 * std::exp(-t / 12.0) * std::sin(2 * phase) + 0.1 * std::sin(3 * phase);
        data.push_back(ToSample(0.85 * env * wave));
    }
    return data;
}

// Drums, played at fixed notes.
std::vector<std::int8_t> Kick()
{
    std::vector<std::int8_t> data;
    double phase = 0.0;
    for (int i = 0; i < 2400; ++i) {
        const double t = i / 8363.0;
        const double freq = 45.0 + 110.0 * std::exp(-t * 30.0);
        phase += kTwoPi * freq / 8363.0;
        data.push_back(ToSample(std::exp(-t * 12.0) * std::sin(phase)));
    }
    return data;
}

std::vector<std::int8_t> Noise(int length, double decay, double tone, std::uint32_t seed, double highpass)
{
    std::vector<std::int8_t> data;
    std::uint32_t state = seed;
    double previous = 0.0;
    for (int i = 0; i < length; ++i) {
        state = state * 1103515245u + 12345u;
        const double white = static_cast<double>(state >> 16 & 0x7FFF) / 16383.5 - 1.0;
        const double bright = white - highpass * previous;
        previous = white;
        const double t = static_cast<double>(i) / length;
        const double body = tone > 0.0 ? 0.5 * std::sin(kTwoPi * tone * i / 16726.0) * std::exp(-t * 8.0) : 0.0;
        data.push_back(ToSample(0.7 * std::exp(-t * decay) * (bright * 0.6 + body)));
    }
    return data;
}

enum Instrument { kBell = 1, kPad, kBass, kKick, kSnare, kHat };

enum Channel { kMelody = 0, kArp, kBassLine, kPad1, kPad2, kPad3, kDrums, kChannelCount };

struct Style {
    const char* mTitle;
    int mTempo;      // beats per minute, four rows a beat
    int mKey;        // pitch class of the tonic, 0 = C
    bool mMinor;
    // Scale degrees (0-based) of the chords, one a bar, eight bars.
    int mChords[8];
    bool mDrums;
    bool mArpeggio;
    // Melody notes per bar, roughly: 2 calm to 6 lively.
    int mDensity;
    std::uint32_t mSeed;
};

class Composer {
public:
    explicit Composer(const Style& style) : mStyle(style), mWriter(kChannelCount), mRandom(style.mSeed)
    {
        mWriter.SetTitle(style.mTitle);
        mWriter.AddSample("bell", Bell(), 64);
        int loopStart = 0;
        int loopLength = 0;
        std::vector<std::int8_t> pad = Pad(&loopStart, &loopLength);
        mWriter.AddSample("pad", std::move(pad), 64, loopStart, loopLength);
        mWriter.AddSample("bass", Bass(), 64);
        mWriter.AddSample("kick", Kick(), 64);
        mWriter.AddSample("snare", Noise(2600, 5.0, 190.0, 7u, 0.3), 48);
        mWriter.AddSample("hat", Noise(700, 6.0, 0.0, 11u, 0.95), 28);
    }

    // Semitone of scale degree d (any integer) above the tonic's C.
    int Degree(int d) const
    {
        static const int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
        static const int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
        const int octave = d >= 0 ? d / 7 : (d - 6) / 7;
        const int step = d - octave * 7;
        return mStyle.mKey + 12 * octave + (mStyle.mMinor ? kMinor : kMajor)[step];
    }

    // The loop: an A section (a phrase over the eight bars) and a B section
    // (a new phrase over the same chords, louder drums), each two patterns.
    std::vector<std::uint8_t> Song()
    {
        const std::vector<int> motif = MakeMotif();
        const std::vector<int> answer = MakeMotif();
        int patterns[4];
        for (int section = 0; section < 2; ++section) {
            for (int half = 0; half < 2; ++half) {
                const int pattern = mWriter.AddPattern();
                patterns[section * 2 + half] = pattern;
                // The bass never plays on the second row: room for the tempo.
                if (section == 0 && half == 0)
                    Set(pattern, 1, kBassLine, {-1, 0, ModuleWriter::kEffectSetSpeed, mStyle.mTempo});
                for (int bar = 0; bar < 4; ++bar) {
                    const int chord = mStyle.mChords[half * 4 + bar];
                    const bool cadence = half == 1 && bar == 3;
                    Accompany(pattern, bar, chord, section == 1);
                    Melody(pattern, bar, chord, section == 0 ? motif : answer, cadence, half * 4 + bar);
                }
            }
        }
        for (int pattern : patterns)
            mWriter.AddOrder(pattern);
        return mWriter.Build();
    }

    // A short phrase that plays once: rising (or falling) chord tones over
    // one held chord, then silence.
    std::vector<std::uint8_t> Stinger(bool rising)
    {
        const int pattern = mWriter.AddPattern();
        Set(pattern, 0, kMelody, {-1, 0, ModuleWriter::kEffectSetSpeed, mStyle.mTempo});
        const int steps[2][6] = {{0, 2, 4, 7, 9, 11}, {7, 6, 4, 3, 1, 0}};
        for (int i = 0; i < 6; ++i) {
            const int note = Clamp(12 + Degree(steps[rising ? 0 : 1][i]), 12, 35);
            Set(pattern, 1 + i * 3, kMelody, {note, kBell, ModuleWriter::kEffectSetVolume, 56});
        }
        const int chord = rising ? 0 : 3;
        const int last = 19;
        for (int v = 0; v < 3; ++v)
            Set(pattern, last, kPad1 + v, {Clamp(12 + Degree(chord + 2 * v), 7, 35), kPad, ModuleWriter::kEffectSetVolume, 34});
        Set(pattern, last, kBassLine, {Clamp(Degree(chord), 0, 23), kBass, ModuleWriter::kEffectSetVolume, 56});
        Set(pattern, last, kMelody, {Clamp(12 + Degree(rising ? 7 : 0), 12, 35), kBell, ModuleWriter::kEffectSetVolume, 60});
        // Let the pads fade over the rest of the pattern.
        for (int row = last + 6; row < ModuleWriter::kRows; row += 6) {
            const int volume = std::max(0, 34 - (row - last) * 34 / 40);
            for (int v = 0; v < 3; ++v)
                Set(pattern, row, kPad1 + v, {-1, 0, ModuleWriter::kEffectSetVolume, volume});
        }
        mWriter.AddOrder(pattern);
        return mWriter.Build();
    }

private:
    static int Clamp(int note, int low, int high)
    {
        while (note < low)
            note += 12;
        while (note > high)
            note -= 12;
        return note;
    }

    int Next(int range)
    {
        mRandom = mRandom * 1664525u + 1013904223u;
        return static_cast<int>((mRandom >> 16) % static_cast<std::uint32_t>(range));
    }

    void Set(int pattern, int row, int channel, const ModuleCell& cell) { mWriter.SetCell(pattern, row, channel, cell); }

    // Rhythm of one bar as rows 0..15 that start a note; the pitch contour
    // as steps in scale degrees.
    std::vector<int> MakeMotif()
    {
        static const std::vector<std::vector<int>> kRhythms = {
            {0, 8},           {0, 6, 8},         {0, 4, 8, 12},     {0, 3, 6, 8, 12},
            {0, 4, 6, 8, 12}, {0, 2, 4, 8, 10, 12}, {0, 2, 4, 6, 8, 12, 14},
        };
        const int index = std::clamp(mStyle.mDensity - 2 + Next(2), 0, static_cast<int>(kRhythms.size()) - 1);
        return kRhythms[static_cast<std::size_t>(index)];
    }

    void Accompany(int pattern, int bar, int chord, bool full)
    {
        const int base = bar * 16;
        // Bass: the root on the downbeat, the fifth on beat three.
        Set(pattern, base, kBassLine, {Clamp(Degree(chord), 0, 17), kBass, ModuleWriter::kEffectSetVolume, 60});
        Set(pattern, base + 8, kBassLine,
            {Clamp(Degree(chord + (full ? 4 : 0)), 0, 17), kBass, ModuleWriter::kEffectSetVolume, 50});
        if (full) {
            Set(pattern, base + 14, kBassLine, {Clamp(Degree(chord), 0, 17), kBass, ModuleWriter::kEffectSetVolume, 40});
        }
        // Pads: the triad, voiced close around G3..F4.
        for (int v = 0; v < 3; ++v) {
            const int note = Clamp(12 + Degree(chord + 2 * v), 7, 22);
            Set(pattern, base, kPad1 + v, {note, kPad, ModuleWriter::kEffectSetVolume, full ? 26 : 22});
        }
        if (mStyle.mArpeggio) {
            // Chord tones climbing in eighths, an octave above the pads.
            for (int step = 0; step < 8; ++step) {
                const int tone = (step % 4 == 3) ? 2 : (step % 4);
                const int note = Clamp(24 + Degree(chord + 2 * tone), 19, 35);
                Set(pattern, base + step * 2, kArp, {note, kBell, ModuleWriter::kEffectSetVolume, step % 2 ? 14 : 20});
            }
        }
        if (mStyle.mDrums) {
            for (int row = 0; row < 16; ++row) {
                ModuleCell cell;
                if (row == 0 || row == 8 || (full && row == 10)) {
                    cell = {12, kKick, ModuleWriter::kEffectSetVolume, 64};
                } else if (row == 4 || row == 12) {
                    cell = {24, kSnare, ModuleWriter::kEffectSetVolume, full ? 48 : 36};
                } else if (row % 2 == 0 || (full && row % 2 == 1 && row > 12)) {
                    cell = {35, kHat, ModuleWriter::kEffectSetVolume, row % 4 == 2 ? 40 : 24};
                } else {
                    continue;
                }
                Set(pattern, base + row, kDrums, cell);
            }
        }
    }

    void Melody(int pattern, int bar, int chord, const std::vector<int>& rhythm, bool cadence, int barIndex)
    {
        const int base = bar * 16;
        if (cadence) {
            // Home: the tonic, held.
            Set(pattern, base, kMelody, {Clamp(12 + Degree(7), 12, 31), kBell, ModuleWriter::kEffectSetVolume, 56});
            Set(pattern, base + 6, kMelody, {Clamp(12 + Degree(4), 12, 31), kBell, ModuleWriter::kEffectSetVolume, 40});
            Set(pattern, base + 8, kMelody, {Clamp(12 + Degree(7), 12, 31), kBell, ModuleWriter::kEffectSetVolume, 56});
            return;
        }
        for (std::size_t i = 0; i < rhythm.size(); ++i) {
            const int row = rhythm[i];
            // Strong beats take a chord tone; others move by step from the
            // last note, mostly downwards after a leap up.
            if (row % 8 == 0 || i == 0) {
                const int tone = (barIndex + static_cast<int>(i) + Next(2)) % 3;
                mDegree = chord + 2 * tone + 7;
            } else {
                const int moves[6] = {1, -1, 1, -1, 2, -2};
                mDegree += moves[Next(6)];
            }
            mDegree = std::clamp(mDegree, 4, 13);
            const int note = Clamp(12 + Degree(mDegree), 12, 33);
            const int volume = row % 8 == 0 ? 58 : (row % 4 == 0 ? 50 : 42);
            Set(pattern, base + row, kMelody, {note, kBell, ModuleWriter::kEffectSetVolume, volume});
        }
    }

    Style mStyle;
    ModuleWriter mWriter;
    std::uint32_t mRandom;
    int mDegree = 7;
};

// Chords as scale degrees: 0 = I, 3 = IV, 4 = V, 5 = vi (major) or VI (minor).
const Style kLoading = {"orvolite loading", 84, 2, false, {0, 5, 3, 4, 0, 5, 3, 0}, false, true, 2, 101u};
const Style kTitle = {"orvolite title", 96, 0, false, {0, 4, 5, 3, 0, 4, 3, 4}, false, true, 3, 202u};
const Style kClassic = {"orvolite classic", 118, 9, true, {0, 5, 2, 6, 0, 5, 3, 4}, true, true, 4, 303u};
const Style kSpeed = {"orvolite lightning", 146, 4, true, {0, 5, 6, 4, 0, 5, 3, 4}, true, true, 6, 404u};
const Style kZen = {"orvolite zen", 66, 5, false, {0, 3, 0, 4, 5, 3, 1, 4}, false, false, 2, 505u};
const Style kQuestMenu = {"orvolite quest map", 92, 2, true, {0, 3, 6, 2, 0, 3, 4, 0}, false, true, 3, 606u};
const Style kQuest = {"orvolite quest", 124, 7, false, {0, 5, 1, 4, 0, 5, 3, 4}, true, true, 4, 707u};
const Style kSecret = {"orvolite secret", 132, 11, true, {0, 6, 5, 4, 0, 6, 3, 4}, true, true, 5, 808u};
const Style kWin = {"orvolite win", 140, 0, false, {0, 0, 0, 0, 0, 0, 0, 0}, false, false, 4, 909u};
const Style kLose = {"orvolite lose", 100, 9, true, {0, 0, 0, 0, 0, 0, 0, 0}, false, false, 4, 1001u};

} // namespace

std::vector<SongModule> AllSongModules()
{
    std::vector<SongModule> songs;
    auto song = [&](const char* file, const Style& style) {
        songs.push_back({file, Composer(style).Song(), true});
    };
    song("music/loading.mod", kLoading);
    song("music/title.mod", kTitle);
    song("music/classic.mod", kClassic);
    song("music/lightning.mod", kSpeed);
    song("music/zen.mod", kZen);
    song("music/questmenu.mod", kQuestMenu);
    song("music/quest.mod", kQuest);
    song("music/secret.mod", kSecret);
    songs.push_back({"music/win.mod", Composer(kWin).Stinger(true), false});
    songs.push_back({"music/lose.mod", Composer(kLose).Stinger(false), false});
    return songs;
}

} // namespace Gliv::Media
