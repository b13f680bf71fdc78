// URLs from outside the program, handed to the URL opener: only http and
// https URLs with a host and without spaces or control characters reach the
// desktop, and nothing else does.

#include "platform/sdl/UrlOpener.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <strings.h>

using namespace Gliv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool hooked = [] {
        Host::SetUrlOpenerHook([](const std::string& url) {
            const bool web = strncasecmp(url.c_str(), "http://", 7) == 0 || strncasecmp(url.c_str(), "https://", 8) == 0;
            if (!web)
                std::abort();
            for (const char c : url) {
                const auto byte = static_cast<unsigned char>(c);
                if (byte <= 0x20 || byte == 0x7F)
                    std::abort();
            }
            return true;
        });
        return true;
    }();
    (void)hooked;

    const std::string url(reinterpret_cast<const char*>(data), size);
    if (Host::OpenUrl(url) != Host::IsOpenableUrl(url))
        std::abort();
    return 0;
}
