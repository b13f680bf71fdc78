// Resource-stream packages: the name tries, loading a package, queueing and
// loading groups a step per frame, streaming texture data in chunks, and the
// lookups of loaded files.

#include "ResStreamsTestSupport.h"

#include "framework/AppTestSupport.h"
#include "framework/GlivAppBase.h"
#include "resources/ResStreamsManager.h"

#include <gtest/gtest.h>

#include <thread>

namespace Gliv {
namespace {

using Testing::Bytes;
using Testing::FakeTextures;
using Testing::MemoryFileDriver;
using Testing::PackageGroup;
using Testing::PackageLayout;
using Testing::PackagePool;
using Testing::PackageTexture;

Bytes TextBytes(const std::string& text)
{
    // No terminator is copied, so "hello" becomes 5 bytes and the sizes reported by file lookups
    // can be compared directly.
    return Bytes(text.begin(), text.end());
}

// RGBA pixels whose bytes count up from a seed.
PackageTexture Texture(const std::string& name, std::uint32_t width, std::uint32_t height, int seed)
{
    // Width is widened before multiplying, so the product is formed in size_t and not in 32 bits.
    PackageTexture texture{name, width, height, Bytes(static_cast<size_t>(width) * height * 4)};
    // Byte i is seed + 7 * i, cut to 8 bits: seed 1 gives 1, 8, 15 and so on. As 7 is odd, the
    // values repeat only after 256 bytes.
    for (size_t i = 0; i < texture.mPixels.size(); ++i)
        texture.mPixels[i] = static_cast<std::uint8_t>(seed + i * 7);
    return texture;
}

TEST(ResStreamTrieTest, FindsKeysWhateverTheirCase)
{
    // One key is the start of another, "MAIN.TX" and "MAIN.TXT", so a place in the trie must be
    // able to hold a value and also lead on to more letters.
    const std::vector<std::uint32_t> words = Testing::BuildTrie({{"FONTS\\MAIN.TXT", {7}},
                                                                 {"FONTS\\MAIN.TX", {8}},
                                                                 {"IMAGES\\A.PNG", {9}},
                                                                 {"B", {10}}});
    Bytes bytes(words.size() * 4);
    std::memcpy(bytes.data(), words.data(), bytes.size());
    // The size is given in 32-bit words, not bytes.
    const ResStreamTrie trie(bytes.data(), static_cast<std::uint32_t>(words.size()));
    struct Case {
        const char* mKey;
        int mValue; // -1 absent
    };
    // Besides the changes of case, these try a bare prefix of a key, a key with one character too
    // many, the empty key, and single letters that are not keys. All of those must give null.
    const Case cases[] = {
        {"fonts\\main.txt", 7}, {"FONTS\\MAIN.TXT", 7}, {"Fonts\\Main.tx", 8}, {"images\\a.png", 9},
        {"b", 10},              {"fonts\\main", -1},    {"fonts\\main.txt2", -1}, {"", -1},
        {"a", -1},              {"z", -1},
    };
    for (const Case& c : cases) {
        const unsigned char* value = trie.Find(c.mKey, 1);
        if (c.mValue < 0) {
            EXPECT_EQ(value, nullptr) << c.mKey;
        } else {
            // Stops the test here on a miss, since ReadWord on the next line needs a real value
            // pointer.
            ASSERT_NE(value, nullptr) << c.mKey;
            EXPECT_EQ(ResStreamTrie::ReadWord(value, 0), static_cast<std::uint32_t>(c.mValue)) << c.mKey;
        }
    }
    // A default-built trie has no words, and a lookup in it must still return null.
    EXPECT_EQ(ResStreamTrie().Find("b", 1), nullptr);
}

TEST(ResStreamTrieTest, DamagedTriesFindNothingAndAlwaysEnd)
{
    struct Case {
        const char* mWhat;
        std::vector<std::uint32_t> mWords;
    };
    // Each word carries a character in its low byte and a sibling position above it. In the loop
    // case both words carry 1, so the word at index 1 names itself; in the next, position 50 lies
    // far outside a one-word trie. In the last, the key matches but its value would start after
    // the final word.
    const Case cases[] = {
        {"sibling pointing back", {'A' | (0u << 8), 'B', 'Z' | (0u << 8)}},
        {"sibling loop", {'A' | (1u << 8), 'B' | (1u << 8)}},
        {"sibling past the end", {'A' | (50u << 8)}},
        {"value past the end", {'Z', 0}},
    };
    for (const Case& c : cases) {
        Bytes bytes(c.mWords.size() * 4);
        std::memcpy(bytes.data(), c.mWords.data(), bytes.size());
        const ResStreamTrie trie(bytes.data(), static_cast<std::uint32_t>(c.mWords.size()));
        // A lookup that kept following a loop would hang the test instead of failing it, so
        // returning at all is part of what is checked.
        EXPECT_EQ(trie.Find("Z", 1), nullptr) << c.mWhat;
        EXPECT_EQ(trie.Find("B", 1), nullptr) << c.mWhat;
    }
}

class ResStreamsManagerTest : public ::testing::Test {
protected:
    ResStreamsManagerTest()
    {
        mApp.mFileDriver = &mFiles;
        // The app's own driver is deleted before its pointer is replaced by the address of a
        // fixture member.
        delete mApp.mResStreamsDriver;
        mApp.mResStreamsDriver = &mDriver;
        mTextures.Install();
    }
    // The pointer names a member that was not made with new, and members are destroyed in reverse
    // order, so mDriver is gone before mApp. Clearing it keeps the app from touching or deleting
    // it.
    ~ResStreamsManagerTest() override { mApp.mResStreamsDriver = nullptr; }

