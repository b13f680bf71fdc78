/*
 * Feeds descriptor texts to a DescParser and checks the commands, line numbers and errors that
 * come out. RecordingParser keeps a copy of each handled command, so the load tests can compare
 * whole fixture files, while most tokenizer tests send one command text through Parse and look at
 * the resulting list. The conversion tests turn elements into strings, numbers, lists and vectors,
 * resolving names through defines registered by a fixture. Error text stays in the parser after a
 * failure, so tests that expect none check it before they provoke one.
 */
#include "foundation/DataElement.h"
#include "foundation/DescParser.h"
#include "foundation/StringUtils.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Gliv {
namespace {

std::string Fixture(const char* name)
{
    return std::string(GLIV_TEST_DATA_DIR) + "/descparser/" + name;
}

// Keeps every command it is handed, with the line it began on; refuses commands named Fail.
class RecordingParser : public DescParser {
public:
    // The command end mode must be set before a load, since it decides where one command stops and
    // the next begins.
    explicit RecordingParser(int commandEnd = CMD_END_SEMICOLON) { mCommandEnd = commandEnd; }

    bool HandleCommand(ListDataElement* command) override
    {
        mTexts.push_back(DataElementToString(command, false));
        mLines.push_back(mCommandLineNum);
        // The command is duplicated because the tests look at it after the load has returned, when
        // the parser's own list may be gone.
        mCommands.push_back(command->Duplicate());
        // The cast relies on the first item being a single token. ParseCommand ensures that by
        // refusing a command that starts with a list.
        return static_cast<SingleDataElement*>(command->mItems[0].get())->mToken != L"Fail";
    }

    bool Error(const std::wstring& text) override
    {
        // Checked before the base class gets the text, so only the first error sets the line. The
        // line stays -1 if Error is never called.
        if (mErrorText.empty())
            mErrorLine = mCommandLineNum;
        return DescParser::Error(text);
    }

    // The parser's map holds a plain pointer, so the element is kept alive in mOwnedDefines. Names
    // are stored in upper case, which is what makes lookups ignore case. The pointer has to be
    // taken before the move empties element.
    void Define(const std::wstring& name, std::unique_ptr<DataElement> element)
    {
        mDefines[StringToUpper(name)] = element.get();
        mOwnedDefines.push_back(std::move(element));
    }

    // One command text through the tokenizer: the handled command, or null.
    std::unique_ptr<ListDataElement> Parse(const std::wstring& text)
    {
        // Goes straight to the tokenizer and skips HandleCommand, so nothing is recorded. The list
        // is local, and the caller gets its own copy.
        ListDataElement list;
        size_t pos = 0;
        if (!ParseToList(text, &list, false, &pos))
            return nullptr;
        return std::make_unique<ListDataElement>(list);
    }

    using DescParser::ParseCommand;

