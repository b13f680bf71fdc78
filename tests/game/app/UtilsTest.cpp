/*
 * Checks the helpers in Utils, from rounding, colour blending and text handling to Bezier curves,
 * font layer colours and image drawing. The value helpers are called directly and compared with
 * literal results. The drawing tests share a fixture whose render device writes each call down as
 * a line of text, so a test draws through a Graphics, takes the lines written since the last take
 * and compares them with expected strings. Two globals steer the drawing, gUseDeviceTransforms and
 * gGraphicsRecorder, and destructors restore or clear them so that one test's setting doesn't
 * reach the next.
 */
#include "game/app/GraphicsRecorder.h"
#include "game/app/Utils.h"
#include "foundation/GlivMatrix.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/fonts/FontData.h"
#include "graphics/fonts/ImageFont.h"
#include "support/GraphicsTestDoubles.h"
#include "support/RecordingRenderTarget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Gliv;
using Gliv::Testing::RecordingRenderDevice;

namespace {

using Calls = std::vector<std::string>;

// The state that ends a BltStretched or BltF line: a clip of the full 640 x 480 target, opaque
// white and mode 0. Plain Blt lines carry no clip, so the cases below spell out their endings.
const std::string kTail = " clip 0 0 640 480 255,255,255,255 mode 0";

// Sets a flag for the scope of a test and puts it back.
class ScopedDeviceTransforms {
public:
    // The old value is saved in the initializer, before the body overwrites it. Nested scopes
    // therefore unwind in reverse order to the value the outermost one found.
    explicit ScopedDeviceTransforms(bool on) : mOld(gUseDeviceTransforms) { gUseDeviceTransforms = on; }
    ~ScopedDeviceTransforms() { gUseDeviceTransforms = mOld; }
    // A copy would write the saved value back a second time, at the end of its own life.
    ScopedDeviceTransforms(const ScopedDeviceTransforms&) = delete;
    ScopedDeviceTransforms& operator=(const ScopedDeviceTransforms&) = delete;

private:
    bool mOld;
};

// Ten units per character.
class FixedWidthFont : public Font {
public:
    int StringWidth(const std::wstring& text) override { return 10 * static_cast<int>(text.size()); }
    Font* Duplicate() override { return new FixedWidthFont(*this); }
};

// Also keeps the matrices pushed on its transform stack.
class MatrixRecordingDevice : public RecordingRenderDevice {
public:
    void PushTransform(const GlivMatrix3& matrix, bool concatenate) override
    {
        // The base class's line tells only that a matrix was concatenated, not its numbers, so a
        // copy is kept here for tests that check them.
        mPushed.push_back(matrix);
        RecordingRenderDevice::PushTransform(matrix, concatenate);
    }

    // One entry per push, in order. TakeCalls doesn't clear it, so indexes count from the start of
    // the test.
    std::vector<GlivMatrix3> mPushed;
};

// Expects a pure scale and move: the translation sits in the third column, so x' = sx * x + tx,
// and the remaining entries must be those of the identity.
void ExpectAffine(const GlivMatrix3& m, float sx, float tx, float sy, float ty)
{
    const float expected[3][3] = {{sx, 0, tx}, {0, sy, ty}, {0, 0, 1}};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            EXPECT_FLOAT_EQ(m.m[r][c], expected[r][c]) << r << "," << c;
    }
}

// Draws a named 40 x 20 image onto a 640 x 480 render target through a device
// that writes down every call, with the recorder published.
class UtilsDrawTest : public testing::Test, protected Testing::RecordingRenderTarget<MatrixRecordingDevice> {
protected:
    UtilsDrawTest() : RecordingRenderTarget(640, 480)
    {
        mImage.mFilePath = "images/orb";
        // Both halves, 20 and 10, are whole numbers, so centring on a whole point needs no
        // rounding.
        mImage.mWidth = 40;
        mImage.mHeight = 20;
        gGraphicsRecorder = &mRecorder;
    }
    // Runs before the member mRecorder is destroyed, so the global never points at a dead
    // recorder.
    ~UtilsDrawTest() override { gGraphicsRecorder = nullptr; }

