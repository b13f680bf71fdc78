/*
 * Runs the file driver against real files in a temporary folder made afresh for each test. The
 * first half covers the kinds of file object: whole files read in the background, into their own
 * or a caller's buffer, mapped files, and direct files read piece by piece. The rest covers
 * searches, folders, deletion, lookup that ignores case and backslashes, and the save and load
 * folders. Expected contents come from Pattern, and results on disk are checked through the
 * standard library instead of the driver.
 */
#include "platform/macos/MacosxFileDriver.h"

#include "foundation/StringUtils.h"
#include "platform/sdl/Folders.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

namespace Gliv {
namespace {

namespace fs = std::filesystem;

// Builds test contents whose byte i is (i * 131 + 7) & 0xFF: 7, 138, 13 and so on. As 131 is odd,
// 256 bytes in a row are all different, so a read from a slightly wrong offset shows up.
std::string Pattern(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + 7) & 0xFF);
    return bytes;
}

class FileDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this must be a writable array.
        char name[] = "/tmp/gliv-filedriver-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        mRoot = name;
    }

    void TearDown() override {
        std::error_code ignored;
        // A test may leave a folder without write permission, and its entries could not be removed
        // then, so owner rights are restored first. Links are skipped because the change would
        // reach the folder they point to. Errors go to a code, so clean-up goes on without
        // throwing.
        for (auto it = fs::recursive_directory_iterator(mRoot, ignored); it != fs::recursive_directory_iterator();
             it.increment(ignored)) {
            if (it->is_directory(ignored) && !it->is_symlink(ignored))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
        fs::remove_all(mRoot, ignored);
    }

    std::string PathOf(const std::string& relative) const { return mRoot + "/" + relative; }

    // Creates missing parent folders and replaces an existing file. The stream is a temporary,
    // closed at the end of its statement, so the bytes are written out before the path is
    // returned.
    std::string Write(const std::string& relative, const std::string& bytes) {
        const std::string path = PathOf(relative);
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Takes the length from the file size, so zero bytes inside the data are kept.
    static std::string Contents(IFile* file) {
        return std::string(reinterpret_cast<const char*>(file->GetData()), static_cast<size_t>(file->GetSize()));
    }

    // Spins while the status is 1, a read in flight, with no time limit. What comes back is 0 for
    // a finished read or 2 for a failed one, as the direct file test shows.
    static int WaitForStatus(IFile* file) {
        int status;
        while ((status = file->GetStatus()) == 1) {
        }
        return status;
    }

    // Starting a search already fills in the first match, hence the loop that tests at its end. A
    // null search means no match, and there is nothing to end. Names go into a set because folder
    // order is not fixed.
    std::set<std::string> SearchNames(const std::string& pattern) {
        std::set<std::string> names;
        FileSearchInfo info;
        IFileSearch* search = mDriver.FileSearchStart(pattern, &info);
        if (!search)
            return names;
        do {
            names.insert(info.mName);
        } while (mDriver.FileSearchNext(search, &info));
        EXPECT_TRUE(mDriver.FileSearchEnd(search));
        return names;
    }

    std::string mRoot;
    MacosxFileDriver mDriver;
};

// Repeated slashes, drive letters and spaces must come through unchanged; only the backslashes
// turn.
TEST_F(FileDriverTest, FixPathTurnsBackslashesIntoSlashesOnly) {
    const std::pair<std::string, std::string> cases[] = {
        {"a\\b\\c.png", "a/b/c.png"}, {"a/b", "a/b"}, {"", ""}, {"\\\\x\\", "//x/"}, {"C:\\a b\\", "C:/a b/"},
    };
    for (const auto& [path, fixed] : cases)
        EXPECT_EQ(mDriver.FixPath(path), fixed) << path;
    // The wide form keeps the low byte of each character: U+20AC comes back as U+00AC, while
    // U+00E9 fits in a byte and stays.
    EXPECT_EQ(mDriver.FixPath(std::wstring(L"x\\\u20AC\u00E9")), std::wstring(L"x/\u00AC\u00E9"));
}

TEST_F(FileDriverTest, ReadsWholeFiles) {
    // The sizes lie around the 2048-byte block: empty, one byte, one short of a block, exactly
    // one, and several blocks with a part left over.
    for (size_t size : {0, 1, 2047, 2048, 5000, 300000}) {
        SCOPED_TRACE(size);
        const std::string bytes = Pattern(size);
        const std::string path = Write("whole.bin", bytes);
        std::unique_ptr<IFile> file(mDriver.CreateFile(path));
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(file->ReadAll());
        EXPECT_TRUE(file->IsLoaded());
        EXPECT_FALSE(file->HasError());
        EXPECT_EQ(file->GetSize(), static_cast<int64_t>(size));
        EXPECT_EQ(Contents(file.get()), bytes);
        EXPECT_EQ(file->GetBlockSize(), 2048);
    }
}

TEST_F(FileDriverTest, PollingReachesTheLoadedFile) {
    const std::string bytes = Pattern(100000);
    std::unique_ptr<IFile> file(mDriver.CreateFile(Write("polled.bin", bytes)));
    ASSERT_NE(file, nullptr);
    // Nothing but IsLoaded and HasError is called here, so these polls themselves must notice that
    // the background read has finished.
    while (!file->IsLoaded())
        ASSERT_FALSE(file->HasError());
    EXPECT_FALSE(file->HasError());
    EXPECT_EQ(Contents(file.get()), bytes);
}

// The buffer must hold (size / 2048 + 1) * 2048 bytes, with whole-number division. A file of 2047
// bytes needs 2048, but one of 2048 already needs 4096, so a file that ends on a boundary needs a
// full block more.
TEST_F(FileDriverTest, CallerBufferMustReachPastNextBlockBoundary) {
    struct Case {
        size_t fileSize;
        size_t bufferLength;
        bool accepted;
    };
    const Case cases[] = {
        {0, 2047, false}, {0, 2048, true},   {1, 2048, true},   {2047, 2048, true},
        {2048, 4095, false}, {2048, 4096, true}, {4096, 4096, false}, {4096, 6144, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.fileSize << " bytes into " << c.bufferLength);
        const std::string bytes = Pattern(c.fileSize);
        const std::string path = Write("sized.bin", bytes);
        // The filler shows that the byte just past the contents is left alone. An accepted buffer
        // is longer than the file, so that index is in range.
        std::vector<unsigned char> buffer(c.bufferLength, 0xEE);
        std::unique_ptr<IFile> file(mDriver.CreateFileWithBuffer(path, buffer.data(), buffer.size()));
        ASSERT_EQ(file != nullptr, c.accepted);
        if (!file)
            continue;
        ASSERT_TRUE(file->ReadAll());
        EXPECT_EQ(file->GetData(), buffer.data());
        EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + c.fileSize), bytes);
        EXPECT_EQ(buffer[c.fileSize], 0xEE);
    }
}

