/*
 * Checks Buffer's packed format, in which values fill each byte from its lowest bit upward, may
 * start at any bit offset, and store integers and length headers little-endian. BufferOf and
 * ContentOf turn byte vectors into buffers and back, so expected results can be written as plain
 * bytes. Tests compare written bytes with literals, read values back in the order they were
 * written, or hand the readers cut and damaged data. A buffer keeps separate read and write
 * positions, so a test can write a whole record and then read it from the front without seeking.
 * Later tests cover the checksum, the web text form and what assignment, moves, SetData and Clear
 * do to content and positions.
 */
#include "foundation/Buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

using namespace Gliv;

namespace {

using Bytes = std::vector<uchar>;

// A cleared buffer has a null data pointer, which becomes an empty vector here. The length is in
// whole bytes, so a partly filled last byte is included: 11 bits come back as two bytes.
Bytes ContentOf(const Buffer& buffer) {
    const uchar* data = buffer.GetDataPtr();
    return data ? Bytes(data, data + buffer.GetDataLen()) : Bytes();
}

// The content set this way has a bit length that is a multiple of 8, and reading starts at the
// first byte because the buffer is new.
Buffer BufferOf(const Bytes& bytes) {
    Buffer buffer;
    buffer.SetData(bytes);
    return buffer;
}

// The bit length is stored apart from the bytes because the byte count cannot show it: 11 bits and
// 16 bits both take two bytes.
struct WriteCase {
    const char* name;
    std::function<void(Buffer&)> write;
    Bytes bytes;
    int bits;
};

}  // namespace

TEST(BufferTest, WritesTheByteFormat) {
    // In "bits then byte", 5 fills the low three bits (101), the low five bits of 0xFF complete
    // the first byte as 0xFD, and the other three make 0x07. In the "utf-8 widths" case the header
    // counts characters, not bytes: four are kept, taking 1 + 2 + 3 + 4 = 10 bytes, and with the
    // two header bytes that is 96 bits.
    const std::vector<WriteCase> cases = {
        {"long little-endian", [](Buffer& b) { b.WriteLong(0x12345678); }, {0x78, 0x56, 0x34, 0x12}, 32},
        {"negative long", [](Buffer& b) { b.WriteLong(-2); }, {0xFE, 0xFF, 0xFF, 0xFF}, 32},
        {"short", [](Buffer& b) { b.WriteShort(-32768); }, {0x00, 0x80}, 16},
        {"booleans", [](Buffer& b) { b.WriteBoolean(true); b.WriteBoolean(false); }, {0x01, 0x00}, 16},
        {"bits then byte", [](Buffer& b) { b.WriteNumBits(5, 3); b.WriteByte(0xFF); }, {0xFD, 0x07}, 11},
        {"bits keep only the low n", [](Buffer& b) { b.WriteNumBits(-1, 4); b.WriteNumBits(0x30, 4); }, {0x0F}, 8},
        {"bits across bytes", [](Buffer& b) { b.WriteNumBits(0x3FF, 10); }, {0xFF, 0x03}, 10},
        {"unaligned short", [](Buffer& b) { b.WriteNumBits(1, 1); b.WriteShort(0x0180); }, {0x01, 0x03, 0x00}, 17},
        {"unaligned bytes", [](Buffer& b) {
             // The nibble 0xF sits in the low half of the first byte, so each raw byte is split: B
             // joins it as 0xBF, A and the D of 0xCD form 0xDA, and C is left as 0x0C. The length
             // is 4 + 16 = 20 bits.
             const uchar raw[2] = {0xAB, 0xCD};
             b.WriteNumBits(0xF, 4);
             b.WriteBytes(raw, 2);
         }, {0xBF, 0xDA, 0x0C}, 20},
        {"string", [](Buffer& b) { b.WriteString("abc"); }, {0x03, 0x00, 'a', 'b', 'c'}, 40},
        {"empty string", [](Buffer& b) { b.WriteString(""); }, {0x00, 0x00}, 16},
        {"utf-8 string", [](Buffer& b) { b.WriteUTF8String(L"\u00E9"); }, {0x01, 0x00, 0xC3, 0xA9}, 32},
        {"utf-8 widths; what UTF-8 cannot carry or a reader refuses is neither counted nor written",
         [](Buffer& b) { b.WriteUTF8String(std::wstring{L'A', 0x7FF, 0xD800, 0xFFFD, 0xFFFF, 0x10FFFF, 0x110000}); },
         {0x04, 0x00, 0x41, 0xDF, 0xBF, 0xEF, 0xBF, 0xBD, 0xF4, 0x8F, 0xBF, 0xBF}, 96},
        {"utf-8 string starts on a byte boundary",
         [](Buffer& b) { b.WriteNumBits(1, 3); b.WriteUTF8String(L"a"); }, {0x01, 0x01, 0x00, 'a'}, 32},
        {"vector block", [](Buffer& b) { b.WriteBuffer(Bytes{0x10, 0x20}); }, {0x02, 0, 0, 0, 0x10, 0x20}, 48},
        {"nested buffer counts its bytes, not its bits", [](Buffer& b) {
             // Three bits occupy one byte, so the header says 1 and the byte 0x05 follows. The
             // inner length of 3 bits is not stored, and a reader gets 8 bits back.
             Buffer inner;
             inner.WriteNumBits(0x5, 3);
             b.WriteBuffer(inner);
         }, {0x01, 0, 0, 0, 0x05}, 40},
        {"line", [](Buffer& b) { b.WriteLine("hi"); }, {'h', 'i', 0x0D, 0x0A}, 32},
    };
    for (const auto& c : cases) {
        Buffer buffer;
        c.write(buffer);
        EXPECT_EQ(ContentOf(buffer), c.bytes) << c.name;
        EXPECT_EQ(buffer.GetDataLenBits(), c.bits) << c.name;
    }
}

