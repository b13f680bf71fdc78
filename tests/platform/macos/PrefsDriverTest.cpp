// The application driver's registry over the per-user preferences file, and
// its whole-file operations.

#include "foundation/Buffer.h"
#include "foundation/DataFile.h"
#include "framework/GlivAppBase.h"
#include "platform/macos/MacosxAppDriver.h"
#include "platform/macos/MacosxPrefs.h"
#include "support/FileReplacementCounter.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <sys/resource.h>

namespace Gliv {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, so a search in the result finds nothing and
// the calling check fails instead of throwing.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gives each test its own scratch folder, with XDG_CONFIG_HOME pointing into it, and a fresh app
// whose driver is under test. Preferences from one test therefore cannot reach another or the
// user's own files.
class PrefsDriverTest : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes the test framework skip the test body, so no test runs
        // without a folder or with a null mApp.
        ASSERT_TRUE(mScratch.IsValid());
        mApp = std::make_unique<GlivAppBase>();
    }

    void TearDown() override {
        // The app goes while the folder and the environment variable are still in place, since its
        // end can write preferences. Resetting is harmless if the test has already done so.
        mApp.reset();
    }

    // Looks the driver up through mApp on each call, so it follows a test that replaces the app.
    // It must not be called between resetting mApp and making a new one.
    IAppDriver& Driver() { return *mApp->mAppDriver; }
    MacosxAppDriver& Macosx() { return *static_cast<MacosxAppDriver*>(mApp->mAppDriver); }
    std::string DomainFile(const std::string& domain) { return mFolder + "/config/" + domain + ".prefs"; }

    // Declaration order matters: mFolder is copied from mScratch, and mConfigHome is built from
    // mFolder. Destruction runs the other way, so the variable is restored before the folder
    // object goes.
    Testing::ScratchFolder mScratch{"prefs-driver"};
    const std::string mFolder = mScratch.GetPath();
    Testing::ScopedEnvironment mConfigHome{"XDG_CONFIG_HOME", (mFolder + "/config").c_str()};
    std::unique_ptr<GlivAppBase> mApp;
};

