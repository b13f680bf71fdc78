// Rows of tiles from the layout or from the per-depth curves, artifact
// burial, the scroll that brings new rows up from below, and the goal's step.

#include "animation/QuilAnim.h"
#include "foundation/StringUtils.h"
#include "game/app/DialogIds.h"
#include "game/app/OpenDialogs.h"
#include "game/app/Utils.h"
#include "game/app/WindowedButtonWidget.h"
#include "game/board/LightningStorm.h"
#include "game/effects/Background.h"
#include "game/effects/DiamondEffect.h"
#include "game/effects/EffectsManager.h"
#include "game/quest/BlingParticleEffect.h"
#include "game/quest/DigGoal.h"
#include "game/quest/DigGoalSupport.h"
#include "game/quest/GoldCollectEffect.h"
#include "game/quest/QuestBoard.h"
#include "particles/PIEffect.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace Gliv {

using namespace DigSupport;

namespace {

// In design units; UpdateTutorialTooltip scales it with Px when it asks for the bubble.
constexpr int kTutorialTooltipWidth = 320;
// A storm of this kind still looking for its target holds the signals back.
constexpr int kStormKindSeeking = 7;

// StepUpdate repeats the first curve for as long as a scroll is due, and fades out through the
// second once it no longer is.
const char* const kDrillPulseCurve = "b+0,1,0.01,0.75,#########    Y~###     G####";
const char* const kDrillPulseEnd = "b+0,1,0.01,1,~###         ~####";
const char* const kDrillFlashCurve = "b+0,1,0.01,1,#### B~###B~###        ?####";
const char* const kScrollShakeCurve = "b+0,10,0.01,1.5,#7GX  |~###    =~P##  f#:g2";

QuilAnim* DiggingAnim() { return GetQuilAnimById(GetResourceIdByName("QUILANIM_QUEST_DIG_DIAMONDMINEUI")); }

int RoundToInt(double value) { return static_cast<int>(Utils::Round(static_cast<float>(value))); }

} // namespace

