/*
 * Reads the first picture of a GIF file, either into a new 32-bit image or into one byte of each
 * pixel of a caller's buffer. The readers depend on the file position, so the order is fixed:
 * signature, screen, blocks up to the image descriptor, then the compressed data. DecodePixels
 * pulls colour indices from LzwDecoder, places them in the order RowOrder gives, and hands them to
 * a callback that turns an index into a pixel. Data that ends early does not fail the read; the
 * pixels decoded so far are kept.
 */
#include "graphics/codecs/CodecSupport.h"
#include "graphics/codecs/ImageLib.h"

#include "pak/PakFile.h"

#include <array>
#include <cstring>
#include <vector>

namespace Gliv::ImageLib {

namespace {

constexpr int kTableSize = 4096;
// One more than the table has codes, so a chain that visits every code once still fits together
// with the extra byte DecodeString pushes for a code not yet in the table.
constexpr int kStackSize = 4097;
constexpr int kMaxCodeWidth = 12;
// A code takes at least one bit and yields at most a full stack of indices.
constexpr int64_t kMaxPixelsPerByte = int64_t{8} * kStackSize;

constexpr uint8_t kExtensionIntroducer = 0x21;
constexpr uint8_t kImageSeparator = 0x2C;
constexpr uint8_t kTrailer = 0x3B;
constexpr uint8_t kGraphicControlLabel = 0xF9;

// Bytes are read one by one with FRead: the layer's character reader would
// drop bytes of value 13.
bool ReadByte(PFILE* file, uint8_t* value) {
    return PakFRead(value, 1, 1, file) == 1;
}

// Low byte first: 0x40, 0x01 gives 320. A size of 32768 or more comes out negative, which
// ReadToImage refuses. On a short read the value is left as it was, so callers that ignore the
// result keep their initial 0.
bool ReadSigned16(PFILE* file, int* value) {
    uint8_t bytes[2];
    if (PakFRead(bytes, 1, 2, file) != 2)
        return false;
    *value = static_cast<int16_t>(bytes[0] | bytes[1] << 8);
    return true;
}

// Consumes six bytes but compares five, so the version letter at the end is not checked.
bool ReadSignature(PFILE* file) {
    char signature[6];
    if (PakFRead(signature, 1, 6, file) != 6)
        return false;
    return std::memcmp(signature, "GIF87", 5) == 0 || std::memcmp(signature, "GIF89", 5) == 0;
}

// Colour table bytes, three per entry; a table cut short reads as black.
std::vector<uint8_t> ReadColorTable(PFILE* file, int entries) {
    std::vector<uint8_t> table(static_cast<size_t>(entries) * 3);
    PakFRead(table.data(), 1, table.size(), file);
    return table;
}

// The low three bits hold the exponent less one: 0 means 2 entries, 7 means 256.
int TableEntries(uint8_t flags) {
    return 1 << ((flags & 7) + 1);
}

struct ScreenInfo {
    int mWidth = 0;
    int mHeight = 0;
    std::vector<uint8_t> mGlobalTable;
    int mGlobalCount = 0;
};

// Expects the position just after the signature. The background and aspect bytes are read to step
// over them; the table, if there is one, follows directly.
void ReadScreen(PFILE* file, ScreenInfo* screen) {
    uint8_t flags = 0, background = 0, aspect = 0;
    ReadSigned16(file, &screen->mWidth);
    ReadSigned16(file, &screen->mHeight);
    ReadByte(file, &flags);
    ReadByte(file, &background);
    ReadByte(file, &aspect);
    if (flags & 0x80) {
        screen->mGlobalCount = TableEntries(flags);
        screen->mGlobalTable = ReadColorTable(file, screen->mGlobalCount);
    }
}

struct ImageInfo {
    int mWidth = 0;
    int mHeight = 0;
    bool mInterlaced = false;
    // Palette index of the see-through colour. No decoded index is -1, so the default matches
    // nothing.
    int mTransparent = -1;
    // The local table's bytes, or the global table's.
    std::vector<uint8_t> mTable;
    int mColorCount = 0;
};

void ReadExtension(PFILE* file, int* transparent) {
    uint8_t label = 0;
    if (!ReadByte(file, &label))
        return;
    uint8_t block[256];
    uint8_t control[256];
    int controlLength = 0;
    bool first = true;
    int length;
    // Runs to the empty block that ends the extension even when the content is of no interest;
    // otherwise ReadToImage would take the remaining data for block introducers.
    while ((length = ReadGIFDataBlock(file, block)) > 0) {
        if (first && label == kGraphicControlLabel) {
            std::memcpy(control, block, static_cast<size_t>(length));
            controlLength = length;
        }
        first = false;
    }
    // Bit 0 of the first byte says whether the index in the fourth byte applies. Without it, an
    // index set by an earlier extension stays in force.
    if (controlLength >= 4 && (control[0] & 1))
        *transparent = control[3];
}

// Reads the blocks up to the first image descriptor, the descriptor and its
// colour table. False at the end of the file or the trailer, and for a
// picture too large to be held.
bool ReadToImage(PFILE* file, ScreenInfo& screen, ImageInfo* image) {
    // Any other byte between blocks, such as a stray 0, is skipped.
    for (;;) {
        uint8_t introducer = 0;
        if (!ReadByte(file, &introducer) || introducer == kTrailer)
            return false;
        if (introducer == kExtensionIntroducer)
            ReadExtension(file, &image->mTransparent);
        else if (introducer == kImageSeparator)
            break;
    }
    int left = 0, top = 0;
    uint8_t flags = 0;
    // The position is read to reach the size behind it and is not used further, so pictures are
    // decoded from the top left corner.
    ReadSigned16(file, &left);
    ReadSigned16(file, &top);
    ReadSigned16(file, &image->mWidth);
    ReadSigned16(file, &image->mHeight);
    ReadByte(file, &flags);
    image->mInterlaced = (flags & 0x40) != 0;
    if (image->mWidth < 0 || image->mHeight < 0 || int64_t{image->mWidth} * image->mHeight > kMaxPixels)
        return false;
    if (flags & 0x80) {
        image->mColorCount = TableEntries(flags);
        image->mTable = ReadColorTable(file, image->mColorCount);
    } else {
        image->mColorCount = screen.mGlobalCount;
        // The table is moved, not copied, which leaves the screen without one; a second call on
        // the same screen could not fall back to it.
        image->mTable = std::move(screen.mGlobalTable);
    }
    return true;
}

// The LZW decoder of one picture: hands out colour indices one by one.
class LzwDecoder {
public:
    LzwDecoder(PFILE* file, int rootSize) : mFile(file), mRootSize(rootSize) {
        // Clear codes at or past the table size cannot be decoded.
        if (rootSize < 0 || rootSize >= kMaxCodeWidth) {
            mEnded = true;
            return;
        }
        mClearCode = 1 << rootSize;
        mEndCode = mClearCode + 1;
        Reset();
        for (int code = 0; code < mClearCode; ++code) {
            mPrefix[code] = 0;
            mSuffix[code] = static_cast<uint8_t>(code);
        }
    }

