#pragma once

#include "graphics/opengl/BaseOpenGLRenderDevice.h"

namespace Gliv {

// The one OpenGL render device: framebuffer binding and the capabilities the
// graphics driver probes.
class MacosxRenderDevice : public BaseOpenGLRenderDevice {
public:
    // Needs a current OpenGL context: the state manager sends its first state.
    explicit MacosxRenderDevice(IGraphicsDriver* driver);
    ~MacosxRenderDevice() override;

    unsigned long GetCapsFlags() override;
    std::string GetInfoString(EInfoString which) override;
    bool SetRenderTargetFBO(unsigned framebuffer) override;

    bool mHasFragmentShader = false;
    bool mHasVertexShader = false;
};

} // namespace Gliv
