#pragma once

#include "foundation/Color.h"
#include "foundation/Rect.h"
#include "graphics/Graphics3D.h"
#include "graphics/RenderContext.h"

#include <cstdint>
#include <string>

namespace Gliv {

class DeviceImage;
class GlivMatrix3;
class GlivMatrix4;
struct GlivVector3;
class Image;
class MemoryImage;
class Mesh;
class RenderDevice3D;
class RenderEffect;
class RenderEffectDefinition;
class RenderSurface;

// The textured 2D vertex (32 bytes). u and v run 0 to 1 across the whole image.
struct GlivVertex2D {
    float mX;
    float mY;
    float mZ = 0.0f;
    float mRhw = 1.0f;
    // Packed 0xAARRGGBB; 0 takes the colour of the call.
    std::uint32_t mDiffuse = 0;
    std::uint32_t mSpecular = 0;
    float mU;
    float mV;

    GlivVertex2D() = default;
};
static_assert(sizeof(GlivVertex2D) == 32);

// A vertex at (x, y) showing the image at (u, v); a diffuse of 0 takes the
// colour of the call.
inline GlivVertex2D MakeVertex2D(float x, float y, float u, float v, std::uint32_t diffuse = 0)
{
    GlivVertex2D vertex;
    vertex.mX = x;
    vertex.mY = y;
    vertex.mDiffuse = diffuse;
    vertex.mU = u;
    vertex.mV = v;
    return vertex;
}

// A vertex of DrawPrimitiveEx. Its bytes are laid out by the vertex-format
// mask passed with it, so it is only ever reached through pointers.
struct GlivVertex;

// Vertex-format mask bits, in the order their fields appear in a vertex.
enum VertexFormat : unsigned long {
    VertexFormat_XYZ = 0x2,
    VertexFormat_XYZRHW = 0x4,
    VertexFormat_Normal = 0x10,
    VertexFormat_Diffuse = 0x40,
    VertexFormat_Specular = 0x80,
    VertexFormat_Tex1 = 0x100,
    VertexFormat_Tex2 = 0x200,
};

// Bytes from one vertex of the given format to the next.
int GetVertexStride(unsigned long vertexFormat);
// Vertices used by primitiveCount primitives of the type; 0 for an unknown
// type or a count below 1.
int GetPrimitiveVertexCount(Graphics3D::EPrimitiveType type, int primitiveCount);

// Texture format; 0 marks texture data without textures.
enum PixelFormat : int {
    PixelFormat_A8R8G8B8 = 1,
    PixelFormat_A4R4G4B4 = 2,
    PixelFormat_X8R8G8B8 = 16,
};

// Draw modes: normal alpha blending and additive blending.
enum DrawMode {
    DrawMode_Normal = 0,
    DrawMode_Additive = 1,
};

// The one interface through which drawing reaches pixels. Coordinates arrive
// translated and, unless a call takes its own clip rectangle, already clipped.
// Devices are destroyed through their concrete class.
class RenderDevice {
public:
    // One horizontal run of pixels; producers and consumers exchange plain
    // arrays, so the row comes first.
    struct Span {
        std::int32_t mY;
        std::int32_t mX;
        std::int32_t mWidth;
    };

    virtual RenderDevice3D* Get3D() = 0;
    virtual bool CanFillPoly() = 0;
    // 0 when the device cannot draw into target. With a parent, the new
    // context starts as a copy of the parent's state.
    virtual HRenderContext CreateContext(Image* target, const HRenderContext& parent) = 0;
    virtual void DeleteContext(const HRenderContext& context) = 0;
    virtual void SetCurrentContext(const HRenderContext& context) = 0;
    virtual HRenderContext GetCurrentContext() const = 0;
    virtual void PushState() = 0;
    virtual void PopState() = 0;

