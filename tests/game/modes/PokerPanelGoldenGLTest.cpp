// The Poker board drawn through OpenGL at 600-line art, shrunk by averaging
// and held against committed golden PNGs (GLIV_UPDATE_GOLDEN=1 rewrites
// them): the secret game's panel with skulls, the eliminator and a hand of a
// wild and a two-colour card; a quest's panel with its hands-left counter;
// the full house's marquee with the cards in the centre row; and the skull
// coin's twenty frames. GLIV_POKER_PNG=<folder> also writes the whole frames.

#include "game/QuestBoardGoldenScene.h"
#include "game/modes/PokerBoard.h"
#include "graphics/Graphics.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace Gliv {
namespace {

constexpr int kWidth = Testing::kQuestSceneWidth;
constexpr int kHeight = Testing::kQuestSceneHeight;
// The side panel's strip at 600-line art.
constexpr int kPanelWidth = 320;

class PokerPanelGoldenGLTest : public Testing::QuestBoardGoldenScene<PokerBoard> {
protected:
    PokerPanelGoldenGLTest() : QuestBoardGoldenScene("GLIV_POKER_PNG") {}

    // A game dealt from a fixed seed and come to rest, its first hand dealt.
    void Deal(bool secret) {
        const int questId = secret ? QuestBoard::kSecretQuestIdBase + QuestBoard::kSecretPoker : 3;
        Seat(questId, secret,
             {{"Title", L"Full Deck"},
              {"Hands", L"3"},
              {"Goal", L"5000"},
              {"SkullMax", L"5"},
              {"HandValues", L"100,150,250,400,700,1200,2500"}},
             21);
        mBoard->NewGame();
        ASSERT_NO_FATAL_FAILURE(Settle());
        // The board at rest has run its help hook, which dealt the first
        // (empty) hand.
        ASSERT_TRUE(mBoard->mHelpDone);
        // The cards have flown in.
        for (PokerCard& card : mBoard->mCards)
            card.mReturnCurve.SetConstant(1);
        mBoard->mHudAlpha.SetConstant(1);
        mBoard->mBoardFadeCurve.SetConstant(1);
    }

    // Cards laid face up: colour, second colour, kind.
    void Lay(const std::vector<std::array<int, 3>>& cards) {
        for (size_t i = 0; i < cards.size(); ++i) {
            PokerCard& card = mBoard->mCards[i];
            card.mColor = cards[i][0];
            card.mAltColor = cards[i][1];
            card.mKind = cards[i][2];
            card.mDealCurve.SetConstant(2);
        }
        mBoard->mCardCount = static_cast<int>(cards.size());
        mBoard->mBestHand = mBoard->FindBestHand() - 1;
    }

