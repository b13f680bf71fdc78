/*
 * Tests the layer that serves files from archives or from disk: lookup order, reading and seeking,
 * searches, damaged archives and the limits on names. PakLayerTest gives each test a scratch
 * folder, a mapping driver over it and a fresh PakInterface installed as the process-wide layer.
 * Its helpers write archives and disk files there, and tests then go through the layer's own
 * methods or the free Pak functions, which differ on disk files. Directory builds raw archive
 * bytes for contents that PakWriter refuses or would not produce. The last two tests use no
 * fixture, because they look at the process-wide layer itself or at its absence.
 */
#include "pak/PakInterface.h"

#include "foundation/EncodingParser.h"
#include "pak/PakFile.h"
#include "tests/pak/PakTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utime.h>
#include <vector>

namespace Gliv {
namespace {

using namespace PakTest;

// Two different times, so a time lookup also tells whether the archive or the disk answered.
constexpr int64_t kMemberTime = 1500000000;
constexpr int64_t kDiskTime = 1600000000;

using Members = std::vector<std::pair<std::string, std::string>>;

// A layer of the test's own installed as the process-wide one, over the
// platform driver with a scratch folder as the load-data folder.
class PakLayerTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared below, not in the order of this list. The
    // driver needs the folder's path, and the two installers need the objects they point to.
    PakLayerTest() : mDriver(mFolder.Path(), true), mDriverInstall(&mDriver), mLayer(&mPak) {
        // Key 0 means plain bytes, matching the default of WriteArchive and the raw output of
        // Directory.
        mPak.SetScrambleKey(0);
    }

    // Only writes the file; AddArchive also adds it to the layer. The checks in these helpers are
    // EXPECT, since a failing ASSERT returns without a value and can't be used in a function that
    // returns a string.
    std::string WriteArchive(const std::string& file, const Members& members, uint8_t key = 0) {
        PakWriter writer;
        writer.SetScrambleKey(key);
        for (const auto& [name, text] : members)
            EXPECT_TRUE(writer.AddMember(name, ToBytes(text), kMemberTime)) << name;
        const std::string path = mFolder.Path() + file;
        // PakWriter does not make folders, and some tests put the archive several levels down.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_TRUE(writer.WriteFile(path));
        return path;
    }

    std::string AddArchive(const std::string& file, const Members& members) {
        const std::string path = WriteArchive(file, members);
        EXPECT_TRUE(mPak.AddPakFile(path));
        return path;
    }

    std::string WriteDiskFile(const std::string& relative, const std::string& text) {
        const std::string path = mFolder.Write(relative, ToBytes(text));
        // Sets the access and the modification time together.
        const utimbuf times{kDiskTime, kDiskTime};
        utime(path.c_str(), &times);
        return path;
    }

    // The whole file opened with the given lookup mode; "(none)" when nothing opens.
    std::string Open(const std::string& path, int lookupMode, const char* mode = "rb") {
        // Opens through the layer but reads with the free function, because the layer's own FRead
        // returns nothing for a disk file. An empty file gives "", which keeps it apart from
        // "(none)".
        PFILE* file = mPak.FOpen(path.c_str(), mode, lookupMode);
        if (!file)
            return "(none)";
        std::string text(static_cast<size_t>(file->GetSize()), '\0');
        EXPECT_EQ(PakFRead(text.data(), 1, text.size(), file), text.size());
        PakFClose(file);
        return text;
    }

    // Keep this order. Destruction runs backwards, so the layer and the driver are uninstalled
    // before the objects they refer to go away, and the folder goes last.
    ScratchFolder mFolder;
    TestFileDriver mDriver;
    ScopedFileDriver mDriverInstall;
    PakInterface mPak;
    ScopedPakLayer mLayer;
};

// Directory bytes for hand-made archives: entries of (name, size), then an
// optional end entry and data.
Bytes Directory(const std::vector<std::pair<std::string, int32_t>>& entries, bool endEntry, size_t dataBytes) {
    // Magic and version 0, followed by entries laid out as flags, name length, name, size and
    // time.
    Bytes bytes = {0xC0, 0x4A, 0xC0, 0xBA, 0, 0, 0, 0};
    for (const auto& [name, size] : entries) {
        bytes.push_back(0);
        // The length field is one byte, so a name over 255 bytes would wrap here.
        bytes.push_back(static_cast<uint8_t>(name.size()));
        bytes.insert(bytes.end(), name.begin(), name.end());
        // Lowest byte first. The cast to unsigned lets a negative size through as its bit pattern:
        // -1 becomes four 0xFF bytes.
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(size) >> (8 * i)));
        bytes.insert(bytes.end(), 8, 0);
    }
    if (endEntry)
        bytes.push_back(0x80);
    // The amount of data is independent of the sizes in the entries, which is how tests build
    // archives whose directory asks for more than there is.
    bytes.insert(bytes.end(), dataBytes, 'd');
    return bytes;
}

