#include "framework/GlivAppBase.h"

#include "foundation/Color.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/IGraphicsDriver.h"
#include "graphics/MemoryImage.h"
#include "graphics/RenderDevice.h"
#include "graphics/codecs/ImageLib.h"
#include "resources/ResStreamsManager.h"

#include <algorithm>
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
    if (limitSaturation)
        saturation = std::min(saturation, 255);
    return {hue, saturation, lightness};
}

uint32_t ToRgb(const Hsl& hsl) {
    const int h = hsl.mHue;
    const int s = hsl.mSaturation;
    const int l = hsl.mLightness;
    const int v = l < 128 ? (s + 255) * l / 255 : l + s - s * l / 255;
    const double top = v;
    const int m = static_cast<int>(2 * l - top);
    const int sector = h * 6 / 256;
    const double f = (top - m) * ((h - sector * 256 / 6) * 6);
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

// Each channel of the word scaled by the colour's: c / 256 while every
// channel of the colour is below 256, else c / 255 limited to 255.
class ColorScale {
public:
    explicit ColorScale(const Color& color)
        : mFactors{color.mAlpha, color.mRed, color.mGreen, color.mBlue},
          mByteRule(color.mRed < 256 && color.mGreen < 256 && color.mBlue < 256 && color.mAlpha < 256) {}

    uint32_t operator()(uint32_t word) const {
        uint32_t result = 0;
        for (int i = 0; i < 4; ++i) {
            const int shift = 24 - 8 * i;
            const int x = Channel(word, shift);
            const int scaled = mByteRule ? (x * mFactors[i]) >> 8 : std::min(255, x * mFactors[i] / 255);
            result |= static_cast<uint32_t>(std::max(scaled, 0)) << shift;
        }
        return result;
    }

private:
    int mFactors[4];
    bool mByteRule;
};

} // namespace

IGraphicsDriver* GlivAppBase::GetGraphicsDriver() {
    return mGraphicsDriver;
}

void GlivAppBase::AddMemoryImage(MemoryImage* image) {
    if (!mGraphicsDriver)
        return;
    AutoCrit lock(mImageSetLock);
    mLiveImages.insert(image);
}

void GlivAppBase::RemoveMemoryImage(MemoryImage* image) {
    if (!mGraphicsDriver)
        return;
    AutoCrit lock(mImageSetLock);
    mLiveImages.erase(image);
    RemoveImageRenderData(image);
}

void GlivAppBase::RemoveImageRenderData(MemoryImage* image) {
    if (!mGraphicsDriver)
        return;
    if (RenderDevice3D* device = mGraphicsDriver->GetRenderDevice3D())
        device->RemoveImageRenderData(image);
}

void GlivAppBase::ApplyPendingImageOptimizations() {
    AutoCrit lock(mImageSetLock);
    for (MemoryImage* image : mLiveImages)
        image->ApplyPendingOptimizations();
}

void GlivAppBase::DeleteNativeImageData() {
    AutoCrit lock(mImageSetLock);
    for (MemoryImage* image : mLiveImages)
        image->DeleteNativeData();
}

uint32_t* GlivAppBase::GetNativeAlphaData(MemoryImage* image) {
    return image->GetNativeAlphaData(mGraphicsDriver ? mGraphicsDriver->GetNativeDisplayInfo() : nullptr);
}

uint8_t* GlivAppBase::GetRLAlphaData(MemoryImage* image) {
    return image->GetRLAlphaData();
}

uint8_t* GlivAppBase::GetRLAdditiveData(MemoryImage* image) {
    return image->GetRLAdditiveData(mGraphicsDriver ? mGraphicsDriver->GetNativeDisplayInfo() : nullptr);
}

