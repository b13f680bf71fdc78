/*
 * Checks that a preferences store keeps typed values intact through its text file, whatever state
 * that file is in. Writes change only the store in memory; a flush, or the store's destruction,
 * puts them on disk by replacing the file whole, and a second store on the same path then shows
 * what arrived. Further tests hand the store damaged or unsuitable files, or kill child processes
 * in the middle of writing, and look at what is left in the folder. The remaining ones feed lines
 * straight to the parser, map domain names to paths, and call the atomic file write on its own.
 */
#include "platform/sdl/PrefsStore.h"

#include "platform/sdl/HostFiles.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace Gliv::Host {
namespace {

namespace fs = std::filesystem;

using Testing::ScopedEnvironment;

// Copies the stream buffer in one go, in binary mode so that bytes compare exactly. A file that
// cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream is a temporary, so the file is closed, and its text handed to the system, by the end
// of the statement. The caller can open a store on the path straight away.
void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The member order matters: mFolder is read from mScratch, and mPath is built from mFolder, so
// each must be declared after the one it uses.
class PrefsStoreTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mScratch.IsValid()); }

    Testing::ScratchFolder mScratch{"prefs-store"};
    const std::string mFolder = mScratch.GetPath();
    const std::string mPath = mFolder + "/com.maker.game3.prefs";
};

