/*
 * Turns one parsed conversion and a cursor of already fetched arguments into text on a writer.
 * Both public entry points run the same template body, which picks a routine by the conversion
 * character; that routine reads its arguments, builds the text in a stack buffer and writes it
 * with its padding. GetConversionSignature is the counterpart the engine asks first: it names the
 * argument types to fetch, so its answer has to match, in type and order, what the routines later
 * read from the cursor.
 */
#include "foundation/PrintfConversions.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <type_traits>

#include "foundation/StringUtils.h"

namespace Gliv::xprintf {

namespace {

// Integer digit texts are at most this long (precision zeros included); the
// digits of every double with this many decimals fit kFloatTextSize.
constexpr int kMaxPrecision = 255;
// Holds the longest digit text, 64 binary digits or 255 digits forced by a precision, with room to
// spare.
constexpr int kIntegerTextSize = 512;
constexpr size_t kMaxDigits = 80; // of the text FormatNumber groups
// The largest double has 309 digits before the point; with the point and 255 decimals that makes
// 565 characters.
constexpr int kFloatTextSize = 640;

template <class T>
constexpr bool kIsNarrow = std::is_same_v<T, char>;

// The text type the other build reads for S.
template <class T>
using OtherChar = std::conditional_t<kIsNarrow<T>, wchar_t, char>;

// Counts in characters of T. With a precision, no more than that many characters are looked at, so
// such a text needs no terminator.
template <class T>
size_t TextLength(const T* text, int precision)
{
    if constexpr (kIsNarrow<T>)
        return precision >= 0 ? strnlen(text, size_t(precision)) : strlen(text);
    else
        return precision >= 0 ? wcsnlen(text, size_t(precision)) : wcslen(text);
}

template <class T>
const T* ReadText(CVaList* args)
{
    if constexpr (kIsNarrow<T>)
        return args->ReadNarrowText();
    else
        return args->ReadWideText();
}

template <class T>
const T* NullText()
{
    if constexpr (kIsNarrow<T>)
        return "(null)";
    else
        return L"(null)";
}

// The memory writer is called by its own type, so its writes are inlined.
template <class W>
constexpr bool kIsMemoryWriter = std::is_same_v<W, TMemBufferWriter<typename W::Char>>;

// text holds no terminator within length.
template <class W, class T>
void WriteText(W* writer, const T* text, size_t length)
{
    // A count of 0 would mean "up to the terminator".
    if (length == 0)
        return;
    // The writers take an int count, so a longer text is cut rather than wrapped to a negative
    // number.
    const int count = length > INT_MAX ? INT_MAX : int(length);
    if constexpr (kIsMemoryWriter<W>)
        writer->WriteChars(text, count);
    else
        writer->BufferWriteString(text, count);
}

template <class W>
void WriteAscii(W* writer, const char* text, size_t length)
{
    using T = typename W::Char;
    if constexpr (kIsNarrow<T>) {
        WriteText(writer, text, length);
    } else {
        // Texts longer than this buffer are cut; the callers pass short prefixes or text from a
        // buffer of the same size.
        T wide[kFloatTextSize];
        if (length > sizeof wide / sizeof wide[0])
            length = sizeof wide / sizeof wide[0];
        // Going through unsigned char keeps bytes above 0x7F from being sign-extended into huge or
        // negative wide values.
        for (size_t i = 0; i < length; ++i)
            wide[i] = T(static_cast<unsigned char>(text[i]));
        WriteText(writer, wide, length);
    }
}

template <class W, class T>
void WriteRepeated(W* writer, T c, long long count)
{
    // Padding is computed as width minus text, so a negative count just means that the text
    // already fills the width.
    if (count <= 0)
        return;
    if constexpr (kIsMemoryWriter<W>) {
        writer->WriteRepeated(c, count > INT_MAX ? INT_MAX : int(count));
    } else {
        // Writers reached through virtual calls get the run in blocks: a count of 70 goes out as
        // 32, 32 and 6.
        T chunk[32];
        for (T& slot : chunk)
            slot = c;
        while (count > 0) {
            const int n = count < 32 ? int(count) : 32;
            // A short count means the writer takes no more; going on could mean millions of
            // useless calls for a huge width.
            if (writer->BufferWriteString(chunk, n) < n)
                return;
            count -= n;
        }
    }
}

// Packs four bits per type, the first type lowest, and advances *count. Calls must therefore come
// in the order in which the arguments are read.
int AppendType(int signature, int* count, ArgType type)
{
    signature |= int(type) << (4 * *count);
    ++*count;
    return signature;
}

// The layout shared by numbers: pad spaces, sign, prefix, pad zeros, text,
// suffix, trailing pad spaces.
template <class W, class T>
void WriteLaidOut(W* writer, int flags, long long pad, char sign, const char* prefix, const T* text, size_t length,
                  const char* suffix)
{
    // The left flag beats the zero flag: with both set, the padding is spaces after the text.
    if (!(flags & (FlagLeft | FlagZero)))
        WriteRepeated(writer, T(' '), pad);
    if (sign)
        writer->BufferWriteChar(T(sign));
    if (*prefix)
        WriteAscii(writer, prefix, strlen(prefix));
    // Zeros go after the sign and prefix, so -5 in width 6 becomes -00005 and not 0000-5.
    if ((flags & FlagZero) && !(flags & FlagLeft))
        WriteRepeated(writer, T('0'), pad);
    WriteText(writer, text, length);
    if (*suffix)
        WriteAscii(writer, suffix, strlen(suffix));
    if (flags & FlagLeft)
        WriteRepeated(writer, T(' '), pad);
}

// The digits of value, most significant first and at least one, stored so
// that they end at end; returns where they start. The base is a constant so
// the division is cheap.
template <unsigned Base, class T>
T* PutDigitsBefore(T* end, unsigned long long value, const char* set)
{
    // Values that fit 32 bits take the narrower division, which is the quicker one.
    if (value <= UINT_MAX) {
        unsigned small = unsigned(value);
        do {
            *--end = T(set[small % Base]);
            small /= Base;
        } while (small != 0);
    } else {
        do {
            *--end = T(set[value % Base]);
            value /= Base;
        } while (value != 0);
    }
    return end;
}

// Settles the value, sign, prefix and effective precision first, then builds the digits, and
// computes the padding last, since it depends on the lengths of the others.
template <class W, class T>
void FormatInteger(W* writer, CVaList* args, T conversion, int flags, int width, int precision, bool is64)
{
    // The group size is passed before the value, as GetConversionSignature lists it; reading it
    // later would take the value for the size.
    const int groupSize = (flags & FlagGroup) ? args->ReadInt() : 0;

    unsigned long long value;
    int bytes;
    if (conversion == 'p') {
        value = reinterpret_cast<uintptr_t>(args->ReadPointer());
        bytes = sizeof(void*);
    } else if (is64) {
        value = static_cast<unsigned long long>(args->ReadInt64());
        bytes = 8;
    } else {
        // The cast to unsigned leaves the upper half zero, so -1 shows as ffffffff in hex and not
        // as sixteen digits.
        value = static_cast<unsigned>(args->ReadInt());
        bytes = 4;
    }
    // Swaps within the value's own size, so a 32-bit 0x11223344 becomes 0x44332211. This comes
    // before the sign test, which therefore sees the swapped value.
    if (flags & FlagSwap)
        value = bytes == 8 ? __builtin_bswap64(value) : __builtin_bswap32(uint32_t(value));

    const bool isChar = conversion == 'c' || conversion == 'C';
    if (isChar) {
        flags &= ~(FlagPlus | FlagSpace);
        precision = 0;
    } else {
        // As in C, giving a precision cancels zero padding; 'm' is exempt and keeps it.
        if (precision < 0)
            precision = 0;
        else if (conversion != 'm')
            flags &= ~FlagZero;
        // Pointers show at least eight digits whatever precision was given: 0x1234 prints as
        // 00001234.
        if (conversion == 'p')
            precision = 8;
    }
    if (precision > kMaxPrecision)
        precision = kMaxPrecision;

    const bool isSigned = conversion == 'd' || conversion == 'i';
    unsigned long long magnitude = value;
    char sign = 0;
    if (isSigned) {
        // The sign bit is looked for at the argument's own size, because a 32-bit value was stored
        // zero-extended.
        const bool negative = bytes == 8 ? static_cast<long long>(value) < 0 : static_cast<int32_t>(value) < 0;
        if (negative) {
            // Negating in unsigned arithmetic avoids overflow at the minimum: INT_MIN yields
            // 2147483648.
            magnitude = bytes == 8 ? 0 - value : 0u - uint32_t(value);
            sign = '-';
        } else if (flags & FlagPlus) {
            sign = '+';
        } else if (flags & FlagSpace) {
            sign = ' ';
        }
    }

    const char* prefix = "";
    const char* suffix = "";
    if (isChar || conversion == 'm') {
        if (flags & FlagQuote)
            prefix = suffix = "'";
    } else if (flags & FlagAlternate) {
        switch (conversion) {
        case 'x': prefix = "0x"; break;
        case 'X': prefix = "0X"; break;
        case 'b': prefix = "0b"; break;
        case 'B': prefix = "0B"; break;
        case 'o': prefix = "0"; break;
        case 'p': prefix = "0X"; break;
        default: break;
        }
    }
    const int prefixLength = int(strlen(prefix));
    // The octal prefix counts towards the precision: 8 with '#' and precision 4 pads "10" to three
    // digits, and the prefix makes it 0010.
    if (conversion == 'o')
        precision -= prefixLength;

    // The digit text is built backwards from the end of text: digits, then
    // the precision zeros before them.
    T text[kIntegerTextSize];
    T* const end = text + kIntegerTextSize;
    T* start = end;
    if (flags & FlagThousands) {
        const std::wstring grouped = FormatNumber(static_cast<unsigned>(magnitude));
        const size_t count = grouped.size() < kMaxDigits ? grouped.size() : kMaxDigits;
        start = end - count;
        for (size_t i = 0; i < count; ++i)
            start[i] = kIsNarrow<T> ? T(grouped[i] & 0xFF) : T(grouped[i]);
    } else if (isChar) {
        const T c = kIsNarrow<T> ? T(value & 0xFF) : T(uint32_t(value));
        // A zero character gives an empty text, which keeps WriteText's rule of no terminator
        // within the length; the width is still padded.
        if (c != 0)
            *--start = c;
    } else if (conversion == 'm') {
        int count = 0;
        // Takes bytes from the lowest up to the first zero byte or the value's size, so 0x434241
        // prints as ABC.
        while (count < bytes && ((value >> (8 * count)) & 0xFF) != 0)
            ++count;
        start = end - count;
        for (int i = 0; i < count; ++i)
            start[i] = T((value >> (8 * i)) & 0xFF);
    } else if (conversion == 'o') {
        start = PutDigitsBefore<8>(end, magnitude, "01234567");
    } else if (conversion == 'x') {
        start = PutDigitsBefore<16>(end, magnitude, "0123456789abcdef");
    } else if (conversion == 'X' || conversion == 'p') {
        start = PutDigitsBefore<16>(end, magnitude, "0123456789ABCDEF");
    } else if (conversion == 'b' || conversion == 'B') {
        start = PutDigitsBefore<2>(end, magnitude, "01");
    } else {
        start = PutDigitsBefore<10>(end, magnitude, "0123456789");
    }
    // Precision zeros belong to the digit text, so they count in its length: 42 with precision 5
    // becomes 00042.
    for (int zeros = precision - int(end - start); zeros > 0; --zeros)
        *--start = T('0');
    const int length = int(end - start);

    // Computed in 64 bits, since a width taken from an argument can be near INT_MIN. It uses the
    // length before grouping, so the group spaces come on top of the width.
    const long long pad =
        static_cast<long long>(width) - (sign ? 1 : 0) - prefixLength - int(strlen(suffix)) - length;

    if ((flags & FlagGroup) && groupSize > 0 && length > groupSize) {
        // Twice the size because a group size of 1 puts a space before each digit but the first.
        // Groups are counted from the left: 1234567 by 3 gives "123 456 7".
        T grouped[kIntegerTextSize * 2];
        int out = 0;
        for (int i = 0; i < length; ++i) {
            if (i > 0 && i % groupSize == 0)
                grouped[out++] = T(' ');
            grouped[out++] = start[i];
        }
        WriteLaidOut(writer, flags, pad, sign, prefix, grouped, out, suffix);
        return;
    }
    WriteLaidOut(writer, flags, pad, sign, prefix, start, length, suffix);
}

template <class W, class T>
void FormatFixedOrExponent(W* writer, CVaList* args, T conversion, int flags, int width, int precision)
{
    const double value = args->ReadDouble();
    // Six decimals is C's default; the cap keeps the longest result within text.
    const int places = precision < 0 ? 6 : (precision > kMaxPrecision ? kMaxPrecision : precision);
    const bool keepPoint = places > 0 || (flags & FlagAlternate);

    char sign = 0;
    // Only the sign is taken here, and the text is made from fabs, so a minus can't appear twice.
    // Negative zero and NaN don't compare below zero and get none.
    if (value < 0)
        sign = '-';
    else if (flags & FlagPlus)
        sign = '+';
    else if (flags & FlagSpace)
        sign = ' ';

    char text[kFloatTextSize];
    int length = 0;
    if (!std::isfinite(value)) {
        const bool upper = conversion == 'E';
        // Copies three letters without a terminator; the length is carried separately from here
        // on.
        std::memcpy(text, std::isnan(value) ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf"), 3);
        length = 3;
    } else if (conversion == 'f') {
        // to_chars rounds the exact binary value as the C library's printf does.
        length = int(
            std::to_chars(text, text + sizeof text - 1, std::fabs(value), std::chars_format::fixed, places).ptr -
            text);
        // to_chars omits the point when there are no decimals; the size passed above leaves one
        // character free for it.
        if (places == 0 && keepPoint)
            text[length++] = '.';
    } else {
        const char* end =
            std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific, places).ptr;
        // to_chars writes at least two exponent digits, while this format has three: 1.5 comes
        // back as 1.500000e+00 and leaves as 1.500000e+000. The sign and number are read out first
        // because the rewriting starts on top of them.
        const char* exponentMark = std::find<const char*>(text, end, 'e');
        const char exponentSign = exponentMark[1];
        int exponent = 0;
        for (const char* digit = exponentMark + 2; digit < end; ++digit)
            exponent = exponent * 10 + (*digit - '0');
        length = int(exponentMark - text);
        if (places == 0 && keepPoint)
            text[length++] = '.';
        // The conversion character doubles as the exponent mark, which gives 'E' its capital.
        text[length++] = char(conversion);
        text[length++] = exponentSign;
        // A double's exponent has at most three digits; there are always three.
        text[length++] = char('0' + exponent / 100);
        text[length++] = char('0' + exponent / 10 % 10);
        text[length++] = char('0' + exponent % 10);
    }

    const long long pad = static_cast<long long>(width) - (sign ? 1 : 0) - length;
    if constexpr (kIsNarrow<T>) {
        WriteLaidOut(writer, flags, pad, sign, "", text, size_t(length), "");
    } else {
        T wide[kFloatTextSize];
        for (int i = 0; i < length; ++i)
            wide[i] = T(text[i]);
        WriteLaidOut(writer, flags, pad, sign, "", wide, size_t(length), "");
    }
}

template <class W, class T>
void FormatGeneral(W* writer, CVaList* args, T conversion, int flags, int width, int precision)
{
    const double value = args->ReadDouble();

    // The C library prints %g; its width and precision are held to what the
    // fixed text buffer can take.
    char format[32];
    // At its longest the rebuilt format is a percent sign, five flags, a minus, three width
    // digits, a point, three precision digits, the conversion and the terminator: 16 characters.
    int at = 0;
    format[at++] = '%';
    if (flags & FlagLeft)
        format[at++] = '-';
    if (flags & FlagPlus)
        format[at++] = '+';
    if (flags & FlagZero)
        format[at++] = '0';
    if (flags & FlagSpace)
        format[at++] = ' ';
    if (flags & FlagAlternate)
        format[at++] = '#';
    // A zero width is left out because its digit would be read as the zero flag. A negative one
    // turns into the left flag and its magnitude, negated in 64 bits so that INT_MIN works.
    if (width != 0) {
        long long columns = width;
        if (columns < 0) {
            format[at++] = '-';
            columns = -columns;
        }
        at += std::snprintf(format + at, sizeof format - size_t(at), "%d",
                            int(columns > kMaxPrecision ? kMaxPrecision : columns));
    }
    // Without a given precision nothing is added, and the C library applies its own default.
    if (precision >= 0)
        at += std::snprintf(format + at, sizeof format - size_t(at), ".%d",
                            precision > kMaxPrecision ? kMaxPrecision : precision);
    format[at++] = char(conversion);
    format[at] = 0;

    char text[kFloatTextSize];
    int length = std::snprintf(text, sizeof text, format, value);
    if (length < 0)
        return;
    // snprintf returns the length the whole text would have had, so it is brought back to what the
    // buffer really holds.
    if (length >= int(sizeof text))
        length = int(sizeof text) - 1;
    WriteAscii(writer, text, size_t(length));
}

template <class W, class T>
void FormatString(W* writer, CVaList* args, T conversion, int flags, int width, int precision)
{
    // length is what the padding counts, written is what is sent out; they can differ only for
    // converted text.
    const T* text = nullptr;
    size_t length = 0;
    size_t written = 0;
    // Owns the converted characters that text points into, so it has to outlive the final write.
    std::basic_string<T> converted;
    if (conversion == 's') {
        text = ReadText<T>(args);
    } else if (const OtherChar<T>* other = ReadText<OtherChar<T>>(args)) {
        length = TextLength(other, precision);
        if constexpr (kIsNarrow<T>)
            converted = ToMultibyte(other, length);
        else
            converted = FromMultibyte(other, length);
        written = converted.size();
        if (written > length)
            written = length;
        text = converted.c_str();
    }
    // Reached for a null argument of either text type. The precision applies here too: 3 gives
    // "(nu".
    if (!text) {
        text = NullText<T>();
        length = written = TextLength(text, precision);
    } else if (conversion == 's') {
        length = written = TextLength(text, precision);
    }

    const bool quoted = flags & FlagQuote;
    // The two quotes take up columns of the width, and the padding stays outside them.
    const long long pad = static_cast<long long>(width) - static_cast<long long>(length) - (quoted ? 2 : 0);
    if (!(flags & FlagLeft))
        WriteRepeated(writer, T((flags & FlagZero) ? '0' : ' '), pad);
    if (quoted)
        writer->BufferWriteChar(T('"'));
    WriteText(writer, text, written);
    if (quoted)
        writer->BufferWriteChar(T('"'));
    if (flags & FlagLeft)
        WriteRepeated(writer, T(' '), pad);
}

// A null pointer stores nothing, but the argument is still consumed from the cursor.
template <class W>
void StoreCount(W* writer, CVaList* args, bool is64)
{
    if (is64) {
        if (long long* out = args->ReadInt64Out())
            *out = writer->BufferGetPosition();
    } else if (int* out = args->ReadIntOut()) {
        *out = writer->BufferGetPosition();
    }
}

// W is the writer's static type, so the same routines compile once with virtual calls and once
// with direct ones. An unknown conversion reads and writes nothing.
template <class W, class T>
void FormatArgumentTo(W* writer, CVaList* args, T conversion, int flags, int width, int precision, bool is64)
{
    switch (conversion) {
    case 'e': case 'E': case 'f':
        FormatFixedOrExponent(writer, args, conversion, flags, width, precision);
        break;
    case 'g': case 'G':
        FormatGeneral(writer, args, conversion, flags, width, precision);
        break;
    case 's': case 'S':
        FormatString(writer, args, conversion, flags, width, precision);
        break;
    case 'n':
        StoreCount(writer, args, is64);
        break;
    default:
        if (IsIntegerConversion(conversion))
            FormatInteger(writer, args, conversion, flags, width, precision, is64);
        break;
    }
}

} // namespace

std::string ToMultibyte(const wchar_t* text, size_t length, bool* complete)
{
    std::string out;
    // A fresh shift state per call keeps one text from affecting how the next is encoded.
    std::mbstate_t state{};
    char bytes[MB_LEN_MAX];
    size_t i = 0;
    for (; i < length; ++i) {
        const size_t n = std::wcrtomb(bytes, text[i], &state);
        if (n == static_cast<size_t>(-1))
            break;
        out.append(bytes, n);
    }
    // The index reaches length only when the loop ran out by itself, not when a character broke it
    // off.
    if (complete)
        *complete = i == length;
    return out;
}

std::wstring FromMultibyte(const char* text, size_t length)
{
    std::wstring out;
    std::mbstate_t state{};
    size_t at = 0;
    while (at < length) {
        wchar_t c = 0;
        const size_t n = std::mbrtowc(&c, text + at, length - at, &state);
        // Zero stands for a null character, and the two negative values for an invalid and a
        // cut-off sequence. None of them is a usable step forward, so decoding ends there.
        if (n == 0 || n == static_cast<size_t>(-1) || n == static_cast<size_t>(-2))
            break;
        out.push_back(c);
        at += n;
    }
    return out;
}

template <class T>
int GetConversionSignature(T conversion, int flags, bool is64)
{
    int signature = 0;
    int count = 0;
    if (IsIntegerConversion(conversion)) {
        // Has to come before the value, matching the order in which FormatInteger reads.
        if (flags & FlagGroup)
            signature = AppendType(signature, &count, ArgType::Int);
        const ArgType value = conversion == 'p' ? ArgType::Pointer : (is64 ? ArgType::Int64 : ArgType::Int);
        return AppendType(signature, &count, value);
    }
    // s reads the build's own text type, S the other one.
    const bool narrowText = kIsNarrow<T> == (conversion == 's');
    switch (conversion) {
    case 'e': case 'E': case 'f': case 'g': case 'G':
        return AppendType(signature, &count, ArgType::Double);
    case 's': case 'S':
        return AppendType(signature, &count, narrowText ? ArgType::NarrowText : ArgType::WideText);
    case 'n':
        return AppendType(signature, &count, is64 ? ArgType::Int64Out : ArgType::IntOut);
    default:
        return 0;
    }
}

template <class T>
void FormatArgument(TBufferWriter<T>* writer, CVaList* args, T conversion, int flags, int width, int precision,
                    bool is64)
{
    FormatArgumentTo(writer, args, conversion, flags, width, precision, is64);
}

template <class T>
void FormatArgumentToMemory(TMemBufferWriter<T>* writer, CVaList* args, T conversion, int flags, int width,
                            int precision, bool is64)
{
    FormatArgumentTo(writer, args, conversion, flags, width, precision, is64);
}

// The template bodies are visible only here, and the header declares these same instances extern;
// another character type would need lines in both places.
template int GetConversionSignature<char>(char, int, bool);
template int GetConversionSignature<wchar_t>(wchar_t, int, bool);
template void FormatArgument<char>(TBufferWriter<char>*, CVaList*, char, int, int, int, bool);
template void FormatArgument<wchar_t>(TBufferWriter<wchar_t>*, CVaList*, wchar_t, int, int, int, bool);
template void FormatArgumentToMemory<char>(TMemBufferWriter<char>*, CVaList*, char, int, int, int, bool);
template void FormatArgumentToMemory<wchar_t>(TMemBufferWriter<wchar_t>*, CVaList*, wchar_t, int, int, int, bool);

} // namespace Gliv::xprintf