    // Stored under "data/" while the tests ask for plain "test.rsp", so loading has to look in the
    // data folder. A second call replaces the package.
    void AddPackage(const PackageLayout& layout) { mFiles.mFiles["data/test.rsp"] = Testing::WritePackage(layout); }

    // Steps until the group is loaded; the number of steps taken, or -1.
    int StepUntilLoaded(ResStreamsManager& manager, int group, int limit = 100)
    {
        // The check follows the update, so a group loaded by the first update gives 1. The limit
        // turns a group that never loads into a -1 and not an endless test.
        for (int steps = 1; steps <= limit; ++steps) {
            manager.Update();
            if (manager.IsGroupLoaded(group))
                return steps;
        }
        return -1;
    }

    // Declared before mApp, so the folders are in place when the app is built and stay until after
    // it is destroyed.
    Testing::ScopedHostFolders mFolders;
    GlivAppBase mApp;
    MemoryFileDriver mFiles;
    MacosxResStreamsDriver mDriver;
    FakeTextures mTextures;
};

TEST_F(ResStreamsManagerTest, WithoutAPackageNothingIsFoundAndUpdateOnlyIdles)
{
    ResStreamsManager manager(&mApp);
    EXPECT_FALSE(manager.IsActive());
    EXPECT_EQ(manager.GetGroupForFile("fonts\\main.txt"), -1);
    EXPECT_EQ(manager.GetGroupIndex("Init"), -1);
    EXPECT_FALSE(manager.ForceLoadGroupByName("Init"));
    manager.Update();
    EXPECT_TRUE(manager.IsIdle());
    const unsigned char* data = nullptr;
    std::uint32_t size = 0;
    // Group -1 means a search through the loaded groups, and here there are none.
    EXPECT_FALSE(manager.GetFileData(-1, "fonts\\main.txt", &data, &size));
}

TEST_F(ResStreamsManagerTest, LoadingNeedsTheDriverAndTheFile)
{
    // An empty layout, with no pools or groups, is still a package that loads.
    AddPackage({});
    ResStreamsManager manager(&mApp);
    EXPECT_FALSE(manager.LoadResStreamPackage("absent.rsp"));
    EXPECT_FALSE(manager.IsActive());
    // The manager was built while the driver was set, so this shows that the driver is looked up
    // when loading. The failed tries must not spoil the manager for the good one that follows.
    mApp.mResStreamsDriver = nullptr;
    EXPECT_FALSE(manager.LoadResStreamPackage("test.rsp"));
    mApp.mResStreamsDriver = &mDriver;
    EXPECT_TRUE(manager.LoadResStreamPackage("test.rsp"));
    EXPECT_TRUE(manager.IsActive());
}

TEST_F(ResStreamsManagerTest, GroupLoadsAndServesItsFilesAndTextures)
{
    PackageLayout layout;
    // The pool has slots of 0x10000 bytes for resident data, two of them, and each slot carries
    // one texture of each listed size.
    layout.mPools.push_back({"Main", 0x10000, 2, {{16, 8}, {100, 10}}});
    layout.mGroups.push_back({"Init",
                              0,
                              {{"properties\\default.txt", TextBytes("hello")}, {"fonts\\Main.txt", TextBytes("x")}},
                              {Texture("images\\a.png", 16, 8, 1), Texture("images\\b.png", 100, 10, 2)}});
    layout.mGroups.push_back({"Later", 0, {{"later.txt", TextBytes("later")}}, {}});
    AddPackage(layout);
    mFiles.mPollsPerRead = 2;

    ResStreamsManager manager(&mApp);
    ASSERT_TRUE(manager.LoadResStreamPackage("test.rsp"));
    EXPECT_EQ(manager.GetGroupCount(), 2);
    EXPECT_EQ(manager.GetGroupIndex("init"), 0);
    EXPECT_EQ(manager.GetGroupForFile("FONTS\\MAIN.TXT"), 0);
    EXPECT_EQ(manager.GetGroupForFile("later.txt"), 1);
    EXPECT_EQ(manager.GetGroupState(0), 0);

    ASSERT_TRUE(manager.QueueGroup("Init"));
    // The group is already waiting, so queueing it again by index is refused; its state stays 1,
    // where 0 meant not queued.
    EXPECT_FALSE(manager.QueueGroup(0));
    EXPECT_EQ(manager.GetGroupState(0), 1);
    EXPECT_FALSE(manager.IsIdle());
    // More than one step is expected because reads are set to need several polls. A result of -1
    // would fail here as well.
    EXPECT_GT(StepUntilLoaded(manager, 0), 1);
    manager.Update();
    EXPECT_TRUE(manager.IsIdle());

    const unsigned char* data = nullptr;
    std::uint32_t size = 0;
    ASSERT_TRUE(manager.GetFileData(0, "properties\\default.txt", &data, &size));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), "hello");
    ASSERT_TRUE(manager.GetFileData(-1, "fonts\\main.txt", &data, &size));
    EXPECT_EQ(size, 1u);
    // Group 1 was never queued, so its file is not found even though the package lists it.
    EXPECT_FALSE(manager.GetFileData(-1, "later.txt", &data, &size));
    // Texture names and file names share the group lookup but not the data calls: asking for a
    // texture as a file fails, and so does the reverse below.
    EXPECT_FALSE(manager.GetFileData(0, "images\\a.png", &data, &size));
    DeviceImage* image = nullptr;
    EXPECT_FALSE(manager.GetTextureImage(0, "properties\\default.txt", &image));
    EXPECT_EQ(manager.FindLoadedGroupForFile("images\\b.png"), 0);
    EXPECT_EQ(manager.FindLoadedGroupForFile("later.txt"), -1);

