#pragma once

// The graphics driver of the OpenGL window: owns the render device and the
// screen image the application draws into, sizes the virtual screen for the
// view, and shows the screen image in the view each frame, scaled and with
// black bars that keep its aspect ratio.

#include "foundation/CritSect.h"
#include "foundation/Ratio.h"
#include "foundation/Rect.h"
#include "graphics/IGraphicsDriver.h"
#include "graphics/NativeDisplay.h"
#include "graphics/opengl/IGraphicsDriverHost.h"
#include "graphics/opengl/MacosxRenderDevice.h"

#include <cstdint>
#include <string>

namespace Gliv {

class DeviceImage;
class Image;

class MacosxGraphicsDriver : public IGraphicsDriver, private NativeDisplay {
public:
    // Needs the view's OpenGL context current. Init follows before any use.
    explicit MacosxGraphicsDriver(IGraphicsDriverHost* host);
    ~MacosxGraphicsDriver() override;
    MacosxGraphicsDriver(const MacosxGraphicsDriver&) = delete;
    MacosxGraphicsDriver& operator=(const MacosxGraphicsDriver&) = delete;

    // Probes OpenGL once, then sizes the virtual screen for the view.
    void Init();

    bool Is3D() override;
    int GetSurfaceGeneration() override;
    unsigned GetFlags() override;
    void SetFlags(unsigned flags) override;
    std::uintptr_t GetExtraData() override;
    void SetExtraData(std::uintptr_t data) override;
    std::string GetDescription() override;
    void AddDeviceImage(DeviceImage* image) override;
    void RemoveDeviceImage(DeviceImage* image) override;
    void RemoveImageRenderData(MemoryImage* image) override;
    DeviceImage* GetScreenImage() override;
    void Resize(int viewWidth, int viewHeight) override;
    bool Redraw(const void* unused) override;
    DeviceSurface* CreateDeviceSurface() override;
    NativeDisplay* GetNativeDisplayInfo() override;
    RenderDevice* GetRenderDevice() override;
    RenderDevice3D* GetRenderDevice3D() override;
    Ratio GetAspectRatio() override;
    int GetDisplayWidth() override;
    int GetDisplayHeight() override;
    CritSect* GetCritSect() override;
    // The whole load holds the driver lock. Meshes are not tracked: AddMesh and
    // RemoveMesh keep the interface's empty bodies.
    Mesh* LoadMesh(const std::string& fileName, MeshListener* listener) override;
    virtual void ResizeAfterScreenModeSwitch();

    // Wraps a texture that already holds a width × height image; the texture
    // then belongs to the image's texture data.
    DeviceImage* CreateDeviceImageFromTexture(const std::string& name, unsigned texture, int width, int height);

    MacosxRenderDevice mRenderDevice;
    std::uintptr_t mExtraData = 0;
    // Bits 0x1 and 0x2 belong to the application driver's overlays.
    unsigned mFlags = 0;
    IGraphicsDriverHost* mAppDriver;
    // The virtual screen.
    int mAppWidth = 0;
    int mAppHeight = 0;
    Ratio mAppAspect;
    int mDesktopWidth = 0;
    int mDesktopHeight = 0;
    // Clamped to the application's aspect limits.
    Ratio mDesktopAspect;
    // The screen that holds the window.
    int mDisplayWidth = 0;
    int mDisplayHeight = 0;
    Ratio mDisplayAspect;
    // Both only ever become true.
    bool mWideScreen = false;
    bool mWindowed = false;
    CritSect mCritSect;
    // In view pixels from the top left.
    TRect<int> mPresentationRect;
    DeviceImage* mScreenImage = nullptr;
    int mViewWidth = 0;
    int mViewHeight = 0;
    // The frame is shown by a framebuffer copy where the context has one (a
    // software renderer copies rows where it would shade a textured quad);
    // else by the quad.
    bool mHasFramebufferBlit = false;

private:
    // Back to the window's back buffer when a framebuffer object is bound.
    void BindWindowFramebuffer();
    void RebuildScreenImage(const TRect<int>& screenBounds);
    void ProbeRenderTargets();
    void EndScene();
    // False, drawing nothing, when the copy cannot be made.
    bool BlitScreenImage();
    void DrawScreenImage();
};

} // namespace Gliv
