/*
 * Checks path functions that work on text alone, then the wrappers that pass file requests to the
 * installed IFileDriver. The text functions accept both slash and backslash, and most tables run
 * on narrow strings and on their wide copies. The wrapper tests install a mock driver through
 * SetFileDriver, so no real files are touched. Resource and full paths join the two halves: the
 * driver supplies the base folder and the path rules tested earlier decide the result.
 */
#include "foundation/PathUtils.h"

#include "foundation/IFileDriver.h"
#include "foundation/StringUtils.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace Gliv {
namespace {

using ::testing::_;
using ::testing::Return;

// Every case runs on narrow strings and again on their byte-wise wide twins.
std::wstring W(const std::string& text) {
    return StringToWString(text);
}

// The name starts after the last separator of either kind, and only then is the last extension
// removed. So the dot in "a.b\c" belongs to the folder and the name stays "c", while "c.tar.gz"
// loses just ".gz".
TEST(PathUtilsTest, SplitsFileNameAtEitherSeparator) {
    struct Case {
        const char* path;
        bool withoutExtension;
        const char* name;
    };
    const Case cases[] = {
        {"a/b/c.txt", false, "c.txt"},
        {"a/b/c.txt", true, "c"},
        {"a.b\\c", true, "c"},
        {"a.b\\c", false, "c"},
        {"c.txt", true, "c"},
        {"c.txt", false, "c.txt"},
        {"c.tar.gz", true, "c.tar"},
        {"a/b/", false, ""},
        {"a\\b\\", true, ""},
        {"a\\b/c", false, "c"},
        {"a/b\\c", false, "c"},
        {"", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.withoutExtension ? " without extension" : ""));
        EXPECT_EQ(GetFileName(std::string(c.path), c.withoutExtension), c.name);
        EXPECT_EQ(GetFileName(W(c.path), c.withoutExtension), W(c.name));
    }
}

