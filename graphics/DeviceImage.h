#pragma once

#include "graphics/MemoryImage.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Gliv {

class DeviceImage;
class IGraphicsApp;
class IGraphicsDriver;

// What a device surface reports while it is locked.
struct DeviceSurfaceDesc {
    // Bytes from one row to the next.
    int mPitch = 0;
    void* mPixels = nullptr;
    // 16 or 32; anything else is not drawn into.
    int mBitCount = 0;
    std::uint32_t mRedMask = 0;
    std::uint32_t mGreenMask = 0;
    std::uint32_t mBlueMask = 0;
    // Belongs to the surface implementation.
    std::uint32_t mReserved[7] = {};
};

// Pixels of a DeviceImage held by the graphics driver in the display's own
// layout. Made by IGraphicsDriver::CreateDeviceSurface and owned by one image.
class DeviceSurface {
public:
    // A copy of the image's flags, set before Init.
    std::uint32_t mImageFlags = 0;

    virtual ~DeviceSurface() = default;

    // Makes the pixels addressable and fills desc; false when it cannot.
    virtual bool Lock(DeviceSurfaceDesc* desc) = 0;
    virtual void Unlock(int flags) = 0;
    // Differs from IGraphicsDriver::GetSurfaceGeneration once the surface is stale.
    virtual int GetGeneration() = 0;
    // Takes the pixels from the image's memory pixels.
    virtual bool Init(DeviceImage* image) = 0;
    virtual bool CanBlt() = 0;
    // The pixels as 0xAARRGGBB words, width x height of them and one more
    // for the guard word, as MemoryImage::mBits holds them.
    virtual std::unique_ptr<std::uint32_t[]> ReadBits(DeviceImage* image) = 0;
    // Binds the surface to an object the platform hands over.
    virtual void Attach(void* object) = 0;
    virtual void GetSize(int* width, int* height) = 0;
};

// The image class of everything loaded, shared or rendered into: a memory
// image whose pixels may also live on a device surface of the graphics
// driver. The OpenGL driver makes no surfaces, so on it the pixels stay in
// memory and on the device's textures.
class DeviceImage : public MemoryImage {
public:
    // Not owned; may be null.
    IGraphicsDriver* mDriver = nullptr;
    // Set by SetSurface: the purges and deletions leave the surface alone.
    bool mExternalSurface = false;
    // SetSurface(null) emptied the image.
    bool mSurfaceDetached = false;
    // The image is to live on a device surface.
    bool mWantDDSurface = false;
    // Outstanding LockSurface calls.
    int mLockCount = 0;
    DeviceSurfaceDesc mLockedDesc;
    std::unique_ptr<DeviceSurface> mSurface;

    // On the global application and its graphics driver.
    DeviceImage();
    explicit DeviceImage(IGraphicsApp* app);
    // On the global application, with the given driver.
    explicit DeviceImage(IGraphicsDriver* driver);
    DeviceImage(const DeviceImage&) = delete;
    DeviceImage& operator=(const DeviceImage&) = delete;
    ~DeviceImage() override;

    void PurgeBits() override;
    void DeleteExtraBuffers() override;
    void ApplyPendingOptimizations() override;
    void BitsChanged() override;
    void CommitBits() override;
    void DeleteNativeData() override;
    // Keeps the transparency and translucency flags as they are.
    void Create(int width, int height) override;
    // Reads the pixels back from the surface when memory holds none; null for
    // a detached image that still has a surface.
    std::uint32_t* GetBits() override;
    // A device image is never palettized.
    bool Palettize() override;

    void FillRect(const TRect<int>& rect, const Color& color, int drawMode) override;
    void FillScanLinesWithCoverage(Span* spans, int count, const Color& color, int drawMode,
                                   const unsigned char* coverage, int coverX, int coverY, int coverWidth,
                                   int coverHeight) override;
    void DrawLine(double startX, double startY, double endX, double endY, const Color& color, int drawMode,
                  bool antiAlias) override;
    void Blt(Image* src, int x, int y, const TRect<int>& srcRect, const Color& color, int drawMode) override;
    void BltF(Image* src, float x, float y, const TRect<int>& srcRect, const TRect<int>& clipRect,
              const Color& color, int drawMode) override;
    void BltMirror(Image* src, int x, int y, const TRect<int>& srcRect, const Color& color, int drawMode) override;
    void BltRotated(Image* src, float x, float y, const TRect<int>& srcRect, const TRect<int>& clipRect,
                    const Color& color, int drawMode, double angle, float centerX, float centerY) override;
    void BltStretched(Image* src, const TRect<int>& destRect, const TRect<int>& srcRect, const TRect<int>& clipRect,
                      const Color& color, int drawMode, bool fastStretch, bool mirror) override;
    void BltMatrix(Image* src, float x, float y, const GlivMatrix3& matrix, const TRect<int>& clipRect,
                   const Color& color, int drawMode, const TRect<int>& srcRect, bool blend) override;
    void BltTriangles(Image* src, const GlivVertex2D (*triangles)[3], int count, const Color& color, int drawMode,
                      float tx, float ty, bool blend, const TRect<int>* clipRect) override;

    // Drawing straight into the locked surface; each draws nothing when the
    // surface cannot be locked or is neither 16 nor 32 bits deep.
    virtual void NormalFillRect(const TRect<int>& rect, const Color& color);
    virtual void AdditiveFillRect(const TRect<int>& rect, const Color& color);
    virtual void NormalBlt(Image* src, int x, int y, const TRect<int>& srcRect, const Color& color);
    virtual void AdditiveBlt(Image* src, int x, int y, const TRect<int>& srcRect, const Color& color);
    virtual void NormalDrawLine(double startX, double startY, double endX, double endY, const Color& color);
    virtual void AdditiveDrawLine(double startX, double startY, double endX, double endY, const Color& color);
    virtual void NormalDrawLineAA(double startX, double startY, double endX, double endY, const Color& color);
    virtual void AdditiveDrawLineAA(double startX, double startY, double endX, double endY, const Color& color);
    virtual void NormalBltMirror(Image* src, int x, int y, const TRect<int>& srcRect, const Color& color);
    virtual void AdditiveBltMirror(Image* src, int x, int y, const TRect<int>& srcRect, const Color& color);

    virtual bool LockSurface();
    virtual bool UnlockSurface();
    // Binds the image to an outside surface object, or with null empties it.
    virtual void SetSurface(void* object);

    // False when a surface exists already or none could be made; else the
    // result of the surface's Init (the surface stays either way).
    bool GenerateDeviceSurface();
    void DeleteDeviceSurface();
    // After drawing into the surface it holds the only current pixels.
    void DiscardMemoryCopies();
    // A surface keeps no alpha, and a 3D driver (or none) draws through the
    // memory pixels: then the memory image's own drawing serves.
    bool UsesMemoryDrawing() const;

    // There is no cache of device images: always null, meaning load the file.
    static DeviceImage* ReadFromCache(const std::string& fileName, const std::string& requesterTag);

private:
    void Init();
    bool Is3DDriver() const;
    bool MakeSurface();
    void DropSurface();
    void ReleaseSurface();
};

} // namespace Gliv
