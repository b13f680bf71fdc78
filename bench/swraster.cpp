// Textured triangle fill rate of the software rasteriser against pixman doing
// the same work: a 256 x 256 texture, scaled by 1.4 and turned by 30 degrees
// (or, in the "Unrotated" draws, only scaled: the common case, which pixman
// takes down its scaling paths), drawn as the two triangles of its quad into
// a 1024 x 768 destination. Each
// family is measured into a 32-bit and a 16-bit (565) destination: "Copy"
// writes opaque texels, "Over" weighs translucent texels over the pixels,
// "Add" adds them with saturation, and the "Bilinear" ones filter the texture.
// pixman goes two ways, OVER or ADD, nearest or bilinear: "Pixman" composites
// through a triangle mask (its way of drawing triangles; SRC would clear the
// destination outside them) from a source said to have alpha, and
// "PixmanUnmasked" paints the turned image with no mask, from an opaque
// format where the texture is opaque, its destination clipped to the quad's
// pixels row by row (the quad's span on each row, the pixels our side
// writes): its fast way, where the bounding box of a turned quad would have
// it sample about 1.9 times the quad's pixels. Our 32-bit additive draws go
// into 0x888, since 0x8888 does not add. Rates count the pixels of the quad,
// the same for both sides.
// "Tinted" draws modulate the texels by a constant colour and "Shaded" ones
// by vertex colours, which pixman's triangles have no way to do: they stand
// beside pixman's untinted draw of the same operator.
//
// pixman samples a pixel at its centre and ours at its corner (the
// rasteriser's own rule), so pixman's transform is shifted by half a pixel
// to sample where ours does: then both read the same texels with the same
// weights, but for rounding (pixman weighs a bilinear tap in 7 bits, ours in
// 16). Before its clock runs each pair draws once on both sides and compares
// the pixels inside the quad, kInteriorMargin pixels in from its edge, where
// the two edge rules (ours covers whole pixels by its fill rule, pixman's
// unmasked draw blends the image's rim with the transparent texels around it
// and its triangles are antialiased) do not reach: the program stops when
// they differ by more than the pair's stated bound.

#include "bench/main/PeerCheck.h"
#include "foundation/Color.h"
#include "foundation/Rect.h"
#include "graphics/MemoryImage.h"
#include "graphics/simd/SimdBlend.h"
#include "graphics/swraster/SoftwareTriangle.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <numbers>
#include <vector>

using namespace Gliv;

namespace {

constexpr int kDestWidth = 1024;
constexpr int kDestHeight = 768;
constexpr int kTexSize = 256;
constexpr double kScale = 1.4;
constexpr double kTurned = std::numbers::pi / 6;
constexpr int kInteriorMargin = 3;
constexpr int kNearestBound = 3;
constexpr int kBilinearBound = 8;
constexpr int kNearest16Bound = 16;
constexpr int kBilinear16Bound = 16;
// Thousandths of a point-sampled draw's pixels that may take a neighbouring
// texel (measured: 1 to 3).
constexpr long kNeighbourTexelShare = 5;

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

// Destination position of texel (u, v) of the texture turned by angle.
void Place(double u, double v, double angle, double& x, double& y)
{
    const double du = (u - kTexSize / 2.0) * kScale;
    const double dv = (v - kTexSize / 2.0) * kScale;
    x = kDestWidth / 2.0 + du * std::cos(angle) - dv * std::sin(angle);
    y = kDestHeight / 2.0 + du * std::sin(angle) + dv * std::cos(angle);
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
    double mAngle = kTurned;
};

// How pixman is asked to draw the quad.
enum class PixmanRoute {
    // Through a triangle mask, from a source said to have alpha.
    Triangles,
    // The transformed image composited with no mask through a clip of the
    // quad's rows, from a source whose format says it is opaque where it is:
    // the usual way to draw a turned image with pixman.
    Unmasked,
};

const Color kTint(255, 200, 160, 230);

constexpr std::uint32_t kBackground32 = 0xFF203040;
constexpr std::uint16_t kBackground16 = 0x2104;

SoftwarePolygonVertex MakeQuadCorner(int i, double angle)
{
    const double corners[4][2] = {{0, 0}, {kTexSize, 0}, {0, kTexSize}, {kTexSize, kTexSize}};
    // Seen only by the draws with vertex colours.
    const std::uint32_t colours[4] = {0xFFFFFFFF, 0xFFFF8040, 0xC040FF80, 0xE08080FF};
    double x;
    double y;
    Place(corners[i][0], corners[i][1], angle, x, y);
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(corners[i][0] / kTexSize),
            static_cast<float>(corners[i][1] / kTexSize), colours[i]};
}

