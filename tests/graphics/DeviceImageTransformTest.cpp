/*
 * Checks the rotated, matrix, triangle and stretched blits of DeviceImage on two kinds of driver.
 * With a 3D driver that makes no surfaces, the results are compared with those of a plain
 * MemoryImage or with listed pixels. With a 2D driver the draw lands on a surface in memory whose
 * words are compared with worked values; where that surface cannot be made, locked or understood,
 * the tests pin down whether the draw moves to the memory pixels or is left out. Matrix and
 * triangle draws go through a global table of span fillers, which has to be filled before they
 * run.
 */
#include "foundation/GlivMatrix.h"
#include "graphics/DeviceImage.h"
#include "graphics/NativeDisplay.h"
#include "graphics/swraster/SoftwareTriangle.h"
#include "tests/graphics/SoftwareDrawingFixtures.h"
#include "tests/support/DeviceSurfaceTestSupport.h"
#include "tests/support/GraphicsTestDoubles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace Gliv;
using namespace Gliv::Testing;

namespace {

const Color kWhite(255, 255, 255, 255);

// SetBits gets a bare pointer, so pixels must hold width * height words. The app and its driver
// must outlive the image, because the image reports to its driver when it is destroyed.
std::unique_ptr<DeviceImage> MakeDeviceImage(IGraphicsApp* app, int width, int height, const Pixels& pixels)
{
    auto image = std::make_unique<DeviceImage>(app);
    image->SetSkipTriReps(true);
    image->SetBits(pixels.data(), width, height, true);
    return image;
}

// Neighbouring pixels differ along rows and columns, so a shifted or mirrored draw shows up. At
// (2, 1) with alpha 255, red is 74, green 53 and blue 33, which gives 0xFF4A3521. The result
// depends on the arguments alone, so a test can call this again to get the start pixels for a
// comparison.
Pixels Gradient(int width, int height, std::uint32_t alpha)
{
    Pixels pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(alpha << 24 | static_cast<std::uint32_t>(x * 37 % 256) << 16 |
                             static_cast<std::uint32_t>(y * 53 % 256) << 8 | static_cast<std::uint32_t>((x + y) * 11));
    return pixels;
}

// Row by row, each row's columns in reverse order.
Pixels MirroredRows(const Pixels& pixels, int width)
{
    Pixels out(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const std::size_t row = i / static_cast<std::size_t>(width);
        const std::size_t column = i % static_cast<std::size_t>(width);
        // With a width of 5, pixel 5 is row 1, column 0, and goes to 5 + (5 - 1 - 0) = 9, the last
        // column of the same row.
        out[row * width + (width - 1 - column)] = pixels[i];
    }
    return out;
}

// This system's kind of driver: 3D, no device surfaces, an all-zero display.
class Driver3D : public TestGraphicsDriver {
public:
    // The constructor's body runs after the members are built, so the address taken here is that
    // of a finished object. The display is a member so that it lives as long as the pointer to it.
    Driver3D() { mNativeDisplay = &mZeroDisplay; }
    bool Is3D() override { return true; }

    NativeDisplay mZeroDisplay;
};

// Gives the tests a 3D driver, an app and three images. The image pointers start out null, so a
// test must call MakePair before it uses them. SetUp fills the filler table for the matrix and
// triangle draws.
class DeviceImageTransform3D : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitSoftwareTriangleTable();
        mApp.mDriver = &mDriver;
    }

    // A device image and a memory image holding the same translucent-free
    // gradient, and a translucent source to draw onto both.
    void MakePair()
    {
        const Pixels start = Gradient(24, 20, 255);
        mDevice = MakeDeviceImage(&mApp, 24, 20, start);
        mMemory = MakeImage(24, 20, start);
        Pixels source = Gradient(8, 6, 255);
        // With a width of 8, pixel 3 is (3, 0), now at half alpha, and pixel 10 is (2, 1), now at
        // alpha 0. The source thus has opaque, translucent and transparent pixels.
        source[3] = 0x80FF8000u;
        source[10] = 0x00FFFFFFu;
        mSource = MakeImage(8, 6, source);
    }

    // The driver and the app come before the images because members are destroyed in reverse
    // order: the device image has to go while both still exist.
    Driver3D mDriver;
    RecordingGraphicsApp mApp;
    std::unique_ptr<DeviceImage> mDevice;
    std::unique_ptr<MemoryImage> mMemory;
    std::unique_ptr<MemoryImage> mSource;
};

// --- Routing with a 3D driver: every operation draws what MemoryImage draws ----

struct RouteCase {
    // Becomes part of the gtest name, so it may hold letters, digits and underscores but no
    // spaces.
    std::string mName;
    Color mColor;
    int mDrawMode;
};

class DeviceImageTransformRoutes3D : public DeviceImageTransform3D,
                                     public ::testing::WithParamInterface<RouteCase> {};

