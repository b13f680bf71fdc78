// Rebuilds a Buffer from arbitrary web text and checks that its own web text
// reproduces the same bits.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/Buffer.h"

using namespace Gliv;

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Buffer buffer;
    buffer.FromWebString(text);
    const int bits = buffer.GetDataLenBits();
    Check(bits >= 0);
    // Eight leading characters carry no data and each later one at most six bits, so ten
    // characters give at most 12. The size < 8 case comes first because size - 8 is unsigned and
    // would wrap.
    Check(size < 8 ? bits == 0 : static_cast<size_t>(bits) <= (size - 8) * 6);
    Check(buffer.GetDataLen() == (bits + 7) / 8);

    const std::string web = buffer.ToWebString();
    // Adding 5 rounds up: 13 bits need three characters, 11 in all.
    Check(web.size() == 8 + static_cast<size_t>(bits + 5) / 6);
    Buffer back;
    back.FromWebString(web);
    Check(back.GetDataLenBits() == bits);
    Check(back.GetCRC32(0) == buffer.GetCRC32(0));
    Check(back.ToWebString() == web);

    while (!buffer.AtEnd())
        buffer.ReadNumBits(7, true);
    return 0;
}