// Turns the pieces already standing in rows startRow to the bottom into tiles, from the layout or
// at random, and buries artifacts among them. ShiftBoardUp passes the bottom row alone, after it
// has put fresh gems there. Cells without a piece are skipped, so the pieces must exist before the
// call.
void DigGoal::FillRows(int startRow) {
    QuestBoard* board = mQuestBoard;
    bool columnSeen[kBoardCols];
    // Filling from row 0, the first tile met in a column is its top. For a later start row the
    // columns count as seen already, so tiles scrolled in from below are not marked mColumnTop.
    std::fill(std::begin(columnSeen), std::end(columnSeen), startRow != 0);
    int minRow = kBoardRows;
    // Rounds up, so that a partly filled last row still counts as a row.
    const int layoutRows = static_cast<int>((mGridTiles.size() + kBoardCols - 1) / kBoardCols);

    for (int row = std::max(startRow, 0); row < kBoardRows; ++row) {
        const int depth = static_cast<int>(GetCurrentDepth());

        // The artifacts that may be buried in this row: the deepest groups
        // first, as many as the range curve allows.
        mArtifactPool.clear();
        // The map sorts by minimum depth, so walking it backwards gives the deepest groups first.
        std::map<int, std::vector<int>> groups;
        for (int i = 0; i < static_cast<int>(mArtifacts.size()); ++i) {
            const auto placed = [i](const std::vector<int>& list) {
                return std::find(list.begin(), list.end(), i) != list.end();
            };
            if (mArtifacts[static_cast<size_t>(i)].mMinDepth <= depth && !placed(mArtifactsPlaced) &&
                !placed(mArtifactsFound))
                groups[mArtifacts[static_cast<size_t>(i)].mMinDepth].push_back(i);
        }
        const int wanted = RoundToInt(mArtifactPossRange.GetOutValue(mRowsGenerated));
        for (auto group = groups.rbegin(); group != groups.rend(); ++group) {
            std::vector<int>& members = group->second;
            // Shuffles within one depth group, so that when the cap cuts a group short, chance
            // decides which of its members get in.
            for (int i = 1; i < static_cast<int>(members.size()); ++i)
                std::swap(members[static_cast<size_t>(i)], members[static_cast<size_t>(DealRand(i + 1))]);
            for (int member : members)
                if (static_cast<int>(mArtifactPool.size()) < wanted)
                    mArtifactPool.push_back(member);
        }
        // After the reversal the deepest artifacts sit at the end of the pool, so a spread value
        // near 1 picks a deep one and a value near 0 a shallow one.
        std::reverse(mArtifactPool.begin(), mArtifactPool.end());

        // Without generated rows, a 20-row layout asked for row 21 steps back by eight to row 13.
        // A layout shorter than the board can step below 0, which inLayout then rejects, so the
        // cell reads as empty. With generated rows there is no stepping back: rows past the layout
        // are dealt at random.
        int layoutRow = depth + row;
        if (!mGenerateRows && layoutRows > 0)
            // Beyond its end the layout repeats its last eight rows.
            while (layoutRow >= layoutRows)
                layoutRow -= kBoardRows;
        const bool inLayout = layoutRow >= 0 && layoutRow < layoutRows;

        std::vector<Piece*> candidates;
        for (int col = 0; col < kBoardCols; ++col) {
            Piece* piece = board->GetPieceAt(row, col);
            if (piece == nullptr)
                continue;
            // Artifacts are buried in the secret setting only. Scramblers and tiles the layout
            // spells out with a digit lose eligibility below, which leaves the randomly dealt
            // ones.
            bool eligible = IsSecretSetting();
            bool created = false;
            TileData* tile = nullptr;
            if (!mGenerateRows || inLayout) {
                GridData::TileData cell;
                const size_t index = static_cast<size_t>(col + kBoardCols * std::max(layoutRow, 0));
                // Missing cells of a short last row read as empty.
                if (inLayout && index < mGridTiles.size())
                    cell = mGridTiles[index];
                int digit = cell.mValue;
                const wchar_t letter = ToUpperChar(cell.mLetter);
                bool digitCounts = true;
                // An H without a digit is an open Hypercube and gets no tile. An H with a digit is
                // buried: the piece's id is remembered here and the digit below makes ordinary
                // dirt of that value over it.
                if (letter == L'H') {
                    if (digit == 0) {
                        board->MakeHypercube(piece, true);
                        digitCounts = false;
                    } else {
                        mHypercubeTileIds.push_back(piece->mId);
                    }
                } else if (letter == L'S') {
                    piece->SetFlag(PIECEFLAG_SCRAMBLER);
                    piece->mCanScramble = false;
                    eligible = false;
                } else if (letter == L'R' && mGenerateRows) {
                    tile = GenerateRandomTile(mRowsGenerated, piece, &created);
                }
                if (digitCounts && digit != 0) {
                    // Indexing creates the record if the piece has none. Letters other than M and
                    // A all give dirt, so a bare digit and a buried Hypercube share this path.
                    tile = &mTiles[piece->mId];
                    piece->SetFlag(PIECEFLAG_DIG_TILE);
                    const int kind = letter == L'M' ? kKindTreasure : letter == L'A' ? kKindArtifact : kKindDirt;
                    SetupTile(*tile, kind, digit, piece);
                    created = true;
                    eligible = false;
                }
            } else {
                tile = GenerateRandomTile(mRowsGenerated, piece, &created);
            }

            bool due = false;
            if (tile != nullptr) {
                // Tested before the decrement: with a countdown of 2, the tiles see 2, 1 and 0,
                // and the third one is due. Every tile counts, layout tiles included, and later
                // tiles stay due until the countdown is reset.
                due = mTilesUntilArtifact <= 0;
                --mTilesUntilArtifact;
                tile->mColumnTop = !columnSeen[col];
                columnSeen[col] = true;
                if (due && eligible)
                    candidates.push_back(piece);
            }
            // A tile stays put and can only be destroyed. Its colour becomes -1, replacing the gem
            // colour ShiftBoardUp may just have dealt to the piece.
            if (created) {
                piece->mCanScramble = false;
                piece->mCanSelect = false;
                piece->mCanMove = false;
                piece->mCanDestroy = true;
                piece->mColor = -1;
                piece->mX = static_cast<float>(col * kCellSize);
                piece->mY = static_cast<float>(row * kCellSize);
                // Remembers the highest row that received a tile, for the rise distance after the
                // loop.
                minRow = std::min(minRow, row);
            }
            // Runs inside the column loop, so the choice is among the due tiles met so far in this
            // row. With an empty pool nothing is buried and the countdown stays expired.
            if (due && tile != nullptr && !candidates.empty() && !mArtifactPool.empty()) {
                Piece* chosen = candidates[static_cast<size_t>(DealRand()) % candidates.size()];
                const int last = static_cast<int>(mArtifactPool.size()) - 1;
                // With five artifacts in the pool last is 4, so a spread value of 0.7 gives 2.8,
                // rounded to index 3. The clamp keeps the index valid should the curve leave the
                // range 0 to 1.
                const int pick =
                    std::clamp(static_cast<int>(Utils::Round(mArtifactSpread.GetValue(DealRandFloat()) * last)), 0,
                               last);
                const int artifact = mArtifactPool[static_cast<size_t>(pick)];
                // The tile already has a record as treasure or dirt; setting it up again turns it
                // into an artifact tile whose value is the index into mArtifacts.
                TileData& buried = mTiles[chosen->mId];
                chosen->SetFlag(PIECEFLAG_DIG_TILE);
                SetupTile(buried, kKindArtifact, artifact, chosen);
                // The placed list keeps the artifact out of the pools of later rows; erasing it
                // from the pool keeps it from being picked twice in this one.
                mArtifactsPlaced.push_back(artifact);
                mArtifactPool.erase(mArtifactPool.begin() + pick);
                ResetArtifactCountdown(false);
            }
        }
        if (mGenerateRows)
            ++mRowsGenerated;
    }
    // The higher the topmost tile, the longer the rise: a tile in row 3 gives six steps of
    // kRisePerRow. If no tile was made, minRow is still kBoardRows.
    mTileRiseDistance = kRiseBaseDistance + kRisePerRow * (9 - minRow);
    UpdateScrollingPieces();
}

