// The game's music and sounds: every generated module plays as a song that
// is audible throughout (or, for the stingers, ends), the hand-written music
// definition loads every song the game asks for with the modules the
// generator makes, and every sound the resource manifest declares decodes
// from the built data folder.

#include "audio/CustomBassMusicInterface.h"
#include "audio/SoundLoader.h"
#include "audio/SoundSlot.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/audio/MusicTestSupport.h"
#include "tools/media/MediaMusic.h"

#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace Gliv {
namespace {

// The hand-written data beside the test data: <source>/data.
const std::filesystem::path kSourceData = std::filesystem::path(GLIV_TEST_DATA_DIR) / ".." / ".." / "data";

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The data folder the build gathers beside the game: <build>/game/data, the
// test program being <build>/tests/test_audio.
std::filesystem::path BuiltDataFolder()
{
    return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "game" / "data";
}

struct Rendered {
    double mSeconds = 0.0;
    // RMS level of each whole second of the first pass through the song.
    std::vector<double> mLevels;
};

Rendered Render(const std::vector<std::uint8_t>& bytes)
{
    Rendered result;
    openmpt_module* module = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), openmpt_log_func_silent,
                                                                nullptr, openmpt_error_func_ignore, nullptr, nullptr,
                                                                nullptr, nullptr);
    if (!module)
        return result;
    result.mSeconds = openmpt_module_get_duration_seconds(module);
    std::vector<float> second(44100);
    while (openmpt_module_read_float_mono(module, 44100, second.size(), second.data()) == second.size()) {
        double sum = 0.0;
        for (float s : second)
            sum += static_cast<double>(s) * s;
        result.mLevels.push_back(std::sqrt(sum / static_cast<double>(second.size())));
    }
    openmpt_module_destroy(module);
    return result;
}

TEST(GameDataMusic, SongsPlayAudiblyThroughoutAndStingersEnd)
{
    const std::vector<Media::SongModule> songs = Media::AllSongModules();
    ASSERT_FALSE(songs.empty());
    for (const Media::SongModule& song : songs) {
        SCOPED_TRACE(song.mFileName);
        const Rendered rendered = Render(song.mBytes);
        ASSERT_GT(rendered.mSeconds, 0.0) << "not a module libopenmpt plays";
        if (song.mLoops) {
            // Long enough not to wear out, short enough to stay small.
            EXPECT_GT(rendered.mSeconds, 20.0);
            EXPECT_LT(rendered.mSeconds, 90.0);
            for (std::size_t s = 0; s < rendered.mLevels.size(); ++s)
                EXPECT_GT(rendered.mLevels[s], 0.01) << "silent second " << s;
        } else {
            EXPECT_LT(rendered.mSeconds, 10.0);
            ASSERT_FALSE(rendered.mLevels.empty());
            EXPECT_GT(*std::max_element(rendered.mLevels.begin(), rendered.mLevels.end()), 0.01);
        }
        for (double level : rendered.mLevels)
            EXPECT_LT(level, 0.5) << "too loud to mix with the sounds";
    }
}

TEST(GameDataMusic, DefinitionLoadsEverySongTheGameAsksForFromGeneratedModules)
{
    MusicTest::MemoryFiles files;
    std::map<std::string, bool> loops;
    for (const Media::SongModule& song : Media::AllSongModules()) {
        files.Add(song.mFileName, song.mBytes);
        loops[song.mFileName] = song.mLoops;
    }
    const std::string xml = ReadText(kSourceData / "properties" / "music.xml");
    ASSERT_FALSE(xml.empty());
    files.Add("properties/music.xml", xml);
    CustomBassMusicInterface player(nullptr, nullptr);
    ASSERT_TRUE(player.LoadMusicXML());
    EXPECT_FALSE(player.mHasError);

    for (const wchar_t* name :
         {L"LoadingScreen", L"MainMenu", L"QuestMenu", L"QuestMenu_fanfare", L"Classic", L"Classic_lose", L"Speed",
          L"Speed_lose", L"Zen", L"QuestTurnBased", L"QuestTurnBased_win", L"QuestTimeBased", L"QuestTimeBased_win",
          L"QuestBomb", L"QuestBomb_win", L"Poker", L"Butterflies", L"Icestorm", L"BuriedTreasure"}) {
        const SongInfo* song = player.GetSongInfo(name);
        ASSERT_NE(song, nullptr) << std::string(name, name + std::wcslen(name));
        EXPECT_EQ(song->mTracks.size(), 7u);
    }
    // A song loops exactly when its module is not a stinger, judged by the
    // file each song was read from.
    const std::regex songElement("<Song Name=\"([^\"]+)\" File=\"([^\"]+)\"");
    int checked = 0;
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), songElement); it != std::sregex_iterator(); ++it) {
        const std::string name = (*it)[1];
        const std::string file = (*it)[2];
        ASSERT_EQ(loops.count(file), 1u) << file;
        const SongInfo* song = player.GetSongInfo(std::wstring(name.begin(), name.end()));
        ASSERT_NE(song, nullptr) << name;
        EXPECT_EQ(song->mLoop, loops[file]) << name;
        ++checked;
    }
    EXPECT_EQ(static_cast<std::size_t>(checked), player.mSongs.size());
    ASSERT_EQ(player.mDefaultEvents.count(L"FADEOUT"), 1u);
}

