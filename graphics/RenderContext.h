#pragma once

#include <cstdint>

namespace Gliv {

// A render context of one device; 0 means none. Only the device that made a
// handle may interpret it.
using HRenderContext = std::uintptr_t;

} // namespace Gliv
