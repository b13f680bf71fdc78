// Software blits of memory images against pixman on the same work: a sprite
// with opaque, transparent and translucent runs drawn over an opaque or a
// translucent destination, plain, tinted, and point-sampled at twice its size.
// A translucent destination is put back before each blit (off the clock), or
// the sprite's opaque parts would make it opaque after the first. A memcpy of
// the sprite's rows is the yardstick no blit can beat. The "ChangedSource"
// draws change one sprite pixel before each blit, on both sides, so that no
// cache built from an earlier blit of the sprite serves the next.

#include "foundation/Color.h"
#include "graphics/MemoryImage.h"
#include "graphics/simd/SimdBlend.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstring>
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

constexpr std::uint32_t kOpaque = 0xFF203040u;
constexpr std::uint32_t kTranslucent = 0x80203040u;

std::vector<std::uint32_t> Background(std::uint32_t pixel)
{
    return std::vector<std::uint32_t>(static_cast<std::size_t>(kDestSize * kDestSize), pixel);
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
    std::vector<std::uint32_t> mBackground;
    std::vector<std::uint32_t> mDestPixels;
    pixman_image_t* mSource = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSourceSize, kSourceSize,
                                                       mSourcePixels.data(), kSourceSize * 4);
    pixman_image_t* mDest;

    explicit PixmanScene(std::uint32_t background)
        : mBackground(Premultiplied(Background(background))), mDestPixels(mBackground),
          mDest(pixman_image_create_bits(background >> 24 == 255 ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, kDestSize,
                                         kDestSize, mDestPixels.data(), kDestSize * 4))
    {
    }
    PixmanScene(const PixmanScene&) = delete;
    PixmanScene& operator=(const PixmanScene&) = delete;
    ~PixmanScene()
    {
        pixman_image_unref(mSource);
        pixman_image_unref(mDest);
    }
};

