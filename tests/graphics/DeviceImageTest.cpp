/*
 * Checks how a DeviceImage moves its pixels between memory and a device surface, and when it
 * makes, locks, drops or reads back that surface. The driver here makes a surface in memory on
 * request and remembers the latest one, and the tests then read that surface's call counts and
 * pixels. Switches on the driver, the application and the surface make creation, Init or Lock
 * fail, and they have to be set before the image call they should affect. Reading pixels through
 * the image can itself cause a read back, so the order of checks within a test matters.
 */
#include "graphics/DeviceImage.h"

#include "graphics/IGraphicsApp.h"
#include "graphics/IGraphicsDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace Gliv {
namespace {

// A surface that keeps 32-bit ARGB pixels in memory and counts its calls.
class FakeSurface : public DeviceSurface {
public:
    // The generation is fixed when the surface is made. A test that later raises the driver's
    // number leaves this surface with the old one, which makes it stale.
    FakeSurface(int generation, bool initSucceeds) : mGeneration(generation), mInitSucceeds(initSucceeds) {}

    // Counts the call before it may refuse, so mLocks includes failed attempts. The pitch is in
    // bytes, 4 per pixel: a surface 4 pixels wide reports 16. The pixel pointer leads into the
    // vector, so it holds until Init or Attach assigns new pixels.
    bool Lock(DeviceSurfaceDesc* desc) override
    {
        ++mLocks;
        if (!mLockSucceeds)
            return false;
        desc->mPixels = mPixels.data();
        desc->mPitch = mWidth * 4;
        desc->mBitCount = 32;
        desc->mRedMask = 0xFF0000;
        desc->mGreenMask = 0xFF00;
        desc->mBlueMask = 0xFF;
        return true;
    }
    void Unlock(int) override { ++mUnlocks; }
    int GetGeneration() override { return mGeneration; }
    // Takes the size and pixels of the image even when it then reports failure, so a failed Init
    // leaves a filled surface behind.
    bool Init(DeviceImage* image) override
    {
        mWidth = image->mWidth;
        mHeight = image->mHeight;
        const std::uint32_t* bits = image->GetBits();
        mPixels.assign(bits, bits + image->GetPixelCount());
        return mInitSucceeds;
    }
    bool CanBlt() override { return false; }
    std::unique_ptr<std::uint32_t[]> ReadBits(DeviceImage*) override
    {
        ++mReads;
        // One word more than the pixels is allocated for the guard word, which follows the last
        // pixel: 6 pixels give 7 words with the guard at index 6.
        std::unique_ptr<std::uint32_t[]> bits(new std::uint32_t[mPixels.size() + 1]);
        std::copy(mPixels.begin(), mPixels.end(), bits.get());
        bits[mPixels.size()] = MemoryImage::kGuardWord;
        return bits;
    }
    // Takes the object to be two ints, width then height, so SetSurface must be given an int[2] in
    // these tests. The fixed colour shows that pixels came from the surface.
    void Attach(void* object) override
    {
        const int* size = static_cast<const int*>(object);
        mWidth = size[0];
        mHeight = size[1];
        mPixels.assign(static_cast<std::size_t>(mWidth * mHeight), 0xFF00FF00u);
    }
    void GetSize(int* width, int* height) override
    {
        *width = mWidth;
        *height = mHeight;
    }

    int mGeneration;
    bool mInitSucceeds;
    bool mLockSucceeds = true;
    int mWidth = 0;
    int mHeight = 0;
    std::vector<std::uint32_t> mPixels;
    int mLocks = 0;
    int mUnlocks = 0;
    int mReads = 0;
};

class FakeDriver : public IGraphicsDriver {
public:
    bool Is3D() override { return mIs3D; }
    int GetSurfaceGeneration() override { return mGeneration; }
    void AddDeviceImage(DeviceImage*) override { ++mAdded; }
    void RemoveDeviceImage(DeviceImage*) override { ++mRemoved; }
    DeviceSurface* CreateDeviceSurface() override
    {
        if (!mMakesSurfaces)
            return nullptr;
        // The image ends up holding this pointer in its mSurface. mLastSurface is a plain pointer
        // beside it, so it may be followed only while the image still has that surface.
        auto* surface = new FakeSurface(mGeneration, mInitSucceeds);
        mLastSurface = surface;
        ++mSurfacesMade;
        return surface;
    }
    NativeDisplay* GetNativeDisplayInfo() override { return nullptr; }
    RenderDevice* GetRenderDevice() override { return nullptr; }
    RenderDevice3D* GetRenderDevice3D() override { return nullptr; }

