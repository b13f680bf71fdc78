// The music player over our library: loading by extension and id, starting
// points, endings, fades and caps, and what it sends for volumes.

#include "audio/BassMusicInterface.h"
#include "platform/macos/MacosxAudioDriver.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/audio/MusicTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace Gliv {
namespace {

using MusicTest::kFramesPerRow;
using MusicTest::kRowsPerOrder;
using MusicTest::RecordingLibrary;

// Runs BassMusicInterface over a RecordingLibrary, so the assertions can read both the player's
// own records and the values it sent on. Modules are served from memory by mFiles, while sound
// files for streams are written into the data folder of mFolders. LoadModule hooks this callback
// to the new channel, and rows reach mRows when RenderRows or RenderFrames pulls frames. Fades
// advance on Update instead, so volumes can be stepped without rendering. A row position packs the
// order in its low 16 bits and the row above them: 0x00030001 is order 1, row 3.
void NoteRow(Bass::Handle, Bass::Handle, uint32_t position, void* user) {
    static_cast<std::vector<std::pair<int, int>>*>(user)->emplace_back(position & 0xFFFF, position >> 16);
}

class MusicPlayer : public ::testing::Test {
protected:
    MusicPlayer() {
        auto library = std::make_unique<RecordingLibrary>();
        // The raw pointer is taken before the move hands the library to the player; it is valid
        // for as long as mPlayer lives.
        mLibrary = library.get();
        mPlayer = std::make_unique<BassMusicInterface>(nullptr, std::move(library));
        mFiles.Add("music/song.mod", MusicTest::BuildTestModule());
    }

    // Loads the test module as id, with a sync that records its rows.
    void LoadModule(int id) {
        // A failed ASSERT leaves this helper but not the test that called it. The backslash path
        // finds the file that was added with a forward slash.
        ASSERT_TRUE(mPlayer->LoadMusic(id, "music\\song.mod"));
        mMusic = mPlayer->mMusicMap.at(id).mMusicHandle;
        ASSERT_NE(mMusic, 0u);
        // A parameter of all ones matches every order and every row.
        ASSERT_NE(mLibrary->ChannelSetSync(mMusic, Bass::kSyncMusicPosition, ~0ull, NoteRow, &mRows), 0u);
    }

    void RenderRows(double rows) {
        // A row is 44100 * 3 * 5 / 250 = 2646 frames, so half a row is 1323, rendered as 512, 512
        // and 299.
        auto frames = static_cast<uint32_t>(rows * kFramesPerRow);
        while (frames > 0) {
            const uint32_t slice = std::min(frames, 512u);
            MusicTest::RenderFrames(*mLibrary, slice);
            frames -= slice;
        }
    }

    float SentVolume() const { return mLibrary->Sent(mMusic, Bass::kAttribVolume); }

