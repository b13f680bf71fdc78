// The Ice Storm board's popups on the built popup font: the pair of combo
// texts (rank and count), how they grow, tilt, sink and fade over the
// combo's cool-down, how a new pair retires the old one, and the points of a
// crushed column in combo or icy colours.

#include "game/effects/Points.h"
#include "game/effects/PointsManager.h"
#include "game/modes/InfernoBoard.h"
#include "game/modes/InfernoLook.h"
#include "tests/game/effects/PointsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Gliv {
namespace {

constexpr int kFirstId = InfernoBoard::kFirstPointsPopupId;
constexpr int kNow = 1000;

std::vector<Color> Colours(const Points* popup, int layer) { return popup->mColorCycles[layer].mColors; }

class InfernoPopups : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mData.mLoaded) << mData.Error();
        mBoard = std::make_unique<InfernoBoard>();
        mBoard->mTickCount = kNow;
        mBoard->mColCountBonus = {0, 0, 100, 200, 300};
    }

    // A combo of count columns whose last step was just now.
    void RunCombo(int count, int coolDown = 200)
    {
        mBoard->mComboCount = count;
        mBoard->mComboStartTick = kNow;
        mBoard->mComboStartUpdate = mBoard->mUpdateCount;
        mBoard->mComboCoolDown = coolDown;
        mBoard->mComboBonus = 100;
    }

    Points* Popup(int offset) { return mBoard->mPointsManager->FindPoints(mBoard->mPointsPopupId + offset); }

    Testing::LoadedGameData mData{"FONT_FLOATERS"};
    std::unique_ptr<InfernoBoard> mBoard;
};

TEST_F(InfernoPopups, ComboTextsNameTheRankAndCountInFlashingComboColours)
{
    const struct {
        int count;
        const wchar_t* rank;
        const wchar_t* times;
    } cases[] = {{3, L"COMBO", L"3x"},
                 {4, L"COOL COMBO", L"4x"},
                 {10, L"ARCTIC COMBO", L"10x"},
                 {12, L"ICE ICE COMBO", L"12x"},
                 {13, L"MAX COMBO", L"13x"},
                 {17, L"MAX COMBO", L"17x"}};
    for (const auto& c : cases) {
        mBoard->mPointsManager->Clear();
        RunCombo(c.count);
        mBoard->ShowComboTexts(2, 6);
        Points* rank = Popup(0);
        Points* times = Popup(1);
        ASSERT_NE(rank, nullptr) << c.count;
        ASSERT_NE(times, nullptr) << c.count;
        EXPECT_EQ(rank->mText, c.rank);
        EXPECT_EQ(times->mText, c.times);
        const std::array<Color, 3> p = InfernoLook::ComboPalette(c.count);
        for (Points* popup : {rank, times}) {
            EXPECT_EQ(Colours(popup, 0), (std::vector<Color>{p[0], p[1]})) << c.count;
            EXPECT_EQ(Colours(popup, 1), (std::vector<Color>{p[1], p[2]})) << c.count;
            EXPECT_EQ(Colours(popup, 2), (std::vector<Color>{p[2], p[0]})) << c.count;
            EXPECT_FLOAT_EQ(popup->mColorCycles[0].mSpeed, 2.0f);
            EXPECT_EQ(popup->mRiseSpeed, 0.0f);
            EXPECT_FLOAT_EQ(popup->mLife, 20.0f);
            EXPECT_FLOAT_EQ(popup->mScale, 0.01f);
            EXPECT_FLOAT_EQ(popup->mY, static_cast<float>(mBoard->mComboTextY));
        }
        // Row 6 is held to the fifth row; the text stays inside the board.
        EXPECT_GE(mBoard->mComboTextY, mBoard->GetBoardY() + 4 * 128);
        EXPECT_LT(mBoard->mComboTextY, mBoard->GetBoardY() + 5 * 128);
        EXPECT_GE(rank->mX, mBoard->GetBoardX() + 2 * 128 + 100);
        EXPECT_LE(rank->mX, mBoard->GetBoardX() + 724 + 100);
    }
}

TEST_F(InfernoPopups, ARetiredPairNeverMergesWithTheNext)
{
    RunCombo(3);
    mBoard->ShowComboTexts(0, 0);
    Points* oldRank = Popup(0);
    Points* oldTimes = Popup(1);
    ASSERT_NE(oldRank, nullptr);
    ASSERT_NE(oldTimes, nullptr);
    RunCombo(4);
    mBoard->ShowComboTexts(1, 1);
    // Each old popup found moved the id on by one.
    EXPECT_EQ(mBoard->mPointsPopupId, kFirstId + 2);
    EXPECT_EQ(oldRank->mState, Points::STATE_FADING);
    EXPECT_EQ(oldTimes->mState, Points::STATE_FADING);
    EXPECT_EQ(oldRank->mText, L"COMBO");
    ASSERT_NE(Popup(0), nullptr);
    EXPECT_NE(Popup(0), oldRank);
    EXPECT_EQ(Popup(0)->mText, L"COOL COMBO");
    EXPECT_EQ(Popup(1)->mText, L"4x");
    // With no pair left the id stays where it is.
    mBoard->mPointsManager->Clear();
    mBoard->ShowComboTexts(1, 1);
    EXPECT_EQ(mBoard->mPointsPopupId, kFirstId + 2);
}

