#pragma once

// A hidden window with an OpenGL context, for tests that draw through the
// device and read the pixels back. Suites make one for all their tests.

#include "platform/sdl/Displays.h"
#include "platform/sdl/GLContext.h"
#include "platform/sdl/HostWindow.h"

#include <memory>

namespace Gliv::Testing {

class HiddenGLContext {
public:
    HiddenGLContext(const char* title, int width, int height)
    {
        if (!Host::StartVideo())
            return;
        Host::GLContext::RequestAttributes(true);
        mWindow = Host::HostWindow::Create(title, {0, 0, width, height});
        if (mWindow)
            mContext = Host::GLContext::Create(mWindow.get());
    }
    HiddenGLContext(const HiddenGLContext&) = delete;
    HiddenGLContext& operator=(const HiddenGLContext&) = delete;

    // False on a host without a display or OpenGL: the test skips.
    bool MakeCurrent() { return mContext && mContext->MakeCurrent(); }
    // For a driver host that makes the context current itself; null without one.
    Host::GLContext* GetContext() const { return mContext.get(); }

private:
    // The context goes before its window.
    std::unique_ptr<Host::HostWindow> mWindow;
    std::unique_ptr<Host::GLContext> mContext;
};

} // namespace Gliv::Testing
