#pragma once

// Growable byte array written and read back at bit positions: the serialised
// form of every save file and cache.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/StringUtils.h"

namespace Gliv {

class Buffer {
public:
    Buffer() = default;
    Buffer(const Buffer& other);
    // The moved-from buffer is left empty.
    Buffer(Buffer&& other) noexcept;
    Buffer& operator=(const Buffer& other);
    Buffer& operator=(Buffer&& other) noexcept;
    virtual ~Buffer() = default;

    void Clear();
    void SeekFront();
    // Positions are left as they were.
    void SetData(const std::vector<uchar>& data);
    void SetData(const uchar* data, int count);

    // Null when empty.
    uchar* GetDataPtr();
    const uchar* GetDataPtr() const;
    int GetDataLen() const;
    int GetDataLenBits() const;
    bool AtEnd() const;
    bool ReadPastEnd() const;

    // The fixed-size values are written and read in line when the position
    // is on a byte boundary, the usual case; the bit path is out of line.
    void WriteByte(uchar value)
    {
        if (!HasAlignedRoom(1))
            return WriteOwnBytes(&value, 1);
        *TakeAlignedRoom(1) = value;
    }
    void WriteNumBits(int value, int bitCount);
    void WriteBoolean(bool value) { WriteByte(value ? 1 : 0); }
    void WriteShort(short value)
    {
        const auto bits = static_cast<unsigned short>(value);
        const uchar bytes[2] = {static_cast<uchar>(bits), static_cast<uchar>(bits >> 8)};
        WriteFixed(bytes);
    }
    void WriteLong(int value)
    {
        const auto bits = static_cast<unsigned>(value);
        const uchar bytes[4] = {static_cast<uchar>(bits), static_cast<uchar>(bits >> 8),
                                static_cast<uchar>(bits >> 16), static_cast<uchar>(bits >> 24)};
        WriteFixed(bytes);
    }
    void WriteBytes(const uchar* bytes, int count);
    void WriteString(const std::string& text)
    {
        const auto length = static_cast<unsigned short>(text.size());
        if (text.size() > 0xFFFF || !HasAlignedRoom(2 + text.size()))
            return WriteStringSlow(text);
        const uchar header[2] = {static_cast<uchar>(length), static_cast<uchar>(length >> 8)};
        const auto* bytes = reinterpret_cast<const uchar*>(text.data());
        AppendWithHeader(header, bytes, text.size());
    }
    void WriteUTF8String(const std::wstring& text);
    void WriteBuffer(const std::vector<uchar>& bytes) { WriteBlock(bytes.data(), bytes.size()); }
    void WriteBuffer(const Buffer& other);
    void WriteLine(const std::string& text);

    // Reads past the end give zeros or shortened values. A stored length
    // larger than the bytes left (a negative block length included) yields an
    // empty result and consumes the rest; a negative string length yields an
    // empty string and consumes only itself.
    uchar ReadByte()
    {
        if (!CanReadAligned(1))
            return ReadByteSlow();
        return mBytes[mReadAt++];
    }
    int ReadNumBits(int bitCount, bool isSigned);
    bool ReadBoolean()
    {
        if (!CanReadAligned(1))
            return ReadBooleanSlow();
        return mBytes[mReadAt++] != 0;
    }
    short ReadShort()
    {
        if (!CanReadAligned(2))
            return ReadShortSlow();
        const uchar* bytes = TakeCursor(2);
        return static_cast<short>(static_cast<unsigned short>(bytes[0] | (bytes[1] << 8)));
    }
    int ReadLong()
    {
        if (!CanReadAligned(4))
            return ReadLongSlow();
        const uchar* bytes = TakeCursor(4);
        return static_cast<int>(static_cast<unsigned>(bytes[0]) | (static_cast<unsigned>(bytes[1]) << 8) |
                                (static_cast<unsigned>(bytes[2]) << 16) | (static_cast<unsigned>(bytes[3]) << 24));
    }
    void ReadBytes(uchar* bytes, int count);
    std::string ReadString()
    {
        if (CanReadAligned(2)) {
            const uchar* header = mBytes.get() + mReadAt;
            const unsigned length = header[0] | (header[1] << 8);
            // A negative length, its top bit set, takes the slow path, which consumes only the length.
            if (length < 0x8000 && CanReadAligned(2 + size_t{length})) {
                mReadAt += 2 + size_t{length};
                return std::string(reinterpret_cast<const char*>(header + 2), length);
            }
        }
        return ReadStringSlow();
    }
    std::wstring ReadUTF8String();
    void ReadBuffer(std::vector<uchar>& bytes)
    {
        if (CanReadAligned(4)) {
            const uchar* header = mBytes.get() + mReadAt;
            const unsigned length = static_cast<unsigned>(header[0]) | (static_cast<unsigned>(header[1]) << 8) |
                                    (static_cast<unsigned>(header[2]) << 16) |
                                    (static_cast<unsigned>(header[3]) << 24);
            // One compare takes lengths from 1 to the largest positive int;
            // empty and negative ones go the slow way.
            if (length - 1 < 0x7FFFFFFFu && CanReadAligned(4 + size_t{length})) {
                mReadAt += 4 + size_t{length};
                bytes.assign(header + 4, header + 4 + length);
                return;
            }
        }
        ReadBufferSlow(bytes);
    }
    void ReadBuffer(Buffer& other);
    std::string ReadLine();

