// A gem's flags, bound effects, outline lookup and its own per-tick effects,
// on a headless board.

#include "foundation/MathConstants.h"
#include "foundation/StringUtils.h"
#include "game/app/OrvoApp.h"
#include "game/board/Board.h"
#include "game/board/Piece.h"
#include "game/effects/Effect.h"
#include "game/effects/EffectTypes.h"
#include "game/effects/EffectsManager.h"
#include "game/profile/Profile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace Gliv {
namespace {

// Exercises one piece at a time on a board that is never updated itself: a test creates a piece,
// writes its fields directly, sets the board's tick count by hand and calls the piece's own Update
// or lookups. Results are read back from the piece's public fields, and emitted effects are
// counted in the board's two effect layers. The application and board are members, so gtest builds
// them afresh for each test, but within a test both the tick count and the emitted effects carry
// over from one step to the next.
class PieceFixture : public testing::Test {
protected:
    // Runs after both members are constructed, so the board is built before the profile exists.
    PieceFixture() { mApp.mProfile = new Profile(); }

    // One type can hold several effects in the map, so this gives how many there are, not just
    // whether one is present.
    static int CountType(EffectsManager* manager, int type) { return static_cast<int>(manager->mEffectMap.count(type)); }

    // Declared before the board, so it is constructed first and destroyed last.
    OrvoApp mApp;
    Board mBoard;
};

class GentleBoard : public Board {
public:
    bool WantGentleEffects() override { return true; }
};

TEST_F(PieceFixture, NewPieceStartsFromItsInitialValues) {
    Piece* piece = mBoard.CreatePiece(0, 0);
    // 0 is a real colour index, so a piece without a colour has to hold -1.
    EXPECT_EQ(piece->mColor, -1);
    EXPECT_EQ(piece->mFlags, 0);
    EXPECT_EQ(piece->mMoveCreditId, -1);
    EXPECT_EQ(piece->mSwapEndTick, -1);
    EXPECT_EQ(piece->mExplodeSourceId, -1);
    EXPECT_EQ(piece->mBombPeriod, 100);
    EXPECT_TRUE(piece->mCanMove);
    EXPECT_TRUE(piece->mCanSelect);
    EXPECT_TRUE(piece->mCanDestroy);
    EXPECT_DOUBLE_EQ(piece->mScale.GetOutValue(), 1.0);
    EXPECT_DOUBLE_EQ(piece->mAlpha.GetOutValue(), 1.0);
    EXPECT_DOUBLE_EQ(piece->mHintAlpha.GetOutValue(), 1.0);
    EXPECT_FALSE(piece->mSelectorAlpha.IsInitialized());
}

TEST_F(PieceFixture, DisallowedFlagIsRefusedAndClearingAlwaysWorks) {
    Piece* piece = mBoard.CreatePiece(0, 0);
    EXPECT_TRUE(piece->SetFlag(PIECEFLAG_FLAME));
    // The field is a mask, while SetFlag and CanSetFlag take the bit's position.
    piece->mDisallowedFlags = 1 << PIECEFLAG_STAR;
    EXPECT_FALSE(piece->CanSetFlag(PIECEFLAG_STAR));
    EXPECT_FALSE(piece->SetFlag(PIECEFLAG_STAR));
    // A refused set must leave the mask as it was: flame alone, with no trace of the star.
    EXPECT_EQ(piece->mFlags, 1 << PIECEFLAG_FLAME);

    // Written straight into the mask because SetFlag would refuse it. The piece now carries a flag
    // it is not allowed, and clearing must still succeed.
    piece->mFlags |= 1 << PIECEFLAG_STAR;
    EXPECT_TRUE(piece->SetFlag(PIECEFLAG_STAR, false));
    EXPECT_FALSE(piece->IsFlagSet(PIECEFLAG_STAR));

    piece->ClearDisallowedFlags();
    EXPECT_TRUE(piece->SetFlag(PIECEFLAG_STAR));
    piece->ClearFlags();
    EXPECT_EQ(piece->mFlags, 0);
}

TEST_F(PieceFixture, TooltipNamesTheSpecialKind) {
    struct Case {
        int flags;
        const wchar_t* title;
    };
    const Case cases[] = {
        {0, L""},
        {1 << PIECEFLAG_FLAME, L"FLAME GEM"},
        {1 << PIECEFLAG_STAR, L"STAR GEM"},
        {(1 << PIECEFLAG_FLAME) | (1 << PIECEFLAG_STAR), L"SUPERNOVA GEM"},
        {1 << PIECEFLAG_HYPERCUBE, L"HYPERCUBE"},
        {1 << PIECEFLAG_REALTIME_BOMB, L"TIME BOMB"},
        {1 << PIECEFLAG_SCRAMBLER, L"SCRAMBLER"},
        {1 << PIECEFLAG_TIME_GEM, L"TIME GEM"},
    };
    Piece* piece = mBoard.CreatePiece(0, 0);
    for (const Case& c : cases) {
        // Replaces the whole mask, so nothing of the previous case remains. The case with both
        // flame and star must give its own title, not that of either flag alone.
        piece->mFlags = c.flags;
        EXPECT_EQ(piece->GetTooltipTitle(), c.title) << c.flags;
    }
    piece->mFlags = 1 << PIECEFLAG_DETONATOR;
    EXPECT_TRUE(piece->IsBoostGem());
    piece->mFlags = 1 << PIECEFLAG_FLAME;
    EXPECT_FALSE(piece->IsBoostGem());
}

TEST_F(PieceFixture, BoundEffectsAreReleasedNotDeleted) {
    // These effects live on the stack, so the piece may only drop its reference to them; deleting
    // one would be invalid.
    Effect kept(TYPE_SPRITE);
    Effect unbound(TYPE_SPRITE);
    unbound.mFlags = EFFECT_FLAG_UNBIND;
    Effect finished(TYPE_SPRITE);

    Piece* piece = mBoard.CreatePiece(0, 0);
    piece->BindEffect(&kept);
    piece->BindEffect(&unbound);
    piece->BindEffect(&finished);
    EXPECT_EQ(kept.mPieceId, piece->mId);
    EXPECT_EQ(kept.mRefCount, 1);

    // Only the effect flagged for unbinding goes; the other two keep their order.
    piece->PruneBoundEffects();
    ASSERT_EQ(piece->mBoundEffects.size(), 2u);
    EXPECT_EQ(piece->mBoundEffects[0], &kept);
    EXPECT_EQ(piece->mBoundEffects[1], &finished);
    EXPECT_EQ(unbound.mPieceId, 0);
    EXPECT_EQ(unbound.mRefCount, 0);

    // Update prunes as well: an effect marked for deletion loses its binding on the piece's next
    // tick.
    finished.mDeleteMe = true;
    piece->Update();
    ASSERT_EQ(piece->mBoundEffects.size(), 1u);
    EXPECT_EQ(finished.mRefCount, 0);

    // The piece is deleted directly, so its cell is emptied first and the grid keeps no pointer to
    // freed memory.
    mBoard.mBoard[0][0] = nullptr;
    delete piece;
    // Deleting the piece releases what was still bound, resetting the effect's owner id and
    // reference count.
    EXPECT_EQ(kept.mPieceId, 0);
    EXPECT_EQ(kept.mRefCount, 0);
}

TEST_F(PieceFixture, OutlineLookupWrapsAndInterpolates) {
    for (int color = 0; color < 7; ++color) {
        EXPECT_NEAR(GetGemOutlineRadius(2 * kPiF, color, 0), GetGemOutlineRadius(0, color, 0), 1e-3) << color;
        // The two angles are one full turn apart, so a negative angle must wrap upwards.
        EXPECT_NEAR(GetGemOutlineRadius(-kPiF / 2, color, 0), GetGemOutlineRadius(3 * kPiF / 2, color, 0), 1e-3)
            << color;
        // Four turns added to -7 pi give pi, so one correction by a single turn would not be
        // enough.
        EXPECT_NEAR(GetGemOutlineRadius(-7 * kPiF, color, 0), GetGemOutlineRadius(kPiF, color, 0), 1e-2) << color;
        // Halfway between two steps lies halfway between their radii.
        const float step = 2 * kPiF / 256;
        const float a = GetGemOutlineRadius(10 * step, color, 0);
        const float b = GetGemOutlineRadius(11 * step, color, 0);
        EXPECT_NEAR(GetGemOutlineRadius(10.5f * step, color, 0), (a + b) / 2, 1e-3) << color;
        // The last step holds its value up to the full turn.
        EXPECT_FLOAT_EQ(GetGemOutlineRadius(255.5f * step, color, 0), GetGemOutlineRadius(255 * step, color, 0))
            << color;
    }
}

TEST_F(PieceFixture, OutlineDescribesOurGemShapes) {
    const float right = 0;
    // Screen y grows downwards, so a quarter turn from the right points down.
    const float down = kPiF / 2;
    for (int color = 0; color < 7; ++color) {
        for (int step = 0; step < 256; ++step) {
            const float r = GetGemOutlineRadius(step * 2 * kPiF / 256, color, 0);
            EXPECT_GT(r, 15.0f);
            EXPECT_LT(r, 75.0f);
        }
    }
    // The purple diamond is taller than it is wide; the green stone too.
    EXPECT_GT(GetGemOutlineRadius(down, 4, 0), GetGemOutlineRadius(right, 4, 0) + 8);
    EXPECT_GT(GetGemOutlineRadius(down, 2, 0), GetGemOutlineRadius(right, 2, 0) + 8);
    // The red square reaches further into its corners than to its sides.
    EXPECT_GT(GetGemOutlineRadius(kPiF / 4, 0, 0), GetGemOutlineRadius(right, 0, 0) + 8);
    // The pearl is round.
    EXPECT_NEAR(GetGemOutlineRadius(right, 1, 0), GetGemOutlineRadius(kPiF, 1, 0), 3);
    // A piece reads its own colour and spin frame.
    Piece* piece = mBoard.CreatePiece(0, 0);
    piece->mColor = 4;
    piece->mRotPct = 1.0f;
    // A full 1.0 gives frame 19 and does not wrap round to 0.
    EXPECT_EQ(piece->GetSpinFrame(), 19);
    EXPECT_EQ(piece->GetOutlineRadius(down), GetGemOutlineRadius(down, 4, 19));
}

TEST_F(PieceFixture, CountdownShowsSteamAndPulseOnlyBelowNine) {
    struct Case {
        int counter;
        bool pulse;
        float shake;
    };
    // 9 is the highest counter shown without effects and 8 the first with them. Counters 8 and 7
    // shake alike, and 3 shakes five times as much.
    for (Case c : {Case{9, false, 0.0f}, Case{12, false, 0.0f}, Case{8, true, 0.15f}, Case{7, true, 0.15f},
                   Case{3, true, 0.75f}}) {
        // A fresh board for each case, so steam from an earlier one is not counted again.
        Board board;
        Piece* piece = board.CreatePiece(3, 3);
        piece->SetFlag(PIECEFLAG_COUNTDOWN);
        piece->mCounter = c.counter;
        // The product is 840, which 8, 7 and 3 all divide, so each pulsing case is due its steam
        // on this tick.
        board.mTickCount = 8 * 3 * 7 * 5; // a multiple of every steam interval
        piece->Update();
        EXPECT_EQ(piece->mCounterPulse.IsRunning(), c.pulse) << c.counter;
        EXPECT_FLOAT_EQ(piece->mShakeAmount, c.shake) << c.counter;
        EXPECT_EQ(CountType(board.mPostFXManager, TYPE_STEAM), c.pulse ? 1 : 0) << c.counter;
    }
}

TEST_F(PieceFixture, SteamComesEveryCounterTicks) {
    Piece* piece = mBoard.CreatePiece(3, 3);
    piece->SetFlag(PIECEFLAG_COUNTDOWN);
    piece->mCounter = 5;
    for (int tick = 1; tick <= 20; ++tick) {
        mBoard.mTickCount = tick;
        piece->Update();
    }
    // With the counter at 5, steam is due on ticks 5, 10, 15 and 20.
    EXPECT_EQ(CountType(mBoard.mPostFXManager, TYPE_STEAM), 4);
}

TEST_F(PieceFixture, ShakeOffsetFollowsTheShakeAmount) {
    Piece* piece = mBoard.CreatePiece(3, 3);
    piece->mShakeAmount = 0.5f;
    piece->Update();
    // The offset's length is 0.5 * 128 / 20 = 3.2, whatever direction the shake takes.
    EXPECT_NEAR(std::hypot(piece->mShakeOffsetX, piece->mShakeOffsetY), 0.5f * 128 / 20, 1e-4);
    EXPECT_NEAR(piece->mShakeOffsetX, std::cos(piece->mShakeAngle) * 0.5f * 128 / 20, 1e-4);
    // Without shake the offset must return to exactly zero, or the gem would stay displaced.
    piece->mShakeAmount = 0;
    piece->Update();
    EXPECT_EQ(piece->mShakeOffsetX, 0.0f);
    EXPECT_EQ(piece->mShakeOffsetY, 0.0f);
}

TEST_F(PieceFixture, FlameGemEmitsThreeSparksATickTwoWhenGentle) {
    GentleBoard gentle;
    // The cast gives both list elements the type Board*, which the loop needs to deduce the list's
    // type.
    for (Board* board : {&mBoard, static_cast<Board*>(&gentle)}) {
        Piece* piece = board->CreatePiece(2, 2);
        piece->mColor = 0;
        piece->SetFlag(PIECEFLAG_FLAME);
        piece->Update();
        int fire = 0;
        // Fire may land in either layer and as any of four types, so only the sum is fixed.
        for (EffectsManager* layer : {board->mPreFXManager, board->mPostFXManager})
            for (int type : {TYPE_FIRE_SPARK, TYPE_FIRE_PUFF, TYPE_FIRE_SPARK_SOLID, TYPE_FIRE_PUFF_SOLID})
                fire += CountType(layer, type);
        EXPECT_EQ(fire, board == &mBoard ? 3 : 2);
        // Every emitted piece of fire lies on or follows the gem.
        for (EffectsManager* layer : {board->mPreFXManager, board->mPostFXManager}) {
            for (auto& [type, effect] : layer->mEffectMap) {
                if (type == TYPE_LIGHT)
                    continue;
                // An effect bound to the piece stores its position relative to it, so the piece's
                // screen position is added; an unbound one is already in screen coordinates.
                const float x = effect->mPieceId == piece->mId ? effect->mX + piece->GetScreenX() : effect->mX;
                const float y = effect->mPieceId == piece->mId ? effect->mY + piece->GetScreenY() : effect->mY;
                EXPECT_LT(std::hypot(x - piece->GetScreenCenterX(), y - 2 - piece->GetScreenCenterY()), 75.0f);
            }
        }
    }
}

TEST_F(PieceFixture, ButterflyPicksAWingBeatOnItsBeat) {
    Piece* piece = mBoard.CreatePiece(1, 1);
    piece->SetFlag(PIECEFLAG_BUTTERFLY);
    // The beat falls where the tick plus ten times the id is a multiple of 400. Here the sum is
    // 401, one past it. This is checked first, while the curve is still uninitialized.
    mBoard.mTickCount = 400 - piece->mId * 10 + 1;
    piece->Update();
    EXPECT_FALSE(piece->mWingFlap.IsInitialized());
    mBoard.mTickCount = 400 - piece->mId * 10;
    piece->Update();
    EXPECT_TRUE(piece->mWingFlap.IsInitialized());
}

// A saved game may give a piece an id up to 2^30, whose beat lies past what
// an int holds: ten times it is 240 more than a multiple of 400, so its beat
// falls on the ticks 160 past one.
TEST_F(PieceFixture, ButterflyWithTheLargestSavedIdStillKeepsItsBeat) {
    Piece* piece = mBoard.CreatePiece(1, 1);
    piece->SetFlag(PIECEFLAG_BUTTERFLY);
    // Ten times this id is 10737418240. Wrapped to 32 bits it would be -2147483648, which with
    // tick 560 is no multiple of 400, so the beat would be missed.
    piece->mId = 1 << 30;
    // 240 + 161 = 401, one tick late; 160 below makes it exactly 400.
    mBoard.mTickCount = 400 + 161;
    piece->Update();
    EXPECT_FALSE(piece->mWingFlap.IsInitialized());
    mBoard.mTickCount = 400 + 160;
    piece->Update();
    EXPECT_TRUE(piece->mWingFlap.IsInitialized());
}

} // namespace
} // namespace Gliv
