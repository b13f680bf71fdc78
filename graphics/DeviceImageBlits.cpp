/*
 * Draws a source image onto another image's surface, blended by alpha or added with saturation,
 * plain or mirrored. The public methods mark the source as drawn, choose a path and hand
 * DrawOnSurface a generic lambda, which gets a pixel accessor matching the surface's depth. The
 * run paths fetch the source's native words and a run-length table, and WalkRuns applies a
 * per-pixel operation to the runs it does not skip. DrawDirect blends plain ARGB words without
 * such a table, and CopyNative copies native words unblended. Nothing here clips srcRect, so it
 * must already lie inside the source.
 */
#include "graphics/DeviceImage.h"
#include "graphics/DeviceImageSurfaceDraw.h"
#include "graphics/IGraphicsDriver.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace Gliv {

using namespace SurfaceDraw;

namespace {

NativeDisplay* DisplayOf(const DeviceImage& image)
{
    return image.mDriver ? image.mDriver->GetNativeDisplayInfo() : nullptr;
}

// The source's premultiplied native words, one per pixel or through the
// palette indices.
class NativeSource {
public:
    // Holds bare pointers into the image's buffers, so it must not outlive them. Indices are used
    // only when the palette and its index array both exist; otherwise there is one word per pixel.
    NativeSource(const std::uint32_t* words, const MemoryImage& image)
        : mWords(words), mIndices(image.mPalette && image.mPaletteIndices ? image.mPaletteIndices.get() : nullptr),
          mWidth(image.mWidth)
    {
    }

