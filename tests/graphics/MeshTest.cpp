// Loading .p3d models into meshes through the OpenGL device and the graphics
// driver, and what the listener sees when a mesh loads, draws and dies. The
// device runs over a recording call table: no OpenGL context is needed.

#include "foundation/GlivMatrix.h"
#include "graphics/Mesh.h"
#include "graphics/opengl/BaseOpenGLStateManager.h"
#include "graphics/opengl/GLMeshPiece.h"
#include "graphics/opengl/MacosxGraphicsDriver.h"
#include "support/GLDriverTestSupport.h"
#include "tests/graphics/opengl/GLCallRecorder.h"
#include "tools/meshes/P3DWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {
namespace {

using SM = BaseOpenGLStateManager;
using Log = std::vector<std::string>;

// A driver that writes down the meshes announcing themselves.
class MeshCountingDriver : public MacosxGraphicsDriver {
public:
    MeshCountingDriver(IGraphicsDriverHost* host, Log* log) : MacosxGraphicsDriver(host), mLog(log) {}
    // Neither override passes the call on, so the base driver's own handling of the mesh does not
    // run.
    void AddMesh(Mesh*) override { mLog->push_back("AddMesh"); }
    void RemoveMesh(Mesh*) override { mLog->push_back("RemoveMesh"); }

    Log* mLog;
};

// Writes each callback as one line of text into a log it does not own. The fixture gives the same
// log to the driver, so the order of listener and driver events can be checked together.
class RecordingListener : public MeshListener {
public:
    explicit RecordingListener(Log* log) : mLog(log) {}

    void MeshPreLoad(Mesh*) override { mLog->push_back("PreLoad"); }
    void MeshHandleProperty(Mesh*, const std::string& objectName, const std::string& setName, const std::string& key,
                            const std::string& value) override
    {
        mLog->push_back("Property " + objectName + "/" + setName + " " + key + "=" + value);
    }
    // An empty reference means that the listener has no such texture, and the device then asks the
    // application for the image by its resolved path.
    SharedImageRef MeshLoadTex(Mesh*, const std::string& objectName, const std::string& setName,
                               const std::string& key, const std::string& fileName) override
    {
        mLog->push_back("LoadTex " + objectName + "/" + setName + " " + key + " " + fileName);
        auto it = mTextures.find(fileName);
        return it == mTextures.end() ? SharedImageRef() : SharedImageRef(it->second);
    }
    void MeshPreDraw(Mesh*) override { mLog->push_back("PreDraw"); }
    void MeshPostDraw(Mesh*) override { mLog->push_back("PostDraw"); }
    void MeshPreDrawSet(Mesh*, const std::string& objectName, const std::string& setName, bool hasBump) override
    {
        // The line is logged before the hook runs. The hook is called in the middle of a draw, so
        // it can read the states in force or change them before the triangles go out.
        mLog->push_back("PreDrawSet " + objectName + "/" + setName + (hasBump ? " bump" : ""));
        if (mOnPreDrawSet)
            mOnPreDrawSet();
    }
    void MeshPostDrawSet(Mesh*, const std::string& objectName, const std::string& setName) override
    {
        mLog->push_back("PostDrawSet " + objectName + "/" + setName);
    }
    void MeshPreDeleted(Mesh*) override { mLog->push_back("PreDeleted"); }

