/*
 * Checks a printf engine that exists in a narrow and a wide build, mostly by formatting the same
 * case in both and comparing the text. Tables hold the cases: one set takes its expected text from
 * the C library, the other spells it out where the engine has rules of its own. Further tests go
 * below the text functions to the argument scan, the typed argument cursor and the bounded memory
 * writer. The last ones compare the one-pass path with the scanning path, and the digits of
 * floating-point values with the C library, over large sets of inputs.
 */
#include "foundation/PrintfEngine.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "foundation/StrFormat.h"
#include "foundation/StringUtils.h"

using namespace Gliv;
using namespace Gliv::xprintf;

namespace {

// A text argument is given narrow and handed to the wide build widened.
using Arg = std::variant<int, long long, double, const char*, const void*>;

// Visiting both variants passes each value with its real type, as a variadic call needs. The
// second argument defaults to an int 0 that most formats leave unread.
std::string FormatNarrow(const char* format, const Arg& a, const Arg& b = 0)
{
    return std::visit([&](auto x, auto y) { return StrFormat(format, x, y); }, a, b);
}

// Text is widened into storage owned by the caller, because the returned pointer must stay valid
// until the formatting is done. Other values pass through unchanged.
template <class V>
auto ForWide(V value, std::wstring* storage)
{
    // The branch is chosen at compile time since the two sides return different types. Within the
    // text side a null pointer stays null, so the wide build meets the null text case too.
    if constexpr (std::is_same_v<V, const char*>) {
        if (!value)
            return static_cast<const wchar_t*>(nullptr);
        *storage = StringToWString(value);
        return storage->c_str();
    } else {
        return value;
    }
}

std::wstring FormatWide(const char* format, const Arg& a, const Arg& b = 0)
{
    const std::wstring wideFormat = StringToWString(format);
    // Each argument has its own storage; with a shared one, a second text would overwrite the
    // first before it is printed.
    std::wstring first;
    std::wstring second;
    return std::visit(
        [&](auto x, auto y) { return WStrFormat(wideFormat.c_str(), ForWide(x, &first), ForWide(y, &second)); }, a,
        b);
}

// Gives the reference text. The snprintf call would cut anything past 511 characters, so a case
// added to the table must stay shorter than that.
std::string FormatWithCLibrary(const char* format, const Arg& a)
{
    std::string cFormat = format;
    // I64 is not a standard length prefix, so each one is rewritten: %020I64d becomes %020lld.
    for (size_t at; (at = cFormat.find("I64")) != std::string::npos;)
        cFormat.replace(at, 3, "ll");
    char text[512];
    std::visit([&](auto x) { std::snprintf(text, sizeof text, cFormat.c_str(), x); }, a);
    return text;
}

struct LibraryCase {
    const char* format;
    Arg value;
};

// Where the C library defines the result, both builds must agree with it.
const LibraryCase kLibraryCases[] = {
    {"%d", 0}, {"%d", INT_MIN}, {"%i", -1}, {"%5d", -42}, {"[%-5d]", 42}, {"%05d", -42}, {"[%-05d]", 3},
    {"%+d", 0}, {"% d", 7}, {"%+ d", 7}, {"%.3d", -7}, {"%05.3d", 7}, {"%.0d", 5}, {"%u", -1},
    {"%x", int(0xdeadbeef)}, {"%X", int(0xdeadbeef)}, {"%o", 8}, {"%#x", 255}, {"%#X", 255},
    {"%#o", 8}, {"%#.3o", 8}, {"%#10x", 255}, {"%#010x", 255}, {"[%-#10X]", 255},
    {"%c", 65}, {"%5c", 65}, {"[%-5c]", 65},
    {"%I64d", -1234567890123LL}, {"%I64u", -1LL}, {"%I64x", 0x123456789abcdefLL}, {"%020I64d", -5LL},
    {"%s", "abc"}, {"[%s]", ""}, {"%10s", "abc"}, {"[%-10s]", "abc"}, {"%.2s", "abc"}, {"%10.2s", "abc"},
    {"%f", 3.14159}, {"%f", -2.5}, {"%.0f", 2.5}, {"%.0f", 3.5}, {"%#.0f", 3.0}, {"%10.3f", -1.0 / 3},
    {"[%-10.1f]", 2.25}, {"%+f", 1.0}, {"% f", 1.0}, {"%08.2f", -1.5}, {"%f", 1e20}, {"%.10f", 1e-10},
    {"%.2f", 0.001}, {"%f", HUGE_VAL}, {"%5f", -HUGE_VAL}, {"%f", NAN},
    {"%e", 1e150}, {"%.3E", -1e-200}, {"%+.0e", 7e123}, {"%20.2e", 1.5e100},
    {"%g", 0.0001}, {"%g", 1e-5}, {"%g", 123456789.0}, {"%G", 1e-20}, {"%.3g", 3.14159}, {"%10g", 2.5},
    {"[%-10g]", 2.5}, {"%#g", 1.0}, {"%+g", 2.0}, {"%010g", -3.5}, {"% G", 1e300},
    {"100%%", 0},
};

// The %e cases all use exponents of three digits, because the engine prints at least three there
// and the C library only two. The %g cases have no such limit: 1e-5 must give the library's 1e-05.
TEST(PrintfEngine, ConversionsAndFlagsMatchTheCLibrary)
{
    for (const LibraryCase& c : kLibraryCases) {
        const std::string expected = FormatWithCLibrary(c.format, c.value);
        EXPECT_EQ(FormatNarrow(c.format, c.value), expected) << c.format;
        EXPECT_EQ(FormatWide(c.format, c.value), StringToWString(expected)) << c.format;
    }
}

// When a format takes a star or a group size, first holds that number and second the value:
// {"%*d", 5, 42} pads 42 to five places. Otherwise second goes unread.
struct OwnCase {
    const char* format;
    Arg first;
    Arg second;
    const char* expected;
};

// The engine's own conversions and flags, and the places where it departs
// from the C library.
const OwnCase kOwnCases[] = {
    {"%.0d", 0, 0, "0"},
    {"%#x", 0, 0, "0x0"},
    {"%#o", 0, 0, "00"},
    {"%b", 5, 0, "101"},
    {"%#B", 5, 0, "0B101"},
    {"%#010b", 5, 0, "0b00000101"},
    {"%p", reinterpret_cast<const void*>(0x1234), 0, "00001234"},
    {"%#p", reinterpret_cast<const void*>(0x1234), 0, "0X00001234"},
    {"%p", reinterpret_cast<const void*>(0x123456789aLL), 0, "123456789A"},
    {"%~x", 0x11223344, 0, "44332211"},
    {"%~I64x", 1LL, 0, "100000000000000"},
    {"%^x", 2, 0xabcdef, "ab cd ef"},
    {"%^.8b", 4, 5, "0000 0101"},
    {"%^d", 3, 1234567, "123 456 7"},
    {"%,d", 1234567, 0, "1,234,567"},
    {"%,d", -1234567, 0, "-1,234,567"},
    {"%,u", -1, 0, "4,294,967,295"},
    {"%,x", 255, 0, "255"},
    {"%,I64d", -1234567LL, 0, "-1,234,567"},
    {"%'c", 65, 0, "'A'"},
    {"[%c]", 0, 0, "[]"},
    {"[%3c]", 0, 0, "[   ]"},
    {"%+c", 65, 0, "A"},
    {"%m", 0x44434241, 0, "ABCD"},
    {"%m", 0x4241, 0, "AB"},
    {"%I64m", 0x4847464544434241LL, 0, "ABCDEFGH"},
    {"%'m", 0x4241, 0, "'AB'"},
    {"%s", static_cast<const char*>(nullptr), 0, "(null)"},
    {"%05s", "abc", 0, "00abc"},
    {"%'s", "abc", 0, "\"abc\""},
    {"%'7s", "abc", 0, "  \"abc\""},
    {"[%'-7s]", "abc", 0, "[\"abc\"  ]"},
    {"%.2s", "abc", 0, "ab"},
    {"%e", 1500.0, 0, "1.500000e+003"},
    {"%.2E", 0.000123, 0, "1.23E-004"},
    {"%e", 0.0, 0, "0.000000e+000"},
    {"%#.0e", 5.0, 0, "5.e+000"},
    {"%+.1f", 2.5, 0, "+2.5"},
    {"%08.2f", -1.5, 0, "-0001.50"},
    {"%f", -0.0, 0, "0.000000"},
    {"%*d", 5, 42, "   42"},
    {"%.*d", 4, 42, "0042"},
    {"[%*d]", -5, 42, "[42]"},
    {"[%*g]", -6, 2.5, "[2.5   ]"},
    {"%.*s", 2, "abcdef", "ab"},
    {"%ld", 5, 0, "d"},
    {"%I5d", 5, 0, "5d"},
    {"100%", 0, 0, "100"},
    {"a%{-note-}b", 0, 0, "ab"},
    {"a%{--}b", 0, 0, "ab"},
    {"a%{-never closed", 0, 0, "a"},
};

// The ~ flag reverses the bytes, so 1 as I64 becomes 0x0100000000000000 and prints without its
// leading zero. The ^ flag groups from the left (123 456 7), the comma from the right (1,234,567).
// A negative star width leaves %d unpadded but makes %g left-aligned. %l is a whole directive that
// prints nothing, so %ld leaves a literal d.
TEST(PrintfEngine, OwnConversionsAndFlags)
{
    for (const OwnCase& c : kOwnCases) {
        EXPECT_EQ(FormatNarrow(c.format, c.first, c.second), c.expected) << c.format;
        EXPECT_EQ(FormatWide(c.format, c.first, c.second), StringToWString(c.expected)) << c.format;
    }
}

// The array has no terminator, so measuring the text before applying the precision would read past
// its end. The first precision is exactly the size of the array, the tightest case allowed.
TEST(PrintfEngine, UnterminatedTextArgumentIsReadOnlyUpToThePrecision)
{
    const char unterminated[3] = {'a', 'b', 'c'};
    EXPECT_EQ(StrFormat("%0.*s|", 3, unterminated), "abc|");
    EXPECT_EQ(StrFormat("%.2s|", unterminated), "ab|");
}

// %S takes text of the width the build does not use: wide in the narrow build, narrow in the wide
// one. Precision, padding, quotes and the null text work as for %s.
TEST(PrintfEngine, OtherWidthTextIsConverted)
{
    EXPECT_EQ(StrFormat("%S|%.2S|%5S|%'S", L"abc", L"abc", L"abc", L"abc"), "abc|ab|  abc|\"abc\"");
    EXPECT_EQ(WStrFormat(L"%S|%.2S|%5S", "abc", "abc", "abc"), L"abc|ab|  abc");
    EXPECT_EQ(StrFormat("%S", static_cast<const wchar_t*>(nullptr)), "(null)");
    EXPECT_EQ(WStrFormat(L"%s and %S", L"wide", "narrow"), L"wide and narrow");
}

TEST(PrintfEngine, WideCharacterConversionKeepsTheWholeCodePoint)
{
    EXPECT_EQ(WStrFormat(L"%c%C", 0x20AC, 0x1F600), std::wstring(L"\u20AC\U0001F600"));
    // The narrow build keeps only the low byte: 0x20AC gives 0xAC and 0x141 gives 0x41, an A. The
    // expected literal is split because a hex escape would otherwise take the A as another digit.
    EXPECT_EQ(StrFormat("%c%c", 0x20AC, 0x141), "\xAC" "A");
}

// The count is of characters written before the directive: 5 after hello, and 7 + 4 + 5 = 16 at
// the end. With I64 it is stored as a long long, so the argument must point to one.
TEST(PrintfEngine, StoresTheCountWrittenSoFar)
{
    int count = -1;
    long long wide = -1;
    EXPECT_EQ(StrFormat("hello%n, %sworld%I64n", &count, "big ", &wide), "hello, big world");
    EXPECT_EQ(count, 5);
    EXPECT_EQ(wide, 16);

    // Starts at -1 to show that the silent form does store something; it stores 0, not the 3
    // characters before it.
    int silent = -1;
    EXPECT_EQ(StrFormat("abc%{@0:n}", &silent), "abc");
    EXPECT_EQ(silent, 0);
}

struct PositionalCase {
    const char* format;
    const char* expected;
};

// The braced form is index, conversion and layout, parted by colons, and the index may be left
// out. An index that no directive reads has no known type, so a va_list could not be stepped past
// it; the whole format is then refused and gives empty text.
TEST(PrintfEngine, PositionalAndBracedForms)
{
    const PositionalCase cases[] = {
        {"%{1:d}-%{0:d}", "8-7"},
        {"%{1:d}", ""},                         // argument 0 is never used
        {"%{2:d} %d", ""},                      // nor are 0 and 1 here
        {"%{2:d} %d %{0:d}%{1:d}", "9 10 78"},  // after an explicit index the next one follows it
        {"%{@0:d}%d", "8"},
        {"%{0:d} %{0:x} %{0:c}", "7 7 \x07"},
        {"%{d:05}", "00007"},
        {"%{0:d:-4}|", "7   |"},
        {"%{D:05}", ""},                        // not a conversion and not registered
        {"%{0:d}%{0:I64d}", ""},                // one index read as two types
        {"%{@d}", ""},                          // silent without an index
        {"%{1d}", ""},                          // index without ':'
        {"%{256:d}", ""},
        {"%{}", ""},
        {"%{d", "7"},                           // runs to the end of the format
    };
    for (const PositionalCase& c : cases)
        EXPECT_EQ(StrFormat(c.format, 7, 8, 9, 10), c.expected) << c.format;
}

// The layout part also carries the I64 prefix, without which 1 << 40 would be read as an int.
// 0.125 is exact in binary, so two decimals are a true tie and round to the even digit, 0.12.
TEST(PrintfEngine, PositionalArgumentsOfMixedTypesAreFetchedByTheirTypes)
{
    // Integers and pointers travel apart from doubles; each index must be
    // fetched with its own type for all of them to land.
    EXPECT_EQ(StrFormat("%{3:s} %{1:f:.1} %{2:d:I64} %{0:d} %{4:f:.2}", 1, 2.5, 1LL << 40, "four", 0.125),
              "four 2.5 1099511627776 1 0.12");
    EXPECT_EQ(WStrFormat(L"%{1:s}%{0:f:5.1}", 2.25, L"x"), L"x  2.2");
}

// Stars take a place in the passing order but no index. The first directive fills places 0 to 2
// yet is only index 0, so index 1 lands on place 3 and index 4 on place 6. %p and %s follow index
// 1 as 2 and 3.
TEST(PrintfEngine, ScanReportsTheTypesInPassingOrder)
{
    ArgType types[8];
    ASSERT_EQ(ScanArgumentTypes("%*.*I64d %{4:n} %{1:f} %p %s", types, 8), 7);
    const ArgType expected[] = {ArgType::Int,     ArgType::Int,        ArgType::Int64, ArgType::Double,
                                ArgType::Pointer, ArgType::NarrowText, ArgType::IntOut};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(types[i], expected[i]) << i;

    // The ^ flag reads its group size as an int before the value, hence four types for three
    // directives.
    ASSERT_EQ(ScanArgumentTypes(L"%s%S%^x", types, 8), 4);
    EXPECT_EQ(types[0], ArgType::WideText);
    EXPECT_EQ(types[1], ArgType::NarrowText);
    EXPECT_EQ(types[2], ArgType::Int);
    EXPECT_EQ(types[3], ArgType::Int);

    // A refused format reports -1, which differs from the 0 of a format that is valid but reads no
    // arguments.
    EXPECT_EQ(ScanArgumentTypes("%{1:d}", types, 8), -1);
    EXPECT_EQ(ScanArgumentTypes("plain %% %ld", types, 8), 0);
}

TEST(PrintfEngine, CheckedArgumentsMustMatchTheFormat)
{
    char buffer[64];
    // The capacity is one less than the buffer, which leaves room for the terminator.
    TMemBufferWriter<char> writer(buffer, 63);
    const ArgValue args[] = {ArgValue(42), ArgValue("text"), ArgValue(1.5)};
    EXPECT_EQ(FormatChecked(&writer, "%d %s %.1f", args, 3), 11);
    EXPECT_STREQ(buffer, "42 text 1.5");

    const struct {
        const char* format;
        int count;
    } failing[] = {
        {"%d %d", 3},    // a text where an int is read
        {"%d %s %d", 3}, // a double where an int is read
        {"%d %s %f", 2}, // fewer arguments than the format reads
        {"%I64d", 3},
    };
    // Types must match exactly, so even the int 42 is refused for %I64d. The buffer still holds
    // the earlier text when the first case runs, so the empty result shows that a refusal writes a
    // terminator.
    for (const auto& c : failing) {
        TMemBufferWriter<char> failed(buffer, 63);
        EXPECT_EQ(FormatChecked(&failed, c.format, args, c.count), 0) << c.format;
        EXPECT_STREQ(buffer, "") << c.format;
    }
}

// A read of the wrong type gives the default but still moves on, which is why the text comes next.
// After that the cursor is at its end and ReadInt gives 0.
TEST(PrintfEngine, CursorGivesDefaultsPastItsArgumentsOrOnAnotherType)
{
    const ArgValue args[] = {ArgValue(7), ArgValue("x")};
    CVaList cursor(args, args + 2);
    EXPECT_EQ(cursor.ReadDouble(), 0.0);  // an int stands here
    EXPECT_STREQ(cursor.ReadNarrowText(), "x");
    EXPECT_EQ(cursor.ReadInt(), 0);
    CVaList invalid(args, args + 2);
    // An invalidated cursor gives 0 although its first argument is an int 7 that would otherwise
    // match.
    invalid.Invalidate();
    EXPECT_EQ(invalid.ReadInt(), 0);
}

// A result that does not fit returns -1 and fills the whole capacity without a terminator, so cut
// buffers are compared by length and not as C strings. The # after the cut shows that nothing was
// written beyond it.
TEST(PrintfEngine, MemoryWriterCutsAtItsCapacity)
{
    char buffer[8] = "#######";
    EXPECT_EQ(xsnprintf(buffer, 4, "abcdef"), -1);
    EXPECT_EQ(std::string(buffer, 5), "abcd#");

    char fits[8] = "#######";
    EXPECT_EQ(xsnprintf(fits, 4, "abc"), 3);
    EXPECT_STREQ(fits, "abc");

    // A conversion in progress is cut character by character.
    char padded[8] = "#######";
    EXPECT_EQ(xsnprintf(padded, 5, "%10d", 42), -1);
    EXPECT_EQ(std::string(padded, 6), "     #");

    wchar_t wide[8] = L"#######";
    EXPECT_EQ(xsnwprintf(wide, 3, L"%s", L"wxyz"), -1);
    EXPECT_EQ(std::wstring(wide, 4), L"wxy#");
}

// Short pieces are copied by moves of a fixed size that overlap, chosen by
// the piece's length in bytes; every length across the changes of move, as
// an argument and as literal text, narrow and wide, must come out whole and
// in order, and a cut must leave what lies past the capacity untouched.
TEST(PrintfEngine, PiecesOfEveryLengthAreCopiedWholeAndCutCleanly)
{
    std::string distinct; // '0' to 'z': no two alike, no '%'
    for (char c = '0'; c <= 'z'; ++c)
        distinct += c;
    // Runs from the empty piece to all 75 characters. In the wide build the same lengths give
    // several times as many bytes, so they cross the changes of move at other points.
    for (size_t length = 0; length <= distinct.size(); ++length) {
        const std::string piece = distinct.substr(0, length);
        const std::wstring widePiece = StringToWString(piece);
        EXPECT_EQ(StrFormat("<%s>", piece.c_str()), "<" + piece + ">") << length;
        EXPECT_EQ(WStrFormat(L"<%s>", widePiece.c_str()), L"<" + widePiece + L">") << length;
        // The piece stands both before and after the directive, so literal text is copied from the
        // start of a format and again after an argument.
        const std::string literal = piece + "%d" + piece;
        EXPECT_EQ(StrFormat(literal.c_str(), 7), piece + "7" + piece) << length;
        EXPECT_EQ(WStrFormat(StringToWString(literal).c_str(), 7), widePiece + L"7" + widePiece) << length;
    }

    const std::string text = distinct.substr(0, 40);
    // Text of 40 characters needs a capacity of 41 to keep its terminator. At 40 every character
    // is stored, but the result is still -1 and no terminator follows.
    for (int capacity = 1; capacity <= 41; ++capacity) {
        std::string buffer(64, '#');
        const int result = xsnprintf(buffer.data(), capacity, "%s", text.c_str());
        const size_t kept = std::min<size_t>(size_t(capacity), text.size());
        EXPECT_EQ(result, capacity <= 40 ? -1 : 40) << capacity;
        EXPECT_EQ(buffer.substr(0, kept), text.substr(0, kept)) << capacity;
        // At capacity 41 the terminator sits at position 40, so the untouched part begins at 41;
        // in a cut it begins right at the capacity. A move that spilled over would spoil the #
        // marks checked next.
        const size_t untouched = capacity <= 40 ? kept : kept + 1; // past the terminator when it fits
        EXPECT_EQ(buffer.substr(untouched), std::string(64 - untouched, '#')) << capacity;

        std::wstring wide(64, L'#');
        xsnwprintf(wide.data(), capacity, L"%s", StringToWString(text).c_str());
        EXPECT_EQ(wide.substr(0, kept), StringToWString(text.substr(0, kept))) << capacity;
        EXPECT_EQ(wide.substr(untouched), std::wstring(64 - untouched, L'#')) << capacity;
    }
}

// A bare %d, %i or %u writes its digits by a shorter way than a laid-out
// one; at every count of digits and at the ends of each type's range it
// must give the standard library's digits.
TEST(PrintfEngine, BareIntegersGiveEveryDigit)
{
    std::vector<long long> values = {0, INT_MIN, INT_MAX, UINT_MAX, 1LL + UINT_MAX, LLONG_MIN, LLONG_MAX};
    for (long long power = 1;; power *= 10) {
        // The first three values straddle a change in the count of digits, such as 999, 1000 and
        // 1001. The fourth fits at the last power too: 5 * 10^18 + 3 is below LLONG_MAX.
        for (long long value : {power - 1, power, power + 1, 5 * power + 3})
            values.insert(values.end(), {value, -value});
        // Tested before the multiplication in the loop header, since 10^18 * 10 would overflow a
        // long long.
        if (power > LLONG_MAX / 10)
            break;
    }
    for (long long value : values) {
        // %d reads an int, so only values in that range may be passed to it.
        if (value >= INT_MIN && value <= INT_MAX) {
            const int small = int(value);
            EXPECT_EQ(StrFormat("%d|%i", small, small), std::to_string(small) + "|" + std::to_string(small));
            EXPECT_EQ(WStrFormat(L"%d", small), std::to_wstring(small));
        }
        // The cast keeps the low 32 bits, so -1 is checked as 4294967295 and 1 + UINT_MAX as 0.
        const unsigned low = static_cast<unsigned>(value);
        EXPECT_EQ(StrFormat("%u", low), std::to_string(low)) << value;
        EXPECT_EQ(WStrFormat(L"%u", low), std::to_wstring(low)) << value;
        EXPECT_EQ(StrFormat("%I64d", value), std::to_string(value));
        EXPECT_EQ(StrFormat("%I64u", value), std::to_string(static_cast<unsigned long long>(value))) << value;
        EXPECT_EQ(WStrFormat(L"%I64d", value), std::to_wstring(value));
    }
}

// A null buffer gives 0 and not the length the text would have, so the call cannot be used to
// measure. A refused format drops even the literal text before the bad directive.
TEST(PrintfEngine, NullBufferDiscardsAndFailedScanLeavesEmptyText)
{
    EXPECT_EQ(xsnprintf(nullptr, 0, "%d", 5), 0);
    char buffer[8] = "#######";
    EXPECT_EQ(xsnprintf(buffer, 7, "ab%{1:d}", 1, 2), 0);
    EXPECT_STREQ(buffer, "");
}

// Widths and precisions are held to 255. One digit, a point and 255 decimals make 257, while 1e308
// has 309 digits before its point and so 312 in all. INT_MIN is tried as a star width because its
// negation does not fit an int.
TEST(PrintfEngine, HugeWidthAndPrecisionStayInBounds)
{
    char buffer[16];
    EXPECT_EQ(xsnprintf(buffer, 15, "%99999999999999d", 1), -1);
    EXPECT_EQ(std::string(buffer, 15), std::string(15, ' '));
    EXPECT_EQ(StrFormat("%.999999d", 1).size(), 255u);
    EXPECT_EQ(StrFormat("%*.*f", INT_MIN, 9999, 1.0).size(), 257u);
    EXPECT_EQ(StrFormat("%.2f", 1e308).size(), 312u);
    EXPECT_EQ(StrFormat("%*g", INT_MIN, 1.0).size(), 255u);
}

// Formats read through a va_list go through the one-pass path; the checked
// entry always scans first. Both must give the same text and result, whole
// and cut at small capacities.
template <class T, class... Args>
void ExpectOnePassMatchesScan(const std::basic_string<T>& format, Args... args)
{
    // The same arguments are wrapped with their types for the checked entry and passed as plain
    // variadic arguments to the other.
    const ArgValue values[] = {ArgValue(args)...};
    for (int capacity : {0, 1, 3, 7}) {
        T scanned[600];
        T direct[600];
        // Both arrays start out alike and are compared over their full length, so a write past the
        // capacity or a missing terminator on one side shows up as well.
        std::fill(std::begin(scanned), std::end(scanned), T('#'));
        std::fill(std::begin(direct), std::end(direct), T('#'));
        TMemBufferWriter<T> writer(scanned, capacity);
        const int expected = FormatChecked(&writer, format.c_str(), values, int(sizeof...(Args)));
        int result;
        if constexpr (std::is_same_v<T, char>)
            result = xsnprintf(direct, capacity, format.c_str(), args...);
        else
            result = xsnwprintf(direct, capacity, format.c_str(), args...);
        const std::string shown(format.begin(), format.end()); // the formats are ASCII
        EXPECT_EQ(result, expected) << shown << " capacity " << capacity;
        EXPECT_TRUE(std::equal(std::begin(scanned), std::end(scanned), direct)) << shown << " capacity " << capacity;
    }
}

TEST(PrintfEngine, OnePassFormattingMatchesTheScanningEngine)
{
    const char* flagSets[] = {"", "-", "+", "0", " ", "#", "-0", "+0", "- ", "'", "^", ",", "~"};
    const char* widths[] = {"", "1", "6", "14"};
    const char* precisions[] = {"", ".0", ".1", ".4", ".12"};
    const int ints[] = {0, 7, -7, 42, -12345, INT_MAX, INT_MIN};
    const long long longs[] = {0, -1, 1LL << 40, LLONG_MIN};
    const double doubles[] = {0.0, -0.0, 0.5, 2.5, -1.0 / 3, 1234.5678, 1e-7, 6.02e23};
    const char* texts[] = {"", "ab", "a longer text", nullptr};
    for (const char* flags : flagSets) {
        for (const char* width : widths) {
            for (const char* precision : precisions) {
                // The marks around the directive show whether literal text on either side survives
                // the layout and the cut.
                const std::string directive = std::string("<%") + flags + width + precision;
                for (const char* conversion : {"d>", "i>", "u>", "x>", "X>", "o>", "b>", "c>", "m>"}) {
                    // This flag reads a group size first, so it needs two arguments; the loops
                    // below pass only one and are skipped for it.
                    if (std::strcmp(flags, "^") == 0) {
                        ExpectOnePassMatchesScan(directive + conversion, 3, 123456); // the group size comes first
                        continue;
                    }
                    for (int value : ints) {
                        ExpectOnePassMatchesScan(directive + conversion, value);
                        ExpectOnePassMatchesScan(StringToWString(directive + conversion), value);
                    }
                }
                if (std::strcmp(flags, "^") == 0)
                    continue;
                for (const char* conversion : {"I64d>", "I64u>", "I64X>"}) {
                    for (long long value : longs)
                        ExpectOnePassMatchesScan(directive + conversion, value);
                }
                for (const char* conversion : {"f>", "e>", "E>", "g>"}) {
                    for (double value : doubles) {
                        ExpectOnePassMatchesScan(directive + conversion, value);
                        ExpectOnePassMatchesScan(StringToWString(directive + conversion), value);
                    }
                }
                for (const char* text : texts) {
                    ExpectOnePassMatchesScan(directive + "s>", text);
                    // The widened temporary lives until the end of the whole call, so its pointer
                    // is valid while both paths read it. A null text stays null.
                    ExpectOnePassMatchesScan(StringToWString(directive + "s>"),
                                             text ? StringToWString(text).c_str() : static_cast<const wchar_t*>(nullptr));
                }
                ExpectOnePassMatchesScan(directive + "S>", L"wide");
            }
        }
    }
    // Star widths and precisions, several directives with text between them,
    // unknown conversions and a cut in the middle of a directive.
    ExpectOnePassMatchesScan(std::string("%*d|%-*.*s|%.*f"), 5, 42, -7, 2, "abc", 3, 2.5);
    // One argument is passed for several directives, so only %05d may read it.
    ExpectOnePassMatchesScan(std::string("%ld%qx %5z|%05d"), 12);
    ExpectOnePassMatchesScan(std::string("images\\%d\\%s_%d_.png"), 1200, "gems", 17);
    // The address differs from run to run, which does no harm because the two paths are compared
    // only with each other.
    ExpectOnePassMatchesScan(std::string("%p %#p"), static_cast<const void*>(&ints), static_cast<const void*>(nullptr));
    ExpectOnePassMatchesScan(std::string("100%% %"), 0);
}

TEST(PrintfEngine, ArgumentIndexesEndAtTheSameDirectiveOnEveryPath)
{
    // %l is a directive of its own that reads nothing; the 257th directive
    // has no argument index left, so the whole format is refused.
    std::string within;
    for (int i = 0; i < 255; ++i)
        within += "%l";
    // The 255 directives take indexes 0 to 254, which leaves 255, the last one, for %d. One more
    // %l pushes %d to 256, and then even the valid part gives no text.
    EXPECT_EQ(StrFormat((within + "%d").c_str(), 5), "5");
    EXPECT_EQ(StrFormat((within + "%l%d").c_str(), 5), "");
}

// to_chars and the C library both round the exact binary value; they must
// agree on every double and precision, ties included.
TEST(PrintfEngine, FixedAndExponentDigitsMatchTheCLibrary)
{
    // The fixed seed gives the same bit patterns on each run, so a failure can be repeated.
    std::mt19937_64 random(62);
    // Holds exact ties, such as 0.125 at two decimals and 2.5 at none, and the smallest and
    // largest positive doubles.
    std::vector<double> values = {0.125, 0.375, 2.5, 0.5, 1.5, 1e15 + 0.5, 5e-324, 1.7976931348623157e308};
    for (int i = 0; i < 3000; ++i) {
        const double mantissa = std::uniform_real_distribution<double>(-10.0, 10.0)(random);
        // The power of ten runs from -30 to 29, which covers magnitudes usual in practice.
        values.push_back(mantissa * std::pow(10.0, int(random() % 60) - 30));
        double bits;
        // The mask always clears bit 62, the top bit of the exponent, so the magnitude stays below
        // 2. The other exponent bits are cleared at random, which spreads the values far down
        // towards zero.
        const unsigned long long pattern = random() & ~(0x7ffULL << 52 & (random() | (1ULL << 62)));
        std::memcpy(&bits, &pattern, sizeof bits);
        if (std::isfinite(bits))
            values.push_back(bits);
    }
    // The longest text is a sign, 309 digits, a point and 40 decimals, 351 characters in all, so
    // nothing is cut.
    char expected[700];
    for (double value : values) {
        for (int precision : {0, 1, 2, 3, 6, 10, 17, 40}) {
            std::snprintf(expected, sizeof expected, "%.*f", precision, value);
            EXPECT_EQ(StrFormat("%.*f", precision, value), expected) << value << " " << precision;

            // The engine prints at least three exponent digits.
            std::snprintf(expected, sizeof expected, "%.*e", precision, value);
            std::string withThreeDigits = expected;
            const size_t mark = withThreeDigits.find('e');
            // Four characters from the e onward mean a two-digit exponent, as in e+05. The zero
            // goes in after the sign and gives e+005; e+100 has five and is left alone.
            if (withThreeDigits.size() - mark == 4)
                withThreeDigits.insert(mark + 2, "0");
            EXPECT_EQ(StrFormat("%.*e", precision, value), withThreeDigits) << value << " " << precision;
        }
    }
}

} // namespace