// Deals treasure with the chance given by the curves at x, the count of generated rows, and dirt
// otherwise. It sets created but never clears it, so the caller must start it at false.
DigGoal::TileData* DigGoal::GenerateRandomTile(double x, Piece* piece, bool* created) {
    const double minBrick = mMinBrickStrPerLevel.GetOutValue(x);
    const double maxBrick = mMaxBrickStrPerLevel.GetOutValue(x);
    const double minMine = mMinMineStrPerLevel.GetOutValue(x);
    const double maxMine = mMaxMineStrPerLevel.GetOutValue(x);
    const double mineProb = mMineProbPerLevel.GetOutValue(x);
    const double darkRock = mDarkRockFrequency.GetOutValue(x);

    TileData& tile = mTiles[piece->mId];
    piece->SetFlag(PIECEFLAG_DIG_TILE);
    *created = true;
    if (mineProb > DealRandFloat()) {
        // The spread curve places the strength between the two bounds: with bounds 2 and 6 a
        // spread of 0.5 gives 4. After the clamp to 1 to 7, GetPieceTooltip calls values up to 3
        // gold and higher ones diamonds.
        const double strength = minMine + mMineStrSpread.GetValue(DealRandFloat()) * (maxMine - minMine);
        SetupTile(tile, kKindTreasure, std::clamp(RoundToInt(strength), 1, 7), piece);
        return &tile;
    }
    double strength = minBrick + mBrickStrSpread.GetValue(DealRandFloat()) * (maxBrick - minBrick);
    // Dirt in the two outermost columns has its strength scaled by a curve of its own, before
    // rounding.
    if (piece->mCol == 0 || piece->mCol == kBoardCols - 1)
        strength *= mEdgeBrickStrPerLevel.GetOutValue(x);
    int value = RoundToInt(strength);
    // Results of 6 and more, and the two special values themselves, are dealt again between dark
    // rock and hard dirt. Dark rock therefore comes only from its frequency curve, never straight
    // from the strength.
    if (value >= 6 || value == kDarkRock || value == kHardDirt)
        value = darkRock >= DealRandFloat() ? kDarkRock : kHardDirt;
    // A low strength can round to 0 or less; the weakest dirt has value 1.
    if (value <= 0)
        value = 1;
    SetupTile(tile, kKindDirt, value, piece);
    return &tile;
}