void GlivAppBase::MirrorImage(Image* image) {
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

void GlivAppBase::FlipImage(Image* image) {
    MemoryImage* memoryImage = image->AsMemoryImage();
    if (!memoryImage)
        return;
    uint32_t* bits = memoryImage->GetBits();
    const auto width = static_cast<size_t>(std::max(memoryImage->mWidth, 0));
    const int height = memoryImage->mHeight;
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(bits + y * width, bits + (y + 1) * width, bits + (height - 1 - y) * width);
    memoryImage->BitsChanged();
}

void GlivAppBase::HueShiftImage(MemoryImage* image, int delta) {
    while (delta < 0)
        delta += 256;
    uint32_t* bits = image->GetBits();
    const int64_t pixels = int64_t{std::max(image->mWidth, 0)} * std::max(image->mHeight, 0);
    for (int64_t i = 0; i < pixels; ++i) {
        const uint32_t word = bits[i];
        Hsl hsl = ToHsl(Channel(word, 16), Channel(word, 8), Channel(word, 0), false);
        hsl.mHue += delta;
        if (hsl.mHue > 255)
            hsl.mHue -= 256;
        bits[i] = (word & 0xFF000000u) | (ToRgb(hsl) & 0xFFFFFFu);
    }
    image->BitsChanged();
}

void GlivAppBase::ColorizeImage(Image* image, const Color& color) {
    MemoryImage* memoryImage = image ? image->AsMemoryImage() : nullptr;
    if (!memoryImage)
        return;
    const ColorScale scale(color);
    uint32_t* words;
    int64_t count;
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

uint32_t GlivAppBase::HSLToRGB(int h, int s, int l) {
    return ToRgb({h, s, l});
}

uint32_t GlivAppBase::RGBToHSL(int r, int g, int b) {
    const Hsl hsl = ToHsl(r, g, b, true);
    return 0xFF000000u + (static_cast<uint32_t>(hsl.mLightness) << 16) +
           (static_cast<uint32_t>(hsl.mSaturation) << 8) + static_cast<uint32_t>(hsl.mHue);
}

void GlivAppBase::HSLToRGB(const uint32_t* src, uint32_t* dst, int count) {
    for (int i = 0; i < count; ++i) {
        const uint32_t word = src[i];
        dst[i] = (word & 0xFF000000u) | (HSLToRGB(Channel(word, 0), Channel(word, 8), Channel(word, 16)) & 0xFFFFFFu);
    }
}

void GlivAppBase::RGBToHSL(const uint32_t* src, uint32_t* dst, int count) {
    for (int i = 0; i < count; ++i) {
        const uint32_t word = src[i];
        dst[i] = (word & 0xFF000000u) | (RGBToHSL(Channel(word, 16), Channel(word, 8), Channel(word, 0)) & 0xFFFFFFu);
    }
}

void GlivAppBase::DeleteExtraImageData() {
    AutoCrit lock(mImageSetLock);
    for (MemoryImage* image : mLiveImages)
        image->DeleteExtraBuffers();
}

DeviceImage* GlivAppBase::GetImage(const std::string& fileName, bool commitBits, bool allowTriReps) {
    if (DeviceImage* cached = DeviceImage::ReadFromCache(fileName, "GetImage"))
        return cached;

    if (mResStreamsManager && mResStreamsManager->IsActive()) {
        const std::string packed = fileName + ".ptx";
        const int group = mResStreamsManager->GetGroupForFile(packed);
        DeviceImage* image = nullptr;
        if (group >= 0 &&
            (mResStreamsManager->IsGroupLoaded(group) || mResStreamsManager->ForceLoadGroup(group)) &&
            mResStreamsManager->GetTextureImage(group, packed, &image) && image)
            return image;
    }

    AutoCrit lock(mImageLoadLock);
    std::unique_ptr<ImageLib::Image> decoded = ImageLib::GetImage(fileName, true, -1);
    if (!decoded)
        return nullptr;
    auto* image = new DeviceImage(static_cast<IGraphicsApp*>(this));
    if (!allowTriReps)
        image->mFlags |= ImageFlag_NoTriRep;
    image->SetBits(decoded->GetBits(), decoded->GetWidth(), decoded->GetHeight(), commitBits);
    image->mFilePath = fileName;
    return image;
}

DeviceImage* GlivAppBase::CreateColorizedImage(Image* image, const Color& color) {
    MemoryImage* source = image ? image->AsMemoryImage() : nullptr;
    if (!source)
        return nullptr;
    auto* result = new DeviceImage(static_cast<IGraphicsApp*>(this));
    result->Create(source->mWidth, source->mHeight);
    const ColorScale scale(color);
    const size_t pixels = source->GetPixelCount();
    if (source->mPalette && source->mPaletteIndices) {
        result->mPalette.reset(new uint32_t[256]);
        for (int i = 0; i < 256; ++i)
            result->mPalette[i] = scale(source->mPalette[i]);
        result->mPaletteIndices.reset(new uint8_t[pixels]);
        std::copy(source->mPaletteIndices.get(), source->mPaletteIndices.get() + pixels,
                  result->mPaletteIndices.get());
    } else {
        const uint32_t* from = source->GetBits();
        uint32_t* to = result->GetBits();
        for (size_t i = 0; i < pixels; ++i)
            to[i] = scale(from[i]);
    }
    result->BitsChanged();
    return result;
}

DeviceImage* GlivAppBase::CreateCrossfadeImage(Image* first, const TRect<int>& firstRect, Image* second,
                                               const TRect<int>& secondRect, double fade) {
    MemoryImage* a = first ? first->AsMemoryImage() : nullptr;
    MemoryImage* b = second ? second->AsMemoryImage() : nullptr;
    if (!a || !b)
        return nullptr;
    auto inside = [](const TRect<int>& rect, int width, int height, const MemoryImage* image) {
        return rect.mX >= 0 && rect.mY >= 0 && width >= 0 && height >= 0 &&
               int64_t{rect.mX} + width <= image->mWidth && int64_t{rect.mY} + height <= image->mHeight;
    };
    // The second image is read over the first rectangle's size: that area
    // must lie inside it too, or the reads would run past its pixels.
    if (!inside(firstRect, firstRect.mWidth, firstRect.mHeight, a) ||
        !inside(secondRect, secondRect.mWidth, secondRect.mHeight, b) ||
        !inside(secondRect, firstRect.mWidth, firstRect.mHeight, b))
        return nullptr;

    auto* result = new DeviceImage(static_cast<IGraphicsApp*>(this));
    result->Create(firstRect.mWidth, firstRect.mHeight);
    const uint32_t* pa = a->GetBits();
    const uint32_t* pb = b->GetBits();
    uint32_t* out = result->GetBits();
    const int t = static_cast<int>(fade * 256);
    for (int i = 0; i < firstRect.mHeight; ++i) {
        const uint32_t* rowA = pa + static_cast<size_t>(firstRect.mY + i) * a->mWidth + firstRect.mX;
        const uint32_t* rowB = pb + static_cast<size_t>(secondRect.mY + i) * b->mWidth + secondRect.mX;
        uint32_t* rowOut = out + static_cast<size_t>(i) * firstRect.mWidth;
        for (int j = 0; j < firstRect.mWidth; ++j) {
            uint32_t word = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const int mixed = (Channel(rowA[j], shift) * (256 - t) + Channel(rowB[j], shift) * t) >> 8;
                word |= static_cast<uint32_t>(std::clamp(mixed, 0, 255)) << shift;
            }
            rowOut[j] = word;
        }
    }
    result->BitsChanged();
    return result;
}

DeviceImage* GlivAppBase::CopyImage(Image* image, const TRect<int>& rect) {
    if (!image)
        return nullptr;
    auto* result = new DeviceImage(static_cast<IGraphicsApp*>(this));
    result->Create(rect.mWidth, rect.mHeight);
    MemoryImage* source = image->AsMemoryImage();
    const std::uint32_t* from = source ? source->GetBits() : nullptr;
    std::uint32_t* to = result->GetBits();
    if (from && to) {
        // Word for word: drawing onto the new, transparent image would blend
        // even opaque pixels, and the blend loses a level in each channel.
        const TRect<int> area = rect.Intersection(TRect<int>(0, 0, source->mWidth, source->mHeight));
        for (int row = 0; row < area.mHeight; ++row)
            std::copy_n(from + static_cast<size_t>(area.mY + row) * source->mWidth + area.mX, area.mWidth,
                        to + static_cast<size_t>(area.mY - rect.mY + row) * rect.mWidth + (area.mX - rect.mX));
        result->BitsChanged();
    } else {
        Graphics g(result);
        g.DrawImage(image, -rect.mX, -rect.mY);
    }
    result->CopyAttributes(image);
    return result;
}

DeviceImage* GlivAppBase::CopyImage(Image* image) {
    if (!image)
        return nullptr;
    return CopyImage(image, TRect<int>(0, 0, image->mWidth, image->mHeight));
}

} // namespace Gliv
