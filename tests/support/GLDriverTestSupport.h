#pragma once

// Doubles for tests that run the OpenGL graphics driver: its host window and
// the application it serves.

#include "foundation/Rect.h"
#include "graphics/IGraphicsApp.h"
#include "graphics/IGraphicsDriver.h"
#include "graphics/opengl/IGraphicsDriverHost.h"
#include "platform/sdl/GLContext.h"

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

} // namespace Gliv::Testing
