// Arbitrary bytes loaded as a .p3d model through the OpenGL device, then drawn.
// Loading needs no OpenGL context; the device's own set-up and the draw run
// over a call table of stubs whose DrawElements reads every vertex attribute
// the indices reach, as OpenGL would, so a draw past the records shows up.

#include "foundation/Buffer.h"
#include "foundation/GlivMatrix.h"
#include "graphics/DeviceImage.h"
#include "graphics/IGraphicsApp.h"
#include "graphics/Mesh.h"
#include "graphics/opengl/GLCalls.h"
#include "graphics/opengl/GLMeshPiece.h"
#include "graphics/opengl/MacosxRenderDevice.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

namespace {

using namespace Gliv;

// One vertex attribute as glVertexPointer and its kin describe it: mStride is the step between
// vertices, mBytes what is read at each. A null mBase marks an array that is off, which the draw
// skips.
struct ClientArray {
    const std::uint8_t* mBase = nullptr;
    int mStride = 0;
    int mBytes = 0;
};

// Vertex, normal, colour, texture unit 0 and 1 arrays as last pointed at.
ClientArray gArrays[5];
// Selects slot 3 or 4 of gArrays for both pointing at and disabling texture coordinates.
int gClientTexture = 0;

// OpenGL takes a stride of 0 to mean tightly packed, so the element size becomes the step.
void PointArray(int which, int bytes, int stride, const void* pointer)
{
    gArrays[which] = {static_cast<const std::uint8_t*>(pointer), stride == 0 ? bytes : stride, bytes};
}

void ReadIndexedVertices(unsigned, int count, unsigned, const void* indices)
{
    // Sixteen bytes hold the largest attribute, four components of four bytes.
    std::uint8_t sink[16];
    const auto* index = static_cast<const std::uint16_t*>(indices);
    for (int i = 0; i < count; ++i) {
        for (const ClientArray& array : gArrays) {
            // Index 5 with a stride of 36 reads from byte 180 of the array. The copy exists for
            // the read itself, so that a memory checker sees any access beyond the vertex data.
            if (array.mBase)
                std::memcpy(sink, array.mBase + static_cast<std::size_t>(index[i]) * array.mStride, array.mBytes);
        }
    }
}

// Lets one stub body serve every return type: void returns nothing, others a zero value.
template <typename Ret>
Ret Nothing()
{
    if constexpr (!std::is_void_v<Ret>)
        return Ret{};
}

void InstallStubCalls()
{
// Fills the whole table first; the assignments below replace the entries that need behaviour, so
// they must come after it.
#define GLIV_FUZZ_STUB(ret, name, params, args) gGL.name = [](auto...) -> ret { return Nothing<ret>(); };
    GLIV_GL_CALLS(GLIV_FUZZ_STUB)
#undef GLIV_FUZZ_STUB
    gGL.GenTextures = [](int n, unsigned* names) {
        // Counts on across calls, so names are distinct and start at 1; OpenGL reserves 0 for the
        // default texture.
        static unsigned next = 0;
        for (int i = 0; i < n; ++i)
            names[i] = ++next;
    };
    gGL.VertexPointer = [](int size, unsigned, int stride, const void* p) { PointArray(0, size * 4, stride, p); };
    // Normals have no size argument: three floats make 12 bytes.
    gGL.NormalPointer = [](unsigned, int stride, const void* p) { PointArray(1, 12, stride, p); };
    // Colour components are taken as one byte each, so the component count is also the byte count.
    gGL.ColorPointer = [](int size, unsigned, int stride, const void* p) { PointArray(2, size, stride, p); };
    gGL.TexCoordPointer = [](int size, unsigned, int stride, const void* p) {
        PointArray(3 + gClientTexture, size * 4, stride, p);
    };
    gGL.ClientActiveTexture = [](unsigned unit) { gClientTexture = unit == GL_TEXTURE1 ? 1 : 0; };
    // Forgetting the pointer keeps a later draw from reading an array that is switched off, whose
    // memory may be gone.
    gGL.DisableClientState = [](unsigned array) {
        if (array == GL_VERTEX_ARRAY)
            gArrays[0] = {};
        else if (array == GL_NORMAL_ARRAY)
            gArrays[1] = {};
        else if (array == GL_COLOR_ARRAY)
            gArrays[2] = {};
        else if (array == GL_TEXTURE_COORD_ARRAY)
            gArrays[3 + gClientTexture] = {};
    };
    gGL.DrawElements = ReadIndexedVertices;
}

// Model files come from the fuzzer; every texture name but those ending in
// 'x' finds the one shared image.
class FuzzApp : public IGraphicsApp {
public:
    IGraphicsDriver* GetGraphicsDriver() override { return nullptr; }
    void AddMemoryImage(MemoryImage*) override {}
    void RemoveMemoryImage(MemoryImage* image) override { RemoveImageRenderData(image); }
    void RemoveImageRenderData(MemoryImage* image) override
    {
        // Null until the harness has made the device, and again once it is torn down.
        if (mDevice)
            mDevice->RemoveImageRenderData(image);
    }
    bool Is3DAccelerated() override { return true; }
    bool ReadBufferFromFile(const std::string&, Buffer* buffer) override
    {
        // Any file name yields the current input. The cast fits because the entry point caps the
        // size at 1 << 20.
        buffer->SetData(mData, static_cast<int>(mSize));
        return true;
    }
    SharedImageRef GetSharedImage(const std::string& name, const std::string&, bool*, bool) override
    {
        if (name.empty() || name.back() == 'x')
            return SharedImageRef();
        return SharedImageRef(&mShared);
    }

