// The 2D level transition against a board that logs what it is told.

#include "game/app/OrvoApp.h"
#include "game/effects/Background.h"
#include "game/effects/HyperspaceFallback.h"
#include "graphics/MemoryImage.h"

#include "EffectTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Gliv {
namespace {

class TransitionBoard : public Testing::FakeEffectsBoard {
public:
    void EffectsHyperspaceEvent(int step) override { mLog.push_back(Stamp("event " + std::to_string(step))); }
    void EffectsScrambleForNextLevel() override { mLog.push_back(Stamp("scramble")); }
    Background* GetEffectsBackground() override { return mBackground; }
    float GetEffectsPieceAlpha() override { return mPieceAlpha; }

    std::string Stamp(const std::string& what) const {
        return what + " at " + std::to_string(mTransition != nullptr ? mTransition->mTickCount : -1);
    }

    std::vector<std::string> mLog;
    Background* mBackground = nullptr;
    HyperspaceFallback* mTransition = nullptr;
    float mPieceAlpha = 1.0f;
};

class HyperspaceFallbackTest : public testing::Test {
protected:
    HyperspaceFallbackTest() { mApp.mArtRes = 1200; }

    OrvoApp mApp;
    TransitionBoard mBoard;
};

TEST_F(HyperspaceFallbackTest, SendsStepsTwoAndFiveAndScramblesOnceOnTime) {
    HyperspaceFallback transition(&mBoard);
    mBoard.mTransition = &transition;
    EXPECT_FALSE(transition.IsUsing3DTransition());
    for (int i = 0; i < 450; ++i)
        transition.Update();
    // The 400th step still lands inside the master clock's range. (The board
    // removes the transition on step 5, so what follows does not matter.)
    ASSERT_GE(mBoard.mLog.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(mBoard.mLog.begin(), mBoard.mLog.begin() + 3),
              (std::vector<std::string>{"event 2 at 200", "scramble at 250", "event 5 at 401"}));
}

TEST_F(HyperspaceFallbackTest, KeepsThePictureItTookAndFollowsTheBoardsGemAlpha) {
    // A background without a still: the old picture stays empty, and a
    // picture handed over later does not replace it.
    Background background(L"", false, true);
    mBoard.mBackground = &background;
    HyperspaceFallback transition(&mBoard);
    EXPECT_EQ(transition.mOldImage.GetImage(), nullptr);
    MemoryImage picture;
    picture.Create(4, 4);
    SharedImageRef handed;
    handed = &picture;
    transition.SetBGImage(handed);
    EXPECT_EQ(transition.mOldImage.GetImage(), nullptr);

    // A paused board draws no gems, through the transition too.
    for (float alpha : {1.0f, 0.25f, 0.0f}) {
        mBoard.mPieceAlpha = alpha;
        EXPECT_FLOAT_EQ(transition.GetPieceAlpha(), alpha);
    }
}

} // namespace
} // namespace Gliv
