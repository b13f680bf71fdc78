#pragma once

// Time and wrap arithmetic shared by playback and the saved state.

#include "animation/IAnimApp.h"
#include "animation/QADefinition.h"

#include <cmath>
#include <cstdint>

namespace Gliv {

inline int GetAnimFrameTime()
{
    const int frameTime = gAnimApp ? gAnimApp->GetFrameTime() : 10;
    return frameTime > 0 ? frameTime : 10;
}

// A stretch that is not a positive finite number (a file may hold 0) plays
// the child at its own rate, as when the add record gives none.
inline float GetTimeStretch(const QAObjectPos* placement)
{
    if (!placement)
        return 1.0f;
    const float stretch = placement->mTimeStretch;
    return stretch > 0.0f && std::isfinite(stretch) ? stretch : 1.0f;
}

// Wrap counts and running frame counts live in 31 bits and wrap there.
constexpr uint32_t kWrapMask = 0x7fffffffu;

inline int AddWraps(int count, uint64_t wraps)
{
    return static_cast<int>((static_cast<uint64_t>(static_cast<uint32_t>(count)) + wraps) & kWrapMask);
}

} // namespace Gliv