// Backslashes become dots, letters become lower case and "com." goes in front. A trailing
// backslash is kept as a trailing dot, as in "com.trail.".
TEST(PrefsDomainName, RegistryKeyBecomesDottedLowerCase) {
    const struct {
        const char* key;
        const char* domain;
    } cases[] = {
        {"Maker\\Game3", "com.maker.game3"},
        {"A\\B\\C", "com.a.b.c"},
        {"MyGame", "com.mygame"},
        {"Trail\\", "com.trail."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakePrefsDomainName(c.key), c.domain) << c.key;
}

TEST_F(PrefsDriverTest, EveryOperationFailsWithoutAKeyAndALaterKeyTakes) {
    int number = 0;
    bool flag = false;
    std::string narrow;
    std::wstring wide;
    unsigned char byte = 0;
    unsigned long length = 1;
    const std::function<bool()> operations[] = {
        [&] { return Driver().RegistryReadString("k", &narrow); },
        [&] { return Driver().RegistryReadString("k", &wide); },
        [&] { return Driver().RegistryReadInteger("k", &number); },
        [&] { return Driver().RegistryReadBoolean("k", &flag); },
        [&] { return Driver().RegistryReadData("k", &byte, &length); },
        [&] { return Driver().RegistryWriteString("k", std::string("v")); },
        [&] { return Driver().RegistryWriteString("k", std::wstring(L"v")); },
        [&] { return Driver().RegistryWriteInteger("k", 1); },
        [&] { return Driver().RegistryWriteBoolean("k", true); },
        [&] { return Driver().RegistryWriteData("k", &byte, 1); },
        [&] { return Driver().RegistryEraseValue("k"); },
    };
    for (const auto& operation : operations)
        EXPECT_FALSE(operation());
    // The refused writes must leave no trace on disk, not even the folder.
    EXPECT_FALSE(fs::exists(mFolder + "/config"));

    // The earlier failures are not remembered: once a key is set, the same driver forms its domain
    // and accepts the write.
    mApp->mPrefsKey = "Maker\\Game3";
    EXPECT_TRUE(Driver().RegistryWriteInteger("MusicVolume", 7));
    // A write is held in memory until a flush, a loop step or the end of the app, so flush before
    // looking in the file.
    Macosx().FlushPrefs();
    EXPECT_NE(ReadFile(DomainFile("com.maker.game3")).find("int \"MusicVolume\" = 7"), std::string::npos);
}

// The first successful use fixes the domain. Changing mPrefsKey afterwards has no effect on it, so
// "Second" lands in the same file as "First".
TEST_F(PrefsDriverTest, DomainIsFormedOnce) {
    mApp->mPrefsKey = "Maker\\Game3";
    ASSERT_TRUE(Driver().RegistryWriteInteger("First", 1));
    mApp->mPrefsKey = "Other\\Game";
    ASSERT_TRUE(Driver().RegistryWriteInteger("Second", 2));
    Macosx().FlushPrefs();
    EXPECT_FALSE(fs::exists(DomainFile("com.other.game")));
    EXPECT_NE(ReadFile(DomainFile("com.maker.game3")).find("\"Second\""), std::string::npos);
}

// Stands in for the window's events: each step of the loop runs the next action.
class ScriptedPump : public IEventPump {
public:
    void ProcessOneEvent() override {
        // An empty action is allowed and stands for a step in which nothing happens.
        if (mAction)
            mAction();
    }
    std::function<void()> mAction;
};

// A step of the loop that changes many settings (a quit writes them all)
// rewrites the file once, by the end of that step, so that a program killed
// after it loses nothing; a step that changes nothing leaves the file be.
TEST_F(PrefsDriverTest, EachStepAndTheQuitWriteTheirChangesInOneRewrite) {
    mApp->mPrefsKey = "Maker\\Game3";
    fs::create_directories(mFolder + "/config");
    Testing::FileReplacementCounter writes(mFolder + "/config", "com.maker.game3.prefs");
    ScriptedPump pump;
    Macosx().SetEventPump(&pump);
    // The writesAfter counts are running totals: 1, 1, 1, then 2. The last row turns Key0 from the
    // integer 0 into the boolean true, which counts as a change. Finding Key39 in the first row
    // shows that the single rewrite came after the whole batch.
    const struct {
        const char* what;
        std::function<void()> action;
        int writesAfter;
        const char* inFile;
    } steps[] = {
        {"forty changes",
         [this] {
             for (int i = 0; i < 40; ++i)
                 Driver().RegistryWriteInteger("Key" + std::to_string(i), i);
         },
         1, "\"Key39\" = 39"},
        {"the same values again", [this] { Driver().RegistryWriteInteger("Key0", 0); }, 1, "\"Key0\" = 0"},
        {"nothing", nullptr, 1, "\"Key0\" = 0"},
        {"one change", [this] { Driver().RegistryWriteBoolean("Key0", true); }, 2, "\"Key0\" = true"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        pump.mAction = step.action;
        // Puts the loop back to the same phase, so that each row exercises the same part of
        // UpdateAppStep.
        mApp->mStepPhase = 0;
        ASSERT_TRUE(mApp->UpdateAppStep(nullptr));
        EXPECT_EQ(writes.Count(), step.writesAfter);
        EXPECT_NE(ReadFile(DomainFile("com.maker.game3")).find(step.inFile), std::string::npos);
    }
    // The driver only points to this local pump. Detaching it also keeps the last action from
    // running again during the quit.
    Macosx().SetEventPump(nullptr);

    mApp->ReadFromRegistry();
    // Counted after the read, so a write caused by loading the settings would not be mistaken for
    // one made by the quit. The new volume below then gives the quit something to save.
    const int beforeQuit = writes.Count();
    mApp->mMusicVolume = 0.25;
    mApp->Shutdown();
    EXPECT_EQ(writes.Count(), beforeQuit + 1);
    mApp.reset();
    // Shutdown has already saved everything, so destroying the app must not rewrite the file.
    EXPECT_EQ(writes.Count(), beforeQuit + 1);
}

// A key with slashes could lead outside the preferences folder, so it is refused before anything
// is created. The refusal does not fix the domain, and a proper key works afterwards.
TEST_F(PrefsDriverTest, KeyThatCannotNameAFileFormsNoDomain) {
    mApp->mPrefsKey = "Maker/../../escape";
    EXPECT_FALSE(Driver().RegistryWriteInteger("k", 1));
    EXPECT_FALSE(fs::exists(mFolder + "/config"));
    mApp->mPrefsKey = "Maker\\Game3";
    EXPECT_TRUE(Driver().RegistryWriteInteger("k", 1));
}

TEST_F(PrefsDriverTest, TypedValuesRoundTripAndMismatchReadsFalse) {
    mApp->mPrefsKey = "Maker\\Game3";
    ASSERT_TRUE(Driver().RegistryWriteInteger("MusicVolume", 7));
    ASSERT_TRUE(Driver().RegistryWriteBoolean("WaitForVSync", true));

    int number = 0;
    EXPECT_TRUE(Driver().RegistryReadInteger("MusicVolume", &number));
    EXPECT_EQ(number, 7);
    std::string narrow = "unchanged";
    // A read of the wrong type does not convert the value: it returns false and leaves the
    // caller's variable alone, so a default placed there beforehand survives.
    EXPECT_FALSE(Driver().RegistryReadString("MusicVolume", &narrow));
    EXPECT_EQ(narrow, "unchanged");
    bool flag = false;
    EXPECT_FALSE(Driver().RegistryReadBoolean("MusicVolume", &flag));
    EXPECT_TRUE(Driver().RegistryReadBoolean("WaitForVSync", &flag));
    EXPECT_TRUE(flag);
    // 42 is neither the stored 7 nor a 0 or 1 converted from the boolean, so any write to the
    // variable would show.
    number = 42;
    EXPECT_FALSE(Driver().RegistryReadInteger("WaitForVSync", &number));
    EXPECT_FALSE(Driver().RegistryReadInteger("Missing", &number));
    EXPECT_EQ(number, 42);

    // The values are in the file, for the next run.
    mApp.reset();
    // There was no explicit flush: ending the first app is what saved the values. The new app
    // starts without a key and needs it set again.
    mApp = std::make_unique<GlivAppBase>();
    mApp->mPrefsKey = "Maker\\Game3";
    EXPECT_TRUE(Driver().RegistryReadInteger("MusicVolume", &number));
    EXPECT_EQ(number, 7);
}

TEST_F(PrefsDriverTest, StringsKeepTheirUnits) {
    mApp->mPrefsKey = "Maker\\Game3";
    // Wide text is kept as 16-bit units, and a narrow read keeps the low byte of each. U+20AC
    // reads back narrow as 0xAC; 0x1D11E is cut to 0xD11E, then to 0x1E. Text ends at the first
    // null, so "ab\0cd" becomes "ab".
    const struct {
        std::wstring written;
        std::wstring wideRead;
        std::string narrowRead;
    } wideCases[] = {
        {L"Jos\u00e9", L"Jos\u00e9", "Jos\xE9"},
        {L"\u20ac", L"\u20ac", "\xAC"},
        {std::wstring(1, static_cast<wchar_t>(0x1D11E)), L"\xD11E", "\x1E"},
        {std::wstring(L"ab\0cd", 5), L"ab", "ab"},
    };
    for (const auto& c : wideCases) {
        ASSERT_TRUE(Driver().RegistryWriteString("Name", c.written));
        std::wstring wide;
        std::string narrow;
        EXPECT_TRUE(Driver().RegistryReadString("Name", &wide));
        EXPECT_TRUE(Driver().RegistryReadString("Name", &narrow));
        EXPECT_EQ(wide, c.wideRead);
        EXPECT_EQ(narrow, c.narrowRead);
    }

    // The explicit length of 9 carries the embedded null into the call; a plain literal would stop
    // before it. Reading wide turns byte 0xE9 into U+00E9, one unit per byte, with no UTF-8
    // decoding.
    ASSERT_TRUE(Driver().RegistryWriteString("Name", std::string("Caf\xE9\0tail", 9)));
    std::string narrow;
    std::wstring wide;
    EXPECT_TRUE(Driver().RegistryReadString("Name", &narrow));
    EXPECT_EQ(narrow, "Caf\xE9");
    EXPECT_TRUE(Driver().RegistryReadString("Name", &wide));
    EXPECT_EQ(wide, L"Caf\u00e9");
}

TEST_F(PrefsDriverTest, DataIsNeverReadAndNothingIsErased) {
    mApp->mPrefsKey = "Maker\\Game3";
    const unsigned char bytes[] = {1, 2, 3};
    EXPECT_TRUE(Driver().RegistryWriteData("Blob", bytes, 3));
    Macosx().FlushPrefs();
    // Data is stored as two hex digits per byte, so 1, 2, 3 becomes 010203.
    EXPECT_NE(ReadFile(DomainFile("com.maker.game3")).find("data \"Blob\" = 010203"), std::string::npos);
    unsigned char out[3] = {9, 9, 9};
    unsigned long length = 3;
    // The read fails although the value exists and the buffer is large enough, and the buffer
    // keeps its 9s.
    EXPECT_FALSE(Driver().RegistryReadData("Blob", out, &length));
    EXPECT_EQ(out[0], 9);

    ASSERT_TRUE(Driver().RegistryWriteInteger("MusicVolume", 7));
    EXPECT_FALSE(Driver().RegistryEraseValue("MusicVolume"));
    int number = 0;
    EXPECT_TRUE(Driver().RegistryReadInteger("MusicVolume", &number));
    EXPECT_EQ(number, 7);
}

TEST_F(PrefsDriverTest, PreferredScreenIsTheDriverConfiguration) {
    mApp->mPrefsKey = "Maker\\Game3";
    Macosx().mPreferredScreen = 5;
    // Nothing is stored yet, so the read keeps the number already held.
    Macosx().ReadFromConfig();
    EXPECT_EQ(Macosx().mPreferredScreen, 5u);

    Macosx().mPreferredScreen = 2;
    Macosx().WriteToConfig();
    // Clearing the field first proves that the 2 comes back from the stored setting.
    Macosx().mPreferredScreen = 0;
    Macosx().ReadFromConfig();
    EXPECT_EQ(Macosx().mPreferredScreen, 2u);
    int number = 0;
    EXPECT_TRUE(Driver().RegistryReadInteger("PreferredScreen", &number));
    EXPECT_EQ(number, 2);
}

// A negative screen number names no screen: the one held stays, and that is
// what is written back.
TEST_F(PrefsDriverTest, NegativePreferredScreenIsIgnored) {
    mApp->mPrefsKey = "Maker\\Game3";
    ASSERT_TRUE(Driver().RegistryWriteInteger("PreferredScreen", -1));
    Macosx().mPreferredScreen = 0;
    Macosx().ReadFromConfig();
    EXPECT_EQ(Macosx().mPreferredScreen, 0u);
    Macosx().WriteToConfig();
    // Starts at -1, the value stored earlier, so the 0 below can only come from a read of the
    // rewritten setting.
    int number = -1;
    EXPECT_TRUE(Driver().RegistryReadInteger("PreferredScreen", &number));
    EXPECT_EQ(number, 0);
}

TEST_F(PrefsDriverTest, WriteBytesCreatesTheFolders) {
    // The backslashes are taken as folder separators, and both missing folders are made on the
    // way.
    const std::string path = mFolder + "\\a\\b\\c.dat";
    const unsigned char bytes[] = {'x', 'y', 'z'};
    ASSERT_TRUE(Driver().WriteBytesToFile(path, bytes, 3));
    EXPECT_EQ(ReadFile(mFolder + "/a/b/c.dat"), "xyz");
    // A null pointer is accepted with a length of zero and gives an empty file, while a negative
    // length is refused before any file is made.
    EXPECT_TRUE(Driver().WriteBytesToFile(mFolder + "/a/empty.dat", nullptr, 0));
    EXPECT_TRUE(fs::is_regular_file(mFolder + "/a/empty.dat"));
    EXPECT_FALSE(Driver().WriteBytesToFile(mFolder + "/a/negative.dat", bytes, -1));
    EXPECT_FALSE(fs::exists(mFolder + "/a/negative.dat"));
}

// A short write: the file-size limit stops the write part way.
TEST_F(PrefsDriverTest, ShortWriteFailsAndKeepsTheOldFile) {
    const std::string path = mFolder + "/save.dat";
    const unsigned char old[] = {'o', 'l', 'd'};
    ASSERT_TRUE(Driver().WriteBytesToFile(path, old, 3));

    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit raises SIGXFSZ, which by default ends the process. When it is ignored,
    // the write call reports an error instead.
    auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit drops, so it can be raised again without privileges. At 100 bytes it
    // falls inside the 1000-byte write.
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::vector<unsigned char> big(1000, 'n');
    const bool written = Driver().WriteBytesToFile(path, big.data(), static_cast<int>(big.size()));
    // The limit and the handler are restored before any check, because the limit covers the whole
    // process, including a test report written to a file.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(ReadFile(path), "old");
    // The one entry is save.dat itself, so the failed write left no partial or temporary file
    // beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(mFolder), fs::directory_iterator()), 1);
}

TEST_F(PrefsDriverTest, BufferRoundTripsThroughAFile) {
    Buffer written;
    written.WriteLong(0x01020304);
    written.WriteString("profile");
    const std::string path = mFolder + "/users/p.dat";
    ASSERT_TRUE(Driver().WriteBufferToFile(path, &written));
    Buffer read;
    // This stale byte must be gone after the read: the file replaces the buffer's contents rather
    // than being appended, or the lengths would differ by one.
    read.WriteByte(0xEE);
    ASSERT_TRUE(Driver().ReadBufferFromFile(path, &read));
    ASSERT_EQ(read.GetDataLen(), written.GetDataLen());
    EXPECT_TRUE(std::equal(read.GetDataPtr(), read.GetDataPtr() + read.GetDataLen(), written.GetDataPtr()));
}

TEST_F(PrefsDriverTest, MissingFileLeavesTheBufferAsItWas) {
    Buffer buffer;
    buffer.WriteByte(0xEE);
    // A failed read must not clear the buffer first; the single byte put in above is still there.
    EXPECT_FALSE(Driver().ReadBufferFromFile(mFolder + "/missing.dat", &buffer));
    ASSERT_EQ(buffer.GetDataLen(), 1);
    EXPECT_EQ(buffer.GetDataPtr()[0], 0xEE);
}

class ArchiveStandIn : public IDataFileSystem {
public:
    std::unique_ptr<DataFile> FOpen(const std::string& path, const char*, int) override {
        // Matches the path with its backslash, so the read succeeds only if the driver hands the
        // name on unchanged.
        if (path != "properties\\partner.xml")
            return nullptr;
        return std::make_unique<MemoryDataFile>("<from archive>", 14);
    }
};

TEST_F(PrefsDriverTest, ReadGoesThroughTheArchiveLayer) {
    ArchiveStandIn archive;
    IDataFileSystem* previous = gDataFileSystem;
    gDataFileSystem = &archive;
    Buffer buffer;
    const bool read = Driver().ReadBufferFromFile("properties\\partner.xml", &buffer);
    // Restored before the assertion, which leaves the test on failure and would otherwise keep the
    // global pointing at a destroyed local object.
    gDataFileSystem = previous;
    ASSERT_TRUE(read);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.GetDataPtr()), buffer.GetDataLen()), "<from archive>");
}

} // namespace
} // namespace Gliv
