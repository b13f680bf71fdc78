/*
 * Moves raw bytes and length-prefixed strings through a cursor that advances past what was
 * handled, and formats numbers and tests characters for text. The byte functions know no end of
 * buffer, so their callers must ensure the room; MemoryReadString checks against an end and moves
 * the cursor only on success. GroupDigits follows the shared grouping and separator that
 * SetNumberFormat sets.
 */
#include "foundation/MemoryCursor.h"

#include <cstdint>
#include <cstring>

namespace Gliv {

// A count of zero or less copies nothing and leaves the cursor in place.
void MemoryReadBytes(const uchar** cursor, void* destination, int count) {
    if (count <= 0)
        return;
    std::memcpy(destination, *cursor, static_cast<size_t>(count));
    *cursor += count;
}

void MemoryWriteBytes(uchar** cursor, const void* source, int count) {
    if (count <= 0)
        return;
    std::memcpy(*cursor, source, static_cast<size_t>(count));
    *cursor += count;
}

// Writes a four-byte little-endian length and then the characters with no terminator: "abc"
// becomes 03 00 00 00 61 62 63. The destination needs size() + 4 bytes.
void MemoryWriteString(uchar** cursor, const std::string& text) {
    const auto length = static_cast<uint32_t>(text.size());
    const uchar lengthBytes[4] = {static_cast<uchar>(length), static_cast<uchar>(length >> 8),
                                  static_cast<uchar>(length >> 16), static_cast<uchar>(length >> 24)};
    MemoryWriteBytes(cursor, lengthBytes, 4);
    MemoryWriteBytes(cursor, text.data(), static_cast<int>(text.size()));
}

bool MemoryReadString(const uchar** cursor, const uchar* end, std::string* text) {
    text->clear();
    const uchar* start = *cursor;
    if (start == nullptr || end == nullptr || end < start || end - start < 4)
        return false;
    const uint32_t length = static_cast<uint32_t>(start[0]) | (static_cast<uint32_t>(start[1]) << 8) |
                            (static_cast<uint32_t>(start[2]) << 16) | (static_cast<uint32_t>(start[3]) << 24);
    // Compares with the bytes left after the prefix, so no pointer past the end is formed: a
    // length of 10 with 12 bytes remaining fails, as only 8 follow the prefix.
    if (length > INT32_MAX || static_cast<int64_t>(length) > (end - start) - 4)
        return false;
    text->assign(reinterpret_cast<const char*>(start + 4), length);
    *cursor = start + 4 + length;
    return true;
}

// Fills the buffer from its end, lowest digit first. With groups of three and a comma, 1234567
// gives 1,234,567.
std::wstring GroupDigits(unsigned value) {
    if (value == 0)
        return L"0";
    // Ten digits and at most nine separators.
    wchar_t digits[20];
    wchar_t* out = digits + 20;
    // Past the end of the grouping string this gives 0, which makes the last size repeat.
    const auto groupingAt = [](size_t index) -> unsigned {
        return index < NumberGrouping.size() ? static_cast<uchar>(NumberGrouping[index]) : 0u;
    };
    const unsigned firstGroup = groupingAt(0);
    const bool grouped = firstGroup > 0 && firstGroup < 127;
    unsigned groupSize = firstGroup;
    size_t groupIndex = 0;
    unsigned inGroup = 0;
    while (value != 0) {
        *--out = static_cast<wchar_t>(L'0' + value % 10);
        value /= 10;
        // Stopping once no digits remain keeps a separator from leading the number, as in 123.
        if (!grouped || value == 0)
            continue;
        if (++inGroup == groupSize) {
            *--out = NumberSeparator;
            inGroup = 0;
            // Grouping bytes read as C chars: a negative one keeps the size.
            if (const unsigned next = groupingAt(groupIndex + 1); next > 0 && next < 128) {
                groupSize = next;
                ++groupIndex;
            }
        }
    }
    return std::wstring(out, digits + 20);
}

std::wstring GroupDigits(int value) {
    // Negated as unsigned, because the lowest int has no positive counterpart.
    if (value < 0)
        return L"-" + GroupDigits(0u - static_cast<unsigned>(value));
    return GroupDigits(static_cast<unsigned>(value));
}

// Groups of three and a comma are set whatever the locale name.
void SetNumberFormat(const std::wstring& localeName) {
    NumberLocaleName = WStringToString(localeName, nullptr);
    NumberGrouping = "\3";
    NumberSeparator = L',';
}

namespace {

bool IsAsciiAlnum(unsigned c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

// wchar_t is signed on some platforms, so negative values are rejected before the cast.
bool LocaleIsAlnum(wchar_t c) {
    return c >= 0 && IsAsciiAlnum(static_cast<unsigned>(c));
}

// The cast maps negative chars to 128..255, which are never alphanumeric here.
bool LocaleIsAlnum(char c) {
    return IsAsciiAlnum(static_cast<uchar>(c));
}

std::wstring LocaleToLower(const std::wstring& text) {
    return StringToLower(text);
}

std::wstring LocaleToUpper(const std::wstring& text) {
    return StringToUpper(text);
}

std::string LocaleToLower(const std::string& text) {
    return StringToLower(text);
}

std::string LocaleToUpper(const std::string& text) {
    return StringToUpper(text);
}

}  // namespace Gliv