    Log* mLog;
    // Textures the listener supplies itself, by the name in the file.
    std::map<std::string, SharedImage*> mTextures;
    // Tests store lambdas here that capture their locals by reference, so they replace or clear
    // the hook before those locals go out of scope.
    std::function<void()> mOnPreDrawSet;
};

P3DFile OneObject(int version, std::vector<P3DPiece> pieces, const std::string& objectName = "gem")
{
    P3DFile file;
    file.mVersion = version;
    file.mObjects.push_back({objectName, std::move(pieces)});
    return file;
}

// Stores the low byte first, as the file format does. A negative count keeps its two's complement
// bits: -4 becomes FC FF. at() throws if an offset lies outside the file.
void PutShort(std::vector<std::uint8_t>& bytes, std::size_t offset, int value)
{
    bytes.at(offset) = static_cast<std::uint8_t>(value & 0xFF);
    bytes.at(offset + 1) = static_cast<std::uint8_t>(value >> 8 & 0xFF);
}

// Low byte first again: 0x142 becomes 42 01 00 00.
void PutLong(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.at(offset + static_cast<std::size_t>(i)) = static_cast<std::uint8_t>(value >> (8 * i) & 0xFF);
}

// Runs the real load and draw code over files and images held in memory. The driver is declared
// after the host, log and application, so it is destroyed before them. Meshes are locals of the
// tests and die earlier still, while the listener and log they report to exist.
class MeshTest : public testing::Test {
protected:
    MeshTest() : mDriver(&mHost, &mLog), mListener(&mLog) { mApp.mDriver = &mDriver; }
    // Images go while the driver is still alive. The application's pointer is then cleared because
    // mApp outlives mDriver.
    ~MeshTest() override
    {
        mApp.ReleaseImages();
        mApp.mDriver = nullptr;
    }

    // A failed ASSERT leaves only this helper, not the calling test, which would then go on
    // without the file.
    void AddModel(const std::string& path, const P3DFile& file)
    {
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(WriteP3D(file, bytes));
        mApp.mFiles[path] = bytes;
    }
    // The caller owns the mesh. A failed load gives an empty pointer, which is what the failure
    // tests compare with nullptr.
    std::unique_ptr<Mesh> Load(const std::string& path)
    {
        return std::unique_ptr<Mesh>(mDriver.LoadMesh(path, &mListener));
    }
    static const GLMeshPiece& PieceOf(const Mesh& mesh, std::size_t i)
    {
        const auto* piece = dynamic_cast<const GLMeshPiece*>(mesh.mPieces.at(i).get());
        EXPECT_NE(nullptr, piece);
        return *piece;
    }
    MacosxRenderDevice& Device() { return mDriver.mRenderDevice; }
    SM& States() { return *mDriver.mRenderDevice.mStateManager; }

    GLTesting::GLCallRecorder mRecorder;
    Log mLog;
    Testing::RecordingDriverHost mHost;
    Testing::MemoryDataApp mApp;
    MeshCountingDriver mDriver;
    RecordingListener mListener;
};

// Pieces of all objects end up in one list in file order: two from "gem", then one from "base".
// Each keeps its object's name, so the grouping is not lost.
TEST_F(MeshTest, LoadsEveryPieceOfVersion1And2FilesAsWritten)
{
    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        P3DFile file = OneObject(version, {MakeTexturedQuad("top", "", 0, 0, 0.25f, 1.0f, Color(10, 20, 30, 40)),
                                           MakeTexturedQuad("bottom", "", 2, 0, 0.5f, 0.5f)});
        file.mObjects.push_back({"base", {MakeTexturedQuad("plate", "", 0, 0, 1, 2)}});
        AddModel("models/gem.p3d", file);
        auto mesh = Load("models/gem.p3d");
        ASSERT_NE(nullptr, mesh);
        ASSERT_EQ(3u, mesh->mPieces.size());

        const char* names[3][2] = {{"gem", "top"}, {"gem", "bottom"}, {"base", "plate"}};
        for (std::size_t i = 0; i < 3; ++i) {
            const GLMeshPiece& piece = PieceOf(*mesh, i);
            EXPECT_EQ(names[i][0], piece.mObjectName);
            EXPECT_EQ(names[i][1], piece.mSetName);
            EXPECT_EQ(kP3DStandardFormat, piece.mVertexFormat);
            EXPECT_EQ(36, piece.mVertexSize);
            EXPECT_EQ(4, piece.mVertexCount);
            EXPECT_EQ(6, piece.mIndexCount);
            EXPECT_EQ((std::vector<std::uint16_t>{0, 3, 2, 0, 2, 1}), piece.mIndexData);
            EXPECT_EQ(nullptr, piece.mTexture.GetImage());
        }

        // Vertex 1 of the first piece: x = 1, z = 0.25, colour bytes r, g, b, a, u = 1.
        const std::uint8_t* v = PieceOf(*mesh, 0).mVertexData.data() + 36;
        // Vertex data is a plain byte buffer, so floats are copied out instead of read through a
        // cast pointer. In the 36-byte vertex x is at offset 0, z at 8, the four colour bytes at
        // 24 and u at 28.
        float x, z, u;
        std::memcpy(&x, v, 4);
        std::memcpy(&z, v + 8, 4);
        std::memcpy(&u, v + 28, 4);
        EXPECT_EQ(1.0f, x);
        EXPECT_EQ(0.25f, z);
        EXPECT_EQ(1.0f, u);
        EXPECT_EQ((std::vector<std::uint8_t>{10, 20, 30, 40}), std::vector<std::uint8_t>(v + 24, v + 28));
    }
}