    // The stride is the full image width, not the width of the rectangle drawn: in an image 64
    // wide, pixel (3, 2) is at 2 * 64 + 3 = 131.
    std::size_t IndexOf(int x, int y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(mWidth) + static_cast<std::size_t>(x);
    }
    // With a palette the words are palette entries and the index byte picks one; the run-length
    // table is still addressed by pixel.
    std::uint32_t At(std::size_t index) const { return mWords[mIndices ? mIndices[index] : index]; }

private:
    const std::uint32_t* mWords;
    const std::uint8_t* mIndices;
    int mWidth;
};

// Walks each source row in its run-length classes: a run whose first word
// skip() refuses is passed over whole, every pixel of any other run becomes
// op(destination word, its own native word, whether the run is opaque).
// Mirrored, source column i lands at x + width - 1 - i.
template <bool kMirror, typename Pixel, typename Skip, typename Op>
void WalkRuns(const SurfacePixels<Pixel>& pixels, const NativeSource& source, const std::uint8_t* runs,
              const TRect<int>& srcRect, int x, int y, Skip skip, Op op)
{
    for (int row = 0; row < srcRect.mHeight; ++row) {
        const int destY = y + row;
        std::size_t index = source.IndexOf(srcRect.mX, srcRect.mY + row);
        // Mirrored, the row starts at its right end and moves left: with x = 10 and a width of 4,
        // source columns 0 to 3 land at 13, 12, 11 and 10.
        int destX = kMirror ? x + srcRect.mWidth - 1 : x;
        int remaining = srcRect.mWidth;
        while (remaining > 0) {
            const std::uint32_t first = source.At(index);
            // The rectangle can end inside a run, so a run of 5 with 3 pixels remaining draws 3.
            // It can also start inside one, so an entry must count from its own pixel. An entry of
            // 0 would keep this loop from ending.
            const int run = std::min<int>(runs[index], remaining);
            if (!skip(first)) {
                // Judged once from the first word and applied to the whole run, so the table must
                // not put opaque and translucent pixels in the same run.
                const bool opaque = (first >> 24) == 255;
                for (int k = 0; k < run; ++k) {
                    const int px = kMirror ? destX - k : destX + k;
                    pixels.Set(px, destY, op(pixels.Get(px, destY), source.At(index + k), opaque));
                }
            }
            index += static_cast<std::size_t>(run);
            destX += kMirror ? -run : run;
            remaining -= run;
        }
    }
}

// Premultiplied pixels of alpha 0 add no colour and leave the destination whole, so passing over
// them changes nothing.
bool IsTransparent(std::uint32_t native)
{
    return (native >> 24) == 0;
}

// The top byte is alpha and is left out of the test: adding black changes nothing, whatever its
// alpha.
bool IsBlack(std::uint32_t native)
{
    return (native & 0xFFFFFF) == 0;
}

// Premultiplied native pixels laid over the surface by their alpha, the
// colour scaling them. Opaque runs of an untinted source are plain copies.
template <bool kMirror, typename Pixel>
void DrawAlphaRuns(const SurfacePixels<Pixel>& pixels, const NativeSource& source, const std::uint8_t* runs,
                   const TRect<int>& srcRect, int x, int y, const Color& color)
{
    constexpr bool is16 = SurfacePixels<Pixel>::kIs16;
    auto walk = [&](auto op) { WalkRuns<kMirror>(pixels, source, runs, srcRect, x, y, IsTransparent, op); };
    const std::uint32_t* masks = pixels.GetMasks();
    // Only 16-bit surfaces can take the packed shortcut, which blends all three channels with one
    // multiply; Packing::None sends them to the loop over the masks.
    const Packing packing = is16 ? GetPacking(pixels.GetGreenMask()) : Packing::None;
    const std::uint32_t k = SpreadMask(packing);

    if (color == Color::White) {
        if constexpr (is16) {
            if (packing != Packing::None) {
                walk([k](std::uint32_t d, std::uint32_t n, bool opaque) {
                    if (opaque)
                        return n;
                    // The weight is cut to 32 steps to fit between the spread channels: alpha 128
                    // gives 128 >> 3 = 16, and 16 / 32 keeps half the destination. The source is
                    // premultiplied, so it is added unscaled. The t >> 16 term brings the upper
                    // half's channel bits back down to the low word.
                    const std::uint32_t t = (((256 - (n >> 24)) >> 3) * Spread(d, k) >> 5) & k;
                    return n + t + (t >> 16);
                });
            } else {
                walk([masks](std::uint32_t d, std::uint32_t n, bool opaque) {
                    if (opaque)
                        return n;
                    // Counting from 256 makes the shift by 8 exact at the transparent end: alpha 0
                    // would keep 256 / 256 of the destination. Masking after the shift removes
                    // bits that fall into the neighbouring channel.
                    const std::uint32_t keep = 256 - (n >> 24);
                    std::uint32_t word = n;
                    for (int i = 0; i < 3; ++i)
                        word += masks[i] & (((masks[i] & d) * keep) >> 8);
                    return word;
                });
            }
        } else {
            walk([](std::uint32_t d, std::uint32_t n, bool opaque) {
                if (opaque)
                    return n;
                // At alpha 128, a destination channel of 255 becomes 255 * 128 >> 8 = 127; a
                // premultiplied source channel is at most 128, so the sum peaks at 255 and does
                // not carry into the next channel.
                const std::uint32_t keep = 256 - (n >> 24);
                return n + ((((d & 0xFF00FF) * keep) >> 8) & 0xFF00FF) + ((((d & 0xFF00) * keep) >> 8) & 0xFF00);
            });
        }
        return;
    }

    const int h = color.mAlpha;
    int channels[3];
    GetColorChannels(color, channels);
    std::uint32_t factors[3];
    // The tint's alpha is folded into each channel's factor, because the source is premultiplied
    // and must fade along with its coverage: alpha 128 with a channel of 255 gives 128, about half
    // strength.
    for (int i = 0; i < 3; ++i)
        factors[i] = static_cast<std::uint32_t>(h * channels[i] / 255);
    // What is left of the destination under a source pixel of alpha a.
    auto keepOf = [h](std::uint32_t n) { return static_cast<std::uint32_t>(256 - h * static_cast<int>(n >> 24) / 255); };
    // For an opaque pixel at full tint alpha keepOf gives 256 - 255 = 1, not 0. The operations
    // below therefore force 0, so that no trace of the old pixel is left.
    const bool fullColor = h == 255;
    const bool grey = factors[0] == factors[1] && factors[1] == factors[2];

    if (grey && is16 && packing != Packing::None) {
        // Both weights are reduced to 32nds to suit the spread layout: a factor of 128 becomes 16,
        // and the shift by 5 then makes it one half.
        const std::uint32_t grey5 = factors[0] >> 3;
        walk([=](std::uint32_t d, std::uint32_t n, bool opaque) {
            const std::uint32_t keep5 = opaque && fullColor ? 0 : keepOf(n) >> 3;
            return Fold(((keep5 * Spread(d, k) + grey5 * Spread(n, k)) >> 5) & k);
        });
    } else if (grey && !is16) {
        const std::uint32_t f = factors[0];
        walk([=](std::uint32_t d, std::uint32_t n, bool opaque) {
            const std::uint32_t keep = opaque && fullColor ? 0 : keepOf(n);
            // Green is multiplied apart from red and blue, which leaves each product eight free
            // bits. The largest keep still fits 32 bits: 0xFF00FF * 256 is 0xFF00FF00.
            return ((((d & 0xFF00) * keep + (n & 0xFF00) * f) >> 8) & 0xFF00) |
                   (((keep * (d & 0xFF00FF) + f * (n & 0xFF00FF)) >> 8) & 0xFF00FF);
        });
    } else {
        // Serves tints whose factors differ and 16-bit layouts with no known packing. Each channel
        // is scaled in place under its own mask, so the channels cannot bleed into each other.
        walk([=](std::uint32_t d, std::uint32_t n, bool opaque) {
            const std::uint32_t keep = opaque && fullColor ? 0 : keepOf(n);
            std::uint32_t word = 0;
            for (int i = 0; i < 3; ++i)
                word += (((masks[i] & d) * keep + factors[i] * (masks[i] & n)) >> 8) & masks[i];
            return word;
        });
    }
}

// Every pixel blended from the plain ARGB source words, no run-length table.
template <typename Pixel>
void DrawDirect(const SurfacePixels<Pixel>& pixels, MemoryImage& source, const TRect<int>& srcRect, int x, int y)
{
    const bool palettized = source.mPalette && source.mPaletteIndices;
    // For a palettized source the words are the palette itself, so GetBits is not called and no
    // full pixel array is asked for.
    const std::uint32_t* words = palettized ? source.mPalette.get() : source.GetBits();
    const std::uint8_t* indices = palettized ? source.mPaletteIndices.get() : nullptr;
    const std::uint32_t* masks = pixels.GetMasks();
    for (int row = 0; row < srcRect.mHeight; ++row) {
        const std::size_t start = static_cast<std::size_t>(srcRect.mY + row) * static_cast<std::size_t>(source.mWidth) +
                                  static_cast<std::size_t>(srcRect.mX);
        for (int col = 0; col < srcRect.mWidth; ++col) {
            const std::size_t index = start + static_cast<std::size_t>(col);
            const std::uint32_t s = words[indices ? indices[index] : index];
            const std::uint32_t a = s >> 24;
            const std::uint32_t sourceChannels[3] = {(s >> 16) & 0xFF, (s >> 8) & 0xFF, s & 0xFF};
            const std::uint32_t d = pixels.Get(x + col, y + row);
            std::uint32_t word = 0;
            for (int i = 0; i < 3; ++i) {
                const std::uint32_t m = masks[i];
                const std::uint32_t c = sourceChannels[i];
                if constexpr (SurfacePixels<Pixel>::kIs16) {
                    // Stretches 0..255 to 0..256 so that the shift by 8 is exact at both ends: 255
                    // + 1 = 256, while 127 stays 127. At alpha 0, w is 256 and the destination
                    // comes through unchanged.
                    const std::uint32_t u = a + (a >> 7);
                    const std::uint32_t w = (255 - a) + ((255 - a) >> 7);
                    word += m & (((m & d) * w + ((c * m * u) >> 8) + (m >> 1)) >> 8);
                } else {
                    // These words are not premultiplied, so the source channel is multiplied by
                    // alpha here. Multiplying by m moves it to the channel's place, and m >> 1
                    // adds about half a step to an 8-bit channel before the shift truncates it.
                    word += m & (((m & d) * (256 - a) + ((c * a) >> 8) * m + (m >> 1)) >> 8);
                }
            }
            pixels.Set(x + col, y + row, word);
        }
    }
}

// Overwrites the destination without looking at alpha, so it suits only opaque, untinted sources,
// which is what NormalBlt sends here.
template <typename Pixel>
void CopyNative(const SurfacePixels<Pixel>& pixels, const NativeSource& source, const TRect<int>& srcRect, int x,
                int y)
{
    for (int row = 0; row < srcRect.mHeight; ++row) {
        const std::size_t start = source.IndexOf(srcRect.mX, srcRect.mY + row);
        for (int col = 0; col < srcRect.mWidth; ++col)
            pixels.Set(x + col, y + row, source.At(start + static_cast<std::size_t>(col)));
    }
}

template <bool kMirror>
void NormalRunsBlt(DeviceImage& image, MemoryImage& source, int x, int y, const TRect<int>& srcRect,
                   const Color& color)
{
    DrawOnSurface(image, [&](auto pixels) {
        const std::uint32_t* native = source.GetNativeAlphaData(DisplayOf(image));
        const std::uint8_t* runs = source.GetRLAlphaData();
        DrawAlphaRuns<kMirror>(pixels, NativeSource(native, source), runs, srcRect, x, y, color);
    });
}

// Native source colours added to the surface, each channel saturating
// through the display's table; black runs are passed over.
template <bool kMirror>
void AdditiveRunsBlt(DeviceImage& image, Image* src, int x, int y, const TRect<int>& srcRect, const Color& color)
{
    // Set before the early returns, so the source counts as drawn even when nothing reaches the
    // surface.
    src->mDrawn = true;
    if (image.mSurfaceDetached)
        return;
    MemoryImage* source = src->AsMemoryImage();
    NativeDisplay* display = DisplayOf(image);
    AddChannel channels[3];
    // Without usable channel tables there is no way to saturate, so nothing is drawn.
    if (!source || !GetAddChannels(display, channels))
        return;
    DrawOnSurface(image, [&](auto pixels) {
        SetAddMasks(pixels, channels);
        const std::uint32_t* native = source->GetNativeAlphaData(display);
        source->CommitBits();
        const std::uint8_t* runs = source->GetRLAdditiveData(display);
        const NativeSource words(native, *source);
        auto walk = [&](auto op) { WalkRuns<kMirror>(pixels, words, runs, srcRect, x, y, IsBlack, op); };

        if (color == Color::White) {
            walk([&channels](std::uint32_t d, std::uint32_t n, bool) {
                std::uint32_t word = 0;
                // Each channel is summed by itself and shifted down to a small number before the
                // lookup. In a 5-bit channel 20 + 15 = 35, which Saturate holds at the channel's
                // maximum of 31 instead of letting it carry into the next channel.
                for (const AddChannel& c : channels)
                    word |= c.Saturate(((c.mMask & n) + (c.mMask & d)) >> c.mShift);
                return word;
            });
            return;
        }
        int values[3];
        GetColorChannels(color, values);
        std::int64_t factors[3];
        for (int i = 0; i < 3; ++i)
            factors[i] = color.mAlpha * values[i] / 255;
        walk([&channels, &factors](std::uint32_t d, std::uint32_t n, bool) {
            std::uint32_t word = 0;
            for (int i = 0; i < 3; ++i) {
                const AddChannel& c = channels[i];
                // The tint scales only the source's share. In an 8-bit channel a factor of 128
                // turns 200 into 100; over a destination of 180 that makes 280, which saturates to
                // 255.
                const std::int64_t added = factors[i] * ((c.mMask & n) >> c.mShift) / 256;
                word |= c.Saturate(((c.mMask & d) >> c.mShift) + added);
            }
            return word;
        });
    });
}

} // namespace