    std::vector<std::wstring> mTexts;
    std::vector<int> mLines;
    std::vector<std::unique_ptr<DataElement>> mCommands;
    int mErrorLine = -1;

private:
    std::vector<std::unique_ptr<DataElement>> mOwnedDefines;
};

std::unique_ptr<DataElement> Token(const std::wstring& text)
{
    return std::make_unique<SingleDataElement>(text);
}

std::unique_ptr<ListDataElement> List(std::initializer_list<const wchar_t*> tokens)
{
    auto list = std::make_unique<ListDataElement>();
    for (const wchar_t* token : tokens)
        list->mItems.push_back(Token(token));
    return list;
}

// Valid only for list elements, because the cast isn't checked. An index past the end throws
// through at(), and the returned pointer still belongs to the command.
DataElement* Item(const std::unique_ptr<DataElement>& command, size_t index)
{
    return static_cast<ListDataElement*>(command.get())->mItems.at(index).get();
}

TEST(DescParserLoadTest, SplitsCommandsAtSemicolonsAndSkipsComments)
{
    RecordingParser parser;
    ASSERT_TRUE(parser.LoadDescriptor(Fixture("commands.txt"))) << WStringToUTF8(parser.GetErrorText());
    // Expected texts are rendered from the parsed elements, not copied from the file, so spacing
    // and commas are normalised. Quotes and escapes stay as written until DataToString is applied.
    const std::vector<std::wstring> texts = {
        L"Foo 1 2 3",
        L"Bar (1, 2) x=5 y=(a, b)",
        L"Baz x=5",
        L"Multi 'a b' \"a b\" 'It''s'",
        L"Hash 1 # 2",
        L"Semi 'a;b' \"c;d\"",
        L"Esc 'x\\ny' a\\b",
        L"Last",
    };
    EXPECT_EQ(parser.mTexts, texts);
    EXPECT_EQ(parser.mLines, (std::vector<int>{2, 3, 3, 5, 9, 10, 11, 12}));
    EXPECT_TRUE(parser.GetErrorText().empty());

    ASSERT_EQ(parser.mCommands.size(), texts.size());
    const auto& multi = parser.mCommands[3];
    std::wstring text;
    for (size_t i : {1u, 2u}) {
        EXPECT_TRUE(parser.DataToString(Item(multi, i), &text));
        EXPECT_EQ(text, L"a b");
    }
    EXPECT_TRUE(parser.DataToString(Item(multi, 3), &text));
    EXPECT_EQ(text, L"It's");
    EXPECT_TRUE(parser.DataToString(Item(parser.mCommands[6], 1), &text));
    EXPECT_EQ(text, L"x\ny");
    // Outside quotes a backslash is an ordinary character, so the token keeps three characters: a,
    // backslash and b.
    EXPECT_EQ(static_cast<SingleDataElement*>(Item(parser.mCommands[6], 2))->mToken.size(), 3u);
}

TEST(DescParserLoadTest, UnindentedLinesStartCommands)
{
    RecordingParser parser(DescParser::CMD_END_UNINDENTED);
    ASSERT_TRUE(parser.LoadDescriptor(Fixture("unindented.txt")));
    // In this mode a semicolon does not end a command: it stays in the token 1; and the command
    // continues to Qux.
    EXPECT_EQ(parser.mTexts, (std::vector<std::wstring>{L"Foo 1 2", L"Bar", L"Baz 1; 2 Qux"}));
    EXPECT_EQ(parser.mLines, (std::vector<int>{1, 4, 5}));
}

TEST(DescParserLoadTest, ReadsEveryEncodingAndLineEnding)
{
    for (const char* name : {"crlf_utf16le.txt", "crlf_utf16be.txt", "utf8_bom.txt", "latin1.txt"}) {
        RecordingParser parser;
        ASSERT_TRUE(parser.LoadDescriptor(Fixture(name))) << name;
        // The accented letters are written as escapes, so the expected text does not depend on the
        // encoding of this source file.
        EXPECT_EQ(parser.mTexts, (std::vector<std::wstring>{L"Foo 1", L"Bar '\u00e9t\u00e9' Baz"})) << name;
        // The same line numbers are expected for each file, so a carriage return with its line
        // feed must count as one line end.
        EXPECT_EQ(parser.mLines, (std::vector<int>{1, 3})) << name;
    }
}

TEST(DescParserLoadTest, ReportsTheFirstErrorWithItsCommandLine)
{
    struct Case {
        const char* file;
        const wchar_t* error;
        std::vector<std::wstring> handled;
        int errorLine;
    };
    // Commands are handled as they are read, so those before a faulty one are already recorded
    // when the load fails. A refusing handler also ends the load, but without error text or line,
    // and the refused command is recorded because the copy is made first.
    const Case cases[] = {
        {"error_line.txt", L"Unexpected List Start", {L"Good 1"}, 3},
        {"invalid_utf8.txt", L"Invalid Character", {L"Foo 1"}, 2}, // the command being read
        {"handler_refuses.txt", L"", {L"One", L"Fail here"}, -1},
        {"empty.txt", L"", {}, -1},
        {"comments_only.txt", L"", {}, -1},
    };
    for (const Case& c : cases) {
        RecordingParser parser;
        // An empty error is not enough to expect success: the refused command makes LoadDescriptor
        // return false while the text stays empty.
        const bool expectOk = c.error[0] == 0 && (c.handled.empty() || c.handled.back() != L"Fail here");
        EXPECT_EQ(parser.LoadDescriptor(Fixture(c.file)), expectOk) << c.file;
        EXPECT_EQ(parser.GetErrorText(), c.error) << c.file;
        EXPECT_EQ(parser.mTexts, c.handled) << c.file;
        EXPECT_EQ(parser.mErrorLine, c.errorLine) << c.file;
    }
}

TEST(DescParserLoadTest, MissingFileIsNamedInTheError)
{
    RecordingParser parser;
    EXPECT_FALSE(parser.LoadDescriptor("no/such/descriptor.txt"));
    EXPECT_EQ(parser.GetErrorText(), L"Unable to open file: no/such/descriptor.txt");

    // A later load starts with a clean error.
    EXPECT_TRUE(parser.LoadDescriptor(Fixture("empty.txt")));
    EXPECT_TRUE(parser.GetErrorText().empty());
}

TEST(DescParserTokenizeTest, CommandsAndErrors)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* rendered; // the command list rendered unenclosed, or the error
        bool ok;
    };
    // Blanks and commas separate items alike. The renderer puts blanks between the items of the
    // outer command and commas inside lists. A list may start only after a separator, so abc (1)
    // parses and abc(1) does not. In 'a'' the doubled quote counts as a quote character, which
    // leaves the string open. With both a list and a quote open, the quote is reported.
    const Case cases[] = {
        {L"Foo 1, 2 3", L"Foo 1 2 3", true},
        {L"Foo (1 2) x=5 y=(a b)", L"Foo (1, 2) x=5 y=(a, b)", true},
        {L"Foo x = 5", L"Foo x=5", true},
        {L"Foo ((1 2) 3)", L"Foo ((1, 2), 3)", true},
        {L"Foo 'a (b)' \"c, d\"", L"Foo 'a (b)' \"c, d\"", true},
        {L"Foo abc (1)", L"Foo abc (1)", true},
        {L"Foo a\\b", L"Foo a\\b", true},
        {L"Foo 'a\\'b'", L"Foo 'a\\'b'", true},
        {L"Foo =5", L"Foo=5", true}, // the token before '=' is the name, even across a blank
        {L"Foo abc(1)", L"Unexpected List Start", false},
        {L"Foo 1)", L"Unexpected List End", false},
        {L"Foo (1 (2)", L"Unterminated List", false},
        {L"Foo 'a''", L"Unterminated Single Quotes", false},
        {L"Foo \"a", L"Unterminated Double Quotes", false},
        {L"Foo ('a", L"Unterminated Single Quotes", false},
    };
    for (const Case& c : cases) {
        RecordingParser parser;
        auto list = parser.Parse(c.text);
        // Must stop the test on a mismatch, since the success branch renders the list and would
        // otherwise be given null.
        ASSERT_EQ(list != nullptr, c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(DescParser::DataElementToString(list.get(), false), c.rendered) << c.text;
        else
            EXPECT_EQ(parser.GetErrorText(), c.rendered) << c.text;
    }
}

