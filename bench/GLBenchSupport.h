#pragma once

// A hidden window, its OpenGL context and the graphics driver over it, for
// benchmarks that draw through the OpenGL device. Needs a display (run under
// xvfb-run); the renderer is named in the benchmark's context.

#include "graphics/DeviceImage.h"
#include "graphics/IGraphicsApp.h"
#include "graphics/opengl/GLCalls.h"
#include "graphics/opengl/IGraphicsDriverHost.h"
#include "graphics/opengl/MacosxGraphicsDriver.h"
#include "platform/sdl/Displays.h"
#include "platform/sdl/GLContext.h"
#include "platform/sdl/HostWindow.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>
#include <string>

namespace Gliv::Bench {

class BenchHost : public IGraphicsDriverHost {
public:
    BenchHost(int width, int height) : mWidth(width), mHeight(height) {}

    ScreenSettings GetScreenSettings() override
    {
        ScreenSettings settings;
        settings.mWidth = mWidth;
        settings.mHeight = mHeight;
        return settings;
    }
    void MakeGLContextCurrent() override { mContext->MakeCurrent(); }
    void FlushOpenGL() override { glFinish(); }
    void GetMainScreenSize(int*, int*) override {}
    void GetWindowScreenSize(int*, int*) override {}
    void GetViewSize(int* width, int* height) override
    {
        *width = mWidth;
        *height = mHeight;
    }
    void ScreenBoundsChanged(const TRect<int>&, const TRect<int>&, DeviceImage*) override {}
    bool Redraw(bool) override { return true; }

    Host::GLContext* mContext = nullptr;

private:
    int mWidth;
    int mHeight;
};

class BenchGraphicsApp : public IGraphicsApp {
public:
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
};

// The window, context and driver; mDriver stays null when there is no display.
// The owner deletes its images before the driver goes (ReleaseDriver).
struct GLBenchWindow {
    GLBenchWindow(const char* title, int width, int height, BenchGraphicsApp& app) : mHost(width, height), mApp(app)
    {
        if (!Host::StartVideo())
            return;
        mWindow = Host::HostWindow::Create(title, TRect<int>(0, 0, width, height));
        if (!mWindow)
            return;
        mContext = Host::GLContext::Create(mWindow.get());
        if (!mContext)
            return;
        mContext->MakeCurrent();
        mHost.mContext = mContext.get();
        gGraphicsApp = &mApp;
        mDriver = std::make_unique<MacosxGraphicsDriver>(&mHost);
        mApp.mDriver = mDriver.get();
        mDriver->Init();
        const unsigned char* renderer = gGL.GetString(GL_RENDERER);
        mRenderer = renderer ? reinterpret_cast<const char*>(renderer) : "unknown";
    }

    ~GLBenchWindow() { ReleaseDriver(); }

    void ReleaseDriver()
    {
        mDriver.reset();
        mApp.mDriver = nullptr;
        if (gGraphicsApp == &mApp)
            gGraphicsApp = nullptr;
    }

    BenchHost mHost;
    BenchGraphicsApp& mApp;
    std::unique_ptr<Host::HostWindow> mWindow;
    std::unique_ptr<Host::GLContext> mContext;
    std::unique_ptr<MacosxGraphicsDriver> mDriver;
    std::string mRenderer;
};

// Names the window's renderer ("none" without a display) in the context
// printed before the first benchmark runs; true, so that a namespace-scope
// constant can call it at start-up.
inline bool NameRenderer(const GLBenchWindow& gl)
{
    benchmark::AddCustomContext("GL_RENDERER", gl.mDriver ? gl.mRenderer : "none");
    return true;
}

} // namespace Gliv::Bench
