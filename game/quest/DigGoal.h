#pragma once

// The goal of "DIG" quests and the rule engine of the Diamond Mine: dig
// tiles are board pieces with the dig-tile flag and a record here keyed by
// the piece id. Gems cleared beside a tile dig it; treasure and artifact
// tiles yield units that fly to a pile beside the board; when the upper six
// rows are free of tiles the board scrolls up and new rows come in from a
// layout or from per-depth curves.
//
// The goal's code is split by concern: DigGoal.cpp (records, parameters,
// board answers), DigGoalDig.cpp (digging and scoring), DigGoalRows.cpp
// (rows, generation, scrolling, the goal step), DigGoalPile.cpp (the pile),
// DigGoalSave.cpp (saved state), DigGoalDraw.cpp (tiles), DigGoalInstruments.cpp
// (the instruments and tooltips) and DigGoalBanners.cpp (the cleared banners).

#include "foundation/CurvedVal.h"
#include "foundation/MersenneTwister.h"
#include "foundation/Point.h"
#include "game/app/CurveTable.h"
#include "game/board/BoardTypes.h"
#include "game/quest/DigWallDraws.h"
#include "game/quest/QuestGoal.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Gliv {

class BlingParticleEffect;
class DiamondEffect;
class EffectsManager;
class Font;
class GoldCollectEffect;
class Image;
class MemoryImage;
class PIEffect;

class DigGoal : public QuestGoal {
public:
    // Tile kinds.
    static constexpr int kKindArtifact = 0;
    static constexpr int kKindDirt = 1;
    static constexpr int kKindTreasure = 2;
    // Dirt strengths with a rule of their own.
    static constexpr int kDarkRock = 4;
    static constexpr int kHardDirt = 5;
    // A treasure of this grade is not used up by a hit: it drops to grade 7.
    static constexpr int kRichGrade = 9;
    // Rows whose tiles keep a scroll from being due, and where glitter shows.
    static constexpr int kTopRows = 6;
    // Counters of mCollected.
    static constexpr int kCollectedGold = 0;
    static constexpr int kCollectedGems = 1;
    static constexpr int kCollectedArtifacts = 2;
    // The tutorial of the first dig, and of the first dark rock.
    static constexpr int kDigTutorial = 12;
    static constexpr int kRockTutorial = 16;

    struct TileData {
        // Dirt: strength; treasure: grade; artifact: index into mArtifacts.
        int mValue = 1;
        int mStartValue = 1;
        int mKind = kKindTreasure;
        // Varies the tile's look.
        int mRandom = 0;
        // The glitter of a treasure; held by the board's effects manager,
        // the tile keeps one use of it.
        BlingParticleEffect* mSparkle = nullptr;
        // Owned.
        PIEffect* mDigEffect = nullptr;
        // The first tile of its column in the first fill.
        bool mColumnTop = false;
        // The last hit broke it: it takes no more.
        bool mBroken = false;
        // Owned: the picture of a gem treasure.
        DiamondEffect* mDiamond = nullptr;
    };

    struct ArtifactData {
        std::string mName;
        std::wstring mDisplayName;
        int mMinDepth = 0;
        // Scores mArtifactBaseValue times this.
        int mValue = 0;
        int mBigImageId = -1;
        int mBigGlowImageId = -1;
        int mImageId = -1;
        std::vector<int> mExtra;
    };

    // A cell whose gem was destroyed this tick; its neighbours are dug in the
    // next goal step.
    struct CheckPiece {
        int mCol = 0;
        int mRow = 0;
        bool mByHypercube = false;
        int mMoveId = -1;
    };

    // What left the top of a column in a row shift; {-1, -1} for none.
    struct ScrolledOffCell {
        int mFlags = -1;
        int mColor = -1;
    };

    explicit DigGoal(QuestBoard* board);
    ~DigGoal() override;

