// The text of a message box broken into lines the box can show inside the
// smallest window: no line longer than the length, every word and path kept
// whole in order, breaks only where they are needed and where a reader sees
// them for what they are.

#include "platform/macos/AlertText.h"
#include "support/TextLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Gliv {
namespace {

bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

// Checks wrapped against the rules for text at length: each break of its
// own either stands for a space of the text, where the next word would not
// have fitted on the line, or cuts a word longer than a line, after a
// separator or, in a word without one, at the full length; nothing else of
// the text is changed or lost.
void CheckWrapped(const std::wstring& text, const std::wstring& wrapped, size_t length) {
    const std::vector<std::wstring> lines = Testing::TextLines(wrapped);
    for (const std::wstring& line : lines)
        EXPECT_LE(line.size(), length) << "line \"" << testing::PrintToString(line) << "\"";
    size_t i = 0, j = 0, lineStart = 0;
    while (i < text.size() && j < wrapped.size()) {
        if (text[i] == wrapped[j]) {
            if (wrapped[j] == L'\n')
                lineStart = j + 1;
            ++i;
            ++j;
            continue;
        }
        ASSERT_EQ(wrapped[j], L'\n') << "the text changed at " << i << ": " << testing::PrintToString(wrapped);
        const size_t lineLength = j - lineStart;
        if (text[i] == L' ') {
            // The next word, up to its space or the line's end.
            size_t next = i + 1;
            while (next < text.size() && text[next] != L' ' && text[next] != L'\n')
                ++next;
            EXPECT_GT(lineLength + 1 + (next - i - 1), length)
                << "a break at " << i << " where the next word fits: " << testing::PrintToString(wrapped);
            ++i;
        } else {
            // Inside a word: after a separator, or at the full length of a
            // word that has none left within the line.
            const std::wstring line = wrapped.substr(lineStart, lineLength);
            const bool afterSeparator = !line.empty() && IsSeparator(line.back());
            // A separator the word's piece on this line starts with cuts
            // nothing off.
            const size_t space = line.rfind(L' ');
            bool separatorInLine = false;
            for (size_t k = (space == std::wstring::npos ? 0 : space + 1) + 1; k < line.size(); ++k)
                separatorInLine = separatorInLine || IsSeparator(line[k]);
            EXPECT_TRUE(afterSeparator || (lineLength == length && !separatorInLine))
                << "a word cut at " << i << ": " << testing::PrintToString(wrapped);
        }
        lineStart = j + 1;
        ++j;
    }
    EXPECT_EQ(i, text.size()) << "text lost: " << testing::PrintToString(wrapped);
    EXPECT_EQ(j, wrapped.size()) << "text added: " << testing::PrintToString(wrapped);
}

struct WrapCase {
    const char* mWhat;
    std::wstring mText;
    size_t mLength;
    // The lines the text takes, worked out by hand; 0 where only the rules
    // are checked.
    size_t mLines;
};

const std::wstring kLongHome = L"/home/maximiliane.aeroskobing-vandersloot/.local/share/Vorpex/Orvolite3/users/"
                               L"Maximiliane _r_sk_bing/classic.sav";

const WrapCase kCases[] = {
    {"a short notice", L"Your game could not be saved.", 60, 1},
    {"a line exactly the length", std::wstring(60, L'a'), 60, 1},
    {"words filling lines", L"aaaa bbbb cccc dddd", 9, 2},
    {"the damaged list's notice",
     L"The list of players could not be read whole. The players were found again from their folders and a new list "
     L"was saved; the damaged list was kept beside it with the ending .bad.",
     60, 4},
    {"its own line breaks kept", L"The saved game in\n" + kLongHome + L"\ncould not be read. A new game is dealt in "
                                 L"its place; the damaged file was kept beside it with the ending .bad.",
     60, 0},
    {"a long path on its line", kLongHome, 60, 2},
    {"a path with backslashes", L"C:\\Users\\maximiliane.aeroskobing-vandersloot\\AppData\\Roaming\\Vorpex\\profile.dat",
     30, 0},
    {"a word with no separator", std::wstring(150, L'x'), 60, 3},
    {"a word with a separator only at its start", L"/" + std::wstring(100, L'y'), 40, 3},
    {"a path in the middle of a sentence", L"Failed to read " + kLongHome + L" at all; it was kept aside.", 60, 0},
    {"a name of letters beyond ASCII", L"The saved profile of Zo\u00eb \u00c6r\u00f8 is damaged. What could be read "
                                       L"of it is kept; the damaged file was set aside in the player's folder.",
     60, 0},
    {"no text", L"", 60, 1},
    {"spaces at the ends of lines", L"one two three four five six seven  eight ", 12, 0},
    {"spaces leading a line", L"   three spaces lead this line of words", 10, 0},
};

TEST(NoticeWrap, EveryTextKeepsItsWordsWithinTheLineLength) {
    for (const WrapCase& c : kCases) {
        SCOPED_TRACE(c.mWhat);
        const std::wstring wrapped = WrapAlertText(c.mText, c.mLength);
        CheckWrapped(c.mText, wrapped, c.mLength);
        if (c.mLines != 0) {
            EXPECT_EQ(Testing::TextLines(wrapped).size(), c.mLines) << testing::PrintToString(wrapped);
        }
    }
}

// A path longer than a line reads whole down the lines: each line but the
// last ends at a folder's end, and the lines one after another are the path.
TEST(NoticeWrap, APathLongerThanALineBreaksAfterItsFolders) {
    const std::wstring path = L"/home/maximiliane.aeroskobing-vandersloot/.local/share/Vorpex/Orvolite3/users/"
                              L"Maximiliane/classic.sav";
    const std::vector<std::wstring> lines = Testing::TextLines(WrapAlertText(path, 60));
    ASSERT_GT(lines.size(), 1u);
    std::wstring joined;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i + 1 < lines.size()) {
            EXPECT_EQ(lines[i].back(), L'/') << testing::PrintToString(lines);
        }
        joined += lines[i];
    }
    EXPECT_EQ(joined, path);
}

} // namespace
} // namespace Gliv