    bool mIs3D = false;
    bool mMakesSurfaces = true;
    bool mInitSucceeds = true;
    int mGeneration = 1;
    int mAdded = 0;
    int mRemoved = 0;
    int mSurfacesMade = 0;
    FakeSurface* mLastSurface = nullptr;
};

class FakeApp : public IGraphicsApp {
public:
    explicit FakeApp(IGraphicsDriver* driver) : mDriver(driver) {}
    IGraphicsDriver* GetGraphicsDriver() override { return mDriver; }
    void AddMemoryImage(MemoryImage*) override {}
    void RemoveMemoryImage(MemoryImage*) override {}
    void RemoveImageRenderData(MemoryImage*) override {}
    bool Is3DAccelerated() override { return mAccelerated; }

    IGraphicsDriver* mDriver;
    bool mAccelerated = false;
};

class DeviceImageTest : public testing::Test {
protected:
    // An opaque image with distinct pixels.
    void Fill(DeviceImage& image, int width, int height)
    {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
        // Pixel i is i times 0x010203 under full alpha, so pixel 4 is 0xFF04080C. Images filled at
        // the same size hold the same pixels.
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x010203u);
        image.SetBits(pixels.data(), width, height, true);
    }

    // Goes through GetBits, which fetches the pixels from the surface when memory has none, so a
    // call can raise mReads. GetBits must not return null here.
    std::vector<std::uint32_t> Pixels(DeviceImage& image)
    {
        const std::uint32_t* bits = image.GetBits();
        return std::vector<std::uint32_t>(bits, bits + image.GetPixelCount());
    }

    FakeDriver mDriver;
    FakeApp mApp{&mDriver};
};

TEST_F(DeviceImageTest, RegistersWithItsDriverForItsLifetime)
{
    {
        DeviceImage image(&mApp);
        EXPECT_EQ(image.mDriver, &mDriver);
        EXPECT_EQ(mDriver.mAdded, 1);
        EXPECT_FALSE(image.mExternalSurface || image.mSurfaceDetached || image.mWantDDSurface);
        EXPECT_EQ(image.mLockCount, 0);
        EXPECT_EQ(image.mSurface, nullptr);
    }
    EXPECT_EQ(mDriver.mRemoved, 1);

    FakeApp noDriver(nullptr);
    DeviceImage orphan(&noDriver);
    EXPECT_EQ(orphan.mDriver, nullptr);
    EXPECT_FALSE(orphan.LockSurface());
    EXPECT_EQ(DeviceImage::ReadFromCache("images/gem.png", "GetImage"), nullptr);
    EXPECT_EQ(DeviceImage::ReadFromCache("", "ResMan"), nullptr);
}

TEST_F(DeviceImageTest, NestedLocksLockAndUnlockTheSurfaceOnce)
{
    DeviceImage image(&mApp);
    Fill(image, 4, 3);
    ASSERT_TRUE(image.LockSurface());
    ASSERT_TRUE(image.LockSurface());
    FakeSurface* surface = mDriver.mLastSurface;
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->mLocks, 1);
    EXPECT_EQ(image.mLockedDesc.mBitCount, 32);
    EXPECT_EQ(image.mLockedDesc.mPitch, 16);

    // The count stands at 2. The first unlock lowers it to 1 and leaves the surface locked; the
    // second lowers it to 0 and is the one that reaches the surface.
    EXPECT_TRUE(image.UnlockSurface());
    EXPECT_EQ(image.mLockCount, 1);
    EXPECT_EQ(surface->mUnlocks, 0);
    EXPECT_TRUE(image.UnlockSurface());
    EXPECT_EQ(image.mLockCount, 0);
    EXPECT_EQ(surface->mUnlocks, 1);

    // An unbalanced unlock unlocks nothing, and the next lock really locks.
    EXPECT_TRUE(image.UnlockSurface());
    EXPECT_EQ(image.mLockCount, -1);
    EXPECT_EQ(surface->mUnlocks, 1);
    EXPECT_TRUE(image.LockSurface());
    EXPECT_EQ(surface->mLocks, 2);
    // The count goes from -1 straight to 1. Adding one would give 0, and the matching unlock would
    // then miss the surface.
    EXPECT_EQ(image.mLockCount, 1);
}

