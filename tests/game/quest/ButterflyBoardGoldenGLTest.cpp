// The butterfly board drawn through OpenGL at 600-line art and held against
// committed golden PNGs (GLIV_UPDATE_GOLDEN=1 rewrites them): the spider over
// the top of the board in each of its animation segments, the web over the
// board and the flower in the side panel in the secret mode and in a quest,
// and the count of freed butterflies, which sits lower in the secret mode;
// and a butterfly on the board, drawn as a butterfly where its gem was.
// GLIV_BUTTERFLY_PNG=<folder> also writes the whole frames there.

#include "animation/QuilAnim.h"
#include "game/QuestBoardGoldenScene.h"
#include "game/board/Piece.h"
#include "game/quest/ButterflyBoard.h"
#include "game/quest/ButterflyGoal.h"
#include "graphics/Graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace Gliv {
namespace {

constexpr int kWidth = Testing::kQuestSceneWidth;
constexpr int kHeight = Testing::kQuestSceneHeight;

class ButterflyBoardGoldenGLTest : public Testing::QuestBoardGoldenScene<ButterflyBoard> {
protected:
    ButterflyBoardGoldenGLTest() : QuestBoardGoldenScene("GLIV_BUTTERFLY_PNG") {}

    // A board dealt from a fixed seed and come to rest, with the butterfly
    // goal and two butterflies near the top.
    void Deal(bool secret) {
        const int questId = secret ? QuestBoard::kSecretQuestIdBase + QuestBoard::kSecretButterflies : 3;
        Seat(questId, secret, {{"Title", L"Butterflies"}, {"Goal", L"CATCH BUTTERFLIES"}, {"Butterflies", L"12"}}, 5);
        ASSERT_NE(mBoard->mSpider, nullptr) << "the spider animation is a resource";
        mBoard->mGoal = new ButterflyGoal(mBoard.get());
        mBoard->mGoal->ReadQuestParams();
        ASSERT_NO_FATAL_FAILURE(Settle());
        for (const auto& [row, col] : {std::pair{0, 3}, std::pair{1, 5}}) {
            Piece* piece = mBoard->GetPieceAt(row, col);
            piece->SetFlag(PIECEFLAG_BUTTERFLY);
            piece->mCounter = 9;
        }
        mBoard->mSpiderX = 3;
        mBoard->PlaceSpider();
    }

    std::vector<std::uint32_t> Render() {
        return RenderScene([this](Graphics& g) {
                   g.SetColor(Color(20, 30, 60, 255));
                   g.FillRect(0, 0, kWidth, kHeight);
                   mBoard->DrawFrame(&g);
                   mBoard->DrawFlower(&g);
                   mBoard->DrawPieces(&g);
                   mBoard->DrawOverlay(&g, 0);
               })
            .mPixels;
    }

    // The rows between which two pictures differ, and how many pixels do.
    struct Band {
        int mChanged = 0;
        int mTop = kHeight;
        int mBottom = 0;
    };
    static Band ChangedBand(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
        Band band;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (a[static_cast<size_t>(y * kWidth + x)] != b[static_cast<size_t>(y * kWidth + x)]) {
                    ++band.mChanged;
                    band.mTop = std::min(band.mTop, y);
                    band.mBottom = std::max(band.mBottom, y);
                }
        return band;
    }

    // The board's left edge on the screen at 600-line art.
    int BoardLeft() { return mBoard->GetBoardX() / 2; }
};

TEST_F(ButterflyBoardGoldenGLTest, TheSpiderHangsOverThePiecesInEachOfItsSegments) {
    Deal(true);
    if (HasFatalFailure())
        return;
    struct Case {
        const char* label;
        int updates;
        const char* golden;
    };
    const Case cases[] = {
        {"DROP", 110, "butterfly/spider_drop.png"},
        {"IDLE", 60, "butterfly/spider_idle.png"},
        {"WALK", 20, "butterfly/spider_walk.png"},
        {"GRAB", 40, "butterfly/spider_grab.png"},
    };
    std::vector<std::uint32_t> previous;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(mBoard->mSpider->Play(c.label, true));
        for (int i = 0; i < c.updates; ++i)
            mBoard->mSpider->Update();
        const std::vector<std::uint32_t> frame = Render();
        Keep(frame, std::string("spider_") + c.label + ".png");
        // Columns 2 to 4 and the top of the board, where the spider hangs.
        const int x0 = BoardLeft() + 64 * 2;
        const std::vector<std::uint32_t> part = Crop(frame, x0, 0, 192, 160, 2);
        EXPECT_TRUE(Testing::MatchesGoldenPicture(part, 96, 80, c.golden));
        EXPECT_NE(part, previous) << "each segment poses the spider its own way";
        previous = part;
    }
}

TEST_F(ButterflyBoardGoldenGLTest, TheWebAndTheFlowerInTheSecretModeAndInAQuest) {
    for (const bool secret : {true, false}) {
        SCOPED_TRACE(secret ? "secret mode" : "quest");
        Deal(secret);
        if (HasFatalFailure())
            return;
        mBoard->mGameStats[kStatButterfliesFreed] = 37;
        const std::vector<std::uint32_t> frame = Render();
        Keep(frame, secret ? "butterfly_secret.png" : "butterfly_quest.png");
        // The whole picture, shrunk by four: the web over the board, the
        // flower and its stem in the side panel.
        EXPECT_TRUE(Testing::MatchesGoldenPicture(Crop(frame, 0, 0, kWidth, kHeight, 4), kWidth / 4, kHeight / 4,
                                                  secret ? "butterfly/board_secret.png" : "butterfly/board_quest.png"));
        mBoard.reset();
        mApp.mBoard = nullptr;
    }
}

