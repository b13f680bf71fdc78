#pragma once

#include "foundation/Color.h"
#include "foundation/GlivVector.h"
#include "foundation/Rect.h"
#include "graphics/RenderContext.h"

namespace Gliv {

class Graphics;
class GlivMatrix3;
class GlivMatrix4;
class Image;
class Mesh;
class RenderDevice3D;
class RenderEffect;
class RenderEffectDefinition;
struct GlivVertex;

// The way from a Graphics to the 3D device it draws through; exists only while
// that Graphics draws through the driver's 3D device. Every call selects the
// Graphics's context first; what it sets stays device state until changed.
class Graphics3D {
public:
    // Blend factors, numbered as Direct3D numbers them. 7, 8 and unnamed
    // values act as one.
    enum EBlendMode {
        BlendMode_Zero = 1,
        BlendMode_One = 2,
        BlendMode_SrcColor = 3,
        BlendMode_InvSrcColor = 4,
        BlendMode_SrcAlpha = 5,
        BlendMode_InvSrcAlpha = 6,
        BlendMode_DestColor = 9,
        BlendMode_InvDestColor = 10,
        BlendMode_SrcAlphaSat = 11,
        // The draw mode's own factor.
        BlendMode_Default = 0xFFFF,
    };

    // Depth and alpha comparisons; unnamed values act as always.
    enum ECompareFunc {
        CompareFunc_Never = 1,
        CompareFunc_Less = 2,
        CompareFunc_LessEqual = 4,
        CompareFunc_Greater = 5,
        CompareFunc_NotEqual = 6,
        CompareFunc_GreaterEqual = 7,
        CompareFunc_Always = 8,
    };

    // Unnamed values draw nothing.
    enum EPrimitiveType {
        PrimitiveType_LineStrip = 3,
        PrimitiveType_TriangleList = 4,
        PrimitiveType_TriangleStrip = 5,
        PrimitiveType_TriangleFan = 6,
    };

    enum ETexCoordGen {
        TexCoordGen_Vertex = 0,
        TexCoordGen_CameraSpaceNormal = 1,
        TexCoordGen_CameraSpacePosition = 2,
        TexCoordGen_CameraSpaceReflection = 3,
    };

    // Modes of SetMasking.
    enum EMaskMode {
        MaskMode_None = 0,
        MaskMode_Write = 1,
        MaskMode_WriteAndDraw = 2,
        MaskMode_Inside = 3,
        MaskMode_Outside = 4,
    };

    struct LightColors {
        Color mDiffuse = Color::White;
        Color mSpecular = Color::White;
        Color mAmbient = Color::Black;
    };

    // A camera of the 3D scenes: a coordinate frame, clip distances and a
    // projection onto the screen.
    class Camera {
    public:
        virtual void GetProjectionMatrix(GlivMatrix4* matrix) const = 0;
        virtual bool IsOrtho() const = 0;
        virtual bool IsPerspective() const = 0;
        // x and y are fractions of the screen from its left and top edges.
        virtual GlivVector3 EyeToScreen(const GlivVector3& eye) const = 0;

        GlivVector3 mOrigin{0.0f, 0.0f, 0.0f};
        GlivVector3 mXAxis{1.0f, 0.0f, 0.0f};
        GlivVector3 mYAxis{0.0f, 1.0f, 0.0f};
        GlivVector3 mZAxis{0.0f, 0.0f, 1.0f};
        GlivVector3 mScale{1.0f, 1.0f, 1.0f};
        float mNear = 1.0f;
        float mFar = 10000.0f;

    protected:
        Camera() = default;
        Camera(const Camera&) = default;
        Camera& operator=(const Camera&) = default;
        ~Camera() = default;
    };

    class PerspectiveCamera : public Camera {
    public:
        // Fills the projection values from a vertical field of view (radians),
        // width / height, and the clip distances, which it also stores.
        void SetFieldOfView(float fovY, float aspect, float nearDistance, float farDistance);

        void GetProjectionMatrix(GlivMatrix4* matrix) const override;
        bool IsOrtho() const override { return false; }
        bool IsPerspective() const override { return true; }
        GlivVector3 EyeToScreen(const GlivVector3& eye) const override;

