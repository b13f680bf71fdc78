// Text notices on the built notice font: their delay, lifetime and pop-in and
// pop-out, what they draw, and notices that have nothing to show.

#include "game/effects/EffectsManager.h"
#include "game/profile/Profile.h"
#include "game/quest/QuestBoard.h"
#include "game/quest/TextNotifyEffect.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "tests/game/effects/PointsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Gliv {
namespace {

// Steps notices by hand through Update and judges them by their tick count, their image and the
// pixels they draw. The fixture loads FONT_HUGE before a test makes a notice, and a notice already
// has its font when it is constructed; a test then sets text, delay or lifetime before the first
// Update. LitPixels turns a draw into one number, so sizes can be compared without a stored
// picture. The last test hands the updating to the quest board's effects manager instead.
class TextNotifyTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mData.mLoaded) << mData.Error(); }

    // Pixels with any alpha once the notice is drawn centred in a small
    // target.
    int LitPixels(TextNotifyEffect& notice) {
        // A new target starts with zero alpha, so a pixel with alpha afterwards came from this
        // draw. The notice is moved to the middle of the target, which overwrites any position it
        // had.
        MemoryImage target;
        target.Create(1000, 300);
        notice.mX = 500;
        notice.mY = 150;
        Graphics g(&target);
        notice.Draw(&g);
        int lit = 0;
        const std::uint32_t* bits = target.GetBits();
        // Alpha is the top byte: 0xFF000000 counts as lit, 0x00FFFFFF does not.
        for (int i = 0; i < target.GetWidth() * target.GetHeight(); ++i)
            lit += (bits[i] >> 24) != 0 ? 1 : 0;
        return lit;
    }

    Testing::LoadedGameData mData{"FONT_HUGE"};
};

TEST_F(TextNotifyTest, ADelayedNoticeShowsNothingThenLivesItsCountedUpdates) {
    struct Case {
        int delay;
        int lifetime;
    };
    // Delay and lifetime add up: the case {50, 200} takes 50 updates that leave mTicks at 0, then
    // 200 counted ones, 250 in all.
    for (const Case test : {Case{0, 200}, Case{50, 200}, Case{30, 100}}) {
        TextNotifyEffect notice;
        notice.mText = L"+5 SECOND BONUS";
        notice.mDelay = static_cast<float>(test.delay);
        notice.mLifetime = test.lifetime;
        ASSERT_NE(notice.mFont, nullptr);
        for (int update = 0; update < test.delay; ++update) {
            notice.Update();
            ASSERT_EQ(notice.mTicks, 0) << "delay " << test.delay;
            ASSERT_EQ(notice.mImage, nullptr);
            ASSERT_FALSE(notice.mDeleteMe);
        }
        EXPECT_EQ(LitPixels(notice), 0) << "nothing while delayed";
        int counted = 0;
        // The limit of 1000 ends the loop for a notice that never sets mDeleteMe; the count then
        // differs from the lifetime and the test fails instead of hanging.
        while (!notice.mDeleteMe && counted < 1000) {
            notice.Update();
            ++counted;
            if (counted == 1) {
                ASSERT_NE(notice.mImage, nullptr) << "rendered on the first counted update";
            }
        }
        EXPECT_EQ(counted, test.lifetime) << "delay " << test.delay;
        EXPECT_EQ(notice.mTicks, test.lifetime);
    }
}

