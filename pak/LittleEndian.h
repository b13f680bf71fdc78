#pragma once

// Values read straight from little-endian files, turned into host order. The
// argument is the value as its bytes lay in the file.

#include <cstdint>
#include <cstring>

namespace Gliv {

namespace LittleEndianDetail {

template <typename T>
uint64_t Assemble(const T& value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    uint64_t result = 0;
    for (size_t i = sizeof(T); i-- > 0;)
        result = result << 8 | bytes[i];
    return result;
}

} // namespace LittleEndianDetail

inline int32_t LEToHostInt(int32_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(LittleEndianDetail::Assemble(value)));
}

inline int32_t LEToHostLong(int32_t value) {
    return LEToHostInt(value);
}

inline int LEToHostUShort(uint16_t value) {
    return static_cast<uint16_t>(LittleEndianDetail::Assemble(value));
}

inline int LEToHostShort(int16_t value) {
    return static_cast<int16_t>(static_cast<uint16_t>(LittleEndianDetail::Assemble(value)));
}

inline float LEToHostFloat(float value) {
    const auto bits = static_cast<uint32_t>(LittleEndianDetail::Assemble(value));
    float result;
    std::memcpy(&result, &bits, sizeof(result));
    return result;
}

inline double LEToHostDouble(double value) {
    const uint64_t bits = LittleEndianDetail::Assemble(value);
    double result;
    std::memcpy(&result, &bits, sizeof(result));
    return result;
}

// The low 32-bit half comes first in the file.
inline int64_t LEToHostLongLong(int64_t value) {
    return static_cast<int64_t>(LittleEndianDetail::Assemble(value));
}

} // namespace Gliv
