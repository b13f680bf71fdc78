// The side panels of two secret modes at every art height, on the built game
// data: the mine's treasure total stands centred over its chest and its depth
// counter keeps clear of the buttons and of the board, judged from the
// boxes the text is written in and the rectangles of the chest, the button
// and the board; the Butterflies score, drawn through OpenGL, reads as the
// digit it is, its strokes apart and its shape no bar.

#include "foundation/CurvedVal.h"
#include "game/GameGLScene.h"
#include "game/MineStart.h"
#include "game/app/OrvoButton.h"
#include "game/app/Utils.h"
#include "game/modes/DigBoard.h"
#include "game/profile/Profile.h"
#include "game/quest/ButterflyBoard.h"
#include "game/quest/ButterflyGoal.h"
#include "game/quest/DigGoal.h"
#include "graphics/Graphics.h"
#include "graphics/fonts/ImageFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace Gliv {
namespace {

// The least gap, in 1200-line design units, between the boxes of two things
// a player must see as two: with the glyphs' own side bearings inside the
// boxes, the ink stands farther apart.
constexpr int kMarginDesign = 16;

class SecretHudLayoutGLTest : public Testing::GLSceneSuite<1600, 1600>, public testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        mArt = GetParam();
        mWidth = mArt * 4 / 3;
        SetUpScene({.width = mWidth,
                    .height = mArt,
                    .backBufferHeight = mWidth,
                    .artRes = mArt,
                    .serveResources = true});
    }

    void PrepareApp() override { CurvedVal::SetUpdateCounter(&mCurveClock); }

    void TearDown() override {
        mApp.mBoard = nullptr;
        TearDownScene();
        CurvedVal::SetUpdateCounter(nullptr);
    }

    int Margin() const { return kMarginDesign * mArt / 1200; }

    int mArt = 0;
    int mWidth = 0;
    int mCurveClock = 0;
};

// Horizontal distance between two boxes: negative when they overlap.
int Gap(const TRect<int>& left, const TRect<int>& right) { return right.mX - (left.mX + left.mWidth); }

bool Overlap(const TRect<int>& a, const TRect<int>& b) {
    return a.mX < b.mX + b.mWidth && b.mX < a.mX + a.mWidth && a.mY < b.mY + b.mHeight && b.mY < a.mY + a.mHeight;
}

TEST_P(SecretHudLayoutGLTest, TheMineWritesItsTotalOverTheChestAndItsDepthClearOfTheButtons) {
    DigBoard board;
    Testing::StartMine(board, true);
    DigGoal* goal = board.GetDigGoal();
    ASSERT_NE(goal, nullptr);
    ASSERT_NE(board.mMenuButton, nullptr);
    Font* totalFont = GetFontById(FONT_SCORE_LARGE);
    Font* depthFont = GetFontById(GetResourceIdByName("FONT_DIALOG_QUEST_DIG_DEPTH_TEXT"));
    ASSERT_NE(totalFont, nullptr);
    ASSERT_NE(depthFont, nullptr);

    const int chestId = GetResourceIdByName("IMAGE_QUEST_DIG_BOARD_CHEST_BOTTOM");
    Image* chestImage = GetImageById(chestId);
    ASSERT_NE(chestImage, nullptr);
    const TRect<int> chest(GetImageOffsetXById(chestId) * mArt / 1200, GetImageOffsetYById(chestId) * mArt / 1200,
                           chestImage->GetWidth(), chestImage->GetHeight());
    const ButtonWidget& options = *board.mMenuButton;
    const TRect<int> button(options.mX, options.mY, options.mWidth, options.mHeight);
    ASSERT_GT(button.mWidth, 0);

    // Before the mine's first step and after it, when the board has moved
    // to the mine's place.
    for (const bool stepped : {false, true}) {
        SCOPED_TRACE(stepped ? "after a step" : "at the start");
        if (stepped)
            goal->StepUpdate();
        const int boardLeft = board.GetBoardX() * mArt / 1200;

        for (const std::wstring total : {L"$0", L"$1,234,567"}) {
            const TRect<int> box = goal->GetTreasureTotalRect(totalFont, total);
            SCOPED_TRACE(testing::Message() << "total " << box.mWidth << " wide at " << box.mX);
            EXPECT_GT(box.mWidth, 0);
            // Centred within a pixel or two, and above the chest's lid.
            EXPECT_NEAR(2 * box.mX + box.mWidth, 2 * chest.mX + chest.mWidth, 3);
            EXPECT_LE(box.mY + box.mHeight, chest.mY + chest.mHeight / 2);
            EXPECT_GE(box.mY, 0);
        }

        for (const std::wstring counter : {L"000", L"888", L"MAX"}) {
            const TRect<int> box = goal->GetDepthCounterRect(depthFont, counter);
            SCOPED_TRACE(testing::Message() << "counter " << box.mX << "," << box.mY << " " << box.mWidth << "x"
                                            << box.mHeight << ", OPTIONS " << button.mX << "," << button.mY << " "
                                            << button.mWidth << "x" << button.mHeight << ", board at " << boardLeft);
            EXPECT_GT(box.mWidth, 0);
            EXPECT_GE(Gap(button, box), Margin());
            EXPECT_GE(Gap(box, TRect<int>(boardLeft, 0, 1, mArt)), Margin());
            for (OrvoButton* other : {board.mHintButton, board.mResetButton}) {
                ASSERT_NE(other, nullptr);
                EXPECT_FALSE(Overlap(box, TRect<int>(other->mX - Margin(), other->mY - Margin(),
                                                     other->mWidth + 2 * Margin(), other->mHeight + 2 * Margin())));
            }
        }
    }
}

