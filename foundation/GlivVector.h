/*
 * Small float vectors for 2D and 3D arithmetic, passed around as plain values. The operators
 * return a new vector and leave their operands alone, and length and normalisation are built on
 * Dot.
 */
#pragma once

#include <cmath>

namespace Gliv {

struct GlivVector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr GlivVector2() = default;
    constexpr GlivVector2(float vx, float vy) : x(vx), y(vy) {}

    constexpr GlivVector2 operator+(const GlivVector2& o) const { return {x + o.x, y + o.y}; }
    constexpr GlivVector2 operator-(const GlivVector2& o) const { return {x - o.x, y - o.y}; }
    constexpr GlivVector2 operator*(float f) const { return {x * f, y * f}; }
};

struct GlivVector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr GlivVector3() = default;
    constexpr GlivVector3(float vx, float vy, float vz) : x(vx), y(vy), z(vz) {}

    constexpr GlivVector3 operator+(const GlivVector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr GlivVector3 operator-(const GlivVector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr GlivVector3 operator*(float f) const { return {x * f, y * f, z * f}; }

    constexpr float Dot(const GlivVector3& o) const { return x * o.x + y * o.y + z * o.z; }
    // Operand order matters: x cross y gives z, and swapping the two flips the sign. Parallel
    // vectors give zero.
    constexpr GlivVector3 Cross(const GlivVector3& o) const
    {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    float GetMagnitude() const { return std::sqrt(Dot(*this)); }
    // A zero vector stays zero.
    GlivVector3 GetNormalized() const
    {
        // The zero test below keeps the division from producing NaN. For (3, 4, 0) the length is 5
        // and the result (0.6, 0.8, 0).
        const float len = GetMagnitude();
        return len != 0.0f ? GlivVector3(x / len, y / len, z / len) : *this;
    }
};

} // namespace Gliv
