#pragma once

// Pixel adjustments of memory images: mirroring, flipping, hue shifts,
// colourising, and packed HSL conversions.

#include "foundation/Color.h"

#include <cstdint>

namespace Gliv {

class Image;
class MemoryImage;

// Each channel of the word scaled by the colour's: c / 256 while every
// channel of the colour is below 256, else c / 255 limited to 255.
class ColorScale {
public:
    explicit ColorScale(const Color& color);
    uint32_t operator()(uint32_t word) const;

private:
    int mFactors[4];
    bool mByteRule;
};

// In place; images that are not memory images are left alone.
void MirrorImage(Image* image);
void FlipImage(Image* image);
void HueShiftImage(MemoryImage* image, int delta);
// Scales each channel (alpha too) of the pixels, or of the palette.
void ColorizeImage(Image* image, const Color& color);
// Packed HSL: lightness in bits 16-23, saturation 8-15, hue 0-7, each 0..255.
uint32_t HSLToRGB(int h, int s, int l);
uint32_t RGBToHSL(int r, int g, int b);
// Word by word, keeping each word's alpha byte.
void HSLToRGB(const uint32_t* src, uint32_t* dst, int count);
void RGBToHSL(const uint32_t* src, uint32_t* dst, int count);

} // namespace Gliv
