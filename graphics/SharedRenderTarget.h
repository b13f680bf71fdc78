#pragma once

// Off-screen render targets lent out by the application's pool: a handle
// locks an image of a size and flags, draws into it and gives it back.

#include <string>
#include <vector>

namespace Gliv {

class DeviceImage;
class RenderSurface;

class SharedRenderTarget {
public:
    class Pool;

    DeviceImage* mImage = nullptr;
    // The framebuffer that goes with the image after a screen exchange.
    RenderSurface* mSurface = nullptr;
    // 1-based number of the locked pool entry; 0 while not locked.
    int mPoolIndex = 0;

    SharedRenderTarget() = default;
    // The pool knows its owners by address.
    SharedRenderTarget(const SharedRenderTarget&) = delete;
    SharedRenderTarget& operator=(const SharedRenderTarget&) = delete;
    // Gives a locked entry back, so that it is not lost to the pool.
    ~SharedRenderTarget();

    DeviceImage* GetImage() const;
    // Gives up an entry already held; a null tag is recorded as "NULL".
    DeviceImage* Lock(int width, int height, unsigned int flags = 0, const char* tag = nullptr);
    // A screen-sized target that takes the screen's place: what was on the
    // screen stays in the returned image while drawing goes to the other.
    // Null when no image could be had.
    DeviceImage* LockScreenImage(const char* tag = nullptr);
    // False when not locked. The image stays in the pool.
    bool Unlock();
    // Takes over the entry from holds, with what is drawn in it, and leaves
    // from not locked; an entry this one held is given back first. False
    // when from held none.
    bool TakeOver(SharedRenderTarget& from);
};

class SharedRenderTarget::Pool {
public:
    struct Entry {
        DeviceImage* mImage = nullptr;
        // The pool holds one counted reference on it.
        RenderSurface* mSurface = nullptr;
        SharedRenderTarget* mOwner = nullptr;
        // Who uses the entry; empty while it is free.
        std::string mTag;
    };

    Pool() = default;
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;
    // Deletes the images; handles still locked are left not locked.
    ~Pool();

    // Reuses the first free image of exactly this size and flags word, else
    // makes one.
    void Lock(SharedRenderTarget* target, int width, int height, unsigned int flags, const char* tag);
    void Unlock(SharedRenderTarget* target);
    // The entry from holds passes to target, which holds none.
    void TakeOver(SharedRenderTarget* target, SharedRenderTarget* from);
    // The entry takes the target's surface.
    void UpdateSurface(SharedRenderTarget* target);
    // "Total:%d (%d Full, %d Half, %d Quarter, %d Other); Locked:%d", sizes
    // compared with the application's design size.
    std::string GetInfoString() const;
    void ReleaseSurfaces();
    // Drops every image's device data, unlocks every owner and releases the
    // surfaces.
    void ReleaseRenderData();

    // Creation order; entries are never removed while the pool lives.
    std::vector<Entry> mEntries;

private:
    Entry* FindLocked(SharedRenderTarget* target);
    void Take(SharedRenderTarget* target, int index, const char* tag);
};

} // namespace Gliv