// The reads must mirror the writes in order and width, since only strings and blocks store a
// length and nothing stores a type. The leading 5-bit field pushes what follows off the byte grid:
// "saved game" ends at bit 166, the UTF-8 string starts at the next boundary, bit 168, and the
// 18-bit field shifts the nested buffer and the block off the grid again.
TEST(BufferTest, ReadsBackAMixedRecordAtOddBitOffsets) {
    Buffer inner;
    inner.WriteString("inner");
    // Seven bytes of string plus two bits make 58 bits, so the nested buffer travels as eight
    // bytes.
    inner.WriteNumBits(3, 2);

    Buffer buffer;
    buffer.WriteNumBits(-3, 5);
    buffer.WriteByte(0xA5);
    buffer.WriteBoolean(true);
    buffer.WriteShort(-1234);
    buffer.WriteLong(-123456789);
    buffer.WriteNumBits(1, 1);
    buffer.WriteString("saved game");
    buffer.WriteUTF8String(L"caf\u00E9 \u20AC \U0001F600");
    buffer.WriteNumBits(0x2AAAA, 18);
    buffer.WriteBuffer(inner);
    buffer.WriteBuffer(Bytes{1, 2, 3});
    buffer.WriteLine("last line");

    // In five bits -3 is 11101, or 29; the set top bit makes the signed read return 29 - 32 = -3.
    EXPECT_EQ(buffer.ReadNumBits(5, true), -3);
    EXPECT_EQ(buffer.ReadByte(), 0xA5);
    EXPECT_TRUE(buffer.ReadBoolean());
    EXPECT_EQ(buffer.ReadShort(), -1234);
    EXPECT_EQ(buffer.ReadLong(), -123456789);
    EXPECT_EQ(buffer.ReadNumBits(1, false), 1);
    EXPECT_EQ(buffer.ReadString(), "saved game");
    EXPECT_EQ(buffer.ReadUTF8String(), L"caf\u00E9 \u20AC \U0001F600");
    EXPECT_EQ(buffer.ReadNumBits(18, false), 0x2AAAA);
    Buffer innerBack;
    buffer.ReadBuffer(innerBack);
    EXPECT_EQ(ContentOf(innerBack), ContentOf(inner));
    // The 58 bits written come back as 64, because a nested buffer is stored in whole bytes. The
    // two-bit field is still readable below, since it lies in the low bits of the last byte.
    EXPECT_EQ(innerBack.GetDataLenBits(), 8 * innerBack.GetDataLen());
    EXPECT_EQ(innerBack.ReadString(), "inner");
    EXPECT_EQ(innerBack.ReadNumBits(2, false), 3);
    Bytes block;
    buffer.ReadBuffer(block);
    EXPECT_EQ(block, (Bytes{1, 2, 3}));
    EXPECT_EQ(buffer.ReadLine(), "last line");
    EXPECT_TRUE(buffer.AtEnd());
    // Standing exactly at the end is not an overrun; the flag needs a read that wants more than is
    // left.
    EXPECT_FALSE(buffer.ReadPastEnd());
}

