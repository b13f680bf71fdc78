#pragma once

// The text of a message box, broken into lines short enough for the box to
// fit the smallest window the game opens. The host's box does not wrap: it
// grows as wide as its longest line, and a notice naming a file in a long
// home folder would run past both sides of the screen.

#include <cstddef>
#include <string>

namespace Gliv {

// The longest line a box shows, in characters. The host's box font is the
// desktop's and out of the game's reach; at 12 points the common faces run
// 7 to 12 pixels a character, so 60 of them and the box's margins stay
// inside an 800-pixel window.
constexpr std::size_t kAlertLineLength = 60;

// The text with each of its lines longer than length broken: at spaces
// between words, which the breaks replace, and where a word (a path) is
// longer than a line, after a '/' or '\' in it, or at the length where it
// has none, so that its pieces, read one after another, are the word whole.
// The text's own line breaks stay.
std::wstring WrapAlertText(const std::wstring& text, std::size_t length = kAlertLineLength);

} // namespace Gliv