    // Both slot textures hold exactly the package's pixels.
    const PackageGroup& group = layout.mGroups[0];
    // Two slots with two textures each make four. The group took the first slot, whose textures
    // are numbered 1 and 2.
    ASSERT_EQ(mTextures.mTextures.size(), 4u);
    for (int t = 0; t < 2; ++t) {
        const FakeTextures::Texture& texture = mTextures.mTextures.at(static_cast<unsigned int>(t + 1));
        EXPECT_EQ(texture.mWidth, static_cast<int>(group.mTextures[t].mWidth));
        EXPECT_EQ(texture.mPixels, group.mTextures[t].mPixels) << t;
    }
}

TEST_F(ResStreamsManagerTest, StreamedPartArrivesInMebibyteChunksAllUploaded)
{
    // 2.5 MiB of texture data: 640 x 1024 pixels.
    PackageLayout layout;
    // 640 * 1024 * 4 is 2,621,440 bytes, which splits into two chunks of 1,048,576 and one of
    // 524,288.
    layout.mPools.push_back({"Big", 0x1000, 1, {{640, 1024}}});
    layout.mGroups.push_back({"Big", 0, {}, {Texture("big.png", 640, 1024, 3)}});
    AddPackage(layout);
    ResStreamsManager manager(&mApp);
    ASSERT_TRUE(manager.LoadResStreamPackage("test.rsp"));
    ASSERT_TRUE(manager.QueueGroup(0));
    ASSERT_GT(StepUntilLoaded(manager, 0), 0);
    // The header, the resident block, then three chunks.
    EXPECT_EQ(mFiles.mLastFile->mReads, 1 + 1 + 3);
    EXPECT_EQ(mTextures.mTextures.at(1).mPixels, layout.mGroups[0].mTextures[0].mPixels);
}