// An absent piece takes up little more than its marker, and a reader that skipped too much or too
// little would misread what follows. The third quad has size 3, so its first x is -3 and cannot be
// confused with the first quad's -1.
TEST_F(MeshTest, AbsentPieceOfVersion2FileLeavesTheNextPieceIntact)
{
    P3DPiece absent = MakeTexturedQuad("gone", "", 0, 0, 0, 1);
    absent.mPresent = false;
    AddModel("gem.p3d", OneObject(2, {MakeTexturedQuad("first", "", 0, 0, 0, 1), absent,
                                      MakeTexturedQuad("third", "", 0, 0, 0, 3)}));
    auto mesh = Load("gem.p3d");
    ASSERT_NE(nullptr, mesh);
    ASSERT_EQ(2u, mesh->mPieces.size());
    EXPECT_EQ("first", mesh->mPieces[0]->mSetName);
    const GLMeshPiece& third = PieceOf(*mesh, 1);
    EXPECT_EQ("third", third.mSetName);
    float x;
    std::memcpy(&x, third.mVertexData.data(), 4);
    EXPECT_EQ(-3.0f, x);
}

// The texture name is only settled once all properties have been read: a.png is reported as a
// property, but b.png comes later under the same key, so a single LoadTex asks for b.png. As the
// listener supplies it, the application gets no request.
TEST_F(MeshTest, ListenerSeesPropertiesThenTheLastTextureNameAndSuppliesTheImage)
{
    P3DPiece piece = MakeTexturedQuad("top", "a.png", 0, 0, 0, 1);
    piece.mProperties.emplace_back("shininess", "4");
    piece.mProperties.emplace_back("texture0.fileName", "b.png");
    AddModel("models/gem.p3d", OneObject(1, {piece}));
    DeviceImage* image = mApp.AddImage("listener-owned", 4, 4, 0xFFFF0000u);
    mListener.mTextures["b.png"] = mApp.mImages["listener-owned"].get();

    auto mesh = Load("models/gem.p3d");
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ((Log{"AddMesh", "PreLoad", "Property gem/top texture0.fileName=a.png", "Property gem/top shininess=4",
                   "Property gem/top texture0.fileName=b.png", "LoadTex gem/top texture0.fileName b.png"}),
              mLog);
    EXPECT_TRUE(mApp.mImageRequests.empty());
    EXPECT_EQ(image, mesh->mPieces[0]->mTexture.GetImage());
    EXPECT_EQ(static_cast<std::uint32_t>(ImageFlag_NoTriRep | ImageFlag_MinSubdivide),
              image->mFlags & (ImageFlag_NoTriRep | ImageFlag_MinSubdivide));
}