TEST_F(PrefsStoreTest, TypedValuesSurviveTheFile) {
    // Mixes what the text format has to escape or encode: a quote, a backslash, a control
    // character, a two-byte letter and a character outside the 16-bit range, which takes a
    // surrogate pair.
    const std::u16string text = u"Jos\u00e9 \"\\\u0001\U0001D11E";
    // Surrogates without a partner have no valid UTF-8 form, and the final 0 is part of the
    // string, which is four units long. Both must come back unchanged.
    const std::u16string loneSurrogates = {0xD800, u'x', 0xDC00, 0};
    const uint8_t bytes[] = {0x00, 0x7F, 0xFF, 0x10};
    {
        // No flush is called in this block. The values reach the file when the store goes out of
        // scope, so the block has to end before the path is read again.
        PrefsStore store(mPath);
        ASSERT_TRUE(store.WriteInteger("MusicVolume", 85));
        ASSERT_TRUE(store.WriteInteger("Lowest", INT32_MIN));
        ASSERT_TRUE(store.WriteBoolean("Muted", true));
        ASSERT_TRUE(store.WriteString("Name", text));
        ASSERT_TRUE(store.WriteString("Odd", loneSurrogates));
        ASSERT_TRUE(store.WriteString("Empty", u""));
        ASSERT_TRUE(store.WriteData("Blob", bytes, sizeof bytes));
        // A null pointer is accepted together with a size of zero, and reads back as present but
        // empty.
        ASSERT_TRUE(store.WriteData("NoBytes", nullptr, 0));
        ASSERT_TRUE(store.WriteString("Key \"with\" quotes\t", u"v"));
    }
    PrefsStore reread(mPath);
    int32_t number = 0;
    bool flag = false;
    std::u16string units;
    std::vector<uint8_t> data;
    EXPECT_TRUE(reread.ReadInteger("MusicVolume", &number));
    EXPECT_EQ(number, 85);
    EXPECT_TRUE(reread.ReadInteger("Lowest", &number));
    EXPECT_EQ(number, INT32_MIN);
    EXPECT_TRUE(reread.ReadBoolean("Muted", &flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(reread.ReadString("Name", &units));
    EXPECT_EQ(units, text);
    EXPECT_TRUE(reread.ReadString("Odd", &units));
    EXPECT_EQ(units, loneSurrogates);
    EXPECT_TRUE(reread.ReadString("Empty", &units));
    EXPECT_EQ(units, u"");
    EXPECT_TRUE(reread.ReadData("Blob", &data));
    EXPECT_EQ(data, std::vector<uint8_t>(bytes, bytes + sizeof bytes));
    EXPECT_TRUE(reread.ReadData("NoBytes", &data));
    EXPECT_TRUE(data.empty());
    EXPECT_TRUE(reread.ReadString("Key \"with\" quotes\t", &units));
    EXPECT_EQ(units, u"v");
}

TEST_F(PrefsStoreTest, FileIsReadableText) {
    PrefsStore store(mPath);
    store.WriteInteger("MusicVolume", -5);
    store.WriteBoolean("Muted", false);
    store.WriteString("Name", u"Jos\u00e9");
    const uint8_t bytes[] = {0x0A, 0xFF};
    store.WriteData("Blob", bytes, 2);
    // Held until the flush, which writes them all at once.
    EXPECT_FALSE(fs::exists(mPath));
    EXPECT_TRUE(store.HasUnflushedChanges());
    ASSERT_TRUE(store.Flush());
    EXPECT_FALSE(store.HasUnflushedChanges());
    // The lines come out in key order, not in the order of the writes: Blob, MusicVolume, Muted,
    // Name. Data is written as two lowercase hex digits a byte, so 0x0A keeps its leading zero.
    EXPECT_EQ(ReadFile(mPath), "# Preferences, one value a line: <type> \"<key>\" = <value>\n"
                               "data \"Blob\" = 0aff\n"
                               "int \"MusicVolume\" = -5\n"
                               "bool \"Muted\" = false\n"
                               "string \"Name\" = \"Jos\xC3\xA9\"\n");
}

TEST_F(PrefsStoreTest, MismatchAndMissingLeaveTheOutValue) {
    PrefsStore store(mPath);
    store.WriteInteger("Number", 7);
    store.WriteString("Text", u"7");
    // Start values that no read below could produce by chance, so an out parameter touched by a
    // failed read shows up. There is no conversion between types: the string "7" is not readable
    // as an integer.
    int32_t number = 99;
    bool flag = true;
    std::u16string units = u"kept";
    std::vector<uint8_t> data = {1};
    EXPECT_FALSE(store.ReadString("Number", &units));
    EXPECT_FALSE(store.ReadBoolean("Number", &flag));
    EXPECT_FALSE(store.ReadData("Number", &data));
    EXPECT_FALSE(store.ReadInteger("Text", &number));
    EXPECT_FALSE(store.ReadInteger("Missing", &number));
    EXPECT_EQ(units, u"kept");
    EXPECT_TRUE(flag);
    EXPECT_EQ(data, std::vector<uint8_t>{1});
    EXPECT_EQ(number, 99);

    // A write replaces the value whatever its type was.
    store.WriteBoolean("Number", false);
    EXPECT_FALSE(store.ReadInteger("Number", &number));
    EXPECT_TRUE(store.ReadBoolean("Number", &flag));
    EXPECT_FALSE(flag);
}

TEST_F(PrefsStoreTest, KeysOutsideAsciiAreRefused) {
    PrefsStore store(mPath);
    EXPECT_FALSE(store.WriteInteger("caf\xC3\xA9", 1));
    // The explicit length of 3 keeps the embedded NUL in the key; without it the string would end
    // after "a".
    EXPECT_FALSE(store.WriteInteger(std::string("a\0b", 3), 1));
    EXPECT_FALSE(fs::exists(mPath));
    // An empty key is valid; only characters outside the permitted range are refused.
    EXPECT_TRUE(store.WriteInteger("", 1));
}

TEST_F(PrefsStoreTest, RewriteReplacesTheFileWhole) {
    PrefsStore store(mPath);
    ASSERT_TRUE(store.WriteInteger("First", 1));
    ASSERT_TRUE(store.Flush());
    const std::string before = ReadFile(mPath);
    struct stat oldStatus;
    ASSERT_EQ(stat(mPath.c_str(), &oldStatus), 0);
    // The open descriptor keeps the old file's inode alive after its name is gone. That lets its
    // content be read later, and also stops the inode number from being reused, which the
    // comparison below relies on.
    const int reader = open(mPath.c_str(), O_RDONLY);
    ASSERT_GE(reader, 0);

    // Much longer than the first version, so a write in place would show up in the old descriptor.
    ASSERT_TRUE(store.WriteString("Second", std::u16string(5000, u'x')));
    ASSERT_TRUE(store.Flush());

    // A reader that opened the old file still sees all of it: nothing was
    // truncated or written in place.
    std::string seen(before.size() + 100, '\0');
    const ssize_t got = pread(reader, seen.data(), seen.size(), 0);
    close(reader);
    seen.resize(got > 0 ? static_cast<size_t>(got) : 0);
    EXPECT_EQ(seen, before);
    struct stat newStatus;
    ASSERT_EQ(stat(mPath.c_str(), &newStatus), 0);
    EXPECT_NE(newStatus.st_ino, oldStatus.st_ino);
    // One entry in the folder means that the temporary used for the rewrite is gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(mFolder), fs::directory_iterator()), 1);
}

TEST_F(PrefsStoreTest, FailedRewriteKeepsTheOldFile) {
    // The store loads this file when it is constructed, before the path is turned into a folder.
    WriteFile(mPath, "int \"Old\" = 1\n");
    PrefsStore store(mPath);
    // A folder where the file should be cannot be replaced by a rename.
    fs::remove(mPath);
    fs::create_directory(mPath);
    // Content inside makes the folder impossible to replace or remove as an empty one.
    fs::create_directory(mPath + "/keep");
    // The write succeeds because it only changes memory; the obstacle is met at the flush.
    EXPECT_TRUE(store.WriteInteger("New", 2));
    EXPECT_FALSE(store.Flush());
    EXPECT_TRUE(fs::is_directory(mPath + "/keep"));
    // Only the blocking folder remains, so the failed flush cleaned up its own temporary.
    EXPECT_EQ(std::distance(fs::directory_iterator(mFolder), fs::directory_iterator()), 1);
    int32_t number = 0;
    EXPECT_TRUE(store.ReadInteger("New", &number));
    EXPECT_EQ(number, 2);

    // The change is still held: once the way is clear the next flush writes it.
    EXPECT_TRUE(store.HasUnflushedChanges());
    fs::remove_all(mPath);
    EXPECT_TRUE(store.Flush());
    EXPECT_NE(ReadFile(mPath).find("int \"New\" = 2"), std::string::npos);
}

TEST_F(PrefsStoreTest, WriteCreatesTheMissingFolders) {
    // Neither "config" nor "deeper" exists yet; the flush makes both.
    const std::string nested = mFolder + "/config/deeper/com.x.prefs";
    PrefsStore store(nested);
    EXPECT_TRUE(store.WriteBoolean("On", true));
    EXPECT_TRUE(store.Flush());
    EXPECT_TRUE(fs::is_regular_file(nested));
}

// What is not a small regular file, or is an empty one, is read as damaged: an
// empty store, at once, without waiting on a FIFO or reading a device without
// end.
TEST_F(PrefsStoreTest, OnlySmallRegularFilesAreRead) {
    const std::string line = "int \"Kept\" = 7\n";
    // Each case makes one kind of object at the path and says whether the store should read it.
    // The last one is a valid line followed by a comment of 4 << 20, or 4194304, bytes: it is
    // refused for its size alone, although the line would parse.
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
        bool read;
    } cases[] = {
        {"plain", [&](const std::string& path) { WriteFile(path, line); }, true},
        {"link to a plain file",
         [&](const std::string& path) {
             // The link is followed to its target, so what counts is the kind of file at the end
             // of the link.
             WriteFile(path + ".target", line);
             fs::create_symlink(path + ".target", path);
         },
         true},
        {"FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, false},
        // Never written so: every file written begins with its header line.
        {"empty", [](const std::string& path) { WriteFile(path, ""); }, false},
        {"link to /dev/zero", [](const std::string& path) { fs::create_symlink("/dev/zero", path); }, false},
        {"folder", [](const std::string& path) { fs::create_directory(path); }, false},
        {"over 4 MB", [&](const std::string& path) { WriteFile(path, line + "#" + std::string(4 << 20, 'x')); },
         false},
    };
    int index = 0;
    for (const auto& c : cases) {
        const std::string path = mFolder + "/case" + std::to_string(index++) + ".prefs";
        c.make(path);
        PrefsStore store(path);
        int32_t number = 0;
        EXPECT_EQ(store.ReadInteger("Kept", &number), c.read) << c.name;
        EXPECT_EQ(store.FormatText().find("Kept") != std::string::npos, c.read) << c.name;
        // What was there is moved aside, out of the way of the next write.
        EXPECT_EQ(store.WasDamaged(), !c.read) << c.name;
        // Looks at the entry itself without following it, because a moved link is still a link and
        // has to be found as such.
        EXPECT_EQ(fs::exists(fs::symlink_status(path + ".bad")), !c.read) << c.name;
        EXPECT_EQ(store.WasKeptAside(), !c.read) << c.name;
    }
}

// A file cut inside its last line or holding lines that are no setting gives
// the settings that do parse, keeps its bytes beside it as .bad, and is
// replaced whole by the next flush; a whole file is left alone.
TEST_F(PrefsStoreTest, DamagedTextIsKeptAsideAndRewritten) {
    const std::string whole = "int \"A\" = 1\nint \"B\" = 2\n";
    // Cutting three characters off the end removes the space, the 2 and the newline, leaving B
    // without a value. A junk line between two settings costs neither of them, while a junk value
    // loses only its own key.
    const struct {
        const char* name;
        std::string text;
        bool damaged;
        bool hasB;
    } cases[] = {
        {"whole", whole, false, true},
        {"cut in the last line", whole.substr(0, whole.size() - 3), true, false},
        {"a line of junk", "int \"A\" = 1\n\x01\x02junk\nint \"B\" = 2\n", true, true},
        {"a value of junk", "int \"A\" = 1\nint \"B\" = two\n", true, false},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = mFolder + "/text" + std::to_string(index++) + ".prefs";
        WriteFile(path, c.text);
        {
            // The inner block ends this store before the files are examined.
            PrefsStore store(path);
            EXPECT_EQ(store.WasDamaged(), c.damaged);
            int32_t number = 0;
            EXPECT_TRUE(store.ReadInteger("A", &number));
            EXPECT_EQ(store.ReadInteger("B", &number), c.hasB);
            // Damage alone counts as an unflushed change, so the flush rewrites the file although
            // nothing was written to the store.
            EXPECT_EQ(store.HasUnflushedChanges(), c.damaged);
            EXPECT_TRUE(store.Flush());
        }
        EXPECT_EQ(fs::exists(path + ".bad"), c.damaged);
        if (c.damaged) {
            EXPECT_EQ(ReadFile(path + ".bad"), c.text);
            // The rewritten file must open as undamaged, or the next start would set it aside
            // again.
            EXPECT_FALSE(PrefsStore(path).WasDamaged());
        }
    }
}

// Temporaries of the same target that no live writer holds are cleared by
// the next write; a live writer's, other targets' and other files stay.
TEST_F(PrefsStoreTest, NextWriteClearsStaleTemporariesOnly) {
    // A temporary is named after its target plus a dot and six letters or digits.
    const std::vector<std::string> stale = {mPath + ".aB3dE9", mPath + ".000000"};
    // Each name misses one condition: ".bak" has too short a suffix, "aB3dE9x" one character too
    // many, the third belongs to another target, and the last fits the pattern but is locked
    // below.
    const std::vector<std::string> kept = {mPath + ".bak", mPath + ".aB3dE9x", mFolder + "/other.prefs.aB3dE9",
                                           mPath + ".LiVe01"};
    for (const std::string& path : stale)
        WriteFile(path, "torn");
    for (const std::string& path : kept)
        WriteFile(path, "mine");
    // Stands in for a writer still at work on the last entry of the list. The lock belongs to this
    // open descriptor, so it must stay open until the flush is done; closing it releases the lock.
    const int live = open(kept.back().c_str(), O_RDONLY);
    ASSERT_GE(live, 0);
    ASSERT_EQ(flock(live, LOCK_EX), 0);

    PrefsStore store(mPath);
    ASSERT_TRUE(store.WriteInteger("Fresh", 1));
    ASSERT_TRUE(store.Flush());
    close(live);
    for (const std::string& path : stale)
        EXPECT_FALSE(fs::exists(path)) << path;
    for (const std::string& path : kept)
        EXPECT_EQ(ReadFile(path), "mine") << path;
}

// Writers killed in the middle of their writes, round after round: the file
// reads back whole as one of the versions written, and the next write leaves
// no temporary behind.
class KilledWriters : public PrefsStoreTest {
protected:
    static constexpr int kRounds = 40;

    // In each round a child runs write(1), write(2), ... and is killed a
    // moment after a temporary of its own appears; check runs on what it left.
    template <class Write, class Check>
    void KillRepeatedly(const std::string& folder, const std::string& target, Write write, Check check) {
        // A fixed seed gives the same series of delays in every run, though the scheduling still
        // varies.
        std::mt19937 random(26);
        for (int round = 0; round < kRounds; ++round) {
            // Temporaries from earlier rounds may still be there, so only a name missing from this
            // list proves that the new child has begun a write.
            const std::vector<std::string> before = Temporaries(folder, target);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                // The loop has no end, so the child never returns into the test framework; it
                // leaves only by being killed.
                for (uint32_t generation = 1;; ++generation)
                    write(generation);
            }
            // However loaded the machine, the kill lands during a write.
            for (int wait = 0; wait < 20000; ++wait) {
                // Polls every 500 microseconds, up to 20000 times, which gives a slow machine at
                // least ten seconds before the kill goes ahead anyway.
                const std::vector<std::string> now = Temporaries(folder, target);
                if (std::any_of(now.begin(), now.end(), [&](const std::string& name) {
                        return std::find(before.begin(), before.end(), name) == before.end();
                    }))
                    break;
                usleep(500);
            }
            // A further 0 to 3 milliseconds spreads the kills over different stages of the write.
            usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, 3000)(random)));
            kill(child, SIGKILL);
            int status = 0;
            // Reaping the child before the check makes sure that nothing is still writing while
            // the file is read.
            ASSERT_EQ(waitpid(child, &status, 0), child);
            // A child that exited by itself would not have been interrupted, so the round would
            // prove nothing.
            ASSERT_TRUE(WIFSIGNALED(status));
            check();
            mLeftBehind += static_cast<int>(Temporaries(folder, target).size());
        }
    }

    static std::vector<std::string> Temporaries(const std::string& folder, const std::string& target) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            // The length test admits exactly a dot and six characters: "sound.wav.aB3dE9" has 16
            // characters, 9 for the target plus 7. The second test requires the target and dot at
            // the very start of the name.
            if (name.size() == target.size() + 7 && name.rfind(target + ".", 0) == 0)
                names.push_back(name);
        }
        return names;
    }

    // Sum of the temporaries found after each kill. One that survives several rounds is counted in
    // each, so only whether it is above zero has a meaning.
    int mLeftBehind = 0;
};

