// Reading "properties\music.xml": songs with every attribute, events and
// default events, shared music files, index lists, and the errors that end
// the reading.

#include "audio/CustomBassMusicInterface.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/audio/MusicTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Gliv {
namespace {

using ::testing::ElementsAreArray;

// Writes small versions of music.xml, lets CustomBassMusicInterface read them and inspects the
// songs, events and music ids it kept. The fixture serves the XML and two modules from memory,
// while a stream has to be a real file in the data folder. Read puts its text in place of any
// earlier one and returns what LoadMusicXML returns; false does not mean nothing was kept, since
// songs read before an error stay. Tests that read several files make a new player for each, so
// songs and the error flag do not carry over.
const char kFade[] = "b+0,1,0.1,1,~###         ~#A";

class MusicXml : public ::testing::Test {
protected:
    MusicXml() {
        mFiles.Add("music/a.mod", MusicTest::BuildTestModule());
        // Two orders instead of three.
        mFiles.Add("music/b.mod", MusicTest::BuildTestModule(2));
        // Created in the body, when mFiles already stands in for the global file system. Without a
        // library handed in, the player still loads music, as the handles checked below show.
        mPlayer = std::make_unique<CustomBassMusicInterface>(nullptr, nullptr);
    }

    bool Read(const std::string& xml) {
        mFiles.Add("properties/music.xml", xml);
        return mPlayer->LoadMusicXML();
    }

