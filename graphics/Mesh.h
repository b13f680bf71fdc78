#pragma once

// Textured 3D models read from .p3d files: a mesh is a list of pieces, each a
// triangle list with its own texture, and a listener watches loading and
// drawing.

#include "graphics/SharedImage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {

class Mesh;

// Every step of a mesh's load and draw, for its owner; the defaults do nothing.
class MeshListener {
public:
    virtual ~MeshListener() = default;

    virtual void MeshPreLoad(Mesh* mesh);
    virtual void MeshHandleProperty(Mesh* mesh, const std::string& objectName, const std::string& setName,
                                    const std::string& key, const std::string& value);
    // An empty reference lets the mesh look the texture up as a shared image.
    virtual SharedImageRef MeshLoadTex(Mesh* mesh, const std::string& objectName, const std::string& setName,
                                       const std::string& key, const std::string& fileName);
    virtual void MeshPreDraw(Mesh* mesh);
    virtual void MeshPostDraw(Mesh* mesh);
    virtual void MeshPreDrawSet(Mesh* mesh, const std::string& objectName, const std::string& setName,
                                bool hasBump);
    virtual void MeshPostDrawSet(Mesh* mesh, const std::string& objectName, const std::string& setName);
    virtual void MeshPreDeleted(Mesh* mesh);
};

class MeshPiece {
public:
    MeshPiece() = default;
    virtual ~MeshPiece() = default;
    MeshPiece(const MeshPiece&) = delete;
    MeshPiece& operator=(const MeshPiece&) = delete;

    std::string mObjectName;
    // The piece's own name within its object.
    std::string mSetName;
    // Stage 0; empty when the piece has no texture.
    SharedImageRef mTexture;
    // Stage 1.
    SharedImageRef mBumpTexture;
};

class Mesh {
public:
    // Announces itself to the application's graphics driver.
    Mesh();
    // Tells the listener first, then the graphics driver last.
    virtual ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // Deletes every piece.
    virtual void Cleanup();
    virtual void SetListener(MeshListener* listener);

    std::string mFileName;
    // Not owned.
    MeshListener* mListener = nullptr;
    // For the owner; the mesh code never reads it.
    std::uintptr_t mUserData = 0;
    // In file order.
    std::vector<std::unique_ptr<MeshPiece>> mPieces;
};

} // namespace Gliv
