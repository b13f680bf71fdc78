#pragma once

// Reading the whole-number parameters of the challenge boards. Quest values
// are text read as wcstol reads them: blanks, a sign and digits, anything else
// ends the number and text without digits is 0. The result is held in a range
// whose use cannot overflow: the clock multiplies seconds by 100.

#include <algorithm>
#include <climits>
#include <cwchar>
#include <map>
#include <string>

namespace Gliv {

// The largest count of seconds whose ticks still fit an int.
constexpr int kMaxLimitSeconds = INT_MAX / 100;

inline int ClampLimitValue(long long value) {
    return static_cast<int>(std::clamp<long long>(value, -kMaxLimitSeconds, kMaxLimitSeconds));
}

inline int ReadLimitValue(const std::wstring& text) {
    return ClampLimitValue(std::wcstol(text.c_str(), nullptr, 10));
}

// The value of key, added to the map with an empty value when absent.
inline int ReadLimitParam(std::map<std::string, std::wstring>& params, const std::string& key) {
    return ReadLimitValue(params[key]);
}

} // namespace Gliv
