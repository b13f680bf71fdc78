/*
 * Edits the pixels of memory images in place and converts between 0xAARRGGBB colours and packed
 * HSL words. The image functions take the words from GetBits, rewrite them and finish with
 * BitsChanged, which drops whatever was derived from the old pixels. Hue shifts and the packed
 * conversions share one integer pair, ToHsl and ToRgb. Colourising goes through ColorScale instead
 * and touches only the palette when the image has one.
 */
#include "graphics/ImageAdjust.h"

#include "graphics/Image.h"
#include "graphics/MemoryImage.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace Gliv {

namespace {

struct Hsl {
    int mHue;
    int mSaturation;
    int mLightness;
};

// Integer HSL with hue, saturation and lightness in 0..255; a hue of 256
// would be a full turn.
Hsl ToHsl(int red, int green, int blue, bool limitSaturation) {
    const int max = std::max({red, green, blue});
    const int min = std::min({red, green, blue});
    int sum = max + min;
    const int lightness = sum / 2;
    if (max == min)
        return {0, 0, lightness};
    const int d = max - min;
    if (lightness > 128)
        sum = 512 - max - min;
    int hue;
    // Each branch covers one sixth of the colour circle, 256 steps wide, so dividing by 6 brings
    // 0..1536 to 0..256. Pure red takes the first branch: 255 * 256 / 255 + 1280 = 1536, which
    // becomes 256 and wraps to 0.
    if (red == max && green == min)
        hue = (red - blue) * 256 / d + 1280;
    else if (red == max)
        hue = 256 - (red - green) * 256 / d;
    else if (green == max && blue == min)
        hue = (max - red) * 256 / d + 256;
    else if (green == max)
        hue = 768 - (max - blue) * 256 / d;
    else if (red == min)
        hue = (max - green) * 256 / d + 768;
    else
        hue = 1280 - (max - red) * 256 / d;
    hue /= 6;
    if (hue == 256)
        hue = 0;
    // Channels outside 0..255 can leave no room to divide by.
    int saturation = sum > 0 ? d * 256 / sum : 256;
    // Full saturation comes out as 256, as for (255, 0, 0). Packed into a byte it would carry into
    // the lightness, so RGBToHSL asks for the limit; HueShiftImage hands the value straight to
    // ToRgb and does not.
    if (limitSaturation)
        saturation = std::min(saturation, 255);
    return {hue, saturation, lightness};
}

uint32_t ToRgb(const Hsl& hsl) {
    const int h = hsl.mHue;
    const int s = hsl.mSaturation;
    const int l = hsl.mLightness;
    // v is the largest channel and m below the smallest, mirrored about the lightness. Hue 0,
    // saturation 255, lightness 127 gives v = 510 * 127 / 255 = 254 and m = 0.
    const int v = l < 128 ? (s + 255) * l / 255 : l + s - s * l / 255;
    const double top = v;
    const int m = static_cast<int>(2 * l - top);
    const int sector = h * 6 / 256;
    const double f = (top - m) * ((h - sector * 256 / 6) * 6);
    // The sector start is rounded down, so the offset times 6 can pass 255 and needs the clamps.
    // Hue 85 lies in sector 1, which starts at 42: 43 * 6 = 258, and with top 254 and m 0 the
    // falling channel would be -2.
    const int rise = std::min(static_cast<int>(m + f / 255.0), 255);
    const int fall = std::max(static_cast<int>(top - f / 255.0), 0);
    const int peak = static_cast<int>(top);
    int red, green, blue;
    switch (sector) {
        case 1: red = fall, green = peak, blue = m; break;
        case 2: red = m, green = peak, blue = rise; break;
        case 3: red = m, green = fall, blue = peak; break;
        case 4: red = rise, green = m, blue = peak; break;
        case 5: red = peak, green = m, blue = fall; break;
        default: red = peak, green = rise, blue = m; break;
    }
    return 0xFF000000u + (static_cast<uint32_t>(red) << 16) + (static_cast<uint32_t>(green) << 8) +
           static_cast<uint32_t>(blue);
}

int Channel(uint32_t word, int shift) {
    return static_cast<int>(word >> shift & 0xFF);
}



} // namespace

// One channel of 256 or more switches all four to the dividing rule, which can brighten: a factor
// of 512 turns 100 into 200.
ColorScale::ColorScale(const Color& color)
    : mFactors{color.mAlpha, color.mRed, color.mGreen, color.mBlue},
      mByteRule(color.mRed < 256 && color.mGreen < 256 && color.mBlue < 256 && color.mAlpha < 256) {}

