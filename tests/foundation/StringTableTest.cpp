/*
 * These tests cover a table that stores texts under numbers and under case-blind names, and that
 * expands %...% references to them. Expansion puts the referenced text in place and goes on
 * reading from there, so stored texts can refer to others, up to a fixed number of replacements.
 * Storing, looking up and removing are checked for both kinds of key.
 */
#include "foundation/StringTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Gliv;

TEST(StringTableTest, ExpandsReferencesByNumberAndName) {
    QuilLoc table;
    table.SetString(5, L"five", true);
    table.SetString(-3, L"minus three", true);
    table.SetString(L"Title", L"Gem Quest", true);
    // No text has the number 7, so %7% below finds this one by its name.
    table.SetString(L"7", L"named seven", true);
    table.SetString(L"Greeting", L"Welcome to %title%!", true);
    table.SetString(L"Nested", L"<%GREETING%>", true);
    table.SetString(L"Percent", L"%%%5%", true);
    table.SetString(L"Open", L"x%", true);

    struct Case {
        const wchar_t* text;
        const wchar_t* expected;
    };
    // A doubled percent sign gives a literal one that is not read again, so "%%5%%" stays "%5%".
    // Unknown references vanish, a lone sign at the end is dropped, and a reference without its
    // closing sign still resolves. In "%open%Title%" the stored "x%" is put in first, which leaves
    // "x%Title%", and its percent sign then opens the next reference.
    const std::vector<Case> cases = {
        {L"100%%", L"100%"},
        {L"%%5%%", L"%5%"},
        {L"%5%", L"five"},
        {L"%0x5%", L"five"},
        {L"%-3%", L"minus three"},
        {L"%7%", L"named seven"},
        {L"%TITLE% %title% %Title%", L"Gem Quest Gem Quest Gem Quest"},
        {L"a%nothing%b", L"ab"},
        {L"50%", L"50"},
        {L"by %title", L"by Gem Quest"},
        {L"%Nested%", L"<Welcome to Gem Quest!>"},
        {L"%percent%", L"%five"},
        {L"%open%Title%", L"xGem Quest"},
        {L"no references", L"no references"},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(table.ExpandString(c.text), c.expected) << c.text;
}

TEST(StringTableTest, SelfReferenceStopsAfterTheReplacementLimit) {
    QuilLoc table;
    table.SetString(L"Loop", L"x%loop%", true);
    const std::wstring result = table.ExpandString(L"%loop%");
    // Each replacement adds one x and brings the reference back. When the limit is reached the
    // remaining reference is left in the text as it stands.
    EXPECT_EQ(result, std::wstring(QuilLoc::kMaxReplacements, L'x') + L"%loop%");
}

// The last argument allows replacing. Without it an existing text is kept and the call returns
// false; with it the new text wins, even if the name is spelled in another case.
TEST(StringTableTest, SetKeepsFirstTextUnlessReplacing) {
    QuilLoc table;
    EXPECT_TRUE(table.SetString(7, L"first", false));
    EXPECT_FALSE(table.SetString(7, L"second", false));
    EXPECT_EQ(table.GetString(7, L"default"), L"first");
    EXPECT_TRUE(table.SetString(7, L"third", true));
    EXPECT_EQ(table.GetString(7, L"default"), L"third");

    EXPECT_TRUE(table.SetString(L"name", L"first", false));
    EXPECT_FALSE(table.SetString(L"NAME", L"second", false));
    EXPECT_EQ(table.GetString(L"Name", L""), L"first");
    EXPECT_TRUE(table.SetString(L"nAmE", L"third", true));
    EXPECT_EQ(table.GetString(L"NAME", L""), L"third");
}

TEST(StringTableTest, LooksUpWithDefaultAndRemoves) {
    QuilLoc table;
    table.SetString(1, L"one", true);
    table.SetString(L"Key", L"value", true);
    EXPECT_EQ(table.GetString(2, L"fallback"), L"fallback");
    EXPECT_EQ(table.GetString(L"other", L"fallback"), L"fallback");

    EXPECT_FALSE(table.RemoveString(2));
    EXPECT_EQ(table.GetString(1, L""), L"one");
    EXPECT_TRUE(table.RemoveString(1));
    EXPECT_EQ(table.GetString(1, L"gone"), L"gone");
    // The second removal finds nothing, so the result tells whether an entry was there.
    EXPECT_FALSE(table.RemoveString(1));

    EXPECT_FALSE(table.RemoveString(L"other"));
    EXPECT_TRUE(table.RemoveString(L"KEY"));
    EXPECT_EQ(table.GetString(L"key", L"gone"), L"gone");

    // Numbers and names are separate halves.
    table.SetString(3, L"number", true);
    // A direct lookup by name does not fall back to the number, even if the name is made of
    // digits.
    EXPECT_EQ(table.GetString(L"3", L"none"), L"none");
}