// Frees the pieces that left the board, and leaves a list of the given number of empty slots.
// ShiftBoardUp asks for one per column, to hold the row about to leave; StepUpdate asks for none
// once the scroll is over.
void DigGoal::DeleteScrolledOffPieces(size_t slots) {
    // The board hears of each deletion and may clear its entry meanwhile.
    const std::vector<Piece*> leaving = std::exchange(mScrolledOffPieces, std::vector<Piece*>(slots, nullptr));
    for (Piece* piece : leaving) {
        if (piece == nullptr)
            continue;
        // The tile's effects and record go before the piece, as the record is found through the
        // piece's id.
        auto tile = mTiles.find(piece->mId);
        if (tile != mTiles.end()) {
            ReleaseTileEffects(tile->second);
            mTiles.erase(tile);
        }
        delete piece;
    }
}

// Moves the whole board up one row, fills the bottom row afresh and makes sure a move exists. Rows
// are handled from the top down, because each one moves into the row just vacated; the other
// direction would overwrite pieces not yet moved.
void DigGoal::ShiftBoardUp() {
    QuestBoard* board = mQuestBoard;
    DeleteScrolledOffPieces(kBoardCols);

    const std::vector<int> colors = board->GetNewGemColors();
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            Piece* piece = board->GetPieceAt(row, col);
            if (row == 0) {
                // Keeps the flags and colours of the last two rows to leave, the newer at index 1.
                // They are copies, so they outlast the pieces.
                mScrolledOffRows[0][col] = mScrolledOffRows[1][col];
                mScrolledOffRows[1][col] = piece != nullptr ? ScrolledOffCell{piece->mFlags, piece->mColor}
                                                            : ScrolledOffCell{};
                if (piece != nullptr) {
                    // The piece leaves the board but is not deleted yet: the list owns it until
                    // the next shift or the end of the scroll. It keeps its tile record until
                    // then.
                    mScrolledOffPieces[static_cast<size_t>(col)] = piece;
                    piece->ClearBoundEffects();
                    piece->mX = static_cast<float>(col * kCellSize);
                    piece->mY = static_cast<float>(-kCellSize);
                    board->mBoard[0][col] = nullptr;
                }
            } else {
                // An empty cell moves up too, or the cell above would keep
                // the piece that has already moved on.
                board->mBoard[row][col] = nullptr;
                board->mBoard[row - 1][col] = piece;
                if (piece != nullptr) {
                    piece->mRow = row - 1;
                    piece->mX = static_cast<float>(col * kCellSize);
                    piece->mY = static_cast<float>((row - 1) * kCellSize);
                }
            }
            if (row == kBoardRows - 1) {
                Piece* fresh = board->CreatePiece(kBoardRows - 1, col);
                board->RegisterPieceId(fresh->mId, fresh);
                if (!colors.empty()) {
                    fresh->mColor = colors[static_cast<size_t>(DealRand()) % colors.size()];
                    int move[4] = {};
                    // Deals the colour again while FindMove still reports a move for the fresh
                    // gem, so that the new row seldom brings ready moves. After 25 retries the
                    // last colour stands.
                    for (int tries = 0; tries < 25 && board->FindMove(move, 0, kBoardRows, kBoardCols, fresh, false);
                         ++tries)
                        fresh->mColor = colors[static_cast<size_t>(DealRand()) % colors.size()];
                }
            }
        }
    }
    // Must follow the loop, since it converts the fresh bottom pieces and overrides the colours
    // just dealt to them.
    FillRows(kBoardRows - 1);

    int move[4] = {};
    // If the shifted board offers no move, a random piece of the top row becomes a Hypercube. The
    // tries are there to skip empty cells.
    if (!board->FindMove(move, 0, kBoardRows, kBoardCols, nullptr, false)) {
        for (int tries = 0; tries < 49; ++tries) {
            Piece* piece = board->GetPieceAt(0, DealRand(kBoardCols));
            if (piece != nullptr) {
                board->MakeHypercube(piece, true);
                break;
            }
        }
    }
}

