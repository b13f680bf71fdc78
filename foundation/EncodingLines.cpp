/*
 * Splits a parser's characters into trimmed lines; a GetChar result other than GETCHAR_OK, an
 * invalid character as much as the end, stops the loop.
 */
#include "foundation/EncodingLines.h"

#include "foundation/EncodingParser.h"
#include "foundation/StringUtils.h"

namespace Gliv {

void ForEachEndedLine(EncodingParser& parser, const std::function<void(const std::wstring&)>& line) {
    std::wstring text;
    wchar_t ch = 0;
    while (parser.GetChar(&ch) == EncodingParser::GETCHAR_OK) {
        if (ch != L'\r' && ch != L'\n') {
            text += ch;
            continue;
        }
        line(Trim(text));
        text.clear();
    }
}

} // namespace Gliv
