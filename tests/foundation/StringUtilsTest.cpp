/*
 * These tests pin down the string helpers: byte-wise and UTF-8 conversion between narrow and wide
 * text, number parsing and formatting, trimming, ASCII case handling and searching, and the global
 * random functions. Most are tables of inputs and exact results, with narrow and wide overloads
 * checked against the same table where both exist. Output arguments are preset to a value the call
 * must overwrite or leave alone, so both behaviours can be seen. Number formatting and random
 * numbers depend on global state: a fixture restores the former, and the random tests seed before
 * drawing. Several cases need a wchar_t wider than 16 bits.
 */
#include "foundation/StringUtils.h"

#include "foundation/MersenneTwister.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

using namespace Gliv;

namespace {

// Byte b sits at index b, so results can be checked by position. The counter is an int because a
// char could not reach 256.
std::string AllBytes()
{
    std::string bytes;
    for (int b = 0; b < 256; ++b)
        bytes.push_back(static_cast<char>(b));
    return bytes;
}

} // namespace

// ---- Narrow and wide conversions ----

TEST(StringConversion, WidensByteWiseWithoutDecoding)
{
    // The UTF-8 form of one accented letter becomes two wide characters, since each byte is
    // widened by itself.
    EXPECT_EQ(StringToWString("\xC3\xA9"), (std::wstring{wchar_t(0xC3), wchar_t(0xA9)}));

    const std::wstring wide = StringToWString(AllBytes());
    ASSERT_EQ(wide.size(), 256u);
    // Bytes from 0x80 up must not be sign-extended, or they would turn into large or negative wide
    // values.
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(wide[b], wchar_t(b)) << b;

    bool allNarrow = false;
    EXPECT_EQ(WStringToString(wide, &allNarrow), AllBytes());
    EXPECT_TRUE(allNarrow);
}

