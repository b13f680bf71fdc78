#pragma once

#include <functional>
#include <string>

namespace Gliv {

class EncodingParser;

// Hands each line the parser delivers to line, trimmed, once its end (a
// carriage return or a line feed) is read: a last line with no end is not
// handed on, and a carriage return and line feed pair ends an empty line too.
void ForEachEndedLine(EncodingParser& parser, const std::function<void(const std::wstring&)>& line);

} // namespace Gliv
