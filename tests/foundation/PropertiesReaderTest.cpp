/*
 * These tests feed property documents to PropertiesParser and check which typed settings reach the
 * store and which error text comes back. Most of them build the document as a string, wrap it in
 * the root element with Document and send it through Parse, which fills a RecordingStore owned by
 * the test. Tests about files, or about one parser used twice, create the parser themselves. The
 * parser writes settings to the store as it goes, so a failing parse can leave earlier settings
 * behind, and several tests count the store's entries to pin that down.
 */
#include "foundation/Buffer.h"
#include "foundation/PropertiesParser.h"
#include "foundation/StringUtils.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace Gliv {
namespace {

// Keeps one map per setter, so a value delivered through the wrong setter lands in the wrong map
// and the test sees it.
class RecordingStore : public IPropertyStore {
public:
    void SetString(const std::string& key, const std::wstring& value) override { mStrings[key] = value; }
    void SetBoolean(const std::string& key, bool value) override { mBooleans[key] = value; }
    void SetInteger(const std::string& key, int value) override { mIntegers[key] = value; }
    void SetDouble(const std::string& key, double value) override { mDoubles[key] = value; }
    // Unlike the assignments above, insert leaves an existing entry alone: a repeated list id
    // keeps its first list, while a repeated scalar id keeps its last value.
    void InsertStringVector(const std::string& key, const std::vector<std::string>& value) override {
        mLists.insert({key, value});
    }

    // Counts distinct ids within each map, not setter calls. The same id stored twice as an
    // integer counts once, but stored as an integer and as a boolean it counts twice.
    size_t Count() const {
        return mStrings.size() + mBooleans.size() + mIntegers.size() + mDoubles.size() + mLists.size();
    }