TEST_F(ButterflyBoardGoldenGLTest, TheCountSitsInTheFlowerLowerInTheSecretModeAndOnlyOnceOneIsFree) {
    for (const bool secret : {false, true}) {
        SCOPED_TRACE(secret ? "secret mode" : "quest");
        Deal(secret);
        if (HasFatalFailure())
            return;
        const std::vector<std::uint32_t> none = Render();
        mBoard->mGameStats[kStatButterfliesFreed] = 1234;
        const std::vector<std::uint32_t> counted = Render();
        // Only the count changes, in a band round its line: 462 or 535
        // design units, 231 or 267 on this screen.
        const int line = (secret ? 535 : 462) / 2;
        const Band band = ChangedBand(none, counted);
        EXPECT_GT(band.mChanged, 100);
        EXPECT_GE(band.mTop, line - 40);
        EXPECT_LE(band.mBottom, line + 40);
        const int x0 = (mBoard->GetSidePanelX() + 2) / 2 - 80;
        Keep(counted, secret ? "count_secret.png" : "count_quest.png");
        EXPECT_TRUE(Testing::MatchesGoldenPicture(Crop(counted, x0, line - 48, 160, 96, 2), 80, 48,
                                                  secret ? "butterfly/count_secret.png" : "butterfly/count_quest.png"));
        mBoard.reset();
        mApp.mBoard = nullptr;
    }
}

TEST_F(ButterflyBoardGoldenGLTest, TheSecretModesScoreSitsOnTheTopWidgetsPlateAboveTheFlower) {
    Deal(true);
    if (HasFatalFailure())
        return;
    const auto side = [this] {
        return RenderScene([this](Graphics& g) {
                   g.SetColor(Color(20, 30, 60, 255));
                   g.FillRect(0, 0, kWidth, kHeight);
                   mBoard->DrawHUD(&g);
                   mBoard->DrawFrame(&g);
               })
            .mPixels;
    };
    mBoard->mDispPoints = 0;
    const std::vector<std::uint32_t> none = side();
    mBoard->mDispPoints = 98765;
    const std::vector<std::uint32_t> scored = side();
    // Only the plate under the window changes: 371 design units, 185 on
    // this screen; the flower's head lower down keeps its own art.
    const int line = 371 / 2;
    const Band band = ChangedBand(none, scored);
    EXPECT_GT(band.mChanged, 100);
    EXPECT_GE(band.mTop, line - 20);
    EXPECT_LE(band.mBottom, line + 20);
}

// The cell of a piece at 600-line art: its left, top and side in pixels.
struct CellBox {
    int mX, mY, mSide;
};

// The mean of one channel (0 red, 1 green, 2 blue) over a rectangle of the
// frame, and the mean of all three.
double MeanChannel(const std::vector<std::uint32_t>& frame, int x0, int y0, int width, int height, int channel) {
    double total = 0;
    for (int y = y0; y < y0 + height; ++y)
        for (int x = x0; x < x0 + width; ++x) {
            const std::uint32_t pixel = frame[static_cast<size_t>(y * kWidth + x)];
            total += channel < 3 ? static_cast<double>(pixel >> (16 - 8 * channel) & 0xFF)
                                 : ((pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF)) / 3.0;
        }
    return total / (width * height);
}

TEST_F(ButterflyBoardGoldenGLTest, AButterflyShowsWhereItsGemWasInItsColourAndBeatsItsWings) {
    Deal(false);
    if (HasFatalFailure())
        return;
    Piece* piece = mBoard->GetPieceAt(5, 2);
    ASSERT_NE(piece, nullptr);
    const CellBox cell{BoardLeft() + 2 * 64, mBoard->GetBoardY() / 2 + 5 * 64, 64};
    // The head stands in the middle of the cell, a little above its centre;
    // each wing fills the cell's side beyond the body, and its outer edge is
    // what a folded wing leaves.
    auto head = [&](const std::vector<std::uint32_t>& frame, int channel) {
        return MeanChannel(frame, cell.mX + 30, cell.mY + 16, 4, 4, channel);
    };
    auto wings = [&](const std::vector<std::uint32_t>& frame, int channel) {
        return (MeanChannel(frame, cell.mX + 10, cell.mY + 14, 14, 36, channel) +
                MeanChannel(frame, cell.mX + 40, cell.mY + 14, 14, 36, channel)) /
               2;
    };
    const struct {
        int color;
        int strongest;  // the channel the wings show most of
    } cases[] = {{0, 0}, {2, 1}, {6, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.color);
        piece->ClearFlags();
        piece->mColor = c.color;
        const std::vector<std::uint32_t> gem = Render();
        piece->SetFlag(PIECEFLAG_BUTTERFLY);
        const std::vector<std::uint32_t> open = Render();
        Keep(open, "butterfly_piece_" + std::to_string(c.color) + ".png");
        // A gem is lit at its heart; the butterfly's dark head stands there.
        EXPECT_LT(head(open, 3), head(gem, 3) - 60);
        for (int other = 0; other < 3; ++other) {
            if (other != c.strongest) {
                EXPECT_GT(wings(open, c.strongest), wings(open, other) + 20) << "channel " << other;
            }
        }
        // Half-folded wings leave the cell's outer sides and keep the body.
        piece->mWingFlap.SetConstant(0.5);
        const std::vector<std::uint32_t> folded = Render();
        piece->mWingFlap = CurvedVal();
        EXPECT_GT(std::abs(MeanChannel(folded, cell.mX + 4, cell.mY + 14, 8, 36, 3) -
                           MeanChannel(open, cell.mX + 4, cell.mY + 14, 8, 36, 3)),
                  15);
        EXPECT_NEAR(head(folded, 3), head(open, 3), 8);
    }
}

} // namespace
} // namespace Gliv
