// The balance rig and the filler's row of coming gems drawn through OpenGL
// on the built 600-line data, held against small golden pictures: the rig
// with its pans, chains, wheels and beam level and tilted either way, and the
// filler's sliding gems with their circles and the preview row over the
// board. GLIV_CHALLENGE_PNG=<folder> also writes each whole frame there to
// look at.

#include "foundation/CurvedVal.h"
#include "game/GameGLScene.h"
#include "game/effects/GoldenPicture.h"
#include "game/quest/BalanceBoard.h"
#include "game/quest/FillerBoard.h"
#include "graphics/Graphics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {
namespace {

class ChallengeGolden : public Testing::GLSceneSuite<800, 800> {
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;
    static constexpr int kQuestId = 2;

protected:
    void SetUp() override {
        CurvedVal::SetUpdateCounter(&mCurveClock);
        Testing::GameGLSceneOptions options;
        options.backBufferHeight = kWidth;
        SetUpScene(options);
        if (IsSkipped() || HasFatalFailure())
            return;
        mApp.mProfile->SetTutorialFlag(kQuestId, true);
    }

    void TearDown() override {
        mBoard.reset();
        TearDownScene();
        CurvedVal::SetUpdateCounter(nullptr);
    }

    // The board dealt from a fixed seed, filled and come to rest.
    template <class BoardClass>
    BoardClass* Deal(const std::map<std::string, std::wstring>& params) {
        auto* board = new BoardClass();
        mBoard.reset(board);
        board->Resize(0, 0, kWidth, kHeight);
        board->mQuestId = kQuestId;
        board->mRand.Seed(5);
        board->mParams = params;
        board->Reset();
        board->NewGame();
        for (int tick = 0; tick < 3000 && !board->IsBoardStill(); ++tick) {
            ++mCurveClock;
            board->DoUpdate();
        }
        return board;
    }

    void Render() { mPixels = RenderWidget(*mBoard).mPixels; }

    std::vector<std::uint32_t> Crop(int left, int top, int width, int height) const {
        std::vector<std::uint32_t> part;
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x)
                part.push_back(mPixels[static_cast<size_t>(y * kWidth + x)]);
        return part;
    }

    void Keep(const std::string& golden) const {
        if (const char* folder = std::getenv("GLIV_CHALLENGE_PNG"))
            Testing::WritePicturePng(mPixels, kWidth, kHeight, std::string(folder) + "/" + golden.substr(6));
    }

    // Brightness of a box of the frame, in pixels.
    double Light(int x, int y, int w, int h) const {
        double sum = 0;
        for (int py = y; py < y + h; ++py)
            for (int px = x; px < x + w; ++px) {
                const std::uint32_t pixel = mPixels[static_cast<size_t>(py * kWidth + px)];
                sum += (pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF);
            }
        return sum / (w * h);
    }

    int mCurveClock = 0;
    std::unique_ptr<Board> mBoard;
    std::vector<std::uint32_t> mPixels;
};

TEST_F(ChallengeGolden, TheBalanceRigLevelAndTiltedMatchesItsGoldenPictures) {
    struct Case {
        const char* golden;
        float tilt;
    };
    const Case cases[] = {{"quest/balance_tilt_fire.png", -0.6f},
                          {"quest/balance_level.png", 0.0f},
                          {"quest/balance_tilt_ice.png", 0.6f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        auto* board = Deal<BalanceBoard>({{"Gems", L"20"}, {"Balance", L"4"}, {"RollSpeedDivisor", L"1000"}});
        board->mTilt = c.tilt;
        board->mFireCount = 14;
        board->mFireShown = 14;
        board->mIceCount = 6;
        board->mIceShown = 6;
        Render();
        Keep(c.golden);
        EXPECT_TRUE(Testing::MatchesGoldenPicture(Testing::ShrinkPicture(mPixels, kWidth, kHeight, 4), kWidth / 4,
                                                  kHeight / 4, c.golden));
        // The fire pan (left, 14 of 20) holds more fill than the ice pan.
        const int fireY = static_cast<int>((115 + 365 - 360 * c.tilt + 150) / 2);
        const int iceY = static_cast<int>((115 + 365 + 360 * c.tilt + 150) / 2);
        EXPECT_GT(Light(180, fireY, 20, 10), 60.0);
        EXPECT_GT(Light(180, fireY, 20, 10), Light(746, iceY - 20, 20, 10));
    }
}

TEST_F(ChallengeGolden, TheFillersSlidingGemsAndPreviewRowMatchTheirGoldenPicture) {
    auto* board = Deal<FillerBoard>({{"NumStartGems", L"0"}, {"DropPerMove", L"5"}, {"Goal", L"CLEAR GEMS"},
                                     {"Gems", L"500"}});
    board->mPendingGems = 5;
    board->FillInBlanks(true);
    ASSERT_EQ(board->mCreatedPieces.size(), 5u);
    // Part way along their slide, the circles still showing.
    for (int frame = 0; frame < 8; ++frame) {
        ++mCurveClock;
        board->Update();
    }
    Render();
    const std::string golden = "quest/filler_slots.png";
    Keep(golden);
    // The strip over the board: the preview row and the hanging gems.
    const int top = 0;
    const int height = 160;
    EXPECT_TRUE(Testing::MatchesGoldenPicture(Testing::ShrinkPicture(Crop(0, top, kWidth, height), kWidth, height, 2),
                                              kWidth / 2, height / 2, golden));
}

} // namespace
} // namespace Gliv