TEST_F(FileDriverTest, ShortReadIsAnError) {
    const std::string path = Write("short.bin", Pattern(1000));
    struct stat status;
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    // Claims 1100 bytes for a file of 1000, so the read ends early. NewFileObject takes the status
    // as given, and the buffer of 4096 is large enough not to be the cause of the failure.
    status.st_size += 100;
    std::vector<unsigned char> buffer(4096);
    std::unique_ptr<IFile> file(mDriver.NewFileObject(path, buffer.data(), buffer.size(), status, false));
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(file->ReadAll());
    EXPECT_TRUE(file->HasError());
    EXPECT_FALSE(file->IsLoaded());
}

TEST_F(FileDriverTest, RefusesToReadPastTheEndOfTheBuffer) {
    const std::string path = Write("big.bin", Pattern(5000));
    struct stat status;
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    std::vector<unsigned char> buffer(100);
    // Going through NewFileObject gives an object even though 5000 bytes cannot fit in 100; the
    // refusal comes at the read, as an error.
    std::unique_ptr<IFile> file(mDriver.NewFileObject(path, buffer.data(), buffer.size(), status, false));
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(file->ReadAll());
    EXPECT_TRUE(file->HasError());
}

TEST_F(FileDriverTest, FileMayGoOrCloseWhileItsReadIsInFlight) {
    const std::string bytes = Pattern(2 << 20);
    const std::string path = Write("large.bin", bytes);
    // Once the object is gone nothing may land in the caller's buffer any more.
    std::vector<unsigned char> buffer(bytes.size() + 2048);
    for (int i = 0; i < 4; ++i) {
        delete mDriver.CreateFileWithBuffer(path, buffer.data(), buffer.size());
        // The buffer is refilled only after the object is deleted, so a late write would replace
        // filler within the 20 ms wait and lower the count.
        std::fill(buffer.begin(), buffer.end(), 0xEE);
        usleep(20000);
        ASSERT_EQ(std::count(buffer.begin(), buffer.end(), 0xEE), static_cast<long>(buffer.size()));
    }

    // Closing must not pull the descriptor from under the system's read.
    for (int i = 0; i < 16; ++i) {
        std::unique_ptr<IFile> file(mDriver.CreateFile(path));
        ASSERT_NE(file, nullptr);
        file->Close();
        ASSERT_TRUE(file->ReadAll());
        ASSERT_EQ(Contents(file.get()), bytes);
    }
}