TEST_F(PakLayerTest, LoadsArchiveMemberCaseAndSlashBlind) {
    AddArchive("main.pak", {{"Images/Foo.png", "pixels"}});
    // The folder prefix is upper-cased as well, to show that cutting it off a path is blind to
    // case like the rest of the key.
    std::string upperFolder = mFolder.Path();
    for (char& c : upperFolder)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string paths[] = {
        "Images/Foo.png", "images\\FOO.PNG", "images\\\\foo.PNG", "images//../IMAGES/foo.png",
        mFolder.Path() + "images/foo.png", upperFolder + "Images\\Foo.png",
    };
    for (const std::string& path : paths)
        EXPECT_EQ(Open(path, 2), "pixels") << path;
    // A lookup needs the whole key: neither a prefix nor a name with a trailing separator finds
    // the member.
    EXPECT_EQ(Open("Images/Foo.pn", 2), "(none)");
    EXPECT_EQ(Open("Images/Foo.png/", 2), "(none)");
}

TEST_F(PakLayerTest, LookupModesChooseBetweenArchiveAndDisk) {
    AddArchive("main.pak", {{"data/both.txt", "member"}, {"data/member.txt", "member"}});
    WriteDiskFile("data/both.txt", "disk");
    WriteDiskFile("data/disk.txt", "disk");

    struct Case {
        int lookupMode;
        const char* both;
        const char* diskOnly;
        const char* memberOnly;
    };
    // Mode 0 tries archives and then the disk, 1 the disk and then archives, 2 archives only, 3
    // the disk only. Here -1 gives the same results as 0, and 9 the same as 3.
    const Case cases[] = {
        {-1, "member", "disk", "member"}, {0, "member", "disk", "member"}, {1, "disk", "disk", "member"},
        {2, "member", "(none)", "member"}, {3, "disk", "disk", "(none)"},  {9, "disk", "disk", "(none)"},
    };
    // A lookup that finds nothing must write 0, hence the start value of -1 below.
    const std::map<std::string, int64_t> times = {{"member", kMemberTime}, {"disk", kDiskTime}, {"(none)", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lookupMode);
        const std::pair<const char*, const char*> files[] = {
            {"data/both.txt", c.both}, {"data/disk.txt", c.diskOnly}, {"data/member.txt", c.memberOnly}};
        for (const auto& [path, source] : files) {
            EXPECT_EQ(Open(path, c.lookupMode), source) << path;

            int64_t time = -1;
            EXPECT_EQ(mPak.GetFileTime(&time, path, c.lookupMode), std::string(source) != "(none)") << path;
            EXPECT_EQ(time, times.at(source)) << path;

            const unsigned char* data = nullptr;
            int size = 0;
            // Starts as null for each load, so the close below gets either a handle from this very
            // load or null.
            PFILE* handle = nullptr;
            const bool loaded = mPak.LoadFileData(path, &data, &size, &handle, c.lookupMode);
            EXPECT_EQ(loaded ? ToText(data, static_cast<size_t>(size)) : "(none)", source) << path;
            PakFClose(handle);
        }
    }
    // Modes given with a call apply to that call alone and leave the layer's own setting as it
    // was.
    EXPECT_EQ(mPak.GetLookupMode(), 0);
}

TEST_F(PakLayerTest, MembersOpenOnlyForReading) {
    AddArchive("main.pak", {{"data/x.txt", "member"}, {"data/y.txt", "member"}});
    WriteDiskFile("data/y.txt", "disk");
    // An "r" in either case, optionally followed by "b" or "t". With other modes the members are
    // passed over, and x.txt has no disk file to fall back on.
    for (const char* mode : {"r", "rb", "rt", "R", "Rb", "rT"})
        EXPECT_EQ(Open("data/x.txt", 0, mode), "member") << mode;
    for (const char* mode : {"w", "r+", "ab", ""})
        EXPECT_EQ(Open("data/x.txt", 0, mode), "(none)") << mode;
    // The member of the same name is skipped because of the mode. The disk file is still opened
    // for reading: "w" neither empties it nor keeps its text from being read.
    EXPECT_EQ(Open("data/y.txt", 0, "w"), "disk") << "disk files ignore the mode";
    // The name and the mode would open the member as narrow strings; the wide form returns null
    // all the same.
    EXPECT_EQ(mPak.FOpen(L"data/x.txt", L"rb", 0), nullptr);
}

