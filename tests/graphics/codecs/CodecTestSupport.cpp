/*
 * Gives codec tests an isolated place to work and the image files they decode. ScratchFolder swaps
 * the process-wide file driver, archive layer and current folder for the test's own, so relative
 * paths given to the writers land in the scratch folder. PNG, JPEG and JPEG 2000 files are encoded
 * by libpng, libjpeg and OpenJPEG, while TGA and GIF bytes are assembled in memory for the caller
 * to write. GIF pictures pass from GifBuilder::Picture through LzwSubBlocks, which packs its codes
 * with BitWriter.
 */
#include "tests/graphics/codecs/CodecTestSupport.h"

#include "foundation/IFileDriver.h"
#include "tools/pak/PakWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <unistd.h>

#include <jpeglib.h>
#include <openjpeg.h>
#include <png.h>

namespace Gliv::CodecTest {

namespace {

void MakeParentFolder(const std::string& path) {
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent);
}

} // namespace

// The old state is captured in the initialiser list, before the body replaces it. Since that state
// is process-wide, nested instances must be destroyed in reverse order of creation.
ScratchFolder::ScratchFolder()
    : mPreviousDriver(GetFileDriver()), mPreviousLayer(gPakInterface), mPreviousFiles(gDataFileSystem) {
    mPreviousDir = std::filesystem::current_path().string();
    std::filesystem::current_path(mScratch.GetPath());
    SetFileDriver(nullptr);
    // AddArchive gives its writer the same key, so the layer can read the archives made there.
    mLayer.SetScrambleKey(0);
    gPakInterface = &mLayer;
    gDataFileSystem = &mLayer;
}

// Runs before the members are destroyed, so the globals stop pointing at mLayer while it still
// exists and the process leaves the folder before mScratch goes away.
ScratchFolder::~ScratchFolder() {
    gPakInterface = mPreviousLayer;
    gDataFileSystem = mPreviousFiles;
    SetFileDriver(mPreviousDriver);
    std::filesystem::current_path(mPreviousDir);
}

// The ASSERT macros return from this function only, so after a failure the calling test runs on
// without the archive in its layer.
void ScratchFolder::AddArchive(const std::vector<std::pair<std::string, Bytes>>& members) {
    PakWriter writer;
    writer.SetScrambleKey(0);
    for (const auto& [name, bytes] : members)
        EXPECT_TRUE(writer.AddMember(name, bytes, 1500000000)) << name;
    const std::string path = Path() + "archive" + std::to_string(mArchives++) + ".pak";
    ASSERT_TRUE(writer.WriteFile(path));
    ASSERT_TRUE(mLayer.AddPakFile(path));
}

void WriteFile(const std::string& path, const Bytes& bytes) {
    MakeParentFolder(path);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file that can't be opened gives an empty result, just as an empty file does, so callers that
// depend on the content should check the size.
Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Pixels Solid(int width, int height, uint32_t color) {
    return Pixels(static_cast<size_t>(width) * height, color);
}

Pixels Pattern(int width, int height, bool varyAlpha) {
    Pixels pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Unsigned arithmetic wraps, so the pattern is repeatable. At x = 1, y = 0 the hash is
            // 0x9E3779B1 ^ 0x61 = 0x9E3779D0; that is the pixel with varying alpha, and 0xFF3779D0
            // is the pixel without.
            const uint32_t hash = static_cast<uint32_t>(x * 2654435761u ^ y * 40503u ^ (x + y) * 97u);
            const uint32_t alpha = varyAlpha ? (hash >> 24) : 0xFF;
            pixels[static_cast<size_t>(y) * width + x] = alpha << 24 | (hash & 0xFFFFFF);
        }
    }
    return pixels;
}

