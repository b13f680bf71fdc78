// Derived data of a large memory image: committing changed pixels (class
// flags and triangle representations) and building the run-length tables
// that software blits skip and copy runs with.

#include "graphics/MemoryImage.h"
#include "graphics/NativeDisplay.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

using namespace Gliv;

namespace {

constexpr int kSize = 2048;

// A sprite sheet: 8 x 8 cels, each a soft-edged disc on a transparent
// background, with colour varying across the sheet.
std::vector<std::uint32_t> SpriteSheet()
{
    std::vector<std::uint32_t> pixels(static_cast<size_t>(kSize) * kSize);
    const int cel = kSize / 8;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // The half pixel puts the centre between two pixels, so the disc is symmetric: with
            // 256-pixel cels, columns 127 and 128 give -0.5 and 0.5.
            const double dx = (x % cel) - cel / 2 + 0.5;
            const double dy = (y % cel) - cel / 2 + 0.5;
            // A distance of 1 is 102.4 pixels, inside the cel's half width of 128, so neighbouring
            // discs never touch.
            const double r = std::sqrt(dx * dx + dy * dy) / (cel * 0.4);
            // Alpha falls from 255 to 0 over the outer tenth of the radius: at r = 0.95 it is
            // about 127. This gives the sheet opaque, translucent and clear pixels.
            const int alpha = r < 0.9 ? 255 : (r < 1.0 ? static_cast<int>((1.0 - r) * 2550) : 0);
            const int red = x * 255 / kSize;
            const int green = y * 255 / kSize;
            const std::uint32_t colour = static_cast<std::uint32_t>(red << 16 | green << 8 | 0x40);
            pixels[static_cast<size_t>(y) * kSize + x] = static_cast<std::uint32_t>(alpha) << 24 | colour;
        }
    }
    return pixels;
}

MemoryImage& SheetImage()
{
    // Made on first use and never deleted. The benchmarks share this one image, so a setting or
    // table that one of them leaves behind is seen by the next.
    static MemoryImage* image = [] {
        auto* made = new MemoryImage(nullptr);
        const std::vector<std::uint32_t> pixels = SpriteSheet();
        made->mNumCols = 8;
        made->mNumRows = 8;
        made->SetBits(pixels.data(), kSize, kSize, true);
        return made;
    }();
    return *image;
}

NativeDisplay Display8888()
{
    NativeDisplay display;
    display.mRedMask = 0xFF0000;
    display.mGreenMask = 0xFF00;
    display.mBlueMask = 0xFF;
    display.mRedBits = display.mGreenBits = display.mBlueBits = 8;
    display.mRedShift = 16;
    display.mGreenShift = 8;
    return display;
}

void BM_CommitBits(benchmark::State& state)
{
    MemoryImage& image = SheetImage();
    image.SetSkipTriReps(false);
    for (auto _ : state) {
        // Marked again on each pass, so that every commit is timed on changed pixels.
        image.BitsChanged();
        image.CommitBits();
        benchmark::DoNotOptimize(image.mTriRepNormal.mLevels.data());
    }
    // Items are pixels, 4194304 a pass. Multiplying from the 64-bit iteration count keeps the
    // product from overflowing an int.
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}
BENCHMARK(BM_CommitBits)->Unit(benchmark::kMillisecond);

void BM_CommitBitsWithoutTriangles(benchmark::State& state)
{
    MemoryImage& image = SheetImage();
    image.SetSkipTriReps(true);
    for (auto _ : state) {
        image.BitsChanged();
        image.CommitBits();
        benchmark::DoNotOptimize(image.mHasTranslucency);
    }
    // Put back because the image is shared with the other benchmarks.
    image.SetSkipTriReps(false);
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}
BENCHMARK(BM_CommitBitsWithoutTriangles)->Unit(benchmark::kMillisecond);

void BM_RunLengthAlpha(benchmark::State& state)
{
    MemoryImage& image = SheetImage();
    // Pending changes are committed before the clock, so the loop times the table alone.
    image.CommitBits();
    for (auto _ : state) {
        // Dropping the kept table makes the next call build it again.
        image.mRLAlphaData.reset();
        benchmark::DoNotOptimize(image.GetRLAlphaData());
    }
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}
BENCHMARK(BM_RunLengthAlpha)->Unit(benchmark::kMillisecond);

void BM_RunLengthAdditive(benchmark::State& state)
{
    MemoryImage& image = SheetImage();
    NativeDisplay display = Display8888();
    image.CommitBits();
    // Asked for before the clock, so that the native alpha data is not first made inside the timed
    // loop.
    image.GetNativeAlphaData(&display);
    for (auto _ : state) {
        image.mRLAdditiveData.reset();
        benchmark::DoNotOptimize(image.GetRLAdditiveData(&display));
    }
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}
BENCHMARK(BM_RunLengthAdditive)->Unit(benchmark::kMillisecond);

} // namespace