TEST_F(PakLayerTest, SeeksAreClampedToTheFile) {
    const std::string hundred(100, 'h');
    AddArchive("main.pak", {{"h.bin", hundred}});
    WriteDiskFile("h.bin", hundred);

    struct Case {
        long offset;
        int origin;
        long position;
    };
    // Each seek starts where the one before left off (50 to begin with).
    const Case cases[] = {{-10, 2, 90}, {200, 0, 100}, {-5, 0, 0}, {30, 1, 30}, {7, 7, 30}, {5, 2, 100}, {-500, 1, 0}};
    // Runs the same table over a member and a disk file, as both must clamp alike. From 50, ten
    // before the end is 90, and 200 from the start stops at 100. The unknown origin 7 still
    // returns 0 but leaves the position at 30.
    for (int lookupMode : {2, 3}) {
        PFILE* file = mPak.FOpen("h.bin", "rb", lookupMode);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->mRecord != nullptr, lookupMode == 2);
        PakFSeek(file, 50, 0);
        for (const Case& c : cases) {
            EXPECT_EQ(PakFSeek(file, c.offset, c.origin), 0);
            EXPECT_EQ(PakFTell(file), c.position) << c.offset << " from " << c.origin << ", mode " << lookupMode;
            // End of file depends on the position alone: seeking to 100 is enough, without a read
            // that fails first.
            EXPECT_EQ(PakFEof(file), c.position == 100);
        }
        PakFClose(file);
    }

    // Read as a data file, an offset from the end counts backwards.
    PFILE* member = mPak.FOpen("h.bin", "rb", 2);
    // The same object seen through its base class takes the other sign: 10 from the end is 90
    // here, while the layer's FSeek adds it, gets 110 and clamps to 100.
    DataFile* data = member;
    data->Seek(10, 2);
    EXPECT_EQ(data->Tell(), 90);
    EXPECT_EQ(mPak.FSeek(member, 10, 2), 0);
    EXPECT_EQ(mPak.FTell(member), 100);
    mPak.FClose(member);
}

TEST_F(PakLayerTest, MembersDropCarriageReturnsInCharactersAndLines) {
    AddArchive("main.pak", {{"crlf.txt", "A\r\nB"}, {"line.txt", "ab\r\ncd\r\n\r\r"}, {"abc.txt", "ABCDEF"}});
    WriteDiskFile("crlf.txt", "A\r\nB");

    PFILE* member = PakFOpen("crlf.txt", "rb", 2);
    // Five reads of a four-byte file: the carriage return is skipped, and -1 comes back again on
    // further reads at the end.
    std::vector<int> got;
    for (int i = 0; i < 5; ++i)
        got.push_back(PakFGetC(member));
    EXPECT_EQ(got, (std::vector<int>{65, 10, 66, -1, -1}));
    PakFClose(member);

    // The disk copy has the same bytes but keeps its carriage return, so the two sources are not
    // interchangeable for character reads.
    PFILE* disk = PakFOpen("crlf.txt", "rb", 3);
    got.clear();
    for (int i = 0; i < 5; ++i)
        got.push_back(PakFGetC(disk));
    EXPECT_EQ(got, (std::vector<int>{65, 13, 10, 66, -1}));
    PakFClose(disk);

    char buffer[16];
    PFILE* abc = PakFOpen("abc.txt", "rb", 2);
    // A size of 4 leaves room for three characters and the terminator.
    ASSERT_EQ(mPak.FGetS(buffer, 4, abc), buffer);
    EXPECT_STREQ(buffer, "ABC");
    // Succeeds with an empty string and consumes nothing, which is why the next call still starts
    // at "D".
    EXPECT_EQ(mPak.FGetS(buffer, 1, abc), buffer) << "room for the terminator only";
    EXPECT_STREQ(buffer, "");
    ASSERT_EQ(mPak.FGetS(buffer, sizeof(buffer), abc), buffer);
    EXPECT_STREQ(buffer, "DEF");
    EXPECT_EQ(mPak.FGetS(buffer, sizeof(buffer), abc), nullptr) << "at the end";
    PakFClose(abc);

    PFILE* lines = PakFOpen("line.txt", "rb", 2);
    ASSERT_NE(mPak.FGetS(buffer, sizeof(buffer), lines), nullptr);
    EXPECT_STREQ(buffer, "ab\n");
    ASSERT_NE(mPak.FGetS(buffer, sizeof(buffer), lines), nullptr);
    EXPECT_STREQ(buffer, "cd\n");
    // Two carriage returns are left. They are consumed, so the end is reached, but they yield no
    // characters: the call returns null and leaves the buffer alone.
    std::strcpy(buffer, "kept");
    EXPECT_EQ(mPak.FGetS(buffer, sizeof(buffer), lines), nullptr) << "only carriage returns left";
    EXPECT_STREQ(buffer, "kept");
    EXPECT_TRUE(mPak.FEof(lines));
    PakFClose(lines);

    // Data-file readers see the bytes as stored.
    std::unique_ptr<DataFile> raw = OpenDataFile("crlf.txt");
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->GetByte(), 'A');
    EXPECT_EQ(raw->GetByte(), '\r');
}

