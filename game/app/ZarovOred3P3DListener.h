#pragma once

// The listener of the 3D transition's tube: it binds the transition's two
// textures (warp lines on stage 0, the hyperspace picture on stage 1) around
// every set of the tube it draws.

#include "game/app/OrvoP3DListener.h"

namespace Gliv {

class Graphics;
class Image;

class ZarovOred3P3DListener : public OrvoP3DListener {
public:
    void MeshPreDrawSet(Mesh* mesh, const std::string& objectName, const std::string& setName,
                        bool hasBump) override;
    void MeshPostDrawSet(Mesh* mesh, const std::string& objectName, const std::string& setName) override;

    // Set by the transition before it draws the tube; none owned.
    Graphics* mGraphics = nullptr;
    Image* mTex0 = nullptr;
    Image* mTex1 = nullptr;
};

} // namespace Gliv