TEST_P(DeviceImageTransformRoutes3D, RotatedMatrixTrianglesAndSmoothStretchDrawAsMemoryImage)
{
    const RouteCase& c = GetParam();
    const TRect<int> clip(2, 1, 20, 17);
    // Covers columns 1 to 6 and rows 1 to 5 of the source, so the transparent pixel (2, 1) is
    // inside and the translucent one at (3, 0) is not. The triangle draw ignores this rectangle
    // and spans the whole texture, from 0 to 1 in u and v.
    const TRect<int> src(1, 1, 6, 5);
    GlivMatrix3 matrix(true);
    matrix.m[0][0] = 1.2f;
    matrix.m[0][1] = -0.4f;
    matrix.m[1][0] = 0.5f;
    matrix.m[1][1] = 0.9f;
    GlivVertex2D triangles[2][3];
    // Each corner is x, y, u, v. The triangles share the edge from (15, 3) to (4, 17) with the
    // same u and v on both sides, so together they form one textured quad.
    const float corners[2][3][4] = {{{1, 2, 0.0f, 0.0f}, {15, 3, 1.0f, 0.0f}, {4, 17, 0.0f, 1.0f}},
                                    {{15, 3, 1.0f, 0.0f}, {22, 16, 1.0f, 1.0f}, {4, 17, 0.0f, 1.0f}}};
    for (int t = 0; t < 2; ++t)
        for (int v = 0; v < 3; ++v) {
            triangles[t][v].mX = corners[t][v][0];
            triangles[t][v].mY = corners[t][v][1];
            triangles[t][v].mU = corners[t][v][2];
            triangles[t][v].mV = corners[t][v][3];
        }

    // One entry per blit. The lambdas are stored as plain function pointers and so cannot capture:
    // whatever a draw needs comes in as an argument, and each ignores the rest. The target is a
    // MemoryImage&, so one entry serves both images.
    struct Draw {
        const char* mName;
        // Marks the two draws that go through the triangle rasteriser. In additive mode they are
        // excused from the check that something changed, but not from the comparison of the two
        // images.
        bool mThroughRasteriser;
        void (*mDraw)(MemoryImage& target, MemoryImage* source, const RouteCase& c, const TRect<int>& clip,
                      const TRect<int>& src, const GlivMatrix3& matrix, const GlivVertex2D (*triangles)[3]);
    };
    const Draw draws[] = {
        {"BltRotated", false,
         [](MemoryImage& t, MemoryImage* s, const RouteCase& c, const TRect<int>& clip, const TRect<int>& src,
            const GlivMatrix3&, const GlivVertex2D(*)[3]) {
             t.BltRotated(s, 5.25f, 3.5f, src, clip, c.mColor, c.mDrawMode, 0.7, 3.0f, 2.5f);
         }},
        {"BltMatrix", true,
         [](MemoryImage& t, MemoryImage* s, const RouteCase& c, const TRect<int>& clip, const TRect<int>& src,
            const GlivMatrix3& m, const GlivVertex2D(*)[3]) {
             t.BltMatrix(s, 11.0f, 9.0f, m, clip, c.mColor, c.mDrawMode, src, false);
         }},
        {"BltTriangles", true,
         [](MemoryImage& t, MemoryImage* s, const RouteCase& c, const TRect<int>& clip, const TRect<int>&,
            const GlivMatrix3&, const GlivVertex2D (*tris)[3]) {
             t.BltTriangles(s, tris, 2, c.mColor, c.mDrawMode, 0.5f, -0.5f, false, &clip);
         }},
        {"BltStretched smooth", false,
         [](MemoryImage& t, MemoryImage* s, const RouteCase& c, const TRect<int>& clip, const TRect<int>& src,
            const GlivMatrix3&, const GlivVertex2D(*)[3]) {
             t.BltStretched(s, TRect<int>(-3, 2, 17, 13), src, clip, c.mColor, c.mDrawMode, false, false);
         }},
    };
    for (const Draw& draw : draws) {
        SCOPED_TRACE(draw.mName);
        // Fresh images for each draw, so the start is again the gradient compared with below and
        // an earlier draw cannot hide a difference. The source is new too, so its mDrawn cannot be
        // left over from the draw before.
        MakePair();
        const int version = mDevice->mBitsVersion;
        draw.mDraw(*mDevice, mSource.get(), c, clip, src, matrix, triangles);
        draw.mDraw(*mMemory, mSource.get(), c, clip, src, matrix, triangles);
        EXPECT_TRUE(mSource->mDrawn);
        // The texture of the image is refreshed from the memory pixels.
        EXPECT_NE(mDevice->mBitsVersion, version);
        // The rasteriser may leave additive textured triangles undrawn; the
        // two routes must agree all the same.
        if (!draw.mThroughRasteriser || c.mDrawMode == DrawMode_Normal) {
            EXPECT_NE(PixelsOf(*mDevice), Gradient(24, 20, 255)) << "the draw changed nothing";
        }
        EXPECT_EQ(PixelsOf(*mDevice), PixelsOf(*mMemory));
    }
}

// Each colour and mode runs the four draws above, which makes twelve comparisons in all.
INSTANTIATE_TEST_SUITE_P(ColoursAndModes, DeviceImageTransformRoutes3D,
                         ::testing::Values(RouteCase{"White", kWhite, DrawMode_Normal},
                                           RouteCase{"Tinted", Color(255, 120, 40, 200), DrawMode_Normal},
                                           RouteCase{"Additive", kWhite, DrawMode_Additive}),
                         [](const auto& info) { return info.param.mName; });

TEST_F(DeviceImageTransform3D, DetachedImageDrawsNoRotatedBlitButStillOtherTransforms)
{
    MakePair();
    // Set by hand while the pixels are still in memory. The first check finds the gradient
    // untouched by BltRotated, so the change seen after BltMatrix comes from BltMatrix alone.
    mDevice->mSurfaceDetached = true;
    mDevice->BltRotated(mSource.get(), 4.0f, 4.0f, TRect<int>(0, 0, 8, 6), TRect<int>(0, 0, 24, 20), kWhite,
                        DrawMode_Normal, 0.3, 0.0f, 0.0f);
    EXPECT_EQ(PixelsOf(*mDevice), Gradient(24, 20, 255));

    mDevice->BltMatrix(mSource.get(), 12.0f, 10.0f, GlivMatrix3(true), TRect<int>(0, 0, 24, 20), kWhite,
                       DrawMode_Normal, TRect<int>(0, 0, 8, 6), false);
    EXPECT_NE(PixelsOf(*mDevice), Gradient(24, 20, 255));
}

// A fast or mirrored stretch cannot reach a surface here: it samples the
// source point by point into the memory pixels instead of drawing nothing.
TEST_F(DeviceImageTransform3D, FastStretchSamplesAsTheMemoryImageFastStretch)
{
    MakePair();
    const TRect<int> dest(3, 2, 16, 12);
    const TRect<int> src(0, 0, 8, 6);
    const TRect<int> clip(0, 0, 24, 20);
    // The last two arguments are the fast and mirror switches. An 8 x 6 source over 16 x 12 gives
    // each source pixel a 2 x 2 block.
    mDevice->BltStretched(mSource.get(), dest, src, clip, kWhite, DrawMode_Normal, true, false);
    mMemory->BltStretched(mSource.get(), dest, src, clip, kWhite, DrawMode_Normal, true, false);
    EXPECT_NE(PixelsOf(*mDevice), Gradient(24, 20, 255));
    EXPECT_EQ(PixelsOf(*mDevice), PixelsOf(*mMemory));
}

