/*
 * Draws the 2D primitives: images, rectangles, lines and polygons. Each draw first calls PreDraw,
 * directly or through PrepareImage, and gives up if that fails; it then sets blend and alpha-test
 * states, picks a texture or filter, and hands vertices to the batch or the image to its
 * TextureData. Blits that move, scale, turn or mirror build a matrix and meet in BltTransformed,
 * which combines it with the top of mTransformStack. States are shared with vertices still waiting
 * in the batch, so the batch is flushed before a blend or alpha-test state changes.
 */
#include "graphics/opengl/BaseRenderDevice.h"

#include "foundation/GlivMatrix.h"
#include "graphics/MemoryImage.h"
#include "graphics/opengl/BaseOpenGLStateManager.h"

#include <algorithm>
#include <cmath>

namespace Gliv {

namespace {

using SM = BaseOpenGLStateManager;

// The offset sits in the third column, so points are column vectors and, in the products below,
// the rightmost matrix acts on the point first.
GlivMatrix3 Translation(float x, float y)
{
    GlivMatrix3 m(true);
    m.m[0][2] = x;
    m.m[1][2] = y;
    return m;
}

GlivMatrix3 Scaling(float x, float y)
{
    GlivMatrix3 m(true);
    m.m[0][0] = x;
    m.m[1][1] = y;
    return m;
}

// The angle is in radians. A quarter turn takes (1, 0) to (0, -1), which is upwards here because y
// grows downwards, so positive angles turn counterclockwise on screen.
GlivMatrix3 Rotation(float angle)
{
    GlivMatrix3 m(true);
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    m.m[0][0] = c;
    m.m[0][1] = s;
    m.m[1][0] = -s;
    m.m[1][1] = c;
    return m;
}

// The vertex colour word: the bytes red, green, blue, alpha in memory order.
std::uint32_t PackVertexColor(const Color& color)
{
    // The masks keep the low eight bits of each component, so a value outside 0 to 255 wraps
    // instead of clamping: 256 becomes 0. Red 255, green 128, blue 0, alpha 255 packs to
    // 0xFF0080FF.
    return (static_cast<std::uint32_t>(color.GetAlpha()) & 0xFF) << 24 |
           (static_cast<std::uint32_t>(color.GetBlue()) & 0xFF) << 16 |
           (static_cast<std::uint32_t>(color.GetGreen()) & 0xFF) << 8 |
           (static_cast<std::uint32_t>(color.GetRed()) & 0xFF);
}

} // namespace

// Depth is taken from the blit depth at the moment of the call, so a later change of that state
// does not move vertices already made. Texture coordinates stay 0, as the shapes that use this are
// drawn without a texture.
MacosxGLVertex BaseRenderDevice::MakeVertex(float x, float y, std::uint32_t diffuse) const
{
    MacosxGLVertex v;
    v.mX = x;
    v.mY = y;
    v.mZ = mStateManager->GetMiscState(SM::Misc_BltDepth).GetFloat();
    v.mRhw = 1.0f;
    v.mDiffuse = diffuse;
    v.mSpecular = 0;
    v.mU = 0.0f;
    v.mV = 0.0f;
    return v;
}

// Each factor is settled separately, so a caller may override one and leave the other to the draw
// mode. Without overrides, DrawMode_Normal gives SrcAlpha and InvSrcAlpha, and any other mode
// gives SrcAlpha and One, which adds the image to what is there.
void BaseRenderDevice::SetupBlend(int drawMode)
{
    int source = mStateManager->GetMiscState(SM::Misc_SrcBlendOverride).GetInt();
    if (source == Graphics3D::BlendMode_Default)
        source = Graphics3D::BlendMode_SrcAlpha;
    int dest = mStateManager->GetMiscState(SM::Misc_DestBlendOverride).GetInt();
    if (dest == Graphics3D::BlendMode_Default)
        dest = drawMode != DrawMode_Normal ? Graphics3D::BlendMode_One : Graphics3D::BlendMode_InvSrcAlpha;

    RenderStateManager::State& srcState = mStateManager->GetRenderState(SM::Render_SrcBlend);
    // Vertices waiting in the batch were meant for the old factor and must be drawn before it
    // changes. Comparing first avoids a flush when nothing changes, which lets successive draws
    // with the same blend share a batch.
    if (srcState.GetInt() != source) {
        FlushBatch();
        srcState.SetValue(StateValue::FromInt(source));
    }
    RenderStateManager::State& destState = mStateManager->GetRenderState(SM::Render_DestBlend);
    if (destState.GetInt() != dest) {
        FlushBatch();
        destState.SetValue(StateValue::FromInt(dest));
    }
    // Needs the factors finally chosen, overrides included, since they decide whether a fragment
    // of alpha 0 can show.
    SkipClearFragments(source, dest);
}

// A fragment of alpha 0 blended by its alpha, over what is there or added to
// it, leaves colour and alpha as they were, yet the device still fills and
// blends it: with the alpha test on it is dropped first. Pictures'
// see-through margins and the space around glyphs are much of what a 2D
// frame fills. A draw that writes depth keeps its clear fragments, which
// write depth where the picture is clear.
void BaseRenderDevice::SkipClearFragments(int source, int dest)
{
    if (mAlphaTestByCaller)
        return;
    // Other factors can let a clear fragment change the picture: with a source factor of One, its
    // colour is added even at alpha 0.
    const bool skip = source == Graphics3D::BlendMode_SrcAlpha &&
                      (dest == Graphics3D::BlendMode_InvSrcAlpha || dest == Graphics3D::BlendMode_One) &&
                      mStateManager->GetRenderState(SM::Render_ZWriteEnable).GetInt() == 0;
    const auto set = [this](int item, int value) {
        RenderStateManager::State& state = mStateManager->GetRenderState(item);
        if (state.GetInt() != value) {
            FlushBatch();
            state.SetValue(StateValue::FromInt(value));
        }
    };
    set(SM::Render_AlphaTestEnable, skip ? 1 : 0);
    // Greater than 0 drops alpha 0 alone; the faintest visible fragment still passes. When the
    // test is off, function and reference have no effect, so they are left as they are and cost no
    // flush.
    if (skip) {
        set(SM::Render_AlphaFunc, Graphics3D::CompareFunc_Greater);
        set(SM::Render_AlphaRef, 0);
    }
}

// A null image, one that is not a MemoryImage and one whose texture data cannot be made all give
// null. After a non-null result, callers can therefore use image->AsMemoryImage() without checking
// it again. The blend is set last, so an image that fails leaves the blend states and the batch
// untouched.
TextureData* BaseRenderDevice::PrepareImage(Image* image, int drawMode)
{
    if (!PreDraw())
        return nullptr;
    MemoryImage* memoryImage = image ? image->AsMemoryImage() : nullptr;
    if (!memoryImage || !CreateImageRenderData(memoryImage))
        return nullptr;
    SetupBlend(drawMode);
    return memoryImage->mRenderData;
}

void BaseRenderDevice::ClearRect(const TRect<int>&) {}

void BaseRenderDevice::FillScanLinesWithCoverage(Span*, int, const Color&, int, const unsigned char*, int, int, int,
                                                 int)
{
}

void BaseRenderDevice::Blt(Image* image, int x, int y, const TRect<int>& src, const Color& color, int drawMode)
{
    // With a transform on the stack the position becomes a matrix, so that the stack's transform
    // can be applied on top of it.
    if (!mTransformStack.empty()) {
        BltTransformed(image, nullptr, color, drawMode, src, Translation(static_cast<float>(x), static_cast<float>(y)),
                       true, 0.0f, 0.0f, false);
        return;
    }
    TextureData* data = PrepareImage(image, drawMode);
    if (!data)
        return;
    // Whole-pixel positions at original size need no filtering between texels.
    SetTextureLinearFilter(0, false);
    data->Blt(this, image->AsMemoryImage(), drawMode, static_cast<float>(x), static_cast<float>(y), src, color);
}

void BaseRenderDevice::BltF(Image* image, float x, float y, const TRect<int>& src, const TRect<int>& clip,
                            const Color& color, int drawMode)
{
    // Overlap of image and clip on each axis: x 10 and width 20 against a clip from 0 to 25 gives
    // min(30, 25) - max(10, 0) = 15. Doubles keep fractional positions from rounding, so that an
    // image wholly inside the clip compares equal to its source size below.
    double visibleWidth = std::min(static_cast<double>(x) + src.mWidth, static_cast<double>(clip.mX) + clip.mWidth) -
                          std::max(static_cast<double>(x), static_cast<double>(clip.mX));
    double visibleHeight =
        std::min(static_cast<double>(y) + src.mHeight, static_cast<double>(clip.mY) + clip.mHeight) -
        std::max(static_cast<double>(y), static_cast<double>(clip.mY));
    // A gap on one axis hides the image whatever the other axis says, so both become 0.
    if (visibleWidth < 0.0 || visibleHeight < 0.0) {
        visibleWidth = 0.0;
        visibleHeight = 0.0;
    }

    // Nothing is cut off, so the clip is dropped and the plain blit can be used when no transform
    // is pushed.
    if (visibleWidth == src.mWidth && visibleHeight == src.mHeight) {
        if (mTransformStack.empty()) {
            TextureData* data = PrepareImage(image, drawMode);
            if (!data)
                return;
            // Unlike in Blt, x and y may fall between pixels, hence the linear filter.
            SetTextureLinearFilter(0, true);
            data->Blt(this, image->AsMemoryImage(), drawMode, x, y, src, color);
        } else {
            BltTransformed(image, nullptr, color, drawMode, src, Translation(x, y), true, 0.0f, 0.0f, false);
        }
        return;
    }
    if (visibleWidth == 0.0 || visibleHeight == 0.0)
        return;
    BltTransformed(image, &clip, color, drawMode, src, Translation(x, y), true, 0.0f, 0.0f, false);
}

void BaseRenderDevice::BltMirror(Image* image, int x, int y, const TRect<int>& src, const Color& color,
                                 int drawMode)
{
    // Read from the right: shift left by the width, flip, then place. A source column u lands at x
    // + width - u, so with x 100 and width 32, column 0 goes to 132 and column 32 to 100: the
    // mirrored image fills the same rectangle as the plain one.
    const GlivMatrix3 m = Translation(static_cast<float>(x), static_cast<float>(y)) * Scaling(-1.0f, 1.0f) *
                          Translation(static_cast<float>(-src.mWidth), 0.0f);
    BltTransformed(image, nullptr, color, drawMode, src, m, false, 0.0f, 0.0f, false);
}

void BaseRenderDevice::BltStretched(Image* image, const TRect<int>& dest, const TRect<int>& src,
                                    const TRect<int>& clip, const Color& color, int drawMode, bool fast, bool mirror)
{
    // The source width and height are divisors and must not be 0. A source 32 wide drawn 64 wide
    // gives sx = 2.
    const float sx = static_cast<float>(dest.mWidth) / static_cast<float>(src.mWidth);
    const float sy = static_cast<float>(dest.mHeight) / static_cast<float>(src.mHeight);
    const GlivMatrix3 place = Translation(static_cast<float>(dest.mX), static_cast<float>(dest.mY));
    // The shift is in source pixels because it acts before the scaling. With sx = 2 and width 32,
    // column 0 lands 64 right of dest.mX and column 32 on it.
    const GlivMatrix3 m = mirror ? place * Scaling(-sx, sy) * Translation(static_cast<float>(-src.mWidth), 0.0f)
                                 : place * Scaling(sx, sy);
    BltTransformed(image, &clip, color, drawMode, src, m, !fast, 0.0f, 0.0f, false);
}

void BaseRenderDevice::BltRotated(Image* image, float x, float y, const TRect<int>& src, const TRect<int>& clip,
                                  const Color& color, int drawMode, double angle, float centerX, float centerY)
{
    // The centre is relative to the image's top left corner. It is moved to the origin, turned
    // about, and put back, so it lands at (x + centerX, y + centerY) whatever the angle.
    const GlivMatrix3 m =
        Translation(x + centerX, y + centerY) * Rotation(static_cast<float>(angle)) * Translation(-centerX, -centerY);
    BltTransformed(image, &clip, color, drawMode, src, m, true, 0.0f, 0.0f, false);
}

void BaseRenderDevice::BltMatrix(Image* image, float x, float y, const GlivMatrix3& matrix, const TRect<int>& clip,
                                 const Color& color, int drawMode, const TRect<int>& src, bool smooth)
{
    // The position stays outside the matrix, and the centre flag makes the matrix act about the
    // middle of the source instead of its corner.
    BltTransformed(image, &clip, color, drawMode, src, matrix, smooth, x, y, true);
}

void BaseRenderDevice::BltTransformed(Image* image, const TRect<int>* clip, const Color& color, int drawMode,
                                      const TRect<int>& src, const GlivMatrix3& matrix, bool smooth, float x, float y,
                                      bool center)
{
    TextureData* data = PrepareImage(image, drawMode);
    if (!data)
        return;
    MemoryImage* memoryImage = image->AsMemoryImage();
    if (mTransformStack.empty()) {
        SetTextureLinearFilter(0, smooth);
        data->BltTransformed(this, memoryImage, drawMode, matrix, src, color, clip, x, y, center);
        return;
    }
    // Under a pushed transform the caller's choice of smooth is not used; filtering is linear.
    SetTextureLinearFilter(0, true);
    const GlivMatrix3& top = mTransformStack.back();
    // The stack's transform must act after the offset, so the offset has to be folded into the
    // matrix. Centring then goes in as well, innermost: a 64 by 32 source is first shifted by
    // (-32, -16). The call below passes no offset and no centring, as both are already in n.
    if (x != 0.0f || y != 0.0f) {
        GlivMatrix3 n = Translation(x, y) * matrix;
        if (center)
            n = n * Translation(src.mWidth * -0.5f, src.mHeight * -0.5f);
        n = top * n;
        data->BltTransformed(this, memoryImage, drawMode, n, src, color, clip, 0.0f, 0.0f, false);
    } else {
        // With no offset to fold in, the stack's matrix can go directly in front, and centring is
        // left to the texture data.
        data->BltTransformed(this, memoryImage, drawMode, top * matrix, src, color, clip, 0.0f, 0.0f, center);
    }
}

void BaseRenderDevice::BltTriangles(Image* image, const GlivVertex2D (*triangles)[3], int count, const Color& color,
                                    int drawMode, float tx, float ty, bool smooth, const TRect<int>* clip)
{
    TextureData* data = PrepareImage(image, drawMode);
    if (!data)
        return;
    SetTextureLinearFilter(0, smooth);
    data->BltTriangles(this, triangles, count, PackVertexColor(color), tx, ty, clip);
}

void BaseRenderDevice::FillRect(const TRect<int>& rect, const Color& color, int drawMode)
{
    if (!PreDraw())
        return;
    SetupBlend(drawMode);

    const float left = static_cast<float>(rect.mX);
    const float top = static_cast<float>(rect.mY);
    const float right = static_cast<float>(rect.mX + rect.mWidth);
    const float bottom = static_cast<float>(rect.mY + rect.mHeight);
    const std::uint32_t diffuse = PackVertexColor(color);
    MacosxGLVertex quad[4];
    if (mTransformStack.empty()) {
        // Strip order: the first three corners form one triangle and the last three the other,
        // sharing the diagonal from right top to left bottom.
        quad[0] = MakeVertex(left, top, diffuse);
        quad[1] = MakeVertex(right, top, diffuse);
        quad[2] = MakeVertex(left, bottom, diffuse);
        quad[3] = MakeVertex(right, bottom, diffuse);
    } else {
        const GlivMatrix3& m = mTransformStack.back();
        // The middle two corners are swapped compared with the quad above. They are the ends of
        // the shared diagonal, so the strip covers the same area, only with the opposite winding.
        const GlivVector2 corners[4] = {{left, top}, {left, bottom}, {right, top}, {right, bottom}};
        for (int i = 0; i < 4; ++i) {
            const GlivVector2 p = m * corners[i];
            quad[i] = MakeVertex(p.x, p.y, diffuse);
        }
    }
    // Done before the quad is handed over, so that the fill colour is not mixed with the last
    // image's texture.
    SwitchTexture(GLTexHolder{});
    BufferedDrawPrimitive(Graphics3D::PrimitiveType_TriangleStrip, 2, quad, mBatchVertexSize, mBatchVertexFormat);
}

void BaseRenderDevice::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode, bool)
{
    if (!PreDraw())
        return;
    SetupBlend(drawMode);
    // The ends are narrowed to float first, as both the transform and the vertices work in float.
    GlivVector2 ends[2] = {{static_cast<float>(x1), static_cast<float>(y1)},
                           {static_cast<float>(x2), static_cast<float>(y2)}};
    if (!mTransformStack.empty()) {
        for (GlivVector2& p : ends)
            p = mTransformStack.back() * p;
    }
    const std::uint32_t diffuse = PackVertexColor(color);
    const MacosxGLVertex line[2] = {MakeVertex(ends[0].x, ends[0].y, diffuse),
                                    MakeVertex(ends[1].x, ends[1].y, diffuse)};
    // A texture left bound by a blit would tint the line with its first texel.
    SwitchTexture(GLTexHolder{});
    BufferedDrawPrimitive(Graphics3D::PrimitiveType_LineStrip, 1, line, mBatchVertexSize, mBatchVertexFormat);
}

