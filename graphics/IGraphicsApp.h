#pragma once

#include "graphics/SharedImage.h"
#include "graphics/SharedRenderTarget.h"

#include <atomic>
#include <string>

namespace Gliv {

class Buffer;
class IGraphicsDriver;
class MemoryImage;

// What images and drawing contexts need of the one application object, which
// implements this and publishes itself in gGraphicsApp while it exists.
class IGraphicsApp {
public:
    virtual ~IGraphicsApp() = default;

    // Null until the platform layer has created the driver.
    virtual IGraphicsDriver* GetGraphicsDriver() = 0;
    // The image-set operations take the application's image-set lock, and do
    // nothing while there is no graphics driver.
    virtual void AddMemoryImage(MemoryImage* image) = 0;
    // Also drops the image's render-device data.
    virtual void RemoveMemoryImage(MemoryImage* image) = 0;
    virtual void RemoveImageRenderData(MemoryImage* image) = 0;
    virtual bool Is3DAccelerated() = 0;
    // The design size of the virtual screen.
    virtual int GetDesignWidth() { return 640; }
    virtual int GetDesignHeight() { return 480; }
    // The application's pool of off-screen render targets, made on first use;
    // null where the application keeps none.
    virtual SharedRenderTarget::Pool* GetRenderTargetPool() { return nullptr; }
    // Reads a whole data file into buffer, which stays untouched when the
    // file cannot be read. Without a file layer of the application's own,
    // the plain file is read.
    virtual bool ReadBufferFromFile(const std::string& fileName, Buffer* buffer);
    // The shared image of a name and variant, loaded on first request; an
    // application that keeps no shared images gives an empty reference.
    virtual SharedImageRef GetSharedImage(const std::string& name, const std::string& variant, bool* created,
                                          bool allowTriReps);

    // Raised when a shared image loses its last reference; the application's
    // next update deletes the images nobody refers to.
    std::atomic<bool> mPurgeSharedImages{false};
};

extern IGraphicsApp* gGraphicsApp;

} // namespace Gliv
