/*
 * Loads model files into a Mesh and draws them through the OpenGL state manager. LoadMesh walks
 * the file with a ModelReader, and ReadPiece fills a GLMeshPiece for each stored piece with
 * textures, vertices and indices checked against each other. RenderMesh later sets the states,
 * commits them and draws the pieces straight from those arrays in client memory. The mesh's
 * listener is called during both passes and may supply textures or change states, so RenderMesh
 * restores its own context after each call. Drawing relies on the sizes and index ranges checked
 * while loading.
 */
#include "foundation/Buffer.h"
#include "foundation/GlivMatrix.h"
#include "foundation/PathUtils.h"
#include "graphics/IGraphicsApp.h"
#include "graphics/Image.h"
#include "graphics/Mesh.h"
#include "graphics/opengl/BaseOpenGLRenderDevice.h"
#include "graphics/opengl/BaseOpenGLStateManager.h"
#include "graphics/opengl/GLCalls.h"
#include "graphics/opengl/GLClientArrays.h"
#include "graphics/opengl/GLMeshPiece.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {

namespace {

using SM = BaseOpenGLStateManager;

constexpr std::uint32_t kModelMagic = 0x3DBEEF00u;
constexpr int kNewestModelVersion = 2;
const char kTextureKey[] = "texture0.fileName";
const char kBumpKey[] = "bump.fileName";

// Render states the mesh sets that the state manager has no names for.
constexpr int kRenderLighting = 137;
constexpr int kRenderCullMode = 22;
constexpr int kRenderAmbient = 139;
constexpr int kCullCounterClockwise = 3;
constexpr int kAmbientGrey = 0x40404040;

// The little-endian fields of a model file. Every read checks the bytes left:
// a count or length that runs past the end fails the whole file.
class ModelReader {
public:
    ModelReader(const std::uint8_t* data, std::size_t size) : mData(data), mSize(size) {}

    bool ReadByte(std::uint8_t& value) { return ReadRaw(&value, 1); }

    bool ReadShort(int& value)
    {
        std::uint8_t b[2];
        if (!ReadRaw(b, 2))
            return false;
        // The casts give the value its sign: bytes 34 12 (hex) read as 0x1234, and FF FF as -1
        // rather than 65535.
        value = static_cast<std::int16_t>(static_cast<std::uint16_t>(b[0] | b[1] << 8));
        return true;
    }

    bool ReadLong(std::uint32_t& value)
    {
        std::uint8_t b[4];
        if (!ReadRaw(b, 4))
            return false;
        // Each byte is widened before the shift, because a top byte of 0x80 or more moved up 24
        // bits would not fit a signed int.
        value = static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
        return true;
    }

    // A count may be 0 but never negative.
    bool ReadCount(int& count) { return ReadShort(count) && count >= 0; }

    // A length of 0 or less is the empty string.
    bool ReadString(std::string& text)
    {
        int length;
        if (!ReadShort(length))
            return false;
        text.clear();
        if (length <= 0)
            return true;
        // The length is at most 32767 here, so a damaged file cannot ask for a large allocation
        // before ReadRaw finds that the bytes are missing.
        text.resize(static_cast<std::size_t>(length));
        return ReadRaw(text.data(), text.size());
    }

