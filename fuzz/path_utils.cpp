// Entity decoding and path resolving over arbitrary text, with the invariants
// callers rely on: decoding undoes encoding, and a confined path resolved onto
// a folder stays inside it.

#include "foundation/PathUtils.h"
#include "foundation/StringUtils.h"
#include "foundation/TextEncoding.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace Gliv;

namespace {

// Brings the result to one separator, so the prefix test below holds whichever slash ResolvePath
// writes.
std::string Slashed(std::string path) {
    for (char& c : path) {
        if (c == '\\')
            c = '/';
    }
    return path;
}

// Makes one wide character from four bytes, lowest first: 41 00 00 00 gives 'A'. The 0x7F mask
// keeps bit 31 clear, so no value is negative in a signed 32-bit wchar_t. One to three bytes left
// at the end are dropped.
std::wstring WideFromWords(const uint8_t* data, size_t size) {
    std::wstring wide;
    for (size_t i = 0; i + 3 < size; i += 4)
        wide += static_cast<wchar_t>(data[i] | data[i + 1] << 8 | data[i + 2] << 16 | (data[i + 3] & 0x7F) << 24);
    return wide;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::wstring wide = WideFromWords(data, size);

    XMLDecodeString(text);
    XMLDecodeString(wide);
    if (XMLDecodeString(XMLEncodeString(text)) != text)
        std::abort();
    if (XMLDecodeString(XMLEncodeString(wide)) != wide)
        std::abort();
    URLEncode(text);

    // The first NUL parts path from base: "a", NUL, "b" gives path "a" and base "b". Without a
    // NUL, substr takes the whole text as path.
    const auto split = text.find('\0');
    const std::string path = text.substr(0, split);
    const std::string base = split == std::string::npos ? std::string() : text.substr(split + 1);
    GetFileName(path, true);
    GetFileDir(path, true);
    RemoveTrailingSlash(path);
    AddTrailingSlash(path, false);
    ResolvePath(path, base);
    ResolvePath(StringToWString(path), StringToWString(base));

    if (IsConfinedPath(path)) {
        const std::string resolved = Slashed(ResolvePath(path, "/data/"));
        // The slash that ends the prefix matters: without it, a sibling such as "/database" would
        // pass.
        if (resolved.compare(0, 6, "/data/") != 0)
            std::abort();
    }
    return 0;
}
