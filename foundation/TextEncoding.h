#pragma once

// Escaped forms of text: XML entities, URL query values, UTF-8 text files, and
// %KEY% expansion.

#include <cstdio>
#include <map>
#include <string>

namespace Gliv {

// Escapes < > & " ' and line feeds as entities; every space after the first
// of a run becomes "&nbsp;", so runs of spaces survive whitespace collapsing.
std::string XMLEncodeString(const std::string& text);
std::wstring XMLEncodeString(const std::wstring& text);
// Replaces entity references with their characters; an unknown name gives '&',
// a '&' with no ';' after it stays. The narrow form keeps the low byte of a
// numeric reference.
std::string XMLDecodeString(const std::string& text);
std::wstring XMLDecodeString(const std::wstring& text);

// Percent-escapes tab, line feed, carriage return, space, '%', '&', '+', '?'.
std::string URLEncode(const std::string& text);

// Writes the UTF-8 byte-order mark, the XML declaration line when withXmlHeader,
// and the text as UTF-8, then flushes. False when a byte or the flush fails;
// the file is left open.
bool WriteUTF8TextFile(FILE* file, const std::wstring& text, bool withXmlHeader);

// Replaces each %KEY% by its value in keys (nothing when absent), starting over
// after each replacement so that values may hold keys. No value may lead back
// to its own key.
std::string ReplaceKeys(const std::string& text, const std::map<std::string, std::string>& keys);

} // namespace Gliv
