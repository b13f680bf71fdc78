/*
 * Converts, parses, trims, case-folds and searches strings, and hands out random numbers. Most
 * public functions are thin wrappers around templates shared by char and wchar_t. Case, digits and
 * white space are judged by ASCII ranges and not by the locale, so results are the same on every
 * system. The random functions draw from one shared generator, so SeedRandom affects all later
 * draws.
 */
#include "foundation/StringUtils.h"

#include "foundation/MemoryCursor.h"
#include "foundation/MersenneTwister.h"

#include <algorithm>
#include <cstdint>

namespace Gliv {

std::string NumberGrouping = "\3";
wchar_t NumberSeparator = L',';
std::string NumberLocaleName = "English_United States";

namespace {

// Built on first use so that callers running during static initialisation of
// other units still find it seeded.
MersenneTwister& GlobalRandom()
{
    static MersenneTwister generator;
    return generator;
}

// Wide characters compare as unsigned 32-bit values so that negative wchar_t
// values never pass for digits or letters.
template <typename Char>
uint32_t CodeOf(Char c)
{
    // Going through uchar avoids sign extension: the byte 0xE9 becomes 233 even where char is
    // signed.
    if constexpr (sizeof(Char) == 1)
        return static_cast<uchar>(c);
    else
        return static_cast<uint32_t>(c);
}

template <typename Char>
bool IsSpace(Char c)
{
    const uint32_t code = CodeOf(c);
    // The range covers tab, line feed, vertical tab, form feed and carriage return.
    return code == ' ' || (code >= '\t' && code <= '\r');
}

template <typename Char>
Char LowerOf(Char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<Char>(c - 'A' + 'a') : c;
}

template <typename Char>
Char UpperOf(Char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<Char>(c - 'a' + 'A') : c;
}

// Value of a digit in the given base, or -1.
int DigitValue(uint32_t code, int base)
{
    if (code >= '0' && code <= '9')
        return static_cast<int>(code - '0');
    if (base == 16) {
        if (code >= 'a' && code <= 'f')
            return static_cast<int>(code - 'a' + 10);
        if (code >= 'A' && code <= 'F')
            return static_cast<int>(code - 'A' + 10);
    }
    return -1;
}

// Takes an optional '-' and then digits to the end of the text; a '+' or a space makes it fail.
// The result is written only at the end, so *value is 0 after a failure.
template <typename String>
bool ParseInt(const String& text, int* value)
{
    *value = 0;
    if (text.empty())
        return false;

    size_t i = 0;
    const bool negative = CodeOf(text[0]) == '-';
    if (negative)
        i = 1;

    int base = 10;
    uint32_t result = 0;
    for (; i < text.size(); ++i) {
        const uint32_t code = CodeOf(text[i]);
        // The 'x' counts only at index 1 with nothing but zero read so far. "0x1F" switches to
        // base 16 after the '0' and gives 1 * 16 + 15 = 31, while "12x" fails.
        if ((code == 'x' || code == 'X') && i == 1 && result == 0) {
            base = 16;
            continue;
        }
        const int digit = DigitValue(code, base);
        if (digit < 0)
            return false;
        // Unsigned arithmetic wraps modulo 2^32 instead of failing, so "0xFFFFFFFF" gives -1.
        result = result * static_cast<uint32_t>(base) + static_cast<uint32_t>(digit);
    }
    // Negating as unsigned lets "-2147483648" through without signed overflow.
    if (negative)
        result = 0u - result;
    *value = static_cast<int>(result);
    return true;
}

// Reads digits with an optional fraction after '.', whatever the locale's decimal sign. Exponents
// are not accepted: "1e5" stops at the 'e' and fails, leaving *value at 0.
template <typename String>
bool ParseDouble(const String& text, double* value)
{
    *value = 0.0;
    if (text.empty())
        return false;

    size_t i = 0;
    const bool negative = CodeOf(text[0]) == '-';
    if (negative)
        i = 1;

    double result = 0.0;
    for (; i < text.size(); ++i) {
        const int digit = DigitValue(CodeOf(text[i]), 10);
        if (digit < 0)
            break;
        result = result * 10.0 + digit;
    }

    if (i < text.size()) {
        if (CodeOf(text[i]) != '.')
            return false;
        // Each fraction digit is weighted by a scale that shrinks tenfold: "2.75" adds 7 * 0.1 and
        // then 5 * 0.01 to 2.
        double scale = 0.1;
        for (++i; i < text.size(); ++i) {
            const int digit = DigitValue(CodeOf(text[i]), 10);
            if (digit < 0)
                return false;
            result += digit * scale;
            scale /= 10.0;
        }
    }

    *value = negative ? -result : result;
    return true;
}

template <typename String>
String TrimText(const String& text)
{
    size_t first = 0;
    while (first < text.size() && IsSpace(text[first]))
        ++first;
    size_t last = text.size();
    // Stopping at first keeps the length from going below zero, so text of nothing but white space
    // gives an empty string.
    while (last > first && IsSpace(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

template <typename String, typename Map>
String MapAppending(const String& text, Map map)
{
    String result;
    result.reserve(text.size());
    for (auto c : text)
        result.push_back(map(c));
    return result;
}

template <typename String, typename Map>
String MapInPlace(const String& text, Map map)
{
    String result = text;
    for (auto& c : result)
        c = map(c);
    return result;
}

} // namespace

// Each byte becomes the character with the same number, 0 to 255. UTF-8 is not decoded here: the
// two bytes of an encoded 'é' give two characters. UTF8ToWString is the one that decodes.
std::wstring StringToWString(const std::string& text)
{
    std::wstring result;
    result.reserve(text.size());
    for (char c : text)
        result.push_back(static_cast<wchar_t>(static_cast<uchar>(c)));
    return result;
}

std::string WStringToString(const std::wstring& text, bool* allNarrow)
{
    if (allNarrow)
        *allNarrow = true;
    std::string result;
    result.reserve(text.size());
    for (wchar_t c : text) {
        const uint32_t code = CodeOf(c);
        if (allNarrow && code >= 256)
            *allNarrow = false;
        // Only the low byte is kept, so 0x141 turns into 0x41, 'A'. The caller learns of such a
        // loss only through allNarrow, which may be null.
        result.push_back(static_cast<char>(code & 0xFF));
    }
    return result;
}

// Decodes one character and returns the number of bytes used, or 0 when there is no input or the
// sequence is refused. The cursor and *codePoint change only on success.
int DecodeUTF8Char(const uchar** cursor, int readable, unsigned* codePoint)
{
    if (readable <= 0)
        return 0;
    const uchar* bytes = *cursor;
    const uchar lead = bytes[0];
    if (lead < 0x80) {
        *codePoint = lead;
        *cursor = bytes + 1;
        return 1;
    }

    // Continuation bytes and the leads of 6-byte forms, 0xFE and 0xFF start nothing.
    if (lead < 0xC0 || lead >= 0xFC)
        return 0;
    // The lead byte gives the length, and the mask keeps its payload bits: 0x1F for 2 bytes, 0x0F
    // for 3, 0x07 for 4, 0x03 for 5. For E2 82 AC the lead leaves 2, and the loop below makes it
    // 0x82 and then 0x20AC.
    const int length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : 5;
    unsigned value = lead & (0x7Fu >> length);

    // Must come before the loop, which reads up to length bytes.
    if (length > readable)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((bytes[i] & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (bytes[i] & 0x3F);
    }

    // A form is overlong when its value would fit a shorter one, that is, when the lead has no
    // payload bits and the second byte lacks the high bits that justify the length. C1 81 would be
    // 0x41, which one byte can hold. Reading bytes[1] is in range because length is at least 2
    // here.
    const uchar second = bytes[1];
    const bool overlong = (length == 2 && (lead & 0x3E) == 0)
        || (length == 3 && (lead & 0x1F) == 0 && (second & 0x20) == 0)
        || (length == 4 && (lead & 0x0F) == 0 && (second & 0x30) == 0)
        || (length == 5 && (lead & 0x07) == 0 && (second & 0x38) == 0);
    if (overlong)
        return 0;
    // Surrogates and the two noncharacters are refused even when well formed, as with ED A0 80,
    // which is 0xD800. There is no upper limit, so longer forms can yield values above 0x10FFFF.
    if ((value >= 0xD800 && value <= 0xDFFF) || value == 0xFFFE || value == 0xFFFF)
        return 0;

    *codePoint = value;
    *cursor = bytes + length;
    return length;
}

std::wstring UTF8ToWString(const std::string& text)
{
    std::wstring result;
    result.reserve(text.size());
    const uchar* cursor = reinterpret_cast<const uchar*>(text.data());
    const uchar* end = cursor + text.size();
    while (cursor < end) {
        unsigned codePoint;
        // A refused sequence ends the conversion and what was decoded so far is returned: "ab",
        // 0xFF, "cd" gives "ab". The remaining size is capped because the decoder takes an int.
        if (DecodeUTF8Char(&cursor, static_cast<int>(std::min<size_t>(end - cursor, 0x7FFFFFFF)), &codePoint) == 0)
            break;
        result.push_back(static_cast<wchar_t>(codePoint));
    }
    return result;
}

std::string WStringToUTF8(const std::wstring& text)
{
    std::string result;
    result.reserve(text.size());
    for (wchar_t c : text) {
        // Each range picks the shortest form: 0xE9 gives C3 A9. Values above 0x10FFFF, which
        // include negative wchar_t, add nothing to the result. Surrogates are written as three
        // bytes, which DecodeUTF8Char refuses to read back.
        const uint32_t code = CodeOf(c);
        if (code < 0x80) {
            result.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            result.push_back(static_cast<char>(0xC0 | (code >> 6)));
            result.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            result.push_back(static_cast<char>(0xE0 | (code >> 12)));
            result.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code <= 0x10FFFF) {
            result.push_back(static_cast<char>(0xF0 | (code >> 18)));
            result.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return result;
}

std::wstring WidenString(const std::string& text) { return StringToWString(text); }
std::wstring ToWString(const std::string& text) { return StringToWString(text); }
std::wstring StringToWide(const std::string& text) { return StringToWString(text); }
// Without allNarrow, characters above 255 lose their high bits unreported.
std::string NarrowString(const std::wstring& text) { return WStringToString(text); }
std::string ToString(const std::wstring& text) { return WStringToString(text); }
std::string ToString(const std::string& text) { return text; }
std::wstring DupWString(const std::wstring& text) { return text; }
std::wstring WStringToWString(const std::wstring& text) { return text; }
std::wstring ToWString(const std::wstring& text) { return text; }
std::wstring CopyWString(const std::wstring& text) { return text; }

bool StringToInt(const std::string& text, int* value) { return ParseInt(text, value); }
bool StringToInt(const std::wstring& text, int* value) { return ParseInt(text, value); }
bool StringToDouble(const std::string& text, double* value) { return ParseDouble(text, value); }
bool StringToDouble(const std::wstring& text, double* value) { return ParseDouble(text, value); }

std::wstring FormatNumber(unsigned value) { return GroupDigits(value); }
std::wstring FormatNumber(int value) { return GroupDigits(value); }

std::string Trim(const std::string& text) { return TrimText(text); }
std::wstring Trim(const std::wstring& text) { return TrimText(text); }

char ToLowerChar(char c) { return LowerOf(c); }
wchar_t ToLowerChar(wchar_t c) { return LowerOf(c); }
char ToUpperChar(char c) { return UpperOf(c); }
wchar_t ToUpperChar(wchar_t c) { return UpperOf(c); }

std::string StringToLower(const std::string& text) { return MapAppending(text, LowerOf<char>); }
std::string StringToUpper(const std::string& text) { return MapAppending(text, UpperOf<char>); }
std::wstring StringToLower(const std::wstring& text) { return MapAppending(text, LowerOf<wchar_t>); }
std::wstring StringToUpper(const std::wstring& text) { return MapAppending(text, UpperOf<wchar_t>); }
// Lower and Upper give the same results as StringToLower and StringToUpper; they overwrite a copy
// instead of appending.
std::string Lower(const std::string& text) { return MapInPlace(text, LowerOf<char>); }
std::string Upper(const std::string& text) { return MapInPlace(text, UpperOf<char>); }
std::wstring Lower(const std::wstring& text) { return MapInPlace(text, LowerOf<wchar_t>); }
std::wstring Upper(const std::wstring& text) { return MapInPlace(text, UpperOf<wchar_t>); }

// Tests whether text begins with prefix, looking at no more than count characters. A prefix that
// ends early counts as a match, so "Filename" with "FILE" and 10 is true; a text that ends first
// is not a match.
bool StrNCaseEqual(const char* text, const char* prefix, int count)
{
    for (int i = 0; i < count; ++i) {
        if (prefix[i] == '\0')
            return true;
        if (text[i] == '\0' || LowerOf(text[i]) != LowerOf(prefix[i]))
            return false;
    }
    return true;
}

// Returns the index of the first match, or -1: "Hello" with "LL" gives 2. An empty pattern matches
// at 0, but an empty text gives -1 even then, since the loop never runs.
int StrCaseFind(const char* text, const char* pattern)
{
    for (int i = 0; text[i] != '\0'; ++i) {
        int j = 0;
        // The test for the end of text keeps the comparison from running past the terminator when
        // a partial match reaches it.
        while (pattern[j] != '\0' && text[i + j] != '\0' && LowerOf(text[i + j]) == LowerOf(pattern[j]))
            ++j;
        if (pattern[j] == '\0')
            return i;
    }
    return -1;
}

int Rand() { return static_cast<int>(GlobalRandom().Next()); }
// The bound is passed on as unsigned, so -1 would arrive as 4294967295.
int Rand(int bound) { return static_cast<int>(GlobalRandom().Next(static_cast<unsigned>(bound))); }
float RandFloat(float range) { return GlobalRandom().NextFloat(range); }
void SeedRandom(unsigned seed) { GlobalRandom().Seed(seed); }

// Draws from the same generator as Rand, so each call also advances the sequence the other
// functions see.
int Utils::GetRandomStd(int bound) { return Rand(bound); }

} // namespace Gliv