TEST_F(FileDriverTest, MissingFileIsReportedEverywhere) {
    const std::string path = PathOf("missing/none.bin");
    std::vector<unsigned char> buffer(4096);
    EXPECT_EQ(mDriver.CreateFile(path), nullptr);
    EXPECT_EQ(mDriver.CreateFileWithBuffer(path, buffer.data(), buffer.size()), nullptr);
    EXPECT_EQ(mDriver.CreateFileDirect(path), nullptr);
    EXPECT_EQ(mDriver.GetFileSize(path), 0);
    EXPECT_EQ(mDriver.GetFileTime(path), 0);
    // Starts as true to show that the flag is written even when the file is not found.
    bool isFolder = true;
    EXPECT_FALSE(mDriver.FileExists(path, &isFolder));
    EXPECT_FALSE(isFolder);
    EXPECT_FALSE(mDriver.DeleteFile(path));
    EXPECT_FALSE(mDriver.MoveFile(path, PathOf("other.bin")));
    EXPECT_FALSE(mDriver.DeleteTree(PathOf("missing")));

    // A mapped file differs from the other kinds: a missing one still gives an object, and the
    // failure has to be read from its state.
    std::unique_ptr<IFile> mapped(mDriver.CreateFileMemoryMapped(path));
    ASSERT_NE(mapped, nullptr);
    EXPECT_TRUE(mapped->HasError());
    EXPECT_FALSE(mapped->IsLoaded());
    EXPECT_FALSE(mapped->ReadAll());
    EXPECT_EQ(mapped->GetData(), nullptr);
    char byte = 0;
    EXPECT_FALSE(mapped->Read(&byte, 1));
    EXPECT_TRUE(mapped->HasError());
}

