#pragma once

// The platform side of resource-stream packages: filling the slot textures
// from streamed bytes and wrapping a texture as an image.

#include <cstdint>
#include <string>

namespace Gliv {

class DeviceImage;
class GlivAppBase;

// A texture of a pool slot as the package describes it (the words after
// the first three are the platform's; this one keeps the fourth).
struct ResStreamTextureDesc {
    std::uint32_t mWidth = 0;
    std::uint32_t mHeight = 0;
    std::uint32_t mBytesPerRow = 0;
    std::uint32_t mExtra = 0;
};

// A file of a group: plain bytes in the resident block, or a slot texture.
struct ResStreamFileEntry {
    std::uint32_t mType = 0; // 0 plain data, 1 texture
    std::uint32_t mDataOffset = 0;
    std::uint32_t mDataSize = 0;
    std::uint32_t mTextureIndex = 0;
    std::uint32_t mWidth = 0;
    std::uint32_t mHeight = 0;
};

// The OpenGL calls the streams make, and the wrapping of a filled texture as
// an image of the device handed to SetDevice. Whoever creates the OpenGL
// device installs them with it; until then no texture is made or filled and
// no image is made.
struct ResStreamsGLFunctions {
    void (*mGenTextures)(int count, unsigned int* textures) = nullptr;
    void (*mPixelStorei)(unsigned int name, int value) = nullptr;
    void (*mBindTexture)(unsigned int target, unsigned int texture) = nullptr;
    void (*mTexImage2D)(unsigned int target, int level, int internalFormat, int width, int height, int border,
                        unsigned int format, unsigned int type, const void* pixels) = nullptr;
    void (*mTexSubImage2D)(unsigned int target, int level, int x, int y, int width, int height, unsigned int format,
                           unsigned int type, const void* pixels) = nullptr;
    // The image owns the texture afterwards; null when none can be made.
    DeviceImage* (*mCreateImage)(void* device, const std::string& name, unsigned int texture, int width,
                                 int height) = nullptr;

    // The OpenGL calls only.
    bool IsInstalled() const;
};

extern ResStreamsGLFunctions gResStreamsGL;

constexpr unsigned int kGLTexture2D = 0x0DE1;
constexpr unsigned int kGLUnpackAlignment = 0x0CF5;
constexpr unsigned int kGLRGBA = 0x1908;
constexpr unsigned int kGLUnsignedByte = 0x1401;

class IResStreamsDriver {
public:
    virtual ~IResStreamsDriver() = default;

    virtual bool Init(GlivAppBase* app) = 0;
    virtual bool SetDevice(void* device) = 0;
    virtual bool ReservedA() = 0;
    virtual bool ReservedB() = 0;
    virtual bool ReservedC() = 0;
    virtual std::uint32_t GetTextureDataSize(const ResStreamTextureDesc& desc) = 0;
    virtual bool BeginTextureUpload(unsigned int texture, const ResStreamTextureDesc& desc) = 0;
    virtual bool EndTextureUpload(unsigned int texture) = 0;
    virtual bool UploadTextureData(unsigned int texture, const std::uint8_t* data, std::uint32_t byteCount) = 0;
    // A device image drawing from the texture; the caller owns it.
    virtual DeviceImage* CreateImage(const std::string& name, unsigned int texture, const ResStreamFileEntry& entry) = 0;
};

class MacosxResStreamsDriver : public IResStreamsDriver {
public:
    bool Init(GlivAppBase* app) override;
    bool SetDevice(void* device) override;
    bool ReservedA() override;
    bool ReservedB() override;
    bool ReservedC() override;
    std::uint32_t GetTextureDataSize(const ResStreamTextureDesc& desc) override;
    bool BeginTextureUpload(unsigned int texture, const ResStreamTextureDesc& desc) override;
    bool EndTextureUpload(unsigned int texture) override;
    // Rows run on from where the last call stopped; bytes past the last row
    // (the padding) are ignored.
    bool UploadTextureData(unsigned int texture, const std::uint8_t* data, std::uint32_t byteCount) override;
    // Through the installed image maker, on the device given to SetDevice;
    // null without either.
    DeviceImage* CreateImage(const std::string& name, unsigned int texture, const ResStreamFileEntry& entry) override;

    void* mDevice = nullptr;
    std::uint32_t mUploadX = 0; // in pixels
    std::uint32_t mUploadY = 0;
    std::uint32_t mWidth = 0;
    std::uint32_t mBytesPerRow = 0;
    std::uint32_t mHeight = 0;
    std::uint32_t mExtra = 0;
};

} // namespace Gliv
