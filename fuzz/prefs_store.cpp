// The preferences file reader: any text parses without fault, and what the
// store writes back reads back whole to the same values.

#include "platform/sdl/PrefsStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Gliv::Host::PrefsStore store("");
    store.ParseText(std::string(reinterpret_cast<const char*>(data), size));
    const std::string written = store.FormatText();

    Gliv::Host::PrefsStore reread("");
    if (!reread.ParseText(written) || reread.FormatText() != written)
        std::abort();
    return 0;
}