// Advances the scroll by one tick and shifts the board whenever progress enters a new row. With
// two rows per scroll, it shifts on first leaving 0 and on passing 1; reaching 2 shifts nothing,
// so two rows make two shifts.
void DigGoal::StepScroll() {
    if (!mScrollCurve.IsRunning())
        return;
    const int rows = GetDigCountPerScroll();
    const double before = mScrollCurve.GetOutValue() * rows;
    mScrollCurve.IncInValue();
    const double after = mScrollCurve.GetOutValue() * rows;
    if (static_cast<int>(after) < rows &&
        (static_cast<int>(after) != static_cast<int>(before) || (before == 0 && after != before)))
        ShiftBoardUp();
    if (!mScrollCurve.IsRunning()) {
        // The depth is added in one go at the end, and a double dig counts twice: 2 rows per
        // scroll add 4. The curve is then set back to 0, so that its end value is not left
        // standing as progress.
        mDepth += static_cast<int>(mScrollCurve.GetOutValue()) * mDigCountPerScroll * (mDoubleDig ? 2 : 1);
        mScrollCurve.SetConstant(0);
    }
}

// Places each tile below its own cell by the share of the rise still to go: at a curve value of
// 0.5, a distance of 400 at full art height puts it 200 lower.
void DigGoal::UpdateScrollingPieces() {
    if (!mTileRiseCurve.IsRunning())
        return;
    const double rise = mTileRiseCurve.GetOutValue();
    for (auto& [id, tile] : mTiles) {
        Piece* piece = mQuestBoard->GetPieceById(id);
        if (piece == nullptr)
            continue;
        piece->mX = static_cast<float>(piece->mCol * kCellSize);
        piece->mY = static_cast<float>(piece->mRow * kCellSize + mTileRiseDistance * rise * ArtHeight() / 1200.0);
    }
}

// Gives the part of a row still to scroll, in design units: at depth 3.25 it is 128 - 32 = 96. It
// starts near 128 right after ShiftBoardUp has moved the pieces up a cell, and shrinks to 0 before
// the next shift, which hides the jump.
int DigGoal::GetScrollOffset() {
    if (!IsSecretSetting())
        return 0;
    const double value = mScrollCurve.GetOutValue();
    if (!(value > 0 && value < 0.999))
        return 0;
    const double depth = GetCurrentDepth();
    return static_cast<int>(128 - 128 * (depth - static_cast<int>(depth)));
}

