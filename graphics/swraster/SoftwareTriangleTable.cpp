#include "graphics/swraster/DestinationFormats.h"
#include "graphics/swraster/NormalSpanRules.h"
#include "graphics/swraster/SoftwareTriangleVariant.h"
#include "graphics/swraster/TriangleWalker.h"

#include <array>
#include <utility>

namespace Gliv {

SoftwareTriangleFiller SoftwareTriangleTable[kSoftwareTriangleTableSize] = {};

void NullSoftwareTriangleFiller(const SoftwareTriangleVertex*, void*, int, const SoftwareTriangleTexture*,
                                const SoftwareTriangleColor*)
{
}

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
    variant.mDestination = static_cast<SoftwareTriangleDestination>((key & SoftwareTriangleKey_FormatMask) >> 5);
    const bool vertexColours = (key & SoftwareTriangleKey_VertexColours) != 0;
    const bool colour = (key & SoftwareTriangleKey_Colour) != 0;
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
    variant.mAdditive = (key & SoftwareTriangleKey_Additive) != 0;
    variant.mColour = colour;
    variant.mVertexColours = vertexColours;
    variant.mAlpha = (key & SoftwareTriangleKey_Alpha) != 0;
    return variant;
}

// The one list of what is still to come: the 0x888, 0x565 and 0x555
// destinations, and the textured fillers of additive and of bilinear keys.
bool IsSoftwareTriangleVariantServed(const SoftwareTriangleVariant& variant)
{
    if (variant.mShading == SoftwareTriangleShading::Nothing)
        return true;
    if (variant.mDestination != SoftwareTriangleDestination::Argb8888)
        return false;
    if (variant.mShading == SoftwareTriangleShading::Bilinear)
        return false;
    return !(variant.mShading == SoftwareTriangleShading::PointSampled && variant.mAdditive);
}

namespace {

template <class Destination, unsigned kBits>
constexpr SoftwareTriangleFiller kPointSampledFiller =
    &FillSoftwareTriangle<PointSampledRule<Destination, (kBits & 1) != 0, (kBits & 2) != 0, (kBits & 4) != 0>>;

template <class Destination, unsigned... kBits>
constexpr std::array<SoftwareTriangleFiller, 8> MakePointSampledFillers(std::integer_sequence<unsigned, kBits...>)
{
    return {kPointSampledFiller<Destination, kBits>...};
}

// Indexed by the key's colour, vertex-colour and alpha bits (0x02, 0x04, 0x08) shifted down by one.
template <class Destination>
constexpr std::array<SoftwareTriangleFiller, 8> kPointSampledFillers =
    MakePointSampledFillers<Destination>(std::make_integer_sequence<unsigned, 8>{});

template <class Destination>
SoftwareTriangleFiller SelectNormalFiller(const SoftwareTriangleVariant& variant)
{
    switch (variant.mShading) {
    case SoftwareTriangleShading::VertexColour:
        return &FillSoftwareTriangle<VertexColourRule<Destination, false>>;
    case SoftwareTriangleShading::VertexColourTinted:
        return &FillSoftwareTriangle<VertexColourRule<Destination, true>>;
    case SoftwareTriangleShading::PointSampled:
        return kPointSampledFillers<Destination>[(variant.mColour ? 1 : 0) | (variant.mVertexColours ? 2 : 0) |
                                                 (variant.mAlpha ? 4 : 0)];
    default:
        return nullptr;
    }
}

} // namespace

SoftwareTriangleFiller SelectSoftwareTriangleFiller(SoftwareTriangleKey key)
{
    const SoftwareTriangleVariant variant = DescribeSoftwareTriangleKey(key);
    if (variant.mShading == SoftwareTriangleShading::Nothing)
        return NullSoftwareTriangleFiller;
    if (!IsSoftwareTriangleVariantServed(variant))
        return nullptr;
    return SelectNormalFiller<Argb8888Destination>(variant);
}

void InitSoftwareTriangleTable()
{
    for (int key = 0; key < kSoftwareTriangleTableSize; ++key)
        SoftwareTriangleTable[key] = SelectSoftwareTriangleFiller(static_cast<SoftwareTriangleKey>(key));
}

void RegisterSoftwareTriangleFunc(bool textured, bool alpha, bool vertexColours, bool colour, int pixelFormat,
                                  std::uint8_t extraBits, SoftwareTriangleFiller filler)
{
    SoftwareTriangleKey key = GetSoftwareTriangleFormatBits(pixelFormat) | extraBits;
    if (textured)
        key |= SoftwareTriangleKey_Textured;
    if (alpha)
        key |= SoftwareTriangleKey_Alpha;
    if (vertexColours)
        key |= SoftwareTriangleKey_VertexColours;
    if (colour)
        key |= SoftwareTriangleKey_Colour;
    SoftwareTriangleTable[key] = filler;
}

} // namespace Gliv
