// The game's generated models read back through the OpenGL device's mesh
// loader, with the textures they name supplied only when the generator makes
// them; and the gems are closed, outward-facing solids of distinct outlines.

#include "graphics/Mesh.h"
#include "graphics/opengl/GLMeshPiece.h"
#include "graphics/opengl/MacosxGraphicsDriver.h"
#include "support/GLDriverTestSupport.h"
#include "tests/graphics/opengl/GLCallRecorder.h"
#include "tools/media/MediaMeshes.h"
#include "tools/media/MediaTextures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Gliv {
namespace {

// Holds three packed floats, because PositionOf and NormalOf copy sizeof(Vec), 12 bytes, straight
// from the vertex data; another member would change what they read.
struct Vec {
    float x, y, z;
};

Vec Sub(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
// Argument order sets the sign: x cross y gives +z and y cross x gives -z, which the winding
// checks depend on.
Vec CrossOf(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float DotOf(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Vertices lie 36 bytes apart with the position first, so index 2 is read from byte 72. The index
// is not checked here, so callers must keep it below the vertex count.
Vec PositionOf(const GLMeshPiece& piece, int index)
{
    Vec v;
    std::memcpy(&v, piece.mVertexData.data() + static_cast<std::size_t>(index) * 36, sizeof(v));
    return v;
}

// The normal follows the 12 bytes of position, so index 2 is read from byte 84.
Vec NormalOf(const GLMeshPiece& piece, int index)
{
    Vec v;
    std::memcpy(&v, piece.mVertexData.data() + static_cast<std::size_t>(index) * 36 + 12, sizeof(v));
    return v;
}

// Supplies a texture only when the generator makes one of that name, the way
// the game's listener finds them in the data folder.
class TextureListener : public MeshListener {
public:
    // The name goes into mAsked before the lookup, so misses are recorded too. A name with no
    // entry gives back an empty reference.
    SharedImageRef MeshLoadTex(Mesh*, const std::string&, const std::string&, const std::string&,
                               const std::string& fileName) override
    {
        mAsked.insert(fileName);
        auto it = mTextures.find(fileName);
        return it == mTextures.end() ? SharedImageRef() : SharedImageRef(it->second);
    }

    std::set<std::string> mAsked;
    // Plain pointers to images held by mApp.mImages, so they must not be used after ReleaseImages.
    std::map<std::string, SharedImage*> mTextures;
};

// Member order matters here: mDriver is built from the address of mHost, so mHost is declared
// before it, and the recorder comes first so that it outlives the driver.
class GameDataMeshTest : public testing::Test {
protected:
    GameDataMeshTest() : mDriver(&mHost)
    {
        mApp.mDriver = &mDriver;
        for (const Media::Texture& texture : Media::AllTextures()) {
            mApp.AddImage(texture.mFileName, texture.mWidth, texture.mHeight, 0xFFFFFFFFu);
            mListener.mTextures[texture.mFileName] = mApp.mImages[texture.mFileName].get();
        }
    }
    // Images are released while the driver still exists. The pointer is then cleared because
    // members die in reverse order: mDriver goes before mApp, which would otherwise be left
    // pointing at it.
    ~GameDataMeshTest() override
    {
        mApp.ReleaseImages();
        mApp.mDriver = nullptr;
    }

    // Writes the model to bytes, stores them under its file name in the in-memory app, and loads
    // them back by that name. The result may be null, so callers assert on it before use.
    std::unique_ptr<Mesh> Load(const Media::NamedModel& model)
    {
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(WriteP3D(model.mFile, bytes));
        mApp.mFiles[model.mFileName] = bytes;
        return std::unique_ptr<Mesh>(mDriver.LoadMesh(model.mFileName, &mListener));
    }

    GLTesting::GLCallRecorder mRecorder;
    Testing::RecordingDriverHost mHost;
    Testing::MemoryDataApp mApp;
    MacosxGraphicsDriver mDriver;
    TextureListener mListener;
};

TEST_F(GameDataMeshTest, EveryModelLoadsWithWholeTrianglesAndItsTextures)
{
    const std::vector<Media::NamedModel> models = Media::AllModels();
    std::set<std::string> names;
    for (const Media::NamedModel& model : models)
        names.insert(model.mFileName);
    // The set has already merged equal names, so a count of 1 shows that a model is present, not
    // that it is unique.
    for (const char* needed : {"temple.p3d", "questtemple.p3d", "gemRed.p3d", "gemWhite.p3d", "gemGreen.p3d",
                               "gemYellow.p3d", "gemPurple.p3d", "gemOrange.p3d", "gemBlue.p3d", "board.p3d",
                               "warptube.p3d", "warptube_cap.p3d"})
        EXPECT_EQ(1u, names.count(needed)) << needed;

    for (const Media::NamedModel& model : models) {
        SCOPED_TRACE(model.mFileName);
        auto mesh = Load(model);
        ASSERT_NE(nullptr, mesh);
        ASSERT_FALSE(mesh->mPieces.empty());
        for (const auto& base : mesh->mPieces) {
            const auto* piece = dynamic_cast<const GLMeshPiece*>(base.get());
            ASSERT_NE(nullptr, piece);
            EXPECT_GT(piece->mIndexCount, 0);
            EXPECT_EQ(0, piece->mIndexCount % 3);
            // An assertion rather than an expectation, so a bad index ends the test at once
            // instead of reporting every later one.
            for (std::uint16_t index : piece->mIndexData)
                ASSERT_LT(index, piece->mVertexCount);
            for (int i = 0; i < piece->mVertexCount; ++i) {
                const Vec n = NormalOf(*piece, i);
                // This compares the squared length, so a tolerance of 1e-3 allows the length
                // itself to be off by about 5e-4.
                ASSERT_NEAR(1.0f, DotOf(n, n), 1e-3f) << "vertex " << i;
            }
        }
    }
    // The listener gathers names over all the loads, so these checks have to follow the loop.
    EXPECT_TRUE(mListener.mAsked.count("temple_stone.png"));
    EXPECT_TRUE(mListener.mAsked.count("board.png"));
}

TEST_F(GameDataMeshTest, GemsAreOutwardFacingSolidsOfTheirOwnOutline)
{
    // Equal outlines collapse into one entry, so the size check at the end fails if two colours
    // share a shape.
    std::set<std::vector<std::pair<float, float>>> outlines;
    for (int color = 0; color < Media::kGemColorCount; ++color) {
        SCOPED_TRACE(color);
        outlines.insert(Media::GemOutline(color));
        auto mesh = Load({Media::GemModelName(color), Media::MakeGemModel(color)});
        ASSERT_NE(nullptr, mesh);
        // Casting to a reference throws if the type is wrong, and at(0) throws if there are no
        // pieces. Only the first piece is examined.
        const auto& piece = dynamic_cast<const GLMeshPiece&>(*mesh->mPieces.at(0));
        // Counting each undirected edge by the direction it is used in: in a
        // closed, consistently wound surface every edge is used once each way.
        std::map<std::pair<int, int>, int> edges;
        // Keys a corner by position instead of index, so separate vertices at one spot still join
        // their edges. Coordinates are rounded to sixteenths: (0.5, 0.25, 0) gives 8 * 1000003 + 4
        // * 1009 = 8004060. An x beyond about 134 units would overflow the int.
        auto key = [&](int index) {
            const Vec p = PositionOf(piece, index);
            return static_cast<int>(std::lround(p.x * 16)) * 1000003 + static_cast<int>(std::lround(p.y * 16)) * 1009 +
                   static_cast<int>(std::lround(p.z * 16));
        };
        for (int t = 0; t < piece.mIndexCount; t += 3) {
            const int i[3] = {piece.mIndexData[t], piece.mIndexData[t + 1], piece.mIndexData[t + 2]};
            const Vec a = PositionOf(piece, i[0]);
            const Vec b = PositionOf(piece, i[1]);
            const Vec c = PositionOf(piece, i[2]);
            // The centre doubles as the outward direction, which works only for a solid built
            // around the origin.
            const Vec centre{(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3};
            const Vec winding = CrossOf(Sub(b, a), Sub(c, a));
            // Front faces wind as the writer's viewer-facing quad does, and the
            // stored normal agrees with the winding.
            EXPECT_GT(DotOf(winding, centre), 0.0f) << "triangle " << t / 3;
            EXPECT_GT(DotOf(winding, NormalOf(piece, i[0])), 0.0f) << "triangle " << t / 3;
            for (int k = 0; k < 3; ++k) {
                EXPECT_LE(std::hypot(PositionOf(piece, i[k]).x, PositionOf(piece, i[k]).y),
                          Media::kGemRadius * 1.2f);
                // The modulo closes the triangle, giving the directed edges 0-1, 1-2 and 2-0.
                edges[{key(i[k]), key(i[(k + 1) % 3])}] += 1;
            }
        }
        for (const auto& [edge, count] : edges) {
            EXPECT_EQ(1, count);
            // A hole leaves an edge without its reverse, while a flipped triangle repeats a
            // direction its neighbour already uses.
            const auto back = edges.find({edge.second, edge.first});
            EXPECT_TRUE(back != edges.end() && back->second == 1) << "open edge";
        }
    }
    EXPECT_EQ(static_cast<std::size_t>(Media::kGemColorCount), outlines.size());
}

TEST(GameDataMeshFront, WriterQuadIsTheFrontFaceConvention)
{
    // The gems' outward test above relies on the quad the writer calls
    // viewer-facing (normal -z) winding with its cross product along -z.
    const P3DPiece quad = MakeTexturedQuad("q", "", 0, 0, 0, 1);
    const auto& v = quad.mVertices;
    const Vec a{v[quad.mIndices[0]].mX, v[quad.mIndices[0]].mY, v[quad.mIndices[0]].mZ};
    const Vec b{v[quad.mIndices[1]].mX, v[quad.mIndices[1]].mY, v[quad.mIndices[1]].mZ};
    const Vec c{v[quad.mIndices[2]].mX, v[quad.mIndices[2]].mY, v[quad.mIndices[2]].mZ};
    // The comparison is strict, so a triangle with no area, whose cross product is zero, fails as
    // well.
    EXPECT_LT(CrossOf(Sub(b, a), Sub(c, a)).z, 0.0f);
}

} // namespace
} // namespace Gliv