TEST_F(ResStreamsManagerTest, RowSplitAcrossChunksIsCompletedFirst)
{
    MacosxResStreamsDriver driver;
    // The driver is used without a manager here, so the test makes texture 9 itself and marks it
    // as bound.
    mTextures.mTextures[9] = {100, 10, Bytes(4000), 0};
    mTextures.mBound = 9;
    const PackageTexture source = Texture("t", 100, 10, 5);
    const ResStreamTextureDesc desc{100, 10, 400, 0};
    EXPECT_EQ(driver.GetTextureDataSize(desc), 4000u);
    driver.BeginTextureUpload(9, desc);
    // 1000 bytes end in the middle of row 2; the rest, with the padding, follows.
    driver.UploadTextureData(9, source.mPixels.data(), 1000);
    Bytes rest(source.mPixels.begin() + 1000, source.mPixels.end());
    // The 3000 bytes left grow to 3096, bringing the total to 4096. The last 96 lie beyond the
    // texture's 4000 bytes and must not be drawn.
    rest.resize(3096);
    driver.UploadTextureData(9, rest.data(), static_cast<std::uint32_t>(rest.size()));
    driver.EndTextureUpload(9);
    EXPECT_EQ(mTextures.mTextures.at(9).mPixels, source.mPixels);
    // Each entry is x, y, width, height. The first 1000 bytes give two full rows of 400 and 200
    // bytes, or 50 pixels, of row 2. The second call fills the other 50 pixels of that row, then
    // draws the remaining 7 rows from 2800 bytes.
    const std::vector<std::vector<int>> expected = {{0, 0, 100, 2}, {0, 2, 50, 1}, {50, 2, 50, 1}, {0, 3, 100, 7}};
    EXPECT_EQ(mTextures.mSubImages, expected);
}

TEST_F(ResStreamsManagerTest, RowsThatAreNotFourBytesAPixelUploadNothing)
{
    MacosxResStreamsDriver driver;
    mTextures.mTextures[9] = {10, 4, Bytes(160), 0};
    // Ten pixels of four bytes take 40, but the row length says 48, so the upload must be skipped
    // as a whole.
    const ResStreamTextureDesc desc{10, 4, 48, 0};
    driver.BeginTextureUpload(9, desc);
    // The fill differs from the zeros in the texture, so even one uploaded pixel would show.
    const Bytes data(4096, 0xAB);
    driver.UploadTextureData(9, data.data(), static_cast<std::uint32_t>(data.size()));
    EXPECT_TRUE(mTextures.mSubImages.empty());
    EXPECT_EQ(mTextures.mTextures.at(9).mPixels, Bytes(160));
}

