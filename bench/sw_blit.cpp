// Software blits of memory images against pixman on the same work: a sprite
// with opaque, transparent and translucent runs drawn over an opaque
// destination, plain, tinted, and point-sampled at twice its size.

#include "foundation/Color.h"
#include "graphics/MemoryImage.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using namespace Gliv;

constexpr int kSourceSize = 256;
constexpr int kDestSize = 512;
const Color kTint(200, 150, 100, 200);

// A disc with a soft rim on a transparent background, striped so that runs
// of every alpha class alternate along each row.
std::vector<std::uint32_t> MakeSprite()
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kSourceSize * kSourceSize));
    const int centre = kSourceSize / 2;
    for (int y = 0; y < kSourceSize; ++y)
        for (int x = 0; x < kSourceSize; ++x) {
            const int dx = x - centre;
            const int dy = y - centre;
            const int distance = dx * dx + dy * dy;
            std::uint32_t alpha = 0;
            if (distance < 100 * 100)
                alpha = (x / 16) % 4 == 3 ? 160 : 255;
            else if (distance < 120 * 120)
                alpha = static_cast<std::uint32_t>(255 - (distance - 100 * 100) * 255 / (120 * 120 - 100 * 100));
            const std::uint32_t colour = static_cast<std::uint32_t>((x * 7) & 0xFF) << 16 |
                                         static_cast<std::uint32_t>((y * 5) & 0xFF) << 8 |
                                         static_cast<std::uint32_t>((x + y) & 0xFF);
            pixels[static_cast<std::size_t>(y * kSourceSize + x)] = alpha << 24 | colour;
        }
    return pixels;
}

std::unique_ptr<MemoryImage> MakeMemoryImage(const std::vector<std::uint32_t>& pixels, int size)
{
    auto image = std::make_unique<MemoryImage>(nullptr);
    image->SetSkipTriReps(true);
    image->SetBits(pixels.data(), size, size, true);
    return image;
}

std::vector<std::uint32_t> OpaqueBackground()
{
    return std::vector<std::uint32_t>(static_cast<std::size_t>(kDestSize * kDestSize), 0xFF203040u);
}

// pixman blends premultiplied colour.
std::vector<std::uint32_t> Premultiplied(const std::vector<std::uint32_t>& pixels)
{
    std::vector<std::uint32_t> out(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const std::uint32_t a = pixels[i] >> 24;
        auto scale = [&](int shift) { return ((pixels[i] >> shift & 0xFF) * a + 127) / 255 << shift; };
        out[i] = a << 24 | scale(16) | scale(8) | scale(0);
    }
    return out;
}

struct PixmanScene {
    std::vector<std::uint32_t> mSourcePixels = Premultiplied(MakeSprite());
    std::vector<std::uint32_t> mDestPixels = OpaqueBackground();
    pixman_image_t* mSource = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSourceSize, kSourceSize,
                                                       mSourcePixels.data(), kSourceSize * 4);
    pixman_image_t* mDest =
        pixman_image_create_bits(PIXMAN_x8r8g8b8, kDestSize, kDestSize, mDestPixels.data(), kDestSize * 4);

    PixmanScene() = default;
    PixmanScene(const PixmanScene&) = delete;
    PixmanScene& operator=(const PixmanScene&) = delete;
    ~PixmanScene()
    {
        pixman_image_unref(mSource);
        pixman_image_unref(mDest);
    }
};

void OursPlainBlit(benchmark::State& state)
{
    auto source = MakeMemoryImage(MakeSprite(), kSourceSize);
    auto dest = MakeMemoryImage(OpaqueBackground(), kDestSize);
    for (auto _ : state)
        dest->Blt(source.get(), 100, 100, TRect<int>(0, 0, kSourceSize, kSourceSize), Color::White, DrawMode_Normal);
    benchmark::DoNotOptimize(dest->GetBits());
    state.SetItemsProcessed(state.iterations() * kSourceSize * kSourceSize);
}
BENCHMARK(OursPlainBlit);

