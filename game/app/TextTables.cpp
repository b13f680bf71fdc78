/*
 * Splits decoded text into trimmed lines and parses badge lines into names and numbers.
 * ReadTextTableFile opens a parser and hands it to ReadTextLines, which collects characters and
 * passes each finished line to FlushLine. ParseBadgeLines takes lines of this kind and uses
 * ReadLeadingInt for each number.
 */
#include "game/app/TextTables.h"

#include "foundation/EncodingParser.h"
#include "foundation/StringUtils.h"

#include <climits>

namespace Gliv {

namespace {

void FlushLine(std::wstring* line, std::vector<std::wstring>* lines) {
    std::wstring trimmed = Trim(*line);
    // A carriage return followed by a line feed flushes twice; the second, empty flush adds
    // nothing.
    if (!trimmed.empty())
        lines->push_back(std::move(trimmed));
    line->clear();
}

// Optional sign, then digits up to the first other character; empty reads 0.
int ReadLeadingInt(const std::wstring& text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) {
        negative = text[i] == L'-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + (text[i] - L'0');
        // Clamping at each digit keeps the next multiplication within long long, however many
        // digits follow.
        if (value > INT_MAX)
            value = INT_MAX;
    }
    return static_cast<int>(negative ? -value : value);
}

} // namespace

void ReadTextLines(EncodingParser& parser, std::vector<std::wstring>* lines) {
    std::wstring line;
    while (true) {
        wchar_t ch = 0;
        const EncodingParser::GetCharReturnType result = parser.GetChar(&ch);
        if (result == EncodingParser::GETCHAR_INVALID)
            continue;
        if (result != EncodingParser::GETCHAR_OK)
            break;
        if (ch == L'\n' || ch == L'\r')
            FlushLine(&line, lines);
        else
            line += ch;
    }
    // The last line may have no line end after it.
    FlushLine(&line, lines);
}

bool ReadTextTableFile(const std::string& path, std::vector<std::wstring>* lines) {
    EncodingParser parser;
    if (!parser.OpenFile(path))
        return false;
    ReadTextLines(parser, lines);
    parser.CloseFile();
    return true;
}

void ParseBadgeLines(const std::vector<std::wstring>& lines, std::vector<std::wstring>* names,
                     std::vector<std::vector<int>>* thresholds) {
    for (const std::wstring& line : lines) {
        const size_t colon = line.find(L':');
        if (colon == std::wstring::npos)
            continue;
        names->push_back(line.substr(0, colon));
        std::vector<int> values;
        const std::wstring rest = line.substr(colon + 1);
        // A blank rest leaves an empty list instead of a single 0.
        if (!Trim(rest).empty()) {
            size_t start = 0;
            while (true) {
                const size_t slash = rest.find(L'/', start);
                const std::wstring part =
                    Trim(rest.substr(start, slash == std::wstring::npos ? std::wstring::npos : slash - start));
                // "5/20,7/" gives 5, 20 and 0: reading stops at the comma, and the empty part
                // after the last slash counts as 0.
                values.push_back(ReadLeadingInt(part));
                if (slash == std::wstring::npos)
                    break;
                start = slash + 1;
            }
        }
        // Pushed once per name, so the two lists grow in step and share indexes.
        thresholds->push_back(std::move(values));
    }
}

} // namespace Gliv
