/*
 * Draws images through a Graphics and compares the calls that recording devices log as text; the
 * last test compares pixels instead. Drawing normally reaches the 3D device, and the 2D device
 * takes it when the 3D one accepts nothing. State such as translation, scale, clip and colour is
 * set on the Graphics before the draw it should affect. The filtered log is then compared with the
 * expected calls, so their order, number and exact spelling matter. Parameterised suites keep the
 * drawing or set-up function beside the text or colours it should give.
 */
#include "foundation/GlivTransform2D.h"
#include "foundation/Transform2D.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"
#include "support/GraphicsTestDoubles.h"
#include "tests/graphics/SoftwareDrawingFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Gliv;
using Gliv::Testing::RecordingRenderDevice;

namespace {

using Calls = std::vector<std::string>;

// Ending of an expected line when neither colour nor draw mode has been changed. The leading space
// lets it be appended directly.
const std::string kWhite = " 255,255,255,255 mode 0";
// The clip of the untouched target. Blt and BltMirror lines carry no clip because their rectangles
// are already cut, while the stretched, rotated, sub-pixel and matrix calls pass it to the device.
const std::string kScreenClip = " clip 0 0 640 480";

// Sets sizes and cel counts but no pixels, which is enough when the device merely records. A 40 x
// 20 sheet of 4 by 2 cels has cels of 10 x 10.
Image MakePlainImage(int width, int height, int columns = 1, int rows = 1)
{
    Image image;
    image.mWidth = width;
    image.mHeight = height;
    image.mNumCols = columns;
    image.mNumRows = rows;
    return image;
}

// Draws onto a 640 x 480 render target through a recording device.
class GraphicsImageTest : public testing::Test {
protected:
    // The two devices keep separate logs, so a test can tell which of them took a drawing.
    GraphicsImageTest()
    {
        mDriver.mDevice3D = &mDevice3D;
        mDriver.mDevice = &mDevice2D;
        mApp.mDriver = &mDriver;
        mTarget.mWidth = 640;
        mTarget.mHeight = 480;
        mTarget.mFlags = ImageFlag_RenderTarget;
    }

    // The device's drawing calls, without context and state bookkeeping.
    static Calls Drawing(const RecordingRenderDevice& device)
    {
        Calls calls;
        // Calling rfind with position 0 tests for a prefix only, so a call is dropped by how it
        // begins and not by text further along. The rest keep their order.
        for (const std::string& call : device.mCalls)
            if (call.rfind("SetCurrentContext", 0) != 0 && call.rfind("CreateContext", 0) != 0 &&
                call.rfind("PushState", 0) != 0 && call.rfind("PopState", 0) != 0)
                calls.push_back(call);
        return calls;
    }
    Calls Drawing() const { return Drawing(mDevice3D); }

