/*
 * Lends pooled off-screen images to handles and takes them back. A handle reaches the
 * application's pool for each operation; the pool finds a free entry or creates one, writes its
 * image, surface and number into the handle and records the handle's address as owner. Both sides
 * must agree: FindLocked accepts a handle only if its number is in range and the entry names it as
 * owner. Unlocking clears this link but keeps the image for the next user. Handles therefore cope
 * with a pool that has gone, and the pool empties the handles it still knows when it is destroyed.
 */
#include "graphics/SharedRenderTarget.h"

#include "foundation/Color.h"
#include "foundation/StrFormat.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/Graphics3D.h"
#include "graphics/IGraphicsApp.h"
#include "graphics/IGraphicsDriver.h"
#include "graphics/Image.h"
#include "graphics/RenderDevice.h"
#include "graphics/RenderSurface.h"

namespace Gliv {

namespace {

SharedRenderTarget::Pool* AppPool()
{
    return gGraphicsApp ? gGraphicsApp->GetRenderTargetPool() : nullptr;
}

// The device's own screen surface is not counted (its count stays 0) and is
// never deleted here.
void DropSurfaceReference(RenderSurface* surface)
{
    if (surface && --surface->mRefCount == 0)
        delete surface;
}

void Forget(SharedRenderTarget* target)
{
    target->mImage = nullptr;
    target->mSurface = nullptr;
    target->mPoolIndex = 0;
}

// to points at the entry from holds; what from keeps is the caller's to settle.
void CopyTargetHolding(SharedRenderTarget* to, const SharedRenderTarget& from)
{
    to->mImage = from.mImage;
    to->mSurface = from.mSurface;
    to->mPoolIndex = from.mPoolIndex;
}

} // namespace

// --- SharedRenderTarget

SharedRenderTarget::~SharedRenderTarget()
{
    Unlock();
}

DeviceImage* SharedRenderTarget::GetImage() const
{
    return mPoolIndex != 0 ? mImage : nullptr;
}

DeviceImage* SharedRenderTarget::Lock(int width, int height, unsigned int flags, const char* tag)
{
    if (mPoolIndex != 0)
        Unlock();
    if (Pool* pool = AppPool())
        pool->Lock(this, width, height, flags | ImageFlag_RenderTarget, tag);
    return mImage;
}

DeviceImage* SharedRenderTarget::LockScreenImage(const char* tag)
{
    IGraphicsDriver* driver = gGraphicsApp ? gGraphicsApp->GetGraphicsDriver() : nullptr;
    DeviceImage* screen = driver ? driver->GetScreenImage() : nullptr;
    // An entry already held is given back before the checks below, so a call that returns null
    // still leaves the handle not locked.
    if (mPoolIndex != 0)
        Unlock();
    Pool* pool = AppPool();
    if (!screen || !pool)
        return nullptr;

    pool->Lock(this, screen->mWidth, screen->mHeight, ImageFlag_RenderTarget, tag);
    if (!mImage)
        return nullptr;
    if (RenderDevice3D* device = driver->GetRenderDevice3D())
        device->SwapScreenImage(mImage, mSurface);
    // The exchange works on the handle's surface, so the entry is brought in line with it;
    // otherwise ReleaseSurfaces would drop a stale pointer.
    if (mPoolIndex != 0)
        pool->UpdateSurface(this);
    return mImage;
}

bool SharedRenderTarget::Unlock()
{
    if (mPoolIndex == 0)
        return false;
    // Once the pool is gone there is no entry to free, and clearing the handle is all that
    // remains.
    if (Pool* pool = AppPool())
        pool->Unlock(this);
    else
        Forget(this);
    return true;
}

bool SharedRenderTarget::TakeOver(SharedRenderTarget& from)
{
    // Without this test the Unlock below would give away the very entry that is to be kept.
    if (&from == this)
        return mPoolIndex != 0;
    Unlock();
    if (from.mPoolIndex == 0)
        return false;
    if (Pool* pool = AppPool()) {
        pool->TakeOver(this, &from);
    } else {
        CopyTargetHolding(this, from);
        Forget(&from);
    }
    return mPoolIndex != 0;
}

// --- SharedRenderTarget::Pool

SharedRenderTarget::Pool::~Pool()
{
    for (Entry& entry : mEntries) {
        // A handle outliving the pool must not reach back into it.
        if (entry.mOwner)
            Forget(entry.mOwner);
        delete entry.mImage;
        DropSurfaceReference(entry.mSurface);
    }
}

SharedRenderTarget::Pool::Entry* SharedRenderTarget::Pool::FindLocked(SharedRenderTarget* target)
{
    // The handle's number is one above the vector index: 3 means mEntries[2]. The pointer returned
    // is good only until Lock appends an entry, since the vector may then move its storage.
    const int index = target->mPoolIndex;
    if (index <= 0 || index > static_cast<int>(mEntries.size()))
        return nullptr;
    Entry& entry = mEntries[static_cast<size_t>(index - 1)];
    return entry.mOwner == target ? &entry : nullptr;
}

void SharedRenderTarget::Pool::Take(SharedRenderTarget* target, int index, const char* tag)
{
    Entry& entry = mEntries[static_cast<size_t>(index)];
    target->mImage = entry.mImage;
    target->mSurface = entry.mSurface;
    target->mPoolIndex = index + 1;
    entry.mOwner = target;
    entry.mTag = tag ? tag : "NULL";
}

void SharedRenderTarget::Pool::Lock(SharedRenderTarget* target, int width, int height, unsigned int flags,
                                    const char* tag)
{
    // An entry is never held twice by one target.
    Unlock(target);
    // A reused image still shows what its last user drew, because only a newly made one is cleared
    // below. Callers that need an empty target must clear it themselves.
    for (size_t i = 0; i < mEntries.size(); ++i) {
        const Entry& entry = mEntries[i];
        const DeviceImage* image = entry.mImage;
        if (!entry.mOwner && image && image->mWidth == width && image->mHeight == height && image->mFlags == flags) {
            Take(target, static_cast<int>(i), tag);
            return;
        }
    }

    auto* image = new DeviceImage(gGraphicsApp);
    image->mFlags |= flags;
    image->Create(width, height);
    image->SetImageMode(false, false);
    image->CreateRenderData();
    mEntries.push_back(Entry{image, nullptr, nullptr, std::string()});
    {
        Graphics g(image);
        if (Graphics3D* g3d = g.Get3D())
            g3d->ClearColorBuffer(Color(0, 0, 0, 0));
    }
    Take(target, static_cast<int>(mEntries.size()) - 1, tag);
}

void SharedRenderTarget::Pool::Unlock(SharedRenderTarget* target)
{
    if (Entry* entry = FindLocked(target)) {
        // The image and surface remain in the entry, which is what makes it reusable. When the
        // entry belongs to another handle, only the target's own fields are cleared.
        entry->mOwner = nullptr;
        entry->mTag.clear();
    }
    Forget(target);
}

void SharedRenderTarget::Pool::TakeOver(SharedRenderTarget* target, SharedRenderTarget* from)
{
    if (Entry* entry = FindLocked(from)) {
        // The entry stays at its place and only the owner's address changes, so the number copied
        // to the target remains right.
        entry->mOwner = target;
        CopyTargetHolding(target, *from);
    }
    Forget(from);
}

void SharedRenderTarget::Pool::UpdateSurface(SharedRenderTarget* target)
{
    if (Entry* entry = FindLocked(target))
        entry->mSurface = target->mSurface;
}

std::string SharedRenderTarget::Pool::GetInfoString() const
{
    // Halves and quarters are integer divisions: with 640 by 480 they are 320 by 240 and 160 by
    // 120. An entry without an image counts as 0 by 0.
    const int width = gGraphicsApp ? gGraphicsApp->GetDesignWidth() : 640;
    const int height = gGraphicsApp ? gGraphicsApp->GetDesignHeight() : 480;
    int full = 0, half = 0, quarter = 0, other = 0, locked = 0;
    for (const Entry& entry : mEntries) {
        const int w = entry.mImage ? entry.mImage->mWidth : 0;
        const int h = entry.mImage ? entry.mImage->mHeight : 0;
        if (w == width && h == height)
            ++full;
        else if (w == width / 2 && h == height / 2)
            ++half;
        else if (w == width / 4 && h == height / 4)
            ++quarter;
        else
            ++other;
        if (entry.mOwner)
            ++locked;
    }
    return StrFormat("Total:%d (%d Full, %d Half, %d Quarter, %d Other); Locked:%d", static_cast<int>(mEntries.size()),
                     full, half, quarter, other, locked);
}

void SharedRenderTarget::Pool::ReleaseSurfaces()
{
    for (Entry& entry : mEntries) {
        if (!entry.mSurface)
            continue;
        DropSurfaceReference(entry.mSurface);
        entry.mSurface = nullptr;
        // The owner holds a copy of the pointer and no count of its own, so it must lose it
        // together with the entry.
        if (entry.mOwner)
            entry.mOwner->mSurface = nullptr;
    }
}

void SharedRenderTarget::Pool::ReleaseRenderData()
{
    // Owners are gathered first and unlocked afterwards, once the device data of the images is
    // gone. The entries and their images stay in the pool.
    std::vector<SharedRenderTarget*> owners;
    for (Entry& entry : mEntries) {
        if (entry.mImage && gGraphicsApp)
            gGraphicsApp->RemoveImageRenderData(entry.mImage);
        if (entry.mOwner)
            owners.push_back(entry.mOwner);
    }
    for (SharedRenderTarget* owner : owners)
        if (owner->mPoolIndex != 0)
            Unlock(owner);
    ReleaseSurfaces();
}

} // namespace Gliv
