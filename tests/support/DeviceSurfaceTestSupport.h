#pragma once

// Device surfaces of 16 and 32 bits per pixel kept in memory, and a driver
// that hands them out with a filled display description, so the device
// image's surface routines can be checked without a display that has them.

#include "graphics/DeviceImage.h"
#include "graphics/IGraphicsApp.h"
#include "graphics/IGraphicsDriver.h"
#include "graphics/NativeDisplay.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace Gliv::Testing {

// Rgb444 stands for 16-bit layouts whose channels cannot be spread for
// one-multiplication blends.
enum class SurfaceFormat { Rgb565, Rgb555, Rgb888, Rgb444 };

// A display description with its saturating add tables.
class TestDisplay {
public:
    explicit TestDisplay(SurfaceFormat format)
    {
        switch (format) {
        case SurfaceFormat::Rgb565:
            Set(0xF800, 0x07E0, 0x001F, 5, 6, 5, 11, 5);
            break;
        case SurfaceFormat::Rgb555:
            Set(0x7C00, 0x03E0, 0x001F, 5, 5, 5, 10, 5);
            break;
        case SurfaceFormat::Rgb888:
            Set(0xFF0000, 0x00FF00, 0x0000FF, 8, 8, 8, 16, 8);
            break;
        case SurfaceFormat::Rgb444:
            Set(0x0F00, 0x00F0, 0x000F, 4, 4, 4, 8, 4);
            break;
        }
        mBitCount = format == SurfaceFormat::Rgb888 ? 32 : 16;
    }

    NativeDisplay mDisplay;
    int mBitCount = 32;

    // The display word of an opaque 0xRRGGBB colour, each channel cut to its bits.
    std::uint32_t ToNative(std::uint32_t rgb) const
    {
        return Channel(rgb >> 16, mDisplay.mRedBits, mDisplay.mRedShift) |
               Channel(rgb >> 8, mDisplay.mGreenBits, mDisplay.mGreenShift) |
               Channel(rgb, mDisplay.mBlueBits, mDisplay.mBlueShift);
    }

    // 0xFFRRGGBB of a display word, each channel widened by repeating its top bits.
    std::uint32_t ToArgb(std::uint32_t native) const
    {
        return 0xFF000000u | (Widen(native, mDisplay.mRedMask, mDisplay.mRedBits, mDisplay.mRedShift) << 16) |
               (Widen(native, mDisplay.mGreenMask, mDisplay.mGreenBits, mDisplay.mGreenShift) << 8) |
               Widen(native, mDisplay.mBlueMask, mDisplay.mBlueBits, mDisplay.mBlueShift);
    }

private:
    void Set(std::uint32_t r, std::uint32_t g, std::uint32_t b, int rBits, int gBits, int bBits, int rShift,
             int gShift)
    {
        mDisplay.mRedMask = r;
        mDisplay.mGreenMask = g;
        mDisplay.mBlueMask = b;
        mDisplay.mRedBits = rBits;
        mDisplay.mGreenBits = gBits;
        mDisplay.mBlueBits = bBits;
        mDisplay.mRedShift = rShift;
        mDisplay.mGreenShift = gShift;
        mDisplay.mBlueShift = 0;
        mRed = AddTable(rBits);
        mGreen = AddTable(gBits);
        mBlue = AddTable(bBits);
        mDisplay.mRedAddTable = mRed.data();
        mDisplay.mGreenAddTable = mGreen.data();
        mDisplay.mBlueAddTable = mBlue.data();
    }

    static std::vector<std::int32_t> AddTable(int bits)
    {
        const int max = (1 << bits) - 1;
        std::vector<std::int32_t> table(static_cast<std::size_t>(2 * max + 1));
        for (int sum = 0; sum <= 2 * max; ++sum)
            table[static_cast<std::size_t>(sum)] = sum < max ? sum : max;
        return table;
    }

    static std::uint32_t Channel(std::uint32_t value, int bits, int shift)
    {
        return ((value & 0xFFu) >> (8 - bits)) << shift;
    }

    static std::uint32_t Widen(std::uint32_t native, std::uint32_t mask, int bits, int shift)
    {
        std::uint32_t v = (native & mask) >> shift;
        v <<= 8 - bits;
        return v | (v >> bits);
    }

    std::vector<std::int32_t> mRed;
    std::vector<std::int32_t> mGreen;
    std::vector<std::int32_t> mBlue;
};

// Pixels in the display's own words, with rows padded past the width so a
// routine that steps by width instead of pitch shows.
class MemorySurface : public DeviceSurface {
public:
    static constexpr int kRowPadding = 3;

    MemorySurface(const TestDisplay& display, int generation) : mDisplay(display), mGeneration(generation) {}

    bool Lock(DeviceSurfaceDesc* desc) override
    {
        ++mLocks;
        if (!mLockSucceeds)
            return false;
        desc->mPixels = mBytes.data();
        desc->mPitch = Pitch();
        desc->mBitCount = mDisplay.mBitCount;
        desc->mRedMask = mDisplay.mDisplay.mRedMask;
        desc->mGreenMask = mDisplay.mDisplay.mGreenMask;
        desc->mBlueMask = mDisplay.mDisplay.mBlueMask;
        return true;
    }
    void Unlock(int) override { ++mUnlocks; }
    int GetGeneration() override { return mGeneration; }
    bool Init(DeviceImage* image) override
    {
        Resize(image->mWidth, image->mHeight);
        const std::uint32_t* bits = image->GetBits();
        if (bits)
            for (int y = 0; y < mHeight; ++y)
                for (int x = 0; x < mWidth; ++x)
                    SetPixel(x, y, mDisplay.ToNative(bits[y * mWidth + x] & 0xFFFFFF));
        return true;
    }
    bool CanBlt() override { return false; }
    std::unique_ptr<std::uint32_t[]> ReadBits(DeviceImage*) override
    {
        const std::size_t count = static_cast<std::size_t>(mWidth) * static_cast<std::size_t>(mHeight);
        std::unique_ptr<std::uint32_t[]> bits(new std::uint32_t[count + 1]);
        for (int y = 0; y < mHeight; ++y)
            for (int x = 0; x < mWidth; ++x)
                bits[static_cast<std::size_t>(y * mWidth + x)] = mDisplay.ToArgb(GetPixel(x, y));
        bits[count] = MemoryImage::kGuardWord;
        return bits;
    }
    void Attach(void* object) override
    {
        const int* size = static_cast<const int*>(object);
        Resize(size[0], size[1]);
    }
    void GetSize(int* width, int* height) override
    {
        *width = mWidth;
        *height = mHeight;
    }