    const std::uint8_t* mData = nullptr;
    std::size_t mSize = 0;
    SharedImage mShared;
    RenderDevice3D* mDevice = nullptr;
};

// Supplies the texture itself for names of odd length.
class FuzzListener : public MeshListener {
public:
    SharedImageRef MeshLoadTex(Mesh*, const std::string&, const std::string&, const std::string&,
                               const std::string& fileName) override
    {
        return fileName.size() % 2 ? SharedImageRef(mShared) : SharedImageRef();
    }

    SharedImage* mShared = nullptr;
};

// Lives across inputs. The app and listener are declared before the device and image, so they are
// destroyed after them.
struct Harness {
    FuzzApp mApp;
    FuzzListener mListener;
    std::unique_ptr<MacosxRenderDevice> mDevice;
    std::unique_ptr<DeviceImage> mImage;

    Harness()
    {
        // The app and the stub table must be in place before the device and image are created,
        // since either may call on them.
        gGraphicsApp = &mApp;
        InstallStubCalls();
        mDevice = std::make_unique<MacosxRenderDevice>(nullptr);
        mDevice->mHasFragmentShader = true;
        mApp.mDevice = mDevice.get();
        mImage = std::make_unique<DeviceImage>();
        mImage->Create(2, 2);
        mApp.mShared.mImage = mImage.get();
        mListener.mShared = &mApp.mShared;
    }
    ~Harness()
    {
        // The image goes first, so that a call back into RemoveImageRenderData still finds a live
        // device.
        mImage.reset();
        mDevice.reset();
        mApp.mDevice = nullptr;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Set up once, on the first input; later calls change only the data pointer and size, which
    // hold for that call alone.
    static Harness harness;
    harness.mApp.mData = data;
    harness.mApp.mSize = std::min<std::size_t>(size, 1 << 20);

    Mesh mesh;
    mesh.mFileName = "models/fuzz.p3d";
    mesh.SetListener(&harness.mListener);
    // A refused model is a normal outcome and ends the run.
    if (!harness.mDevice->LoadMesh(&mesh))
        return 0;
    for (const auto& owned : mesh.mPieces) {
        const auto* piece = dynamic_cast<const GLMeshPiece*>(owned.get());
        // Each vertex record is 36 bytes, so three vertices need exactly 108. These checks run
        // before the draw, so a piece that breaks them stops here.
        if (!piece || piece->mVertexData.size() != static_cast<std::size_t>(piece->mVertexCount) * 36 ||
            piece->mIndexData.size() != static_cast<std::size_t>(piece->mIndexCount))
            __builtin_trap();
        // With three vertices only indices 0 to 2 are valid; a larger one would make the draw read
        // past the records.
        for (std::uint16_t index : piece->mIndexData) {
            if (index >= piece->mVertexCount)
                __builtin_trap();
        }
    }
    harness.mDevice->RenderMesh(&mesh, GlivMatrix4(true), Color::White, true);
    return 0;
}
