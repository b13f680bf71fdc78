/*
 * Packs values into a growable byte array at bit granularity and reads them back in the same
 * order. Bits fill each byte from the lowest up and multi-byte numbers go low byte first, so a
 * reader must repeat the writer's sequence of calls and widths. Writes append at one position and
 * reads advance another; whole bytes are copied directly when aligned and shifted across two bytes
 * otherwise. Fixed-size reads that run short return zeros or what was left, and move the read
 * position beyond the end, where ReadPastEnd reports it.
 */
#include "foundation/Buffer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

namespace Gliv {

namespace {

// Entry i is the CRC register after eight shifts with i in its top byte, which lets GetCRC32 take
// a byte per step. For i = 1 the set bit falls out on the eighth shift, so the entry is 0x04C11DB7
// itself.
constexpr std::array<unsigned, 256> MakeCrcTable() {
    std::array<unsigned, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned value = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 0x80000000u) ? (value << 1) ^ 0x04C11DB7u : value << 1;
        table[i] = value;
    }
    return table;
}

constexpr std::array<unsigned, 256> kCrcTable = MakeCrcTable();

constexpr char kWebAlphabet[] = ".-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Characters outside the alphabet decode with all bits set; '+' is an alias of '.'.
constexpr std::array<uchar, 256> MakeWebDecodeTable() {
    std::array<uchar, 256> table{};
    for (auto& entry : table)
        entry = 63;
    // Stops at 64 to leave out the string's terminating zero.
    for (int i = 0; i < 64; ++i)
        table[static_cast<uchar>(kWebAlphabet[i])] = static_cast<uchar>(i);
    table['+'] = 0;
    return table;
}

constexpr std::array<uchar, 256> kWebDecodeTable = MakeWebDecodeTable();

// A character that is not a hex digit counts as 0, so FromWebString does not reject a malformed
// header.
int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 0;
}

// Bit counts are ints; data too large for one saturates rather than wrapping.
int BitsOf(size_t bytes) {
    return static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(bytes) * 8, INT32_MAX));
}

// A shift by 32 is undefined for a 32-bit value, hence the separate case for a full mask.
unsigned LowMask(int bits) {
    return bits >= 32 ? ~0u : (1u << bits) - 1;
}

}  // namespace

Buffer::Buffer(const Buffer& other)
    : mDataBitSize(other.mDataBitSize),
      mWriteBitPosAtSize(other.mWriteBitPosAtSize),
      mReadAt(other.mReadAt) {
    Assign(other.DataBytes(), other.mSize);
    mWriteBitShift = other.mWriteBitShift;
    SyncAlignedCapacity();
}

// The moved-from mBytes is null, so the sizes and positions are zeroed with it; a leftover mSize
// or mCapacity would describe storage that is gone.
Buffer::Buffer(Buffer&& other) noexcept
    : mBytes(std::move(other.mBytes)),
      mSize(std::exchange(other.mSize, 0)),
      mCapacity(std::exchange(other.mCapacity, 0)),
      mAlignedCapacity(std::exchange(other.mAlignedCapacity, 0)),
      mDataBitSize(std::exchange(other.mDataBitSize, 0)),
      mWriteBitPosAtSize(std::exchange(other.mWriteBitPosAtSize, 0)),
      mReadAt(std::exchange(other.mReadAt, 0)),
      mWriteBitShift(std::exchange(other.mWriteBitShift, 0)) {}

Buffer& Buffer::operator=(const Buffer& other) {
    if (this != &other) {
        // Assign puts this buffer's own write position back, so the positions of the other buffer
        // must be copied after it.
        Assign(other.DataBytes(), other.mSize);
        mDataBitSize = other.mDataBitSize;
        mWriteBitPosAtSize = other.mWriteBitPosAtSize;
        mReadAt = other.mReadAt;
        mWriteBitShift = other.mWriteBitShift;
        SyncAlignedCapacity();
    }
    return *this;
}

Buffer& Buffer::operator=(Buffer&& other) noexcept {
    if (this != &other) {
        mBytes = std::move(other.mBytes);
        mSize = std::exchange(other.mSize, 0);
        mCapacity = std::exchange(other.mCapacity, 0);
        mAlignedCapacity = std::exchange(other.mAlignedCapacity, 0);
        mDataBitSize = std::exchange(other.mDataBitSize, 0);
        mWriteBitPosAtSize = std::exchange(other.mWriteBitPosAtSize, 0);
        mReadAt = std::exchange(other.mReadAt, 0);
        mWriteBitShift = std::exchange(other.mWriteBitShift, 0);
    }
    return *this;
}

