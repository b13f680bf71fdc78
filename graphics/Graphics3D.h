#pragma once

#include "foundation/Color.h"
#include "graphics/RenderContext.h"

namespace Gliv {

class Graphics;
class RenderDevice3D;

// The way from a Graphics to the 3D device it draws through; exists only while
// that Graphics draws through the driver's 3D device.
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

    struct LightColors {
        Color mDiffuse = Color::White;
        Color mSpecular = Color::White;
        Color mAmbient = Color::Black;
    };

    Graphics* mGraphics;
    RenderDevice3D* mDevice;
    HRenderContext mRenderContext;

    Graphics3D(Graphics* graphics, RenderDevice3D* device, const HRenderContext& context)
        : mGraphics(graphics), mDevice(device), mRenderContext(context)
    {
    }
};

} // namespace Gliv
