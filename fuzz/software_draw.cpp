// Software drawing into memory images with any geometry a caller could pass:
// rectangles past either image, far-away or broken coordinates, odd sizes.
// Nothing may be read or written outside the pixels; the word after the
// destination's last pixel must stay untouched.

#include "foundation/GlivMatrix.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "graphics/swraster/SoftwareTriangle.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace {

using namespace Gliv;

// Turns one input into a small destination image, a smaller source image and up to four drawing
// operations picked at random, then traps if the guard word behind the destination's pixels has
// changed. The helpers draw coordinates, floats, rectangles and colours from one shared
// FuzzedDataProvider, so the order of their calls decides what the bytes mean, and an added read
// shifts the meaning of existing inputs. The operations run one after another on the same
// destination, so each starts from what the earlier ones left there.
void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Six of the eight choices give -12 to 40, which straddles the edges of images at most 24 pixels
// wide; the other two reach far away or cover the whole int range. Once the input is used up, the
// provider returns the low end of a range, so the choice is 0 and the result is INT_MIN.
int Coordinate(FuzzedDataProvider& in)
{
    switch (in.ConsumeIntegralInRange(0, 7)) {
    case 0:
        return in.ConsumeIntegral<int>();
    case 1:
        return in.ConsumeIntegralInRange(-100000, 100000);
    default:
        return in.ConsumeIntegralInRange(-12, 40);
    }
}

// Seven of ten choices stay between -20 and 60, near the image; the rest are NaN, positive
// infinity or any finite float. With no input left, choice 0 makes this NaN.
float Real(FuzzedDataProvider& in)
{
    switch (in.ConsumeIntegralInRange(0, 9)) {
    case 0:
        return std::numeric_limits<float>::quiet_NaN();
    case 1:
        return std::numeric_limits<float>::infinity();
    case 2:
        return in.ConsumeFloatingPoint<float>();
    default:
        return in.ConsumeFloatingPointInRange(-20.0f, 60.0f);
    }
}

TRect<int> Rect(FuzzedDataProvider& in)
{
    return TRect<int>(Coordinate(in), Coordinate(in), Coordinate(in), Coordinate(in));
}

Color AnyColor(FuzzedDataProvider& in)
{
    if (in.ConsumeBool())
        return Color::White;
    // Components run past both ends of the 0 to 255 byte range, so out-of-range colours reach the
    // drawing code too.
    return Color(in.ConsumeIntegralInRange(-20, 300), in.ConsumeIntegralInRange(-20, 300),
                 in.ConsumeIntegralInRange(-20, 300), in.ConsumeIntegralInRange(-20, 300));
}

std::unique_ptr<MemoryImage> MakeSource(FuzzedDataProvider& in)
{
    auto image = std::make_unique<MemoryImage>(nullptr);
    const int width = in.ConsumeIntegralInRange(0, 9);
    const int height = in.ConsumeIntegralInRange(0, 9);
    // Up to 81 pixels; a zero width or height leaves the vector empty and hands SetBits an image
    // without pixels.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
    for (std::uint32_t& p : pixels) {
        // The random alpha byte is read for every pixel, even when 0, 255 or 128 is picked,
        // because the list is built before the choice is made.
        const std::uint32_t alpha = in.PickValueInArray<std::uint32_t>({0, 255, 128, in.ConsumeIntegral<uint8_t>()});
        // Alpha goes into the top byte: 128 with colour bits 0x123456 gives 0x80123456. A pixel
        // with alpha 0 can still carry colour bits.
        p = alpha << 24 | (in.ConsumeIntegral<std::uint32_t>() & 0xFFFFFF);
    }
    image->SetBits(pixels.data(), width, height, in.ConsumeBool());
    if (in.ConsumeBool())
        image->Palettize();
    if (in.ConsumeBool())
        image->SetImageMode(in.ConsumeBool(), in.ConsumeBool());
    return image;
}

