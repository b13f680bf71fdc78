#pragma once

#include "graphics/RenderDevice.h"
#include "graphics/opengl/TextureData.h"

#include <memory>

namespace Gliv {

class BaseOpenGLStateManager;
class IGraphicsDriver;

// The OpenGL device's 2D operations and simple queries, over its textures
// (TextureDevice) and batch (GLBatch). The OpenGL layer supplies the scene
// start and the state setters.
class BaseRenderDevice : public RenderDevice3D, public TextureDevice {
public:
    BaseRenderDevice();
    ~BaseRenderDevice() override;

    RenderDevice3D* Get3D() override;
    bool CanFillPoly() override;
    void ClearRect(const TRect<int>& rect) override;
    void FillRect(const TRect<int>& rect, const Color& color, int drawMode) override;
    void FillScanLinesWithCoverage(Span* spans, int count, const Color& color, int drawMode,
                                   const unsigned char* coverage, int coverX, int coverY, int coverWidth,
                                   int coverHeight) override;
    void FillPoly(const TPoint<int>* points, int count, const TRect<int>* clip, const Color& color, int drawMode,
                  int tx, int ty) override;
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode,
                  bool antiAlias) override;
    void Blt(Image* image, int x, int y, const TRect<int>& src, const Color& color, int drawMode) override;
    void BltF(Image* image, float x, float y, const TRect<int>& src, const TRect<int>& clip, const Color& color,
              int drawMode) override;
    void BltRotated(Image* image, float x, float y, const TRect<int>& src, const TRect<int>& clip,
                    const Color& color, int drawMode, double angle, float centerX, float centerY) override;
    void BltMatrix(Image* image, float x, float y, const GlivMatrix3& matrix, const TRect<int>& clip,
                   const Color& color, int drawMode, const TRect<int>& src, bool smooth) override;
    void BltTriangles(Image* image, const GlivVertex2D (*triangles)[3], int count, const Color& color, int drawMode,
                      float tx, float ty, bool smooth, const TRect<int>* clip) override;
    void BltMirror(Image* image, int x, int y, const TRect<int>& src, const Color& color, int drawMode) override;
    void BltStretched(Image* image, const TRect<int>& dest, const TRect<int>& src, const TRect<int>& clip,
                      const Color& color, int drawMode, bool fast, bool mirror) override;

    bool Present(const TRect<int>* src, const TRect<int>* dest) override;
    unsigned long GetCapsFlags() override;
    int GetMaxTextureStages() override;
    void GetBackBufferDimensions(unsigned long& width, unsigned long& height) override;
    bool SceneBegun() override;
    bool CreateImageRenderData(MemoryImage* image) override;
    void ReleaseTexture(TextureData* data, GLTexHolder& texture) override;
    void RemoveImageRenderData(MemoryImage* image) override;
    void PushTransform(const GlivMatrix3& matrix, bool concatenate) override;
    void PopTransform() override;
    void PopTransform(GlivMatrix3& out) override;
    bool LoadMesh(Mesh* mesh) override;
    void RenderMesh(Mesh* mesh, const GlivMatrix4& world, const Color& color, bool doSetup) override;

    float GetPendingBltDepth() override;
    std::uint32_t GetPendingTexture() override;
    void SetPendingTexture(const GLTexHolder& texture) override;

    // Begins a scene unless one is begun; false when the device state cannot
    // be committed, and then the caller draws nothing.
    virtual bool PreDraw() = 0;

    // The four transformed blits end here; clip may be null.
    void BltTransformed(Image* image, const TRect<int>* clip, const Color& color, int drawMode,
                        const TRect<int>& src, const GlivMatrix3& matrix, bool smooth, float x, float y,
                        bool center);

    // Set by the graphics driver whenever it sizes the drawing surface.
    int mBackBufferWidth = 0;
    int mBackBufferHeight = 0;
    IGraphicsDriver* mGraphicsDriver = nullptr;
    // Every render state of the device; made when the device is.
    std::unique_ptr<BaseOpenGLStateManager> mStateManager;

protected:
    // Sets the blend states for the draw mode, honouring SetBlend's overrides.
    void SetupBlend(int drawMode);
    // Turns the alpha test on for a draw whose clear fragments change
    // nothing, off for one whose clear fragments count; a test the caller set
    // is left alone.
    void SkipClearFragments(int source, int dest);
    // Set while the alpha test is the caller's own (SetAlphaTest with a
    // compare other than Always).
    bool mAlphaTestByCaller = false;
    // PreDraw, texture data and blend states before an image is drawn; null
    // when the image cannot be drawn.
    TextureData* PrepareImage(Image* image, int drawMode);
    MacosxGLVertex MakeVertex(float x, float y, std::uint32_t diffuse) const;
};

} // namespace Gliv
