// Every span filler of the table with random and degenerate triangles inside
// a small destination of its own pixel size, any texture (empty, one texel,
// odd sizes), any colour words and texture coordinates. Traps when a filler
// writes outside the destination or, where the slopes fit 16.16, when a pixel
// differs from the slow reference rendering.

#include "ReferenceRasteriser.h"

#include "graphics/swraster/SoftwareTriangle.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <vector>

namespace {

using namespace Gliv;

// Border, in words, around the destination: a write up to two pixels astray still lands in the
// buffer, where the final loop sees it.
constexpr int kGuard = 2;

// Picks a listed edge value, any 32-bit word, or a value from 0 to 255 in 16.16 form. Once the
// input has run out each choice falls to its lowest, which gives 0.
std::int32_t ConsumeChannelWord(FuzzedDataProvider& in)
{
    static constexpr std::int32_t kEdges[] = {0, 0x80000, 0x80001, 0xF00000, 0xF00001, 0xFF0000, 0x1000000, -1};
    switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0:
        return in.PickValueInArray(kEdges);
    case 1:
        return in.ConsumeIntegral<std::int32_t>();
    default:
        return in.ConsumeIntegralInRange<std::int32_t>(0, 0xFF0000);
    }
}

template <typename Word>
void Run(FuzzedDataProvider& in, SoftwareTriangleKey key)
{
    const int width = in.ConsumeIntegralInRange(1, 24);
    const int height = in.ConsumeIntegralInRange(1, 24);
    constexpr int kSize = static_cast<int>(sizeof(Word));
    // Up to kSize - 1 extra bytes go into the pitch and the division drops them again. With width
    // 5 and 16-bit words the pitch is 18 or 19 bytes and rowWords is 9 either way, so a filler has
    // to round down to whole words to stay on the rows.
    const int pitch = (width + 2 * kGuard) * kSize + in.ConsumeIntegralInRange(0, kSize - 1);
    const int rowWords = pitch / kSize;
    std::vector<Word> buffer(static_cast<std::size_t>(rowWords) * (height + 2 * kGuard));
    for (Word& w : buffer)
        w = static_cast<Word>(in.ConsumeIntegral<std::uint32_t>());
    const std::vector<Word> before = buffer;

    const int texWidth = in.ConsumeIntegralInRange(0, 9);
    const int texHeight = in.ConsumeIntegralInRange(0, 9);
    // The extra texel keeps the pointer valid when a side is 0: a 0 by 7 texture still has one
    // word behind it.
    std::vector<std::uint32_t> texels(static_cast<std::size_t>(texWidth) * texHeight + 1);
    for (std::uint32_t& t : texels)
        t = in.ConsumeIntegral<std::uint32_t>();
    const SoftwareTriangleTexture texture{texels.data(), 0, 0, 0, texWidth, texWidth * texHeight, texHeight};
    const SoftwareTriangleColor colour{in.ConsumeIntegralInRange(0, 255), in.ConsumeIntegralInRange(0, 255),
                                       in.ConsumeIntegralInRange(0, 255), in.ConsumeIntegralInRange(0, 255)};

    // Inside the destination, as the entry guarantees; often degenerate: a
    // corner repeated, three on one row, or three on one line.
    SoftwareTriangleVertex triangle[3];
    for (SoftwareTriangleVertex& v : triangle) {
        v.mX = in.ConsumeIntegralInRange<std::int32_t>(0, (width - 1) << 16);
        v.mY = in.ConsumeIntegralInRange<std::int32_t>(0, (height - 1) << 16);
        v.mAlpha = ConsumeChannelWord(in);
        v.mRed = ConsumeChannelWord(in);
        v.mGreen = ConsumeChannelWord(in);
        v.mBlue = ConsumeChannelWord(in);
        // Runs from three texels before the texture to two past its size, so with a width of 4 U
        // goes from -3.0 to 6.0.
        v.mU = in.ConsumeIntegralInRange<std::int32_t>(-0x30000, (texWidth + 2) << 16);
        v.mV = in.ConsumeIntegralInRange<std::int32_t>(-0x30000, (texHeight + 2) << 16);
    }
    switch (in.ConsumeIntegralInRange(0, 3)) {
    case 1:
        triangle[2].mX = triangle[0].mX;
        triangle[2].mY = triangle[0].mY;
        break;
    case 2:
        triangle[1].mY = triangle[0].mY;
        triangle[2].mY = triangle[0].mY;
        break;
    case 3:
        // Halfway between the first two corners, which cannot leave the destination since both
        // ends are inside it.
        triangle[2].mX = triangle[0].mX + (triangle[1].mX - triangle[0].mX) / 2;
        triangle[2].mY = triangle[0].mY + (triangle[1].mY - triangle[0].mY) / 2;
        break;
    default:
        break;
    }

    // The reference starts from the same pixels as the filler, so this copy has to be taken before
    // the filler runs.
    std::vector<std::uint32_t> expected(static_cast<std::size_t>(width) * height);
    auto at = [&](int x, int y) -> Word& {
        return buffer[static_cast<std::size_t>(y + kGuard) * rowWords + static_cast<std::size_t>(x + kGuard)];
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            expected[static_cast<std::size_t>(y) * width + x] = at(x, y);
    const Testing::ReferenceOutcome outcome =
        Testing::ReferenceFill(key, triangle, texture, colour, expected, width, height);

    const SoftwareTriangleVertex copy[3] = {triangle[0], triangle[1], triangle[2]};
    SoftwareTriangleTable[key](triangle, &at(0, 0), pitch, &texture, &colour);

    for (int i = 0; i < 3; ++i)
        if (copy[i].mX != triangle[i].mX || copy[i].mAlpha != triangle[i].mAlpha || copy[i].mU != triangle[i].mU)
            __builtin_trap();
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        // With width 5 a row is 9 words, so word 20 is column 2 of row 2, which is pixel (0, 0)
        // once the guard is taken off.
        const int x = static_cast<int>(i % rowWords) - kGuard;
        const int y = static_cast<int>(i / rowWords) - kGuard;
        const bool inside = x >= 0 && x < width && y >= 0 && y < height;
        if (!inside && buffer[i] != before[i])
            __builtin_trap();
        // The guard check above holds for every triangle, this one only where the reference says
        // the slopes fit. The cast cuts the 32-bit reference value to the pixel size.
        if (inside && outcome.mSlopesFit && buffer[i] != static_cast<Word>(expected[static_cast<std::size_t>(y) * width + x]))
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The table is filled once per process, before the first lookup.
    static const bool initialised = (InitSoftwareTriangleTable(), true);
    (void)initialised;
    FuzzedDataProvider in(data, size);
    const SoftwareTriangleKey key = in.ConsumeIntegral<std::uint8_t>();
    // Bit 0x40 of the key selects the 16-bit fillers, and Word has to match it.
    if (key & 0x40)
        Run<std::uint16_t>(in, key);
    else
        Run<std::uint32_t>(in, key);
    return 0;
}