    // The device calls since the last call that draw or transform.
    Calls TakeCalls()
    {
        // The "Blt" prefix also lets BltF, BltStretched and BltRotated through. The whole list is
        // cleared afterwards, including lines that were filtered out, so the next take starts
        // empty.
        Calls calls;
        for (const std::string& call : mDevice.mCalls)
            if (call.rfind("Blt", 0) == 0 || call.rfind("PushTransform", 0) == 0 ||
                call.rfind("PopTransform", 0) == 0)
                calls.push_back(call);
        mDevice.mCalls.clear();
        return calls;
    }

    Image mImage;
    GraphicsRecorder mRecorder;
};

} // namespace

TEST(Utils, RoundsHalfAwayFromZeroWithTheWideHalf)
{
    // The half is a little wide: 0.499 already goes up to 1 while 0.498 goes down to 0, and
    // negative values mirror this. The result for -0.4 may be a negative zero, which still
    // compares equal to 0.
    const std::pair<float, float> cases[] = {{0.499f, 1.0f}, {0.498f, 0.0f}, {-2.5f, -3.0f}, {-0.4f, 0.0f},
                                             {2.499f, 3.0f}, {2.4f, 2.0f},   {-2.499f, -3.0f}};
    for (auto [in, out] : cases)
        EXPECT_EQ(Utils::Round(in), out) << in;
}

TEST(Utils, LerpsColoursChannelByChannelWithoutClamping)
{
    const Color a(0, 100, 200, 255);
    const Color b(100, 0, 0, 55);
    // Half way, red is 0 + 100 * 0.5 = 50 and alpha is 255 - 200 * 0.5 = 155.
    EXPECT_EQ(Utils::LerpColor(a, b, 0.5f).ToInt(), Color(50, 50, 100, 155).ToInt());
    // A fraction beyond 1 extrapolates: green is 100 - 100 * 1.5 = -50 and alpha 255 - 200 * 1.5 =
    // -45. A caller that needs 0 to 255 has to limit the fraction or the result.
    const Color over = Utils::LerpColor(a, b, 1.5f);
    EXPECT_EQ(over.mRed, 150);
    EXPECT_EQ(over.mGreen, -50);
    EXPECT_EQ(over.mAlpha, -45);
    // Truncated toward zero: 100 * 0.333 is 33.3.
    EXPECT_EQ(Utils::LerpColor(a, b, 0.333f).mRed, 33);
}

TEST(Utils, ConvertsTheLeadingNumberOfAText)
{
    int i = 0;
    // The leading blank is skipped and parsing stops at the first letter. The number comes back
    // both as the return value and through the pointer.
    EXPECT_EQ(Utils::ConvertStr(L" -42apples", &i), -42);
    EXPECT_EQ(i, -42);
    float f = 0.0f;
    // The type of the pointer selects the conversion. The exponent belongs to the number, so 2.5e1
    // gives 25, and the x ends it.
    Utils::ConvertStr(L"2.5e1x", &f);
    EXPECT_EQ(f, 25.0f);
}

TEST(Utils, RandomFractionsStayInTheirHalfOpenRanges)
{
    // Both start at the opposite end of the range, so the first sample replaces them.
    float low = 1.0f;
    float high = -1.0f;
    for (int i = 0; i < 20000; ++i) {
        const float unsignedValue = Utils::RandFloat();
        // Asserting stops at the first bad sample instead of reporting up to 20000 of them.
        ASSERT_GE(unsignedValue, 0.0f);
        ASSERT_LT(unsignedValue, 1.0f);
        const float signedValue = Utils::RandFloatSigned();
        ASSERT_GE(signedValue, -1.0f);
        ASSERT_LT(signedValue, 1.0f);
        low = std::min(low, signedValue);
        high = std::max(high, signedValue);
    }
    // Both signs come up.
    EXPECT_LT(low, -0.5f);
    // With evenly spread values a quarter of the samples lie above 0.5, so 20000 draws that all
    // miss it are practically impossible.
    EXPECT_GT(high, 0.5f);
}