void Draw(FuzzedDataProvider& in, MemoryImage& dest, MemoryImage& source)
{
    const int mode = in.ConsumeIntegralInRange(-1, 2);
    // Values 0 to 11 have their own case and 12 falls to the default. A new case 12 needs the
    // upper bound raised to 13, or the default group would no longer be reached.
    switch (in.ConsumeIntegralInRange(0, 12)) {
    case 0:
        dest.FillRect(Rect(in), AnyColor(in), mode);
        break;
    case 1:
        dest.ClearRect(Rect(in));
        break;
    case 2: {
        std::vector<RenderDevice::Span> spans(in.ConsumeIntegralInRange(0, 6));
        for (RenderDevice::Span& span : spans)
            span = {Coordinate(in), Coordinate(in), Coordinate(in)};
        const int coverWidth = in.ConsumeIntegralInRange(0, 12);
        const int coverHeight = in.ConsumeIntegralInRange(0, 12);
        // The mask holds exactly coverWidth * coverHeight bytes, so a read past its edge leaves
        // the allocation. Its position is drawn separately from the spans, so they may overlap in
        // part or not at all.
        std::vector<unsigned char> coverage(static_cast<std::size_t>(coverWidth * coverHeight), 200);
        dest.FillScanLinesWithCoverage(spans.data(), static_cast<int>(spans.size()), AnyColor(in), mode,
                                       coverage.data(), Coordinate(in), Coordinate(in), coverWidth, coverHeight);
        break;
    }
    case 3:
        dest.DrawLine(Real(in), Real(in), Real(in), Real(in), AnyColor(in), mode, in.ConsumeBool());
        break;
    case 4:
        dest.Blt(&source, Coordinate(in), Coordinate(in), Rect(in), AnyColor(in), mode);
        break;
    case 5:
        dest.BltF(&source, Real(in), Real(in), Rect(in), Rect(in), AnyColor(in), mode);
        break;
    case 6:
        dest.BltRotated(&source, Real(in), Real(in), Rect(in), Rect(in), AnyColor(in), mode, Real(in), Real(in),
                        Real(in));
        break;
    case 7:
        dest.BltStretched(&source, Rect(in), Rect(in), Rect(in), AnyColor(in), mode, in.ConsumeBool(),
                          in.ConsumeBool());
        break;
    case 8: {
        GlivMatrix3 matrix;
        // All entries are arbitrary, the last row included, so the matrix need not be affine or
        // invertible and may hold NaN.
        for (auto& row : matrix.m)
            for (float& v : row)
                v = Real(in);
        dest.BltMatrix(&source, Real(in), Real(in), matrix, Rect(in), AnyColor(in), mode, Rect(in), in.ConsumeBool());
        break;
    }
    case 9: {
        GlivVertex2D triangle[1][3];
        for (GlivVertex2D& v : triangle[0]) {
            v.mX = Real(in);
            v.mY = Real(in);
            v.mU = Real(in);
            v.mV = Real(in);
            v.mDiffuse = in.ConsumeIntegral<std::uint32_t>();
        }
        // Kept in a named variable because the call may take its address; a null pointer there, or
        // for the source, is tried as well.
        const TRect<int> clip = Rect(in);
        dest.BltTriangles(in.ConsumeBool() ? &source : nullptr, triangle, 1, AnyColor(in), mode, Real(in), Real(in),
                          in.ConsumeBool(), in.ConsumeBool() ? &clip : nullptr);
        break;
    }
    case 10: {
        Graphics g(&dest);
        g.SetColor(AnyColor(in));
        g.TranslateF(Real(in), Real(in));
        // Zero to eight points, so lists too short to enclose an area are passed as well.
        std::vector<TPoint<int>> points(in.ConsumeIntegralInRange(0, 8));
        for (TPoint<int>& p : points)
            p = {in.ConsumeIntegralInRange(-60, 60), in.ConsumeIntegralInRange(-60, 60)};
        if (in.ConsumeBool())
            g.PolyFillAA(points.data(), static_cast<int>(points.size()));
        else
            g.PolyFill(points.data(), static_cast<int>(points.size()));
        break;
    }
    case 11: {
        Graphics g(&dest);
        g.SetClipRect(Rect(in));
        // Callers scale by modest factors; a vanishing one makes every tile
        // of a huge box visible.
        const float scale = in.PickValueInArray({1.0f, 0.5f, 2.0f, 1.5f, 0.3f, -1.0f, 0.0f});
        g.SetScale(scale, in.PickValueInArray({1.0f, 0.75f, 3.0f}), Real(in), Real(in));
        g.DrawImageBox(Rect(in), Rect(in), &source);
        g.DrawImageCel(&source, Coordinate(in), Coordinate(in), Coordinate(in));
        g.DrawRect(Rect(in));
        g.DrawLineAA(Coordinate(in), Coordinate(in), Coordinate(in), Coordinate(in));
        break;
    }
    default: {
        Graphics g(&dest);
        g.DrawImageBoxStretch(Rect(in), Rect(in), &source);
        g.DrawImageRotated(&source, Coordinate(in), Coordinate(in), Real(in));
        g.DrawImageMirror(&source, Rect(in), Rect(in), false);
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The comma expression fills the triangle table and yields true; being a static initialiser,
    // it runs once per process, before the first draw.
    static const bool tableReady = (InitSoftwareTriangleTable(), true);
    (void)tableReady;
    FuzzedDataProvider in(data, size);
    MemoryImage dest(nullptr);
    dest.Create(in.ConsumeIntegralInRange(0, 24), in.ConsumeIntegralInRange(0, 24));
    if (in.ConsumeBool())
        dest.SetImageMode(false, false);
    dest.GetBits();
    auto source = MakeSource(in);
    // Read after the source is built, so the bytes before it mean the same either way. When set,
    // the destination is also its own source and reads and writes can overlap.
    const bool selfDraw = in.ConsumeBool();
    // Stops once the input is used up, since further steps would only repeat the provider's lowest
    // values. A step that starts with few bytes left still runs to its end on those values.
    for (int step = 0; step < 4 && in.remaining_bytes() > 0; ++step)
        Draw(in, dest, selfDraw ? dest : *source);
    // The index is one past the last pixel: 576 for a 24 by 24 image, 0 for an empty one.
    Check(dest.GetBits()[dest.GetPixelCount()] == MemoryImage::kGuardWord);
    return 0;
}
