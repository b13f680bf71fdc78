#pragma once

// Growable byte array written and read back at bit positions: the serialised
// form of every save file and cache.

#include <string>
#include <vector>

#include "foundation/StringUtils.h"

namespace Gliv {

class Buffer {
public:
    Buffer() = default;
    Buffer(const Buffer&) = default;
    Buffer(Buffer&&) = default;
    Buffer& operator=(const Buffer&) = default;
    Buffer& operator=(Buffer&&) = default;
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

    void WriteByte(uchar value);
    void WriteNumBits(int value, int bitCount);
    void WriteBoolean(bool value);
    void WriteShort(short value);
    void WriteLong(int value);
    void WriteBytes(const uchar* bytes, int count);
    void WriteString(const std::string& text);
    void WriteUTF8String(const std::wstring& text);
    void WriteBuffer(const std::vector<uchar>& bytes);
    void WriteBuffer(const Buffer& other);
    void WriteLine(const std::string& text);

    // Reads past the end give zeros or shortened values. A stored length
    // larger than the bytes left (a negative block length included) yields an
    // empty result and consumes the rest; a negative string length yields an
    // empty string and consumes only itself.
    uchar ReadByte();
    int ReadNumBits(int bitCount, bool isSigned);
    bool ReadBoolean();
    short ReadShort();
    int ReadLong();
    void ReadBytes(uchar* bytes, int count);
    std::string ReadString();
    std::wstring ReadUTF8String();
    void ReadBuffer(std::vector<uchar>& bytes);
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
    // Inline and defined in Buffer.cpp, their only user, so the hot paths
    // inline them even in position-independent builds.
    inline bool IsByteAvailable(int bitPos) const;
    inline bool CanReadAligned(int count) const;
    inline int GetBytesLeft() const;
    inline uchar PeekByteAt(int bitPos) const;
    // Null, without moving, unless the bytes lie whole at a byte-aligned read position.
    inline const uchar* TakeAlignedBytes(int count);
    inline void AdvanceWrite(int bits);
    inline void AppendAligned(const uchar* bytes, size_t count);
    void AppendByteSlow(uchar value);
    // For sources that cannot lie inside mData.
    inline void WriteOwnBytes(const uchar* bytes, int count);
    template <size_t N>
    void WriteFixed(const uchar (&bytes)[N]);
    void SkipRemainingBytes();

    std::vector<uchar> mData;
    int mDataBitSize = 0;
    int mReadBitPos = 0;
    int mWriteBitPos = 0;
};

}  // namespace Gliv
