// The card gem swarm and the flying coin drawn through OpenGL with the built
// 600-line art, held against a coarse golden picture: a green swarm part way
// to its slot with its flash, a wild card swarm tinted by its effect colour,
// and a coin half way along its flight on the cel its spin picks.
// GLIV_CARD_COIN_PNG=<path> also writes the full frame there to look at.

#include "foundation/CurvedVal.h"
#include "game/BoardGLScene.h"
#include "game/app/OrvoApp.h"
#include "game/board/Board.h"
#include "game/board/Piece.h"
#include "game/effects/EffectsManager.h"
#include "game/effects/GoldenPicture.h"
#include "game/modes/CardGemEffect.h"
#include "game/modes/CoinFlyEffect.h"
#include "game/resources/ResourceTable.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/opengl/MacosxRenderDevice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace Gliv {
namespace {

constexpr int kWidth = Testing::kBoardSceneWidth;
constexpr int kHeight = Testing::kBoardSceneHeight;
constexpr int kBlock = 4;

class CardCoinDrawGoldenGLTest : public Testing::BoardGLScene {
protected:
    void SetUp() override
    {
        BoardGLScene::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        NewClockedBoard();
    }

    void TearDown() override
    {
        mEffects.clear();
        BoardGLScene::TearDown();
    }

    // A swarm from the gem at the cell to the slot (the gem's own centre
    // when none is given), with copies at the given offsets (their drift is
    // random; the picture wants them fixed).
    CardGemEffect* Swarm(int row, int col, int color, std::optional<TPoint<int>> slot,
                         const std::vector<TPoint<float>>& copies)
    {
        Piece* piece = mBoard->CreatePiece(row, col);
        piece->mColor = color;
        const TPoint<int> to = slot.value_or(TPoint<int>(static_cast<int>(piece->GetScreenCenterX()),
                                                         static_cast<int>(piece->GetScreenCenterY())));
        auto swarm = std::make_unique<CardGemEffect>(piece, to.mX, to.mY);
        for (const TPoint<float>& offset : copies) {
            CardGemEffect::Gem gem;
            gem.mX = offset.mX;
            gem.mY = offset.mY;
            swarm->mGems.push_back(gem);
        }
        CardGemEffect* raw = swarm.get();
        mEffects.push_back(std::move(swarm));
        return raw;
    }

    std::vector<std::uint32_t> Render()
    {
        Graphics g(mTarget.get());
        g.SetColor(Color(20, 24, 48, 255));
        g.FillRect(0, 0, kWidth, kHeight);
        for (const auto& effect : mEffects)
            effect->Draw(&g);
        mDevice->Flush(2);
        EXPECT_TRUE(mDevice->RecoverImageBitsFromRenderData(mTarget.get()));
        std::vector<std::uint32_t> pixels(mTarget->mBits.get(), mTarget->mBits.get() + kWidth * kHeight);
        if (const char* path = std::getenv("GLIV_CARD_COIN_PNG"))
            Testing::WritePicturePng(pixels, kWidth, kHeight, path);
        return pixels;
    }

    std::vector<std::unique_ptr<Effect>> mEffects;
};

TEST_F(CardCoinDrawGoldenGLTest, SwarmsAndACoinInFlight)
{
    Swarm(2, 1, 2, TPoint<int>(1300, 220), {{-90, -40}, {60, 30}, {0, 110}});
    CardGemEffect* wild = Swarm(5, 6, -1, TPoint<int>(260, 1000), {{-30, 0}, {80, -60}});
    wild->mColor = Color(255, 200, 80);
    auto coin = std::make_unique<CoinFlyEffect>(TPoint<int>(200, 160), TPoint<int>(1400, 1040), 1.5f);
    coin->mCoinImage = GetImageById(IMAGE_GEMS_SHADOWED);
    ASSERT_NE(coin->mCoinImage, nullptr);
    for (int update = 0; update < 50; ++update)
        coin->Update();
    // Its spin lands on the last cel of the strip: the blue gem.
    coin->mSpinPhase = 0.95f;
    mEffects.push_back(std::move(coin));
    // The swarms follow the application's clock: 30 of their 75 updates.
    mClock += 30;
    const std::vector<std::uint32_t> pixels = Render();
    EXPECT_TRUE(Testing::MatchesGoldenPicture(Testing::ShrinkPicture(pixels, kWidth, kHeight, kBlock),
                                              kWidth / kBlock, kHeight / kBlock, "modes/card_coin.png"));
}

TEST_F(CardCoinDrawGoldenGLTest, AWildCardTakesItsEffectColourAndNoFlash)
{
    // Two wild swarms, each resting on its own gem, one tinted red and one
    // blue: a gem picture or a flash pass would not follow the tint.
    const auto centre = [&](int row, const Color& tint) {
        mEffects.clear();
        CardGemEffect* wild = Swarm(row, 4, -1, std::nullopt, {{0, 0}});
        wild->mColor = tint;
        mClock += 37;
        const std::vector<std::uint32_t> pixels = Render();
        mClock -= 37;
        // On the card's pale face, below and left of its star.
        const int x = wild->mTargetX * 600 / 1200 - 15;
        const int y = wild->mTargetY * 600 / 1200 + 25;
        return pixels[static_cast<size_t>(y * kWidth + x)];
    };
    const std::uint32_t red = centre(3, Color(255, 0, 0));
    const std::uint32_t blue = centre(5, Color(0, 0, 255));
    EXPECT_GT(red >> 16 & 0xFF, 120u);
    EXPECT_LT(red & 0xFF, 60u);
    EXPECT_GT(blue & 0xFF, 120u);
    EXPECT_LT(blue >> 16 & 0xFF, 40u);
}

} // namespace
} // namespace Gliv
