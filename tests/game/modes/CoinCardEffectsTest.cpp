// The coin that flies to a counter and the card gem swarm: where a flight
// starts and lands, the clock ticks it gives once, and the swarm's end on
// the application's clock with its sparkles held only by serial.

#include "foundation/CurvedVal.h"
#include "framework/AppTestSupport.h"
#include "game/app/OrvoApp.h"
#include "game/board/Board.h"
#include "game/board/Piece.h"
#include "game/effects/EffectsManager.h"
#include "game/modes/CardGemEffect.h"
#include "game/modes/CoinFlyEffect.h"
#include "game/profile/Profile.h"

#include <gtest/gtest.h>

#include <memory>

namespace Gliv {
namespace {

// Swarms and their curves run on the clock these tests turn by hand through mClock, while a coin
// advances with its own Update calls. CurvedVal keeps a pointer to mClock, a member of the
// fixture, so the destructor takes it back before the member is gone.
class CoinCardEffects : public testing::Test {
protected:
    CoinCardEffects() {
        mApp.mProfile = new Profile();
        CurvedVal::SetUpdateCounter(&mClock);
    }
    ~CoinCardEffects() override { CurvedVal::SetUpdateCounter(nullptr); }

    Testing::ScopedHostFolders mFolders;
    OrvoApp mApp;
    int mClock = 0;
};

TEST_F(CoinCardEffects, ACoinFliesFromItsStartToItsEndAndPaysTheClockOnce) {
    Board board;
    board.Reset();
    Piece* piece = board.CreatePiece(2, 5);
    piece->mRotPct = 0.5f;
    struct Case {
        const char* what;
        std::unique_ptr<CoinFlyEffect> coin;
        float startX, startY, endX, endY, spin;
    };
    // With no gem the coin starts at the panel point (240, 260). With one it starts at the gem's
    // centre and takes its spin from mRotPct, here 0.5. Both land on (240, 570), while the third
    // case names both of its ends.
    Case cases[] = {
        {"from the panel", std::make_unique<CoinFlyEffect>(1, nullptr), 240, 260, 240, 570, 0},
        {"from a gem", std::make_unique<CoinFlyEffect>(1, piece), piece->GetScreenCenterX(),
         piece->GetScreenCenterY(), 240, 570, 0.5f},
        {"between points", std::make_unique<CoinFlyEffect>(TPoint<int>(100, 900), TPoint<int>(1500, 40), 2.0f), 100,
         900, 1500, 40, 0},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        CoinFlyEffect& coin = *c.coin;
        // The case owns the coin and it is never added to the manager, so the link to the board's
        // effects is set by hand.
        coin.mFXManager = board.mPostFXManager;
        EXPECT_FLOAT_EQ(coin.mSpinPhase, c.spin);
        // The three coins share one board and the ticks add up, so each is measured from the value
        // it found.
        const int clockBefore = board.mClockShown;
        coin.Update();
        EXPECT_FLOAT_EQ(coin.mX, c.startX);
        EXPECT_FLOAT_EQ(coin.mY, c.startY);
        int updates = 1;
        // The bound of 500 stops a coin that never lands from hanging the test. mClock stands
        // still here, so the flight is counted in Update calls alone, about 100 in each case.
        while (!coin.mDeleteMe && updates < 500) {
            EXPECT_GE(coin.mSpinPhase, 0.0f);
            EXPECT_LT(coin.mSpinPhase, 1.0f);
            EXPECT_EQ(board.mClockShown, clockBefore);
            coin.Update();
            ++updates;
        }
        ASSERT_TRUE(coin.mDeleteMe);
        EXPECT_NEAR(updates, 100, 1);
        EXPECT_NEAR(coin.mX, c.endX, 0.5f);
        EXPECT_NEAR(coin.mY, c.endY, 0.5f);
        // One more update after landing must not pay again: the total stays 100 above the start,
        // where a second payment would make it 200.
        coin.Update();
        EXPECT_EQ(board.mClockShown, clockBefore + 100);
    }
}

TEST_F(CoinCardEffects, TheSpinCelStaysInsideTheStrip) {
    const struct {
        float phase;
        // The cel is the phase times the number of cels, rounded down: 0.999 of 20 is 19.98 and
        // gives 19, the last one. A strip with no cels gives 0.
        int cels, expected;
    } cases[] = {{0, 20, 0}, {0.5f, 20, 10}, {0.999f, 20, 19}, {0.999f, 8, 7}, {0.3f, 1, 0}, {0.3f, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CoinFlyEffect::SpinCel(c.phase, c.cels), c.expected) << c.phase << " of " << c.cels;
}

TEST_F(CoinCardEffects, ASwarmEndsSeventyFiveApplicationUpdatesAfterItWasMade) {
    Board board;
    board.Reset();
    Piece* piece = board.CreatePiece(4, 1);
    piece->mColor = 3;
    // A swarm without copies must end at the same time as one with three, so its life does not
    // hang on its sparkles.
    for (int copies : {0, 3}) {
        SCOPED_TRACE(testing::Message() << copies << " copies");
        EffectsManager& manager = *board.mPostFXManager;
        manager.Clear();
        auto* swarm = new CardGemEffect(piece, 900, 100);
        // The swarm's position is kept as an offset from its target, not as a point on the screen,
        // so it reaches the slot at zero.
        EXPECT_FLOAT_EQ(swarm->mX, piece->GetScreenCenterX() - 900);
        EXPECT_FLOAT_EQ(swarm->mY, piece->GetScreenCenterY() - 100);
        EXPECT_EQ(swarm->mGemColor, 3);
        manager.AddEffect(swarm);
        // The loop below asks for the swarm by this number and does not touch the pointer, which
        // may be dead once the manager drops the effect.
        const unsigned serial = swarm->mSerial;
        for (int i = 0; i < copies; ++i)
            swarm->AddGemParticle(piece);
        EXPECT_EQ(swarm->mGems.size(), static_cast<size_t>(copies));
        // The sparkles may end before the swarm does; it looks them up and
        // finds nothing rather than touching what is gone.
        const int made = mClock;
        int endedAt = -1;
        for (int update = 0; update < 120 && endedAt < 0; ++update) {
            // The clock turns before the manager updates, so endedAt counts the update in which
            // the swarm went.
            ++mClock;
            manager.Update();
            if (manager.FindEffect(serial) == nullptr)
                endedAt = mClock - made;
        }
        EXPECT_NEAR(endedAt, 75, 1);
    }
}

TEST_F(CoinCardEffects, ClearingTheManagerUnderASwarmLeavesItsSparklesGone) {
    Board board;
    board.Reset();
    Piece* piece = board.CreatePiece(0, 0);
    EffectsManager& manager = *board.mPostFXManager;
    // The test holds this swarm itself, so clearing the manager removes the sparkle but leaves the
    // swarm alive to be updated.
    auto swarm = std::make_unique<CardGemEffect>(piece, 200, 200);
    swarm->mFXManager = &manager;
    swarm->AddGemParticle(piece);
    ASSERT_EQ(swarm->mGems.size(), 1u);
    EXPECT_NE(manager.FindEffect(swarm->mGems[0].mParticleSerial), nullptr);
    manager.Clear();
    EXPECT_EQ(manager.FindEffect(swarm->mGems[0].mParticleSerial), nullptr);
    // 80 is past the 75 updates of a swarm's life, so a single Update must end it, even though its
    // sparkle can no longer be found.
    mClock += 80;
    swarm->Update();
    EXPECT_TRUE(swarm->mDeleteMe);
}

} // namespace
} // namespace Gliv
