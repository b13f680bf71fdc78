// What the digging goal shows beside and over the board, run headless: the
// tooltips of the tiles, the depth counter, the treasure total's blink, the
// tiles' tint by depth and the banners' length.

#include "game/app/OrvoApp.h"
#include "game/board/Piece.h"
#include "game/dialogs/DialogTestSupport.h"
#include "game/profile/Profile.h"
#include "game/quest/DigGoal.h"
#include "game/quest/TimeLimitBoard.h"

#include <gtest/gtest.h>

#include <string>

namespace Gliv {
namespace {

// Starts a fresh secret-mode digging game for each fixture test, then checks the goal's display
// queries without running the game forward. The tooltip and tint tests write tile records, piece
// flags or depth straight into the goal and board, then compare what the goal returns. The depth
// counter, the blink and the banner length are static functions that work from their arguments
// alone. mGoal points at the goal the board holds, so it is only good while mBoard lives, and it
// is null if that goal is not a DigGoal.
class DigGoalInstruments : public testing::Test {
protected:
    DigGoalInstruments() {
        mApp.mProfile = new Profile();
        mApp.mSoundManager = &mSounds;
        mBoard.mQuestId = 3;
        mBoard.mSecretMode = true;
        mBoard.mParams = {{"Goal", L"DIG"}, {"Time", L"100"}};
        // The tutorial flag is a bit index, hence the shift.
        mBoard.mTutorialFlags = 1 << FLAG_HINTS_OFF;
        mBoard.Reset();
        mBoard.NewGame();
        mGoal = dynamic_cast<DigGoal*>(mBoard.mGoal);
    }
    // This body runs before any member is destroyed, so the board and the app go down with no
    // sound manager set instead of a pointer to mSounds.
    ~DigGoalInstruments() override { mApp.mSoundManager = nullptr; }