// With 64 bytes full, asking for 1 more gives 128 and asking for 100 more gives 164. Room past
// mSize is uninitialised, and pointers into the old storage are invalid afterwards.
void Buffer::Grow(size_t count) {
    // Doubling keeps appends amortised constant; the first growth starts
    // with room for a small record.
    const size_t capacity = std::max({mSize + count, mCapacity * 2, size_t{64}});
    auto bytes = std::make_unique_for_overwrite<Byte[]>(capacity);
    if (mSize != 0)
        std::memcpy(bytes.get(), mBytes.get(), mSize);
    mBytes = std::move(bytes);
    mCapacity = capacity;
    SyncAlignedCapacity();
}

// Replaces the bytes but keeps the write position, which is read before mSize changes and set
// again after. A source inside the current data is allowed: new room is filled before the old is
// freed, and memmove handles the overlap.
void Buffer::Assign(const uchar* bytes, size_t count) {
    const int writeBitPos = WriteBitPos();
    if (count > mCapacity) {
        // Copied into new room before the old is freed: the source may be the data itself.
        auto fresh = std::make_unique_for_overwrite<Byte[]>(count);
        std::memcpy(fresh.get(), bytes, count);
        mBytes = std::move(fresh);
        mCapacity = count;
    } else if (count != 0) {
        std::memmove(mBytes.get(), bytes, count);
    }
    mSize = count;
    SetWriteBitPos(writeBitPos);
}

// Tells whether eight whole bits remain from bitPos, by the bytes held. At bit 9 the value spans
// bytes 1 and 2, so mSize must be at least 3; this is what keeps PeekByteAt's second byte in
// range. The 64-bit sum cannot overflow near the int limit.
inline bool Buffer::IsByteAvailable(int bitPos) const {
    return bitPos >= 0 && static_cast<size_t>((static_cast<int64_t>(bitPos) + 7) / 8) < mSize;
}

inline int Buffer::GetBytesLeft() const {
    const int readBitPos = ReadBitPos();
    if (readBitPos < 0)
        return 0;
    const int64_t left = static_cast<int64_t>(mSize) - (static_cast<int64_t>(readBitPos) + 7) / 8;
    return left > 0 ? static_cast<int>(left) : 0;
}

// Does no bounds check; the caller must have used IsByteAvailable or GetBytesLeft. At offset 3,
// bytes 0xF8 and 0x07 give 0x1F | 0xE0 = 0xFF.
inline uchar Buffer::PeekByteAt(int bitPos) const {
    const size_t index = static_cast<size_t>(bitPos / 8);
    const int offset = bitPos % 8;
    const uchar* bytes = DataBytes();
    if (offset == 0)
        return bytes[index];
    return static_cast<uchar>((bytes[index] >> offset) | (bytes[index + 1] << (8 - offset)));
}

// Null is no error by itself: ReadStringSlow and ReadBufferSlow have already checked the length
// and then copy through AppendShiftedBytes.
inline const uchar* Buffer::TakeAlignedBytes(int count) {
    if (!CanReadAligned(static_cast<size_t>(count)))
        return nullptr;
    return reinterpret_cast<const uchar*>(TakeCursor(static_cast<size_t>(count)));
}

inline void Buffer::AppendAligned(const uchar* bytes, size_t count) {
    if (count == 0)
        return;
    std::memcpy(Extend(count), bytes, count);
}

void Buffer::AppendByteSlow(uchar value) {
    const int writeBitPos = WriteBitPos();
    const int offset = writeBitPos % 8;
    if (mSize == 0)
        ExtendZeroed();
    // The reference must be finished with before Extend, since growth frees the old storage. At
    // offset 3, 0xFF puts 0xF8 into the last byte and 0x07 into the new one.
    uchar& last = DataBytes()[mSize - 1];
    last = static_cast<uchar>(last | (value << offset));
    *Extend(1) = static_cast<uchar>(value >> (8 - offset));
    SetWriteBitPos(writeBitPos + 8);
}

