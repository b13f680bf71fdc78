/*
 * Breaks message text into lines of limited length. The text is split at its own line breaks, each
 * line is filled word by word, and a word too long for a line is cut into pieces first.
 */
#include "platform/macos/AlertText.h"

#include <vector>

namespace Gliv {

namespace {

bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

// The word cut into pieces of at most length characters, each ending after
// the last separator that lets it fit.
std::vector<std::wstring> CutWord(const std::wstring& word, std::size_t length) {
    std::vector<std::wstring> pieces;
    std::size_t start = 0;
    while (word.size() - start > length) {
        std::size_t end = start + length;
        // Searches backwards for the last separator that fits, ignoring one at the very start of
        // the piece. With length 8, /home/abc/file becomes /home/ and abc/file.
        for (std::size_t i = end; i > start + 1; --i) {
            if (IsSeparator(word[i - 1])) {
                end = i;
                break;
            }
        }
        pieces.push_back(word.substr(start, end - start));
        start = end;
    }
    pieces.push_back(word.substr(start));
    return pieces;
}

void WrapLine(const std::wstring& line, std::size_t length, std::wstring* out) {
    if (line.size() <= length) {
        out->append(line);
        return;
    }
    // The line being filled; an open line may still be empty, as one begun
    // by a run of spaces is.
    std::wstring current;
    bool open = false;
    bool first = true;
    const auto endLine = [&] {
        if (!first)
            out->push_back(L'\n');
        out->append(current);
        current.clear();
        open = false;
        first = false;
    };
    std::size_t at = 0;
    // Running up to and including the size yields an empty last word after a trailing space.
    // Repeated spaces give empty words too, so those within a line are kept.
    while (at <= line.size()) {
        std::size_t space = line.find(L' ', at);
        if (space == std::wstring::npos)
            space = line.size();
        const std::wstring word = line.substr(at, space - at);
        at = space + 1;
        // The 1 is the joining space. With length 10, "one two" cannot take "three", but "three
        // four" fits exactly.
        if (open && current.size() + 1 + word.size() <= length) {
            current += L' ';
            current += word;
            continue;
        }
        if (open)
            endLine();
        const std::vector<std::wstring> pieces = CutWord(word, length);
        for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
            current = pieces[i];
            endLine();
        }
        // The last piece stays open so that following words can share its line.
        current = pieces.back();
        open = true;
    }
    endLine();
}

} // namespace

std::wstring WrapAlertText(const std::wstring& text, std::size_t length) {
    // A length of 0 would divide by zero below and keep CutWord from ever advancing.
    if (length == 0)
        return text;
    std::wstring out;
    out.reserve(text.size() + text.size() / length + 1);
    std::size_t at = 0;
    while (true) {
        const std::size_t end = text.find(L'\n', at);
        WrapLine(text.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at), length, &out);
        if (end == std::wstring::npos)
            break;
        out.push_back(L'\n');
        at = end + 1;
    }
    return out;
}

} // namespace Gliv