TEST_F(DeviceImageTest, LockFailsWithoutASurfaceOnARenderTargetOfA3DDriverOrWhenTheSurfaceRefuses)
{
    mDriver.mMakesSurfaces = false;
    DeviceImage noSurface(&mApp);
    Fill(noSurface, 2, 2);
    EXPECT_FALSE(noSurface.LockSurface());
    EXPECT_EQ(noSurface.mLockCount, 0);

    mDriver.mMakesSurfaces = true;
    mDriver.mIs3D = true;
    DeviceImage target(&mApp);
    Fill(target, 2, 2);
    target.mFlags = ImageFlag_RenderTarget;
    // On a 3D driver the render target flag makes both calls fail before a surface is asked for,
    // as the count of 0 surfaces shows. Without the flag, the next image does get one from the
    // same driver.
    EXPECT_FALSE(target.LockSurface());
    EXPECT_FALSE(target.UnlockSurface());
    EXPECT_EQ(target.mLockCount, 0);
    EXPECT_EQ(mDriver.mSurfacesMade, 0);

    DeviceImage refused(&mApp);
    Fill(refused, 2, 2);
    ASSERT_TRUE(refused.GenerateDeviceSurface());
    mDriver.mLastSurface->mLockSucceeds = false;
    EXPECT_FALSE(refused.LockSurface());
    EXPECT_EQ(refused.mLockCount, 0);
    EXPECT_FALSE(refused.GenerateDeviceSurface());
}

TEST_F(DeviceImageTest, ChangedBitsDropTheSurfaceAndTheNextLockCopiesTheNewPixels)
{
    DeviceImage image(&mApp);
    Fill(image, 3, 3);
    ASSERT_TRUE(image.LockSurface());
    ASSERT_TRUE(image.UnlockSurface());
    // A write through the pointer tells the image nothing, so BitsChanged has to follow. Otherwise
    // the surface made by the first lock would go on holding the old pixel 4.
    image.GetBits()[4] = 0xFF123456u;
    image.BitsChanged();
    EXPECT_EQ(image.mSurface, nullptr);

    ASSERT_TRUE(image.LockSurface());
    EXPECT_EQ(mDriver.mSurfacesMade, 2);
    EXPECT_EQ(mDriver.mLastSurface->mPixels[4], 0xFF123456u);

    // The surface went while locked: the count goes with it, so the next
    // lock locks the new surface rather than counting on the dead one.
    image.BitsChanged();
    EXPECT_EQ(image.mLockCount, 0);
    ASSERT_TRUE(image.LockSurface());
    EXPECT_EQ(mDriver.mLastSurface->mLocks, 1);
}

TEST_F(DeviceImageTest, CreateKeepsTheAlphaClassesAndPalettizeRefuses)
{
    DeviceImage image(&mApp);
    std::vector<std::uint32_t> pixels{0x80FFFFFFu, 0xFF000000u, 0xFF000000u, 0xFF000000u};
    image.SetBits(pixels.data(), 2, 2, true);
    ASSERT_TRUE(image.mHasTranslucency);
    ASSERT_FALSE(image.mHasTransparency);

    EXPECT_FALSE(image.Palettize());
    EXPECT_EQ(image.mPalette, nullptr);
    EXPECT_EQ(Pixels(image), pixels);

    // Create makes 5 x 4 = 20 zero words but leaves both flags as they were, although each new
    // pixel has alpha 0.
    image.Create(5, 4);
    EXPECT_EQ(image.mWidth, 5);
    EXPECT_EQ(image.mHeight, 4);
    EXPECT_TRUE(image.mHasTranslucency);
    EXPECT_FALSE(image.mHasTransparency);
    EXPECT_EQ(Pixels(image), std::vector<std::uint32_t>(20, 0u));
}

