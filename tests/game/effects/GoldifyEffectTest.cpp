// The gilding of a cell: which pixels have turned at each tick of the
// manager, the glow at the front of the change, the burn of mode 0 and the
// flash that ends the effect.

#include "game/effects/EffectsManager.h"
#include "game/effects/GoldifyEffect.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "PointsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace Gliv {
namespace {

constexpr std::uint32_t kGlowFront = 0xFFC32A0Cu; // (195, 42, 12): a pixel just starting to change

// Gives the pixels as packed 32-bit values, row after row. The picture must be loaded, as the
// result of the lookup is used without a null check.
std::uint32_t* Bits(int id) { return GetImageById(id)->AsMemoryImage()->GetBits(); }

int Red(std::uint32_t p) { return static_cast<int>(p >> 16 & 0xFF); }
int Green(std::uint32_t p) { return static_cast<int>(p >> 8 & 0xFF); }
int Blue(std::uint32_t p) { return static_cast<int>(p & 0xFF); }

// Takes the two ends in either order, because a channel may be brighter in the source than in the
// target or the other way round.
bool Between(int value, int a, int b) { return value >= std::min(a, b) && value <= std::max(a, b); }

// The fixture runs no manager updates. Each test sets mUpdateCnt by hand and then asks the effect
// to repaint or draw, so it can go straight to the tick it wants.
class GoldifyEffectTest : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes googletest skip the test body, so no test reaches for
        // pictures that did not load.
        ASSERT_TRUE(mData.mLoaded) << mData.Error();
        mManager.mUpdateCnt = 1000;
    }
    void TearDown() override { mManager.Clear(); }

    // Seeds the C library generator before both the constructor and Init, so the same seed leads
    // to the same plasma. The place is set before Init. The effect is handed to the manager, and
    // no test deletes the returned pointer.
    GoldifyEffect* Start(int mode, unsigned seed = 7) {
        std::srand(seed);
        auto* effect = new GoldifyEffect(mode);
        mManager.AddEffect(effect);
        effect->mX = 130;
        effect->mY = 2;
        effect->Init();
        return effect;
    }

    // The working picture after the given ticks of the manager.
    const std::uint32_t* PaintedAt(GoldifyEffect* effect, int ticks) {
        // Ticks are counted from mStartTick, not from zero, since the manager's counter already
        // stands at 1000 when a test begins.
        mManager.mUpdateCnt = effect->mStartTick + ticks;
        EXPECT_TRUE(effect->Repaint());
        // This is the effect's own picture, not a copy, so read it before asking for another tick.
        return effect->mWorkImage->GetBits();
    }

    int Size() const { return GetImageById(IMAGE_QUEST_LEAD2GOLD_GOLD)->GetWidth(); }

    // Declared before mManager and therefore destroyed after it, so the pictures outlive the
    // manager.
    Testing::LoadedGameData mData{"IMAGE_QUEST_LEAD2GOLD_LEAD", "IMAGE_QUEST_LEAD2GOLD_GOLD",
                                  "IMAGE_QUEST_LEAD2GOLD_BLACK"};
    EffectsManager mManager;
};

// The pixel tests index lead, black, gold and the working picture with the one stride from Size(),
// and look up plasma at the same row and column. That holds only while the pictures match and fit
// inside the plasma square.
TEST_F(GoldifyEffectTest, CellPicturesShareOneSquareSizeOfAtMost128) {
    const Image* lead = GetImageById(IMAGE_QUEST_LEAD2GOLD_LEAD);
    const Image* gold = GetImageById(IMAGE_QUEST_LEAD2GOLD_GOLD);
    const Image* black = GetImageById(IMAGE_QUEST_LEAD2GOLD_BLACK);
    EXPECT_EQ(gold->GetWidth(), gold->GetHeight());
    EXPECT_LE(gold->GetWidth(), GoldifyEffect::kPlasmaSize);
    for (const Image* other : {lead, black}) {
        EXPECT_EQ(other->GetWidth(), gold->GetWidth());
        EXPECT_EQ(other->GetHeight(), gold->GetHeight());
    }
}

