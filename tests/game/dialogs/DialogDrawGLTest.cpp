// The tooltip layer and the backdrop drawn through OpenGL into a render target
// and read back.

#include "DialogTestSupport.h"

#include "widgets/WidgetManager.h"
#include "game/dialogs/TooltipManager.h"
#include "game/dialogs/OpaqueArea.h"
#include "game/dialogs/UnderDialogWidget.h"
#include "game/board/Board.h"
#include "game/effects/Background.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "graphics/opengl/GLStats.h"
#include "graphics/RenderEffect.h"
#include "graphics/opengl/MacosxRenderDevice.h"
#include "support/GLRenderTargetFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace Gliv {
namespace {

constexpr std::uint32_t Grey(int level) { return 0xFF000000u | level << 16 | level << 8 | level; }

class DialogDrawGLTest : public Testing::GLRenderTargetFixture {
protected:
    DialogDrawGLTest() : GLRenderTargetFixture(4) {}

    void SetUp() override
    {
        GLRenderTargetFixture::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(mData.mLoaded) << mData.mResources->GetErrorText();
        mApp.mGraphicsDriver = &mDriver;
        // As the graphics driver finds them on Mesa.
        mDevice->mHasFragmentShader = true;
        mDevice->mHasVertexShader = true;
        mApp.mScreenPlacement = TRect<int>(0, 0, kWidth, kHeight);
    }
    void TearDown() override
    {
        if (mBackdrop) {
            mApp.mWidgetManager->RemoveWidget(mBackdrop.get());
            mBackdrop.reset();
        }
        if (mDevice) {
            for (int id : {IMAGE_TOOLTIP, IMAGE_TOOLTIP_ARROW})
                if (auto* image = dynamic_cast<MemoryImage*>(GetImageById(id)))
                    mDevice->RemoveImageRenderData(image);
        }
        mApp.mWidgetManager->mScreenImage = nullptr;
        mApp.mGraphicsDriver = nullptr;
        GLRenderTargetFixture::TearDown();
        // The target took the application as its owner: it goes while the
        // application is still there.
        mTarget.reset();
    }

    // The backdrop over a screen of one colour, at a level.
    void DrawBackdrop(std::uint32_t screenColor, float level)
    {
        mBackdrop = std::make_unique<UnderDialogWidget>();
        mBackdrop->Resize(0, 0, kWidth, kHeight);
        mApp.mWidgetManager->AddWidget(mBackdrop.get());
        mApp.mWidgetManager->mScreenImage = MakeImage(kWidth, kHeight, [=](int, int) { return screenColor; });
        mApp.mDialogBackdropAlpha = level;
        RenderWith([this](Graphics* g) { mBackdrop->Draw(g); });
    }