TEST_F(DeviceImageTransform3D, MirroredStretchRepeatsColumnsRightToLeftWhateverFastStretch)
{
    const std::uint32_t p = 0xFF102030u;
    const std::uint32_t q = 0xFFC0A080u;
    auto source = MakeImage(2, 1, {p, q});
    const std::uint32_t black = 0xFF000000u;
    struct Case {
        bool mFast;
        bool mMirror;
        Pixels mRow;
    };
    // Two source columns over four give p p q q, which mirrored is q q p p. They land in columns 1
    // to 4, and the black of columns 0 and 5 is kept. Both entries expect the same row, since a
    // mirrored stretch repeats whole pixels whether or not fast is set.
    const Case cases[] = {{true, true, {black, q, q, p, p, black}}, {false, true, {black, q, q, p, p, black}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fast " << c.mFast << " mirror " << c.mMirror);
        auto dest = MakeDeviceImage(&mApp, 6, 1, Pixels(6, black));
        dest->BltStretched(source.get(), TRect<int>(1, 0, 4, 1), TRect<int>(0, 0, 2, 1), TRect<int>(0, 0, 6, 1),
                           kWhite, DrawMode_Normal, c.mFast, c.mMirror);
        EXPECT_EQ(PixelsOf(*dest), c.mRow);
    }
}

// A mirrored stretch at scale 1 is a mirrored blit: its colour and draw mode
// act as in a memory blit of the mirrored source.
TEST_F(DeviceImageTransform3D, MirroredStretchBlendsAsMemoryBlitOfMirroredSource)
{
    const Pixels source = Gradient(5, 3, 255);
    Pixels translucent = source;
    // Pixel 2 is (2, 0) at partial alpha and pixel 6 is (1, 1) at alpha 0. In a mirrored row of 5
    // the first stays in the middle while the second moves to column 3.
    translucent[2] = 0x60FFFFFFu;
    translucent[6] = 0x00FF0000u;
    struct Case {
        const char* mName;
        Color mColor;
        int mDrawMode;
    };
    // The last entry uses a mode that is neither normal nor additive. Such a mode has to add, so
    // the reference blit below gets additive for whatever is not normal.
    const Case cases[] = {{"white", kWhite, DrawMode_Normal},
                          {"tinted", Color(200, 90, 255, 180), DrawMode_Normal},
                          {"additive", kWhite, DrawMode_Additive},
                          {"additive tinted", Color(255, 30, 128, 255), DrawMode_Additive},
                          {"other mode adds", kWhite, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        const Pixels start = Gradient(9, 6, 255);
        auto dest = MakeDeviceImage(&mApp, 9, 6, start);
        auto src = MakeImage(5, 3, translucent);
        dest->BltStretched(src.get(), TRect<int>(2, 1, 5, 3), TRect<int>(0, 0, 5, 3), TRect<int>(0, 0, 9, 6),
                           c.mColor, c.mDrawMode, true, true);

        // The source is mirrored beforehand and drawn with an ordinary blit at (2, 1), so the
        // stretch is checked against a path that neither stretches nor mirrors.
        auto reference = MakeImage(9, 6, start);
        auto mirrored = MakeImage(5, 3, MirroredRows(translucent, 5));
        reference->Blt(mirrored.get(), 2, 1, TRect<int>(0, 0, 5, 3), c.mColor,
                       c.mDrawMode == DrawMode_Normal ? DrawMode_Normal : DrawMode_Additive);
        EXPECT_EQ(PixelsOf(*dest), PixelsOf(*reference));
    }
}

TEST_F(DeviceImageTransform3D, MirroredStretchCutByClipKeepsTheMirroredPart)
{
    auto source = MakeImage(4, 1, {0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u});
    auto dest = MakeDeviceImage(&mApp, 6, 1, Pixels(6, 0xFF000000u));
    // The clip leaves dest columns 0 to 2: the right-most source columns, mirrored.
    dest->BltStretched(source.get(), TRect<int>(0, 0, 4, 1), TRect<int>(0, 0, 4, 1), TRect<int>(0, 0, 3, 1), kWhite,
                       DrawMode_Normal, false, true);
    // The mirror turns about the full four columns, 4 3 2 1, and the clip then takes away the
    // last. Cutting the source to its first three columns before mirroring would give 3 2 1
    // instead.
    EXPECT_EQ(PixelsOf(*dest), (Pixels{0xFF000004u, 0xFF000003u, 0xFF000002u, 0xFF000000u, 0xFF000000u, 0xFF000000u}));
}

// --- Device surfaces --------------------------------------------------------

// A surface whose masks are given by the test, whatever the display says.
// It counts its open locks where they outlive it.
class MaskedSurface : public MemorySurface {
public:
    // openLocks is kept as a reference, so the integer behind it must outlive the surface. Taking
    // the masks as a reference to an array of three makes the compiler refuse a list of another
    // length.
    MaskedSurface(const TestDisplay& display, const std::uint32_t (&masks)[3], int& openLocks)
        : MemorySurface(display, 1), mMasks{masks[0], masks[1], masks[2]}, mOpenLocks(openLocks)
    {
    }
    bool Lock(DeviceSurfaceDesc* desc) override
    {
        if (!MemorySurface::Lock(desc))
            return false;
        // Counted after the base class has agreed to lock, so a refused lock leaves the count
        // alone. The masks are written last so that they replace whatever the base class put
        // there.
        ++mOpenLocks;
        desc->mRedMask = mMasks[0];
        desc->mGreenMask = mMasks[1];
        desc->mBlueMask = mMasks[2];
        return true;
    }
    void Unlock(int flags) override
    {
        MemorySurface::Unlock(flags);
        --mOpenLocks;
    }

    std::uint32_t mMasks[3];
    int& mOpenLocks;
};

// Holds the count of open locks for the surfaces it makes, so the count can still be read once an
// image has dropped its surface. CreateDeviceSurface must set mLastSurface, because that is where
// SurfaceTarget looks for the surface.
class MaskedSurfaceDriver : public SurfaceDriver {
public:
    MaskedSurfaceDriver(SurfaceFormat format, const std::uint32_t (&masks)[3])
        : SurfaceDriver(format), mMasks{masks[0], masks[1], masks[2]}
    {
    }
    DeviceSurface* CreateDeviceSurface() override
    {
        auto* surface = new MaskedSurface(mDisplay, mMasks, mOpenLocks);
        mLastSurface = surface;
        return surface;
    }

    std::uint32_t mMasks[3];
    int mOpenLocks = 0;
};

// An opaque black device image of the given size whose pixels live on a
// surface of the driver, filled with fill.
struct SurfaceTarget {
    // One lock and unlock makes the image create its surface, which is then picked up from the
    // driver. If the driver makes none, mSurface stays null, fill goes unused and Words must not
    // be called. FillAll writes to the surface directly, without telling the image.
    SurfaceTarget(SurfaceDriver& driver, int width, int height, std::uint32_t fill)
        : mApp(&driver), mImage(MakeDeviceImage(&mApp, width, height, Pixels(width * height, 0xFF000000u)))
    {
        mImage->LockSurface();
        mImage->UnlockSurface();
        mSurface = driver.mLastSurface;
        if (mSurface)
            mSurface->FillAll(fill);
    }

    // Every word of the surface, padding included.
    std::vector<std::uint32_t> Words() const
    {
        // Pixel (x, y) ends up at index y * (mWidth + kRowPadding) + x. With the padding included,
        // a comparison also catches a draw that runs past the end of a row.
        std::vector<std::uint32_t> words;
        for (int y = 0; y < mSurface->mHeight; ++y)
            for (int x = 0; x < mSurface->mWidth + MemorySurface::kRowPadding; ++x)
                words.push_back(mSurface->GetPixel(x, y));
        return words;
    }

    // Has to stay ahead of mImage: members are initialised in this order, and mImage is built with
    // the address of mApp. On destruction the image then goes first.
    SurfaceApp mApp;
    std::unique_ptr<DeviceImage> mImage;
    // Not owned. A draw that falls back to memory makes the image drop its surface, and this
    // pointer then leads nowhere, so tests of the fallback look at mImage->mSurface instead.
    MemorySurface* mSurface = nullptr;
};

// The span fillers write down which destination layout a draw reached.
struct FillerCall {
    // -1 means that no filler was called. 0 could not say that, since 0x00 is the key of a draw
    // into memory pixels.
    int mFormatBits = -1;
    void* mDestination = nullptr;
    int mPitch = 0;
};
// Global because a span filler is a plain function with no object to write into. Each call
// overwrites it, so it holds the last one.
FillerCall gFillerCall;

// A filler is not told the key it was looked up by, so the format bits are fixed at compile time,
// with one instance per layout. It writes no pixels, so the target keeps its fill.
template <int kFormatBits>
void RecordFillerCall(const SoftwareTriangleVertex*, void* destination, int pitch, const SoftwareTriangleTexture*,
                      const SoftwareTriangleColor*)
{
    gFillerCall = {kFormatBits, destination, pitch};
}

// Swaps the whole global table for recorders while it lives, and its destructor fills the table
// again so that later tests draw for real. Copying is off because the destructor of a copy would
// bring the real fillers back too early.
class RecordingFillers {
public:
    RecordingFillers()
    {
        gFillerCall = {};
        const SoftwareTriangleFiller fillers[4] = {RecordFillerCall<0x00>, RecordFillerCall<0x20>,
                                                   RecordFillerCall<0x40>, RecordFillerCall<0x60>};
        // The format bits are 0x00, 0x20, 0x40 or 0x60, so a shift by 5 gives an index from 0 to
        // 3: 0x40 becomes 2. The other bits of the key are masked off, so keys that differ only
        // there share a recorder.
        for (int key = 0; key < kSoftwareTriangleTableSize; ++key)
            SoftwareTriangleTable[key] = fillers[(key & SoftwareTriangleKey_FormatMask) >> 5];
    }
    ~RecordingFillers() { InitSoftwareTriangleTable(); }
    RecordingFillers(const RecordingFillers&) = delete;
    RecordingFillers& operator=(const RecordingFillers&) = delete;
};

// Without a source the triangle has just its colour, so the texture coordinates stay 0. Its
// corners lie inside the 8 x 8 images it is used on, so it needs no clip.
void DrawOneTriangle(DeviceImage& image)
{
    GlivVertex2D triangle[1][3];
    const float points[3][2] = {{1, 1}, {7, 1}, {1, 6}};
    for (int v = 0; v < 3; ++v) {
        triangle[0][v].mX = points[v][0];
        triangle[0][v].mY = points[v][1];
        triangle[0][v].mU = 0.0f;
        triangle[0][v].mV = 0.0f;
    }
    image.BltTriangles(nullptr, triangle, 1, Color(255, 0, 0, 255), DrawMode_Normal, 0.0f, 0.0f, false, nullptr);
}

void DrawOneQuad(DeviceImage& image, MemoryImage& source)
{
    image.BltMatrix(&source, 4.0f, 4.0f, GlivMatrix3(true), TRect<int>(0, 0, 8, 8), kWhite, DrawMode_Normal,
                    TRect<int>(0, 0, source.mWidth, source.mHeight), false);
}

// mFormat sets up the driver's display, mMasks is what the surface reports when it is locked, and
// mFormatBits is the part of the table key that the draw must then use.
struct LayoutCase {
    const char* mName;
    SurfaceFormat mFormat;
    std::uint32_t mMasks[3];
    int mFormatBits;
};

TEST(DeviceImageTransformSurface, MatrixAndTrianglesReachTheRasteriserInTheSurfaceLayout)
{
    // The second entry swaps red and blue yet expects 0x20 like the first: the channel order of a
    // 32-bit surface does not choose another filler. Between the 16-bit entries the key follows
    // the masks.
    const LayoutCase cases[] = {
        {"32-bit", SurfaceFormat::Rgb888, {0xFF0000, 0xFF00, 0xFF}, 0x20},
        {"32-bit with blue on top", SurfaceFormat::Rgb888, {0xFF, 0xFF00, 0xFF0000}, 0x20},
        {"5-6-5", SurfaceFormat::Rgb565, {0xF800, 0x07E0, 0x001F}, 0x40},
        {"5-5-5", SurfaceFormat::Rgb555, {0x7C00, 0x03E0, 0x001F}, 0x60},
    };
    auto source = MakeImage(4, 4, Pixels(16, 0xFFFFFFFFu));
    for (const LayoutCase& c : cases) {
        for (bool quad : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.mName << (quad ? " quad" : " triangle"));
            MaskedSurfaceDriver driver(c.mFormat, c.mMasks);
            SurfaceTarget target(driver, 8, 8, 0);
            ASSERT_NE(target.mSurface, nullptr);
            // Read after SurfaceTarget has done its own lock, so the one lock more that is
            // expected below belongs to the draw.
            const int locks = target.mSurface->mLocks;
            RecordingFillers fillers;
            if (quad)
                DrawOneQuad(*target.mImage, *source);
            else
                DrawOneTriangle(*target.mImage);
            EXPECT_EQ(gFillerCall.mFormatBits, c.mFormatBits);
            // The filler has to receive the surface's own bytes and pitch; the format bits alone
            // would not show which buffer was being drawn into.
            EXPECT_EQ(gFillerCall.mDestination, target.mSurface->mBytes.data());
            EXPECT_EQ(gFillerCall.mPitch, target.mSurface->Pitch());
            EXPECT_EQ(target.mSurface->mLocks, locks + 1);
            EXPECT_EQ(target.mSurface->mUnlocks, target.mSurface->mLocks);
            // The surface now holds the only current pixels.
            EXPECT_EQ(target.mImage->mBits, nullptr);
            EXPECT_EQ(target.mImage->mSurface.get(), target.mSurface);
        }
    }
}

// The rasteriser has no code for a 16-bit layout other than 5-6-5 and 5-5-5:
// the draw goes to the memory pixels, read back from the surface first.
TEST(DeviceImageTransformSurface, UnknownSixteenBitLayoutDrawsTrianglesInMemory)
{
    const std::uint32_t masks[3] = {0x0F00, 0x00F0, 0x000F};
    MaskedSurfaceDriver driver(SurfaceFormat::Rgb565, masks);
    SurfaceTarget target(driver, 8, 8, 0);
    RecordingFillers fillers;
    DrawOneTriangle(*target.mImage);
    // Key 0x00 and a pitch of 32 bytes, four for each of 8 pixels, belong to the memory pixels.
    // The lock taken on the surface must have been released before it was dropped, and that count
    // is read from the driver because the surface no longer exists.
    EXPECT_EQ(gFillerCall.mFormatBits, 0x00);
    EXPECT_EQ(gFillerCall.mPitch, 4 * 8);
    EXPECT_EQ(driver.mOpenLocks, 0);
    EXPECT_EQ(target.mImage->mSurface, nullptr);
}

// A 2D driver that makes no surface: the draw goes to the memory pixels.
TEST(DeviceImageTransformSurface, TrianglesAndMatrixDrawInMemoryWhenNoSurfaceCanBeMade)
{
    // This test has no fixture to fill the table, so it does so itself before drawing.
    InitSoftwareTriangleTable();
    SurfaceDriver driver(SurfaceFormat::Rgb565);
    // Has to come before SurfaceTarget, whose constructor already asks for a surface.
    driver.mMakesSurfaces = false;
    SurfaceTarget target(driver, 8, 8, 0);
    auto source = MakeImage(2, 2, Pixels(4, 0xFF00FF00u));
    auto red = MakeImage(2, 2, Pixels(4, 0xFFFF0000u));
    auto reference = MakeImage(8, 8, Pixels(64, 0xFF000000u));
    for (MemoryImage* image : {static_cast<MemoryImage*>(target.mImage.get()), reference.get()}) {
        GlivVertex2D triangle[1][3];
        const float corners[3][4] = {{0, 0, 0, 0}, {8, 0, 1, 0}, {0, 8, 0, 1}};
        for (int v = 0; v < 3; ++v) {
            triangle[0][v].mX = corners[v][0];
            triangle[0][v].mY = corners[v][1];
            triangle[0][v].mU = corners[v][2];
            triangle[0][v].mV = corners[v][3];
        }
        image->BltTriangles(red.get(), triangle, 1, kWhite, DrawMode_Normal, 0.0f, 0.0f, false, nullptr);
        image->BltMatrix(source.get(), 6.0f, 6.0f, GlivMatrix3(true), TRect<int>(0, 0, 8, 8), kWhite, DrawMode_Normal,
                         TRect<int>(0, 0, 2, 2), false);
    }
    // (6, 6) lies beyond the triangle's long edge from (8, 0) to (0, 8), since 6 + 6 is more than
    // 8, so its green comes from the matrix blit. These two checks are needed because the
    // comparison after them would also pass if both images had been left black.
    EXPECT_EQ(PixelAt(*target.mImage, 1, 1), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(*target.mImage, 6, 6), 0xFF00FF00u);
    EXPECT_EQ(PixelsOf(*target.mImage), PixelsOf(*reference));
}

// --- Rotated blit onto a surface ---------------------------------------------

struct RotatedCase {
    const char* mName;
    std::uint32_t mFill;
    Color mColor;
    int mDrawMode;
    std::uint32_t mSourcePixel;
    // The six pixels x 11 and 12 of rows 20 to 22.
    std::uint32_t mDrawn;
};

// A 4 x 4 source at (10, 20) without turning: only the samples whose 2 x 2
// neighbourhood lies inside it are drawn, each weighted 254 of 256.
TEST(DeviceImageTransformSurface, RotatedBlitAtWholePositionWritesTheInnerSamples)
{
    // White at 254 of 256 is 253, or 0xFD; over white, 1 is left from below, giving 0xFE. The
    // additive and red rows lose one more step, 253 * 255 / 256 = 252, or 0xFC. Half alpha gives
    // 253 * 128 / 256 = 126, or 0x7E. In the tinted additive row red is 1 + 252, green 2 + 126 and
    // blue 3 + 0, hence 0xFD8003. The top byte ends as 0 even under a transparent source, where
    // the fill had 0xFF.
    const RotatedCase cases[] = {
        {"white onto black", 0, kWhite, DrawMode_Normal, 0xFFFFFFFFu, 0x00FDFDFDu},
        {"white onto white", 0xFFFFFFFFu, kWhite, DrawMode_Normal, 0xFFFFFFFFu, 0x00FEFEFEu},
        {"additive onto black", 0, kWhite, DrawMode_Additive, 0xFFFFFFFFu, 0x00FCFCFCu},
        {"other modes add", 0, kWhite, 3, 0xFFFFFFFFu, 0x00FCFCFCu},
        {"additive tinted", 0x00010203u, Color(255, 128, 0, 255), DrawMode_Additive, 0xFFFFFFFFu, 0x00FD8003u},
        {"red tint", 0, Color(255, 0, 0, 255), DrawMode_Normal, 0xFFFFFFFFu, 0x00FC0000u},
        {"half alpha colour", 0, Color(255, 255, 255, 128), DrawMode_Normal, 0xFFFFFFFFu, 0x007E7E7Eu},
        {"transparent source", 0xFF123456u, kWhite, DrawMode_Normal, 0x00FFFFFFu, 0x00123456u},
    };
    for (const RotatedCase& c : cases) {
        SCOPED_TRACE(c.mName);
        SurfaceDriver driver(SurfaceFormat::Rgb888);
        SurfaceTarget target(driver, 16, 24, c.mFill);
        auto source = MakeImage(4, 4, Pixels(16, c.mSourcePixel));
        // Starts from the words before the draw and changes just six of them, so the comparison
        // also requires the other pixels and the padding to be untouched.
        std::vector<std::uint32_t> expected = target.Words();
        const int stride = 16 + MemorySurface::kRowPadding;
        for (int y = 20; y <= 22; ++y)
            for (int x = 11; x <= 12; ++x)
                expected[static_cast<std::size_t>(y * stride + x)] = c.mDrawn;

        target.mImage->BltRotated(source.get(), 10.0f, 20.0f, TRect<int>(0, 0, 4, 4), TRect<int>(0, 0, 16, 24),
                                  c.mColor, c.mDrawMode, 0.0, 0.0f, 0.0f);
        EXPECT_EQ(target.Words(), expected);
        EXPECT_EQ(target.mImage->mBits, nullptr);
        EXPECT_EQ(target.mSurface->mUnlocks, target.mSurface->mLocks);
    }
}

TEST(DeviceImageTransformSurface, RotatedBlitFromPaletteMatchesTheSameBitsSource)
{
    // Two opaque colours and a translucent one: few enough for Palettize to succeed, and the
    // palette has to carry alpha as well as colour.
    Pixels pixels;
    for (int i = 0; i < 36; ++i)
        pixels.push_back(i % 3 == 0 ? 0xFFFF8040u : i % 3 == 1 ? 0x80204080u : 0xFF10F010u);
    for (SurfaceFormat format : {SurfaceFormat::Rgb565, SurfaceFormat::Rgb888}) {
        SurfaceDriver driver(format);
        // Both targets share one driver, whose mLastSurface moves on to the second surface. Each
        // target has kept the pointer to its own.
        SurfaceTarget bitsTarget(driver, 12, 12, 0);
        SurfaceTarget paletteTarget(driver, 12, 12, 0);
        auto bitsSource = MakeImage(6, 6, pixels);
        auto paletteSource = MakeImage(6, 6, pixels);
        ASSERT_TRUE(paletteSource->Palettize());
        for (int mode : {DrawMode_Normal, DrawMode_Additive}) {
            bitsTarget.mImage->BltRotated(bitsSource.get(), 2.0f, 3.0f, TRect<int>(0, 0, 6, 6),
                                          TRect<int>(0, 0, 12, 12), Color(200, 255, 100, 230), mode, 0.6, 3.0f, 3.0f);
            paletteTarget.mImage->BltRotated(paletteSource.get(), 2.0f, 3.0f, TRect<int>(0, 0, 6, 6),
                                             TRect<int>(0, 0, 12, 12), Color(200, 255, 100, 230), mode, 0.6, 3.0f,
                                             3.0f);
        }
        // Two empty surfaces would be equal as well, so this first makes sure that something was
        // drawn. The additive draw went on top of the normal one, so the comparison after it
        // covers both modes.
        EXPECT_NE(bitsTarget.Words(), std::vector<std::uint32_t>(bitsTarget.Words().size(), 0));
        EXPECT_EQ(paletteTarget.Words(), bitsTarget.Words());
    }
}

// Turned by a little more than a quarter, the blit spills over the bottom
// right corner: only whole 16-bit words of the image are written.
TEST(DeviceImageTransformSurface, RotatedBlitOnSixteenBitsStaysInsideEachRow)
{
    for (SurfaceFormat format : {SurfaceFormat::Rgb565, SurfaceFormat::Rgb555}) {
        SurfaceDriver driver(format);
        SurfaceTarget target(driver, 10, 8, 0xABCD);
        auto source = MakeImage(12, 12, Pixels(144, 0xFFFFFFFFu));
        // The clip of 40 x 40 reaches far beyond the 10 x 8 image, so the image's own size has to
        // bound the writing. A write past column 9 would change the fill in the padding.
        target.mImage->BltRotated(source.get(), 4.0f, 3.0f, TRect<int>(0, 0, 12, 12), TRect<int>(0, 0, 40, 40),
                                  kWhite, DrawMode_Additive, 1.7, 6.0f, 6.0f);
        int changed = 0;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 10; ++x)
                changed += target.mSurface->GetPixel(x, y) != 0xABCDu;
            for (int x = 10; x < 10 + MemorySurface::kRowPadding; ++x)
                EXPECT_EQ(target.mSurface->GetPixel(x, y), 0xABCDu) << "padding at " << x << ", " << y;
        }
        // A blit that drew nothing would also leave the padding alone, so at least one pixel
        // inside the image must have changed.
        EXPECT_GT(changed, 0);
    }
}