TEST(GameDataSounds, EverySoundTheManifestDeclaresDecodesFromTheBuiltData)
{
    const std::filesystem::path data = BuiltDataFolder();
    ASSERT_TRUE(std::filesystem::is_directory(data / "sounds")) << data << ": build the game_data target first";
    AudioTest::ScratchFolder save;
    AudioTest::FolderFileDriver driver(data.string() + "/", save.Path());
    IFileDriver* previous = GetFileDriver();
    SetFileDriver(&driver);

    // Sound elements with the default path in force where they stand.
    const std::string manifest = ReadText(kSourceData / "properties" / "resources.xml");
    const std::regex element("<(SetDefaults|Sound)\\b([^>]*)>");
    const std::regex pathAttribute("\\bpath=\"([^\"]*)\"");
    const std::regex idAttribute("\\bid=\"([^\"]*)\"");
    std::string folder;
    std::set<std::string> ids;
    for (auto it = std::sregex_iterator(manifest.begin(), manifest.end(), element); it != std::sregex_iterator();
         ++it) {
        const std::string attributes = (*it)[2];
        std::smatch path;
        if (!std::regex_search(attributes, path, pathAttribute))
            continue;
        if ((*it)[1] == "SetDefaults") {
            folder = path[1].str() + "/";
            continue;
        }
        std::smatch id;
        ASSERT_TRUE(std::regex_search(attributes, id, idAttribute));
        ids.insert(id[1]);
        SCOPED_TRACE(id[1].str());
        SoundSlot slot;
        ASSERT_TRUE(LoadSoundFromSources(&slot, folder + path[1].str()));
        ASSERT_NE(slot.mBuffers, nullptr);
        EXPECT_EQ(slot.mSourceFormat.mSampleRate, 44100.0);
        std::uint32_t bytes = 0;
        for (const auto& buffer : slot.mBuffers->GetList())
            bytes += buffer.mDataByteSize;
        // At least a twentieth of a second of 16-bit sound.
        EXPECT_GT(bytes, 44100u / 20u * 2u);
    }
    // The Zen ambient loops, found by the game's file lister, not the manifest.
    int ambient = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data / "ambient")) {
        SCOPED_TRACE(entry.path().string());
        SoundSlot slot;
        ASSERT_TRUE(ReadWavSound(&slot, "ambient/" + entry.path().filename().string()));
        EXPECT_GT(slot.mSourceFormat.mSampleRate, 0.0);
        ++ambient;
    }
    EXPECT_GT(ambient, 0);
    SetFileDriver(previous);
    for (const char* needed : {"SOUND_BUTTON_PRESS", "SOUND_BUTTON_RELEASE", "SOUND_BUTTON_MOUSEOVER",
                               "SOUND_BUTTON_MOUSELEAVE", "SOUND_VOICE_GOODBYE", "SOUND_SECRETUNLOCKED",
                               "SOUND_SIN500", "SOUND_VOICE_GOOD", "SOUND_VOICE_EXCELLENT"})
        EXPECT_EQ(ids.count(needed), 1u) << needed;
}

} // namespace
} // namespace Gliv
