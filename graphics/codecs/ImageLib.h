#pragma once

// Image files to plain 32-bit ARGB pictures and back: loading by file kind
// through the data-file layer (with separate alpha images), and writers for
// PNG, TGA and JPEG.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace Gliv {

class PFILE;

namespace ImageLib {

// A decoded picture: mWidth x mHeight pixels 0xAARRGGBB, rows from the top.
class Image {
public:
    Image() = default;
    virtual ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    uint32_t* GetBits() { return mBits; }

    int mWidth = 0;
    int mHeight = 0;
    // Owned (new[]); a caller may take the array by setting this to null.
    uint32_t* mBits = nullptr;
    // The array holds one word more than the pixels, so that a memory image
    // can take it over whole with its guard word after the last pixel.
    bool mHasRoomAfterPixels = false;
};

// When false, no load looks for alpha companions.
extern std::atomic<bool> gLoadAlphaCompanions;
// 0xRRGGBB given to a picture that exists only as an alpha companion.
extern std::atomic<int> gAlphaOnlyColor;

// Largest picture any reader produces. Pixel byte counts are carried in int
// by the code that receives pictures, so 4 bytes per pixel must stay far
// below 2^31.
constexpr int64_t kMaxPixels = int64_t{1} << 28;

// Everything besides the file that decides what a load gives, fixed when the
// load starts so that another thread may make it later with the same result.
struct DecodeSettings {
    // Of the data-file layer, never -1.
    int mLookupMode = 0;
    // Alpha companions are looked for.
    bool mAlphaCompanions = true;
    int mAlphaOnlyColor = 0xFFFFFF;

    bool operator==(const DecodeSettings&) const = default;
};

// A store of decoded pictures that GetImage asks before it decodes a file and
// hands each picture it decodes. None is installed unless a program installs
// one: the tests share the pictures of a data folder no test changes between
// the many applications a test program makes. May be called on any thread.
class IDecodedStore {
public:
    virtual ~IDecodedStore() = default;
    // A picture of the caller's own, or null when the store has none.
    virtual std::unique_ptr<Image> Find(const std::string& name, const DecodeSettings& settings) = 0;
    virtual void Keep(const std::string& name, const DecodeSettings& settings, const Image& image) = 0;
};

// Null removes the store; installed and removed while no picture is decoded.
void SetDecodedStore(IDecodedStore* store);

// What GetImage(name, lookForAlpha, lookupMode) loads with at this moment.
DecodeSettings CurrentDecodeSettings(bool lookForAlpha = true, int lookupMode = -1);

// Name with or without an extension; lookup mode of the data-file layer, or
// -1 for its current one. Without an extension every known kind is tried.
std::unique_ptr<Image> GetImage(const std::string& name, bool lookForAlpha = true, int lookupMode = -1);
// As above with the settings given; reads no process-wide setting, so it may
// run on any thread.
std::unique_ptr<Image> GetImage(const std::string& name, const DecodeSettings& settings);
// One round of the kinds and companions with one fixed lookup mode.
std::unique_ptr<Image> GetImageOnePass(const std::string& name, bool lookForAlpha, int lookupMode);

// Each reader opens exactly the file it is given.
std::unique_ptr<Image> GetTGAImage(const std::string& fileName, int lookupMode);
std::unique_ptr<Image> GetJPEGImage(const std::string& fileName, int lookupMode);
std::unique_ptr<Image> GetGIFImage(const std::string& fileName, int lookupMode);
// A ".j2k" name holds a bare code-stream; anything else the JP2 file format.
std::unique_ptr<Image> GetJPEG2000Image(const std::string& fileName, int lookupMode);
std::unique_ptr<Image> GetPNGImage(const std::string& fileName, int lookupMode);

// Decodes a PNG from an open file into a caller's buffer of destWidth x
// destHeight pixels, destStride bytes apart; false for a picture that does
// not fit the buffer.
bool ReadPNGIntoBuffer(PFILE* file, uint32_t* dest, int destStride, int destWidth, int destHeight);

// Decodes the first picture of an open GIF whose screen is expectedWidth x
// expectedHeight into one byte of each 4-byte pixel at dest (the byte the
// pointer selects); the caller keeps the file.
bool ReadGIFIntoChannel(PFILE* file, int expectedWidth, int expectedHeight, uint8_t* dest, int destStride);
// The logical screen size; leaves the file at its start.
bool ReadGIFSize(PFILE* file, int* width, int* height);
// One data sub-block into dest (room for 255 bytes); the bytes read.
int ReadGIFDataBlock(PFILE* file, uint8_t* dest);

// Writers overwrite the file; they never change the picture.
bool WritePNGImage(const std::string& fileName, Image* image, int dpi);
bool WriteTGAImage(const std::string& fileName, Image* image);
// quality 0 (coarsest) to 100.
bool WriteJPEGImage(const std::string& fileName, Image* image, int quality);

} // namespace ImageLib
} // namespace Gliv
