#pragma once

#include "graphics/RenderContext.h"

#include <string>

namespace Gliv {

class RenderDevice3D;
class RenderEffectDefinition;

// A shader effect: named techniques of passes, and named float parameters
// that become shader uniforms. Used as: SetCurrentTechnique, set parameters,
// n = Begin; for each pass i: BeginPass(i), draw, EndPass(i); End.
class RenderEffect {
public:
    virtual ~RenderEffect() = default;

    virtual RenderDevice3D* GetDevice() = 0;
    virtual RenderEffectDefinition* GetDefinition() = 0;
    virtual void SetFloatArray(const std::string& name, const float* values, unsigned count) = 0;
    // Sixteen floats, row-major.
    virtual void SetMatrix(const std::string& name, const float* matrix) { SetFloatArray(name, matrix, 16); }
    virtual void Reserved6() = 0;
    // Names compare without regard to case.
    virtual void SetCurrentTechnique(const std::string& name) = 0;
    // Empty without a current technique.
    virtual std::string GetCurrentTechniqueName() = 0;
    // Selects wanted (when not 0) and stores the selected context in context;
    // returns the number of passes to draw: 0 when the technique asked for
    // could not be made, so that the caller draws without the effect knowingly.
    virtual int Begin(HRenderContext& context, const HRenderContext& wanted) = 0;
    virtual void BeginPass(const HRenderContext& context, int pass) = 0;
    virtual void EndPass(const HRenderContext& context, int pass) = 0;
    virtual void End(const HRenderContext& context) = 0;
    virtual bool PassUsesVertexShader(int pass) = 0;
    virtual bool PassUsesPixelShader(int pass) = 0;
};

} // namespace Gliv
