#pragma once

namespace Gliv {

// A counted handle of one framebuffer object; 0 stands for the window.
class RenderSurface {
public:
    unsigned mFramebuffer = 0;
    // Counted by the render-target pool, which deletes the surface when the
    // count falls from 1 to 0.
    int mRefCount = 0;

    RenderSurface() = default;
    RenderSurface(unsigned framebuffer, int refCount) : mFramebuffer(framebuffer), mRefCount(refCount) {}
    virtual ~RenderSurface() = default;
};

} // namespace Gliv
