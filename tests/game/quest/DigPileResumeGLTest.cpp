// The Diamond Mine's treasure pile as the game keeps it with OpenGL: treasure
// is stamped onto the pile through the device and the pile is drawn on the
// screen, its pixels read back for the save. Resumed in a fresh goal and
// drawn again, the pile holds the pixels that were saved and saves the same
// bytes again, at each art height the game runs at.

#include "foundation/Buffer.h"
#include "game/GameGLScene.h"
#include "game/quest/DigGoal.h"
#include "game/quest/HeldMine.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {
namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

std::string Bytes(const Buffer& buffer) {
    return std::string(reinterpret_cast<const char*>(buffer.GetDataPtr()), static_cast<size_t>(buffer.GetDataLen()));
}

std::vector<std::uint32_t> Pixels(MemoryImage& pile) {
    const std::uint32_t* bits = pile.GetBits();
    return std::vector<std::uint32_t>(bits, bits + pile.GetPixelCount());
}

class DigPileResumeGLTest : public Testing::GLSceneSuite<kWidth, kWidth>, public testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        SetUpScene({.width = kWidth, .height = kHeight, .backBufferHeight = kWidth, .artRes = GetParam()});
    }

    // The boards go before the device their piles were drawn with.
    void TearDown() override {
        mBoards.clear();
        TearDownScene();
    }

    DigGoal* Mine() {
        DigGoal* goal = nullptr;
        mBoards.push_back(Testing::HoldMine(kWidth, kHeight, goal));
        return goal;
    }

    // The pile drawn on the screen, as every frame of the game draws it.
    void Show(MemoryImage* pile) {
        RenderScene([pile](Graphics& g) { g.DrawImage(pile, 0, 0); });
    }

    std::vector<std::unique_ptr<Testing::HeldMineBoard>> mBoards;
};

TEST_P(DigPileResumeGLTest, AStampedPileResumesAsItWasSaved) {
    DigGoal* goal = Mine();
    ASSERT_NE(goal, nullptr);
    MemoryImage* pile = goal->mTreasurePile;
    ASSERT_NE(pile, nullptr);
    Image* gold = GetImageById(GetResourceIdByName("IMAGE_QUEST_DIG_BOARD_GOLDGROUP1"));
    ASSERT_NE(gold, nullptr);
    // Turned and overlapping, so the pile has soft, translucent edges over
    // one another.
    for (int i = 0; i < 6; ++i) {
        goal->StampOnPile(goal->mPileX + 40 + 50 * i, goal->mPileY + 60 + 15 * i, 0.4 * i, gold, nullptr, 1.0);
        Show(pile);
    }
    Buffer saved;
    ASSERT_TRUE(goal->SaveState(saved));
    const std::vector<std::uint32_t> pixels = Pixels(*pile);
    int translucent = 0;
    for (std::uint32_t pixel : pixels)
        translucent += (pixel >> 24) != 0 && (pixel >> 24) != 0xFF;
    ASSERT_GT(translucent, 0) << "the stamps left no soft edge to keep";

    for (int resume = 1; resume <= 2; ++resume) {
        DigGoal* resumed = Mine();
        ASSERT_NE(resumed, nullptr);
        Buffer in;
        in.SetData(saved.GetDataPtr(), saved.GetDataLen());
        ASSERT_TRUE(resumed->LoadState(in));
        Show(resumed->mTreasurePile);
        EXPECT_TRUE(Pixels(*resumed->mTreasurePile) == pixels) << "resume " << resume << ": the pile came back changed";
        Buffer resaved;
        ASSERT_TRUE(resumed->SaveState(resaved));
        EXPECT_TRUE(Bytes(resaved) == Bytes(saved)) << "resume " << resume << ": the pile saves differently";
        saved = resaved;
    }
}

// Standard definition, its tall desktops, and full detail.
INSTANTIATE_TEST_SUITE_P(ArtHeights, DigPileResumeGLTest, testing::Values(600, 768, 1200));

} // namespace
} // namespace Gliv