// Seeded runs of every kind of value at every bit offset, each read back
// as written, and the data ending exactly where the last one did.
TEST(BufferTest, SeededMixesOfValuesReadBackAtEveryBitOffset) {
    // kKinds is the number of kinds and the bound of the random choice, so it has to stay last.
    enum Kind { kBits, kByte, kBoolean, kShort, kLong, kString, kBlock, kKinds };
    // bitCount is the whole space the value takes in the buffer, including a string's or block's
    // length header, so that the sizes can be summed and compared with the buffer's bit length.
    struct Value {
        Kind kind;
        int number;
        int bitCount;
        std::string text;
    };
    for (unsigned seed = 1; seed <= 200; ++seed) {
        std::mt19937 random(seed);
        // The output of mt19937 is fixed by the C++ standard and plain modulo adds nothing that
        // varies by library, so the seed printed with a failure gives the same mix again.
        auto below = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        std::vector<Value> values;
        Buffer buffer;
        int bits = 0;
        for (int i = 0; i < 40; ++i) {
            // Braced initialisers are evaluated left to right, so the kind takes the first random
            // number and the value the next. The width of 8 holds for bytes and booleans; the
            // other kinds replace it.
            Value v{static_cast<Kind>(below(kKinds)), static_cast<int>(random()), 8, {}};
            switch (v.kind) {
            case kBits:
                // Widths run from 1 to 31. A shift by 32 would be undefined, and at 31 the mask is
                // 0x7FFFFFFF, so the number stays non-negative and matches an unsigned read.
                v.bitCount = 1 + below(31);
                v.number &= static_cast<int>((1u << v.bitCount) - 1);
                buffer.WriteNumBits(v.number, v.bitCount);
                break;
            case kByte: v.number &= 0xFF; buffer.WriteByte(static_cast<uchar>(v.number)); break;
            case kBoolean: v.number &= 1; buffer.WriteBoolean(v.number != 0); break;
            case kShort:
                // Narrowing first gives the expected value the sign that ReadShort will return:
                // low bits 0xFFFF become -1, not 65535.
                v.number = static_cast<short>(v.number);
                v.bitCount = 16;
                buffer.WriteShort(static_cast<short>(v.number));
                break;
            case kLong: v.bitCount = 32; buffer.WriteLong(v.number); break;
            case kString:
            case kBlock:
                // Takes 0 to 23 bytes of any value, NUL included, which the length header allows
                // because no terminator marks the end.
                for (int n = below(24); n > 0; --n)
                    v.text.push_back(static_cast<char>(random()));
                // The header is 16 bits for a string and 32 for a block, so five characters take
                // 16 + 40 = 56 bits as a string and 72 as a block.
                v.bitCount = (v.kind == kString ? 16 : 32) + 8 * static_cast<int>(v.text.size());
                if (v.kind == kString)
                    buffer.WriteString(v.text);
                else
                    buffer.WriteBuffer(Bytes(v.text.begin(), v.text.end()));
                break;
            // Not reached, as below(kKinds) stays under kKinds.
            case kKinds: break;
            }
            bits += v.bitCount;
            values.push_back(v);
        }
        // Ends the test on a mismatch, since one wrong width would shift every later value and
        // bury the cause under follow-on failures.
        ASSERT_EQ(buffer.GetDataLenBits(), bits) << "seed " << seed;

        // Starts with a stray byte and is reused by the block reads below, so a read that appended
        // or left old bytes behind would show.
        Bytes block{0xEE};
        for (size_t i = 0; i < values.size(); ++i) {
            const Value& v = values[i];
            switch (v.kind) {
            case kBits: EXPECT_EQ(buffer.ReadNumBits(v.bitCount, false), v.number) << "seed " << seed << " value " << i; break;
            case kByte: EXPECT_EQ(buffer.ReadByte(), v.number) << "seed " << seed << " value " << i; break;
            case kBoolean: EXPECT_EQ(buffer.ReadBoolean(), v.number != 0) << "seed " << seed << " value " << i; break;
            case kShort: EXPECT_EQ(buffer.ReadShort(), v.number) << "seed " << seed << " value " << i; break;
            case kLong: EXPECT_EQ(buffer.ReadLong(), v.number) << "seed " << seed << " value " << i; break;
            case kString: EXPECT_EQ(buffer.ReadString(), v.text) << "seed " << seed << " value " << i; break;
            case kBlock:
                buffer.ReadBuffer(block);
                EXPECT_EQ(block, Bytes(v.text.begin(), v.text.end())) << "seed " << seed << " value " << i;
                break;
            case kKinds: break;
            }
        }
        EXPECT_TRUE(buffer.AtEnd()) << "seed " << seed;
        EXPECT_FALSE(buffer.ReadPastEnd()) << "seed " << seed;
        // Has to follow the flag check above, because this read runs over the end.
        EXPECT_EQ(buffer.ReadByte(), 0) << "seed " << seed;
    }
}

TEST(BufferTest, ReadsSignedBitFields) {
    struct Case {
        Bytes bytes;
        int bits;
        bool isSigned;
        int expected;
    };
    // The case that stops early asks for 12 bits of the single byte 0x80. Eight are taken and the
    // last of them is set, so ones are filled in from bit 12 upward while bits 8 to 11 stay zero,
    // giving 0xFFFFF080 and not 0xFFFFFF80. A width of 0 gives 0 even when signed.
    const std::vector<Case> cases = {
        {{0x05}, 3, true, -3},
        {{0x05}, 3, false, 5},
        {{0x03}, 3, true, 3},
        {{0xFF, 0xFF, 0xFF, 0xFF}, 32, true, -1},
        // Stopped early by the end of the data: the last bit taken decides the sign.
        {{0x80}, 12, true, static_cast<int>(0xFFFFF080u)},
        {{0x01}, 0, true, 0},
    };
    for (const auto& c : cases) {
        Buffer buffer = BufferOf(c.bytes);
        EXPECT_EQ(buffer.ReadNumBits(c.bits, c.isSigned), c.expected) << c.bits << (c.isSigned ? " signed" : "");
    }
}

TEST(BufferTest, ShortensValuesAtTheEndOfTheData) {
    Buffer twoBytes = BufferOf({0xFF, 0xFF});
    EXPECT_EQ(twoBytes.ReadShort(), -1);

    Buffer oneByte = BufferOf({0xFF});
    // The missing high byte counts as zero, so the lone 0xFF is 0x00FF, or 255, and is not
    // sign-extended to -1 as the full two bytes above are.
    EXPECT_EQ(oneByte.ReadShort(), 255);
    EXPECT_EQ(oneByte.ReadShort(), 0);

    Buffer truncatedLong = BufferOf({0x11, 0x22});
    // The bytes present keep their little-endian places: 0x11 is the lowest and 0x22 the next.
    EXPECT_EQ(truncatedLong.ReadLong(), 0x2211);

    Buffer empty;
    // An empty buffer is not past its end until something is read from it.
    EXPECT_FALSE(empty.ReadPastEnd());
    EXPECT_EQ(empty.ReadByte(), 0);
    EXPECT_FALSE(empty.ReadBoolean());
    EXPECT_TRUE(empty.ReadPastEnd());

    Buffer partial = BufferOf({0x01, 0x02});
    // The filler shows that ReadBytes writes zeros over the part of the target it has no data for,
    // instead of leaving it untouched.
    uchar out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    partial.ReadBytes(out, 4);
    EXPECT_EQ(Bytes(out, out + 4), (Bytes{0x01, 0x02, 0x00, 0x00}));
}