// Without its separator the folder of "/c.txt" is empty, the same answer as for a bare "c.txt".
// Callers that must tell the root from no folder need keepSeparator.
TEST(PathUtilsTest, SplitsFolderAtLastSeparator) {
    struct Case {
        const char* path;
        bool keepSeparator;
        const char* folder;
    };
    const Case cases[] = {
        {"a/b\\c.txt", false, "a/b"},
        {"a/b\\c.txt", true, "a/b\\"},
        {"a\\b/c.txt", true, "a\\b/"},
        {"c.txt", true, ""},
        {"c.txt", false, ""},
        {"/c.txt", false, ""},
        {"/c.txt", true, "/"},
        {"a/b/", false, "a/b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.keepSeparator ? " keeping separator" : ""));
        EXPECT_EQ(GetFileDir(std::string(c.path), c.keepSeparator), c.folder);
        EXPECT_EQ(GetFileDir(W(c.path), c.keepSeparator), W(c.folder));
    }
}

TEST(PathUtilsTest, AddsAndRemovesOneTrailingSeparator) {
    struct Case {
        const char* path;
        bool backslash;
        const char* added;
    };
    // A separator of either kind at the end is enough, whichever one the flag asks for. An empty
    // path stays empty; adding a slash would turn it into the root.
    const Case addCases[] = {
        {"data", true, "data\\"},
        {"data", false, "data/"},
        {"data/", true, "data/"},
        {"data/", false, "data/"},
        {"data\\", false, "data\\"},
        {"", true, ""},
        {"", false, ""},
    };
    for (const Case& c : addCases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(AddTrailingSlash(std::string(c.path), c.backslash), c.added);
        EXPECT_EQ(AddTrailingSlash(W(c.path), c.backslash), W(c.added));
    }

    // Exactly one separator goes, so "data//" keeps its first one and "/" becomes empty.
    const std::pair<const char*, const char*> removeCases[] = {
        {"data//", "data/"}, {"data\\", "data"}, {"data", "data"}, {"", ""}, {"/", ""},
    };
    for (const auto& [path, removed] : removeCases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(RemoveTrailingSlash(std::string(path)), removed);
        EXPECT_EQ(RemoveTrailingSlash(W(path)), W(removed));
    }
}

// Each leading ".." removes one folder from the base: "../images/a.png" onto "data/levels/" drops
// levels and gives "data/images/a.png". Dot segments further in are left alone, and a ".." at the
// end of the base cannot be climbed over, so another is added after it. One backslash in either
// part turns all separators of a joined result into backslashes, but an absolute path such as
// "C:\x/y" comes back as it was. A path that starts with a separator keeps the drive of the base.
TEST(PathUtilsTest, ResolvesLeadingDotSegmentsOntoBase) {
    struct Case {
        const char* path;
        const char* base;
        const char* resolved;
    };
    const Case cases[] = {
        {"../images/a.png", "data/levels/", "data/images/a.png"},
        {"./a.png", "data", "data/a.png"},
        {"a.png", "", "a.png"},
        {"../a.png", "", "../a.png"},
        {"/abs/x", "data/", "/abs/x"},
        {"C:\\x/y", "data/", "C:\\x/y"},
        {"a/../b", "d/", "d/a/../b"},
        {"../../a", "x/", "../a"},
        {"../a", "x/../", "x/../../a"},
        {"../a", "C:\\games\\data", "C:\\games\\a"},
        {"a\\b", "c/", "c\\a\\b"},
        {"a/b", "c\\d", "c\\d\\a\\b"},
        {"./././a", "d", "d/a"},
        {"sub/", "d", "d/sub/"},
        // Climbing above the root stays at the root.
        {"../a", "/", "/a"},
        {"../../a", "/x/", "/a"},
        {"\\a", "C:\\games", "C:\\a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " onto " + c.base);
        EXPECT_EQ(ResolvePath(std::string(c.path), std::string(c.base)), c.resolved);
        EXPECT_EQ(ResolvePath(W(c.path), W(c.base)), W(c.resolved));
        // The old content shows that the result replaces the output string and is not appended to
        // it.
        std::string into = "stale";
        ResolvePathInto(&into, c.path, c.base);
        EXPECT_EQ(into, c.resolved);
    }
}

// Any segment that is exactly ".." is refused, even in "a/../b", which would end up inside the
// folder; "..a" and "a..b" are ordinary names. ".//etc" fails because removing the leading "./"
// leaves "/etc", which starts at the root, while the doubled separator in "a//b" does no such
// thing.
TEST(PathUtilsTest, ConfinedPathsNeitherClimbNorStartAtRoot) {
    const std::pair<const char*, bool> cases[] = {
        {"images/a.png", true},
        {"images\\a.png", true},
        {"", true},
        {"./a", true},
        {"a..b/c", true},
        {"..a/b", true},
        {"/etc/passwd", false},
        {"\\server\\x", false},
        {"C:\\x", false},
        {"..", false},
        {"../a", false},
        {"a/../b", false},
        {"a\\..\\..\\b", false},
        {"a/..", false},
        {".//etc", false},
        {"./.\\\\etc", false},
        {"a//b", true},
        {"./a//b", true},
    };
    for (const auto& [path, confined] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(IsConfinedPath(path), confined);
    }
}

// A method declared here hides inherited overloads of the same name. The using lines bring those
// of IFileDriver back, so they can still be called on the mock.
class MockFileDriver : public IFileDriver {
public:
    using IFileDriver::CreateFile;
    using IFileDriver::CreateFileDirect;
    using IFileDriver::CreateFileWithBuffer;
    using IFileDriver::DeleteFile;
    using IFileDriver::DeleteTree;
    using IFileDriver::FileExists;
    using IFileDriver::FileSearchStart;
    using IFileDriver::FixPath;
    using IFileDriver::GetFileSize;
    using IFileDriver::GetFileTime;
    using IFileDriver::MakeFolders;

    MOCK_METHOD(bool, InitFileDriver, (GlivAppBase*), (override));
    MOCK_METHOD(void, InitSaveDataFolder, (), (override));
    MOCK_METHOD(std::string, FixPath, (const std::string&), (override));
    MOCK_METHOD(std::string, GetSaveDataPath, (), (override));
    MOCK_METHOD(std::string, GetCurrentDir, (), (override));
    MOCK_METHOD(std::string, GetLoadDataPath, (), (override));
    MOCK_METHOD(IFile*, CreateFile, (const std::string&), (override));
    MOCK_METHOD(IFile*, CreateFileWithBuffer, (const std::string&, unsigned char*, size_t), (override));
    MOCK_METHOD(IFile*, CreateFileDirect, (const std::string&), (override));
    MOCK_METHOD(int64_t, GetFileSize, (const std::string&), (override));
    MOCK_METHOD(int64_t, GetFileTime, (const std::string&), (override));
    MOCK_METHOD(bool, FileExists, (const std::string&, bool*), (override));
    MOCK_METHOD(bool, MakeFolders, (const std::string&), (override));
    MOCK_METHOD(bool, DeleteTree, (const std::string&), (override));
    MOCK_METHOD(bool, DeleteFile, (const std::string&), (override));
    MOCK_METHOD(IFileSearch*, FileSearchStart, (const std::string&, FileSearchInfo*), (override));
    MOCK_METHOD(bool, FileSearchNext, (IFileSearch*, FileSearchInfo*), (override));
    MOCK_METHOD(bool, FileSearchEnd, (IFileSearch*), (override));
    MOCK_METHOD(IFile*, NewFileObject, (const std::string&, unsigned char*, size_t, const struct stat&, bool),
                (override));
};

// Replaces the global driver for one test and puts the previous one back in TearDown, before the
// mock is destroyed. StrictMock makes any call without an expectation a failure, so each test
// shows everything its wrappers ask of the driver.
class FileDriverWrapperTest : public ::testing::Test {
protected:
    void SetUp() override {
        mPrevious = GetFileDriver();
        SetFileDriver(&mDriver);
    }
    void TearDown() override { SetFileDriver(mPrevious); }

    ::testing::StrictMock<MockFileDriver> mDriver;
    IFileDriver* mPrevious = nullptr;
};

TEST_F(FileDriverWrapperTest, ForwardsToInstalledDriver) {
    EXPECT_CALL(mDriver, GetSaveDataPath()).WillOnce(Return("/save/"));
    EXPECT_CALL(mDriver, GetCurrentDir()).WillOnce(Return("/work"));
    // Writes through the pointer, so the check below proves that the flag reaches the caller's
    // variable.
    EXPECT_CALL(mDriver, FileExists("users\\x.dat", _)).WillOnce([](const std::string&, bool* isFolder) {
        *isFolder = true;
        return true;
    });
    EXPECT_CALL(mDriver, MakeFolders("a/b/c")).WillOnce(Return(false));
    EXPECT_CALL(mDriver, DeleteTree("old")).WillOnce(Return(true));
    // The time is larger than 32 bits can hold, so a wrapper that narrowed it would be noticed.
    EXPECT_CALL(mDriver, GetFileTime("f")).WillOnce(Return(int64_t{1234567890123}));

    EXPECT_EQ(GetSaveDataPath(), "/save/");
    EXPECT_EQ(GetCurrentDir(), "/work");
    bool isFolder = false;
    EXPECT_TRUE(FileExists(std::string("users\\x.dat"), &isFolder));
    EXPECT_TRUE(isFolder);
    EXPECT_FALSE(MakeFolders(std::string("a/b/c")));
    EXPECT_TRUE(DeleteTree("old"));
    EXPECT_EQ(GetFileTime(std::string("f")), 1234567890123);
}

// Each wide character keeps only its low byte: U+20AC becomes AC and U+00E9 becomes E9. Different
// wide names can therefore reach the driver as the same narrow one. When the caller gives no
// folder flag, the driver receives null.
TEST_F(FileDriverWrapperTest, WidePathsReachDriverNarrowedByLowByte) {
    EXPECT_CALL(mDriver, FileExists("caf\xE9\xAC", nullptr)).WillOnce(Return(true));
    EXPECT_CALL(mDriver, MakeFolders("caf\xE9")).WillOnce(Return(true));
    EXPECT_CALL(mDriver, GetFileTime("x")).WillOnce(Return(int64_t{7}));

    EXPECT_TRUE(FileExists(std::wstring(L"caf\u00E9\u20AC")));
    EXPECT_TRUE(MakeFolders(std::wstring(L"caf\u00E9")));
    EXPECT_EQ(GetFileTime(std::wstring(L"x")), 7);
}

TEST_F(FileDriverWrapperTest, ResourcePathsStayInsideDataFolder) {
    // WillRepeatedly also permits no call at all, so the test leaves open whether the driver is
    // asked for its folder when a path is refused.
    EXPECT_CALL(mDriver, GetLoadDataPath()).WillRepeatedly(Return("/game/data/"));
    EXPECT_EQ(GetResourcePath("images/a.png"), "/game/data/images/a.png");
    // The backslash in the request turns the separators of the data folder into backslashes too,
    // as ResolvePath does for any joined path.
    EXPECT_EQ(GetResourcePath("./images\\a.png"), "\\game\\data\\images\\a.png");
    EXPECT_EQ(GetResourcePath("/etc/passwd"), "");
    EXPECT_EQ(GetResourcePath("../secret"), "");
    // Refused paths give an empty string, so callers must check for that before they open the
    // result.
    EXPECT_EQ(GetResourcePath("images/../../secret"), "");
}

// Unlike a resource path, a full path may climb out of its base or be absolute.
TEST_F(FileDriverWrapperTest, FullPathResolvesOntoCurrentFolder) {
    EXPECT_CALL(mDriver, GetCurrentDir()).WillRepeatedly(Return("/work/game"));
    EXPECT_EQ(GetFullPath("fonts/a.txt"), "/work/game/fonts/a.txt");
    EXPECT_EQ(GetFullPath("../a.txt"), "/work/a.txt");
    EXPECT_EQ(GetFullPath("/abs/a.txt"), "/abs/a.txt");
}

TEST(FileDriverWrapperWithoutDriverTest, AnswersDefaults) {
    IFileDriver* previous = GetFileDriver();
    SetFileDriver(nullptr);
    // Starts as true to show that FileExists clears the flag even when there is no driver to ask.
    bool isFolder = true;
    EXPECT_FALSE(FileExists(std::string("x"), &isFolder));
    EXPECT_FALSE(isFolder);
    EXPECT_FALSE(FileExists(std::wstring(L"x")));
    EXPECT_FALSE(MakeFolders(std::string("x")));
    EXPECT_FALSE(DeleteTree("x"));
    EXPECT_EQ(GetFileTime(std::string("x")), 0);
    EXPECT_EQ(GetSaveDataPath(), "");
    EXPECT_EQ(GetCurrentDir(), "");
    EXPECT_EQ(GetResourcePath("a"), "");
    // Without a driver the current folder is empty, and resolving onto an empty base returns the
    // path unchanged.
    EXPECT_EQ(GetFullPath("a"), "a");
    // This test has no fixture, so it restores the driver itself. The checks above are all EXPECT,
    // which carry on after a failure, so this line is still reached.
    SetFileDriver(previous);
}

} // namespace
} // namespace Gliv
