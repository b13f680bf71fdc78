#pragma once

#include <cstdint>

namespace Gliv {

// Incremental MD5 (RFC 1321): MD5Init, any number of MD5Update, MD5Final.
struct MD5Context {
    uint32_t mState[4];
    uint32_t mBitCount[2]; // low word first
    unsigned char mBuffer[64];
};

void MD5Init(MD5Context* context);
void MD5Update(MD5Context* context, const void* bytes, unsigned length);
// Writes the 16-byte digest; the context must be re-initialised before reuse.
void MD5Final(unsigned char* digest, MD5Context* context);

} // namespace Gliv
