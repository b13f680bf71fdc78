#pragma once

#include "graphics/RenderEffectDefinition.h"
#include "graphics/opengl/BaseOpenGLRenderDevice.h"

#include <map>

namespace Gliv {

class MacosxRenderEffect;

// The one OpenGL render device: framebuffer binding, the capabilities the
// graphics driver probes, and the shader effects made from definitions.
class MacosxRenderDevice : public BaseOpenGLRenderDevice, public RenderEffectDefinition::IEffectCache {
public:
    // Needs a current OpenGL context: the state manager sends its first state.
    explicit MacosxRenderDevice(IGraphicsDriver* driver);
    ~MacosxRenderDevice() override;

    unsigned long GetCapsFlags() override;
    std::string GetInfoString(EInfoString which) override;
    bool SetRenderTargetFBO(unsigned framebuffer) override;
    // One effect per definition, made on first request and kept until the
    // device or the definition goes; never null.
    RenderEffect* GetEffect(RenderEffectDefinition* definition) override;
    void DropEffect(RenderEffectDefinition* definition) override;

    bool mHasFragmentShader = false;
    bool mHasVertexShader = false;
    // Owned; changed under the definitions' link lock.
    std::map<RenderEffectDefinition*, MacosxRenderEffect*> mEffects;
};

} // namespace Gliv
