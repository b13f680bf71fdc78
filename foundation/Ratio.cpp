#include "foundation/Ratio.h"

#include <cstdint>
#include <limits>

namespace Gliv {

void Ratio::Set(int numerator, int denominator)
{
    // 64-bit so that INT_MIN with -1 neither traps in the remainder nor
    // overflows in the division.
    std::int64_t g = numerator;
    std::int64_t r = denominator;
    while (r != 0) {
        const std::int64_t next = g % r;
        g = r;
        r = next;
    }
    if (g == 0) {
        mNumerator = numerator;
        mDenominator = denominator;
        return;
    }
    const std::int64_t n = numerator / g;
    const std::int64_t d = denominator / g;
    constexpr std::int64_t kMax = std::numeric_limits<int>::max();
    if (n > kMax || d > kMax) {
        // Only possible when g is -1: the parts are already reduced.
        mNumerator = numerator;
        mDenominator = denominator;
        return;
    }
    mNumerator = static_cast<int>(n);
    mDenominator = static_cast<int>(d);
}

} // namespace Gliv
