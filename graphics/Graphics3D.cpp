/*
 * Passes 3D drawing and state requests from one Graphics to the driver's 3D device, and holds the
 * perspective camera's arithmetic. The device works on a current context, so calls that draw or
 * change state select this one first; the capability queries and GetEffect do not. Settings live
 * in the device rather than here, so a later call on the same context replaces an earlier one.
 * SetMasking builds on this: it uses the depth buffer as a mask by setting alpha test, depth test,
 * drawing depth and blend together from a table.
 */
#include "graphics/Graphics3D.h"

#include "foundation/GlivMatrix.h"
#include "graphics/Graphics.h"
#include "graphics/RenderDevice.h"

#include <cmath>

namespace Gliv {

namespace {


// One row of device settings for a masking mode. Rows are picked by the mode's number, so their
// order must follow EMaskMode.
struct MaskSettings {
    Graphics3D::ECompareFunc mAlphaCompare;
    // When false the alpha reference is 0, so with a greater-than test only fully transparent
    // pixels are dropped.
    bool mAlphaRefFromCaller;
    Graphics3D::ECompareFunc mDepthCompare;
    // Set for the two modes that write the mask; the others leave the depth buffer as it is.
    bool mDepthWrite;
    // Chooses which of the caller's two depths images are drawn at: the mask's or the drawing's.
    bool mAtMaskDepth;
    // Zero here with One for the destination leaves the colours on screen unchanged, so
    // MaskMode_Write marks the mask invisibly.
    Graphics3D::EBlendMode mSourceBlend;
    Graphics3D::EBlendMode mDestBlend;
};

// Indexed by EMaskMode.
constexpr MaskSettings kMaskSettings[] = {
    {Graphics3D::CompareFunc_Always, false, Graphics3D::CompareFunc_Always, false, false, Graphics3D::BlendMode_Default,
     Graphics3D::BlendMode_Default},
    {Graphics3D::CompareFunc_Greater, true, Graphics3D::CompareFunc_Always, true, true, Graphics3D::BlendMode_Zero,
     Graphics3D::BlendMode_One},
    {Graphics3D::CompareFunc_Greater, true, Graphics3D::CompareFunc_Always, true, true, Graphics3D::BlendMode_Default,
     Graphics3D::BlendMode_Default},
    {Graphics3D::CompareFunc_Greater, false, Graphics3D::CompareFunc_GreaterEqual, false, false,
     Graphics3D::BlendMode_Default, Graphics3D::BlendMode_Default},
    {Graphics3D::CompareFunc_Greater, false, Graphics3D::CompareFunc_LessEqual, false, false,
     Graphics3D::BlendMode_Default, Graphics3D::BlendMode_Default},
};

} // namespace

// The vertical scale is the cotangent of half the angle: 90 degrees gives 1, and an aspect of 4 /
// 3 then makes the horizontal scale 0.75. The angle and the aspect must not be 0, and the two
// distances must differ, since each is part of a divisor.
void Graphics3D::PerspectiveCamera::SetFieldOfView(float fovY, float aspect, float nearDistance, float farDistance)
{
    mYScale = std::cos(fovY / 2.0f) / std::sin(fovY / 2.0f);
    mXScale = mYScale / aspect;
    mZScale = farDistance / (farDistance - nearDistance);
    // Chosen so that depth is 0 at the near distance, and equals the distance itself at the far
    // one, which becomes 1 after division.
    mZOffset = -nearDistance * mZScale;
    mNear = nearDistance;
    mFar = farDistance;
}

void Graphics3D::PerspectiveCamera::GetProjectionMatrix(GlivMatrix4* matrix) const
{
    if (!matrix)
        return;
    // Elements not set below must be 0, whatever the caller's matrix held.
    for (auto& row : matrix->m)
        for (float& element : row)
            element = 0.0f;
    matrix->m[0][0] = mXScale;
    matrix->m[1][1] = mYScale;
    matrix->m[2][2] = mZScale;
    // With row vectors this copies z into w, so the later division by w makes distant things
    // smaller.
    matrix->m[2][3] = 1.0f;
    matrix->m[3][2] = mZOffset;
}

GlivVector3 Graphics3D::PerspectiveCamera::EyeToScreen(const GlivVector3& eye) const
{
    // Points in front of the camera have a negative eye z here, so w is their distance. It must
    // not be 0.
    const float w = -eye.z;
    // Maps -1..1 to 0..1, with y negated because the screen runs downward. With both scales 1, eye
    // (1, 1, -2) lands at x 0.75 and y 0.25. The depth is linear in distance, 0 at near and 1 at
    // far, unlike the matrix's depth after its division by w.
    return GlivVector3((eye.x * mXScale / w) * 0.5f + 0.5f, (eye.y * mYScale / w) * -0.5f + 0.5f,
                       (w * mZScale + mZOffset) / mFar);
}

bool Graphics3D::SupportsPixelShaders()
{
    return (mDevice->GetCapsFlags() & RenderDevice3D::Caps_PixelShaders) != 0;
}

bool Graphics3D::SupportsVertexShaders()
{
    return (mDevice->GetCapsFlags() & RenderDevice3D::Caps_VertexShaders) != 0;
}

int Graphics3D::GetMaxTextureStages()
{
    return mDevice->GetMaxTextureStages();
}

// Selects no context, since it only looks up an effect for the definition.
RenderEffect* Graphics3D::GetEffect(RenderEffectDefinition* definition)
{
    return mDevice->GetEffect(definition);
}

void Graphics3D::SetAsCurrentContext()
{
    mDevice->SetCurrentContext(mRenderContext);
}

// The draw mode and offset are the caller's, not read from the Graphics as DrawImagePair does.
void Graphics3D::DrawPrimitiveEx(unsigned long vertexFormat, EPrimitiveType type, const GlivVertex* vertices,
                                 int primitiveCount, const Color& color, int drawMode, float tx, float ty,
                                 bool smooth, unsigned long flags)
{
    SetAsCurrentContext();
    mDevice->DrawPrimitiveEx(vertexFormat, type, vertices, primitiveCount, color, drawMode, tx, ty, smooth, flags);
}

bool Graphics3D::DrawImagePair(const TRect<float>& rect, Image* first, const GlivMatrix3& firstTexels,
                               bool smoothFirst, Image* second, const GlivMatrix3& secondTexels, bool smoothSecond,
                               const Color& color)
{
    SetAsCurrentContext();
    // The draw mode and translation are read at the time of the call, so set them on the Graphics
    // beforehand.
    return mDevice->DrawImagePair(rect, first, firstTexels, second, secondTexels, color, mGraphics->GetDrawMode(),
                                  mGraphics->mTransX, mGraphics->mTransY, smoothFirst, smoothSecond);
}

// Shares its device state with SetMasking, which overwrites both values.
void Graphics3D::SetDepthState(ECompareFunc compare, bool write)
{
    SetAsCurrentContext();
    mDevice->SetDepthState(compare, write);
}

void Graphics3D::ClearDepthBuffer()
{
    SetAsCurrentContext();
    mDevice->ClearDepthBuffer();
}

void Graphics3D::ClearColorBuffer(const Color& color)
{
    SetAsCurrentContext();
    mDevice->ClearColorBuffer(color);
}

void Graphics3D::PushTransform(const GlivMatrix3& matrix, bool concatenate)
{
    SetAsCurrentContext();
    mDevice->PushTransform(matrix, concatenate);
}

void Graphics3D::PopTransform()
{
    SetAsCurrentContext();
    mDevice->PopTransform();
}

void Graphics3D::PopTransform(GlivMatrix3& out)
{
    SetAsCurrentContext();
    mDevice->PopTransform(out);
}

void Graphics3D::SetBltDepth(float depth)
{
    SetAsCurrentContext();
    mDevice->SetBltDepth(depth);
}

void Graphics3D::RenderMesh(Mesh* mesh, const GlivMatrix4& world, const Color& color, bool doSetup)
{
    SetAsCurrentContext();
    mDevice->RenderMesh(mesh, world, color, doSetup);
}

void Graphics3D::SetViewport(int x, int y, int width, int height, float minZ, float maxZ)
{
    SetAsCurrentContext();
    // The sum is truncated toward zero: x = 10 with a translation of 2.7 gives 12. The size is not
    // affected.
    mDevice->SetViewport(static_cast<int>(static_cast<float>(x) + mGraphics->mTransX),
                         static_cast<int>(static_cast<float>(y) + mGraphics->mTransY), width, height, minZ, maxZ);
}

bool Graphics3D::SetTexture(int stage, Image* image)
{
    SetAsCurrentContext();
    return mDevice->SetTexture(stage, image);
}

void Graphics3D::SetTextureWrap(int stage, bool wrapU, bool wrapV)
{
    SetAsCurrentContext();
    mDevice->SetTextureWrap(stage, wrapU, wrapV);
}

// Uses one setting for both directions; the longer overload selects the context.
void Graphics3D::SetTextureWrap(int stage, bool wrap)
{
    SetTextureWrap(stage, wrap, wrap);
}

void Graphics3D::SetTextureLinearFilter(int stage, bool linear)
{
    SetAsCurrentContext();
    mDevice->SetTextureLinearFilter(stage, linear);
}

void Graphics3D::SetTextureCoordSource(int stage, int coordinateSet, ETexCoordGen source)
{
    SetAsCurrentContext();
    mDevice->SetTextureCoordSource(stage, coordinateSet, source);
}

void Graphics3D::SetTextureFactor(int factor)
{
    SetAsCurrentContext();
    mDevice->SetTextureFactor(factor);
}

void Graphics3D::SetTextureTransform(int stage, const GlivMatrix4* matrix, int dimensions)
{
    SetAsCurrentContext();
    mDevice->SetTextureTransform(stage, matrix, dimensions);
}

void Graphics3D::SetWorldTransform(const GlivMatrix4* matrix)
{
    SetAsCurrentContext();
    mDevice->SetWorldTransform(matrix);
}

void Graphics3D::SetViewTransform(const GlivMatrix4* matrix)
{
    SetAsCurrentContext();
    mDevice->SetViewTransform(matrix);
}

void Graphics3D::SetProjectionTransform(const GlivMatrix4* matrix)
{
    SetAsCurrentContext();
    mDevice->SetProjectionTransform(matrix);
}

// SetMasking also sets the blend, so a custom blend has to be set after it.
void Graphics3D::SetBlend(EBlendMode source, EBlendMode destination)
{
    SetAsCurrentContext();
    mDevice->SetBlend(source, destination);
}

void Graphics3D::SetAlphaTest(ECompareFunc compare, int reference)
{
    SetAsCurrentContext();
    mDevice->SetAlphaTest(compare, reference);
}

void Graphics3D::SetBackfaceCulling(bool cull, bool counterClockwise)
{
    SetAsCurrentContext();
    mDevice->SetBackfaceCulling(cull, counterClockwise);
}

void Graphics3D::SetWireframe(bool wireframe)
{
    SetAsCurrentContext();
    mDevice->SetWireframe(wireframe);
}

void Graphics3D::SetGlobalAmbient(const Color& color)
{
    SetAsCurrentContext();
    mDevice->SetGlobalAmbient(color);
}

void Graphics3D::SetMaterialAmbient(const Color& color, int vertexColorComponent)
{
    SetAsCurrentContext();
    mDevice->SetMaterialAmbient(color, vertexColorComponent);
}

void Graphics3D::SetMaterialDiffuse(const Color& color, int vertexColorComponent)
{
    SetAsCurrentContext();
    mDevice->SetMaterialDiffuse(color, vertexColorComponent);
}

void Graphics3D::SetMaterialEmissive(const Color& color, int vertexColorComponent)
{
    SetAsCurrentContext();
    mDevice->SetMaterialEmissive(color, vertexColorComponent);
}

void Graphics3D::SetMaterialSpecular(const Color& color, int vertexColorComponent, float power)
{
    SetAsCurrentContext();
    mDevice->SetMaterialSpecular(color, vertexColorComponent, power);
}

void Graphics3D::SetLightEnabled(int light, bool enabled)
{
    SetAsCurrentContext();
    mDevice->SetLightEnabled(light, enabled);
}

// Describes the light without switching it on; that is left to SetLightEnabled.
void Graphics3D::SetPointLight(int light, const GlivVector3& position, const LightColors& colors, float range,
                               const GlivVector3& attenuation)
{
    SetAsCurrentContext();
    mDevice->SetPointLight(light, position, colors, range, attenuation);
}

void Graphics3D::SetDirectionalLight(int light, const GlivVector3& direction, const LightColors& colors)
{
    SetAsCurrentContext();
    mDevice->SetDirectionalLight(light, direction, colors);
}

// Replaces the whole material when asked for defaults, so custom material calls must come
// afterwards. Turning lighting off leaves the material as it was.
void Graphics3D::SetLightingEnabled(bool enable, bool setDefaultMaterial)
{
    SetAsCurrentContext();
    mDevice->SetLightingEnabled(enable);
    if (!enable || !setDefaultMaterial)
        return;
    SetMaterialAmbient(Color::White, -1);
    // The only one of the four given component 0 instead of -1.
    SetMaterialDiffuse(Color::White, 0);
    SetMaterialSpecular(Color::White, -1, 0.0f);
    SetMaterialEmissive(Color::Black, -1);
}

// The mask has no storage of its own, so this also discards the depths left by other drawing.
void Graphics3D::ClearMask()
{
    ClearDepthBuffer();
}

// MaskMode_None does not bring back earlier settings: it sets a fixed state with both tests
// passing everything and depth writes off.
void Graphics3D::SetMasking(int mode, int alphaRef, float maskDepth, float drawDepth)
{
    SetAsCurrentContext();
    // Keeps the table index in range; a new mode needs both a row and a wider upper bound here.
    if (mode < MaskMode_None || mode > MaskMode_Outside)
        return;
    const MaskSettings& settings = kMaskSettings[mode];
    // In the two writing modes an alphaRef of 128 lets only pixels with alpha above 128 mark the
    // mask; the other modes ignore alphaRef.
    mDevice->SetAlphaTest(settings.mAlphaCompare, settings.mAlphaRefFromCaller ? alphaRef : 0);
    mDevice->SetDepthState(settings.mDepthCompare, settings.mDepthWrite);
    // Inside and Outside draw at drawDepth and compare it with the stored depths in opposite
    // directions, both accepting equality.
    mDevice->SetBltDepth(settings.mAtMaskDepth ? maskDepth : drawDepth);
    mDevice->SetBlend(settings.mSourceBlend, settings.mDestBlend);
}

} // namespace Gliv