TEST(Utils, TruncatesTextWithAnEllipsisToTheWidth)
{
    FixedWidthFont font;
    EXPECT_EQ(Utils::TruncateWithEllipsis(&font, L"abcdef", 60), L"abcdef");
    // The text is 60 wide, one too many. The ellipsis takes 30 and leaves 29, room for two
    // characters of 10.
    EXPECT_EQ(Utils::TruncateWithEllipsis(&font, L"abcdef", 59), L"ab...");
    EXPECT_EQ(Utils::TruncateWithEllipsis(&font, L"abcdef", 40), L"a...");
    // The ellipsis is never cut itself: it comes back whole although its 30 units exceed the 10
    // allowed.
    EXPECT_EQ(Utils::TruncateWithEllipsis(&font, L"abcdef", 10), L"...");
}

TEST(Utils, FirstCsvFieldKeepsQuotedCommas)
{
    // Blanks around the field are trimmed but quotes are kept. A quote protects commas even when
    // it opens in mid-field, and an unclosed one protects them to the end of the text, as in the
    // third case.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"  alpha, beta", L"alpha"},
        {L"\"a,b\",c", L"\"a,b\""},
        {L"x\"y,z", L"x\"y,z"},
        {L" \t ", L""},
        {L",first", L""},
    };
    for (auto [in, out] : cases)
        EXPECT_EQ(Utils::GetFirstCSVField(in), out);
    // Each match goes, neighbouring and trailing ones included.
    EXPECT_EQ(Utils::RemoveChar(L"a-b--c-", L'-'), L"abc");
}

TEST(Utils, BezierFormsAgreeAndMeetTheEndPoints)
{
    Utils::CubicBezier curve;
    // The two inner points lie far off the line between the ends, so a wrong weight in either form
    // shows up clearly.
    const float xs[] = {0.0f, 10.0f, 30.0f, 40.0f};
    const float ys[] = {5.0f, -20.0f, 60.0f, 8.0f};
    std::copy(std::begin(xs), std::end(xs), curve.mX);
    std::copy(std::begin(ys), std::end(ys), curve.mY);
    for (float t : {0.0f, 0.25f, 0.5f, 0.9f, 1.0f}) {
        const TPoint<float> power = curve.Evaluate(t);
        const TPoint<float> bernstein = curve.EvaluateBernstein(t);
        EXPECT_NEAR(power.mX, bernstein.mX, 1e-4f) << t;
        EXPECT_NEAR(power.mY, bernstein.mY, 1e-4f) << t;
    }
    EXPECT_NEAR(curve.Evaluate(1.0f).mX, 40.0f, 1e-4f);
    EXPECT_NEAR(curve.Evaluate(1.0f).mY, 8.0f, 1e-4f);
    // At one half the weights are 1, 3, 3 and 1 over 8, so y is (5 - 60 + 180 + 8) / 8 = 16.625.
    EXPECT_NEAR(curve.EvaluateBernstein(0.5f).mY, (5.0f + 3 * -20.0f + 3 * 60.0f + 8.0f) / 8.0f, 1e-4f);
}

