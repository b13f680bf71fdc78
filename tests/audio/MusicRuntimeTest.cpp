// The adaptive music at work: queued requests, song starts, events on the
// song, its tracks and its tempo, row-timed events, the duck and the volume
// rules, with rows reported by the mixing side.

#include "audio/CustomBassMusicInterface.h"
#include "audio/IAudioSettings.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/audio/MusicTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace Gliv {
namespace {

using MusicTest::kFramesPerRow;
using MusicTest::kRowsPerOrder;
using MusicTest::RecordingLibrary;

// Runs CustomBassMusicInterface on a small music.xml with two modules, from queued request to the
// values that reach the library. QueueEvent records what is wanted and Update carries it out, so
// most checks come after an update; Play in the fixture renders 10 ms before each one, which lets
// rows move on as well. Rows reported during rendering release events tied to a row and also step
// the curves, so a curve can end in fewer updates than its own length. The settings object stands
// behind the volume rules, and tests change its fields directly.
class FakeSettings : public IAudioSettings {
public:
    bool IsMuted() override { return mMuted; }
    double GetMusicVolume() override { return mMusic; }
    double GetSfxVolume() override { return mSfx; }

    bool mMuted = false;
    double mMusic = 0.5;
    double mSfx = 0.85;
};

// Ten updates from 0 to 1 and back down: "up" rises, "down" falls.
const std::string kUp = "b+0,1,0.1,1,####         ~~###";
// The FadeOut and Swell events in the XML below spell out these same two curves, so their lengths
// in updates match.
const std::string kDown = "b+1,0,0.1,1,####         ~~###";

// Tracks and rows count from one here: "1,3-4" means channels 0, 2 and 3, and RowSync 5 means row
// 4. Menu gets music id 0 and Other id 1. The in-memory files are case-sensitive and hold no
// "music/A.mod", so Same loads because its path is matched to Menu's music without regard to case.
const char kMusicXml[] =
    "<Music>"
    "<DefaultEvents><Event Name=\"FadeOut\" Volume=\"b+1,0,0.1,1,####         ~~###\"/></DefaultEvents>"
    "<Song Name=\"Menu\" File=\"music/a.mod\" Tempo=\"120\">"
    "  <Event Name=\"Play\" Volume=\"1\"/>"
    "  <Event Name=\"Hush\" Tracks=\"1,3-4\" Volume=\"0\"/>"
    "  <Event Name=\"Swell\" Tracks=\"2\" Volume=\"b+0,1,0.1,1,####         ~~###\" MultVolume=\"1\"/>"
    "  <Event Name=\"Drop\" RowSync=\"5\" Volume=\"0\"/>"
    "  <Event Name=\"Faster\" Tempo=\"b+100,200,0.5,1,####         ~~###\"/>"
    "  <Event Name=\"Jump\" Offset=\"2\"/>"
    "</Song>"
    "<Song Name=\"Other\" File=\"music/b.mod\" Sfx=\"1\" Offset=\"1\" NoLoop=\"1\" Volume=\"0.5\"/>"
    "<Song Name=\"Same\" File=\"music/A.mod\"/>"
    "</Music>";

class MusicRuntime : public ::testing::Test {
protected:
    // The loading is done here and not in a constructor because ASSERT_TRUE needs a function that
    // returns void. The files have to be in place before LoadMusicXML, which loads the modules the
    // songs name.
    void SetUp() override {
        mFiles.Add("music/a.mod", MusicTest::BuildTestModule());
        mFiles.Add("music/b.mod", MusicTest::BuildTestModule());
        mFiles.Add("properties/music.xml", std::string(kMusicXml));
        auto library = std::make_unique<RecordingLibrary>();
        mLibrary = library.get();
        mPlayer = std::make_unique<CustomBassMusicInterface>(nullptr, &mSettings, std::move(library));
        ASSERT_TRUE(mPlayer->LoadMusicXML());
        mMenu = mPlayer->mMusicMap.at(0).mMusicHandle;
        mOther = mPlayer->mMusicMap.at(1).mMusicHandle;
    }

    // Renders as the device would, with an update every 10 ms in between.
    void Play(int updates) {
        for (int i = 0; i < updates; ++i) {
            // 441 frames are 10 ms. At Menu's tempo of 120 a row lasts 3 * 2.5 / 120 s = 62.5 ms,
            // so it takes a little over six updates, and an order of sixteen rows about a hundred.
            MusicTest::RenderFrames(*mLibrary, 441);
            mPlayer->Update();
        }
    }

