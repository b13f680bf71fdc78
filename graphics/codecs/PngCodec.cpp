/*
 * Reads PNG pictures through libpng into 32-bit images or a caller's pixel buffer, and writes
 * images as PNG files. Both ways of reading share PngReader and DecodeImage: Create must succeed
 * first, then the header is normalised to four bytes per pixel, the size is checked, and the rows
 * go straight into a new image. Writing sets up a PngWriter and hands it to EncodeImage. Errors
 * inside libpng jump back to DecodeImage or EncodeImage, which return false, and the contexts
 * release the libpng structures.
 */
#include "graphics/codecs/CodecSupport.h"
#include "graphics/codecs/ImageLib.h"

#include "pak/PakFile.h"

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

// libpng reports errors by jumping back to the set-up point. The functions
// that hold that point keep no object with a destructor in their frame;
// everything that must be released lives in a context owned by the caller.

namespace Gliv::ImageLib {

namespace {

// Deflate expands a byte to at most 1032, and a pixel takes at least a bit.
constexpr int64_t kMaxPixelsPerByte = int64_t{1032} * 8;

// libpng does not allow an error handler to return, so this one must end in the jump.
void PrintError(png_structp png, png_const_charp message) {
    std::printf("%s\n", message);
    png_longjmp(png, 1);
}

// libpng asks for exact lengths, so a short read means a truncated file and is raised as an error,
// which does not return here.
void ReadFromPak(png_structp png, png_bytep data, png_size_t length) {
    auto* file = static_cast<PFILE*>(png_get_io_ptr(png));
    if (PakFRead(data, 1, length, file) != length)
        png_error(png, "Read Error");
}

struct PngReader {
    PngReader() = default;
    ~PngReader() {
        if (mPng)
            png_destroy_read_struct(&mPng, mInfo ? &mInfo : nullptr, nullptr);
    }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    // Without printErrors libpng keeps its default handler. A false result may leave mPng set but
    // mInfo null; the destructor copes with both.
    bool Create(PFILE* file, bool printErrors) {
        mPng = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        if (!mPng)
            return false;
        png_set_read_fn(mPng, file, ReadFromPak);
        if (printErrors)
            png_set_error_fn(mPng, nullptr, PrintError, nullptr);
        mInfo = png_create_info_struct(mPng);
        return mInfo != nullptr;
    }

