#pragma once

#include "graphics/SharedRenderTarget.h"

#include <atomic>

namespace Gliv {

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

    // Raised when a shared image loses its last reference; the application's
    // next update deletes the images nobody refers to.
    std::atomic<bool> mPurgeSharedImages{false};
};

extern IGraphicsApp* gGraphicsApp;

} // namespace Gliv
