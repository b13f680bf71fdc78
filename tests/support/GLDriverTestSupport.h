#pragma once

// Doubles for tests that run the OpenGL graphics driver: its host window and
// the application it serves.

#include "foundation/Buffer.h"
#include "foundation/Rect.h"
#include "graphics/DeviceImage.h"
#include "graphics/IGraphicsApp.h"
#include "graphics/IGraphicsDriver.h"
#include "graphics/opengl/IGraphicsDriverHost.h"
#include "platform/sdl/GLContext.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Gliv::Testing {

// A window whose sizes the test sets, writing down what the driver tells it.
class RecordingDriverHost : public IGraphicsDriverHost {
public:
    ScreenSettings GetScreenSettings() override { return mSettings; }
    void MakeGLContextCurrent() override { mContext->MakeCurrent(); }
    void FlushOpenGL() override { ++mFlushes; }
    void GetMainScreenSize(int* width, int* height) override
    {
        *width = mMainWidth;
        *height = mMainHeight;
    }
    void GetWindowScreenSize(int* width, int* height) override
    {
        *width = mScreenWidth;
        *height = mScreenHeight;
    }
    void GetViewSize(int* width, int* height) override
    {
        *width = mViewWidth;
        *height = mViewHeight;
    }
    void ScreenBoundsChanged(const TRect<int>& screenBounds, const TRect<int>& presentationRect,
                             DeviceImage* screenImage) override
    {
        mScreenBounds = screenBounds;
        mPresentationRect = presentationRect;
        mScreenImage = screenImage;
        ++mBoundsChanges;
    }
    bool Redraw(bool) override
    {
        ++mRedraws;
        return true;
    }

    Host::GLContext* mContext = nullptr;
    ScreenSettings mSettings;
    int mMainWidth = 1920;
    int mMainHeight = 1080;
    int mScreenWidth = 1920;
    int mScreenHeight = 1200;
    int mViewWidth = 640;
    int mViewHeight = 480;
    TRect<int> mScreenBounds;
    TRect<int> mPresentationRect;
    DeviceImage* mScreenImage = nullptr;
    int mBoundsChanges = 0;
    int mRedraws = 0;
    int mFlushes = 0;
};

// The application as images and drawing contexts see it, while it exists:
// render data goes back to the driver.
class DriverGraphicsApp : public IGraphicsApp {
public:
    DriverGraphicsApp() : mPrevious(gGraphicsApp) { gGraphicsApp = this; }
    ~DriverGraphicsApp() override { gGraphicsApp = mPrevious; }
    DriverGraphicsApp(const DriverGraphicsApp&) = delete;
    DriverGraphicsApp& operator=(const DriverGraphicsApp&) = delete;

    IGraphicsDriver* GetGraphicsDriver() override { return mDriver; }
    void AddMemoryImage(MemoryImage*) override {}
    void RemoveMemoryImage(MemoryImage* image) override { RemoveImageRenderData(image); }
    void RemoveImageRenderData(MemoryImage* image) override
    {
        if (mDriver)
            mDriver->RemoveImageRenderData(image);
    }
    bool Is3DAccelerated() override { return true; }

    IGraphicsDriver* mDriver = nullptr;

private:
    IGraphicsApp* mPrevious;
};

// An application whose data files and shared images live in memory: files by
// name, images by the exact path they are asked for. Images must go (with
// ReleaseImages) while the driver still exists and after whatever refers to
// them.
class MemoryDataApp : public DriverGraphicsApp {
public:
    ~MemoryDataApp() override { ReleaseImages(); }

    bool ReadBufferFromFile(const std::string& fileName, Buffer* buffer) override
    {
        auto it = mFiles.find(fileName);
        if (it == mFiles.end())
            return false;
        buffer->SetData(it->second);
        return true;
    }
    SharedImageRef GetSharedImage(const std::string& name, const std::string&, bool*, bool) override
    {
        mImageRequests.push_back(name);
        auto it = mImages.find(name);
        return it == mImages.end() ? SharedImageRef() : SharedImageRef(it->second.get());
    }

    // A width x height image of one 0xAARRGGBB colour, shared under path; an
    // image already there is replaced.
    DeviceImage* AddImage(const std::string& path, int width, int height, std::uint32_t argb)
    {
        auto image = std::make_unique<DeviceImage>();
        image->Create(width, height);
        std::fill(image->GetBits(), image->GetBits() + width * height, argb);
        image->BitsChanged();
        std::unique_ptr<SharedImage>& entry = mImages[path];
        if (entry)
            delete entry->mImage;
        else
            entry = std::make_unique<SharedImage>();
        entry->mImage = image.release();
        return entry->mImage;
    }
    void ReleaseImages()
    {
        for (auto& [path, entry] : mImages)
            delete entry->mImage;
        mImages.clear();
    }

    std::map<std::string, std::vector<std::uint8_t>> mFiles;
    std::map<std::string, std::unique_ptr<SharedImage>> mImages;
    std::vector<std::string> mImageRequests;
};

} // namespace Gliv::Testing
