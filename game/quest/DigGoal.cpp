/*
 * Runs the digging quest: it sets up the effects and the treasure pile, reads the quest's
 * parameters, prepares single tiles and answers the board's questions about layout, clock and game
 * end. The constructor comes first; ReadQuestParams then loads the artifacts and curves and, for a
 * new game, deals the rows. Many answers turn on the board's mSecretMode: with it the goal
 * supplies its own background, countdown bar and end dialog, without it the plain Board answer or
 * a refusal is given. The scroll curve ties the rest together, since while it runs play is
 * blocked, the clock stands still and the depth moves on.
 */
#include "game/app/DiscardWidget.h"
#include "game/quest/DigGoal.h"

#include "animation/QuilAnim.h"
#include "foundation/StringUtils.h"
#include "foundation/Utils.h"
#include "framework/Dialog.h"
#include "game/app/DialogIds.h"
#include "game/app/WindowedButtonWidget.h"
#include "game/effects/DiamondEffect.h"
#include "game/effects/EffectsManager.h"
#include "game/quest/BlingParticleEffect.h"
#include "game/quest/DigBackground.h"
#include "game/quest/DigGoalSupport.h"
#include "game/quest/GoldCollectEffect.h"
#include "game/quest/QuestBoard.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"
#include "particles/PIEffect.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <climits>
#include <cwchar>

