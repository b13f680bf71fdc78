// The hidden-object quest drawn on the built 600-line data: the sand with
// open, half-dug and untouched cells through OpenGL's depth mask and, with
// no 3D device, clipped cell by cell in software; a found object in flight;
// and the plaque with what has been found. Each is held against a committed
// golden PNG (GLIV_UPDATE_GOLDEN=1 rewrites them).

#include "foundation/StringUtils.h"
#include "game/board/Piece.h"
#include "game/effects/EffectsManager.h"
#include "game/quest/HeldQuestBoardScene.h"
#include "game/quest/HiddenObjectEffects.h"
#include "game/quest/HiddenObjectGoal.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

namespace Gliv {
namespace {

constexpr int kWidth = Testing::kHeldSceneWidth;
constexpr int kHeight = Testing::kHeldSceneHeight;
constexpr int kCellPx = Testing::kHeldCellPx;

using Picture = Testing::ScenePicture;

class HiddenObjectDrawGLTest : public Testing::HeldQuestBoardScene {
protected:
    void SetUp() override {
        HeldQuestBoardScene::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SeedRandom(21);
        mGoal = static_cast<HiddenObjectGoal*>(StartGoal(L"HIDDEN OBJECTS", {{"ItemSet", L"1"}}));
    }

    void Steps(int count) {
        for (int i = 0; i < count; ++i) {
            ++mBoard->mGameTicks;
            mGoal->StepUpdate();
        }
    }

    // Every cell of the first object but its last dug and open, so that it
    // lies bare but not yet found; the top-left cell of the second dug 25
    // steps before, so half open; the rest untouched.
    void DigScene() {
        const HiddenObject& first = mGoal->mObjects[0];
        for (int dy = 0; dy < first.mHeight; ++dy)
            for (int dx = 0; dx < first.mWidth; ++dx)
                if (dx + 1 < first.mWidth || dy + 1 < first.mHeight)
                    mGoal->RevealTile(first.mCol + dx, first.mRow + dy);
        Steps(35);
        mGoal->RevealTile(mGoal->mObjects[1].mCol, mGoal->mObjects[1].mRow);
        Steps(25);
        // The spray settles long after; it is not what these pictures hold.
        mGoal->mTileEffects->Clear();
        ASSERT_FALSE(first.mFound) << "a found object would leave the sand";
    }

    // The mean of each channel over a cell of the board, inset by 12 pixels
    // from its edges (the mask's soft hole reaches past the cell).
    void CellMean(const Picture& picture, int col, int row, double mean[3]) const {
        double sum[3] = {0, 0, 0};
        int count = 0;
        for (int y = 12; y < kCellPx - 12; ++y)
            for (int x = 12; x < kCellPx - 12; ++x) {
                const std::uint32_t p = picture.At(mLeft + col * kCellPx + x, mTop + row * kCellPx + y);
                for (int c = 0; c < 3; ++c)
                    sum[c] += static_cast<double>(p >> (16 - 8 * c) & 0xFF);
                ++count;
            }
        for (int c = 0; c < 3; ++c)
            mean[c] = sum[c] / count;
    }

    // Pixels of a cell whose three channels lie within 12 of each other and
    // that are not black: the grey copy of a buried object.
    int GreyPixels(const Picture& picture, int col, int row) const {
        int grey = 0;
        for (int y = 0; y < kCellPx; ++y)
            for (int x = 0; x < kCellPx; ++x) {
                const std::uint32_t p = picture.At(mLeft + col * kCellPx + x, mTop + row * kCellPx + y);
                const int r = static_cast<int>(p >> 16 & 0xFF);
                const int g = static_cast<int>(p >> 8 & 0xFF);
                const int b = static_cast<int>(p & 0xFF);
                if (std::max({r, g, b}) - std::min({r, g, b}) <= 12 && r > 40)
                    ++grey;
            }
        return grey;
    }

    // A board cell away from every object.
    TPoint<int> EmptyCell() {
        for (int row = 0; row < kBoardRows; ++row)
            for (int col = 0; col < kBoardCols; ++col)
                if (mGoal->mTiles[row][col].mObjectIndex == -1)
                    return TPoint<int>(col, row);
        return TPoint<int>(0, 7);
    }

