/*
 * Feeds known bytes to EncodingParser and compares the characters that come out, then checks the
 * file layer below it. Most parser tests put bytes into a MemoryFiles, which takes over the global
 * gDataFileSystem, so that OpenFile finds them by name; ReadAll then drains the parser into a list
 * that marks undecodable input. The fixture test and the DataFile tests also go to real files
 * under GLIV_TEST_DATA_DIR. Since the file system is a global, a MemoryFiles has to be gone before
 * a test can reach the disk again.
 */
#include "foundation/DataFile.h"
#include "foundation/EncodingParser.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace Gliv {
namespace {

using Bytes = std::vector<uint8_t>;

// Serves named byte arrays as data files for the length of a test.
class MemoryFiles : public IDataFileSystem {
public:
    // Installs itself on construction and puts the earlier file system back on destruction, so
    // nested instances must be destroyed in reverse order of creation. Tests declare it before the
    // parser, which therefore goes first, while this layer is still installed.
    MemoryFiles() : mPrevious(gDataFileSystem) { gDataFileSystem = this; }
    ~MemoryFiles() override { gDataFileSystem = mPrevious; }

    void Add(const std::string& path, Bytes bytes) { mFiles[path] = std::move(bytes); }

    // An unknown name gives null, which is how a missing file is simulated. Mode and flags are
    // ignored. The stored bytes stay in the map, so one name can be opened several times.
    std::unique_ptr<DataFile> FOpen(const std::string& path, const char*, int) override {
        auto it = mFiles.find(path);
        if (it == mFiles.end())
            return nullptr;
        return std::make_unique<MemoryDataFile>(it->second);
    }

private:
    IDataFileSystem* mPrevious;
    std::map<std::string, Bytes> mFiles;
};

// Kept as a long so that -1 cannot be mistaken for one of the characters the tables expect.
constexpr long kInvalid = -1;

// Every character up to the end, with kInvalid standing for GETCHAR_INVALID.
std::vector<long> ReadAll(EncodingParser& parser) {
    std::vector<long> out;
    // The bound turns a parser that never reports its end into a failure instead of a hang. It
    // also limits the helper to 1000 results, so a test with longer text has to read most of it
    // before calling this.
    for (int guard = 0; guard < 1000; ++guard) {
        wchar_t ch = 0;
        auto result = parser.GetChar(&ch);
        if (result == EncodingParser::GETCHAR_END)
            return out;
        // Any result other than OK and END is recorded as kInvalid, so a GETCHAR_FAILURE would
        // look the same in the list.
        out.push_back(result == EncodingParser::GETCHAR_OK ? static_cast<long>(ch) : kInvalid);
    }
    ADD_FAILURE() << "the reader never reached its end";
    return out;
}

// With the default of -1 no encoding is set and the parser chooses one from the first bytes. A
// forced encoding is set before OpenFile.
std::vector<long> ReadBytes(const Bytes& bytes, int forcedEncoding = -1) {
    MemoryFiles files;
    files.Add("f", bytes);
    EncodingParser parser;
    if (forcedEncoding >= 0)
        parser.SetEncodingType(forcedEncoding);
    EXPECT_TRUE(parser.OpenFile("f"));
    std::vector<long> chars = ReadAll(parser);
    // GetChar and EndOfFile must agree: once GetChar has returned GETCHAR_END, EndOfFile has to be
    // true too.
    EXPECT_TRUE(parser.EndOfFile());
    return chars;
}

struct DecodeCase {
    const char* name;
    Bytes bytes;
    std::vector<long> chars;
};

// The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which needs a wchar_t wider
// than 16 bits. In UTF-8, C3 A9 gives (3 << 6) + 0x29 = 0xE9. The rows also fix how much a bad
// sequence swallows: C3 41 yields one invalid result and the 41 is lost with it, while after the
// lead FC the 41 is still delivered. Only the first byte order mark is dropped; a second one
// arrives as 0xFEFF.
TEST(EncodingReader, DecodesByTheByteOrderMark) {
    const DecodeCase cases[] = {
        {"utf16 le bom", {0xFF, 0xFE, 0x41, 0x00}, {0x41}},
        {"utf16 be bom", {0xFE, 0xFF, 0x00, 0x41}, {0x41}},
        {"utf16 bom only", {0xFF, 0xFE}, {}},
        {"utf16 keeps byte 13", {0xFF, 0xFE, 0x0D, 0x01, 0x0D, 0x00, 0x0A, 0x00}, {0x10D, 0x0D, 0x0A}},
        {"utf16 be keeps byte 13", {0xFE, 0xFF, 0x01, 0x0D, 0x00, 0x0D}, {0x10D, 0x0D}},
        {"utf16 surrogate pair", {0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE}, {0x1F600}},
        {"utf16 be surrogate pair", {0xFE, 0xFF, 0xD8, 0x3D, 0xDE, 0x00}, {0x1F600}},
        {"utf16 high surrogate then letter", {0xFF, 0xFE, 0x3D, 0xD8, 0x41, 0x00}, {kInvalid}},
        {"utf16 high surrogate at end", {0xFF, 0xFE, 0x3D, 0xD8}, {kInvalid}},
        {"utf16 lone low surrogate", {0xFF, 0xFE, 0x00, 0xDC}, {0xDC00}},
        {"utf16 odd byte count", {0xFF, 0xFE, 0x41, 0x00, 0x42}, {0x41}},
        {"utf16 second bom delivered", {0xFF, 0xFE, 0xFF, 0xFE, 0x41, 0x00}, {0xFEFF, 0x41}},
        {"utf8 bom", {0xEF, 0xBB, 0xBF, 0x41}, {0x41}},
        {"utf8 bom only", {0xEF, 0xBB, 0xBF}, {}},
        {"utf8 second bom delivered", {0xEF, 0xBB, 0xBF, 0xEF, 0xBB, 0xBF, 0x41}, {0xFEFF, 0x41}},
        {"utf8 multibyte", {0xEF, 0xBB, 0xBF, 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80},
         {0xE9, 0x20AC, 0x1F600}},
        {"utf8 keeps carriage return", {0xEF, 0xBB, 0xBF, 0x0D, 0x0A}, {0x0D, 0x0A}},
        {"utf8 overlong two bytes", {0xEF, 0xBB, 0xBF, 0xC0, 0x80, 0x41}, {kInvalid, 0x41}},
        {"utf8 overlong three bytes", {0xEF, 0xBB, 0xBF, 0xE0, 0x80, 0x80}, {kInvalid}},
        {"utf8 surrogate", {0xEF, 0xBB, 0xBF, 0xED, 0xA0, 0x80}, {kInvalid}},
        {"utf8 noncharacter fffe", {0xEF, 0xBB, 0xBF, 0xEF, 0xBF, 0xBE}, {kInvalid}},
        {"utf8 noncharacter ffff", {0xEF, 0xBB, 0xBF, 0xEF, 0xBF, 0xBF}, {kInvalid}},
        {"utf8 above unicode", {0xEF, 0xBB, 0xBF, 0xF4, 0x90, 0x80, 0x80}, {0x110000}},
        {"utf8 five bytes", {0xEF, 0xBB, 0xBF, 0xF8, 0x88, 0x80, 0x80, 0x80}, {0x200000}},
        {"utf8 truncated", {0xEF, 0xBB, 0xBF, 0xE2, 0x82}, {kInvalid}},
        {"utf8 lone continuation", {0xEF, 0xBB, 0xBF, 0x80, 0x41}, {kInvalid, 0x41}},
        {"utf8 bad continuation", {0xEF, 0xBB, 0xBF, 0xC3, 0x41}, {kInvalid}},
        {"utf8 six byte lead", {0xEF, 0xBB, 0xBF, 0xFC, 0x41}, {kInvalid, 0x41}},
        {"partial utf8 bom is single byte", {0xEF, 0xBB}, {0xEF, 0xBB}},
        {"no bom is single byte", {0xC3, 0xA9}, {0xC3, 0xA9}},
        {"single byte keeps carriage return", {0x41, 0x0D, 0x0A}, {0x41, 0x0D, 0x0A}},
        {"one byte file", {0xFF}, {0xFF}},
        {"empty file", {}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadBytes(c.bytes), c.chars) << c.name;
}

// Like DecodeCase, with the encoding that is handed to SetEncodingType before the file is opened.
struct ForcedCase {
    const char* name;
    int encoding;
    Bytes bytes;
    std::vector<long> chars;
};

// The reader takes bytes from the file in blocks of 4096; a character whose
// bytes straddle two blocks must come out whole, and the end stays unseen
// while taken bytes are still unread.
TEST(EncodingReader, CharactersStraddlingTheReadBlocksComeOutWhole) {
    // The mark and 4092 letters take 4095 bytes, so C3 is the last byte of the first block and A9
    // the first byte of the second.
    Bytes utf8 = {0xEF, 0xBB, 0xBF};
    utf8.insert(utf8.end(), 4092, 'a');
    utf8.insert(utf8.end(), {0xC3, 0xA9, 'b'});
    std::vector<long> utf8Chars(4092, 'a');
    utf8Chars.insert(utf8Chars.end(), {0xE9, 'b'});

    // Here 2 + 2 * 2046 = 4094 bytes come before the surrogate pair, so its high half ends the
    // first block and its low half opens the second. The final 0x42 is half a unit and yields no
    // character, which is why the expected list stops at 0x1F600.
    Bytes utf16 = {0xFF, 0xFE};
    for (int i = 0; i < 2046; ++i)
        utf16.insert(utf16.end(), {'a', 0x00});
    utf16.insert(utf16.end(), {0x3D, 0xD8, 0x00, 0xDE, 0x42});
    std::vector<long> utf16Chars(2046, 'a');
    utf16Chars.push_back(0x1F600);

    for (const auto& [bytes, chars] : {std::pair{utf8, utf8Chars}, std::pair{utf16, utf16Chars}}) {
        MemoryFiles files;
        files.Add("f", bytes);
        EncodingParser parser;
        ASSERT_TRUE(parser.OpenFile("f"));
        std::vector<long> got;
        wchar_t ch = 0;
        // Stops with one character unread: 'b' in the UTF-8 text, the surrogate pair in the UTF-16
        // text. Reading this far by hand also keeps the ReadAll below well under its limit of 1000
        // results.
        while (got.size() + 1 < chars.size() && parser.GetChar(&ch) == EncodingParser::GETCHAR_OK)
            got.push_back(ch);
        // For the UTF-8 text the file itself is used up by now and 'b' waits in the parser's
        // block, so EndOfFile must look at both.
        EXPECT_FALSE(parser.EndOfFile()) << "one character left";
        std::vector<long> rest = ReadAll(parser);
        got.insert(got.end(), rest.begin(), rest.end());
        EXPECT_EQ(got, chars);
        EXPECT_TRUE(parser.EndOfFile());
    }
}

// Forced UTF-8 still drops one leading mark, while a fixed UTF-16 order delivers it as 0xFEFF. The
// automatic UTF-16 type obeys a mark and falls back to little-endian without one. Type 7 leaves
// detection working, so FF FE is still taken as a mark.
TEST(EncodingReader, ForcedEncodingSkipsTheBomTest) {
    const ForcedCase cases[] = {
        {"utf8 drops a leading bom", EncodingParser::ENC_UTF8, {0xEF, 0xBB, 0xBF, 0x41}, {0x41}},
        {"utf8 without bom", EncodingParser::ENC_UTF8, {0xC3, 0xA9}, {0xE9}},
        {"single byte reads a utf16 bom", EncodingParser::ENC_SINGLE_BYTE, {0xFF, 0xFE}, {0xFF, 0xFE}},
        {"single byte reads a utf8 bom", EncodingParser::ENC_SINGLE_BYTE, {0xEF, 0xBB, 0xBF}, {0xEF, 0xBB, 0xBF}},
        {"auto utf16 without bom is little-endian", EncodingParser::ENC_UTF16_AUTO, {0x41, 0x00}, {0x41}},
        {"auto utf16 big-endian bom", EncodingParser::ENC_UTF16_AUTO, {0xFE, 0xFF, 0x00, 0x41}, {0x41}},
        {"fixed le delivers the bom", EncodingParser::ENC_UTF16_LE, {0xFF, 0xFE, 0x41, 0x00}, {0xFEFF, 0x41}},
        {"fixed be", EncodingParser::ENC_UTF16_BE, {0x00, 0x41, 0xD8, 0x3D, 0xDE, 0x00}, {0x41, 0x1F600}},
        {"out-of-range type changes nothing", 7, {0xFF, 0xFE, 0x41, 0x00}, {0x41}},
        {"negative type changes nothing", -2, {0xC3, 0xA9}, {0xC3, 0xA9}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadBytes(c.bytes, c.encoding), c.chars) << c.name;
}

// Put-back text goes in front of what is already waiting: 'c' first and "ab" after it read as a,
// b, c, and only then does the file continue.
TEST(EncodingReader, PutBackCharactersComeBeforeTheFile) {
    MemoryFiles files;
    files.Add("f", {'f', 'g'});
    EncodingParser parser;
    ASSERT_TRUE(parser.OpenFile("f"));
    parser.PutChar(L'c');
    EXPECT_TRUE(parser.PutString(L"ab"));
    EXPECT_EQ(ReadAll(parser), (std::vector<long>{'a', 'b', 'c', 'f', 'g'}));

    ASSERT_TRUE(parser.CloseFile());
    ASSERT_TRUE(parser.OpenFile("f"));
    parser.PutChar(L'z');
    // A string source replaces the put-back 'z' but leaves the open file alone, so "xy" is
    // followed by the file's own "fg".
    parser.SetStringSource(std::wstring(L"xy"));
    EXPECT_FALSE(parser.EndOfFile());
    EXPECT_EQ(ReadAll(parser), (std::vector<long>{'x', 'y', 'f', 'g'}));
}

// Where plain char is signed, \xE9 is a negative value; it must come out as 0xE9 and not
// sign-extended.
TEST(EncodingReader, NarrowStringSourceWidensByteByByte) {
    EncodingParser parser;
    parser.SetStringSource(std::string("a\xE9"));
    EXPECT_EQ(ReadAll(parser), (std::vector<long>{'a', 0xE9}));
}

TEST(EncodingReader, ReportsNoSourceAndNullOutput) {
    EncodingParser parser;
    wchar_t ch = L'?';
    EXPECT_EQ(parser.GetChar(&ch), EncodingParser::GETCHAR_END);
    EXPECT_TRUE(parser.EndOfFile());
    EXPECT_FALSE(parser.CloseFile());

    parser.PutChar(L'q');
    // A null output pointer is reported without using up the waiting character, so the next call
    // still returns 'q'.
    EXPECT_EQ(parser.GetChar(nullptr), EncodingParser::GETCHAR_FAILURE);
    EXPECT_EQ(parser.GetChar(&ch), EncodingParser::GETCHAR_OK);
    EXPECT_EQ(ch, L'q');
}

// A failed OpenFile leaves the parser usable for the next one. Closing drops the unread 'a' of the
// file but not the put-back 'k', so EndOfFile stays false until that has been read.
TEST(EncodingReader, CloseKeepsPutBackAndMissingFileFails) {
    MemoryFiles files;
    files.Add("f", {'a'});
    EncodingParser parser;
    EXPECT_FALSE(parser.OpenFile("missing"));
    ASSERT_TRUE(parser.OpenFile("f"));
    parser.PutChar(L'k');
    EXPECT_TRUE(parser.CloseFile());
    EXPECT_FALSE(parser.EndOfFile());
    EXPECT_EQ(ReadAll(parser), (std::vector<long>{'k'}));
    EXPECT_TRUE(parser.EndOfFile());
}

TEST(EncodingReader, ReadsDiskFixturesInEveryEncoding) {
    // The plain fixture has no mark and is read one byte per character, so its C3 A9 arrives as
    // two characters where the other fixtures give a single 0xE9.
    const std::vector<long> text = {'A', 0xE9, 0x20AC, 0x1F600, '\r', '\n'};
    const struct {
        const char* file;
        std::vector<long> chars;
    } cases[] = {
        {"text_utf8_bom.txt", text},
        {"text_utf16le.txt", text},
        {"text_utf16be.txt", text},
        {"text_utf8_plain.txt", {'A', 0xC3, 0xA9, '\r', '\n'}},
    };
    for (const auto& c : cases) {
        EncodingParser parser;
        ASSERT_TRUE(parser.OpenFile(std::string(GLIV_TEST_DATA_DIR) + "/readers/" + c.file)) << c.file;
        EXPECT_EQ(ReadAll(parser), c.chars) << c.file;
        EXPECT_TRUE(parser.EndOfFile()) << c.file;
    }
}

TEST(DataFile, DiskPathsTakeBackslashes) {
    auto file = OpenDiskFile(std::string(GLIV_TEST_DATA_DIR) + "\\readers\\text_utf16le.txt");
    ASSERT_NE(file, nullptr);
    // The 16 bytes are the mark (2), three characters of 2 bytes, one surrogate pair (4) and the
    // carriage return and line feed (4).
    EXPECT_EQ(file->GetSize(), 16);
    EXPECT_EQ(OpenDiskFile(std::string(GLIV_TEST_DATA_DIR) + "/readers/none.txt"), nullptr);
    // A folder is refused like a missing file, even though its path exists.
    EXPECT_EQ(OpenDiskFile(std::string(GLIV_TEST_DATA_DIR) + "/readers"), nullptr);
}

// Read takes the element size before the count and returns whole elements. With three bytes left,
// a request for three 2-byte elements returns 1, yet the odd byte is used up as well: the file is
// at its end and GetByte gives -1.
TEST(DataFile, MemoryFileMovesLikeTheFileLayer) {
    MemoryDataFile file(Bytes{1, 13, 3, 4, 5});
    uint8_t buffer[8] = {};
    EXPECT_EQ(file.Read(buffer, 2, 1), 1u);
    EXPECT_EQ(buffer[1], 13);
    EXPECT_EQ(file.Read(buffer, 2, 3), 1u) << "three bytes left: one whole element";
    EXPECT_TRUE(file.IsEof());
    EXPECT_EQ(file.GetByte(), -1);
    EXPECT_EQ(file.Read(buffer, 1, 1), 0u);

    const struct {
        int64_t offset;
        int origin;
        int64_t position;
    } seeks[] = {{2, 0, 2}, {1, 1, 3}, {-9, 1, 0}, {1, 2, 4}, {-3, 2, 5}, {9, 0, 5}, {0, 2, 5}};
    // Each seek starts where the one before ended. Positions are clamped to 0 and 5, and an offset
    // from the end counts backwards: origin 2 with offset 1 gives 5 - 1 = 4, while -3 would give 8
    // and becomes 5.
    for (const auto& s : seeks) {
        EXPECT_EQ(file.Seek(s.offset, s.origin), 0);
        EXPECT_EQ(file.Tell(), s.position) << s.offset << " from " << s.origin;
    }

    file.Seek(0, 0);
    // At the start there is no byte to step back over. The call returns its argument, but the
    // position stays 0 and the next byte is still 1, not 7.
    EXPECT_EQ(file.UnGetByte(7), 7);
    EXPECT_EQ(file.Tell(), 0);
    EXPECT_EQ(file.GetByte(), 1);
    EXPECT_EQ(file.GetByte(), 13);
    file.UnGetByte(13);
    EXPECT_EQ(file.GetByte(), 13);
}

// An installed layer replaces the disk completely: within the inner scope a fixture that exists on
// disk cannot be opened. When the scope ends the earlier layer is back and finds the same path.
TEST(DataFile, OpenDataFileGoesThroughTheInstalledLayer) {
    IDataFileSystem* const before = gDataFileSystem;
    {
        MemoryFiles files;
        files.Add("only/in/layer", {9});
        auto file = OpenDataFile("only/in/layer");
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->GetByte(), 9);
        EXPECT_EQ(OpenDataFile(std::string(GLIV_TEST_DATA_DIR) + "/readers/text_utf16le.txt"), nullptr);
    }
    EXPECT_EQ(gDataFileSystem, before);
    EXPECT_NE(OpenDataFile(std::string(GLIV_TEST_DATA_DIR) + "/readers/text_utf16le.txt"), nullptr);
}

}  // namespace
}  // namespace Gliv
