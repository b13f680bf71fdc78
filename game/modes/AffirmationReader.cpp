/*
 * Turns the lines of a text into one description and two lists of affirmations. The parser hands
 * over line after line, and a single flag, kept for the whole read, decides which list a plain
 * line joins.
 */
#include "game/modes/AffirmationReader.h"

#include "foundation/EncodingLines.h"
#include "foundation/StringUtils.h"

namespace Gliv {

namespace {

// The description prefix is recognised in any case, with or without its colon.
bool ReadDescription(const std::wstring& line, std::wstring* description) {
    const std::wstring upper = StringToUpper(line.substr(0, 6));
    // The form with the colon is tested first, because the shorter test below matches it too and
    // would leave the colon in the text: "#desc: Calm" gives "Calm".
    if (upper == L"#DESC:") {
        *description = Trim(line.substr(6));
        return true;
    }
    if (upper.compare(0, 5, L"#DESC") == 0) {
        *description = Trim(line.substr(5));
        return true;
    }
    return false;
}

void ClassifyLine(const std::wstring& line, bool* second, AffirmationFile* file) {
    if (line.empty())
        return;
    std::wstring description;
    if (ReadDescription(line, &description)) {
        file->mHasDescription = true;
        file->mDescription = description;
    } else if (line[0] == L'#') {
        *second = true;
    } else {
        (*second ? file->mSubliminalAffirmations : file->mAffirmations).push_back(line);
    }
}

} // namespace

void ReadAffirmations(EncodingParser& parser, AffirmationFile* file) {
    bool second = false;
    ForEachEndedLine(parser, [&](const std::wstring& line) { ClassifyLine(line, &second, file); });
}

} // namespace Gliv