    // Board answers (DigGoal.cpp).
    int GetGoalWidgetOffset() override;
    int GetBoardX() override;
    int GetBoardY() override;
    int GetTutorialSeed() override;
    bool DoEndLevelDialog() override;
    bool AllowGameOver() override;
    void GameOverExit() override;
    int GetLevelPointsTarget() override { return mTargetCount; }
    int GetSidePanelX() override;
    void SetupBackground(bool newLevel) override;
    bool WantTopFrame() override;
    bool WantBottomFrame() override { return mWantBottomFrame; }
    bool WantLevelBar() override { return false; }
    bool IsTimeRunningOut() override;
    int GetBoardCenterX() override;
    bool IsClockStopped() override;
    TRect<int> GetCountdownBarRect() override;
    bool IsHypermixerPiece(Piece* piece) override;
    bool DrawLevelProgress(Graphics* g) override;
    bool DrawScore(Graphics* g) override;
    bool CanPlay() override;
    void ReadQuestParams() override;

    // Digging (DigGoalDig.cpp).
    bool CanRemovePiece(Piece* piece) override;
    void DestroyPiece(Piece* piece, bool counted) override;
    bool CountsDestroyedPiece(Piece* piece) override;
    bool SmashPays(Piece* piece) override;
    void PieceDestroyed(Piece* piece) override;

    // The goal step (DigGoalRows.cpp).
    void StepUpdate() override;

    // Saved state (DigGoalSave.cpp).
    bool SaveState(Buffer& buffer) override;
    bool LoadState(Buffer& buffer) override;
    bool HasSavedState() override;
    // The motions a save can catch half-way: the first fill's tiles rising
    // into their cells, and a scroll down to the next depth with the row
    // that left the top. A save without them loads with its tiles at rest
    // in their cells.
    void SaveMotion(Buffer& buffer);
    bool LoadMotion(Buffer& buffer);
    // Stands every tile in its cell. Nothing but the rise moves a tile, and
    // saves made before they carried the rise caught the first fill's tiles
    // below their cells, where no gem could ever settle on them.
    void SettleTiles();

    // Drawing: the popups (DigGoalPile.cpp), the tiles (DigGoalDraw.cpp),
    // the instruments and tooltips (DigGoalInstruments.cpp).
    void DrawCountPopups(Graphics* g) override;
    void DrawPre(Graphics* g) override;
    void DrawGameElementsPre(Graphics* g) override;
    void DrawPiecesPre(Graphics* g, bool front) override;
    void DrawPiecePre(Graphics* g, Piece* piece, float scale) override;
    void DrawPiecesPost(Graphics* g, bool front) override;
    void DrawOverlayPre(Graphics* g) override;
    bool GetPieceTooltip(Piece* piece, std::wstring& title, std::wstring& text) override;

    // True on the Diamond Mine board, false in a "DIG" quest.
    bool IsSecretSetting() const;

    // Rows per scroll; doubled while the running scroll is a double one.
    int GetDigCountPerScroll();
    // Rows dug, climbing smoothly through a running scroll.
    double GetCurrentDepth();
    // Sets a tile up afresh as kind and value, releasing its old effects.
    void SetupTile(TileData& tile, int kind, int value, Piece* piece);
    // Tiles to generate before the next artifact may be buried.
    void ResetArtifactCountdown(bool skip);

    // One hit on the target cell; true when it broke the tile and removed
    // its piece. source is the destroyed gem causing it, or null.
    bool DigTile(Piece* source, Piece* target, bool special, bool removeWhenBroken, bool playSound, bool ignoreMark);
    // Reachable from above through an open neighbour.
    bool IsTileExposed(Piece* piece);
    void SpawnDigBurst(Piece* piece, bool broken);
    void SpawnDebris(int x, int y, int imageId, float speed);
    // A collected unit has landed on the pile.
    void AddCollected(int kind, int value);
    // The goal step's share of the digging: the check pieces' neighbours.
    void ProcessCheckPieces();
    // The goal step's share of the 'H' tiles.
    void UpdateHypercubeTiles();
    // Shows the points of a dug treasure at the piece, merging with the
    // piece's popup still showing.
    void AddPointsPopup(Piece* piece, int amount);

    // Rows and scrolling (DigGoalRows.cpp).
    void FillRows(int startRow);
    TileData* GenerateRandomTile(double x, Piece* piece, bool* created);
    void ShiftBoardUp();
    void StepScroll();
    void UpdateScrollingPieces();
    int GetScrollOffset();
    // False in a "DIG" quest; otherwise no tile lies in rows 0 to 5 (all
    // eight rows with allRows).
    bool AreTopRowsClearOfTiles(bool allRows);
    bool IsScrolling();