TEST_F(GoldifyEffectTest, PlasmaIsRepeatableFromTheCLibraryGeneratorAndStaysInRange) {
    GoldifyEffect* a = Start(1, 11);
    GoldifyEffect* b = Start(1, 11);
    GoldifyEffect* c = Start(1, 12);
    // Both start outside the allowed range, on the wrong side, so the first plasma value replaces
    // them.
    int low = 1000;
    int high = -1000;
    bool same = true;
    bool differs = false;
    for (int i = 0; i < GoldifyEffect::kPlasmaSize; ++i)
        for (int j = 0; j < GoldifyEffect::kPlasmaSize; ++j) {
            low = std::min(low, a->mPlasma[i][j]);
            high = std::max(high, a->mPlasma[i][j]);
            same = same && a->mPlasma[i][j] == b->mPlasma[i][j];
            differs = differs || a->mPlasma[i][j] != c->mPlasma[i][j];
        }
    EXPECT_GE(low, 0);
    // 256 is allowed, one above the largest channel value. Such a pixel has already begun at tick
    // 0, as 0 - 255 + 256 = 1.
    EXPECT_LE(high, 256);
    EXPECT_GT(high - low, 64) << "a plasma, not a flat wash";
    EXPECT_TRUE(same);
    EXPECT_TRUE(differs);
}

// A pixel with plasma value p has not begun while 12 t - 255 + p < 0, is
// final once it passes 255, and in between lies on its way from the source
// to the target, glowing red-orange at the front.
TEST_F(GoldifyEffectTest, EachPixelTurnsAtItsOwnTick) {
    struct Case {
        int mode;
        int source;
        int target;
    };
    // Mode 1 turns lead into gold. Mode 0 turns black into lead, yet its waiting pixels show lead
    // as well.
    for (const Case& c : {Case{1, IMAGE_QUEST_LEAD2GOLD_LEAD, IMAGE_QUEST_LEAD2GOLD_GOLD},
                          Case{0, IMAGE_QUEST_LEAD2GOLD_BLACK, IMAGE_QUEST_LEAD2GOLD_LEAD}}) {
        GoldifyEffect* effect = Start(c.mode);
        const std::uint32_t* lead = Bits(IMAGE_QUEST_LEAD2GOLD_LEAD);
        const std::uint32_t* source = Bits(c.source);
        const std::uint32_t* target = Bits(c.target);
        // The ticks only rise, so no pixel that has turned is later expected to be untouched lead.
        // 43 is the first tick at which even plasma 0 is final: 12 * 43 - 255 = 261, while tick 42
        // gives 249.
        for (int ticks : {0, 5, 11, 16, 21, 30, 43}) {
            SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", tick " << ticks);
            const std::uint32_t* work = PaintedAt(effect, ticks);
            int waiting = 0;
            int done = 0;
            int wrong = 0;
            for (int i = 0; i < Size(); ++i)
                for (int j = 0; j < Size(); ++j) {
                    const int k = i * Size() + j;
                    // For plasma 100 this gives 37 at tick 16 (glowing front), 97 at tick 21 (in
                    // between), 205 at tick 30 (plain blend) and 361 at tick 43 (final).
                    const int v = 12 * ticks - 255 + effect->mPlasma[i][j];
                    if (v < 0) {
                        // Untouched: still the lead drawn in at the start,
                        // also over a black source.
                        wrong += work[k] != lead[k];
                        ++waiting;
                    } else if (v > 255) {
                        wrong += work[k] != target[k];
                        ++done;
                    } else if (v >= 102) {
                        wrong += !Between(Red(work[k]), Red(source[k]), Red(target[k])) ||
                                 !Between(Green(work[k]), Green(source[k]), Green(target[k])) ||
                                 !Between(Blue(work[k]), Blue(source[k]), Blue(target[k])) || work[k] >> 24 != 255;
                    } else if (v <= 40) {
                        // The front of the change is pulled towards red-orange.
                        wrong += Red(work[k]) <= Blue(work[k]) || work[k] >> 24 != 255;
                    } else {
                        // Between 41 and 101 no colour is demanded, only full opacity.
                        wrong += work[k] >> 24 != 255;
                    }
                }
            // Mismatches are counted per tick, so a broken formula gives one failure here and not
            // one per pixel.
            EXPECT_EQ(wrong, 0);
            if (ticks == 0) {
                // At tick 0 only plasma of 255 or more has begun.
                EXPECT_GT(waiting, Size() * Size() * 9 / 10) << "at the first draw nearly all is still lead";
            }
            if (ticks == 43) {
                EXPECT_EQ(done, Size() * Size()) << "every pixel has turned after 43 ticks";
            }
        }
    }
}

