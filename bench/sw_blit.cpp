// Software blits of memory images against pixman on the same work: a sprite
// with opaque, transparent and translucent runs drawn over an opaque or a
// translucent destination, plain, tinted, and point-sampled at twice its size.
// A translucent destination is put back before each blit (off the clock), or
// the sprite's opaque parts would make it opaque after the first. A memcpy of
// the sprite's rows is the yardstick no blit can beat. The "ChangedSource"
// draws change one sprite pixel before each blit, on both sides, so that no
// cache built from an earlier blit of the sprite serves the next.
//
// Before its clock runs every draw makes its picture once on both sides and
// checks them against each other (ours made premultiplied as pixman keeps
// it): the program stops when they differ by more than the bound stated for
// that draw. A tinted blit is, on both sides, the sprite's colour times the
// tint then drawn over: pixman tints into a scratch sprite made before the
// clock (SRC through the tint as a component-alpha mask) and draws that over,
// both in the clock; ours tints as it blends.

#include "bench/main/PeerCheck.h"
#include "foundation/Color.h"
#include "graphics/MemoryImage.h"
#include "graphics/simd/SimdBlend.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <algorithm>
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
// The largest channel differences the two sides' pictures may show, draw by
// draw (measured: 3, 2 to 3 and 3 levels).
constexpr int kPlainBound = 3;
constexpr int kTintedBound = 3;
constexpr int kStretchBound = 3;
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

// Our pixels as pixman keeps them.
std::vector<std::uint32_t> OursPremultiplied(const MemoryImage& image)
{
    const std::uint32_t* bits = const_cast<MemoryImage&>(image).GetBits();
    return Premultiplied(std::vector<std::uint32_t>(bits, bits + kDestSize * kDestSize));
}

// The largest channel difference between the two pictures.
int LargestDifference(const std::vector<std::uint32_t>& ours, const std::vector<std::uint32_t>& theirs,
                      bool opaqueDestination)
{
    int largest = 0;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        // An opaque destination's alpha byte is pixman's x8 padding.
        const std::uint32_t mask = opaqueDestination ? 0xFFFFFFu : 0xFFFFFFFFu;
        largest = std::max(largest, Bench::ChannelDifference(ours[i] & mask, theirs[i] & mask));
    }
    return largest;
}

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

enum class Draw { Plain, Tinted, DoubleStretch };

// The largest channel difference each draw's two pictures may show: every
// draw blends its sprite over the pixels, ours weighing by 256ths where
// pixman divides by 255 and rounds (and ours keeps colour unpremultiplied);
// a tinted one adds the tint's own rounding on each side.
int Bound(Draw draw)
{
    switch (draw) {
    case Draw::Plain:
        return kPlainBound;
    case Draw::Tinted:
        return kTintedBound;
    case Draw::DoubleStretch:
        return kStretchBound;
    }
    return 0;
}

void OursDraw(Draw draw, MemoryImage& dest, MemoryImage& source)
{
    if (draw == Draw::DoubleStretch) {
        const TRect<int> whole(0, 0, kDestSize, kDestSize);
        dest.BltStretched(&source, whole, TRect<int>(0, 0, kSourceSize, kSourceSize), whole, Color::White,
                          DrawMode_Normal, true, false);
        return;
    }
    dest.Blt(&source, 100, 100, TRect<int>(0, 0, kSourceSize, kSourceSize),
             draw == Draw::Tinted ? kTint : Color::White, DrawMode_Normal);
}

// pixman's way to each draw, its images made before the clock: the
// stretch's transform and filter, and for the tinted blit the tint as a
// solid component-alpha mask and a scratch sprite to tint into.
class PixmanDrawer {
public:
    PixmanDrawer(Draw draw, PixmanScene& scene) : mDraw(draw), mScene(scene)
    {
        if (draw == Draw::DoubleStretch) {
            pixman_transform_t half;
            pixman_transform_init_scale(&half, pixman_double_to_fixed(0.5), pixman_double_to_fixed(0.5));
            pixman_image_set_transform(scene.mSource, &half);
            pixman_image_set_filter(scene.mSource, PIXMAN_FILTER_NEAREST, nullptr, 0);
        }
        if (draw == Draw::Tinted) {
            const pixman_color_t tint{static_cast<std::uint16_t>(kTint.mRed * kTint.mAlpha / 255 * 257),
                                      static_cast<std::uint16_t>(kTint.mGreen * kTint.mAlpha / 255 * 257),
                                      static_cast<std::uint16_t>(kTint.mBlue * kTint.mAlpha / 255 * 257),
                                      static_cast<std::uint16_t>(kTint.mAlpha * 257)};
            mMask = pixman_image_create_solid_fill(&tint);
            pixman_image_set_component_alpha(mMask, 1);
            mScratchPixels.resize(static_cast<std::size_t>(kSourceSize * kSourceSize));
            mScratch = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSourceSize, kSourceSize, mScratchPixels.data(),
                                                kSourceSize * 4);
        }
    }
    PixmanDrawer(const PixmanDrawer&) = delete;
    PixmanDrawer& operator=(const PixmanDrawer&) = delete;
    ~PixmanDrawer()
    {
        if (mMask)
            pixman_image_unref(mMask);
        if (mScratch)
            pixman_image_unref(mScratch);
    }

    void operator()() const
    {
        switch (mDraw) {
        case Draw::Plain:
            pixman_image_composite32(PIXMAN_OP_OVER, mScene.mSource, nullptr, mScene.mDest, 0, 0, 0, 0, 100, 100,
                                     kSourceSize, kSourceSize);
            break;
        case Draw::Tinted:
            pixman_image_composite32(PIXMAN_OP_SRC, mScene.mSource, mMask, mScratch, 0, 0, 0, 0, 0, 0, kSourceSize,
                                     kSourceSize);
            pixman_image_composite32(PIXMAN_OP_OVER, mScratch, nullptr, mScene.mDest, 0, 0, 0, 0, 100, 100,
                                     kSourceSize, kSourceSize);
            break;
        case Draw::DoubleStretch:
            pixman_image_composite32(PIXMAN_OP_OVER, mScene.mSource, nullptr, mScene.mDest, 0, 0, 0, 0, 0, 0,
                                     kDestSize, kDestSize);
            break;
        }
    }

