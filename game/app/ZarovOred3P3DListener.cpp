/*
 * Binds two textures to stages 0 and 1 before each mesh set is drawn and clears both stages after
 * it, so they do not linger into later drawing; without a 3D interface both calls do nothing.
 */
#include "game/app/ZarovOred3P3DListener.h"

#include "graphics/Graphics.h"
#include "graphics/Graphics3D.h"

namespace Gliv {

void ZarovOred3P3DListener::MeshPreDrawSet(Mesh*, const std::string&, const std::string&, bool)
{
    Graphics3D* g3d = mGraphics != nullptr ? mGraphics->Get3D() : nullptr;
    if (g3d == nullptr)
        return;
    g3d->SetTexture(0, mTex0);
    g3d->SetTexture(1, mTex1);
}

void ZarovOred3P3DListener::MeshPostDrawSet(Mesh*, const std::string&, const std::string&)
{
    Graphics3D* g3d = mGraphics != nullptr ? mGraphics->Get3D() : nullptr;
    if (g3d == nullptr)
        return;
    g3d->SetTexture(0, nullptr);
    g3d->SetTexture(1, nullptr);
}

} // namespace Gliv
