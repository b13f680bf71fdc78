/*
 * Provides test doubles for the three objects graphics code goes through: application, driver and
 * device. Constructing the application double publishes it in gGraphicsApp; code under test asks
 * it for the driver, the driver for a device, and the device writes down what it is told to draw.
 * The links between them are plain pointers that start null, so a test connects them itself before
 * running the code. None of the doubles owns what it points to, so whatever is connected must
 * outlive its use. The results are public fields, which the test reads afterwards.
 */
#pragma once

#include "graphics/IGraphicsApp.h"
#include "graphics/IGraphicsDriver.h"
#include "graphics/RenderDevice.h"

#include <string>
#include <vector>

namespace Gliv::Testing {

// A 3D render device that draws nothing and writes down every call it gets,
// one line per call ("SetCurrentContext 100", "FillRect 10 20 6 1").
class RecordingRenderDevice : public RenderDevice3D {
public:
    // Decides which targets CreateContext gives a handle for: any image, only images with
    // ImageFlag_RenderTarget set, or none. A refusal returns handle 0.
    enum class Accepts { Everything, RenderTargets, Nothing };

    // Read on each CreateContext call, so a test can change it midway to make later requests fail.
    Accepts mAccepts = Accepts::Everything;
    // Whether FillPoly takes polygons whole.
    bool mFillsPolygons = false;
    // Handle for the next accepted context, raised by one each time. Starting at 100 keeps real
    // handles apart from 0, which stands for a refusal and for no current context.
    HRenderContext mNextContext = 100;
    // Changes only through SetCurrentContext or a direct write; creating a context does not make
    // it current, and deleting one does not reset it.
    HRenderContext mCurrentContext = 0;
    // Grows in call order and is not cleared by the device. A test interested in one step can
    // clear it just before that step.
    std::vector<std::string> mCalls;

    // The calls whose line starts with prefix.
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const;

    // Returns this same object, so 2D and 3D calls share one list and their relative order can be
    // checked.
    RenderDevice3D* Get3D() override;
    bool CanFillPoly() override;
    // The target must not be null while mAccepts is RenderTargets, because its flags are read.
    HRenderContext CreateContext(Image* target, const HRenderContext& parent) override;
    void DeleteContext(const HRenderContext& context) override;
    void SetCurrentContext(const HRenderContext& context) override;
    HRenderContext GetCurrentContext() const override;
    void PushState() override;
    void PopState() override;
    void ClearRect(const TRect<int>& rect) override;
    void FillRect(const TRect<int>& rect, const Color& color, int drawMode) override;
    void FillScanLinesWithCoverage(Span* spans, int count, const Color& color, int drawMode,
                                   const unsigned char* coverage, int coverX, int coverY, int coverWidth,
                                   int coverHeight) override;
    // The clip must not be null here, since its four values go into the recorded line.
    void FillPoly(const TPoint<int>* points, int count, const TRect<int>* clip, const Color& color, int drawMode,
                  int tx, int ty) override;
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode,
                  bool antiAlias) override;
    void Blt(Image* image, int x, int y, const TRect<int>& src, const Color& color, int drawMode) override;
    void BltF(Image* image, float x, float y, const TRect<int>& src, const TRect<int>& clip, const Color& color,
              int drawMode) override;
    void BltRotated(Image* image, float x, float y, const TRect<int>& src, const TRect<int>& clip, const Color& color,
                    int drawMode, double angle, float centerX, float centerY) override;
    void BltMatrix(Image* image, float x, float y, const GlivMatrix3& matrix, const TRect<int>& clip,
                   const Color& color, int drawMode, const TRect<int>& src, bool smooth) override;
    // Accepts a null clip, and a null array when count is 0; only the first triangle's corners are
    // recorded.
    void BltTriangles(Image* image, const GlivVertex2D (*triangles)[3], int count, const Color& color, int drawMode,
                      float tx, float ty, bool smooth, const TRect<int>* clip) override;
    void BltMirror(Image* image, int x, int y, const TRect<int>& src, const Color& color, int drawMode) override;
    void BltStretched(Image* image, const TRect<int>& dest, const TRect<int>& src, const TRect<int>& clip,
                      const Color& color, int drawMode, bool fast, bool mirror) override;

