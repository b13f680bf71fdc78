#pragma once

#include "graphics/opengl/BaseRenderDevice.h"

#include <cstddef>

namespace Gliv {

struct GLContext;
class RenderSurface;

// The OpenGL layer of the device: render contexts with their state journals,
// scenes, render targets through framebuffer objects, state setters, texture
// binding and upload, and primitives from vertex arrays.
class BaseOpenGLRenderDevice : public BaseRenderDevice {
public:
    static constexpr std::size_t kStagingBytes = 8192;

    BaseOpenGLRenderDevice();
    ~BaseOpenGLRenderDevice() override;

    // The largest texture the current context makes (GL_MAX_TEXTURE_SIZE)
    // becomes the device's: pictures up to it take one texture, wider ones
    // are cut into pieces of it. A context that gives no figure leaves the
    // device's as it was.
    void TakeTextureLimitsFromContext();

    HRenderContext CreateContext(Image* target, const HRenderContext& parent) override;
    void DeleteContext(const HRenderContext& context) override;
    void SetCurrentContext(const HRenderContext& context) override;
    HRenderContext GetCurrentContext() const override;
    void PushState() override;
    void PopState() override;

    // Flag 1 draws the batch; flag 2 also ends the scene.
    void Flush(unsigned long flags) override;
    std::string GetInfoString(EInfoString which) override;
    unsigned long GetCapsFlags() override;
    bool RecoverImageBitsFromRenderData(MemoryImage* image) override;
    // Forgets the target drawn into when its framebuffer goes with its data.
    void RemoveImageRenderData(MemoryImage* image) override;
    int GetTextureMemorySize(MemoryImage* image) override;
    PixelFormat GetTextureFormat(MemoryImage* image) override;
    void SwapScreenImage(DeviceImage*& image, RenderSurface*& surface) override;
    // Models (.p3d): read into a mesh, and drawn with the mesh's listener.
    bool LoadMesh(Mesh* mesh) override;
    void RenderMesh(Mesh* mesh, const GlivMatrix4& world, const Color& color, bool setStates) override;
    void DrawPrimitiveEx(unsigned long vertexFormat, Graphics3D::EPrimitiveType type, const GlivVertex* vertices,
                         int primitiveCount, const Color& color, int drawMode, float tx, float ty, bool smooth,
                         unsigned long flags) override;
    void SetBltDepth(float depth) override;
    void ClearColorBuffer(const Color& color) override;
    void ClearDepthBuffer() override;
    void SetDepthState(Graphics3D::ECompareFunc compare, bool write) override;
    void SetAlphaTest(Graphics3D::ECompareFunc compare, int reference) override;
    void SetWireframe(bool wireframe) override;
    void SetBlend(Graphics3D::EBlendMode source, Graphics3D::EBlendMode destination) override;
    void SetBackfaceCulling(bool cull, bool counterClockwise) override;
    void SetLightingEnabled(bool enabled) override;
    void SetLightEnabled(int light, bool enabled) override;
    void SetPointLight(int light, const GlivVector3& position, const Graphics3D::LightColors& colors, float range,
                       const GlivVector3& attenuation) override;
    void SetDirectionalLight(int light, const GlivVector3& direction,
                             const Graphics3D::LightColors& colors) override;
    void SetGlobalAmbient(const Color& color) override;
    void SetMaterialAmbient(const Color& color, int vertexColorComponent) override;
    void SetMaterialDiffuse(const Color& color, int vertexColorComponent) override;
    void SetMaterialSpecular(const Color& color, int vertexColorComponent, float power) override;
    void SetMaterialEmissive(const Color& color, int vertexColorComponent) override;
    void SetWorldTransform(const GlivMatrix4* matrix) override;
    void SetViewTransform(const GlivMatrix4* matrix) override;
    void SetProjectionTransform(const GlivMatrix4* matrix) override;
    void SetTextureTransform(int stage, const GlivMatrix4* matrix, int dimensions) override;
    void SetViewport(int x, int y, int width, int height, float minZ, float maxZ) override;
    bool SetTexture(int stage, Image* image) override;
    void SetTextureWrap(int stage, bool wrapU, bool wrapV) override;
    void SetTextureLinearFilter(int stage, bool linear) override;
    void SetTextureCoordSource(int stage, int coordinateSet, Graphics3D::ETexCoordGen source) override;
    void SetTextureFactor(int factor) override;
    bool DrawImagePair(const TRect<float>& rect, Image* first, const GlivMatrix3& firstTexels, Image* second,
                       const GlivMatrix3& secondTexels, const Color& color, int drawMode, float tx, float ty,
                       bool smoothFirst, bool smoothSecond) override;

    void DrawPrimitiveInternal(int primitiveType, unsigned long primitiveCount, const void* vertices,
                               int vertexSize, unsigned long vertexFormat) override;
    void CopyImageToTexture(GLTexHolder texture, int internalFormat, MemoryImage* image, int x, int y, int width,
                            int height, PixelFormat format) override;

    bool PreDraw() override;
    // Vertex format, viewport and orthographic projection for the target
    // (null or the screen image: the back buffer).
    virtual void SetDefaultState(Image* target, bool unused);
    // Null rebinds the screen image.
    virtual bool SetRenderTarget(Image* image);
    // 0 binds the window's back buffer.
    virtual bool SetRenderTargetFBO(unsigned framebuffer) = 0;

    alignas(16) unsigned char mStagingVertices[kStagingBytes];
    GLContext* mCurrentGLContext = nullptr;
    // Null after a binding by framebuffer name alone.
    Image* mRenderTarget = nullptr;
    // 0: the window's back buffer.
    unsigned mCurrentFramebuffer = 0;
    // Owned; exchanged with the caller's by SwapScreenImage.
    RenderSurface* mScreenSurface;
    // The graphics driver's screen image; set by the driver when it resizes.
    Image* mScreenImage = nullptr;
    // The driver's flag word, copied once when the driver initialises.
    unsigned mDriverFlags = 0;

protected:
    // The scene start shared by PreDraw, SetRenderTargetFBO and DrawPrimitiveEx.
    bool BeginScene();
    // Texture data with current textures for the image; null when it has none.
    TextureData* PrepareTextureData(MemoryImage* image);
    // Vertex arrays from the committed format, then the draw.
    void DrawArrays(int primitiveType, unsigned long primitiveCount, const void* vertices);
    void Clear(bool color, const Color& clearColor);
    // Puts back on unit 0 the binding the committed states describe.
    void RestoreStage0Binding();
};

} // namespace Gliv