TEST_F(KilledWriters, PreferencesStayWholeAndTemporariesGo) {
    // 262144 bytes, large enough for a write to take a noticeable time.
    constexpr size_t kBodyBytes = 256 << 10;
    // Each version is one byte value repeated, and the store's destruction writes it out.
    // Consecutive versions differ in that value, even where generation 256 wraps to 0, so a
    // mixture of two shows as unequal bytes.
    auto write = [&](uint32_t generation) {
        PrefsStore store(mPath);
        const std::vector<uint8_t> body(kBodyBytes, static_cast<uint8_t>(generation));
        store.WriteData("Body", body.data(), body.size());
    };
    auto check = [&] {
        // A kill before the first replacement leaves no file, which is a valid outcome.
        if (!fs::exists(mPath))
            return;
        PrefsStore store(mPath);
        std::vector<uint8_t> read;
        ASSERT_TRUE(store.ReadData("Body", &read));
        ASSERT_EQ(read.size(), kBodyBytes);
        ASSERT_EQ(std::count(read.begin(), read.end(), read[0]), static_cast<long>(read.size()));
    };
    KillRepeatedly(mFolder, "com.maker.game3.prefs", write, check);
    // Without this the test could pass with every kill landing between writes.
    EXPECT_GT(mLeftBehind, 0) << "no kill landed during a write";
    // One ordinary flush, with no child running, must clear what the killed writers left.
    PrefsStore store(mPath);
    ASSERT_TRUE(store.WriteInteger("After", 1));
    ASSERT_TRUE(store.Flush());
    EXPECT_TRUE(Temporaries(mFolder, "com.maker.game3.prefs").empty());
}

