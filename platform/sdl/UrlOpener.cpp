/*
 * Vets a URL by its text alone, then hands it to an installed hook or, without one, to SDL.
 */
#include "platform/sdl/UrlOpener.h"

#include <SDL.h>

#include <strings.h>

namespace Gliv::Host {

namespace {

// Built on first use, so a hook can be set even while other files' statics are still being
// initialised.
UrlOpenerHook& OpenerHook() {
    static UrlOpenerHook hook;
    return hook;
}

// The length of the scheme and "://" when the URL starts with an accepted one.
size_t AcceptedPrefixLength(const std::string& url) {
    for (const char* prefix : {"http://", "https://"}) {
        const size_t length = std::char_traits<char>::length(prefix);
        if (url.size() >= length && strncasecmp(url.c_str(), prefix, length) == 0)
            return length;
    }
    return 0;
}

} // namespace

bool IsOpenableUrl(const std::string& url) {
    const size_t prefix = AcceptedPrefixLength(url);
    if (prefix == 0 || prefix == url.size())
        return false;
    // A host part must follow the scheme.
    const char first = url[prefix];
    if (first == '/' || first == '?' || first == '#')
        return false;
    for (const char c : url) {
        // As a signed char, UTF-8 bytes from 0x80 up would be negative and be refused as control
        // characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F)
            return false;
    }
    return true;
}

bool OpenUrl(const std::string& url) {
    if (!IsOpenableUrl(url))
        return false;
    if (OpenerHook())
        return OpenerHook()(url);
    return SDL_OpenURL(url.c_str()) == 0;
}

void SetUrlOpenerHook(UrlOpenerHook hook) {
    OpenerHook() = std::move(hook);
}

} // namespace Gliv::Host
