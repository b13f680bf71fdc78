/*
 * Feeds XML from strings and fixture files to a pull parser and compares what it delivers. The
 * parser gets a source first, then fills one caller-supplied element per call until it returns
 * false; the failure flag then tells an error from a normal end. Most table rows go through
 * helpers that copy each element into a plain, comparable record and note the final error text and
 * line. Tests that need raw forms, iterators or reuse of one element call the parser step by step
 * instead.
 */
#include "foundation/XMLParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Gliv {
namespace {

// One delivered item in a form that compares and prints: kind, section, value,
// and the attributes in their listed order as name=value pairs.
struct Item {
    int type;
    std::wstring section;
    std::wstring value;
    // The default lets table rows leave out the attributes when an item has none.
    std::vector<std::wstring> attributes = {};

    // Compares all four fields, so the order of the attributes counts as well as their values.
    bool operator==(const Item&) const = default;
};

// GoogleTest finds this operator through the namespace of Item and uses it to print mismatches.
// Characters from 128 up print as '?', so two items that differ only in such characters look the
// same in the output though they compare unequal.
std::ostream& operator<<(std::ostream& out, const Item& item) {
    auto narrow = [](const std::wstring& text) {
        std::string s;
        for (wchar_t c : text)
            s += c < 128 ? static_cast<char>(c) : '?';
        return s;
    };
    out << "{" << item.type << " [" << narrow(item.section) << "] " << narrow(item.value);
    for (const auto& a : item.attributes)
        out << " " << narrow(a);
    return out << "}";
}

// One-letter names keep a whole sequence of items on one table row.
constexpr int S = XMLElement::ITEM_START;
constexpr int E = XMLElement::ITEM_END;
constexpr int T = XMLElement::ITEM_TEXT;
constexpr int I = XMLElement::ITEM_INSTRUCTION;

Item ToItem(const XMLElement& element) {
    Item item{element.mType, element.mSection, element.mValue};
    // The order list holds iterators into the element's own map, so each entry gives name and
    // value directly. Copying the strings here keeps the item valid after the element is filled
    // again.
    for (const auto& entry : element.mDecodedOrder)
        item.attributes.push_back(entry->first + L"=" + entry->second);
    return item;
}

struct Outcome {
    std::vector<Item> items;
    bool failed;
    std::wstring error;
    // The parser's line when reading stopped, whether at the end or at an error.
    int line;
};

// Error state and line are taken after the loop, because they describe where the parser stopped
// and not a single item.
Outcome ReadAll(XMLParser& parser) {
    Outcome outcome;
    XMLElement element;
    // The bound of 100 keeps a parser that never reports the end from hanging the test. A document
    // with more items would be cut off here without any failure, so larger inputs need a higher
    // bound.
    for (int guard = 0; guard < 100 && parser.NextElement(&element); ++guard)
        outcome.items.push_back(ToItem(element));
    outcome.failed = parser.HasFailed();
    outcome.error = parser.GetErrorText();
    outcome.line = parser.GetCurrentLineNum();
    return outcome;
}

Outcome ReadText(const std::wstring& text) {
    XMLParser parser;
    parser.SetStringSource(text);
    return ReadAll(parser);
}

// GLIV_TEST_DATA_DIR must be defined by the build as a string literal.
std::string FixturePath(const char* name) {
    return std::string(GLIV_TEST_DATA_DIR) + "/readers/" + name;
}

struct DocumentCase {
    const wchar_t* text;
    std::vector<Item> items;
};

// A section is the path of the open elements, joined by slashes. A start is reported in its
// parent's section and an end in its own: inside a, the element b starts in "a" and ends in "a/b".
// Self-closing tags deliver a start and an end, so consumers need no special case for them.
TEST(XMLReader, DeliversItemsWithTheirSections) {
    // Several rows fix how loose markup is read. Only double quotes delimit a value; an equals
    // sign inside one is dropped, so "p=q" becomes pq; a value ending in a slash closes the tag. A
    // repeated attribute keeps its first place but takes the last value, so x, y, x gives x=3,
    // y=2. Runs of blanks in text shrink to one space and the ends are trimmed. Input that ends
    // with elements still open is no failure.
    const DocumentCase cases[] = {
        {L"", {}},
        {L"  \r\n\t<!-- only a comment -->\n  ", {}},
        {L"<a><b/></a>", {{S, L"", L"a"}, {S, L"a", L"b"}, {E, L"a/b", L"b"}, {E, L"a", L"a"}}},
        {L"<a x='1' y=2 z>", {{S, L"", L"a", {L"x='1'", L"y=2", L"z="}}}},
        {L"<a x=\"1\" />", {{S, L"", L"a", {L"x=1"}}, {E, L"a", L"a"}}},
        {L"<a x=\"1\"/>", {{S, L"", L"a", {L"x=1"}}, {E, L"a", L"a"}}},
        {L"<a/>", {{S, L"", L"a"}, {E, L"a", L"a"}}},
        {L"<a />", {{S, L"", L"a"}, {E, L"a", L"a"}}},
        {L"<a v=\"1/\">", {{S, L"", L"a", {L"v=1"}}, {E, L"a", L"a"}}},
        {L"<a v=\"p=q\">", {{S, L"", L"a", {L"v=pq"}}}},
        {L"<a x=\"1\"y=\"2\">", {{S, L"", L"a", {L"x=1y2"}}}},
        {L"<a x = \"1\"  y=\"\" z=\"3\">", {{S, L"", L"a", {L"x=1", L"y=", L"z=3"}}}},
        {L"<a x=\"1\" y=\"2\" x=\"3\">", {{S, L"", L"a", {L"x=3", L"y=2"}}}},
        {L"<a\tx=\"1\"\r\ny=\"2\">", {{S, L"", L"a", {L"x=1", L"y=2"}}}},
        {L"<a x=\"\x01 <>/?\">", {{S, L"", L"a", {L"x=\x01 <>/?"}}}},
        {L"<a> <!-- skipped --> </a>", {{S, L"", L"a"}, {E, L"a", L"a"}}},
        {L"<a>  a \n\n  b  </a>", {{S, L"", L"a"}, {T, L"a", L"a b"}, {E, L"a", L"a"}}},
        {L"<a>say \"<b>\" now</a>", {{S, L"", L"a"}, {T, L"a", L"say \"<b>\" now"}, {E, L"a", L"a"}}},
        {L"<a></a  >", {{S, L"", L"a"}, {E, L"a", L"a"}}},
        {L"<?xml version=\"1.0\"?><r/>", {{I, L"", L"xml"}, {S, L"", L"r"}, {E, L"r", L"r"}}},
        {L"<a><b>", {{S, L"", L"a"}, {S, L"a", L"b"}}},
    };
    for (const auto& c : cases) {
        Outcome outcome = ReadText(c.text);
        EXPECT_FALSE(outcome.failed) << outcome.items.size();
        EXPECT_EQ(outcome.items, c.items);
    }
}

// Each name, value and text comes in two forms, decoded and as written. Code that matches sections
// has to use the written form, since "a&amp;b" is not decoded there.
TEST(XMLReader, DecodesEntitiesButKeepsTheRawForms) {
    XMLParser parser;
    parser.SetStringSource(std::wstring(L"<a&amp;b v=\"&lt;&#65;&gt;\">x &amp; y</a&amp;b>"));
    XMLElement element;
    ASSERT_TRUE(parser.NextElement(&element));
    EXPECT_EQ(element.mValue, L"a&b");
    EXPECT_EQ(element.mRawValue, L"a&amp;b");
    // Indexing the map creates a missing entry with an empty value, so an absent attribute shows
    // up as a mismatch and not as a crash.
    EXPECT_EQ(element.mDecodedAttributes[L"v"], L"<A>");
    EXPECT_EQ(element.mRawAttributes[L"v"], L"&lt;&#65;&gt;");
    // Has to stop the test on failure, because the next check indexes the list.
    ASSERT_EQ(element.mRawOrder.size(), 1u);
    EXPECT_EQ(element.mRawOrder[0]->second, L"&lt;&#65;&gt;");

    ASSERT_TRUE(parser.NextElement(&element));
    EXPECT_EQ(element.mType, XMLElement::ITEM_TEXT);
    EXPECT_EQ(element.mSection, L"a&amp;b") << "sections keep the names as written";
    EXPECT_EQ(element.mValue, L"x & y");
    EXPECT_EQ(element.mRawValue, L"x &amp; y");
    ASSERT_TRUE(parser.NextElement(&element));
    EXPECT_EQ(element.mType, XMLElement::ITEM_END);
    EXPECT_EQ(element.mValue, L"a&b");
    EXPECT_FALSE(parser.NextElement(&element));
    // The false just returned means a normal end only because no failure is recorded.
    EXPECT_FALSE(parser.HasFailed());
}

// In the first row "&amp;lt;/" decodes to "&lt;/" and then loses its slash; decoding again after
// the cut would turn "&lt;" into "<". In the second row the slash exists only after decoding
// "&#47;", so the decoded value is cut to "a" while the raw one stays whole.
TEST(XMLReader, ClosingSlashIsCutWithoutDecodingTwice) {
    const struct {
        const wchar_t* text;
        const wchar_t* decoded;
        const wchar_t* raw;
    } cases[] = {
        {L"<c w=\"&amp;lt;/\">", L"&lt;", L"&amp;lt;"},
        {L"<c w=\"a&#47;\">", L"a", L"a&#47;"},
    };
    for (const auto& c : cases) {
        XMLParser parser;
        parser.SetStringSource(std::wstring(c.text));
        XMLElement element;
        ASSERT_TRUE(parser.NextElement(&element));
        EXPECT_EQ(element.mDecodedAttributes[L"w"], c.decoded);
        EXPECT_EQ(element.mRawAttributes[L"w"], c.raw);
        ASSERT_TRUE(parser.NextElement(&element));
        EXPECT_EQ(element.mType, XMLElement::ITEM_END) << "the tag closes itself";
    }
}

// The text after the target is kept verbatim, including its leading blank, and is not split into
// attributes. A caller who wants the version has to take it from mText.
TEST(XMLReader, InstructionTextKeepsEverythingAfterTheTarget) {
    XMLParser parser;
    parser.SetStringSource(std::wstring(L"<?xml version=\"1.0\"?>"));
    XMLElement element;
    ASSERT_TRUE(parser.NextElement(&element));
    EXPECT_EQ(element.mType, XMLElement::ITEM_INSTRUCTION);
    EXPECT_EQ(element.mValue, L"xml");
    EXPECT_EQ(element.mText, L" version=\"1.0\"");
    EXPECT_TRUE(element.mDecodedAttributes.empty());
}

// The order lists hold iterators into the maps of the same element. A plain memberwise copy would
// leave them pointing into the source, which is destroyed at the end of the inner block, so
// copying has to rebuild them against the new maps.
TEST(XMLReader, CopiedElementOwnsItsOrderLists) {
    XMLParser parser;
    parser.SetStringSource(std::wstring(L"<a x=\"1\" y=\"2\">"));
    XMLElement copy;
    {
        XMLElement element;
        ASSERT_TRUE(parser.NextElement(&element));
        copy = element;
    }
    ASSERT_EQ(copy.mDecodedOrder.size(), 2u);
    // Iterators can only be compared within one container, so equality with the copy's own find
    // result is what shows that the list was rebuilt.
    EXPECT_EQ(copy.mDecodedOrder[0], copy.mDecodedAttributes.find(L"x"));
    EXPECT_EQ(copy.mRawOrder[1], copy.mRawAttributes.find(L"y"));
}

// Every entry of both maps and both order lists, as name=value.
std::vector<std::wstring> AllAttributes(const XMLElement& element) {
    std::vector<std::wstring> out;
    for (const auto* map : {&element.mDecodedAttributes, &element.mRawAttributes}) {
        for (const auto& [name, value] : *map)
            out.push_back(name + L"=" + value);
        out.push_back(L"|");
    }
    for (const auto* order : {&element.mDecodedOrder, &element.mRawOrder}) {
        for (const auto& entry : *order)
            out.push_back(entry->first + L"=" + entry->second);
        out.push_back(L"|");
    }
    return out;
}

// Reusing one element is the normal way to read, so leftovers from an earlier item must not show
// in any of the four containers. The inputs vary the number and order of attributes from one start
// to the next, which would expose stale entries, and ends are expected to carry none.
TEST(XMLReader, OneElementReadAgainHoldsOnlyTheNewItemsAttributes) {
    XMLParser parser;
    parser.SetStringSource(std::wstring(L"<a x=\"1\" y=\"2\"/><a x=\"3\" y=\"4\"><b y=\"5\" x=\"&amp;\"/>"
                                        L"<b x=\"7\"></b><b x=\"8\" y=\"9\" z=\"0\"/><b z=\"1\" z=\"2\" / y=\"3\"></b>"
                                        L"<b x=\"3\" y=\"4\" z=\"5\"/></a>"));
    using Attributes = std::vector<std::wstring>;
    // Four bare separators stand for four empty containers.
    const Attributes none = {L"|", L"|", L"|", L"|"};
    // One row per delivered item, 14 in all. In the row with "/=" the lone slash in the tag lands
    // in both maps with an empty value but in neither order list, so the maps can hold more than
    // the lists do.
    const std::vector<Attributes> expected = {
        {L"x=1", L"y=2", L"|", L"x=1", L"y=2", L"|", L"x=1", L"y=2", L"|", L"x=1", L"y=2", L"|"},
        none,
        {L"x=3", L"y=4", L"|", L"x=3", L"y=4", L"|", L"x=3", L"y=4", L"|", L"x=3", L"y=4", L"|"},
        {L"x=&", L"y=5", L"|", L"x=&amp;", L"y=5", L"|", L"y=5", L"x=&", L"|", L"y=5", L"x=&amp;", L"|"},
        none,
        {L"x=7", L"|", L"x=7", L"|", L"x=7", L"|", L"x=7", L"|"},
        none,
        {L"x=8", L"y=9", L"z=0", L"|", L"x=8", L"y=9", L"z=0", L"|", L"x=8", L"y=9", L"z=0", L"|", L"x=8", L"y=9",
         L"z=0", L"|"},
        none,
        {L"/=", L"y=3", L"z=2", L"|", L"/=", L"y=3", L"z=2", L"|", L"z=2", L"y=3", L"|", L"z=2", L"y=3", L"|"},
        none,
        {L"x=3", L"y=4", L"z=5", L"|", L"x=3", L"y=4", L"z=5", L"|", L"x=3", L"y=4", L"z=5", L"|", L"x=3", L"y=4",
         L"z=5", L"|"},
        none,
        none,
    };
    // Declared outside the loop on purpose: a fresh element per item would hide anything left
    // over.
    XMLElement element;
    for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_TRUE(parser.NextElement(&element)) << i;
        EXPECT_EQ(AllAttributes(element), expected[i]) << i;
        // What a caller adds or changes is gone with the next item.
        if (i % 3 == 2) {
            // Runs after items 2, 5, 8 and 11, so the rows that follow them prove the reset. After
            // item 2, for example, the raw x is "changed", yet item 3 must show "&amp;" and no
            // "extra".
            element.mDecodedAttributes[L"extra"] = L"e";
            element.mRawAttributes[L"x"] = L"changed";
        }
    }
    EXPECT_FALSE(parser.NextElement(&element));
    EXPECT_FALSE(parser.HasFailed());
}

