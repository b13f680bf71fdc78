/*
 * Checks that callers still get usable objects when no hardware answers: pads that report
 * themselves disconnected and at rest, and sound and music objects that hold no instance and play
 * nothing.
 */
#include "audio/MusicInterface.h"
#include "audio/SoundManager.h"
#include "platform/macos/MacosxAudioDriver.h"
#include "platform/macos/NullGamepadDriver.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

namespace Gliv {
namespace {

TEST(NullGamepadDriver, PadsExistOnlyAfterInitAndNeverConnect) {
    NullGamepadDriver driver;
    for (int index = 0; index < 4; ++index)
        EXPECT_EQ(driver.GetGamepad(index), nullptr) << index;

    // The same lookups returned null before this call, so a null result fetched too early has to
    // be fetched again afterwards.
    ASSERT_TRUE(driver.InitGamepadDriver(nullptr));
    for (int index = 0; index < 4; ++index) {
        IGamepad* pad = driver.GetGamepad(index);
        ASSERT_NE(pad, nullptr) << index;
        EXPECT_EQ(pad->GetGamepadIndex(), index);
        EXPECT_FALSE(pad->IsConnected());
        EXPECT_FALSE(pad->IsButtonDown(static_cast<GamepadButton>(6)));
        EXPECT_EQ(pad->GetButtonPressure(static_cast<GamepadButton>(0)), 0.0f);
        EXPECT_EQ(pad->GetAxisXPosition(), 0.0f);
        EXPECT_EQ(pad->GetRightAxisYPosition(), 0.0f);
    }
    // Indices just outside 0 to 3 on both sides, and one far out, give null even after
    // initialization.
    for (int index : {-1, 4, 1000})
        EXPECT_EQ(driver.GetGamepad(index), nullptr) << index;
}

TEST(MacosxAudioDriver, HandsOutSilentAudioWithoutADevice) {
    // SDL finds no audio driver by this name, so the test takes the no-device path even on a
    // machine with sound hardware.
    Testing::ScopedEnvironment noDevice("SDL_AUDIODRIVER", "gliv-no-such-driver");
    MacosxAudioDriver driver(nullptr);
    EXPECT_TRUE(driver.InitAudioDriver());
    std::unique_ptr<SoundManager> sounds(driver.CreateSoundManager());
    std::unique_ptr<MusicInterface> music(driver.CreateMusicInterface());
    ASSERT_NE(sounds, nullptr);
    ASSERT_NE(music, nullptr);
    EXPECT_FALSE(sounds->Initialized());
    EXPECT_EQ(sounds->GetSoundInstance(0), nullptr);
    EXPECT_FALSE(music->IsPlaying(0));
}

} // namespace
} // namespace Gliv
