/*
 * Checks how Graphics chooses its render device and keeps its drawing state: clip, colour,
 * translation, scale and the state stack. A Graphics on an image asks the driver's 3D device for a
 * context first, then its 2D device, and otherwise draws through the memory image itself or a null
 * device. The fixture owns two recording devices whose context numbers differ, so both the choice
 * and the order of calls can be read from the results. Clip and colour rules are tables of steps
 * run on a new Graphics, while copying, saving and sharing a device have tests of their own.
 */
#include "graphics/Graphics.h"
#include "graphics/Graphics3D.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"
#include "support/GraphicsTestDoubles.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

using namespace Gliv;
using Gliv::Testing::RecordingRenderDevice;

namespace {

using Calls = std::vector<std::string>;

// Sets just the size and flags, which is what the device choice and the clip are tested against.
// Without flags the image is a plain one, not a render target.
Image MakeImage(int width, int height, std::uint32_t flags = 0)
{
    Image image;
    image.mWidth = width;
    image.mHeight = height;
    image.mFlags = flags;
    return image;
}

class GraphicsTest : public testing::Test {
protected:
    GraphicsTest()
    {
        mDriver.mDevice3D = &mDevice3D;
        mDriver.mDevice = &mDevice2D;
        mApp.mDriver = &mDriver;
        // Context numbers show which device answered: the 3D device counts from 100, this one from
        // 200.
        mDevice2D.mNextContext = 200;
    }

