#pragma once

namespace Gliv {

class NativeDisplay;
class RenderDevice;
class RenderDevice3D;

// The application's graphics driver: the way from drawing code to the render
// devices and the display.
class IGraphicsDriver {
public:
    virtual ~IGraphicsDriver() = default;

    virtual NativeDisplay* GetNativeDisplayInfo() = 0;
    virtual RenderDevice* GetRenderDevice() = 0;
    virtual RenderDevice3D* GetRenderDevice3D() = 0;
};

} // namespace Gliv