    void Flush(unsigned long flags) override;
    bool Present(const TRect<int>* src, const TRect<int>* dest) override;
    // This query and the others among the methods below that return sizes, formats or capabilities
    // give constant answers and leave no line in mCalls.
    unsigned long GetCapsFlags() override;
    int GetMaxTextureStages() override;
    std::string GetInfoString(EInfoString which) override;
    void GetBackBufferDimensions(unsigned long& width, unsigned long& height) override;
    bool SceneBegun() override;
    bool CreateImageRenderData(MemoryImage* image) override;
    void RemoveImageRenderData(MemoryImage* image) override;
    bool RecoverImageBitsFromRenderData(MemoryImage* image) override;
    int GetTextureMemorySize(MemoryImage* image) override;
    PixelFormat GetTextureFormat(MemoryImage* image) override;
    void SwapScreenImage(DeviceImage*& image, RenderSurface*& surface) override;
    void DrawPrimitiveEx(unsigned long vertexFormat, Graphics3D::EPrimitiveType type, const GlivVertex* vertices,
                         int primitiveCount, const Color& color, int drawMode, float tx, float ty, bool smooth,
                         unsigned long flags) override;
    void SetBltDepth(float depth) override;
    void PushTransform(const GlivMatrix3& matrix, bool concatenate) override;
    void PopTransform() override;
    // The out matrix is left as the caller had it, so code under test should not depend on getting
    // a pushed transform back.
    void PopTransform(GlivMatrix3& out) override;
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
    void SetDirectionalLight(int light, const GlivVector3& direction, const Graphics3D::LightColors& colors) override;
    void SetGlobalAmbient(const Color& color) override;
    void SetMaterialAmbient(const Color& color, int vertexColorComponent) override;
    void SetMaterialDiffuse(const Color& color, int vertexColorComponent) override;
    void SetMaterialSpecular(const Color& color, int vertexColorComponent, float power) override;
    void SetMaterialEmissive(const Color& color, int vertexColorComponent) override;
    // The matrix setters record the call without the matrix, so wrong values in it go unnoticed by
    // a comparison of lines.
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
    // Gives null for every definition, after recording the request.
    RenderEffect* GetEffect(RenderEffectDefinition* definition) override;
    bool LoadMesh(Mesh* mesh) override;
    void RenderMesh(Mesh* mesh, const GlivMatrix4& world, const Color& color, bool doSetup) override;

private:
    // The one place where the device's own methods add to mCalls. Taking the string by value lets
    // a freshly built line be moved into the list instead of copied.
    void Record(std::string call);
};

// A graphics driver that hands out whichever devices a test gives it.
class TestGraphicsDriver : public IGraphicsDriver {
public:
    // The two device pointers are independent: setting one does not affect the other's getter, so
    // a test that needs both must fill in both.
    RenderDevice3D* mDevice3D = nullptr;
    RenderDevice* mDevice = nullptr;
    NativeDisplay* mNativeDisplay = nullptr;

    NativeDisplay* GetNativeDisplayInfo() override { return mNativeDisplay; }
    RenderDevice* GetRenderDevice() override { return mDevice; }
    RenderDevice3D* GetRenderDevice3D() override { return mDevice3D; }
};

// Stands in for the application object while it exists (published in
// gGraphicsApp), writing down the images registered with it.
class RecordingGraphicsApp : public IGraphicsApp {
public:
    // While this is null, GetGraphicsDriver returns null too.
    IGraphicsDriver* mDriver = nullptr;
    bool mIs3DAccelerated = true;
    // The lists only grow: an image added and later removed stands in both, and one registered
    // twice appears twice. The pointers are not owned and may outlast their images, so compare
    // them but do not dereference them after an image is gone.
    std::vector<MemoryImage*> mAddedImages;
    std::vector<MemoryImage*> mRemovedImages;
    // Filled by this class's RemoveImageRenderData; the device method of the same name writes a
    // line to mCalls instead.
    std::vector<MemoryImage*> mRenderDataRemoved;

    // The old pointer is saved in the initializer list, before the body overwrites the global.
    // Instances may nest if they end in reverse order: the inner one then puts the outer one back.
    RecordingGraphicsApp() : mPrevious(gGraphicsApp) { gGraphicsApp = this; }
    ~RecordingGraphicsApp() override { gGraphicsApp = mPrevious; }
    // A copy would also write to gGraphicsApp when destroyed, restoring the earlier pointer while
    // the original is still in use.
    RecordingGraphicsApp(const RecordingGraphicsApp&) = delete;
    RecordingGraphicsApp& operator=(const RecordingGraphicsApp&) = delete;

    IGraphicsDriver* GetGraphicsDriver() override { return mDriver; }
    void AddMemoryImage(MemoryImage* image) override { mAddedImages.push_back(image); }
    void RemoveMemoryImage(MemoryImage* image) override { mRemovedImages.push_back(image); }
    void RemoveImageRenderData(MemoryImage* image) override { mRenderDataRemoved.push_back(image); }
    bool Is3DAccelerated() override { return mIs3DAccelerated; }

private:
    // What gGraphicsApp held before, possibly null; not owned, only put back.
    IGraphicsApp* mPrevious;
};

} // namespace Gliv::Testing
