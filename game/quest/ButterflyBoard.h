#pragma once

// The quest board of "BUTTERFLIES" (and "BUTTERFLY"): the Butterflies secret
// mode and the butterfly quests. Butterflies are dropped into the bottom row
// in waves and climb a row whenever their own move countdown runs out; one
// that sits at the top of a full column when its countdown runs out is pulled
// off the board, and the spider waiting above the board catches it, which
// ends the game. Matching a butterfly frees it: it flies away, scores in the
// secret mode, and several freed by one move make a combo.
//
// The spider is an animation the board owns, updates and draws itself; it is
// never part of the widget tree (ButterflyBoardSpider.cpp).

#include "foundation/CurvedVal.h"
#include "game/quest/QuestBoard.h"

#include <string>
#include <vector>

namespace Gliv {

class ButterflyEffect;
class QuilAnim;

class ButterflyBoard : public QuestBoard {
public:
    // Wave sizes and backlogs a saved game or a quest file may hold; the
    // placing loop runs once per whole butterfly owed.
    static constexpr float kMaxWaveSize = 64.0f;
    // The spider stands over one of the eight columns.
    static constexpr float kMaxSpiderX = 7.0f;
    // Ticks of a game during which the spider jumps instead of walking, and
    // stands still in the first frame of its drop.
    static constexpr int kEarlyTicks = 150;

    ButterflyBoard();
    ~ButterflyBoard() override;
    // Its own drawing (the butterflies and the spider) is not listed among what it shows: it
    // redraws on every update.
    bool DrawsMotion() override { return true; }

    // Widget and board operations.
    void Update() override;
    void DrawOverlay(Graphics* g, int priority) override;
    void Reset() override;
    std::string GetMusicName() override;
    bool CanPlay() override;
    bool WantGentleEffects() override { return true; }
    float GetPointMultiplier() override;
    float GetRankPointMultiplier() override { return 4.0f; }
    void NewGame() override;
    bool SaveModeState(Buffer& buffer) override;
    bool LoadModeState(Buffer& buffer) override;
    void PieceDestroyed(Piece* piece) override;
    Points* AddPoints(int x, int y, int points, const Color& color, int popupId = -1, bool levelPoints = true,
                      bool multiplier = true, int moveId = -1, bool showZero = false,
                      int statsEntry = -1) override;
    void LevelUp() override;
    bool GameOver(bool announce) override;
    int GetBoardY() override;
    void DoHypercube(Piece* hypercube, int color) override;
    void SwapSucceeded(SwapData& swap) override;
    // A player's swap waits for every running swap of the player's; the
    // forced swaps of climbing butterflies never hold it up.
    bool QueueSwap(Piece* piece, int row, int col, bool forced, bool byPlayer, bool option3) override;
    // A butterfly in the top row sounds the danger warning.
    bool IsTimeRunningOut() override;
    bool WantLevelBar() override { return false; }
    void UpdateGame() override;
    void DrawFrame(Graphics* g) override;
    // The flower stands in the side panel behind its plates: its stem runs
    // down under the clock, whose digits stay whole over it.
    void DrawHUD(Graphics* g) override;
    void DrawFlower(Graphics* g);
    void QuestHelpDone() override;

    // One wave of butterflies into the bottom row.
    void SpawnButterflies();
    // Sends a freed butterfly off with its effect, sound and glow.
    void AddButterflyEffect(Piece* piece);
    // The spider's share of a board tick: choose, walk, grab and catch, then
    // place and animate the spider.
    void UpdateSpider();
    // The butterfly the spider goes for; null when none draws it.
    Piece* FindSpiderTarget();
    // Places the spider widget over the board at mSpiderX.
    void PlaceSpider();
    // True while the piece is being pulled off the top of the board.
    static bool IsBeingPulled(const Piece* piece);
    // Butterflies on the grid not yet destroyed.
    int CountLiveButterflies();
    // Every cell of the column holds a piece that is not shrinking or
    // growing, and no lightning storm runs: a butterfly at its top may be
    // pulled off.
    bool IsColumnFullAndSteady(int col);
    // Pieces of an unsettled move hold back the catch, unless a pulled
    // butterfly has already left the top row.
    bool IsCatchBlocked();

    // "MoveCountdown": player moves a butterfly waits before it climbs.
    int mMoveCountdown = 0;
    // "DropCountdown": player moves between two waves.
    int mDropCountdown = 0;
    // Elapsed game tick at which the spider began its grab; -1 none.
    int mGrabTick = -1;
    // The catch sound has been played in this game.
    bool mDeathSoundPlayed = false;
    // Player moves left until the next wave.
    int mMovesToDrop = 0;
    // "SpawnCountStart" (0 is taken as 1).
    int mSpawnCountStart = 0;
    // A hypercube went off; a wave follows once its lightning has ended.
    bool mHypercubeFired = false;
    float mDropCountdownPerLevel = 0;
    float mMoveCountdownPerLevel = 0;
    // "SpawnCountMax" (0 is taken as 1) caps the wave size.
    float mSpawnCountMax = 0;
    // Growth of the wave size per wave.
    float mSpawnCountPerLevel = 0;
    // Butterflies owed by the waves so far, carrying fractions between waves.
    float mSpawnBacklog = 0;
    // The chance (0..1) that a butterfly starts in an edge column, its growth
    // per wave and its cap.
    float mSideSpawnChance = 0;
    float mSideSpawnChancePerLevel = 0;
    float mSideSpawnChanceMax = 0;
    // Eased copy of mCatchCurve.
    float mCatchGlow = 0;
    // Spider position in column units (3.0 is the left edge of column 3),
    // and the ends of its current walk.
    float mSpiderX = 3.0f;
    float mSpiderWalkFromX = 0;
    float mSpiderWalkToX = 0;
    // Butterflies per wave, growing per wave.
    float mSpawnCount = 0;
    // Set while the board adds the points of a freed butterfly.
    bool mComboPending = false;
    // Progress 0..1 of the spider's walk.
    CurvedVal mSpiderWalkCurve;
    // Pulse started each time a butterfly is freed.
    CurvedVal mCatchCurve;
    // The effect of the last freed butterfly; the board's effects manager
    // owns it.
    ButterflyEffect* mLastButterflyEffect = nullptr;
    // The spider animation, owned by the board; null without the resource.
    QuilAnim* mSpider = nullptr;
};

} // namespace Gliv