    // The next index, or -1 once decoding has ended.
    int NextIndex() {
        // Strings are decoded one at a time, when the last one is used up. The stack holds a
        // string with its final byte at the bottom, so popping gives it in reading order.
        if (mStackTop == 0 && !mEnded)
            DecodeString();
        if (mStackTop == 0)
            return -1;
        return mStack[--mStackTop];
    }

private:
    // Returns to the state after a clear code. The bits already read stay in the accumulator,
    // because the next code follows directly on the clear code.
    void Reset() {
        mCodeWidth = mRootSize + 1;
        mCodeMask = (1 << mCodeWidth) - 1;
        mNextCode = mClearCode + 2;
        mPrevious = -1;
    }

    bool ReadCode(int* code) {
        // Codes are packed from the low bit up and may cross bytes and data blocks. At width 9 the
        // bytes 0x00, 0x83 give code 256 and leave 7 bits with value 65 for the next code. At most
        // 11 bits are waiting when a byte is added, so the accumulator never holds more than 19.
        while (mBitCount < mCodeWidth) {
            if (mBlockPos >= mBlockLength) {
                mBlockLength = ReadGIFDataBlock(mFile, mBlock.data());
                mBlockPos = 0;
                if (mBlockLength <= 0)
                    return false;
            }
            mAccumulator |= static_cast<uint32_t>(mBlock[mBlockPos++]) << mBitCount;
            mBitCount += 8;
        }
        *code = static_cast<int>(mAccumulator & static_cast<uint32_t>(mCodeMask));
        mAccumulator >>= mCodeWidth;
        mBitCount -= mCodeWidth;
        return true;
    }

    bool Push(uint8_t value) {
        if (mStackTop >= kStackSize)
            return false;
        mStack[mStackTop++] = value;
        return true;
    }