TEST_F(InfernoPopups, ComboTextsGrowTiltSinkAndFadeOverTheCoolDown)
{
    mBoard->mSecretMode = true;
    RunCombo(5, 200);
    mBoard->mComboTextSeed = 1000001;
    mBoard->ShowComboTexts(3, 2);
    mBoard->mComboTextSeed = 1000001;
    Points* rank = Popup(0);
    Points* times = Popup(1);
    ASSERT_NE(rank, nullptr);
    ASSERT_NE(times, nullptr);

    // The count follows the rank across the board.
    rank->mX += 37;
    mBoard->UpdateComboTexts(1);
    EXPECT_EQ(times->mX, rank->mX);

    mBoard->UpdateComboTexts(2);
    const float y0 = static_cast<float>(mBoard->mComboTextY);
    EXPECT_FLOAT_EQ(rank->mAlpha, 1.0f);
    EXPECT_FLOAT_EQ(times->mScale, 1.25f * rank->mScale);
    EXPECT_FLOAT_EQ(times->mTargetScale, times->mScale);
    EXPECT_FLOAT_EQ(rank->mY, y0);
    EXPECT_FLOAT_EQ(times->mY, y0 + 80 * times->mScale);
    const float startScale = rank->mScale;

    // Early in the cool-down the pair leans: an odd seed one way, an even
    // one the other.
    mBoard->mUpdateCount = mBoard->mComboStartUpdate + 10;
    mBoard->UpdateComboTexts(2);
    const float oddTilt = rank->mRotation;
    EXPECT_NE(oddTilt, 0.0f);
    mBoard->mComboTextSeed = 1000000;
    mBoard->UpdateComboTexts(2);
    EXPECT_NEAR(rank->mRotation, -oddTilt, 1e-5);
    mBoard->mTickCount = kNow + 100;
    mBoard->mUpdateCount = mBoard->mComboStartUpdate + 100;
    mBoard->UpdateComboTexts(2);
    // A combo of three grows 0.115 less than one of five.
    const float fiveScale = rank->mScale;
    mBoard->mComboCount = 3;
    mBoard->UpdateComboTexts(2);
    EXPECT_NEAR(fiveScale - rank->mScale, 0.115f, 1e-5);
    EXPECT_GT(fiveScale, startScale);
    mBoard->mComboCount = 5;

    // At its end the pair has faded and slid 100 units down.
    mBoard->mTickCount = kNow + 200;
    mBoard->mUpdateCount = mBoard->mComboStartUpdate + 200;
    mBoard->UpdateComboTexts(2);
    EXPECT_NEAR(rank->mAlpha, 0.0f, 1e-4);
    EXPECT_NEAR(rank->mY, y0 + 100, 1e-2);
    EXPECT_NEAR(times->mY, y0 + 80 * times->mScale + 100, 1e-2);
    EXPECT_NE(rank->mState, Points::STATE_FADING);

    // Once the combo has lapsed both fade out.
    mBoard->mTickCount = kNow + 201;
    mBoard->UpdateComboTexts(2);
    EXPECT_EQ(rank->mState, Points::STATE_FADING);
    EXPECT_EQ(times->mState, Points::STATE_FADING);
}

TEST_F(InfernoPopups, ComboTextsOnlyTakeShapeInTheSecretMode)
{
    RunCombo(5, 200);
    mBoard->ShowComboTexts(3, 2);
    Points* rank = Popup(0);
    ASSERT_NE(rank, nullptr);
    mBoard->mTickCount = kNow + 300;
    mBoard->UpdateComboTexts(2);
    EXPECT_FLOAT_EQ(rank->mScale, 0.01f);
    EXPECT_NE(rank->mState, Points::STATE_FADING);
}

TEST_F(InfernoPopups, ColumnPointsShowTheComboBonusInComboColoursElsePaleBlue)
{
    mBoard->mPointsEnabled = true;
    const Color pale(0xB8, 0xCD, 0xE8);
    const Color bright(0x76, 0xD1, 0xF7);
    const Color deep(0x18, 0x00, 0xFF);
    const struct {
        int comboCount;
        int coolDown;
        const wchar_t* text;
        bool comboColours;
    } cases[] = {
        {4, 100, L"600", true},
        {11, 100, L"600", true},
        // A combo whose cool-down has passed pays no bonus.
        {4, -1, L"500", false},
        {0, 100, L"500", false},
    };
    for (const auto& c : cases) {
        RunCombo(c.comboCount, c.coolDown);
        const int levelPoints = mBoard->mLevelStats.empty() ? 0 : mBoard->mLevelStats.back()[3];
        mBoard->AddColumnPoints(500, 700, 1100, 0.75f);
        ASSERT_FALSE(mBoard->mPointsManager->mPointsList.empty());
        Points* popup = mBoard->mPointsManager->mPointsList.back();
        EXPECT_EQ(popup->mText, c.text) << c.comboCount;
        EXPECT_EQ(popup->mState, Points::STATE_TUMBLING);
        EXPECT_FLOAT_EQ(popup->mTargetScale, 0.75f);
        EXPECT_FLOAT_EQ(popup->mScale, 1.0f);
        EXPECT_FLOAT_EQ(popup->mLife, 1.0f);
        // The bonus is only shown: the level's column-clear entry takes the
        // column's points.
        EXPECT_EQ(mBoard->mLevelStats.back()[3] - levelPoints, 500) << c.comboCount;
        if (c.comboColours) {
            const std::array<Color, 3> p = InfernoLook::ComboPalette(c.comboCount);
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(Colours(popup, k), (std::vector<Color>{p[k], p[k]})) << c.comboCount << " layer " << k;
        } else {
            EXPECT_EQ(Colours(popup, 0), (std::vector<Color>{pale, pale}));
            EXPECT_EQ(Colours(popup, 1), (std::vector<Color>{bright, pale}));
            EXPECT_EQ(Colours(popup, 2), (std::vector<Color>{deep, deep}));
        }
        EXPECT_TRUE(Colours(popup, 3).empty());
        EXPECT_TRUE(Colours(popup, 4).empty());
    }
}

} // namespace
} // namespace Gliv