    static int GetBitsNeeded(int value, bool isSigned);
    // Polynomial 0x04C11DB7, not reflected, no final XOR.
    unsigned GetCRC32(unsigned seed) const;
    // The whole content as UTF-8, without a leading byte-order mark.
    std::wstring UTF8ToWideString() const;

    // Eight hex digits of the bit count, then one character per 6 bits.
    std::string ToWebString() const;
    // Characters missing for the stated bit count leave the buffer shorter.
    void FromWebString(const std::string& text);

private:
    // The read position is kept as a byte index while it is byte-aligned and
    // not negative, so an inline read tests it against the size alone and
    // moves it by its byte count. Any other position is kReadOffGrid with the
    // bit position in the low 32 bits: far past any size, so the same test
    // sends it to the bit path.
    static constexpr size_t kReadOffGrid = size_t{1} << 62;
    int ReadBitPos() const
    {
        return mReadAt < kReadOffGrid ? static_cast<int>(mReadAt * 8) : static_cast<int>(static_cast<uint32_t>(mReadAt));
    }
    void SetReadBitPos(int bits)
    {
        mReadAt = bits >= 0 && bits % 8 == 0 ? static_cast<size_t>(bits / 8)
                                             : kReadOffGrid | static_cast<uint32_t>(bits);
    }
    // Whether count bytes lie whole at a byte-aligned read position.
    bool CanReadAligned(size_t count) const { return mReadAt + count <= mSize; }
    // The bytes at the read position, which moves past them; only where
    // CanReadAligned said so.
    const uchar* TakeCursor(size_t count)
    {
        const uchar* at = mBytes.get() + mReadAt;
        mReadAt += count;
        return at;
    }
    // The write position is kept as its distance from the end of the data,
    // so a byte-aligned write that appends moves it with the data's size
    // alone. It only moves forward until Clear, so the data's bit size is
    // worked out when asked (DataBitSize) rather than kept up on every write.
    int WriteBitPos() const { return static_cast<int>(static_cast<int64_t>(mSize) * 8 + mWriteBitShift); }
    void SetWriteBitPos(int bits)
    {
        mWriteBitShift = bits - static_cast<int64_t>(mSize) * 8;
        SyncAlignedCapacity();
    }
    bool IsWriteAligned() const { return (mWriteBitShift & 7) == 0; }
    // Whether count bytes can be appended at a byte-aligned write position
    // without growing: the one test on the inline write paths, since the
    // room they see is none while the position is mid-byte.
    bool HasAlignedRoom(size_t count) const { return mSize + count <= mAlignedCapacity; }
    // The count bytes at the end of the data, which the size now takes in,
    // where HasAlignedRoom said they fit. The size is stored before the
    // caller writes the bytes: a byte store may alias any member, so a size
    // updated after it would be read back from memory first.
    uchar* TakeAlignedRoom(size_t count)
    {
        const size_t size = mSize;
        mSize = size + count;
        return mBytes.get() + size;
    }
    // Kept up wherever the capacity or the write position's alignment changes.
    void SyncAlignedCapacity() { mAlignedCapacity = IsWriteAligned() ? mCapacity : 0; }
    // The larger of the size last set and the write position, if anything
    // was written since.
    int DataBitSize() const
    {
        const int writeBitPos = WriteBitPos();
        return writeBitPos > mWriteBitPosAtSize && writeBitPos > mDataBitSize ? writeBitPos : mDataBitSize;
    }
    void SetDataBitSize(int bits)
    {
        mDataBitSize = bits;
        mWriteBitPosAtSize = WriteBitPos();
    }
    // Room for count more bytes at the end of the data, growing it if need
    // be, which the caller fills whole; the write position moves past them
    // with the size.
    uchar* Extend(size_t count)
    {
        if (mCapacity - mSize < count)
            Grow(count);
        uchar* at = mBytes.get() + mSize;
        mSize += count;
        return at;
    }
    void Grow(size_t count);
    // A new byte at the end, zeroed for bit writes to fill.
    uchar& ExtendZeroed()
    {
        uchar& at = *Extend(1);
        at = 0;
        return at;
    }
    template <size_t N>
    void WriteFixed(const uchar (&bytes)[N])
    {
        if (!HasAlignedRoom(N))
            return WriteOwnBytes(bytes, N);
        std::memcpy(TakeAlignedRoom(N), bytes, N);
    }
    // A length header and count bytes after it, where HasAlignedRoom said
    // they fit; the bytes must not lie in this buffer's data.
    template <size_t N>
    void AppendWithHeader(const uchar (&header)[N], const uchar* bytes, size_t count)
    {
        uchar* at = TakeAlignedRoom(N + count);
        std::memcpy(at, header, N);
        if (count != 0)
            std::memcpy(at + N, bytes, count);
    }
    // A length and the bytes after it; the bytes must not lie in this buffer's data.
    void WriteBlock(const uchar* bytes, size_t count)
    {
        if (count > 0x7FFFFFFF / 8 || !HasAlignedRoom(4 + count))
            return WriteBlockSlow(bytes, count);
        const auto length = static_cast<unsigned>(count);
        const uchar header[4] = {static_cast<uchar>(length), static_cast<uchar>(length >> 8),
                                 static_cast<uchar>(length >> 16), static_cast<uchar>(length >> 24)};
        AppendWithHeader(header, bytes, count);
    }
    void WriteBlockSlow(const uchar* bytes, size_t count);
    // Replaces the data with count bytes, which may lie in the data itself.
    void Assign(const uchar* bytes, size_t count);
    void WriteStringSlow(const std::string& text);
    // Marked cold so the inline reads lay out their fast path straight.
    [[gnu::cold]] std::string ReadStringSlow();
    [[gnu::cold]] void ReadBufferSlow(std::vector<uchar>& bytes);
    [[gnu::cold]] uchar ReadByteSlow();
    [[gnu::cold]] bool ReadBooleanSlow();
    [[gnu::cold]] short ReadShortSlow();
    [[gnu::cold]] int ReadLongSlow();