// The pixels of the quad turned by angle: those an opaque copy writes.
const std::vector<bool>& QuadCoverage(double angle)
{
    static std::vector<bool> coverage[2];
    std::vector<bool>& covered = coverage[angle == 0 ? 0 : 1];
    if (!covered.empty())
        return covered;
    InitSoftwareTriangleTable();
    const std::vector<std::uint32_t> texels = MakeTexture(false);
    MemoryImage texture(nullptr);
    texture.SetSkipTriReps(true);
    texture.SetBits(texels.data(), kTexSize, kTexSize, true);
    SoftwarePolygonVertex quad[4];
    for (int i = 0; i < 4; ++i)
        quad[i] = MakeQuadCorner(i, angle);
    std::vector<std::uint32_t> destination(kDestWidth * kDestHeight, 0);
    DrawSoftwareTriangles(quad, 4, &texture, Color::White, 0, TRect<int>(0, 0, kDestWidth, kDestHeight),
                          destination.data(), kDestWidth * 4, 0x8888, false, false);
    covered.resize(destination.size());
    for (std::size_t i = 0; i < destination.size(); ++i)
        covered[i] = destination[i] != 0;
    return covered;
}

std::int64_t QuadPixels(double angle)
{
    const std::vector<bool>& covered = QuadCoverage(angle);
    return std::count(covered.begin(), covered.end(), true);
}

// Pixels of the quad at least kInteriorMargin pixels from its edge.
bool Interior(double angle, int x, int y)
{
    const std::vector<bool>& covered = QuadCoverage(angle);
    for (int dy = -kInteriorMargin; dy <= kInteriorMargin; ++dy)
        for (int dx = -kInteriorMargin; dx <= kInteriorMargin; ++dx) {
            const int nx = x + dx;
            const int ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= kDestWidth || ny >= kDestHeight || !covered[ny * kDestWidth + nx])
                return false;
        }
    return true;
}

// A destination pixel as 0xAARRGGBB; a 16-bit one's fields widened to 8
// bits, the alpha byte 0xFF.
std::uint32_t PixelOf(const Work& work, const std::vector<std::uint32_t>& pixels32,
                      const std::vector<std::uint16_t>& pixels16, int x, int y)
{
    const std::size_t at = static_cast<std::size_t>(y) * kDestWidth + static_cast<std::size_t>(x);
    if (!work.mSixteenBit)
        return work.mOp == Op::Add ? (pixels32[at] | 0xFF000000u) : pixels32[at];
    const std::uint32_t p = pixels16[at];
    return 0xFF000000u | ((p >> 11) & 0x1F) << 19 | ((p >> 5) & 0x3F) << 10 | (p & 0x1F) << 3;
}

// The largest channel difference a pair's pictures may show inside the
// quad (measured: nearest 1 to 3 levels, 8 to 16 in 16 bits; bilinear 5 to
// 7, 8 to 16 in 16 bits). Nearest draws pick the same texels; a blend over
// the pixels rounds differently on the two sides (ours by 256ths, pixman's
// by 255ths); a bilinear sample's weights are 16-bit on our side and 7-bit
// on pixman's, and ours weighs each tap by its own alpha where pixman
// filters premultiplied texels. A 16-bit field's step is 8 levels (4 for
// green), and the two sides cut a blend to it apart.
int Bound(const Work& work)
{
    if (work.mSixteenBit)
        return work.mBilinear ? kBilinear16Bound : kNearest16Bound;
    return work.mBilinear ? kBilinearBound : kNearestBound;
}

void Report(benchmark::State& state, const Work& work)
{
    state.counters["Mpix/s"] = benchmark::Counter(static_cast<double>(QuadPixels(work.mAngle)) / 1e6,
                                                  benchmark::Counter::kIsIterationInvariantRate);
}

