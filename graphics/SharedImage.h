#pragma once

// Images shared by name: the application keeps the entries, users hold counted
// references to them, and the application deletes the images of entries
// nobody refers to on its next update.

#include <atomic>
#include <string>

namespace Gliv {

class DeviceImage;
class Image;
class MemoryImage;

class SharedImage {
public:
    DeviceImage* mImage = nullptr;
    // References are taken and dropped on the loading thread too.
    std::atomic<int> mRefCount{0};
    std::atomic<bool> mLoading{false};

    SharedImage() = default;
    SharedImage(const SharedImage&) = delete;
    SharedImage& operator=(const SharedImage&) = delete;

    std::string GetDebugText() const;
};

class SharedImageRef {
public:
    SharedImage* mSharedImage = nullptr;
    MemoryImage* mUnsharedImage = nullptr;
    // Releasing deletes mUnsharedImage and clears this. Copies never own.
    bool mOwnsUnshared = false;

    SharedImageRef() = default;
    SharedImageRef(SharedImage* sharedImage);
    SharedImageRef(const SharedImageRef& other);
    // Takes everything over, ownership of the unshared image included, so that
    // containers can move references around.
    SharedImageRef(SharedImageRef&& other) noexcept;
    ~SharedImageRef();

    SharedImageRef& operator=(MemoryImage* image);
    // image must not be null.
    SharedImageRef& operator=(SharedImage* sharedImage);
    SharedImageRef& operator=(const SharedImageRef& other);
    SharedImageRef& operator=(SharedImageRef&& other) noexcept;

    void Release();

    // The unshared image when there is one, else the entry's.
    Image* GetImage() const;
    MemoryImage* GetMemoryImage() const;
    operator Image*() const { return GetImage(); }
    operator MemoryImage*() const { return GetMemoryImage(); }
    // The entry's image only.
    DeviceImage* GetDeviceImage() const;

    std::string GetDebugText() const;

private:
    void Take(SharedImage* sharedImage);
    // Release, except that an owned image coming straight back stays, and
    // stays owned: true when that happened.
    bool ReleaseKeeping(const MemoryImage* incoming);
};

} // namespace Gliv
