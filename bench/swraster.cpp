// Textured triangle fill rate of the software rasteriser against pixman doing
// the same work: a 256 x 256 texture, scaled by 1.4 and turned by 30 degrees,
// drawn as the two triangles of its quad into a 1024 x 768 ARGB destination,
// point-sampled. "Copy" writes opaque texels, "Blend" weighs translucent
// texels over the destination, opaque or half transparent; pixman composites
// OVER through a triangle mask in all (SRC would clear the destination outside
// the triangles). Rates count the pixels each side actually wrote.

#include "foundation/Color.h"
#include "foundation/Rect.h"
#include "graphics/MemoryImage.h"
#include "graphics/swraster/SoftwareTriangle.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

using namespace Gliv;

namespace {

constexpr int kDestWidth = 1024;
constexpr int kDestHeight = 768;
constexpr int kTexSize = 256;
constexpr double kScale = 1.4;
constexpr double kAngle = std::numbers::pi / 6;

std::vector<std::uint32_t> MakeTexture(bool translucent)
{
    std::vector<std::uint32_t> pixels(kTexSize * kTexSize);
    for (int y = 0; y < kTexSize; ++y) {
        for (int x = 0; x < kTexSize; ++x) {
            const std::uint32_t alpha = translucent ? 40 + static_cast<std::uint32_t>((x ^ y) % 200) : 255;
            pixels[y * kTexSize + x] = alpha << 24 | static_cast<std::uint32_t>(x) << 16 |
                                       static_cast<std::uint32_t>(y) << 8 | static_cast<std::uint32_t>((x + y) & 0xFF);
        }
    }
    return pixels;
}

// Destination position of texel (u, v) of the texture.
void Place(double u, double v, double& x, double& y)
{
    const double du = (u - kTexSize / 2.0) * kScale;
    const double dv = (v - kTexSize / 2.0) * kScale;
    x = kDestWidth / 2.0 + du * std::cos(kAngle) - dv * std::sin(kAngle);
    y = kDestHeight / 2.0 + du * std::sin(kAngle) + dv * std::cos(kAngle);
}

std::int64_t CountWritten(const std::vector<std::uint32_t>& pixels, std::uint32_t background)
{
    std::int64_t count = 0;
    for (std::uint32_t p : pixels)
        count += p != background;
    return count;
}

constexpr std::uint32_t kOpaque = 0xFF203040;
constexpr std::uint32_t kHalf = 0x80203040;

void Ours(benchmark::State& state, bool translucent, std::uint32_t background)
{
    InitSoftwareTriangleTable();
    MemoryImage texture(nullptr);
    texture.SetSkipTriReps(true);
    const std::vector<std::uint32_t> texels = MakeTexture(translucent);
    texture.SetBits(texels.data(), kTexSize, kTexSize, true);

    SoftwarePolygonVertex quad[4];
    const double corners[4][2] = {{0, 0}, {kTexSize, 0}, {0, kTexSize}, {kTexSize, kTexSize}};
    for (int i = 0; i < 4; ++i) {
        double x;
        double y;
        Place(corners[i][0], corners[i][1], x, y);
        quad[i] = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(corners[i][0] / kTexSize),
                   static_cast<float>(corners[i][1] / kTexSize), 0xFFFFFFFF};
    }
    std::vector<std::uint32_t> destination(kDestWidth * kDestHeight, background);
    const TRect<int> clip(0, 0, kDestWidth, kDestHeight);
    auto draw = [&] {
        DrawSoftwareTriangles(quad, 4, &texture, Color::White, 0, clip, destination.data(), kDestWidth * 4, 0x8888,
                              false, false);
    };
    draw();
    const std::int64_t pixels = CountWritten(destination, background);
    for (auto _ : state) {
        draw();
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.counters["Mpix/s"] =
        benchmark::Counter(static_cast<double>(pixels) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void Pixman(benchmark::State& state, bool translucent, std::uint32_t background)
{
    std::vector<std::uint32_t> texels = MakeTexture(translucent);
    if (translucent) {
        // pixman wants premultiplied colour.
        for (std::uint32_t& t : texels) {
            const std::uint32_t a = t >> 24;
            t = a << 24 | (((t >> 16) & 0xFF) * a / 255) << 16 | (((t >> 8) & 0xFF) * a / 255) << 8 |
                ((t & 0xFF) * a / 255);
        }
    }
    pixman_image_t* source = pixman_image_create_bits(PIXMAN_a8r8g8b8, kTexSize, kTexSize, texels.data(),
                                                      kTexSize * 4);
    // Destination to texel: the inverse of Place.
    const double c = std::cos(kAngle) / kScale;
    const double s = std::sin(kAngle) / kScale;
    const double cx = kDestWidth / 2.0;
    const double cy = kDestHeight / 2.0;
    pixman_transform_t transform;
    pixman_transform_init_identity(&transform);
    transform.matrix[0][0] = pixman_double_to_fixed(c);
    transform.matrix[0][1] = pixman_double_to_fixed(s);
    transform.matrix[0][2] = pixman_double_to_fixed(kTexSize / 2.0 - (c * cx + s * cy));
    transform.matrix[1][0] = pixman_double_to_fixed(-s);
    transform.matrix[1][1] = pixman_double_to_fixed(c);
    transform.matrix[1][2] = pixman_double_to_fixed(kTexSize / 2.0 - (-s * cx + c * cy));
    pixman_image_set_transform(source, &transform);
    pixman_image_set_filter(source, PIXMAN_FILTER_NEAREST, nullptr, 0);

    std::vector<std::uint32_t> destination(kDestWidth * kDestHeight, background);
    pixman_image_t* target = pixman_image_create_bits(PIXMAN_a8r8g8b8, kDestWidth, kDestHeight, destination.data(),
                                                      kDestWidth * 4);
    pixman_point_fixed_t points[4];
    const double corners[4][2] = {{0, 0}, {kTexSize, 0}, {0, kTexSize}, {kTexSize, kTexSize}};
    for (int i = 0; i < 4; ++i) {
        double x;
        double y;
        Place(corners[i][0], corners[i][1], x, y);
        points[i] = {pixman_double_to_fixed(x), pixman_double_to_fixed(y)};
    }
    const pixman_triangle_t triangles[2] = {{points[0], points[1], points[2]}, {points[1], points[3], points[2]}};
    auto draw = [&] {
        pixman_composite_triangles(PIXMAN_OP_OVER, source, target, PIXMAN_a1, 0, 0, 0, 0, 2, triangles);
    };
    draw();
    const std::int64_t pixels = CountWritten(destination, background);
    for (auto _ : state) {
        draw();
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.counters["Mpix/s"] =
        benchmark::Counter(static_cast<double>(pixels) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    pixman_image_unref(target);
    pixman_image_unref(source);
}

} // namespace

BENCHMARK_CAPTURE(Ours, Copy, false, kOpaque);
BENCHMARK_CAPTURE(Pixman, Copy, false, kOpaque);
BENCHMARK_CAPTURE(Ours, BlendOverOpaque, true, kOpaque);
BENCHMARK_CAPTURE(Pixman, BlendOverOpaque, true, kOpaque);
BENCHMARK_CAPTURE(Ours, BlendOverTranslucent, true, kHalf);
BENCHMARK_CAPTURE(Pixman, BlendOverTranslucent, true, kHalf);