    // Tracks count from zero and each has its own attribute after the base one. A track that was
    // sent nothing gives NaN, which fails any EXPECT_EQ.
    float Track(Bass::Handle music, uint32_t track) const {
        return mLibrary->Sent(music, Bass::kAttribMusicChannelVolume + track);
    }

    AudioTest::ScopedFolders mFolders;
    MusicTest::MemoryFiles mFiles;
    FakeSettings mSettings;
    RecordingLibrary* mLibrary = nullptr;
    std::unique_ptr<CustomBassMusicInterface> mPlayer;
    Bass::Handle mMenu = 0;
    Bass::Handle mOther = 0;
};

TEST_F(MusicRuntime, PlayStartsTheSongWithItsTempoVolumeAndTracks) {
    mPlayer->QueueEvent(L"Play", L"Menu", false);
    mPlayer->Update();
    EXPECT_EQ(mPlayer->mCurrentSong, L"Menu");
    EXPECT_TRUE(mPlayer->IsPlaying(0));
    EXPECT_EQ(mLibrary->Sent(mMenu, Bass::kAttribMusicBpm), 120.0f);
    EXPECT_EQ(mLibrary->Sent(mMenu, Bass::kAttribVolume), 1.0f);
    for (uint32_t track = 0; track < 4; ++track)
        EXPECT_EQ(Track(mMenu, track), 1.0f) << track;
    // The settings give 0.5, sent in ten-thousandths.
    EXPECT_EQ(mLibrary->mConfig.at(Bass::kConfigMusicVolume), 5000u);
    EXPECT_TRUE(mPlayer->mQueue.empty());
    // A mask of zero changes no flag and just reads them.
    EXPECT_EQ(mLibrary->ChannelFlags(mMenu, 0, 0), Bass::kMusicRamp | Bass::kMusicLoop);
}

TEST_F(MusicRuntime, FadeOutRightAfterPlayCancelsThePlay) {
    mPlayer->QueueEvent(L"Play", L"Menu", false);
    mPlayer->QueueEvent(L"FadeOut", L"", false);
    // Checked before any update: the two requests cancel out while being queued, so the song is
    // never started.
    EXPECT_TRUE(mPlayer->mQueue.empty());
    mPlayer->Update();
    EXPECT_FALSE(mPlayer->IsPlaying(0));
    EXPECT_TRUE(mPlayer->mCurrentSong.empty());
}

TEST_F(MusicRuntime, TheNextSongWaitsForTheFadeOutToEnd) {
    mPlayer->QueueEvent(L"Play", L"Menu", false);
    mPlayer->Update();
    mPlayer->QueueEvent(L"FadeOut", L"", false);
    mPlayer->QueueEvent(L"Play", L"Other", false);
    int updates = 0;
    // The count keeps a fade that never ends from hanging the test.
    while (mPlayer->mCurrentSong == L"Menu" && updates < 100) {
        Play(1);
        ++updates;
    }
    EXPECT_EQ(mPlayer->mCurrentSong, L"Other");
    // The curve has ten steps and each update takes one. Rows passing meanwhile take some of them,
    // so the switch may come before the tenth update.
    EXPECT_GE(updates, 7) << "row passes step the curves too";
    EXPECT_LE(updates, 12);
    // The last step of the fade reached the channel: the old song is silent, not nearly so.
    EXPECT_EQ(mLibrary->Sent(mMenu, Bass::kAttribVolume), 0.0f);
    EXPECT_TRUE(mPlayer->IsPlaying(0)) << "the switch does not stop the old channel";
    EXPECT_TRUE(mPlayer->IsPlaying(1));
    EXPECT_EQ(mLibrary->Sent(mOther, Bass::kAttribVolume), 0.5f);
}

TEST_F(MusicRuntime, TracksEventSetsTheListedChannelsOnly) {
    mPlayer->QueueEvent(L"Play", L"Menu", false);
    mPlayer->Update();
    mPlayer->QueueEvent(L"Hush", L"", false);
    mPlayer->Update();
    EXPECT_EQ(Track(mMenu, 0), 0.0f);
    EXPECT_EQ(Track(mMenu, 1), 1.0f);
    EXPECT_EQ(Track(mMenu, 2), 0.0f);
    EXPECT_EQ(Track(mMenu, 3), 0.0f);

    // MultVolume: the swell runs up to the level the track had.
    mPlayer->GetSongInfo(L"Menu")->mTracks[1].mVolumeCurve.SetConstant(0.5);
    mPlayer->QueueEvent(L"Swell", L"", false);
    // Twenty updates outlast the ten steps, so the value below is the end of the curve: 1 * 0.5.
    Play(20);
    EXPECT_FLOAT_EQ(Track(mMenu, 1), 0.5f);
}

TEST_F(MusicRuntime, RowSynchronisedEventWaitsForItsRow) {
    mPlayer->QueueEvent(L"Play", L"Menu", false);
    mPlayer->Update();
    mPlayer->QueueEvent(L"Drop", L"", false);
    // Row 4 of the first order is recorded as -1: no match there.
    while (mLibrary->ChannelIsActive(mMenu) == Bass::kActivePlaying && mPlayer->mCurrentOrder == 0) {
        Play(1);
        ASSERT_EQ(mPlayer->mQueue.size(), 1u);
        // The update just made may have moved on to order 1, where real row numbers begin.
        if (mPlayer->mCurrentOrder == 0) {
            ASSERT_EQ(mPlayer->mCurrentRow, -1);
        }
    }
    while (mPlayer->mCurrentRow < 3) {
        Play(1);
        ASSERT_EQ(mPlayer->mQueue.size(), 1u) << mPlayer->mCurrentRow;
    }
    EXPECT_EQ(mLibrary->Sent(mMenu, Bass::kAttribVolume), 1.0f);
    // The bound at row 8 ends the loop if the event misses its row; the checks after it then fail
    // instead of hanging.
    while (!mPlayer->mQueue.empty() && mPlayer->mCurrentRow < 8)
        Play(1);
    EXPECT_TRUE(mPlayer->mQueue.empty());
    EXPECT_EQ(mPlayer->mCurrentOrder, 1);
    EXPECT_EQ(mPlayer->mCurrentRow, 4);
    EXPECT_EQ(mLibrary->Sent(mMenu, Bass::kAttribVolume), 0.0f);
}

TEST_F(MusicRuntime, RowsFromARealMixingThreadReachTheQueue) {
    mPlayer->QueueEvent(L"Play", L"Menu", false);
    mPlayer->Update();
    std::atomic<bool> stop{false};
    // No ASSERT may stand between here and the join: returning early would destroy a running
    // thread, which ends the whole program. The thread also uses the library that mPlayer owns, so
    // it has to finish before the fixture goes.
    std::thread mixer([&] {
        while (!stop.load())
            MusicTest::RenderFrames(*mLibrary, 256);
    });
    // Gives the mixing side up to 400 * 5 ms, about two seconds, to reach the second order.
    // Requests are queued all the while, so both threads are at work together.
    for (int i = 0; i < 400 && mPlayer->mCurrentOrder < 1; ++i) {
        mPlayer->QueueEvent(L"Play", L"", false);
        mPlayer->Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    stop.store(true);
    mixer.join();
    EXPECT_GE(mPlayer->mCurrentOrder, 1);
}

TEST_F(MusicRuntime, TempoCurvesAndTheCurrentSongTempo) {
    mPlayer->QueueEvent(L"Play", L"Menu", false);
    mPlayer->QueueEvent(L"Faster", L"", false);
    Play(4);
    EXPECT_EQ(mLibrary->Sent(mMenu, Bass::kAttribMusicBpm), 200.0f);
    float tempo = 0.0f;
    // Asks the library itself, where Sent just repeats what the player passed in.
    ASSERT_TRUE(mLibrary->ChannelGetAttribute(mMenu, Bass::kAttribMusicBpm, &tempo));
    EXPECT_EQ(tempo, 200.0f);

    // Tempos are held within 0 to 255 before they are sent.
    for (auto [asked, sent] : {std::pair{300, 255.0f}, std::pair{-5, 0.0f}, std::pair{140, 140.0f}}) {
        mPlayer->SetCurrentSongTempo(asked);
        EXPECT_EQ(mLibrary->Sent(mMenu, Bass::kAttribMusicBpm), sent) << asked;
    }
}

TEST_F(MusicRuntime, PlayAgainAppliesEventsAndRestartStartsOver) {
    mPlayer->QueueEvent(L"Play", L"Menu", false);
    Play(1);
    mPlayer->QueueEvent(L"Jump", L"", false);
    Play(2);
    EXPECT_EQ(mPlayer->mCurrentOrder, 2);
    mPlayer->QueueEvent(L"Play", L"Menu", false);
    Play(2);
    // Without the restart flag a Play for the current song applies its events but leaves the
    // position alone.
    EXPECT_EQ(mPlayer->mCurrentOrder, 2) << "no restart";
    mPlayer->QueueEvent(L"Play", L"Menu", true);
    Play(2);
    EXPECT_EQ(mPlayer->mCurrentOrder, 0);
}

TEST_F(MusicRuntime, SongsSharingAFileShareTheChannel) {
    mPlayer->QueueEvent(L"Play", L"Menu", false);
    mPlayer->QueueEvent(L"Jump", L"", false);
    Play(3);
    mPlayer->QueueEvent(L"Play", L"Same", false);
    Play(3);
    EXPECT_EQ(mPlayer->mCurrentSong, L"Same");
    EXPECT_EQ(mPlayer->mCurrentOrder, 0) << "the start of Same moved the shared module";
}

TEST_F(MusicRuntime, SfxSongPlaysAtLeastAtTheEffectsVolumeUnlessMuted) {
    mPlayer->QueueEvent(L"Play", L"Other", false);
    mPlayer->Update();
    EXPECT_TRUE(mPlayer->mSfxSong);
    mPlayer->SetVolume(0.5);
    // The larger of the music volume 0.5 and the effects volume 0.85 is used.
    EXPECT_EQ(mLibrary->mConfig.at(Bass::kConfigMusicVolume), 8500u);
    mSettings.mMuted = true;
    mPlayer->SetVolume(0.0);
    EXPECT_EQ(mLibrary->mConfig.at(Bass::kConfigMusicVolume), 0u);
    // A song started while muted stays silent.
    mPlayer->QueueEvent(L"Play", L"Menu", false);
    mPlayer->Update();
    EXPECT_EQ(mLibrary->mConfig.at(Bass::kConfigMusicVolume), 0u);
}

TEST_F(MusicRuntime, DuckScalesTheMusicAndItsLastStepIsApplied) {
    mPlayer->mDuckCurve.SetConstant(0.6);
    mPlayer->SetVolume(0.5);
    // The duck takes its share away: 0.5 * (1 - 0.6) = 0.2, sent as 2000.
    EXPECT_EQ(mLibrary->mConfig.at(Bass::kConfigMusicVolume), 2000u);

    mPlayer->SetVolume(1.0);
    mPlayer->mDuckCurve.SetCurve(kUp);
    // No song plays, so no rows step the curve; fifteen updates are enough for its ten steps. The
    // exact 0 and 10000 below show that the value of the final step is sent even though the curve
    // has stopped running by then.
    for (int i = 0; i < 15; ++i)
        mPlayer->Update();
    EXPECT_FALSE(mPlayer->mDuckCurve.IsRunning());
    EXPECT_EQ(mLibrary->mConfig.at(Bass::kConfigMusicVolume), 0u);
    mPlayer->mDuckCurve.SetCurve(kDown);
    for (int i = 0; i < 15; ++i)
        mPlayer->Update();
    EXPECT_EQ(mLibrary->mConfig.at(Bass::kConfigMusicVolume), 10000u);
}

TEST_F(MusicRuntime, UnknownSongStopsAllMusic) {
    mPlayer->QueueEvent(L"Play", L"Menu", false);
    mPlayer->Update();
    mPlayer->QueueEvent(L"Play", L"Nowhere", false);
    mPlayer->Update();
    EXPECT_FALSE(mPlayer->IsPlaying(0));
    // The request is used up even though it names no song, so it does not stop the music again on
    // later updates.
    EXPECT_TRUE(mPlayer->mQueue.empty());
    EXPECT_TRUE(mPlayer->mCurrentSong.empty());
    // An event no one defines is dropped.
    mPlayer->QueueEvent(L"Play", L"Menu", false);
    mPlayer->QueueEvent(L"Nothing", L"", false);
    mPlayer->Update();
    mPlayer->Update();
    EXPECT_TRUE(mPlayer->mQueue.empty());
}

} // namespace
} // namespace Gliv