        float mXScale = 0.0f;
        float mYScale = 0.0f;
        float mZScale = 0.0f;
        float mZOffset = 0.0f;
    };

    Graphics* mGraphics;
    RenderDevice3D* mDevice;
    HRenderContext mRenderContext;

    Graphics3D(Graphics* graphics, RenderDevice3D* device, const HRenderContext& context)
        : mGraphics(graphics), mDevice(device), mRenderContext(context)
    {
    }

    bool SupportsPixelShaders();
    bool SupportsVertexShaders();
    int GetMaxTextureStages();
    // Null when the device has no effect for the definition.
    RenderEffect* GetEffect(RenderEffectDefinition* definition);

    // The vertices are not moved by the Graphics's translation.
    void DrawPrimitiveEx(unsigned long vertexFormat, EPrimitiveType type, const GlivVertex* vertices,
                         int primitiveCount, const Color& color, int drawMode, float tx, float ty, bool smooth,
                         unsigned long flags);
    // Lays the rectangle once with two images, stage 0 reading first and
    // stage 1 second at the texels their maps give for its points (in the
    // Graphics's coordinates, moved by its translation), in the Graphics's
    // draw mode; the bound program joins them. Each stage reads its nearest
    // texel, or blends the nearest four when smooth. False, drawing nothing,
    // when the device cannot: draw them one by one.
    bool DrawImagePair(const TRect<float>& rect, Image* first, const GlivMatrix3& firstTexels, bool smoothFirst,
                       Image* second, const GlivMatrix3& secondTexels, bool smoothSecond, const Color& color);
    void SetDepthState(ECompareFunc compare, bool write);
    void ClearDepthBuffer();
    void ClearColorBuffer(const Color& color);
    void PushTransform(const GlivMatrix3& matrix, bool concatenate);
    void PopTransform();
    void PopTransform(GlivMatrix3& out);
    void SetBltDepth(float depth);
    void RenderMesh(Mesh* mesh, const GlivMatrix4& world, const Color& color, bool doSetup);
    // x and y are moved by the Graphics's translation.
    void SetViewport(int x, int y, int width, int height, float minZ, float maxZ);
    bool SetTexture(int stage, Image* image);
    void SetTextureWrap(int stage, bool wrapU, bool wrapV);
    void SetTextureWrap(int stage, bool wrap);
    void SetTextureLinearFilter(int stage, bool linear);
    void SetTextureCoordSource(int stage, int coordinateSet, ETexCoordGen source);
    void SetTextureFactor(int factor);
    void SetTextureTransform(int stage, const GlivMatrix4* matrix, int dimensions);
    void SetWorldTransform(const GlivMatrix4* matrix);
    void SetViewTransform(const GlivMatrix4* matrix);
    void SetProjectionTransform(const GlivMatrix4* matrix);
    void SetBlend(EBlendMode source, EBlendMode destination);
    void SetAlphaTest(ECompareFunc compare, int reference);
    void SetBackfaceCulling(bool cull, bool counterClockwise);
    void SetWireframe(bool wireframe);
    void SetGlobalAmbient(const Color& color);
    void SetMaterialAmbient(const Color& color, int vertexColorComponent);
    void SetMaterialDiffuse(const Color& color, int vertexColorComponent);
    void SetMaterialEmissive(const Color& color, int vertexColorComponent);
    void SetMaterialSpecular(const Color& color, int vertexColorComponent, float power);
    void SetLightEnabled(int light, bool enabled);
    void SetPointLight(int light, const GlivVector3& position, const LightColors& colors, float range,
                       const GlivVector3& attenuation);
    void SetDirectionalLight(int light, const GlivVector3& direction, const LightColors& colors);
    // With setDefaultMaterial, turning lighting on also makes the material white
    // (emissive black).
    void SetLightingEnabled(bool enable, bool setDefaultMaterial);

    // Clears the mask (the depth buffer).
    void ClearMask();
    // A mode outside EMaskMode only selects the context. The mask is written
    // at maskDepth and later drawing at drawDepth is tested against it.
    void SetMasking(int mode, int alphaRef, float maskDepth, float drawDepth);
    void SetAsCurrentContext();
    Graphics* GetGraphics() { return mGraphics; }
};

} // namespace Gliv