// A name is joined to the folder of the model, then "." and ".." are resolved. For
// models/sub/gem.p3d, "./../red.png" drops "sub" and gives models/red.png. Backslashes separate
// folders too and are kept as written.
TEST_F(MeshTest, TextureNamesResolveInTheModelFolderAsSharedImages)
{
    struct Case {
        const char* model;
        const char* name;
        const char* expected;
    } cases[] = {
        {"models/gem.p3d", "red.png", "models/red.png"},
        {"models/gem.p3d", "../art/red.png", "art/red.png"},
        {"models/sub/gem.p3d", "./../red.png", "models/red.png"},
        {"models/gem.p3d", "tex/../red.png", "models/red.png"},
        {"models\\gem.p3d", "tex\\red.png", "models\\tex\\red.png"},
        {"gem.p3d", "red.png", "red.png"},
        {"/data/models/gem.p3d", "tex/red.png", "/data/models/tex/red.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.name);
        mApp.mImageRequests.clear();
        AddModel(c.model, OneObject(1, {MakeTexturedQuad("top", c.name, 0, 0, 0, 1)}));
        DeviceImage* image = mApp.AddImage(c.expected, 4, 4, 0xFF00FF00u);
        auto mesh = Load(c.model);
        ASSERT_NE(nullptr, mesh);
        EXPECT_EQ((Log{c.expected}), mApp.mImageRequests);
        EXPECT_EQ(image, mesh->mPieces[0]->mTexture.GetImage());
        // A base texture carries both masked bits, whereas a bump texture, tested further down,
        // carries only ImageFlag_MinSubdivide.
        EXPECT_EQ(0x81u, image->mFlags & 0x81u);
    }
}

// Rooted names, drive letters and paths that climb too far are refused. From models/,
// "../../red.png" uses up the one folder with its first step and has nothing left for the second.
// With a model at an absolute path, even one step above its own folder is refused.
TEST_F(MeshTest, LoadFailsWithoutATextureFromInsideTheDataFolder)
{
    struct Case {
        const char* model;
        const char* name;
    } cases[] = {
        {"models/gem.p3d", "missing.png"},
        {"models/gem.p3d", "/etc/red.png"},
        {"models/gem.p3d", "\\red.png"},
        {"models/gem.p3d", "C:\\red.png"},
        {"models/gem.p3d", "../../red.png"},
        {"models/gem.p3d", "a/../../../red.png"},
        {"gem.p3d", "../red.png"},
        {"/data/models/gem.p3d", "../red.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.name);
        AddModel(c.model, OneObject(1, {MakeTexturedQuad("top", c.name, 0, 0, 0, 1)}));
        // Whatever a refused name could reach exists, so only the refusal fails the load.
        for (const char* path : {"red.png", "/etc/red.png", "/data/red.png", "../red.png", "C:\\red.png"})
            mApp.AddImage(path, 2, 2, 0xFFFFFFFFu);
        mLog.clear();
        mApp.mImageRequests.clear();
        EXPECT_EQ(nullptr, Load(c.model));
        // Only missing.png is a permitted name, so it alone may reach the listener and the
        // application. The others must be turned down before either is asked.
        if (std::string(c.name) != "missing.png") {
            EXPECT_TRUE(mApp.mImageRequests.empty());
            EXPECT_EQ(std::count_if(mLog.begin(), mLog.end(),
                                    [](const std::string& line) { return line.rfind("LoadTex", 0) == 0; }),
                      0);
        }
    }
}

// Without pixel shaders the bump name is ignored, so the mesh loads although bump.png does not
// exist yet. With them the same missing file fails the whole load.
TEST_F(MeshTest, BumpTexturesLoadOnlyOnADeviceWithPixelShaders)
{
    P3DPiece piece = MakeTexturedQuad("top", "base.png", 0, 0, 0, 1);
    piece.mProperties.emplace_back("bump.fileName", "bump.png");
    AddModel("gem.p3d", OneObject(2, {piece}));
    mApp.AddImage("base.png", 4, 4, 0xFF0000FFu);

    Device().mHasFragmentShader = false;
    auto mesh = Load("gem.p3d");
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ(nullptr, mesh->mPieces[0]->mBumpTexture.GetImage());
    EXPECT_EQ((Log{"base.png"}), mApp.mImageRequests);

    Device().mHasFragmentShader = true;
    EXPECT_EQ(nullptr, Load("gem.p3d"));

    DeviceImage* bump = mApp.AddImage("bump.png", 4, 4, 0xFF808080u);
    mLog.clear();
    mesh = Load("gem.p3d");
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ(bump, mesh->mPieces[0]->mBumpTexture.GetImage());
    EXPECT_EQ(static_cast<std::uint32_t>(ImageFlag_MinSubdivide), bump->mFlags & 0x81u);
    EXPECT_EQ(1, std::count(mLog.begin(), mLog.end(), "LoadTex gem/top bump.fileName bump.png"));
}

// The byte layout of the model the malformed cases patch: object "o" holding
// piece "s" (version 2), no properties, four vertices and two triangles.
//   0 magic, 4 version, 8 object count, 10 name, 13 piece count, 15 present,
//   16 set name, 19 property count, 21 ignored, 23 format, 27 vertex count,
//   29 vertices (4 x 36), 173 triangle count, 175 indices, 187 end.
std::vector<std::uint8_t> SmallModel()
{
    // Built by the writer rather than kept as bytes, so the offsets above hold only as long as the
    // writer's layout does.
    std::vector<std::uint8_t> bytes;
    WriteP3D(OneObject(2, {MakeTexturedQuad("s", "", 0, 0, 0, 1)}, "o"), bytes);
    return bytes;
}

TEST_F(MeshTest, MalformedFilesFailToLoad)
{
    // Guards the patch offsets: 29 + 4 x 36 = 173, then 2 bytes of triangle count and 6 indices of
    // 2 bytes end at 187. Another size would mean that the patches hit the wrong fields.
    ASSERT_EQ(187u, SmallModel().size());
    struct Case {
        const char* what;
        void (*patch)(std::vector<std::uint8_t>&);
    } cases[] = {
        {"negative object count", [](auto& b) { PutShort(b, 8, -1); }},
        {"object name past the end", [](auto& b) { PutShort(b, 10, 30000); }},
        {"negative piece count", [](auto& b) { PutShort(b, 13, -1); }},
        {"negative property count", [](auto& b) { PutShort(b, 19, -1); }},
        {"properties past the end", [](auto& b) { PutShort(b, 19, 1000); }},
        {"negative vertex count", [](auto& b) { PutShort(b, 27, -4); }},
        {"vertices past the end", [](auto& b) { PutShort(b, 27, 5); }},
        {"negative triangle count", [](auto& b) { PutShort(b, 173, -2); }},
        {"triangles past the end", [](auto& b) { PutShort(b, 173, 3); }},
        {"index past the vertices", [](auto& b) { PutShort(b, 175, 4); }},
        {"index negative", [](auto& b) { PutShort(b, 177, -1); }},
        {"format of 24 bytes", [](auto& b) { PutLong(b, 23, 0x142); }},
        {"format of 44 bytes", [](auto& b) { PutLong(b, 23, 0x252); }},
        {"no format", [](auto& b) { PutLong(b, 23, 0); }},
    };
    // Each case patches a fresh copy, so one fault is tested at a time. The limits are tight where
    // they can be: five vertices need 180 bytes where 158 remain, three triangles need 18 bytes
    // where 12 remain, and index 4 is one past the last of four vertices.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bytes = SmallModel();
        c.patch(bytes);
        mApp.mFiles["bad.p3d"] = bytes;
        EXPECT_EQ(nullptr, Load("bad.p3d"));
    }
    EXPECT_EQ(nullptr, Load("no such file.p3d"));
    // The unpatched bytes do load, which ties the failures above to the patches.
    mApp.mFiles["good.p3d"] = SmallModel();
    EXPECT_NE(nullptr, Load("good.p3d"));
}

// Cuts the file at every length from 0 to 186 bytes, so the end falls inside and between all its
// fields. The whole file is left out of the loop because it is valid.
TEST_F(MeshTest, EveryCutOffCopyOfAFileFailsToLoad)
{
    const std::vector<std::uint8_t> whole = SmallModel();
    for (std::size_t size = 0; size < whole.size(); ++size) {
        mApp.mFiles["cut.p3d"].assign(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_EQ(nullptr, Load("cut.p3d")) << size << " bytes";
    }
}

// Calls the device directly on a mesh that is already loaded, since the driver would create a new
// one. The magic and version have to be checked before anything else happens: the old piece
// survives and the log stays empty, without even a PreLoad. Version 3 is the first one past those
// accepted.
TEST_F(MeshTest, WrongMagicOrNewerVersionLeavesTheMeshUntouched)
{
    mApp.mFiles["good.p3d"] = SmallModel();
    for (std::uint32_t version : {3u, 0x7FFFFFFFu}) {
        auto mesh = Load("good.p3d");
        ASSERT_NE(nullptr, mesh);
        std::vector<std::uint8_t> bytes = SmallModel();
        PutLong(bytes, 4, version);
        mApp.mFiles["newer.p3d"] = bytes;
        bytes = SmallModel();
        PutLong(bytes, 0, 0x3DBEEF01u);
        mApp.mFiles["other.p3d"] = bytes;

        mLog.clear();
        for (const char* path : {"newer.p3d", "other.p3d"}) {
            mesh->mFileName = path;
            EXPECT_FALSE(Device().LoadMesh(mesh.get()));
        }
        EXPECT_EQ(1u, mesh->mPieces.size());
        EXPECT_TRUE(mLog.empty());
    }
}

// A failed load leaves the same log as a mesh that was loaded and then deleted, so the driver's
// bookkeeping stays balanced. PreDeleted comes before RemoveMesh. Index 9 exceeds the four
// vertices, which is found only after PreLoad.
TEST_F(MeshTest, MeshesAnnounceThemselvesAndAFailedLoadIsDeleted)
{
    mApp.mFiles["good.p3d"] = SmallModel();
    auto mesh = Load("good.p3d");
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ(&mListener, mesh->mListener);
    EXPECT_EQ("good.p3d", mesh->mFileName);
    mesh.reset();
    EXPECT_EQ((Log{"AddMesh", "PreLoad", "PreDeleted", "RemoveMesh"}), mLog);

    mLog.clear();
    std::vector<std::uint8_t> bytes = SmallModel();
    PutShort(bytes, 175, 9);
    mApp.mFiles["bad.p3d"] = bytes;
    EXPECT_EQ(nullptr, Load("bad.p3d"));
    EXPECT_EQ((Log{"AddMesh", "PreLoad", "PreDeleted", "RemoveMesh"}), mLog);
}

TEST_F(MeshTest, RenderCallsTheListenerAroundEveryPieceAndDrawsItsTriangles)
{
    Device().mHasFragmentShader = true;
    P3DPiece bumped = MakeTexturedQuad("bottom", "base.png", 0, 0, 0, 1);
    bumped.mProperties.emplace_back("bump.fileName", "bump.png");
    AddModel("gem.p3d", OneObject(2, {MakeTexturedQuad("top", "", 0, 0, 0, 1), bumped}));
    mApp.AddImage("base.png", 4, 4, 0xFF0000FFu);
    mApp.AddImage("bump.png", 4, 4, 0xFF808080u);
    auto mesh = Load("gem.p3d");
    ASSERT_NE(nullptr, mesh);

    mLog.clear();
    // Discards the calls made so far, so that the count below covers this draw alone.
    mRecorder.Take();
    Device().RenderMesh(mesh.get(), GlivMatrix4(true), Color::White, true);
    EXPECT_EQ((Log{"PreDraw", "PreDrawSet gem/top", "PostDrawSet gem/top", "PreDrawSet gem/bottom bump",
                   "PostDrawSet gem/bottom", "PostDraw"}),
              mLog);
    const Log calls = mRecorder.Take();
    // In OpenGL's numbering 4 is GL_TRIANGLES and 5123 is GL_UNSIGNED_SHORT. Each of the two quads
    // is drawn by one call with 6 indices.
    EXPECT_EQ(2, std::count(calls.begin(), calls.end(), "DrawElements(4, 6, 5123, ptr)"));

    // A mesh without pieces still gets the outer pair of callbacks, so listeners can rely on
    // PreDraw and PostDraw matching.
    Mesh empty;
    empty.SetListener(&mListener);
    mLog.clear();
    Device().RenderMesh(&empty, GlivMatrix4(true), Color::White, true);
    EXPECT_EQ((Log{"PreDraw", "PostDraw"}), mLog);
}

// Pending render states that a mesh draw may change, by name.
std::map<std::string, int> Snapshot(SM& states)
{
    std::map<std::string, int> values;
    // The element type is spelled out so that named states and bare numbers can share one list.
    for (int item : std::initializer_list<int>{SM::Render_ZEnable, SM::Render_ZWriteEnable, SM::Render_ZFunc,
                                               SM::Render_AlphaTestEnable, SM::Render_AlphaFunc, SM::Render_SrcBlend,
                                               SM::Render_DestBlend, 22, 137, 139})
        values["render " + std::to_string(item)] = states.GetRenderState(item).GetInt();
    for (int item : std::initializer_list<int>{SM::Misc_3DMode, SM::Misc_VertexFormat, SM::Misc_VertexSize,
                                               SM::Misc_SrcBlendOverride, SM::Misc_DestBlendOverride, SM::Misc_Texture,
                                               SM::Misc_TextureMinFilter})
        values["misc " + std::to_string(item)] = states.GetMiscState(item).GetInt();
    // Floats are kept as whole thousandths, so 0.25 becomes 250 and differences below a thousandth
    // go unnoticed.
    values["blt depth"] = static_cast<int>(states.GetMiscState(SM::Misc_BltDepth).GetFloat() * 1000);
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            values["world " + std::to_string(row * 4 + col)] =
                static_cast<int>(states.GetTransformState(SM::Transform_World, row).GetFloat(col) * 1000);
        }
    }
    return values;
}