    AudioTest::ScopedFolders mFolders;
    // Replaces the global file system while it lives, so it is declared before mPlayer and
    // outlives it.
    MusicTest::MemoryFiles mFiles;
    RecordingLibrary* mLibrary = nullptr;
    std::unique_ptr<BassMusicInterface> mPlayer;
    Bass::Handle mMusic = 0;
    std::vector<std::pair<int, int>> mRows;
};

TEST_F(MusicPlayer, LoadsStreamsByExtensionInAnyCaseAndOtherFilesAsModules) {
    ASSERT_TRUE(AudioTest::WriteSoundFile(mFolders.Data("music/tune.OGG"), SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 44100,
                                          AudioTest::Sine(440.0, 4410)));
    mFiles.Add("music/theme", MusicTest::BuildTestModule());
    ASSERT_TRUE(mPlayer->LoadMusic(1, "music/tune.OGG"));
    ASSERT_TRUE(mPlayer->LoadMusic(2, "music/theme"));
    EXPECT_NE(mPlayer->mMusicMap.at(1).mStreamHandle, 0u);
    EXPECT_EQ(mPlayer->mMusicMap.at(1).mMusicHandle, 0u);
    EXPECT_NE(mPlayer->mMusicMap.at(2).mMusicHandle, 0u);
    EXPECT_EQ(mPlayer->mMusicMap.at(2).mVolume, 0.0);
    EXPECT_EQ(mPlayer->mMusicLoadFlags, 0x20204u);

    // A module's file that is not one, a missing stream, and paths that leave the data folder.
    mFiles.Add("music/broken.xm", std::string("not a module"));
    // A sound file is really there, one level above the data folder, so the refusal below comes
    // from the path and not from a missing file.
    AudioTest::WriteBytes(mFolders.Data("../outside.wav"), AudioTest::MakeWav(1, 44100, 16, AudioTest::Pcm16({1, 2})));
    for (const char* path : {"music/broken.xm", "music/absent.wav", "../outside.wav", "/etc/passwd", "music/../../x.mod", ""})
        EXPECT_FALSE(mPlayer->LoadMusic(3, path)) << path;
    EXPECT_EQ(mPlayer->mMusicMap.count(3), 0u);
}

TEST_F(MusicPlayer, ReloadingAnIdKeepsTheFirstMusicAndFreesTheNewOne) {
    LoadModule(4);
    EXPECT_TRUE(mPlayer->LoadMusic(4, "music/song.mod"));
    EXPECT_EQ(mPlayer->mMusicMap.at(4).mMusicHandle, mMusic);
    // The second load makes a handle of its own before the id is found taken. That handle must be
    // freed, or each reload would leak one.
    ASSERT_EQ(mLibrary->mFreed.size(), 1u);
    EXPECT_NE(mLibrary->mFreed[0], mMusic);
    EXPECT_FALSE(mLibrary->ChannelPlay(mLibrary->mFreed[0], true));
}

TEST_F(MusicPlayer, PlaysFromTheStartPointItIsGiven) {
    LoadModule(0);
    struct Case {
        int offset;
        int64_t position;
        std::pair<int, int> first;
    };
    // A position with bit 31 set holds order and row, here order 1 and row 3. Without the bit it
    // counts bytes of 16-bit stereo, four to a frame: 2646 * 4 * 17 bytes are 17 rows, one order
    // of 16 and one row more.
    const Case cases[] = {
        {2, 0, {2, 0}},
        {0x10001, 0, {1, 0}},  // only the low 16 bits name the order
        {0, 0x80000001ll | 3ll << 16, {1, 3}},
        {0, int64_t{kFramesPerRow} * 4 * (kRowsPerOrder + 1), {1, 1}},
        {7, 0, {0, 0}},  // no such order: the beginning
    };
    for (const Case& c : cases) {
        // Rows of the case before would otherwise stand at the front.
        mRows.clear();
        mPlayer->PlayMusic(0, c.offset, false, c.position);
        EXPECT_TRUE(mPlayer->IsPlaying(0));
        RenderRows(0.5);
        ASSERT_FALSE(mRows.empty());
        EXPECT_EQ(mRows.front(), c.first) << c.offset << " " << c.position;
    }
}

TEST_F(MusicPlayer, NoLoopEndsTheSongAndLoopWrapsIt) {
    LoadModule(0);
    for (bool noLoop : {true, false}) {
        mPlayer->PlayMusic(0, 1, noLoop, 0);
        // From order 1 two orders of 16 rows remain, so 34 rows run two past the end.
        RenderRows(2 * kRowsPerOrder + 2);
        EXPECT_EQ(mPlayer->IsPlaying(0), !noLoop) << noLoop;
    }
}

TEST_F(MusicPlayer, FadeOutOfSpeedOneHundredthStopsOnTheHundredthUpdate) {
    LoadModule(0);
    mPlayer->PlayMusic(0, 0, false, 0);
    EXPECT_FLOAT_EQ(SentVolume(), 1.0f);
    mPlayer->FadeOut(0, true, 0.01);
    for (int update = 1; update < 100; ++update) {
        mPlayer->Update();
        ASSERT_TRUE(mPlayer->IsPlaying(0)) << update;
    }
    // After 99 steps 1 - 99 * 0.01 leaves 0.01. The tolerance takes up the rounding that repeated
    // subtraction gathers.
    EXPECT_NEAR(SentVolume(), 0.01f, 1e-6f);
    mPlayer->Update();
    EXPECT_FALSE(mPlayer->IsPlaying(0));
    EXPECT_EQ(SentVolume(), 0.0f);
    EXPECT_EQ(mPlayer->mMusicMap.at(0).mVolumeAdd, 0.0);

    // Silent already: no fade is set, so nothing would stop it.
    mPlayer->FadeOut(0, true, 0.01);
    EXPECT_EQ(mPlayer->mMusicMap.at(0).mVolumeAdd, 0.0);
    // Unlike FadeOut on a single id, this sets the step even for a song that is already silent.
    mPlayer->FadeOutAll(false, 0.02);
    EXPECT_EQ(mPlayer->mMusicMap.at(0).mVolumeAdd, -0.02);
}

TEST_F(MusicPlayer, VolumeCapLowersAtOnceAndEndsAFadeIn) {
    LoadModule(0);
    mPlayer->SetSongVolume(0, 0.8);
    mPlayer->SetSongMaxVolume(0, 0.5);
    EXPECT_FLOAT_EQ(SentVolume(), 0.5f);
    mPlayer->StopMusic(0);
    EXPECT_FALSE(mPlayer->IsPlaying(0));
    mPlayer->FadeIn(0, 1, 0.2, false);
    EXPECT_EQ(SentVolume(), 0.0f);
    EXPECT_TRUE(mPlayer->IsPlaying(0));
    // Steps of 0.2 would reach 0.6 on the third update; the cap holds it at 0.5 and clears the
    // step.
    const float expected[] = {0.2f, 0.4f, 0.5f, 0.5f};
    for (float volume : expected) {
        mPlayer->Update();
        EXPECT_FLOAT_EQ(SentVolume(), volume);
    }
    EXPECT_EQ(mPlayer->mMusicMap.at(0).mVolumeAdd, 0.0);
    RenderRows(0.5);
    // Nothing was rendered before this, so the first noted row shows the order the fade-in started
    // from.
    EXPECT_EQ(mRows.front(), std::make_pair(1, 0));
}

TEST_F(MusicPlayer, VolumesTravelInWholeHundredths) {
    LoadModule(0);
    struct Case {
        double volume;
        float sent;
    };
    // 0.29 * 100 and 0.57 * 100 fall just under 29 and 57 in binary, so cutting off instead of
    // rounding would send 0.28 and 0.56.
    for (const Case& c : {Case{0.257, 0.26f}, Case{0.29, 0.29f}, Case{0.57, 0.57f}, Case{1.0, 1.0f}, Case{0.004, 0.0f}}) {
        mPlayer->SetSongVolume(0, c.volume);
        EXPECT_FLOAT_EQ(SentVolume(), c.sent) << c.volume;
    }
    const int calls = mLibrary->mAttributeCalls;
    mPlayer->SetSongVolume(0, -0.5);
    // A negative volume sends nothing at all, not even a zero.
    EXPECT_EQ(mLibrary->mAttributeCalls, calls);

    // The overall volume goes out in ten-thousandths, to modules and streams alike, and 1.5 is
    // held at the top of the range.
    for (auto [volume, sent] : {std::pair{0.85, 8500u}, std::pair{0.57, 5700u}, std::pair{0.0, 0u}, std::pair{1.5, 10000u}}) {
        mPlayer->SetVolume(volume);
        EXPECT_EQ(mLibrary->mConfig.at(Bass::kConfigMusicVolume), sent) << volume;
        EXPECT_EQ(mLibrary->mConfig.at(Bass::kConfigStreamVolume), sent) << volume;
    }
    mPlayer->SetMusicAmplify(0, 0.75);
    EXPECT_EQ(mLibrary->Sent(mMusic, Bass::kAttribMusicAmplify), 75.0f);
}

TEST_F(MusicPlayer, PauseAndResumeAllTouchOnlyTheSongsInThatState) {
    LoadModule(0);
    mFiles.Add("other.mod", MusicTest::BuildTestModule());
    ASSERT_TRUE(mPlayer->LoadMusic(1, "other.mod"));
    mPlayer->PlayMusic(0, 0, false, 0);
    mPlayer->PauseAllMusic();
    EXPECT_EQ(mLibrary->ChannelIsActive(mMusic), Bass::kActivePaused);
    // A song that was not playing must stay stopped: if it were marked as paused, resuming would
    // start it.
    EXPECT_EQ(mLibrary->ChannelIsActive(mPlayer->mMusicMap.at(1).mMusicHandle), Bass::kActiveStopped);
    mPlayer->ResumeAllMusic();
    EXPECT_TRUE(mPlayer->IsPlaying(0));
    EXPECT_FALSE(mPlayer->IsPlaying(1));

    mPlayer->UnloadMusic(0);
    EXPECT_FALSE(mPlayer->IsPlaying(0));
    EXPECT_EQ(mPlayer->mMusicMap.count(0), 0u);
    mPlayer->UnloadAllMusic();
    EXPECT_TRUE(mPlayer->mMusicMap.empty());
    // One handle from UnloadMusic and one from UnloadAllMusic, so neither was freed twice.
    EXPECT_EQ(mLibrary->mFreed.size(), 2u);
    mPlayer->PlayMusic(0, 0, false, 0);
    EXPECT_FALSE(mPlayer->IsPlaying(0));
}

TEST_F(MusicPlayer, StreamsLoopUnlessToldNotTo) {
    ASSERT_TRUE(AudioTest::WriteSoundFile(mFolders.Data("tone.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100,
                                          AudioTest::Sine(440.0, 441)));
    ASSERT_TRUE(mPlayer->LoadMusic(5, "tone.wav"));
    for (bool noLoop : {true, false}) {
        mPlayer->PlayMusic(5, 0, noLoop, 0);
        // The tone is 441 frames long, so 1000 frames pass its end more than twice. The second
        // round also shows that an ended stream can be started again.
        MusicTest::RenderFrames(*mLibrary, 1000);
        EXPECT_EQ(mPlayer->IsPlaying(5), !noLoop) << noLoop;
    }
}

TEST(MusicDriver, AudioDriverPlaysMusicThroughTheLibraryPlayer) {
    MacosxAudioDriver driver(nullptr);
    // Declared after the driver, so the player is destroyed first.
    std::unique_ptr<MusicInterface> music(driver.CreateMusicInterface());
    EXPECT_NE(dynamic_cast<BassMusicInterface*>(music.get()), nullptr);
}

} // namespace
} // namespace Gliv