    png_structp mPng = nullptr;
    png_infop mInfo = nullptr;
    uint32_t mWidth = 0;
    uint32_t mHeight = 0;
    // The default limits also keep both sizes within int for the casts made when the image is
    // allocated.
    uint32_t mLargestWidth = INT32_MAX;
    uint32_t mLargestHeight = INT32_MAX;
    int mPasses = 1;
    std::unique_ptr<Image> mImage;
};

// Every kind of PNG comes out as rows of B, G, R, A bytes: the in-memory
// layout of 0xAARRGGBB pixels.
void ReadHeader(PngReader& reader) {
    // The transformations have to be requested after the header is read and before
    // png_read_update_info, which applies them to the row size checked below.
    png_structp png = reader.mPng;
    png_read_info(png, reader.mInfo);
    int bitDepth = 0;
    int colorType = 0;
    png_get_IHDR(png, reader.mInfo, &reader.mWidth, &reader.mHeight, &bitDepth, &colorType, nullptr, nullptr,
                 nullptr);
    // Turns palettes into RGB, widens small grey depths to 8 bits and makes transparency chunks an
    // alpha channel.
    png_set_expand(png);
    png_set_scale_16(png);
    // Adds an opaque alpha byte only where the picture has no alpha of its own.
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    reader.mPasses = png_set_interlace_handling(png);
    png_read_update_info(png, reader.mInfo);
    // Rows are decoded directly into the image at four bytes per pixel, so any other row size
    // would write outside its row.
    if (png_get_rowbytes(png, reader.mInfo) != static_cast<png_size_t>(reader.mWidth) * 4)
        png_error(png, "Unexpected row size");
}

bool DecodeImage(PngReader& reader) {
    if (setjmp(png_jmpbuf(reader.mPng)))
        return false;
    ReadHeader(reader);
    // Both size checks stand before the allocation, so a header with an excessive size costs no
    // memory.
    if (reader.mWidth > reader.mLargestWidth || reader.mHeight > reader.mLargestHeight)
        return false;
    if (!DataCanFill(static_cast<PFILE*>(png_get_io_ptr(reader.mPng)),
                     int64_t{reader.mWidth} * reader.mHeight, kMaxPixelsPerByte))
        return false;
    reader.mImage = AllocateImage(static_cast<int>(reader.mWidth), static_cast<int>(reader.mHeight), false);
    if (!reader.mImage)
        return false;
    // Interlaced rows are put together over the passes in place.
    for (int pass = 0; pass < reader.mPasses; ++pass) {
        for (uint32_t y = 0; y < reader.mHeight; ++y)
            png_read_row(reader.mPng, reinterpret_cast<png_bytep>(reader.mImage->mBits + size_t{y} * reader.mWidth),
                         nullptr);
    }
    // Reads on to the end chunk, so a file cut off after its last row still counts as failed.
    png_read_end(reader.mPng, nullptr);
    return true;
}

struct PngWriter {
    PngWriter() = default;
    ~PngWriter() {
        if (mPng)
            png_destroy_write_struct(&mPng, mInfo ? &mInfo : nullptr);
    }
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    png_structp mPng = nullptr;
    png_infop mInfo = nullptr;
};

// Expects a writer with both structures already created.
bool EncodeImage(PngWriter& writer, FILE* file, Image* image, int dpi) {
    png_structp png = writer.mPng;
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, file);
    png_color_8 significant{};
    significant.red = significant.green = significant.blue = significant.alpha = 8;
    png_set_sBIT(png, writer.mInfo, &significant);
    // The pixels lie in memory as B, G, R, A, while the file stores R, G, B, A.
    png_set_bgr(png);
    png_set_IHDR(png, writer.mInfo, static_cast<png_uint_32>(image->mWidth), static_cast<png_uint_32>(image->mHeight),
                 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (dpi != 0) {
        // PNG stores pixels per metre, and an inch is 1/39.37 of one: 72 dpi gives 2834.6, stored
        // as 2834. A negative dpi becomes 0, because converting a negative float to unsigned is
        // undefined.
        float perMetre = static_cast<float>(dpi) * 39.37008f;
        if (perMetre < 0)
            perMetre = 0;
        const auto value = static_cast<png_uint_32>(perMetre);
        png_set_pHYs(png, writer.mInfo, value, value, PNG_RESOLUTION_METER);
    }
    png_write_info(png, writer.mInfo);
    for (int y = 0; y < image->mHeight; ++y)
        png_write_row(png, reinterpret_cast<png_const_bytep>(image->mBits + static_cast<size_t>(y) * image->mWidth));
    png_write_end(png, writer.mInfo);
    return true;
}

} // namespace

std::unique_ptr<Image> GetPNGImage(const std::string& fileName, int lookupMode) {
    PakFileHandle file = OpenImageFile(fileName, lookupMode);
    if (!file)
        return nullptr;
    PngReader reader;
    if (!reader.Create(file.get(), true) || !DecodeImage(reader))
        return nullptr;
    // The move is needed because a member, unlike a local variable, is not moved implicitly on
    // return.
    return std::move(reader.mImage);
}

// Copies only after the whole picture has decoded, so a failure leaves dest untouched. A picture
// larger than the destination is refused, not cropped; a smaller one fills the top left corner and
// leaves the rest as it was. destStride counts bytes, not pixels.
bool ReadPNGIntoBuffer(PFILE* file, uint32_t* dest, int destStride, int destWidth, int destHeight) {
    PngReader reader;
    // Set before DecodeImage, which compares against them; a negative size becomes 0 and does not
    // wrap to a huge limit.
    reader.mLargestWidth = static_cast<uint32_t>(std::max(destWidth, 0));
    reader.mLargestHeight = static_cast<uint32_t>(std::max(destHeight, 0));
    if (!reader.Create(file, false) || !DecodeImage(reader))
        return false;
    const Image& image = *reader.mImage;
    auto* target = reinterpret_cast<uint8_t*>(dest);
    for (int y = 0; y < image.mHeight; ++y, target += destStride) {
        const uint32_t* row = image.mBits + static_cast<size_t>(y) * image.mWidth;
        std::copy(row, row + image.mWidth, reinterpret_cast<uint32_t*>(target));
    }
    return true;
}

bool WritePNGImage(const std::string& fileName, Image* image, int dpi) {
    FILE* file = std::fopen(fileName.c_str(), "wb");
    if (!file)
        return false;
    bool written = false;
    {
        PngWriter writer;
        writer.mPng = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        if (writer.mPng) {
            png_set_error_fn(writer.mPng, nullptr, PrintError, nullptr);
            writer.mInfo = png_create_info_struct(writer.mPng);
            // EncodeImage runs only once the info structure exists, and written stays false if
            // either creation fails.
            written = writer.mInfo && EncodeImage(writer, file, image, dpi);
        }
    }
    return std::fclose(file) == 0 && written;
}

} // namespace Gliv::ImageLib
