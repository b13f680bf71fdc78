// The render-target pool's bookkeeping, on an application without a display
// (images live in memory only).

#include "graphics/DeviceImage.h"
#include "graphics/SharedRenderTarget.h"
#include "graphics/opengl/GLContext.h"

#include "support/GraphicsTestDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {
namespace {

// An application that keeps a pool of its own.
class PoolApp : public Testing::RecordingGraphicsApp {
public:
    // Drops the pool while the application is still whole, because the pool reports the images it
    // removes to it.
    ~PoolApp() override { mPool.reset(); }

    // Returns null once a test has reset the pool; targets must cope with that.
    SharedRenderTarget::Pool* GetRenderTargetPool() override { return mPool.get(); }
    // The pool's statistics measure images against this design size.
    int GetDesignWidth() override { return mWidth; }
    int GetDesignHeight() override { return mHeight; }

    int mWidth = 640;
    int mHeight = 480;
    std::unique_ptr<SharedRenderTarget::Pool> mPool = std::make_unique<SharedRenderTarget::Pool>();
};

// Counts itself out when the pool lets go of it.
class WatchedSurface : public RenderSurface {
public:
    // The count decides the outcome of one release: with 1 the surface is deleted, with 2 it
    // survives.
    WatchedSurface(int refCount, bool* deleted) : RenderSurface(7, refCount), mDeleted(deleted) {}
    ~WatchedSurface() override { *mDeleted = true; }

private:
    bool* mDeleted;
};

class SharedRenderTargetTest : public testing::Test {
protected:
    // Not to be called after a test has reset the pool.
    SharedRenderTarget::Pool& Pool() { return *mApp.mPool; }
    // Pool indices start at 1 and 0 means no entry. For a target holding nothing the subtraction
    // wraps to a huge index, and at() throws instead of returning a wrong entry.
    const SharedRenderTarget::Pool::Entry& EntryOf(const SharedRenderTarget& target)
    {
        return Pool().mEntries.at(static_cast<size_t>(target.mPoolIndex - 1));
    }