uint32_t ColorScale::operator()(uint32_t word) const {
    uint32_t result = 0;
    for (int i = 0; i < 4; ++i) {
        const int shift = 24 - 8 * i;
        const int x = Channel(word, shift);
        // Under the byte rule a factor of 255 turns 255 into 65025 >> 8 = 254. Negative products
        // end as 0.
        const int scaled = mByteRule ? (x * mFactors[i]) >> 8 : std::min(255, x * mFactors[i] / 255);
        result |= static_cast<uint32_t>(std::max(scaled, 0)) << shift;
    }
    return result;
}

void MirrorImage(Image* image) {
    MemoryImage* memoryImage = image->AsMemoryImage();
    if (!memoryImage)
        return;
    uint32_t* bits = memoryImage->GetBits();
    const int width = memoryImage->mWidth;
    for (int y = 0; y < memoryImage->mHeight; ++y) {
        uint32_t* row = bits + static_cast<size_t>(y) * width;
        std::reverse(row, row + width);
    }
    memoryImage->BitsChanged();
}

void FlipImage(Image* image) {
    MemoryImage* memoryImage = image->AsMemoryImage();
    if (!memoryImage)
        return;
    uint32_t* bits = memoryImage->GetBits();
    const auto width = static_cast<size_t>(std::max(memoryImage->mWidth, 0));
    const int height = memoryImage->mHeight;
    // Only the upper half is walked. With 5 rows, 0 trades places with 4 and 1 with 3, and the
    // middle row stays.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(bits + y * width, bits + (y + 1) * width, bits + (height - 1 - y) * width);
    memoryImage->BitsChanged();
}

void HueShiftImage(MemoryImage* image, int delta) {
    while (delta < 0)
        delta += 256;
    uint32_t* bits = image->GetBits();
    const int64_t pixels = int64_t{std::max(image->mWidth, 0)} * std::max(image->mHeight, 0);
    for (int64_t i = 0; i < pixels; ++i) {
        const uint32_t word = bits[i];
        Hsl hsl = ToHsl(Channel(word, 16), Channel(word, 8), Channel(word, 0), false);
        hsl.mHue += delta;
        // Hue 200 moved by -100 arrives here as 200 + 156 = 356 and wraps to 100.
        if (hsl.mHue > 255)
            hsl.mHue -= 256;
        bits[i] = (word & 0xFF000000u) | (ToRgb(hsl) & 0xFFFFFFu);
    }
    image->BitsChanged();
}

void ColorizeImage(Image* image, const Color& color) {
    MemoryImage* memoryImage = image ? image->AsMemoryImage() : nullptr;
    if (!memoryImage)
        return;
    const ColorScale scale(color);
    uint32_t* words;
    int64_t count;
    // Scaling the 256 entries recolours the pixels that refer to them and keeps the image
    // palettized, where GetBits would expand it.
    if (memoryImage->mPalette) {
        words = memoryImage->mPalette.get();
        count = 256;
    } else {
        words = memoryImage->GetBits();
        count = int64_t{std::max(memoryImage->mWidth, 0)} * std::max(memoryImage->mHeight, 0);
    }
    for (int64_t i = 0; i < count; ++i)
        words[i] = scale(words[i]);
    memoryImage->BitsChanged();
}

uint32_t HSLToRGB(int h, int s, int l) {
    return ToRgb({h, s, l});
}

uint32_t RGBToHSL(int r, int g, int b) {
    const Hsl hsl = ToHsl(r, g, b, true);
    return 0xFF000000u + (static_cast<uint32_t>(hsl.mLightness) << 16) +
           (static_cast<uint32_t>(hsl.mSaturation) << 8) + static_cast<uint32_t>(hsl.mHue);
}

void HSLToRGB(const uint32_t* src, uint32_t* dst, int count) {
    for (int i = 0; i < count; ++i) {
        // The word is read before its slot is written, so src and dst may be the same array.
        const uint32_t word = src[i];
        dst[i] = (word & 0xFF000000u) | (HSLToRGB(Channel(word, 0), Channel(word, 8), Channel(word, 16)) & 0xFFFFFFu);
    }
}

void RGBToHSL(const uint32_t* src, uint32_t* dst, int count) {
    for (int i = 0; i < count; ++i) {
        const uint32_t word = src[i];
        dst[i] = (word & 0xFF000000u) | (RGBToHSL(Channel(word, 16), Channel(word, 8), Channel(word, 0)) & 0xFFFFFFu);
    }
}

} // namespace Gliv
