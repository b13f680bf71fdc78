// The application's typed properties, properties files, the framework's
// preference keys and whole-file reads and writes.

#include "foundation/Buffer.h"
#include "foundation/StringUtils.h"
#include "framework/AppTestSupport.h"
#include "framework/GlivAppBase.h"
#include "platform/macos/IAppDriver.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>

namespace Gliv {
namespace {

using Testing::ScopedHostFolders;

// Collects fatal errors instead of showing them.
class PropertiesApp : public GlivAppBase {
public:
    // The tests below keep several applications alive at once, such as a writer, a reader and the
    // one inside Stored, so the single-instance setting is switched off before any of them is
    // used.
    PropertiesApp() { mSingleInstance = false; }
    // Messages are kept in order of arrival, so size() counts the failures so far and back() is
    // the newest one.
    void ShowFatalError(const std::wstring& text) override { mFatalErrors.push_back(text); }
    std::vector<std::wstring> mFatalErrors;
};

// The folders are made first because an output stream does not create them. Binary mode keeps the
// text byte for byte, and the temporary stream closes at the end of its statement, so the file is
// complete on return.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The folders are declared before the application, so they are set up first and torn down last:
// the application is built and destroyed while the current folder is the temporary one.
class AppProperties : public testing::Test {
protected:
    ScopedHostFolders mFolders;
    PropertiesApp mApp;
};

TEST_F(AppProperties, EachGetterReadsOnlyItsOwnMap) {
    // One key holds a text and an integer side by side. The later SetInteger replaces 7 by 8 and
    // leaves the text alone.
    mApp.SetString("Shared", L"text");
    mApp.SetInteger("Shared", 7);
    mApp.SetBoolean("Flag", true);
    mApp.SetDouble("Ratio", 0.5);
    mApp.SetInteger("Shared", 8);

    EXPECT_EQ(mApp.GetString("Shared"), L"text");
    EXPECT_EQ(mApp.GetInteger("Shared"), 8);
    // "Flag" exists only as a boolean, so the integer getter finds nothing and returns the
    // caller's default, 5, rather than converting true to 1.
    EXPECT_EQ(mApp.GetInteger("Flag", 5), 5);
    EXPECT_EQ(mApp.GetInteger("Missing"), 0);
    EXPECT_TRUE(mApp.GetBoolean("Flag"));
    EXPECT_FALSE(mApp.GetBoolean("Shared"));
    EXPECT_TRUE(mApp.GetBoolean("Missing", true));
    EXPECT_DOUBLE_EQ(mApp.GetDouble("Ratio"), 0.5);
    EXPECT_DOUBLE_EQ(mApp.GetDouble("Shared", 2.5), 2.5);
    EXPECT_EQ(mApp.GetString("Flag", L"none"), L"none");
    // Keys are compared with their case: "shared" is another key than "Shared", and a missing text
    // without a default reads as empty.
    EXPECT_EQ(mApp.GetString("shared"), L"");
    EXPECT_TRUE(mApp.GetStringVector("Shared").empty());
}

// A key that is a whole number, in decimal, hexadecimal or with a minus sign, also files its text
// in the string table under that number. Only the first text gets there: after "first" and
// "second" under "0x10", the property reads "second" while entry 16 still reads "first". "12a" has
// trailing characters, so entry 12 stays unset.
TEST_F(AppProperties, NumericKeysAlsoFillTheStringTableOnce) {
    struct Case {
        const char* key;
        int number;
        bool numeric;
    };
    const Case cases[] = {{"12", 12, true}, {"0x10", 16, true}, {"-3", -3, true}, {"12a", 12, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Each case needs its own string table: "12" and "12a" both look up entry 12, so in a
        // shared application the last case would find the text left by the first.
        PropertiesApp app;
        app.SetString(c.key, L"first");
        app.SetString(c.key, L"second");
        EXPECT_EQ(app.GetString(c.key), L"second");
        EXPECT_EQ(app.mStringTable.GetString(c.number, L"<none>"), c.numeric ? L"first" : L"<none>");
    }
}

TEST_F(AppProperties, DriverDefaultsSeedVersionCheckTexts) {
    EXPECT_EQ(mApp.GetString("UP_TO_DATE_TITLE"), L"Up to Date");
    EXPECT_EQ(mApp.GetString("NEW_VERSION_BODY"),
              L"There is an update available for this product.  Would you like to visit the web site to download "
              L"it?");
    // Nothing has been loaded or set at this point, so these are the values that construction
    // alone leaves behind.
    EXPECT_EQ(mApp.mWidth, 640);
    EXPECT_EQ(mApp.mHeight, 480);
    EXPECT_EQ(mApp.mUpdateIntervalMs, 10);
    EXPECT_DOUBLE_EQ(mApp.mMusicVolume, 0.85);
    EXPECT_EQ(mApp.mProductName, "Product");
    EXPECT_EQ(mApp.mTitle, L"GlivApp");
}

TEST_F(AppProperties, LoadPropertiesReadsTypedSettings) {
    // LoadProperties without arguments reads this path relative to the current folder, which the
    // fixture has pointed at WorkDir. Integers may be hexadecimal, so 0x20 reads as 32, and "yes"
    // counts as true.
    WriteFile(mFolders.WorkDir() / "properties/default.xml",
              "<Properties><String id=\"Name\">Gem</String><Integer id=\"Count\">0x20</Integer>"
              "<Boolean id=\"On\">yes</Boolean><Double id=\"Speed\">1.5</Double>"
              "<StringArray id=\"List\"><String>a</String><String>b</String></StringArray></Properties>");
    ASSERT_TRUE(mApp.LoadProperties());
    EXPECT_EQ(mApp.GetString("Name"), L"Gem");
    EXPECT_EQ(mApp.GetInteger("Count"), 32);
    EXPECT_TRUE(mApp.GetBoolean("On"));
    EXPECT_DOUBLE_EQ(mApp.GetDouble("Speed"), 1.5);
    EXPECT_EQ(mApp.GetStringVector("List"), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(mApp.mFatalErrors.empty());
}

TEST_F(AppProperties, LoadPropertiesFailuresShowOneFatalError) {
    // The second argument says whether the file is required. With false a missing file counts as
    // success and shows nothing; with true the same file gives false and one message.
    EXPECT_TRUE(mApp.LoadProperties("properties\\absent.xml", false, true));
    EXPECT_TRUE(mApp.mFatalErrors.empty());

    EXPECT_FALSE(mApp.LoadProperties("properties\\absent.xml", true, false));
    ASSERT_EQ(mApp.mFatalErrors.size(), 1u);
    EXPECT_EQ(mApp.mFatalErrors[0], L"Unable to open properties file properties\\absent.xml");

    // This property replaces the start of the message. The file name is appended directly after
    // it, so the text must bring its own trailing space.
    mApp.SetString("UNABLE_OPEN_PROPERTIES", L"Missing: ");
    EXPECT_FALSE(mApp.LoadProperties("gone.xml", true, false));
    EXPECT_EQ(mApp.mFatalErrors.back(), L"Missing: gone.xml");

    // This file exists, so being optional does not help it: "maybe" is no boolean and the load
    // fails. The integer stands before the bad element and keeps its value of 4, so a failed load
    // is not rolled back.
    WriteFile(mFolders.WorkDir() / "broken.xml",
              "<Properties><Integer id=\"Before\">4</Integer><Boolean id=\"Bad\">maybe</Boolean></Properties>");
    EXPECT_FALSE(mApp.LoadProperties("broken.xml", false, true));
    // Two messages came from the missing files and one from the broken one; a second message for
    // the same failure would make it four.
    EXPECT_EQ(mApp.mFatalErrors.size(), 3u);
    EXPECT_FALSE(mApp.mFatalErrors.back().empty());
    EXPECT_EQ(mApp.GetInteger("Before"), 4);
}

TEST_F(AppProperties, ReadBufferLeavesBufferWhenFileIsMissing) {
    Buffer buffer;
    // Filled beforehand, so that a failed read that clears the buffer would show as length 0
    // instead of 3.
    const unsigned char kept[] = {1, 2, 3};
    buffer.SetData(kept, 3);
    EXPECT_FALSE(mApp.ReadBufferFromFile("no\\such\\file.dat", &buffer));
    EXPECT_EQ(buffer.GetDataLen(), 3);

    // Stopping at the NUL or translating the 13, 10 pair would change the length or the contents.
    const unsigned char bytes[] = {0, 255, 13, 10, 7};
    Buffer written;
    written.SetData(bytes, 5);
    // Neither folder exists yet, so the write has to create both, and the backslashes have to act
    // as folder separators on the host.
    ASSERT_TRUE(mApp.WriteBufferToFile("saves\\slot\\one.dat", &written));
    EXPECT_TRUE(std::filesystem::exists(mFolders.WorkDir() / "saves/slot/one.dat"));
    // The buffer still holds three bytes; a length of 5 rather than 8 shows that reading replaces
    // the contents.
    ASSERT_TRUE(mApp.ReadBufferFromFile("saves\\slot\\one.dat", &buffer));
    ASSERT_EQ(buffer.GetDataLen(), 5);
    EXPECT_EQ(std::vector<unsigned char>(buffer.GetDataPtr(), buffer.GetDataPtr() + 5),
              std::vector<unsigned char>(bytes, bytes + 5));

    // As text: every byte, the NUL and the line end included; a missing file
    // leaves the text as it was.
    std::string text = "kept";
    EXPECT_FALSE(mApp.ReadTextFromFile("no\\such\\file.dat", &text));
    EXPECT_EQ(text, "kept");
    ASSERT_TRUE(mApp.ReadTextFromFile("saves\\slot\\one.dat", &text));
    // The length is passed because the first byte is NUL: built from the pointer alone, the
    // expected string would be empty.
    EXPECT_EQ(text, std::string(reinterpret_cast<const char*>(bytes), 5));
}

// Preferences go to a store per registry key; each case starts from an empty one.
class AppPreferences : public testing::Test {
protected:
    // Applications with the same key share one store, which is how a reader sees what a writer
    // saved; another key gives a separate store. The key has to be set before the first read or
    // write.
    std::unique_ptr<PropertiesApp> NewApp(const std::string& key = "GlivTests\\Prefs") {
        auto app = std::make_unique<PropertiesApp>();
        app->mPrefsKey = key;
        return app;
    }

    // Reads through a new application, so the answer comes from the store and not from a member of
    // the writer. The starting value is one that no test stores, so a read that leaves it
    // untouched cannot pass for a stored 0.
    int Stored(const std::string& key) {
        auto app = NewApp();
        int value = -12345;
        app->RegistryReadInteger(key, &value);
        return value;
    }

    ScopedHostFolders mFolders;
};

TEST_F(AppPreferences, VolumesReadBackUnchanged) {
    struct Case {
        double volume;
        int stored;
    };
    // Volumes are stored as whole percents, rounded to the nearest. In floating point 0.29 * 100
    // comes out just below 29, as do 0.57 and 0.58 below 57 and 58, so cutting off the fraction
    // would store 28, 56 and 57. Rounding also turns 0.999 into 100, which reads back as 1.0.
    for (const Case c : {Case{0.85, 85}, Case{0.29, 29}, Case{0.57, 57}, Case{0.58, 58}, Case{0.999, 100},
                         Case{0.0, 0}, Case{1.0, 100}}) {
        SCOPED_TRACE(c.volume);
        auto writer = NewApp();
        writer->mMusicVolume = c.volume;
        writer->mSfxVolume = c.volume;
        writer->WriteToRegistry();
        EXPECT_EQ(Stored("MusicVolume"), c.stored);
        EXPECT_EQ(Stored("SfxVolume"), c.stored);

        auto reader = NewApp();
        reader->ReadFromRegistry();
        EXPECT_DOUBLE_EQ(reader->mMusicVolume, c.stored / 100.0);
        // Saving what was just loaded must give the same number, or the volume would drift with
        // every run.
        reader->WriteToRegistry();
        EXPECT_EQ(Stored("MusicVolume"), c.stored);
    }
}

TEST_F(AppPreferences, OnlyMutesThatAreNotAutomaticAreRemembered) {
    struct Case {
        int depth;
        int automatic;
        int stored;
    };
    // A mute is remembered when the depth exceeds the automatic share: 2 with 1 automatic leaves
    // one of the user's own and stores 1, while 1 with 1 automatic stores 0. Comparing also covers
    // a negative share: 0 is more than -1, so 1 is stored.
    for (const Case c : {Case{0, 0, 0}, Case{1, 1, 0}, Case{1, 0, 1}, Case{2, 1, 1}, Case{0, -1, 1}}) {
        auto app = NewApp();
        app->mMuteDepth = c.depth;
        app->mInactiveMutes = c.automatic;
        app->WriteToRegistry();
        EXPECT_EQ(Stored("Muted"), c.stored) << c.depth << "/" << c.automatic;
    }
    // This relies on the loop's last case having left 1 in the store; a case that stores 0 must
    // not be put at the end.
    auto reader = NewApp();
    reader->ReadFromRegistry();
    EXPECT_EQ(reader->mMuteDepth, 1);
    EXPECT_TRUE(reader->IsMuted());
}

TEST_F(AppPreferences, ScreenModeCannotUnforceFullScreen) {
    struct Case {
        int stored;
        bool forced;
        bool windowed;
    };
    // A stored 0 means windowed and 1 full screen, but a forced full screen wins over a stored 0.
    for (const Case c : {Case{0, false, true}, Case{0, true, false}, Case{1, false, false}, Case{1, true, false}}) {
        NewApp()->RegistryWriteInteger("ScreenMode", c.stored);
        auto app = NewApp();
        app->mFullscreenForced = c.forced;
        // Starts as the opposite of the expected value, so each case passes only if the read
        // really sets the member.
        app->mWantWindowed = !c.windowed;
        app->ReadFromRegistry();
        EXPECT_EQ(app->mWantWindowed, c.windowed) << c.stored << c.forced;
    }
}

TEST_F(AppPreferences, PlacementAndFlagsRoundTripAndMissingKeysLeaveMembers) {
    auto writer = NewApp();
    writer->mPreferredX = 40;
    writer->mPreferredY = 30;
    writer->mPreferredWidth = 800;
    writer->mPreferredHeight = 600;
    writer->mCustomCursorsOn = true;
    writer->mVSyncWait = true;
    writer->mWantWindowed = false;
    writer->WriteToRegistry();
    // The stored value has the opposite sense of the member: mWantWindowed false is written as 1.
    EXPECT_EQ(Stored("ScreenMode"), 1);
    EXPECT_EQ(Stored("CustomCursors"), 1);

    auto reader = NewApp();
    reader->ReadFromRegistry();
    EXPECT_EQ(reader->mPreferredX, 40);
    EXPECT_EQ(reader->mPreferredY, 30);
    EXPECT_EQ(reader->mPreferredWidth, 800);
    EXPECT_EQ(reader->mPreferredHeight, 600);
    EXPECT_TRUE(reader->mCustomCursorsOn);
    EXPECT_TRUE(reader->mVSyncWait);
    EXPECT_FALSE(reader->mWantWindowed);

    // Nothing was ever stored under this key, so reading must leave 0.4 as it is and the position
    // at its initial -1.
    auto fresh = NewApp("GlivTests\\Fresh");
    fresh->mMusicVolume = 0.4;
    fresh->ReadFromRegistry();
    EXPECT_DOUBLE_EQ(fresh->mMusicVolume, 0.4);
    EXPECT_EQ(fresh->mPreferredX, -1);
}

TEST_F(AppPreferences, ValuesOutsideTheirUseFallBackToDefaultsAndAreNotWrittenBack) {
    const struct {
        const char* key;
        int stored;
    } cases[] = {
        {"PreferredWidth", INT_MIN}, {"PreferredHeight", 0},   {"PreferredX", INT_MAX},
        {"PreferredY", -7},          {"MusicVolume", INT_MAX}, {"SfxVolume", -1},
        {"Muted", 5},                {"ScreenMode", 2},        {"CustomCursors", -3},
    };
    // Writing the integers directly bypasses the members, which is how values that a normal save
    // would not produce get into the store.
    auto writer = NewApp();
    for (const auto& c : cases)
        ASSERT_TRUE(writer->RegistryWriteInteger(c.key, c.stored)) << c.key;
    // On disk as the end of the loop step that wrote them puts them there.
    writer->mAppDriver->FlushPrefs();

    // Reading from an empty store gives the reference to compare with, so the test does not repeat
    // the default numbers.
    const auto defaults = NewApp("GlivTests\\Defaults");
    defaults->ReadFromRegistry();
    auto reader = NewApp();
    reader->ReadFromRegistry();
    EXPECT_EQ(reader->mPreferredX, defaults->mPreferredX);
    EXPECT_EQ(reader->mPreferredY, defaults->mPreferredY);
    EXPECT_EQ(reader->mPreferredWidth, defaults->mPreferredWidth);
    EXPECT_EQ(reader->mPreferredHeight, defaults->mPreferredHeight);
    EXPECT_DOUBLE_EQ(reader->mMusicVolume, defaults->mMusicVolume);
    EXPECT_DOUBLE_EQ(reader->mSfxVolume, defaults->mSfxVolume);
    EXPECT_EQ(reader->mMuteDepth, defaults->mMuteDepth);
    EXPECT_EQ(reader->mWantWindowed, defaults->mWantWindowed);
    EXPECT_EQ(reader->mCustomCursorsOn, defaults->mCustomCursorsOn);
    // The save replaces each bad number with one taken from the members, so it does not survive
    // into the next run.
    reader->WriteToRegistry();
    for (const auto& c : cases)
        EXPECT_NE(Stored(c.key), c.stored) << c.key;

    // The edges of each range are values like any other.
    const struct {
        // These lie just inside limits that the first table crosses: a position of 0 is accepted
        // where -7 was not, a width of 1 where a height of 0 was not, and a volume of 100 reads as
        // 1.0.
        const char* key;
        int stored;
    } edges[] = {{"PreferredX", 0}, {"PreferredY", 32767}, {"PreferredWidth", 1}, {"MusicVolume", 100}};
    for (const auto& e : edges)
        writer->RegistryWriteInteger(e.key, e.stored);
    writer->mAppDriver->FlushPrefs();
    auto edgeReader = NewApp();
    edgeReader->ReadFromRegistry();
    EXPECT_EQ(edgeReader->mPreferredX, 0);
    EXPECT_EQ(edgeReader->mPreferredY, 32767);
    EXPECT_EQ(edgeReader->mPreferredWidth, 1);
    EXPECT_DOUBLE_EQ(edgeReader->mMusicVolume, 1.0);
}

// Reading the preferences sets the mark to 1 in the store at once, and writing them sets it back
// to 0, so the mark covers the time between the two calls.
TEST_F(AppPreferences, InProgressMarksARunBetweenReadAndWrite) {
    auto app = NewApp();
    app->ReadFromRegistry();
    EXPECT_TRUE(app->mPrefsLoaded);
    EXPECT_EQ(Stored("InProgress"), 1);
    app->WriteToRegistry();
    EXPECT_EQ(Stored("InProgress"), 0);
}

TEST_F(AppPreferences, WithoutKeyNothingIsReadOrWritten) {
    // With an empty key the read still counts as done, so mPrefsLoaded becomes true although no
    // store was consulted.
    auto app = NewApp("");
    app->ReadFromRegistry();
    EXPECT_TRUE(app->mPrefsLoaded);
    app->WriteToRegistry();
    int value = 0;
    EXPECT_FALSE(app->RegistryReadInteger("InProgress", &value));
    // Checking the whole configuration folder also catches an empty store folder or a file under
    // an unexpected name.
    EXPECT_TRUE(std::filesystem::is_empty(mFolders.Config()));
}

TEST_F(AppPreferences, RegistryKeyPropertyMustNamePlainFolders) {
    struct Case {
        const char* property;
        const char* key;
    };
    // The property replaces the key only if every part between backslashes is a plain folder name;
    // spaces, hyphens, underscores and inner dots are fine. "." and ".." as parts, empty parts
    // from a leading, trailing or doubled backslash, and forward slashes make the whole property
    // ignored, and the key set by NewApp stays.
    const Case cases[] = {
        {"Partner\\Game3", "Partner\\Game3"},
        {"Single", "Single"},
        {"My Maker\\Game-3_x.y", "My Maker\\Game-3_x.y"},
        {"..\\outside", "GlivTests\\Prefs"},
        {"a\\..\\b", "GlivTests\\Prefs"},
        {"\\rooted", "GlivTests\\Prefs"},
        {"trailing\\", "GlivTests\\Prefs"},
        {"double\\\\gap", "GlivTests\\Prefs"},
        {"with/slash", "GlivTests\\Prefs"},
        {".", "GlivTests\\Prefs"},
        {"", "GlivTests\\Prefs"},
    };
    for (const Case& c : cases) {
        auto app = NewApp();
        // ReadFromRegistry is what takes the property over, so it has to be set before that call.
        app->SetString("RegistryKey", StringToWString(c.property));
        app->ReadFromRegistry();
        EXPECT_EQ(app->mPrefsKey, c.key) << c.property;
    }
}

} // namespace
} // namespace Gliv