    RecordingRenderDevice mDevice3D;
    RecordingRenderDevice mDevice2D;
    Testing::TestGraphicsDriver mDriver;
    Testing::RecordingGraphicsApp mApp;
    // The sides differ, so exchanging width and height in a clip calculation would show up in the
    // expected rectangles.
    Image mTarget = MakeImage(40, 30, ImageFlag_RenderTarget);
};

TEST_F(GraphicsTest, DrawsThroughTheDriversThreeDDeviceWhenItTakesTheTarget)
{
    Graphics g(&mTarget);
    EXPECT_EQ(g.mRenderDevice, &mDevice3D);
    EXPECT_EQ(g.mRenderContext, 100u);
    EXPECT_TRUE(g.mUsesDriverDevice);
    ASSERT_NE(g.Get3D(), nullptr);
    EXPECT_EQ(g.Get3D()->mGraphics, &g);
    EXPECT_EQ(g.Get3D()->mDevice, &mDevice3D);
    EXPECT_EQ(g.Get3D()->mRenderContext, 100u);
    // Parent 0 marks a context created for an image and not for a copy. The 2D device must not
    // even be asked once the 3D device has accepted.
    EXPECT_EQ(mDevice3D.mCalls, (Calls{"CreateContext 100 parent 0"}));
    EXPECT_TRUE(mDevice2D.mCalls.empty());
}

TEST_F(GraphicsTest, FallsBackToTheTwoDDeviceWithoutFacade)
{
    // A refusal by the 3D device moves the choice on to the 2D device. That one still belongs to
    // the driver, so mUsesDriverDevice stays true although there is no 3D facade.
    mDevice3D.mAccepts = RecordingRenderDevice::Accepts::Nothing;
    Graphics g(&mTarget);
    EXPECT_EQ(g.mRenderDevice, &mDevice2D);
    EXPECT_EQ(g.mRenderContext, 200u);
    EXPECT_TRUE(g.mUsesDriverDevice);
    EXPECT_EQ(g.Get3D(), nullptr);
}

TEST_F(GraphicsTest, PlainMemoryImageDrawsThroughItselfEvenWithADriverDevice)
{
    // Both driver devices now accept render targets only, and this image is not one. The image is
    // itself a RenderDevice and supplies context 1.
    mDevice3D.mAccepts = RecordingRenderDevice::Accepts::RenderTargets;
    mDevice2D.mAccepts = RecordingRenderDevice::Accepts::RenderTargets;
    MemoryImage image;
    image.Create(4, 4);
    Graphics g(&image);
    EXPECT_EQ(g.mRenderDevice, static_cast<RenderDevice*>(&image));
    EXPECT_EQ(g.mRenderContext, 1u);
    EXPECT_FALSE(g.mUsesDriverDevice);
    EXPECT_EQ(g.Get3D(), nullptr);

    // A copy goes through the whole choice again instead of taking over its parent's device. It
    // offers the driver its parent's context 1, is refused, and ends at the image; context 0 in
    // the recorded calls is the refusal.
    Graphics copy(g);
    EXPECT_EQ(copy.mRenderDevice, static_cast<RenderDevice*>(&image));
    EXPECT_EQ(copy.mRenderContext, 1u);
    // The driver's devices refused the plain image.
    EXPECT_EQ(mDevice3D.CallsStartingWith("CreateContext"),
              (Calls{"CreateContext 0 parent 0", "CreateContext 0 parent 1"}));
}

TEST_F(GraphicsTest, ImageNoDeviceTakesDrawsIntoTheNullDevice)
{
    mDevice3D.mAccepts = RecordingRenderDevice::Accepts::Nothing;
    mDevice2D.mAccepts = RecordingRenderDevice::Accepts::Nothing;
    Image plain = MakeImage(10, 10);
    Graphics g(&plain);
    // The null device is recognised by what it is not: neither driver device, no 3D facade, and
    // not counted as the driver's. Its context is still 1, so a nonzero context does not prove
    // that a driver device was found.
    EXPECT_NE(g.mRenderDevice, &mDevice3D);
    EXPECT_NE(g.mRenderDevice, &mDevice2D);
    EXPECT_EQ(g.mRenderDevice->Get3D(), nullptr);
    EXPECT_EQ(g.mRenderContext, 1u);
    EXPECT_FALSE(g.mUsesDriverDevice);
    EXPECT_EQ(g.Get3D(), nullptr);
}

TEST_F(GraphicsTest, WithoutGraphicsDriverEveryTargetGoesToTheNullDevice)
{
    // The constructor finds the driver through the app, so clearing it here is enough. Even a
    // render target then goes to the null device.
    mApp.mDriver = nullptr;
    Graphics g(&mTarget);
    EXPECT_EQ(g.mRenderContext, 1u);
    EXPECT_EQ(g.Get3D(), nullptr);
    EXPECT_TRUE(mDevice3D.mCalls.empty());
}

TEST_F(GraphicsTest, NullTargetHasEmptyClipThatStaysEmpty)
{
    Graphics g(nullptr);
    // A null target is replaced by an image of empty size, so mDestImage can be used without a
    // check. Every clip is cut to that size, which is why neither setting nor clearing the clip
    // can enlarge it.
    ASSERT_NE(g.mDestImage, nullptr);
    EXPECT_EQ(g.mClipRect, TRect<int>(0, 0, 0, 0));
    g.SetClipRect(0, 0, 100, 100);
    EXPECT_EQ(g.mClipRect, TRect<int>(0, 0, 0, 0));
    g.ClearClipRect();
    EXPECT_EQ(g.mClipRect, TRect<int>(0, 0, 0, 0));
}

TEST_F(GraphicsTest, CopyDrawsIntoTheSameTargetFromTheParentContext)
{
    // A made-up address, used just as a value to compare; no Font exists there, so it must not be
    // dereferenced.
    Font* font = reinterpret_cast<Font*>(0x40);
    {
        Graphics g(&mTarget);
        g.Translate(3, 4);
        g.SetScale(2.0f, 3.0f, 1.0f, 1.0f);
        g.SetClipRect(1, 1, 10, 10);
        g.SetColor(Color(10, 20, 30, 40));
        g.PushColorMult();
        g.SetFont(font);
        g.SetDrawMode(1);
        g.SetColorizeImages(true);
        g.SetFastStretch(true);
        g.SetLinearBlend(true);
        g.mColorTagsEnabled = false;
        // Gives the parent a saved state, so that the empty stack checked in the copy means
        // something: current values are copied, saved ones are not.
        g.PushState();

        Graphics copy(g);
        EXPECT_EQ(copy.mDestImage, &mTarget);
        EXPECT_EQ(copy.mTransX, 3.0f);
        EXPECT_EQ(copy.mTransY, 4.0f);
        EXPECT_EQ(copy.mScaleX, 2.0f);
        // The origin includes the translation in force at SetScale: 1 + 4 is 5. The clip below is
        // moved likewise, from (1,1) to (4,5).
        EXPECT_EQ(copy.mScaleOrigY, 5.0f);
        EXPECT_EQ(copy.mClipRect, TRect<int>(4, 5, 10, 10));
        EXPECT_EQ(copy.mColorMultStack, g.mColorMultStack);
        EXPECT_EQ(copy.mEffectiveColor, g.mEffectiveColor);
        EXPECT_EQ(copy.GetColor(), Color(10, 20, 30, 40));
        EXPECT_EQ(copy.GetFont(), font);
        EXPECT_EQ(copy.GetDrawMode(), 1);
        EXPECT_TRUE(copy.GetColorizeImages());
        EXPECT_TRUE(copy.GetFastStretch());
        EXPECT_TRUE(copy.GetLinearBlend());
        EXPECT_FALSE(copy.mColorTagsEnabled);
        EXPECT_TRUE(copy.mStateStack.empty());
        ASSERT_NE(copy.Get3D(), nullptr);
        // The copy needs a facade of its own that points back to it, not to the parent.
        EXPECT_EQ(copy.Get3D()->mGraphics, &copy);
        EXPECT_EQ(copy.mRenderContext, 101u);
    }
    EXPECT_EQ(mDevice3D.CallsStartingWith("CreateContext"),
              (Calls{"CreateContext 100 parent 0", "CreateContext 101 parent 100"}));
    // The inner block has ended by now, so both destructors have run. Locals are destroyed in
    // reverse order, so the copy's context 101 goes before its parent's 100.
    EXPECT_EQ(mDevice3D.CallsStartingWith("DeleteContext"), (Calls{"DeleteContext 101", "DeleteContext 100"}));
}

struct ClipCase {
    const char* name;
    std::function<void(Graphics&)> steps;
    // Expected clip in target coordinates, with the translation already applied.
    TRect<int> clip;
};

class GraphicsClip : public GraphicsTest, public testing::WithParamInterface<ClipCase> {};

TEST_P(GraphicsClip, ComputesTranslatedClip)
{
    Graphics g(&mTarget);
    GetParam().steps(g);
    EXPECT_EQ(g.mClipRect, GetParam().clip);
}

// A clip wholly beyond the target becomes 0,0,0,0, while one that just touches its edge keeps its
// place with no width: x 40 on a 40 pixel target gives 40,0,0,5.
INSTANTIATE_TEST_SUITE_P(
    Graphics, GraphicsClip,
    testing::Values(
        ClipCase{"NewGraphicsClipsToTarget", [](Graphics&) {}, {0, 0, 40, 30}},
        ClipCase{"SetClipIsTranslatedAndCutToTarget",
                 [](Graphics& g) {
                     g.Translate(10, 5);
                     // Starts at (10,5) after translation, so of the 50 x 50 asked for, 40 - 10 =
                     // 30 columns and 30 - 5 = 25 rows remain.
                     g.SetClipRect(0, 0, 50, 50);
                 },
                 {10, 5, 30, 25}},
        ClipCase{"FractionalTranslationTruncatesTowardZero",
                 [](Graphics& g) {
                     // -0.7 is cut to 0, so the clip keeps all 10 columns. Rounding down would
                     // give -1 and leave 9.
                     g.TranslateF(-0.7f, 0.0f);
                     g.SetClipRect(0, 0, 10, 10);
                 },
                 {0, 0, 10, 10}},
        ClipCase{"ClipOutsideTargetBecomesEmpty", [](Graphics& g) { g.SetClipRect(100, 0, 10, 10); }, {0, 0, 0, 0}},
        ClipCase{"ClipBelowTargetBecomesEmpty", [](Graphics& g) { g.SetClipRect(0, 31, 10, 10); }, {0, 0, 0, 0}},
        ClipCase{"ClipTouchingAtEdgeKeepsZeroWidthThere",
                 [](Graphics& g) { g.ClipRect(TRect<int>(40, 0, 5, 5)); },
                 {40, 0, 0, 5}},
        ClipCase{"ClipRectIntersectsCurrentClip",
                 [](Graphics& g) {
                     g.SetClipRect(TRect<int>(5, 5, 20, 20));
                     g.Translate(2, 3);
                     // The translated rectangle covers x 2 to 12 and y 3 to 13. Its overlap with
                     // the current clip, which runs from 5 to 25 both ways, is 7 wide and 8 high.
                     g.ClipRect(0, 0, 10, 10);
                 },
                 {5, 5, 7, 8}},
        ClipCase{"SetClipRectReplacesCurrentClip",
                 [](Graphics& g) {
                     g.SetClipRect(0, 0, 5, 5);
                     // Cut to the target alone. Were it intersected with the previous 5 x 5 clip,
                     // nothing would be left.
                     g.SetClipRect(10, 10, 100, 100);
                 },
                 {10, 10, 30, 20}},
        ClipCase{"ClearClipIgnoresTranslation",
                 [](Graphics& g) {
                     g.Translate(7, 7);
                     g.SetClipRect(0, 0, 1, 1);
                     g.ClearClipRect();
                 },
                 {0, 0, 40, 30}},
        ClipCase{"UnboundedSizeDoesNotOverflow",
                 [](Graphics& g) {
                     g.Translate(5, 5);
                     // 5 + INT_MAX does not fit in an int, so the right and bottom edges must not
                     // be computed that way. The result is simply the rest of the target.
                     g.SetClipRect(0, 0, INT_MAX, INT_MAX);
                 },
                 {5, 5, 35, 25}}),
    [](const testing::TestParamInfo<ClipCase>& info) { return std::string(info.param.name); });

struct ColorCase {
    const char* name;
    std::function<void(Graphics&)> steps;
    Color color;
    // The colour that drawing uses: the set colour times the top multiplier, divided by 255 and
    // cut to an integer, or the set colour itself when the stack is empty.
    Color effective;
};

class GraphicsColor : public GraphicsTest, public testing::WithParamInterface<ColorCase> {};

TEST_P(GraphicsColor, KeepsEffectiveColorAsColorTimesTopMultiplier)
{
    Graphics g(&mTarget);
    GetParam().steps(g);
    EXPECT_EQ(g.GetColor(), GetParam().color);
    EXPECT_EQ(g.mEffectiveColor, GetParam().effective);
}

INSTANTIATE_TEST_SUITE_P(
    Graphics, GraphicsColor,
    testing::Values(
        ColorCase{"NewGraphicsIsOpaqueBlack", [](Graphics&) {}, {0, 0, 0, 255}, {0, 0, 0, 255}},
        ColorCase{"PushMultipliesColorIntoItself",
                  [](Graphics& g) {
                      g.SetColor(Color(200, 100, 50, 255));
                      g.PushColorMult();
                  },
                  {200, 100, 50, 255},
                  {156, 39, 9, 255}},
        ColorCase{"SecondPushMultipliesOnceMore",
                  [](Graphics& g) {
                      g.SetColor(Color(200, 100, 50, 255));
                      g.PushColorMult();
                      // Each push stores the effective colour of that moment. The second one
                      // stores 156,39,9, and 200 * 156 / 255 gives 122, 100 * 39 / 255 gives 15
                      // and 50 * 9 / 255 gives 1.
                      g.PushColorMult();
                  },
                  {200, 100, 50, 255},
                  {122, 15, 1, 255}},
        ColorCase{"PopReturnsToThePreviousMultiplier",
                  [](Graphics& g) {
                      g.SetColor(Color(200, 100, 50, 255));
                      g.PushColorMult();
                      g.PushColorMult();
                      // The first multiplier, 200,100,50, is on top again, so the effective colour
                      // is computed from it anew.
                      g.PopColorMult();
                  },
                  {200, 100, 50, 255},
                  {156, 39, 9, 255}},
        ColorCase{"PopOfLastMultiplierRestoresColor",
                  [](Graphics& g) {
                      g.SetColor(Color(200, 100, 50, 255));
                      g.PushColorMult();
                      g.PopColorMult();
                  },
                  {200, 100, 50, 255},
                  {200, 100, 50, 255}},
        ColorCase{"SetColorUnderMultiplierIsMultiplied",
                  [](Graphics& g) {
                      g.SetColor(Color(128, 128, 128, 128));
                      g.PushColorMult();
                      // The multiplier keeps the 128 values stored by the push; a later SetColor
                      // changes the other factor. Alpha is multiplied like the other channels.
                      g.SetColor(Color(255, 0, 255, 255));
                  },
                  {255, 0, 255, 255},
                  {128, 0, 128, 128}},
        ColorCase{"ProductClampsAboveButNotBelow",
                  [](Graphics& g) {
                      g.SetColor(Color::White);
                      g.PushColorMult();
                      // The set colour is kept unclamped. In the product 300 is limited to 255,
                      // but -20 passes through unchanged.
                      g.SetColor(Color(300, -20, 10, 255));
                  },
                  {300, -20, 10, 255},
                  {255, -20, 10, 255}},
        ColorCase{"PopOnEmptyStackChangesNothing",
                  [](Graphics& g) {
                      g.SetColor(Color(1, 2, 3, 4));
                      g.PopColorMult();
                  },
                  {1, 2, 3, 4},
                  {1, 2, 3, 4}}),
    [](const testing::TestParamInfo<ColorCase>& info) { return std::string(info.param.name); });

TEST_F(GraphicsTest, ScaleOriginKeepsTheTranslationOfItsTime)
{
    Graphics g(&mTarget);
    g.Translate(5, 5);
    g.SetScale(2.0f, 3.0f, 10.0f, 10.0f);
    // SetScale stored 10 + 5 = 15 as the origin. Moving afterwards changes the translation to 105
    // but must leave that origin alone.
    g.Translate(100, 0);
    EXPECT_EQ(g.mScaleX, 2.0f);
    EXPECT_EQ(g.mScaleY, 3.0f);
    EXPECT_EQ(g.mScaleOrigX, 15.0f);
    EXPECT_EQ(g.mScaleOrigY, 15.0f);
    EXPECT_EQ(g.mTransX, 105.0f);
}

TEST_F(GraphicsTest, PopStateRestoresEverySavedFieldLastInFirstOut)
{
    Graphics g(&mTarget);
    Image other = MakeImage(5, 5);
    g.SetColor(Color(10, 20, 30, 255));
    g.PushState();

    g.SetColor(Color(1, 1, 1, 1));
    g.PushColorMult();
    g.Translate(3, 3);
    g.SetClipRect(0, 0, 5, 5);
    g.SetDrawMode(1);
    g.SetFont(reinterpret_cast<Font*>(0x10));
    g.SetColorizeImages(true);
    // Two states are now saved. The first pop must return to the values set just above, the second
    // to those before the first push.
    g.PushState();

    g.TranslateF(0.5f, 0.5f);
    g.SetScale(4.0f, 4.0f, 0.0f, 0.0f);
    // Written directly to show that the target and the device flag belong to the saved state too.
    g.mDestImage = &other;
    g.mUsesDriverDevice = false;
    g.PopState();

    EXPECT_EQ(g.mDestImage, &mTarget);
    EXPECT_TRUE(g.mUsesDriverDevice);
    EXPECT_EQ(g.mTransX, 3.0f);
    EXPECT_EQ(g.mScaleX, 1.0f);
    EXPECT_EQ(g.mClipRect, TRect<int>(3, 3, 5, 5));
    // The multiplier stack is saved as a whole, so it has one entry after the first pop and none
    // after the second.
    EXPECT_EQ(g.mColorMultStack.size(), 1u);
    EXPECT_EQ(g.GetDrawMode(), 1);

    g.PopState();
    EXPECT_EQ(g.GetColor(), Color(10, 20, 30, 255));
    EXPECT_EQ(g.mEffectiveColor, Color(10, 20, 30, 255));
    EXPECT_TRUE(g.mColorMultStack.empty());
    EXPECT_EQ(g.mTransX, 0.0f);
    EXPECT_EQ(g.mTransY, 0.0f);
    EXPECT_EQ(g.mClipRect, TRect<int>(0, 0, 40, 30));
    EXPECT_EQ(g.GetDrawMode(), 0);
    EXPECT_EQ(g.GetFont(), nullptr);
    EXPECT_FALSE(g.GetColorizeImages());
    EXPECT_TRUE(g.mStateStack.empty());
}

TEST_F(GraphicsTest, PopStateWithoutSavedStateStillReachesTheDevice)
{
    Graphics g(&mTarget);
    g.SetColor(Color(5, 6, 7, 8));
    g.Translate(2, 2);
    // Drops the context creation, so that just the calls made by PopState are compared.
    mDevice3D.mCalls.clear();
    g.PopState();
    EXPECT_EQ(g.GetColor(), Color(5, 6, 7, 8));
    EXPECT_EQ(g.mTransX, 2.0f);
    // With nothing saved the fields stay as they are, but the device is still told to pop, with
    // this Graphics' context made current first.
    EXPECT_EQ(mDevice3D.mCalls, (Calls{"SetCurrentContext 100", "PopState"}));
}

TEST_F(GraphicsTest, SharedDeviceGetsEachGraphicsOwnContextBeforeStateCalls)
{
    Graphics first(&mTarget);
    Graphics second(&mTarget);
    mDevice3D.mCalls.clear();
    first.PushState();
    second.PushState();
    second.PopState();
    // Makes context 100 current just before first.PopState(), which selects it again. The repeated
    // entry in the expected list shows that the context is set before every state call without
    // testing whether it is already current.
    first.SetAsCurrentContext();
    first.PopState();
    EXPECT_EQ(mDevice3D.mCalls, (Calls{"SetCurrentContext 100", "PushState", "SetCurrentContext 101", "PushState",
                                       "SetCurrentContext 101", "PopState", "SetCurrentContext 100",
                                       "SetCurrentContext 100", "PopState"}));
}

} // namespace