    Testing::GameDataApp mData;
    OrvoApp& mApp = mData.mApp;
    std::unique_ptr<UnderDialogWidget> mBackdrop;
};

TEST_F(DialogDrawGLTest, TheShaderPathLaysTheCopyOverTheScreenAtHalfOfTheLevel)
{
    // A black screen shows the composite's alpha alone: 127 of 255 over the
    // grey (100) the target holds.
    DrawBackdrop(0xFF000000u, 0.5f);
    ASSERT_NE(mBackdrop->mFirstBuffer, nullptr) << "the shader path was not taken";
    EXPECT_EQ(mBackdrop->mFirstBuffer->mWidth, 480);
    EXPECT_EQ(mBackdrop->mFirstBuffer->mHeight, 300);
    for (int x : {2, 31, 60})
        ExpectNear(Grey(100 - 100 * 127 / 255), x, 16, "black screen");
}

TEST_F(DialogDrawGLTest, TheShaderPathGreysAndDarkensTheScreen)
{
    // Red (200, 40, 40) at level 0.5 becomes a darker, greyer copy, laid over
    // the target's grey at alpha 127.
    DrawBackdrop(0xFFC82828u, 0.5f);
    const double mixToGrey = 0.75 * 0.5 * 1.34;
    const double darken = 1.0 - 0.75 * 0.5 * 0.6;
    const double grey = 0.299 * 200 + 0.587 * 40 + 0.114 * 40;
    const auto toned = [&](double channel) { return (channel + (grey - channel) * mixToGrey) * darken; };
    const auto over = [](double channel) { return static_cast<int>(channel * 127 / 255 + 100 * (1 - 127.0 / 255)); };
    const std::uint32_t expected = 0xFF000000u | over(toned(200)) << 16 | over(toned(40)) << 8 | over(toned(40));
    ExpectNear(expected, 32, 16, "red screen");
    const std::uint32_t pixel = Pixel(32, 16);
    EXPECT_LT(static_cast<int>(pixel >> 16 & 0xFF) - static_cast<int>(pixel & 0xFF), 160 / 2);
}

// Effects made while the device offered no pixel shaders keep techniques
// that could not be made: the copy is then laid plainly, neither greyed nor
// lost. Red (200, 40, 40) at level 0.5 lands on the target's grey at alpha 127.
TEST_F(DialogDrawGLTest, EffectsThatCouldNotBeMadeLeaveThePlainCopy)
{
    mDevice->mHasFragmentShader = false;
    for (int id : {EFFECT_GRAYSCALE, EFFECT_UNDER_DIALOG}) {
        RenderEffect* effect = mDevice->GetEffect(GetRenderEffectById(id));
        ASSERT_NE(effect, nullptr);
        effect->SetCurrentTechnique("Default");
        HRenderContext context = 0;
        EXPECT_EQ(effect->Begin(context, 0), 0);
        effect->End(context);
    }
    mDevice->mHasFragmentShader = true;
    DrawBackdrop(0xFFC82828u, 0.5f);
    ASSERT_NE(mBackdrop->mFirstBuffer, nullptr) << "the shader path was not taken";
    const auto over = [](int channel) { return static_cast<std::uint32_t>(channel * 127 / 255 + 100 * 128 / 255); };
    ExpectNear(0xFF000000u | over(200) << 16 | over(40) << 8 | over(40), 32, 16, "red screen");
}

TEST_F(DialogDrawGLTest, AFullBackdropKeepsTheStillBoardsPictureWhileTheBoardIsHidden)
{
    // What the backdrop makes of a green screen, to tell it from red's.
    DrawBackdrop(0xFF28C828u, 1.0f);
    const std::uint32_t overGreen = Pixel(32, 16);
    mApp.mWidgetManager->RemoveWidget(mBackdrop.get());

    Widget board;
    Widget otherBoard;
    DrawBackdrop(0xFFC82828u, 1.0f);
    EXPECT_FALSE(mBackdrop->HidesBoard(&board, 5)) << "no picture of the board is kept yet";

    // The board draws red under the risen backdrop at its fifth change.
    mBackdrop->NoteBoardDrawn(&board, 5);
    RenderWith([this](Graphics* g) { mBackdrop->Draw(g); });
    const std::uint32_t overRed = Pixel(32, 16);
    EXPECT_GT(std::abs(static_cast<int>(overGreen >> 8 & 0xFF) - static_cast<int>(overRed >> 8 & 0xFF)), 12)
        << "red and green screens should give backdrops apart";

    // Hidden, the board leaves the screen to whatever was last drawn there
    // (green here): the backdrop shows the board's kept picture.
    EXPECT_FALSE(mBackdrop->HidesBoard(&board, 6)) << "a board that changed draws";
    EXPECT_FALSE(mBackdrop->HidesBoard(&otherBoard, 5));
    EXPECT_TRUE(mBackdrop->HidesBoard(&board, 5));
    mApp.mWidgetManager->mScreenImage = MakeImage(kWidth, kHeight, [](int, int) { return 0xFF28C828u; });
    RenderWith([this](Graphics* g) { mBackdrop->Draw(g); });
    ExpectNear(overRed, 32, 16, "kept picture");

    // Falling, the backdrop lets the board show through: it draws again.
    mApp.mDialogBackdropAlpha = 0.96f;
    EXPECT_FALSE(mBackdrop->HidesBoard(&board, 5));
    mApp.mDialogBackdropAlpha = 1.0f;
    mBackdrop->mVisible = false;
    EXPECT_FALSE(mBackdrop->HidesBoard(&board, 5));
}

TEST_F(DialogDrawGLTest, ABoardsStillBackgroundHidesWithTheBoardWhileTheBackdropKeepsItsPicture)
{
    // The background (no picture loaded: it fills dark red), the board over
    // it and the full backdrop over both, as the game stacks them.
    Background background(L"", false, false);
    background.Resize(0, 0, kWidth, kHeight);
    background.mZOrder = -1;
    Board board;
    board.Resize(0, 0, kWidth, kHeight);
    Widget above;
    mApp.mWidgetManager->AddWidget(&background);
    mApp.mWidgetManager->AddWidget(&board);
    DrawBackdrop(0xFFC82828u, 1.0f);
    mApp.mWidgetManager->AddWidget(&above);
    mApp.mShownBackdrop = mBackdrop.get();
    const auto drawBackground = [&] { RenderWith([&](Graphics* g) { background.Draw(g); }); };
    const std::uint32_t red = 0xFF400000u;

    drawBackground();
    EXPECT_FALSE(mBackdrop->HidesStill(&background)) << "no picture is kept yet";
    ExpectNear(red, 32, 16, "background drawn");

    // The board draws under the risen backdrop, which keeps the picture.
    mBackdrop->NoteBoardDrawn(&board, board.mShownChanges);
    RenderWith([this](Graphics* g) { mBackdrop->Draw(g); });
    ASSERT_TRUE(mBackdrop->HidesBoard(&board, board.mShownChanges));
    EXPECT_TRUE(mBackdrop->HidesStill(&background));
    EXPECT_FALSE(mBackdrop->HidesStill(&above)) << "a widget over the backdrop is seen";
    drawBackground();
    ExpectNear(Grey(100), 32, 16, "hidden background");

    // The board changes: it draws again, and so does its background.
    board.MarkDirty();
    EXPECT_FALSE(mBackdrop->HidesStill(&background));
    drawBackground();
    ExpectNear(red, 32, 16, "background under a changed board");

    // Falling, the backdrop lets the background show through.
    mBackdrop->NoteBoardDrawn(&board, board.mShownChanges);
    RenderWith([this](Graphics* g) { mBackdrop->Draw(g); });
    ASSERT_TRUE(mBackdrop->HidesStill(&background));
    mApp.mDialogBackdropAlpha = 0.96f;
    EXPECT_FALSE(mBackdrop->HidesStill(&background));

    mApp.mShownBackdrop = nullptr;
    for (Widget* widget : {static_cast<Widget*>(&background), static_cast<Widget*>(&board), &above})
        mApp.mWidgetManager->RemoveWidget(widget);
}

// The screen as the game leaves it between frames: whatever the last frame
// drew there. A frame the risen backdrop keeps draws the board's background
// only where its copy does not cover: over an old frame of any colour the
// picture is the one drawn from a cleared screen, and the one drawn with the
// background laid whole beneath the copy.
class BackdropOverOldFrameGLTest : public DialogDrawGLTest {
protected:
    void SetUp() override
    {
        DialogDrawGLTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        mBackground.Resize(0, 0, kWidth, kHeight);
        mBackground.mZOrder = -1;
        mBoard.Resize(0, 0, kWidth, kHeight);
        mApp.mWidgetManager->AddWidget(&mBackground);
        mApp.mWidgetManager->AddWidget(&mBoard);
        DrawBackdrop(0xFF000000u, 1.0f);
        // The target is the screen the backdrop copies from, as in the game.
        mApp.mWidgetManager->mScreenImage = mTarget.get();
        mApp.mShownBackdrop = mBackdrop.get();
    }
    void TearDown() override
    {
        mApp.mShownBackdrop = nullptr;
        if (mBackdrop)
            for (Widget* widget : {static_cast<Widget*>(&mBackground), static_cast<Widget*>(&mBoard)})
                mApp.mWidgetManager->RemoveWidget(widget);
        DialogDrawGLTest::TearDown();
    }

