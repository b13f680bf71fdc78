#pragma once

// The game's mesh listener: finds a mesh's textures among the game's images,
// first in the folder of the current art resolution, then in the folder of
// images that are never resized.

#include "graphics/Mesh.h"

namespace Gliv {

class OrvoP3DListener : public MeshListener {
public:
    SharedImageRef MeshLoadTex(Mesh* mesh, const std::string& objectName, const std::string& setName,
                               const std::string& key, const std::string& fileName) override;

    int mValue = 0;
    void* mData = nullptr;
};

} // namespace Gliv