TEST(DescParserTokenizeTest, CommandsNeedANameFirst)
{
    RecordingParser parser;
    // Text made only of separators has no items; it succeeds without reaching the handler.
    EXPECT_TRUE(parser.ParseCommand(L" ,  "));
    EXPECT_TRUE(parser.mTexts.empty());
    EXPECT_FALSE(parser.ParseCommand(L"(1 2) Foo"));
    EXPECT_EQ(parser.GetErrorText(), L"Missing Command");
    EXPECT_TRUE(parser.mTexts.empty());
}

TEST(DescParserTokenizeTest, NameValuePairsHoldTheirValues)
{
    RecordingParser parser;
    auto list = parser.Parse(L"Foo x=5 y=(a b)");
    ASSERT_NE(list, nullptr);
    // A pair counts as one item: its value hangs on the name's element and is not a separate
    // entry, so Foo, x and y make three.
    ASSERT_EQ(list->mItems.size(), 3u);
    auto* x = static_cast<SingleDataElement*>(list->mItems[1].get());
    EXPECT_EQ(x->mToken, L"x");
    ASSERT_NE(x->mValue, nullptr);
    EXPECT_EQ(static_cast<SingleDataElement*>(x->mValue.get())->mToken, L"5");
    auto* y = static_cast<SingleDataElement*>(list->mItems[2].get());
    ASSERT_NE(y->mValue, nullptr);
    EXPECT_TRUE(y->mValue->mIsList);

    std::wstring key;
    DataElement* value = nullptr;
    EXPECT_TRUE(parser.DataToKeyAndValue(x, &key, &value));
    EXPECT_EQ(key, L"x");
    // The value is borrowed, not copied: it points into the parsed list and is valid only as long
    // as that list.
    EXPECT_EQ(value, x->mValue.get());
    EXPECT_FALSE(parser.DataToKeyAndValue(list->mItems[0].get(), &key, &value));
    EXPECT_FALSE(parser.DataToString(x, &key)); // a pair is not a string
    EXPECT_TRUE(key.empty());
}