    // One frame over an old one of a colour: the background, the board (a
    // stand-in that draws nothing, noted as drawn unless it hides) and the
    // backdrop, as the widget manager lays them. Gives the pixels and the
    // pixels the device wrote.
    std::pair<std::vector<std::uint32_t>, std::uint64_t> Frame(const Color& old, bool wholeBackground = false)
    {
        std::uint64_t written = 0;
        RenderWith([&](Graphics* g) {
            g->SetColor(old);
            g->FillRect(0, 0, kWidth, kHeight);
            mDevice->Flush(1);
            GLSampleCounter samples;
            samples.Begin();
            if (wholeBackground)
                mApp.mShownBackdrop = nullptr;
            mBackground.Draw(g);
            mApp.mShownBackdrop = mBackdrop.get();
            if (!mBackdrop->HidesBoard(&mBoard, mBoard.mShownChanges))
                mBackdrop->NoteBoardDrawn(&mBoard, mBoard.mShownChanges);
            mBackdrop->Draw(g);
            if (mAbove != nullptr)
                mAbove->Draw(g);
            mDevice->Flush(2);
            written = samples.End();
        });
        return {std::vector<std::uint32_t>(mTarget->mBits.get(), mTarget->mBits.get() + kWidth * kHeight), written};
    }

    static int Differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
    {
        int differing = 0;
        for (size_t i = 0; i < a.size(); ++i)
            differing += (a[i] & 0xFFFFFFu) != (b[i] & 0xFFFFFFu) ? 1 : 0;
        return differing;
    }