TEST_F(PakLayerTest, ReadsCountWholeElements) {
    AddArchive("main.pak", {{"ten.bin", "0123456789"}});
    WriteDiskFile("ten.bin", "0123456789");

    char buffer[16] = {};
    PFILE* member = PakFOpen("ten.bin", "rb", 2);
    PakFSeek(member, 3, 0);
    // Twelve bytes are asked for and seven are left, and 7 / 4 is one whole element. The return
    // value counts only that one, while all seven bytes are copied and the position moves to 10.
    EXPECT_EQ(PakFRead(buffer, 4, 3, member), 1u) << "seven bytes: one whole element";
    EXPECT_EQ(std::string(buffer), "3456789") << "the trailing part element is copied too";
    EXPECT_EQ(PakFTell(member), 10);
    EXPECT_EQ(PakFRead(buffer, 1, 1, member), 0u);
    PakFClose(member);

    // The check below reads the buffer as a C string, so the bytes of the first read have to go or
    // they would follow "3456".
    std::memset(buffer, 0, sizeof(buffer));
    PFILE* disk = PakFOpen("ten.bin", "rb", 3);
    PakFSeek(disk, 3, 0);
    EXPECT_EQ(PakFRead(buffer, 4, 3, disk), 1u);
    EXPECT_EQ(std::string(buffer), "3456") << "only whole elements leave a disk file";
    // One element of 4 from position 3 gives 7; the three left over stay unread.
    EXPECT_EQ(PakFTell(disk), 7);
    PakFClose(disk);
}

TEST_F(PakLayerTest, PuttingBackStepsBackWithoutWriting) {
    AddArchive("main.pak", {{"xy.txt", "xy"}});
    WriteDiskFile("xy.txt", "xy");
    for (int lookupMode : {2, 3}) {
        SCOPED_TRACE(lookupMode);
        PFILE* file = PakFOpen("xy.txt", "rb", lookupMode);
        // The character passed in is returned but not stored. At the start there is nothing to
        // step back over, so the position stays 0 and the next read gives 'x', not 'q'.
        EXPECT_EQ(PakUnGetC('q', file), 'q');
        EXPECT_EQ(PakFTell(file), 0);
        EXPECT_EQ(PakFGetC(file), 'x');
        EXPECT_EQ(PakFGetC(file), 'y');
        EXPECT_TRUE(PakFEof(file));
        // Stepping back also ends the end-of-file state, and the next read gives the file's own
        // 'y' again.
        EXPECT_EQ(PakUnGetC('z', file), 'z');
        EXPECT_FALSE(PakFEof(file));
        EXPECT_EQ(PakFGetC(file), 'y');
        PakFClose(file);
    }
}

TEST_F(PakLayerTest, LayerOperationsIgnoreHandlesOutsideArchives) {
    WriteDiskFile("d.txt", "disk");
    PFILE* disk = PakFOpen("d.txt", "rb", 3);
    ASSERT_NE(disk, nullptr);
    char buffer[8] = "kept";
    // The layer's own methods serve only handles with an archive record. For a disk file each
    // returns a fixed value and leaves file and buffer alone; note that FGetC gives 0 here, not
    // the -1 that marks an end. The free Pak functions handle both kinds.
    EXPECT_EQ(mPak.FRead(buffer, 1, 4, disk), 0u);
    EXPECT_STREQ(buffer, "kept");
    EXPECT_EQ(mPak.FGetC(disk), 0);
    EXPECT_EQ(mPak.UnGetC('c', disk), 0);
    EXPECT_EQ(mPak.FSeek(disk, 1, 0), -1);
    EXPECT_EQ(mPak.FTell(disk), 0);
    EXPECT_EQ(mPak.FGetS(buffer, sizeof(buffer), disk), nullptr);
    EXPECT_FALSE(mPak.FEof(disk));
    EXPECT_EQ(PakFGetC(disk), 'd') << "the disk position was not moved";
    // Closing is the exception: the layer's FClose accepts a disk handle.
    EXPECT_EQ(mPak.FClose(disk), 0);
}