TEST(StringConversion, NarrowingKeepsLowByteAndFlagsWideCharacters)
{
    struct Case {
        std::wstring wide;
        std::string narrow;
        bool allNarrow;
    };
    // The flag is true only if each character is at most 0xFF. 0x20AC is cut to 0xAC and clears
    // it. 0x100 becomes a zero byte, so that expected string is given with its length.
    const Case cases[] = {
        {L"", "", true},
        {{wchar_t(0xE9)}, "\xE9", true},
        {{wchar_t(0xFF)}, "\xFF", true},
        {{wchar_t(0xE9), wchar_t(0x20AC)}, "\xE9\xAC", false},
        {{wchar_t(0x100), L'a'}, std::string("\0a", 2), false},
        {{wchar_t(-1)}, "\xFF", false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected flag, so a call that never writes it fails.
        bool allNarrow = !c.allNarrow;
        EXPECT_EQ(WStringToString(c.wide, &allNarrow), c.narrow);
        EXPECT_EQ(allNarrow, c.allNarrow) << c.narrow;
        EXPECT_EQ(WStringToString(c.wide), c.narrow);
    }
}

TEST(StringConversion, AliasesGiveTheSameResultsAsTheirBase)
{
    const std::string narrow = "Gem \xE9\xFF";
    // Includes characters above 0xFF, so the aliases must agree with their base on lossy input as
    // well.
    const std::wstring wide = {L'G', wchar_t(0xE9), wchar_t(0x20AC), wchar_t(0x1F48E)};

    const std::wstring widened = StringToWString(narrow);
    EXPECT_EQ(WidenString(narrow), widened);
    EXPECT_EQ(ToWString(narrow), widened);
    EXPECT_EQ(StringToWide(narrow), widened);

    const std::string narrowed = WStringToString(wide);
    EXPECT_EQ(NarrowString(wide), narrowed);
    EXPECT_EQ(ToString(wide), narrowed);

    // ToString and ToWString are overloaded: one overload converts and the other returns text that
    // already has the right width unchanged.
    EXPECT_EQ(ToString(narrow), narrow);
    EXPECT_EQ(DupWString(wide), wide);
    EXPECT_EQ(WStringToWString(wide), wide);
    EXPECT_EQ(ToWString(wide), wide);
    EXPECT_EQ(CopyWString(wide), wide);
}

// ---- UTF-8 ----

TEST(Utf8, DecodesUntilTheFirstInvalidSequence)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::wstring expected;
    };
    // Decoding stops at the first invalid sequence and returns what came before it; later valid
    // text is lost, such as the final B in the overlong case. A sequence must not be longer than
    // its value needs: E0 A0 80 is 0x20 << 6 = 0x800, the smallest three-byte value, so E0 80 80
    // is refused. Surrogates, FFFE and FFFF stop decoding, but values above 0x10FFFF pass in the
    // four-byte and five-byte forms.
    const Case cases[] = {
        {"two-byte e acute", "\xC3\xA9", {wchar_t(0xE9)}},
        {"euro sign", "\xE2\x82\xAC", {wchar_t(0x20AC)}},
        {"zero byte does not stop", std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
        {"overlong two-byte stops", "\x41\xC0\x80\x42", L"A"},
        {"overlong three-byte", "\xE0\x80\x80", L""},
        {"shortest three-byte", "\xE0\xA0\x80", {wchar_t(0x800)}},
        {"overlong four-byte", "\xF0\x80\x80\x80", L""},
        {"shortest four-byte", "\xF0\x90\x80\x80", {wchar_t(0x10000)}},
        {"surrogate", "\xED\xA0\x80", L""},
        {"last before surrogates", "\xED\x9F\xBF", {wchar_t(0xD7FF)}},
        {"noncharacter FFFE", "x\xEF\xBF\xBE", L"x"},
        {"noncharacter FFFF", "\xEF\xBF\xBF", L""},
        {"replacement character", "\xEF\xBF\xBD", {wchar_t(0xFFFD)}},
        {"above Unicode accepted", "\xF4\x90\x80\x80", {wchar_t(0x110000)}},
        {"five-byte form", "\xF8\x88\x80\x80\x80", {wchar_t(0x200000)}},
        {"overlong five-byte", "\xF8\x80\x80\x80\x80", L""},
        {"six-byte lead", "\xFC\x84\x80\x80\x80\x80", L""},
        {"FE lead", "\xFE", L""},
        {"FF lead", "ok\xFF", L"ok"},
        {"stray continuation", "ab\x80" "cd", L"ab"},
        {"truncated at the end", "ab\xE2\x82", L"ab"},
        {"continuation replaced by ASCII", "\xE2\x41\xAC", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UTF8ToWString(c.bytes), c.expected) << c.name;
}

TEST(Utf8, DecodeCharLeavesCursorAndOutputOnFailure)
{
    const uchar bytes[] = {0xE2, 0x82, 0xAC, 'z'};
    struct Case {
        int offset;
        int readable;
        int length;
        unsigned codePoint;
    };
    // The euro sign takes three bytes, so one or two readable bytes fail and a fourth is left
    // unread. Offset 1 starts on a continuation byte, which cannot begin a character.
    const Case cases[] = {
        {0, 0, 0, 0},
        {0, 1, 0, 0},
        {0, 2, 0, 0},
        {0, 3, 3, 0x20AC},
        {0, 4, 3, 0x20AC},
        {1, 3, 0, 0},
        {3, 1, 1, 'z'},
    };
    for (const Case& c : cases) {
        const uchar* cursor = bytes + c.offset;
        // A marker that is not among the results, to show that a failed call does not touch the
        // output.
        unsigned codePoint = 0xDEADBEEF;
        EXPECT_EQ(DecodeUTF8Char(&cursor, c.readable, &codePoint), c.length) << c.offset << "/" << c.readable;
        // On success the cursor moves by the returned length; on failure the length is 0 and it
        // stays in place.
        EXPECT_EQ(cursor, bytes + c.offset + c.length);
        EXPECT_EQ(codePoint, c.length ? c.codePoint : 0xDEADBEEF);
    }

    // The lead byte is the whole array here, so reading the missing second byte would leave its
    // bounds.
    const uchar lone[] = {0xC3};
    const uchar* cursor = lone;
    unsigned codePoint = 7;
    EXPECT_EQ(DecodeUTF8Char(&cursor, 1, &codePoint), 0);
    EXPECT_EQ(cursor, lone);
    EXPECT_EQ(codePoint, 7u);
}

TEST(Utf8, EncodesEachLengthAndSkipsAboveUnicode)
{
    struct Case {
        unsigned codePoint;
        std::string bytes;
    };
    // 0x20AC splits into 2, 2 and 0x2C, which gives E2 82 AC. The encoder is not an exact mirror
    // of the decoder: it writes surrogates and FFFF, which the decoder refuses, and it skips
    // 0x110000, which the decoder accepts.
    const Case cases[] = {
        {0x00, std::string(1, '\0')},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0xE9, "\xC3\xA9"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0x20AC, "\xE2\x82\xAC"},
        {0xD800, "\xED\xA0\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0x110000, ""},
        {0xFFFFFFFF, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WStringToUTF8(std::wstring(1, static_cast<wchar_t>(c.codePoint))), c.bytes) << std::hex << c.codePoint;

    // A skipped character leaves its neighbours in place and does not end the text.
    EXPECT_EQ(WStringToUTF8({L'a', wchar_t(0x110000), L'b'}), "ab");
}

TEST(Utf8, RoundTripsEveryScalarValue)
{
    std::wstring all;
    for (unsigned cp = 0; cp <= 0x10FFFF; ++cp) {
        // The decoder stops at these values, so a single one of them would cut off everything
        // after it in the round trip.
        if ((cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF)
            continue;
        all.push_back(static_cast<wchar_t>(cp));
    }
    const std::string encoded = WStringToUTF8(all);
    EXPECT_EQ(UTF8ToWString(encoded), all);

    // Mixes sequences of one, two, three and four bytes. The literal is split so that the "e" is
    // not taken as part of the hex escape.
    const std::string text = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x92\x8E";
    EXPECT_EQ(WStringToUTF8(UTF8ToWString(text)), text);
}

// ---- Numbers from text ----

namespace {

// The value is also expected when parsing fails, in which case it is 0.
struct IntCase {
    const char* text;
    bool ok;
    int value;
};

// An x is taken only as the second character, after 0 or a minus sign: "-x10" is -16, while
// "-0x10" and "x10" fail. Values that are too large wrap at 32 bits instead of failing, so
// 4294967297, which is 2^32 + 1, gives 1 and 0xFFFFFFFF gives -1. A lone minus sign counts as
// zero, but blanks and a plus sign are refused.
const IntCase kIntCases[] = {
    {"", false, 0},
    {"-", true, 0},
    {"0", true, 0},
    {"42", true, 42},
    {"-12", true, -12},
    {"0x", true, 0},
    {"0x1F", true, 31},
    {"0X1f", true, 31},
    {"0xFFFFFFFF", true, -1},
    {"-x10", true, -16},
    {"-0x10", false, 0},
    {"x10", false, 0},
    {"5x1", false, 0},
    {"12a", false, 0},
    {"1F", false, 0},
    {" 12", false, 0},
    {"12 ", false, 0},
    {"+12", false, 0},
    {"--1", false, 0},
    {"1-", false, 0},
    {"2147483647", true, INT_MAX},
    {"2147483648", true, INT_MIN},
    {"-2147483648", true, INT_MIN},
    {"4294967297", true, 1},
};

struct DoubleCase {
    const char* text;
    bool ok;
    double value;
};

// Accepts a minus sign, digits and at most one point, with no exponent. A lone "." or "-" is a
// valid zero, and the minus sign is kept even then, giving -0.0. The accepted values have exact
// binary forms, so they can be compared for equality.
const DoubleCase kDoubleCases[] = {
    {"", false, 0.0},
    {"12", true, 12.0},
    {"12.", true, 12.0},
    {".", true, 0.0},
    {".5", true, 0.5},
    {"1.5", true, 1.5},
    {"-2.25", true, -2.25},
    {"-", true, -0.0},
    {"-0.00", true, -0.0},
    {"1.2.3", false, 0.0},
    {"1e5", false, 0.0},
    {"1.x", false, 0.0},
    {"1.5x", false, 0.0},
    {"..", false, 0.0},
    {"+1", false, 0.0},
    {" 1", false, 0.0},
    {"1,5", false, 0.0},
};

} // namespace

TEST(StringToNumber, ParsesIntegersNarrowAndWide)
{
    for (const IntCase& c : kIntCases) {
        // Neither 99 nor any other old value may survive: a failed parse has to write 0.
        int narrow = 99;
        EXPECT_EQ(StringToInt(std::string(c.text), &narrow), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(narrow, c.value) << '"' << c.text << '"';

        int wide = 99;
        EXPECT_EQ(StringToInt(StringToWString(c.text), &wide), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(wide, c.value) << '"' << c.text << '"';
    }
}

TEST(StringToNumber, ParsesDoublesNarrowAndWide)
{
    for (const DoubleCase& c : kDoubleCases) {
        double narrow = 99.0;
        EXPECT_EQ(StringToDouble(std::string(c.text), &narrow), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(narrow, c.value) << '"' << c.text << '"';
        // 0.0 and -0.0 compare as equal, so the sign needs its own check.
        EXPECT_EQ(std::signbit(narrow), std::signbit(c.value)) << '"' << c.text << '"';

        double wide = 99.0;
        EXPECT_EQ(StringToDouble(StringToWString(c.text), &wide), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(wide, c.value) << '"' << c.text << '"';
        EXPECT_EQ(std::signbit(wide), std::signbit(c.value)) << '"' << c.text << '"';
    }
}

TEST(StringToNumber, WideCharactersAboveAsciiAreNotDigits)
{
    // Each is an ASCII digit, 'x' or '.' plus 0x100 or 0x10000; narrowing would let it through.
    const std::wstring texts[] = {
        {L'1', wchar_t(0x130)},
        {L'0', wchar_t(0x178), L'1'},
        {wchar_t(0x1002D), L'1'},
        {L'1', wchar_t(0x12E), L'5'},
    };
    for (const std::wstring& text : texts) {
        int i = 5;
        EXPECT_FALSE(StringToInt(text, &i));
        EXPECT_EQ(i, 0);
        double d = 5.0;
        EXPECT_FALSE(StringToDouble(text, &d));
        EXPECT_EQ(d, 0.0);
    }
}

// ---- Numbers to text ----

class FormatNumberTest : public testing::Test {
protected:
    // Runs after each test of the fixture, even one that failed, so changed globals do not leak
    // into later tests that rely on the defaults.
    void TearDown() override
    {
        NumberGrouping = mGrouping;
        NumberSeparator = mSeparator;
    }

private:
    // These initialisers save the globals when the fixture object is created, which happens anew
    // for each test and before its body runs.
    std::string mGrouping = NumberGrouping;
    wchar_t mSeparator = NumberSeparator;
};

TEST_F(FormatNumberTest, GroupsThousandsByDefault)
{
    // The grouping is a string of byte values, not of digit characters: this is one byte with the
    // value 3.
    EXPECT_EQ(NumberGrouping, "\3");
    EXPECT_EQ(NumberSeparator, L',');
    EXPECT_EQ(NumberLocaleName, "English_United States");

    struct Case {
        unsigned value;
        const wchar_t* text;
    };
    const Case cases[] = {
        {0, L"0"},
        {7, L"7"},
        {999, L"999"},
        {1000, L"1,000"},
        {100000, L"100,000"},
        {1234567, L"1,234,567"},
        {4294967295u, L"4,294,967,295"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatNumber(c.value), c.text) << c.value;

    EXPECT_EQ(FormatNumber(-1234567), L"-1,234,567");
    EXPECT_EQ(FormatNumber(-5), L"-5");
    EXPECT_EQ(FormatNumber(0), L"0");
    EXPECT_EQ(FormatNumber(INT_MAX), L"2,147,483,647");
    // The magnitude 2147483648 does not fit in an int, so simply negating the value would
    // overflow.
    EXPECT_EQ(FormatNumber(INT_MIN), L"-2,147,483,648");
}

TEST_F(FormatNumberTest, FollowsTheCurrentGroupingAndSeparator)
{
    struct Case {
        std::string grouping;
        wchar_t separator;
        unsigned value;
        std::wstring text;
    };
    // Each grouping byte is a group size counted from the right, and the last size repeats. With 3
    // then 2, 1234567890 splits into 890, 67, 45, 23 and 1. The literal "\2\0" ends at its zero
    // byte and is just one size of 2. An empty string, a zero byte, 0x7F and 0xFF all turn
    // grouping off, while 0x7E is a real size that ten digits never fill.
    const Case cases[] = {
        {"\3\2", L',', 1234567890u, L"1,23,45,67,890"},
        {"\2\0", L',', 1234567u, L"1,23,45,67"},
        {"\1", L'.', 1234u, L"1.2.3.4"},
        {"\4\x80\1", L',', 123456789u, L"1,2345,6789"},
        {"\3", wchar_t(0x202F), 1234567u, {L'1', wchar_t(0x202F), L'2', L'3', L'4', wchar_t(0x202F), L'5', L'6', L'7'}},
        {"", L',', 1234567u, L"1234567"},
        {std::string(1, '\0'), L',', 1234567u, L"1234567"},
        {"\x7F", L',', 1234567u, L"1234567"},
        {"\xFF", L',', 1234567u, L"1234567"},
        {"\x7E", L',', 4294967295u, L"4294967295"},
        {"\1", L',', 4294967295u, L"4,2,9,4,9,6,7,2,9,5"},
    };
    for (const Case& c : cases) {
        NumberGrouping = c.grouping;
        NumberSeparator = c.separator;
        EXPECT_EQ(FormatNumber(c.value), c.text) << c.value;
    }

    NumberGrouping = "\1";
    NumberSeparator = L' ';
    // No separator may appear between the minus sign and the first digit.
    EXPECT_EQ(FormatNumber(INT_MIN), L"-2 1 4 7 4 8 3 6 4 8");
}

// ---- Trimming and case ----

TEST(StringTrim, RemovesCLocaleWhitespaceAtBothEnds)
{
    struct Case {
        std::string text;
        std::string trimmed;
    };
    // Bytes 0xA0 and 0x85 are spaces in some character sets but are kept here. A zero byte is
    // neither trimmed nor taken as the end of the text.
    const Case cases[] = {
        {"  a b \t\n", "a b"},
        {"   ", ""},
        {"", ""},
        {"x", "x"},
        {"\v\f\rmid dle\r\f\v", "mid dle"},
        {"\xA0word\xA0", "\xA0word\xA0"},
        {"\x85word", "\x85word"},
        {std::string("\0x\0", 3), std::string("\0x\0", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Trim(c.text), c.trimmed);
        EXPECT_EQ(Trim(StringToWString(c.text)), StringToWString(c.trimmed));
    }

    const std::wstring ideographicSpace = {wchar_t(0x3000), L'a', wchar_t(0x2028)};
    EXPECT_EQ(Trim(ideographicSpace), ideographicSpace);
    // The low bytes of these characters are 0x20 and 0x09, so a check that narrowed first would
    // trim them.
    const std::wstring aboveByte = {wchar_t(0x120), L'a', wchar_t(0x109)};
    EXPECT_EQ(Trim(aboveByte), aboveByte);
}

TEST(StringCase, MapsAsciiLettersOnlyInEveryEntryPoint)
{
    std::string lower, upper;
    for (int b = 0; b < 256; ++b) {
        // Upper and lower case ASCII letters lie 32 apart, and all other bytes are expected back
        // unchanged.
        lower.push_back(static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b));
        upper.push_back(static_cast<char>(b >= 'a' && b <= 'z' ? b - 32 : b));
    }
    const std::string bytes = AllBytes();
    const std::wstring wide = StringToWString(bytes);

    EXPECT_EQ(StringToLower(bytes), lower);
    EXPECT_EQ(Lower(bytes), lower);
    EXPECT_EQ(StringToUpper(bytes), upper);
    EXPECT_EQ(Upper(bytes), upper);
    EXPECT_EQ(StringToLower(wide), StringToWString(lower));
    EXPECT_EQ(Lower(wide), StringToWString(lower));
    EXPECT_EQ(StringToUpper(wide), StringToWString(upper));
    EXPECT_EQ(Upper(wide), StringToWString(upper));

    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(ToLowerChar(static_cast<char>(b)), lower[b]);
        EXPECT_EQ(ToUpperChar(static_cast<char>(b)), upper[b]);
    }

    // The accented letter stays as it is, because the mapping ignores letters outside ASCII even
    // where an upper case form exists.
    EXPECT_EQ(StringToUpper(std::wstring{wchar_t(0xE9), L'a'}), (std::wstring{wchar_t(0xE9), L'A'}));
    // 'A' and 'a' shifted by 0x100 and 0x10000: a mapping that narrows would change them.
    for (wchar_t c : {wchar_t(0x141), wchar_t(0x161), wchar_t(0x10041), wchar_t(0x10061), wchar_t(-1)}) {
        EXPECT_EQ(ToLowerChar(c), c);
        EXPECT_EQ(ToUpperChar(c), c);
    }
}

TEST(StringCase, ComparesPrefixesCaseBlind)
{
    struct Case {
        const char* text;
        const char* prefix;
        int count;
        bool equal;
    };
    // The count limits how many characters are compared, and reaching the end of the prefix
    // earlier is a match, so "hEL" matches with a count of 10. Text that ends before the prefix
    // does not match. A count of zero or less compares nothing and gives true. "[" and "{" also
    // differ by 32, so mapping case without checking for letters would make them equal.
    const Case cases[] = {
        {"Hello", "hEL", 3, true},
        {"Hello", "hEL", 10, true},
        {"ABC", "abc", 10, true},
        {"Hello", "HELP", 4, false},
        {"He", "HEL", 3, false},
        {"abc", "abd", 2, true},
        {"abc", "abd", 3, false},
        {"abc", "", 5, true},
        {"", "", 5, true},
        {"", "a", 1, false},
        {"x", "y", 0, true},
        {"x", "y", -3, true},
        {"\xC9", "\xE9", 1, false},
        {"[", "{", 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StrNCaseEqual(c.text, c.prefix, c.count), c.equal) << c.text << " / " << c.prefix << " / " << c.count;
}

TEST(StringCase, FindsFirstCaseBlindOccurrence)
{
    struct Case {
        const char* text;
        const char* pattern;
        int index;
    };
    // In "aab" the match that begins at index 0 fails on its second character, and the search must
    // start again at index 1. An empty pattern is found at 0 unless the text is empty too, which
    // gives -1.
    const Case cases[] = {
        {"Hello World", "WORLD", 6},
        {"Hello World", "hello", 0},
        {"abcabc", "CA", 2},
        {"aab", "AB", 1},
        {"abc", "abcd", -1},
        {"abc", "x", -1},
        {"abc", "", 0},
        {"", "", -1},
        {"", "a", -1},
        {"\xC9t\xE9", "\xE9", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StrCaseFind(c.text, c.pattern), c.index) << c.text << " / " << c.pattern;
}

// ---- Global random generator ----

TEST(GlobalRandom, DrawsFollowTheSeededGenerator)
{
    const unsigned seed = 20240517;
    SeedRandom(seed);
    // Runs in step with the global generator. Each call in the loop must consume exactly one draw;
    // a single extra or missing one would shift all later comparisons.
    MersenneTwister reference(seed);
    for (int i = 0; i < 1000; ++i) {
        switch (i % 4) {
        case 0:
            EXPECT_EQ(static_cast<unsigned>(Rand()), static_cast<unsigned>(reference.Next()));
            break;
        case 1:
            // This case is reached only when i leaves a remainder of 1, so the divisor is never
            // zero.
            EXPECT_EQ(static_cast<unsigned>(Rand(i)), static_cast<unsigned>(reference.Next()) % static_cast<unsigned>(i));
            break;
        case 2:
            EXPECT_EQ(static_cast<unsigned>(Utils::GetRandomStd(7)), static_cast<unsigned>(reference.Next()) % 7u);
            break;
        default:
            // The divisor is 2^31 - 1. The scaling is done in double and narrowed once at the end,
            // and since the comparison is exact, a change in the order of rounding would show.
            EXPECT_EQ(RandFloat(3.5f), static_cast<float>(static_cast<double>(reference.Next()) / 2147483647.0 * 3.5));
            break;
        }
    }
}

TEST(GlobalRandom, SeedZeroMeansDefaultSeedAndRangesHold)
{
    SeedRandom(0);
    std::vector<int> fromZero;
    // A Mersenne Twister holds 624 words of state, so 700 draws also cover the point where that
    // state is regenerated.
    for (int i = 0; i < 700; ++i)
        fromZero.push_back(Rand());
    // Seeding again restarts the sequence, so the same 700 values must come back if 4357 is the
    // seed that zero stands for.
    SeedRandom(4357);
    for (int i = 0; i < 700; ++i)
        EXPECT_EQ(Rand(), fromZero[i]);

    for (int i = 0; i < 2000; ++i) {
        EXPECT_GE(Rand(), 0);
        const int small = Rand(3);
        EXPECT_GE(small, 0);
        EXPECT_LT(small, 3);
        EXPECT_EQ(Rand(1), 0);
        const float f = RandFloat(1.0f);
        EXPECT_GE(f, 0.0f);
        // The upper bound is inclusive, because the largest draw divided by 2^31 - 1 is exactly 1.
        EXPECT_LE(f, 1.0f);
    }
}
