/*
 * Tracks, loads and derives the application's images. A set of live MemoryImage pointers, guarded
 * by mImageSetLock, lets the bulk calls visit each registered image, while the calls on a single
 * image mostly forward to the image itself or to a free function of the same name. Loading tries
 * the cache first, then active resource streams, then a decode made ahead, and last a decode on
 * the spot. The colorize, crossfade and copy functions leave their sources alone and return a new
 * DeviceImage, or null when the input cannot be used.
 */
#include "framework/GlivAppBase.h"

#include "foundation/Color.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/IGraphicsDriver.h"
#include "graphics/ImageAdjust.h"
#include "graphics/MemoryImage.h"
#include "graphics/RenderDevice.h"
#include "graphics/codecs/ImageDecodeAhead.h"
#include "graphics/codecs/ImageLib.h"
#include "resources/ResStreamsManager.h"

#include <algorithm>
#include <utility>

namespace Gliv {

namespace {

// The shift binds tighter than the mask, so 0x80FF4020 with shift 8 gives 0x40.
int Channel(uint32_t word, int shift) {
    return static_cast<int>(word >> shift & 0xFF);
}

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
    // This runs with mImageSetLock still held, so no bulk pass on another thread can come between
    // the erase and the release of the render data.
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
    Gliv::MirrorImage(image);
}

void GlivAppBase::FlipImage(Image* image) {
    Gliv::FlipImage(image);
}

void GlivAppBase::HueShiftImage(MemoryImage* image, int delta) {
    Gliv::HueShiftImage(image, delta);
}

void GlivAppBase::ColorizeImage(Image* image, const Color& color) {
    Gliv::ColorizeImage(image, color);
}

uint32_t GlivAppBase::HSLToRGB(int h, int s, int l) {
    return Gliv::HSLToRGB(h, s, l);
}

uint32_t GlivAppBase::RGBToHSL(int r, int g, int b) {
    return Gliv::RGBToHSL(r, g, b);
}

void GlivAppBase::HSLToRGB(const uint32_t* src, uint32_t* dst, int count) {
    Gliv::HSLToRGB(src, dst, count);
}

void GlivAppBase::RGBToHSL(const uint32_t* src, uint32_t* dst, int count) {
    Gliv::RGBToHSL(src, dst, count);
}

void GlivAppBase::DeleteExtraImageData() {
    AutoCrit lock(mImageSetLock);
    for (MemoryImage* image : mLiveImages)
        image->DeleteExtraBuffers();
}

// Returns null when no source yields the image. The flags commitBits and allowTriReps act only on
// an image decoded here; a cached or streamed one comes back as it is.
DeviceImage* GlivAppBase::GetImage(const std::string& fileName, bool commitBits, bool allowTriReps) {
    if (DeviceImage* cached = DeviceImage::ReadFromCache(fileName, "GetImage"))
        return cached;

    if (mResStreamsManager && mResStreamsManager->IsActive()) {
        // Streams file a texture under the whole name plus the suffix, so "images/a" is looked up
        // as "images/a.ptx".
        const std::string packed = fileName + ".ptx";
        const int group = mResStreamsManager->GetGroupForFile(packed);
        DeviceImage* image = nullptr;
        // The tests run in order: a valid group, then a loaded one, with a forced load if needed,
        // then the texture itself. A failure at any step falls through to decoding the file.
        if (group >= 0 &&
            (mResStreamsManager->IsGroupLoaded(group) || mResStreamsManager->ForceLoadGroup(group)) &&
            mResStreamsManager->GetTextureImage(group, packed, &image) && image)
            return image;
    }

    std::unique_ptr<ImageLib::Image> decoded;
    // Take succeeds only with a decode made ahead for this file. Otherwise the file is decoded
    // now, and mImageLoadLock covers just that decode.
    if (!mDecodeAhead || !mDecodeAhead->Take(fileName, ImageLib::CurrentDecodeSettings(), &decoded)) {
        AutoCrit lock(mImageLoadLock);
        decoded = ImageLib::GetImage(fileName, true, -1);
    }
    if (!decoded)
        return nullptr;
    auto* image = new DeviceImage(static_cast<IGraphicsApp*>(this));
    if (!allowTriReps)
        image->mFlags |= ImageFlag_NoTriRep;
    // A buffer with room after its pixels is handed over whole instead of going through SetBits.
    // Clearing mBits leaves the unique_ptr as the sole owner, so the decoded image cannot release
    // the same memory.
    if (decoded->mHasRoomAfterPixels) {
        std::unique_ptr<uint32_t[]> bits(decoded->mBits);
        decoded->mBits = nullptr;
        image->TakeBits(std::move(bits), decoded->GetWidth(), decoded->GetHeight(), commitBits);
    } else {
        image->SetBits(decoded->GetBits(), decoded->GetWidth(), decoded->GetHeight(), commitBits);
    }
    image->mFilePath = fileName;
    return image;
}

// Does nothing while the streams are active, since GetImage then tries them before it looks at
// decoded files.
void GlivAppBase::DecodeImageAhead(const std::string& fileName, int alphaOnlyColor) {
    if (!mDecodeAhead || (mResStreamsManager && mResStreamsManager->IsActive()))
        return;
    ImageLib::DecodeSettings settings = ImageLib::CurrentDecodeSettings();
    settings.mAlphaOnlyColor = alphaOnlyColor;
    mDecodeAhead->Request(fileName, settings);
}

void GlivAppBase::DropImagesDecodedAhead() {
    if (mDecodeAhead)
        mDecodeAhead->DropAll();
}

DeviceImage* GlivAppBase::CreateColorizedImage(Image* image, const Color& color) {
    MemoryImage* source = image ? image->AsMemoryImage() : nullptr;
    if (!source)
        return nullptr;
    auto* result = new DeviceImage(static_cast<IGraphicsApp*>(this));
    result->Create(source->mWidth, source->mHeight);
    const ColorScale scale(color);
    const size_t pixels = source->GetPixelCount();
    // For a paletted source it is enough to scale the 256 palette entries and copy the indices
    // unchanged; the pixels take their new colours through the palette.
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

// The result has the size of the first rectangle. A fade of 0 gives the first image and 1 gives
// the second; null comes back if either image has no memory form or a rectangle leaves its image.
DeviceImage* GlivAppBase::CreateCrossfadeImage(Image* first, const TRect<int>& firstRect, Image* second,
                                               const TRect<int>& secondRect, double fade) {
    MemoryImage* a = first ? first->AsMemoryImage() : nullptr;
    MemoryImage* b = second ? second->AsMemoryImage() : nullptr;
    if (!a || !b)
        return nullptr;
    auto inside = [](const TRect<int>& rect, int width, int height, const MemoryImage* image) {
        // The sums are made in 64 bits because a large mX plus a width could overflow an int and
        // pass the test.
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
    // The two weights add up to 256, which the shift by 8 divides out again. With fade 0.5, t is
    // 128, and channels 200 and 100 mix to (25600 + 12800) >> 8 = 150.
    const int t = static_cast<int>(fade * 256);
    for (int i = 0; i < firstRect.mHeight; ++i) {
        // Each source steps by its own full width, while the output steps by the width of the
        // first rectangle.
        const uint32_t* rowA = pa + static_cast<size_t>(firstRect.mY + i) * a->mWidth + firstRect.mX;
        const uint32_t* rowB = pb + static_cast<size_t>(secondRect.mY + i) * b->mWidth + secondRect.mX;
        uint32_t* rowOut = out + static_cast<size_t>(i) * firstRect.mWidth;
        for (int j = 0; j < firstRect.mWidth; ++j) {
            uint32_t word = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const int mixed = (Channel(rowA[j], shift) * (256 - t) + Channel(rowB[j], shift) * t) >> 8;
                // A fade outside 0 to 1 can push a channel out of range: at 1.5, t is 384, and
                // channels 0 and 255 mix to 382, which is held at 255 so that it cannot spill into
                // the next channel.
                word |= static_cast<uint32_t>(std::clamp(mixed, 0, 255)) << shift;
            }
            rowOut[j] = word;
        }
    }
    result->BitsChanged();
    return result;
}

// The result has the size of the rectangle even where that reaches past the source; pixels outside
// the source are not copied.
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
        // The area is in source coordinates, and taking off the rectangle's origin gives the place
        // in the result. A rectangle at x -10 with width 50 on a source 100 wide leaves an area at
        // x 0 with width 40, and its rows land at column 10.
        for (int row = 0; row < area.mHeight; ++row)
            std::copy_n(from + static_cast<size_t>(area.mY + row) * source->mWidth + area.mX, area.mWidth,
                        to + static_cast<size_t>(area.mY - rect.mY + row) * rect.mWidth + (area.mX - rect.mX));
        result->BitsChanged();
    } else {
        // Without readable pixels the image is drawn instead, shifted so that the rectangle's
        // corner falls on the result's origin.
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