    std::map<std::string, std::wstring> mStrings;
    std::map<std::string, bool> mBooleans;
    std::map<std::string, int> mIntegers;
    std::map<std::string, double> mDoubles;
    std::map<std::string, std::vector<std::string>> mLists;
};

// The length is passed explicitly, so a zero byte inside the text does not shorten the input.
Buffer MakeBuffer(const std::string& bytes) {
    Buffer buffer;
    buffer.SetData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
    return buffer;
}

std::string Document(const std::string& settings) {
    return "<Properties>" + settings + "</Properties>";
}

// Holds its own copy of the error text, because the parser that produced it is gone once Parse
// returns.
struct Parsed {
    bool ok;
    std::wstring error;
};

// Creates a fresh parser for each call. A parser keeps its first error, so sharing one would let a
// failed case spoil the cases after it.
Parsed Parse(RecordingStore& store, const std::string& bytes) {
    PropertiesParser parser(&store);
    bool ok = parser.ParsePropertiesBuffer(MakeBuffer(bytes));
    return {ok, parser.GetErrorText()};
}

// The macro must expand to something a std::string can be built from. It needs no trailing slash,
// as one is added here.
std::string FixturePath(const char* name) {
    return std::string(GLIV_TEST_DATA_DIR) + "/readers/" + name;
}

TEST(PropertiesReader, StoresBooleanWords) {
    // The words are accepted in either case, and " False " shows that surrounding blanks are
    // dropped.
    const struct {
        const char* text;
        bool value;
    } cases[] = {
        {"yes", true}, {"On", true}, {"1", true}, {"true", true},
        {"no", false}, {"OFF", false}, {"0", false}, {" False ", false},
    };
    for (const auto& c : cases) {
        RecordingStore store;
        Parsed parsed = Parse(store, Document(std::string("<Boolean id=\"b\">") + c.text + "</Boolean>"));
        ASSERT_TRUE(parsed.ok) << c.text;
        // Must come before the lookup below: operator[] would insert false for a missing id, and
        // the cases that expect false would then pass with nothing stored.
        ASSERT_EQ(store.mBooleans.count("b"), 1u) << c.text;
        EXPECT_EQ(store.mBooleans["b"], c.value) << c.text;
    }
}

TEST(PropertiesReader, StoresNumbers) {
    RecordingStore store;
    // 0x1F is read as hexadecimal, 16 + 15 = 31. The reader accepts the trailing blank in "12 "
    // although StringToInt on its own rejects it.
    Parsed parsed = Parse(store, Document("<Integer id=\"hex\">0x1F</Integer>"
                                          "<Integer id=\"neg\">-12</Integer>"
                                          "<Integer id=\"spaced\">12 </Integer>"
                                          "<Double id=\"d\">2.50</Double>"
                                          "<Double id=\"whole\">-3</Double>"));
    ASSERT_TRUE(parsed.ok);
    // Comparing whole maps also catches settings stored under an unexpected id.
    EXPECT_EQ(store.mIntegers, (std::map<std::string, int>{{"hex", 31}, {"neg", -12}, {"spaced", 12}}));
    EXPECT_EQ(store.mDoubles, (std::map<std::string, double>{{"d", 2.5}, {"whole", -3.0}}));
}

TEST(PropertiesReader, StoresStringsAndLists) {
    RecordingStore store;
    // The comment splits the first text into "a " and " b". The second run replaces the first and
    // is stored without its blank. A String without an id is stored under the empty key, and the
    // processing instruction inside the array is skipped.
    Parsed parsed = Parse(store, Document("<String id=\"s\">a <!-- note --> b</String>"
                                          "<String>no id</String>"
                                          "<String id=\"empty\"></String>"
                                          "<String id=\"wide\">&#8364;</String>"
                                          "<StringArray id=\"l\"><String>x</String><String>&#8364;</String>"
                                          "<?skip?></StringArray>"));
    ASSERT_TRUE(parsed.ok) << parsed.error.size();
    EXPECT_EQ(store.mStrings["s"], L"b") << "the last text run counts";
    EXPECT_EQ(store.mStrings[""], L"no id");
    // Checked before operator[] is used on this id, since that call would itself create an empty
    // entry.
    EXPECT_EQ(store.mStrings.count("empty"), 1u);
    EXPECT_EQ(store.mStrings["empty"], L"");
    EXPECT_EQ(store.mStrings["wide"], L"\u20ac");
    // The reference stands for U+20AC. Lists hold narrow strings, so only its low byte 0xAC is
    // kept, while the String setting above keeps the wide character.
    EXPECT_EQ(store.mLists["l"], (std::vector<std::string>{"x", "\xAC"})) << "list texts keep the low byte";
}

// Running out of input is not an error. Elements completed before the end are stored, and one
// still open is dropped: in the third case "a" is stored and "b" is not, so one entry remains.
// Empty input succeeds too, as does a byte order mark with a declaration and two root elements.
TEST(PropertiesReader, AcceptsDocumentsThatEndEarlyOrHoldNothing) {
    const struct {
        const char* bytes;
        size_t stored;
    } cases[] = {
        {"", 0},
        {"\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<Properties/>\n<Properties></Properties>", 0},
        {"<Properties><Integer id=\"a\">1</Integer><Integer id=\"b\">\n", 1},
        {"<Properties><Integer id=\"a\">1</Integer>", 1},
    };
    for (const auto& c : cases) {
        RecordingStore store;
        Parsed parsed = Parse(store, c.bytes);
        EXPECT_TRUE(parsed.ok) << c.bytes;
        EXPECT_TRUE(parsed.error.empty()) << c.bytes;
        EXPECT_EQ(store.Count(), c.stored) << c.bytes;
    }
}

TEST(PropertiesReader, FailsAtTheFirstErrorWithItsLine) {
    const struct {
        std::string bytes;
        const wchar_t* error;
        size_t storedBefore;
    } cases[] = {
        {"<Settings/>", L"Invalid Section 'Settings' on Line 1", 0},
        {"\n\ntext<Properties/>", L"Element Not Expected 'text' on Line 3", 0},
        {Document("\n<Boolean id=\"b\">maybe</Boolean>"), L"Invalid Boolean Value: 'MAYBE' on Line 2", 0},
        {Document("<Integer id=\"i\">1.5</Integer>"), L"Invalid Integer Value: '1.5' on Line 1", 0},
        {Document("<Integer id=\"i\"></Integer>"), L"Invalid Integer Value: '' on Line 1", 0},
        {Document("<Double id=\"d\">1e3</Double>"), L"Invalid Double Value: '1e3' on Line 1", 0},
        {Document("<Integer id=\"a\">1</Integer>\n<Color id=\"c\">red</Color>"), L"Invalid Section 'Color' on Line 2", 1},
        {Document("stray<String id=\"s\">x</String>"), L"Element Not Expected 'stray' on Line 1", 0},
        {Document("<String id=\"s\"><b/></String>"), L"Unexpected Section: 'b' on Line 1", 0},
        {Document("<StringArray id=\"l\"><Item/></StringArray>"), L"Invalid Section 'Item' on Line 1", 0},
        {Document("<StringArray id=\"l\">loose</StringArray>"), L"Element Not Expected 'loose' on Line 1", 0},
        {Document("<String id=\"s\">x</Strin>"), L"End 'Strin' Doesn't Match Start 'String' on Line 1", 0},
    };
    for (const auto& c : cases) {
        RecordingStore store;
        Parsed parsed = Parse(store, c.bytes);
        EXPECT_FALSE(parsed.ok) << c.bytes;
        EXPECT_EQ(parsed.error, c.error) << c.bytes;
        EXPECT_EQ(store.Count(), c.storedBefore) << c.bytes;
    }
}

// Uses at() because the store is const. A missing id throws, which the test framework reports as a
// failure instead of comparing against a default value.
void ExpectFixtureSettings(const RecordingStore& store) {
    EXPECT_EQ(store.mStrings.at("Title"), L"Caf\u00e9 <3");
    EXPECT_TRUE(store.mBooleans.at("DefaultWindowed"));
    EXPECT_EQ(store.mIntegers.at("Lives"), 31);
    EXPECT_EQ(store.mDoubles.at("Speed"), 2.5);
    EXPECT_EQ(store.mLists.at("Modes"), (std::vector<std::string>{"zen", "classic"}));
}

TEST(PropertiesReader, ReadsFixtureFilesWithAnyLineEndAndEncoding) {
    for (const char* file : {"props_crlf.xml", "props_utf16le.xml"}) {
        // Both files go through the same helper, so a failure inside it would not otherwise tell
        // which file was being read.
        SCOPED_TRACE(file);
        RecordingStore store;
        PropertiesParser parser(&store);
        ASSERT_TRUE(parser.ParsePropertiesFile(FixturePath(file)));
        ExpectFixtureSettings(store);
    }

    // Binary mode keeps the carriage returns on platforms whose text mode would remove them, so
    // the buffer route sees the same bytes as the file.
    std::ifstream in(FixturePath("props_crlf.xml"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that fails to open gives an empty string, and empty input parses successfully, so
    // this has to be ruled out first.
    ASSERT_FALSE(bytes.empty());
    RecordingStore store;
    ASSERT_TRUE(Parse(store, bytes).ok);
    ExpectFixtureSettings(store);
}

TEST(PropertiesReader, FileErrorsNameTheFile) {
    RecordingStore store;
    PropertiesParser parser(&store);
    const std::string path = FixturePath("props_bad_boolean.xml");
    EXPECT_FALSE(parser.ParsePropertiesFile(path));
    // Parsing from a file adds the path to the message; the same error from a buffer ends after
    // the line number.
    EXPECT_EQ(parser.GetErrorText(), L"Invalid Boolean Value: 'MAYBE' on Line 3 in File '" + StringToWString(path) + L"'");

    // Needs its own parser, because the first one would go on reporting its boolean error.
    PropertiesParser missing(&store);
    EXPECT_FALSE(missing.ParsePropertiesFile("no/such/props.xml"));
    EXPECT_EQ(missing.GetErrorText(), L"Unable to open file no/such/props.xml");
    // Both parsers write to the same store, so this covers both failures.
    EXPECT_EQ(store.Count(), 0u);
}

// An error sticks to the parser. The second document is valid and its value 4 reaches the store,
// yet the call still returns false and the text still names the first problem. Code that wants an
// independent result has to use a new parser.
TEST(PropertiesReader, KeepsTheFirstErrorAcrossParses) {
    RecordingStore store;
    PropertiesParser parser(&store);
    EXPECT_FALSE(parser.ParsePropertiesBuffer(MakeBuffer("<Bad/>")));
    EXPECT_FALSE(parser.ParsePropertiesBuffer(MakeBuffer(Document("<Integer id=\"i\">4</Integer>"))));
    EXPECT_EQ(parser.GetErrorText(), L"Invalid Section 'Bad' on Line 1");
    EXPECT_EQ(store.mIntegers["i"], 4);
}

}  // namespace
}  // namespace Gliv
