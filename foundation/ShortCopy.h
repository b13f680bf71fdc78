#pragma once

// Most of what the serialisers and the formatter copy comes in pieces of a
// few bytes: a literal run, a number's digits, a name, a short record. Those
// are copied by two overlapping moves of a fixed size, where a call into the
// C library's copy would cost more than the copy itself.

#include <cstddef>
#include <cstring>

namespace Gliv {

// Copies count bytes; the two ranges must not overlap.
inline void CopyShortBytes(void* to, const void* from, size_t count)
{
    auto* out = static_cast<unsigned char*>(to);
    const auto* in = static_cast<const unsigned char*>(from);
    if (count > 32) {
        std::memcpy(out, in, count);
    } else if (count >= 16) {
        std::memcpy(out, in, 16);
        std::memcpy(out + count - 16, in + count - 16, 16);
    } else if (count >= 8) {
        std::memcpy(out, in, 8);
        std::memcpy(out + count - 8, in + count - 8, 8);
    } else if (count >= 4) {
        std::memcpy(out, in, 4);
        std::memcpy(out + count - 4, in + count - 4, 4);
    } else if (count != 0) {
        out[0] = in[0];
        out[count / 2] = in[count / 2];
        out[count - 1] = in[count - 1];
    }
}

} // namespace Gliv
