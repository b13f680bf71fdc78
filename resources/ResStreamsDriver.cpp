/*
 * Turns bytes that arrive in pieces of varying length into row-wise uploads to an OpenGL texture.
 * BeginTextureUpload notes the texture's size and sets a pixel cursor to its start; each
 * UploadTextureData call carries on from that cursor and moves it. There is one cursor per driver,
 * so a texture has to be filled before the next is begun. The OpenGL calls go through
 * gResStreamsGL; while it is not filled in, uploads draw nothing but the cursor still moves.
 */
#include "resources/ResStreamsDriver.h"

#include <algorithm>
#include <cstdint>

namespace Gliv {

namespace {

constexpr std::uint32_t kMaxTextureSide = 65535;

} // namespace

ResStreamsGLFunctions gResStreamsGL;

bool ResStreamsGLFunctions::IsInstalled() const
{
    return mGenTextures && mPixelStorei && mBindTexture && mTexImage2D && mTexSubImage2D;
}

bool MacosxResStreamsDriver::Init(GlivAppBase*)
{
    // Forgets an earlier device, so SetDevice has to come after Init for CreateImage to work.
    mDevice = nullptr;
    return true;
}

bool MacosxResStreamsDriver::SetDevice(void* device)
{
    mDevice = device;
    return true;
}

bool MacosxResStreamsDriver::ReservedA()
{
    return true;
}

bool MacosxResStreamsDriver::ReservedB()
{
    return false;
}

bool MacosxResStreamsDriver::ReservedC()
{
    return false;
}

std::uint32_t MacosxResStreamsDriver::GetTextureDataSize(const ResStreamTextureDesc& desc)
{
    // Multiplied in 64 bits and capped: 65536 rows of 65536 bytes would wrap to 0 in 32 bits, but
    // give UINT32_MAX here.
    const std::uint64_t size = std::uint64_t{desc.mHeight} * desc.mBytesPerRow;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(size, UINT32_MAX));
}

bool MacosxResStreamsDriver::BeginTextureUpload(unsigned int, const ResStreamTextureDesc& desc)
{
    mWidth = desc.mWidth;
    mHeight = desc.mHeight;
    mBytesPerRow = desc.mBytesPerRow;
    mExtra = desc.mExtra;
    mUploadX = 0;
    mUploadY = 0;
    return true;
}

bool MacosxResStreamsDriver::EndTextureUpload(unsigned int)
{
    return true;
}

bool MacosxResStreamsDriver::UploadTextureData(unsigned int texture, const std::uint8_t* data, std::uint32_t byteCount)
{
    // Rows are four bytes a pixel; a description that says otherwise would
    // have the uploads run past the texture, so its data goes nowhere.
    const bool gl = gResStreamsGL.IsInstalled() && std::uint64_t{mBytesPerRow} == std::uint64_t{mWidth} * 4 &&
                    mWidth <= kMaxTextureSide && mHeight <= kMaxTextureSide;
    auto upload = [&](std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height, const std::uint8_t* pixels) {
        if (gl && width > 0 && height > 0)
            gResStreamsGL.mTexSubImage2D(kGLTexture2D, 0, static_cast<int>(x), static_cast<int>(y),
                                         static_cast<int>(width), static_cast<int>(height), kGLRGBA, kGLUnsignedByte,
                                         pixels);
    };
    if (gl) {
        // The alignment is state shared with other drawing code; if 8 were left set, rows of an
        // odd pixel width would be read as if padded.
        gResStreamsGL.mPixelStorei(kGLUnpackAlignment, 1);
        gResStreamsGL.mBindTexture(kGLTexture2D, texture);
    }
    const std::int64_t rowBytes = mBytesPerRow;
    const std::int64_t width = mWidth;
    const std::int64_t height = mHeight;
    std::int64_t x = mUploadX;
    std::int64_t y = mUploadY;
    // With rows of 100 pixels (400 bytes), the cursor at x = 30 and 1000 bytes given, 280 bytes
    // finish the row, 400 make one whole row and the last 320 leave x at 80. The cursor counts
    // whole pixels, so a piece that others follow must be a multiple of four bytes.
    std::int64_t left = byteCount;

    // A row left part-filled by the previous call is completed first.
    if (x > 0 && y < height) {
        const std::int64_t bytes = std::clamp<std::int64_t>(rowBytes - 4 * x, 0, left);
        upload(x, y, bytes / 4, 1, data);
        x += bytes / 4;
        left -= bytes;
        data += bytes;
        if (x >= width) {
            x = 0;
            ++y;
        }
    }
    if (left > 0 && y < height && rowBytes > 0) {
        const std::int64_t rows = std::min(height - y, left / rowBytes);
        upload(x, y, rowBytes / 4, rows, data);
        y += rows;
        const std::int64_t rest = left - rows * rowBytes;
        if (rest > 0 && y < height && x < width) {
            const std::int64_t pixels = std::clamp<std::int64_t>(rowBytes - 4 * x, 0, rest) / 4;
            upload(x, y, pixels, 1, data + rows * rowBytes);
            x += pixels;
            if (x >= width) {
                x = 0;
                ++y;
            }
        }
    }
    mUploadX = static_cast<std::uint32_t>(x);
    mUploadY = static_cast<std::uint32_t>(y);
    return true;
}

DeviceImage* MacosxResStreamsDriver::CreateImage(const std::string& name, unsigned int texture,
                                                 const ResStreamFileEntry& entry)
{
    if (!mDevice || !gResStreamsGL.mCreateImage || entry.mWidth > kMaxTextureSide || entry.mHeight > kMaxTextureSide)
        return nullptr;
    // The sides come from the file's entry, not from the last upload, so images can be made in any
    // order.
    return gResStreamsGL.mCreateImage(mDevice, name, texture, static_cast<int>(entry.mWidth),
                                      static_cast<int>(entry.mHeight));
}

} // namespace Gliv