void DeviceImage::NormalBlt(Image* src, int x, int y, const TRect<int>& srcRect, const Color& color)
{
    src->mDrawn = true;
    MemoryImage* source = src->AsMemoryImage();
    if (!source)
        return;
    DeviceImage* deviceSource = dynamic_cast<DeviceImage*>(src);
    const bool sourceOnSurface = deviceSource && deviceSource->mSurface;
    source->CommitBits();
    const bool white = color == Color::White;

    // The direct path takes no tint and reads memory pixels, so it is limited to white and to
    // sources without a surface of their own. It also spares the source the native words and
    // run-length table the other paths request.
    if (source->mSkipTriReps && !sourceOnSurface && !mSurfaceDetached && white) {
        DrawOnSurface(*this, [&](auto pixels) { DrawDirect(pixels, *source, srcRect, x, y); });
        return;
    }
    // A tint needs per-pixel arithmetic even on an opaque source, so tinted draws take the run
    // path too.
    if (source->mHasTranslucency || source->mHasTransparency || !white) {
        NormalRunsBlt<false>(*this, *source, x, y, srcRect, color);
        return;
    }
    // A copy from one surface to another is the device's business, and no
    // device here offers one.
    if (sourceOnSurface &&
        ((mFlags & ImageFlag_RenderTarget) != 0 || (deviceSource->mFlags & ImageFlag_RenderTarget) == 0))
        return;
    // Reached by opaque, untinted sources that have no surface, and by a render target with a
    // surface when this image is not a render target itself.
    DrawOnSurface(*this, [&](auto pixels) {
        const std::uint32_t* native = source->GetNativeAlphaData(DisplayOf(*this));
        CopyNative(pixels, NativeSource(native, *source), srcRect, x, y);
    });
}

void DeviceImage::AdditiveBlt(Image* src, int x, int y, const TRect<int>& srcRect, const Color& color)
{
    AdditiveRunsBlt<false>(*this, src, x, y, srcRect, color);
}

void DeviceImage::NormalBltMirror(Image* src, int x, int y, const TRect<int>& srcRect, const Color& color)
{
    src->mDrawn = true;
    MemoryImage* source = src->AsMemoryImage();
    if (!source)
        return;
    source->CommitBits();
    // Mirroring has no direct or plain-copy path. Opaque, untinted sources also go through the
    // runs, where their words are copied as they are.
    NormalRunsBlt<true>(*this, *source, x, y, srcRect, color);
}

void DeviceImage::AdditiveBltMirror(Image* src, int x, int y, const TRect<int>& srcRect, const Color& color)
{
    AdditiveRunsBlt<true>(*this, src, x, y, srcRect, color);
}

} // namespace Gliv
