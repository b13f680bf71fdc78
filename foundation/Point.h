/*
 * Provides a pair of coordinates with componentwise arithmetic, usable in constant expressions.
 */
#pragma once

namespace Gliv {

// A 2D point over int, float or double coordinates.
template <typename T>
struct TPoint {
    T mX{};
    T mY{};

    constexpr TPoint() = default;
    constexpr TPoint(T x, T y) : mX(x), mY(y) {}

    // Compares coordinates exactly, with no tolerance for rounding.
    constexpr bool operator==(const TPoint&) const = default;

    constexpr TPoint operator+(const TPoint& o) const { return TPoint(mX + o.mX, mY + o.mY); }
    constexpr TPoint operator-(const TPoint& o) const { return TPoint(mX - o.mX, mY - o.mY); }
    constexpr TPoint operator-() const { return TPoint(-mX, -mY); }
    constexpr TPoint operator*(T f) const { return TPoint(mX * f, mY * f); }
    // Integer coordinates truncate toward zero, so (7, -7) / 2 is (3, -3), and f must not be 0.
    constexpr TPoint operator/(T f) const { return TPoint(mX / f, mY / f); }
    constexpr TPoint& operator+=(const TPoint& o) { mX += o.mX; mY += o.mY; return *this; }
    constexpr TPoint& operator-=(const TPoint& o) { mX -= o.mX; mY -= o.mY; return *this; }
};

// T is deduced from both operands, so their types must match: 2.0f works with float points, 2 does
// not.
template <typename T>
constexpr TPoint<T> operator*(T f, const TPoint<T>& p) { return p * f; }

} // namespace Gliv
