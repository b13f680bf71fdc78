#pragma once

#include <cstdint>

namespace Gliv {

// An RGBA colour of four ints, nominally 0-255 but never clamped; packed form
// 0xAARRGGBB.
class Color {
public:
    int mRed = 0;
    int mGreen = 0;
    int mBlue = 0;
    int mAlpha = 255;

    static const Color Black;
    static const Color White;
    static const Color Red;
    static const Color Green;
    static const Color Blue;
    static const Color Yellow;

    constexpr Color() = default;
    // A zero alpha byte means opaque, so plain 0xRRGGBB values work.
    constexpr Color(int packed)
        : mRed((packed >> 16) & 0xFF), mGreen((packed >> 8) & 0xFF), mBlue(packed & 0xFF),
          mAlpha(static_cast<int>(static_cast<std::uint32_t>(packed) >> 24))
    {
        if (mAlpha == 0)
            mAlpha = 255;
    }
    constexpr Color(int packedRGB, int alpha)
        : mRed((packedRGB >> 16) & 0xFF), mGreen((packedRGB >> 8) & 0xFF), mBlue(packedRGB & 0xFF), mAlpha(alpha)
    {
    }
    constexpr Color(int red, int green, int blue) : mRed(red), mGreen(green), mBlue(blue), mAlpha(255) {}
    constexpr Color(int red, int green, int blue, int alpha) : mRed(red), mGreen(green), mBlue(blue), mAlpha(alpha) {}
    // A pixel as it lies in memory: bytes blue, green, red, alpha.
    explicit constexpr Color(const std::uint8_t* bgra) : mRed(bgra[2]), mGreen(bgra[1]), mBlue(bgra[0]), mAlpha(bgra[3]) {}
    // A table entry of three ints red, green, blue.
    explicit constexpr Color(const int* rgb) : mRed(rgb[0]), mGreen(rgb[1]), mBlue(rgb[2]), mAlpha(255) {}

    // Alpha is always the top byte: 0 stays fully transparent.
    static constexpr Color FromARGB(std::uint32_t packed)
    {
        return Color(static_cast<int>((packed >> 16) & 0xFF), static_cast<int>((packed >> 8) & 0xFF),
                     static_cast<int>(packed & 0xFF), static_cast<int>(packed >> 24));
    }
    static Color WhiteWithAlpha(float alpha);

    int GetRed() const { return mRed; }
    int GetGreen() const { return mGreen; }
    int GetBlue() const { return mBlue; }
    int GetAlpha() const { return mAlpha; }

    // Index 0-3 is red, green, blue, alpha. Other indices read 0; writing
    // through them lands in one shared scratch int.
    int operator[](int index) const;
    int& operator[](int index);

    // Components outside 0-255 spill into their neighbours' bits.
    int ToInt() const;
    // Each component is cut to its low 8 bits first.
    int ToRGBA() const;

    constexpr bool operator==(const Color& o) const
    {
        return mRed == o.mRed && mGreen == o.mGreen && mBlue == o.mBlue && mAlpha == o.mAlpha;
    }
    constexpr bool operator!=(const Color& o) const { return !(*this == o); }

    // Component-wise (a * b) / 255, alpha included.
    Color operator*(const Color& o) const;
    Color ScaleAlpha(float factor) const;
};

inline constexpr Color Color::Black{0, 0, 0, 255};
inline constexpr Color Color::White{255, 255, 255, 255};
inline constexpr Color Color::Red{255, 0, 0, 255};
inline constexpr Color Color::Green{0, 255, 0, 255};
inline constexpr Color Color::Blue{0, 0, 255, 255};
inline constexpr Color Color::Yellow{255, 255, 0, 255};

} // namespace Gliv