struct ErrorCase {
    const wchar_t* text;
    // Items delivered before the error; they stay valid results even though the document fails
    // later.
    size_t itemsBefore;
    const wchar_t* error;
    int line;
};

TEST(XMLReader, StopsAtTheFirstErrorWithItsText) {
    const ErrorCase cases[] = {
        {L"<a></a>tail", 2, L"Unexpected End of File", 1},
        {L"<a x=\"1", 0, L"Unexpected End of File", 1},
        {L"<!-- open", 0, L"Unexpected End of File", 1},
        {L"</a>", 0, L"Unexpected End", 1},
        {L"<a>\n</b>", 1, L"End 'b' Doesn't Match Start 'a'", 2},
        {L"<a><!--note--></a>", 2, L"End 'a' Doesn't Match Start '!--note--'", 1},
        {L"<a <b>", 0, L"Unexpected '<'", 1},
        {L"<a>x > y</a>", 1, L"Unexpected '>'", 1},
        {L">", 0, L"Unexpected '>'", 1},
        {L"<a \x01>", 0, L"Illegal Character", 1},
        {L"\n\n\x7F\x01", 0, L"Illegal Character", 3},
    };
    for (const auto& c : cases) {
        Outcome outcome = ReadText(c.text);
        EXPECT_TRUE(outcome.failed) << std::wstring(c.text).size();
        EXPECT_EQ(outcome.items.size(), c.itemsBefore) << outcome.error.size();
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(outcome.line, c.line);
    }
}

