/*
 * Flattens a stack of still layers into one picture held in memory and lays that picture in a
 * single pass. Draw compares the layers asked for with those the held picture was made from; on a
 * difference it takes their common box, lets Composite blend the pixels and SeenParts cut the
 * result into rectangles, then stores picture, layers, parts and corner together. DrawParts lays
 * just those rectangles. One additive layer turns the whole picture premultiplied, and the blend
 * set for the device in Draw has to agree with that choice.
 */
#include "game/menus/RelicUnderlay.h"

#include "foundation/GlivMatrix.h"
#include "game/app/Utils.h"
#include "graphics/Graphics.h"
#include "graphics/Graphics3D.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"

#include <algorithm>
#include <cmath>

namespace Gliv {

namespace {

// Null both for a null image and for one that is not a memory image; Composite turns either into a
// refusal.
const std::uint32_t* PixelsOf(Image* image) {
    MemoryImage* memory = image != nullptr ? image->AsMemoryImage() : nullptr;
    return memory != nullptr ? memory->GetBits() : nullptr;
}

// Rounds to the nearest step and clamps: 0.5 gives 128, and added light that sums to 1.3 gives 255
// instead of spilling into the next channel.
int ToByte(double v) { return std::clamp(static_cast<int>(std::lround(v * 255.0)), 0, 255); }

} // namespace

// The image is compared by address, so new pixels inside the same image do not count as a change;
// Drop is what forces a new picture then.
bool RelicUnderlay::Layer::operator==(const Layer& other) const {
    return mImage == other.mImage && mWidth == other.mWidth && mHeight == other.mHeight && mX == other.mX &&
           mY == other.mY && mColor == other.mColor && mAdditive == other.mAdditive;
}

bool RelicUnderlay::AnyAdditive(const std::vector<Layer>& layers) {
    return std::any_of(layers.begin(), layers.end(), [](const Layer& layer) { return layer.mAdditive; });
}

std::vector<TRect<int>> RelicUnderlay::SeenParts(const std::uint32_t* bits, int width, int height, int alphaAbove,
                                                 int margin) {
    return SeenParts(SeenRows(bits, width, height, alphaAbove), margin);
}

std::vector<TRect<int>> RelicUnderlay::SeenParts(const SeenRows& rows, int margin) {
    std::vector<TRect<int>> parts;
    const int width = rows.GetWidth();
    const int height = rows.GetHeight();
    // Whether each column holds a seen texel in the rows of a part and its
    // margin.
    std::vector<char> seen(static_cast<size_t>(width));
    // The picture is cut into bands that never overlap: a height of 40 gives rows 0-16, 16-32 and
    // 32-40. Within a band the parts are disjoint as well, so no texel is laid twice, which would
    // show on half-clear texels.
    for (int top = 0; top < height; top += kPartRows) {
        const int bottom = std::min(top + kPartRows, height);
        std::fill(seen.begin(), seen.end(), 0);
        // Seen texels up to margin rows above or below the band count too, because filtering can
        // bleed them into the band's own edge rows. They widen the columns only; the rectangle
        // keeps the band's height.
        for (int y = std::max(0, top - margin); y < std::min(height, bottom + margin); ++y)
            for (const SeenRun* run = rows.RowBegin(y); run != rows.RowEnd(y); ++run)
                std::fill(seen.begin() + run->mFirst, seen.begin() + run->mEnd, 1);
        for (int x = 0; x < width;) {
            if (seen[static_cast<size_t>(x)] == 0) {
                ++x;
                continue;
            }
            int last = x;
            while (last + 1 < width && seen[static_cast<size_t>(last + 1)] != 0)
                ++last;
            // Runs closer than two margins apart are one part.
            int next = last + 1;
            // With margin 1 and last at column 10, a seen column at 13 is joined to this part. One
            // at 14 starts its own, whose left edge 13 stays clear of this part's end at 12.
            while (next < width && next <= last + 2 * margin + 1) {
                if (seen[static_cast<size_t>(next)] != 0) {
                    last = next;
                    while (last + 1 < width && seen[static_cast<size_t>(last + 1)] != 0)
                        ++last;
                }
                ++next;
            }
            const int left = std::max(0, x - margin);
            const int right = std::min(width, last + 1 + margin);
            parts.emplace_back(left, top, right - left, bottom - top);
            x = last + 1;
        }
    }
    return parts;
}

void RelicUnderlay::DrawParts(Graphics* g, Image* image, float x, float y, const std::vector<TRect<int>>& parts,
                              bool ownIdentity) {
    // As Utils::DrawImageF places the whole image.
    const bool whole = x == std::trunc(x) && y == std::trunc(y);
    // When the place is fractional but device transforms are off, the parts take the whole-pixel
    // path below. The cast then drops the fraction of the corner before the part's offset is
    // added, so all parts shift alike and stay joined.
    const bool fractional = !whole && gUseDeviceTransforms;
    // Any transform under the identity is the one the parts are laid
    // through either way: it was the top's very matrix.
    Graphics3D* g3d = whole && ownIdentity ? g->Get3D() : nullptr;
    // The push after the loop puts an identity back, so the caller's own pop still finds the stack
    // as deep as it left it.
    if (g3d != nullptr)
        g3d->PopTransform();
    for (const TRect<int>& part : parts) {
        if (fractional)
            g->DrawImageF(image, x + static_cast<float>(part.mX), y + static_cast<float>(part.mY), part);
        else
            g->DrawImage(image, static_cast<int>(x) + part.mX, static_cast<int>(y) + part.mY, part);
    }
    if (g3d != nullptr)
        g3d->PushTransform(GlivMatrix3(true), true);
}

RelicUnderlay::RelicUnderlay() = default;

RelicUnderlay::~RelicUnderlay() = default;

void RelicUnderlay::Drop() {
    mPicture.reset();
    mLayers.clear();
    mParts.clear();
}

bool RelicUnderlay::Composite(const std::vector<Layer>& layers, int left, int top, int width, int height,
                              std::uint32_t* out) {
    // Every layer is checked before the first pixel is written, so a refusal leaves out untouched.
    // The size check matters because the layer's width serves as the row stride when its texels
    // are read.
    std::vector<const std::uint32_t*> pixels;
    for (const Layer& layer : layers) {
        const std::uint32_t* bits = PixelsOf(layer.mImage);
        if (bits == nullptr || layer.mImage->GetWidth() != layer.mWidth || layer.mImage->GetHeight() != layer.mHeight)
            return false;
        pixels.push_back(bits);
    }
    const bool premultiplied = AnyAdditive(layers);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Premultiplied colour and coverage of the layers so far.
            double r = 0.0, gr = 0.0, b = 0.0, a = 0.0;
            for (size_t i = 0; i < layers.size(); ++i) {
                const Layer& layer = layers[i];
                // From picture column to the layer's own column: with left -10 and a layer at -4,
                // column 0 gives -6 and is skipped, while column 6 gives the layer's column 0.
                const int lx = x + left - layer.mX;
                const int ly = y + top - layer.mY;
                if (lx < 0 || ly < 0 || lx >= layer.mWidth || ly >= layer.mHeight)
                    continue;
                const std::uint32_t texel = pixels[i][ly * layer.mWidth + lx];
                // The tint's alpha scales the texel's: 128 under a tint alpha of 128 covers about
                // a quarter.
                const double sa = ((texel >> 24) & 0xFF) / 255.0 * layer.mColor.mAlpha / 255.0;
                if (sa <= 0.0)
                    continue;
                const double sr = ((texel >> 16) & 0xFF) / 255.0 * layer.mColor.mRed / 255.0;
                const double sg = ((texel >> 8) & 0xFF) / 255.0 * layer.mColor.mGreen / 255.0;
                const double sb = (texel & 0xFF) / 255.0 * layer.mColor.mBlue / 255.0;
                // Added light leaves the coverage a as it is, so the background still shows
                // through it. A later normal layer dims this light along with everything else
                // below it.
                if (layer.mAdditive) {
                    r += sr * sa;
                    gr += sg * sa;
                    b += sb * sa;
                    continue;
                }
                // Two layers that each cover half leave a = 0.5 + 0.5 * 0.5 = 0.75, and the lower
                // one's colour counts at half its weight.
                r = sr * sa + r * (1.0 - sa);
                gr = sg * sa + gr * (1.0 - sa);
                b = sb * sa + b * (1.0 - sa);
                a = sa + a * (1.0 - sa);
            }
            // A texel that nothing covers stays 0 in the straight case. Elsewhere dividing by a
            // undoes the premultiplying: full red at half coverage has r = 0.5 and a = 0.5, and is
            // stored as red 255 with alpha 128.
            std::uint32_t pixel = 0;
            if (premultiplied) {
                // Light on a clear texel gets the least coverage there is,
                // so that a test that drops clear texels keeps it.
                const std::uint32_t colour = static_cast<std::uint32_t>(ToByte(r)) << 16 |
                                             static_cast<std::uint32_t>(ToByte(gr)) << 8 |
                                             static_cast<std::uint32_t>(ToByte(b));
                const int coverage = colour != 0 ? std::max(1, ToByte(a)) : ToByte(a);
                pixel = static_cast<std::uint32_t>(coverage) << 24 | colour;
            } else if (a > 0.0)
                pixel = static_cast<std::uint32_t>(ToByte(a)) << 24 | static_cast<std::uint32_t>(ToByte(r / a)) << 16 |
                        static_cast<std::uint32_t>(ToByte(gr / a)) << 8 | static_cast<std::uint32_t>(ToByte(b / a));
            out[y * width + x] = pixel;
        }
    }
    return true;
}