    RecordingRenderDevice mDevice3D;
    RecordingRenderDevice mDevice2D;
    Testing::TestGraphicsDriver mDriver;
    Testing::RecordingGraphicsApp mApp;
    Image mTarget;
    Image mImage = MakePlainImage(100, 50);
};

TEST_F(GraphicsImageTest, PointBlitIsCutToTheClip)
{
    Graphics g(&mTarget);
    // Thirty columns fall off the left, so the source starts at 30 and 70 columns remain.
    g.DrawImage(&mImage, -30, 10);
    // Mirrored, the columns lost on the left of the screen come from the right of the source, so
    // the source still starts at 0.
    g.DrawImageMirror(&mImage, -30, 10);
    // From (600, 470) just 40 columns and 10 rows fit on the 640 x 480 target, so the 60 x 40
    // source is cut at its far edges.
    g.DrawImage(&mImage, 600, 470, TRect<int>(10, 5, 60, 40));
    EXPECT_EQ(Drawing(), (Calls{"Blt 0 10 30 0 70 50" + kWhite, "BltMirror 0 10 0 0 70 50" + kWhite,
                                "Blt 600 470 10 5 40 10" + kWhite}));
}

TEST_F(GraphicsImageTest, EveryDrawSelectsTheContextFirst)
{
    Graphics g(&mTarget);
    // Removes whatever construction logged, since this test reads the raw log and not the filtered
    // one.
    mDevice3D.mCalls.clear();
    g.DrawImage(&mImage, 1, 2);
    g.DrawImageF(&mImage, 1.5f, 2.0f);
    EXPECT_EQ(mDevice3D.mCalls, (Calls{"SetCurrentContext 100", "Blt 1 2 0 0 100 50" + kWhite,
                                       "SetCurrentContext 100",
                                       "BltF 1.5 2 0 0 100 50" + kScreenClip + kWhite}));
}

TEST_F(GraphicsImageTest, NothingIsDrawnOutsideTheClipOrImage)
{
    Graphics g(&mTarget);
    // Column 640 is the first one past the target, and in the next call a 50-row image placed at
    // -50 ends just above row 0.
    g.DrawImage(&mImage, 640, 0);
    g.DrawImage(&mImage, 0, -50);
    // A source rectangle that leaves the image drops the whole draw instead of being trimmed. Each
    // of these three goes one pixel too far: 50 + 51 = 101 columns of 100, 1 + 50 = 51 rows of 50,
    // and 91 + 10 = 101 columns for the mirror.
    g.DrawImage(&mImage, 0, 0, TRect<int>(50, 0, 51, 50));
    g.DrawImage(&mImage, 0, 0, TRect<int>(0, 1, 10, 50));
    g.DrawImageMirror(&mImage, 0, 0, TRect<int>(91, 0, 10, 10));
    g.DrawImage(nullptr, 0, 0);
    // An empty clip suppresses a draw that would otherwise be fully visible.
    g.SetClipRect(0, 0, 0, 0);
    g.DrawImage(&mImage, 0, 0);
    EXPECT_TRUE(Drawing().empty());
}

TEST_F(GraphicsImageTest, TranslationMovesEveryForm)
{
    Graphics g(&mTarget);
    // The fractions are kept in the state and dropped per call: 1 + 10.7 becomes 11 for the
    // whole-pixel forms but stays 11.7 for DrawImageF and DrawImageRotated, even though the latter
    // takes whole coordinates here.
    g.TranslateF(10.7f, 20.2f);
    g.DrawImage(&mImage, 1, 1);
    g.DrawImage(&mImage, 1, 1, 5, 6);
    g.DrawImageF(&mImage, 1.0f, 1.0f, TRect<int>(0, 0, 4, 4));
    g.DrawImageRotated(&mImage, 1, 1, 0.5);
    EXPECT_EQ(Drawing(), (Calls{"Blt 11 21 0 0 100 50" + kWhite,
                                "BltStretched 11 21 5 6 from 0 0 100 50" + kScreenClip + kWhite,
                                "BltF 11.7 21.2 0 0 4 4" + kScreenClip + kWhite,
                                "BltRotated 11.7 21.2 0 0 100 50" + kScreenClip + kWhite + " angle 0.5 about 50 25"}));
}

// One scaled draw and the single call it should log. The name becomes the test's suffix, so it
// must be made of letters, digits or underscores and be unique within the suite.
struct ScaleCase {
    const char* name;
    float scale;
    float originX;
    float originY;
    std::function<void(Graphics&, Image*)> draw;
    std::string call;
};

class GraphicsImageScale : public GraphicsImageTest, public testing::WithParamInterface<ScaleCase> {};

TEST_P(GraphicsImageScale, PlacesScaledImagesWithoutGaps)
{
    Image small = MakePlainImage(10, 10);
    Graphics g(&mTarget);
    // The same factor is used on both axes, and the origin is the point that stays fixed.
    g.SetScale(GetParam().scale, GetParam().scale, GetParam().originX, GetParam().originY);
    GetParam().draw(g, &small);
    EXPECT_EQ(Drawing(), Calls{GetParam().call});
}

// Positions are floored and sizes rounded up, so neighbouring images overlap sooner than leave a
// gap. At 1.5, x 3 gives 4.5 and becomes 4. At 0.5 about 100, x 101 gives 100.5 and becomes 100,
// while a width of 3 gives 1.5 and becomes 2. The calls given an explicit size and the mirrored
// ones keep their coordinates unscaled.
INSTANTIATE_TEST_SUITE_P(
    Graphics, GraphicsImageScale,
    testing::Values(
        ScaleCase{"DoubleAboutTheOrigin", 2, 0, 0, [](Graphics& g, Image* i) { g.DrawImage(i, 3, 4); },
                  "BltStretched 6 8 20 20 from 0 0 10 10" + kScreenClip + kWhite},
        ScaleCase{"OneAndAHalfFloorsThePositionAndCeilsTheSize", 1.5f, 0, 0,
                  [](Graphics& g, Image* i) { g.DrawImage(i, 3, 4); },
                  "BltStretched 4 6 15 15 from 0 0 10 10" + kScreenClip + kWhite},
        ScaleCase{"HalfAboutAPoint", 0.5f, 100, 100,
                  [](Graphics& g, Image* i) { g.DrawImage(i, 101, 101, TRect<int>(0, 0, 3, 3)); },
                  "BltStretched 100 100 2 2 from 0 0 3 3" + kScreenClip + kWhite},
        ScaleCase{"StretchToRectangleIsScaled", 2, 0, 0,
                  [](Graphics& g, Image* i) { g.DrawImage(i, TRect<int>(1, 2, 3, 4), TRect<int>(0, 0, 5, 5)); },
                  "BltStretched 2 4 6 8 from 0 0 5 5" + kScreenClip + kWhite},
        ScaleCase{"StretchToSizeIgnoresTheScale", 2, 0, 0, [](Graphics& g, Image* i) { g.DrawImage(i, 1, 2, 3, 4); },
                  "BltStretched 1 2 3 4 from 0 0 10 10" + kScreenClip + kWhite},
        ScaleCase{"MirrorIgnoresTheScale", 2, 0, 0, [](Graphics& g, Image* i) { g.DrawImageMirror(i, 3, 4); },
                  "BltMirror 3 4 0 0 10 10" + kWhite},
        ScaleCase{"FastStretchIsPassedOn", 2, 0, 0,
                  [](Graphics& g, Image* i) {
                      // Fast stretching is state on the Graphics while mirroring is an argument of
                      // the call; the log shows both.
                      g.SetFastStretch(true);
                      g.DrawImageMirror(i, TRect<int>(1, 2, 3, 4), TRect<int>(0, 0, 5, 5), true);
                  },
                  "BltStretched 1 2 3 4 from 0 0 5 5" + kScreenClip + kWhite + " fast mirror"}),
    [](const testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

TEST_F(GraphicsImageTest, CelsAreCountedRowByRow)
{
    Image sheet = MakePlainImage(40, 20, 4, 2);
    Graphics g(&mTarget);
    // Cel 5 of a sheet with four columns is row 1, column 1, so its source starts at (10, 10).
    g.DrawImageCel(&sheet, 0, 0, 5);
    // Valid cels run from 0 to 7, so both 8 and -1 draw nothing.
    g.DrawImageCel(&sheet, 0, 0, 8);
    g.DrawImageCel(&sheet, 0, 0, -1);
    // Here the column comes before the row: (3, 1) starts at (30, 10). The next two calls go one
    // past the last column and one past the last row, and neither draws.
    g.DrawImageCel(&sheet, 0, 0, 3, 1);
    g.DrawImageCel(&sheet, 0, 0, 4, 0);
    g.DrawImageCel(&sheet, 0, 0, 0, 2);
    g.DrawImageCel(&sheet, TRect<int>(5, 5, 20, 20), 2);
    // The sheet has been given no animation, and the draw shows its first cel.
    g.DrawImageAnim(&sheet, 0, 0, 1000);
    EXPECT_EQ(Drawing(), (Calls{"Blt 0 0 10 10 10 10" + kWhite, "Blt 0 0 30 10 10 10" + kWhite,
                                "BltStretched 5 5 20 20 from 20 0 10 10" + kScreenClip + kWhite,
                                "Blt 0 0 0 0 10 10" + kWhite}));
}

// Gives the colour expected from the same steps with image colouring on and with it off.
struct ImageColorCase {
    const char* name;
    std::function<void(Graphics&)> steps;
    Color colorized;
    Color plain;
};

class GraphicsImageColor : public GraphicsImageTest, public testing::WithParamInterface<ImageColorCase> {};

TEST_P(GraphicsImageColor, ChoosesBetweenColourMultiplierAndWhite)
{
    Graphics g(&mTarget);
    GetParam().steps(g);
    // The plain colour has to be read first, because colouring stays on once it is set.
    EXPECT_EQ(g.GetImageColor(), GetParam().plain);
    g.SetColorizeImages(true);
    EXPECT_EQ(g.GetImageColor(), GetParam().colorized);
}

INSTANTIATE_TEST_SUITE_P(Graphics, GraphicsImageColor,
                         testing::Values(ImageColorCase{"WithoutMultipliersPlainImagesAreWhite",
                                                        [](Graphics& g) { g.SetColor(Color(1, 2, 3, 4)); },
                                                        Color(1, 2, 3, 4), Color::White},
                                         ImageColorCase{"PlainImagesTakeTheMultiplierAlone",
                                                        [](Graphics& g) {
                                                            // The colour must be set before PushColorMult, which
                                                            // takes the current one as the multiplier. Red 255
                                                            // set afterwards is scaled by 128 / 255 to 128,
                                                            // while a plain image gets the multiplier itself.
                                                            g.SetColor(Color(128, 128, 128, 255));
                                                            g.PushColorMult();
                                                            g.SetColor(Color(255, 0, 0, 255));
                                                        },
                                                        Color(128, 0, 0, 255), Color(128, 128, 128, 255)}),
                         [](const testing::TestParamInfo<ImageColorCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(GraphicsImageTest, ImageColourAndDrawModeReachTheDevice)
{
    Graphics g(&mTarget);
    g.SetColor(Color(10, 20, 30, 40));
    // Without this the image would be drawn white and the colour set above would not reach the
    // log.
    g.SetColorizeImages(true);
    g.SetDrawMode(DrawMode_Additive);
    g.DrawImage(&mImage, 0, 0);
    EXPECT_EQ(Drawing(), Calls{"Blt 0 0 0 0 100 50 10,20,30,40 mode 1"});
}

TEST_F(GraphicsImageTest, RotationCentresDefaultToTheMiddle)
{
    Image odd = MakePlainImage(5, 3);
    Graphics g(&mTarget);
    // The whole-pixel form halves 5 x 3 with integer division to (2, 1); the sub-pixel form below
    // keeps (2.5, 1.5).
    g.DrawImageRotated(&odd, 1, 2, 0.25);
    g.DrawImageRotatedF(&odd, 1.0f, 2.0f, 0.25);
    const TRect<int> src(1, 0, 3, 3);
    // An explicit centre is passed on unchanged, even one outside the 3 x 3 source.
    g.DrawImageRotated(&odd, 1, 2, 0.25, 7, 8, &src);
    EXPECT_EQ(Drawing(), (Calls{"BltRotated 1 2 0 0 5 3" + kScreenClip + kWhite + " angle 0.25 about 2 1",
                                "BltRotated 1 2 0 0 5 3" + kScreenClip + kWhite + " angle 0.25 about 2.5 1.5",
                                "BltRotated 1 2 1 0 3 3" + kScreenClip + kWhite + " angle 0.25 about 7 8"}));
}

TEST_F(GraphicsImageTest, MatrixDrawPassesTheLinearBlendAsSmoothing)
{
    Graphics g(&mTarget);
    g.Translate(3, 4);
    g.SetLinearBlend(true);
    GlivMatrix3 m(true);
    // One element is changed from the identity so that the log shows the matrix being passed
    // through. The translation goes into the position instead: (1, 2) plus (3, 4) gives 4 6.
    m.m[0][0] = 2.0f;
    g.DrawImageMatrix(&mImage, m, 1.0f, 2.0f);
    EXPECT_EQ(Drawing(), Calls{"BltMatrix 4 6 2 0 0 0 1 0 0 0 1" + kScreenClip + " 0 0 100 50" + kWhite +
                               " smooth"});
}

// Holds the steps that build a transform, which of the two draw forms to use, and the one call
// expected from the 2D device.
struct TransformCase {
    const char* name;
    std::function<void(Transform2D&)> build;
    bool subPixel;
    std::string call;
};

// Without a 3D facade: the 2D device takes the drawing.
class GraphicsImageTransform : public GraphicsImageTest, public testing::WithParamInterface<TransformCase> {};

TEST_P(GraphicsImageTransform, PlacesTheSourceCentre)
{
    // Set before the Graphics is built, so that it gets no 3D facade.
    mDevice3D.mAccepts = RecordingRenderDevice::Accepts::Nothing;
    Image square = MakePlainImage(10, 10);
    Transform2D t;
    GetParam().build(t);
    Graphics g(&mTarget);
    if (GetParam().subPixel)
        g.DrawImageTransformF(&square, t, 20.0f, 30.0f);
    else
        g.DrawImageTransform(&square, t, 20.0f, 30.0f);
    EXPECT_EQ(Drawing(mDevice2D), Calls{GetParam().call});
}

// The 10 x 10 image is centred on (20, 30), so its corner lands at (15, 25). The sub-pixel form
// adds a further half pixel: 20 - 5 + 0.25 + 0.5 = 15.75. Whole-pixel rotation truncates 15.5 to
// 15. Scaling by 2 and 3 makes it 20 x 30, and its corner moves to (10, 15) to keep the centre in
// place.
INSTANTIATE_TEST_SUITE_P(
    Graphics, GraphicsImageTransform,
    testing::Values(
        TransformCase{"TranslationOnly", [](Transform2D& t) { t.Translate(5, 5); }, false,
                      "Blt 20 30 0 0 10 10" + kWhite},
        TransformCase{"NothingCentresTheImage", [](Transform2D&) {}, false, "Blt 15 25 0 0 10 10" + kWhite},
        TransformCase{"SubPixelGoesToBltF", [](Transform2D& t) { t.Translate(0.25f, 0); }, true,
                      "BltF 15.75 25.5 0 0 10 10" + kScreenClip + kWhite},
        TransformCase{"RotationTurnsAboutTheCentre", [](Transform2D& t) { t.RotateRad(0.5f); }, true,
                      "BltRotated 15.5 25.5 0 0 10 10" + kScreenClip + kWhite + " angle 0.5 about 5 5"},
        TransformCase{"WholePixelRotationTruncates", [](Transform2D& t) { t.RotateRad(0.5f); }, false,
                      "BltRotated 15 25 0 0 10 10" + kScreenClip + kWhite + " angle 0.5 about 5 5"},
        TransformCase{"PreTranslationMovesThePivot",
                      [](Transform2D& t) {
                          // Order matters: moving first shifts the image right by 2 and the pivot
                          // left by 2 within it, from 5 to 3. The corner at 17.5 plus 3 is 20.5,
                          // so the turn is still about the placement point.
                          t.Translate(2, 0);
                          t.RotateRad(0.5f);
                      },
                      true, "BltRotated 17.5 25.5 0 0 10 10" + kScreenClip + kWhite + " angle 0.5 about 3 5"},
        TransformCase{"HorizontalMirror", [](Transform2D& t) { t.Scale(-1, 1); }, false,
                      "BltMirror 15 25 0 0 10 10" + kWhite},
        TransformCase{"ScaleStretchesAboutTheCentre", [](Transform2D& t) { t.Scale(2, 3); }, false,
                      "BltStretched 10 15 20 30 from 0 0 10 10" + kScreenClip + kWhite},
        TransformCase{"MatrixModeGoesThroughTheMatrix",
                      [](Transform2D& t) {
                          // A Transform2D made from a matrix is not split into position and
                          // rotation. The draw passes (20, 30) without subtracting half the image
                          // size, and the move by (1, 2) stays in the matrix's last column.
                          GlivTransform2D m;
                          m.Translate(1, 2);
                          t = Transform2D(m);
                      },
                      false, "BltMatrix 20 30 1 0 1 0 1 2 0 0 1" + kScreenClip + " 0 0 10 10" + kWhite}),
    [](const testing::TestParamInfo<TransformCase>& info) { return std::string(info.param.name); });

TEST_F(GraphicsImageTest, SubPixelTransformOnTheThreeDDeviceUsesTheMatrix)
{
    Image square = MakePlainImage(10, 10);
    Transform2D t;
    // The same move gives a BltF call on the 2D device; here 0.25 stays in the matrix and the
    // position stays (20, 30).
    t.Translate(0.25f, 0);
    Graphics g(&mTarget);
    // Without the facade this would test the 2D path again, so the test stops here if it is null.
    ASSERT_NE(g.Get3D(), nullptr);
    g.DrawImageTransformF(&square, t, 20.0f, 30.0f);
    EXPECT_EQ(Drawing(), Calls{"BltMatrix 20 30 1 0 0.25 0 1 0 0 0 1" + kScreenClip + " 0 0 10 10" + kWhite});
}

TEST_F(GraphicsImageTest, TrianglesTakeTheStateButStripsIgnoreTheClip)
{
    Graphics g(&mTarget);
    g.TranslateF(1.5f, 2.0f);
    // Set after the translation, so the clip is moved by the whole part of (1.5, 2) and logs as 1
    // 2 10 10.
    g.SetClipRect(0, 0, 10, 10);
    // A strip of n triangles needs n + 2 vertices, so 250 triangles take 252. Each x equals its
    // index, which lets the log show where a batch starts.
    std::vector<GlivVertex2D> strip(252);
    for (std::size_t i = 0; i < strip.size(); ++i) {
        strip[i].mX = static_cast<float>(i);
        strip[i].mY = 0.0f;
    }
    g.DrawTriangleTex(&mImage, strip[0], strip[1], strip[2]);
    // The strip is sent in batches of at most 100 triangles: 100, 100 and 50, starting at vertices
    // 0, 100 and 200.
    g.DrawTrianglesTexStrip(&mImage, strip.data(), 250);
    // This form takes colour, mode, offset and smoothing from its arguments instead of the state,
    // and still reaches the device with no triangles. The empty strip after it logs nothing.
    g.DrawTrianglesTex(&mImage, nullptr, 0, Color(1, 2, 3, 4), 1, 7.0f, 8.0f, true, nullptr);
    g.DrawTrianglesTexStrip(&mImage, strip.data(), 0);
    EXPECT_EQ(Drawing(), (Calls{"BltTriangles 1 0,0 1,0 2,0" + kWhite + " by 1.5 2 clip 1 2 10 10",
                                "BltTriangles 100 0,0 1,0 2,0" + kWhite + " by 1.5 2 clip none",
                                "BltTriangles 100 100,0 101,0 102,0" + kWhite + " by 1.5 2 clip none",
                                "BltTriangles 50 200,0 201,0 202,0" + kWhite + " by 1.5 2 clip none",
                                "BltTriangles 0 1,2,3,4 mode 1 by 7 8 smooth clip none"}));
}

TEST_F(GraphicsImageTest, BoxTilesEdgesAndCentreCutByTheClip)
{
    Image frame = MakePlainImage(30, 30);
    Graphics g(&mTarget);
    g.DrawImageBox(TRect<int>(0, 0, 105, 40), &frame);
    const Calls calls = Drawing();
    // The 30 x 30 frame has nine 10 x 10 cells. Between the corners lie 85 columns, nine tiles
    // with the last one cut, and 20 rows, two tiles. That makes 4 corners, 2 x 9 edge tiles, 2 x 2
    // side tiles and 9 x 2 centre tiles. The assertion guards the indexing below.
    ASSERT_EQ(calls.size(), 4u + 18u + 4u + 18u);
    EXPECT_EQ(Calls(calls.begin(), calls.begin() + 4),
              (Calls{"Blt 0 0 0 0 10 10" + kWhite, "Blt 95 0 20 0 10 10" + kWhite, "Blt 0 30 0 20 10 10" + kWhite,
                     "Blt 95 30 20 20 10 10" + kWhite}));
    // Top and bottom edges alternate; the ninth pair is cut to 5 columns.
    EXPECT_EQ(calls[4], "Blt 10 0 10 0 10 10" + kWhite);
    EXPECT_EQ(calls[5], "Blt 10 30 10 20 10 10" + kWhite);
    EXPECT_EQ(calls[20], "Blt 90 0 10 0 5 10" + kWhite);
    EXPECT_EQ(calls[21], "Blt 90 30 10 20 5 10" + kWhite);
    // The side tiles go row by row, left then right, so entry 22 is the upper left one and entry
    // 25 the lower right one.
    EXPECT_EQ(calls[22], "Blt 0 10 0 10 10 10" + kWhite);
    EXPECT_EQ(calls[25], "Blt 95 20 20 10 10 10" + kWhite);
    EXPECT_EQ(calls[26], "Blt 10 10 10 10 10 10" + kWhite);
    EXPECT_EQ(calls.back(), "Blt 90 20 10 10 5 10" + kWhite);
}

TEST_F(GraphicsImageTest, NarrowBoxStretchesOverlappingCorners)
{
    Image frame = MakePlainImage(30, 30);
    Graphics g(&mTarget);
    // Two 10-pixel corners do not fit in 15 columns, so each is squeezed to 8, half of 15 rounded
    // up, and the right one starts at 15 - 8 = 7. They share column 7. The side tiles are clipped
    // to the band between the corner rows, and no room is left for edges or centre.
    g.DrawImageBox(TRect<int>(0, 0, 15, 40), &frame);
    const std::string tail = kScreenClip + kWhite;
    EXPECT_EQ(Drawing(), (Calls{"BltStretched 0 0 8 10 from 0 0 10 10" + tail,
                                "BltStretched 7 0 8 10 from 20 0 10 10" + tail,
                                "BltStretched 0 30 8 10 from 0 20 10 10" + tail,
                                "BltStretched 7 30 8 10 from 20 20 10 10" + tail,
                                "BltStretched 0 10 8 10 from 0 10 10 10 clip 0 10 15 20" + kWhite,
                                "BltStretched 7 10 8 10 from 20 10 10 10 clip 0 10 15 20" + kWhite,
                                "BltStretched 0 20 8 10 from 0 10 10 10 clip 0 10 15 20" + kWhite,
                                "BltStretched 7 20 8 10 from 20 10 10 10 clip 0 10 15 20" + kWhite}));
}

// Tiles that cannot reach the clip are not drawn, however wide the box.
TEST_F(GraphicsImageTest, HugeBoxDrawsOnlyTheTilesItShows)
{
    Image frame = MakePlainImage(30, 30);
    Graphics g(&mTarget);
    // The width is close to the limit of int and would need about 200 million tile columns if each
    // were visited.
    g.DrawImageBox(TRect<int>(0, 0, 2000000000, 40), &frame);
    const Calls calls = Drawing();
    // Two corners, 63 top and bottom tiles, the two left tiles, 63 x 2 centre tiles.
    EXPECT_EQ(calls.size(), 2u + 126u + 2u + 126u);
    EXPECT_EQ(calls[2], "Blt 10 0 10 0 10 10" + kWhite);
    // Top and bottom tiles alternate from entry 2, so the 63rd top tile is entry 2 + 2 * 62 = 126,
    // at x = 10 + 62 * 10 = 630.
    EXPECT_EQ(calls[126], "Blt 630 0 10 0 10 10" + kWhite);
}

TEST_F(GraphicsImageTest, StretchedBoxFillsEachBandOnce)
{
    Image frame = MakePlainImage(30, 30);
    Graphics g(&mTarget);
    // Each edge is one stretched call instead of tiles: 50 - 20 leaves 30 columns and 25 - 20
    // leaves 5 rows, so nine calls cover the box.
    g.DrawImageBoxStretch(TRect<int>(0, 0, 50, 25), &frame);
    // An empty box still logs its four corners at zero size, but no edges, sides or centre.
    g.DrawImageBoxStretch(TRect<int>(0, 0, 0, 0), &frame);
    const std::string tail = kScreenClip + kWhite;
    EXPECT_EQ(Drawing(), (Calls{"BltStretched 0 0 10 10 from 0 0 10 10" + tail,
                                "BltStretched 40 0 10 10 from 20 0 10 10" + tail,
                                "BltStretched 0 15 10 10 from 0 20 10 10" + tail,
                                "BltStretched 40 15 10 10 from 20 20 10 10" + tail,
                                "BltStretched 10 0 30 10 from 10 0 10 10" + tail,
                                "BltStretched 10 15 30 10 from 10 20 10 10" + tail,
                                "BltStretched 0 10 10 5 from 0 10 10 10" + tail,
                                "BltStretched 40 10 10 5 from 20 10 10 10" + tail,
                                "BltStretched 10 10 30 5 from 10 10 10 10" + tail,
                                "BltStretched 0 0 0 0 from 0 0 10 10" + tail,
                                "BltStretched 0 0 0 0 from 20 0 10 10" + tail,
                                "BltStretched 0 0 0 0 from 0 20 10 10" + tail,
                                "BltStretched 0 0 0 0 from 20 20 10 10" + tail}));
}

// Golden pixels through a memory image: a 3 x 3 frame with nine colours
// framing a 5 x 4 box.
TEST(GraphicsImageBox, NineSliceFramesTheBoxInMemory)
{
    using namespace Gliv::Testing;
    // Each cell of the frame is a single pixel, and its low byte, 1 to 9, tells which cell a
    // canvas pixel came from.
    auto frame = MakeImage(3, 3, {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0xFF000005, 0xFF000006,
                                  0xFF000007, 0xFF000008, 0xFF000009});
    // The 42 pixels are 7 x 6, one wider than the box on each side, so a write outside the box
    // would show in the border.
    auto canvas = MakeImage(7, 6, Pixels(42, 0xFF000000));
    Graphics g(canvas.get());
    g.DrawImageBox(TRect<int>(1, 1, 5, 4), frame.get());
    const std::uint32_t o = 0xFF000000;
    // The corners 1, 3, 7 and 9 appear once. Cells 2 and 8 repeat over the three inner columns, 4
    // and 6 over the two inner rows, and 5 fills the 3 x 2 centre.
    EXPECT_EQ(PixelsOf(*canvas), (Pixels{o, o,     o,     o,     o,     o,     o,     //
                                         o, o | 1, o | 2, o | 2, o | 2, o | 3, o,     //
                                         o, o | 4, o | 5, o | 5, o | 5, o | 6, o,     //
                                         o, o | 4, o | 5, o | 5, o | 5, o | 6, o,     //
                                         o, o | 7, o | 8, o | 8, o | 8, o | 9, o,     //
                                         o, o,     o,     o,     o,     o,     o}));
}

} // namespace