// The four line feeds sit inside a comment, between items, inside a quoted value and inside a tag,
// so the count goes from 1 to 5 only if each of those states counts them.
TEST(XMLReader, CountsLineFeedsEverywhere) {
    XMLParser parser;
    parser.SetStringSource(std::wstring(L"<!-- one\ntwo -->\n<a x=\"1\n\"\n>"));
    XMLElement element;
    ASSERT_TRUE(parser.NextElement(&element));
    EXPECT_EQ(element.mValue, L"a");
    EXPECT_EQ(parser.GetCurrentLineNum(), 5);
    // A carriage return alone does not start a line.
    parser.SetStringSource(std::wstring(L"<a\r\r>"));
    ASSERT_TRUE(parser.NextElement(&element));
    EXPECT_EQ(parser.GetCurrentLineNum(), 1);
}

// One expected list serves all five files, so encoding and line ends must leave no trace in the
// items.
TEST(XMLReader, ReadsTheSameDocumentInEveryEncodingAndLineEnd) {
    const std::vector<Item> expected = {
        {I, L"", L"xml"},
        {S, L"", L"Resources", {L"id=main"}},
        {S, L"Resources", L"Group", {L"name=Caf\u00e9 & co"}},
        {E, L"Resources/Group", L"Group"},
        {S, L"Resources", L"Text"},
        {T, L"Resources/Text", L"line one line two"},
        {E, L"Resources/Text", L"Text"},
        {E, L"Resources", L"Resources"},
    };
    for (const char* file : {"doc_lf.xml", "doc_crlf.xml", "doc_utf8_bom.xml", "doc_utf16le.xml", "doc_utf16be.xml"}) {
        XMLParser parser;
        ASSERT_TRUE(parser.OpenFile(FixturePath(file))) << file;
        EXPECT_EQ(parser.GetFileName(), FixturePath(file));
        Outcome outcome = ReadAll(parser);
        EXPECT_FALSE(outcome.failed) << file;
        EXPECT_EQ(outcome.items, expected) << file;
        // The same line number for both kinds of line end shows that a carriage return with a line
        // feed counts once.
        EXPECT_EQ(outcome.line, 9) << file;
    }
}

