/*
 * Checks small helpers for raw memory and text: strings written and read through a moving pointer,
 * digit grouping, and ASCII-only character tests and case changes. The cursor functions take the
 * address of the caller's pointer and advance it past what they handled, so successive calls walk
 * through one buffer. Digit grouping depends on global settings, so its tests use a fixture that
 * restores them.
 */
#include "foundation/MemoryCursor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Gliv;

namespace {

using Bytes = std::vector<uchar>;

// Saves the three number-format globals before a test and puts them back after it. Every test that
// sets them, directly or through SetNumberFormat, needs this fixture so as not to change the
// results of later tests.
class GroupDigitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        mGrouping = NumberGrouping;
        mSeparator = NumberSeparator;
        mLocaleName = NumberLocaleName;
    }
    void TearDown() override {
        NumberGrouping = mGrouping;
        NumberSeparator = mSeparator;
        NumberLocaleName = mLocaleName;
    }

private:
    std::string mGrouping;
    wchar_t mSeparator = L',';
    std::string mLocaleName;
};

}  // namespace

TEST(MemoryCursorTest, WritesAndReadsBytesAndStrings) {
    Bytes memory(32, 0xEE);
    uchar* writer = memory.data();
    const int magic = 0x01020304;
    MemoryWriteBytes(&writer, &magic, 4);
    MemoryWriteString(&writer, "ab");
    MemoryWriteString(&writer, "");
    // The raw int takes 4 bytes, "ab" a 4-byte length and 2 characters, and the empty string its
    // length alone: 14 bytes, the distance the reader must also cover below.
    EXPECT_EQ(writer - memory.data(), 4 + 6 + 4);
    // The length is stored low byte first and no terminator follows the characters.
    EXPECT_EQ(Bytes(memory.begin() + 4, memory.begin() + 10), (Bytes{0x02, 0x00, 0x00, 0x00, 'a', 'b'}));

    const uchar* reader = memory.data();
    const uchar* end = memory.data() + memory.size();
    int magicBack = 0;
    MemoryReadBytes(&reader, &magicBack, 4);
    EXPECT_EQ(magicBack, magic);
    std::string text = "stale";
    EXPECT_TRUE(MemoryReadString(&reader, end, &text));
    EXPECT_EQ(text, "ab");
    EXPECT_TRUE(MemoryReadString(&reader, end, &text));
    EXPECT_EQ(text, "");
    EXPECT_EQ(reader, memory.data() + 14);
}

// A refused read returns false, empties the output and leaves the reader where it was. The length
// must be checked as a signed value against the bytes left after it: FF FF FF FF is -1, and 3 is
// too long when two characters remain.
TEST(MemoryCursorTest, ReadStringRefusesLengthsBeyondTheMemoryLeft) {
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const std::vector<Case> cases = {
        {"length past the end", {0x03, 0x00, 0x00, 0x00, 'a', 'b'}},
        {"negative length", {0xFF, 0xFF, 0xFF, 0xFF, 'a'}},
        {"huge length", {0x00, 0x00, 0x00, 0x40}},
        {"length field cut short", {0x01, 0x00, 0x00}},
        {"nothing left", {}},
    };
    for (const auto& c : cases) {
        const uchar* reader = c.bytes.data();
        std::string text = "stale";
        EXPECT_FALSE(MemoryReadString(&reader, c.bytes.data() + c.bytes.size(), &text)) << c.name;
        EXPECT_EQ(text, "") << c.name;
        EXPECT_EQ(reader, c.bytes.data()) << c.name;
    }
}

// Each grouping byte is a group size, counted from the right, and the last one repeats. With
// "\3\2", 123456789 splits into 789, 56, 34 and 12. An unusable size such as \x80 on its own turns
// grouping off; after a 3, \xC8 lets the 3 repeat.
TEST_F(GroupDigitsTest, GroupsDigitsFromTheRight) {
    struct Case {
        std::string grouping;
        wchar_t separator;
        bool asUnsigned;
        long long value;
        const wchar_t* expected;
    };
    const std::vector<Case> cases = {
        {"\3", L',', true, 0, L"0"},
        {"\3", L',', false, 0, L"0"},
        {"\3", L',', true, 999, L"999"},
        {"\3", L',', false, 1000, L"1,000"},
        {"\3", L',', true, 4294967295LL, L"4,294,967,295"},
        {"\3", L',', false, -1000, L"-1,000"},
        {"\3", L',', false, -2147483648LL, L"-2,147,483,648"},
        {"\3", L'.', false, 1234567, L"1.234.567"},
        {"\3\2", L',', false, 123456789, L"12,34,56,789"},
        {"\1", L' ', true, 4294967295LL, L"4 2 9 4 9 6 7 2 9 5"},
        {"", L',', false, 1234567, L"1234567"},
        {"\177", L',', false, 1234567, L"1234567"},
        {"\x80", L',', false, 1234567, L"1234567"},
        {"\3\xC8", L',', false, 1234567, L"1,234,567"},
    };
    for (const auto& c : cases) {
        NumberGrouping = c.grouping;
        NumberSeparator = c.separator;
        // The table holds long long so that one column fits both overloads. For the smallest int
        // the magnitude 2147483648 does not fit an int, and the sign must not count as a digit.
        const std::wstring result = c.asUnsigned ? GroupDigits(static_cast<unsigned>(c.value))
                                                 : GroupDigits(static_cast<int>(c.value));
        EXPECT_EQ(result, c.expected) << c.value;
    }
}

TEST_F(GroupDigitsTest, SetNumberFormatRestoresDefaultGrouping) {
    NumberGrouping = "\2";
    NumberSeparator = L'.';
    // The name is recorded, but grouping and separator return to threes and a comma whatever
    // locale is named.
    SetNumberFormat(L"Deutsch");
    EXPECT_EQ(NumberLocaleName, "Deutsch");
    EXPECT_EQ(GroupDigits(1234567u), L"1,234,567");
}

TEST(MemoryCursorTest, ClassifiesOnlyAsciiLettersAndDigits) {
    for (int c = 0; c < 256; ++c) {
        const bool expected = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        // From 128 on the cast gives a negative value where char is signed, and these must be
        // answered with false too.
        EXPECT_EQ(LocaleIsAlnum(static_cast<char>(c)), expected) << c;
        EXPECT_EQ(LocaleIsAlnum(static_cast<wchar_t>(c)), expected) << c;
    }
    EXPECT_FALSE(LocaleIsAlnum(L'\u00E9'));
    EXPECT_FALSE(LocaleIsAlnum(static_cast<wchar_t>(-1)));
}

TEST(MemoryCursorTest, ChangesCaseOfAsciiLettersOnly) {
    // The literal is split because a hex escape takes in every hex digit that follows, so \xFF
    // would otherwise swallow the 09. '[' comes right after 'Z' in ASCII, and '@' below right
    // before 'A', which tests the ends of the letter range.
    EXPECT_EQ(LocaleToUpper(std::string("az\xE9\xFF" "09[")), "AZ\xE9\xFF" "09[");
    EXPECT_EQ(LocaleToLower(std::string("AZ\xC9@")), "az\xC9@");
    EXPECT_EQ(LocaleToUpper(std::wstring(L"a\u00E9z")), L"A\u00E9Z");
    EXPECT_EQ(LocaleToLower(std::wstring(L"A\u00C9Z")), L"a\u00C9z");
}