    virtual void ClearRect(const TRect<int>& rect) = 0;
    virtual void FillRect(const TRect<int>& rect, const Color& color, int drawMode) = 0;
    // The alpha of pixel (x, y) is scaled by
    // coverage[(y - coverY) * coverWidth + (x - coverX)] / 255.
    virtual void FillScanLinesWithCoverage(Span* spans, int count, const Color& color, int drawMode,
                                           const unsigned char* coverage, int coverX, int coverY, int coverWidth,
                                           int coverHeight) = 0;
    // Each point is moved by (tx, ty) before clipping to *clip.
    virtual void FillPoly(const TPoint<int>* points, int count, const TRect<int>* clip, const Color& color,
                          int drawMode, int tx, int ty) = 0;
    virtual void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode,
                          bool antiAlias) = 0;
    // The colour of a blit tints the image; white leaves it unchanged.
    virtual void Blt(Image* image, int x, int y, const TRect<int>& src, const Color& color, int drawMode) = 0;
    virtual void BltF(Image* image, float x, float y, const TRect<int>& src, const TRect<int>& clip,
                      const Color& color, int drawMode) = 0;
    // Rotates about the source point (centerX, centerY), which lands on
    // (x + centerX, y + centerY).
    virtual void BltRotated(Image* image, float x, float y, const TRect<int>& src, const TRect<int>& clip,
                            const Color& color, int drawMode, double angle, float centerX, float centerY) = 0;
    // The source rectangle, centred on the origin, is transformed by the
    // matrix and then moved by (x, y).
    virtual void BltMatrix(Image* image, float x, float y, const GlivMatrix3& matrix, const TRect<int>& clip,
                           const Color& color, int drawMode, const TRect<int>& src, bool smooth) = 0;
    // Every vertex is moved by (tx, ty); clip may be null.
    virtual void BltTriangles(Image* image, const GlivVertex2D (*triangles)[3], int count, const Color& color,
                              int drawMode, float tx, float ty, bool smooth, const TRect<int>* clip) = 0;
    virtual void BltMirror(Image* image, int x, int y, const TRect<int>& src, const Color& color, int drawMode) = 0;
    // fast selects point sampling; mirror flips left to right.
    virtual void BltStretched(Image* image, const TRect<int>& dest, const TRect<int>& src, const TRect<int>& clip,
                              const Color& color, int drawMode, bool fast, bool mirror) = 0;
    // The outline covers width + 1 by height + 1 pixels.
    virtual void DrawRect(const TRect<int>& rect, const Color& color, int drawMode);
    virtual void FillScanLines(Span* spans, int count, const Color& color, int drawMode);

protected:
    RenderDevice() = default;
    RenderDevice(const RenderDevice&) = default;
    RenderDevice& operator=(const RenderDevice&) = default;
    ~RenderDevice() = default;
};

// The operations only a hardware 3D device offers.
class RenderDevice3D : public RenderDevice {
public:
    enum EInfoString {
        InfoString_Renderer = 0,
        InfoString_Version = 1,
        InfoString_Capabilities = 6,
    };

    // Capability bits of GetCapsFlags.
    enum {
        Caps_PixelShaders = 0x2,
        Caps_VertexShaders = 0x4,
    };

    using BltFilter = bool (*)(void* context, int primType, unsigned long vertexFormat,
                               const GlivVertex2D* vertices, int vertexCount, const TRect<int>** clip);
    using DrawPrimFilter = bool (*)(void* context, int primType, unsigned long vertexFormat,
                                    const GlivVertex2D* vertices, int vertexCount);

