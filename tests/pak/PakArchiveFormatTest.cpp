/*
 * Checks the archive format from both ends: what PakWriter produces, what PakInterface reads back,
 * and the helpers for keys, file times and little-endian values between them. Most archive tests
 * follow one path: build bytes with a writer, write them to a scratch folder, add that file to a
 * local PakInterface, then open members by name. The scramble key has to be set on the reader
 * before the archive is added. Keys are checked against fixed tables and against PlainKey, a slow
 * byte-by-byte statement of the same rules. Tests that need no platform driver install a null one
 * for their scope.
 */
#include "pak/LittleEndian.h"
#include "pak/PakFile.h"
#include "pak/PakInterface.h"
#include "tests/pak/PakTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <sys/stat.h>
#include <utime.h>
#include <utility>
#include <vector>

namespace Gliv {
namespace {

using namespace PakTest;

// Hand-written bytes pin the format, so a matching mistake in writer and reader can't cancel out.
// The directory takes 8 header bytes, 21 for the entry (flags 1, name length 1, name 7, size 4,
// time 8) and 1 for the end entry, which puts the data at offset 30.
TEST(PakArchiveFormat, WriterLaysOutTheArchiveTheReaderExpects) {
    // One member "a/B.txt" holding "xyz", stamped 2001-09-09 01:46:40 UTC.
    const Bytes golden = {
        0xC0, 0x4A, 0xC0, 0xBA, 0, 0, 0, 0,                                  // magic, version
        0x00, 7, 'a', '/', 'B', '.', 't', 'x', 't',                          // flags, name
        3, 0, 0, 0,                                                          // size
        0x00, 0x80, 0xFF, 0x44, 0xD1, 0x38, 0xC1, 0x01,                      // file time
        0x80,                                                                // end entry
        'x', 'y', 'z',
    };
    // No key is set on this writer, so its default has to give unscrambled bytes. The name goes in
    // with its forward slash; the reader is what turns it into a backslash.
    PakWriter writer;
    ASSERT_TRUE(writer.AddMember("a/B.txt", ToBytes("xyz"), 1000000000));
    EXPECT_EQ(writer.Build(), golden);

    ScratchFolder folder;
    ScopedFileDriver noDriver(nullptr);
    PakInterface pak;
    pak.SetScrambleKey(0);
    ASSERT_TRUE(pak.AddPakFile(folder.Write("golden.pak", golden)));
    PFILE* member = pak.FOpen("A\\b.TXT", "rb", 2);
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->mRecord->mName, "a\\B.txt") << "stored case, backslash separators";
    // 33 bytes in all less the 3 of data gives 30, the first byte after the end entry.
    EXPECT_EQ(member->mRecord->mOffset, static_cast<int>(golden.size()) - 3);
    EXPECT_EQ(ReadAllThroughLayer(pak, member), "xyz");
    pak.FClose(member);
    int64_t time = 0;
    EXPECT_TRUE(pak.GetFileTime(&time, "a/b.txt", 2));
    EXPECT_EQ(time, 1000000000);
}

// Each way an archive reaches memory: read by the host with no driver, read
// into a buffer by the driver, mapped by the driver.
struct Loading {
    const char* mName;
    bool mDriver;
    // Has an effect only together with mDriver; the host reading installs no driver at all.
    bool mMapped;
};

TEST(PakArchiveFormat, ScrambledAndPlainArchivesReadAlike) {
    // All 256 byte values, so a zero byte, a carriage return or a byte with its top bit set would
    // show any loss or text handling on the way.
    std::string allBytes;
    for (int i = 0; i < 256; ++i)
        allBytes += static_cast<char>(i);
    const Loading loadings[] = {{"host", false, false}, {"buffered", true, false}, {"mapped", true, true}};
    for (uint8_t key : {uint8_t{0}, uint8_t{0x5A}}) {
        for (const Loading& loading : loadings) {
            SCOPED_TRACE(::testing::Message() << loading.mName << " archive, key " << int(key));
            ScratchFolder folder;
            TestFileDriver driver(folder.Path(), loading.mMapped);
            // Declared after the driver, so it is destroyed before the driver it points to.
            ScopedFileDriver install(loading.mDriver ? &driver : nullptr);
            PakInterface pak;
            // OpenDataFile further down takes no layer argument, so the local one has to be the
            // process-wide layer by then.
            ScopedPakLayer layer(&pak);
            pak.SetScrambleKey(key);

            PakWriter writer;
            writer.SetScrambleKey(key);
            ASSERT_TRUE(writer.AddMember("text/lines.txt", ToBytes("one\r\ntwo\n"), 0));
            ASSERT_TRUE(writer.AddMember("bin/all.bin", ToBytes(allBytes), 0));
            const std::string path = folder.Path() + "main.pak";
            ASSERT_TRUE(writer.WriteFile(path));
            ASSERT_TRUE(pak.AddPakFile(path));
            // Archives keep the key they were added under.
            pak.SetScrambleKey(0x33);

            PFILE* bin = pak.FOpen("bin/all.bin", "rb", 2);
            ASSERT_NE(bin, nullptr);
            EXPECT_EQ(ReadAllThroughLayer(pak, bin), allBytes);
            pak.FClose(bin);

            PFILE* lines = pak.FOpen("text/lines.txt", "rb", 2);
            // Character reads drop carriage returns: the 9 stored bytes come back as 8 characters,
            // followed by -1.
            std::string characters;
            for (int c; (c = pak.FGetC(lines)) != -1;)
                characters += static_cast<char>(c);
            EXPECT_EQ(characters, "one\ntwo\n");
            // The loop above ran to the end of the member, so the line reads need a rewind first.
            pak.FSeek(lines, 0, 0);
            char line[16];
            ASSERT_NE(pak.FGetS(line, sizeof(line), lines), nullptr);
            EXPECT_STREQ(line, "one\n");
            ASSERT_NE(pak.FGetS(line, sizeof(line), lines), nullptr);
            EXPECT_STREQ(line, "two\n");
            pak.FClose(lines);

            const unsigned char* data = nullptr;
            int size = 0;
            PFILE* copy = nullptr;
            ASSERT_TRUE(pak.LoadFileData("bin/all.bin", &data, &size, &copy, 2));
            EXPECT_EQ(ToText(data, static_cast<size_t>(size)), allBytes);
            // Of the six runs only the mapped one with key 0x5A gets a copy, because its bytes
            // stay scrambled in memory. In the other five copy remains null, and the close below
            // is called with that null.
            EXPECT_EQ(copy != nullptr, loading.mMapped && key != 0) << "a copy only where the bytes stay scrambled";
            PakFClose(copy);
            if (loading.mMapped && key != 0) {
                EXPECT_FALSE(pak.LoadFileData("bin/all.bin", &data, &size, nullptr, 2)) << "nowhere to hand the copy";
            }

            std::unique_ptr<DataFile> file = OpenDataFile("bin/all.bin");
            ASSERT_NE(file, nullptr);
            std::string seen(256, '\0');
            EXPECT_EQ(file->Read(seen.data(), 1, seen.size()), 256u);
            EXPECT_EQ(seen, allBytes);

            // The key becomes 0x0F or 0x55, so the header no longer reads as an archive. Adding
            // still succeeds, but none of the members can be found.
            PakInterface wrongKey;
            wrongKey.SetScrambleKey(key ^ 0x0F);
            EXPECT_TRUE(wrongKey.AddPakFile(path));
            EXPECT_EQ(wrongKey.FOpen("bin/all.bin", "rb", 2), nullptr) << "read under another key it is no archive";
        }
    }
}

TEST(PakArchiveFormat, MakesKeysFromPaths) {
    ScopedFileDriver noDriver(nullptr);
    // The less obvious rows: a run of dots inside a name shrinks to one, ".." with nothing left to
    // remove is ignored, and a leading "../x" keeps the separator after the dots, because no
    // separator came before them.
    const std::pair<const char*, const char*> cases[] = {
        {"Images/Foo.png", "IMAGES\\FOO.PNG"},
        {"images\\\\foo.PNG", "IMAGES\\FOO.PNG"},
        {"images/../fonts/a.txt", "FONTS\\A.TXT"},
        {"a\\b\\..\\c", "A\\C"},
        {"a..b", "A.B"},
        {"a...b", "A.B"},
        {"a/b/../../../c", "C"},
        {"../x", "\\X"},
        {"x/.", "X\\."},
        {"caf\xC3\xA9.txt", "CAF\xC3\xA9.TXT"},
        {"", ""},
    };
    for (const auto& [path, key] : cases)
        EXPECT_EQ(MakePakKey(path), key) << path;
    // The explicit length of 3 keeps the zero byte in the string; built from the literal alone it
    // would stop at "a" and test nothing.
    EXPECT_EQ(MakePakKey(std::string("a\0b", 3)), "A") << "the key ends at a zero byte";

    // With a driver installed, its folder is cut from the front of a path, blind to case and slash
    // direction. The cut needs the whole folder name: "/Data/Gamer" goes on past "Game", and
    // "/Data/Gam" stops short of it.
    TestFileDriver driver("/Data/Game/", false);
    ScopedFileDriver install(&driver);
    EXPECT_EQ(MakePakKey("/data\\GAME/main.pak"), "MAIN.PAK");
    EXPECT_EQ(MakePakKey("/Data/Gamer/x"), "\\DATA\\GAMER\\X");
    EXPECT_EQ(MakePakKey("/Data/Gam"), "\\DATA\\GAM");
}

// Keys are built 16 bytes at a time where the bytes allow it, on the stack
// for paths up to a length and on the heap beyond: neither may change a key.
// Each path is read after a lead-in that ".." takes away again, of every
// length that moves its separators, dots and letters across the 16-byte
// steps, and of lengths past the stack buffer.
TEST(PakArchiveFormat, LongPathsFollowTheSameKeyRules) {
    ScopedFileDriver noDriver(nullptr);
    // The "../x" row of the test above is left out on purpose. After a lead-in the dots follow a
    // separator, so its key would be "X" and not "\X".
    const std::pair<std::string, std::string> cases[] = {
        {"Images/Foo.png", "IMAGES\\FOO.PNG"},
        {"images\\\\foo.PNG", "IMAGES\\FOO.PNG"},
        {"a////////////////////b", "A\\B"},
        {"a/\\/\\b/", "A\\B\\"},
        {"images/../fonts/a.txt", "FONTS\\A.TXT"},
        {"a\\b\\..\\c", "A\\C"},
        {"a..b", "A.B"},
        {"a...b", "A.B"},
        {"name." + std::string(17, '.') + "x", "NAME.X"},
        {"a/b/../../../c", "C"},
        {"x/.", "X\\."},
        {"caf\xC3\xA9.txt", "CAF\xC3\xA9.TXT"},
        {"@AZ[`az{~\x7F\x80\xFF@AZ[`az{~\x7F\x80\xFF", "@AZ[`AZ{~\x7F\x80\xFF@AZ[`AZ{~\x7F\x80\xFF"},
        {"", ""},
        {std::string("a\0b/c/d/e/f/g/h/i/j", 19), "A"},
    };
    // 0 to 40 shifts each path through more than two 16-byte steps; the larger lengths take it
    // around and well past the stack buffer.
    std::vector<size_t> leadIns;
    for (size_t n = 0; n <= 40; ++n)
        leadIns.push_back(n);
    for (size_t n = 490; n <= 520; ++n)
        leadIns.push_back(n);
    for (size_t n : {300, 1000, 5000})
        leadIns.push_back(n);
    for (size_t n : leadIns) {
        // The name and its separator are removed again by "..", and the slash that follows adds
        // nothing, so the key is empty when the real path starts. With n of 0 the first slash is
        // what gets removed.
        const std::string leadIn = std::string(n, 'p') + "/../";
        for (const auto& [path, key] : cases)
            EXPECT_EQ(MakePakKey(leadIn + path), key) << n << " bytes before " << path;
    }

    // Lookups build their keys on the stack up to a length; members are
    // found the same way on either side of it, and no key longer than the
    // longest member name finds anything.
    const std::string longest = std::string(251, 'n') + ".txt";
    ScratchFolder folder;
    PakInterface pak;
    pak.SetScrambleKey(0);
    PakWriter writer;
    ASSERT_TRUE(writer.AddMember("Dir/Two.txt", ToBytes("two"), 1000));
    // 251 letters and ".txt" make 255 bytes, the longest name that the one-byte length in the
    // directory can hold.
    ASSERT_TRUE(writer.AddMember(longest, ToBytes("long"), 2000));
    ASSERT_TRUE(pak.AddPakFile(folder.Write("keys.pak", writer.Build())));
    for (size_t n : leadIns) {
        const std::string leadIn = std::string(n, 'p') + "/../";
        // The number is the time of the member that should answer, which tells the two members
        // apart; -1 stands for no match. The trailing slash stays in the key, and "N" makes a key
        // of 256 bytes, so both must miss.
        const std::pair<std::string, int64_t> lookups[] = {
            {leadIn + "dir//TWO.TXT", 1000},
            {leadIn + "dir/x/../two.txt", 1000},
            {leadIn + "DIR/two.txt/", -1},
            {leadIn + longest, 2000},
            {leadIn + "N" + longest, -1},
        };
        for (const auto& [path, time] : lookups) {
            int64_t found = -1;
            EXPECT_EQ(pak.GetFileTime(&found, path, 2), time != -1) << n << " bytes before " << path.substr(n);
            // A failed lookup overwrites the -1 with 0 instead of leaving the caller's value
            // alone.
            EXPECT_EQ(found, time == -1 ? 0 : time) << n << " bytes before " << path.substr(n);
        }
    }
    // Nothing takes the 600 letters away here, so the key itself is too long, unlike the long
    // paths above that shrink to a short one.
    int64_t time = 0;
    EXPECT_FALSE(pak.GetFileTime(&time, std::string(600, 'p') + "/dir/two.txt", 2));
}

// Records of every size share blocks: members of
// every name length, many blocks' worth, each keep their own time and bytes.
TEST(PakArchiveFormat, ManyMembersOfEveryNameLengthKeepTheirRecords) {
    ScopedFileDriver noDriver(nullptr);
    constexpr int kMembers = 3000;
    // The number in front keeps names distinct, even blind to case, and the modulus keeps them
    // within 255 bytes. For 251 the name is "251/" and 251 letters, exactly 255; for 300 it is
    // "300/" and 300 % 252 = 48 letters.
    const auto name = [](int i) {
        const std::string number = std::to_string(i) + "/";
        return number + std::string(i % (256 - number.size()), static_cast<char>('a' + i % 26));
    };
    ScratchFolder folder;
    PakWriter writer;
    for (int i = 0; i < kMembers; ++i)
        ASSERT_TRUE(writer.AddMember(name(i), ToBytes(std::to_string(i)), 1000 + i)) << i;
    PakInterface pak;
    pak.SetScrambleKey(0);
    ASSERT_TRUE(pak.AddPakFile(folder.Write("many.pak", writer.Build())));
    for (int i = 0; i < kMembers; ++i) {
        // The time is looked up under the upper-cased name and the bytes under the stored one, so
        // both spellings must lead to the same record.
        std::string upper = name(i);
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        int64_t time = 0;
        EXPECT_TRUE(pak.GetFileTime(&time, upper, 2)) << i;
        EXPECT_EQ(time, 1000 + i) << i;
        PFILE* file = pak.FOpen(name(i).c_str(), "rb", 2);
        ASSERT_NE(file, nullptr) << i;
        std::string text(static_cast<size_t>(file->GetSize()), '\0');
        EXPECT_EQ(pak.FRead(text.data(), 1, text.size(), file), text.size());
        EXPECT_EQ(text, std::to_string(i));
        pak.FClose(file);
    }
}

// The key rules one byte at a time, the plainest way they can be said.
std::string PlainKey(const std::string& path) {
    // The bounds check lets the code below ask about i + 2 near the end of the path. A final ".."
    // inside a name, as in "a..", therefore has no separator after it and gives "A.".
    const auto isSeparator = [&](size_t i) { return i < path.size() && (path[i] == '/' || path[i] == '\\'); };
    std::string key;
    // Stays true across "..", so the slash after it merges with the one before: "a/../b" gives
    // "B".
    bool afterSeparator = false;
    for (size_t i = 0; i < path.size() && path[i] != '\0'; ++i) {
        const char c = path[i];
        if (isSeparator(i)) {
            if (!afterSeparator)
                key += '\\';
            afterSeparator = true;
        } else if (c == '.' && i + 1 < path.size() && path[i + 1] == '.') {
            // Two dots mean a folder up only next to a separator. Elsewhere this branch adds
            // nothing, which drops the first dot and leaves the next one to be judged in turn:
            // "a...b" loses two dots and gives "A.B".
            if (afterSeparator || isSeparator(i + 2)) {
                // Up a folder: the key's last separator and the name before it go.
                if (!key.empty())
                    key.pop_back();
                // Stops at the separator before the removed name and leaves it in place: "A\B\"
                // becomes "A\".
                while (!key.empty() && key.back() != '\\')
                    key.pop_back();
                ++i;
            }
        } else {
            // Only a to z change. Bytes from 0x80 up fail the range test whether char is signed or
            // not, so UTF-8 text passes through untouched.
            key += c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
            afterSeparator = false;
        }
    }
    return key;
}

// Many generated paths, from byte sets that reach each rule, of lengths
// around the 16-byte steps the key builder takes; the plain ones keep every
// byte where it was, the busy ones drop and merge bytes early on.
TEST(PakArchiveFormat, KeysFollowThePlainRulesOnGeneratedPaths) {
    ScopedFileDriver noDriver(nullptr);
    const std::string plain = "abcxyzABZ019_-~@[`{\x7F\x80\xE9\xFF";
    // The length of 7 keeps the zero byte in the set; it cuts the key short wherever it turns up.
    const std::string busy = std::string("a./\\..\0", 7) + "Z";
    // A fixed seed and plain remainders give the same paths on each run, so a failing round can be
    // repeated.
    std::mt19937 random(20261217);
    // Keys only lose bytes, so a key as long as its path means that nothing was dropped or merged.
    // The check at the end makes sure that enough long paths of this kind were generated.
    int keptWhole = 0;
    for (int round = 0; round < 20000; ++round) {
        const size_t length = random() % 70;
        // Mostly plain bytes with the odd special one, or any mix of both.
        const unsigned busyShare = round % 2 == 0 ? 2 : 50;
        std::string path;
        for (size_t i = 0; i < length; ++i) {
            const std::string& from = random() % 100 < busyShare ? busy : plain;
            path += from[random() % from.size()];
        }
        const std::string expected = PlainKey(path);
        EXPECT_EQ(MakePakKey(path), expected) << ::testing::PrintToString(path);
        if (length > 16 && expected.size() == length)
            ++keptWhole;
    }
    EXPECT_GT(keptWhole, 1000) << "too few long paths kept every byte in place";
}

TEST(PakArchiveFormat, ConvertsFileTimes) {
    // File times count 100-nanosecond steps from 1601, which is 11644473600 seconds before 1970.
    // For 946684800 the sum is 12591158400 seconds, times ten million.
    const std::pair<uint32_t, uint64_t> times[] = {
        {0, 116444736000000000ull}, {946684800, 125911584000000000ull}, {UINT32_MAX, 159394408950000000ull}};
    for (const auto& [seconds, fileTime] : times) {
        EXPECT_EQ(UnixTimeToFileTime(seconds), fileTime);
        EXPECT_EQ(FileTimeToUnixTime(static_cast<uint32_t>(fileTime), static_cast<uint32_t>(fileTime >> 32)), seconds);
    }
    // The subtraction wraps around 64 bits: 2^64 less 116444736000000000, divided by ten million,
    // is 1833029933770.
    EXPECT_EQ(FileTimeToUnixTime(0, 0), 1833029933770ull) << "times before 1970 wrap";
}

TEST(PakArchiveFormat, ReadsLittleEndianValues) {
    // The value passed in only supplies the type. The list must hold at least as many bytes as
    // that type, since the copy takes its full size.
    const auto from = [](auto value, std::initializer_list<uint8_t> bytes) {
        std::memcpy(&value, bytes.begin(), sizeof(value));
        return value;
    };
    EXPECT_EQ(LEToHostInt(from(int32_t{}, {0x01, 0x02, 0x03, 0x84})), int32_t(0x84030201u));
    EXPECT_EQ(LEToHostLong(from(int32_t{}, {0xC0, 0x4A, 0xC0, 0xBA})), int32_t(0xBAC04AC0u));
    EXPECT_EQ(LEToHostUShort(from(uint16_t{}, {0xFE, 0xFF})), 65534);
    EXPECT_EQ(LEToHostShort(from(int16_t{}, {0xFE, 0xFF})), -2);
    EXPECT_EQ(LEToHostFloat(from(float{}, {0x00, 0x00, 0xC0, 0x3F})), 1.5f);
    EXPECT_EQ(LEToHostDouble(from(double{}, {0, 0, 0, 0, 0, 0, 0x02, 0xC0})), -2.25);
    EXPECT_EQ(LEToHostLongLong(from(int64_t{}, {1, 0, 0, 0, 2, 0, 0, 0x80})), int64_t(0x8000000200000001ull));
}

TEST(PakWriterTool, RefusesWhatTheReaderCouldNotServe) {
    PakWriter writer;
    // Refused are the empty name, one byte over the 255 limit, absolute names, names with a ".."
    // part, a drive prefix and an embedded zero byte.
    const std::string refused[] = {"", std::string(256, 'n'), "/abs.txt", "\\abs.txt", "../up.txt",
                                   "a/../b.txt", "C:x.txt", std::string("nul\0l", 5)};
    for (const std::string& name : refused)
        EXPECT_FALSE(writer.AddMember(name, {}, 0)) << name;
    EXPECT_FALSE(writer.AddMember("early.txt", {}, -1)) << "before 1970";
    EXPECT_TRUE(writer.AddMember(std::string(255, 'n'), {}, 0));
    EXPECT_TRUE(writer.AddMember("dir\\file.txt", {}, 0));
}

TEST(PakWriterTool, PacksAFolderInNameOrder) {
    ScratchFolder source;
    // Written out of name order, so creation order can't pass for sorting. Names compare by byte
    // value, which puts "A/z.txt" before "a/y.txt".
    source.Write("b.txt", ToBytes("bee"));
    source.Write("A/z.txt", ToBytes("zed"));
    source.Write("a/y.txt", ToBytes("why"));
    source.Write("empty/none.bin", {});
    const std::string stamped = source.Path() + "b.txt";
    const utimbuf times{1234567890, 1234567890};
    ASSERT_EQ(utime(stamped.c_str(), &times), 0);

    PakWriter writer;
    ASSERT_TRUE(writer.AddFolder(source.Path()));
    ScratchFolder out;
    const std::string archive = out.Path() + "packed.pak";
    ASSERT_TRUE(writer.WriteFile(archive));
    // A successful write leaves no temporary file beside the archive.
    EXPECT_FALSE(std::filesystem::exists(archive + ".tmp"));

    ScopedFileDriver noDriver(nullptr);
    PakInterface pak;
    pak.SetScrambleKey(0);
    ASSERT_TRUE(pak.AddPakFile(archive));
    std::vector<std::string> stored;
    std::vector<std::string> contents;
    std::vector<int> offsets;
    for (const std::string name : {"A/z.txt", "a/y.txt", "b.txt", "empty/none.bin"}) {
        PFILE* file = pak.FOpen(name.c_str(), "rb", 2);
        ASSERT_NE(file, nullptr) << name;
        stored.push_back(file->mRecord->mName);
        offsets.push_back(file->mRecord->mOffset);
        contents.push_back(ReadAllThroughLayer(pak, file));
        pak.FClose(file);
    }
    EXPECT_EQ(stored, (std::vector<std::string>{"A\\z.txt", "a\\y.txt", "b.txt", "empty\\none.bin"}));
    EXPECT_EQ(contents, (std::vector<std::string>{"zed", "why", "bee", ""}));
    // Equal neighbours would pass too, so the check asks only that offsets don't go backwards.
    EXPECT_TRUE(std::is_sorted(offsets.begin(), offsets.end())) << "data laid out in name order";
    int64_t time = 0;
    ASSERT_TRUE(pak.GetFileTime(&time, "B.TXT", 2));
    EXPECT_EQ(time, 1234567890);

    EXPECT_FALSE(PakWriter().AddFolder(source.Path() + "missing"));
    // WriteFile does not create missing folders; callers have to make them first.
    EXPECT_FALSE(writer.WriteFile(out.Path() + "no/such/folder.pak"));
}

} // namespace
} // namespace Gliv