TEST(DeviceImageTransformSurface, RotatedBlitOnSixteenBitsKeepsChannelsInTheirBits)
{
    struct Case {
        SurfaceFormat mFormat;
        Color mColor;
        int mDrawMode;
        std::uint32_t mFill;
        std::uint32_t mDrawn;
    };
    // Fills and results are native words. The last fill holds red 1, green 2 and blue 1; blue has
    // to stop at 31 while the others stay, giving 0x085F. A plain sum, 0x0841 + 0x1F = 0x0860,
    // would carry out of blue into green. In the second entry, red drawn over white leaves nothing
    // of the green and blue below.
    const Case cases[] = {
        // 253 of white reduces to every bit of each channel.
        {SurfaceFormat::Rgb565, kWhite, DrawMode_Normal, 0, 0xFFFF},
        {SurfaceFormat::Rgb565, Color(255, 0, 0, 255), DrawMode_Normal, 0xFFFF, 0xF800},
        // The spare bit of 5-5-5 is cleared.
        {SurfaceFormat::Rgb555, kWhite, DrawMode_Normal, 0x8000, 0x7FFF},
        // Added to 1 in every channel, the samples saturate at 31.
        {SurfaceFormat::Rgb555, kWhite, DrawMode_Additive, 0x0421, 0x7FFF},
        {SurfaceFormat::Rgb565, Color(0, 0, 255, 255), DrawMode_Additive, 0x0841, 0x085F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fill " << c.mFill << " mode " << c.mDrawMode);
        SurfaceDriver driver(c.mFormat);
        SurfaceTarget target(driver, 16, 24, c.mFill);
        auto source = MakeImage(4, 4, Pixels(16, 0xFFFFFFFFu));
        target.mImage->BltRotated(source.get(), 10.0f, 20.0f, TRect<int>(0, 0, 4, 4), TRect<int>(0, 0, 16, 24),
                                  c.mColor, c.mDrawMode, 0.0, 0.0f, 0.0f);
        // (11, 20) and (12, 22) are opposite corners of the block that is drawn, two columns by
        // three rows. (10, 20) and (13, 21) lie right beside it and must keep the fill.
        EXPECT_EQ(target.mSurface->GetPixel(11, 20), c.mDrawn);
        EXPECT_EQ(target.mSurface->GetPixel(12, 22), c.mDrawn);
        EXPECT_EQ(target.mSurface->GetPixel(10, 20), c.mFill);
        EXPECT_EQ(target.mSurface->GetPixel(13, 21), c.mFill);
    }
}

// Masks the display does not describe would place channels wrongly and index
// past the add tables: nothing is drawn into such a surface.
TEST(DeviceImageTransformSurface, SurfaceTheDisplayDoesNotDescribeIsNotDrawnInto)
{
    // Red is in the low byte here. The triangle rasteriser accepts these same masks in the layout
    // test above, while the rotated and the fast stretched blit must turn them down.
    const std::uint32_t masks[3] = {0x00FF, 0xFF00, 0xFF0000};
    MaskedSurfaceDriver driver(SurfaceFormat::Rgb888, masks);
    SurfaceTarget target(driver, 16, 24, 0x00808080u);
    const std::vector<std::uint32_t> before = target.Words();
    auto source = MakeImage(4, 4, Pixels(16, 0xFFFFFFFFu));
    target.mImage->BltRotated(source.get(), 10.0f, 20.0f, TRect<int>(0, 0, 4, 4), TRect<int>(0, 0, 16, 24), kWhite,
                              DrawMode_Additive, 0.0, 0.0f, 0.0f);
    target.mImage->BltStretched(source.get(), TRect<int>(0, 0, 16, 24), TRect<int>(0, 0, 4, 4),
                                TRect<int>(0, 0, 16, 24), kWhite, DrawMode_Additive, true, false);
    EXPECT_EQ(target.Words(), before);
    // A blit that gives up after looking at the masks still has to release its lock.
    EXPECT_EQ(target.mSurface->mUnlocks, target.mSurface->mLocks);
}

// A 2D driver that makes no surface: the rotated blit cannot lock and draws
// into the memory pixels as MemoryImage does.
TEST(DeviceImageTransformSurface, RotatedBlitDrawsInMemoryWhenNoSurfaceCanBeMade)
{
    SurfaceDriver driver(SurfaceFormat::Rgb888);
    driver.mMakesSurfaces = false;
    SurfaceApp app(&driver);
    const Pixels start = Gradient(20, 20, 255);
    // Built without SurfaceTarget, whose image starts out black, so that both images can start
    // from a gradient.
    auto dest = MakeDeviceImage(&app, 20, 20, start);
    auto reference = MakeImage(20, 20, start);
    auto source = MakeImage(8, 6, Gradient(8, 6, 255));
    for (MemoryImage* target : {static_cast<MemoryImage*>(dest.get()), reference.get()})
        target->BltRotated(source.get(), 6.0f, 5.0f, TRect<int>(0, 0, 8, 6), TRect<int>(0, 0, 20, 20),
                           Color(255, 200, 100, 255), DrawMode_Normal, 0.4, 4.0f, 3.0f);
    EXPECT_NE(PixelsOf(*dest), start);
    EXPECT_EQ(PixelsOf(*dest), PixelsOf(*reference));
}

// --- Point-sampled stretch onto a surface ---------------------------------------

struct StretchLayout {
    const char* mName;
    SurfaceFormat mFormat;
};
const StretchLayout kLayouts[] = {{"5-6-5", SurfaceFormat::Rgb565},
                                  {"5-5-5", SurfaceFormat::Rgb555},
                                  {"32-bit", SurfaceFormat::Rgb888}};

// The word a normal white blend of an opaque pixel leaves: the native word,
// its alpha landing in the top byte of a 32-bit pixel.
std::uint32_t OpaqueWord(const TestDisplay& display, std::uint32_t argb)
{
    // The alpha is cut off before the conversion and put back for 32 bits alone, since a 16-bit
    // word has no byte for it. The rotated blit differs: the words expected of it have a top byte
    // of 0.
    const std::uint32_t native = display.ToNative(argb & 0xFFFFFF);
    return display.mBitCount == 32 ? 0xFF000000u | native : native;
}

std::vector<std::uint32_t> RowOf(const MemorySurface& surface, int y)
{
    // The padding is part of the row, so an expected row needs mWidth + kRowPadding entries.
    std::vector<std::uint32_t> row;
    for (int x = 0; x < surface.mWidth + MemorySurface::kRowPadding; ++x)
        row.push_back(surface.GetPixel(x, y));
    return row;
}

TEST(DeviceImageTransformSurface, StretchRepeatsMirrorsAndShrinksColumns)
{
    const std::uint32_t p = 0xFFF08040u;
    const std::uint32_t q = 0xFF3060A0u;
    for (const StretchLayout& layout : kLayouts) {
        SCOPED_TRACE(layout.mName);
        struct Case {
            bool mFast;
            bool mMirror;
            Pixels mSource;
            Pixels mSamples;
        };
        // A stretch that is neither fast nor mirrored is left out of these cases, because it takes
        // the smooth route through a temporary image and does not simply repeat source pixels.
        const Case cases[] = {
            {true, false, {p, q}, {p, p, q, q}},
            {true, true, {p, q}, {q, q, p, p}},
            {false, true, {p, q}, {q, q, p, p}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "fast " << c.mFast << " mirror " << c.mMirror);
            SurfaceDriver driver(layout.mFormat);
            SurfaceTarget target(driver, 6, 2, 0);
            auto source = MakeImage(2, 1, c.mSource);
            target.mImage->BltStretched(source.get(), TRect<int>(1, 1, 4, 1), TRect<int>(0, 0, 2, 1),
                                        TRect<int>(0, 0, 6, 2), kWhite, DrawMode_Normal, c.mFast, c.mMirror);
            // The destination starts at column 1 of row 1, so sample j belongs at 1 + j. Columns 0
            // and 5, the padding and the whole of row 0 must stay 0.
            std::vector<std::uint32_t> expected(6 + MemorySurface::kRowPadding, 0);
            for (int j = 0; j < 4; ++j)
                expected[static_cast<std::size_t>(1 + j)] = OpaqueWord(driver.mDisplay, c.mSamples[j]);
            EXPECT_EQ(RowOf(*target.mSurface, 1), expected);
            EXPECT_EQ(RowOf(*target.mSurface, 0), std::vector<std::uint32_t>(expected.size(), 0));
            EXPECT_EQ(target.mImage->mBits, nullptr);
        }

        SurfaceDriver driver(layout.mFormat);
        SurfaceTarget target(driver, 4, 1, 0);
        const Pixels wide = {0xFF102030u, 0xFF405060u, 0xFF708090u, 0xFFA0B0C0u};
        auto source = MakeImage(4, 1, wide);
        // Four columns shrink to two, a step of two source columns per pixel. Columns 0 and 2 are
        // taken, and those between are skipped, not averaged in.
        target.mImage->BltStretched(source.get(), TRect<int>(0, 0, 2, 1), TRect<int>(0, 0, 4, 1),
                                    TRect<int>(0, 0, 4, 1), kWhite, DrawMode_Normal, true, false);
        EXPECT_EQ(target.mSurface->GetPixel(0, 0), OpaqueWord(driver.mDisplay, wide[0]));
        EXPECT_EQ(target.mSurface->GetPixel(1, 0), OpaqueWord(driver.mDisplay, wide[2]));
    }
}

TEST(DeviceImageTransformSurface, StretchFromPaletteMatchesTheSameBitsSource)
{
    // Pixels 0, 4, 8 and 12 are transparent, 1, 5, 9 and 13 are translucent, and the others are
    // opaque and all different.
    Pixels pixels;
    for (int i = 0; i < 15; ++i)
        pixels.push_back(i % 4 == 0 ? 0x00000000u : i % 4 == 1 ? 0x80FF2040u : 0xFF000000u | (i * 0x102030u));
    for (const StretchLayout& layout : kLayouts) {
        SCOPED_TRACE(layout.mName);
        SurfaceDriver driver(layout.mFormat);
        SurfaceTarget bitsTarget(driver, 12, 9, 0x5555);
        SurfaceTarget paletteTarget(driver, 12, 9, 0x5555);
        auto bitsSource = MakeImage(5, 3, pixels);
        auto paletteSource = MakeImage(5, 3, pixels);
        ASSERT_TRUE(paletteSource->Palettize());
        const Color colours[] = {kWhite, Color(100, 200, 255, 180)};
        // Eight draws, from two colours, two modes and two mirror settings, pile up on the same
        // two surfaces. The comparison follows the last of them, so a failure names the layout but
        // not the draw.
        for (const Color& colour : colours)
            for (int mode : {DrawMode_Normal, DrawMode_Additive})
                for (bool mirror : {false, true}) {
                    bitsTarget.mImage->BltStretched(bitsSource.get(), TRect<int>(1, 1, 11, 7), TRect<int>(0, 0, 5, 3),
                                                    TRect<int>(0, 0, 12, 9), colour, mode, true, mirror);
                    paletteTarget.mImage->BltStretched(paletteSource.get(), TRect<int>(1, 1, 11, 7),
                                                       TRect<int>(0, 0, 5, 3), TRect<int>(0, 0, 12, 9), colour, mode,
                                                       true, mirror);
                }
        EXPECT_EQ(paletteTarget.Words(), bitsTarget.Words());
    }
}

// One source pixel drawn with a colour and a mode over a fill, together with the word that must
// result in each layout.
struct BlendCase {
    const char* mName;
    Color mColor;
    int mDrawMode;
    std::uint32_t mSource;
    // The 32-bit word; 16-bit surfaces hold the display word of its colour.
    std::uint32_t mFill;
    // When set, the expected word is the fill itself, which differs between layouts, and the three
    // words below are not looked at.
    bool mKeepsFill;
    // The word written on 32-bit, 5-6-5 and 5-5-5 surfaces.
    std::uint32_t mWord32;
    std::uint32_t mWord565;
    std::uint32_t mWord555;
};

TEST(DeviceImageTransformSurface, StretchBlendsEachSampleIntoTheSurfaceWord)
{
    // Half colour turns (200, 100, 50) into (100, 50, 25), or 0x643219; in 5-6-5 that is 12, 12
    // and 3, so 0x6183. In the saturating row red reaches 300 and is cut to 255. In 5-6-5 the same
    // row adds reduced channels: 25 + 12 stops at 31, 25 + 25 is 50 and 0 + 12 is 12, which makes
    // 0xFE4C. Opaque black has to be written and not taken for an empty pixel.
    const BlendCase cases[] = {
        {"opaque black turns black", kWhite, DrawMode_Normal, 0xFF000000u, 0xFFFFFFu, false, 0xFF000000u, 0, 0},
        {"transparent leaves the pixel", kWhite, DrawMode_Normal, 0x00FFFFFFu, 0x123456u, true, 0, 0, 0},
        {"colour of alpha 0 leaves the pixel", Color(255, 255, 255, 0), DrawMode_Normal, 0xFFFFFFFFu, 0xABCDEFu, true,
         0, 0, 0},
        {"half colour over black", Color(255, 255, 255, 128), DrawMode_Normal, 0xFFC86432u, 0, false, 0x00643219u,
         0x6183, 0x30C3},
        // (200, 100, 0) plus (100, 100, 100).
        {"additive saturates", kWhite, DrawMode_Additive, 0xFF646464u, 0xC86400u, false, 0x00FFC864u, 0xFE4C, 0x7F0C},
        {"additive of black leaves the pixel", kWhite, DrawMode_Additive, 0x00000000u, 0xFFC86400u, true, 0, 0, 0},
        {"additive half colour", Color(255, 255, 255, 128), DrawMode_Additive, 0xFFC8C8C8u, 0, false, 0x00646464u,
         0x632C, 0x318C},
    };
    for (const StretchLayout& layout : kLayouts) {
        for (const BlendCase& c : cases) {
            SCOPED_TRACE(testing::Message() << layout.mName << ": " << c.mName);
            SurfaceDriver driver(layout.mFormat);
            const bool wide = layout.mFormat == SurfaceFormat::Rgb888;
            // A 32-bit fill is used as it stands, top byte included, so a pixel that is left alone
            // must keep that byte too. A 16-bit fill is the display's word for the same colour.
            const std::uint32_t fill = wide ? c.mFill : driver.mDisplay.ToNative(c.mFill & 0xFFFFFF);
            SurfaceTarget target(driver, 3, 1, fill);
            auto source = MakeImage(1, 1, {c.mSource});
            target.mImage->BltStretched(source.get(), TRect<int>(0, 0, 3, 1), TRect<int>(0, 0, 1, 1),
                                        TRect<int>(0, 0, 3, 1), c.mColor, c.mDrawMode, true, false);
            const std::uint32_t expected = c.mKeepsFill                                ? fill
                                           : wide                                      ? c.mWord32
                                           : layout.mFormat == SurfaceFormat::Rgb565 ? c.mWord565
                                                                                       : c.mWord555;
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(target.mSurface->GetPixel(x, 0), expected) << "x " << x;
            // The surface is 3 pixels wide, so column 3 is its first padding word.
            EXPECT_EQ(target.mSurface->GetPixel(3, 0), fill) << "padding";
        }
    }
}

// A fast or mirrored stretch whose surface cannot be locked samples into the
// memory pixels rather than drawing nothing.
TEST(DeviceImageTransformSurface, StretchDrawsInMemoryWhenTheSurfaceCannotLock)
{
    SurfaceDriver driver(SurfaceFormat::Rgb565);
    SurfaceTarget target(driver, 6, 1, 0);
    // Set once SurfaceTarget is built, so that the lock in its constructor still goes through and
    // the refusal meets the stretch alone.
    target.mSurface->mLockSucceeds = false;
    auto source = MakeImage(2, 1, {0xFF102030u, 0xFFC0A080u});
    target.mImage->BltStretched(source.get(), TRect<int>(1, 0, 4, 1), TRect<int>(0, 0, 2, 1), TRect<int>(0, 0, 6, 1),
                                kWhite, DrawMode_Normal, false, true);
    EXPECT_EQ(PixelsOf(*target.mImage), (Pixels{0xFF000000u, 0xFFC0A080u, 0xFFC0A080u, 0xFF102030u, 0xFF102030u,
                                               0xFF000000u}));
    // The memory pixels are now the newer ones, so the surface has been dropped, and
    // target.mSurface must not be followed from here on.
    EXPECT_EQ(target.mImage->mSurface, nullptr);
}

TEST(DeviceImageTransformSurface, StretchOutsideTheClipMarksTheSourceAndChangesNothing)
{
    for (bool fast : {false, true})
        for (bool mirror : {false, true}) {
            SCOPED_TRACE(testing::Message() << "fast " << fast << " mirror " << mirror);
            SurfaceDriver driver(SurfaceFormat::Rgb888);
            SurfaceTarget target(driver, 8, 8, 0x00445566u);
            const std::vector<std::uint32_t> before = target.Words();
            const int locks = target.mSurface->mLocks;
            auto source = MakeImage(2, 2, Pixels(4, 0xFFFFFFFFu));
            // The destination ends at column and row 3 while the clip begins at 5, so nothing
            // overlaps. The source is marked as drawn all the same, and the unchanged lock count
            // shows that the surface is not even locked for an empty result.
            target.mImage->BltStretched(source.get(), TRect<int>(0, 0, 4, 4), TRect<int>(0, 0, 2, 2),
                                        TRect<int>(5, 5, 3, 3), kWhite, DrawMode_Normal, fast, mirror);
            EXPECT_TRUE(source->mDrawn);
            EXPECT_EQ(target.Words(), before);
            EXPECT_EQ(target.mSurface->mLocks, locks);
        }
}

// The smooth stretch goes through a temporary image and one blit, which alone
// applies the colour.
TEST(DeviceImageTransformSurface, SmoothStretchTintsOnce)
{
    SurfaceDriver driver(SurfaceFormat::Rgb888);
    SurfaceTarget target(driver, 8, 8, 0);
    auto source = MakeImage(2, 2, Pixels(4, 0xFFFFFFFFu));
    target.mImage->BltStretched(source.get(), TRect<int>(2, 2, 4, 4), TRect<int>(0, 0, 2, 2), TRect<int>(0, 0, 8, 8),
                                Color(128, 128, 128, 255), DrawMode_Normal, false, false);
    // White tinted by 128 comes to about 128. A tint applied both to the temporary image and in
    // the blit would leave about 64, far below the lower bound of 120, while the range up to 130
    // leaves room for rounding. The square covers rows and columns 2 to 5, so (1, 1) must still be
    // 0.
    for (int y = 2; y < 6; ++y)
        for (int x = 2; x < 6; ++x) {
            const std::uint32_t word = target.mSurface->GetPixel(x, y);
            for (int shift : {0, 8, 16}) {
                const std::uint32_t channel = (word >> shift) & 0xFF;
                EXPECT_GE(channel, 120u) << x << ", " << y;
                EXPECT_LE(channel, 130u) << x << ", " << y;
            }
        }
    EXPECT_EQ(target.mSurface->GetPixel(1, 1), 0u);
    EXPECT_EQ(target.mSurface->mUnlocks, target.mSurface->mLocks);
}

} // namespace