// Our side of one draw, set up before the clock.
class OurDraw {
public:
    explicit OurDraw(const Work& work)
        : mWork(work), mTexels(MakeTexture(work.mOp != Op::Copy)),
          mDestination32(kDestWidth * kDestHeight, kBackground32), mDestination16(kDestWidth * kDestHeight, kBackground16)
    {
        InitSoftwareTriangleTable();
        mTexture.SetSkipTriReps(true);
        mTexture.SetBits(mTexels.data(), kTexSize, kTexSize, true);
        for (int i = 0; i < 4; ++i)
            mQuad[i] = MakeQuadCorner(i, work.mAngle);
    }

    void operator()()
    {
        const int format = mWork.mSixteenBit ? 0x565 : (mWork.mOp == Op::Add ? 0x888 : 0x8888);
        const Color colour = mWork.mShade == Shade::Tinted ? kTint : Color::White;
        DrawSoftwareTriangles(mQuad, 4, &mTexture, colour, mWork.mOp == Op::Add ? 1 : 0,
                              TRect<int>(0, 0, kDestWidth, kDestHeight), Pixels(),
                              kDestWidth * (mWork.mSixteenBit ? 2 : 4), format, mWork.mBilinear,
                              mWork.mShade == Shade::VertexColours);
    }

    void* Pixels()
    {
        return mWork.mSixteenBit ? static_cast<void*>(mDestination16.data()) : mDestination32.data();
    }
    std::uint32_t Pixel(int x, int y) const { return PixelOf(mWork, mDestination32, mDestination16, x, y); }

private:
    Work mWork;
    std::vector<std::uint32_t> mTexels;
    MemoryImage mTexture{nullptr};
    SoftwarePolygonVertex mQuad[4];
    std::vector<std::uint32_t> mDestination32;
    std::vector<std::uint16_t> mDestination16;
};

// pixman's side of one draw, set up before the clock.
class PixmanDraw {
public:
    PixmanDraw(const Work& work, PixmanRoute route)
        : mWork(work), mUnmasked(route == PixmanRoute::Unmasked), mTexels(MakeTexture(work.mOp != Op::Copy)),
          mDestination32(kDestWidth * kDestHeight, kBackground32), mDestination16(kDestWidth * kDestHeight, kBackground16)
    {
        const bool opaque = work.mOp == Op::Copy;
        // pixman wants premultiplied colour.
        for (std::uint32_t& t : mTexels) {
            const std::uint32_t a = t >> 24;
            t = a << 24 | (((t >> 16) & 0xFF) * a / 255) << 16 | (((t >> 8) & 0xFF) * a / 255) << 8 |
                ((t & 0xFF) * a / 255);
        }
        mSource = pixman_image_create_bits(mUnmasked && opaque ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, kTexSize, kTexSize,
                                           mTexels.data(), kTexSize * 4);
        // Destination to texel: the inverse of Place, shifted half a pixel
        // so that a pixel's centre maps where our rasteriser samples it, its
        // corner. Nearest filtering floors a hair below the point, so the
        // point is nudged up by that hair.
        const double c = std::cos(work.mAngle) / kScale;
        const double s = std::sin(work.mAngle) / kScale;
        const double cx = kDestWidth / 2.0 + 0.5;
        const double cy = kDestHeight / 2.0 + 0.5;
        const double nudge = work.mBilinear ? 0.0 : 1.0 / 65536;
        pixman_transform_t transform;
        pixman_transform_init_identity(&transform);
        transform.matrix[0][0] = pixman_double_to_fixed(c);
        transform.matrix[0][1] = pixman_double_to_fixed(s);
        transform.matrix[0][2] = pixman_double_to_fixed(kTexSize / 2.0 - (c * cx + s * cy) + nudge);
        transform.matrix[1][0] = pixman_double_to_fixed(-s);
        transform.matrix[1][1] = pixman_double_to_fixed(c);
        transform.matrix[1][2] = pixman_double_to_fixed(kTexSize / 2.0 - (-s * cx + c * cy) + nudge);
        pixman_image_set_transform(mSource, &transform);
        pixman_image_set_filter(mSource, work.mBilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);

        mTarget = work.mSixteenBit
                      ? pixman_image_create_bits(PIXMAN_r5g6b5, kDestWidth, kDestHeight,
                                                 reinterpret_cast<std::uint32_t*>(mDestination16.data()), kDestWidth * 2)
                      : pixman_image_create_bits(work.mOp == Op::Add ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, kDestWidth,
                                                 kDestHeight, mDestination32.data(), kDestWidth * 4);
        pixman_point_fixed_t points[4];
        double left = kDestWidth;
        double top = kDestHeight;
        double right = 0;
        double bottom = 0;
        for (int i = 0; i < 4; ++i) {
            const SoftwarePolygonVertex corner = MakeQuadCorner(i, work.mAngle);
            // The triangles are shifted with the transform.
            points[i] = {pixman_double_to_fixed(corner.mX + 0.5), pixman_double_to_fixed(corner.mY + 0.5)};
            left = std::min<double>(left, corner.mX);
            top = std::min<double>(top, corner.mY);
            right = std::max<double>(right, corner.mX + 1);
            bottom = std::max<double>(bottom, corner.mY + 1);
        }
        mBoxX = std::max(0, static_cast<int>(std::floor(left)));
        mBoxY = std::max(0, static_cast<int>(std::floor(top)));
        mBoxWidth = std::min(kDestWidth, static_cast<int>(std::ceil(right))) - mBoxX;
        mBoxHeight = std::min(kDestHeight, static_cast<int>(std::ceil(bottom))) - mBoxY;
        mTriangles[0] = {points[0], points[1], points[2]};
        mTriangles[1] = {points[1], points[3], points[2]};
        if (mUnmasked)
            ClipToQuadRows(work.mAngle);
    }
    PixmanDraw(const PixmanDraw&) = delete;
    PixmanDraw& operator=(const PixmanDraw&) = delete;
    ~PixmanDraw()
    {
        pixman_image_unref(mTarget);
        pixman_image_unref(mSource);
    }