TEST(DescParserUnquoteTest, QuotesAndEscapes)
{
    struct Case {
        const wchar_t* token;
        const wchar_t* text;
    };
    // Inside quotes a doubled quote or an escaped one gives a single quote, and an unknown escape
    // gives the character after the backslash, so \q becomes q. A token that starts with a quote
    // also loses its last character, whatever it is, so 'ab gives a. Tokens without an opening
    // quote are unchanged.
    const Case cases[] = {
        {L"'It''s'", L"It's"},    {L"'a\\nb'", L"a\nb"},   {L"\"x\\ty\"", L"x\ty"},
        {L"'a\\'b'", L"a'b"},     {L"'a\\qb'", L"aqb"},    {L"''", L""},
        {L"'", L""},              {L"plain", L"plain"},    {L"", L""},
        {L"\"a'b\"", L"a'b"},   {L"'ab", L"a"},
        {L"'''a'", L"''a"}, // quotes right after the opening one are all kept
    };
    for (const Case& c : cases)
        EXPECT_EQ(DescParser::Unquote(c.token), c.text) << c.token;

    // The first character alone decides: a quote, a sign or a digit makes a value token. So -x is
    // one, and .5 is not.
    for (const wchar_t* token : {L"'a'", L"\"a\"", L"+1", L"-x", L"7"})
        EXPECT_TRUE(DescParser::IsValueToken(token)) << token;
    for (const wchar_t* token : {L"", L"abc", L".5", L"(", L"_1"})
        EXPECT_FALSE(DescParser::IsValueToken(token)) << token;
}

// Registers a define of each kind the conversions meet: a quoted string, a hex number, a flat list
// and a list within a list. The quotes around hello and x are part of the stored tokens.
class DescParserConvertTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mParser.Define(L"Greeting", Token(L"'hello'"));
        mParser.Define(L"Count", Token(L"0x1F"));
        mParser.Define(L"Numbers", List({L"1", L"2", L"'x'"}));
        auto nested = List({L"1"});
        nested->mItems.push_back(List({L"2"}));
        mParser.Define(L"Nested", std::move(nested));
    }
    RecordingParser mParser;
};

TEST_F(DescParserConvertTest, StringsLookUpDefinesCaseBlind)
{
    struct Case {
        const wchar_t* token;
        bool ok;
        const wchar_t* text;
    };
    // A quoted token is taken literally, while a bare one is looked up first and stands for itself
    // if no define matches. A define that holds a list can't become a string.
    const Case cases[] = {
        {L"greeting", true, L"hello"}, {L"GREETING", true, L"hello"}, {L"'quoted'", true, L"quoted"},
        {L"unknown", true, L"unknown"}, {L"Numbers", false, L""},
    };
    for (const Case& c : cases) {
        auto element = Token(c.token);
        // Starts with old content so that a failed conversion is seen to clear the output.
        std::wstring text = L"stale";
        EXPECT_EQ(mParser.DataToString(element.get(), &text), c.ok) << c.token;
        EXPECT_EQ(text, c.text) << c.token;
    }
    std::wstring text = L"stale";
    auto list = List({L"a"});
    EXPECT_FALSE(mParser.DataToString(list.get(), &text));
    EXPECT_TRUE(text.empty());
}

TEST_F(DescParserConvertTest, NumbersAndBooleans)
{
    struct IntCase {
        const wchar_t* token;
        bool ok;
        int value;
    };
    // A name is resolved before the number is read, so count becomes 0x1F and then 31. Trailing
    // letters make the whole token fail, and the output is set to 0 instead of keeping the 99.
    for (const IntCase& c : {IntCase{L"0x1F", true, 31}, IntCase{L"count", true, 31}, IntCase{L"-12", true, -12},
                             IntCase{L"'42'", true, 42}, IntCase{L"12a", false, 0}}) {
        int value = 99;
        EXPECT_EQ(mParser.DataToInt(Token(c.token).get(), &value), c.ok) << c.token;
        EXPECT_EQ(value, c.value) << c.token;
    }

    struct BoolCase {
        const wchar_t* token;
        bool ok;
        bool value;
    };
    for (const BoolCase& c : {BoolCase{L"Yes", true, true}, BoolCase{L"TRUE", true, true}, BoolCase{L"1", true, true},
                              BoolCase{L"no", true, false}, BoolCase{L"False", true, false},
                              BoolCase{L"0", true, false}, BoolCase{L"2", false, false},
                              BoolCase{L"yess", false, false}}) {
        // Starting from the opposite value shows that the output is written in each case,
        // including the failures, which give false.
        bool value = !c.value;
        EXPECT_EQ(mParser.DataToBool(Token(c.token).get(), &value), c.ok) << c.token;
        EXPECT_EQ(value, c.value) << c.token;
    }

    double number = 1.0;
    EXPECT_TRUE(mParser.DataToDouble(Token(L"-2.25").get(), &number));
    EXPECT_EQ(number, -2.25);
    // Exponents are not accepted, so 1e5 fails as a whole and the output becomes 0.
    EXPECT_FALSE(mParser.DataToDouble(Token(L"1e5").get(), &number));
    EXPECT_EQ(number, 0.0);
}

