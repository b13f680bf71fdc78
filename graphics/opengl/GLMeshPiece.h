#pragma once

#include "graphics/Mesh.h"

#include <cstdint>
#include <vector>

namespace Gliv {

// A mesh piece as the OpenGL device loads and draws it: raw vertex records
// laid out by a vertex-format mask, and a triangle list of 16-bit indices.
class GLMeshPiece : public MeshPiece {
public:
    static constexpr int kVertexSize = 36;

    std::uint32_t mVertexFormat = 0;
    int mVertexSize = 0;
    int mVertexCount = 0;
    // Three per triangle.
    int mIndexCount = 0;
    // mVertexCount records of mVertexSize bytes.
    std::vector<std::uint8_t> mVertexData;
    std::vector<std::uint16_t> mIndexData;
};

} // namespace Gliv