// Splits the value low byte first, so 0x1234 with count 2 is written as 0x34, 0x12. The count must
// not exceed the four bytes of the array.
void Buffer::WriteFixedSlow(unsigned bits, int count) {
    uchar bytes[4];
    for (int i = 0; i < count; ++i)
        bytes[i] = static_cast<uchar>(bits >> (8 * i));
    WriteOwnBytes(bytes, count);
}

// The source must lie outside this buffer's data, because growth during the write would free it;
// WriteBytes makes sure of that first.
void Buffer::WriteOwnBytes(const uchar* bytes, int count) {
    if (IsWriteAligned()) {
        AppendAligned(bytes, static_cast<size_t>(count));
    } else {
        for (int i = 0; i < count; ++i)
            AppendByteSlow(bytes[i]);
    }
}

// Checks no bounds, so callers compare count with GetBytesLeft first. The read position is stored
// once, after the last byte.
template <typename Bytes>
void Buffer::AppendShiftedBytes(Bytes& out, int count) {
    out.reserve(out.size() + static_cast<size_t>(count));
    int readBitPos = ReadBitPos();
    for (int i = 0; i < count; ++i, readBitPos += 8)
        out.push_back(static_cast<typename Bytes::value_type>(PeekByteAt(readBitPos)));
    SetReadBitPos(readBitPos);
}

void Buffer::SkipRemainingBytes() {
    SetReadBitPos(ReadBitPos() + GetBytesLeft() * 8);
}

void Buffer::MarkReadPastEnd() {
    // One bit past the end is enough for ReadPastEnd and for every later read
    // to find nothing; the position of the read that fell short is of no use.
    const int end = DataBitSize();
    // The first test keeps end + 1 from overflowing when BitsOf has saturated the size.
    if (end < INT32_MAX && ReadBitPos() <= end)
        SetReadBitPos(end + 1);
}

// Keeps mBytes and mCapacity, so later writes reuse the storage.
void Buffer::Clear() {
    mSize = 0;
    mReadAt = 0;
    mWriteBitShift = 0;
    SyncAlignedCapacity();
    SetDataBitSize(0);
}

void Buffer::SeekFront() {
    mReadAt = 0;
}

void Buffer::SetData(const std::vector<uchar>& data) {
    Assign(data.data(), data.size());
    SetDataBitSize(BitsOf(mSize));
}

void Buffer::SetData(const uchar* data, int count) {
    // A null pointer or a count of zero or less empties the buffer.
    Assign(data, data == nullptr || count <= 0 ? 0 : static_cast<size_t>(count));
    SetDataBitSize(BitsOf(mSize));
}

uchar* Buffer::GetDataPtr() {
    return mSize == 0 ? nullptr : DataBytes();
}

const uchar* Buffer::GetDataPtr() const {
    return mSize == 0 ? nullptr : DataBytes();
}

int Buffer::GetDataLen() const {
    // Never more than the bytes held, even when positions were carried over a SetData.
    const int64_t byLength = (static_cast<int64_t>(DataBitSize()) + 7) / 8;
    return static_cast<int>(std::min<int64_t>(byLength, static_cast<int64_t>(mSize)));
}

int Buffer::GetDataLenBits() const {
    return DataBitSize();
}

bool Buffer::AtEnd() const {
    return ReadBitPos() >= DataBitSize();
}

// AtEnd is already true once everything has been read; this needs a position beyond it, which
// MarkReadPastEnd produces.
bool Buffer::ReadPastEnd() const {
    return ReadBitPos() > DataBitSize();
}

// Takes the value from its lowest bit up, in pieces that end at byte boundaries. Writing 45 in 6
// bits at offset 5 puts its low three bits (5) in as 0xA0, then the upper three (5) into a new
// byte as 0x05. Bits past the 32nd are written as zero, since shifting that far is undefined.
void Buffer::WriteNumBits(int value, int bitCount) {
    const unsigned bits = static_cast<unsigned>(value);
    int done = 0;
    while (done < bitCount) {
        const int writeBitPos = WriteBitPos();
        const int offset = writeBitPos % 8;
        uchar& last = offset == 0 || mSize == 0 ? ExtendZeroed() : DataBytes()[mSize - 1];
        const int take = std::min(8 - offset, bitCount - done);
        const unsigned chunk = done < 32 ? (bits >> done) & LowMask(take) : 0;
        last = static_cast<uchar>(last | (chunk << offset));
        done += take;
        SetWriteBitPos(writeBitPos + take);
    }
}

