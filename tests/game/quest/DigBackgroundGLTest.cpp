// The mine drawn on the built 600-line data: the shaft behind the board at
// depths 0, 20 and 50 (darker below, its layout wrapping round the period),
// a diamond with its facets and sparkles, and a nugget flying to the pile.
// Each is held against a committed golden PNG (GLIV_UPDATE_GOLDEN=1 rewrites
// them).

#include "foundation/StringUtils.h"
#include "game/GameGLScene.h"
#include "game/board/BoardMatchTestSupport.h"
#include "game/board/Piece.h"
#include "game/effects/DiamondEffect.h"
#include "game/effects/GoldenPicture.h"
#include "game/quest/DigBackground.h"
#include "game/quest/DigGoal.h"
#include "game/quest/GoldCollectEffect.h"
#include "game/quest/QuestBoard.h"
#include "game/quest/QuestGoalTable.h"
#include "graphics/Graphics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {
namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

class MineBoard : public QuestBoard {
public:
    void FillInBlanks(bool) override {}
};

using Picture = Testing::ScenePicture;

// Mean brightness of a picture's pixels, 0..255.
double Brightness(const Picture& picture) {
    double total = 0;
    for (std::uint32_t pixel : picture.mPixels)
        total += ((pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF)) / 3.0;
    return total / static_cast<double>(picture.mPixels.size());
}

class DigBackgroundGLTest : public Testing::GLSceneSuite<kWidth, kWidth> {
protected:
    void SetUp() override {
        SetUpScene({.width = kWidth, .height = kHeight, .backBufferHeight = kWidth, .artRes = 600,
                    .serveResources = true});
        if (IsSkipped() || HasFatalFailure())
            return;
        mBoard = std::make_unique<MineBoard>();
        mBoard->Resize(0, 0, kWidth, kHeight);
        mBoard->Reset();
        Testing::LayOut(*mBoard, Testing::kNoMoves);
        SeedRandom(5);
        mBoard->mSecretMode = true;
        mBoard->mParams = {{"DigCountPerScroll", L"2"}};
        mBoard->mGoal = CreateQuestGoal(L"DIG", mBoard.get());
        mBoard->mGoal->ReadQuestParams();
        mGoal = static_cast<DigGoal*>(mBoard->mGoal);
    }

    void TearDown() override {
        mBoard.reset();
        TearDownScene();
    }

    Picture Background(double depth) {
        mGoal->mDepth = depth;
        DigBackground background(mGoal);
        return RenderScene([&](Graphics& g) { background.DrawAll(&g); }, true);
    }

    std::unique_ptr<MineBoard> mBoard;
    DigGoal* mGoal = nullptr;
};

TEST_F(DigBackgroundGLTest, TheShaftDarkensWithDepthAndWrapsItsLayout) {
    const Picture top = Background(0);
    const Picture middle = Background(20);
    // 50 rows: 6400 units, the layout window past its 6000-unit period.
    const Picture deep = Background(50);
    EXPECT_GT(Brightness(top), Brightness(middle));
    EXPECT_GT(Brightness(middle), Brightness(deep));
    const char* names[] = {"quest/dig_back_0.png", "quest/dig_back_20.png", "quest/dig_back_50.png"};
    const Picture* pictures[] = {&top, &middle, &deep};
    for (int i = 0; i < 3; ++i) {
        const std::vector<std::uint32_t> small = Testing::ShrinkPicture(pictures[i]->mPixels, kWidth, kHeight, 8);
        EXPECT_TRUE(Testing::MatchesGoldenPicture(small, kWidth / 8, kHeight / 8, names[i])) << names[i];
    }
}

TEST_F(DigBackgroundGLTest, ADiamondWithItsSparkles) {
    DiamondEffect diamond(3);
    ASSERT_NE(diamond.mImageId, -1);
    ASSERT_EQ(diamond.mParts.size(), 3u);
    SeedRandom(9);
    // A sparkle's place comes from the C library's generator, which other
    // tests of the process may have drawn from: its state at a process's
    // start is seed 1.
    std::srand(1);
    for (int i = 0; i < 300; ++i)
        diamond.UpdateSparkles();
    const Picture plain = RenderScene(
        [&](Graphics& g) {
            g.Translate(100, 100);
            diamond.DrawDirt(&g);
            diamond.Draw(&g, false);
        },
        true);
    const Picture sparkling = RenderScene(
        [&](Graphics& g) {
            g.Translate(100, 100);
            diamond.DrawDirt(&g);
            diamond.Draw(&g, true);
        },
        true);
    // The tinted facets and their sparkles change the gem's pixels.
    std::vector<std::uint32_t> crop;
    int changed = 0;
    for (int y = 100; y < 164; ++y)
        for (int x = 100; x < 164; ++x) {
            crop.push_back(sparkling.At(x, y));
            changed += sparkling.At(x, y) != plain.At(x, y) ? 1 : 0;
        }
    EXPECT_GT(changed, 200);
    EXPECT_TRUE(Testing::MatchesGoldenPicture(crop, 64, 64, "quest/dig_diamond.png"));
}

TEST_F(DigBackgroundGLTest, ANuggetFliesToThePile) {
    auto* effect = new GoldCollectEffect(mGoal, DigGoal::TileData());
    effect->mImageId = effect->mSmallImageId = GetResourceIdByName("IMAGE_QUEST_DIG_BOARD_NUGGET3PART");
    effect->mStartX = 1000;
    effect->mStartY = 700;
    effect->mTargetX = 250;
    effect->mTargetY = 750;
    effect->mInFront = true;
    effect->mValue = 100;
    effect->Start();
    mGoal->mCollectEffects.push_back(effect);
    for (int i = 0; i < 80; ++i)
        effect->Update();
    ASSERT_FALSE(effect->mLanded);
    const Picture flying = RenderScene([&](Graphics& g) { effect->Draw(&g); }, true);
    EXPECT_GT(Brightness(flying), 0.0);
    const std::vector<std::uint32_t> small = Testing::ShrinkPicture(flying.mPixels, kWidth, kHeight, 4);
    EXPECT_TRUE(Testing::MatchesGoldenPicture(small, kWidth / 4, kHeight / 4, "quest/dig_flight.png"));
}

} // namespace
} // namespace Gliv
