/*
 * Checks what Graphics makes of lines, rectangles and polygons, first as calls to a render device
 * and then as finished pixels. The fixture tests connect an app, a driver and a recording device,
 * draw through a Graphics on the target, and compare the recorded strings after Drawing() has
 * removed context and state calls. The polygon tests after them use no fixture: they draw into a
 * small memory image and compare its pixels with literal tables or with spans painted by Rows. The
 * device has to be configured before the Graphics is built, because the constructor chooses where
 * drawing goes.
 */
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "support/GraphicsTestDoubles.h"
#include "tests/graphics/SoftwareDrawingFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

using namespace Gliv;
using Gliv::Testing::RecordingRenderDevice;

namespace {

using Calls = std::vector<std::string>;

// Tail of a recorded call made with a new Graphics' defaults, opaque black and draw mode 0. The
// leading space lets it follow the coordinates directly.
const std::string kBlack = " 0,0,0,255 mode 0";

// Draws onto a 100 x 100 render target through a recording device.
class GraphicsShapesTest : public testing::Test {
protected:
    GraphicsShapesTest()
    {
        mDriver.mDevice3D = &mDevice;
        mApp.mDriver = &mDriver;
        mTarget.mWidth = 100;
        mTarget.mHeight = 100;
    }

    // Keeps the drawing calls in their recorded order by dropping those with a context or state
    // prefix. DeleteContext is not among the prefixes, so call this while the Graphics is still
    // alive; its destructor would add an entry.
    Calls Drawing() const
    {
        Calls calls;
        for (const std::string& call : mDevice.mCalls)
            if (call.rfind("SetCurrentContext", 0) != 0 && call.rfind("CreateContext", 0) != 0 &&
                call.rfind("PushState", 0) != 0 && call.rfind("PopState", 0) != 0)
                calls.push_back(call);
        return calls;
    }