void Buffer::WriteBytes(const uchar* bytes, int count) {
    if (bytes == nullptr || count <= 0)
        return;
    const uchar* own = DataBytes();
    // std::less orders pointers even into unrelated arrays, where the built-in < gives no defined
    // answer.
    const std::less<const uchar*> before;
    if (!before(bytes, own) && before(bytes, own + mSize)) {
        // Growing the data would move the source from under us.
        const std::vector<uchar> copy(bytes, bytes + count);
        WriteBytes(copy.data(), count);
        return;
    }
    WriteOwnBytes(bytes, count);
}

void Buffer::WriteStringSlow(const std::string& text) {
    WriteShort(static_cast<short>(static_cast<uint16_t>(text.size())));
    WriteBytes(reinterpret_cast<const uchar*>(text.data()), static_cast<int>(text.size()));
}

void Buffer::WriteUTF8String(const std::wstring& text) {
    // Pads to a byte boundary, so position 13 becomes 16; ReadUTF8String skips the same padding.
    if (const int writeBitPos = WriteBitPos(); writeBitPos % 8 != 0)
        SetWriteBitPos(writeBitPos + 8 - writeBitPos % 8);
    // The count must name exactly the characters a reader takes back: the
    // ones UTF-8 cannot carry or a reader refuses (surrogates, U+FFFE/FFFF)
    // are left out, and the count stays positive as a signed short.
    std::wstring kept;
    for (const wchar_t c : text) {
        const auto code = static_cast<uint32_t>(c);
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF)
            continue;
        if (kept.size() == 0x7FFF)
            break;
        kept.push_back(c);
    }
    // The prefix counts characters, not encoded bytes.
    WriteShort(static_cast<short>(kept.size()));
    const std::string encoded = WStringToUTF8(kept);
    WriteBytes(reinterpret_cast<const uchar*>(encoded.data()), static_cast<int>(encoded.size()));
}

void Buffer::WriteBlockSlow(const uchar* bytes, size_t count) {
    WriteLong(static_cast<int>(count));
    WriteBytes(bytes, static_cast<int>(count));
}

// Only whole bytes travel: a 13-bit buffer is written as 2 bytes and ReadBuffer gives it back with
// 16 bits.
void Buffer::WriteBuffer(const Buffer& other) {
    if (&other == this) {
        // Taken aside first: growing the data would move it from under the write.
        const Buffer copy(*this);
        WriteBlock(copy.DataBytes(), copy.mSize);
        return;
    }
    WriteBlock(other.DataBytes(), other.mSize);
}

// ReadLine ends at the line feed and drops the carriage return, so text holding a line feed comes
// back as several lines.
void Buffer::WriteLine(const std::string& text) {
    static constexpr uchar kLineEnd[2] = {0x0D, 0x0A};
    WriteBytes(reinterpret_cast<const uchar*>(text.data()), static_cast<int>(text.size()));
    WriteOwnBytes(kLineEnd, 2);
}

uchar Buffer::ReadByteSlow() {
    const int readBitPos = ReadBitPos();
    if (!IsByteAvailable(readBitPos)) {
        MarkReadPastEnd();
        return 0;
    }
    SetReadBitPos(readBitPos + 8);
    return PeekByteAt(readBitPos);
}

// The loop is bounded by the bytes held, not by DataBitSize: reading 16 bits of a 13-bit buffer
// succeeds, but leaves the position where ReadPastEnd is true. Bits past the 32nd are consumed and
// dropped.
int Buffer::ReadNumBits(int bitCount, bool isSigned) {
    unsigned result = 0;
    unsigned lastBit = 0;
    int done = 0;
    int readBitPos = ReadBitPos();
    while (done < bitCount && readBitPos >= 0 && static_cast<size_t>(readBitPos / 8) < mSize) {
        const int offset = readBitPos % 8;
        const int take = std::min(8 - offset, bitCount - done);
        const unsigned chunk = (static_cast<unsigned>(DataBytes()[readBitPos / 8]) >> offset) & LowMask(take);
        if (done < 32)
            result |= chunk << done;
        lastBit = (chunk >> (take - 1)) & 1;
        done += take;
        readBitPos += take;
    }
    SetReadBitPos(readBitPos);
    if (done < bitCount)
        MarkReadPastEnd();
    // The highest bit read is the sign. Five bits 10110 read as 22, and filling the bits above
    // turns that into -10. At 32 bits there is nothing to fill and the shift would be undefined.
    if (isSigned && lastBit != 0 && bitCount < 32)
        result |= ~0u << bitCount;
    return static_cast<int>(result);
}

