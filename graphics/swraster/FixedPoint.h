#pragma once

#include <cstdint>

// 16.16 arithmetic shared by every span filler. Words wrap modulo 2^32 as the
// fillers' formulas expect, written so that wrapping is never undefined.
namespace Gliv::FixedPoint {

inline constexpr std::int32_t kFraction = 0xFFFF;

constexpr std::int32_t Add(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

constexpr std::int32_t Sub(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// 2^48 / n, truncated toward zero; n must not be 0.
constexpr std::int64_t Reciprocal(std::int32_t n)
{
    return (std::int64_t{1} << 48) / n;
}

// Upper word of d * reciprocal taken modulo 2^64: d / n in 16.16, floored.
constexpr std::int32_t Slope(std::int64_t d, std::int64_t reciprocal)
{
    const std::uint64_t product = static_cast<std::uint64_t>(d) * static_cast<std::uint64_t>(reciprocal);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(product >> 32));
}

// slope * distance in 16.16, floored, cut to 32 bits.
constexpr std::int32_t Scale(std::int32_t slope, std::int32_t distance)
{
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(static_cast<std::uint64_t>((std::int64_t{slope} * distance) >> 16)));
}

// The index of the first whole coordinate at or after v.
constexpr std::int32_t CeilIndex(std::int32_t v)
{
    return static_cast<std::int32_t>((std::int64_t{v} + kFraction) >> 16);
}

// v rounded up or down to a whole coordinate, in 64 bits so nothing wraps.
constexpr std::int64_t CeilWhole(std::int64_t v)
{
    return ((v + kFraction) >> 16) << 16;
}

constexpr std::int64_t FloorWhole(std::int64_t v)
{
    return (v >> 16) << 16;
}

// The integer part of a word read as unsigned: a word just below zero gives 65535.
constexpr std::uint32_t IntegerPart(std::int32_t v)
{
    return static_cast<std::uint32_t>(v) >> 16;
}

} // namespace Gliv::FixedPoint