TEST_F(ResStreamsManagerTest, EmptyGroupLoadsInOneStep)
{
    PackageLayout layout;
    layout.mPools.push_back({"P", 0x100, 1, {}});
    layout.mGroups.push_back({"Empty", 0, {}, {}});
    Bytes bytes = Testing::WritePackage(layout);
    // No resident block at all.
    const std::uint32_t record = bytes[44] | bytes[45] << 8 | bytes[46] << 16 | bytes[47] << 24;
    // The word at 44 gives the offset of the group records, and a record keeps its resident size
    // 140 bytes in. With that at zero and no textures there is nothing to read, so the first
    // update completes the group.
    Testing::PutWord(bytes, record + 140, 0);
    mFiles.mFiles["data/test.rsp"] = bytes;
    ResStreamsManager manager(&mApp);
    ASSERT_TRUE(manager.LoadResStreamPackage("test.rsp"));
    ASSERT_TRUE(manager.QueueGroup(0));
    EXPECT_EQ(StepUntilLoaded(manager, 0), 1);
}

TEST_F(ResStreamsManagerTest, QueueingNeedsAFreeSlot)
{
    PackageLayout layout;
    // One pool with a single slot and one with none. The number after each group's name picks its
    // pool, so A and B compete for one slot and C can never get any.
    layout.mPools.push_back({"One", 0x1000, 1, {}});
    layout.mPools.push_back({"None", 0x1000, 0, {}});
    layout.mGroups.push_back({"A", 0, {{"a.txt", TextBytes("a")}}, {}});
    layout.mGroups.push_back({"B", 0, {{"b.txt", TextBytes("b")}}, {}});
    layout.mGroups.push_back({"C", 1, {{"c.txt", TextBytes("c")}}, {}});
    AddPackage(layout);
    ResStreamsManager manager(&mApp);
    ASSERT_TRUE(manager.LoadResStreamPackage("test.rsp"));
    EXPECT_TRUE(manager.CanQueueGroup(0));
    EXPECT_FALSE(manager.CanQueueGroup(2));
    EXPECT_FALSE(manager.QueueGroup(-1));
    EXPECT_FALSE(manager.QueueGroup(7));
    ASSERT_TRUE(manager.QueueGroup(0));
    // A holds the only slot from the moment it is queued, before any of its data is loaded.
    EXPECT_FALSE(manager.QueueGroup(1));
    EXPECT_FALSE(manager.QueueGroup(2));
    EXPECT_EQ(manager.GetGroupState(1), 0);
    // Forcing B fails at once instead of waiting for a slot. Forcing A works although it is
    // already queued, and again once it is loaded.
    EXPECT_FALSE(manager.ForceLoadGroup(1));
    EXPECT_TRUE(manager.ForceLoadGroup(0));
    EXPECT_TRUE(manager.IsGroupLoaded(0));
    EXPECT_TRUE(manager.ForceLoadGroup(0));
}

TEST_F(ResStreamsManagerTest, ForceLoadFromAnotherThreadWaitsForTheMainThread)
{
    PackageLayout layout;
    layout.mPools.push_back({"P", 0x1000, 1, {}});
    layout.mGroups.push_back({"Init", 0, {{"a.txt", TextBytes("abc")}}, {}});
    AddPackage(layout);
    mFiles.mPollsPerRead = 3;
    ResStreamsManager manager(&mApp);
    ASSERT_TRUE(manager.LoadResStreamPackage("test.rsp"));
    // Written by the loader thread and read only after join, which orders the two, so a plain bool
    // is enough.
    bool loaded = false;
    std::thread loader([&] { loaded = manager.ForceLoadGroupByName("Init"); });
    // Waits until the loader thread has queued the group; until then an update would have nothing
    // to load.
    while (manager.GetGroupState(0) == 0)
        std::this_thread::yield();
    // The loader thread cannot finish the load itself. These updates do the work it is waiting
    // for, and without them join would never return.
    while (!manager.IsGroupLoaded(0))
        manager.Update();
    loader.join();
    EXPECT_TRUE(loaded);
}

TEST_F(ResStreamsManagerTest, FailedReadStopsTheGroupAndForceLoad)
{
    PackageLayout layout;
    layout.mPools.push_back({"P", 0x1000, 1, {{64, 64}}});
    layout.mGroups.push_back({"Init", 0, {{"a.txt", TextBytes("abc")}}, {Texture("t.png", 64, 64, 1)}});
    AddPackage(layout);
    // Only reads that reach the last ten bytes fail, so the package still opens and the error
    // comes while the group is loading.
    mFiles.mFailFrom = mFiles.mFiles["data/test.rsp"].size() - 10;
    ResStreamsManager manager(&mApp);
    ASSERT_TRUE(manager.LoadResStreamPackage("test.rsp"));
    // Must return false rather than step forever for data that will not come. The group is left at
    // state 1, queued but not loaded.
    EXPECT_FALSE(manager.ForceLoadGroup(0));
    EXPECT_TRUE(manager.HasReadError());
    EXPECT_EQ(manager.GetGroupState(0), 1);
}

