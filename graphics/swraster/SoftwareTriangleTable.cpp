/*
 * Maps each 8-bit key to the span filler that draws it. A key is first decoded into a variant,
 * then the variant picks a destination policy and a template instance of FillSoftwareTriangle.
 * InitSoftwareTriangleTable does this for all 256 keys, so a draw costs one table lookup.
 * RegisterSoftwareTriangleFunc replaces single slots and has to run after the initialisation,
 * which would otherwise overwrite its entry. The table is shared and written without a lock, so
 * both belong before any drawing thread starts.
 */
#include "graphics/swraster/AdditiveSpanRules.h"
#include "graphics/swraster/BilinearSpanRules.h"
#include "graphics/swraster/DestinationFormats.h"
#include "graphics/swraster/NormalSpanRules.h"
#include "graphics/swraster/SoftwareTriangleVariant.h"
#include "graphics/swraster/TriangleWalker.h"

#include <array>
#include <utility>

namespace Gliv {

// Static storage starts as null pointers, which is why the callers test a slot before calling it.
SoftwareTriangleFiller SoftwareTriangleTable[kSoftwareTriangleTableSize] = {};

// Gives keys with nothing to draw a callable entry, so after initialisation a null slot can come
// just from a registration.
void NullSoftwareTriangleFiller(const SoftwareTriangleVertex*, void*, int, const SoftwareTriangleTexture*,
                                const SoftwareTriangleColor*)
{
}

// The results are already in place under SoftwareTriangleKey_FormatMask and can be combined with
// the other bits directly. Unknown formats share the slots of 0x8888.
SoftwareTriangleKey GetSoftwareTriangleFormatBits(int pixelFormat)
{
    switch (pixelFormat) {
    case SoftwarePixelFormat_888:
        return 0x20;
    case SoftwarePixelFormat_565:
        return 0x40;
    case SoftwarePixelFormat_555:
        return 0x60;
    default:
        return 0x00;
    }
}

SoftwareTriangleVariant DescribeSoftwareTriangleKey(SoftwareTriangleKey key)
{
    SoftwareTriangleVariant variant;
    // The two format bits become a number from 0 to 3; 0x565 has bits 0x40 and gives 2. The
    // enumerators must therefore keep the order 0x8888, 0x888, 0x565, 0x555.
    variant.mDestination = static_cast<SoftwareTriangleDestination>((key & SoftwareTriangleKey_FormatMask) >> 5);
    const bool vertexColours = (key & SoftwareTriangleKey_VertexColours) != 0;
    const bool colour = (key & SoftwareTriangleKey_Colour) != 0;
    // An untextured key leaves early, with just the destination and shading filled in. Without
    // vertex colours it draws nothing, even when a constant colour is set.
    if (!(key & SoftwareTriangleKey_Textured)) {
        // Smoothing and alpha change nothing here, and the additive keys draw
        // exactly as the normal ones.
        if (!vertexColours)
            variant.mShading = SoftwareTriangleShading::Nothing;
        else
            variant.mShading = colour ? SoftwareTriangleShading::VertexColourTinted : SoftwareTriangleShading::VertexColour;
        return variant;
    }
    variant.mShading = (key & SoftwareTriangleKey_Smoothing) ? SoftwareTriangleShading::Bilinear
                                                             : SoftwareTriangleShading::PointSampled;
    // Into 0x8888 the additive keys draw as the normal ones.
    variant.mAdditive =
        (key & SoftwareTriangleKey_Additive) != 0 && variant.mDestination != SoftwareTriangleDestination::Argb8888;
    variant.mColour = colour;
    variant.mVertexColours = vertexColours;
    variant.mAlpha = (key & SoftwareTriangleKey_Alpha) != 0;
    return variant;
}

namespace {

// The eight textured members of one family, indexed by the key's colour,
// vertex-colour and alpha bits (0x02, 0x04, 0x08) shifted down by one.
template <template <bool, bool, bool> class Rule, unsigned... kBits>
constexpr std::array<SoftwareTriangleFiller, 8> MakeTexturedFillers(std::integer_sequence<unsigned, kBits...>)
{
    // The position in the expansion is the index: entry 5 is binary 101, so it has colour and
    // alpha but no vertex colours. SelectFiller must compose its index with the same bit order.
    return {&FillSoftwareTriangle<Rule<(kBits & 1) != 0, (kBits & 2) != 0, (kBits & 4) != 0>>...};
}

template <template <bool, bool, bool> class Rule>
constexpr std::array<SoftwareTriangleFiller, 8> kTexturedFillers =
    MakeTexturedFillers<Rule>(std::make_integer_sequence<unsigned, 8>{});

// Binds the destination, and for bilinear rules the additive flag, so that every rule takes the
// same three flags MakeTexturedFillers expects.
template <class Destination>
struct Family {
    template <bool kColour, bool kVertexColours, bool kAlpha>
    using PointSampled = PointSampledRule<Destination, kColour, kVertexColours, kAlpha>;
    template <bool kColour, bool kVertexColours, bool kAlpha>
    using AdditivePointSampled = AdditivePointSampledRule<Destination, kColour, kVertexColours, kAlpha>;
    template <bool kColour, bool kVertexColours, bool kAlpha>
    using Bilinear = BilinearRule<Destination, false, kColour, kVertexColours, kAlpha>;
    template <bool kColour, bool kVertexColours, bool kAlpha>
    using AdditiveBilinear = BilinearRule<Destination, true, kColour, kVertexColours, kAlpha>;
};

// kHasAdditiveBlend is false for 0x8888, whose additive keys draw, and so
// describe, as the normal ones: its additive rules are never built.
template <class Destination, bool kHasAdditiveBlend>
SoftwareTriangleFiller SelectFiller(const SoftwareTriangleVariant& variant)
{
    using F = Family<Destination>;
    const bool additive = variant.mAdditive;
    // Repeats the key's bit order: colour 1, vertex colours 2, alpha 4. Colour with alpha gives 5.
    const int bits = (variant.mColour ? 1 : 0) | (variant.mVertexColours ? 2 : 0) | (variant.mAlpha ? 4 : 0);
    switch (variant.mShading) {
    case SoftwareTriangleShading::VertexColour:
        return &FillSoftwareTriangle<VertexColourRule<Destination, false>>;
    case SoftwareTriangleShading::VertexColourTinted:
        return &FillSoftwareTriangle<VertexColourRule<Destination, true>>;
    case SoftwareTriangleShading::PointSampled:
        // A plain if would still instantiate the additive rules for a destination that has no
        // additive blend; if constexpr discards the branch.
        if constexpr (kHasAdditiveBlend) {
            if (additive)
                return kTexturedFillers<F::template AdditivePointSampled>[bits];
        }
        return kTexturedFillers<F::template PointSampled>[bits];
    case SoftwareTriangleShading::Bilinear:
        if constexpr (kHasAdditiveBlend) {
            if (additive)
                return kTexturedFillers<F::template AdditiveBilinear>[bits];
        }
        return kTexturedFillers<F::template Bilinear>[bits];
    // Leaves the switch for the null filler, so the result is never a null pointer.
    case SoftwareTriangleShading::Nothing:
        break;
    }
    return NullSoftwareTriangleFiller;
}

} // namespace

// Turns the run-time destination into a template argument, with the flag telling whether additive
// rules exist for it.
SoftwareTriangleFiller SelectSoftwareTriangleFiller(SoftwareTriangleKey key)
{
    const SoftwareTriangleVariant variant = DescribeSoftwareTriangleKey(key);
    switch (variant.mDestination) {
    case SoftwareTriangleDestination::Xrgb888:
        return SelectFiller<Xrgb888Destination, true>(variant);
    case SoftwareTriangleDestination::Rgb565:
        return SelectFiller<Rgb565Destination, true>(variant);
    case SoftwareTriangleDestination::Rgb555:
        return SelectFiller<Rgb555Destination, true>(variant);
    // Leaves the switch to share the final return, which also gives the function a result for any
    // other value.
    case SoftwareTriangleDestination::Argb8888:
        break;
    }
    return SelectFiller<Argb8888Destination, false>(variant);
}

void InitSoftwareTriangleTable()
{
    // The counter is an int because an 8-bit key would wrap from 255 to 0 and the loop would never
    // end.
    for (int key = 0; key < kSoftwareTriangleTableSize; ++key)
        SoftwareTriangleTable[key] = SelectSoftwareTriangleFiller(static_cast<SoftwareTriangleKey>(key));
}

// Builds the key from the flags exactly as given: unlike DrawSoftwareTriangles, it does not add
// the alpha bit for bilinear draws, and it neither clips nor converts the triangle.
void DispatchSoftwareTriangle(bool textured, bool blended, bool vertexColours, bool tinted,
                              const SoftwareTriangleVertex* triangle, void* destination, int pitch,
                              const SoftwareTriangleTexture* texture, const SoftwareTriangleColor* colour,
                              int pixelFormat, bool bilinear, bool additive)
{
    // A textured, blended draw into 0x565 makes 0x40 | 0x10 | 0x08 = 0x58.
    SoftwareTriangleKey key = GetSoftwareTriangleFormatBits(pixelFormat);
    if (bilinear)
        key |= SoftwareTriangleKey_Smoothing;
    if (tinted)
        key |= SoftwareTriangleKey_Colour;
    if (vertexColours)
        key |= SoftwareTriangleKey_VertexColours;
    if (blended)
        key |= SoftwareTriangleKey_Alpha;
    if (textured)
        key |= SoftwareTriangleKey_Textured;
    if (additive)
        key |= SoftwareTriangleKey_Additive;
    if (const SoftwareTriangleFiller filler = SoftwareTriangleTable[key])
        filler(triangle, destination, pitch, texture, colour);
}

void RegisterSoftwareTriangleFunc(bool textured, bool alpha, bool vertexColours, bool colour, int pixelFormat,
                                  std::uint8_t extraBits, SoftwareTriangleFiller filler)
{
    // extraBits is merged whole, so any other key bit set in it also takes part in choosing the
    // slot.
    SoftwareTriangleKey key = GetSoftwareTriangleFormatBits(pixelFormat) | extraBits;
    if (textured)
        key |= SoftwareTriangleKey_Textured;
    if (alpha)
        key |= SoftwareTriangleKey_Alpha;
    if (vertexColours)
        key |= SoftwareTriangleKey_VertexColours;
    if (colour)
        key |= SoftwareTriangleKey_Colour;
    // Changes this one slot; a null filler makes its key draw nothing.
    SoftwareTriangleTable[key] = filler;
}

} // namespace Gliv