    // The pile (DigGoalPile.cpp).
    void StampOnPile(double x, double y, double angle, Image* image, Image* smallImage, double scale);
    TPoint<int> GetPileLandingPoint(int width, int height, bool artifact);

    // Banners (DigGoalBanners.cpp).
    void DrawClearedBanner(Graphics* g, bool allClear);
    void DrawBannerText(Graphics* g, Font* font, int y, const std::wstring& text, int ticks, CurvedVal& xCurve,
                        CurvedVal& scaleCurve, CurvedVal& alphaCurve, CurvedVal& colorCurve, bool rainbow);
    // The tile tint by depth, 0xRRGGBB (DigGoalDraw.cpp).
    int GetTileTint(int row, bool darker);
    // The board square in pixels, and the upper or lower band of the board
    // the depth shading clips to (DigGoalDraw.cpp).
    TRect<int> GetBoardSquare();
    TRect<int> GetBand(bool lower);
    // The pixels the board's checkerboard fills opaque, where nothing drawn
    // before it shows; empty while it is see-through.
    TRect<int> GetOpaqueCheckerboard();
    // The passes of the tile walls and the grass.
    void DrawWallsAndGrass(Graphics* g);
    // The tile at a cell, or null for a dug cell or one off the board.
    Piece* GetDigTileAt(int row, int col);
    // The rock walls of one pass in the order the tiles are visited, row by
    // row: each wall with its shadow (shadows) or highlight; darker for the
    // shaded band, colorized when the pass colours every picture.
    void AddWallDraws(std::vector<DigWallDraw>& walls, bool shadows, bool darker, bool colorized);
    // What each wall picture covers, for the order its draws may take.
    DigWallCovers mWallCovers;
    DigWallOrders mWallOrders;
    // The pulsing glow of the dig bar (DigGoalInstruments.cpp).
    void DrawDigBarGlow(Graphics* g);
    // Ticks a banner shows after its signal: 300 for "CLEARED!", 600 for
    // "ALL CLEAR" (DigGoalBanners.cpp).
    static int GetBannerTicks(bool allClear);
    // The depth counter's three characters: tenths of rows, MAX from 100 rows.
    static std::wstring GetDepthCounterText(double depth);
    // The treasure total blinks on the ticks left of its flash.
    static bool IsTreasureTotalFlashing(int flashTicks);
    // The depth counter's middle, in design units: over the drill.
    int GetDepthCounterCenterX();
    // The boxes of the depth counter and of the treasure total as the font
    // writes them, in pixels: from the line's top to its foot, as wide as
    // the text's advance.
    TRect<int> GetDepthCounterRect(Font* font, const std::wstring& counter);
    TRect<int> GetTreasureTotalRect(Font* font, const std::wstring& total);

