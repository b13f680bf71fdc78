#pragma once

// The test's graphics driver that also loads models through the test's 3D
// device, as the application's driver does, for scenes that show a mesh.

#include "graphics/Mesh.h"
#include "support/GraphicsTestDoubles.h"

#include <memory>
#include <string>

namespace Gliv::Testing {

class MeshGraphicsDriver : public TestGraphicsDriver {
public:
    Mesh* LoadMesh(const std::string& fileName, MeshListener* listener) override {
        auto mesh = std::make_unique<Mesh>();
        mesh->SetListener(listener);
        mesh->mFileName = fileName;
        if (mDevice3D == nullptr || !mDevice3D->LoadMesh(mesh.get()))
            return nullptr;
        return mesh.release();
    }
};

} // namespace Gliv::Testing
