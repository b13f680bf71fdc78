// The move bar of a move-limited quest drawn through OpenGL on the built
// 600-line data, held against small golden pictures of the strip under the
// board: the ticks with the sweeping glow at two places, and the warning at
// three moves left. GLIV_MOVE_BAR_PNG=<folder> also writes each whole frame
// there to look at.

#include "foundation/CurvedVal.h"
#include "game/GameGLScene.h"
#include "game/effects/GoldenPicture.h"
#include "game/quest/MoveLimitBoard.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {
namespace {

class MoveBarGolden : public Testing::GLSceneSuite<800, 800> {
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;
    // The strip under the board: the bar's frame from the board's foot down.
    static constexpr int kStripTop = 546;
    static constexpr int kStripLeft = 240;
    static constexpr int kQuestId = 2;

protected:
    void SetUp() override {
        SetUpScene({.width = kWidth, .height = kHeight, .backBufferHeight = kWidth, .artRes = 600});
    }

    void PrepareApp() override {
        CurvedVal::SetUpdateCounter(&mCurveClock);
        mApp.mProfile->SetTutorialFlag(kQuestId, true);
    }

    void TearDown() override {
        mBoard.reset();
        CurvedVal::SetUpdateCounter(nullptr);
        TearDownScene();
    }

    // A quest of 20 moves dealt from a fixed seed and come to rest, with moves
    // moves left, the bar caught up with them and the glow at sweep.
    void Deal(int moves, float sweep) {
        mBoard = std::make_unique<MoveLimitBoard>();
        mBoard->Resize(0, 0, kWidth, kHeight);
        mBoard->mQuestId = kQuestId;
        mBoard->mRand.Seed(5);
        mBoard->mParams = {{"Moves", L"20"}};
        mBoard->Reset();
        mBoard->mMoveLimit = 20;
        mBoard->mMovesLeft = moves;
        mBoard->FillInBlanks(false);
        for (int tick = 0; tick < 3000 && !mBoard->IsBoardStill(); ++tick) {
            ++mCurveClock;
            mBoard->DoUpdate();
        }
        ASSERT_TRUE(mBoard->IsBoardStill());
        mBoard->mCountdownBarPct = mBoard->GetMovesFraction();
        mBoard->mTickSweep = sweep;
        // The warning's pulse at its height.
        mBoard->mTickCount = 52;
    }

    void Render() { mPixels = RenderWidget(*mBoard).mPixels; }

    std::vector<std::uint32_t> Strip() const {
        std::vector<std::uint32_t> strip;
        for (int y = kStripTop; y < kHeight; ++y)
            for (int x = kStripLeft; x < kWidth; ++x)
                strip.push_back(mPixels[static_cast<size_t>(y * kWidth + x)]);
        return strip;
    }

    int mCurveClock = 0;
    std::unique_ptr<MoveLimitBoard> mBoard;
    std::vector<std::uint32_t> mPixels;
};

TEST_F(MoveBarGolden, TheTicksTheSweepingGlowAndTheWarningMatchTheirGoldenPictures) {
    struct Case {
        const char* golden;
        int moves;
        float sweep;
    };
    const Case cases[] = {
        {"quest/move_bar_glow_left.png", 12, 2.0f},
        {"quest/move_bar_glow_right.png", 12, 9.0f},
        {"quest/move_bar_warning.png", 3, -10.0f},
    };
    const int width = kWidth - kStripLeft;
    const int height = kHeight - kStripTop;
    const char* folder = std::getenv("GLIV_MOVE_BAR_PNG");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        Deal(c.moves, c.sweep);
        Render();
        if (folder != nullptr) {
            const std::string name = c.golden;
            Testing::WritePicturePng(mPixels, kWidth, kHeight, std::string(folder) + "/" + name.substr(6));
        }
        EXPECT_TRUE(Testing::MatchesGoldenPicture(Testing::ShrinkPicture(Strip(), width, height, 2), width / 2,
                                                  height / 2, c.golden));
    }
}

TEST_F(MoveBarGolden, TheGlowLightsTheTicksNearItAndTheWarningLightsTheFrame) {
    // Brightness of a box of the picture, in pixels of the 600-line frame.
    auto light = [this](int x, int y, int w, int h) {
        double sum = 0;
        for (int py = y; py < y + h; ++py)
            for (int px = x; px < x + w; ++px) {
                const std::uint32_t pixel = mPixels[static_cast<size_t>(py * kWidth + px)];
                sum += (pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF);
            }
        return sum / (w * h);
    };
    // Tick i of 20 starts at (541 + 5 + 48.8 i) design units, half that in pixels.
    auto tickX = [](int i) { return static_cast<int>((546 + 48.8 * i) / 2) + 4; };
    const int tickY = 1135 / 2;
    Deal(12, 2.0f);
    Render();
    const double litNear = light(tickX(2), tickY, 14, 8);
    const double litFar = light(tickX(11), tickY, 14, 8);
    EXPECT_GT(litNear, litFar + 20);
    // No tick beyond the moves left.
    EXPECT_LT(light(tickX(15), tickY, 14, 8), litFar - 20);

    const double frameCalm = light(260, 590, 30, 4);
    Deal(3, -10.0f);
    Render();
    EXPECT_GT(light(260, 590, 30, 4), frameCalm + 10);
}

} // namespace
} // namespace Gliv
