// Textured triangle fill rate of the software rasteriser against pixman doing
// the same work: a 256 x 256 texture, scaled by 1.4 and turned by 30 degrees,
// drawn as the two triangles of its quad into a 1024 x 768 destination. Each
// family is measured into a 32-bit and a 16-bit (565) destination: "Copy"
// writes opaque texels, "Over" weighs translucent texels over the pixels,
// "Add" adds them with saturation, and the "Bilinear" ones filter the texture.
// pixman goes two ways, OVER or ADD, nearest or bilinear: "Pixman" composites
// through a triangle mask (its way of drawing triangles; SRC would clear the
// destination outside them) from a source said to have alpha, and
// "PixmanUnmasked" paints the turned image over the quad's bounding box with
// no mask, from an opaque format where the texture is opaque: its fast way. Our 32-bit additive draws go into 0x888, since 0x8888 does not
// add. Rates count the pixels of the quad, the same for both sides.
// "Tinted" draws modulate the texels by a constant colour and "Shaded" ones
// by vertex colours, which pixman's triangles have no way to do: they stand
// beside pixman's untinted draw of the same operator.

#include "foundation/Color.h"
#include "foundation/Rect.h"
#include "graphics/MemoryImage.h"
#include "graphics/simd/SimdBlend.h"
#include "graphics/swraster/SoftwareTriangle.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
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

enum class Op { Copy, Over, Add };

enum class Shade { Plain, Tinted, VertexColours };

struct Work {
    Op mOp;
    bool mBilinear;
    bool mSixteenBit;
    // Spans drawn pixel by pixel even where a vector row could take them.
    bool mScalarRows = false;
    Shade mShade = Shade::Plain;
};

// How pixman is asked to draw the quad.
enum class PixmanRoute {
    // Through a triangle mask, from a source said to have alpha.
    Triangles,
    // The transformed image composited over the quad's bounding box with no
    // mask, from a source whose format says it is opaque where it is: the
    // usual way to draw a turned image with pixman. Texels outside the image
    // read as transparent, so OVER leaves the pixels around the quad alone.
    Unmasked,
};

const Color kTint(255, 200, 160, 230);

constexpr std::uint32_t kBackground32 = 0xFF203040;
constexpr std::uint16_t kBackground16 = 0x2104;

SoftwarePolygonVertex MakeQuadCorner(int i)
{
    const double corners[4][2] = {{0, 0}, {kTexSize, 0}, {0, kTexSize}, {kTexSize, kTexSize}};
    // Seen only by the draws with vertex colours.
    const std::uint32_t colours[4] = {0xFFFFFFFF, 0xFFFF8040, 0xC040FF80, 0xE08080FF};
    double x;
    double y;
    Place(corners[i][0], corners[i][1], x, y);
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(corners[i][0] / kTexSize),
            static_cast<float>(corners[i][1] / kTexSize), colours[i]};
}

// The pixels of the quad: those an opaque copy writes.
std::int64_t QuadPixels()
{
    static const std::int64_t count = [] {
        InitSoftwareTriangleTable();
        const std::vector<std::uint32_t> texels = MakeTexture(false);
        MemoryImage texture(nullptr);
        texture.SetSkipTriReps(true);
        texture.SetBits(texels.data(), kTexSize, kTexSize, true);
        SoftwarePolygonVertex quad[4];
        for (int i = 0; i < 4; ++i)
            quad[i] = MakeQuadCorner(i);
        std::vector<std::uint32_t> destination(kDestWidth * kDestHeight, 0);
        DrawSoftwareTriangles(quad, 4, &texture, Color::White, 0, TRect<int>(0, 0, kDestWidth, kDestHeight),
                              destination.data(), kDestWidth * 4, 0x8888, false, false);
        std::int64_t written = 0;
        for (std::uint32_t p : destination)
            written += p != 0;
        return written;
    }();
    return count;
}

