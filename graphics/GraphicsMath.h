#pragma once

// Conversions shared by the drawing operations of Graphics.

#include <climits>
#include <cmath>

namespace Gliv::GraphicsMath {

// Truncates toward zero; values an int cannot hold are pinned to its range
// and NaN becomes 0.
inline int TruncateToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return INT_MAX;
    if (value <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(value);
}

inline int ClampToInt(long long value)
{
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

} // namespace Gliv::GraphicsMath