TEST_F(GoldifyEffectTest, APixelAtTheVeryFrontShowsThePureGlow) {
    GoldifyEffect* effect = Start(1);
    // A pixel whose plasma value makes 12 t - 255 + p exactly 0 at some tick.
    int found = 0;
    for (int i = 0; i < Size() && found < 5; ++i)
        for (int j = 0; j < Size() && found < 5; ++j) {
            const int p = effect->mPlasma[i][j];
            // Only a whole number of ticks can hit zero: plasma 15 works, as 240 / 12 = 20, while
            // plasma 16 leaves a remainder. Plasma above 255 would need a tick before the start.
            if ((255 - p) % 12 != 0 || p > 255)
                continue;
            // The wanted tick may be earlier than the one painted for the previous pixel. Only the
            // pixel at the front is checked, so leftovers elsewhere do not matter.
            const std::uint32_t* work = PaintedAt(effect, (255 - p) / 12);
            EXPECT_EQ(work[i * Size() + j], kGlowFront) << "pixel " << i << ", " << j << " plasma " << p;
            ++found;
        }
    // Without this the test would pass even if no pixel had met the condition.
    EXPECT_GT(found, 0);
}

TEST_F(GoldifyEffectTest, FlashFadesOverFiftyTicksNeverFullyWhiteAndThenEndsTheEffect) {
    GoldifyEffect* effect = Start(1);
    MemoryImage screen;
    screen.Create(400, 200);
    double brightest = 0;
    for (int ticks = 0; ticks < 50; ++ticks) {
        mManager.mUpdateCnt = effect->mStartTick + ticks;
        brightest = std::max(brightest, effect->mFade.GetOutValue());
        Graphics g(&screen);
        effect->Draw(&g);
        ASSERT_FALSE(effect->mDeleteMe) << "tick " << ticks;
    }
    // The peak is sampled at whole ticks only, so it may fall slightly short of 0.75. The next
    // check allows nothing above it but rounding.
    EXPECT_NEAR(brightest, 0.75, 0.02);
    EXPECT_LE(brightest, 0.75 + 1e-6);
    // The cell was drawn at its place (design units are pixels at 1200).
    const std::uint32_t* drawn = screen.GetBits();
    // The index is row * 400 + column. Column 190 lies 60 pixels right of the cell's left edge at
    // 130; column 60 lies 70 pixels left of it and must stay empty.
    EXPECT_NE(drawn[60 * 400 + 190] >> 24, 0u);
    EXPECT_EQ(drawn[60 * 400 + 60] >> 24, 0u);

    // One draw past the fifty ticks is enough: Draw itself marks the effect for deletion, with no
    // Update in between.
    mManager.mUpdateCnt = effect->mStartTick + 51;
    Graphics g(&screen);
    effect->Draw(&g);
    EXPECT_TRUE(effect->mDeleteMe);
}

// Uses no fixture, so no pictures are loaded. The first assertion makes sure of that, as the rest
// would prove nothing with the art present.
TEST(GoldifyEffectWithoutArt, AMissingPictureEndsTheEffect) {
    ASSERT_EQ(GetImageById(IMAGE_QUEST_LEAD2GOLD_GOLD), nullptr);
    EffectsManager manager;
    auto* effect = new GoldifyEffect(1);
    manager.AddEffect(effect);
    effect->Init();
    EXPECT_TRUE(effect->mDeleteMe);
    EXPECT_EQ(effect->mWorkImage, nullptr);
    EXPECT_FALSE(effect->Repaint());
}

} // namespace
} // namespace Gliv