    RecordingRenderDevice mDevice;
    Testing::TestGraphicsDriver mDriver;
    Testing::RecordingGraphicsApp mApp;
    Image mTarget;
};

struct LineCase {
    // Becomes part of the test's name through the generator at the end of the suite, so it must be
    // unique there and made of letters, digits or underscores.
    const char* name;
    int x1;
    int y1;
    int x2;
    int y2;
    // Expected drawing calls in order; an empty list means that nothing may reach the device.
    Calls calls;
};

class GraphicsLine : public GraphicsShapesTest, public testing::WithParamInterface<LineCase> {};

TEST_P(GraphicsLine, IsClippedBeforeTheDevice)
{
    Graphics g(&mTarget);
    g.DrawLine(GetParam().x1, GetParam().y1, GetParam().x2, GetParam().y2);
    EXPECT_EQ(Drawing(), GetParam().calls);
}

// Clipping moves an end along the line instead of clamping each coordinate alone. With a 100 pixel
// target the last pixel is 99, so (90,10)-(100,20) ends at (99,19). The line from (50,50) to
// (-50,150) keeps x + y = 100, so stopping at y 99 gives x 1.
INSTANTIATE_TEST_SUITE_P(
    Graphics, GraphicsLine,
    testing::Values(LineCase{"LeftEndMovesToTheClip", -10, 5, 10, 5, {"DrawLine 0 5 10 5" + kBlack}},
                    LineCase{"BelowTheClipDrawsNothing", 5, 200, 5, 300, {}},
                    LineCase{"RightEdgeIsTheLastPixelInside", 90, 10, 100, 20, {"DrawLine 90 10 99 19" + kBlack}},
                    LineCase{"EndPointsMayComeBackSwapped", 50, 50, -50, 150, {"DrawLine 50 50 1 99" + kBlack}},
                    LineCase{"ClippedAtBothCorners", -10, -10, 110, 110, {"DrawLine 0 0 99 99" + kBlack}},
                    LineCase{"InsideIsUntouched", 3, 4, 5, 6, {"DrawLine 3 4 5 6" + kBlack}}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST_F(GraphicsShapesTest, LinesUseTheTranslationEffectiveColourAndMode)
{
    Graphics g(&mTarget);
    // Lines keep the fraction of the translation: (1,2) becomes (1.5,3) and (3,4) becomes (3.5,5).
    // Rectangle fills drop it.
    g.TranslateF(0.5f, 1.0f);
    g.SetColor(Color(200, 100, 50, 255));
    // Pushing multiplies the current colour by itself: 200 * 200 / 255 gives 156, 100 gives 39 and
    // 50 gives 9, each cut to an integer. The device must get this product, not the colour that
    // was set.
    g.PushColorMult();
    g.SetDrawMode(DrawMode_Additive);
    g.DrawLineAA(1, 2, 3, 4);
    EXPECT_EQ(Drawing(), Calls{"DrawLine 1.5 3 3.5 5 156,39,9,255 mode 1 aa"});
}

struct FillCase {
    const char* name;
    // Runs on a new Graphics, so each case starts from black, no translation and a clip covering
    // the whole target.
    std::function<void(Graphics&)> draw;
    Calls calls;
};

class GraphicsFill : public GraphicsShapesTest, public testing::WithParamInterface<FillCase> {};

TEST_P(GraphicsFill, ReachesTheDeviceClipped)
{
    Graphics g(&mTarget);
    GetParam().draw(g);
    EXPECT_EQ(Drawing(), GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(
    Graphics, GraphicsFill,
    testing::Values(FillCase{"TransparentColourFillsNothing",
                             [](Graphics& g) {
                                 // Alpha 0 stops both the fill and the outline before the device.
                                 // The next case shows that alpha 1 is already enough to draw.
                                 g.SetColor(Color(255, 0, 0, 0));
                                 g.FillRect(1, 1, 5, 5);
                                 g.DrawRect(1, 1, 5, 5);
                             },
                             {}},
                    FillCase{"AlphaOneFills",
                             [](Graphics& g) {
                                 g.SetColor(Color(255, 0, 0, 1));
                                 g.FillRect(1, 1, 5, 5);
                             },
                             {"FillRect 1 1 5 5 255,0,0,1 mode 0"}},
                    FillCase{"FillIsCutToTheClip", [](Graphics& g) { g.FillRect(-5, -5, 10, 10); },
                             {"FillRect 0 0 5 5" + kBlack}},
                    FillCase{"MissedFillStillReachesTheDeviceEmpty", [](Graphics& g) { g.FillRect(200, 0, 5, 5); },
                             {"FillRect 0 0 0 0" + kBlack}},
                    FillCase{"FillIsTranslatedWhole",
                             [](Graphics& g) {
                                 // The translation is cut toward zero before it is added: 2.9
                                 // becomes 2 and -1.9 becomes -1, so (3,3) lands on (5,2). Adding
                                 // first and cutting afterwards would give y 1.
                                 g.TranslateF(2.9f, -1.9f);
                                 g.FillRect(TRect<int>(3, 3, 4, 4));
                             },
                             {"FillRect 5 2 4 4" + kBlack}},
                    FillCase{"OutlineInsideIsOneDeviceCall", [](Graphics& g) { g.DrawRect(10, 10, 5, 5); },
                             {"FillRect 10 10 6 1" + kBlack, "FillRect 10 15 6 1" + kBlack,
                              "FillRect 10 11 1 4" + kBlack, "FillRect 15 11 1 4" + kBlack}},
                    FillCase{"OutlineCutByTheClipIsFourFills",
                             [](Graphics& g) {
                                 // The outline spans one pixel more than its width and height,
                                 // here columns 10 to 15. This clip ends before column 15, so the
                                 // horizontal strips shrink from 6 to 5 and the right side is
                                 // still sent, with width 0.
                                 g.SetClipRect(0, 0, 15, 100);
                                 g.DrawRect(10, 10, 5, 5);
                             },
                             {"FillRect 10 10 5 1" + kBlack, "FillRect 10 15 5 1" + kBlack,
                              "FillRect 10 11 1 4" + kBlack, "FillRect 15 11 0 4" + kBlack}},
                    FillCase{"ClearIsCutAndUncoloured",
                             [](Graphics& g) {
                                 g.Translate(10, 0);
                                 // Clearing ignores the colour, so alpha 0 does not suppress it as
                                 // it does a fill. Translation and clip still apply: 85 + 10 is
                                 // 95, which leaves 5 of the 10 columns.
                                 g.SetColor(Color(0, 0, 0, 0));
                                 g.ClearRect(85, 5, 10, 10);
                             },
                             {"ClearRect 95 5 5 10"}}),
    [](const testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

// The recording device's outline is the interface's own: four fills. This
// one counts the DrawRect call itself.
TEST_F(GraphicsShapesTest, UncutOutlineIsHandedOverWhole)
{
    class OutlineDevice : public RecordingRenderDevice {
    public:
        void DrawRect(const TRect<int>& rect, const Color&, int) override
        {
            mCalls.push_back("DrawRect " + std::to_string(rect.mX) + " " + std::to_string(rect.mY) + " " +
                             std::to_string(rect.mWidth) + " " + std::to_string(rect.mHeight));
        }
    } device;
    // Must come before the Graphics is built, since the constructor picks its device from the
    // driver.
    mDriver.mDevice3D = &device;
    Graphics g(&mTarget);
    g.DrawRect(10, 10, 5, 5);
    // The far side is drawn at x + width. Here that is 99, the last column inside, so the outline
    // goes over whole; starting at 95 it would be column 100, and no DrawRect call is made.
    g.DrawRect(94, 10, 5, 5);
    g.DrawRect(95, 10, 5, 5);
    EXPECT_EQ(device.CallsStartingWith("DrawRect"), (Calls{"DrawRect 10 10 5 5", "DrawRect 94 10 5 5"}));
}

TEST_F(GraphicsShapesTest, PolygonDevicesGetThePointsWhole)
{
    mDevice.mFillsPolygons = true;
    Graphics g(&mTarget);
    // A device that fills polygons gets the untranslated points with a whole offset beside them,
    // cut toward zero: 1.7 becomes 1 and -2.5 becomes -2.
    g.TranslateF(1.7f, -2.5f);
    const TPoint<int> points[3] = {{0, 0}, {10, 0}, {0, 10}};
    g.PolyFill(points, 3, true);
    // A count of 0 is still passed on here, whereas the software path draws nothing for it.
    g.PolyFillAA(points, 0, true);
    EXPECT_EQ(Drawing(), (Calls{"FillPoly 3 clip 0 0 100 100" + kBlack + " by 1 -2",
                                "FillPoly 0 clip 0 0 100 100" + kBlack + " by 1 -2"}));
}

TEST_F(GraphicsShapesTest, SquareFillsOneSpanPerRow)
{
    mDevice.mFillsPolygons = true;
    Graphics g(&mTarget);
    const TPoint<int> square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // With the last argument false the polygon is filled in rows even though this device can fill
    // polygons itself.
    g.PolyFill(square, 4, false);
    Calls expected;
    // Rows 0 to 9 have their centres between the edges at y 0 and 10. Row 10 is outside, so ten
    // spans are expected.
    for (int y = 0; y < 10; ++y)
        expected.push_back("FillRect 0 " + std::to_string(y) + " 10 1" + kBlack);
    EXPECT_EQ(Drawing(), expected);
}

TEST_F(GraphicsShapesTest, FlatOrEmptyPolygonFillsNothing)
{
    Graphics g(&mTarget);
    // All three points share y 5, so no edge crosses the centre of a row and there is no span to
    // fill.
    const TPoint<int> flat[3] = {{0, 5}, {10, 5}, {20, 5}};
    g.PolyFill(flat, 3, true);
    g.PolyFill(flat, 0, true);
    g.PolyFill(nullptr, 4, true);
    EXPECT_TRUE(Drawing().empty());
}

// --- Golden pixels through a memory image --------------------------------------

using Testing::MakeImage;
using Testing::Pixels;
using Testing::PixelsOf;

// Marks spans of each row: (y, first x, last x).
Pixels Rows(int width, int height, std::uint32_t background, std::uint32_t mark,
            std::initializer_list<std::tuple<int, int, int>> spans)
{
    // Pixels are stored row by row, so (x, y) sits at y * width + x. Both ends of a span are
    // included, a row may have several spans, and every span must lie inside the image.
    Pixels pixels(static_cast<std::size_t>(width * height), background);
    for (const auto& [y, first, last] : spans)
        for (int x = first; x <= last; ++x)
            pixels[static_cast<std::size_t>(y * width + x)] = mark;
    return pixels;
}

TEST(GraphicsPolygon, TriangleFillsPixelCentresInside)
{
    auto image = MakeImage(10, 10, Pixels(100, 0xFF000000));
    Graphics g(image.get());
    g.SetColor(Color(255, 0, 0, 255));
    // The slanted edge follows x + y = 8. The centre of row 0 is at y 0.5, so the edge is at 7.5,
    // exactly the centre of column 7, and that pixel is filled. Row 7 keeps only column 0 in the
    // same way.
    const TPoint<int> triangle[3] = {{0, 0}, {8, 0}, {0, 8}};
    g.PolyFill(triangle, 3);
    EXPECT_EQ(PixelsOf(*image), Rows(10, 10, 0xFF000000, 0xFFFF0000,
                                     {{0, 0, 7}, {1, 0, 6}, {2, 0, 5}, {3, 0, 4}, {4, 0, 3}, {5, 0, 2}, {6, 0, 1},
                                      {7, 0, 0}}));
}

TEST(GraphicsPolygon, FractionalTranslationMovesTheCentres)
{
    auto image = MakeImage(8, 6, Pixels(48, 0xFF000000));
    Graphics g(image.get());
    g.SetColor(Color(0, 0, 255, 255));
    // Polygons filled in software keep the fraction, unlike FillRect, so a shift of less than a
    // pixel can change which centres are inside.
    g.TranslateF(0.6f, 0.4f);
    const TPoint<int> square[4] = {{1, 1}, {4, 1}, {4, 3}, {1, 3}};
    g.PolyFill(square, 4);
    // Columns 1.6..4.6 take centres 2.5..4.5; rows 1.4..3.4 take 1.5..2.5.
    EXPECT_EQ(PixelsOf(*image), Rows(8, 6, 0xFF000000, 0xFF0000FF, {{1, 2, 4}, {2, 2, 4}}));
}

TEST(GraphicsPolygon, ConcavePolygonFillsByEvenOddPairs)
{
    auto image = MakeImage(10, 6, Pixels(60, 0xFF000000));
    Graphics g(image.get());
    g.SetColor(Color::White);
    // A U: two prongs joined along the bottom two rows.
    const TPoint<int> u[8] = {{0, 0}, {3, 0}, {3, 4}, {7, 4}, {7, 0}, {10, 0}, {10, 6}, {0, 6}};
    // A row through the prongs crosses edges at 0, 3, 7 and 10, and pairing them fills columns 0
    // to 2 and 7 to 9. From row 4 on only 0 and 10 are crossed, so the gap closes.
    g.PolyFill(u, 8);
    EXPECT_EQ(PixelsOf(*image), Rows(10, 6, 0xFF000000, 0xFFFFFFFF,
                                     {{0, 0, 2}, {0, 7, 9}, {1, 0, 2}, {1, 7, 9}, {2, 0, 2}, {2, 7, 9}, {3, 0, 2},
                                      {3, 7, 9}, {4, 0, 9}, {5, 0, 9}}));
}

TEST(GraphicsPolygon, AntiAliasedSquareHalfCoversItsSideColumns)
{
    auto image = MakeImage(6, 6, Pixels(36, 0xFF000000));
    Graphics g(image.get());
    g.SetColor(Color::White);
    const TPoint<int> square[4] = {{1, 1}, {5, 1}, {5, 5}, {1, 5}};
    g.PolyFillAA(square, 4);
    Pixels expected(36, 0xFF000000);
    // The values are the same in rows 1 to 4, so the top and bottom edges get no softening; just
    // the left and right columns do. Full coverage over black comes out as FE here, not FF, and
    // the table relies on that exact rounding.
    for (int y = 1; y <= 4; ++y) {
        expected[static_cast<std::size_t>(y * 6 + 1)] = 0xFF7E7E7E;
        expected[static_cast<std::size_t>(y * 6 + 2)] = 0xFFFEFEFE;
        expected[static_cast<std::size_t>(y * 6 + 3)] = 0xFFFEFEFE;
        expected[static_cast<std::size_t>(y * 6 + 4)] = 0xFF7E7E7E;
    }
    EXPECT_EQ(PixelsOf(*image), expected);
}

// A shallow edge (more than one pixel across per row) ramps its coverage by
// distance; the steep one adds its fraction at the end.
TEST(GraphicsPolygon, AntiAliasedShallowEdgeRampsCoverage)
{
    auto image = MakeImage(10, 3, Pixels(30, 0xFF000000));
    Graphics g(image.get());
    g.SetColor(Color::White);
    const TPoint<int> sliver[3] = {{0, 0}, {8, 0}, {8, 2}};
    g.PolyFillAA(sliver, 3);
    const std::uint32_t k = 0xFF000000;
    // The long edge moves 4 pixels across per row, so coverage in the first row climbs by
    // quarters: 3E, 7E, BE, FE in columns 3 to 6. Column 7 holds the half covered vertical side.
    EXPECT_EQ(PixelsOf(*image), (Pixels{k, k, k, 0xFF3E3E3E, 0xFF7E7E7E, 0xFFBEBEBE, 0xFFFEFEFE, 0xFF7E7E7E, k, k, //
                                        k, k, k, k,          k,          k,          k,          0xFFBDBDBD, k, k, //
                                        k, k, k, k,          k,          k,          k,          k,          k, k}));
}

TEST(GraphicsPolygon, BrokenTranslationFillsNothing)
{
    auto image = MakeImage(6, 6, Pixels(36, 0xFF000000));
    Graphics g(image.get());
    g.SetColor(Color::White);
    const TPoint<int> square[4] = {{1, 1}, {5, 1}, {5, 5}, {1, 5}};
    g.TranslateF(std::numeric_limits<float>::infinity(), 0.0f);
    g.PolyFill(square, 4);
    g.PolyFillAA(square, 4);
    // Translations add up, so x is still infinite here and y becomes not a number as well. Neither
    // state may write a pixel.
    g.TranslateF(0.0f, std::numeric_limits<float>::quiet_NaN());
    g.PolyFill(square, 4);
    g.PolyFillAA(square, 4);
    EXPECT_EQ(PixelsOf(*image), Pixels(36, 0xFF000000));
}

TEST(GraphicsPolygon, AntiAliasedFillIsClipped)
{
    auto image = MakeImage(6, 6, Pixels(36, 0xFF000000));
    Graphics g(image.get());
    g.SetColor(Color::White);
    // Leaves columns 2 and 3 of rows 0 to 2. The square's sides lie far outside, so the pixels at
    // the clip's border get full coverage; clipping must not create a soft edge of its own.
    g.SetClipRect(2, 0, 2, 3);
    const TPoint<int> square[4] = {{-20, -20}, {50, -20}, {50, 50}, {-20, 50}};
    g.PolyFillAA(square, 4);
    EXPECT_EQ(PixelsOf(*image), Rows(6, 6, 0xFF000000, 0xFFFEFEFE, {{0, 2, 3}, {1, 2, 3}, {2, 2, 3}}));
}

} // namespace