    void operator()()
    {
        const pixman_op_t op = mWork.mOp == Op::Add ? PIXMAN_OP_ADD : PIXMAN_OP_OVER;
        if (mUnmasked)
            pixman_image_composite32(op, mSource, nullptr, mTarget, mBoxX, mBoxY, 0, 0, mBoxX, mBoxY, mBoxWidth,
                                     mBoxHeight);
        else
            pixman_composite_triangles(op, mSource, mTarget, PIXMAN_a1, 0, 0, 0, 0, 2, mTriangles);
    }

    void* Pixels()
    {
        return mWork.mSixteenBit ? static_cast<void*>(mDestination16.data()) : mDestination32.data();
    }
    std::uint32_t Pixel(int x, int y) const { return PixelOf(mWork, mDestination32, mDestination16, x, y); }

private:
    // One box a row, from the row's first pixel of the quad to its last;
    // pixman merges the rows of an unturned quad into one box.
    void ClipToQuadRows(double angle)
    {
        const std::vector<bool>& covered = QuadCoverage(angle);
        std::vector<pixman_box32_t> rows;
        for (int y = 0; y < kDestHeight; ++y) {
            const auto row = covered.begin() + static_cast<std::ptrdiff_t>(y) * kDestWidth;
            const auto first = std::find(row, row + kDestWidth, true);
            if (first == row + kDestWidth)
                continue;
            const auto last = std::find(std::make_reverse_iterator(row + kDestWidth), std::make_reverse_iterator(first),
                                        true);
            rows.push_back({static_cast<std::int32_t>(first - row), y, static_cast<std::int32_t>(last.base() - row),
                            y + 1});
        }
        pixman_region32_t clip;
        pixman_region32_init_rects(&clip, rows.data(), static_cast<int>(rows.size()));
        pixman_image_set_clip_region32(mTarget, &clip);
        pixman_region32_fini(&clip);
    }

    Work mWork;
    bool mUnmasked;
    std::vector<std::uint32_t> mTexels;
    std::vector<std::uint32_t> mDestination32;
    std::vector<std::uint16_t> mDestination16;
    pixman_image_t* mSource = nullptr;
    pixman_image_t* mTarget = nullptr;
    int mBoxX = 0;
    int mBoxY = 0;
    int mBoxWidth = 0;
    int mBoxHeight = 0;
    pixman_triangle_t mTriangles[2];
};

