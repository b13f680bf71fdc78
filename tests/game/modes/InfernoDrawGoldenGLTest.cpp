// The Ice Storm board drawn through OpenGL on the built 1200-line art: where
// the columns stand and how the board's bottom edge cuts them, the frost and
// mountain over a full column, the frozen board after a loss, and the board
// alpha. Only the board's own pictures are loaded: the columns carry their
// glow as a marker and none of their animations, so the frames show the
// board's placement and art alone; coarse golden pictures hold the rest. GLIV_INFERNO_PNG=<folder> also writes each
// frame there to look at.

#include "foundation/CurvedVal.h"
#include "game/GameGLScene.h"
#include "game/effects/GoldenPicture.h"
#include "game/modes/InfernoBoard.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "graphics/opengl/MacosxRenderDevice.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {
namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1200;
constexpr int kBlock = 16;
// The glow's pulse peaks at this update count.
constexpr int kGlowPeak = 25;

const char* const kPictures[] = {
    "IMAGE_QUEST_INFERNO_LAVA_UI_TOP_FRAME",  "IMAGE_QUEST_INFERNO_LAVA_MOUNTAINSINGLE",
    "IMAGE_QUEST_INFERNO_LAVA_MOUNTAINDOUBLE", "IMAGE_QUEST_INFERNO_LAVA_FROST_TOP",
    "IMAGE_QUEST_INFERNO_LAVA_FROST_TOP_UNDER", "IMAGE_QUEST_INFERNO_LAVA_FROST_BOTTOM",
    "IMAGE_QUEST_INFERNO_LAVA_ICEBERG",        "IMAGE_QUEST_INFERNO_LAVA_FROST_LOSE",
    "IMAGE_QUEST_INFERNO_COLUMN1_GLOW",        "IMAGE_QUEST_INFERNO_COLUMN2_GLOW",
    "IMAGE_INFERNO_TEXT_CYCLE",
};
const char* const kFonts[] = {"FONT_ICE_STORM_MULTIPLIER", "FONT_SCORE_LARGE"};

struct Region {
    int x, y, width, height;
};

class InfernoDrawGoldenGLTest : public Testing::GLSceneSuite<kWidth, kWidth> {
protected:
    void SetUp() override
    {
        SetUpScene({.width = kWidth, .height = kHeight, .backBufferHeight = kWidth, .artRes = 1200,
                    .loadingThread = false});
        if (IsSkipped() || HasFatalFailure())
            return;
        // Only the board's own pictures: the rest of the game's art stays
        // out of these frames.
        for (const char* name : kPictures) {
            BaseRes* res = mResources->FindResource(ResType_Image, name);
            ASSERT_TRUE(res != nullptr && mResources->DoLoadResource(res, nullptr) &&
                        BindResourceById(mResources.get(), GetResourceIdByName(name)))
                << name << ": " << mResources->GetErrorText();
        }
        for (const char* name : kFonts) {
            BaseRes* res = mResources->FindResource(ResType_Font, name);
            ASSERT_TRUE(res != nullptr && mResources->DoLoadResource(res, nullptr) &&
                        BindResourceById(mResources.get(), GetResourceIdByName(name)))
                << name << ": " << mResources->GetErrorText();
        }
        CurvedVal::SetUpdateCounter(&mClock);
        mBoard = std::make_unique<InfernoBoard>();
        mBoard->Resize(0, 0, kWidth, kHeight);
        mBoard->mParams["Title"] = L"Thin Ice";
        mBoard->Reset();
        mBoardX = mBoard->GetBoardX();
        mBoardY = mBoard->GetBoardY();
    }

    void TearDown() override
    {
        mBoard.reset();
        CurvedVal::SetUpdateCounter(nullptr);
        TearDownScene();
    }

    IceColumn& Column(int i) { return *mBoard->mColumns[static_cast<size_t>(i)]; }

    void Stand(int i, float height, bool active, bool halfRisen, bool crushing)
    {
        IceColumn& column = Column(i);
        column.mHeight = height;
        column.mActive = active;
        column.mHalfRisen = halfRisen;
        column.mCrushing = crushing;
    }

