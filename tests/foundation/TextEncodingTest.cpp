/*
 * Pins down the text helpers with tables of input and exact output: XML escaping and its reversal,
 * URL escaping, UTF-8 file output and %KEY% substitution. Most loops name the current input
 * through SCOPED_TRACE, so a failing row can be told from its neighbours. Narrow and wide
 * overloads share tables where they must agree and have separate expectations where they differ.
 * The file tests read back real streams or use device files that refuse data.
 */
#include "foundation/TextEncoding.h"

#include "foundation/StringUtils.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace Gliv {
namespace {

std::wstring W(const std::string& text) {
    return StringToWString(text);
}

TEST(XMLEncodeTest, EscapesMarkupAndKeepsSpaceRuns) {
    // The first space of a run stays and each later one becomes &nbsp;, so three spaces give "
    // &nbsp;&nbsp;". Any other character ends the run: in "  &  " the space after the ampersand is
    // plain again. Newline turns into &cr;, while tab and carriage return pass through.
    const std::pair<std::string, std::string> cases[] = {
        {"a   b", "a &nbsp;&nbsp;b"},
        {"<\"'\n", "&lt;&quot;&apos;&cr;"},
        {"a > b & c", "a &gt; b &amp; c"},
        {" <  ", " &lt; &nbsp;"},
        {"  &  ", " &nbsp;&amp; &nbsp;"},
        {"\xC3\xA9\t\r", "\xC3\xA9\t\r"},
        {"", ""},
    };
    for (const auto& [text, encoded] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(XMLEncodeString(text), encoded);
        EXPECT_EQ(XMLEncodeString(W(text)), W(encoded));
    }
}

TEST(XMLDecodeTest, ReplacesReferencesLeftToRight) {
    // Output is not scanned again, so "&amp;lt;" stops at "&lt;". An ampersand claims everything
    // up to the next semicolon, and an unknown name collapses to a single "&": "a & b; c" gives "a
    // & c". With no semicolon ahead it stays literal. Malformed digits produce one NUL character,
    // spelled std::string(1, '\0') because the literal "\0" would convert to an empty string. In
    // narrow text 300 is 0x12C and keeps only 0x2C, a comma.
    const std::pair<std::string, std::string> cases[] = {
        {"&amp;lt;", "&lt;"},
        {"&lt;&gt;&quot;&apos;&nbsp;&cr;", "<>\"' \n"},
        {"&#65;", "A"},
        {"&#x41;", "A"},
        {"&#0x41;", "A"},
        {"&#X41;", std::string(1, '\0')},
        {"&#4a;", std::string(1, '\0')},
        {"&#x;", std::string(1, '\0')},
        {"&#;", "&"},
        {"&foo;", "&"},
        {"&LT;", "&"},
        {"&;", "&"},
        {"a & b", "a & b"},
        {"x&", "x&"},
        {"a & b; c", "a & c"},
        {"&&lt;", "&"},
        {"&lt;&", "<&"},
        {"&#300;", ","},
        {"&#-1;", "\xFF"},
        {"no references", "no references"},
    };
    for (const auto& [text, decoded] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(XMLDecodeString(text), decoded);
    }
}

TEST(XMLDecodeTest, WideKeepsWholeCodePointNarrowKeepsLowByte) {
    // 8364 is 0x20AC: the wide result holds it whole, the narrow one keeps 0xAC.
    EXPECT_EQ(XMLDecodeString(std::wstring(L"&#8364;")), std::wstring(L"\u20AC"));
    EXPECT_EQ(XMLDecodeString(std::string("&#8364;")), "\xAC");
    EXPECT_EQ(XMLDecodeString(std::wstring(L"&#x1F600;x")), std::wstring(L"\U0001F600x"));
    EXPECT_EQ(XMLDecodeString(std::wstring(L"a & b; c")), std::wstring(L"a & c"));
}

TEST(XMLDecodeTest, UndoesEncoding) {
    // "&#65; literal" must come back as typed, not as "A literal", which works because encoding
    // turns its ampersand into &amp; first.
    const std::string texts[] = {
        "a   b\n<tag attr='x'>&amp;</tag>", "  lead", "tail  ", "\xFF\x80;&", "&#65; literal",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(XMLDecodeString(XMLEncodeString(text)), text);
        EXPECT_EQ(XMLDecodeString(XMLEncodeString(W(text))), W(text));
    }
}

TEST(URLEncodeTest, EscapesOnlyQuerySeparatorsAndWhitespace) {
    // The percent sign has to be escaped too, or a literal "%20" in the input would read as a
    // space after decoding. '=', '/', '#' and bytes above 0x7F stay as they are.
    const std::pair<std::string, std::string> cases[] = {
        {"a b&c=d?e", "a%20b%26c=d%3Fe"},
        {"100%", "100%25"},
        {"\t\n\r+", "%09%0A%0D%2B"},
        {"\xC3\xA9/#=", "\xC3\xA9/#="},
        {"", ""},
    };
    for (const auto& [text, encoded] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(URLEncode(text), encoded);
    }
}

std::string Contents(FILE* file) {
    // Repositioning is required between writing and reading the same stream, and it also flushes
    // what was written.
    std::rewind(file);
    std::string bytes;
    // An int keeps the byte 0xFF distinct from EOF.
    for (int c; (c = std::fgetc(file)) != EOF;)
        bytes += static_cast<char>(c);
    return bytes;
}

TEST(WriteUTF8TextFileTest, WritesMarkHeaderAndUtf8) {
    struct Case {
        std::wstring text;
        bool header;
        std::string bytes;
    };
    // The byte order mark is written even for empty text, and the header goes between it and the
    // text. The last row covers two, three and four byte sequences; 0x110000 lies past the Unicode
    // range and leaves no bytes, so "z" follows directly.
    const Case cases[] = {
        {L"", false, "\xEF\xBB\xBF"},
        {L"A", true, "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\nA"},
        {std::wstring(L"\u00E9\u20AC\U0001F600") + wchar_t(0x110000) + L"z", false,
         "\xEF\xBB\xBF\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z"},
    };
    for (const Case& c : cases) {
        FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(WriteUTF8TextFile(file, c.text, c.header));
        EXPECT_EQ(Contents(file), c.bytes);
        std::fclose(file);
    }
}

TEST(WriteUTF8TextFileTest, ReportsFailedWrites) {
    FILE* readOnly = std::fopen("/dev/null", "r");
    ASSERT_NE(readOnly, nullptr);
    EXPECT_FALSE(WriteUTF8TextFile(readOnly, L"text", false));
    std::fclose(readOnly);

    // Buffered bytes that the device refuses only fail at the flush.
    FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    // The text is short enough to sit in the stdio buffer, so checking the individual writes alone
    // would report success.
    EXPECT_FALSE(WriteUTF8TextFile(full, L"text", true));
    std::fclose(full);
}

TEST(ReplaceKeysTest, ExpandsKeysIncludingThoseInValues) {
    struct Case {
        const char* text;
        std::map<std::string, std::string> keys;
        const char* result;
    };
    // "%%" looks up the empty key, so it vanishes unless the map gives "" a value such as "%".
    // Values are expanded in turn: %A% becomes "x%B%y" and then "xzy". Unknown keys become
    // nothing, lookup is case-sensitive, and a percent sign without a partner stays.
    const Case cases[] = {
        {"Hello %NAME%!", {{"NAME", "World"}}, "Hello World!"},
        {"Hello %NAME%!", {}, "Hello !"},
        {"50%% off", {}, "50 off"},
        {"50%% off", {{"", "%"}}, "50% off"},
        {"%A%", {{"A", "x%B%y"}, {"B", "z"}}, "xzy"},
        {"%a% and %b", {{"a", "1"}}, "1 and %b"},
        {"100%", {{"", "never"}}, "100%"},
        {"%name%", {{"NAME", "upper"}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReplaceKeys(c.text, c.keys), c.result);
    }
}

} // namespace
} // namespace Gliv