private:
    Draw mDraw;
    PixmanScene& mScene;
    pixman_image_t* mMask = nullptr;
    pixman_image_t* mScratch = nullptr;
    std::vector<std::uint32_t> mScratchPixels;
};

// Both sides' picture of one draw, made once, within the draw's bound.
void CheckSamePicture(benchmark::State& state, std::uint32_t background, Draw draw)
{
    auto source = MakeMemoryImage(MakeSprite(), kSourceSize);
    auto dest = MakeMemoryImage(Background(background), kDestSize);
    OursDraw(draw, *dest, *source);
    PixmanScene scene(background);
    PixmanDrawer pixman(draw, scene);
    pixman();
    Bench::RequireWithin(state, "software blit",
                         LargestDifference(OursPremultiplied(*dest), scene.mDestPixels, background >> 24 == 255),
                         Bound(draw));
}

void Ours(benchmark::State& state, std::uint32_t background, Draw draw, Source kind)
{
    CheckSamePicture(state, background, draw);
    auto source = MakeMemoryImage(MakeSprite(), kSourceSize);
    const std::vector<std::uint32_t> pixels = Background(background);
    auto dest = MakeMemoryImage(pixels, kDestSize);
    state.SetLabel(SimdBlend::VectorTargetName());
    const bool changed = kind == Source::Changed;
    Loop(state, background, dest->GetBits(), pixels, [&] {
        if (changed)
            TouchOurs(*source);
        OursDraw(draw, *dest, *source);
    });
    const int side = draw == Draw::DoubleStretch ? kDestSize : kSourceSize;
    state.SetItemsProcessed(state.iterations() * side * side);
}

void Pixman(benchmark::State& state, std::uint32_t background, Draw draw, Source kind)
{
    CheckSamePicture(state, background, draw);
    PixmanScene scene(background);
    const PixmanDrawer pixman(draw, scene);
    const bool changed = kind == Source::Changed;
    Loop(state, background, scene.mDestPixels.data(), scene.mBackground, [&] {
        if (changed)
            TouchPixman(scene);
        pixman();
    });
    const int side = draw == Draw::DoubleStretch ? kDestSize : kSourceSize;
    state.SetItemsProcessed(state.iterations() * side * side);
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
// Ours and pixman side by side, draw by draw.
#define GLIV_BLIT_PAIR(name, background, draw, kind)                                                                  \
    BENCHMARK_CAPTURE(Ours, name, background, draw, kind);                                                          \
    BENCHMARK_CAPTURE(Pixman, name, background, draw, kind)

GLIV_BLIT_PAIR(PlainOverOpaque, kOpaque, Draw::Plain, Source::Settled);
GLIV_BLIT_PAIR(PlainOverTranslucent, kTranslucent, Draw::Plain, Source::Settled);
GLIV_BLIT_PAIR(TintedOverOpaque, kOpaque, Draw::Tinted, Source::Settled);
GLIV_BLIT_PAIR(TintedOverTranslucent, kTranslucent, Draw::Tinted, Source::Settled);
GLIV_BLIT_PAIR(PlainChangedSourceOverOpaque, kOpaque, Draw::Plain, Source::Changed);
GLIV_BLIT_PAIR(PlainChangedSourceOverTranslucent, kTranslucent, Draw::Plain, Source::Changed);
GLIV_BLIT_PAIR(TintedChangedSourceOverOpaque, kOpaque, Draw::Tinted, Source::Changed);
GLIV_BLIT_PAIR(TintedChangedSourceOverTranslucent, kTranslucent, Draw::Tinted, Source::Changed);
GLIV_BLIT_PAIR(DoubleStretchOverOpaque, kOpaque, Draw::DoubleStretch, Source::Settled);
GLIV_BLIT_PAIR(DoubleStretchOverTranslucent, kTranslucent, Draw::DoubleStretch, Source::Settled);

} // namespace