    // Clears the screen, draws, and reads the whole frame back.
    template <class DrawFn>
    std::vector<std::uint32_t> Frame(const char* name, DrawFn draw)
    {
        Graphics g(mTarget.get());
        g.SetColor(Color(0, 0, 0, 255));
        g.FillRect(0, 0, kWidth, kHeight);
        g.SetColor(Color::White);
        draw(g);
        mDevice->Flush(2);
        EXPECT_TRUE(mDevice->RecoverImageBitsFromRenderData(mTarget.get()));
        const std::uint32_t* bits = mTarget->mBits.get();
        std::vector<std::uint32_t> frame(bits, bits + kWidth * kHeight);
        if (const char* folder = std::getenv("GLIV_INFERNO_PNG"))
            Testing::WritePicturePng(frame, kWidth, kHeight, std::string(folder) + "/" + name + ".png");
        return frame;
    }

    // The whole board as the widget tree draws it, overlays included.
    std::vector<std::uint32_t> BoardFrame(const char* name)
    {
        return Frame(name, [this](Graphics& g) {
            mBoard->Draw(&g);
            mBoard->DrawOverlay(&g, 3);
        });
    }

    static std::vector<std::uint32_t> Crop(const std::vector<std::uint32_t>& frame, const Region& r)
    {
        std::vector<std::uint32_t> out;
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x)
                out.push_back(frame[static_cast<size_t>(y * kWidth + x)] & 0xFFFFFFu);
        return out;
    }

    ::testing::AssertionResult Golden(const std::vector<std::uint32_t>& frame, const Region& r, const char* name)
    {
        return Testing::MatchesGoldenPicture(Testing::ShrinkPicture(Crop(frame, r), r.width, r.height, kBlock),
                                             r.width / kBlock, r.height / kBlock,
                                             std::string("modes/inferno_") + name + ".png");
    }

    static int Brightness(const std::vector<std::uint32_t>& frame, int x, int y)
    {
        const std::uint32_t p = frame[static_cast<size_t>(y * kWidth + x)];
        return static_cast<int>((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF));
    }

    // Where the columns stand, and the strip over the board's top.
    Region Columns() const { return {mBoardX - 48, mBoardY, 1104, kHeight - mBoardY}; }
    Region Tops() const { return {mBoardX - 48, 0, 1104, 160}; }

    int mClock = 0;
    std::unique_ptr<InfernoBoard> mBoard;
    int mBoardX = 0;
    int mBoardY = 0;
};

TEST_F(InfernoDrawGoldenGLTest, ColumnsStandAtTheirDepthAndTheBoardEdgeCutsAllButTheCrushing)
{
    Stand(0, -0.2f, true, false, false);
    Stand(2, 0.3f, true, true, false);
    Stand(4, 0.2f, true, true, true);
    Stand(6, 4.0f, true, true, false);
    for (int i : {0, 2, 4, 6})
        Column(i).mGlowCurve.SetConstant(1);
    mBoard->mUpdateCount = kGlowPeak;
    const std::vector<std::uint32_t> frame = Frame("columns", [this](Graphics& g) {
        mBoard->DrawColumns(&g, 0);
        mBoard->DrawColumns(&g, 1);
    });
    auto middle = [this](int i) { return mBoardX + 128 * i + 64; };
    // Never half-risen at -0.2: below the board and cut away.
    for (int y = mBoardY; y < mBoardY + 1024; y += 32)
        EXPECT_LT(Brightness(frame, middle(0), y), 30) << y;
    // Half-risen at 0.3: half a row shows, from depth 960.
    EXPECT_LT(Brightness(frame, middle(2), mBoardY + 880), 30);
    EXPECT_GT(Brightness(frame, middle(2), mBoardY + 1000), 200);
    EXPECT_LT(Brightness(frame, middle(2), mBoardY + 1060), 30);
    // Crushing: drawn without the cut, on past the board's bottom edge.
    EXPECT_GT(Brightness(frame, middle(4), mBoardY + 1060), 200);
    // Half full: from depth 512 down.
    EXPECT_LT(Brightness(frame, middle(6), mBoardY + 440), 30);
    EXPECT_GT(Brightness(frame, middle(6), mBoardY + 700), 200);
    EXPECT_TRUE(Golden(frame, Columns(), "columns"));
}