TEST(Utils, FontLayerColoursByNameAndByIndex)
{
    Image glyphs;
    ImageFont font(&glyphs);
    // Layers the font came with would shift the indexes, so the list and its name map are both
    // emptied first.
    font.mFontData->mLayerList.clear();
    font.mFontData->mLayerMap.clear();
    // MAIN__MOD counts as part of MAIN, so three layers make two indexes: 0 for the MAIN pair and
    // 1 for GLOW.
    for (const char* name : {"MAIN", "MAIN__MOD", "GLOW"})
        font.mFontData->AddLayer(name, nullptr, nullptr);
    const Color red(255, 0, 0);
    const Color blue(0, 0, 255);

    EXPECT_EQ(Utils::GetFontLayerCount(&font), 2);
    Utils::SetFontLayerColorByIndex(&font, 1, red);
    EXPECT_EQ(Utils::GetFontLayerColorByIndex(&font, 1).ToInt(), red.ToInt());
    // Colouring GLOW must leave the first layer at white, the multiplier it started with.
    EXPECT_EQ(font.mFontData->mLayerList.front().mColorMult.ToInt(), Color::White.ToInt());
    // Index 0 reaches both MAIN and MAIN__MOD, while GLOW at the back keeps its red.
    Utils::SetFontLayerColorByIndex(&font, 0, blue);
    EXPECT_EQ(font.mFontData->mLayerList.front().mColorMult.ToInt(), blue.ToInt());
    EXPECT_EQ(std::next(font.mFontData->mLayerList.begin())->mColorMult.ToInt(), blue.ToInt());
    EXPECT_EQ(font.mFontData->mLayerList.back().mColorMult.ToInt(), red.ToInt());
    // Index 2 is one past the last, and the getter answers with all zeros rather than the colour
    // just passed in.
    Utils::SetFontLayerColorByIndex(&font, 2, Color(1, 2, 3));
    EXPECT_EQ(Utils::GetFontLayerColorByIndex(&font, 2).ToInt(), Color(0, 0, 0, 0).ToInt());

    // A second colour by name replaces the first instead of stacking on it.
    Utils::SetFontLayerColor(&font, "MAIN", red);
    Utils::SetFontLayerColor(&font, "MAIN", blue);
    for (const ActiveFontLayer& layer : font.mActiveLayerList) {
        const bool isMain = layer.mSourceLayer->mLayerName.rfind("MAIN", 0) == 0;
        // An assertion, because back() below must not be called on an empty vector.
        ASSERT_EQ(layer.mPushedColors.size(), isMain ? 1u : 0u) << layer.mSourceLayer->mLayerName;
        if (isMain) {
            EXPECT_EQ(layer.mPushedColors.back().ToInt(), blue.ToInt());
        }
    }
    // The lookup ignores case and finds the red set earlier by index. An unknown name gives all
    // zeros.
    EXPECT_EQ(Utils::GetFontLayerColor(&font, "glow").ToInt(), red.ToInt());
    EXPECT_EQ(Utils::GetFontLayerColor(&font, "SHADOW").ToInt(), Color(0, 0, 0, 0).ToInt());
}

TEST_F(UtilsDrawTest, DrawImageFAlignsScalesAndRoundsThroughTheRecorder)
{
    struct Case {
        const char* name;
        bool deviceTransforms;
        float x, y;
        int flags;
        float sx, sy;
        std::string call;
    };
    // Flags 0x03 centre, so x is 100 - 40 / 2 = 80, and 0x14 aligns the far edges, so x is 100 -
    // 40 = 60. Scaling comes before centring: at 2 by 3 the image is 80 x 60 and starts at 60, 20.
    // Without device transforms 10.5 lands on 10, not on the 11 that Utils::Round gives.
    const Case cases[] = {
        {"top left", false, 100, 50, 0, 1, 1, "Blt 100 50 0 0 40 20 255,255,255,255 mode 0"},
        {"centred", false, 100, 50, 0x03, 1, 1, "Blt 80 40 0 0 40 20 255,255,255,255 mode 0"},
        {"right and bottom edges", false, 100, 50, 0x14, 1, 1, "Blt 60 30 0 0 40 20 255,255,255,255 mode 0"},
        {"centring wins over the edges", false, 100, 50, 0x17, 1, 1, "Blt 80 40 0 0 40 20 255,255,255,255 mode 0"},
        {"one scale of 1 stretches and centres", false, 100, 50, 0x03, 2, 1,
         "BltStretched 60 40 80 20 from 0 0 40 20" + kTail},
        {"both scaled and centred goes through a transform", false, 100, 50, 0x03, 2, 3,
         "BltStretched 60 20 80 60 from 0 0 40 20" + kTail},
        {"both scaled, not centred", false, 100, 50, 0, 2, 3, "BltStretched 100 50 80 60 from 0 0 40 20" + kTail},
        {"fraction with device transforms", true, 10.5f, 50, 0, 1, 1, "BltF 10.5 50 0 0 40 20" + kTail},
        {"fraction without", false, 10.5f, 50, 0, 1, 1, "Blt 10 50 0 0 40 20 255,255,255,255 mode 0"},
        {"whole numbers with device transforms", true, 10, 50, 0, 1, 1, "Blt 10 50 0 0 40 20 255,255,255,255 mode 0"},
    };
    mRecorder.mRecording = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedDeviceTransforms device(c.deviceTransforms);
        // A new Graphics for each case keeps drawing state from leaking into the next one.
        Graphics g(&mTarget);
        const int before = mRecorder.GetOpCount();
        Utils::DrawImageF(&g, &mImage, c.x, c.y, c.flags, c.sx, c.sy);
        EXPECT_EQ(TakeCalls(), Calls{c.call});
        // Sub-pixel transform draws are never recorded; the others are.
        EXPECT_EQ(mRecorder.GetOpCount(), before + 1);
    }
}

