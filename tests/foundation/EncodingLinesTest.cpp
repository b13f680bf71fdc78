#include "foundation/EncodingLines.h"
#include "foundation/EncodingParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Gliv {
namespace {

std::vector<std::wstring> EndedLines(const std::wstring& text) {
    EncodingParser parser;
    parser.SetStringSource(text);
    std::vector<std::wstring> lines;
    ForEachEndedLine(parser, [&](const std::wstring& line) { lines.push_back(line); });
    return lines;
}

TEST(EncodingLines, EachEndedLineComesTrimmedAndInOrder) {
    const struct {
        const wchar_t* text;
        std::vector<std::wstring> lines;
    } cases[] = {
        {L"", {}},
        {L"one\ntwo\n", {L"one", L"two"}},
        {L"  padded\t \n", {L"padded"}},
        {L"carriage\rreturn\r", {L"carriage", L"return"}},
        // The pair ends the line and then an empty one.
        {L"pair\r\nnext\n", {L"pair", L"", L"next"}},
        {L"\n\n", {L"", L""}},
        // A line still open when the text ends is not handed on.
        {L"ended\nopen", {L"ended"}},
        {L"open", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        EXPECT_EQ(EndedLines(c.text), c.lines);
    }
}

} // namespace
} // namespace Gliv
