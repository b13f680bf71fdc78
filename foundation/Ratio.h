#pragma once

namespace Gliv {

// A fraction kept reduced by the greatest common divisor of its parts. The
// divisor's sign follows Euclid's remainder chain, so the sign may end up on
// either part: (3, -9) is 1/-3.
class Ratio {
public:
    int mNumerator = 1;
    int mDenominator = 1;

    Ratio() = default;
    Ratio(int numerator, int denominator) { Set(numerator, denominator); }

    // 0/0 has no divisor and is kept as it is.
    void Set(int numerator, int denominator);
};

} // namespace Gliv