    std::vector<ArtifactData> mArtifacts;
    CurvedVal mArtifactPossRange;
    std::vector<int> mArtifactPool;
    std::vector<int> mArtifactsFound;
    std::vector<int> mArtifactsPlaced;
    std::vector<int> mTreasureMin;
    std::vector<int> mTreasureMax;
    // Bit c of row r: the cell has been dug in this tick.
    uint8_t mDugThisTick[kBoardRows] = {};
    // Bit c of row r: the tile in the cell has been paid for a smash in this
    // tick.
    uint8_t mSmashedThisTick[kBoardRows] = {};
    std::map<int, TileData> mTiles;
    int mTileRiseDistance = 0;
    CurvedVal mTileRiseCurve;
    int mRockTutorialPieceId = -1;
    bool mNeverAllowCascades = true;
    CurvedVal mDrillPulse;
    CurvedVal mDrillFlash;
    // Secret setting only; owned.
    MemoryImage* mTreasurePile = nullptr;
    int mGoldValue = 1;
    int mDiamondValue = 1;
    int mArtifactBaseValue = 1;
    int mDrillPulseCount = 0;
    int mTargetCount = 0;
    int mTreasureFlashTicks = 0;
    int mCollected[3] = {};
    int mPileX = 0;
    int mPileY = 0;
    int mPileWidth = 0;
    int mPileHeight = 0;
    int mPileLevel = 0;
    std::vector<int> mPileSlots;
    int mArtifactMinTiles = 0;
    int mArtifactMaxTiles = 8;
    int mTilesUntilArtifact = -1;
    // Every draw that decides the game (rows, treasure, artifacts, the
    // pile's slots) comes from the mine's own generator, which its saves
    // carry, so a loaded game deals on as the saved one would have. Looks
    // draw from the application's generator.
    MersenneTwister mDealRand;
    std::vector<int> mArtifactMinRows;
    std::vector<CheckPiece> mCheckPieces;
    // The row that left the top in the last shift, owned until the scroll
    // ends.
    std::vector<Piece*> mScrolledOffPieces;
    std::vector<int> mHypercubeTileIds;
    // [0] the older row, [1] the newer.
    ScrolledOffCell mScrolledOffRows[2][kBoardCols];
    bool mScrollEnabled = false;
    double mDepth = 0;
    int mRowsGenerated = 0;
    int mDigCountPerScroll = 0;
    std::vector<GridData::TileData> mGridTiles;
    CurvedVal mScrollCurve;
    CurvedVal mShakeCurve;
    int mBoardOffsetX = 0;
    int mBoardOffsetY = 0;
    std::wstring mTutorialHeader;
    std::wstring mTutorialText;
    int mRowsClearTick = -1;
    int mAllClearTick = -1;
    bool mRowsClearEffectOn = false;
    bool mAllClearEffectOn = false;
    bool mPileFirstRow = true;
    bool mDoubleDig = false;
    std::vector<GoldCollectEffect*> mCollectEffects;
    CurvedVal mDarkRockFrequency;
    CurvedVal mMinBrickStrPerLevel;
    CurvedVal mMaxBrickStrPerLevel;
    CurvedVal mEdgeBrickStrPerLevel;
    CurvedVal mMinMineStrPerLevel;
    CurvedVal mMaxMineStrPerLevel;
    CurveTable mBrickStrSpread{500};
    CurveTable mArtifactSpread{500};
    CurveTable mMineStrSpread{500};
    int mTutorialPieceId = -1;
    // The tutorial bubble was asked for at the last step: it covers the
    // board, and the clock waits for the player to read it.
    bool mTutorialBubbleUp = false;
    int mHypermixerCooldown = 0;
    int mArtifactSkipTileCount = 0;
    int mPowerGemThresholdDepth0 = 0;
    int mPowerGemThresholdDepth20 = 0;
    int mPowerGemThresholdDepth40 = 0;
    CurvedVal mMineProbPerLevel;
    bool mWantBottomFrame = false;
    // Owned: the floating treasure values, the dig bursts and what is drawn
    // over the board.
    EffectsManager* mPointsEffects = nullptr;
    EffectsManager* mDigEffects = nullptr;
    EffectsManager* mOverlayEffects = nullptr;
    bool mGenerateRows = false;
    // The rows-clear and all-clear particle effects; owned.
    PIEffect* mRowsClearEffect = nullptr;
    PIEffect* mAllClearEffect = nullptr;

private:
    int DealRand() { return static_cast<int>(mDealRand.Next()); }
    int DealRand(int bound) { return static_cast<int>(mDealRand.Next(static_cast<unsigned>(bound))); }
    // In [0, 1), as the application's RandFloat.
    float DealRandFloat() { return static_cast<float>(mDealRand.Next() % 1000000) / 1000000.0f; }

    // The steps of StepUpdate.
    void StartScroll();
    // The curves of a rise or a scroll started afresh, then run on by as many
    // updates as a saved one had run.
    void ResumeRise(int updates);
    void ResumeScroll(int updates);
    void UpdateTutorialTooltip();
    // One unit of a dug treasure or artifact on its way to the pile.
    void LaunchTreasure(Piece* source, Piece* target, TileData& tile, int grade);
    void LaunchArtifact(Piece* source, Piece* target, TileData& tile);
    void CountUnitInMove(Piece* source, Piece* target, int value);
    void ReleaseTileEffects(TileData& tile);
    // A tile the board takes out that stands again: strength left, or an artifact.
    static bool OutlivesHit(const TileData& tile);
    // Deletes the row that left the top, with its tiles, and leaves that
    // many empty slots for the next.
    void DeleteScrolledOffPieces(size_t slots);
};

} // namespace Gliv