    bool ReadRaw(void* out, std::size_t count)
    {
        // mPos never passes mSize, so the subtraction cannot wrap; adding count to mPos instead
        // could. A failed read copies nothing and leaves the position where it was.
        if (count > mSize - mPos)
            return false;
        if (count > 0)
            std::memcpy(out, mData + mPos, count);
        mPos += count;
        return true;
    }

private:
    const std::uint8_t* mData;
    std::size_t mSize;
    std::size_t mPos = 0;
};

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Splits at either kind of slash and keeps empty segments, which the caller has to skip: "a//b/"
// gives "a", "", "b" and "".
std::vector<std::string> SplitSegments(const std::string& path)
{
    std::vector<std::string> segments;
    std::size_t start = 0;
    // With <= an empty path, or one that ends in a separator, still yields a final empty segment.
    while (start <= path.size()) {
        std::size_t end = start;
        while (end < path.size() && !IsSeparator(path[end]))
            ++end;
        segments.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return segments;
}

// Places a texture name from a model file onto the model's folder. The name
// may climb out of that folder with "..", but never above the root of the
// model's own path: the data folder for the relative paths of the game's
// data, the model's folder itself for an absolute one. Absolute names and
// names with a drive are refused.
bool ResolveTexturePath(const std::string& name, const std::string& modelPath, std::string& path)
{
    // The second character is tested for a colon so that names such as "c:x.png", which start with
    // no separator, are refused too.
    if (name.empty() || IsSeparator(name[0]) || (name.size() >= 2 && name[1] == ':'))
        return false;

    const std::string folder = GetFileDir(modelPath, true);
    const bool absolute = !folder.empty() && (IsSeparator(folder[0]) || (folder.size() >= 2 && folder[1] == ':'));
    std::string root;
    std::vector<std::string> segments;
    if (absolute) {
        // The folder goes into the root whole and not into the segments, so a ".." in the name
        // finds nothing of it to remove. The first segment is later appended without a separator,
        // so this folder has to end in one.
        root = folder;
    } else {
        // Reduces the folder to plain segments: "a/../b" becomes "b". A ".." with nothing left to
        // remove goes to the root instead, so "../../data" gives the root "../../" and the single
        // segment "data", and the name can climb out of "data" but no further.
        for (const std::string& segment : SplitSegments(folder)) {
            if (segment.empty() || segment == ".")
                continue;
            if (segment != "..")
                segments.push_back(segment);
            else if (!segments.empty())
                segments.pop_back();
            else
                root += "../";
        }
    }
    // Applies the name to the folder's segments: for a model in "meshes/ship", the name
    // "../tex/a.png" removes "ship" and ends as "meshes/tex/a.png", while "../../../a.png" runs
    // out of segments and is refused.
    for (const std::string& segment : SplitSegments(name)) {
        if (segment.empty() || segment == ".")
            continue;
        if (segment != "..") {
            segments.push_back(segment);
            continue;
        }
        if (segments.empty())
            return false;
        segments.pop_back();
    }
    if (segments.empty())
        return false;

    // One backslash in either the name or the model's path makes the whole result use backslashes,
    // so the same pair of inputs gives one spelling with no mixed separators.
    const char separator =
        name.find('\\') != std::string::npos || modelPath.find('\\') != std::string::npos ? '\\' : '/';
    path = root;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (i > 0)
            path += separator;
        path += segments[i];
    }
    for (char& c : path) {
        if (IsSeparator(c))
            c = separator;
    }
    return true;
}

// The listener's texture, else the shared image of the resolved path; false
// when neither supplies one or the name is refused.
bool LoadPieceTexture(Mesh* mesh, const GLMeshPiece& piece, const char* key, const std::string& name,
                      SharedImageRef& texture, std::uint32_t flags)
{
    std::string path;
    // The name is checked before the listener is asked, so a refused name fails the load even if
    // the listener could have supplied a texture.
    if (!ResolveTexturePath(name, mesh->mFileName, path))
        return false;
    texture.Release();
    // The listener is given the name as written in the file, not the resolved path.
    if (mesh->mListener)
        texture = mesh->mListener->MeshLoadTex(mesh, piece.mObjectName, piece.mSetName, key, name);
    if (!texture.GetImage())
        texture = gGraphicsApp->GetSharedImage(path, std::string(), nullptr, true);
    Image* image = texture.GetImage();
    if (!image)
        return false;
    // The flags are added to the image itself, so they also hold for other users of the same
    // shared image.
    image->mFlags |= flags;
    return true;
}

// Reads one piece in file order: set name, properties, an unused short, vertex format, vertices,
// triangles. A false return makes LoadMesh fail, and the piece then stays in the mesh only partly
// filled.
bool ReadPiece(Mesh* mesh, ModelReader& in, const std::string& objectName, bool loadBump)
{
    auto owned = std::make_unique<GLMeshPiece>();
    GLMeshPiece& piece = *owned;
    // The piece joins the mesh before it is read, so the listener calls below already find it
    // there. The reference stays valid because only the owning pointer moves, not the piece.
    mesh->mPieces.push_back(std::move(owned));
    piece.mObjectName = objectName;
    if (!in.ReadString(piece.mSetName))
        return false;

    int propertyCount;
    if (!in.ReadCount(propertyCount))
        return false;
    std::string textureName;
    std::string bumpName;
    for (int i = 0; i < propertyCount; ++i) {
        std::string key;
        std::string value;
        if (!in.ReadString(key) || !in.ReadString(value))
            return false;
        // The listener sees each property, the two texture keys included. If a key is repeated,
        // the last value is the one loaded below.
        if (mesh->mListener)
            mesh->mListener->MeshHandleProperty(mesh, piece.mObjectName, piece.mSetName, key, value);
        if (key == kTextureKey)
            textureName = value;
        else if (key == kBumpKey)
            bumpName = value;
    }
    if (!textureName.empty() &&
        !LoadPieceTexture(mesh, piece, kTextureKey, textureName, piece.mTexture,
                          ImageFlag_NoTriRep | ImageFlag_MinSubdivide))
        return false;
    // Without loadBump the name is ignored, so a missing bump image fails the load only on devices
    // that would use it.
    if (loadBump && !bumpName.empty() &&
        !LoadPieceTexture(mesh, piece, kBumpKey, bumpName, piece.mBumpTexture, ImageFlag_MinSubdivide))
        return false;

    int ignored;
    std::uint32_t format;
    int vertexCount;
    if (!in.ReadShort(ignored) || !in.ReadLong(format) || !in.ReadCount(vertexCount))
        return false;
    // The records are 36 bytes whatever the mask says; a mask that lays out
    // another size would be drawn past the end of the records.
    if (GetVertexStride(format) != GLMeshPiece::kVertexSize)
        return false;
    // The count is at most 32767, which limits this allocation to 1,179,612 bytes even when the
    // file holds far fewer.
    std::vector<std::uint8_t> vertices(static_cast<std::size_t>(vertexCount) * GLMeshPiece::kVertexSize);
    if (!in.ReadRaw(vertices.data(), vertices.size()))
        return false;
    piece.mVertexFormat = format;
    piece.mVertexSize = GLMeshPiece::kVertexSize;
    piece.mVertexCount = vertexCount;
    piece.mVertexData = std::move(vertices);

    int triangleCount;
    if (!in.ReadCount(triangleCount))
        return false;
    std::vector<std::uint16_t> indices(static_cast<std::size_t>(triangleCount) * 3);
    for (std::uint16_t& index : indices) {
        int value;
        if (!in.ReadShort(value))
            return false;
        index = static_cast<std::uint16_t>(value);
        // Keeps the draw inside the vertex data. A negative short such as -1 becomes 65535, which
        // is above any possible vertexCount and so fails here; with no vertices, any triangle
        // fails.
        if (index >= vertexCount)
            return false;
    }
    piece.mIndexCount = triangleCount * 3;
    piece.mIndexData = std::move(indices);
    return true;
}

// The call's source and destination blend overrides, 0xFFFF meaning source
// alpha over inverse source alpha, become the blend render states.
void ApplyBlendOverride(BaseRenderDevice& device)
{
    SM& states = *device.mStateManager;
    int source = states.GetMiscState(SM::Misc_SrcBlendOverride).GetInt();
    int destination = states.GetMiscState(SM::Misc_DestBlendOverride).GetInt();
    if (source == Graphics3D::BlendMode_Default)
        source = Graphics3D::BlendMode_SrcAlpha;
    if (destination == Graphics3D::BlendMode_Default)
        destination = Graphics3D::BlendMode_InvSrcAlpha;
    RenderStateManager::State& sourceState = states.GetRenderState(SM::Render_SrcBlend);
    // The batch is flushed only when the value really changes, so that triangles already queued
    // are drawn with the blend they were queued under.
    if (sourceState.GetInt() != source) {
        device.FlushBatch();
        sourceState.SetValue(StateValue::FromInt(source));
    }
    RenderStateManager::State& destinationState = states.GetRenderState(SM::Render_DestBlend);
    if (destinationState.GetInt() != destination) {
        device.FlushBatch();
        destinationState.SetValue(StateValue::FromInt(destination));
    }
}

// OpenGL reads both arrays from the piece's own memory during the call, so the caller must have
// checked that stride and mask fit the vertex records. GL_UNSIGNED_SHORT has to match the element
// type of mIndexData.
void DrawPieceArrays(const GLMeshPiece& piece, unsigned long mask, int stride)
{
    TheGLClientArrays().Use(mask, stride, piece.mVertexData.data());
    gGL.DrawElements(GL_TRIANGLES, piece.mIndexCount, GL_UNSIGNED_SHORT, piece.mIndexData.data());
}

} // namespace