TEST_F(KilledWriters, CacheFilesStayWholeAndTemporariesGo) {
    const std::string folder = mFolder + "/cached";
    fs::create_directory(folder);
    const std::string path = folder + "/sound.wav";
    // The first four bytes hold the generation, lowest byte first, and the rest a fill derived
    // from it, so a reader can rebuild the expected content from the file alone. Generation 300
    // starts 2C 01 00 00 and is filled with 0x34, the low byte of 2100.
    auto bytesOf = [](uint32_t generation) {
        std::vector<uint8_t> bytes(1 << 20, static_cast<uint8_t>(generation * 7));
        for (int i = 0; i < 4; ++i)
            bytes[i] = static_cast<uint8_t>(generation >> (8 * i));
        return bytes;
    };
    auto write = [&](uint32_t generation) {
        const std::vector<uint8_t> bytes = bytesOf(generation);
        WriteFileAtomically(path, bytes.data(), bytes.size());
    };
    auto check = [&] {
        if (!fs::exists(path))
            return;
        const std::string text = ReadFile(path);
        const std::vector<uint8_t> read(text.begin(), text.end());
        ASSERT_GE(read.size(), 4u);
        // The top byte is widened to unsigned first, since shifting a value of 128 or more by 24
        // would not fit a signed int.
        const uint32_t generation = read[0] | read[1] << 8 | read[2] << 16 | uint32_t{read[3]} << 24;
        ASSERT_TRUE(read == bytesOf(generation)) << "generation " << generation;
    };
    KillRepeatedly(folder, "sound.wav", write, check);
    EXPECT_GT(mLeftBehind, 0) << "no kill landed during a write";
    const uint8_t next[] = {1, 2, 3};
    // Even a three-byte write has to clear the temporaries of its target.
    ASSERT_TRUE(WriteFileAtomically(path, next, sizeof next));
    EXPECT_TRUE(Temporaries(folder, "sound.wav").empty());
}

