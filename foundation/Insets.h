#pragma once

namespace Gliv {

// Border widths of a widget: its inset rectangle is its own rectangle shrunk
// by them.
struct Insets {
    int mLeft = 0;
    int mTop = 0;
    int mRight = 0;
    int mBottom = 0;

    constexpr Insets() = default;
    constexpr Insets(int left, int top, int right, int bottom) : mLeft(left), mTop(top), mRight(right), mBottom(bottom) {}
};

} // namespace Gliv