TEST_F(InfernoDrawGoldenGLTest, FrostRisesOverAFullColumnAndFallsWhenItDrops)
{
    const std::vector<std::uint32_t> bare = Crop(BoardFrame("tops_bare"), Tops());
    Stand(3, 8.0f, true, true, false);
    BoardFrame("tops_start");
    mBoard->mColumnTicks += 25;
    EXPECT_GT(Column(3).mFrostCurve.GetOutValue(), 0.0);
    EXPECT_LT(Column(3).mFrostCurve.GetOutValue(), 1.0);
    const std::vector<std::uint32_t> rising = BoardFrame("tops_rising");
    mBoard->mColumnTicks += 25;
    EXPECT_DOUBLE_EQ(Column(3).mFrostCurve.GetOutValue(), 1.0);
    const std::vector<std::uint32_t> full = BoardFrame("tops_full");
    EXPECT_TRUE(Golden(rising, Tops(), "tops_rising"));
    EXPECT_TRUE(Golden(full, Tops(), "tops_full"));
    EXPECT_NE(Crop(full, Tops()), bare);

    // Below the top the frost falls over 50 ticks and leaves nothing.
    Column(3).mHeight = 7.5f;
    BoardFrame("tops_falling");
    mBoard->mColumnTicks += 50;
    EXPECT_DOUBLE_EQ(Column(3).mFrostCurve.GetOutValue(), 0.0);
    EXPECT_EQ(Crop(BoardFrame("tops_gone"), Tops()), bare);
}

TEST_F(InfernoDrawGoldenGLTest, TheMountainRisesOnlyPastALoseFractionOfFourTenths)
{
    Stand(5, 8.0f, true, true, false);
    BoardFrame("mountain_start");
    mBoard->mColumnTicks += 50;
    // Ticks at the top for a lose fraction just at 0.4 and just past 0.93.
    int low = -1;
    int high = -1;
    for (int ticks = 0; ticks < 10000 && high < 0; ++ticks) {
        Column(5).mTopTicks = ticks;
        const float fraction = mBoard->GetLoseFraction(Column(5), 0);
        if (fraction <= 0.4f)
            low = ticks;
        if (fraction >= 0.93f)
            high = ticks;
    }
    ASSERT_GE(low, 0);
    ASSERT_GE(high, 0);
    Column(5).mTopTicks = -1;
    const std::vector<std::uint32_t> none = Crop(BoardFrame("mountain_none"), Tops());
    Column(5).mTopTicks = low;
    EXPECT_EQ(Crop(BoardFrame("mountain_low"), Tops()), none);
    Column(5).mTopTicks = high;
    const std::vector<std::uint32_t> up = BoardFrame("mountain_up");
    EXPECT_NE(Crop(up, Tops()), none);
    EXPECT_TRUE(Golden(up, Tops(), "mountain_up"));
    Column(5).mTopTicks = high + 200;
    EXPECT_EQ(Crop(BoardFrame("mountain_later"), Tops()), Crop(up, Tops()));
}

TEST_F(InfernoDrawGoldenGLTest, TheFrozenBoardFadesInOverOneSecondAfterTheLoss)
{
    const Region board{mBoardX, mBoardY, 1024, 1024};
    const std::vector<std::uint32_t> before = BoardFrame("lose_before");
    mBoard->mDeathUpdate = 1;
    mBoard->mUpdateCount = 1;
    EXPECT_EQ(Crop(BoardFrame("lose_0"), board), Crop(before, board));
    mBoard->mUpdateCount = 51;
    const std::vector<std::uint32_t> half = BoardFrame("lose_50");
    mBoard->mUpdateCount = 101;
    const std::vector<std::uint32_t> full = BoardFrame("lose_100");
    const int x = mBoardX + 512;
    const int y = mBoardY + 20;
    EXPECT_LT(Brightness(before, x, y), Brightness(half, x, y));
    EXPECT_LT(Brightness(half, x, y), Brightness(full, x, y));
    EXPECT_TRUE(Golden(full, board, "lose"));
}