    Testing::RequestLoggingSounds mSounds;
    OrvoApp mApp;
    TimeLimitBoard mBoard;
    DigGoal* mGoal = nullptr;
};

TEST_F(DigGoalInstruments, EachTileNamesItselfInItsTooltip) {
    ASSERT_NE(mGoal, nullptr);
    struct Case {
        int kind;
        int value;
        bool buriedHypercube;
        const wchar_t* title;
        const wchar_t* text;
    };
    // The rows sit on both sides of each change of wording: treasure turns from gold to diamonds
    // between values 3 and 4, and a buried Hypercube outranks the ROCKS text that dirt of strength
    // 2 would otherwise get.
    const Case cases[] = {
        {DigGoal::kKindArtifact, 0, false, L"ARTIFACT", L"Uncover this object for bonus points."},
        {DigGoal::kKindTreasure, 1, false, L"GOLD", L"Dig up gold to score points."},
        {DigGoal::kKindTreasure, 3, false, L"GOLD", L"Dig up gold to score points."},
        {DigGoal::kKindTreasure, 4, false, L"DIAMONDS", L"Dig up diamonds to score points."},
        {DigGoal::kKindTreasure, 9, false, L"DIAMONDS", L"Dig up diamonds to score points."},
        {DigGoal::kKindDirt, 2, true, L"HYPERCUBE", L"Uncover this buried Hypercube in order to use it."},
        {DigGoal::kKindDirt, 1, false, L"DIRT", L"Match a Gem adjacent to this block to break it up."},
        {DigGoal::kKindDirt, 2, false, L"ROCKS", L"Match 2 Gems adjacent to this block to break it up."},
        {DigGoal::kKindDirt, 3, false, L"STONES", L"Match 3 Gems adjacent to this block to break it up."},
        {DigGoal::kKindDirt, 4, false, L"DARK ROCK",
         L"This block can be destroyed only by blasting it with Special Gems."},
        {DigGoal::kKindDirt, 5, false, L"BOULDER", L"Match 4 Gems adjacent to this block to break it up."},
        {DigGoal::kKindDirt, 8, false, L"BOULDER", L"Match Multiple Gems adjacent to this block to break it up."},
    };
    Piece* piece = mBoard.GetPieceAt(4, 4);
    ASSERT_NE(piece, nullptr);
    // Without this flag the piece counts as a gem and gets no tooltip, whatever record it has.
    piece->SetFlag(PIECEFLAG_DIG_TILE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        DigGoal::TileData tile;
        tile.mKind = c.kind;
        tile.mValue = c.value;
        // One piece serves all cases, so its whole record is replaced and the Hypercube list
        // emptied each time; nothing leaks from the case before.
        mGoal->mTiles[piece->mId] = tile;
        mGoal->mHypercubeTileIds.clear();
        if (c.buriedHypercube)
            mGoal->mHypercubeTileIds.push_back(piece->mId);
        std::wstring title, text;
        ASSERT_TRUE(mGoal->GetPieceTooltip(piece, title, text));
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(text, c.text);
    }

    // A kind no rule makes has no tooltip.
    mGoal->mTiles[piece->mId].mKind = 3;
    // The filler text shows that a refused call leaves the caller's title as it was.
    std::wstring title = L"before", text = L"before";
    EXPECT_FALSE(mGoal->GetPieceTooltip(piece, title, text));
    EXPECT_EQ(title, L"before");
}

TEST_F(DigGoalInstruments, HoveringATileWithoutARecordShowsGoldAndLeavesItAlone) {
    ASSERT_NE(mGoal, nullptr);
    Piece* piece = mBoard.GetPieceAt(2, 2);
    ASSERT_NE(piece, nullptr);
    piece->SetFlag(PIECEFLAG_DIG_TILE);
    mGoal->mTiles.erase(piece->mId);
    std::wstring title, text;
    ASSERT_TRUE(mGoal->GetPieceTooltip(piece, title, text));
    EXPECT_EQ(title, L"GOLD");
    // The lookup must not insert a default record, as operator[] on the map would.
    EXPECT_EQ(mGoal->mTiles.count(piece->mId), 0u);

    // A gem is no tile.
    Piece* gem = mBoard.GetPieceAt(0, 0);
    gem->ClearFlag(PIECEFLAG_DIG_TILE);
    EXPECT_FALSE(mGoal->GetPieceTooltip(gem, title, text));
}

TEST_F(DigGoalInstruments, TheDepthCounterShowsTenthsOfRowsUpToMax) {
    // The number is depth times ten, padded to three digits: 4.5 gives 045. At 100 rows it would
    // need a fourth digit, so MAX takes over.
    const std::pair<double, const wchar_t*> cases[] = {
        {0, L"000"}, {0.5, L"005"}, {4.5, L"045"}, {12, L"120"}, {45, L"450"}, {99.9, L"999"}, {100, L"MAX"},
        {250, L"MAX"},
    };
    for (const auto& [depth, shown] : cases)
        EXPECT_EQ(DigGoal::GetDepthCounterText(depth), shown) << depth << " rows";
}

TEST_F(DigGoalInstruments, TheTotalBlinksOnTicks20To39And60To79And100To119OfItsFlash) {
    for (int ticks = 0; ticks <= 120; ++ticks) {
        // Lit spans are those where ticks / 20 is odd: 39 / 20 = 1 is lit, 40 / 20 = 2 is dark,
        // and so are both ends, 0 and 120.
        const bool on = (ticks >= 20 && ticks <= 39) || (ticks >= 60 && ticks <= 79) || (ticks >= 100 && ticks <= 119);
        EXPECT_EQ(DigGoal::IsTreasureTotalFlashing(ticks), on) << ticks << " ticks left";
    }
}

TEST_F(DigGoalInstruments, TilesDarkenAndRedden40RowsDeepThenStay) {
    ASSERT_NE(mGoal, nullptr);
    struct Case {
        double depth;
        int row;
        bool darker;
        int tint;
    };
    // Expected tints follow depth + row - 4, held to 0..40. Depth 16, row 8 gives 20 of 40, so red
    // falls halfway from 255 to 85 (170) and green and blue halfway from 255 to 55 (155). The
    // darker results also carry a full alpha byte, which the plain ones lack, and the comparison
    // is exact. Averaging with 63 fits them: (85 + 63) / 2 = 74, or 0x4A.
    const Case cases[] = {
        {0, 0, false, 0xFFFFFF},
        {0, 3, false, 0xFFFFFF},
        // Row 4 at depth 0 is where the tint starts: none yet.
        {0, 4, false, 0xFFFFFF},
        // 20 rows on: half way.
        {16, 8, false, (170 << 16) | (155 << 8) | 155},
        // 45 rows deep and more: (85, 55, 55).
        {45, 0, false, (85 << 16) | (55 << 8) | 55},
        {90, 7, false, (85 << 16) | (55 << 8) | 55},
        // The lower band's tint moves half-way towards a dark grey.
        {0, 0, true, static_cast<int>(0xFF9F9F9Fu)},
        {45, 0, true, static_cast<int>(0xFF4A3B3Bu)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.depth << " rows, row " << c.row);
        mGoal->mDepth = c.depth;
        EXPECT_EQ(mGoal->GetTileTint(c.row, c.darker), c.tint);
    }
}

// Needs no fixture, since the length depends only on the all-clear argument.
TEST(DigGoalBanners, ClearedShowsFor300TicksAndAllClearFor600) {
    EXPECT_EQ(DigGoal::GetBannerTicks(false), 300);
    EXPECT_EQ(DigGoal::GetBannerTicks(true), 600);
}

} // namespace
} // namespace Gliv
