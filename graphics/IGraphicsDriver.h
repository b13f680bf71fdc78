#pragma once

#include "foundation/Ratio.h"

#include <cstdint>
#include <string>

namespace Gliv {

class CritSect;
class DeviceImage;
class DeviceSurface;
class MemoryImage;
class Mesh;
class MeshListener;
class NativeDisplay;
class RenderDevice;
class RenderDevice3D;

// The application's graphics driver: the way from drawing code to the render
// devices, the screen image and the display. The bodies here are the answers
// of a driver that has no display of its own.
class IGraphicsDriver {
public:
    virtual ~IGraphicsDriver() = default;

    virtual bool Is3D() { return false; }
    virtual int GetSurfaceGeneration() { return 0; }
    virtual unsigned GetFlags() { return 0; }
    virtual void SetFlags(unsigned) {}
    virtual std::uintptr_t GetExtraData() { return 0; }
    virtual void SetExtraData(std::uintptr_t) {}
    virtual std::string GetDescription() { return std::string(); }
    // Device images announce themselves from their constructors and destructor.
    virtual void AddDeviceImage(DeviceImage*) {}
    virtual void RemoveDeviceImage(DeviceImage*) {}
    virtual void RemoveImageRenderData(MemoryImage*) {}
    // The image the whole application draws into; null before the first Resize.
    virtual DeviceImage* GetScreenImage() { return nullptr; }
    virtual void Resize(int, int) {}
    // Shows the screen image in the window; the argument is not read.
    virtual bool Redraw(const void*) { return false; }
    // Null: device images keep their pixels in memory and on textures.
    virtual DeviceSurface* CreateDeviceSurface() { return nullptr; }
    virtual NativeDisplay* GetNativeDisplayInfo() = 0;
    virtual RenderDevice* GetRenderDevice() = 0;
    virtual RenderDevice3D* GetRenderDevice3D() = 0;
    virtual Ratio GetAspectRatio() { return Ratio(); }
    virtual int GetDisplayWidth() { return 0; }
    virtual int GetDisplayHeight() { return 0; }
    // The driver lock (recursive); null when the driver has none.
    virtual CritSect* GetCritSect() { return nullptr; }
    // Null when the model cannot be loaded.
    virtual Mesh* LoadMesh(const std::string&, MeshListener*) { return nullptr; }
    // Every mesh announces itself from its constructor and destructor.
    virtual void AddMesh(Mesh*) {}
    virtual void RemoveMesh(Mesh*) {}
};

} // namespace Gliv