namespace Gliv {

using namespace DigSupport;

namespace {

constexpr int kTutorialSeed = 40000000;
// Goal widget offset, side-panel shift and countdown bar of the mine, in
// design units.
constexpr int kGoalWidgetOffset = 265;
constexpr int kSidePanelShift = 75;
constexpr int kBarX = 486;
constexpr int kBarY = 28;
constexpr int kBarWidth = 920;
constexpr int kBarHeight = 88;

const char* const kShakeCurve = "b+0,10,0.01,1,#7GX  |~###    =~P##  f#:g1";

// A missing key reads as empty text and so gives 0; a number too large for an int is held at the
// nearer end of its range.
int ReadInt(QuestBoard* board, const char* key) {
    const long value = std::wcstol(board->mParams[key].c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

std::string ReadCurve(QuestBoard* board, const char* key) { return NarrowString(board->mParams[key]); }

// The list is not emptied here, so a caller that wants only the new values clears it first.
void AppendInts(QuestBoard* board, const char* key, std::vector<int>& out) {
    Utils::SplitAndConvertStr<int>(board->mParams[key], out, L',', true, -1);
}

// Centre of an image's placement, halves truncated.
TPoint<int> PlacementCenter(const char* name) {
    const int id = GetResourceIdByName(name);
    Image* image = GetImageById(id);
    // Image sizes are in pixels and offsets in design units, so the size is converted before it is
    // halved: 90 pixels at an art height of 900 are 120 units, which adds 60. A missing image adds
    // nothing.
    const int w = image != nullptr ? image->GetWidth() * 1200 / ArtHeight() : 0;
    const int h = image != nullptr ? image->GetHeight() * 1200 / ArtHeight() : 0;
    return TPoint<int>(GetImageOffsetXById(id) + w / 2, GetImageOffsetYById(id) + h / 2);
}

QuilAnim* DiggingAnim() { return GetQuilAnimById(GetResourceIdByName("QUILANIM_QUEST_DIG_DIAMONDMINEUI")); }

// The goal gets a duplicate of its own, which its destructor deletes; the shared resource is left
// alone. A missing effect gives null.
PIEffect* CopyEffect(const char* name) {
    PIEffect* effect = GetPIEffectById(GetResourceIdByName(name));
    return effect != nullptr ? effect->Duplicate() : nullptr;
}

} // namespace

DigGoal::DigGoal(QuestBoard* board) : QuestGoal(board), mDealRand(static_cast<unsigned>(Rand())) {
    mNeverAllowCascades = true;
    // The choices in this constructor follow mSecretMode as the board has it now. ReadQuestParams
    // can switch it on later and does not repeat them.
    if (IsSecretSetting()) {
        if (gOrvoApp != nullptr && gOrvoApp->mResizeWidget != nullptr)
            gOrvoApp->mResizeWidget->mVisible = false;
        mQuestBoard->mBoardStyle = 1;
        // The buttons of the quest style give way to those of the timed modes.
        mQuestBoard->DeleteButtons();
        mQuestBoard->CreateButtons();
    }
    if (QuilAnim* anim = DiggingAnim())
        anim->Play("idle", true);

    mQuestBoard->mScramblesLeft = 1;
    // A constant stands in until ReadQuestParams loads the quest's own curve.
    mArtifactPossRange.SetConstant(12);
    mQuestBoard->mShowPointGoal = !IsSecretSetting();
    mRowsClearEffect = CopyEffect("PIEFFECT_QUEST_DIG_DIG_LINE_HIT");
    mAllClearEffect = CopyEffect("PIEFFECT_QUEST_DIG_DIG_LINE_HIT_MEGA");
    mDrillPulse.SetConstant(0);
    mDrillPulse.SetMode(CurvedVal::MODE_CLAMP);
    mDrillFlash.SetConstant(0);

    // The pile lies between the chest's side walls.
    const TPoint<int> a = PlacementCenter("IMAGE_QUEST_DIG_BOARD_PARTICLE_WALL_0");
    const TPoint<int> b = PlacementCenter("IMAGE_QUEST_DIG_BOARD_PARTICLE_WALL_3");
    // Top and height work together: the top is 100 above the first wall's centre and the height
    // adds that 100 back, so the bottom edge falls exactly on the second wall's centre. With
    // centres at y 900 and 1000 the pile starts at 800 and is 200 high.
    mPileX = a.mX - 160;
    mPileY = a.mY - 100;
    mPileWidth = b.mX + 4 - a.mX;
    mPileHeight = b.mY + 100 - a.mY;
    if (IsSecretSetting()) {
        const int width = ArtHeight() * mPileWidth / 1200;
        const int height = ArtHeight() * mPileHeight / 1200;
        // A pile with no room would be an image of no pixels.
        if (width > 0 && height > 0) {
            mTreasurePile = new MemoryImage();
            mTreasurePile->SetImageMode(true, true);
            mTreasurePile->Create(width, height);
        }
    }

    // The goal owns these three managers and deletes them itself; tile sparkles go to the board's
    // mPostFXManager instead.
    mPointsEffects = new EffectsManager(mQuestBoard);
    mDigEffects = new EffectsManager(mQuestBoard);
    mOverlayEffects = new EffectsManager(mQuestBoard);
    for (EffectsManager* effects : {mPointsEffects, mDigEffects, mOverlayEffects})
        effects->Resize(0, 0, AppWidth(), AppHeight());

    mScrollCurve.SetConstant(0);
    // Scroll and shake take their update count from the goal's own counter. The rise curve is
    // given the same source in ReadQuestParams.
    mScrollCurve.mUpdateCountSource = &mUpdateCount;
    mShakeCurve.mUpdateCountSource = &mUpdateCount;
    mQuestBoard->LayoutButtons();
}

DigGoal::~DigGoal() {
    for (GoldCollectEffect* effect : mCollectEffects)
        delete effect;
    if (gOrvoApp != nullptr && gOrvoApp->mResizeWidget != nullptr)
        gOrvoApp->mResizeWidget->mVisible = true;
    // Tiles are released through the helper because their sparkles are also held by the board's
    // effects manager and must not be deleted here.
    for (auto& [id, tile] : mTiles)
        ReleaseTileEffects(tile);
    // Pieces in this list belong to the goal, so nothing else may delete them.
    for (Piece* piece : mScrolledOffPieces)
        delete piece;
    delete mPointsEffects;
    delete mDigEffects;
    delete mOverlayEffects;
    delete mTreasurePile;
    delete mRowsClearEffect;
    delete mAllClearEffect;
    // The board outlives the goal: it is not left shaken or shifted.
    mQuestBoard->mDrawShiftY = 0;
    mQuestBoard->mShakeX = mQuestBoard->mShakeY = 0;
}

// Restarts both curves and steps them forward together, once per update already played, then
// places the pieces to match. It has to run before ReadQuestParams, which looks at whether the
// rise is running to decide if a resumed game needs a fresh shake.
void DigGoal::ResumeRise(int updates) {
    mTileRiseCurve.SetCurve(kTileRiseCurve);
    mShakeCurve.SetCurve(kShakeCurve);
    for (int i = 0; i < updates; ++i) {
        mTileRiseCurve.IncInValue();
        mShakeCurve.IncInValue();
    }
    UpdateScrollingPieces();
}

bool DigGoal::IsSecretSetting() const { return mQuestBoard->mSecretMode; }

int DigGoal::GetDigCountPerScroll() { return mDoubleDig ? mDigCountPerScroll * 2 : mDigCountPerScroll; }

// The depth moves smoothly during a scroll: with mDepth 10, four rows per scroll and the curve at
// 0.5 it is 12, or 14 when mDoubleDig doubles the rows. Whoever changes mDepth at the end of a
// scroll must reset the curve in the same step, or the depth would jump.
double DigGoal::GetCurrentDepth() { return mDepth + GetDigCountPerScroll() * mScrollCurve.GetOutValue(); }

// Outside the secret setting nothing is drawn from the deal's random numbers and the countdown
// stays as it was. With skip the first artifact is put off by a further mArtifactSkipTileCount
// tiles.
void DigGoal::ResetArtifactCountdown(bool skip) {
    if (!IsSecretSetting())
        return;
    // An empty or inverted range has no spread to draw from.
    const int spread = mArtifactMaxTiles - mArtifactMinTiles;
    mTilesUntilArtifact = mArtifactMinTiles + (spread > 0 ? DealRand(spread) : 0);
    if (skip)
        mTilesUntilArtifact += mArtifactSkipTileCount;
}

// The diamond and the dig effect belong to the tile and are deleted. The sparkle is shared with
// the effects manager, so it is only stopped, marked for deletion and given back its reference.
// The pointers are cleared, so a second call finds nothing to do.
void DigGoal::ReleaseTileEffects(TileData& tile) {
    delete tile.mDiamond;
    tile.mDiamond = nullptr;
    if (tile.mSparkle != nullptr) {
        tile.mSparkle->Stop();
        tile.mSparkle->mDeleteMe = true;
        if (tile.mSparkle->mRefCount > 0)
            --tile.mSparkle->mRefCount;
        tile.mSparkle = nullptr;
    }
    delete tile.mDigEffect;
    tile.mDigEffect = nullptr;
}

void DigGoal::SetupTile(TileData& tile, int kind, int value, Piece* piece) {
    // A tile may be set up again for another kind, so what it held before goes first.
    ReleaseTileEffects(tile);
    tile.mKind = kind;
    tile.mValue = tile.mStartValue = value;
    // One number is drawn whatever the kind, so the kind of a tile does not shift the draws that
    // follow it.
    tile.mRandom = DealRand();
    if (kind == kKindTreasure && piece != nullptr) {
        // Treasure above 3 gets a diamond numbered from 1 and capped at 4: value 4 gives 1, 7
        // gives 4 and 9 also gives 4. Values up to 3 get the gold glitter and no diamond.
        if (value > 3)
            tile.mDiamond = new DiamondEffect(std::min(value - 3, 4));
        PIEffect* glitter =
            GetPIEffectById(GetResourceIdByName(value > 3 ? "PIEFFECT_DIAMOND_SPARKLES" : "PIEFFECT_GOLD_BLING"));
        EffectsManager* effects = mQuestBoard->mPostFXManager;
        if (glitter != nullptr && effects != nullptr) {
            auto* sparkle = new BlingParticleEffect(glitter, piece->mId);
            sparkle->mX = piece->GetScreenCenterX();
            sparkle->mY = piece->GetScreenCenterY();
            // This reference is the tile's own, taken before the manager gets the effect and given
            // back in ReleaseTileEffects.
            ++sparkle->mRefCount;
            effects->AddEffect(sparkle);
            tile.mSparkle = sparkle;
        }
    }
    // An artifact's value is an index into mArtifacts, so that list must be loaded before tiles
    // are set up. With three artifacts, a value of 7 becomes 2.
    if (kind == kKindArtifact) {
        if (!mArtifacts.empty())
            tile.mValue = std::clamp(tile.mValue, 0, static_cast<int>(mArtifacts.size()) - 1);
        else
            // No artifact to stand for: the tile is plain dirt.
            tile.mKind = kKindDirt, tile.mValue = 1;
        tile.mStartValue = tile.mValue;
    }
    // Only the first dark rock with a piece is remembered; -1 means none has been seen. The tile's
    // kind is tested rather than the argument, because an artifact may have just become dirt.
    if (tile.mKind == kKindDirt && tile.mValue == kDarkRock && mRockTutorialPieceId == -1 && piece != nullptr)
        mRockTutorialPieceId = piece->mId;
}

// The order matters: artifacts are loaded before FillRows deals tiles, and the tile limits and
// mSecretMode are set before the artifact countdown, which does nothing outside the secret
// setting.
void DigGoal::ReadQuestParams() {
    mArtifacts.clear();
    QuestBoard* board = mQuestBoard;
    mTargetCount = ReadInt(board, "TargetCount");
    std::vector<GridData> grids;
    Board::ParseGridData(board->mParams["Grids"], &grids, false);
    mDigCountPerScroll = ReadInt(board, "DigCountPerScroll");
    mGoldValue = ReadInt(board, "GoldValue");
    mDiamondValue = ReadInt(board, "DiamondValue");
    mArtifactBaseValue = ReadInt(board, "ArtifactBaseValue");
    mArtifactPossRange.SetCurve(ReadCurve(board, "ArtifactPossRange"));
    mArtifactSkipTileCount = ReadInt(board, "ArtifactSkipTileCount");
    mPowerGemThresholdDepth0 = ReadInt(board, "PowerGemThresholdDepth0");
    mPowerGemThresholdDepth20 = ReadInt(board, "PowerGemThresholdDepth20");
    mPowerGemThresholdDepth40 = ReadInt(board, "PowerGemThresholdDepth40");
    // The list alternates lowest and highest: "1,3,2,5" gives minimums 1 and 2 and maximums 3 and
    // 5. Without the key the earlier ranges stay.
    if (board->mParams.count("TreasureRange") != 0) {
        std::vector<int> range;
        AppendInts(board, "TreasureRange", range);
        mTreasureMin.clear();
        mTreasureMax.clear();
        for (size_t i = 0; i < range.size(); ++i)
            (i % 2 == 0 ? mTreasureMin : mTreasureMax).push_back(range[i]);
    }
    // Read afresh: a resumed game has the list from its save already.
    mArtifactMinRows.clear();
    AppendInts(board, "ArtifactMinRows", mArtifactMinRows);
    mArtifactMinTiles = ReadInt(board, "ArtifactMinTiles");
    mArtifactMaxTiles = ReadInt(board, "ArtifactMaxTiles");

    // Keys count up from Artifact1 and the first one missing ends the list. An entry that is too
    // short or lacks an image is skipped without ending it, so indexes follow the accepted
    // entries: if Artifact2 is dropped, Artifact3 has index 1.
    for (int n = 1;; ++n) {
        const std::string key = "Artifact" + std::to_string(n);
        auto found = board->mParams.find(key);
        if (found == board->mParams.end())
            break;
        std::vector<std::wstring> pieces;
        Utils::SplitAndConvertStr<std::wstring>(found->second, pieces, L',', true, -1);
        // The name, depth, value and display name are all needed.
        if (pieces.size() < 4)
            continue;
        ArtifactData artifact;
        artifact.mName = NarrowString(pieces[0]);
        artifact.mMinDepth = static_cast<int>(std::wcstol(pieces[1].c_str(), nullptr, 10));
        artifact.mValue = static_cast<int>(std::wcstol(pieces[2].c_str(), nullptr, 10));
        artifact.mDisplayName = pieces[3];
        // The name enters the image names as text, never as a format.
        const std::string stem = "IMAGE_QUEST_DIG_BOARD_ITEM_" + Upper(artifact.mName);
        artifact.mBigImageId = GetResourceIdByName(stem + "_BIG");
        artifact.mBigGlowImageId = GetResourceIdByName(stem + "_BIG_GLOW");
        artifact.mImageId = GetResourceIdByName(stem);
        if (artifact.mBigImageId != -1 && artifact.mBigGlowImageId != -1 && artifact.mImageId != -1)
            mArtifacts.push_back(artifact);
    }
    mTutorialHeader = board->mParams["TutorialHeader"];
    mTutorialText = board->mParams["TutorialText"];

    // This one key decides whether rows are generated from the strength curves, and with that it
    // also turns on the secret setting and turns off levelling up.
    if (board->mParams.count("MaxBrickStrPerLevel") != 0) {
        mGenerateRows = true;
        mMinBrickStrPerLevel.SetCurve(ReadCurve(board, "MinBrickStrPerLevel"));
        mMaxBrickStrPerLevel.SetCurve(ReadCurve(board, "MaxBrickStrPerLevel"));
        mEdgeBrickStrPerLevel.SetCurve(ReadCurve(board, "EdgeBrickStrPerLevel"));
        mMinMineStrPerLevel.SetCurve(ReadCurve(board, "MinMineStrPerLevel"));
        mMaxMineStrPerLevel.SetCurve(ReadCurve(board, "MaxMineStrPerLevel"));
        mMineProbPerLevel.SetCurve(ReadCurve(board, "MineProbPerLevel"));
        mDarkRockFrequency.SetCurve(ReadCurve(board, "DarkRockFrequency"));
        for (auto [table, key] : {std::pair{&mArtifactSpread, "ArtifactSpread"},
                                  std::pair{&mBrickStrSpread, "BrickStrSpread"},
                                  std::pair{&mMineStrSpread, "MineStrSpread"}}) {
            CurvedVal curve(ReadCurve(board, key));
            table->Build(curve);
        }
        board->mSecretMode = true;
        board->mAllowLevelUp = false;
    }

    QuestGoal::ReadQuestParams();
    // A resumed game keeps the countdown it was saved with; drawing a new one
    // would also move the deal on, so each resume would change the game.
    if (!board->mLoadedSavedGame)
        ResetArtifactCountdown(true);

    mTileRiseCurve.mUpdateCountSource = &mUpdateCount;
    // A resumed game takes up the rise or the scroll its save caught where
    // they were; started again, the rise would lift its tiles a second time
    // and the deal's shake would take the place of the scroll's.
    if (!board->mLoadedSavedGame) {
        mTileRiseCurve.SetCurve(kTileRiseCurve);
        mShakeCurve.SetCurve(kShakeCurve);
    } else if (!mTileRiseCurve.IsRunning() && !IsScrolling()) {
        mShakeCurve.SetCurve(kShakeCurve);
    }

    if (!grids.empty() && !grids[0].mTiles.empty()) {
        mGridTiles = grids[0].mTiles;
        // Without generated rows, a grid scrolls only when it holds more than 64 tiles.
        mScrollEnabled = mGenerateRows || mGridTiles.size() > 64;
        if (!board->mLoadedSavedGame) {
            FillRows(0);
            // A new deal should offer a move, so random plain pieces are recoloured until FindMove
            // succeeds, for at most 1000 tries. Pieces with flags or without a colour are left
            // alone.
            int move[4] = {};
            for (int tries = 0; tries < 1000 && !board->FindMove(move, 0, kBoardRows, kBoardCols, nullptr, false);
                 ++tries) {
                const int row = DealRand(kBoardRows);
                const int col = DealRand(kBoardCols);
                Piece* piece = board->GetPieceAt(row, col);
                if (piece != nullptr && piece->mFlags == 0 && piece->mColor != -1)
                    piece->mColor = DealRand(kGemColorCount);
            }
        }
    }

    // The piece is looked up by its cell, so this has to follow the deal.
    if (board->WantTutorial(kDigTutorial) && !mTutorialText.empty()) {
        Piece* piece = IsSecretSetting() ? board->GetPieceAt(2, 3) : board->GetPieceAt(4, 5);
        if (piece != nullptr)
            mTutorialPieceId = piece->mId;
    }
    // From here the board's setting replaces the true that the constructor put in.
    mNeverAllowCascades = board->mNeverAllowCascades;
}

// ---- Board answers ----

int DigGoal::GetGoalWidgetOffset() { return Px(kGoalWidgetOffset); }

// Naming Board:: takes the base class's answer directly and passes over any override in
// QuestBoard; the other answers below do the same.
int DigGoal::GetBoardX() { return mQuestBoard->Board::GetBoardX() + mBoardOffsetX; }

int DigGoal::GetBoardY() {
    const int own = mQuestBoard->Board::GetBoardY() + mBoardOffsetY;
    return IsSecretSetting() ? own + GetScrollOffset() : own;
}

int DigGoal::GetTutorialSeed() {
    return mQuestBoard->WantTutorial(kDigTutorial) ? kTutorialSeed : QuestGoal::GetTutorialSeed();
}

// True means the dialog was made, stored in mEndLevelDialog and added to the app; each early exit
// leaves the board's pointer as it was.
bool DigGoal::DoEndLevelDialog() {
    if (!IsSecretSetting())
        return false;
    if (gOrvoApp == nullptr || !gOrvoApp->mFactories.mCreateEndLevelDialog)
        return false;
    Dialog* dialog = gOrvoApp->mFactories.mCreateEndLevelDialog(mQuestBoard, L"Diamond Mine");
    if (dialog == nullptr)
        return false;
    mQuestBoard->mEndLevelDialog = dialog;
    gOrvoApp->AddDialog(kDialogEndLevel, dialog);
    if (gOrvoApp->mWidgetManager != nullptr)
        gOrvoApp->mWidgetManager->BringToFront(dialog);
    return true;
}

// The end waits until no collect effect is left and, in the secret setting, until the top rows
// hold a tile again. IsTimeRunningOut uses the same row test.
bool DigGoal::AllowGameOver() {
    if (!mCollectEffects.empty())
        return false;
    if (IsSecretSetting() && AreTopRowsClearOfTiles(false))
        return false;
    return true;
}

void DigGoal::GameOverExit() { mQuestBoard->mPoints = mQuestBoard->mLevelPoints; }

int DigGoal::GetSidePanelX() {
    const int own = mQuestBoard->Board::GetSidePanelX();
    return IsSecretSetting() ? own - kSidePanelShift : own;
}

void DigGoal::SetupBackground(bool newLevel) {
    if (!IsSecretSetting()) {
        mQuestBoard->Board::SetupBackground(newLevel);
        return;
    }
    QuestBoard* board = mQuestBoard;
    // The old background is discarded and its pointer cleared first, so the board is left with
    // none if the new one cannot be made.
    if (board->mBackground != nullptr) {
        DiscardGameWidget(board->mBackground);
        board->mBackground = nullptr;
    }
    if (board->mManager != nullptr && gOrvoApp != nullptr && gOrvoApp->mWidgetManager != nullptr) {
        // The background keeps a plain pointer to this goal and asks it for the depth, so it must
        // not draw once the goal is gone.
        auto* background = new DigBackground(this);
        board->mBackground = background;
        background->Resize(Px(-160), 0, Px(1920), Px(1200));
        background->mZOrder = -1;
        gOrvoApp->mWidgetManager->AddWidget(background);
    }
    if (gOrvoApp != nullptr)
        gOrvoApp->ResetUpdateTimers(false);
}

bool DigGoal::WantTopFrame() { return !IsSecretSetting(); }

bool DigGoal::IsTimeRunningOut() {
    if (IsSecretSetting() && AreTopRowsClearOfTiles(false))
        return false;
    return mQuestBoard->Board::IsTimeRunningOut();
}

// In the secret setting this follows the filled end of the countdown bar instead of the board: a
// bar at 486, 920 wide and half full, gives 486 + 64 + 460 = 1010.
int DigGoal::GetBoardCenterX() {
    if (!IsSecretSetting())
        return mQuestBoard->Board::GetBoardCenterX();
    const TRect<int> bar = mQuestBoard->GetCountdownBarRect();
    return bar.mX + 64 + static_cast<int>(static_cast<float>(bar.mWidth) * mQuestBoard->mCountdownBarPct);
}

bool DigGoal::IsClockStopped() { return IsScrolling() || mTutorialBubbleUp || QuestGoal::IsClockStopped(); }

TRect<int> DigGoal::GetCountdownBarRect() {
    if (!IsSecretSetting())
        return mQuestBoard->Board::GetCountdownBarRect();
    return TRect<int>(kBarX, kBarY, kBarWidth, kBarHeight);
}

// A hypercube that is also a dig tile does not count, and neither does null.
bool DigGoal::IsHypermixerPiece(Piece* piece) {
    return piece != nullptr && piece->IsFlagSet(PIECEFLAG_HYPERCUBE) && !piece->IsFlagSet(PIECEFLAG_DIG_TILE);
}

// Nothing is drawn here or in DrawScore; both only report whether the secret setting is on.
bool DigGoal::DrawLevelProgress(Graphics* /*g*/) { return IsSecretSetting(); }

bool DigGoal::DrawScore(Graphics* /*g*/) { return IsSecretSetting(); }

// Moves are refused while the tutorial is still wanted and has text, and during a scroll;
// otherwise the base goal decides.
bool DigGoal::CanPlay() {
    if (mQuestBoard->WantTutorial(kDigTutorial) && !mTutorialText.empty())
        return false;
    if (IsScrolling())
        return false;
    return QuestGoal::CanPlay();
}

// A single tile makes this false. Outside the secret setting it is false as well, so there false
// does not prove that a tile is present.
bool DigGoal::AreTopRowsClearOfTiles(bool allRows) {
    if (!IsSecretSetting())
        return false;
    const int rows = allRows ? kBoardRows : kTopRows;
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            if (IsTile(mQuestBoard->GetPieceAt(row, col)))
                return false;
    return true;
}

// There is no separate flag: a scroll lasts as long as its curve runs, and CanPlay, IsClockStopped
// and the resume check in ReadQuestParams rely on that.
bool DigGoal::IsScrolling() { return mScrollCurve.IsRunning(); }

} // namespace Gliv