    AudioTest::ScopedFolders mFolders;
    MusicTest::MemoryFiles mFiles;
    std::unique_ptr<CustomBassMusicInterface> mPlayer;
};

TEST_F(MusicXml, ReadsSongsEventsAndDefaultEventsWithEveryAttribute) {
    // Streams are written to disk, unlike the modules that mFiles holds in memory.
    ASSERT_TRUE(AudioTest::WriteSoundFile(mFolders.Data("ambient/rain.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1,
                                          44100, AudioTest::Sine(220.0, 441)));
    const std::string xml = std::string("<?xml version=\"1.0\"?>\n<!-- the game's music -->\n<Music>\n"
                                        "  <DefaultEvents>\n"
                                        "    <Event Name=\"FadeOut\" Volume=\"") + kFade + "\"/>\n"
                            "  </DefaultEvents>\n"
                            "  <Song Name=\"Menu\" File=\"music/a.mod\" NoLoop=\"1\" Sfx=\"1\" Offset=\"2\" Volume=\"0.75\" Tempo=\"140\">\n"
                            "    <Event Name=\"Play\" Volume=\"1\" Tempo=\"b+0,1,0.1,1,~###\"/>\n"
                            "    <Event Name=\"Calm\" Tracks=\"1,3-4\" Volume=\"0\" MultVolume=\"\" RowSync=\"1,17,33,49\" Offset=\"1\"/>\n"
                            "    <Event Name=\"calm\" RowSync=\"-1\"/>\n"
                            "  </Song>\n"
                            "  <Song Name=\"Game\" File=\"MUSIC/A.MOD\"/>\n"
                            "  <Song Name=\"Short\" File=\"music\\b.mod\"></Song>\n"
                            "  <Song Name=\"Rain\" File=\"ambient/rain.wav\" Offset=\"-1\"/>\n"
                            "</Music>\n";
    ASSERT_TRUE(Read(xml));
    EXPECT_FALSE(mPlayer->mHasError);
    ASSERT_EQ(mPlayer->mSongs.size(), 4u);

    const SongInfo* menu = mPlayer->GetSongInfo(L"Menu");
    ASSERT_NE(menu, nullptr);
    // Song names are matched with their case, while event names are stored in capitals; that is
    // why "Calm" and "calm" below count as two events of one name.
    EXPECT_EQ(mPlayer->GetSongInfo(L"MENU"), nullptr);
    EXPECT_FALSE(menu->mLoop);
    EXPECT_TRUE(menu->mSfx);
    EXPECT_EQ(menu->mOffset, 2);
    EXPECT_FLOAT_EQ(menu->mVolume, 0.75f);
    EXPECT_EQ(menu->mTempo, 140);
    // One track for each channel of the module.
    ASSERT_EQ(menu->mTracks.size(), 4u);
    EXPECT_FLOAT_EQ(menu->mTracks[3].mVolume, 1.0f);
    EXPECT_EQ(menu->mMusicId, 0);

    ASSERT_EQ(menu->mEvents.count(L"CALM"), 2u);
    ASSERT_EQ(menu->mEvents.count(L"PLAY"), 1u);
    const SongEventInfo& play = menu->mEvents.find(L"PLAY")->second;
    EXPECT_EQ(play.mName, L"PLAY");
    EXPECT_EQ(play.mVolume, "1");
    // Curves are kept as text while reading, not yet turned into values.
    EXPECT_EQ(play.mTempo, "b+0,1,0.1,1,~###");
    EXPECT_TRUE(play.mOffset.empty());
    EXPECT_FALSE(play.mMultVolume);
    // Entries with equal keys stay in the order they were inserted, so the first is "Calm" with
    // its attributes and the next is "calm".
    auto calm = menu->mEvents.equal_range(L"CALM").first;
    EXPECT_EQ(calm->second.mVolume, "0");
    EXPECT_EQ(calm->second.mOffset, "1");
    // The attribute is there but empty: its presence alone turns this on.
    EXPECT_TRUE(calm->second.mMultVolume);
    EXPECT_THAT(calm->second.mTracks, ElementsAreArray({0, 2, 3}));
    EXPECT_THAT(calm->second.mRowSync, ElementsAreArray({0, 16, 32, 48}));
    // -1 is kept as it is and not shifted down by one like a row number.
    EXPECT_THAT(std::next(calm)->second.mRowSync, ElementsAreArray({-1}));

    ASSERT_EQ(mPlayer->mDefaultEvents.count(L"FADEOUT"), 1u);
    // The run of spaces inside the curve text has to survive the reading unchanged.
    EXPECT_EQ(mPlayer->mDefaultEvents.find(L"FADEOUT")->second.mVolume, kFade);

    // The same file in another case is the same music; defaults: loop, no Sfx, the module's tempo.
    const SongInfo* game = mPlayer->GetSongInfo(L"Game");
    ASSERT_NE(game, nullptr);
    // The in-memory files are case-sensitive, so "MUSIC/A.MOD" could not be loaded by itself; the
    // song works because the id is looked up first.
    EXPECT_EQ(game->mMusicId, 0);
    EXPECT_TRUE(game->mLoop);
    EXPECT_FALSE(game->mSfx);
    EXPECT_EQ(game->mOffset, 0);
    EXPECT_FLOAT_EQ(game->mVolume, 1.0f);
    EXPECT_EQ(game->mTempo, 125);
    EXPECT_EQ(mPlayer->GetSongInfo(L"Short")->mMusicId, 1);

    const SongInfo* rain = mPlayer->GetSongInfo(L"Rain");
    ASSERT_NE(rain, nullptr);
    EXPECT_EQ(rain->mMusicId, 2);
    EXPECT_EQ(rain->mOffset, -1);
    // A stream has no module channels, so there is nothing for track events to set.
    EXPECT_TRUE(rain->mTracks.empty());
    EXPECT_NE(mPlayer->mMusicMap.at(2).mStreamHandle, 0u);
    // Four songs but three pieces of music, as Menu and Game share one.
    EXPECT_EQ(mPlayer->mMusicMap.size(), 3u);
    EXPECT_EQ(mPlayer->mMusicIds.at(L"MUSIC/A.MOD"), 0);
}

TEST_F(MusicXml, IndexListsCountFromOne) {
    struct Case {
        const wchar_t* text;
        std::vector<int> stored;
    };
    // Positive numbers are stored one lower. A leading minus is a sign and not a range, so "-3,2"
    // gives -3 and 1. A zero is dropped, and a range that starts at zero or runs backwards gives
    // nothing. Empty or unreadable parts are skipped, while "2y" still counts as 2.
    const Case cases[] = {
        {L"1,3-4", {0, 2, 3}},
        {L" 1, 17 ,33,49 ", {0, 16, 32, 48}},
        {L"-1", {-1}},
        {L"-3,2", {-3, 1}},
        {L"0,5", {4}},
        {L"0-2", {}},
        {L"2-1", {}},
        {L"x,,2y", {1}},
        {L"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseIndexList(c.text), c.stored) << std::string(c.text, c.text + wcslen(c.text));
    // The limit applies to the stored values: 65530 is stored as 65529, and 65529 to 65535 are
    // seven. Without it this range would ask for almost a billion entries.
    EXPECT_EQ(ParseIndexList(L"65530-999999999").size(), 7u) << "rows and tracks end at 65535";
}

TEST_F(MusicXml, MalformedFilesStopTheReadingAndKeepWhatCameBefore) {
    const std::string first = "<Song Name=\"First\" File=\"music/a.mod\"/>";
    struct Case {
        const char* name;
        std::string body;
        size_t songsKept;
    };
    // Each body stands between a good song before it and one after it. X is missing from the
    // result even where its opening tag is complete, so a song counts as kept only once its end
    // has been read without error.
    const Case cases[] = {
        {"song without a name", "<Song File=\"music/a.mod\"/>", 1},
        {"song without a file", "<Song Name=\"X\"/>", 1},
        {"event without a name", "<Song Name=\"X\" File=\"music/a.mod\"><Event Volume=\"1\"/></Song>", 1},
        {"missing music file", "<Song Name=\"X\" File=\"music/none.mod\"/>", 1},
        {"path leaving the data folder", "<Song Name=\"X\" File=\"../music/a.mod\"/>", 1},
        {"unknown section", "<Track/>", 1},
        {"text in a song", "<Song Name=\"X\" File=\"music/a.mod\">loud</Song>", 1},
        {"element in an event", "<DefaultEvents><Event Name=\"E\"><Song/></Event></DefaultEvents>", 1},
        {"song in the defaults", "<DefaultEvents><Song Name=\"X\" File=\"music/a.mod\"/></DefaultEvents>", 1},
        {"mismatched end", "<Song Name=\"X\" File=\"music/a.mod\"></Event>", 1},
        {"no end", "<Song Name=\"X\" File=\"music/a.mod\">", 1},
    };
    for (const Case& c : cases) {
        mPlayer = std::make_unique<CustomBassMusicInterface>(nullptr, nullptr);
        // In the "no end" case the song Last falls inside the open X, where a song is not allowed.
        EXPECT_FALSE(Read("<Music>" + first + c.body + "<Song Name=\"Last\" File=\"music/a.mod\"/></Music>")) << c.name;
        EXPECT_TRUE(mPlayer->mHasError) << c.name;
        EXPECT_EQ(mPlayer->mSongs.size(), c.songsKept) << c.name;
        EXPECT_NE(mPlayer->GetSongInfo(L"First"), nullptr) << c.name;
        EXPECT_EQ(mPlayer->GetSongInfo(L"Last"), nullptr) << c.name;
    }

    // A wrong outer element, bare text, and a section nested in itself; none of them leaves a song
    // behind.
    for (const char* top : {"<Song Name=\"X\" File=\"music/a.mod\"/>", "stray text", "<Music><Music/></Music>"}) {
        mPlayer = std::make_unique<CustomBassMusicInterface>(nullptr, nullptr);
        EXPECT_FALSE(Read(top)) << top;
        EXPECT_TRUE(mPlayer->mSongs.empty()) << top;
    }
}

TEST_F(MusicXml, DuplicateSongNameKeepsTheFirstAndReadsOn) {
    // A repeated name is the milder kind of error: it sets the flag and makes the result false,
    // but B after it is still read. The tempos tell which of the two songs named A was kept.
    EXPECT_FALSE(Read("<Music><Song Name=\"A\" File=\"music/a.mod\" Tempo=\"100\"/>"
                      "<Song Name=\"A\" File=\"music/b.mod\" Tempo=\"200\"/>"
                      "<Song Name=\"B\" File=\"music/b.mod\"/></Music>"));
    EXPECT_TRUE(mPlayer->mHasError);
    ASSERT_NE(mPlayer->GetSongInfo(L"A"), nullptr);
    EXPECT_EQ(mPlayer->GetSongInfo(L"A")->mTempo, 100);
    EXPECT_NE(mPlayer->GetSongInfo(L"B"), nullptr);
}

TEST_F(MusicXml, AMissingFileLeavesNoSongsAndRequestsStopTheMusic) {
    // Nothing was added under "properties/music.xml", so the file cannot be opened.
    EXPECT_FALSE(mPlayer->LoadMusicXML());
    EXPECT_TRUE(mPlayer->mHasError);
    EXPECT_TRUE(mPlayer->mSongs.empty());
    mPlayer->QueueEvent(L"Play", L"Menu", false);
    mPlayer->Update();
    // A request for a song that does not exist must not stay queued, or it would come up again on
    // every update.
    EXPECT_TRUE(mPlayer->mQueue.empty());
    EXPECT_TRUE(mPlayer->mCurrentSong.empty()) << "the pending stop clears it";
}

} // namespace
} // namespace Gliv