    // Puts the string of the next code on the stack, or ends decoding.
    void DecodeString() {
        int code = 0;
        for (;;) {
            // The one code allowed without a table entry is mNextCode, the entry this step is
            // about to make. Anything above it cannot belong to the stream.
            if (!ReadCode(&code) || code > mNextCode || code == mEndCode) {
                mEnded = true;
                return;
            }
            if (code != mClearCode)
                break;
            Reset();
        }
        // The first code after a clear has no string before it, so it adds no table entry.
        if (mPrevious == -1) {
            Push(mSuffix[code]);
            mFirstByte = static_cast<uint8_t>(code);
            mPrevious = code;
            return;
        }
        const int incoming = code;
        // The code names the entry still to be made: the previous string followed by its own first
        // byte. With root size 8, the codes 256, 65, 258 give index 65, then 65 twice, and entry
        // 258 becomes prefix 65 with suffix 65.
        if (code == mNextCode) {
            Push(mFirstByte);
            code = mPrevious;
        }
        // Follows the prefixes from the string's last byte back to its first, which is a code
        // below the clear code. The limit in Push also bounds this walk.
        while (code >= mClearCode) {
            if (!Push(mSuffix[code])) {
                End();
                return;
            }
            code = mPrefix[code];
        }
        mFirstByte = mSuffix[code];
        Push(mFirstByte);
        // A full table stays as it is until a clear code comes: encoders may
        // go on with 12-bit codes instead of clearing.
        if (mNextCode < kTableSize) {
            // The new entry is the previous string plus the first byte of the current one, which
            // is why it can be made only after the walk above.
            mPrefix[mNextCode] = static_cast<uint16_t>(mPrevious);
            mSuffix[mNextCode] = mFirstByte;
            ++mNextCode;
            // The width grows once the next code no longer fits. With root size 8 that is at 512:
            // the width goes from 9 to 10 and the mask from 511 to 1023. At 4096 it stays at 12
            // bits.
            if ((mNextCode & mCodeMask) == 0 && mNextCode < kTableSize) {
                ++mCodeWidth;
                mCodeMask += mNextCode;
            }
        }
        mPrevious = incoming;
    }

    // Drops the half-built string as well, so NextIndex returns -1 at once.
    void End() {
        mEnded = true;
        mStackTop = 0;
    }

    PFILE* mFile;
    int mRootSize;
    int mClearCode = 0;
    int mEndCode = 0;
    int mNextCode = 0;
    int mCodeWidth = 0;
    int mCodeMask = 0;
    int mPrevious = -1;
    uint8_t mFirstByte = 0;
    bool mEnded = false;
    std::array<uint16_t, kTableSize> mPrefix{};
    std::array<uint8_t, kTableSize> mSuffix{};
    std::array<uint8_t, kStackSize> mStack{};
    int mStackTop = 0;
    std::array<uint8_t, 256> mBlock{};
    int mBlockLength = 0;
    int mBlockPos = 0;
    uint32_t mAccumulator = 0;
    int mBitCount = 0;
};

// Rows of an interlaced picture come in four passes.
class RowOrder {
public:
    RowOrder(int height, bool interlaced) : mHeight(height), mInterlaced(interlaced) {}

    int Row() const { return mRow; }