TEST_F(PakLayerTest, SearchWalksMembersInKeyOrder) {
    AddArchive("main.pak", {{"affirmations/One.txt", "1"},
                            {"affirmations/old/Two.txt", "22"},
                            {"ambient/a.ogg", "3"},
                            {"fonts/main.txt", "4"},
                            {"ABC", "5"}});

    // FindFirstFile already fills in the first hit, so the loop records before it asks for the
    // next.
    const auto search = [this](const std::string& pattern) {
        std::vector<std::pair<std::string, bool>> found;
        FileSearchInfo info;
        IFileSearch* handle = mPak.FindFirstFile(pattern, &info);
        if (!handle)
            return found;
        do {
            found.emplace_back(info.mName, info.mIsFolder);
        } while (mPak.FindNextFile(handle, &info));
        EXPECT_FALSE(mPak.FindNextFile(handle, &info)) << "a finished search stays finished";
        EXPECT_TRUE(mPak.FindClose(handle));
        return found;
    };
    using Found = std::vector<std::pair<std::string, bool>>;
    // The star also crosses folders, so the file under "old" is found. It comes first because keys
    // are compared whole, and "OLD\TWO.TXT" sorts before "ONE.TXT".
    EXPECT_EQ(search("affirmations\\*.txt"), (Found{{"Two.txt", false}, {"One.txt", false}}));
    // Without a star the pattern matches the start of a key, and the hit carries the whole
    // upper-cased key instead of the stored file name.
    EXPECT_EQ(search("fonts\\main"), (Found{{"FONTS\\MAIN.TXT", false}}));
    // The parts before and after the star may overlap: "AB" and "BC" share the B of "ABC".
    EXPECT_EQ(search("AB*BC"), (Found{{"ABC", false}}));
    // This hit is a member like the others, yet mIsFolder is expected to be true; the pattern has
    // a separator after its star.
    EXPECT_EQ(search("a*\\two.txt"), (Found{{"Two.txt", true}}));
    EXPECT_EQ(search("am*.*"), (Found{{"a.ogg", false}}));
    EXPECT_EQ(search("*.wav"), Found{});
    EXPECT_EQ(search("*").size(), 6u) << "every member and the archive itself";
    EXPECT_EQ(search("MAIN.PAK"), (Found{{"MAIN.PAK", false}}));

    FileSearchInfo info;
    IFileSearch* handle = mPak.FindFirstFile("ambient/*", &info);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(info.mSize, 1);
    EXPECT_EQ(info.mWriteTime, kMemberTime);
    EXPECT_EQ(info.mCreationTime, kMemberTime);
    EXPECT_EQ(info.mAccessTime, kMemberTime);
    EXPECT_TRUE(mPak.FindClose(handle));
    EXPECT_TRUE(mPak.FindClose(nullptr));

    IFileSearch* stopped = mPak.FindFirstFile("*", &info);
    // Setting mStopped by hand ends the search after its first hit, although "*" has more to give.
    static_cast<PFindData*>(stopped)->mStopped = 1;
    EXPECT_FALSE(mPak.FindNextFile(stopped, &info));
    mPak.FindClose(stopped);

    // Six records before, plus the nameless member and its archive, make eight.
    ASSERT_TRUE(mPak.AddPakFile(mFolder.Write("nameless.pak", Directory({{"", 1}}, true, 1))));
    EXPECT_EQ(search("*").size(), 8u) << "a member with an empty name is listed once";

    // Not a search that the layer began, so both calls must refuse it. It lives on the stack, and
    // a FindClose that deleted it would be an error.
    MacosxFileSearch foreign;
    EXPECT_FALSE(mPak.FindNextFile(&foreign, &info));
    EXPECT_FALSE(mPak.FindClose(&foreign)) << "only searches of the layer are ended by it";
}

