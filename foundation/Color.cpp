/*
 * Packs colours into 32-bit integers, reaches components by index and does the scaling arithmetic.
 * Scaling returns a new colour and leaves its operands alone. Nothing is clamped on the way, so an
 * out-of-range component survives until packing, where ToInt and ToRGBA treat it differently.
 */
#include "foundation/Color.h"

namespace Gliv {

namespace {
int sOutOfRangeComponent = 0;

constexpr std::uint32_t Pack(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}
} // namespace

Color Color::WhiteWithAlpha(float alpha)
{
    // The cast truncates: 0.5 gives 127.5, stored as 127.
    return Color(255, 255, 255, static_cast<int>(alpha * 255.0f));
}

int Color::operator[](int index) const
{
    switch (index) {
    case 0: return mRed;
    case 1: return mGreen;
    case 2: return mBlue;
    case 3: return mAlpha;
    default: return 0;
    }
}

int& Color::operator[](int index)
{
    switch (index) {
    case 0: return mRed;
    case 1: return mGreen;
    case 2: return mBlue;
    case 3: return mAlpha;
    default: return sOutOfRangeComponent;
    }
}

int Color::ToInt() const
{
    // A red of 256 lands on bit 24, the lowest bit of alpha.
    return static_cast<int>(Pack(static_cast<std::uint32_t>(mAlpha), static_cast<std::uint32_t>(mRed),
                                 static_cast<std::uint32_t>(mGreen), static_cast<std::uint32_t>(mBlue)));
}

int Color::ToRGBA() const
{
    return static_cast<int>(Pack(static_cast<std::uint32_t>(mAlpha) & 0xFF, static_cast<std::uint32_t>(mRed) & 0xFF,
                                 static_cast<std::uint32_t>(mGreen) & 0xFF, static_cast<std::uint32_t>(mBlue) & 0xFF));
}

Color Color::operator*(const Color& o) const
{
    // 255 is the neutral factor; the remainder is dropped, so 128 times 128 gives 64.
    return Color(mRed * o.mRed / 255, mGreen * o.mGreen / 255, mBlue * o.mBlue / 255, mAlpha * o.mAlpha / 255);
}

Color Color::ScaleAlpha(float factor) const
{
    return Color(mRed, mGreen, mBlue, static_cast<int>(static_cast<float>(mAlpha) * factor));
}

} // namespace Gliv