TEST_F(ResStreamsManagerTest, PackageThatFailsAfterOpeningStaysActiveAndEmpty)
{
    PackageLayout layout;
    layout.mPools.push_back({"P", 0x1000, 1, {}});
    layout.mGroups.push_back({"Init", 0, {{"a.txt", TextBytes("abc")}}, {}});
    const Bytes good = Testing::WritePackage(layout);
    struct Case {
        const char* mWhat;
        size_t mOffset;
        std::uint32_t mValue;
    };
    // Two bytes are enough for the record offset as long as it is below 65536.
    const std::uint32_t groups = good[44] | good[45] << 8;
    // Each case overwrites one 32-bit word of a good package. Pool index 3 is out of range as
    // there is only pool 0, and 0x2000 is twice the slot size of 0x1000. The huge count is one
    // whose product with the record size no longer fits in 32 bits.
    const Case cases[] = {
        {"header below 2048", 12, 1000},
        {"header past the file", 12, 0x100000},
        {"file trie past the header", 16, 0x10000},
        {"group records past the header", 44, 2040},
        {"pool index out of range", groups + 136, 3},
        {"resident block larger than its slot", groups + 140, 0x2000},
        {"huge group count", 40, 0x7FFFFFFF},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so the damage does not add up.
        Bytes bytes = good;
        Testing::PutWord(bytes, c.mOffset, c.mValue);
        mFiles.mFiles["data/test.rsp"] = bytes;
        ResStreamsManager manager(&mApp);
        EXPECT_FALSE(manager.LoadResStreamPackage("test.rsp")) << c.mWhat;
        // Unlike a missing file, which leaves the manager inactive, a file that opened and then
        // proved bad leaves it active with no groups.
        EXPECT_TRUE(manager.IsActive()) << c.mWhat;
        EXPECT_EQ(manager.GetGroupCount(), 0) << c.mWhat;
        EXPECT_EQ(manager.GetGroupIndex("Init"), -1) << c.mWhat;
    }
}

TEST_F(ResStreamsManagerTest, PackageWithoutFileTrieFindsNoFile)
{
    PackageLayout layout;
    layout.mPools.push_back({"P", 0x1000, 1, {}});
    layout.mGroups.push_back({"Init", 0, {{"a.txt", TextBytes("abc")}}, {}});
    // Only the file lookup is left out. Group names are found by a separate one, so the group
    // index still works.
    layout.mFileTrie = false;
    AddPackage(layout);
    ResStreamsManager manager(&mApp);
    ASSERT_TRUE(manager.LoadResStreamPackage("test.rsp"));
    EXPECT_EQ(manager.GetGroupForFile("a.txt"), -1);
    EXPECT_EQ(manager.GetGroupIndex("Init"), 0);
}

TEST_F(ResStreamsManagerTest, UpdateOffTheMainThreadOnlyWaits)
{
    PackageLayout layout;
    layout.mPools.push_back({"P", 0x1000, 1, {}});
    layout.mGroups.push_back({"Init", 0, {{"a.txt", TextBytes("abc")}}, {}});
    AddPackage(layout);
    ResStreamsManager manager(&mApp);
    ASSERT_TRUE(manager.LoadResStreamPackage("test.rsp"));
    ASSERT_TRUE(manager.QueueGroup(0));
    // Five updates from another thread must not move the queued group on, so its state is still 1
    // after the join.
    std::thread other([&] {
        for (int i = 0; i < 5; ++i)
            manager.Update();
    });
    other.join();
    EXPECT_EQ(manager.GetGroupState(0), 1);
}

} // namespace
} // namespace Gliv