// One byte gives one character here, so the value is the single character U+00E9.
TEST(XMLReader, FileWithoutBomIsReadByteByByte) {
    XMLParser parser;
    ASSERT_TRUE(parser.OpenFile(FixturePath("doc_latin1.xml")));
    XMLElement element;
    ASSERT_TRUE(parser.NextElement(&element));
    EXPECT_EQ(element.mDecodedAttributes[L"v"], L"\u00e9");
}

TEST(XMLReader, ReportsFileErrorsWithTheirLines) {
    const struct {
        const char* file;
        const wchar_t* error;
        int line;
    } cases[] = {
        {"bad_mismatch.xml", L"End 'c' Doesn't Match Start 'b'", 3},
        {"bad_utf8.xml", L"Illegal Character", 3},
    };
    for (const auto& c : cases) {
        XMLParser parser;
        // Opening succeeds even for a faulty document; the fault is reported only while reading.
        ASSERT_TRUE(parser.OpenFile(FixturePath(c.file)));
        Outcome outcome = ReadAll(parser);
        EXPECT_TRUE(outcome.failed) << c.file;
        EXPECT_EQ(outcome.error, c.error) << c.file;
        EXPECT_EQ(outcome.line, c.line) << c.file;
    }
}

// A failed open sets the error and puts the line at 0, but the name still belongs to the last file
// that did open. Callers who report the failure should take the path from the error text, not from
// GetFileName.
TEST(XMLReader, FailedOpenKeepsTheLastFileName) {
    XMLParser parser;
    ASSERT_TRUE(parser.OpenFile(FixturePath("doc_lf.xml")));
    EXPECT_FALSE(parser.OpenFile("no/such.xml"));
    EXPECT_TRUE(parser.HasFailed());
    EXPECT_EQ(parser.GetErrorText(), L"Unable to open file no/such.xml");
    EXPECT_EQ(parser.GetCurrentLineNum(), 0);
    EXPECT_EQ(parser.GetFileName(), FixturePath("doc_lf.xml"));

    // A new source clears the earlier failure, so one parser can be used again without being
    // rebuilt. This call also covers the narrow string overload.
    parser.SetStringSource(std::string("<a>"));
    EXPECT_FALSE(parser.HasFailed());
    EXPECT_TRUE(parser.GetErrorText().empty());
    EXPECT_EQ(parser.GetCurrentLineNum(), 1);
    XMLElement element;
    EXPECT_TRUE(parser.NextElement(&element));
    EXPECT_EQ(element.mValue, L"a");
}

}  // namespace
}  // namespace Gliv
