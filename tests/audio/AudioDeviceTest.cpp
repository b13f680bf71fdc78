// The manager on a real SDL audio device: SDL's dummy driver renders in real
// time with no sound card; an unknown driver stands for a machine with none.

#include "audio/CoreAudioSoundManager.h"
#include "audio/SoundInstance.h"
#include "platform/macos/MacosxAudioDriver.h"
#include "tests/audio/AudioTestSupport.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace Gliv
