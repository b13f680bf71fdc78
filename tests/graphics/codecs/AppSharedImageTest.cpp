// The application's map of shared images: one entry per name and variant,
// loaded once, purged once nobody refers to it.

#include "framework/GlivAppBase.h"

#include "graphics/DeviceImage.h"
#include "graphics/codecs/CodecTestSupport.h"
#include "tests/framework/AppTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace Gliv {
namespace {

using CodecTest::Pattern;
using CodecTest::WritePngPixels;

// Counts the loads, and can hold each one back for a while.
class CountingApp : public GlivAppBase {
public:
    // The shared image map loads through this virtual call, so the count shows how often a file
    // was really attempted. The pause comes after counting and before loading, which keeps an
    // entry unfinished long enough for other threads to ask for it.
    DeviceImage* GetImage(const std::string& fileName, bool commitBits, bool allowTriReps) override
    {
        ++mLoads;
        std::this_thread::sleep_for(mLoadTime);
        return GlivAppBase::GetImage(fileName, commitBits, allowTriReps);
    }

    // Atomic because several threads may load at once. The pause length is a plain value and has
    // to be set before threads start.
    std::atomic<int> mLoads{0};
    std::chrono::milliseconds mLoadTime{0};
};

class AppSharedImageTest : public testing::Test {
protected:
    // The body runs once the members exist, so the picture is written with the scratch folder
    // already in place.
    AppSharedImageTest() { WritePngPixels("images/gem.png", 3, 2, Pattern(3, 2, true)); }