TEST_F(TextNotifyTest, PopsInPastFullSizeHoldsThenPopsOutAtTheEndOfItsLifetime) {
    for (const int lifetime : {200, 100}) {
        // The scale drawn at, 1 where the notice is drawn at its own size.
        std::vector<float> scales;
        // Both ends are included, giving lifetime + 1 entries, so scales[lifetime] below is a
        // valid index.
        for (int ticks = 0; ticks <= lifetime; ++ticks) {
            float scale = 1;
            // A false return means the notice is drawn at its own size. Scales within 0.005 of 1
            // are treated the same way, so 1.004 is stored as exactly 1 and the held stretch can
            // be compared for equality.
            if (!TextNotifyEffect::ScaleAt(ticks, lifetime, &scale) || std::fabs(scale - 1) <= 0.005f)
                scale = 1;
            scales.push_back(scale);
        }
        // The pop-in: small, then larger than full size, settling by 20.
        EXPECT_LT(scales[1], 0.5f);
        // The range covers ticks 0 to 19, the whole pop-in.
        EXPECT_GT(*std::max_element(scales.begin(), scales.begin() + 20), 1.1f);
        // Held at its own size until 20 updates before the end.
        for (int ticks = 20; ticks <= lifetime - 20; ++ticks)
            EXPECT_EQ(scales[ticks], 1.0f) << lifetime << " at " << ticks;
        // Then it shrinks away.
        EXPECT_LT(scales[lifetime - 15], 1.0f) << lifetime;
        // With a lifetime of 200 the hold ends at tick 180, and the samples here are ticks 190 and
        // 185.
        EXPECT_LT(scales[lifetime - 10], scales[lifetime - 15]);
        EXPECT_LT(scales[lifetime], 0.2f);
    }
}

TEST_F(TextNotifyTest, DrawsItsTextSmallWhilePoppingAndWholeWhileHeld) {
    TextNotifyEffect notice;
    notice.mText = L"-10 SECONDS PENALTY";
    notice.Update();
    ASSERT_NE(notice.mImage, nullptr);
    EXPECT_EQ(notice.mImage->GetWidth(), notice.mFont->StringWidth(notice.mText));
    EXPECT_EQ(notice.mImage->GetHeight(), notice.mFont->GetHeight() + 10);
    // After one update the scale is below one half, so the text covers less than a quarter of its
    // full area; that is where the held / 4 bound comes from.
    const int popping = LitPixels(notice);
    while (notice.mTicks < 100)
        notice.Update();
    const int held = LitPixels(notice);
    EXPECT_GT(held, 2000);
    EXPECT_LT(popping, held / 4);
    // Tick 196 is four updates before the end of a 200-update life, well into the shrinking.
    while (notice.mTicks < 196)
        notice.Update();
    EXPECT_LT(LitPixels(notice), held / 2);
}

TEST_F(TextNotifyTest, NothingToShowEndsTheNoticeWithoutAnImage) {
    TextNotifyEffect empty;
    TextNotifyEffect fontless;
    fontless.mText = L"+3 SECOND BONUS";
    fontless.mFont = nullptr;
    // One notice has a font but no text, the other has text but no font. Either lack must end the
    // notice at its first update, and drawing it afterwards must still work and leave the target
    // untouched.
    for (TextNotifyEffect* notice : {&empty, &fontless}) {
        notice->Update();
        EXPECT_TRUE(notice->mDeleteMe);
        EXPECT_EQ(notice->mImage, nullptr);
        EXPECT_EQ(LitPixels(*notice), 0);
    }
}

TEST_F(TextNotifyTest, TheQuestBoardPlacesANoticeAndItsManagerOwnsIt) {
    mData.mApp.mProfile = new Profile();
    QuestBoard board;
    TextNotifyEffect* notice = board.AddTextNotify(L"+5 SECOND BONUS");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->mText, L"+5 SECOND BONUS");
    EXPECT_EQ(notice->mX, 1000);
    EXPECT_EQ(notice->mY, 620);
    EXPECT_EQ(notice->mFXManager, board.mPostFXManager);
    EXPECT_EQ(notice->mDAlpha, 0);
    // The serial is kept because the notice pointer must not be followed once the manager has
    // dropped the effect; looking it up by serial does not touch the old object.
    const unsigned serial = notice->mSerial;
    // 199 updates leave the notice one short of its default lifetime of 200, and the single update
    // after the check removes it.
    for (int update = 0; update < 199; ++update)
        board.mPostFXManager->Update();
    EXPECT_EQ(board.mPostFXManager->FindEffect(serial), notice) << "alive through its 200 updates";
    board.mPostFXManager->Update();
    EXPECT_EQ(board.mPostFXManager->FindEffect(serial), nullptr);
}

} // namespace
} // namespace Gliv
