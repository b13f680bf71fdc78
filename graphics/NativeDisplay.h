#pragma once

#include <cstdint>

namespace Gliv {

// Where each colour channel lies in a pixel word of the display, and tables
// for saturating additions of two channel values (indexed by their sum). All
// zero when the driver draws through OpenGL: only 16-bit and device-surface
// paths read it.
class NativeDisplay {
public:
    std::uint32_t mRedMask = 0;
    std::uint32_t mGreenMask = 0;
    std::uint32_t mBlueMask = 0;
    int mRedBits = 0;
    int mGreenBits = 0;
    int mBlueBits = 0;
    int mRedShift = 0;
    int mGreenShift = 0;
    int mBlueShift = 0;
    // Not owned.
    const std::int32_t* mRedAddTable = nullptr;
    const std::int32_t* mGreenAddTable = nullptr;
    const std::int32_t* mBlueAddTable = nullptr;

    NativeDisplay() = default;
};

} // namespace Gliv