// The score's lone digit, drawn as the plate under the top widget shows it.
// Its bright strokes are found on the dark plate; a 0 is a ring: as tall as
// a digit is, not a sliver, and dark in the middle, where a rim or glow
// spreading from the strokes would fill it and leave a bar that reads as I.
TEST_P(SecretHudLayoutGLTest, TheButterfliesScoreDigitReadsAsADigit) {
    const int questId = QuestBoard::kSecretQuestIdBase + QuestBoard::kSecretButterflies;
    mApp.mProfile->SetTutorialFlag(questId, true);
    std::unique_ptr<ButterflyBoard> board(NewQuestBoard<ButterflyBoard>(questId, true));
    board->SetParams({{"Title", L"Butterflies"}, {"Goal", L"CATCH BUTTERFLIES"}, {"Butterflies", L"12"}});
    board->Resize(0, 0, mWidth, mArt);
    mApp.mBoard = board.get();
    board->Reset();
    board->mGoal = new ButterflyGoal(board.get());
    board->mGoal->ReadQuestParams();
    board->NewGame();
    board->mDispPoints = 0;
    ASSERT_EQ(board->GetScoreText(), L"0");
    // The game colours the header font's rim and glow a bright pink.
    ASSERT_NE(dynamic_cast<ImageFont*>(GetFontById(FONT_DIALOG_HEADER)), nullptr);
    Utils::TintSharedFonts();

    const Testing::ScenePicture picture = RenderScene([&](Graphics& g) {
        g.SetColor(Color(16, 8, 24, 255));
        g.FillRect(0, 0, mWidth, mArt);
        board->DrawScore(&g);
    });
    auto bright = [&](int x, int y) {
        const std::uint32_t p = picture.At(x, y);
        return ((p >> 16) & 0xFF) > 170 && ((p >> 8) & 0xFF) > 170 && (p & 0xFF) > 170;
    };
    int left = picture.mWidth, right = -1, top = picture.mHeight, bottom = -1;
    for (int y = 0; y < picture.mHeight; ++y)
        for (int x = 0; x < picture.mWidth; ++x)
            if (bright(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, left) << "no score drawn";
    const int width = right - left + 1;
    const int height = bottom - top + 1;
    SCOPED_TRACE(testing::Message() << "digit " << width << "x" << height << " at " << left << "," << top);
    // As a digit of this face is: a 0 is a little narrower than tall.
    EXPECT_GE(height, 12 * mArt / 600);
    EXPECT_GE(width * 100, 55 * height);
    EXPECT_LE(width * 100, 100 * height);
    // The ring's hole: across the middle row, the strokes at either side are
    // bright and the middle is dark.
    const std::uint32_t middle = picture.At((left + right) / 2, (top + bottom) / 2);
    const int brightest = std::max({(middle >> 16) & 0xFF, (middle >> 8) & 0xFF, middle & 0xFF});
    EXPECT_LT(static_cast<int>(brightest), 100) << std::hex << middle;
}

INSTANTIATE_TEST_SUITE_P(ArtHeights, SecretHudLayoutGLTest, testing::Values(600, 768, 1200),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

} // namespace
} // namespace Gliv
