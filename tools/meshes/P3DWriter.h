#pragma once

// Writes 3D models in the .p3d layout the OpenGL device's LoadMesh reads
// (versions 1 and 2), for tests, benchmarks and the game's own models.

#include "foundation/Color.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Gliv {

// Position, normal, diffuse colour and one texture pair.
constexpr std::uint32_t kP3DStandardFormat = 0x152;

// One 36-byte vertex record as the standard format lays it out.
struct P3DVertex {
    float mX = 0.0f;
    float mY = 0.0f;
    float mZ = 0.0f;
    float mNormalX = 0.0f;
    float mNormalY = 0.0f;
    float mNormalZ = -1.0f;
    Color mDiffuse = Color::White;
    float mU = 0.0f;
    float mV = 0.0f;
};

struct P3DPiece {
    // Version 2 only: an absent piece is written as its marker alone.
    bool mPresent = true;
    std::string mSetName;
    std::vector<std::pair<std::string, std::string>> mProperties;
    // Stored as given; the records stay 36 bytes whatever it says.
    std::uint32_t mVertexFormat = kP3DStandardFormat;
    std::vector<P3DVertex> mVertices;
    // Three per triangle.
    std::vector<std::uint16_t> mIndices;
};

struct P3DObject {
    std::string mName;
    std::vector<P3DPiece> mPieces;
};

struct P3DFile {
    int mVersion = 2;
    std::vector<P3DObject> mObjects;
};

// False when a count or a string does not fit its 16-bit field, or when the
// indices are not whole triangles.
bool WriteP3D(const P3DFile& file, std::vector<std::uint8_t>& bytes);
bool WriteP3DFile(const P3DFile& file, const std::string& path);

// A square of side 2 × halfSize centred on (centerX, centerY) in the plane
// z = depth, facing the viewer at negative z (clockwise seen from there), its
// texture stretched over it once and its vertices in the given colour.
// textureName may be empty for an untextured piece.
P3DPiece MakeTexturedQuad(const std::string& setName, const std::string& textureName, float centerX, float centerY,
                          float depth, float halfSize, const Color& color = Color::White);

} // namespace Gliv
