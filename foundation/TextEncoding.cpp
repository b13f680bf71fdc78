/*
 * Turns text into escaped forms and, for XML, back again, and also writes UTF-8 files and expands
 * %KEY% marks. The XML work sits in the templates Encode and Decode, which the byte and wide
 * overloads share. Decode reverses Encode, so an entity added to one needs its counterpart in the
 * other. No state is kept between calls.
 */
#include "foundation/TextEncoding.h"

#include "foundation/StringUtils.h"

namespace Gliv {

namespace {

template <typename Str>
void AppendAscii(Str& out, const char* text) {
    while (*text)
        out += typename Str::value_type(static_cast<unsigned char>(*text++));
}

template <typename Str>
Str Encode(const Str& text) {
    using Char = typename Str::value_type;
    Str out;
    out.reserve(text.size());
    bool inSpaceRun = false;
    for (Char c : text) {
        if (c == Char(' ')) {
            if (inSpaceRun)
                AppendAscii(out, "&nbsp;");
            else
                out += c;
            inSpaceRun = true;
            continue;
        }
        // Any other character ends the run, so "a  b c" gives "a &nbsp;b c" with a plain space
        // before the c.
        inSpaceRun = false;
        switch (c) {
            case Char('<'): AppendAscii(out, "&lt;"); break;
            case Char('>'): AppendAscii(out, "&gt;"); break;
            case Char('&'): AppendAscii(out, "&amp;"); break;
            case Char('"'): AppendAscii(out, "&quot;"); break;
            case Char('\''): AppendAscii(out, "&apos;"); break;
            case Char('\n'): AppendAscii(out, "&cr;"); break;
            default: out += c; break;
        }
    }
    return out;
}

template <typename Str>
bool NameIs(const Str& name, const char* ascii) {
    // Both texts must end together: for name "ltx" and ascii "lt" the loop stops at i = 2, which
    // is not the size 3, so the names differ.
    typename Str::size_type i = 0;
    for (; ascii[i]; ++i) {
        if (i >= name.size() || name[i] != typename Str::value_type(ascii[i]))
            return false;
    }
    return i == name.size();
}

// The character a numeric reference "#..." stands for, before narrowing.
template <typename Str>
int NumericReferenceValue(const Str& name) {
    using Char = typename Str::value_type;
    Str number;
    // StringToInt takes hexadecimal only with 'x' as second character, so a "0x" replaces the
    // "#x": "#x41" is read as "0x41" and "#65" as "65", both giving 65.
    if (name.size() > 1 && name[1] == Char('x')) {
        AppendAscii(number, "0x");
        number.append(name, 2);
    } else {
        number = name.substr(1);
    }
    int value = 0;
    StringToInt(number, &value);
    return value;
}

template <typename Str>
Str Decode(const Str& text) {
    using Char = typename Str::value_type;
    Str out;
    out.reserve(text.size());
    // Looked up once, so that a '&' with no ';' after it is recognised without searching the rest
    // of the text each time.
    const auto lastSemicolon = text.rfind(Char(';'));
    typename Str::size_type i = 0;
    while (i < text.size()) {
        const Char c = text[i];
        if (c != Char('&') || lastSemicolon == Str::npos || lastSemicolon < i) {
            out += c;
            ++i;
            continue;
        }
        // This search cannot fail, because lastSemicolon lies beyond i. In "a&lt;b", i is 1 and
        // semicolon is 4, so name takes 2 characters and reading goes on at 5.
        const auto semicolon = text.find(Char(';'), i + 1);
        const Str name = text.substr(i + 1, semicolon - i - 1);
        // Reading resumes after the ';', so decoded characters are not decoded again: "&amp;lt;"
        // gives "&lt;" and not '<'.
        i = semicolon + 1;

        if (NameIs(name, "lt"))
            out += Char('<');
        else if (NameIs(name, "amp"))
            out += Char('&');
        else if (NameIs(name, "gt"))
            out += Char('>');
        else if (NameIs(name, "quot"))
            out += Char('"');
        else if (NameIs(name, "apos"))
            out += Char('\'');
        else if (NameIs(name, "nbsp"))
            out += Char(' ');
        else if (NameIs(name, "cr"))
            out += Char('\n');
        else if (name.size() > 1 && name[0] == Char('#'))
            out += static_cast<Char>(NumericReferenceValue(name));
        else
            out += Char('&');
    }
    return out;
}

} // namespace

std::string XMLEncodeString(const std::string& text) {
    return Encode(text);
}

std::wstring XMLEncodeString(const std::wstring& text) {
    return Encode(text);
}

std::string XMLDecodeString(const std::string& text) {
    return Decode(text);
}

std::wstring XMLDecodeString(const std::wstring& text) {
    return Decode(text);
}

std::string URLEncode(const std::string& text) {
    static const char kHexDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\t': case '\n': case '\r': case ' ': case '%': case '&': case '+': case '?': {
                const auto byte = static_cast<unsigned char>(c);
                out += '%';
                // The high half of the byte comes first: a space, 0x20, becomes "%20".
                out += kHexDigits[byte >> 4];
                out += kHexDigits[byte & 0xF];
                break;
            }
            default: out += c; break;
        }
    }
    return out;
}

bool WriteUTF8TextFile(FILE* file, const std::wstring& text, bool withXmlHeader) {
    std::string bytes = "\xEF\xBB\xBF";
    if (withXmlHeader)
        bytes += "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";
    bytes += WStringToUTF8(text);
    for (char c : bytes) {
        if (std::fputc(static_cast<unsigned char>(c), file) == EOF)
            return false;
    }
    // Buffered bytes may fail to reach the file only when they are flushed, so the flush decides
    // the result too.
    return std::fflush(file) == 0;
}

std::string ReplaceKeys(const std::string& text, const std::map<std::string, std::string>& keys) {
    std::string out = text;
    for (;;) {
        const auto open = out.find('%');
        if (open == std::string::npos)
            break;
        const auto close = out.find('%', open + 1);
        if (close == std::string::npos)
            break;
        const auto found = keys.find(out.substr(open + 1, close - open - 1));
        // The search restarts at the beginning: with A = "%B%" and B = "x", "%A%" becomes "%B%"
        // and then "x". The loop ends once fewer than two '%' are left.
        out.replace(open, close - open + 1, found == keys.end() ? std::string() : found->second);
    }
    return out;
}

} // namespace Gliv