void WritePng(const std::string& path, const PngLayout& layout) {
    MakeParentFolder(path);
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, layout.mWidth, layout.mHeight, layout.mBitDepth, layout.mColorType,
                 layout.mInterlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Palette and transparency must be set before png_write_info, which writes their chunks.
    if (!layout.mPalette.empty())
        png_set_PLTE(png, info, reinterpret_cast<png_const_colorp>(layout.mPalette.data()),
                     static_cast<int>(layout.mPalette.size() / 3));
    if (!layout.mTransparency.empty())
        png_set_tRNS(png, info, layout.mTransparency.data(), static_cast<int>(layout.mTransparency.size()), nullptr);
    png_write_info(png, info);
    // libpng derives the packed row length from width, depth and colour type: 10 pixels of 1-bit
    // grey take 2 bytes. mSamples must hold mHeight rows of that length with no gaps.
    const size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<png_bytep> rows;
    for (int y = 0; y < layout.mHeight; ++y)
        rows.push_back(const_cast<png_bytep>(layout.mSamples.data()) + y * rowBytes);
    // Takes whole rows for interlaced files too; libpng picks out the pixels of each Adam7 pass
    // itself.
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

void WritePngPixels(const std::string& path, int width, int height, const Pixels& pixels) {
    PngLayout layout;
    layout.mWidth = width;
    layout.mHeight = height;
    // Reorders ARGB to the R, G, B, A bytes of PngLayout's default colour type: 0x80FF0010 becomes
    // FF 00 10 80.
    for (uint32_t pixel : pixels) {
        layout.mSamples.push_back(static_cast<uint8_t>(pixel >> 16));
        layout.mSamples.push_back(static_cast<uint8_t>(pixel >> 8));
        layout.mSamples.push_back(static_cast<uint8_t>(pixel));
        layout.mSamples.push_back(static_cast<uint8_t>(pixel >> 24));
    }
    WritePng(path, layout);
}

Bytes TgaBytes(int width, int height, const Pixels& pixels, uint8_t depth, uint8_t descriptor) {
    Bytes bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int value : {width, height}) {
        bytes.push_back(static_cast<uint8_t>(value));
        bytes.push_back(static_cast<uint8_t>(value >> 8));
    }
    bytes.push_back(depth);
    bytes.push_back(descriptor);
    // Low byte first gives TGA's B, G, R, A order. Each pixel takes four bytes whatever depth
    // says, so another depth changes only the header.
    for (uint32_t pixel : pixels)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(pixel >> shift));
    return bytes;
}

