// Voices rendered through the mixer with no device: the test pulls render
// cycles of 256 frames and measures what comes out. A voice is maintained
// after each cycle, so what a call asks for is heard from the cycle after the
// one that follows it.

#include "audio/CoreAudioSoundManager.h"
#include "audio/SoundInstance.h"
#include "tests/audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <future>
#include <string>
#include <vector>

namespace Gliv {
namespace {

using AudioTest::PulledManager;
using AudioTest::RenderThread;

// Drives the sound manager by hand: a test writes a WAV file into a scratch folder, loads it under
// an id, takes a voice for that id and pulls frames, which come back as interleaved stereo floats
// to compare with worked-out levels. Play takes effect only after a cycle, so level checks render
// once and measure the next pull. Voices come from a fixed pool of channels: a voice played with a
// true second argument frees itself when it ends, any other must be given back with Release.
// ReleaseSound on a playing sound waits for a cycle, so those tests keep rendering alongside the
// call.
constexpr uint32_t kCycle = 256;

// GoogleTest builds a new fixture for each test, so every test starts with its own manager, an
// empty sound table and a full pool of channels.
class Mixer : public testing::Test {
protected:
    // Writes 16-bit samples (interleaved when stereo) and loads them as id.
    void Load(unsigned int id, const std::vector<int16_t>& samples, uint16_t channels = 1) {
        // The counter gives each load its own file, even when a test loads the same id again.
        // LoadSound gets the name without ".wav", so the extension is left to the loader.
        const std::string name = mScratch.Path() + "sound" + std::to_string(mCount++);
        AudioTest::WriteBytes(name + ".wav",
                              AudioTest::MakeWav(channels, 44100, 16, AudioTest::Pcm16(samples)));
        // A failed assertion here only leaves this helper; the test itself runs on with the id not
        // loaded.
        ASSERT_TRUE(mPulled.Manager().LoadSound(id, name));
    }

    // With every sample equal, any single output sample shows the gain: 16384 / 32768 gives 0.5 at
    // full volume.
    void LoadConstant(unsigned int id, int16_t value, int frames = 1000) {
        Load(id, std::vector<int16_t>(static_cast<size_t>(frames), value));
    }

    void LoadSine(unsigned int id, double frequency, int frames) {
        std::vector<int16_t> samples;
        for (float sample : AudioTest::Sine(frequency, frames))
            samples.push_back(static_cast<int16_t>(std::lround(sample * 32767.0f)));
        Load(id, samples);
    }

    // Null when no channel is free, when the id has no sound or when output is disabled. The
    // caller owns the voice until Release, unless it is played as self-releasing.
    SoundInstance* Voice(unsigned int id) { return mPulled.Manager().GetSoundInstance(id); }

    std::vector<float> Render(uint32_t frames = kCycle) { return mPulled.Render(frames); }

    // Side 0 is left and 1 is right: starting at that index and stepping by two picks one channel
    // out of the interleaved frames.
    static std::vector<float> Side(const std::vector<float>& stereo, int side) {
        std::vector<float> out;
        for (size_t i = static_cast<size_t>(side); i < stereo.size(); i += 2)
            out.push_back(stereo[i]);
        return out;
    }

    // Counts sign changes, two for each period of a sine. Zero samples are skipped, so 5, 0, -5
    // counts once, and silence before or after the sound adds nothing.
    static int CountZeroCrossings(const std::vector<float>& samples) {
        int crossings = 0;
        float previous = 0.0f;
        for (float sample : samples) {
            if (sample == 0.0f)
                continue;
            if (previous != 0.0f && (sample > 0.0f) != (previous > 0.0f))
                ++crossings;
            previous = sample;
        }
        return crossings;
    }

    // Compares with exact zero, without a tolerance, so even the faintest leftover of a voice
    // counts as sound.
    static bool IsSilent(const std::vector<float>& samples) {
        for (float sample : samples) {
            if (sample != 0.0f)
                return false;
        }
        return true;
    }

