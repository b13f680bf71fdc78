#pragma once

// Fixtures of the codec tests: a scratch folder the tests work in, a data
// layer of their own, and writers of small image files made with the
// libraries themselves (GIF bytes assembled by hand).

#include "graphics/codecs/ImageLib.h"
#include "pak/PakInterface.h"
#include "support/ScopedEnvironment.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Gliv::CodecTest {

using Bytes = std::vector<uint8_t>;
using Pixels = std::vector<uint32_t>;

// A fresh folder that is the current folder for the test's length, with no
// file driver and an empty archive layer of the test's own installed.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // With a trailing '/'.
    std::string Path() const { return mScratch.GetPath() + "/"; }
    PakInterface& Layer() { return mLayer; }
    // Adds an archive of the given files (name, bytes) to the layer.
    void AddArchive(const std::vector<std::pair<std::string, Bytes>>& members);

private:
    Testing::ScratchFolder mScratch{"gliv-codecs"};
    std::string mPreviousDir;
    IFileDriver* mPreviousDriver;
    PakInterface* mPreviousLayer;
    IDataFileSystem* mPreviousFiles;
    PakInterface mLayer;
    int mArchives = 0;
};

void WriteFile(const std::string& path, const Bytes& bytes);
Bytes ReadFile(const std::string& path);

// A picture of one colour everywhere.
Pixels Solid(int width, int height, uint32_t color);
// Every pixel different: hashes of the position, with the given alpha rule.
Pixels Pattern(int width, int height, bool varyAlpha);

// PNG of raw samples as libpng takes them (rows packed, big-endian 16-bit).
struct PngLayout {
    int mWidth = 0;
    int mHeight = 0;
    int mBitDepth = 8;
    int mColorType = 6;  // RGB with alpha
    bool mInterlaced = false;
    Bytes mSamples;
    std::vector<uint8_t> mPalette;  // R, G, B per entry
    std::vector<uint8_t> mTransparency;
};
void WritePng(const std::string& path, const PngLayout& layout);
// An 8-bit RGBA PNG of ARGB pixels.
void WritePngPixels(const std::string& path, int width, int height, const Pixels& pixels);
// 32-bit TGA as the codecs write it, or with another depth/descriptor.
Bytes TgaBytes(int width, int height, const Pixels& pixels, uint8_t depth = 32, uint8_t descriptor = 0x28);

// JPEG of interleaved samples: 1 (grey), 3 (RGB) or 4 (CMYK, with the
// inverted inks and Adobe marker of the usual writers) components.
void WriteJpeg(const std::string& path, int width, int height, int components, const Bytes& samples, int quality);

// JPEG 2000 of planar components, lossless; codeStream chooses a bare
// code-stream over the JP2 file format.
struct Jpeg2000Layout {
    int mWidth = 0;
    int mHeight = 0;
    int mPrecision = 8;
    bool mSigned = false;
    std::vector<std::vector<int>> mComponents;
    std::vector<int> mSubsampling;  // per component, default 1
};
void WriteJpeg2000(const std::string& path, const Jpeg2000Layout& layout, bool codeStream);

// GIF files block by block.
class GifBuilder {
public:
    GifBuilder& Header(const char* signature, int width, int height, const std::vector<uint32_t>& globalTable);
    GifBuilder& GraphicControl(uint8_t flags, uint8_t transparentIndex);
    GifBuilder& Comment(const std::string& text);
    // indices in the order they are stored (pass order when interlaced).
    GifBuilder& Picture(int width, int height, const std::vector<uint8_t>& indices,
                        const std::vector<uint32_t>& localTable = {}, bool interlaced = false, int rootSize = 8,
                        bool leadingClear = true);
    // A descriptor followed by data bytes as given.
    GifBuilder& RawPicture(int width, int height, uint8_t flags, uint8_t rootSize, const Bytes& data);
    GifBuilder& Trailer();
    Bytes Build() const { return mBytes; }

private:
    void Short(int value);
    void Table(const std::vector<uint32_t>& table);

    Bytes mBytes;
};
// GIF's LZW of the indices, as sub-blocks ended by a 0 length. A table that
// fills up is kept, with no clear code, as some encoders do.
Bytes LzwSubBlocks(const std::vector<uint8_t>& indices, int rootSize, bool leadingClear);

} // namespace Gliv::CodecTest
