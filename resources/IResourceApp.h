#pragma once

// What the resource manager and the resource streams need of the application
// object that owns them.

#include "graphics/SharedImage.h"

#include <pthread.h>
#include <string>

namespace Gliv {

class CritSect;
class DeviceImage;
class IFontApp;
class IFileDriver;
class IResStreamsDriver;
class ResStreamsManager;
class SoundManager;

class IResourceApp {
public:
    virtual ~IResourceApp() = default;

    // Shared images by (name, variant): an empty reference when there is no
    // such entry; Set stores the image and tells whether the entry is new.
    virtual SharedImageRef FindSharedImage(const std::string& name, const std::string& variant) = 0;
    virtual SharedImageRef SetSharedImage(const std::string& name, const std::string& variant, DeviceImage* image,
                                          bool* isNew) = 0;
    virtual SharedImageRef GetSharedImage(const std::string& name, const std::string& variant, bool* created,
                                          bool allowTriReps) = 0;
    // A new image of the file, owned by the caller; null when it cannot be read.
    virtual DeviceImage* GetImage(const std::string& fileName, bool commitBits, bool allowTriReps) = 0;
    // A file GetImage will soon be asked for while images with no pixels of
    // their own get this colour: an application may decode it meanwhile on
    // other threads. What GetImage gives stays the same either way.
    virtual void DecodeImageAhead(const std::string&, int) {}
    // The files named above that GetImage was not asked for are no longer expected.
    virtual void DropImagesDecodedAhead() {}
    // Held while the pixels of a shared image are let go.
    virtual CritSect& GetImageSetLock() = 0;
    virtual bool Is3DAccelerated() = 0;
    // May be null.
    virtual SoundManager* GetSoundManager() = 0;
    virtual IFileDriver* GetAppFileDriver() = 0;
    virtual IResStreamsDriver* GetResStreamsDriver() = 0;
    virtual ResStreamsManager* GetResStreamsManager() = 0;
    // What fonts loaded as resources are given.
    virtual IFontApp* GetFontApp() = 0;
    // The thread that made the application.
    virtual pthread_t GetMainThread() const = 0;
};

} // namespace Gliv
