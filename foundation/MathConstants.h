#pragma once

// Circle constants, in double and in float: code that works in float keeps
// float arithmetic, so it takes the float forms.

#include <numbers>

namespace Gliv {

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kTwoPi = 2 * std::numbers::pi;
inline constexpr float kPiF = std::numbers::pi_v<float>;
inline constexpr float kTwoPiF = 2 * std::numbers::pi_v<float>;

} // namespace Gliv