TEST(PrefsStoreText, LinesThatDoNotParseAreSkipped) {
    // Integers must fit 32 signed bits, without a plus sign or trailing characters. Data may be
    // empty but needs pairs of hex digits. The raw bytes in the string cases are invalid UTF-8: C0
    // AF is an overlong slash, ED A0 80 a surrogate, E2 82 a cut sequence, F4 90 80 80 lies above
    // U+10FFFF. Keys are checked after their escapes are decoded, so an escaped NUL is refused as
    // well.
    const struct {
        const char* line;
        bool kept;
    } cases[] = {
        {"int \"k\" = 12", true},
        {"  int\t\"k\"=12  \r", true},
        {"int \"k\" = -2147483648", true},
        {"int \"k\" = 2147483648", false},
        {"int \"k\" = -2147483649", false},
        {"int \"k\" = 99999999999999999999999", false},
        {"int \"k\" = 1x", false},
        {"int \"k\" = +1", false},
        {"int \"k\" = ", false},
        {"int \"k\" 12", false},
        {"int k = 12", false},
        {"bool \"k\" = true", true},
        {"bool \"k\" = yes", false},
        {"string \"k\" = \"a\\u00e9\\\"\"", true},
        {"string \"k\" = \"unterminated", false},
        {"string \"k\" = \"bad \\x escape\"", false},
        {"string \"k\" = \"short \\u12\"", false},
        {"string \"k\" = \"raw\ttab\"", false},
        {"string \"k\" = \"overlong \xC0\xAF\"", false},
        {"string \"k\" = \"surrogate \xED\xA0\x80\"", false},
        {"string \"k\" = \"cut \xE2\x82\"", false},
        {"string \"k\" = \"beyond \xF4\x90\x80\x80\"", false},
        {"string \"k\" = \"ok\" trailing", false},
        {"data \"k\" = 00ff", true},
        {"data \"k\" =", true},
        {"data \"k\" = 0", false},
        {"data \"k\" = 0g", false},
        {"float \"k\" = 1.5", false},
        {"int \"caf\\u00e9\" = 1", false},
        {"int \"nul\\u0000\" = 1", false},
        {"# int \"k\" = 1", false},
    };
    // What the store looks like when the line under test is dropped. Comparing formatted text
    // detects a kept line of any type without a typed read for each.
    PrefsStore baseline("");
    baseline.ParseText("int \"other\" = 5\n");
    for (const auto& c : cases) {
        PrefsStore store("");
        store.ParseText(std::string("int \"other\" = 5\n") + c.line + "\n");
        const bool kept = store.FormatText() != baseline.FormatText();
        EXPECT_EQ(kept, c.kept) << c.line;
        int32_t other = 0;
        // A line that fails to parse must not take its neighbour with it.
        EXPECT_TRUE(store.ReadInteger("other", &other)) << c.line;
    }
}

