// The software triangle entry with any vertices (huge, tiny, NaN, infinite),
// any clip rectangle the contract allows, every key and every destination
// format. Traps when a pixel outside the clip rectangle changes.

#include "foundation/Color.h"
#include "foundation/Rect.h"
#include "graphics/MemoryImage.h"
#include "graphics/swraster/SoftwareTriangle.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using namespace Gliv;

// Draws one batch of triangles into a patterned buffer and compares every byte with a copy taken
// beforehand. The image sits inside a border of kGuard pixels on all sides, so a stray write close
// to it lands in memory the check can see. Each changed byte is mapped back to a row and column of
// the image, and one outside the clip rectangle traps. Buffer size, origin and that mapping must
// all use the same rowStep and pixelSize.
constexpr int kGuard = 3;

// Mixes raw bit patterns, fixed extremes, any finite float and values around the image. An extent
// of 40 gives -80 to 120 in the last group, so many triangles cross the edges.
float ConsumeCoordinate(FuzzedDataProvider& in, float extent)
{
    static constexpr float kExtremes[] = {std::numeric_limits<float>::quiet_NaN(),
                                         std::numeric_limits<float>::infinity(),
                                         -std::numeric_limits<float>::infinity(),
                                         std::numeric_limits<float>::max(),
                                         -std::numeric_limits<float>::max(),
                                         1e30f,
                                         -1e30f,
                                         32767.5f,
                                         -32768.5f,
                                         0.0f,
                                         -0.0f};
    switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
        return std::bit_cast<float>(in.ConsumeIntegral<std::uint32_t>());
    case 1:
        return in.PickValueInArray(kExtremes);
    case 2:
        return in.ConsumeFloatingPoint<float>();
    default:
        return in.ConsumeFloatingPointInRange(-2.0f * extent, 3.0f * extent);
    }
}