// Consumes a whole byte, not one bit.
bool Buffer::ReadBooleanSlow() {
    if (!IsByteAvailable(ReadBitPos())) {
        MarkReadPastEnd();
        return false;
    }
    return ReadByte() != 0;
}

short Buffer::ReadShortSlow() {
    if (!IsByteAvailable(ReadBitPos())) {
        MarkReadPastEnd();
        return 0;
    }
    const unsigned low = ReadByte();
    // With a single byte left, that byte is returned as the low half and the read is marked as
    // short.
    if (!IsByteAvailable(ReadBitPos())) {
        MarkReadPastEnd();
        return static_cast<short>(low);
    }
    const unsigned high = ReadByte();
    return static_cast<short>(static_cast<uint16_t>(low | (high << 8)));
}

int Buffer::ReadLongSlow() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        if (!IsByteAvailable(ReadBitPos())) {
            MarkReadPastEnd();
            break;
        }
        // Widening to uint32_t first keeps the shift by 24 out of the sign bit of an int.
        value |= static_cast<uint32_t>(ReadByte()) << (8 * i);
    }
    return static_cast<int>(value);
}

void Buffer::ReadBytes(uchar* bytes, int count) {
    if (bytes == nullptr || count <= 0)
        return;
    const int available = std::min(count, GetBytesLeft());
    int readBitPos = ReadBitPos();
    if (readBitPos % 8 == 0) {
        if (available > 0)
            std::memcpy(bytes, DataBytes() + readBitPos / 8, static_cast<size_t>(available));
        readBitPos += available * 8;
    } else {
        for (int i = 0; i < available; ++i) {
            bytes[i] = PeekByteAt(readBitPos);
            readBitPos += 8;
        }
    }
    SetReadBitPos(readBitPos);
    if (available < count) {
        // The caller's array is filled to its full count, with zeros after the bytes that were
        // available.
        std::memset(bytes + available, 0, static_cast<size_t>(count - available));
        MarkReadPastEnd();
    }
}

std::string Buffer::ReadStringSlow() {
    const int length = ReadShort();
    if (length <= 0)
        return {};
    // Checked before any allocation, so a corrupt length cannot ask for more than the data holds.
    if (length > GetBytesLeft()) {
        MarkReadPastEnd();
        return {};
    }
    if (const uchar* bytes = TakeAlignedBytes(length))
        return std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
    std::string text;
    AppendShiftedBytes(text, length);
    return text;
}

std::wstring Buffer::ReadUTF8String() {
    if (const int readBitPos = ReadBitPos(); readBitPos % 8 != 0)
        SetReadBitPos(readBitPos + 8 - readBitPos % 8);
    const int count = ReadShort();
    std::wstring text;
    int readBitPos = ReadBitPos();
    if (count <= 0 || readBitPos < 0)
        return text;
    const uchar* end = DataBytes() + GetDataLen();
    const uchar* cursor = DataBytes() + readBitPos / 8;
    for (int i = 0; i < count && cursor < end; ++i) {
        unsigned codePoint = 0;
        // The byte length is known only by decoding, so the position advances by what each
        // character used: a two-byte character moves it 16 bits. A sequence that does not decode
        // ends the text after the last good character.
        const int used = DecodeUTF8Char(&cursor, static_cast<int>(end - cursor), &codePoint);
        if (used == 0)
            break;
        text.push_back(static_cast<wchar_t>(codePoint));
        readBitPos += used * 8;
    }
    SetReadBitPos(readBitPos);
    // The data ran out before the characters the count promised.
    if (static_cast<int>(text.size()) < count && cursor == end)
        MarkReadPastEnd();
    return text;
}

void Buffer::ReadBufferSlow(std::vector<uchar>& bytes) {
    bytes.clear();
    const int length = ReadLong();
    if (length == 0)
        return;
    // A negative length cannot be skipped exactly, so the remaining whole bytes are dropped and
    // the result stays empty.
    if (length < 0) {
        SkipRemainingBytes();
        return;
    }
    if (length > GetBytesLeft()) {
        MarkReadPastEnd();
        return;
    }
    if (const uchar* aligned = TakeAlignedBytes(length)) {
        bytes.assign(aligned, aligned + length);
        return;
    }
    AppendShiftedBytes(bytes, length);
}