    int Pitch() const { return (mWidth + kRowPadding) * (mDisplay.mBitCount / 8); }

    std::uint32_t GetPixel(int x, int y) const
    {
        const std::uint8_t* p = mBytes.data() + y * Pitch() + x * (mDisplay.mBitCount / 8);
        if (mDisplay.mBitCount == 16) {
            std::uint16_t v;
            std::memcpy(&v, p, 2);
            return v;
        }
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }

    void SetPixel(int x, int y, std::uint32_t word)
    {
        std::uint8_t* p = mBytes.data() + y * Pitch() + x * (mDisplay.mBitCount / 8);
        if (mDisplay.mBitCount == 16) {
            const std::uint16_t v = static_cast<std::uint16_t>(word);
            std::memcpy(p, &v, 2);
        } else {
            std::memcpy(p, &word, 4);
        }
    }

    // Every word of the surface, padding included, is this one.
    void FillAll(std::uint32_t word)
    {
        for (int y = 0; y < mHeight; ++y)
            for (int x = 0; x < mWidth + kRowPadding; ++x)
                SetPixel(x, y, word);
    }

    const TestDisplay& mDisplay;
    int mGeneration;
    bool mLockSucceeds = true;
    int mWidth = 0;
    int mHeight = 0;
    std::vector<std::uint8_t> mBytes;
    int mLocks = 0;
    int mUnlocks = 0;

private:
    void Resize(int width, int height)
    {
        mWidth = width;
        mHeight = height;
        mBytes.assign(static_cast<std::size_t>(Pitch() * height), 0);
    }
};

// A driver without 3D that gives every device image a memory surface.
class SurfaceDriver : public IGraphicsDriver {
public:
    explicit SurfaceDriver(SurfaceFormat format) : mDisplay(format) {}

    bool Is3D() override { return mIs3D; }
    int GetSurfaceGeneration() override { return 1; }
    DeviceSurface* CreateDeviceSurface() override
    {
        if (!mMakesSurfaces)
            return nullptr;
        mLastSurface = new MemorySurface(mDisplay, 1);
        return mLastSurface;
    }
    NativeDisplay* GetNativeDisplayInfo() override { return &mDisplay.mDisplay; }
    RenderDevice* GetRenderDevice() override { return nullptr; }
    RenderDevice3D* GetRenderDevice3D() override { return nullptr; }

    TestDisplay mDisplay;
    bool mIs3D = false;
    bool mMakesSurfaces = true;
    // The surface made last; owned by its image.
    MemorySurface* mLastSurface = nullptr;
};

// The application for images drawn onto memory surfaces.
class SurfaceApp : public IGraphicsApp {
public:
    explicit SurfaceApp(IGraphicsDriver* driver) : mDriver(driver), mPrevious(gGraphicsApp) { gGraphicsApp = this; }
    ~SurfaceApp() override { gGraphicsApp = mPrevious; }
    SurfaceApp(const SurfaceApp&) = delete;
    SurfaceApp& operator=(const SurfaceApp&) = delete;

    IGraphicsDriver* GetGraphicsDriver() override { return mDriver; }
    void AddMemoryImage(MemoryImage*) override {}
    void RemoveMemoryImage(MemoryImage*) override {}
    void RemoveImageRenderData(MemoryImage*) override {}
    bool Is3DAccelerated() override { return false; }

private:
    IGraphicsDriver* mDriver;
    IGraphicsApp* mPrevious;
};

// A device image on a driver that hands out memory surfaces, its memory
// pixels all one opaque colour so that drawing goes to the surface.
class SurfaceScene {
public:
    SurfaceScene(SurfaceFormat format, int width, int height, std::uint32_t argb = 0xFF000000)
        : mDriver(format), mApp(&mDriver), mImage(&mApp)
    {
        const std::vector<std::uint32_t> bits(static_cast<std::size_t>(width * height), argb);
        mImage.SetBits(bits.data(), width, height, true);
    }

    // Makes the image's surface now and sets every word of it, row padding
    // included.
    MemorySurface& MakeSurface(std::uint32_t word)
    {
        mImage.GenerateDeviceSurface();
        mDriver.mLastSurface->FillAll(word);
        return *mDriver.mLastSurface;
    }

    SurfaceDriver mDriver;
    SurfaceApp mApp;
    DeviceImage mImage;
};

// Where the surface differs from word, row padding included.
inline std::set<std::pair<int, int>> PixelsOtherThan(const MemorySurface& surface, std::uint32_t word)
{
    std::set<std::pair<int, int>> points;
    for (int y = 0; y < surface.mHeight; ++y)
        for (int x = 0; x < surface.mWidth + MemorySurface::kRowPadding; ++x)
            if (surface.GetPixel(x, y) != word)
                points.insert({x, y});
    return points;
}

} // namespace Gliv::Testing