void PixmanPlainBlit(benchmark::State& state)
{
    PixmanScene scene;
    for (auto _ : state)
        pixman_image_composite32(PIXMAN_OP_OVER, scene.mSource, nullptr, scene.mDest, 0, 0, 0, 0, 100, 100,
                                 kSourceSize, kSourceSize);
    benchmark::DoNotOptimize(scene.mDestPixels.data());
    state.SetItemsProcessed(state.iterations() * kSourceSize * kSourceSize);
}
BENCHMARK(PixmanPlainBlit);

void OursTintedBlit(benchmark::State& state)
{
    auto source = MakeMemoryImage(MakeSprite(), kSourceSize);
    auto dest = MakeMemoryImage(OpaqueBackground(), kDestSize);
    for (auto _ : state)
        dest->Blt(source.get(), 100, 100, TRect<int>(0, 0, kSourceSize, kSourceSize), kTint, DrawMode_Normal);
    benchmark::DoNotOptimize(dest->GetBits());
    state.SetItemsProcessed(state.iterations() * kSourceSize * kSourceSize);
}
BENCHMARK(OursTintedBlit);

// The tint as a solid component-alpha mask: each channel scaled by its own
// factor, then OVER.
void PixmanTintedBlit(benchmark::State& state)
{
    PixmanScene scene;
    const pixman_color_t tint{static_cast<std::uint16_t>(kTint.mRed * kTint.mAlpha / 255 * 257),
                              static_cast<std::uint16_t>(kTint.mGreen * kTint.mAlpha / 255 * 257),
                              static_cast<std::uint16_t>(kTint.mBlue * kTint.mAlpha / 255 * 257),
                              static_cast<std::uint16_t>(kTint.mAlpha * 257)};
    pixman_image_t* mask = pixman_image_create_solid_fill(&tint);
    pixman_image_set_component_alpha(mask, 1);
    for (auto _ : state)
        pixman_image_composite32(PIXMAN_OP_OVER, scene.mSource, mask, scene.mDest, 0, 0, 0, 0, 100, 100,
                                 kSourceSize, kSourceSize);
    pixman_image_unref(mask);
    benchmark::DoNotOptimize(scene.mDestPixels.data());
    state.SetItemsProcessed(state.iterations() * kSourceSize * kSourceSize);
}
BENCHMARK(PixmanTintedBlit);

void OursDoubleStretch(benchmark::State& state)
{
    auto source = MakeMemoryImage(MakeSprite(), kSourceSize);
    auto dest = MakeMemoryImage(OpaqueBackground(), kDestSize);
    const TRect<int> whole(0, 0, kDestSize, kDestSize);
    for (auto _ : state)
        dest->BltStretched(source.get(), whole, TRect<int>(0, 0, kSourceSize, kSourceSize), whole, Color::White,
                           DrawMode_Normal, true, false);
    benchmark::DoNotOptimize(dest->GetBits());
    state.SetItemsProcessed(state.iterations() * kDestSize * kDestSize);
}
BENCHMARK(OursDoubleStretch);

void PixmanDoubleStretch(benchmark::State& state)
{
    PixmanScene scene;
    pixman_transform_t half;
    pixman_transform_init_scale(&half, pixman_double_to_fixed(0.5), pixman_double_to_fixed(0.5));
    pixman_image_set_transform(scene.mSource, &half);
    pixman_image_set_filter(scene.mSource, PIXMAN_FILTER_NEAREST, nullptr, 0);
    for (auto _ : state)
        pixman_image_composite32(PIXMAN_OP_OVER, scene.mSource, nullptr, scene.mDest, 0, 0, 0, 0, 0, 0, kDestSize,
                                 kDestSize);
    benchmark::DoNotOptimize(scene.mDestPixels.data());
    state.SetItemsProcessed(state.iterations() * kDestSize * kDestSize);
}
BENCHMARK(PixmanDoubleStretch);

} // namespace