TEST_F(PakLayerTest, LaterEntriesOverrideEarlierOnes) {
    // Two kinds of override: a later archive beats an earlier one, and within one archive the
    // later entry wins. The names differ in case, so it is the keys that collide.
    AddArchive("first.pak", {{"same.txt", "first archive"}, {"twice.txt", "early"}, {"Twice.TXT", "late"}});
    AddArchive("second.pak", {{"SAME.txt", "second archive"}});
    EXPECT_EQ(Open("same.txt", 2), "second archive");
    EXPECT_EQ(Open("twice.txt", 2), "late");
}

// Lookups go through an index beside the ordered records: it must follow
// overrides and clearing, and keys that only fit once ".." has shortened them.
TEST_F(PakLayerTest, LookupsFindWhatTheOrderedRecordsHold) {
    AddArchive("a.pak", {{"Dir/One.txt", "one"}, {"dir/two.txt", "two"}});
    AddArchive("b.pak", {{"DIR/ONE.TXT", "newer"}});
    // The third path is over 300 bytes long, but its key is just "DIR\TWO.TXT"; a length check on
    // the path instead of the key would miss it.
    const std::pair<std::string, std::string> cases[] = {
        {"dir\\one.txt", "newer"},
        {"DIR//Two.TXT", "two"},
        {std::string(300, 'a') + "/../dir/two.txt", "two"},
        {"dir/three.txt", "(none)"},
        {"dir", "(none)"},
    };
    for (const auto& [path, text] : cases)
        EXPECT_EQ(Open(path, 2), text) << path;

    FileSearchInfo info;
    // A pattern without a star reports whole keys, so each hit can go straight back into a lookup.
    // ONE.TXT is counted once, though two archives hold it.
    IFileSearch* search = mPak.FindFirstFile("dir/", &info);
    int records = 0;
    for (bool more = search != nullptr; more; more = mPak.FindNextFile(search, &info)) {
        ++records;
        int64_t time = 0;
        EXPECT_TRUE(mPak.GetFileTime(&time, info.mName, 2)) << info.mName;
    }
    mPak.FindClose(search);
    EXPECT_EQ(records, 2);

    // Adding the same name again after clearing shows that the index was emptied and still takes
    // new entries.
    mPak.ClearPaks();
    EXPECT_EQ(Open("dir/two.txt", 2), "(none)");
    AddArchive("c.pak", {{"dir/two.txt", "again"}});
    EXPECT_EQ(Open("dir/two.txt", 2), "again");
}

TEST_F(PakLayerTest, ArchivesWithoutMembersStillOpen) {
    const Bytes endOnly = {0xC0, 0x4A, 0xC0, 0xBA, 0, 0, 0, 0, 0x80};
    // Byte 4 is the lowest byte of the version. Any of these defects makes the file count as not
    // an archive, which is no failure: it is added under its own name without members.
    Bytes versionOne = PakWriter().Build();
    versionOne[4] = 1;
    PakWriter withMember;
    ASSERT_TRUE(withMember.AddMember("m.txt", ToBytes("m"), kMemberTime));
    Bytes wrongMagic = withMember.Build();
    wrongMagic[0] ^= 1;
    const std::pair<const char*, Bytes> archives[] = {
        {"empty.pak", endOnly}, {"version.pak", versionOne}, {"magic.pak", wrongMagic}, {"short.pak", {0xC0, 0x4A}}};
    for (const auto& [name, bytes] : archives) {
        SCOPED_TRACE(name);
        const std::string path = mFolder.Write(name, bytes);
        EXPECT_TRUE(mPak.AddPakFile(path));
        EXPECT_EQ(Open(name, 2).size(), bytes.size()) << "the archive itself is a member";
    }
    // The archive with the wrong magic does hold m.txt, but its directory must not be read.
    EXPECT_EQ(Open("m.txt", 2), "(none)");
    FileSearchInfo info;
    EXPECT_EQ(mPak.FindFirstFile("m.txt", &info), nullptr);
}

TEST_F(PakLayerTest, AbsentArchiveIsRefused) {
    EXPECT_FALSE(mPak.AddPakFile(mFolder.Path() + "missing.pak"));
    // The two-byte file in the test above is accepted; only a file with no bytes at all is
    // refused.
    EXPECT_FALSE(mPak.AddPakFile(mFolder.Write("empty.pak", {}))) << "nothing to map";
}