TEST_F(InfernoDrawGoldenGLTest, BoardAlphaFadesEverythingAndAtZeroDrawsAndQueuesNothing)
{
    mApp.mWidgetManager->AddWidget(mBoard.get());
    Stand(3, 8.0f, true, true, false);
    BoardFrame("alpha_start");
    mBoard->mColumnTicks += 50;
    auto frameQueuing = [this](const char* name, std::vector<std::pair<Widget*, int>>& queued) {
        mApp.mWidgetManager->mDeferredOverlays.clear();
        const std::vector<std::uint32_t> frame = Frame(name, [this](Graphics& g) { mBoard->Draw(&g); });
        queued = mApp.mWidgetManager->mDeferredOverlays;
        mApp.mWidgetManager->mDeferredOverlays.clear();
        mApp.mWidgetManager->mMinDeferredPriority = INT_MAX;
        return frame;
    };
    std::vector<std::pair<Widget*, int>> queued;
    const std::vector<std::uint32_t> whole = frameQueuing("alpha_1", queued);
    EXPECT_NE(std::find(queued.begin(), queued.end(), std::make_pair(static_cast<Widget*>(mBoard.get()), 3)),
              queued.end());

    mBoard->mBoardFadeCurve.SetConstant(0.5);
    const std::vector<std::uint32_t> half = frameQueuing("alpha_half", queued);
    // The frame over the board's top, away from the frost cap, and the
    // cap's middle, at half strength over the black screen.
    for (const int x : {mBoardX + 40, mBoardX + 700}) {
        const int full = Brightness(whole, x, 50);
        ASSERT_GT(full, 150) << x;
        EXPECT_NEAR(Brightness(half, x, 50), full / 2, 12) << x;
    }

    mBoard->mBoardFadeCurve.SetConstant(0);
    const std::vector<std::uint32_t> none = frameQueuing("alpha_0", queued);
    EXPECT_TRUE(queued.empty());
    for (std::uint32_t pixel : none)
        ASSERT_EQ(pixel & 0xFFFFFFu, 0u);
    mApp.mWidgetManager->RemoveWidget(mBoard.get());
}

TEST_F(InfernoDrawGoldenGLTest, TheMultiplierBannerTakesTheStripColoursWhileTheReprieveRuns)
{
    mBoard->mSecretMode = true;
    mBoard->mPointMultiplier = 12;
    mBoard->mBannerAlphaCurve.SetConstant(1);
    mBoard->mBannerScaleCurve.SetConstant(1);
    mBoard->mBannerXCurve.SetConstant(0);
    mBoard->mBannerYCurve.SetConstant(230);
    const Region banner{mBoard->GetBoardMidX() + 10 - 425, 230 - 35, 850, 70};
    // No banner is rendered before a reprieve.
    const std::vector<std::uint32_t> before = Frame("banner_none", [this](Graphics& g) { mBoard->DrawOverlay(&g, 1); });
    EXPECT_EQ(mBoard->mBannerImage, nullptr);
    mBoard->mReprieve = true;
    mBoard->mUpdateCount = 10;
    const std::vector<std::uint32_t> shown = Frame("banner", [this](Graphics& g) { mBoard->DrawOverlay(&g, 1); });
    ASSERT_NE(mBoard->mBannerImage, nullptr);
    EXPECT_EQ(mBoard->mBannerImage->mWidth, 850);
    EXPECT_EQ(mBoard->mBannerImage->mHeight, 70);
    EXPECT_NE(Crop(shown, banner), Crop(before, banner));
    EXPECT_TRUE(Golden(shown, banner, "banner"));
    // Two updates on the strip has moved four rows: the text's colours move.
    mBoard->mUpdateCount = 12;
    const std::vector<std::uint32_t> later = Frame("banner_later", [this](Graphics& g) { mBoard->DrawOverlay(&g, 1); });
    EXPECT_NE(Crop(later, banner), Crop(shown, banner));
    // Once the reprieve is over the last picture stays.
    mBoard->mReprieve = false;
    mBoard->mUpdateCount = 40;
    const std::vector<std::uint32_t> kept = Frame("banner_kept", [this](Graphics& g) { mBoard->DrawOverlay(&g, 1); });
    EXPECT_EQ(Crop(kept, banner), Crop(later, banner));
}

} // namespace
} // namespace Gliv