    void CheckSand(const Picture& picture) {
        const HiddenObject& first = mGoal->mObjects[0];
        const TPoint<int> empty = EmptyCell();
        double covered[3];
        double open[3];
        CellMean(picture, empty.mX, empty.mY, covered);
        CellMean(picture, first.mCol, first.mRow, open);
        // Untouched sand is light and warm; an open cell shows the darker
        // floor and the object lying in it, grey.
        EXPECT_GT(covered[0], 150);
        EXPECT_GT(covered[0], covered[2] + 40);
        EXPECT_LT(open[0] + open[1] + open[2], covered[0] + covered[1] + covered[2] - 60);
        int grey = 0;
        for (int dy = 0; dy < first.mHeight; ++dy)
            for (int dx = 0; dx < first.mWidth; ++dx)
                grey += GreyPixels(picture, first.mCol + dx, first.mRow + dy);
        EXPECT_GT(grey, 300) << "the object shows grey where the sand has gone";
        EXPECT_EQ(GreyPixels(picture, empty.mX, empty.mY), 0);
    }

    HiddenObjectGoal* mGoal = nullptr;
};

TEST_F(HiddenObjectDrawGLTest, TheSandThroughTheDepthMask) {
    DigScene();
    const Picture frame = RenderScene([&](Graphics& g) { mGoal->DrawGameElementsPre(&g); }, true);
    CheckSand(frame);
    const Picture half = BoardHalf(frame);
    EXPECT_TRUE(Testing::MatchesGoldenPicture(half.mPixels, half.mWidth, half.mHeight, "quest/hidden_sand_mask.png"));
}

TEST_F(HiddenObjectDrawGLTest, TheSandClippedCellByCellWithoutA3DDevice) {
    DigScene();
    const Picture frame = RenderScene([&](Graphics& g) { mGoal->DrawGameElementsPre(&g); }, false);
    CheckSand(frame);
    const Picture half = BoardHalf(frame);
    EXPECT_TRUE(Testing::MatchesGoldenPicture(half.mPixels, half.mWidth, half.mHeight, "quest/hidden_sand_clip.png"));
}

TEST_F(HiddenObjectDrawGLTest, AFoundObjectInFlightAndThePlaqueItLandsOn) {
    const HiddenObject& first = mGoal->mObjects[0];
    for (int dy = 0; dy < first.mHeight; ++dy)
        for (int dx = 0; dx < first.mWidth; ++dx)
            mGoal->RevealTile(first.mCol + dx, first.mRow + dy);
    Steps(51);
    ASSERT_TRUE(first.mFound);
    auto whole = [&](Graphics& g) {
        EXPECT_TRUE(mGoal->DrawScore(&g));
        mGoal->DrawOverlayPre(&g);
    };
    const Picture before = RenderScene(whole, true);
    // Up out of the sand and on its way.
    Steps(90);
    auto* flight = dynamic_cast<HiddenObjectRevealEffect*>(mGoal->mObjectEffects->mEffectMap.begin()->second);
    ASSERT_NE(flight, nullptr);
    EXPECT_GE(flight->mState, 1);
    const Picture flying = RenderScene(whole, true);
    const std::vector<std::uint32_t> small = Testing::ShrinkPicture(flying.mPixels, kWidth, kHeight, 4);
    EXPECT_TRUE(Testing::MatchesGoldenPicture(small, kWidth / 4, kHeight / 4, "quest/hidden_reveal_flight.png"));

    // Landed: the object now shows on the plaque, which it did not before.
    for (int step = 0; step < 600 && !first.mOnPlaque; ++step)
        Steps(1);
    ASSERT_TRUE(first.mOnPlaque);
    const Picture landed = RenderScene(whole, true);
    const TPoint<int> center = mGoal->GetPlaqueCenter();
    const int plaqueW = 220;
    const int plaqueH = 170;
    const Picture plaqueBefore = Crop(before, center.mX - plaqueW / 2, center.mY - plaqueH / 2, plaqueW, plaqueH);
    const Picture plaque = Crop(landed, center.mX - plaqueW / 2, center.mY - plaqueH / 2, plaqueW, plaqueH);
    int changed = 0;
    for (size_t i = 0; i < plaque.mPixels.size(); ++i)
        changed += plaque.mPixels[i] != plaqueBefore.mPixels[i] ? 1 : 0;
    EXPECT_GT(changed, 500) << "the found object appears on the plaque";
    EXPECT_TRUE(Testing::MatchesGoldenPicture(plaque.mPixels, plaqueW, plaqueH, "quest/hidden_plaque.png"));
}

} // namespace
} // namespace Gliv