TEST_F(PakLayerTest, DamagedArchiveFailsToOpenAndAddsNothing) {
    AddArchive("good.pak", {{"good.txt", "good"}});

    Bytes truncatedName = Directory({{"abcdef", 1}}, true, 1);
    // 8 header bytes, 2 for flags and name length, and 3 of the 6 name bytes.
    truncatedName.resize(8 + 2 + 3);
    Bytes truncatedTime = Directory({{"abc", 1}}, true, 1);
    // Complete up to the size field, then 5 of the 8 bytes of the time.
    truncatedTime.resize(8 + 2 + 3 + 4 + 5);
    // The overflowing sizes add up to exactly 2^32, which a 32-bit sum would take for 0 and so
    // accept. In "size past the end" the entries ask for 6 bytes where 5 exist.
    const std::pair<const char*, Bytes> damaged[] = {
        {"name cut short", truncatedName},
        {"time cut short", truncatedTime},
        {"negative size", Directory({{"a.txt", -1}}, true, 4)},
        {"size past the end", Directory({{"a.txt", 3}, {"b.txt", 3}}, true, 5)},
        {"sizes overflowing", Directory({{"a.txt", INT32_MAX}, {"b.txt", INT32_MAX}, {"c.txt", 2}}, true, 1)},
        {"no end entry", Directory({{"a.txt", 1}}, false, 0)},
    };
    for (const auto& [what, bytes] : damaged) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(mPak.AddPakFile(mFolder.Write("bad.pak", bytes)));
        // Some of these directories begin with a sound entry for a.txt. It must not stay behind
        // when a later entry fails.
        EXPECT_EQ(Open("a.txt", 2), "(none)");
        EXPECT_EQ(Open("bad.pak", 2), "(none)") << "not even the archive itself";
    }
    EXPECT_EQ(Open("good.txt", 2), "good");

    EXPECT_TRUE(mPak.AddPakFile(mFolder.Write("sizeless.pak", Directory({{"e.txt", 0}}, false, 0))))
        << "an unended directory of empty members asks for no data";
    EXPECT_EQ(Open("e.txt", 2), "");
}

TEST_F(PakLayerTest, NamesNeverReachOutsideTheDataFolder) {
    const std::string outside = mFolder.Write("outside.txt", ToBytes("secret"));
    // The archive itself loads; only the names that lead outside can't be opened. The good entry
    // comes last, so it also shows that the ones before it don't stop the reading.
    ASSERT_TRUE(mPak.AddPakFile(mFolder.Write(
        "data/main.pak", Directory({{"../up.txt", 1}, {outside, 1}, {"C:\\c.txt", 1}, {"a/../b.txt", 1}, {"ok.txt", 1}},
                                   true, 5))));
    for (const std::string& name : {std::string("../up.txt"), outside, std::string("C:\\c.txt"),
                                    std::string("b.txt"), std::string("a/../b.txt")})
        EXPECT_EQ(Open(name, 2), "(none)") << name;
    EXPECT_EQ(Open("ok.txt", 2), "d");

    // Moves the data folder one level down, so that outside.txt lies just above it and ".." would
    // reach it.
    TestFileDriver dataFolder(mFolder.Path() + "data/", true);
    ScopedFileDriver install(&dataFolder);
    EXPECT_EQ(Open("../outside.txt", 3), "(none)") << "relative names stay below the data folder";
    EXPECT_EQ(Open("sub/../../outside.txt", 3), "(none)");
    EXPECT_EQ(Open(outside, 3), "secret") << "absolute paths come from the code's own folders";
    int64_t time = -1;
    EXPECT_FALSE(GetDiskFileTime(&time, "../outside.txt"));
    // The time is set to 0 on refusal, as for a file that does not exist.
    EXPECT_EQ(time, 0);
}