TEST(PrefsStoreText, LaterLineOfAKeyHolds) {
    PrefsStore store("");
    // The second line replaces the first although its type differs. The third does not parse, so
    // it neither replaces nor removes the boolean.
    store.ParseText("int \"k\" = 1\nbool \"k\" = true\nint \"k\" = oops\n");
    bool flag = false;
    EXPECT_TRUE(store.ReadBoolean("k", &flag));
    EXPECT_TRUE(flag);
}

TEST(PrefsStoreText, MissingFileIsAnEmptyStore) {
    PrefsStore store("/nonexistent-folder/none.prefs");
    int32_t number = 3;
    EXPECT_FALSE(store.ReadInteger("MusicVolume", &number));
    EXPECT_EQ(number, 3);
}

TEST(PrefsStoreDomain, DomainNamesOneFileInTheConfigFolder) {
    // A configHome that is relative or null is passed over for .config under home, and a trailing
    // slash is not doubled. An empty path marks a refused domain: one with a slash, a bare "..",
    // an empty name, a control character or a letter outside ASCII.
    const struct {
        const char* configHome;
        const char* home;
        const char* domain;
        const char* path;
    } cases[] = {
        {"/cfg/", "/home/u", "com.maker.game3", "/cfg/com.maker.game3.prefs"},
        {"relative", "/home/u", "com.maker.game3", "/home/u/.config/com.maker.game3.prefs"},
        {nullptr, "/home/u/", "com.a.b.c", "/home/u/.config/com.a.b.c.prefs"},
        {"/", "/home/u", "com.x", "/com.x.prefs"},
        {nullptr, "/", "com.x", "/.config/com.x.prefs"},
        {"/cfg", "/home/u", "com.a/../b", ""},
        {"/cfg", "/home/u", "..", ""},
        {"/cfg", "/home/u", "", ""},
        {"/cfg", "/home/u", "com.\n", ""},
        {"/cfg", "/home/u", "com.caf\xC3\xA9", ""},
    };
    for (const auto& c : cases) {
        ScopedEnvironment config("XDG_CONFIG_HOME", c.configHome);
        ScopedEnvironment home("HOME", c.home);
        EXPECT_EQ(PrefsStore::GetDomainPath(c.domain), c.path) << c.domain;
        // A refused domain gives a null store, so the caller has to test the pointer before using
        // it.
        EXPECT_EQ(PrefsStore::OpenDomain(c.domain) != nullptr, c.path[0] != '\0') << c.domain;
    }
}

// The missing parent folder is an error here, whereas a store's flush creates the folders it
// needs. A path ending in a slash names no file and is refused too.
TEST(WriteFileAtomically, RefusesWhatCannotBeWritten) {
    EXPECT_FALSE(WriteFileAtomically("", "x", 1));
    EXPECT_FALSE(WriteFileAtomically("/nonexistent-folder/file", "x", 1));
    EXPECT_FALSE(WriteFileAtomically(fs::temp_directory_path().string() + "/", "x", 1));
}

} // namespace
} // namespace Gliv::Host