// Maps any value into 0 to range - 1; range must be positive. The remainder takes the sign of the
// value, so -7 with range 5 gives -2 and is shifted to 3.
int Modulo(int value, int range)
{
    const int rest = static_cast<int>(static_cast<std::int64_t>(value) % range);
    return rest < 0 ? rest + range : rest;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool initialised = (InitSoftwareTriangleTable(), true);
    (void)initialised;
    FuzzedDataProvider in(data, size);

    static constexpr int kFormats[] = {0x8888, 0x888, 0x565, 0x555, 0};
    const int format = in.ConsumeBool() ? in.ConsumeIntegral<int>() : in.PickValueInArray(kFormats);
    // Every value other than the two 16-bit formats counts as four bytes per pixel, arbitrary ints
    // included.
    const int pixelSize = (format == 0x565 || format == 0x555) ? 2 : 4;
    const int width = in.ConsumeIntegralInRange(1, 40);
    const int height = in.ConsumeIntegralInRange(1, 40);
    const int pitch = (width + 2 * kGuard) * pixelSize + in.ConsumeIntegralInRange(0, 7);
    // The pitch may end in a part of a pixel, which is dropped here. For width 10 at two bytes and
    // 3 extra, the pitch is 16 * 2 + 3 = 35 and rows are 34 bytes apart.
    const int rowStep = pitch / pixelSize * pixelSize;

    // Any clip rectangle inside the destination; empty ones may lie anywhere.
    TRect<int> clip(in.ConsumeIntegral<int>(), in.ConsumeIntegral<int>(), in.ConsumeIntegral<int>(),
                    in.ConsumeIntegral<int>());
    if (clip.mWidth > 0 && clip.mHeight > 0) {
        clip.mX = Modulo(clip.mX, width);
        clip.mY = Modulo(clip.mY, height);
        // Uses the clip.mX already reduced above, so the right edge stays within the image: width
        // 10 and mX 7 leave a range of 3, and a raw width of 5 becomes 1 + 4 % 3 = 2.
        clip.mWidth = 1 + Modulo(clip.mWidth - 1, width - clip.mX);
        clip.mHeight = 1 + Modulo(clip.mHeight - 1, height - clip.mY);
    }

    // Opaque white selects the keys without the colour bit.
    Color colour = Color::White;
    if (in.ConsumeBool())
        colour = Color(in.ConsumeIntegral<int>(), in.ConsumeIntegral<int>(), in.ConsumeIntegral<int>(),
                       in.ConsumeIntegral<int>());
    const int drawMode = in.ConsumeIntegralInRange(-1, 2);
    const bool smoothing = in.ConsumeBool();
    const bool vertexColours = in.ConsumeBool();

    MemoryImage texture(nullptr);
    const bool textured = in.ConsumeBool();
    if (textured) {
        texture.SetSkipTriReps(true);
        const int textureWidth = in.ConsumeIntegralInRange(0, 9);
        const int textureHeight = in.ConsumeIntegralInRange(0, 9);
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(textureWidth) * textureHeight);
        for (std::uint32_t& p : pixels)
            p = in.ConsumeIntegral<std::uint32_t>();
        texture.SetBits(pixels.data(), textureWidth, textureHeight, false);
    }

    // Counts that are not a multiple of three, zero included, are passed on purpose.
    std::vector<SoftwarePolygonVertex> vertices(in.ConsumeIntegralInRange(0, 6));
    const float extent = static_cast<float>(width > height ? width : height);
    for (SoftwarePolygonVertex& v : vertices) {
        v.mX = ConsumeCoordinate(in, extent);
        v.mY = ConsumeCoordinate(in, extent);
        v.mU = ConsumeCoordinate(in, 1.0f);
        v.mV = ConsumeCoordinate(in, 1.0f);
        v.mColor = in.ConsumeIntegral<std::uint32_t>();
    }

    const std::size_t bytes = static_cast<std::size_t>(rowStep) * (height + 2 * kGuard);
    // Rounds up to whole words and adds one more, which the comparison covers as well.
    std::vector<std::uint32_t> buffer((bytes + 3) / 4 + 1);
    // The odd multiplier gives each word a different value, so stray fills or copied pixels are
    // likely to show. A write that stores the value already there goes unnoticed.
    for (std::size_t i = 0; i < buffer.size(); ++i)
        buffer[i] = static_cast<std::uint32_t>(i * 2654435761u);
    const std::vector<std::uint32_t> before = buffer;
    std::uint8_t* base = reinterpret_cast<std::uint8_t*>(buffer.data());
    std::uint8_t* origin = base + kGuard * rowStep + kGuard * pixelSize;

    DrawSoftwareTriangles(vertices.data(), static_cast<int>(vertices.size()), textured ? &texture : nullptr, colour,
                          drawMode, clip, origin, pitch, format, smoothing, vertexColours);

    const std::uint8_t* old = reinterpret_cast<const std::uint8_t*>(before.data());
    for (std::size_t i = 0; i < buffer.size() * 4; ++i) {
        if (base[i] == old[i])
            continue;
        const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(i) - kGuard * rowStep - kGuard * pixelSize;
        // Division rounds towards zero, so an offset of -5 would count as row 0; anything before
        // the origin is set to -1 instead, which no clip rectangle contains.
        const std::ptrdiff_t row = offset >= 0 ? offset / rowStep : -1;
        // The left border of a row shows up as the last columns of the row before. With width 10
        // and 17 pixels per row, columns 10 to 16 are border or padding, all beyond the clip's
        // right edge.
        const std::ptrdiff_t column = offset >= 0 ? (offset % rowStep) / pixelSize : -1;
        // An empty clip rectangle makes this false for every byte, so then nothing at all may
        // change. Testing the size first also keeps the sums from being computed with unreduced
        // coordinates, which could overflow.
        const bool inside = clip.mWidth > 0 && clip.mHeight > 0 && row >= clip.mY && row < clip.mY + clip.mHeight &&
                            column >= clip.mX && column < clip.mX + clip.mWidth;
        if (!inside)
            __builtin_trap();
    }
    return 0;
}