    virtual void Flush(unsigned long flags) = 0;
    virtual bool Present(const TRect<int>* src, const TRect<int>* dest) = 0;
    virtual unsigned long GetCapsFlags() = 0;
    virtual int GetMaxTextureStages() = 0;
    virtual std::string GetInfoString(EInfoString which) = 0;
    virtual void GetBackBufferDimensions(unsigned long& width, unsigned long& height) = 0;
    virtual bool SceneBegun() = 0;
    virtual bool CreateImageRenderData(MemoryImage* image) = 0;
    virtual void RemoveImageRenderData(MemoryImage* image) = 0;
    virtual bool RecoverImageBitsFromRenderData(MemoryImage* image) = 0;
    virtual int GetTextureMemorySize(MemoryImage* image) = 0;
    virtual PixelFormat GetTextureFormat(MemoryImage* image) = 0;
    // Drawing meant for the screen goes to the other target until swapped back.
    virtual void SwapScreenImage(DeviceImage*& image, RenderSurface*& surface) = 0;
    // Pixel-position vertices are moved by (tx, ty); a diffuse colour of 0
    // takes the colour of the call.
    virtual void DrawPrimitiveEx(unsigned long vertexFormat, Graphics3D::EPrimitiveType type,
                                 const GlivVertex* vertices, int primitiveCount, const Color& color, int drawMode,
                                 float tx, float ty, bool smooth, unsigned long flags) = 0;
    virtual void SetBltDepth(float depth) = 0;
    // With concatenate and a non-empty stack, pushes the product of the top and matrix.
    virtual void PushTransform(const GlivMatrix3& matrix, bool concatenate) = 0;
    virtual void PopTransform() = 0;
    // out receives the top, or the identity on an empty stack.
    virtual void PopTransform(GlivMatrix3& out) = 0;
    virtual void ClearColorBuffer(const Color& color) = 0;
    virtual void ClearDepthBuffer() = 0;
    virtual void SetDepthState(Graphics3D::ECompareFunc compare, bool write) = 0;
    virtual void SetAlphaTest(Graphics3D::ECompareFunc compare, int reference) = 0;
    virtual void SetWireframe(bool wireframe) = 0;
    virtual void SetBlend(Graphics3D::EBlendMode source, Graphics3D::EBlendMode destination) = 0;
    virtual void SetBackfaceCulling(bool cull, bool counterClockwise) = 0;
    virtual void SetLightingEnabled(bool enabled) = 0;
    virtual void SetLightEnabled(int light, bool enabled) = 0;
    virtual void SetPointLight(int light, const GlivVector3& position, const Graphics3D::LightColors& colors,
                               float range, const GlivVector3& attenuation) = 0;
    virtual void SetDirectionalLight(int light, const GlivVector3& direction,
                                     const Graphics3D::LightColors& colors) = 0;
    virtual void SetGlobalAmbient(const Color& color) = 0;
    virtual void SetMaterialAmbient(const Color& color, int vertexColorComponent) = 0;
    virtual void SetMaterialDiffuse(const Color& color, int vertexColorComponent) = 0;
    virtual void SetMaterialSpecular(const Color& color, int vertexColorComponent, float power) = 0;
    virtual void SetMaterialEmissive(const Color& color, int vertexColorComponent) = 0;
    virtual void SetWorldTransform(const GlivMatrix4* matrix) = 0;
    virtual void SetViewTransform(const GlivMatrix4* matrix) = 0;
    virtual void SetProjectionTransform(const GlivMatrix4* matrix) = 0;
    virtual void SetTextureTransform(int stage, const GlivMatrix4* matrix, int dimensions) = 0;
    virtual void SetViewport(int x, int y, int width, int height, float minZ, float maxZ) = 0;
    // False when the image cannot be put on the device.
    virtual bool SetTexture(int stage, Image* image) = 0;
    virtual void SetTextureWrap(int stage, bool wrapU, bool wrapV) = 0;
    virtual void SetTextureLinearFilter(int stage, bool linear) = 0;
    virtual void SetTextureCoordSource(int stage, int coordinateSet, Graphics3D::ETexCoordGen source) = 0;
    virtual void SetTextureFactor(int factor) = 0;
    // Lays the rectangle (moved by tx, ty) once with two images at once:
    // stage 0 samples first and stage 1 second, each at the texel its map
    // gives for a point of the rectangle, at the blt depth. How the stages
    // join is the bound program's (the fixed pipeline multiplies them); each
    // stage reads its nearest texel or, smooth, blends the four nearest. An
    // image in several texture pieces is laid cell by cell along its pieces'
    // edges. False, drawing nothing, when the device has one stage or an
    // image in pieces has a rotated map.
    virtual bool DrawImagePair(const TRect<float>& rect, Image* first, const GlivMatrix3& firstTexels,
                               Image* second, const GlivMatrix3& secondTexels, const Color& color, int drawMode,
                               float tx, float ty, bool smoothFirst, bool smoothSecond);
    virtual RenderEffect* GetEffect(RenderEffectDefinition* definition) = 0;
    virtual bool ReloadEffects();
    virtual void SetBltFilter(BltFilter filter, void* context);
    virtual void SetDrawPrimFilter(DrawPrimFilter filter, void* context);
    virtual bool LoadMesh(Mesh* mesh) = 0;
    virtual void RenderMesh(Mesh* mesh, const GlivMatrix4& world, const Color& color, bool doSetup) = 0;

protected:
    RenderDevice3D() = default;
    RenderDevice3D(const RenderDevice3D&) = default;
    RenderDevice3D& operator=(const RenderDevice3D&) = default;
    ~RenderDevice3D() = default;
};

} // namespace Gliv