void DigGoal::StartScroll() {
    QuestBoard* board = mQuestBoard;
    board->mNeverAllowCascades = mNeverAllowCascades;
    // A double dig needs a board without a single tile. The inner break leaves only the columns;
    // the outer loop then stops on the cleared flag.
    mDoubleDig = true;
    for (int row = 0; row < kBoardRows && mDoubleDig; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            if (IsTile(board->GetPieceAt(row, col))) {
                mDoubleDig = false;
                break;
            }
    // Compared with the depth before this scroll. A double dig takes the later threshold even from
    // depth 0, and at other depths the threshold stays as it is.
    if (mDepth == 2 || mDoubleDig)
        mQuestBoard->mPowerGemThreshold = mPowerGemThresholdDepth40;
    else if (mDepth == 0)
        mQuestBoard->mPowerGemThreshold = mPowerGemThresholdDepth20;
    mQuestBoard->SetColorCount(6);
    mDrillFlash.SetCurveMatched(kDrillFlashCurve, nullptr, 0.01);
    mQuestBoard->AddTimeBonus(mDoubleDig);
    PlayNamed("SOUND_DIAMOND_MINE_DIG");
    ResumeScroll(0);
}

// Starts the scroll, or picks it up again the given number of ticks in. The skipped ticks advance
// the curve without StepScroll, so no rows are shifted and no depth is added for them.
void DigGoal::ResumeScroll(int updates) {
    if (QuilAnim* anim = DiggingAnim())
        anim->Play("drill", true);
    mScrollCurve.SetCurve(kScrollCurve);
    // The shake is tied to the scroll curve, which must therefore be set first; StepUpdate
    // advances the scroll and never the shake itself.
    mShakeCurve.SetCurve(kScrollShakeCurve, &mScrollCurve);
    for (int i = 0; i < updates; ++i)
        mScrollCurve.IncInValue();
}

void DigGoal::UpdateTutorialTooltip() {
    QuestBoard* board = mQuestBoard;
    // Cleared on every call, so it is true only if the bubble was requested in this very tick.
    mTutorialBubbleUp = false;
    // An untimed quest has no clock to wait for.
    const int timeLimit = board->GetTimeLimit();
    // The division makes the first tick count: with a limit of 90, 9000 ticks left give 90 and the
    // clock has not started, while 8999 give 89 and it has.
    const bool clockStarted = timeLimit == 0 || timeLimit - board->GetTicksLeft() / 100 > 0;
    if (!clockStarted || mTutorialPieceId == -1)
        return;
    Piece* piece = IsSecretSetting() ? board->GetPieceAt(2, 3) : board->GetPieceAt(4, 5);
    if (piece == nullptr || piece->mId != mTutorialPieceId)
        return;
    // The tutorial is over once the player takes a gem: the bubble goes and
    // the clock runs on.
    if (board->GetSelectedPiece() != nullptr) {
        mTutorialPieceId = -1;
        return;
    }
    // Setting the flag at once keeps the hint flash from starting again each tick, while the
    // bubble below is still requested every time.
    if (board->WantTutorial(kDigTutorial)) {
        board->StartHintFlash(piece);
        board->SetTutorialFlag(kDigTutorial, true);
    }
    board->mHintTimer = 0;
    // The board holds tooltips back while its first tooltip fade is not at 0.
    if (board->mTooltipFade[0].GetOutValue() == 0 && gOrvoApp != nullptr && gOrvoApp->mFactories.mRequestTooltip) {
        // The middle of the piece's cell: design units scaled to pixels, then added to the board's
        // own pixel position.
        const TPoint<int> anchor(board->mX + Px(GetBoardX() + static_cast<int>(piece->mX) + kCellSize / 2),
                                 board->mY + Px(GetBoardY() + static_cast<int>(piece->mY) + kCellSize / 2));
        gOrvoApp->mFactories.mRequestTooltip(board, mTutorialHeader, mTutorialText, anchor, Px(kTutorialTooltipWidth),
                                             1, 0, 0, static_cast<int>(0xFFFFFFFF));
        mTutorialBubbleUp = true;
    }
}

// One tick of the goal. Effects and the tile rise come first, then the scroll, the base goal's
// step and the checked pieces, and only then the decision whether the next scroll is due, so that
// it sees the board as this tick left it.
void DigGoal::StepUpdate() {
    QuestBoard* board = mQuestBoard;
    const bool secret = IsSecretSetting();
    if (secret) {
        mBoardOffsetX = -30;
        mBoardOffsetY = 56;
        if (board->mBackground != nullptr) {
            // While the board is fully shown the goal draws the shaft itself.
            board->mBackground->mVisible = board->GetBoardAlpha() != 1;
        }
        const bool backgroundShown = board->mBackground != nullptr && board->mBackground->mVisible;
        board->mCheckerColor1 = backgroundShown ? Color(6, 6, 6, 160) : Color(77, 61, 40, 255);
        board->mCheckerColor2 = backgroundShown ? Color(24, 24, 24, 160) : Color(88, 72, 51, 255);
        if (gOrvoApp != nullptr && gOrvoApp->mResizeWidget != nullptr)
            gOrvoApp->mResizeWidget->MarkDirty();
    }
    if (mRowsClearEffectOn && mRowsClearEffect != nullptr)
        mRowsClearEffect->Update();
    if (mAllClearEffectOn && mAllClearEffect != nullptr)
        mAllClearEffect->Update();

    for (size_t i = 0; i < mCollectEffects.size();) {
        GoldCollectEffect* effect = mCollectEffects[i];
        // An effect that finished is deleted on the following tick. The index stays put after the
        // erase, because the next effect has moved into its place.
        if (effect->mFinished) {
            delete effect;
            mCollectEffects.erase(mCollectEffects.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        effect->Update();
        ++i;
    }

    // The rise waits while the help dialog is open.
    if (!GameDialogOpen(kDialogHelp)) {
        const bool rising = mTileRiseCurve.IsRunning();
        mTileRiseCurve.IncInValue();
        // The rise ends with every tile in its own cell, whatever the
        // curve's last value, so that the falling gems find them there.
        if (rising && !mTileRiseCurve.IsRunning())
            for (auto& [id, tile] : mTiles)
                if (Piece* piece = board->GetPieceById(id)) {
                    piece->mX = static_cast<float>(piece->mCol * kCellSize);
                    piece->mY = static_cast<float>(piece->mRow * kCellSize);
                }
    }

    for (auto& [id, tile] : mTiles) {
        if (tile.mDiamond != nullptr)
            tile.mDiamond->UpdateSparkles();
        if (tile.mDigEffect != nullptr)
            tile.mDigEffect->Update();
        if (tile.mSparkle != nullptr) {
            Piece* piece = board->GetPieceById(id);
            // A piece that scrolled off keeps its row number and its record for a while, so the
            // row alone is not enough: the cell must still hold this very piece.
            tile.mSparkle->SetVisible(piece != nullptr && piece->mRow < kTopRows &&
                                      board->GetPieceAt(piece->mRow, piece->mCol) == piece);
        }
    }

    if (mPointsEffects != nullptr)
        mPointsEffects->Update();
    ++mUpdateCount;

    if (mScrollCurve.IsRunning()) {
        StepScroll();
        if (mScrollCurve.IsRunning() && board->mBackground != nullptr)
            board->mBackground->MarkDirty();
    }
    // The per-tick counts are cleared before the base step and the piece checks, so they begin
    // each tick at zero.
    std::fill(std::begin(mDugThisTick), std::end(mDugThisTick), 0);
    std::fill(std::begin(mSmashedThisTick), std::end(mSmashedThisTick), 0);
    QuestGoal::StepUpdate();
    if (mTreasureFlashTicks > 0)
        --mTreasureFlashTicks;

    ProcessCheckPieces();
    UpdateTutorialTooltip();
    mCheckPieces.clear();

    if (!mScrollCurve.IsRunning()) {
        // The rock tutorial waits for the scroll to end. The id is dropped even if the rock is
        // gone by then, so it is offered once.
        if (mRockTutorialPieceId != -1 && board->WantTutorial(kRockTutorial)) {
            if (Piece* rock = board->GetPieceById(mRockTutorialPieceId))
                board->DeferTutorial(kRockTutorial, rock);
            mRockTutorialPieceId = -1;
        }
        DeleteScrolledOffPieces(0);
    }

    if (mDigEffects != nullptr)
        mDigEffects->Update();
    if (mOverlayEffects != nullptr)
        mOverlayEffects->Update();
    for (auto& [id, tile] : mTiles)
        if (Piece* piece = board->GetPieceById(id))
            piece->mShakeAmount = 0;

    const bool due = secret && mScrollEnabled && !mScrollCurve.IsRunning() && AreTopRowsClearOfTiles(false);
    if (due) {
        // The curve is set only when not running; setting it every tick would hold the pulse at
        // its start.
        if (!mDrillPulse.IsRunning()) {
            mDrillPulse.SetCurve(kDrillPulseCurve);
            mDrillPulse.SetMode(CurvedVal::MODE_WRAP);
        }
        const bool canStart = board->IsBoardStill() && board->mQueuedMoves.empty() &&
                              board->mDeferredTutorials.empty() && !GameDialogOpen(kDialogHint);
        if (canStart) {
            StartScroll();
        } else {
            // While the scroll is due but something still moves or waits, cascades are held off.
            // StartScroll or the branch for no scroll due puts the quest's own setting back.
            board->mNeverAllowCascades = true;
            // Once 100 updates have passed, the stamp moves along with the update count, so the
            // signal does not age any further while the scroll waits.
            if (mAllClearTick > 0 && mUpdateCount - mAllClearTick > 99)
                ++mAllClearTick;
        }
        const bool stormSeeking = std::any_of(board->mLightningStorms.begin(), board->mLightningStorms.end(),
                                              [](const LightningStorm* storm) {
                                                  return storm->mKind == kStormKindSeeking && storm->mTargetColor == -1;
                                              });
        if (!stormSeeking) {
            const bool tilesLeft = !AreTopRowsClearOfTiles(true);
            // Each signal fires once, as its stamp then blocks it. The signal for the whole board
            // can still follow the one for the top rows, but not the other way round.
            if (tilesLeft && mAllClearTick <= 0 && mRowsClearTick <= 0) {
                mRowsClearTick = mUpdateCount;
                mRowsClearEffectOn = true;
                if (mRowsClearEffect != nullptr)
                    mRowsClearEffect->ResetAnim();
                PlayNamed("SOUND_DIAMOND_MINE_DIG_LINE_HIT");
            } else if (!tilesLeft && mAllClearTick <= 0) {
                mAllClearTick = mUpdateCount;
                mAllClearEffectOn = true;
                if (mAllClearEffect != nullptr)
                    mAllClearEffect->ResetAnim();
                PlayNamed("SOUND_DIAMOND_MINE_DIG_LINE_HIT_MEGA");
            }
        }
    } else {
        board->mNeverAllowCascades = mNeverAllowCascades;
        if (mDrillPulse.IsRunning()) {
            mDrillPulse.SetMode(CurvedVal::MODE_CLAMP);
            mDrillPulse.SetCurveMatched(kDrillPulseEnd, nullptr, 0.01);
        }
        mDrillPulseCount = 0;
        // Values of 0 and below mean no signal is pending, so after more than 300 updates, or 600
        // for the whole board, the signal may fire again.
        if (mRowsClearTick > 0 && mUpdateCount - mRowsClearTick > 300)
            mRowsClearTick = -1;
        if (mAllClearTick > 0 && mUpdateCount - mAllClearTick > 600)
            mAllClearTick = -1;
    }

    const double pulseBefore = mDrillPulse.GetOutValue();
    mDrillPulse.IncInValue();
    const double pulseAfter = mDrillPulse.GetOutValue();
    // Counts a pulse when the value rises through 0.1, as from 0.08 to 0.12, so once per wave. The
    // first starts the drill's warm-up animation, and from the third on each one sounds the
    // notice.
    if (pulseBefore < 0.1 && pulseAfter >= 0.1) {
        ++mDrillPulseCount;
        if (mDrillPulseCount == 1) {
            if (QuilAnim* anim = DiggingAnim())
                anim->Play("predrill", true);
        }
        if (mDrillPulseCount >= 3)
            PlayNamed("SOUND_DIAMOND_MINE_DIG_NOTIFY");
    }
    mDrillFlash.IncInValue();

    if (QuilAnim* anim = DiggingAnim())
        anim->Update();
    // The pieces ride the scroll offset through GetBoardY; the checkerboard
    // under them stays where it is.
    board->mDrawShiftY = -GetScrollOffset();

    const int shake = mShakeCurve.IsRunning() ? static_cast<int>(mShakeCurve.GetOutValue()) : 0;
    // Truncation can give 0, which must not reach the remainder. A strength of 10 shakes each axis
    // by -5 to 4.
    if (shake > 0) {
        board->mShakeX = Rand() % shake - shake / 2;
        board->mShakeY = Rand() % shake - shake / 2;
    } else {
        board->mShakeX = board->mShakeY = 0;
    }

    UpdateHypercubeTiles();
}

} // namespace Gliv
