#pragma once

#include "foundation/Point.h"

namespace Gliv {

// A rectangle over int, float or double coordinates. Half-open: the right and
// bottom edges (mX + mWidth, mY + mHeight) lie outside it.
template <typename T>
struct TRect {
    T mX{};
    T mY{};
    T mWidth{};
    T mHeight{};

    constexpr TRect() = default;
    constexpr TRect(T x, T y, T width, T height) : mX(x), mY(y), mWidth(width), mHeight(height) {}

    constexpr bool operator==(const TRect&) const = default;

    constexpr bool Contains(T x, T y) const
    {
        return x >= mX && x < mX + mWidth && y >= mY && y < mY + mHeight;
    }
    constexpr bool Contains(const TPoint<T>& p) const { return Contains(p.mX, p.mY); }

    // Rectangles that only touch along an edge do not intersect.
    constexpr bool Intersects(const TRect& o) const
    {
        return o.mX < mX + mWidth && o.mY < mY + mHeight && mX < o.mX + o.mWidth && mY < o.mY + o.mHeight;
    }

    // Empty (0, 0, 0, 0) when the rectangles are apart; a zero-sized result
    // keeps its position when they touch along an edge.
    constexpr TRect Intersection(const TRect& o) const
    {
        const T x1 = mX > o.mX ? mX : o.mX;
        const T x2 = (mX + mWidth) < (o.mX + o.mWidth) ? (mX + mWidth) : (o.mX + o.mWidth);
        const T y1 = mY > o.mY ? mY : o.mY;
        const T y2 = (mY + mHeight) < (o.mY + o.mHeight) ? (mY + mHeight) : (o.mY + o.mHeight);
        const T w = x2 - x1;
        const T h = y2 - y1;
        if (w < 0 || h < 0)
            return TRect();
        return TRect(x1, y1, w, h);
    }
};

} // namespace Gliv
