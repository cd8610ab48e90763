#pragma once
// Integer arithmetic on values that may come from a damaged saved file: results stick at the ends
// of the int range instead of overflowing.

#include <cmath>
#include <cstdint>
#include <limits>

namespace SafeInt {

inline int32_t clampToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

inline int32_t add(int32_t a, int64_t b) { return clampToInt(static_cast<double>(int64_t{a} + b)); }

} // namespace SafeInt