TEST_F(FileDriverTest, MapsFileAndCopiesFromPosition) {
    ASSERT_TRUE(mDriver.SupportsMemoryMappedFiles());
    const std::string bytes = Pattern(10000);
    std::unique_ptr<IFile> file(mDriver.CreateFileMemoryMapped(Write("mapped.bin", bytes)));
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->IsLoaded());
    EXPECT_FALSE(file->HasError());
    EXPECT_TRUE(file->ReadAll());
    // The mapping outlives Close: size, contents and the reads below must go on working.
    file->Close();
    ASSERT_EQ(file->GetSize(), 10000);
    EXPECT_EQ(Contents(file.get()), bytes);

    struct Case {
        uint64_t position;
        uint64_t count;
        size_t copied;
    };
    // A read is cut at the end of the file: 16 bytes from 9990 in a file of 10000 copy 10. At or
    // past the end nothing is copied, and the call still succeeds.
    const Case cases[] = {{0, 16, 16}, {9990, 16, 10}, {10000, 16, 0}, {20000, 16, 0}, {5, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        std::string destination(16, '#');
        file->Seek(c.position);
        EXPECT_TRUE(file->Read(destination.data(), c.count));
        EXPECT_EQ(file->GetStatus(), 0);
        // The position is held to 10000 because substr throws when it starts past the end of the
        // string.
        EXPECT_EQ(destination.substr(0, c.copied), bytes.substr(std::min<size_t>(c.position, 10000), c.copied));
        EXPECT_EQ(destination.substr(c.copied), std::string(16 - c.copied, '#'));
    }
    // Reading does not move the position.
    std::string first(8, '\0'), second(8, '\0');
    file->Seek(100);
    file->Read(first.data(), 8);
    file->Read(second.data(), 8);
    EXPECT_EQ(first, second);
}

// A mapping of length zero is refused by the system, so an empty file gives an object in the error
// state with size 0.
TEST_F(FileDriverTest, EmptyFileCannotBeMapped) {
    std::unique_ptr<IFile> file(mDriver.CreateFileMemoryMapped(Write("empty.bin", "")));
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->HasError());
    EXPECT_FALSE(file->IsLoaded());
    EXPECT_EQ(file->GetSize(), 0);
}

TEST_F(FileDriverTest, DirectFileReadsPiecesOnRequest) {
    const std::string bytes = Pattern(3000);
    std::unique_ptr<IFile> file(mDriver.CreateFileDirect(Write("direct.bin", bytes)));
    ASSERT_NE(file, nullptr);
    // A direct file does not load its contents as a whole. It therefore reports not loaded, and an
    // error, before the first piece is read; the error is gone after a successful piece.
    EXPECT_FALSE(file->IsLoaded());
    EXPECT_TRUE(file->HasError());
    EXPECT_FALSE(file->ReadAll());
    EXPECT_EQ(file->GetData(), nullptr);
    EXPECT_EQ(file->GetSize(), 3000);
    EXPECT_EQ(file->GetStatus(), 0);

    std::string piece(5, '\0');
    file->Seek(3);
    ASSERT_TRUE(file->Read(piece.data(), 5));
    EXPECT_EQ(WaitForStatus(file.get()), 0);
    EXPECT_EQ(piece, bytes.substr(3, 5));
    EXPECT_FALSE(file->HasError());

    // A direct read moves the position, unlike a mapped one: the first took bytes 3 to 7, so this
    // one starts at 8.
    ASSERT_TRUE(file->Read(piece.data(), 5));
    EXPECT_EQ(WaitForStatus(file.get()), 0);
    EXPECT_EQ(piece, bytes.substr(8, 5));

    std::string tail(2048, '\0');
    file->Seek(2048);
    // Asks for 2048 bytes where 3000 - 2048 = 952 are left. A piece that runs into the end counts
    // as success, whereas a whole-file read that comes up short is an error.
    ASSERT_TRUE(file->Read(tail.data(), tail.size()));
    EXPECT_EQ(WaitForStatus(file.get()), 0);
    EXPECT_EQ(tail.substr(0, 952), bytes.substr(2048));

    EXPECT_TRUE(file->Read(piece.data(), 0));
    EXPECT_EQ(file->GetStatus(), 0);
    EXPECT_FALSE(file->IsLoaded());
    EXPECT_FALSE(file->ReadAll());

    file->Close();
    file->Read(piece.data(), 5);
    // After Close the failure is taken from the status, so the result of Read is not checked.
    EXPECT_EQ(WaitForStatus(file.get()), 2);
}

