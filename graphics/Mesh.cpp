/*
 * Ties a mesh's lifetime to the graphics driver and supplies listener hooks that do nothing. The
 * constructor adds the mesh to the driver and the destructor removes it; each looks the driver up
 * anew and skips the step when there is no application or driver.
 */
#include "graphics/Mesh.h"

#include "graphics/IGraphicsApp.h"
#include "graphics/IGraphicsDriver.h"

namespace Gliv {

namespace {

IGraphicsDriver* GetDriver()
{
    return gGraphicsApp ? gGraphicsApp->GetGraphicsDriver() : nullptr;
}

} // namespace

void MeshListener::MeshPreLoad(Mesh*) {}

void MeshListener::MeshHandleProperty(Mesh*, const std::string&, const std::string&, const std::string&,
                                      const std::string&)
{
}

SharedImageRef MeshListener::MeshLoadTex(Mesh*, const std::string&, const std::string&, const std::string&,
                                         const std::string&)
{
    return SharedImageRef();
}

void MeshListener::MeshPreDraw(Mesh*) {}
void MeshListener::MeshPostDraw(Mesh*) {}
void MeshListener::MeshPreDrawSet(Mesh*, const std::string&, const std::string&, bool) {}
void MeshListener::MeshPostDrawSet(Mesh*, const std::string&, const std::string&) {}
void MeshListener::MeshPreDeleted(Mesh*) {}

Mesh::Mesh()
{
    if (IGraphicsDriver* driver = GetDriver())
        driver->AddMesh(this);
}

Mesh::~Mesh()
{
    // The listener is called while the pieces still exist, so it can read them.
    if (mListener)
        mListener->MeshPreDeleted(this);
    mPieces.clear();
    if (IGraphicsDriver* driver = GetDriver())
        driver->RemoveMesh(this);
}

void Mesh::Cleanup()
{
    mPieces.clear();
}

// A listener has to outlive the mesh or be replaced by null first, since the destructor calls it.
void Mesh::SetListener(MeshListener* listener)
{
    mListener = listener;
}

} // namespace Gliv