TEST_F(DescParserConvertTest, ListsResolveTheirItems)
{
    RecordingParser& p = mParser;
    auto source = p.Parse(L"(1 'two' greeting (-3 numbers))");
    ASSERT_NE(source, nullptr);
    ListDataElement out;
    ASSERT_TRUE(p.DataToList(source->mItems[0].get(), &out));
    // quoted tokens unquoted, numbers kept, defines copied as they are
    EXPECT_EQ(DescParser::DataElementToString(&out, true), L"(1, two, 'hello', (-3, (1, 2, 'x')))");

    // Empty tokens are dropped. The same output list is reused here, so each call must replace
    // what the last one left.
    auto withEmpty = List({L"1", L"", L"2"});
    ASSERT_TRUE(p.DataToList(withEmpty.get(), &out));
    EXPECT_EQ(DescParser::DataElementToString(&out, true), L"(1, 2)");

    ASSERT_TRUE(p.DataToList(Token(L"nested").get(), &out)); // a define's list is copied unresolved
    EXPECT_EQ(DescParser::DataElementToString(&out, true), L"(1, (2))");

    // A token that does not lead to a list returns false without an error text. A name that can't
    // be resolved inside a list, as missing below, does set one.
    EXPECT_FALSE(p.DataToList(Token(L"greeting").get(), &out));
    EXPECT_FALSE(p.DataToList(Token(L"unknown").get(), &out));
    EXPECT_TRUE(p.GetErrorText().empty());

    auto broken = p.Parse(L"(1 (2 missing))");
    EXPECT_FALSE(p.DataToList(broken->mItems[0].get(), &out));
    EXPECT_EQ(p.GetErrorText(), L"Unable to Dereference \"missing\"");
}

TEST_F(DescParserConvertTest, VectorsOfStringsAndNumbers)
{
    RecordingParser& p = mParser;
    std::vector<std::wstring> strings;
    auto list = p.Parse(L"(1 'two' greeting)");
    ASSERT_TRUE(p.DataToWStringVector(list->mItems[0].get(), &strings));
    EXPECT_EQ(strings, (std::vector<std::wstring>{L"1", L"two", L"'hello'"}));

    ASSERT_TRUE(p.DataToWStringVector(Token(L"Numbers").get(), &strings));
    EXPECT_EQ(strings, (std::vector<std::wstring>{L"1", L"2", L"'x'"}));

    EXPECT_FALSE(p.DataToWStringVector(Token(L"greeting").get(), &strings)); // not a list
    EXPECT_TRUE(strings.empty());
    // Only flat lists convert: the inner (2) makes the call fail, and the strings gathered before
    // it are cleared.
    EXPECT_FALSE(p.DataToWStringVector(Token(L"nested").get(), &strings)); // a nested list
    EXPECT_TRUE(strings.empty());
    EXPECT_TRUE(p.GetErrorText().empty());
    // Unlike DataToList, this conversion reports an unknown name even when it is the whole
    // argument, so the check for an empty error text has to come before this call.
    EXPECT_FALSE(p.DataToWStringVector(Token(L"nothing").get(), &strings));
    EXPECT_EQ(p.GetErrorText(), L"Unable to Dereference \"nothing\"");

    std::vector<int> ints;
    auto numbers = p.Parse(L"(1 0x10 -3 count)");
    // Each item goes through the same number reading as a single token, so hex, signs and the
    // define count all work: 0x10 is 16 and count is 31.
    ASSERT_TRUE(p.DataToIntVector(numbers->mItems[0].get(), &ints));
    EXPECT_EQ(ints, (std::vector<int>{1, 16, -3, 31}));
    auto badNumber = p.Parse(L"(1 'b' 3)");
    EXPECT_FALSE(p.DataToIntVector(badNumber->mItems[0].get(), &ints));
    // The four earlier values are gone, so the vector is emptied first and then filled up to the
    // item that fails. The string version instead leaves nothing.
    EXPECT_EQ(ints, std::vector<int>{1}); // what converted before the failure stays

    std::vector<double> doubles;
    // The quoted 0.25 converts as well, since quotes are removed before the number is read.
    auto reals = p.Parse(L"(1.5 -2 '0.25')");
    ASSERT_TRUE(p.DataToDoubleVector(reals->mItems[0].get(), &doubles));
    EXPECT_EQ(doubles, (std::vector<double>{1.5, -2.0, 0.25}));
}

} // namespace
} // namespace Gliv