bool RelicUnderlay::Draw(Graphics* g, const std::vector<Layer>& layers, float x, float y, bool ownIdentity) {
    if (layers.empty())
        return true;
    const bool premultiplied = AnyAdditive(layers);
    Graphics3D* g3d = g->Get3D();
    // Premultiplied pixels need a blend that only the 3D device can be given, so this refusal
    // comes before anything is built or any state is changed.
    if (premultiplied && g3d == nullptr)
        return false;
    if (!mPicture || layers != mLayers) {
        // The box starts from the first layer and grows to the union; layers may lie at negative
        // places, and the corner kept in mLeft and mTop makes up for that when drawing.
        int left = layers[0].mX, top = layers[0].mY;
        int right = left + layers[0].mWidth, bottom = top + layers[0].mHeight;
        for (const Layer& layer : layers) {
            left = std::min(left, layer.mX);
            top = std::min(top, layer.mY);
            right = std::max(right, layer.mX + layer.mWidth);
            bottom = std::max(bottom, layer.mY + layer.mHeight);
        }
        if (right <= left || bottom <= top)
            return false;
        auto picture = std::make_unique<MemoryImage>();
        picture->SetImageMode(true, true);
        picture->Create(right - left, bottom - top);
        std::uint32_t* bits = picture->GetBits();
        // A failed build also drops the older picture, so nothing outdated is held and the next
        // Draw tries again.
        if (bits == nullptr || !Composite(layers, left, top, right - left, bottom - top, bits)) {
            mPicture.reset();
            mLayers.clear();
            mParts.clear();
            return false;
        }
        // Light with no coverage keeps the least alpha, 1: above 0 is seen.
        mParts = SeenParts(bits, right - left, bottom - top, 0, 1);
        picture->CommitBits();
        mPicture = std::move(picture);
        mLayers = layers;
        mLeft = left;
        mTop = top;
        ++mBuilds;
    }
    // The tints are already in the pixels; drawing with the caller's colour would apply a second
    // one.
    const Color before = g->GetColor();
    const bool colorized = g->GetColorizeImages();
    g->SetColorizeImages(false);
    g->SetColor(Color::White);
    // The colour already carries its alpha, so the source factor is one. Light with coverage 1 is
    // added in full and dims the background by only 1/255.
    if (premultiplied)
        g3d->SetBlend(Graphics3D::BlendMode_One, Graphics3D::BlendMode_InvSrcAlpha);
    // The texels at alpha 0 are dropped by the test the relics are drawn
    // with, and add nothing without it.
    if (mParts.empty())
        Utils::DrawImageF(g, mPicture.get(), x + static_cast<float>(mLeft), y + static_cast<float>(mTop), 0);
    else
        DrawParts(g, mPicture.get(), x + static_cast<float>(mLeft), y + static_cast<float>(mTop), mParts, ownIdentity);
    // The blend returns to the default whatever it was on entry, whereas colour and colourising
    // are put back as they were found.
    if (premultiplied)
        g3d->SetBlend(Graphics3D::BlendMode_Default, Graphics3D::BlendMode_Default);
    g->SetColor(before);
    g->SetColorizeImages(colorized);
    return true;
}

} // namespace Gliv
