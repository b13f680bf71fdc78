// What the board does on its own at fixed moments: the boost gems show
// themselves a moment into the game, a completed colour sequence is followed
// by a new one, the game's end is spoken, and the defaults a mode relies on.

#include "BoardTickTestSupport.h"
#include "tests/game/effects/PointsTestSupport.h"

#include "game/board/Announcement.h"
#include "game/effects/EffectsManager.h"
#include "game/effects/ParticleEffect.h"
#include "game/resources/ResourceTable.h"
#include "particles/PIEffect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace Gliv::Testing {
namespace {

// The boost-gem particles bound to a gem.
int BoostParticles(const Piece* gem) {
    const PIEffect* appear = GetPIEffectById(GetResourceIdByName("PIEFFECT_BOOST_GEM_APPEAR"));
    return static_cast<int>(std::count_if(gem->mBoundEffects.begin(), gem->mBoundEffects.end(), [&](Effect* e) {
        auto* particles = dynamic_cast<ParticleEffect*>(e);
        return particles != nullptr && particles->mPIEffect != nullptr && appear != nullptr &&
               particles->mPIEffect->mDef == appear->mDef;
    }));
}

TEST(BoardBoostGems, ShowThemselvesOnceWhenTheGameClockPassesOneAndAHalfSeconds) {
    LoadedGameData data({"PIEFFECT_BOOST_GEM_APPEAR"});
    ASSERT_TRUE(data.mLoaded);
    ASSERT_NE(GetPIEffectById(GetResourceIdByName("PIEFFECT_BOOST_GEM_APPEAR")), nullptr);
    data.mApp.mProfile = new Profile();
    Board board;
    board.Reset();
    board.mTutorialFlags = 1 << FLAG_HINTS_OFF;
    LayOutGems(board, kOneMoveGems);
    ASSERT_NE(board.mPostFXManager, nullptr);
    Piece* detonator = board.GetPieceAt(2, 3);
    Piece* scrambler = board.GetPieceAt(5, 6);
    Piece* plain = board.GetPieceAt(4, 4);
    detonator->SetFlag(PIECEFLAG_DETONATOR, true);
    scrambler->SetFlag(PIECEFLAG_SCRAMBLER, true);

    struct Step {
        int ticksBefore;
        int expected;
    };
    for (const Step& step : {Step{148, 0}, Step{149, 0}, Step{150, 1}, Step{151, 1}, Step{250, 1}}) {
        SCOPED_TRACE("game tick " + std::to_string(step.ticksBefore));
        board.mGameTicks = step.ticksBefore;
        board.UpdateGame();
        EXPECT_EQ(BoostParticles(detonator), step.expected);
        EXPECT_EQ(BoostParticles(scrambler), step.expected);
        EXPECT_EQ(BoostParticles(plain), 0);
    }
}

// A board that plays the colour sequence, as a mode that wants one would.
class SequenceBoard : public Board {
public:
    bool WantColorSequence() override { return true; }
};

TEST(BoardColorSequence, ACompletedSequenceIsFollowedByANewOneWhenItsCurveEnds) {
    OrvoApp app;
    app.mProfile = new Profile();
    SequenceBoard board;
    board.Reset();
    board.mTutorialFlags = 1 << FLAG_HINTS_OFF;
    LayOutGems(board, kOneMoveGems);
    board.mRand.Seed(3);
    board.NewColorSequence();
    ASSERT_EQ(board.mColorSequenceLen, 5);
    const std::vector<int> first(std::begin(board.mColorSequence), std::end(board.mColorSequence));

    // A wrong colour steps nothing; each right one steps once, and a step
    // can be taken back.
    const int wrong = (first[0] + 1) % kGemColorCount;
    EXPECT_FALSE(board.MatchColorSequence(wrong));
    EXPECT_EQ(board.mColorSequenceIdx, 0);
    EXPECT_TRUE(board.MatchColorSequence(first[0]));
    EXPECT_EQ(board.mColorSequenceIdx, 1);
    board.BackUpColorSequence();
    EXPECT_EQ(board.mColorSequenceIdx, 0);
    board.BackUpColorSequence();
    EXPECT_EQ(board.mColorSequenceIdx, 0);
    for (int color : first)
        EXPECT_TRUE(board.MatchColorSequence(color));
    EXPECT_EQ(board.mColorSequenceIdx, 5);
    ASSERT_TRUE(board.mColorSequenceCurve.IsRunning());

    // The finished sequence stays until its curve has run; then a new one
    // starts from its first colour, once.
    int ticks = 0;
    while (board.mColorSequenceIdx == 5 && ticks < 1000) {
        board.UpdateGame();
        ++ticks;
    }
    EXPECT_GT(ticks, 1);
    EXPECT_LT(ticks, 1000);
    EXPECT_EQ(board.mColorSequenceIdx, 0);
    const std::vector<int> second(std::begin(board.mColorSequence), std::end(board.mColorSequence));
    EXPECT_TRUE(board.MatchColorSequence(second[0]));
    for (int i = 0; i < 50; ++i)
        board.UpdateGame();
    EXPECT_EQ(board.mColorSequenceIdx, 1) << "a second sequence was dealt after the first";
}

TEST(BoardGameOver, TheEndIsSpokenWithTheWordsOfItsBanner) {
    LoadedGameData data({"SOUND_VOICE_GAMEOVER", "SOUND_VOICE_TIMEUP"});
    ASSERT_TRUE(data.mLoaded);
    const int gameOver = GetSoundById(SOUND_VOICE_GAMEOVER);
    const int timeUp = GetSoundById(SOUND_VOICE_TIMEUP);
    // Loaded, so a board that says nothing leaves no voice pending.
    ASSERT_NE(gameOver, -1);
    ASSERT_NE(timeUp, -1);
    data.mApp.mProfile = new Profile();
    for (bool clockEnded : {false, true}) {
        SCOPED_TRACE(clockEnded ? "time up" : "no move left");
        data.mApp.mPendingVoiceId = -1;
        Board board;
        board.Reset();
        board.mTimeUpPending = clockEnded;
        board.DoGameOverAnnouncement();
        ASSERT_FALSE(board.mAnnouncements.empty());
        EXPECT_EQ(board.mAnnouncements.back()->mText, clockEnded ? L"TIME UP" : L"GAME OVER");
        EXPECT_EQ(data.mApp.mPendingVoiceId, clockEnded ? timeUp : gameOver);
    }
}

TEST(BoardDefaults, WhatAModeGetsWithoutOverriding) {
    OrvoApp app;
    app.mProfile = new Profile();
    Board board;
    EXPECT_EQ(board.GetGoalWidgetOffset(), 320);
    EXPECT_TRUE(board.WantDrawBackground());
}

} // namespace
} // namespace Gliv::Testing