TEST_F(PakLayerTest, KeysAreBoundedNotPaths) {
    const std::string longest(255, 'n');
    AddArchive("main.pak", {{longest, "fits"}});
    // 500 bytes of steps that cancel out, in front of a 255-byte name.
    std::string winding;
    for (int i = 0; i < 100; ++i)
        winding += "x/../";
    EXPECT_EQ(Open(winding + longest, 2), "fits") << "the key, not the path, is bounded";
    EXPECT_FALSE(PakWriter().AddMember(longest + "n", {}, 0));

    // An archive's own key may run longer than a looked-up one, up to a limit.
    std::string deep;
    for (int level = 0; level < 2; ++level)
        deep += std::string(200, 'f') + "/";
    // Below the data folder the archive's key is 2 * 201 + 8 = 410 bytes: short enough to be
    // recorded, too long to be looked up.
    ASSERT_TRUE(mPak.AddPakFile(WriteArchive(deep + "deep.pak", {})));
    EXPECT_EQ(Open(mFolder.Path() + deep + "deep.pak", 2), "(none)") << "its key is too long to look up";
    FileSearchInfo info;
    // Searches walk the records instead of building a lookup key, so they still list the archive
    // that can't be opened by name.
    IFileSearch* search = mPak.FindFirstFile("*.PAK", &info);
    std::set<std::string> archives;
    for (bool more = search != nullptr; more; more = mPak.FindNextFile(search, &info))
        archives.insert(info.mName);
    mPak.FindClose(search);
    EXPECT_EQ(archives, (std::set<std::string>{"MAIN.PAK", "DEEP.PAK"}));

    // Four more levels bring the key to 1206 + 10 = 1216 bytes. The file does exist on disk, so it
    // is the key that gets it refused.
    for (int level = 0; level < 4; ++level)
        deep += std::string(200, 'g') + "/";
    EXPECT_FALSE(mPak.AddPakFile(WriteArchive(deep + "deeper.pak", {}))) << "its own key would not fit";
}

TEST_F(PakLayerTest, FoundationReadersOpenMembers) {
    // A UTF-16 byte order mark and two characters. The length of 6 is needed because the text
    // contains zero bytes.
    AddArchive("main.pak", {{"properties/tips.txt", std::string("\xFF\xFEh\0i\0", 6)}});
    EncodingParser parser;
    // The parser is given no layer; it reaches the member through the process-wide one that the
    // fixture installed. The byte order mark is consumed and not returned as a character.
    ASSERT_TRUE(parser.OpenFile("Properties\\Tips.txt"));
    wchar_t c = 0;
    EXPECT_EQ(parser.GetChar(&c), EncodingParser::GETCHAR_OK);
    EXPECT_EQ(c, L'h');
    EXPECT_EQ(parser.GetChar(&c), EncodingParser::GETCHAR_OK);
    EXPECT_EQ(c, L'i');
    EXPECT_EQ(parser.GetChar(&c), EncodingParser::GETCHAR_END);
}

TEST_F(PakLayerTest, DiskOnlyLoadNeedsAHandleToOwnTheBytes) {
    AddArchive("main.pak", {{"both.txt", "member"}});
    WriteDiskFile("both.txt", "disk");
    const unsigned char* data = nullptr;
    int size = 0;
    PFILE* handle = nullptr;
    // The free function reads from disk even though the layer holds a member of that name. The
    // bytes belong to the handle, so they are usable only until it is closed, and without a place
    // for the handle the load is refused.
    ASSERT_TRUE(LoadFileData("both.txt", &data, &size, &handle));
    EXPECT_EQ(ToText(data, static_cast<size_t>(size)), "disk");
    EXPECT_NE(handle, nullptr);
    PakFClose(handle);
    EXPECT_FALSE(LoadFileData("both.txt", &data, &size, nullptr));
    EXPECT_FALSE(LoadFileData("missing.txt", &data, &size, &handle));
    // The variable still held the handle closed above, so null here shows that a failed load
    // clears it.
    EXPECT_EQ(handle, nullptr);
}

// No fixture, since that would put its own layer in place of the process-wide one that is being
// checked.
TEST(PakLayerGlobal, ServesTheFoundationReadersFromTheStart) {
    ASSERT_NE(gPakInterface, nullptr);
    EXPECT_EQ(gDataFileSystem, gPakInterface);
    EXPECT_EQ(gPakInterface->GetLookupMode(), 0);
}

TEST(PakLayerGlobal, HelpersReadFromDiskWithoutALayer) {
    ScratchFolder folder;
    // With neither a driver nor a layer, the helpers have to open the path on the host themselves,
    // and the file carries no archive record.
    ScopedFileDriver noDriver(nullptr);
    ScopedPakLayer noLayer(nullptr);
    const std::string path = folder.Write("plain.txt", ToBytes("A\r\n"));
    PFILE* file = PakFOpen(path, "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->mRecord, nullptr);
    EXPECT_EQ(PakFGetC(file), 'A');
    EXPECT_EQ(PakFGetC(file), '\r');
    PakFClose(file);
    EXPECT_EQ(PakFOpen(folder.Path() + "missing.txt", "rb"), nullptr);
    EXPECT_EQ(PakFOpen(folder.Path(), "rb"), nullptr) << "a folder is no file";
    int64_t time = 0;
    EXPECT_TRUE(GetDiskFileTime(&time, path));
    EXPECT_GT(time, 0);
}

} // namespace
} // namespace Gliv