TEST_F(DeviceImageTest, PurgeMovesAWantedSurfaceImageOntoItsSurfaceAndReadsItBack)
{
    DeviceImage image(&mApp);
    Fill(image, 4, 2);
    const auto original = Pixels(image);
    image.mWantDDSurface = true;
    image.PurgeBits();
    ASSERT_NE(image.mSurface, nullptr);
    EXPECT_TRUE(image.mWantPurge);
    EXPECT_EQ(image.mBits, nullptr);

    // The surface is the only copy; reading the pixels brings them back.
    EXPECT_EQ(Pixels(image), original);
    EXPECT_EQ(mDriver.mLastSurface->mReads, 1);

    // Deleting the surface keeps what was read back.
    image.DeleteDeviceSurface();
    EXPECT_EQ(image.mSurface, nullptr);
    EXPECT_EQ(Pixels(image), original);
}

TEST_F(DeviceImageTest, PurgeKeepsMemoryPixelsWhenTheSurfaceFailsOrTheDriverIsAccelerated)
{
    mDriver.mInitSucceeds = false;
    DeviceImage failed(&mApp);
    Fill(failed, 2, 2);
    const auto original = Pixels(failed);
    failed.mWantDDSurface = true;
    failed.PurgeBits();
    EXPECT_NE(failed.mSurface, nullptr);
    // Checked before Pixels is called, since that call could read from the surface. The 0 shows
    // that the purge did not fetch anything from a surface whose Init had failed.
    EXPECT_EQ(mDriver.mLastSurface->mReads, 0);
    EXPECT_EQ(Pixels(failed), original);

    // On an accelerated application a surface is read back and dropped.
    mDriver.mInitSucceeds = true;
    mApp.mAccelerated = true;
    DeviceImage accelerated(&mApp);
    Fill(accelerated, 2, 2);
    ASSERT_TRUE(accelerated.GenerateDeviceSurface());
    // Freed by hand so that the surface holds the only copy, which PurgeBits must read back before
    // it drops the surface. The pixels of the first image serve for the comparison because both
    // were filled at 2 x 2.
    accelerated.mBits.reset();
    accelerated.PurgeBits();
    EXPECT_EQ(accelerated.mSurface, nullptr);
    EXPECT_EQ(Pixels(accelerated), original);
}

TEST_F(DeviceImageTest, ExternalSurfaceIsLeftAloneByPurgesAndDeletions)
{
    DeviceImage image(&mApp);
    int size[2] = {3, 2};
    image.SetSurface(size);
    ASSERT_NE(image.mSurface, nullptr);
    EXPECT_TRUE(image.mExternalSurface);
    EXPECT_EQ(image.mWidth, 3);
    EXPECT_EQ(image.mHeight, 2);

    // The image did not fill the attached surface and has no other copy, so none of these calls
    // may drop it. The six pixels read at the end are the colour that Attach wrote.
    image.PurgeBits();
    image.DeleteExtraBuffers();
    image.DeleteNativeData();
    EXPECT_FALSE(image.mWantPurge);
    EXPECT_NE(image.mSurface, nullptr);
    EXPECT_EQ(Pixels(image), std::vector<std::uint32_t>(6, 0xFF00FF00u));
}

TEST_F(DeviceImageTest, SetSurfaceDropsAStaleSurfaceAndNullDetachesTheImage)
{
    DeviceImage image(&mApp);
    Fill(image, 2, 2);
    ASSERT_TRUE(image.GenerateDeviceSurface());
    mDriver.mGeneration = 2;
    int size[2] = {4, 4};
    image.SetSurface(size);
    // The stale surface is gone (its address may come back): a second one was
    // made, and the image holds it.
    EXPECT_EQ(mDriver.mSurfacesMade, 2);
    EXPECT_EQ(image.mSurface.get(), mDriver.mLastSurface);
    EXPECT_EQ(image.mWidth, 4);
    // The old pixels were of another size and are gone.
    EXPECT_EQ(image.mBits, nullptr);

    image.SetSurface(nullptr);
    EXPECT_EQ(image.mSurface, nullptr);
    EXPECT_EQ(image.mWidth, 0);
    EXPECT_EQ(image.mHeight, 0);
    EXPECT_TRUE(image.mSurfaceDetached);
    // Once drawing into a new surface has left it the only copy, there is
    // nothing to read: the image is detached.
    ASSERT_TRUE(image.GenerateDeviceSurface());
    // GetBits answers null below although the image has a surface, so a caller must be ready for
    // null from a detached image.
    image.DiscardMemoryCopies();
    EXPECT_EQ(image.GetBits(), nullptr);
}

} // namespace
} // namespace Gliv