TEST_F(FileDriverTest, WholeFileObjectReadsPiecesOnceLoaded) {
    const std::string bytes = Pattern(5000);
    std::unique_ptr<IFile> file(mDriver.CreateFile(Write("both.bin", bytes)));
    ASSERT_NE(file, nullptr);
    std::string piece(4, '\0');
    file->Seek(4000);
    // Until the whole-file read is collected the request block is taken.
    while (!file->Read(piece.data(), 4)) {
    }
    EXPECT_EQ(WaitForStatus(file.get()), 0);
    EXPECT_EQ(piece, bytes.substr(4000, 4));
    // Reading a piece must leave the contents loaded earlier as they were.
    EXPECT_TRUE(file->ReadAll());
    EXPECT_EQ(Contents(file.get()), bytes);
}

TEST_F(FileDriverTest, SearchesFolderWithPatterns) {
    Write("dir/a.txt", "aaaa");
    Write("dir/b.TXT", "b");
    Write("dir/c.png", "c");
    Write("dir/.hidden.txt", "h");
    fs::create_directory(PathOf("dir/sub"));

    // The search also reports "." and "..". As the cases show, "*.*" matches names without a dot,
    // a star matches a leading dot, and the name pattern heeds case, so "*.txt" passes over b.TXT.
    const std::set<std::string> everything = {".", "..", ".hidden.txt", "a.txt", "b.TXT", "c.png", "sub"};
    const std::pair<std::string, std::set<std::string>> cases[] = {
        {"dir/*.*", everything},
        {"dir/", everything},
        {"dir\\*", everything},
        {"dir\\*.txt", {".hidden.txt", "a.txt"}},
        {"dir/?.png", {"c.png"}},
        {"dir/s*", {"sub"}},
        {"dir/*.gif", {}},
        {"nodir/*", {}},
    };
    for (const auto& [pattern, names] : cases) {
        SCOPED_TRACE(pattern);
        EXPECT_EQ(SearchNames(PathOf(pattern)), names);
    }
    EXPECT_EQ(mDriver.FileSearchStart("*.*", nullptr), nullptr);

    FileSearchInfo info;
    IFileSearch* search = mDriver.FileSearchStart(PathOf("dir/a.*"), &info);
    ASSERT_NE(search, nullptr);
    struct stat status;
    ASSERT_EQ(stat(PathOf("dir/a.txt").c_str(), &status), 0);
    EXPECT_EQ(info.mName, "a.txt");
    EXPECT_FALSE(info.mIsFolder);
    EXPECT_EQ(info.mSize, 4);
    EXPECT_EQ(info.mWriteTime, status.st_mtime);
    EXPECT_EQ(info.mAccessTime, status.st_atime);
    // The creation time is st_ctime, which POSIX defines as the last change of the file's status,
    // not its birth.
    EXPECT_EQ(info.mCreationTime, status.st_ctime);
    // The single match was delivered by the start call. Running out of matches does not end the
    // search, so FileSearchEnd is still needed.
    EXPECT_FALSE(mDriver.FileSearchNext(search, &info));
    EXPECT_TRUE(mDriver.FileSearchEnd(search));

    // A folder named without a closing slash is matched as an entry itself; with one, its contents
    // are listed.
    search = mDriver.FileSearchStart(PathOf("dir/sub"), &info);
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(info.mIsFolder);
    EXPECT_TRUE(mDriver.FileSearchEnd(search));

    EXPECT_FALSE(mDriver.FileSearchNext(nullptr, &info));
    EXPECT_FALSE(mDriver.FileSearchEnd(nullptr));
}