void WriteJpeg(const std::string& path, int width, int height, int components, const Bytes& samples, int quality) {
    MakeParentFolder(path);
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    // Samples are stored as given, so a caller wanting inverted CMYK inks has to invert them
    // first.
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    // The defaults depend on in_color_space, so that is set first. They also load standard quality
    // tables, so jpeg_set_quality must come after.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    for (int y = 0; y < height; ++y) {
        JSAMPROW row = const_cast<JSAMPLE*>(samples.data()) + static_cast<size_t>(y) * width * components;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

// Makes no parent folder, unlike the other writers, so the folder of path must exist. Each
// component must have as many values as its subsampled size, because they are copied into buffers
// allocated for exactly that.
void WriteJpeg2000(const std::string& path, const Jpeg2000Layout& layout, bool codeStream) {
    const auto count = static_cast<OPJ_UINT32>(layout.mComponents.size());
    std::vector<opj_image_cmptparm_t> parameters(count);
    for (OPJ_UINT32 i = 0; i < count; ++i) {
        const int step = i < layout.mSubsampling.size() ? layout.mSubsampling[i] : 1;
        parameters[i].dx = static_cast<OPJ_UINT32>(step);
        parameters[i].dy = static_cast<OPJ_UINT32>(step);
        // Rounds up so that a partial step at the edge still gets a sample: width 5 with step 2
        // gives (5 + 2 - 1) / 2 = 3.
        parameters[i].w = static_cast<OPJ_UINT32>((layout.mWidth + step - 1) / step);
        parameters[i].h = static_cast<OPJ_UINT32>((layout.mHeight + step - 1) / step);
        parameters[i].prec = static_cast<OPJ_UINT32>(layout.mPrecision);
        parameters[i].sgnd = layout.mSigned ? 1 : 0;
    }
    opj_image_t* image = opj_image_create(count, parameters.data(), count >= 3 ? OPJ_CLRSPC_SRGB : OPJ_CLRSPC_GRAY);
    ASSERT_NE(image, nullptr);
    image->x1 = static_cast<OPJ_UINT32>(layout.mWidth);
    image->y1 = static_cast<OPJ_UINT32>(layout.mHeight);
    for (OPJ_UINT32 i = 0; i < count; ++i)
        std::copy(layout.mComponents[i].begin(), layout.mComponents[i].end(), image->comps[i].data);
    if (count == 2 || count == 4)
        image->comps[count - 1].alpha = 1;

    opj_cparameters_t settings;
    opj_set_default_encoder_parameters(&settings);
    // A single layer at rate 0 discards no data, which together with the default reversible
    // transform keeps the file lossless.
    settings.tcp_numlayers = 1;
    settings.tcp_rates[0] = 0;
    settings.cp_disto_alloc = 1;
    settings.numresolution = 1;
    opj_codec_t* codec = opj_create_compress(codeStream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
    ASSERT_TRUE(opj_setup_encoder(codec, &settings, image));
    opj_stream_t* stream = opj_stream_create_default_file_stream(path.c_str(), OPJ_FALSE);
    ASSERT_NE(stream, nullptr);
    // The calls must run in this order, and a failed one skips the rest. EXPECT rather than ASSERT
    // lets the cleanup below run, where destroying the stream closes the file.
    const bool encoded =
        opj_start_compress(codec, image, stream) && opj_encode(codec, stream) && opj_end_compress(codec, stream);
    EXPECT_TRUE(encoded) << path;
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
}

// --- GIF ----------------------------------------------------------------------

namespace {

// Packs codes into bytes lowest bit first, as GIF stores them. Codes 4, 1 and 6 at 3 bits each
// make 4 | 1 << 3 | 6 << 6 = 0x18C: byte 0x8C goes out and one bit waits. A code must fit its
// width, or its upper bits mix with the next code.
class BitWriter {
public:
    void Put(int code, int width) {
        mAccumulator |= static_cast<uint32_t>(code) << mBits;
        mBits += width;
        while (mBits >= 8) {
            mBytes.push_back(static_cast<uint8_t>(mAccumulator));
            mAccumulator >>= 8;
            mBits -= 8;
        }
    }
    // Pads the last partial byte with zero bits but leaves them pending, so call it once, after
    // the last Put.
    Bytes Finish() {
        if (mBits > 0)
            mBytes.push_back(static_cast<uint8_t>(mAccumulator));
        return mBytes;
    }

private:
    Bytes mBytes;
    uint32_t mAccumulator = 0;
    int mBits = 0;
};

} // namespace

// Extends the current string while the table knows it, and emits its code when the next index
// makes it new. With root size 2, clear is 4, end is 5 and strings start at 6, so {2, 2, 2, 1}
// gives 4, 2, 6, 1, 5. Indices must be below 1 << rootSize, or they would read as other codes.
Bytes LzwSubBlocks(const std::vector<uint8_t>& indices, int rootSize, bool leadingClear) {
    const int clear = 1 << rootSize;
    int next = clear + 2;
    int width = rootSize + 1;
    BitWriter bits;
    // After each code the width grows once the entries made so far fill it.
    auto emit = [&](int code) {
        bits.Put(code, width);
        // Tested before the new entry is added, because a decoder learns each string one code
        // later. With root size 2, next reaches 8 at the third code, which is the last one written
        // in 3 bits.
        if (next >= (1 << width) && width < 12)
            ++width;
    };
    if (leadingClear)
        bits.Put(clear, width);
    std::map<std::pair<int, uint8_t>, int> strings;
    // Negative means no string is open yet; empty input therefore yields only the control codes.
    int prefix = -1;
    for (uint8_t index : indices) {
        if (prefix < 0) {
            prefix = index;
            continue;
        }
        auto found = strings.find({prefix, index});
        if (found != strings.end()) {
            prefix = found->second;
            continue;
        }
        emit(prefix);
        // Once the table is full the encoder goes on without a clear code.
        if (next < 4096)
            strings[{prefix, index}] = next++;
        prefix = index;
    }
    if (prefix >= 0)
        emit(prefix);
    emit(clear + 1);
    const Bytes data = bits.Finish();
    Bytes blocks;
    // A sub-block's length is a single byte, so 600 data bytes are split into 255, 255 and 90.
    for (size_t start = 0; start < data.size(); start += 255) {
        const size_t length = std::min<size_t>(255, data.size() - start);
        blocks.push_back(static_cast<uint8_t>(length));
        blocks.insert(blocks.end(), data.begin() + static_cast<long>(start),
                      data.begin() + static_cast<long>(start + length));
    }
    blocks.push_back(0);
    return blocks;
}

void GifBuilder::Short(int value) {
    mBytes.push_back(static_cast<uint8_t>(value));
    mBytes.push_back(static_cast<uint8_t>(value >> 8));
}

// Nothing is padded, so the table must already have a power-of-two size to match the bits from
// TableSizeBits.
void GifBuilder::Table(const std::vector<uint32_t>& table) {
    for (uint32_t color : table) {
        mBytes.push_back(static_cast<uint8_t>(color >> 16));
        mBytes.push_back(static_cast<uint8_t>(color >> 8));
        mBytes.push_back(static_cast<uint8_t>(color));
    }
}

namespace {

// Flag bits 0-2 of a table of that many entries (a power of two from 2 to 256).
uint8_t TableSizeBits(size_t entries) {
    uint8_t bits = 0;
    // Finds the smallest n with 2 << n at least entries: 2 gives 0, 4 gives 1, 256 gives 7.
    while ((size_t{2} << bits) < entries)
        ++bits;
    return bits;
}

} // namespace

GifBuilder& GifBuilder::Header(const char* signature, int width, int height, const std::vector<uint32_t>& globalTable) {
    mBytes.insert(mBytes.end(), signature, signature + 6);
    Short(width);
    Short(height);
    mBytes.push_back(globalTable.empty() ? 0 : static_cast<uint8_t>(0x80 | TableSizeBits(globalTable.size())));
    mBytes.push_back(0);
    mBytes.push_back(0);
    Table(globalTable);
    return *this;
}

GifBuilder& GifBuilder::GraphicControl(uint8_t flags, uint8_t transparentIndex) {
    const Bytes block = {0x21, 0xF9, 4, flags, 0, 0, transparentIndex, 0};
    mBytes.insert(mBytes.end(), block.begin(), block.end());
    return *this;
}

GifBuilder& GifBuilder::Comment(const std::string& text) {
    mBytes.push_back(0x21);
    mBytes.push_back(0xFE);
    // The text goes into one sub-block, whose length byte limits it to 255 characters.
    mBytes.push_back(static_cast<uint8_t>(text.size()));
    mBytes.insert(mBytes.end(), text.begin(), text.end());
    mBytes.push_back(0);
    return *this;
}

GifBuilder& GifBuilder::Picture(int width, int height, const std::vector<uint8_t>& indices,
                                const std::vector<uint32_t>& localTable, bool interlaced, int rootSize,
                                bool leadingClear) {
    uint8_t flags = interlaced ? 0x40 : 0;
    if (!localTable.empty())
        flags |= static_cast<uint8_t>(0x80 | TableSizeBits(localTable.size()));
    mBytes.push_back(0x2C);
    Short(0);
    Short(0);
    Short(width);
    Short(height);
    mBytes.push_back(flags);
    Table(localTable);
    mBytes.push_back(static_cast<uint8_t>(rootSize));
    const Bytes data = LzwSubBlocks(indices, rootSize, leadingClear);
    mBytes.insert(mBytes.end(), data.begin(), data.end());
    return *this;
}

// No colour table is written, so setting 0x80 in flags would make a reader take rootSize and data
// for one. The data must bring its own sub-block lengths and closing 0.
GifBuilder& GifBuilder::RawPicture(int width, int height, uint8_t flags, uint8_t rootSize, const Bytes& data) {
    mBytes.push_back(0x2C);
    Short(0);
    Short(0);
    Short(width);
    Short(height);
    mBytes.push_back(flags);
    mBytes.push_back(rootSize);
    mBytes.insert(mBytes.end(), data.begin(), data.end());
    return *this;
}

GifBuilder& GifBuilder::Trailer() {
    mBytes.push_back(0x3B);
    return *this;
}

} // namespace Gliv::CodecTest
