#pragma once

// The affirmation files of Zen mode: a description line, the lines shown in
// normal mode and, after a separator line, those shown subliminally.

#include <string>
#include <vector>

namespace Gliv {

class EncodingParser;

struct AffirmationFile {
    bool mHasDescription = false;
    std::wstring mDescription;
    std::vector<std::wstring> mAffirmations;
    std::vector<std::wstring> mSubliminalAffirmations;
};

// Reads the parser's text to its end or its first invalid character; a last
// line that no CR or LF ends is left out.
void ReadAffirmations(EncodingParser& parser, AffirmationFile* file);

} // namespace Gliv