void Buffer::ReadBuffer(Buffer& other) {
    // Reading into a separate vector first lets other be this same buffer.
    std::vector<uchar> bytes;
    ReadBuffer(bytes);
    other.Assign(bytes.data(), bytes.size());
    other.SetDataBitSize(BitsOf(other.mSize));
}

std::string Buffer::ReadLine() {
    std::string line;
    while (IsByteAvailable(ReadBitPos())) {
        const uchar c = ReadByte();
        if (c == 0 || c == '\n')
            break;
        if (c != '\r')
            line.push_back(static_cast<char>(c));
    }
    return line;
}

int Buffer::GetBitsNeeded(int value, bool isSigned) {
    // The complement, unlike negation, cannot overflow for the lowest int. Signed 5 needs 3 + 1 =
    // 4 bits, -5 becomes 4 and needs 4 too; an unsigned 0 needs none.
    const unsigned magnitude = value >= 0 ? static_cast<unsigned>(value) : ~static_cast<unsigned>(value);
    return static_cast<int>(std::bit_width(magnitude)) + (isSigned ? 1 : 0);
}

// Works from the top bit down with no final inversion, so the result for one piece can be the seed
// for the next. It covers whole bytes, including unused bits of the last.
unsigned Buffer::GetCRC32(unsigned seed) const {
    uint32_t crc = seed;
    for (size_t i = 0; i < mSize; ++i)
        crc = (crc << 8) ^ kCrcTable[((crc >> 24) ^ DataBytes()[i]) & 0xFF];
    return crc;
}

std::wstring Buffer::UTF8ToWideString() const {
    std::wstring text;
    const uchar* cursor = DataBytes();
    const uchar* end = cursor + GetDataLen();
    bool first = true;
    while (cursor < end) {
        unsigned codePoint = 0;
        if (DecodeUTF8Char(&cursor, static_cast<int>(end - cursor), &codePoint) == 0)
            break;
        // Only a mark at the very start is dropped; a later U+FEFF is kept as text.
        const bool byteOrderMark = first && codePoint == 0xFEFF;
        first = false;
        if (!byteOrderMark)
            text.push_back(static_cast<wchar_t>(codePoint));
    }
    return text;
}

// Writes the bit count as eight hex digits, then one character per six bits, lowest first. A
// single byte 0x41 with 8 bits written gives 00000008--, since both its low six bits and the
// remaining two have the value 1.
std::string Buffer::ToWebString() const {
    char header[9];
    const int writeBitPos = WriteBitPos();
    std::snprintf(header, sizeof header, "%08X", static_cast<unsigned>(writeBitPos));
    std::string text(header);
    const int64_t characters = writeBitPos > 0 ? (static_cast<int64_t>(writeBitPos) + 5) / 6 : 0;
    text.reserve(text.size() + static_cast<size_t>(characters));
    const int64_t endBit = static_cast<int64_t>(mSize) * 8;
    int64_t bitPos = 0;
    for (int64_t i = 0; i < characters; ++i) {
        unsigned value = 0;
        for (int bit = 0; bit < 6 && bitPos < endBit; ++bit, ++bitPos)
            value |= ((DataBytes()[static_cast<size_t>(bitPos / 8)] >> (bitPos % 8)) & 1u) << bit;
        text.push_back(kWebAlphabet[value]);
    }
    return text;
}

void Buffer::FromWebString(const std::string& text) {
    Clear();
    if (text.size() < 8)
        return;
    uint32_t remaining = 0;
    for (size_t i = 0; i < 8; ++i)
        remaining = (remaining << 4) | static_cast<uint32_t>(HexDigitValue(text[i]));
    for (size_t i = 8; i < text.size() && remaining > 0; ++i) {
        // The last character may carry fewer than six real bits: for a count of 8, the second
        // contributes only two. Characters after the count is used up are ignored.
        const int take = static_cast<int>(std::min<uint32_t>(6, remaining));
        WriteNumBits(kWebDecodeTable[static_cast<uchar>(text[i])], take);
        remaining -= static_cast<uint32_t>(take);
    }
    mReadAt = 0;
}

}  // namespace Gliv