    Background mBackground{L"", false, false};
    Board mBoard;
    // Drawn over the backdrop, where there is one.
    Widget* mAbove = nullptr;
};

// A widget over the backdrop that fills an area opaque and may say so.
class OpaqueStandIn : public Widget, public IOpaqueArea {
public:
    explicit OpaqueStandIn(const TRect<int>& area) : mArea(area) {}
    bool GetOpaqueArea(TRect<int>* area) override
    {
        *area = mArea;
        return mDeclares;
    }
    void Draw(Graphics* g) override
    {
        g->SetColor(Color(40, 200, 90));
        g->FillRect(mArea);
    }
    TRect<int> mArea;
    bool mDeclares = true;
};

TEST_F(BackdropOverOldFrameGLTest, NothingOfAnOldFrameShowsThroughTheKeptBackdrop)
{
    // The first frame keeps the board's picture; the backdrop then stands
    // still (no update between frames), so every frame after is one picture.
    Frame(Color(0, 0, 0));
    ASSERT_TRUE(mBackdrop->HidesBoard(&mBoard, mBoard.mShownChanges));
    ASSERT_TRUE(mBackdrop->HidesStill(&mBackground));
    const auto [overMagenta, written] = Frame(Color(255, 0, 255));
    const auto [overBlack, writtenOverBlack] = Frame(Color(0, 0, 0));
    const auto [whole, wholeWritten] = Frame(Color(255, 0, 255), true);
    EXPECT_EQ(Differing(overMagenta, overBlack), 0);
    EXPECT_EQ(Differing(overMagenta, whole), 0);
    // The background's screen is left out.
    EXPECT_EQ(written, writtenOverBlack);
    EXPECT_LE(written + kWidth * kHeight, wholeWritten);
}

// Where a widget over it says it covers the screen wholly, the backdrop
// leaves its copy out: the frame is the one drawn with the copy laid whole,
// over an old frame of any colour, and the copy writes that much less. Its
// bands reach in to the area's edges rounded inward to whole texels of the
// quarter-size copy.
TEST_F(BackdropOverOldFrameGLTest, UnderAnAreaCoveredFromAboveTheCopyIsLeftOut)
{
    OpaqueStandIn above(TRect<int>(9, 5, 41, 19));
    above.Resize(0, 0, kWidth, kHeight);
    mApp.mWidgetManager->AddWidget(&above);
    mAbove = &above;
    Frame(Color(0, 0, 0));
    ASSERT_TRUE(mBackdrop->HidesBoard(&mBoard, mBoard.mShownChanges));
    const auto [overMagenta, written] = Frame(Color(255, 0, 255));
    const auto [overBlack, writtenOverBlack] = Frame(Color(0, 0, 0));
    above.mDeclares = false;
    const auto [whole, wholeWritten] = Frame(Color(255, 0, 255));
    mApp.mWidgetManager->RemoveWidget(&above);
    mAbove = nullptr;
    EXPECT_EQ(Differing(overMagenta, overBlack), 0);
    EXPECT_EQ(Differing(overMagenta, whole), 0);
    // From 12 to 48 across and 8 to 24 down.
    EXPECT_EQ(written + 36u * 16u, wholeWritten);
    EXPECT_EQ(written, writtenOverBlack);
}

// Only a widget drawn after the backdrop covers it: one beneath, or one
// hidden, says what it likes and the copy is laid whole.
TEST_F(BackdropOverOldFrameGLTest, AnAreaDeclaredBeneathTheBackdropOrHiddenIsNotLeftOut)
{
    OpaqueStandIn beneath(TRect<int>(8, 4, 40, 20));
    beneath.mZOrder = -1;
    mApp.mWidgetManager->AddWidget(&beneath);
    OpaqueStandIn hidden(TRect<int>(8, 4, 40, 20));
    mApp.mWidgetManager->AddWidget(&hidden);
    hidden.SetVisible(false);
    Frame(Color(0, 0, 0));
    const auto [overMagenta, written] = Frame(Color(255, 0, 255));
    beneath.mDeclares = false;
    hidden.mDeclares = false;
    const auto [whole, wholeWritten] = Frame(Color(255, 0, 255));
    mApp.mWidgetManager->RemoveWidget(&beneath);
    mApp.mWidgetManager->RemoveWidget(&hidden);
    EXPECT_EQ(Differing(overMagenta, whole), 0);
    EXPECT_EQ(written, wholeWritten);
}

TEST_F(BackdropOverOldFrameGLTest, WhereTheCopyLeavesTheScreenUncoveredTheBackgroundDraws)
{
    // A screen wider than the placement the copy is laid at.
    mApp.mScreenPlacement = TRect<int>(0, 0, kWidth - 16, kHeight);
    Frame(Color(0, 0, 0));
    ASSERT_TRUE(mBackdrop->HidesBoard(&mBoard, mBoard.mShownChanges));
    EXPECT_FALSE(mBackdrop->HidesStill(&mBackground));
    const auto [overMagenta, written] = Frame(Color(255, 0, 255));
    const auto [overBlack, writtenOverBlack] = Frame(Color(0, 0, 0));
    EXPECT_EQ(Differing(overMagenta, overBlack), 0);
}

TEST_F(DialogDrawGLTest, WithoutPixelShadersTheBackdropIsABlackVeil)
{
    mDevice->mHasFragmentShader = false;
    DrawBackdrop(0xFFFFFFFFu, 0.5f);
    EXPECT_EQ(mBackdrop->mFirstBuffer, nullptr);
    // Black at alpha 80 over the target's grey.
    ExpectNear(Grey(100 - 100 * 80 / 255), 32, 16, "veil");
}

TEST_F(DialogDrawGLTest, TheArrowOfATooltipBelowItsPointStartsThirtyTwoLeftAndThreeBelow)
{
    TooltipManager tooltips;
    const TPoint<int> anchor(40, -3);
    for (int update = 0; update < 25; ++update) {
        tooltips.RequestTooltip(nullptr, L"", L"", anchor, 320, 0, 0, nullptr, nullptr, 0, -1);
        tooltips.Update();
    }
    ASSERT_EQ(tooltips.mTooltips.at(0).mFadeLevel, 1.0f);
    RenderWith([&](Graphics* g) { tooltips.Draw(g); });

    auto* arrow = dynamic_cast<MemoryImage*>(GetImageById(IMAGE_TOOLTIP_ARROW));
    ASSERT_NE(arrow, nullptr);
    const std::uint32_t* bits = arrow->GetBits();
    const int left = anchor.mX - 32;
    const int top = anchor.mY + 3;
    // Above the box (which starts 20 below the point) only the arrow's cel 0
    // lies over the target's grey.
    int covered = 0;
    for (int y = top; y < anchor.mY + 20 && y < kHeight; ++y) {
        for (int x = left; x < left + 64 && x < kWidth; ++x) {
            const std::uint32_t art = bits[(y - top) * arrow->mWidth + (x - left)];
            const int alpha = static_cast<int>(art >> 24);
            covered += alpha > 128 ? 1 : 0;
            std::uint32_t expected = 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                const int channel = static_cast<int>(art >> shift & 0xFF);
                expected |= static_cast<std::uint32_t>((channel * alpha + 100 * (255 - alpha)) / 255) << shift;
            }
            ExpectNear(expected, x, y);
        }
    }
    EXPECT_GT(covered, 50) << "the arrow's tip should show above the box";
}

} // namespace
} // namespace Gliv