// With setStates true the draw uses the mesh's own states; with false it keeps the caller's. The
// second row thus mirrors the setup below: no depth writes (0), GreaterEqual (7), alpha test on
// (1) and blend One twice (2, 2). Either way the caller finds every state in the snapshot as it
// was.
TEST_F(MeshTest, DrawStatesComeFromTheCallerOrTheMeshAndAllAreRestored)
{
    AddModel("gem.p3d", OneObject(2, {MakeTexturedQuad("top", "base.png", 0, 0, 0, 1)}));
    mApp.AddImage("base.png", 4, 4, 0xFF0000FFu);
    auto mesh = Load("gem.p3d");
    ASSERT_NE(nullptr, mesh);
    GlivMatrix4 world(true);
    world.Translate(1, 2, 3);

    struct Case {
        bool setStates;
        // Depth enable, write, function, alpha test, blend source and destination, culling, lighting.
        std::vector<int> duringDraw;
    } cases[] = {
        {true, {1, 1, 4, 0, 5, 6, 3, 1}},
        {false, {1, 0, 7, 1, 2, 2, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setStates);
        Device().SetDepthState(Graphics3D::CompareFunc_GreaterEqual, false);
        Device().SetAlphaTest(Graphics3D::CompareFunc_Greater, 10);
        Device().SetBlend(Graphics3D::BlendMode_One, Graphics3D::BlendMode_One);
        Device().SetTextureLinearFilter(0, false);
        const std::map<std::string, int> before = Snapshot(States());

        std::vector<int> seen;
        // The states in force during a draw are gone once RenderMesh returns, so they are read
        // from inside the listener. The order of this list has to match duringDraw.
        mListener.mOnPreDrawSet = [&] {
            for (int item : std::initializer_list<int>{SM::Render_ZEnable, SM::Render_ZWriteEnable, SM::Render_ZFunc,
                             SM::Render_AlphaTestEnable, SM::Render_SrcBlend, SM::Render_DestBlend, 22, 137})
                seen.push_back(States().GetRenderState(item).GetInt());
            EXPECT_EQ(1, States().GetMiscState(SM::Misc_3DMode).GetInt());
            // Translation sits in the last row of the matrix, so row 3, column 2 holds the z of
            // Translate(1, 2, 3).
            EXPECT_EQ(3.0f, States().GetTransformState(SM::Transform_World, 3).GetFloat(2));
            EXPECT_NE(0, States().GetMiscState(SM::Misc_Texture).GetInt());
        };
        Device().RenderMesh(mesh.get(), world, Color::White, c.setStates);
        // The hook refers to seen, which ends with this pass of the loop.
        mListener.mOnPreDrawSet = nullptr;
        EXPECT_EQ(c.duringDraw, seen);
        EXPECT_EQ(before, Snapshot(States()));
        Device().SetBlend(Graphics3D::BlendMode_Default, Graphics3D::BlendMode_Default);
    }
}

// A listener may change the vertex size just before a piece is drawn. The piece holds 4 x 36 = 144
// bytes; at 48 bytes a vertex the draw would read 192, so it has to be skipped. The unchanged size
// of 36 shows that the hook itself does not stop the draw.
TEST_F(MeshTest, ListenerLayoutBeyondThePieceRecordsDrawsNothing)
{
    AddModel("gem.p3d", OneObject(2, {MakeTexturedQuad("top", "", 0, 0, 0, 1)}));
    auto mesh = Load("gem.p3d");
    ASSERT_NE(nullptr, mesh);
    for (int size : {36, 48}) {
        mListener.mOnPreDrawSet = [&] {
            States().GetMiscState(SM::Misc_VertexSize).SetValue(StateValue::FromInt(size));
        };
        mRecorder.Take();
        Device().RenderMesh(mesh.get(), GlivMatrix4(true), Color::White, true);
        const Log calls = mRecorder.Take();
        EXPECT_EQ(size == 36 ? 1 : 0, std::count(calls.begin(), calls.end(), "DrawElements(4, 6, 5123, ptr)")) << size;
    }
    mListener.mOnPreDrawSet = nullptr;
}

// Lengths and counts are signed 16-bit fields, so a name of 40000 characters exceeds the limit of
// 32767. Seven indices do not divide into triangles, and the file stores only a triangle count.
// The last call shows that the plain quad is accepted.
TEST_F(MeshTest, WriterRefusesWhatItsFieldsCannotHold)
{
    std::vector<std::uint8_t> bytes;
    P3DPiece longName = MakeTexturedQuad(std::string(40000, 'n'), "", 0, 0, 0, 1);
    EXPECT_FALSE(WriteP3D(OneObject(2, {longName}), bytes));
    P3DPiece halfTriangle = MakeTexturedQuad("s", "", 0, 0, 0, 1);
    halfTriangle.mIndices.push_back(1);
    EXPECT_FALSE(WriteP3D(OneObject(2, {halfTriangle}), bytes));
    EXPECT_TRUE(WriteP3D(OneObject(2, {MakeTexturedQuad("s", "", 0, 0, 0, 1)}), bytes));
}

} // namespace
} // namespace Gliv
