/*
 * Provides vertex size and count arithmetic, and bodies for the device calls that are not pure
 * virtual. DrawRect and FillScanLines are built on FillRect, so a device that implements FillRect
 * gets both. The RenderDevice3D defaults return false or ignore the filter they are given.
 */
#include "graphics/RenderDevice.h"

namespace Gliv {

int GetVertexStride(unsigned long vertexFormat)
{
    int stride = 0;
    if (vertexFormat & VertexFormat_XYZ)
        stride += 12;
    if (vertexFormat & VertexFormat_XYZRHW)
        stride += 16;
    if (vertexFormat & VertexFormat_Normal)
        stride += 12;
    if (vertexFormat & VertexFormat_Diffuse)
        stride += 4;
    if (vertexFormat & VertexFormat_Specular)
        stride += 4;
    // Tex2 stands for two coordinate pairs and wins when both bits are set. XYZRHW, Diffuse,
    // Specular and Tex1 give 16 + 4 + 4 + 8 = 32, the size of GlivVertex2D.
    if (vertexFormat & VertexFormat_Tex2)
        stride += 16;
    else if (vertexFormat & VertexFormat_Tex1)
        stride += 8;
    return stride;
}

int GetPrimitiveVertexCount(Graphics3D::EPrimitiveType type, int primitiveCount)
{
    if (primitiveCount < 1)
        return 0;
    switch (type) {
    case Graphics3D::PrimitiveType_LineStrip:
        return primitiveCount + 1;
    case Graphics3D::PrimitiveType_TriangleList:
        return primitiveCount * 3;
    // Each triangle after the first adds one vertex, so 4 triangles use 6.
    case Graphics3D::PrimitiveType_TriangleStrip:
    case Graphics3D::PrimitiveType_TriangleFan:
        return primitiveCount + 2;
    }
    return 0;
}

void RenderDevice::DrawRect(const TRect<int>& rect, const Color& color, int drawMode)
{
    const int x = rect.mX;
    const int y = rect.mY;
    const int w = rect.mWidth;
    const int h = rect.mHeight;
    FillRect(TRect<int>(x, y, w + 1, 1), color, drawMode);
    FillRect(TRect<int>(x, y + h, w + 1, 1), color, drawMode);
    // The sides skip the two rows already drawn, so corners are not blended twice. For w = 10 and
    // h = 5 the rows are 11 wide and the sides 4 high.
    FillRect(TRect<int>(x, y + 1, 1, h - 1), color, drawMode);
    FillRect(TRect<int>(x + w, y + 1, 1, h - 1), color, drawMode);
}

void RenderDevice::FillScanLines(Span* spans, int count, const Color& color, int drawMode)
{
    for (int i = 0; i < count; ++i)
        FillRect(TRect<int>(spans[i].mX, spans[i].mY, spans[i].mWidth, 1), color, drawMode);
}

bool RenderDevice3D::ReloadEffects()
{
    return false;
}

bool RenderDevice3D::DrawImagePair(const TRect<float>&, Image*, const GlivMatrix3&, Image*, const GlivMatrix3&,
                                   const Color&, int, float, float, bool, bool)
{
    return false;
}

void RenderDevice3D::SetBltFilter(BltFilter, void*) {}

void RenderDevice3D::SetDrawPrimFilter(DrawPrimFilter, void*) {}

} // namespace Gliv