void BaseRenderDevice::FillPoly(const TPoint<int>* points, int count, const TRect<int>* clip, const Color& color,
                                int drawMode, int tx, int ty)
{
    // Fewer than three points enclose no area. Leaving before PreDraw means such a call does not
    // begin a scene, and count - 2 below is at least 1.
    if (count <= 2)
        return;
    if (!PreDraw())
        return;
    SetupBlend(drawMode);
    const std::uint32_t diffuse = PackVertexColor(color);
    VertexTList polygon;
    for (int i = 0; i < count; ++i) {
        // The offset is added before the stack's transform, so it is scaled and turned along with
        // the points.
        GlivVector2 p(static_cast<float>(points[i].mX) + static_cast<float>(tx),
                      static_cast<float>(points[i].mY) + static_cast<float>(ty));
        if (!mTransformStack.empty())
            p = mTransformStack.back() * p;
        polygon.push_back(MakeVertex(p.x, p.y, diffuse));
    }
    // As for lines: the fill must not be modulated by a texture left bound.
    SwitchTexture(GLTexHolder{});
    // The points are already transformed here, so the clip rectangle applies to final positions.
    // Without a clip, a fan of count points makes count - 2 triangles, three for a pentagon, all
    // sharing the first point; this fills convex outlines correctly.
    if (clip)
        DrawPolyClipped(clip, polygon);
    else
        BufferedDrawPrimitive(Graphics3D::PrimitiveType_TriangleFan, static_cast<unsigned long>(count - 2),
                              polygon.data(), mBatchVertexSize, mBatchVertexFormat);
}

} // namespace Gliv