    // Inline and defined in Buffer.cpp, their only user, so the hot paths
    // inline them even in position-independent builds.
    inline bool IsByteAvailable(int bitPos) const;
    inline int GetBytesLeft() const;
    inline uchar PeekByteAt(int bitPos) const;
    // Null, without moving, unless the bytes lie whole at a byte-aligned read position.
    inline const uchar* TakeAlignedBytes(int count);
    inline void AppendAligned(const uchar* bytes, size_t count);
    void AppendByteSlow(uchar value);
    // For sources that cannot lie inside the data.
    void WriteOwnBytes(const uchar* bytes, int count);
    // Appends count bytes from a read position off the byte grid, where
    // GetBytesLeft says they are there.
    template <typename Bytes>
    void AppendShiftedBytes(Bytes& out, int count);
    void SkipRemainingBytes();

    // The data is the first mSize of mCapacity bytes; the rest is room to
    // grow into, left unset.
    std::unique_ptr<uchar[]> mBytes;
    size_t mSize = 0;
    size_t mCapacity = 0;
    // mCapacity while the write position is byte-aligned, else 0.
    size_t mAlignedCapacity = 0;
    // As set by Clear, SetData or a block read into this buffer, when the
    // write position stood at mWriteBitPosAtSize.
    int mDataBitSize = 0;
    int mWriteBitPosAtSize = 0;
    // See ReadBitPos.
    size_t mReadAt = 0;
    // The write position less the data's size in bits.
    int64_t mWriteBitShift = 0;
};

}  // namespace Gliv