TEST_F(UtilsDrawTest, DrawImageRotatedCentresTheSourceOnThePoint)
{
    Graphics g(&mTarget);
    // One cell of the 2 x 2 sheet set up below, as the 40 x 20 image splits into cells of 20 x 10.
    const TRect<int> src(0, 0, 20, 10);
    mImage.mNumCols = 2;
    mImage.mNumRows = 2;
    Utils::DrawImageRotated(&g, &mImage, src, 100.0f, 50.0f, 0.0, 1.0f, 1.0f);
    // Scaled to 60 x 20, the cell starts at 100 - 30 = 70 and 50 - 10 = 40.
    Utils::DrawImageRotated(&g, &mImage, src, 100.0f, 50.0f, 0.0, 3.0f, 2.0f);
    Utils::DrawImageRotated(&g, &mImage, src, 100.0f, 50.0f, 0.5, 1.0f, 1.0f);
    const Calls calls = TakeCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], "Blt 90 45 0 0 20 10 255,255,255,255 mode 0");
    EXPECT_EQ(calls[1], "BltStretched 70 40 60 20 from 0 0 20 10" + kTail);
    // Turned about the source's centre, which stays on the point.
    EXPECT_EQ(calls[2].rfind("BltRotated 90 45 0 0 20 10", 0), 0u) << calls[2];
    // The pivot is relative to the source's corner: half of 20 x 10.
    EXPECT_NE(calls[2].find("angle 0.5 about 10 5"), std::string::npos) << calls[2];
}

TEST_F(UtilsDrawTest, ScaleAndTextFractionsUseTheDeviceStackOnlyWithDeviceTransforms)
{
    {
        ScopedDeviceTransforms device(false);
        Graphics g(&mTarget);
        Utils::PushScale(&g, 2.0f, 2.0f, 10.0f, 10.0f);
        // The image's corner is also the fixed point of the scale, so it stays at 10, 10 and only
        // the size doubles.
        g.DrawImage(&mImage, 10, 10);
        Utils::PopScale(&g);
        g.DrawImage(&mImage, 10, 10);
        EXPECT_EQ(TakeCalls(), (Calls{"BltStretched 10 10 80 40 from 0 0 40 20" + kTail,
                                      "Blt 10 10 0 0 40 20 255,255,255,255 mode 0"}));
    }
    {
        ScopedDeviceTransforms device(true);
        Graphics g(&mTarget);
        ASSERT_NE(g.Get3D(), nullptr);
        // Moves the scale's fixed point from x 10 to x 15 on the target, which the pushed matrix
        // has to reflect.
        g.Translate(5, 0);
        Utils::PushScale(&g, 2.0f, 2.0f, 10.0f, 10.0f);
        Utils::PopScale(&g);
        // The empty text draws no glyphs, so only the push and pop of the fractional offset reach
        // the device.
        Utils::WriteStringF(&g, L"", 3.25f, 4.5f, 0, -1, true, 0, -1, -1);
        EXPECT_EQ(TakeCalls(), (Calls{"PushTransform concatenate", "PopTransform", "PushTransform concatenate",
                                      "PopTransform"}));
        ASSERT_EQ(mDevice.mPushed.size(), 2u);
        // Scaled by 2 about (10, 10) moved by the translation: x' = 2x - 15.
        ExpectAffine(mDevice.mPushed[0], 2.0f, -15.0f, 2.0f, -10.0f);
        // Only the fraction of the text position.
        ExpectAffine(mDevice.mPushed[1], 1.0f, 0.25f, 1.0f, 0.5f);
    }
}