    std::vector<std::uint32_t> Render(bool overlay) {
        Graphics g(mTarget.get());
        g.SetColor(Color(20, 30, 60, 255));
        g.FillRect(0, 0, kWidth, kHeight);
        if (overlay) {
            mBoard->DrawOverlay(&g, 1);
        } else {
            mBoard->DrawTopWidget(&g);
            mBoard->DrawScore(&g);
        }
        mDevice->Flush(2);
        EXPECT_TRUE(mDevice->RecoverImageBitsFromRenderData(mTarget.get()));
        return std::vector<std::uint32_t>(mTarget->mBits.get(), mTarget->mBits.get() + kWidth * kHeight);
    }
};

TEST_F(PokerPanelGoldenGLTest, TheSecretPanelWithSkullsTheEliminatorAndAWildAndATwoColourCard) {
    Deal(true);
    if (HasFatalFailure())
        return;
    // Red/green, green, wild, white: three of a kind of green so far.
    Lay({{0, 2, POKERCARD_PLAIN}, {2, kPokerNoCard, POKERCARD_PLAIN}, {4, kPokerNoCard, POKERCARD_WILD},
         {1, kPokerNoCard, POKERCARD_STAR}});
    mBoard->mSkullLevel = 2;
    mBoard->mBusterFillShown = 0.5f;
    mBoard->mBusterCoverCurve.SetConstant(1);
    mBoard->mPoints = mBoard->mDispPoints = 12345;
    const std::vector<std::uint32_t> frame = Render(false);
    Keep(frame, "poker_secret_panel.png");
    EXPECT_TRUE(Testing::MatchesGoldenPicture(Crop(frame, 0, 0, kPanelWidth, kHeight, 2), kPanelWidth / 2,
                                              kHeight / 2, "poker/panel_secret.png"));
}

// The whole side panel as play draws it, bottom widget and all, must leave
// the secret game's hand as the panel alone draws it: the board's timer
// panel once lay across the lower half of the cards.
TEST_F(PokerPanelGoldenGLTest, TheSecretHudLeavesTheWholeHandInSight) {
    Deal(true);
    if (HasFatalFailure())
        return;
    Lay({{0, kPokerNoCard, POKERCARD_PLAIN}, {1, kPokerNoCard, POKERCARD_PLAIN}, {2, kPokerNoCard, POKERCARD_PLAIN},
         {3, kPokerNoCard, POKERCARD_PLAIN}, {4, kPokerNoCard, POKERCARD_PLAIN}});
    const std::vector<std::uint32_t> panel = Render(false);
    Graphics g(mTarget.get());
    g.SetColor(Color(20, 30, 60, 255));
    g.FillRect(0, 0, kWidth, kHeight);
    mBoard->DrawHUD(&g);
    mDevice->Flush(2);
    ASSERT_TRUE(mDevice->RecoverImageBitsFromRenderData(mTarget.get()));
    const std::vector<std::uint32_t> hud(mTarget->mBits.get(), mTarget->mBits.get() + kWidth * kHeight);
    Keep(hud, "poker_secret_hud.png");

    // The cards are 90 x 126 units, each a step right of and below the last.
    const TPoint<int> first = mBoard->GetCardPos(0);
    const TPoint<int> last = mBoard->GetCardPos(PokerBoard::kCardCount - 1);
    const int left = first.mX / 2;
    const int right = (last.mX + 90) / 2;
    const int top = first.mY / 2;
    const int bottom = (last.mY + 126) / 2;
    ASSERT_LT(right, kPanelWidth);
    ASSERT_LT(bottom, kHeight);
    int covered = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            covered += panel[static_cast<size_t>(y * kWidth + x)] != hud[static_cast<size_t>(y * kWidth + x)];
    EXPECT_EQ(covered, 0) << "pixels of the hand changed by the rest of the panel";
}

TEST_F(PokerPanelGoldenGLTest, AQuestPanelCountsItsHandsAndSinksItsDeck) {
    Deal(false);
    if (HasFatalFailure())
        return;
    Lay({{3, kPokerNoCard, POKERCARD_PLAIN}, {3, kPokerNoCard, POKERCARD_FLAME}});
    ASSERT_EQ(mBoard->mHandsLeft, 2);
    mBoard->mHandsLeft = 1;
    const std::vector<std::uint32_t> frame = Render(false);
    Keep(frame, "poker_quest_panel.png");
    EXPECT_TRUE(Testing::MatchesGoldenPicture(Crop(frame, 0, 0, kPanelWidth, kHeight, 2), kPanelWidth / 2,
                                              kHeight / 2, "poker/panel_quest.png"));
}

TEST_F(PokerPanelGoldenGLTest, AFullHouseLightsTheMarqueeAndBringsTheCardsToTheCentre) {
    Deal(true);
    if (HasFatalFailure())
        return;
    Lay({{0, kPokerNoCard, POKERCARD_PLAIN}, {0, kPokerNoCard, POKERCARD_PLAIN}, {0, kPokerNoCard, POKERCARD_PLAIN},
         {5, kPokerNoCard, POKERCARD_PLAIN}, {5, kPokerNoCard, POKERCARD_PLAIN}});
    ASSERT_EQ(mBoard->mBestHand, PokerBoard::HAND_FULL_HOUSE);
    mBoard->mLastHandName = L"Full House";
    mBoard->mLastHandValue = 700;
    // Half way through the hand's showing: the curves it drives read its
    // place along its run.
    mBoard->mHandCurve.SetCurve("b+0,1,0.002857,1,####         ~~###");
    mBoard->mHandCurve.SetInValue(0.5);
    const std::vector<std::uint32_t> frame = Render(true);
    Keep(frame, "poker_full_house.png");
    EXPECT_TRUE(Testing::MatchesGoldenPicture(Crop(frame, 0, 0, kWidth, kHeight, 4), kWidth / 4, kHeight / 4,
                                              "poker/full_house.png"));
}

TEST_F(PokerPanelGoldenGLTest, TheSkullCoinsTwentyFramesSpinFromTheSafeFaceToTheSkull) {
    Deal(true);
    if (HasFatalFailure())
        return;
    Graphics g(mTarget.get());
    g.SetColor(Color(20, 30, 60, 255));
    g.FillRect(0, 0, kWidth, kHeight);
    g.SetColor(Color(255, 255, 255));
    for (int frame = 0; frame < 20; ++frame)
        mBoard->DrawSkullCoin(&g, 45 + (frame % 10) * 90, 100 + (frame / 10) * 100, frame);
    mDevice->Flush(2);
    ASSERT_TRUE(mDevice->RecoverImageBitsFromRenderData(mTarget.get()));
    const std::vector<std::uint32_t> frame(mTarget->mBits.get(), mTarget->mBits.get() + kWidth * kHeight);
    Keep(frame, "poker_coin.png");
    EXPECT_TRUE(Testing::MatchesGoldenPicture(Crop(frame, 0, 40, 900, 200, 2), 450, 100, "poker/coin_frames.png"));
}

} // namespace
} // namespace Gliv
