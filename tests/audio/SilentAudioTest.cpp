// The silent sound manager and music interface stand where no output exists;
// resource loading and game code must be able to go on with them.

#include "audio/MusicInterface.h"
#include "audio/SoundManager.h"

#include <gtest/gtest.h>

namespace Gliv {
namespace {

TEST(SilentSoundManager, AcceptsIdsInRangeAndHandsOutNoInstances) {
    SoundManager sounds;
    const struct {
        unsigned int id;
        bool accepted;
    } cases[] = {{0, true}, {4095, true}, {4096, false}, {0xFFFFFFFFu, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(sounds.LoadSound(c.id, "sounds\\click"), c.accepted) << c.id;
        EXPECT_EQ(sounds.SetBaseVolume(c.id, 0.5), c.accepted) << c.id;
        EXPECT_EQ(sounds.SetBasePan(c.id, 100), c.accepted) << c.id;
        EXPECT_EQ(sounds.GetSoundInstance(c.id), nullptr) << c.id;
    }
    EXPECT_EQ(sounds.GetFreeSoundId(), 0);
    EXPECT_EQ(sounds.GetNumSounds(), 0);
    EXPECT_EQ(sounds.LoadSound("sounds\\click"), -1);
    EXPECT_FALSE(sounds.Initialized());
}

TEST(SilentMusicInterface, LoadsAndPlaysNothing) {
    MusicInterface music;
    EXPECT_FALSE(music.LoadMusic(1, "music\\theme.ogg"));
    music.PlayMusic(1, 0, false, 0);
    EXPECT_FALSE(music.IsPlaying(1));
}

} // namespace
} // namespace Gliv
