/*
 * Keeps one image's pixels in step between main memory and an optional surface made by the
 * graphics driver. A surface is made when a lock, a purge or an optimization pass wants one, and
 * GetBits copies its pixels back when memory holds none. Changed memory pixels throw the surface
 * away, while drawing into the surface calls for DiscardMemoryCopies, so that the outdated side is
 * not read. Locks nest through mLockCount, and mExternalSurface keeps purges and deletions off a
 * surface bound by SetSurface.
 */
#include "graphics/DeviceImage.h"

#include "graphics/IGraphicsApp.h"
#include "graphics/IGraphicsDriver.h"

namespace Gliv {

namespace {

IGraphicsDriver* DriverOf(IGraphicsApp* app)
{
    return app ? app->GetGraphicsDriver() : nullptr;
}

} // namespace

DeviceImage::DeviceImage() : MemoryImage(), mDriver(DriverOf(mApp))
{
    Init();
}

DeviceImage::DeviceImage(IGraphicsApp* app) : MemoryImage(app), mDriver(DriverOf(app))
{
    Init();
}

DeviceImage::DeviceImage(IGraphicsDriver* driver) : MemoryImage(), mDriver(driver)
{
    Init();
}

void DeviceImage::Init()
{
    if (mDriver)
        mDriver->AddDeviceImage(this);
    mExternalSurface = false;
    mSurfaceDetached = false;
    mWantDDSurface = false;
    mLockCount = 0;
}

DeviceImage::~DeviceImage()
{
    // Freed here while the image is still registered with the driver; left to member destruction,
    // the surface would outlive the registration.
    DropSurface();
    if (mDriver)
        mDriver->RemoveDeviceImage(this);
}

// Without a driver the image is a plain memory image, as on a 3D driver.
bool DeviceImage::Is3DDriver() const
{
    return !mDriver || mDriver->Is3D();
}

bool DeviceImage::UsesMemoryDrawing() const
{
    return mHasTranslucency || mHasTransparency || Is3DDriver();
}

bool DeviceImage::MakeSurface()
{
    DeviceSurface* surface = mDriver ? mDriver->CreateDeviceSurface() : nullptr;
    if (!surface)
        return false;
    surface->mImageFlags = mFlags;
    const bool ok = surface->Init(this);
    // Kept even when Init fails, so a false result can still leave mSurface set; PurgeBits tests
    // both before it frees the memory pixels.
    mSurface.reset(surface);
    return ok;
}

// A deleted surface cannot still be locked: a later LockSurface must lock
// the next surface, not count on the dead one.
void DeviceImage::DropSurface()
{
    mSurface.reset();
    mLockCount = 0;
}

void DeviceImage::ReleaseSurface()
{
    // With no palette, pixel array or render data, the surface may hold the last copy, so it is
    // read back before it goes. DropSurface alone would lose it.
    if (!mPalette && !mBits && !mRenderData)
        GetBits();
    DropSurface();
}

// --- Overrides of the memory image ------------------------------------------

void DeviceImage::PurgeBits()
{
    if (mExternalSurface)
        return;
    mWantPurge = true;
    CommitBits();
    if (!mApp || mApp->Is3DAccelerated()) {
        if (mSurface) {
            // Called outright because ReleaseSurface skips the read-back when a palette or render
            // data exists.
            GetBits();
            ReleaseSurface();
        }
        MemoryImage::PurgeBits();
        return;
    }
    if (mWantDDSurface && !mSurface) {
        const bool ok = MakeSurface();
        if (mSurface && ok) {
            // Native data built from a palette describes palette entries, not
            // pixels: it goes with the palette.
            if (mPalette)
                mNativeAlphaData.reset();
            // Freed only after Init has succeeded, since GetBits then has the surface to read
            // from. On failure the base purge below runs instead.
            mBits.reset();
            mPaletteIndices.reset();
            mPalette.reset();
            return;
        }
    }
    MemoryImage::PurgeBits();
}

void DeviceImage::DeleteExtraBuffers()
{
    if (mExternalSurface)
        return;
    MemoryImage::DeleteExtraBuffers();
    // Runs after the base has freed its buffers, so ReleaseSurface judges by what is left whether
    // to read the pixels back.
    if (mSurface)
        ReleaseSurface();
}

void DeviceImage::ApplyPendingOptimizations()
{
    MemoryImage::ApplyPendingOptimizations();
    if (mWantDDSurface && !mSurface)
        MakeSurface();
}

void DeviceImage::BitsChanged()
{
    MemoryImage::BitsChanged();
    // The memory pixels are now the newer ones, so the surface goes without a read-back; the next
    // LockSurface makes another from them.
    DropSurface();
}

void DeviceImage::CommitBits()
{
    if (mSurface)
        return;
    MemoryImage::CommitBits();
}

void DeviceImage::DeleteNativeData()
{
    if (mExternalSurface)
        return;
    MemoryImage::DeleteNativeData();
    if (mSurface)
        ReleaseSurface();
}

void DeviceImage::Create(int width, int height)
{
    const bool transparency = mHasTransparency;
    const bool translucency = mHasTranslucency;
    MemoryImage::Create(width, height);
    mHasTransparency = transparency;
    mHasTranslucency = translucency;
}

std::uint32_t* DeviceImage::GetBits()
{
    if (mBits)
        return mBits.get();
    if (!mSurface)
        return MemoryImage::GetBits();
    if (mSurfaceDetached)
        return nullptr;
    // Stored in mBits, so later calls return this same copy until something discards it.
    mBits = mSurface->ReadBits(this);
    if (!mBits)
        return MemoryImage::GetBits();
    return mBits.get();
}

bool DeviceImage::Palettize()
{
    return false;
}

// --- Surface ----------------------------------------------------------------

bool DeviceImage::LockSurface()
{
    if (Is3DDriver() && (mFlags & ImageFlag_RenderTarget))
        return false;
    // Two nested locks bring the count to 2; the first unlock only lowers it to 1, and the second
    // reaches 0 and unlocks the surface. mLockedDesc is filled by the outermost lock alone.
    if (mLockCount > 0) {
        ++mLockCount;
        return true;
    }
    if (!mSurface)
        MakeSurface();
    if (!mSurface)
        return false;
    if (!mSurface->Lock(&mLockedDesc))
        return false;
    mLockCount = 1;
    return true;
}

bool DeviceImage::UnlockSurface()
{
    if (Is3DDriver() && (mFlags & ImageFlag_RenderTarget))
        return false;
    --mLockCount;
    if (mLockCount != 0)
        return true;
    if (mSurface)
        mSurface->Unlock(0);
    return true;
}

void DeviceImage::SetSurface(void* object)
{
    mExternalSurface = true;
    // A surface from an older driver generation is stale, so it is dropped and a new one made
    // below before attaching.
    if (mSurface && mDriver && mSurface->GetGeneration() != mDriver->GetSurfaceGeneration())
        DropSurface();
    if (!object) {
        DropSurface();
        mWidth = 0;
        mHeight = 0;
        mSurfaceDetached = true;
        return;
    }
    if (!mSurface) {
        DeviceSurface* surface = mDriver ? mDriver->CreateDeviceSurface() : nullptr;
        if (!surface)
            return;
        mSurface.reset(surface);
    }
    mSurface->Attach(object);
    const int oldWidth = mWidth;
    const int oldHeight = mHeight;
    mSurface->GetSize(&mWidth, &mHeight);
    // Memory copies of another size would be read past their end.
    if (mWidth != oldWidth || mHeight != oldHeight)
        DiscardMemoryCopies();
    mSurfaceDetached = false;
}

bool DeviceImage::GenerateDeviceSurface()
{
    if (mSurface)
        return false;
    return MakeSurface();
}

void DeviceImage::DeleteDeviceSurface()
{
    if (mSurface)
        ReleaseSurface();
}

void DeviceImage::DiscardMemoryCopies()
{
    mBits.reset();
    mNativeAlphaData.reset();
    mRLAdditiveData.reset();
    mRLAlphaData.reset();
    mPalette.reset();
    mPaletteIndices.reset();
}

DeviceImage* DeviceImage::ReadFromCache(const std::string&, const std::string&)
{
    return nullptr;
}

} // namespace Gliv
