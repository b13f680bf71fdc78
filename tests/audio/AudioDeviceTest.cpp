// The manager on a real SDL audio device: SDL's dummy driver renders in real
// time with no sound card; an unknown driver stands for a machine with none.

#include "audio/CoreAudioSoundManager.h"
#include "audio/SoundInstance.h"
#include "audio/host/OutputUnit.h"
#include "platform/macos/MacosxAudioDriver.h"
#include "tests/audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

namespace Gliv {
namespace {

TEST(AudioDevice, WithoutADeviceTheGameRunsSilent) {
    setenv("SDL_AUDIODRIVER", "gliv-no-such-driver", 1);
    MacosxAudioDriver driver(nullptr);
    std::unique_ptr<SoundManager> sounds(driver.CreateSoundManager());
    ASSERT_NE(sounds, nullptr);
    EXPECT_FALSE(sounds->Initialized());
    EXPECT_TRUE(sounds->LoadSound(7, "sounds\\anything"));
    EXPECT_EQ(sounds->GetNumSounds(), 0);
    EXPECT_EQ(sounds->GetSoundInstance(7), nullptr);
    EXPECT_EQ(sounds->GetMasterVolume(), 0.0);
}

TEST(AudioDevice, DummyDevicePlaysASoundToItsEnd) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioTest::ScratchFolder scratch;
    const std::string name = scratch.Path() + "beep";
    AudioTest::WriteBytes(name + ".wav",
                          AudioTest::MakeWav(1, 44100, 16, AudioTest::Pcm16(std::vector<int16_t>(4410, 8000))));
    CoreAudioSoundManager sounds;
    sounds.EnableOutput(true);
    ASSERT_TRUE(sounds.Initialized());
    ASSERT_TRUE(sounds.LoadSound(3, name));
    SoundInstance* voice = sounds.GetSoundInstance(3);
    ASSERT_NE(voice, nullptr);
    voice->Play(false, false);
    EXPECT_TRUE(voice->IsPlaying());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (voice->IsPlaying() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(voice->IsPlaying());
    voice->Release();
    sounds.ReleaseSound(3);
    EXPECT_EQ(sounds.GetNumSounds(), 0);
}

// Counts the render cycles of every output: each mixes the music sources.
class CycleCounter : public AudioHost::IMusicSource {
public:
    void MixMusic(float*, uint32_t, double) override { ++mCycles; }
    bool IsMixing() override { return mMixing.load(); }

    // Render cycles in a span of the wall clock.
    int CyclesDuring(std::chrono::milliseconds span) {
        const int before = mCycles.load();
        std::this_thread::sleep_for(span);
        return mCycles.load() - before;
    }

    std::atomic<int> mCycles{0};
    std::atomic<bool> mMixing{false};
};

// The dummy device asks for a buffer of 512 frames every 11.6 ms (86 a
// second); with nothing to mix its thread sleeps instead, and wakes for the
// next sound or music.
TEST(AudioDevice, DummyDeviceSleepsWhileNothingIsLeftToMix) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioTest::ScratchFolder scratch;
    const std::string name = scratch.Path() + "blip";
    AudioTest::WriteBytes(name + ".wav",
                          AudioTest::MakeWav(1, 44100, 16, AudioTest::Pcm16(std::vector<int16_t>(2205, 8000))));
    CycleCounter counter;
    AudioHost::OutputUnit::AddMusicSource(&counter);
    {
        CoreAudioSoundManager sounds;
        sounds.EnableOutput(true);
        ASSERT_TRUE(sounds.Initialized());
        ASSERT_TRUE(sounds.LoadSound(3, name));
        const auto quiet = std::chrono::milliseconds(400);
        // 34 buffers' time: one cycle finds the mixer empty, then none.
        EXPECT_LE(counter.CyclesDuring(quiet), 2);

        SoundInstance* voice = sounds.GetSoundInstance(3);
        ASSERT_NE(voice, nullptr);
        const int beforeSound = counter.mCycles.load();
        voice->Play(false, false);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (voice->IsPlaying() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_FALSE(voice->IsPlaying());
        // A twentieth of a second takes at least 4 buffers.
        EXPECT_GE(counter.mCycles.load() - beforeSound, 4);
        voice->Release();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_LE(counter.CyclesDuring(quiet), 2);

        // Music that starts wakes it as well, and keeps it rendering.
        counter.mMixing = true;
        AudioHost::OutputUnit::NotifyWork();
        EXPECT_GE(counter.CyclesDuring(quiet), 10);
        counter.mMixing = false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_LE(counter.CyclesDuring(quiet), 2);

        // Stopping and closing a sleeping device neither hangs nor renders.
        sounds.EnableOutput(false);
        EXPECT_EQ(counter.CyclesDuring(std::chrono::milliseconds(100)), 0);
    }
    AudioHost::OutputUnit::RemoveMusicSource(&counter);
}

} // namespace
} // namespace Gliv