// Every read that wants more than the data holds says so through
// ReadPastEnd, whether the data ends inside the value or before it, on the
// byte grid or off it; the same read of data just long enough does not, and
// nor does a stored length that is merely negative.
TEST(BufferTest, EveryReadFallingShortTellsItReadPastTheEnd) {
    // The bytes in whole must be the fewest that satisfy read, because the loop below expects a
    // failure after dropping even one. Twelve bits need two bytes, and a long after four bits
    // needs 36 bits, hence five bytes.
    const struct {
        const char* name;
        Bytes whole;
        std::function<void(Buffer&)> read;
    } cases[] = {
        {"byte", {0x01}, [](Buffer& b) { b.ReadByte(); }},
        {"boolean", {0x01}, [](Buffer& b) { b.ReadBoolean(); }},
        {"short", {0x01, 0x02}, [](Buffer& b) { b.ReadShort(); }},
        {"long", {0x01, 0x02, 0x03, 0x04}, [](Buffer& b) { b.ReadLong(); }},
        {"bits", {0xFF, 0x0F}, [](Buffer& b) { b.ReadNumBits(12, false); }},
        {"bits off the grid", {0xFF, 0x0F}, [](Buffer& b) { b.ReadNumBits(4, false), b.ReadNumBits(8, false); }},
        {"long off the grid", {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, [](Buffer& b) { b.ReadNumBits(4, false), b.ReadLong(); }},
        {"bytes", {1, 2, 3}, [](Buffer& b) { uchar out[3]; b.ReadBytes(out, 3); }},
        {"string", {0x02, 0x00, 'o', 'k'}, [](Buffer& b) { b.ReadString(); }},
        {"long string", {0x12, 0x00, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p',
                         'q', 'r'},
         [](Buffer& b) { b.ReadString(); }},
        {"wide string", {0x02, 0x00, 'o', 'k'}, [](Buffer& b) { b.ReadUTF8String(); }},
        {"block", {0x02, 0x00, 0x00, 0x00, 7, 8}, [](Buffer& b) { Bytes out; b.ReadBuffer(out); }},
        {"nested buffer", {0x01, 0x00, 0x00, 0x00, 7}, [](Buffer& b) { Buffer out; b.ReadBuffer(out); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Buffer exact = BufferOf(c.whole);
        c.read(exact);
        EXPECT_FALSE(exact.ReadPastEnd());
        // Cut at every byte short of the value's end.
        for (size_t cut = 0; cut < c.whole.size(); ++cut) {
            Buffer shortened = BufferOf(Bytes(c.whole.begin(), c.whole.begin() + static_cast<std::ptrdiff_t>(cut)));
            c.read(shortened);
            EXPECT_TRUE(shortened.ReadPastEnd()) << "cut to " << cut;
            // A read that falls short uses up whatever was left, even when part of the value was
            // there.
            EXPECT_TRUE(shortened.AtEnd()) << "cut to " << cut;
            // Nothing more is found past it.
            EXPECT_EQ(shortened.ReadLong(), 0) << "cut to " << cut;
            EXPECT_TRUE(shortened.ReadPastEnd()) << "cut to " << cut;
        }
    }
    // A negative length is damage, but no read past the end.
    Buffer negativeString = BufferOf({0xFF, 0xFF, 'x'});
    // 0xFFFF is -1 as a signed 16-bit length, so no body is asked for and nothing is missing.
    EXPECT_EQ(negativeString.ReadString(), "");
    EXPECT_FALSE(negativeString.ReadPastEnd());
    Buffer negativeBlock = BufferOf({0xFF, 0xFF, 0xFF, 0xFF, 'x'});
    Bytes block;
    negativeBlock.ReadBuffer(block);
    EXPECT_TRUE(block.empty());
    EXPECT_FALSE(negativeBlock.ReadPastEnd());
    // Reading from the front again starts clean.
    Buffer again = BufferOf({0x01});
    // One byte cannot fill a short, so this raises the flag that SeekFront must then clear along
    // with the position.
    again.ReadShort();
    ASSERT_TRUE(again.ReadPastEnd());
    again.SeekFront();
    EXPECT_FALSE(again.ReadPastEnd());
    EXPECT_EQ(again.ReadByte(), 0x01);
    EXPECT_FALSE(again.ReadPastEnd());
}

TEST(BufferTest, ReadsLinesUpToLineFeedOrNul) {
    const std::string text = "one\r\ntwo\nthree";
    Buffer buffer;
    // Written as raw bytes because WriteString would put a length header in front, which would end
    // up in the first line.
    buffer.WriteBytes(reinterpret_cast<const uchar*>(text.data()), static_cast<int>(text.size()));
    buffer.WriteByte(0);
    buffer.WriteLine("four");
    // Neither the line feed nor the carriage return before it is part of the result. "three" is
    // ended by the zero byte, and the last read, at the end of the data, gives an empty line.
    EXPECT_EQ(buffer.ReadLine(), "one");
    EXPECT_EQ(buffer.ReadLine(), "two");
    EXPECT_EQ(buffer.ReadLine(), "three");
    EXPECT_EQ(buffer.ReadLine(), "four");
    EXPECT_EQ(buffer.ReadLine(), "");
}

TEST(BufferTest, NegativeStringLengthGivesEmptyAndConsumesOnlyTheLength) {
    // The header 0x8000 is -32768 as a signed short. The string reader takes only these two bytes,
    // so the next read finds 'x'.
    Buffer buffer = BufferOf({0x00, 0x80, 'x', 'y'});
    EXPECT_EQ(buffer.ReadString(), "");
    EXPECT_EQ(buffer.ReadByte(), 'x');
}

TEST(BufferTest, DamagedLengthsFailCleanly) {
    struct Case {
        const char* name;
        Bytes bytes;
        // Returns true when the value read came out empty. The targets that start with content
        // also show that a failed read clears them.
        std::function<bool(Buffer&)> readsEmpty;
    };
    const std::vector<Case> cases = {
        {"string longer than the data", {0x10, 0x00, 'a', 'b'}, [](Buffer& b) { return b.ReadString().empty(); }},
        {"string length cut short", {0x05}, [](Buffer& b) { return b.ReadString().empty(); }},
        {"block longer than the data", {0x05, 0, 0, 0, 1, 2}, [](Buffer& b) {
             Bytes out{9};
             b.ReadBuffer(out);
             return out.empty();
         }},
        {"block with a negative length", {0xFF, 0xFF, 0xFF, 0xFF, 1, 2}, [](Buffer& b) {
             // The length is -1. The loop below expects the block reader to go to the end of the
             // data here, unlike ReadString, which leaves the bytes after a negative length to be
             // read.
             Bytes out;
             b.ReadBuffer(out);
             return out.empty();
         }},
        {"block with a huge length", {0x00, 0x00, 0x00, 0x7F}, [](Buffer& b) {
             // The length is 0x7F000000, about 2.1 billion, with no body behind it. A reader that
             // sized the vector before comparing the length with the data left would try to
             // allocate all of that.
             Bytes out;
             b.ReadBuffer(out);
             return out.empty();
         }},
        {"nested buffer longer than the data", {0x08, 0, 0, 0, 1}, [](Buffer& b) {
             // Holds four bytes beforehand, so both its byte length and its bit length have to
             // drop to zero.
             Buffer inner;
             inner.WriteLong(7);
             b.ReadBuffer(inner);
             return inner.GetDataLen() == 0 && inner.GetDataLenBits() == 0;
         }},
    };
    for (const auto& c : cases) {
        Buffer buffer = BufferOf(c.bytes);
        EXPECT_TRUE(c.readsEmpty(buffer)) << c.name;
        // The damaged rest is consumed; later reads see the end of the data.
        EXPECT_TRUE(buffer.AtEnd()) << c.name;
        EXPECT_EQ(buffer.ReadLong(), 0) << c.name;
    }
}

TEST(BufferTest, ReadUTF8StringStopsAtInvalidSequenceOrEnd) {
    // The header promises three characters, but 0xC0 0x80 is an overlong form that UTF-8 forbids,
    // so decoding ends after 'a' and 'b' is not returned.
    Buffer invalid = BufferOf({0x03, 0x00, 'a', 0xC0, 0x80, 'b'});
    EXPECT_EQ(invalid.ReadUTF8String(), L"a");

    // Nine characters are promised and two are there; those two are returned.
    Buffer shortData = BufferOf({0x09, 0x00, 'a', 'b'});
    EXPECT_EQ(shortData.ReadUTF8String(), L"ab");
    EXPECT_TRUE(shortData.AtEnd());
}

TEST(BufferTest, AWideStringReadsBackWithoutEatingTheNextField) {
    // Characters a reader would stop at, and a string longer than a signed
    // count holds, must not leave the next field misread.
    const std::wstring odd{L'x', static_cast<wchar_t>(0xDC00), L'y', static_cast<wchar_t>(0x110000)};
    // As a signed 16-bit count 40000 would read as -25536, so the writer has to cut the text to
    // 0x7FFF = 32767 characters and store that count.
    const std::wstring longText(40000, L'z');
    Buffer buffer;
    buffer.WriteUTF8String(odd);
    buffer.WriteLong(0x12345678);
    buffer.WriteUTF8String(longText);
    buffer.WriteLong(-7);
    EXPECT_EQ(buffer.ReadUTF8String(), L"xy");
    EXPECT_EQ(buffer.ReadLong(), 0x12345678);
    EXPECT_EQ(buffer.ReadUTF8String(), std::wstring(0x7FFF, L'z'));
    EXPECT_EQ(buffer.ReadLong(), -7);
}

TEST(BufferTest, CrcMatchesTheCheckValues) {
    const std::string digits = "123456789";
    const Buffer check = BufferOf(Bytes(digits.begin(), digits.end()));
    EXPECT_EQ(check.GetCRC32(0), 0x89A1897Fu);
    EXPECT_EQ(check.GetCRC32(0xFFFFFFFFu), 0x0376E6E7u);

    Buffer empty;
    // With no bytes the seed comes back unchanged, so no final inversion is applied to the result.
    // Chaining in the next test depends on this.
    EXPECT_EQ(empty.GetCRC32(0x12345678u), 0x12345678u);
}

TEST(BufferTest, CrcChainsThroughTheSeed) {
    const Bytes all = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    const Buffer first = BufferOf(Bytes(all.begin(), all.begin() + 4));
    const Buffer second = BufferOf(Bytes(all.begin() + 4, all.end()));
    // The checksum of "1234" seeds that of "56789", and the result equals the one for all nine
    // digits in a single buffer. Data can therefore be summed in pieces, provided they are taken
    // in order.
    EXPECT_EQ(second.GetCRC32(first.GetCRC32(0)), 0x89A1897Fu);
}

TEST(BufferTest, WritesWebText) {
    Buffer empty;
    EXPECT_EQ(empty.ToWebString(), "00000000");

    Buffer letter;
    // The text is the bit length as eight hexadecimal digits, then one character for each six
    // bits, lowest first. 0x41 splits into 000001 and the remaining 01, both 1, and 1 is written
    // as '-'.
    letter.WriteByte(0x41);
    EXPECT_EQ(letter.ToWebString(), "00000008--");

    Buffer wide;
    // These are 13 bits, 0xD in the header, and need three characters: 63 is 'z', 12 is 'A', and
    // the single last bit is '-'.
    wide.WriteNumBits(63, 6);
    wide.WriteNumBits(12, 6);
    wide.WriteNumBits(1, 1);
    EXPECT_EQ(wide.ToWebString(), "0000000DzA-");
}

TEST(BufferTest, WebTextRoundTripKeepsBitsAndLength) {
    Buffer buffer;
    buffer.WriteNumBits(0x1234, 13);
    buffer.WriteString("web");
    buffer.WriteLong(-5);
    buffer.WriteNumBits(1, 5);
    // Moves the read position off the front to show that the text covers the whole content, not
    // just what is still unread.
    buffer.ReadByte();
    const std::string text = buffer.ToWebString();

    Buffer back;
    // Old content that FromWebString has to replace rather than add to.
    back.WriteLong(99);
    back.FromWebString(text);
    EXPECT_EQ(back.GetDataLenBits(), buffer.GetDataLenBits());
    EXPECT_EQ(ContentOf(back), ContentOf(buffer));
    EXPECT_EQ(back.ReadNumBits(13, false), 0x1234);
    EXPECT_EQ(back.ReadString(), "web");
    EXPECT_EQ(back.ReadLong(), -5);
    EXPECT_EQ(back.ReadNumBits(5, false), 1);
    EXPECT_EQ(back.ToWebString(), text);
}

TEST(BufferTest, ReadsWebTextLeniently) {
    struct Case {
        const char* text;
        Bytes bytes;
        int bits;
    };
    // In "0000000a-A" the header gives 10 bits; '-' is 1 and 'A' is 12, so the value is 1 + 12 *
    // 64 = 0x301, stored as 0x01, 0x03. In "0000000C+?" the second character supplies 63 * 64 =
    // 0xFC0. Text shorter than the eight header digits gives an empty buffer.
    const std::vector<Case> cases = {
        {"0000000a-A", {0x01, 0x03}, 10},
        {"0000000A-A", {0x01, 0x03}, 10},
        // '+' reads as 0, anything outside the alphabet as all ones.
        {"0000000C+?", {0xC0, 0x0F}, 12},
        // A header digit that is not hexadecimal counts as 0.
        {"0000000g", {}, 0},
        {"0000008", {}, 0},
        // Fewer characters than the header claims: only what is there is decoded.
        {"00000100zz", {0xFF, 0x0F}, 12},
    };
    for (const auto& c : cases) {
        Buffer buffer;
        buffer.FromWebString(c.text);
        EXPECT_EQ(ContentOf(buffer), c.bytes) << c.text;
        EXPECT_EQ(buffer.GetDataLenBits(), c.bits) << c.text;
    }
}

TEST(BufferTest, CountsBitsNeeded) {
    struct Case {
        int value;
        bool isSigned;
        int bits;
    };
    // Negative values need as many bits as their complement, plus one for the sign if signed: -257
    // has the complement 256, which takes 9 bits, so 10 in all. Unsigned, -256 counts like 255 and
    // needs 8. Zero takes no bits unless a sign is wanted.
    const std::vector<Case> cases = {
        {0, false, 0},  {0, true, 1},   {255, false, 8}, {256, false, 9},
        {-1, false, 0}, {-1, true, 1},  {-256, false, 8}, {-257, true, 10},
        {0x3FFFFFFF, false, 30}, {0x7FFFFFFF, false, 31}, {INT32_MIN, true, 32},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Buffer::GetBitsNeeded(c.value, c.isSigned), c.bits) << c.value << (c.isSigned ? " signed" : "");
}

TEST(BufferTest, DecodesWholeContentAsUTF8WithoutLeadingMark) {
    Buffer marked = BufferOf({0xEF, 0xBB, 0xBF, 'h', 0xC3, 0xA9, 0xEF, 0xBB, 0xBF, 0xFF, 'x'});
    // Puts the read position inside the leading mark; decoding must still begin at the first byte.
    // Only that first mark is dropped, the second comes out as U+FEFF, and the invalid 0xFF ends
    // the text before 'x'.
    marked.ReadByte();
    EXPECT_EQ(marked.UTF8ToWideString(), L"h\u00E9\uFEFF");
}

TEST(BufferTest, KeepsPositionsAcrossSetDataAndResetsOnClear) {
    Buffer buffer;
    buffer.WriteLong(1);
    buffer.ReadByte();
    buffer.SetData(Bytes{7, 8, 9});
    EXPECT_EQ(buffer.GetDataLenBits(), 24);
    // The read position of one byte survives SetData, so reading goes on at the second new byte.
    EXPECT_EQ(buffer.ReadByte(), 8);
    buffer.SeekFront();
    EXPECT_EQ(buffer.ReadByte(), 7);

    buffer.Clear();
    EXPECT_EQ(buffer.GetDataPtr(), nullptr);
    EXPECT_EQ(buffer.GetDataLen(), 0);
    EXPECT_TRUE(buffer.AtEnd());
    // Lands at the front, because Clear also resets the write position.
    buffer.WriteByte(5);
    EXPECT_EQ(ContentOf(buffer), Bytes{5});
}

TEST(BufferTest, ReportedLengthNeverExceedsTheBytesHeld) {
    Buffer buffer;
    for (int i = 0; i < 10; ++i)
        buffer.WriteByte(static_cast<uchar>(i));
    // The write position stood at ten bytes, beyond the one byte now held. The next write has to
    // follow that byte, giving a length of 2 and not 11.
    buffer.SetData(Bytes{0xAA});
    buffer.WriteByte(0xBB);
    EXPECT_EQ(buffer.GetDataLen(), 2);
    EXPECT_EQ(ContentOf(buffer), (Bytes{0xAA, 0xBB}));
}

TEST(BufferTest, WritesItsOwnBytesIntoItself) {
    Buffer buffer;
    buffer.WriteString("self");
    // The source is the buffer being written, so growing the storage must not lose the bytes still
    // to be copied. The string takes 6 bytes, this block adds 4 + 6 for a total of 16, and the
    // next line repeats the first two bytes, making 18.
    buffer.WriteBuffer(buffer);
    buffer.WriteBytes(buffer.GetDataPtr(), 2);
    buffer.SetData(buffer.GetDataPtr(), buffer.GetDataLen());

    EXPECT_EQ(buffer.ReadString(), "self");
    Buffer copy;
    buffer.ReadBuffer(copy);
    EXPECT_EQ(copy.ReadString(), "self");
    // The two bytes repeated at the end are the first string's length header, 4.
    EXPECT_EQ(buffer.ReadShort(), 4);
    EXPECT_TRUE(buffer.AtEnd());
}

TEST(BufferTest, ReadBufferReplacesAReusedVectorWhole) {
    Buffer buffer;
    buffer.WriteBuffer(Bytes{1, 2, 3});
    buffer.WriteBuffer(Bytes{4, 5, 6, 7, 8});
    buffer.WriteBuffer(Bytes{});
    // Reused for all three reads, going from 8 elements to 3, up to 5 and down to 0; a leftover
    // 0xEE or an old value would show.
    Bytes block(8, 0xEE);
    buffer.ReadBuffer(block);
    EXPECT_EQ(block, (Bytes{1, 2, 3}));
    buffer.ReadBuffer(block);
    EXPECT_EQ(block, (Bytes{4, 5, 6, 7, 8}));
    buffer.ReadBuffer(block);
    EXPECT_TRUE(block.empty());
}

// Strings and blocks of every length up to past the longest copied in line,
// each in a buffer of its own and with a long after it: the bytes written are
// the length header and the body, and they read back whole, from the buffer
// that wrote them and from one holding exactly those bytes (no room past the
// end), into vectors that shrink, grow within their room or have none.
TEST(BufferTest, StringsAndBlocksOfEveryShortLengthKeepTheirBytes) {
    for (size_t length = 0; length <= 70; ++length) {
        SCOPED_TRACE(length);
        std::string text;
        Bytes block;
        for (size_t i = 0; i < length; ++i) {
            // Stays within '!' to 'z' and varies with both position and length, so a shifted or
            // misplaced byte does not go unnoticed.
            text.push_back(static_cast<char>('!' + (i * 7 + length) % 90));
            block.push_back(static_cast<uchar>(0x80 + i * 13 + length));
        }
        Bytes expected;
        // Builds the expected headers without using Buffer, lowest byte first, so a fault in its
        // writers cannot hide in the expectation.
        const auto putLittle = [&expected](uint32_t value, int count) {
            for (int i = 0; i < count; ++i)
                expected.push_back(static_cast<uchar>(value >> (8 * i)));
        };
        putLittle(static_cast<uint32_t>(length), 2);
        for (const char c : text)
            expected.push_back(static_cast<uchar>(c));
        putLittle(static_cast<uint32_t>(length), 4);
        for (const uchar b : block)
            expected.push_back(b);
        putLittle(0x11223344, 4);

        Buffer written;
        written.WriteString(text);
        written.WriteBuffer(block);
        written.WriteLong(0x11223344);
        ASSERT_EQ(ContentOf(written), expected);

        Buffer exact = BufferOf(expected);
        for (Buffer* buffer : {&written, &exact}) {
            // The 40-byte vector shrinks or grows depending on the length, the empty one has no
            // room, and the third has one element.
            for (Bytes into : {Bytes(40, 0xEE), Bytes(), Bytes(1, 0xEE)}) {
                // The room is reserved here because copying a vector out of the list need not keep
                // its capacity.
                if (into.size() == 1)
                    into.reserve(64);
                // Each pass reads to the end, so the next one has to start over.
                buffer->SeekFront();
                EXPECT_EQ(buffer->ReadString(), text);
                buffer->ReadBuffer(into);
                EXPECT_EQ(into, block);
                EXPECT_EQ(buffer->ReadLong(), 0x11223344);
                EXPECT_TRUE(buffer->AtEnd());
            }
        }
    }
}

// A short string last in a buffer whose room ends with the data reads whole.
TEST(BufferTest, AShortStringEndingTheRoomReadsWhole) {
    for (size_t length = 0; length <= 16; ++length) {
        SCOPED_TRACE(length);
        const std::string text(length, 'q');
        Buffer written;
        written.WriteString(text);
        // Holds just the two header bytes and the string, so a copy of fixed size would reach past
        // the data.
        Buffer exact = BufferOf(ContentOf(written));
        EXPECT_EQ(exact.ReadString(), text);
        EXPECT_TRUE(exact.AtEnd());
    }
}

// A short string is read from its own bytes alone: those after it in the
// room may never have been written. The sanitizer build fences off the bytes
// that follow the string, and a read of any of them stops the program; the
// values written after it keep the fenced bytes inside the buffer's room.
TEST(BufferTest, AShortStringIsReadFromItsOwnBytesAlone) {
    const std::string letters = "abcdefghijklmnopq";
    for (size_t length = 0; length <= 16; ++length) {
        SCOPED_TRACE(length);
        const std::string text = letters.substr(0, length);
        Buffer buffer;
        buffer.WriteString(text);
        for (int i = 0; i < 4; ++i)
            buffer.WriteLong(0x01010101 * (i + 1));
        // Skips the two-byte length header and the string to reach the first byte of the longs.
        // Their 16 bytes are exactly the span fenced off below.
        uchar* after = buffer.GetDataPtr() + 2 + length;
#if defined(__SANITIZE_ADDRESS__)
        ASAN_POISON_MEMORY_REGION(after, 16);
#endif
        const std::string read = buffer.ReadString();
#if defined(__SANITIZE_ADDRESS__)
        // Must come before the checks below, which read these same bytes.
        ASAN_UNPOISON_MEMORY_REGION(after, 16);
#endif
        EXPECT_EQ(read, text);
        EXPECT_EQ(after[0], 0x01);
        EXPECT_EQ(buffer.ReadLong(), 0x01010101);
    }
}

TEST(BufferTest, CopiesAndMovesCarryContentAndPositions) {
    // Enough values to outgrow the first room, written off a byte boundary.
    Buffer original;
    // The total is 3 + 48 + 3200 = 3251 bits, which ends 3 bits into a byte.
    original.WriteNumBits(5, 3);
    original.WriteString("copy");
    for (int i = 0; i < 100; ++i)
        original.WriteLong(i * 1000);
    // Leaves the read position at bit 3, so that a copy or move has a position other than the
    // front to carry over.
    EXPECT_EQ(original.ReadNumBits(3, false), 5);
    const Bytes content = ContentOf(original);
    const int bits = original.GetDataLenBits();
    ASSERT_EQ(bits, 3 + 6 * 8 + 100 * 32);

    // Each entry builds a new buffer from the given source. The loop tells moves from copies by
    // the name, so the name of a moving entry has to begin with "move".
    const std::vector<std::pair<const char*, std::function<Buffer(Buffer&)>>> makers = {
        {"copy", [](Buffer& from) { return Buffer(from); }},
        // The targets of assignment first hold more than the source, so that
        // they keep room to spare after it.
        {"copy assignment", [](Buffer& from) {
             Buffer to;
             for (int i = 0; i < 200; ++i)
                 to.WriteLong(-1);
             to = from;
             return to;
         }},
        {"move", [](Buffer& from) { return Buffer(std::move(from)); }},
        {"move assignment", [](Buffer& from) {
             Buffer to;
             for (int i = 0; i < 200; ++i)
                 to.WriteLong(-1);
             to = std::move(from);
             return to;
         }},
    };
    for (const auto& [name, make] : makers) {
        // A fresh copy for each entry, since a move empties its source.
        Buffer from = original;
        const bool moves = std::string(name).rfind("move", 0) == 0;
        Buffer to = make(from);
        EXPECT_EQ(ContentOf(to), content) << name;
        EXPECT_EQ(to.GetDataLenBits(), bits) << name;
        // Reading and writing go on where the source stood.
        EXPECT_EQ(to.ReadString(), "copy") << name;
        // A whole byte still lands off the byte boundary the source stood on.
        to.WriteByte(0xA5);
        Bytes shifted = content;
        // With 3 bits used in the last byte, the low five bits of 0xA5 go above them as 0x28, and
        // the top three become a new byte, 0xA5 >> 5 = 0x05.
        shifted.back() = static_cast<uchar>(shifted.back() | (0xA5 << bits % 8));
        shifted.push_back(static_cast<uchar>(0xA5 >> (8 - bits % 8)));
        EXPECT_EQ(ContentOf(to), shifted) << name;
        to.WriteNumBits(1, 1);
        EXPECT_EQ(to.GetDataLenBits(), bits + 9) << name;
        if (moves) {
            // The moved-from buffer is empty and starts over.
            EXPECT_EQ(from.GetDataLen(), 0) << name;
            EXPECT_EQ(from.GetDataLenBits(), 0) << name;
            EXPECT_TRUE(from.AtEnd()) << name;
            // Four clean bytes show that the old offset of 3 bits is gone from the source too.
            from.WriteLong(7);
            EXPECT_EQ(ContentOf(from), (Bytes{7, 0, 0, 0})) << name;
        } else {
            // A copy owns its bytes.
            EXPECT_EQ(ContentOf(from), content) << name;
            EXPECT_EQ(from.GetDataLenBits(), bits) << name;
        }
    }

    Buffer self = original;
    const Buffer& alias = self;
    // Assigns the buffer to itself; releasing the old storage before copying would lose the
    // content.
    self = alias;
    EXPECT_EQ(ContentOf(self), content);
    EXPECT_EQ(self.GetDataLenBits(), bits);
}

TEST(BufferTest, AnOddWritePositionKeptOverEmptyDataStillShiftsItsBytes) {
    Buffer buffer;
    buffer.WriteNumBits(1, 4);
    // Drops the content but keeps the write offset of 4 bits. The next byte is therefore split: B
    // goes to the high half of the first byte and A to the low half of the second, and the 1
    // written before is gone.
    buffer.SetData(Bytes{});
    buffer.WriteByte(0xAB);
    EXPECT_EQ(ContentOf(buffer), (Bytes{0xB0, 0x0A}));
    EXPECT_EQ(buffer.GetDataLenBits(), 12);
}
