#pragma once

// A text cut at its line breaks, for tests that read what a box shows line
// by line.

#include <string>
#include <vector>

namespace Gliv::Testing {

inline std::vector<std::wstring> TextLines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    size_t at = 0;
    for (size_t end; (end = text.find(L'\n', at)) != std::wstring::npos; at = end + 1)
        lines.push_back(text.substr(at, end - at));
    lines.push_back(text.substr(at));
    return lines;
}

} // namespace Gliv::Testing