    Testing::ScopedHostFolders mHostFolders;
    CountingApp mApp;
    CodecTest::ScratchFolder mFolder;
};

TEST_F(AppSharedImageTest, NamesDifferingInCaseShareOneEntryLoadedOnce)
{
    bool isNew = false;
    SharedImageRef first = mApp.GetSharedImage("images/gem.png", "", &isNew, true);
    EXPECT_TRUE(isNew);
    ASSERT_NE(first.GetDeviceImage(), nullptr);
    EXPECT_EQ(first.GetDeviceImage()->mWidth, 3);

    // Names are matched without regard to case, so this finds the first entry: isNew turns false,
    // no second load happens, and the two references held bring the count to 2.
    SharedImageRef second = mApp.GetSharedImage("IMAGES/Gem.PNG", "", &isNew, true);
    EXPECT_FALSE(isNew);
    EXPECT_EQ(second.GetDeviceImage(), first.GetDeviceImage());
    EXPECT_EQ(mApp.mLoads, 1);
    EXPECT_EQ(first.mSharedImage->mRefCount, 2);

    // The variant is part of the key, so the same file under another variant gets its own entry
    // and its own image.
    SharedImageRef variant = mApp.GetSharedImage("images/gem.png", "mirrored", &isNew, true);
    EXPECT_TRUE(isNew);
    EXPECT_NE(variant.GetDeviceImage(), first.GetDeviceImage());
}

TEST_F(AppSharedImageTest, BangNamesGiveEmptyImagesWithoutReadingFiles)
{
    for (const bool allowTriReps : {true, false}) {
        // Each pass uses a different name, because an entry outlives its last reference until a
        // purge; reusing the name would return the first image with its old flag.
        SharedImageRef image = mApp.GetSharedImage(allowTriReps ? "!cels:1" : "!cels:2", "", nullptr, allowTriReps);
        ASSERT_NE(image.GetDeviceImage(), nullptr);
        EXPECT_EQ(image.GetDeviceImage()->mWidth, 0);
        EXPECT_EQ((image.GetDeviceImage()->mFlags & ImageFlag_NoTriRep) != 0, !allowTriReps);
    }
    EXPECT_EQ(mApp.mLoads, 0);
}

TEST_F(AppSharedImageTest, AnUnreadableFileKeepsItsEmptyEntryWithoutASecondAttempt)
{
    bool isNew = false;
    // The failed load still leaves an entry without an image. The second request finds it, so
    // isNew is false and the load count stays at 1.
    SharedImageRef missing = mApp.GetSharedImage("images/missing.png", "", &isNew, true);
    EXPECT_TRUE(isNew);
    EXPECT_EQ(missing.GetImage(), nullptr);
    SharedImageRef again = mApp.GetSharedImage("images/missing.png", "", &isNew, true);
    EXPECT_FALSE(isNew);
    EXPECT_EQ(again.GetImage(), nullptr);
    EXPECT_EQ(mApp.mLoads, 1);
}

TEST_F(AppSharedImageTest, PurgeDeletesOnlyEntriesNobodyRefersTo)
{
    SharedImageRef kept = mApp.GetSharedImage("images/gem.png", "kept", nullptr, true);
    {
        SharedImageRef dropped = mApp.GetSharedImage("images/gem.png", "dropped", nullptr, true);
        EXPECT_FALSE(mApp.mPurgeSharedImages);
    }
    // Dropping the last reference only raises this flag. The entry for "dropped" stays in the map
    // beside "kept" until PurgeSharedImages runs, which also lowers the flag.
    EXPECT_TRUE(mApp.mPurgeSharedImages);
    EXPECT_EQ(mApp.mSharedImages.size(), 2u) << "entries stay until the next update";

    mApp.PurgeSharedImages();
    EXPECT_FALSE(mApp.mPurgeSharedImages);
    ASSERT_EQ(mApp.mSharedImages.size(), 1u);
    // Lookup ignores case in the variant as well as in the name.
    EXPECT_EQ(mApp.FindSharedImage("IMAGES/GEM.PNG", "KEPT").GetImage(), kept.GetImage());

    // A count back above zero before the purge saves the entry.
    kept.Release();
    // The release took the count to zero, but this lookup takes a new reference to the entry still
    // in the map. The purge goes by the count it finds, so the entry survives.
    SharedImageRef found = mApp.FindSharedImage("images/gem.png", "kept");
    mApp.PurgeSharedImages();
    EXPECT_EQ(mApp.mSharedImages.size(), 1u);
    EXPECT_NE(found.GetImage(), nullptr);
}

TEST_F(AppSharedImageTest, SetSharedImageReplacesAndOwnsTheImage)
{
    bool isNew = false;
    // The new image is handed over to the entry, so the test does not delete it.
    SharedImageRef set = mApp.SetSharedImage("made", "", new DeviceImage(static_cast<IGraphicsApp*>(&mApp)), &isNew);
    EXPECT_TRUE(isNew);
    DeviceImage* replacement = new DeviceImage(static_cast<IGraphicsApp*>(&mApp));
    SharedImageRef again = mApp.SetSharedImage("MADE", "", replacement, &isNew);
    EXPECT_FALSE(isNew);
    // A reference leads to the entry rather than directly to an image, so the older reference sees
    // the replacement too.
    EXPECT_EQ(set.GetDeviceImage(), replacement);
    EXPECT_EQ(mApp.FindSharedImage("made", "").GetDeviceImage(), replacement);
    // An unknown name gives an empty reference instead of an entry without an image, as a failed
    // load would.
    EXPECT_EQ(mApp.FindSharedImage("never", "").mSharedImage, nullptr);
}

TEST_F(AppSharedImageTest, TextAfterABarThatNamesNoResourceIsDropped)
{
    // The bar and what follows are cut before the entry is looked up, so these names all lead to
    // the one for the plain path, both when loading and when only finding.
    SharedImageRef plain = mApp.GetSharedImage("images/gem.png", "", nullptr, true);
    SharedImageRef barred = mApp.GetSharedImage("images/gem.png|NO_SUCH_ID", "", nullptr, true);
    EXPECT_EQ(barred.GetImage(), plain.GetImage());
    EXPECT_EQ(mApp.FindSharedImage("images/gem.png|OTHER", "").GetImage(), plain.GetImage());
}

TEST_F(AppSharedImageTest, ConcurrentRequestsWaitForTheOneLoader)
{
    // A tenth of a second per load gives the four threads time to overlap on the same unfinished
    // entry.
    mApp.mLoadTime = std::chrono::milliseconds(100);
    SharedImageRef results[4];
    std::thread threads[4];
    // Each thread writes only its own slot, so the results need no lock; they are read after all
    // threads have been joined.
    for (int i = 0; i < 4; ++i)
        threads[i] = std::thread([&, i] { results[i] = mApp.GetSharedImage("images/gem.png", "", nullptr, true); });
    for (std::thread& thread : threads)
        thread.join();
    // One thread loads while the others wait for its result, so the count is 1 and the four
    // references share one finished image.
    EXPECT_EQ(mApp.mLoads, 1);
    for (const SharedImageRef& result : results)
        EXPECT_EQ(result.GetDeviceImage(), results[0].GetDeviceImage());
    ASSERT_NE(results[0].GetDeviceImage(), nullptr);
    EXPECT_EQ(results[0].GetDeviceImage()->mWidth, 3);
}

} // namespace
} // namespace Gliv
