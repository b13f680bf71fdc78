#include "graphics/codecs/CodecSupport.h"
#include "graphics/codecs/ImageLib.h"

#include "pak/PakFile.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <vector>

namespace Gliv::ImageLib {

namespace {

// The one layout read and written: uncompressed true colour, 32 bits per
// pixel with 8 alpha bits, first row at the top.
constexpr uint8_t kTrueColor = 2;
constexpr uint8_t kPixelDepth = 32;
constexpr uint8_t kDescriptor = 0x28;

bool ReadByte(PFILE* file, uint8_t* value) {
    return PakFRead(value, 1, 1, file) == 1;
}

bool ReadShort(PFILE* file, uint16_t* value) {
    uint8_t bytes[2];
    if (PakFRead(bytes, 1, 2, file) != 2)
        return false;
    *value = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
    return true;
}

bool WriteByte(FILE* file, uint8_t value) {
    return std::fwrite(&value, 1, 1, file) == 1;
}

bool WriteShort(FILE* file, uint16_t value) {
    const uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    return std::fwrite(bytes, 1, 2, file) == 2;
}

void SwapToNative(uint32_t* bits, int64_t count) {
    if constexpr (std::endian::native == std::endian::big) {
        for (int64_t i = 0; i < count; ++i)
            bits[i] = __builtin_bswap32(bits[i]);
    }
}

} // namespace

std::unique_ptr<Image> GetTGAImage(const std::string& fileName, int lookupMode) {
    PakFileHandle file = OpenImageFile(fileName, lookupMode);
    if (!file)
        return nullptr;

    uint8_t idLength, colorMapType, imageType, colorMapEntrySize, pixelDepth, descriptor;
    uint16_t colorMapFirst, colorMapLength, xOrigin, yOrigin, width, height;
    const bool headerRead = ReadByte(file.get(), &idLength) && ReadByte(file.get(), &colorMapType) &&
                            ReadByte(file.get(), &imageType) && ReadShort(file.get(), &colorMapFirst) &&
                            ReadShort(file.get(), &colorMapLength) && ReadByte(file.get(), &colorMapEntrySize) &&
                            ReadShort(file.get(), &xOrigin) && ReadShort(file.get(), &yOrigin) &&
                            ReadShort(file.get(), &width) && ReadShort(file.get(), &height) &&
                            ReadByte(file.get(), &pixelDepth) && ReadByte(file.get(), &descriptor);
    // Run-length, colour-mapped and grey pictures, other depths and other row
    // orders are refused rather than read as the one layout decoded here.
    if (!headerRead || imageType != kTrueColor || pixelDepth != kPixelDepth || descriptor != kDescriptor)
        return nullptr;
    // The image ID and any colour map (unused by true colour) come before the
    // pixels. A file cut short fails before anything is allocated for it.
    const int64_t skipped =
        int64_t{idLength} + (colorMapType != 0 ? int64_t{colorMapLength} * ((colorMapEntrySize + 7) / 8) : 0);
    const int64_t pixels = int64_t{width} * height;
    if (file->GetSize() - PakFTell(file.get()) < skipped + pixels * 4)
        return nullptr;
    if (skipped > 0 && PakFSeek(file.get(), static_cast<long>(PakFTell(file.get()) + skipped), SEEK_SET) != 0)
        return nullptr;
    std::unique_ptr<Image> image = AllocateImage(width, height, false);
    if (!image || PakFRead(image->mBits, 4, static_cast<size_t>(pixels), file.get()) != static_cast<size_t>(pixels))
        return nullptr;
    SwapToNative(image->mBits, pixels);
    return image;
}

bool WriteTGAImage(const std::string& fileName, Image* image) {
    FILE* file = std::fopen(fileName.c_str(), "wb");
    if (!file)
        return false;
    bool written = WriteByte(file, 0) && WriteByte(file, 0) && WriteByte(file, kTrueColor) && WriteShort(file, 0) &&
                   WriteShort(file, 0) && WriteByte(file, 0) && WriteShort(file, 0) && WriteShort(file, 0) &&
                   WriteShort(file, static_cast<uint16_t>(image->mWidth)) &&
                   WriteShort(file, static_cast<uint16_t>(image->mHeight)) && WriteByte(file, kPixelDepth) &&
                   WriteByte(file, kDescriptor);
    const int width = std::max(image->mWidth, 0);
    std::vector<uint8_t> row(static_cast<size_t>(width) * 4);
    for (int y = 0; written && y < image->mHeight; ++y) {
        const uint32_t* source = image->mBits + static_cast<int64_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            const uint32_t value = source[x];
            row[4 * x] = static_cast<uint8_t>(value);
            row[4 * x + 1] = static_cast<uint8_t>(value >> 8);
            row[4 * x + 2] = static_cast<uint8_t>(value >> 16);
            row[4 * x + 3] = static_cast<uint8_t>(value >> 24);
        }
        written = std::fwrite(row.data(), 1, row.size(), file) == row.size();
    }
    // A full disk shows up at the latest when the buffered bytes are flushed.
    return std::fclose(file) == 0 && written;
}

} // namespace Gliv::ImageLib
