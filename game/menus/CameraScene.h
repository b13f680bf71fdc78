#pragma once

// The title scene and the quest map draw their temple model through a
// camera in the same way.

#include "graphics/Graphics3D.h"

namespace Gliv {

// Clears the depth buffer and draws without depth or culling, through the
// camera's view and projection, with a plain world, linear filtering and
// ordinary blending. The caller keeps the graphics state round it.
void LookThroughCamera(Graphics3D* g3d, const Graphics3D::PerspectiveCamera& camera);

} // namespace Gliv