    // Lives longer than the targets in a test body, so their destructors still find the
    // application.
    PoolApp mApp;
};

TEST_F(SharedRenderTargetTest, UnlockedImageComesBackToTheNextLockOfItsSize)
{
    SharedRenderTarget target;
    DeviceImage* first = target.Lock(256, 256);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(target.GetImage(), first);
    EXPECT_EQ(first->mWidth, 256);
    EXPECT_EQ(first->mHeight, 256);
    // No flags were asked for; the lock adds the render-target flag itself.
    EXPECT_EQ(first->mFlags, unsigned{ImageFlag_RenderTarget});
    ASSERT_TRUE(target.Unlock());
    EXPECT_EQ(target.GetImage(), nullptr);

    EXPECT_EQ(target.Lock(256, 256), first);
    // One entry and one image added to the application show that the second lock created nothing.
    EXPECT_EQ(Pool().mEntries.size(), 1u);
    EXPECT_EQ(mApp.mAddedImages.size(), 1u);
}

TEST_F(SharedRenderTargetTest, LockedImagesAreNeverSharedAndTheOldestFreeOneIsReusedFirst)
{
    SharedRenderTarget first, second;
    DeviceImage* firstImage = first.Lock(256, 256);
    DeviceImage* secondImage = second.Lock(256, 256);
    ASSERT_NE(firstImage, nullptr);
    ASSERT_NE(secondImage, nullptr);
    EXPECT_NE(firstImage, secondImage);
    EXPECT_EQ(first.mPoolIndex, 1);
    EXPECT_EQ(second.mPoolIndex, 2);

    // The newer image is the last one given back, yet pool order decides.
    first.Unlock();
    second.Unlock();
    SharedRenderTarget third;
    // Free entries are searched from the front, so entry 1 wins although entry 2 was freed later.
    EXPECT_EQ(third.Lock(256, 256), firstImage);
    EXPECT_EQ(Pool().mEntries.size(), 2u);
}

// Flags are compared after the render-target flag has been added, so asking for 0 and asking for
// that flag alone find the same image. Any further flag, or a difference in one dimension, makes a
// second entry.
TEST_F(SharedRenderTargetTest, OnlyAnImageOfTheSameSizeAndFlagsIsReused)
{
    struct Case {
        const char* mName;
        int mWidth, mHeight;
        unsigned mFlags;
        bool mReused;
    };
    const Case cases[] = {
        {"render-target flag given", 128, 64, ImageFlag_RenderTarget, true},
        {"no flags", 128, 64, 0, true},
        {"other flag", 128, 64, ImageFlag_A8R8G8B8, false},
        {"other flag with render-target flag", 128, 64, ImageFlag_NoTriRep | ImageFlag_RenderTarget, false},
        {"other width", 64, 64, 0, false},
        {"other height", 128, 128, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        // A new application for each row starts with an empty pool, and being declared before the
        // targets it also outlives them.
        PoolApp app;
        SharedRenderTarget original, next;
        DeviceImage* originalImage = original.Lock(128, 64, 0);
        original.Unlock();

        DeviceImage* image = next.Lock(c.mWidth, c.mHeight, c.mFlags);
        EXPECT_EQ(image == originalImage, c.mReused);
        EXPECT_EQ(app.mPool->mEntries.size(), c.mReused ? 1u : 2u);
        EXPECT_EQ(image->mFlags, c.mFlags | ImageFlag_RenderTarget);
    }
}

TEST_F(SharedRenderTargetTest, StatisticsSortImagesByTheApplicationSize)
{
    struct Size {
        int mWidth, mHeight;
        bool mKeepLocked;
    };
    struct Case {
        int mAppWidth, mAppHeight;
        std::vector<Size> mImages;
        const char* mExpected;
    };
    // For 642x482 a half is 321x241 and a quarter 160x120, since 160.5 and 120.5 lose their
    // fractions. 642x241 has full width but half height and so counts as other. For 800x600 the
    // 256x256 image matches no class.
    const Case cases[] = {
        {640, 480, {}, "Total:0 (0 Full, 0 Half, 0 Quarter, 0 Other); Locked:0"},
        {800, 600,
         {{800, 600, true}, {400, 300, false}, {256, 256, false}},
         "Total:3 (1 Full, 1 Half, 0 Quarter, 1 Other); Locked:1"},
        // Halves and quarters truncate; a match in one dimension only is other.
        {642, 482,
         {{160, 120, true}, {321, 241, true}, {642, 482, false}, {642, 241, false}, {321, 482, false}},
         "Total:5 (1 Full, 1 Half, 1 Quarter, 2 Other); Locked:2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mExpected);
        PoolApp app;
        app.mWidth = c.mAppWidth;
        app.mHeight = c.mAppHeight;
        // A pool entry keeps the address of its owner, so the targets are held by pointer and stay
        // put while the vector grows.
        std::vector<std::unique_ptr<SharedRenderTarget>> targets;
        for (const Size& size : c.mImages) {
            targets.push_back(std::make_unique<SharedRenderTarget>());
            targets.back()->Lock(size.mWidth, size.mHeight);
            if (!size.mKeepLocked)
                targets.back()->Unlock();
        }
        EXPECT_EQ(app.mPool->GetInfoString(), c.mExpected);
    }
}

TEST_F(SharedRenderTargetTest, UnlockingATargetThatIsNotLockedChangesNothing)
{
    SharedRenderTarget holder, idle;
    DeviceImage* held = holder.Lock(32, 32, 0, "held");

    EXPECT_FALSE(idle.Unlock());
    // The held image has the right size but is locked, so a second one must be made.
    EXPECT_NE(idle.Lock(32, 32), held);
    EXPECT_TRUE(idle.Unlock());
    // A second unlock in a row finds index 0 and must not touch the entry that was just freed.
    EXPECT_FALSE(idle.Unlock());

    EXPECT_EQ(holder.GetImage(), held);
    EXPECT_EQ(EntryOf(holder).mOwner, &holder);
    EXPECT_EQ(EntryOf(holder).mTag, "held");
}

TEST_F(SharedRenderTargetTest, EntryTagNamesTheUserWhileLocked)
{
    SharedRenderTarget named, unnamed;
    named.Lock(16, 16, 0, "blur");
    unnamed.Lock(16, 16);
    EXPECT_EQ(EntryOf(named).mTag, "blur");
    // A lock without a tag is recorded as "NULL", which keeps it distinct from a free entry, whose
    // tag is empty.
    EXPECT_EQ(EntryOf(unnamed).mTag, "NULL");

    named.Unlock();
    unnamed.Unlock();
    for (const SharedRenderTarget::Pool::Entry& entry : Pool().mEntries) {
        EXPECT_EQ(entry.mOwner, nullptr);
        EXPECT_EQ(entry.mTag, "");
    }
}

TEST_F(SharedRenderTargetTest, RelockingGivesUpTheEntryHeldBefore)
{
    SharedRenderTarget target;
    DeviceImage* small = target.Lock(16, 16, 0, "small");
    DeviceImage* large = target.Lock(32, 32, 0, "large");
    ASSERT_NE(small, large);
    // The 16x16 entry doesn't fit, so a second one is made, and the first is free again without an
    // explicit unlock.
    EXPECT_EQ(target.mPoolIndex, 2);
    EXPECT_EQ(Pool().mEntries[0].mOwner, nullptr);
    EXPECT_EQ(Pool().mEntries[0].mTag, "");

    // Straight through the pool as well.
    Pool().Lock(&target, 16, 16, ImageFlag_RenderTarget, nullptr);
    EXPECT_EQ(target.GetImage(), small);
    EXPECT_EQ(Pool().mEntries[1].mOwner, nullptr);
}

// Taking over changes an entry's owner and copies no pixels. The giver holds entry 1 and the
// keeper entry 2; afterwards the keeper owns entry 1 with its tag "board", and entry 2 is free for
// the next lock.
TEST_F(SharedRenderTargetTest, ATakenOverEntryStaysLockedByItsKeeperWithItsPicture)
{
    SharedRenderTarget giver, keeper;
    DeviceImage* picture = giver.Lock(64, 64, 0, "board");
    // The keeper's own entry goes back first.
    DeviceImage* kept = keeper.Lock(64, 64, 0, "orb");
    ASSERT_NE(picture, kept);

    EXPECT_TRUE(keeper.TakeOver(giver));
    EXPECT_EQ(keeper.GetImage(), picture);
    EXPECT_EQ(EntryOf(keeper).mOwner, &keeper);
    EXPECT_EQ(EntryOf(keeper).mTag, "board");
    EXPECT_EQ(Pool().mEntries[1].mOwner, nullptr);
    EXPECT_EQ(giver.GetImage(), nullptr);
    EXPECT_FALSE(giver.Unlock()) << "the giver holds nothing any more";
    EXPECT_EQ(EntryOf(keeper).mOwner, &keeper);

    // The giver, as the next one asking, is lent the other image.
    EXPECT_EQ(giver.Lock(64, 64), kept);
    EXPECT_TRUE(keeper.Unlock());
    EXPECT_EQ(Pool().mEntries[0].mOwner, nullptr);
    SharedRenderTarget next;
    EXPECT_EQ(next.Lock(64, 64), picture);

    // Nothing to take: the keeper gives its own back and holds none.
    SharedRenderTarget empty;
    // The false result says that nothing was taken, but the keeper's former entry is given back
    // all the same.
    EXPECT_FALSE(next.TakeOver(empty));
    EXPECT_EQ(next.GetImage(), nullptr);
    EXPECT_EQ(Pool().mEntries[0].mOwner, nullptr);
}

// The keeper takes the giver's image, the surface a screen exchange gave it
// and its entry's number, whether the pool passes the entry on or, while the
// application holds no pool, the handles pass it themselves; the giver is
// left holding nothing.
TEST_F(SharedRenderTargetTest, ATakenOverEntryBringsItsSwappedSurfaceWithOrWithoutThePool)
{
    // Checks the handles' own fields, so that it works with and without a pool; the giver must be
    // cleared completely, or both handles would claim one entry.
    const auto expectHandedOver = [](const SharedRenderTarget& keeper, const SharedRenderTarget& giver,
                                     const DeviceImage* picture, const RenderSurface* surface, int index) {
        EXPECT_EQ(keeper.GetImage(), picture);
        EXPECT_EQ(keeper.mSurface, surface);
        EXPECT_EQ(keeper.mPoolIndex, index);
        EXPECT_EQ(giver.mImage, nullptr);
        EXPECT_EQ(giver.mSurface, nullptr);
        EXPECT_EQ(giver.mPoolIndex, 0);
    };
    // The pool deletes the surface it counts when it goes, after the block.
    bool surfaceDeleted = false;
    {
        SCOPED_TRACE("through the pool");
        SharedRenderTarget giver, keeper;
        // Locking the keeper first gives it index 1 and the giver index 2, so the index check can
        // tell the taken entry from the keeper's old one.
        keeper.Lock(64, 64, 0, "orb");
        DeviceImage* picture = giver.Lock(64, 64, 0, "board");
        giver.mSurface = new WatchedSurface(1, &surfaceDeleted);
        // Brings the pool's entry in line with the surface just put into the handle, so the
        // assignment has to come first.
        Pool().UpdateSurface(&giver);
        // Image, surface and index are noted before the hand-over, which clears them in the giver.
        const int index = giver.mPoolIndex;
        const RenderSurface* surface = giver.mSurface;

        EXPECT_TRUE(keeper.TakeOver(giver));
        expectHandedOver(keeper, giver, picture, surface, index);
        EXPECT_EQ(EntryOf(keeper).mOwner, &keeper);
        // The surface has a single reference, so dropping it anywhere along the way would have
        // deleted it.
        EXPECT_FALSE(surfaceDeleted);
    }
    {
        SCOPED_TRACE("with no pool");
        mApp.mPool.reset();
        DeviceImage picture(&mApp);
        RenderSurface screen(7, 0);
        SharedRenderTarget giver, keeper;
        giver.mImage = &picture;
        giver.mSurface = &screen;
        // With no pool the number is passed on without being looked up, so it needs no entry
        // behind it.
        giver.mPoolIndex = 3;

        EXPECT_TRUE(keeper.TakeOver(giver));
        expectHandedOver(keeper, giver, &picture, &screen, 3);
    }
}

// The destructor unlocks: the entry loses owner and tag but keeps its image, which the next lock
// of that size receives.
TEST_F(SharedRenderTargetTest, TargetDestroyedWhileLockedGivesItsEntryBack)
{
    DeviceImage* image = nullptr;
    {
        SharedRenderTarget target;
        image = target.Lock(64, 64, 0, "transition");
    }
    EXPECT_EQ(Pool().mEntries[0].mOwner, nullptr);
    EXPECT_EQ(Pool().mEntries[0].mTag, "");
    SharedRenderTarget next;
    EXPECT_EQ(next.Lock(64, 64), image);
}

// The pool reaches its targets through the owners in its entries and clears them as it goes.
// Without that the target would keep a pointer to a deleted image, and its later Unlock would act
// on an entry that no longer exists.
TEST_F(SharedRenderTargetTest, PoolDestroyedFirstLeavesItsTargetsUnlocked)
{
    SharedRenderTarget target;
    DeviceImage* image = target.Lock(64, 64);
    bool surfaceDeleted = false;
    Pool().mEntries[0].mSurface = new WatchedSurface(1, &surfaceDeleted);

    mApp.mPool.reset();
    EXPECT_TRUE(surfaceDeleted);
    // The image is gone by now; its address is only compared, to see that the application was told
    // exactly once.
    EXPECT_EQ(std::count(mApp.mRemovedImages.begin(), mApp.mRemovedImages.end(), image), 1);
    EXPECT_EQ(target.GetImage(), nullptr);
    EXPECT_EQ(target.mPoolIndex, 0);
    EXPECT_FALSE(target.Unlock());
}

TEST_F(SharedRenderTargetTest, ReleasingSurfacesDropsOneReferenceEach)
{
    SharedRenderTarget locked, freed;
    locked.Lock(8, 8);
    freed.Lock(8, 8);
    freed.Unlock();
    bool lastDeleted = false, sharedDeleted = false;
    WatchedSurface* last = new WatchedSurface(1, &lastDeleted);
    // This surface is on the stack, so its count of 2 matters: one release leaves 1 and nothing
    // tries to delete it.
    WatchedSurface shared(2, &sharedDeleted);
    Pool().mEntries[0].mSurface = last;
    locked.mSurface = last;
    // Entry 2 is free, yet its surface is released as well: the pool goes through its entries and
    // not just the locked ones.
    Pool().mEntries[1].mSurface = &shared;

    Pool().ReleaseSurfaces();
    EXPECT_TRUE(lastDeleted);
    EXPECT_FALSE(sharedDeleted);
    EXPECT_EQ(shared.mRefCount, 1);
    // The handle's copy of the pointer must be cleared too, as the surface behind it has been
    // deleted; the lock and the image stay.
    EXPECT_EQ(locked.mSurface, nullptr);
    EXPECT_EQ(locked.GetImage(), Pool().mEntries[0].mImage);
    for (const SharedRenderTarget::Pool::Entry& entry : Pool().mEntries)
        EXPECT_EQ(entry.mSurface, nullptr);
}

TEST_F(SharedRenderTargetTest, ReleasingRenderDataUnlocksEveryTargetAndKeepsTheImages)
{
    SharedRenderTarget first, second;
    first.Lock(8, 8);
    second.Lock(16, 16);
    bool surfaceDeleted = false;
    Pool().mEntries[1].mSurface = new WatchedSurface(1, &surfaceDeleted);

    Pool().ReleaseRenderData();
    // The entries still hold their images after the release, so the expected list can be read from
    // them; it also fixes the order as pool order.
    const std::vector<MemoryImage*> expected = {Pool().mEntries[0].mImage, Pool().mEntries[1].mImage};
    EXPECT_EQ(mApp.mRenderDataRemoved, expected);
    EXPECT_EQ(first.GetImage(), nullptr);
    EXPECT_EQ(second.GetImage(), nullptr);
    EXPECT_TRUE(surfaceDeleted);
    // Both entries remain in the total, and 8x8 and 16x16 match no class of the 640x480 design
    // size.
    EXPECT_EQ(Pool().GetInfoString(), "Total:2 (0 Full, 0 Half, 0 Quarter, 2 Other); Locked:0");
}

// Hands out a screen image and a recording 3D device.
class ScreenDriver : public Testing::TestGraphicsDriver {
public:
    DeviceImage* GetScreenImage() override { return mScreen; }
    DeviceImage* mScreen = nullptr;
};

TEST_F(SharedRenderTargetTest, ScreenLockTakesAScreenSizedTargetAndSwapsItIn)
{
    SharedRenderTarget target;
    // Without a driver there is no screen to measure, so the call fails before it takes an entry.
    EXPECT_EQ(target.LockScreenImage("no driver"), nullptr);
    EXPECT_EQ(target.mPoolIndex, 0);

    Testing::RecordingRenderDevice device;
    ScreenDriver driver;
    driver.mDevice3D = &device;
    // The cast is needed because a DeviceImage can also be made from an application pointer, which
    // a bare nullptr would fit too.
    DeviceImage screen(static_cast<IGraphicsDriver*>(nullptr));
    screen.Create(320, 200);
    driver.mScreen = &screen;
    mApp.mDriver = &driver;

    DeviceImage* image = target.LockScreenImage("rewind");
    ASSERT_NE(image, nullptr);
    // The size comes from the driver's screen image, 320x200, and not from the application's
    // 640x480.
    EXPECT_EQ(image->mWidth, 320);
    EXPECT_EQ(image->mHeight, 200);
    EXPECT_EQ(image->mFlags, unsigned{ImageFlag_RenderTarget});
    EXPECT_EQ(EntryOf(target).mTag, "rewind");
    // A new image gets its texture at once and starts transparent black.
    EXPECT_EQ(device.CallsStartingWith("CreateImageRenderData").size(), 1u);
    EXPECT_EQ(device.CallsStartingWith("ClearColorBuffer"), std::vector<std::string>{"ClearColorBuffer 0,0,0,0"});
    // The exchange with the screen happens once for the lock, on the device the driver hands out.
    EXPECT_EQ(device.CallsStartingWith("SwapScreenImage").size(), 1u);

    // The order matters: the entry goes back first, then the pool goes while driver and device
    // still exist. The application outlives both of them, so its driver pointer is cleared last.
    target.Unlock();
    mApp.mPool.reset();
    mApp.mDriver = nullptr;
}

} // namespace
} // namespace Gliv
