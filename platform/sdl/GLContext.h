#pragma once

// The OpenGL context of a host window: compatibility profile (never core),
// double-buffered, RGBA 8-8-8-8, depth 24, stencil 8, on whatever renderer the
// host has, hardware or software.

#include "foundation/Rect.h"

#include <memory>

namespace Gliv::Host {

class HostWindow;

class GLContext {
public:
    // The pixel format of the next window made; windows are made with it.
    static void RequestAttributes(bool withAlpha);
    // Null when the host cannot make a context for the window.
    static std::unique_ptr<GLContext> Create(HostWindow* window);
    ~GLContext();
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    bool MakeCurrent();
    // Shows the frame drawn since the last swap.
    void SwapBuffers();
    // False when the host cannot wait for the display; drawing goes on unsynchronised.
    bool SetSwapInterval(int interval);
    // Sets the viewport and clears it to the colour, with the depth buffer at 1.
    void ClearView(const TRect<int>& viewport, float red, float green, float blue, float alpha);

private:
    GLContext(HostWindow* window, void* context);

    HostWindow* mWindow;
    void* mContext;
};

} // namespace Gliv::Host