bool BaseOpenGLRenderDevice::LoadMesh(Mesh* mesh)
{
    if (!mesh || !gGraphicsApp)
        return false;
    Buffer buffer;
    if (!gGraphicsApp->ReadBufferFromFile(mesh->mFileName, &buffer))
        return false;
    ModelReader in(buffer.GetDataPtr(), static_cast<std::size_t>(buffer.GetDataLen()));
    std::uint32_t magic;
    std::uint32_t version;
    // The version is compared as a signed number: 2 is accepted with a presence byte before each
    // piece, lower versions without one, and 3 is refused.
    if (!in.ReadLong(magic) || magic != kModelMagic || !in.ReadLong(version) ||
        static_cast<std::int32_t>(version) > kNewestModelVersion)
        return false;

    // The mesh is touched only once the header has been accepted, so a missing file or a wrong
    // magic leaves its old contents in place. A failure after this point leaves the pieces read so
    // far.
    mesh->Cleanup();
    if (mesh->mListener)
        mesh->mListener->MeshPreLoad(mesh);
    const bool loadBump = (GetCapsFlags() & Caps_PixelShaders) != 0;
    const bool hasPresentBytes = static_cast<std::int32_t>(version) == kNewestModelVersion;

    int objectCount;
    if (!in.ReadCount(objectCount))
        return false;
    for (int object = 0; object < objectCount; ++object) {
        std::string objectName;
        int pieceCount;
        if (!in.ReadString(objectName) || !in.ReadCount(pieceCount))
            return false;
        for (int i = 0; i < pieceCount; ++i) {
            if (hasPresentBytes) {
                std::uint8_t present;
                if (!in.ReadByte(present))
                    return false;
                // A zero byte stands for the whole piece: nothing more is stored for it, and no
                // entry is added to the mesh.
                if (present == 0)
                    continue;
            }
            if (!ReadPiece(mesh, in, objectName, loadBump))
                return false;
        }
    }
    return true;
}