    void Advance() {
        if (!mInterlaced) {
            ++mRow;
            return;
        }
        static constexpr int kStart[4] = {0, 4, 2, 1};
        static constexpr int kStep[4] = {8, 8, 4, 2};
        mRow += kStep[mPass];
        // A loop, since a low picture can have passes without rows. Height 10 gives 0, 8, then 4,
        // then 2, 6, then 1, 3, 5, 7, 9; height 2 goes from row 0 straight to row 1 of the last
        // pass.
        while (mRow >= mHeight && mPass < 3) {
            ++mPass;
            mRow = kStart[mPass];
        }
    }

private:
    int mHeight;
    bool mInterlaced;
    int mPass = 0;
    int mRow = 0;
};

// Decodes width x height indices, handing each to put(x, y, index); stops
// when the data ends or put refuses an index.
template <class PutPixel>
void DecodePixels(PFILE* file, const ImageInfo& image, PutPixel put) {
    uint8_t rootSize = 0;
    if (!ReadByte(file, &rootSize))
        return;
    LzwDecoder decoder(file, rootSize);
    RowOrder rows(image.mHeight, image.mInterlaced);
    // Counts rows rather than testing the row number, which jumps about when interlaced. Both
    // orders yield as many valid rows as the picture is high.
    for (int counter = 0; counter < image.mHeight; ++counter) {
        const int y = rows.Row();
        for (int x = 0; x < image.mWidth; ++x) {
            const int index = decoder.NextIndex();
            if (index < 0 || !put(x, y, index))
                return;
        }
        rows.Advance();
    }
}

} // namespace

// The destination needs room for 255 bytes, the longest block a length byte can announce. The
// result is 0 for the closing empty block and at the end of the file alike, and a block cut short
// returns the bytes that were there.
int ReadGIFDataBlock(PFILE* file, uint8_t* dest) {
    uint8_t length = 0;
    if (!ReadByte(file, &length))
        return 0;
    return static_cast<int>(PakFRead(dest, 1, length, file));
}

std::unique_ptr<Image> GetGIFImage(const std::string& fileName, int lookupMode) {
    PakFileHandle file = OpenImageFile(fileName, lookupMode);
    if (!file || !ReadSignature(file.get()))
        return nullptr;
    ScreenInfo screen;
    ReadScreen(file.get(), &screen);
    ImageInfo info;
    // A size of 0 also results when the file ends inside the descriptor.
    if (!ReadToImage(file.get(), screen, &info) || info.mWidth == 0 || info.mHeight == 0)
        return nullptr;
    if (!DataCanFill(file.get(), int64_t{info.mWidth} * info.mHeight, kMaxPixelsPerByte))
        return nullptr;

    std::vector<uint32_t> palette(static_cast<size_t>(info.mColorCount));
    for (int i = 0; i < info.mColorCount; ++i) {
        const uint8_t* entry = &info.mTable[static_cast<size_t>(i) * 3];
        // Opaque, with red in the high colour byte: the entry 255, 128, 0 becomes 0xFFFF8000.
        palette[i] = 0xFF000000u | uint32_t{entry[0]} << 16 | uint32_t{entry[1]} << 8 | entry[2];
    }
    // Pixels that decoding never reaches stay transparent black.
    std::unique_ptr<Image> image = AllocateImage(info.mWidth, info.mHeight, true);
    if (!image)
        return nullptr;
    uint32_t* bits = image->mBits;
    const int width = info.mWidth;
    DecodePixels(file.get(), info, [&](int x, int y, int index) {
        // Tested before the range, so a transparent index beyond the colour table skips the pixel
        // instead of ending the decoding.
        if (index == info.mTransparent)
            return true;
        if (index >= info.mColorCount)
            return false;
        bits[static_cast<size_t>(y) * width + x] = palette[index];
        return true;
    });
    return image;
}

// Writes the first byte of the colour entry, its red, to every fourth byte from dest on; the other
// three bytes of a pixel are not touched. The stride is in bytes: with 400, pixel x = 3, y = 2
// lands at offset 812. Pixels the data does not reach keep their old value, and the result is
// still true.
bool ReadGIFIntoChannel(PFILE* file, int expectedWidth, int expectedHeight, uint8_t* dest, int destStride) {
    if (!ReadSignature(file))
        return false;
    ScreenInfo screen;
    ReadScreen(file, &screen);
    // Compares the screen size, the same one ReadGIFSize reports, not the size of the picture
    // inside it.
    if (screen.mWidth != expectedWidth || screen.mHeight != expectedHeight)
        return false;
    ImageInfo info;
    if (!ReadToImage(file, screen, &info) || info.mWidth == 0 || info.mHeight == 0)
        return false;
    // The caller's buffer is as large as the screen, which the picture must fit.
    if (info.mWidth > expectedWidth || info.mHeight > expectedHeight)
        return false;
    DecodePixels(file, info, [&](int x, int y, int index) {
        if (index != info.mTransparent && index >= info.mColorCount)
            return false;
        // The transparent case has to be settled first, as its index may lie past the end of the
        // table.
        const uint8_t value = index == info.mTransparent ? 0 : info.mTable[static_cast<size_t>(index) * 3];
        dest[static_cast<int64_t>(y) * destStride + 4 * int64_t{x}] = value;
        return true;
    });
    return true;
}

bool ReadGIFSize(PFILE* file, int* width, int* height) {
    if (!ReadSignature(file) || !ReadSigned16(file, width) || !ReadSigned16(file, height))
        return false;
    // Lets the same handle go on to ReadGIFIntoChannel, which begins with the signature. On
    // failure the position stays where reading stopped.
    PakFSeek(file, 0, 0);
    return true;
}

} // namespace Gliv::ImageLib