// Runs draw() once per iteration; a translucent destination is restored from
// its background first, with the clock stopped.
template <typename Draw>
void Loop(benchmark::State& state, std::uint32_t background, std::uint32_t* dest,
          const std::vector<std::uint32_t>& restore, Draw draw)
{
    const bool reset = background >> 24 != 255;
    for (auto _ : state) {
        if (reset) {
            state.PauseTiming();
            std::memcpy(dest, restore.data(), restore.size() * sizeof(std::uint32_t));
            state.ResumeTiming();
        }
        draw();
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(dest);
}

// How the source stands at each blit.
enum class Source {
    // Unchanged since the blits before: whatever a blit caches of it holds.
    Settled,
    // One pixel changed just before every blit (in the clock), as in a
    // sprite drawn anew each frame: nothing cached of it holds.
    Changed,
};

// The sprite pixel every changed-source draw touches: an opaque one inside
// the disc, whose blue channel's lowest bit is flipped.
constexpr std::size_t kTouchedPixel = static_cast<std::size_t>(kSourceSize / 2) * kSourceSize + kSourceSize / 2;

void TouchOurs(MemoryImage& source)
{
    source.GetBits()[kTouchedPixel] ^= 1u;
    source.BitsChanged();
}

void TouchPixman(PixmanScene& scene)
{
    scene.mSourcePixels[kTouchedPixel] ^= 1u;
}

void OursBlit(benchmark::State& state, std::uint32_t background, const Color& colour, Source kind)
{
    auto source = MakeMemoryImage(MakeSprite(), kSourceSize);
    const std::vector<std::uint32_t> pixels = Background(background);
    auto dest = MakeMemoryImage(pixels, kDestSize);
    state.SetLabel(SimdBlend::VectorTargetName());
    const bool changed = kind == Source::Changed;
    Loop(state, background, dest->GetBits(), pixels, [&] {
        if (changed)
            TouchOurs(*source);
        dest->Blt(source.get(), 100, 100, TRect<int>(0, 0, kSourceSize, kSourceSize), colour, DrawMode_Normal);
    });
    state.SetItemsProcessed(state.iterations() * kSourceSize * kSourceSize);
}

void OursPlainBlit(benchmark::State& state, std::uint32_t background, Source kind)
{
    OursBlit(state, background, Color::White, kind);
}

void PixmanPlainBlit(benchmark::State& state, std::uint32_t background, Source kind)
{
    PixmanScene scene(background);
    const bool changed = kind == Source::Changed;
    Loop(state, background, scene.mDestPixels.data(), scene.mBackground, [&] {
        if (changed)
            TouchPixman(scene);
        pixman_image_composite32(PIXMAN_OP_OVER, scene.mSource, nullptr, scene.mDest, 0, 0, 0, 0, 100, 100,
                                 kSourceSize, kSourceSize);
    });
    state.SetItemsProcessed(state.iterations() * kSourceSize * kSourceSize);
}

void OursTintedBlit(benchmark::State& state, std::uint32_t background, Source kind)
{
    OursBlit(state, background, kTint, kind);
}

// The tint as a solid component-alpha mask: each channel scaled by its own
// factor, then OVER.
void PixmanTintedBlit(benchmark::State& state, std::uint32_t background, Source kind)
{
    PixmanScene scene(background);
    const bool changed = kind == Source::Changed;
    const pixman_color_t tint{static_cast<std::uint16_t>(kTint.mRed * kTint.mAlpha / 255 * 257),
                              static_cast<std::uint16_t>(kTint.mGreen * kTint.mAlpha / 255 * 257),
                              static_cast<std::uint16_t>(kTint.mBlue * kTint.mAlpha / 255 * 257),
                              static_cast<std::uint16_t>(kTint.mAlpha * 257)};
    pixman_image_t* mask = pixman_image_create_solid_fill(&tint);
    pixman_image_set_component_alpha(mask, 1);
    Loop(state, background, scene.mDestPixels.data(), scene.mBackground, [&] {
        if (changed)
            TouchPixman(scene);
        pixman_image_composite32(PIXMAN_OP_OVER, scene.mSource, mask, scene.mDest, 0, 0, 0, 0, 100, 100,
                                 kSourceSize, kSourceSize);
    });
    pixman_image_unref(mask);
    state.SetItemsProcessed(state.iterations() * kSourceSize * kSourceSize);
}

void OursDoubleStretch(benchmark::State& state, std::uint32_t background)
{
    auto source = MakeMemoryImage(MakeSprite(), kSourceSize);
    const std::vector<std::uint32_t> pixels = Background(background);
    auto dest = MakeMemoryImage(pixels, kDestSize);
    const TRect<int> whole(0, 0, kDestSize, kDestSize);
    state.SetLabel(SimdBlend::VectorTargetName());
    Loop(state, background, dest->GetBits(), pixels, [&] {
        dest->BltStretched(source.get(), whole, TRect<int>(0, 0, kSourceSize, kSourceSize), whole, Color::White,
                           DrawMode_Normal, true, false);
    });
    state.SetItemsProcessed(state.iterations() * kDestSize * kDestSize);
}

void PixmanDoubleStretch(benchmark::State& state, std::uint32_t background)
{
    PixmanScene scene(background);
    pixman_transform_t half;
    pixman_transform_init_scale(&half, pixman_double_to_fixed(0.5), pixman_double_to_fixed(0.5));
    pixman_image_set_transform(scene.mSource, &half);
    pixman_image_set_filter(scene.mSource, PIXMAN_FILTER_NEAREST, nullptr, 0);
    Loop(state, background, scene.mDestPixels.data(), scene.mBackground, [&] {
        pixman_image_composite32(PIXMAN_OP_OVER, scene.mSource, nullptr, scene.mDest, 0, 0, 0, 0, 0, 0, kDestSize,
                                 kDestSize);
    });
    state.SetItemsProcessed(state.iterations() * kDestSize * kDestSize);
}

// The plain blit's bytes moved by memcpy, a row at a time.
void MemcpyRowCopy(benchmark::State& state)
{
    const std::vector<std::uint32_t> source = MakeSprite();
    std::vector<std::uint32_t> dest = Background(kOpaque);
    for (auto _ : state) {
        for (int row = 0; row < kSourceSize; ++row)
            std::memcpy(&dest[static_cast<std::size_t>(100 + row) * kDestSize + 100],
                        &source[static_cast<std::size_t>(row) * kSourceSize], kSourceSize * sizeof(std::uint32_t));
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(dest.data());
    state.SetItemsProcessed(state.iterations() * kSourceSize * kSourceSize);
}

BENCHMARK(MemcpyRowCopy);
BENCHMARK_CAPTURE(OursPlainBlit, OverOpaque, kOpaque, Source::Settled);
BENCHMARK_CAPTURE(PixmanPlainBlit, OverOpaque, kOpaque, Source::Settled);
BENCHMARK_CAPTURE(OursPlainBlit, OverTranslucent, kTranslucent, Source::Settled);
BENCHMARK_CAPTURE(PixmanPlainBlit, OverTranslucent, kTranslucent, Source::Settled);
BENCHMARK_CAPTURE(OursTintedBlit, OverOpaque, kOpaque, Source::Settled);
BENCHMARK_CAPTURE(PixmanTintedBlit, OverOpaque, kOpaque, Source::Settled);
BENCHMARK_CAPTURE(OursTintedBlit, OverTranslucent, kTranslucent, Source::Settled);
BENCHMARK_CAPTURE(PixmanTintedBlit, OverTranslucent, kTranslucent, Source::Settled);
BENCHMARK_CAPTURE(OursPlainBlit, ChangedSourceOverOpaque, kOpaque, Source::Changed);
BENCHMARK_CAPTURE(PixmanPlainBlit, ChangedSourceOverOpaque, kOpaque, Source::Changed);
BENCHMARK_CAPTURE(OursPlainBlit, ChangedSourceOverTranslucent, kTranslucent, Source::Changed);
BENCHMARK_CAPTURE(PixmanPlainBlit, ChangedSourceOverTranslucent, kTranslucent, Source::Changed);
BENCHMARK_CAPTURE(OursTintedBlit, ChangedSourceOverOpaque, kOpaque, Source::Changed);
BENCHMARK_CAPTURE(PixmanTintedBlit, ChangedSourceOverOpaque, kOpaque, Source::Changed);
BENCHMARK_CAPTURE(OursTintedBlit, ChangedSourceOverTranslucent, kTranslucent, Source::Changed);
BENCHMARK_CAPTURE(PixmanTintedBlit, ChangedSourceOverTranslucent, kTranslucent, Source::Changed);
BENCHMARK_CAPTURE(OursDoubleStretch, OverOpaque, kOpaque);
BENCHMARK_CAPTURE(PixmanDoubleStretch, OverOpaque, kOpaque);
BENCHMARK_CAPTURE(OursDoubleStretch, OverTranslucent, kTranslucent);
BENCHMARK_CAPTURE(PixmanDoubleStretch, OverTranslucent, kTranslucent);

} // namespace
