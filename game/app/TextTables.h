#pragma once

// The game's line-based text tables (tips, rank names, badges): one entry per
// non-empty trimmed line.

#include <string>
#include <vector>

namespace Gliv {

class EncodingParser;

// Appends the trimmed non-empty lines of the parser's text; a line ends at a
// line feed, a carriage return or the end of the text.
void ReadTextLines(EncodingParser& parser, std::vector<std::wstring>* lines);
// False when the file cannot be opened.
bool ReadTextTableFile(const std::string& path, std::vector<std::wstring>* lines);

// Badge lines are name ":" value "/" value ...; a line without ":" adds no
// badge. Of a value "a,b" only a counts.
void ParseBadgeLines(const std::vector<std::wstring>& lines, std::vector<std::wstring>* names,
                     std::vector<std::vector<int>>* thresholds);

} // namespace Gliv
