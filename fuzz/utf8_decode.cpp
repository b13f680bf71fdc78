// UTF-8 decoding, the number parsers and the text helpers on arbitrary bytes.

#include "foundation/StringUtils.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace Gliv;

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Both parsers must set the result to 0 when they fail; the start value of 12345 shows up one that
// leaves it untouched.
template <typename String>
void ParseNumbers(const String& text)
{
    int i = 12345;
    if (!StringToInt(text, &i))
        Check(i == 0);
    double d = 12345.0;
    if (!StringToDouble(text, &d))
        Check(d == 0.0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    // Step through the bytes the way the string decoder does, with every
    // readable count up to the real one, and compare the two.
    const std::wstring decoded = UTF8ToWString(bytes);
    const uchar* cursor = data;
    const uchar* end = data + size;
    size_t index = 0;
    bool canonical = true;
    while (cursor < end) {
        const uchar* before = cursor;
        unsigned codePoint = 0xFFFFFFFF;
        const int readable = static_cast<int>(end - cursor);
        // Given fewer bytes than there are, the decoder must either refuse and change nothing or
        // finish within that count. With three bytes left, counts 0, 1 and 2 are tried before the
        // real one.
        for (int shorter = 0; shorter < readable && shorter < 6; ++shorter) {
            const uchar* probe = cursor;
            unsigned probed = 0xFFFFFFFF;
            const int length = DecodeUTF8Char(&probe, shorter, &probed);
            Check(length == 0 ? (probe == cursor && probed == 0xFFFFFFFF) : (probe == cursor + length && length <= shorter));
        }
        const int length = DecodeUTF8Char(&cursor, readable, &codePoint);
        // The first sequence that cannot be decoded ends the walk; UTF8ToWString must have stopped
        // there too, which the size check after the loop shows.
        if (length == 0) {
            Check(cursor == before && codePoint == 0xFFFFFFFF);
            break;
        }
        Check(length >= 1 && length <= 5 && cursor == before + length);
        Check(index < decoded.size() && static_cast<unsigned>(decoded[index]) == codePoint);
        Check(!(codePoint >= 0xD800 && codePoint <= 0xDFFF) && codePoint != 0xFFFE && codePoint != 0xFFFF);
        if (codePoint > 0x10FFFF)
            canonical = false;
        ++index;
    }
    Check(index == decoded.size());

    // Accepted sequences are the shortest forms, so re-encoding gives back the
    // bytes consumed, unless a value beyond Unicode was dropped.
    const std::string encoded = WStringToUTF8(decoded);
    // Only the bytes up to cursor were decoded: for "ab" and then an undecodable byte, cursor
    // stands at 2 and "ab" is compared.
    if (canonical)
        Check(encoded == bytes.substr(0, static_cast<size_t>(cursor - data)));
    Check(UTF8ToWString(encoded).size() <= decoded.size());

    const std::wstring widened = StringToWString(bytes);
    bool allNarrow = false;
    Check(WStringToString(widened, &allNarrow) == bytes && allNarrow);

    ParseNumbers(bytes);
    ParseNumbers(decoded);
    std::wstring units;
    // Four bytes make one wide character, lowest byte first, and up to three left over are
    // dropped. This gives values that the UTF-8 decoder must not return, such as surrogates.
    for (size_t i = 0; i + 4 <= size; i += 4)
        units.push_back(static_cast<wchar_t>(data[i] | data[i + 1] << 8 | data[i + 2] << 16 | static_cast<uint32_t>(data[i + 3]) << 24));
    ParseNumbers(units);

    Check(Trim(bytes).size() <= bytes.size() && Trim(units).size() <= units.size());
    Check(Lower(bytes) == StringToLower(bytes) && Upper(units) == StringToUpper(units));

    // The C string functions stop at a NUL, so the text is cut there to keep size() equal to the
    // length they see.
    const std::string text = bytes.substr(0, bytes.find('\0'));
    const size_t split = text.size() / 2;
    const std::string first = text.substr(0, split);
    const std::string second = text.substr(split);
    const int found = StrCaseFind(first.c_str(), second.c_str());
    Check(found == -1 || StrNCaseEqual(first.c_str() + found, second.c_str(), static_cast<int>(second.size())));

    if (size >= 5) {
        // NumberGrouping is global and outlives this run, so it is put back for the next input.
        const std::string savedGrouping = NumberGrouping;
        NumberGrouping = bytes.substr(4, 3);
        const unsigned value = data[0] | data[1] << 8 | data[2] << 16 | static_cast<unsigned>(data[3]) << 24;
        const std::wstring formatted = FormatNumber(static_cast<int>(value));
        // Twenty is the longest case: a minus sign, the ten digits of -2147483648 and nine
        // separators between them.
        Check(!formatted.empty() && formatted.size() <= 20);
        NumberGrouping = savedGrouping;
    }
    return 0;
}