TEST_F(FileDriverTest, MakesEveryMissingFolderLevel) {
    EXPECT_TRUE(mDriver.MakeFolders(PathOf("one/two/three")));
    EXPECT_TRUE(fs::is_directory(PathOf("one/two/three")));
    // A folder that is already there counts as success, so callers may ask again.
    EXPECT_TRUE(mDriver.MakeFolders(PathOf("one/two/three")));
    EXPECT_TRUE(mDriver.MakeFolders(PathOf("one\\two\\four\\")));
    EXPECT_TRUE(fs::is_directory(PathOf("one/two/four")));

    bool isFolder = false;
    EXPECT_TRUE(mDriver.FileExists(PathOf("one/two"), &isFolder));
    EXPECT_TRUE(isFolder);

    Write("plain.txt", "x");
    // A plain file in the way fails the call, whether it stands as a parent or as the last level.
    EXPECT_FALSE(mDriver.MakeFolders(PathOf("plain.txt/below")));
    EXPECT_FALSE(mDriver.MakeFolders(PathOf("plain.txt")));
}

TEST_F(FileDriverTest, DeletesTreeWithoutFollowingLinks) {
    Write("tree/a.txt", "a");
    Write("tree/sub/b.txt", "b");
    Write("tree/sub/deeper/c.txt", "c");
    fs::create_directory(PathOf("tree/empty"));
    const std::string outside = Write("outside/keep.txt", "keep");
    // The link inside the tree points to a folder outside it. The link must go, and the file
    // behind it must stay.
    fs::create_directory_symlink(PathOf("outside"), PathOf("tree/sub/link"));

    EXPECT_TRUE(mDriver.DeleteTree(PathOf("tree")));
    EXPECT_FALSE(fs::exists(PathOf("tree")));
    EXPECT_TRUE(fs::exists(outside));

    Write("tree2/x.txt", "x");
    EXPECT_TRUE(mDriver.DeleteTree(PathOf("tree2") + "\\"));
    EXPECT_FALSE(fs::exists(PathOf("tree2")));
}

// Permissions do not bind root, so the deletion runs as an ordinary user in a
// child process, which checks what is left and tidies up after itself.
TEST_F(FileDriverTest, DeleteTreeGoesOnPastWhatItCannotDelete) {
    // In this style the child starts the test program again and reruns this test from its
    // beginning. It therefore has a temporary folder of its own, which it must remove itself.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Write("tree/a.txt", "a");
    Write("tree/sub/b.txt", "b");
    Write("tree/locked/c.txt", "c");
    Write("tree/z.txt", "z");
    const uid_t nobody = 65534;
    if (geteuid() == 0) {
        // A child started as root gives up its rights later, so it has to own the files first. The
        // iterator does not yield the root folder itself, which is changed separately.
        for (const auto& entry : fs::recursive_directory_iterator(mRoot))
            ASSERT_EQ(lchown(entry.path().c_str(), nobody, nobody), 0);
        ASSERT_EQ(chown(mRoot.c_str(), nobody, nobody), 0);
    }
    // Without write permission a folder can be listed, but its entries cannot be removed.
    const auto readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                          fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(PathOf("tree/locked"), readOnly);

    auto deleteAsOrdinaryUser = [&]() -> int {
        // The group has to change first: once the user is changed, the process may no longer
        // change its group. Exit codes tell the outcomes apart: 10 for a failed switch, 11 if
        // DeleteTree reports success, 12 if the wrong things are left, 0 if all is as expected.
        if (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0))
            return 10;
        if (mDriver.DeleteTree(PathOf("tree")))
            return 11;
        const bool leftWhatItCould = fs::exists(PathOf("tree/locked/c.txt")) && !fs::exists(PathOf("tree/a.txt")) &&
                                     !fs::exists(PathOf("tree/sub")) && !fs::exists(PathOf("tree/z.txt"));
        fs::permissions(PathOf("tree/locked"), fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(mRoot);
        return leftWhatItCould ? 0 : 12;
    };
    // _Exit ends the child at once, without destructors or exit handlers, so the fixture's
    // TearDown does not run there.
    EXPECT_EXIT(std::_Exit(deleteAsOrdinaryUser()), ::testing::ExitedWithCode(0), "");
}