void Report(benchmark::State& state)
{
    state.counters["Mpix/s"] =
        benchmark::Counter(static_cast<double>(QuadPixels()) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void Ours(benchmark::State& state, Work work)
{
    InitSoftwareTriangleTable();
    MemoryImage texture(nullptr);
    texture.SetSkipTriReps(true);
    const std::vector<std::uint32_t> texels = MakeTexture(work.mOp != Op::Copy);
    texture.SetBits(texels.data(), kTexSize, kTexSize, true);

    SoftwarePolygonVertex quad[4];
    for (int i = 0; i < 4; ++i)
        quad[i] = MakeQuadCorner(i);
    std::vector<std::uint32_t> destination32(kDestWidth * kDestHeight, kBackground32);
    std::vector<std::uint16_t> destination16(kDestWidth * kDestHeight, kBackground16);
    void* pixels = work.mSixteenBit ? static_cast<void*>(destination16.data()) : destination32.data();
    const int pitch = kDestWidth * (work.mSixteenBit ? 2 : 4);
    const int format = work.mSixteenBit ? 0x565 : (work.mOp == Op::Add ? 0x888 : 0x8888);
    const int drawMode = work.mOp == Op::Add ? 1 : 0;
    const TRect<int> clip(0, 0, kDestWidth, kDestHeight);
    const bool vectorRows = SimdBlend::VectorPathsEnabled();
    SimdBlend::SetVectorPathsEnabled(vectorRows && !work.mScalarRows);
    state.SetLabel(SimdBlend::VectorTargetName());
    const Color colour = work.mShade == Shade::Tinted ? kTint : Color::White;
    const bool vertexColours = work.mShade == Shade::VertexColours;
    for (auto _ : state) {
        DrawSoftwareTriangles(quad, 4, &texture, colour, drawMode, clip, pixels, pitch, format, work.mBilinear,
                              vertexColours);
        benchmark::DoNotOptimize(pixels);
        benchmark::ClobberMemory();
    }
    SimdBlend::SetVectorPathsEnabled(vectorRows);
    Report(state);
}

void Pixman(benchmark::State& state, Work work, PixmanRoute route)
{
    const bool opaque = work.mOp == Op::Copy;
    std::vector<std::uint32_t> texels = MakeTexture(!opaque);
    // pixman wants premultiplied colour.
    for (std::uint32_t& t : texels) {
        const std::uint32_t a = t >> 24;
        t = a << 24 | (((t >> 16) & 0xFF) * a / 255) << 16 | (((t >> 8) & 0xFF) * a / 255) << 8 | ((t & 0xFF) * a / 255);
    }
    const bool unmasked = route == PixmanRoute::Unmasked;
    pixman_image_t* source = pixman_image_create_bits(unmasked && opaque ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8,
                                                      kTexSize, kTexSize, texels.data(), kTexSize * 4);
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
    pixman_image_set_filter(source, work.mBilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);

    std::vector<std::uint32_t> destination32(kDestWidth * kDestHeight, kBackground32);
    std::vector<std::uint16_t> destination16(kDestWidth * kDestHeight, kBackground16);
    pixman_image_t* target =
        work.mSixteenBit
            ? pixman_image_create_bits(PIXMAN_r5g6b5, kDestWidth, kDestHeight,
                                       reinterpret_cast<std::uint32_t*>(destination16.data()), kDestWidth * 2)
            : pixman_image_create_bits(work.mOp == Op::Add ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, kDestWidth,
                                       kDestHeight, destination32.data(), kDestWidth * 4);
    pixman_point_fixed_t points[4];
    double left = kDestWidth;
    double top = kDestHeight;
    double right = 0;
    double bottom = 0;
    for (int i = 0; i < 4; ++i) {
        const SoftwarePolygonVertex corner = MakeQuadCorner(i);
        points[i] = {pixman_double_to_fixed(corner.mX), pixman_double_to_fixed(corner.mY)};
        left = std::min<double>(left, corner.mX);
        top = std::min<double>(top, corner.mY);
        right = std::max<double>(right, corner.mX);
        bottom = std::max<double>(bottom, corner.mY);
    }
    const int boxX = std::max(0, static_cast<int>(std::floor(left)));
    const int boxY = std::max(0, static_cast<int>(std::floor(top)));
    const int boxWidth = std::min(kDestWidth, static_cast<int>(std::ceil(right))) - boxX;
    const int boxHeight = std::min(kDestHeight, static_cast<int>(std::ceil(bottom))) - boxY;
    const pixman_triangle_t triangles[2] = {{points[0], points[1], points[2]}, {points[1], points[3], points[2]}};
    const pixman_op_t op = work.mOp == Op::Add ? PIXMAN_OP_ADD : PIXMAN_OP_OVER;
    for (auto _ : state) {
        if (unmasked)
            pixman_image_composite32(op, source, nullptr, target, boxX, boxY, 0, 0, boxX, boxY, boxWidth, boxHeight);
        else
            pixman_composite_triangles(op, source, target, PIXMAN_a1, 0, 0, 0, 0, 2, triangles);
        benchmark::DoNotOptimize(destination32.data());
        benchmark::DoNotOptimize(destination16.data());
        benchmark::ClobberMemory();
    }
    Report(state);
    pixman_image_unref(target);
    pixman_image_unref(source);
}

void PixmanUnmasked(benchmark::State& state, Work work)
{
    Pixman(state, work, PixmanRoute::Unmasked);
}

} // namespace

// Ours and pixman's two routes side by side, family by family.
#define GLIV_SWRASTER_PAIR(name, op, bilinear, sixteen)                                                               \
    BENCHMARK_CAPTURE(Ours, name, Work{op, bilinear, sixteen});                                                     \
    BENCHMARK_CAPTURE(Pixman, name, Work{op, bilinear, sixteen}, PixmanRoute::Triangles);                           \
    BENCHMARK_CAPTURE(PixmanUnmasked, name, Work{op, bilinear, sixteen})

GLIV_SWRASTER_PAIR(Copy32, Op::Copy, false, false);
GLIV_SWRASTER_PAIR(Over32, Op::Over, false, false);
GLIV_SWRASTER_PAIR(Add32, Op::Add, false, false);
BENCHMARK_CAPTURE(Ours, Copy32ScalarRows, Work{Op::Copy, false, false, true});
BENCHMARK_CAPTURE(Ours, Over32ScalarRows, Work{Op::Over, false, false, true});
BENCHMARK_CAPTURE(Ours, Add32ScalarRows, Work{Op::Add, false, false, true});
BENCHMARK_CAPTURE(Ours, Copy32Tinted, Work{Op::Copy, false, false, false, Shade::Tinted});
BENCHMARK_CAPTURE(Ours, Copy32TintedScalarRows, Work{Op::Copy, false, false, true, Shade::Tinted});
BENCHMARK_CAPTURE(Ours, Over32Tinted, Work{Op::Over, false, false, false, Shade::Tinted});
BENCHMARK_CAPTURE(Ours, Over32TintedScalarRows, Work{Op::Over, false, false, true, Shade::Tinted});
BENCHMARK_CAPTURE(Ours, Over32Shaded, Work{Op::Over, false, false, false, Shade::VertexColours});
BENCHMARK_CAPTURE(Ours, Over32ShadedScalarRows, Work{Op::Over, false, false, true, Shade::VertexColours});
BENCHMARK_CAPTURE(Ours, Add32Tinted, Work{Op::Add, false, false, false, Shade::Tinted});
BENCHMARK_CAPTURE(Ours, Add32TintedScalarRows, Work{Op::Add, false, false, true, Shade::Tinted});
GLIV_SWRASTER_PAIR(BilinearOver32, Op::Over, true, false);
GLIV_SWRASTER_PAIR(BilinearAdd32, Op::Add, true, false);
GLIV_SWRASTER_PAIR(Copy16, Op::Copy, false, true);
GLIV_SWRASTER_PAIR(Over16, Op::Over, false, true);
GLIV_SWRASTER_PAIR(Add16, Op::Add, false, true);
BENCHMARK_CAPTURE(Ours, Copy16ScalarRows, Work{Op::Copy, false, true, true});
BENCHMARK_CAPTURE(Ours, Over16ScalarRows, Work{Op::Over, false, true, true});
BENCHMARK_CAPTURE(Ours, Add16ScalarRows, Work{Op::Add, false, true, true});
BENCHMARK_CAPTURE(Ours, Over16Tinted, Work{Op::Over, false, true, false, Shade::Tinted});
BENCHMARK_CAPTURE(Ours, Over16TintedScalarRows, Work{Op::Over, false, true, true, Shade::Tinted});
GLIV_SWRASTER_PAIR(BilinearOver16, Op::Over, true, true);
GLIV_SWRASTER_PAIR(BilinearAdd16, Op::Add, true, true);

// The yardstick: the quad's bytes moved by memcpy, in rows as wide as the
// quad is on the screen.
void MemcpyRowCopy(benchmark::State& state)
{
    const std::int64_t pixels = QuadPixels();
    constexpr int kRow = static_cast<int>(kTexSize * kScale);
    const std::vector<std::uint32_t> source(static_cast<std::size_t>(kRow) * kTexSize, kBackground32);
    std::vector<std::uint32_t> destination(kDestWidth * kDestHeight, 0);
    for (auto _ : state) {
        std::int64_t left = pixels;
        for (int row = 0; left > 0; ++row, left -= kRow)
            std::memcpy(&destination[static_cast<std::size_t>(row % kDestHeight) * kDestWidth],
                        &source[static_cast<std::size_t>(row % kTexSize) * kRow],
                        static_cast<std::size_t>(std::min<std::int64_t>(left, kRow)) * sizeof(std::uint32_t));
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(destination.data());
    state.counters["Mpix/s"] =
        benchmark::Counter(static_cast<double>(pixels) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(MemcpyRowCopy);
