#pragma once

// Growable byte array written and read back at bit positions: the serialised
// form of every save file and cache.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ShortCopy.h"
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
            return WriteFixedSlow(value, 1);
        *TakeAlignedRoom(1) = static_cast<Byte>(value);
    }
    void WriteNumBits(int value, int bitCount);
    void WriteBoolean(bool value) { WriteByte(value ? 1 : 0); }
    void WriteShort(short value) { WriteFixed<2>(static_cast<unsigned short>(value)); }
    void WriteLong(int value) { WriteFixed<4>(static_cast<unsigned>(value)); }
    void WriteBytes(const uchar* bytes, int count);
    void WriteString(const std::string& text)
    {
        if (text.size() > 0xFFFF || !HasAlignedRoom(2 + text.size()))
            return WriteStringSlow(text);
        AppendWithHeader<2>(reinterpret_cast<const uchar*>(text.data()), text.size());
    }
    void WriteUTF8String(const std::wstring& text);
    void WriteBuffer(const std::vector<uchar>& bytes) { WriteBlock(bytes.data(), bytes.size()); }
    void WriteBuffer(const Buffer& other);
    void WriteLine(const std::string& text);

    // Reads past the end give zeros or shortened values and leave the read
    // position past the end, which ReadPastEnd tells. A stored length larger
    // than the bytes left yields an empty result and leaves the position past
    // the end; a negative block length yields an empty block and consumes the
    // rest; a negative string length yields an empty string and consumes only
    // itself.
    uchar ReadByte()
    {
        if (!CanReadAligned(1))
            return ReadByteSlow();
        return static_cast<uchar>(mBytes[mReadAt++]);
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
        return static_cast<short>(static_cast<unsigned short>(LoadLittle<2>(TakeCursor(2))));
    }
    int ReadLong()
    {
        if (!CanReadAligned(4))
            return ReadLongSlow();
        return static_cast<int>(LoadLittle<4>(TakeCursor(4)));
    }
    void ReadBytes(uchar* bytes, int count);
    std::string ReadString()
    {
        if (CanReadAligned(2)) {
            const Byte* header = mBytes.get() + mReadAt;
            const unsigned length = LoadLittle<2>(header);
            // A negative length, its top bit set, takes the slow path, which consumes only the length.
            if (length < 0x8000 && CanReadAligned(2 + size_t{length})) {
                const auto* text = reinterpret_cast<const char*>(header + 2);
                mReadAt += 2 + size_t{length};
                if (length <= kShortText)
                    return ShortString(text, length);
                return std::string(text, length);
            }
        }
        return ReadStringSlow();
    }
    std::wstring ReadUTF8String();
    void ReadBuffer(std::vector<uchar>& bytes)
    {
        if (CanReadAligned(4)) {
            const Byte* header = mBytes.get() + mReadAt;
            const unsigned length = LoadLittle<4>(header);
            // One compare takes lengths from 1 to the largest positive int;
            // empty and negative ones go the slow way.
            if (length - 1 < 0x7FFFFFFFu && CanReadAligned(4 + size_t{length})) {
                mReadAt += 4 + size_t{length};
                // A short block copies in line into the room the vector has.
                if (length <= 32 && length <= bytes.capacity()) {
                    bytes.resize(length);
                    CopyShortBytes(bytes.data(), header + 4, length);
                } else {
                    const auto* body = reinterpret_cast<const uchar*>(header + 4);
                    bytes.assign(body, body + length);
                }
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
    // The data is held as char8_t, a byte type that, unlike unsigned char,
    // may not alias the buffer's own fields: after an inline path stores a
    // value's bytes, the compiler keeps the size and positions in registers
    // rather than reading them back from memory (a store of unsigned char
    // may have changed them). Outside code sees the data as unsigned char,
    // through which any object may be read and written.
    using Byte = char8_t;
    uchar* DataBytes() { return reinterpret_cast<uchar*>(mBytes.get()); }
    const uchar* DataBytes() const { return reinterpret_cast<const uchar*>(mBytes.get()); }
    // N bytes, least significant first, each way one load or store once
    // compiled. A store byte by byte keeps the byte type's aliasing rule,
    // which a memcpy would not.
    template <size_t N>
    static unsigned LoadLittle(const Byte* from)
    {
        unsigned bits = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&bits, from, N);
        } else {
            for (size_t i = 0; i < N; ++i)
                bits |= unsigned{from[i]} << (8 * i);
        }
        return bits;
    }
    template <size_t N>
    static void StoreLittle(Byte* to, unsigned bits)
    {
        for (size_t i = 0; i < N; ++i)
            to[i] = static_cast<Byte>(bits >> (8 * i));
    }
    // A short string is made at the fixed size of a string with no heap
    // block in the usual libraries, its bytes copied in line by overlapping
    // moves, then cut to its length: cheaper than the library's call for a
    // count it does not know. Only the string's own bytes are read: the room
    // past the data holds bytes never written, which must not be read even to
    // be cut away.
    static constexpr size_t kShortText = 15;
    static std::string ShortString(const char* text, size_t length)
    {
        std::string shortText(kShortText, '\0');
        CopyShortBytes(shortText.data(), text, length);
        shortText.erase(length);
        return shortText;
    }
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
    const Byte* TakeCursor(size_t count)
    {
        const Byte* at = mBytes.get() + mReadAt;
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
    // caller writes the bytes: a copy by memcpy may alias any member, so a
    // size updated after it would be read back from memory first.
    Byte* TakeAlignedRoom(size_t count)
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
        uchar* at = DataBytes() + mSize;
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
    // The low N bytes of bits, least significant first.
    template <size_t N>
    void WriteFixed(unsigned bits)
    {
        if (!HasAlignedRoom(N))
            return WriteFixedSlow(bits, N);
        StoreLittle<N>(TakeAlignedRoom(N), bits);
    }
    void WriteFixedSlow(unsigned bits, int count);
    // Count, as an N-byte header, and count bytes after it, where
    // HasAlignedRoom said they fit; the bytes must not lie in this buffer's data.
    template <size_t N>
    void AppendWithHeader(const uchar* bytes, size_t count)
    {
        Byte* at = TakeAlignedRoom(N + count);
        StoreLittle<N>(at, static_cast<unsigned>(count));
        CopyShortBytes(at + N, bytes, count);
    }
    // A length and the bytes after it; the bytes must not lie in this buffer's data.
    void WriteBlock(const uchar* bytes, size_t count)
    {
        if (count > 0x7FFFFFFF / 8 || !HasAlignedRoom(4 + count))
            return WriteBlockSlow(bytes, count);
        AppendWithHeader<4>(bytes, count);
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
    // Where a read wanted more than the data holds.
    void MarkReadPastEnd();

    // The data is the first mSize of mCapacity bytes; the rest is room to
    // grow into, left unset.
    std::unique_ptr<Byte[]> mBytes;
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
