#pragma once

#include "graphics/simd/SimdBlend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>

namespace Gliv::Testing {

// Runs check() once with the row functions pinned to each instruction set
// this processor runs, so that a comparison with the scalar rules covers
// every vector loop the build made, not only the best one; once unpinned in
// a build without vector loops.
template <typename Check>
void ForEveryVectorTarget(Check check)
{
    const std::size_t targets = SimdBlend::VectorTargetCount();
    for (std::size_t i = 0; i < std::max<std::size_t>(targets, 1); ++i) {
        if (targets > 0)
            SimdBlend::PinVectorTarget(i);
        SCOPED_TRACE(SimdBlend::VectorTargetName());
        check();
    }
    SimdBlend::UnpinVectorTarget();
}

} // namespace Gliv::Testing
