#pragma once

#include "graphics/RenderStateManager.h"
#include "graphics/RenderSurface.h"

#include <vector>

namespace Gliv {

class Image;

// The OpenGL device's render context: the image it draws into and the journal
// of its state changes. An HRenderContext of the device points to one.
struct GLContext {
    Image* mTargetImage = nullptr;
    RenderStateManager::Context mStateContext;
    // False until the first selection has set the default state.
    bool mDefaultStateSet = false;
    GLContext* mParent = nullptr;
    std::vector<GLContext*> mChildren;

    GLContext() = default;
    // A child starts from its parent's journal.
    explicit GLContext(GLContext* parent) : mStateContext(&parent->mStateContext) {}
};

} // namespace Gliv