// Both sides draw once; their pixels inside the quad must be within the
// pair's bound. Draws that pixman has no way to make (tinted, shaded) are
// not compared. A point-sampled pixel whose position the two sides' 16.16
// arithmetic puts on either side of a texel edge takes the neighbouring
// texel: those draws are held to a share of such pixels (in thousandths of
// the compared ones) and the rest to the blend's rounding.
void CheckSamePicture(benchmark::State& state, const Work& work, PixmanRoute route)
{
    if (work.mShade != Shade::Plain)
        return;
    OurDraw ours(work);
    ours();
    PixmanDraw pixman(work, route);
    pixman();
    int largest = 0;
    long compared = 0;
    long neighbours = 0;
    for (int y = 0; y < kDestHeight; ++y)
        for (int x = 0; x < kDestWidth; ++x) {
            if (!Interior(work.mAngle, x, y))
                continue;
            const int difference = Bench::ChannelDifference(ours.Pixel(x, y), pixman.Pixel(x, y));
            ++compared;
            if (!work.mBilinear && difference > Bound(work)) {
                ++neighbours;
                continue;
            }
            largest = std::max(largest, difference);
        }
    Bench::RequireWithin(state, "software triangles", largest, Bound(work));
    if (!work.mBilinear) {
        const long share = compared ? (neighbours * 1000 + compared - 1) / compared : 0;
        if (share > kNeighbourTexelShare) {
            std::fprintf(stderr, "software triangles: %ld of %ld pixels took another texel\n", neighbours, compared);
            std::abort();
        }
        state.counters["neighbour_texels_per_mille"] = static_cast<double>(share);
    }
}

void Ours(benchmark::State& state, Work work)
{
    CheckSamePicture(state, work, PixmanRoute::Unmasked);
    OurDraw draw(work);
    const bool vectorRows = SimdBlend::VectorPathsEnabled();
    SimdBlend::SetVectorPathsEnabled(vectorRows && !work.mScalarRows);
    state.SetLabel(SimdBlend::VectorTargetName());
    for (auto _ : state) {
        draw();
        benchmark::DoNotOptimize(draw.Pixels());
        benchmark::ClobberMemory();
    }
    SimdBlend::SetVectorPathsEnabled(vectorRows);
    Report(state, work);
}

void Pixman(benchmark::State& state, Work work, PixmanRoute route)
{
    CheckSamePicture(state, work, route);
    PixmanDraw draw(work, route);
    for (auto _ : state) {
        draw();
        benchmark::DoNotOptimize(draw.Pixels());
        benchmark::ClobberMemory();
    }
    Report(state, work);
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
// The same quad only scaled.
#define GLIV_SWRASTER_UNROTATED_PAIR(name, op, bilinear, sixteen)                                                     \
    BENCHMARK_CAPTURE(Ours, name##Unrotated, Work{op, bilinear, sixteen, false, Shade::Plain, 0.0});                \
    BENCHMARK_CAPTURE(Pixman, name##Unrotated, Work{op, bilinear, sixteen, false, Shade::Plain, 0.0},               \
                      PixmanRoute::Triangles);                                                                      \
    BENCHMARK_CAPTURE(PixmanUnmasked, name##Unrotated, Work{op, bilinear, sixteen, false, Shade::Plain, 0.0})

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
GLIV_SWRASTER_UNROTATED_PAIR(BilinearOver32, Op::Over, true, false);
GLIV_SWRASTER_UNROTATED_PAIR(BilinearAdd32, Op::Add, true, false);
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
GLIV_SWRASTER_UNROTATED_PAIR(BilinearOver16, Op::Over, true, true);
GLIV_SWRASTER_UNROTATED_PAIR(BilinearAdd16, Op::Add, true, true);

// The yardstick: the quad's bytes moved by memcpy, in rows as wide as the
// quad is on the screen.
void MemcpyRowCopy(benchmark::State& state)
{
    const std::int64_t pixels = QuadPixels(kTurned);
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