TEST_F(FileDriverTest, FindsFilesWrittenWithBackslashesAndOtherCase) {
    const std::string bytes = Pattern(3000);
    Write("Data/Images/Gem.png", bytes);

    for (const char* spelling : {"data\\images\\gem.png", "DATA/IMAGES/GEM.PNG", "Data\\Images\\Gem.png"}) {
        SCOPED_TRACE(spelling);
        const std::string path = PathOf(spelling);
        bool isFolder = true;
        EXPECT_TRUE(mDriver.FileExists(path, &isFolder));
        EXPECT_FALSE(isFolder);
        EXPECT_EQ(mDriver.GetFileSize(path), 3000);

        std::unique_ptr<IFile> whole(mDriver.CreateFile(path));
        ASSERT_NE(whole, nullptr);
        ASSERT_TRUE(whole->ReadAll());
        EXPECT_EQ(Contents(whole.get()), bytes);

        std::unique_ptr<IFile> mapped(mDriver.CreateFileMemoryMapped(path));
        ASSERT_TRUE(mapped->IsLoaded());
        EXPECT_EQ(Contents(mapped.get()), bytes);

        std::unique_ptr<IFile> direct(mDriver.CreateFileDirect(path));
        ASSERT_NE(direct, nullptr);
        EXPECT_EQ(direct->GetSize(), 3000);
    }
    std::unique_ptr<IFile> wide(mDriver.CreateFile(StringToWString(PathOf("data\\IMAGES\\gem.PNG"))));
    ASSERT_NE(wide, nullptr);
    EXPECT_TRUE(wide->ReadAll());

    // Only the folder part is matched without regard to case. The name comes back as it is spelled
    // on disk.
    EXPECT_EQ(SearchNames(PathOf("data\\IMAGES\\*.png")), std::set<std::string>{"Gem.png"});

    // New levels go below the existing ones, in the case they were asked for.
    EXPECT_TRUE(mDriver.MakeFolders(PathOf("DATA\\images\\New\\Deeper")));
    EXPECT_TRUE(fs::is_directory(PathOf("Data/Images/New/Deeper")));
    // The target folder is found through another spelling, while the new file gets its name
    // exactly as asked.
    EXPECT_TRUE(mDriver.MoveFile(PathOf("data/images/gem.png"), PathOf("DATA/IMAGES/new/gem2.png")));
    EXPECT_TRUE(fs::exists(PathOf("Data/Images/New/gem2.png")));
    EXPECT_TRUE(mDriver.DeleteFile(PathOf("data/images/NEW/GEM2.png")));
    EXPECT_FALSE(fs::exists(PathOf("Data/Images/New/gem2.png")));
    EXPECT_TRUE(mDriver.DeleteTree(PathOf("data\\images\\new")));
    EXPECT_FALSE(fs::exists(PathOf("Data/Images/New")));
}

TEST_F(FileDriverTest, CaseBlindLookupSeesFolderChanges) {
    Write("Cache/First.dat", "1");
    EXPECT_TRUE(mDriver.FileExists(PathOf("cache/first.dat"), nullptr));

    // Right after the folder was read: a new name, and a name replaced by
    // another spelling, must both be found.
    Write("Cache/Second.dat", "2");
    EXPECT_TRUE(mDriver.FileExists(PathOf("cache/second.dat"), nullptr));
    fs::remove(PathOf("Cache/First.dat"));
    Write("Cache/FIRST.DAT", "one");
    // The old file held 1 byte, so a size of 3 shows that the replacement was found and not a
    // remembered entry.
    EXPECT_EQ(mDriver.GetFileSize(PathOf("cache/first.dat")), 3);
    fs::remove(PathOf("Cache/FIRST.DAT"));
    EXPECT_FALSE(mDriver.FileExists(PathOf("cache/first.dat"), nullptr));

    // Of two spellings the lowest in byte order wins.
    Write("Cache/Pick.txt", "upper");
    Write("Cache/pick.TXT", "lowercase");
    // "Pick.txt" comes before "pick.TXT", as 'P' is 80 and 'p' is 112, so its 5 bytes are reported
    // and not the other's 9. Both files can exist only on a file system that heeds case.
    EXPECT_EQ(mDriver.GetFileSize(PathOf("cache/PICK.txt")), 5);
    EXPECT_EQ(mDriver.GetFileSize(PathOf("CACHE/PICK.TXT")), 5);
}

