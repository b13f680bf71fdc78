#pragma once

#include "graphics/Graphics3D.h"
#include "graphics/RenderEffect.h"

namespace Gliv {

// Runs draw once for each pass of the effect on the device's render
// context; returns the number of passes, 0 when the technique could not be
// made and nothing was drawn.
template <typename Draw>
int ForEachRenderPass(Graphics3D* device, RenderEffect* effect, Draw draw) {
    HRenderContext context = 0;
    const int passes = effect->Begin(context, device->mRenderContext);
    for (int pass = 0; pass < passes; ++pass) {
        effect->BeginPass(context, pass);
        draw();
        effect->EndPass(context, pass);
    }
    effect->End(context);
    return passes;
}

} // namespace Gliv