// Draws inside two pushed contexts: the outer one holds the 3D mode and the mesh's own states, the
// inner one whatever the listener and the pieces set. Both are popped at the end, so each path out
// of the code below must reach the two PopState calls.
void BaseOpenGLRenderDevice::RenderMesh(Mesh* mesh, const GlivMatrix4& world, const Color&, bool setStates)
{
    if (!mesh)
        return;
    SM& states = *mStateManager;
    // Whatever is already batched has to be drawn before the 3D mode and the world matrix change.
    FlushBatch();
    states.GetContext()->PushState();
    states.GetMiscState(SM::Misc_3DMode).SetValue(StateValue::FromInt(1));

    if (setStates) {
        if (states.GetMiscState(SM::Misc_Texture, 0).GetInt() != 0) {
            FlushBatch();
            states.SetTexture(0, 0, GL_TEXTURE_2D);
            states.GetMiscState(SM::Misc_TexScale, 0).SetValue(StateValue::FromFloat4(1, 1, 1, 1));
        }
        SetAlphaTest(Graphics3D::CompareFunc_Always, 0);
        SetDepthState(Graphics3D::CompareFunc_Always, false);
        SetBlend(Graphics3D::BlendMode_Default, Graphics3D::BlendMode_Default);
        SetBltDepth(0.5f);
        ApplyBlendOverride(*this);
        SetTextureLinearFilter(0, true);
        states.GetRenderState(kRenderLighting).SetValue(StateValue::FromInt(1));
        // These three follow SetDepthState, so the mesh gets depth writes and a less-or-equal test
        // whatever that call has set.
        states.GetRenderState(SM::Render_ZWriteEnable).SetValue(StateValue::FromInt(1));
        states.GetRenderState(SM::Render_ZEnable).SetValue(StateValue::FromInt(1));
        states.GetRenderState(SM::Render_ZFunc).SetValue(StateValue::FromInt(Graphics3D::CompareFunc_LessEqual));
        states.GetRenderState(kRenderCullMode).SetValue(StateValue::FromInt(kCullCounterClockwise));
        states.GetRenderState(kRenderAmbient).SetValue(StateValue::FromInt(kAmbientGrey));
    } else {
        ApplyBlendOverride(*this);
    }

    for (int row = 0; row < 4; ++row) {
        states.GetTransformState(SM::Transform_World, row)
            .SetValue(StateValue::FromFloat4(world.m[row][0], world.m[row][1], world.m[row][2], world.m[row][3]));
    }

    states.GetContext()->PushState();
    // Kept so that it can be made current again after each listener call, in case the listener
    // switched to another context.
    RenderStateManager::Context* drawContext = states.GetContext();
    MeshListener* listener = mesh->mListener;
    if (listener) {
        listener->MeshPreDraw(mesh);
        states.SetContext(drawContext);
        // The listener may have altered the blend states, so they are derived from the overrides
        // again.
        ApplyBlendOverride(*this);
    }

    for (const auto& owned : mesh->mPieces) {
        const auto* piece = dynamic_cast<const GLMeshPiece*>(owned.get());
        if (!piece)
            continue;
        RenderStateManager::State& formatState = states.GetMiscState(SM::Misc_VertexFormat);
        // Format and size are changed together, since the draw below takes the layout from one and
        // the stride from the other.
        if (formatState.mValue.GetUnsigned() != piece->mVertexFormat) {
            formatState.SetValue(StateValue::FromInt(static_cast<int>(piece->mVertexFormat)));
            const int size = GetVertexStride(piece->mVertexFormat);
            states.GetMiscState(SM::Misc_VertexSize).SetValue(StateValue::FromInt(size));
        }
        SetTexture(0, piece->mTexture.GetImage());
        Image* bump = piece->mBumpTexture.GetImage();
        if (bump)
            SetTexture(1, bump);
        if (listener) {
            listener->MeshPreDrawSet(mesh, piece->mObjectName, piece->mSetName, bump != nullptr);
            states.SetContext(drawContext);
            ApplyBlendOverride(*this);
        }
        // The commit comes after the textures, the listener and the blend, so that OpenGL has all
        // their changes before the draw.
        states.CommitDirtyStates();

        // A listener may have changed the layout; it must still fit the
        // piece's records, or nothing is drawn.
        const unsigned long mask = formatState.mValue.GetUnsigned();
        const int stride = states.GetMiscState(SM::Misc_VertexSize).GetInt();
        // With every index below the vertex count, these limits keep the read inside the records.
        // For 10 vertices (360 bytes) and a stride of 24, index 9 starts at byte 216 and ends by
        // 252.
        if (piece->mIndexCount > 0 && stride >= 0 && stride <= piece->mVertexSize &&
            GetVertexStride(mask) <= piece->mVertexSize)
            DrawPieceArrays(*piece, mask, stride);

        if (listener) {
            listener->MeshPostDrawSet(mesh, piece->mObjectName, piece->mSetName);
            states.SetContext(drawContext);
        }
    }

    if (listener) {
        listener->MeshPostDraw(mesh);
        states.SetContext(drawContext);
    }
    states.GetContext()->PopState();
    states.GetContext()->PopState();
}

} // namespace Gliv