TEST_F(FileDriverTest, MoveReplacesAndDeleteRemovesFiles) {
    const std::string from = Write("from.txt", "new");
    const std::string to = Write("to.txt", "old contents");
    EXPECT_TRUE(mDriver.MoveFile(from, to));
    EXPECT_FALSE(fs::exists(from));
    // The old target had 12 bytes, so a size of 3 shows that its contents were replaced.
    EXPECT_EQ(mDriver.GetFileSize(to), 3);
    EXPECT_TRUE(mDriver.DeleteFile(to));
    EXPECT_FALSE(mDriver.FileExists(to, nullptr));
}

TEST_F(FileDriverTest, ReportsModificationTimeAndSize) {
    const std::string path = Write("timed.txt", "12345");
    // utimes takes the access time first and the modification time second; different values show
    // which one is reported.
    const timeval times[2] = {{1000000000, 0}, {1234567890, 0}};
    ASSERT_EQ(utimes(path.c_str(), times), 0);
    EXPECT_EQ(mDriver.GetFileTime(path), 1234567890);
    EXPECT_EQ(mDriver.GetFileSize(path), 5);
}

TEST_F(FileDriverTest, CurrentFolderIsTheProcessWorkingFolder) {
    char* folder = getcwd(nullptr, 0);
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(mDriver.GetCurrentDir(), folder);
    // Given a null buffer, getcwd allocates the string, so it is freed here.
    std::free(folder);
}

using Testing::ScopedEnvironment;

TEST_F(FileDriverTest, SaveFolderLevelsComeFromRegistryKey) {
    // Points the data folder at the temporary root, so the save folders under test stay inside it.
    ScopedEnvironment dataHome("XDG_DATA_HOME", mRoot.c_str());
    // Levels are split at either slash, and empty, "." and ".." levels are dropped, so a key
    // cannot climb above the data folder: "..\..\etc\.\x\" gives etc/x. The path ends in a slash
    // even for an empty key.
    const std::pair<const char*, std::string> cases[] = {
        {"Maker\\Game3", mRoot + "/Maker/Game3/"},
        {"Single", mRoot + "/Single/"},
        {"", mRoot + "/"},
        {"..\\..\\etc\\.\\x\\", mRoot + "/etc/x/"},
        {"/abs//key", mRoot + "/abs/key/"},
    };
    for (const auto& [key, folder] : cases) {
        SCOPED_TRACE(key);
        // A new driver for each key, because a driver keeps the path it worked out first.
        MacosxFileDriver driver;
        driver.SetPrefsKey(key);
        EXPECT_EQ(driver.GetSaveDataPath(), folder);
    }

    // Computed once unless asked again.
    MacosxFileDriver driver;
    driver.SetPrefsKey("First");
    driver.InitSaveDataFolder();
    driver.SetPrefsKey("Second");
    EXPECT_EQ(driver.GetSaveDataPath(), mRoot + "/First/");
    driver.InitSaveDataFolder();
    EXPECT_EQ(driver.GetSaveDataPath(), mRoot + "/Second/");
}

TEST_F(FileDriverTest, LoadFolderIsTheHostResourcesFolder) {
    std::unique_ptr<IFileDriver> driver(CreateFileDriver());
    // The load folder stays empty until InitFileDriver has run.
    EXPECT_EQ(driver->GetLoadDataPath(), "");
    EXPECT_TRUE(driver->InitFileDriver(nullptr));
    EXPECT_EQ(driver->GetLoadDataPath(), Host::GetResourcesFolder());
    // The closing slash lets a file name be appended directly.
    EXPECT_EQ(driver->GetLoadDataPath().back(), '/');
}

} // namespace
} // namespace Gliv