    // Members are destroyed in reverse order, so the manager goes before the folder its sounds
    // were loaded from.
    AudioTest::ScratchFolder mScratch;
    PulledManager mPulled;
    int mCount = 0;
};

TEST_F(Mixer, ThirtyThirdVoiceIsRefusedUntilAOneShotEnds) {
    LoadConstant(1, 1000, 100);
    std::vector<SoundInstance*> voices;
    for (int i = 0; i < CoreAudioSoundManager::kChannelCount; ++i) {
        voices.push_back(Voice(1));
        ASSERT_NE(voices.back(), nullptr) << i;
    }
    EXPECT_EQ(Voice(1), nullptr);

    // The sound is 100 frames long: the first cycle starts it, the second plays it to its end, and
    // the voice then gives its channel back without a Release.
    voices[5]->Play(false, true);
    Render();
    Render();
    SoundInstance* again = Voice(1);
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(Voice(1), nullptr);

    // The self-released voice must not be released a second time, so its pointer leaves the list
    // and the voice that took over the channel goes in.
    voices.erase(voices.begin() + 5);
    voices.push_back(again);
    for (SoundInstance* voice : voices)
        voice->Release();
}

// The table ends at id 4095. The file "sound0" does exist, written by the load above, so LoadSound
// can only be refusing the id. Id 17 lies inside the table but has nothing loaded.
TEST_F(Mixer, IdsPastTheTableNameNoSound) {
    LoadConstant(4095, 1000);
    SoundInstance* last = Voice(4095);
    ASSERT_NE(last, nullptr);
    last->Release();
    CoreAudioSoundManager& manager = mPulled.Manager();
    for (unsigned int id : {4096u, 5000u, 0xFFFFFFFFu}) {
        EXPECT_EQ(manager.GetSoundInstance(id), nullptr) << id;
        EXPECT_FALSE(manager.SetBaseVolume(id, 0.5)) << id;
        EXPECT_FALSE(manager.SetBasePan(id, 100)) << id;
        EXPECT_FALSE(manager.LoadSound(id, mScratch.Path() + "sound0")) << id;
    }
    EXPECT_EQ(manager.GetSoundInstance(17), nullptr);
}

TEST_F(Mixer, PitchInSemitonesScalesTheFrequency) {
    // 441 Hz: a whole number of periods in the sound, so the loop is seamless.
    LoadSine(1, 441.0, 4400);
    // The pairs show that a pitch replaces the one before instead of adding to it: 12 then 12 is
    // still one octave up, and 12 then 0 is back at the original frequency.
    const struct {
        double first;
        double second;
        double factor;
    } cases[] = {{12, 12, 2.0}, {-12, -12, 0.5}, {7, 7, std::pow(2.0, 7.0 / 12.0)}, {12, 0, 1.0}, {-12, 0, 1.0}};
    for (const auto& c : cases) {
        SoundInstance* voice = Voice(1);
        ASSERT_NE(voice, nullptr);
        voice->AdjustPitch(c.first);
        voice->Play(true, false);
        Render();
        voice->AdjustPitch(c.second);
        Render();
        // One second of output holds 882 crossings at the original pitch, 1764 an octave up and
        // 441 an octave down. The cycle rendered just before lets the second pitch take hold
        // first.
        const int crossings = CountZeroCrossings(Side(Render(44100), 0));
        EXPECT_NEAR(crossings, 2.0 * 441.0 * c.factor, 3.0) << c.first << " then " << c.second;
        voice->Stop();
        Render();
        voice->Release();
    }
}

// The second Play follows no new AdjustPitch, so a pitch lost at the end of the first run would
// give about 44 crossings in place of 88.
TEST_F(Mixer, ReplayKeepsThePitchSetBefore) {
    LoadSine(1, 441.0, 4410);
    SoundInstance* voice = Voice(1);
    ASSERT_NE(voice, nullptr);
    voice->AdjustPitch(12);
    voice->Play(false, false);
    while (voice->IsPlaying())
        Render();
    voice->Play(false, false);
    Render();
    // The sound lasts 0.1 s, half that at double speed: 44 periods in 2205 frames.
    EXPECT_NEAR(CountZeroCrossings(Side(Render(2205), 0)), 2.0 * 44.1, 3.0);
    voice->Release();
}

TEST_F(Mixer, VolumeIsTheCubeRootOfGroupBaseAndOwnVolume) {
    CoreAudioSoundManager& manager = mPulled.Manager();
    // An own volume of 0.125 has the cube root 0.5 and gives 0.25 out; four values of 0.5 give the
    // same, since only three of them count for one voice. Group 1's volume must not touch a voice
    // in group 0, and a voice given the unknown group 99 follows group 0.
    const struct {
        double group0;
        double group1;
        double base;
        double own;
        int voiceGroup;
    } cases[] = {
        {1.0, 1.0, 1.0, 1.0, 0},       {1.0, 1.0, 1.0, 0.125, 0},  {1.0, 1.0, 0.125, 1.0, 0},
        {0.125, 1.0, 1.0, 1.0, 0},     {1.0, 0.125, 1.0, 1.0, 0},  {1.0, 0.125, 1.0, 1.0, 1},
        {0.5, 0.5, 0.5, 0.5, 1},       {1.0, 1.0, 1.0, 0.0, 0},    {0.125, 1.0, 1.0, 1.0, 99},
    };
    for (const auto& c : cases) {
        LoadConstant(1, 16384);
        manager.SetVolume(c.group0);
        manager.SetVolume(1, c.group1);
        manager.SetBaseVolume(1, c.base);
        SoundInstance* voice = Voice(1);
        ASSERT_NE(voice, nullptr);
        voice->SetVolumeGroup(c.voiceGroup);
        voice->SetVolume(c.own);
        EXPECT_EQ(voice->GetVolume(), c.own);
        voice->Play(true, false);
        Render();
        const double groupVolume = c.voiceGroup == 1 ? c.group1 : c.group0;
        const float expected = static_cast<float>(0.5 * std::cbrt(groupVolume * c.base * c.own));
        const std::vector<float> out = Render();
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_NEAR(out[i], expected, 1e-5) << "group " << c.voiceGroup << ", sample " << i;
        // Stopping takes a cycle; rendering it before Release leaves no voice of this case
        // sounding in the next one.
        voice->Stop();
        Render();
        voice->Release();
    }
}

TEST_F(Mixer, GroupVolumeChangeReachesOnlyItsGroupAfterOneCycle) {
    LoadConstant(1, 16384);
    SoundInstance* effects = Voice(1);
    SoundInstance* ambient = Voice(1);
    ASSERT_NE(effects, nullptr);
    ASSERT_NE(ambient, nullptr);
    // Hard right for one voice and hard left for the other, so out[0] measures only the default
    // group and out[1] only group 2.
    ambient->SetVolumeGroup(2);
    ambient->SetPan(10000);
    effects->SetPan(-10000);
    effects->Play(true, false);
    ambient->Play(true, false);
    Render();
    // Without a group number this sets group 0. The next cycle is still mixed at the old 0.5; the
    // one after has 0.5 * cbrt(0.125) = 0.25.
    mPulled.Manager().SetVolume(0.125);
    std::vector<float> out = Render();
    EXPECT_NEAR(out[0], 0.5f, 1e-5);
    out = Render();
    EXPECT_NEAR(out[0], 0.25f, 1e-5);
    EXPECT_NEAR(out[1], 0.5f, 1e-5);
    effects->Release();
    ambient->Release();
}

TEST_F(Mixer, PanSplitsAMonoSoundBetweenTheSides) {
    // Base pan and own pan add up, and the sum counts as at most 10000 either way. The near side
    // keeps its full level while the far side fades linearly: -5000 leaves the right at half,
    // 0.25.
    const struct {
        int basePan;
        int pan;
        float left;
        float right;
    } cases[] = {
        {0, 0, 0.5f, 0.5f},          {0, -10000, 0.5f, 0.0f}, {0, 10000, 0.0f, 0.5f},
        {5000, 5000, 0.0f, 0.5f},    {-5000, 0, 0.5f, 0.25f}, {20000, 0, 0.0f, 0.5f},
    };
    for (const auto& c : cases) {
        LoadConstant(1, 16384);
        mPulled.Manager().SetBasePan(1, c.basePan);
        SoundInstance* voice = Voice(1);
        ASSERT_NE(voice, nullptr);
        voice->SetPan(c.pan);
        voice->Play(true, false);
        Render();
        const std::vector<float> out = Render();
        EXPECT_NEAR(out[0], c.left, 1e-6) << c.basePan << " + " << c.pan;
        EXPECT_NEAR(out[1], c.right, 1e-6) << c.basePan << " + " << c.pan;
        voice->Stop();
        Render();
        voice->Release();
    }
}

TEST_F(Mixer, StereoSoundKeepsItsSidesApart) {
    Load(1, std::vector<int16_t>{16384, -8192, 16384, -8192, 16384, -8192}, 2);
    SoundInstance* voice = Voice(1);
    ASSERT_NE(voice, nullptr);
    voice->Play(true, false);
    Render();
    const std::vector<float> out = Render();
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[1], -0.25f);
    voice->Release();
}

TEST_F(Mixer, LoopRunsOnWithoutAGap) {
    // The ramp starts at 30, not 0, so a gap at the loop point would show as a zero. The 4000
    // frames cover four passes and three wraps.
    std::vector<int16_t> ramp;
    for (int i = 1; i <= 1000; ++i)
        ramp.push_back(static_cast<int16_t>(i * 30));
    Load(1, ramp);
    SoundInstance* voice = Voice(1);
    ASSERT_NE(voice, nullptr);
    voice->Play(true, false);
    EXPECT_TRUE(IsSilent(Render()));
    const std::vector<float> left = Side(Render(4000), 0);
    for (size_t i = 0; i < left.size(); ++i)
        ASSERT_FLOAT_EQ(left[i], ramp[i % ramp.size()] / 32768.0f) << i;
    voice->Release();
}

// Play shows in IsPlaying at once, but Stop only when the next cycle is done, and that cycle is
// still heard. IsReleased then turns true although the test still holds the voice.
TEST_F(Mixer, StopEndsPlayingAtTheNextCycle) {
    LoadConstant(1, 16384);
    SoundInstance* voice = Voice(1);
    ASSERT_NE(voice, nullptr);
    EXPECT_FALSE(voice->IsPlaying());
    voice->Play(true, false);
    EXPECT_TRUE(voice->IsPlaying());
    EXPECT_FALSE(voice->IsReleased());
    Render();
    EXPECT_FALSE(IsSilent(Render()));
    voice->Stop();
    EXPECT_TRUE(voice->IsPlaying());
    EXPECT_FALSE(IsSilent(Render()));
    EXPECT_FALSE(voice->IsPlaying());
    EXPECT_TRUE(voice->IsReleased());
    EXPECT_TRUE(IsSilent(Render()));
    voice->Release();
}

TEST_F(Mixer, OneShotPlaysToItsEndThenStopsPlaying) {
    // The 300 frames end in the middle of one 600-frame pull, so the rest of that pull has to be
    // filled with zeros.
    LoadConstant(1, 16384, 300);
    SoundInstance* voice = Voice(1);
    ASSERT_NE(voice, nullptr);
    voice->Play(false, false);
    Render();
    const std::vector<float> out = Side(Render(600), 0);
    EXPECT_FALSE(voice->IsPlaying());
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_FLOAT_EQ(out[i], i < 300 ? 0.5f : 0.0f) << i;
    voice->Release();
}

TEST_F(Mixer, PlayWhilePlayingDoesNotRestart) {
    std::vector<int16_t> ramp;
    for (int i = 1; i <= 2000; ++i)
        ramp.push_back(static_cast<int16_t>(i * 10));
    Load(1, ramp);
    SoundInstance* voice = Voice(1);
    ASSERT_NE(voice, nullptr);
    voice->Play(false, false);
    Render();
    Render();
    EXPECT_TRUE(voice->Play(false, false));
    Render();
    const std::vector<float> out = Render();
    // Two cycles have been heard by now, so the next sample is ramp[512], which is 5130. A restart
    // would have brought back ramp[0], which is 10.
    EXPECT_FLOAT_EQ(out[0], ramp[2 * kCycle] / 32768.0f);
    voice->Release();
}

// A voice that has ended keeps its channel while someone holds it. Release frees it with no cycle
// in between, which is why nothing is rendered before the next Voice call.
TEST_F(Mixer, ReleaseOfAFinishedHeldVoiceFreesItsChannelAtOnce) {
    LoadConstant(1, 1000, 50);
    std::vector<SoundInstance*> voices;
    for (int i = 0; i < CoreAudioSoundManager::kChannelCount; ++i)
        voices.push_back(Voice(1));
    voices[0]->Play(false, false);
    while (voices[0]->IsPlaying())
        Render();
    EXPECT_EQ(Voice(1), nullptr);
    voices[0]->Release();
    voices[0] = Voice(1);
    EXPECT_NE(voices[0], nullptr);
    for (SoundInstance* voice : voices)
        voice->Release();
}

TEST_F(Mixer, StopAllSoundsSilencesEveryVoice) {
    LoadConstant(1, 16384);
    SoundInstance* held = Voice(1);
    SoundInstance* oneShot = Voice(1);
    held->Play(true, false);
    oneShot->Play(true, true);
    Render();
    EXPECT_FALSE(IsSilent(Render()));
    mPulled.Manager().StopAllSounds();
    Render();
    EXPECT_TRUE(IsSilent(Render()));
    EXPECT_TRUE(held->IsReleased());
    // The stopped voice is still attached to its sound and can play again. The self-releasing one
    // is not touched after the stop, since its channel is no longer the test's.
    EXPECT_TRUE(held->Play(false, false));
    Render();
    EXPECT_FALSE(IsSilent(Render()));
    held->Release();
}

TEST_F(Mixer, DisablingOutputDetachesHeldVoices) {
    LoadConstant(1, 16384);
    SoundInstance* held = Voice(1);
    SoundInstance* oneShot = Voice(1);
    SoundInstance* idle = Voice(1);
    held->Play(true, false);
    oneShot->Play(true, true);
    Render();
    mPulled.Manager().EnableOutput(false);
    EXPECT_FALSE(mPulled.Manager().Initialized());
    EXPECT_EQ(Voice(1), nullptr);
    // Detached voices refuse to play but remain valid objects, and their holders still have to
    // release them.
    for (SoundInstance* voice : {held, idle}) {
        EXPECT_FALSE(voice->IsPlaying());
        EXPECT_FALSE(voice->Play(false, false));
        voice->Release();
    }
}

// Voices someone still holds outlive their sound: detached, released later.
TEST_F(Mixer, ReleasingASoundDetachesTheVoicesStillHeld) {
    LoadConstant(1, 16384);
    LoadConstant(2, 16384);
    SoundInstance* idle = Voice(1);
    SoundInstance* playing = Voice(1);
    SoundInstance* other = Voice(2);
    playing->Play(true, false);
    other->Play(true, false);
    {
        // ReleaseSound returns once the playing voice has stopped, which takes a render cycle, so
        // another thread must be pulling. The scope ends that thread before the test goes on.
        RenderThread renderer(&mPulled);
        while (!playing->IsPlaying() || !other->IsPlaying())
            std::this_thread::yield();
        mPulled.Manager().ReleaseSound(1);
        EXPECT_FALSE(playing->IsPlaying());
        EXPECT_TRUE(other->IsPlaying());
    }
    EXPECT_EQ(mPulled.Manager().GetNumSounds(), 1);
    for (SoundInstance* voice : {idle, playing}) {
        EXPECT_FALSE(voice->Play(true, false));
        voice->Release();
    }
    other->Release();
}

TEST_F(Mixer, ReleasingASoundWithAStopPendingReturns) {
    LoadConstant(1, 16384);
    SoundInstance* voice = Voice(1);
    voice->Play(true, false);
    Render();
    Render();
    voice->Stop();
    // The release waits on its own thread while this one supplies the cycles it needs. A stop
    // already asked for must not leave it waiting for another.
    auto released = std::async(std::launch::async, [this] { mPulled.Manager().ReleaseSound(1); });
    // Let the release ask for its stop before the cycle that acts on both.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (int cycle = 0; cycle < 1000 && released.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready;
         ++cycle)
        Render();
    ASSERT_EQ(released.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(mPulled.Manager().GetNumSounds(), 0);
    EXPECT_FALSE(voice->IsPlaying());
    voice->Release();
}

TEST_F(Mixer, ReleasingALoopingSoundSilencesItFirst) {
    LoadConstant(1, 16384);
    Voice(1)->Play(true, true);
    {
        RenderThread renderer(&mPulled);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        mPulled.Manager().ReleaseSound(1);
    }
    EXPECT_TRUE(IsSilent(Render()));
    EXPECT_EQ(mPulled.Manager().GetNumSounds(), 0);
}

// The game's pattern under a live render thread: one-shots, and held voices
// stopped and released at once. Every channel comes back once they end.
TEST_F(Mixer, ChannelsComeBackAfterBusyUseWhileRendering) {
    LoadConstant(1, 16384, 300);
    CoreAudioSoundManager& manager = mPulled.Manager();
    {
        RenderThread renderer(&mPulled);
        for (int round = 0; round < 300; ++round) {
            // With the pool used up Voice returns null, which is expected here, so such a round
            // just skips that part.
            if (SoundInstance* oneShot = Voice(1)) {
                oneShot->SetPan(round * 50 - 7500);
                oneShot->AdjustPitch(round % 24 - 12);
                oneShot->Play(false, true);
            }
            if (SoundInstance* held = Voice(1)) {
                held->SetVolume(0.5);
                held->Play(true, false);
                manager.SetVolume(round % 2 ? 0.5 : 1.0);
                held->Stop();
                held->Release();
            }
        }
        // Lets the last one-shots finish: at the lowest pitch, an octave down, 300 frames take 600
        // to play.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::vector<SoundInstance*> voices;
    for (int i = 0; i < CoreAudioSoundManager::kChannelCount; ++i) {
        voices.push_back(Voice(1));
        EXPECT_NE(voices.back(), nullptr) << i;
    }
    for (SoundInstance* voice : voices) {
        if (voice)
            voice->Release();
    }
}

TEST_F(Mixer, MasterVolumeScalesTheMix) {
    LoadConstant(1, 16384);
    CoreAudioSoundManager& manager = mPulled.Manager();
    EXPECT_DOUBLE_EQ(manager.GetMasterVolume(), 1.0);
    manager.SetMasterVolume(0.5);
    EXPECT_DOUBLE_EQ(manager.GetMasterVolume(), 0.5);
    SoundInstance* voice = Voice(1);
    voice->Play(true, false);
    Render();
    EXPECT_NEAR(Render()[0], 0.25f, 1e-6);
    voice->Release();
}

} // namespace
} // namespace Gliv
